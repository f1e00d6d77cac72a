#include "ui/results_forms.h"

#include <array>
#include <string>

#include "client.h"
#include "table/info_file.h"
#include "table/seats.h"
#include "ui/dialogs.h"
#include "ui/picture_ids.h"

namespace jj {

namespace {

constexpr std::uint32_t kTitleText = 0x7A3A10;

// Score board geometry: one column per seat.
constexpr double kScoreWidth = 620;
constexpr double kScoreHeight = 600;
constexpr double kScoreColumn = 150;
constexpr double kScoreLeft = 10;
constexpr double kDetailTop = 112;
constexpr double kDetailHeight = 420;
constexpr double kFinalHeight = 44;

// Table history geometry: the round numbers, then one column per seat.
constexpr double kHeroWidth = 480;
constexpr double kHeroHeight = 420;
constexpr double kNumLeft = 10;
constexpr double kNumWidth = 74;
constexpr double kGradeLeft = 90;
constexpr double kGradeColumn = 96;
constexpr double kGradeTop = 112;
constexpr double kGradeHeight = 250;

Control& AddList(Form& form, const char* name, int index, double left, double top, double width, double height) {
  Control& list = form.Add(ControlKind::kListBox, name, index);
  list.Move(left, top, width, height);
  list.SetBackColor(kListBack);
  list.SetForeColor(kBlack);
  list.SetFontSize(9);
  return list;
}

Control& AddLabel(Form& form, const char* name, int index, double left, double top, double width, double height,
                  double fontSize = 9) {
  Control& label = form.Add(ControlKind::kLabel, name, index);
  label.Move(left, top, width, height);
  label.SetForeColor(kDialogText);
  label.SetFontSize(fontSize);
  label.SetAlignment(Align::kCenter);
  return label;
}

Control& AddPortrait(Form& form, int index, double left, double top) {
  Control& portrait = form.Add(ControlKind::kImage, "Tou", index);
  portrait.Move(left, top, 54, 48);
  portrait.SetStretch(true);
  return portrait;
}

Control& AddClose(Form& form) {
  Control& close = form.Add(ControlKind::kImage, "Image1");
  close.SetPicture(kPictureCloseNormal);
  close.SetStretch(true);
  close.Move(form.width() - 30, 6, 22, 18);
  close.SetCursor(Cursor::kHand);
  return close;
}

void SetUpBoard(Form& form, const char* caption, double width, double height) {
  SetUpDialog(form, caption, width, height);
  // Dragged by a press anywhere, so no title bar is needed.
  form.SetBorderless(true);
  Control& title = form.Add(ControlKind::kLabel, "Caption");
  title.Move(0, 6, width, 22);
  title.SetCaption(caption);
  title.SetForeColor(kTitleText);
  title.SetFontSize(12);
  title.SetFontBold(true);
  title.SetAlignment(Align::kCenter);
}

void DragOnPress(Form& form) {
  form.onMouseDown = [&form](const MouseEvent& e) {
    if (e.button == kLeftButton) form.StartSystemMove();
  };
}

// The history's lists, which scroll and choose together.
std::array<Control*, 5> HistoryColumns(const HeroForm& h) {
  return {h.Num, h.Grade[0], h.Grade[1], h.Grade[2], h.Grade[3]};
}

// Gives every other history list the line and the scroll position of the one the user clicked.
void KeepColumnsTogether(Client& client, const Control& clicked) {
  for (Control* list : HistoryColumns(client.Hero)) {
    if (list == &clicked) continue;
    list->SetListIndex(clicked.listIndex());
    list->SetTopIndex(clicked.topIndex());
  }
}

// A double click on a line brings back the board of that round.
void LookBack(Client& client, const Control& clicked) {
  const int line = clicked.listIndex();
  if (line < 0) return;
  LoadRoundBoard(client, line + 1);
  ShowScoreBoard(client);
}

}  // namespace

void CreateResultsForms(ScoreForm& score, HeroForm& hero) {
  SetUpBoard(score.form, "战绩板", kScoreWidth, kScoreHeight);
  for (int s = 0; s < 4; ++s) {
    const double left = kScoreLeft + kScoreColumn * s;
    score.Tou[s] = &AddPortrait(score.form, s, left + (kScoreColumn - 54) / 2 - 5, 34);
    score.ID[s] = &AddLabel(score.form, "ID", s, left, 86, kScoreColumn - 10, 20, 10);
    score.State[s] = &AddList(score.form, "State", s, left, kDetailTop, kScoreColumn - 10, kDetailHeight);
    score.State[s + 4] =
        &AddList(score.form, "State", s + 4, left, kDetailTop + kDetailHeight + 8, kScoreColumn - 10, kFinalHeight);
  }
  score.Image1 = &AddClose(score.form);

  SetUpBoard(hero.form, "英雄榜", kHeroWidth, kHeroHeight);
  Control& roundTitle = AddLabel(hero.form, "Label1", -1, kNumLeft, 86, kNumWidth, 20, 10);
  roundTitle.SetCaption("局数");
  hero.Num = &AddList(hero.form, "Num", -1, kNumLeft, kGradeTop, kNumWidth, kGradeHeight);
  hero.Num->SetAlignment(Align::kRight);
  Control& totalTitle = AddLabel(hero.form, "Label2", -1, kNumLeft, kGradeTop + kGradeHeight + 12, kNumWidth, 20, 10);
  totalTitle.SetCaption("总计");
  for (int i = 0; i < 4; ++i) {
    const double left = kGradeLeft + kGradeColumn * i;
    hero.Tou[i] = &AddPortrait(hero.form, i, left + (kGradeColumn - 54) / 2 - 3, 34);
    hero.ID[i] = &AddLabel(hero.form, "ID", i, left, 86, kGradeColumn - 6, 20, 10);
    hero.Grade[i] = &AddList(hero.form, "Grade", i, left, kGradeTop, kGradeColumn - 6, kGradeHeight);
    hero.Grade[i]->SetAlignment(Align::kRight);
    hero.sunScore[i] = &AddLabel(hero.form, "sunScore", i, left, kGradeTop + kGradeHeight + 12, kGradeColumn - 6, 20, 10);
    hero.sunScore[i]->SetForeColor(0xC00000);
    hero.sunScore[i]->SetFontBold(true);
  }
  hero.Image1 = &AddClose(hero.form);
}

void WireResultsForms(Client& client) {
  auto& score = client.Score;
  auto& hero = client.Hero;
  score.Image1->onClick = [&score] { score.form.Hide(); };
  hero.Image1->onClick = [&hero] { hero.form.Hide(); };
  DragOnPress(score.form);
  DragOnPress(hero.form);
  for (Control* list : HistoryColumns(hero)) {
    list->onClick = [&client, list] { KeepColumnsTogether(client, *list); };
    list->onDblClick = [&client, list] { LookBack(client, *list); };
  }
}

void ShowScoreBoard(Client& client) {
  Form& form = client.Score.form;
  // Centred when it first opens; afterwards it stays where the player dragged it.
  if (!form.loaded()) form.CenterOver(client.MainForm.form);
  form.Show();
}

void ShowTableHistory(Client& client) {
  Form& form = client.Hero.form;
  form.SetWindowState(WindowState::kNormal);
  if (!form.loaded()) form.CenterOver(client.MainForm.form);
  // Num scrolls with the columns, or its round numbers would stand beside other rounds' scores.
  for (Control* column : HistoryColumns(client.Hero)) {
    if (!column->items().empty()) column->ScrollToEnd();
  }
  form.Show();
}

void ToggleTableHistory(Client& client) {
  if (client.Hero.form.visible()) {
    client.Hero.form.Hide();
  } else {
    ShowTableHistory(client);
  }
  client.plugin.SetBankState(2);
}

void ClearSeatOnResults(Client& client, int seat) {
  if (!IsSeat(seat)) return;
  for (auto* form : {&client.Score.ID, &client.Hero.ID}) (*form)[seat]->SetCaption("");
  client.Score.Tou[seat]->SetPicture(kNoPicture);
  client.Hero.Tou[seat]->SetPicture(kNoPicture);
}

void ClearTableHistory(Client& client) {
  auto& hero = client.Hero;
  hero.Num->ClearItems();
  for (int i = 0; i < 4; ++i) {
    hero.Grade[i]->ClearItems();
    hero.sunScore[i]->SetCaption("");
  }
  client.table.SessionTotals.fill(0);
  client.seating.RoundCounter = 0;
}

}  // namespace jj
