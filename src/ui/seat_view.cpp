/*
 * Copies what the table holds about a seat into the controls around it and into the score board
 * and history windows. A seat number that IsSeat refuses changes nothing. The captions are copies
 * made at the time of the call, so PlayerInfos has to be updated before a seat is shown.
 */
#include "ui/seat_view.h"

#include <string>

#include "table/seat_texts.h"
#include "table/seats.h"
#include "ui/layout.h"
#include "ui/pictures.h"
#include "ui/table_face.h"

namespace jj {

void ShowSeat(TableFace& face, int r, int portrait) {
  if (!IsSeat(r)) return;
  auto& m = face.MainForm;
  const PlayerInfo& info = face.table.PlayerInfos[r];
  const int picture = face.ui.pictures.PortraitPictures[portrait];
  LoadResourcePicture(face, picture, *m.Tou[r]);
  m.Nid[r]->SetCaption("[" + info.tag + "] " + info.nickname);
  m.Cash[r]->SetCaption(CoinCaption(info.coins));
  m.Level[r]->SetCaption(info.level);
  for (Control* c : {m.Nid[r], m.Cash[r], m.Level[r]}) m.form.BringToFront(*c);
  for (auto* ids : {&face.Score.ID, &face.Hero.ID}) (*ids)[r]->SetCaption(info.nickname);
  LoadResourcePicture(face, picture, *face.Score.Tou[r]);
  LoadResourcePicture(face, picture, *face.Hero.Tou[r]);
}

// Only the captions by the seat are emptied; the names that ShowSeat gave the score board and the
// history stay.
void ClearSeatCaptions(TableFace& face, int r) {
  if (!IsSeat(r)) return;
  auto& m = face.MainForm;
  for (Control* c : {m.Nid[r], m.Cash[r], m.Level[r]}) c->SetCaption("");
}

void HidePortrait(TableFace& face, int r) {
  // Only the picture is replaced and the visibility is not touched here, so ShowSeat can bring the
  // portrait back by loading a picture.
  if (IsSeat(r)) face.MainForm.Tou[r]->SetPicture(kNoPicture);
}

void ShowCoins(TableFace& face, int r) {
  if (IsSeat(r)) face.MainForm.Cash[r]->SetCaption(CoinCaption(face.table.PlayerInfos[r].coins));
}

void ShowReadyPicture(TableFace& face, int r, int coinClass) {
  if (IsSeat(r)) LoadResourcePicture(face, face.ui.pictures.ReadyPictures[coinClass], *face.MainForm.OK[r]);
}

void ShowReadyMark(TableFace& face, int r, bool ready) {
  if (!IsSeat(r)) return;
  Control& mark = *face.MainForm.OK[static_cast<std::size_t>(r)];
  mark.SetVisible(ready);
  // A mark being hidden needs no raising; a shown one could otherwise lie under other controls.
  if (ready) face.MainForm.form.BringToFront(mark);
}

void ShowWealthMarks(TableFace& face, std::int32_t lowest) {
  for (auto* c : face.MainForm.lbfont) c->SetVisible(true);
  ShowWealthLabel(face, lowest);
}

void ShowInformationCard(TableFace& face, int r) {
  if (!IsSeat(r)) return;
  InformationForm& card = face.Information;
  const PlayerInfo& info = face.table.PlayerInfos[r];
  const Form& main = face.MainForm.form;
  double left = 0;
  double top;
  if (r > 0) {
    top = 0.11 * main.height();
    // Seats 1 to 3 start at thirds of the table's width: at width 1000 they get 0, 333 and 666,
    // the fraction being dropped.
    left = static_cast<double>(static_cast<long long>((r - 1) * main.width()) / 3);
  } else {
    // The own seat's card stays at the left edge and lower down, starting higher on a table scaled
    // below 1.
    top = (face.ui.ScaleX < 1 ? 0.3 : 0.42) * main.height();
  }
  // The offsets are relative to the table window, so its position is added to place the card's own
  // window.
  card.form.Move(main.left() + left, main.top() + top);

  card.Inf[0]->SetCaption(info.nickname);
  card.Inf[1]->SetCaption(info.sex == 0 ? "女" : "男");
  card.Inf[2]->SetCaption(info.location);
  card.Inf[3]->SetCaption(Decimal(info.points));
  card.Inf[4]->SetCaption(Decimal(info.credit));
  card.Inf[5]->SetCaption(std::to_string(info.logins));
  card.Inf[6]->SetCaption(std::to_string(info.drops));
  card.Inf[7]->SetCaption(std::to_string(info.wins));
  card.Inf[8]->SetCaption(std::to_string(info.losses));
  card.form.Show();
}

}  // namespace jj
