/*
 * Sizes the table window to the screen and puts its controls in place, either at full size or at
 * one reduced scale. CreateForms comes first, because the rest dereferences the main form's
 * control pointers. LayOutWindow then picks the scale and stores it in client.ui with the hand's
 * origin. BuildSeatControls and after it BuildPlayControls read these, the second also measuring
 * from controls that the first has placed. The later functions change captions, message lines, the
 * wealth label and per-seat data during play, using the same stored scale.
 */
#include "ui/layout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/codepage.h"
#include "ui/card_view.h"
#include "ui/chat_forms.h"
#include "ui/clock_view.h"
#include "ui/information.h"
#include "ui/main_form.h"
#include "ui/picture_ids.h"
#include "ui/picture_store.h"
#include "ui/pictures.h"
#include "ui/props_view.h"
#include "ui/sound_settings.h"
#include "ui/table_face.h"

namespace jj {

namespace {

// The ratio of an 800 by 600 table to the 1024 by 768 design: 1024 * 0.78125 = 800 and 768 *
// 0.78125 = 600.
constexpr double kSmallScale = 0.78125;
constexpr double kTwip = 1.0 / 15;  // pixels per twip

// Places a control of the table window at its design place, scaled for the table.
struct Placer {
  double sx, sy;
  // Looks the control up in the main form's table, so a control without a design rectangle there
  // throws here instead of staying silently at a wrong place. Controls placed relative to others
  // are moved by hand and don't go through this.
  void Design(Control& c) const {
    const auto place = DesignRectOf(MainFormControls::Table(), c);
    if (!place) throw std::logic_error(c.name() + " has no design place");
    MoveToDesign(c, *place, sx, sy);
  }
};

// The frame's eight pieces: corners at their own size, edges stretched (destination, source).
void PaintFrame(TableFace& client) {
  auto& m = client.MainForm;
  const double w = m.form.width(), h = m.form.height();
  const double t = kFrameTopHeight, s = kFrameSideWidth, b = kFrameBottomHeight;
  // The source rectangles are cut from a skin taken as 46 by 220 pixels. edgeH is what remains of
  // its height between the top and bottom bands, so the crops of a side column meet without
  // overlapping.
  const double skinW = 46, skinH = 220, edgeH = skinH - t - b;
  struct Piece {
    double l, t, w, h, sl, st, sw, sh;
  };
  const Piece pieces[8] = {
      {0, 0, s, t, 0, 0, s, t},                             // top left
      {s, 0, w - 2 * s, t, s, 0, s, t},                     // top edge
      {w - s, 0, s, t, skinW - s, 0, s, t},                 // top right
      {0, t, s, h - t - b, 0, t, s, edgeH},                 // left edge
      {w - s, t, s, h - t - b, skinW - s, t, s, edgeH},     // right edge
      {0, h - b, s, b, 0, skinH - b, s, b},                 // bottom left
      {s, h - b, w - 2 * s, b, s, skinH - b, s, b},         // bottom edge
      {w - s, h - b, s, b, skinW - s, skinH - b, s, b},     // bottom right
  };
  for (int i = 0; i < 8; ++i) {
    const Piece& p = pieces[i];
    m.frame[i]->Move(p.l, p.t, p.w, p.h);
    m.frame[i]->SetCrop(p.sl, p.st, p.sw, p.sh);
    m.frame[i]->SetVisible(true);
  }
  // The title strip: icon, caption, the drag strip and the two window buttons.
  // The frame is not scaled with the table.
  const Placer at{1, 1};
  at.Design(*m.ImgIcon);
  m.ImgIcon->SetVisible(true);
  Control& close = *m.ImgClose[0];
  Control& minimize = *m.ImgMin[0];
  // Close is placed from the window's right edge, minimise from close, and the drag strip from
  // minimise, so this order matters. The strip starts at 290 twips (about 19 pixels) and its width
  // subtracts the same 290, so it ends exactly at the minimise button and doesn't cover either
  // button.
  close.Move(w - close.width() - 70 * kTwip, 25 * kTwip);
  close.SetPicture(m.ImgClose[1]->picture());
  close.SetVisible(true);
  m.form.BringToFront(close);
  minimize.Move(close.left() - minimize.width() - 30 * kTwip, 25 * kTwip);
  minimize.SetPicture(m.ImgMin[1]->picture());
  minimize.SetVisible(true);
  m.form.BringToFront(minimize);
  m.LbMove->Move(290 * kTwip, 0, minimize.left() - 290 * kTwip, close.height() + 50 * kTwip);
  m.LbMove->SetCursor(Cursor::kArrow);
  m.LbMove->SetVisible(true);
  at.Design(*m.lcaption);
  m.lcaption->SetForeColor(kWhite);
  m.lcaption->SetVisible(true);
}

}  // namespace

void CreateForms(TableFace& client) {
  CreateMainForm(client.MainForm);
  CreateOtherExitForm(client.frmOtherExit);
  CreateExitForm(client.frmExit);
  CreateDetailsForm(client.MingXi);
  CreateInformationForm(client.Information);
  CreateChatForms(client.Talk, client.huifu);
  CreateResultsForms(client.Score, client.Hero);
  CreateRuleNoticeForm(client.ChuPai);
  CreateReconnectForm(client.frmReconnect);
  CreateSoundSettingsForm(client.VosSet);
}

// Must run before BuildSeatControls and BuildPlayControls, which take the scale and the hand's
// origin from client.ui.
void LayOutWindow(TableFace& client) {
  auto& m = client.MainForm;
  auto& ui = client.ui;
  ScreenSize screen = client.platform.Screen();
  double windowWidth, windowHeight, picLeft, picTop, picWidth, picHeight;
  ui.frameDrawn = false;
  // Height and width are decided separately, and room in either direction is enough for the frame
  // to be drawn. With room in both, the window is 1040 by 796 pixels (15600 and 11940 twips) and
  // the canvas inside it is 1024 by 768, starting at 8, 20. Without room, the canvas takes the
  // screen's whole extent in that direction.
  if (screen.height < 769) {
    windowHeight = screen.height, picTop = 0, picHeight = windowHeight;
  } else {
    windowHeight = 11940 * kTwip, picTop = 300 * kTwip, picHeight = windowHeight - 420 * kTwip;
    ui.frameDrawn = true;
  }
  if (screen.width < 1025) {
    windowWidth = screen.width, picLeft = 0, picWidth = windowWidth;
  } else {
    windowWidth = 15600 * kTwip, picLeft = 120 * kTwip, picWidth = windowWidth - 240 * kTwip;
    ui.frameDrawn = true;
  }
  m.form.Move(0, 0);
  m.form.Resize(windowWidth, windowHeight);
  m.Pic1->Move(picLeft, picTop, picWidth, picHeight);
  if (ui.frameDrawn) PaintFrame(client);

  // A screen of exactly 1024 by 768 still gets the full-size table, only without a frame. One
  // dimension below its limit shrinks both scales, so the table keeps its proportions.
  bool small = screen.height < 768 || screen.width < 1024;
  ui.ScaleX = ui.ScaleY = small ? kSmallScale : 1.0;
  if (small) {
    m.Pic1->SetPicture(kPictureTableSmall);
    m.form.SendToBack(*m.Pic1);
    for (auto* list : m.Sysmsg) list->SetFontSize(8);
    m.imgDilan->SetStretch(true);
    m.imgDilan->Move(0, 0, 800, 117 * ui.ScaleY);
    m.imgDinglan->SetStretch(true);
    m.imgDinglan->Move(0, 0, 800, 96 * ui.ScaleY);
    // These are final pixels for the small table, not design places to be scaled: 960, 192 on the
    // full table becomes 750, 150 here, and 26 becomes 20 after rounding.
    const double dealer[4][2] = {{20, 450}, {20, 150}, {270, 75}, {750, 150}};
    for (int i = 0; i < 4; ++i) m.img_dizhu[i]->Move(dealer[i][0], dealer[i][1]);
  } else {
    m.Pic1->SetPicture(kPictureTableFull);
    const double dealer[4][2] = {{26, 576}, {26, 192}, {346, 96}, {960, 192}};
    for (int i = 0; i < 4; ++i) m.img_dizhu[i]->Move(dealer[i][0], dealer[i][1]);
  }
  // Uses the band's current height to set it flush with the canvas bottom, so it has to follow the
  // stretching above.
  m.imgDilan->Move(0, m.Pic1->height() - m.imgDilan->height());
  m.imgDinglan->Move(0, 0);
  for (auto* c : m.img_dizhu) c->SetVisible(false);
  // Rounded to whole pixels once, so that every user of the hand's origin agrees. On the small
  // table 565 gives 441, 300 gives 234 and 800 gives 625.
  ui.HandBaseY = static_cast<int>(std::lround(565 * ui.ScaleY));
  ui.HandOriginX = static_cast<int>(std::lround(300 * ui.ScaleX));
  ui.DealStartX = static_cast<int>(std::lround(800 * ui.ScaleX));
}

void BuildSeatControls(TableFace& client) {
  auto& m = client.MainForm;
  Form& f = m.form;
  const double sx = client.ui.ScaleX, sy = client.ui.ScaleY;
  const bool small = sx < 1;
  const Placer at{sx, sy};
  const auto& pictures = client.ui.pictures;

  at.Design(*m.imgJishu);
  // 4800 and 3300 twips are 320 and 220 pixels at full size, the same place as kDetailsLeft and
  // kDetailsTop in hover_view.h; change them together.
  client.MingXi.form.Move(4800 * sx * kTwip, 3300 * sy * kTwip);
  at.Design(*m.Tou[0]);
  f.BringToFront(*m.Tou[0]);
  for (int k = 1; k <= 3; ++k) {
    at.Design(*m.Tou[k]);
    m.Tou[k]->SetVisible(true);
    f.BringToFront(*m.Tou[k]);
  }
  for (auto* c : m.Du) {
    at.Design(*c);
    c->SetVisible(false);
  }

  for (int b = 0; b < toolbar::kCount; ++b) {
    Control& button = *m.AnNiu[b];
    at.Design(button);
    LoadResourcePicture(client, pictures.GameButtonPictures[kToolbarFaces[b]], button);
    button.SetVisible(true);
    f.BringToFront(button);
  }
  // The faces were just loaded afresh, so no button may still count as highlighted.
  client.ui.GameButtonHover.fill(false);

  for (int k = 0; k < 4; ++k) {
    for (Control* label : {m.Nid[k], m.Cash[k], m.Level[k]}) {
      at.Design(*label);
      // The own seat's labels, like its portrait above, are only placed here; their visibility is
      // left as it was.
      if (k > 0) label->SetVisible(true);
    }
    if (small && k > 0) m.Cash[k]->SetFontSize(8), m.Level[k]->SetFontSize(8);
  }
  if (small) m.Level[0]->SetFontSize(8);

  at.Design(*m.Location);
  f.BringToFront(*m.Location);
  at.Design(*m.imgword1);
  at.Design(*m.imgword2);
  at.Design(*m.imgLocation);
  for (int i = 0; i < 4; ++i) {
    at.Design(*m.OK[i]);
    at.Design(*m.first[i]);
    m.OK[i]->SetVisible(false);
    m.first[i]->SetVisible(false);
  }
  at.Design(*m.Bank);
  if (small) {
    m.Bank->SetStretch(true);
    // The reduced size comes from the picture's own dimensions, not from the design rectangle. If
    // the picture's size can't be found, the button keeps the size it got from its design place.
    if (auto size = PictureSizeOf(m.Bank->picture())) {
      m.Bank->SetWidth(size->width * sx);
      m.Bank->SetHeight(size->height * sy);
    }
  }
  ShowBankButton(client);
  client.ui.FirstContinuePending = true;

  client.MingXi.Clear();
  client.MingXi.form.Hide();
}

// Run after BuildSeatControls: the round's buttons hang on imgLocation, the top fan and Speak[2]
// on Tou[2], and the first reveal slots on imgJishu.
void BuildPlayControls(TableFace& client) {
  auto& m = client.MainForm;
  Form& f = m.form;
  const double sx = client.ui.ScaleX, sy = client.ui.ScaleY;
  const bool small = sx < 1;
  const Placer at{sx, sy};
  const auto& pictures = client.ui.pictures;

  at.Design(*m.Time_Img);
  m.Number->Move(m.Time_Img->left() + 48 * sx, m.Time_Img->top() + 5 * sy, 24 * sx, 24 * sy);
  if (small) m.Number->SetFontSize(12);

  Control& play = *m.Operation[play_button::kPlay];
  at.Design(play);
  // Each button is placed from the one numbered just before it, so kPlay to kPass must stay
  // consecutive and be walked in rising order. Left edges end up 1.3 play-button widths apart.
  for (int b = play_button::kHint; b <= play_button::kPass; ++b) {
    m.Operation[b]->Move(m.Operation[b - 1]->left() + 1.3 * play.width(), play.top(), 60 * sx, 40 * sy);
  }
  for (int b : play_button::kTurn) {
    LoadResourcePicture(client, pictures.PlayButtonPictures[kPlayButtonFaces[b]], *m.Operation[b]);
  }
  // Stacked up from the location plate against the right edge of the canvas (the screen's edge when
  // the table fills the screen).
  for (int b : play_button::kRound) {
    // Width and height are set first because the place is computed from them. On a 1024-pixel
    // canvas the left edge is 1024 - 62 - 10 = 952. The button numbered kPass + 1 sits one height
    // above the location plate, kPass + 2 two heights above, so the numbers set the stacking
    // order.
    Control& button = *m.Operation[b];
    button.SetWidth(62 * sx);
    button.SetHeight(25 * sy);
    button.Move(m.Pic1->width() - button.width() - 10,
                m.imgLocation->top() - (b - play_button::kPass) * button.height());
    LoadResourcePicture(client, pictures.PlayButtonPictures[kPlayButtonFaces[b]], button);
    button.SetEnabled(false);
    button.SetVisible(false);
  }
  for (int seat = 0; seat < 4; ++seat) {
    const double width = seat == 0 ? kHandCardWidth : kTableCardWidth;
    const double height = seat == 0 ? kHandCardHeight : kTableCardHeight;
    for (int k = 0; k < 10; ++k) {
      Control& card = *m.cardImage[seat][k];
      // All forty cards start hidden at the hand's origin; only their size depends on the seat.
      // The first card's height is also read by RevealSlotPlace, so this loop has to precede
      // PlaceRevealPictures.
      card.Move(client.ui.HandOriginX, client.ui.HandBaseY, width * sx, height * sy);
      card.SetVisible(false);
    }
  }
  at.Design(*m.shanImage[0]);
  // The right fan's design place (860) would run past the canvas; it keeps to the right edge instead.
  m.shanImage[2]->Move(std::min(860 * sx, m.Pic1->width() - 200 * sx), 240 * sy, 200 * sx, 200 * sy);
  m.shanImage[1]->Move(400 * sx, m.Tou[2]->top() + m.Tou[2]->height() + 35 * sy, 200 * sx, 200 * sy);
  for (auto* c : m.shanImage) c->SetVisible(false);
  // The reveal slots are placed from the counter, the hand, the top portrait and the right fan.
  PlaceRevealPictures(client);
  for (auto* button : m.btnJiaofen) {
    at.Design(*button);
    button->SetVisible(false);
  }

  at.Design(*m.Speak[0]);
  at.Design(*m.Speak[1]);
  m.Speak[2]->Move(m.Tou[2]->left() + 0.8 * m.Tou[2]->width(), m.Tou[2]->top() + m.Tou[2]->height() + 35 * sy);
  at.Design(*m.Speak[3]);
  for (auto* c : m.Speak) c->SetVisible(false);

  // Two lines share a strip 26 pixels high. Plain scaling would leave about 10 pixels a line on
  // the small table, so the strip gets 4 extra pixels and starts 2 higher, which keeps it centred:
  // top 541.75, about 12.2 per line.
  const double top = small ? 696 * sy - 2 : 696;
  const double height = small ? (26 * sy + 4) / 2 : 13;
  m.Sysmsg[0]->Move(312 * sx, top, 281 * sx, height);
  m.Sysmsg[1]->Move(312 * sx, top + height, 281 * sx, height);
  for (auto* list : m.Sysmsg) list->SetVisible(true);
  at.Design(*m.Lbchat);
  at.Design(*m.Chat);
  m.Chat->SetVisible(true);
  at.Design(*m.Bird);
  f.BringToFront(*m.Bird);
  // The label's place and font here are provisional, since ShowWealthLabel sets both again; its 60
  // by 30 size is what carries over.
  if (small) {
    m.Imgwealth->Move(10 * sx, 490 * sy);
    m.lbwealth->Move(56 * sx, 282 * sy, 60 * sx, 30 * sy);
  } else {
    m.Imgwealth->Move(10, 500);
    m.lbwealth->Move(62, 282, 60, 30);
  }
  m.lbwealth->SetFontSize(18);
  f.BringToFront(*m.Imgwealth);
  f.BringToFront(*m.lbwealth);
  m.Imgwealth->SetVisible(false);
  m.lbwealth->SetVisible(false);
  for (auto* line : m.lbfont) {
    at.Design(*line);
    line->SetVisible(false);
  }
  at.Design(*m.LblShuffle);
  at.Design(*m.ImgShuffle);
  at.Design(*m.HandList);
  // Behind everything on the canvas: it covers nothing for the pointer.
  f.SendToBack(*m.HandList);

  client.MingXi.Clear();
}

std::pair<double, double> RevealSlotPlace(const TableFace& client, int seat, int slot, bool opening) {
  const auto& m = client.MainForm;
  const double sx = client.ui.ScaleX, sy = client.ui.ScaleY;
  const double step = slot == 1 ? 10 * sx : 0;
  // An opening declaration shows the card one step further right at the two top seats.
  const double topStep = (slot == 1 || opening) ? 10 * sx : 0;
  switch (seat) {
    case 0: return {m.imgJishu->left() + step, m.imgJishu->top() - 0.8 * m.cardImage[0][0]->height()};
    case 1: return {20 * sx + step, 95 * sy};
    case 2: return {m.Tou[2]->left() - 20 * sx + topStep, 95 * sy};
    default: return {m.shanImage[2]->left() + 20 * sx + topStep, 95 * sy};
  }
}

// Seat 0 has its own pair in keyCard, so liangCard is indexed by seat - 1. Calling this again also
// hides any revealed card.
void PlaceRevealPictures(TableFace& client) {
  auto& m = client.MainForm;
  const double sx = client.ui.ScaleX, sy = client.ui.ScaleY;
  for (int seat = 0; seat < 4; ++seat) {
    for (int slot = 0; slot < 2; ++slot) {
      Control& card = seat == 0 ? *m.keyCard[slot] : *m.liangCard[seat - 1][slot];
      auto [left, top] = RevealSlotPlace(client, seat, slot);
      card.Move(left, top, 72 * sx, 95 * sy);
      card.SetVisible(false);
    }
  }
}

void ShowRoomCaption(TableFace& client, std::string_view caption) {
  Control& location = *client.MainForm.Location;
  location.SetCaption(caption);
  double size = client.ui.ScaleX < 1 ? 10 : kLocationFontSize;
  // A length of exactly 10 keeps the normal size; from 11 on the font drops by 2, to 8 on the
  // small table. The size is set on every call, so a short caption after a long one grows back.
  if (codepage::Length(caption) > 10) size -= 2;
  location.SetFontSize(size);
}

// Replaces both lines. An empty second text leaves that list without items instead of adding a
// blank one.
void ShowMessageLines(TableFace& client, std::string_view first, std::string_view second) {
  auto& lines = client.MainForm.Sysmsg;
  for (Control* line : lines) line->ClearItems();
  lines[0]->AddItem(first);
  if (!second.empty()) lines[1]->AddItem(second);
}

// Leaves the second line as it is; an empty text just clears the first.
void ShowFirstMessageLine(TableFace& client, std::string_view text) {
  Control& line = *client.MainForm.Sysmsg[0];
  line.ClearItems();
  if (!text.empty()) line.AddItem(text);
}

// Unlike the two functions above, this appends to the first list without clearing it, so earlier
// items stay.
void AddMessageLine(TableFace& client, std::string_view text) {
  client.MainForm.Sysmsg[0]->AddItem(text);
  client.MainForm.Sysmsg[1]->ClearItems();
}

void RestoreContinueButton(TableFace& client) {
  auto& m = client.MainForm;
  LoadResourcePicture(client, client.ui.pictures.GameButtonPictures[kToolbarFaces[toolbar::kContinue]],
                      *m.AnNiu[toolbar::kContinue]);
  HideClock(client);
}

void ClearRankingScores(TableFace& client) {
  for (Control* total : client.Hero.sunScore) total->SetCaption("");
}

// More than geometry: finishPlace goes back to 4 for every seat, so a call during a round
// overwrites places already recorded. The anchors are rounded after scaling; seat 1's 210, 310
// becomes 164, 242 on the small table.
void ResetSeatGeometry(TableFace& client) {
  static constexpr int kAnchors[4][2] = {{500, 440}, {210, 310}, {400, 215}, {650, 310}};
  for (int r = 0; r < 4; ++r) {
    auto& p = client.table.Players[r];
    p.playAnchorX = static_cast<std::int16_t>(std::lround(kAnchors[r][0] * client.ui.ScaleX));
    p.playAnchorY = static_cast<std::int16_t>(std::lround(kAnchors[r][1] * client.ui.ScaleY));
    p.finishPlace = 4;
  }
}

void ShowWealthLabel(TableFace& client, std::int32_t value) {
  Control& label = *client.MainForm.lbwealth;
  label.SetCaption(std::to_string(value));
  // Three digits need a smaller font and a shift to stay on the picture. The font sizes are the
  // same at both scales, so the small table has its own offsets, still in design units: a wide
  // value goes to 72 * 0.78125 = 56.25 from the left.
  const bool wide = value > 99;
  const double sx = client.ui.ScaleX, sy = client.ui.ScaleY;
  double left, top;
  if (sx >= 1) {
    left = wide ? 58 : 62;
    top = wide ? 504 : 502;
  } else {
    left = wide ? 72 : 74;
    top = wide ? 497 : 491;
  }
  label.SetFontSize(wide ? 13 : 18);
  label.Move(left * sx, top * sy);
  SetWealthLabelVisible(client, true);
}

// The picture and its number are switched together, so neither is left showing alone.
void SetWealthLabelVisible(TableFace& client, bool visible) {
  client.MainForm.Imgwealth->SetVisible(visible);
  client.MainForm.lbwealth->SetVisible(visible);
}

}  // namespace jj
