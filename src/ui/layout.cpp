#include "ui/layout.h"

#include <algorithm>
#include <cmath>

#include "cards/clocks.h"
#include "client.h"
#include "platform/codepage.h"
#include "ui/chat_forms.h"
#include "ui/dialogs.h"
#include "ui/information.h"
#include "ui/picture_ids.h"
#include "ui/picture_store.h"
#include "ui/pictures.h"

namespace jj {

namespace {

constexpr double kSmallScale = 0.78125;
constexpr double kTwip = 1.0 / 15;  // pixels per twip
constexpr std::uint32_t kFelt = 0x1E6B3A;
constexpr double kLocationFontSize = 12;
// Faces of the dialog buttons.
constexpr int kDialogOk = 170;
constexpr int kDialogLeave = 171;
constexpr int kDialogCancel = 172;

Control& Add(Form& form, ControlKind kind, const char* name, int index = -1, Control* container = nullptr,
             bool visible = true) {
  Control& c = form.Add(kind, name, index, container);
  c.SetVisible(visible);
  return c;
}

Control& AddLabel(Form& form, const char* name, int index, Control* container, std::string_view caption,
                  std::uint32_t color = kWhite, double fontSize = 9) {
  Control& c = Add(form, ControlKind::kLabel, name, index, container);
  c.SetCaption(caption);
  c.SetForeColor(color);
  c.SetFontSize(fontSize);
  return c;
}

// A picture at its own size, as an image control shows it.
Control& AddImage(Form& form, const char* name, int index, Control* container, int picture, bool visible = true) {
  Control& c = Add(form, ControlKind::kImage, name, index, container, visible);
  c.SetPicture(picture);
  if (auto size = PictureSizeOf(picture)) c.Move(0, 0, size->width, size->height);
  return c;
}

// A dialog button: one of the stored button faces, stretched to the button.
Control& AddButton(Form& form, const char* name, int picture, double left, double top, double width,
                   double height) {
  Control& c = Add(form, ControlKind::kImage, name);
  c.SetStretch(true);
  c.SetPicture(picture);
  c.Move(left, top, width, height);
  c.SetCursor(Cursor::kHand);
  return c;
}

void CreateFrame(MainFormControls& m) {
  for (int i = 0; i < 8; ++i) {
    Control& piece = AddImage(m.form, "Skin", i, nullptr, kPictureFrame, false);
    piece.SetStretch(true);
    m.frame[i] = &piece;
  }
  m.ImgIcon = &AddImage(m.form, "ImgIcon", -1, nullptr, kPictureBird, false);
  m.ImgIcon->SetStretch(true);
  m.LbMove = &AddLabel(m.form, "LbMove", -1, nullptr, "");
  m.LbMove->SetVisible(false);
  m.lcaption = &AddLabel(m.form, "lcaption", -1, nullptr, kDefaultCaption, kWhite, 10);
  m.lcaption->SetVisible(false);
  const int close[4] = {kPictureCloseNormal, kPictureCloseNormal, kPictureCloseHover, kPictureClosePressed};
  const int min[4] = {kPictureMinNormal, kPictureMinNormal, kPictureMinHover, kPictureMinPressed};
  for (int i = 0; i < 4; ++i) {
    m.ImgClose[i] = &AddImage(m.form, "ImgClose", i, nullptr, close[i], false);
    m.ImgMin[i] = &AddImage(m.form, "ImgMin", i, nullptr, min[i], false);
  }
}

void CreateCanvas(MainFormControls& m) {
  Form& f = m.form;
  m.Pic1 = &Add(f, ControlKind::kPicture, "Pic1");
  m.Pic1->SetBackColor(kFelt);
  m.Pic1->SetPicture(kPictureTableFull);
  Control* pic = m.Pic1;

  m.imgDinglan = &AddImage(f, "imgDinglan", -1, pic, kPictureTopBand);
  m.imgDilan = &AddImage(f, "imgDilan", -1, pic, kPictureBottomBand);
  m.imgJishu = &AddImage(f, "imgJishu", -1, pic, kPictureCounter);
  m.imgLocation = &AddImage(f, "imgLocation", -1, pic, kPictureLocation);
  m.imgLocation->SetStretch(true);
  m.imgword1 = &AddImage(f, "imgword1", -1, pic, 516);
  m.imgword2 = &AddImage(f, "imgword2", -1, pic, 517);
  m.Location = &AddLabel(f, "Location", -1, pic, "", 0xFFF2C0, kLocationFontSize);
  m.Bank = &AddImage(f, "Bank", -1, pic, 450);
  m.Bird = &AddImage(f, "Bird", -1, pic, kPictureBird);
  m.Bird->SetStretch(true);

  for (int i = 0; i < 3; ++i) m.shanImage[i] = &AddImage(f, "shanImage", i, pic, 260, false);
  for (int i = 0; i < 4; ++i) {
    m.Du[i] = &AddImage(f, "Du", i, pic, kPictureAlone, false);
    m.Tou[i] = &Add(f, ControlKind::kImage, "Tou", i, pic);
    m.Tou[i]->SetStretch(true);
    m.Tou[i]->SetCursor(Cursor::kHand);
    m.Nid[i] = &AddLabel(f, "Nid", i, pic, "", 0xFFFFFF, 10);
    m.Cash[i] = &AddLabel(f, "Cash", i, pic, "", 0xFFE060, 9);
    m.Level[i] = &AddLabel(f, "Level", i, pic, "", 0xC8F0C8, 9);
    m.OK[i] = &AddImage(f, "OK", i, pic, 280, false);
    m.first[i] = &AddImage(f, "first", i, pic, 360, false);
    m.img_dizhu[i] = &AddImage(f, "img_dizhu", i, pic, kPictureDealer, false);
  }
  for (int i = 0; i < 3; ++i) m.lbfont[i] = &AddLabel(f, "lbfont", i, pic, "", 0xFFF2C0, 12);
  m.lbfont[0]->SetCaption("骰子点数加倍");
  m.lbfont[1]->SetCaption("最少金币定倍数");
  for (auto* c : m.lbfont) c->SetVisible(false);
  m.Imgwealth = &AddImage(f, "Imgwealth", -1, pic, kPictureWealth, false);
  m.lbwealth = &AddLabel(f, "lbwealth", -1, pic, "0", 0xFFE060, 18);
  m.lbwealth->SetVisible(false);

  for (int i = 0; i < 9; ++i) {
    m.AnNiu[i] = &Add(f, ControlKind::kImage, "AnNiu", i, pic);
    m.AnNiu[i]->SetStretch(true);
    m.AnNiu[i]->SetCursor(Cursor::kHand);
  }
  for (int i = 0; i < 6; ++i) {
    m.Operation[i] = &Add(f, ControlKind::kImage, "Operation", i, pic, false);
    m.Operation[i]->SetStretch(true);
    m.Operation[i]->SetCursor(Cursor::kHand);
  }
  for (int i = 0; i < 4; ++i) {
    m.btnJiaofen.push_back(&Add(f, ControlKind::kImage, "btnJiaofen", i, pic, false));
    m.btnJiaofen[i]->SetStretch(true);
    m.btnJiaofen[i]->SetCursor(Cursor::kHand);
  }

  static const char* const kCardArrays[4] = {"cardImage0", "cardImage1", "cardImage2", "cardImage3"};
  for (int seat : {1, 2, 3, 0}) {
    for (int k = 0; k < 10; ++k) {
      Control& card = Add(f, ControlKind::kImage, kCardArrays[seat], k, pic, false);
      card.SetStretch(true);
      m.cardImage[seat][k] = &card;
    }
  }
  for (int k = 0; k < 2; ++k) {
    m.keyCard[k] = &Add(f, ControlKind::kImage, "keyCard", k, pic, false);
    m.keyCard[k]->SetStretch(true);
  }
  static const char* const kShownArrays[3] = {"liangCard1", "liangCard2", "liangCard3"};
  for (int s = 0; s < 3; ++s) {
    for (int k = 0; k < 2; ++k) {
      m.liangCard[s][k] = &Add(f, ControlKind::kImage, kShownArrays[s], k, pic, false);
      m.liangCard[s][k]->SetStretch(true);
    }
  }
  for (int i = 0; i < 4; ++i) m.Speak[i] = &Add(f, ControlKind::kImage, "Speak", i, pic, false);
  m.Words = &Add(f, ControlKind::kImage, "Words", -1, pic, false);

  m.Time_Img = &AddImage(f, "Time_Img", -1, pic, kPictureClock, false);
  m.Time_Img->SetStretch(true);
  m.Number = &AddLabel(f, "Number", -1, pic, "", kBlack, 14);
  m.Number->SetFontBold(true);
  m.Number->SetAlignment(Align::kCenter);
  m.Number->SetVisible(false);
  for (int i = 0; i < 2; ++i) {
    m.Sysmsg[i] = &Add(f, ControlKind::kListBox, "Sysmsg", i, pic);
    m.Sysmsg[i]->SetForeColor(0xFFFF80);
  }
  m.Lbchat = &AddImage(f, "Lbchat", -1, pic, kPictureChatOpener);
  m.Lbchat->SetStretch(true);
  m.Chat = &Add(f, ControlKind::kTextBox, "Chat", -1, pic);
  m.Chat->SetBackColor(kWhite);
  m.Chat->SetFontSize(10);
  m.LblShuffle = &AddLabel(f, "LblShuffle", -1, pic, "", 0xFFF2C0, 16);
  m.LblShuffle->SetVisible(false);
  m.ImgShuffle = &Add(f, ControlKind::kImage, "ImgShuffle", -1, pic, false);
}

void CreateDetails(DetailsForm& d) {
  SetUpDialog(d.form, "明细", 300, 130);
  static const char* const kRowNames[4] = {"Label1", "Label2", "Label3", "Label4"};
  static const char* const kMultipliers[8] = {"×4", "×4", "×10", "×2", "×2", "×2", "×2", "×4"};
  // Columns stand on screen in the order 0, 1, 7, 2, 3, 4, 5, 6.
  static const int kScreenColumn[8] = {0, 1, 3, 4, 5, 6, 7, 2};
  for (int r = 0; r < 4; ++r) {
    d.word[r] = &AddLabel(d.form, "word", r, nullptr, "", 0x3A2A10, 9);
    d.word[r]->Move(6, 12 + 28 * r, 60, 20);
    for (int k = 0; k < 8; ++k) {
      Control& c = AddLabel(d.form, kRowNames[r], k, nullptr, kMultipliers[k], 0xC00000, 9);
      c.Move(70 + 28 * kScreenColumn[k], 12 + 28 * r, 27, 20);
      c.SetVisible(false);
      d.rows[r][k] = &c;
    }
  }
}

// Places a control at a design position scaled for the table.
struct Placer {
  double sx, sy;
  void At(Control& c, double left, double top) const { c.Move(left * sx, top * sy); }
  void At(Control& c, double left, double top, double width, double height) const {
    c.Move(left * sx, top * sy, width * sx, height * sy);
  }
};

// The frame's eight pieces: corners at their own size, edges stretched (destination, source).
void PaintFrame(Client& client) {
  auto& m = client.MainForm;
  const double w = m.form.width(), h = m.form.height();
  const double t = kFrameTopHeight, s = kFrameSideWidth, b = kFrameBottomHeight;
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
  m.ImgIcon->Move(50 * kTwip, 25 * kTwip, 240 * kTwip, 240 * kTwip);
  m.ImgIcon->SetVisible(true);
  Control& close = *m.ImgClose[0];
  Control& minimize = *m.ImgMin[0];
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
  m.lcaption->Move(300 * kTwip, 25 * kTwip, 300, 16);
  m.lcaption->SetForeColor(kWhite);
  m.lcaption->SetVisible(true);
}

}  // namespace

void CreateForms(Client& client) {
  auto& m = client.MainForm;
  m.form.SetCaption(kDefaultCaption);
  m.form.SetBorderless(true);
  m.form.SetBackColor(0x10301C);
  CreateFrame(m);
  CreateCanvas(m);

  auto& notice = client.frmOtherExit;
  SetUpDialog(notice.form, "提示", 320, 160);
  notice.Label1 = &AddLabel(notice.form, "Label1", -1, nullptr, "", 0x3A2A10, 11);
  notice.Label1->Move(20, 20, 280, 80);
  notice.imgOK = &AddButton(notice.form, "imgOK", kDialogOk, 70, 115, 70, 30);
  notice.imgCancel = &AddButton(notice.form, "imgCancel", kDialogCancel, 180, 115, 70, 30);

  auto& confirm = client.frmExit;
  SetUpDialog(confirm.form, "退出", 300, 150);
  confirm.Label1 = &AddLabel(confirm.form, "Label1", -1, nullptr, "您真的要退出吗？", 0x3A2A10, 12);
  confirm.Label1->Move(20, 20, 260, 24);
  confirm.Label2 = &AddLabel(confirm.form, "Label2", -1, nullptr, "游戏正在进行，逃跑会扣分！", 0xC00000, 10);
  confirm.Label2->Move(20, 55, 260, 24);
  confirm.pbCloseMe = &AddButton(confirm.form, "pbCloseMe", kDialogLeave, 60, 100, 65, 30);
  confirm.pbCancel = &AddButton(confirm.form, "pbCancel", kDialogCancel, 175, 100, 65, 30);

  CreateDetails(client.MingXi);
  CreateInformationForm(client.Information);
  CreateChatForms(client.Talk, client.huifu);
  CreateResultsForms(client.Score, client.Hero);

  auto& rule = client.ChuPai;
  SetUpDialog(rule.form, "提示", 220, 90);
  rule.Label2 = &AddLabel(rule.form, "Label2", -1, nullptr, "不符合规则！", 0xC00000, 14);
  rule.Label2->Move(10, 14, 200, 30);
  rule.Label2->SetAlignment(Align::kCenter);
  rule.Label1 = &AddLabel(rule.form, "Label1", -1, nullptr, "知道了", 0x3A2A10, 10);
  rule.Label1->Move(80, 54, 60, 24);
  rule.Label1->SetAlignment(Align::kCenter);
  rule.Label1->SetBackColor(0xE8D9A8);
  rule.Label1->SetCursor(Cursor::kHand);
}

void LayOutWindow(Client& client) {
  auto& m = client.MainForm;
  auto& ui = client.ui;
  ScreenSize screen = client.platform.Screen();
  double windowWidth, windowHeight, picLeft, picTop, picWidth, picHeight;
  ui.frameDrawn = false;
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
    const double dealer[4][2] = {{20, 450}, {20, 150}, {270, 75}, {750, 150}};
    for (int i = 0; i < 4; ++i) m.img_dizhu[i]->Move(dealer[i][0], dealer[i][1]);
  } else {
    m.Pic1->SetPicture(kPictureTableFull);
    const double dealer[4][2] = {{26, 576}, {26, 192}, {346, 96}, {960, 192}};
    for (int i = 0; i < 4; ++i) m.img_dizhu[i]->Move(dealer[i][0], dealer[i][1]);
  }
  m.imgDilan->Move(0, m.Pic1->height() - m.imgDilan->height());
  m.imgDinglan->Move(0, 0);
  for (auto* c : m.img_dizhu) c->SetVisible(false);
  ui.HandBaseY = static_cast<int>(std::lround(565 * ui.ScaleY));
  ui.HandOriginX = static_cast<int>(std::lround(300 * ui.ScaleX));
  ui.DealStartX = static_cast<int>(std::lround(800 * ui.ScaleX));
}

void BuildSeatControls(Client& client) {
  auto& m = client.MainForm;
  Form& f = m.form;
  const double sx = client.ui.ScaleX, sy = client.ui.ScaleY;
  const bool small = sx < 1;
  const Placer at{sx, sy};
  const auto& pictures = client.ui.pictures;

  m.imgJishu->Move(0, 618 * sy);
  client.MingXi.form.Move(4800 * sx * kTwip, 3300 * sy * kTwip);
  at.At(*m.Tou[0], 10, 668, 85, 90);
  f.BringToFront(*m.Tou[0]);
  const double others[3] = {7, 350, 693};
  for (int k = 1; k <= 3; ++k) {
    at.At(*m.Tou[k], others[k - 1], 15, 70, 62);
    m.Tou[k]->SetVisible(true);
    f.BringToFront(*m.Tou[k]);
  }
  at.At(*m.Du[0], 0, 550);
  at.At(*m.Du[1], 20, 95);
  m.Du[2]->Move(m.Tou[2]->left() - 20 * sx, 95 * sy);
  m.Du[3]->Move(860 * sx + 20 * sx, 95 * sy);  // the design place of shanImage(2), plus 20
  for (auto* c : m.Du) c->SetVisible(false);

  at.At(*m.AnNiu[0], 573, 730, 50, 30);
  at.At(*m.AnNiu[1], 648, 699, 60, 30);
  for (int i = 2; i <= 4; ++i) m.AnNiu[i]->Move(m.AnNiu[i - 1]->left() + 70 * sx, m.AnNiu[1]->top(), 60 * sx, 30 * sy);
  m.AnNiu[5]->Move(m.AnNiu[1]->left(), m.AnNiu[1]->top() + 32 * sy, 60 * sx, 30 * sy);
  for (int i = 6; i <= 8; ++i) m.AnNiu[i]->Move(m.AnNiu[i - 1]->left() + 70 * sx, m.AnNiu[5]->top(), 60 * sx, 30 * sy);
  for (int i = 0; i < 9; ++i) {
    LoadResourcePicture(client, pictures.GameButtonPictures[i < 3 ? 2 * i : 2 * i + 2], *m.AnNiu[i]);
    m.AnNiu[i]->SetVisible(true);
    f.BringToFront(*m.AnNiu[i]);
  }
  client.ui.GameButtonHover.fill(false);

  const double ownY[3] = {700, 724, 744};
  const double otherX[3] = {165, 509, 852};
  const double otherY[3] = {15, 40, 64};
  std::array<Control*, 3> own = {m.Nid[0], m.Cash[0], m.Level[0]};
  for (int row = 0; row < 3; ++row) at.At(*own[row], 181, ownY[row], 160, 20);
  for (int k = 1; k <= 3; ++k) {
    std::array<Control*, 3> labels = {m.Nid[k], m.Cash[k], m.Level[k]};
    for (int row = 0; row < 3; ++row) {
      at.At(*labels[row], otherX[k - 1], otherY[row], 165, 22);
      labels[row]->SetVisible(true);
    }
    if (small) m.Cash[k]->SetFontSize(8), m.Level[k]->SetFontSize(8);
  }
  if (small) m.Level[0]->SetFontSize(8);

  at.At(*m.Location, 760, 668, 250, 22);
  f.BringToFront(*m.Location);
  at.At(*m.imgword1, 640, 659, 57, 13);
  at.At(*m.imgword2, 640, 675, 57, 13);
  at.At(*m.imgLocation, 632, 654, 394, 39);
  const double marks[4][2] = {{460, 630}, {60, 280}, {460, 88}, {900, 280}};
  for (int i = 0; i < 4; ++i) {
    at.At(*m.OK[i], marks[i][0], marks[i][1]);
    at.At(*m.first[i], marks[i][0], marks[i][1]);
    m.OK[i]->SetVisible(false);
    m.first[i]->SetVisible(false);
  }
  at.At(*m.Bank, 699, 658);
  if (small) {
    m.Bank->SetStretch(true);
    if (auto size = PictureSizeOf(m.Bank->picture())) {
      m.Bank->SetWidth(size->width * sx);
      m.Bank->SetHeight(size->height * sy);
    }
  }
  m.Bank->SetVisible(true);
  f.BringToFront(*m.Bank);
  client.ui.FirstContinuePending = true;

  client.MingXi.Clear();
  client.MingXi.form.Hide();
}

void BuildPlayControls(Client& client) {
  auto& m = client.MainForm;
  Form& f = m.form;
  const double sx = client.ui.ScaleX, sy = client.ui.ScaleY;
  const bool small = sx < 1;
  const Placer at{sx, sy};
  const auto& pictures = client.ui.pictures;

  at.At(*m.Time_Img, 920, 668 + 90 + 20, 81, 38);
  m.Number->Move(m.Time_Img->left() + 48 * sx, m.Time_Img->top() + 5 * sy, 24 * sx, 24 * sy);
  if (small) m.Number->SetFontSize(12);

  at.At(*m.Operation[0], 400, 470, 60, 40);
  for (int i = 1; i <= 2; ++i) {
    m.Operation[i]->Move(m.Operation[i - 1]->left() + 1.3 * m.Operation[0]->width(), m.Operation[0]->top(), 60 * sx,
                         40 * sy);
  }
  for (int i = 0; i <= 2; ++i) LoadResourcePicture(client, pictures.PlayButtonPictures[3 * i], *m.Operation[i]);
  // Against the right edge of the canvas (the screen's edge when the table fills the screen).
  for (int i = 3; i <= 5; ++i) {
    Control& b = *m.Operation[i];
    b.SetWidth(62 * sx);
    b.SetHeight(25 * sy);
    b.Move(m.Pic1->width() - b.width() - 10, m.imgLocation->top() - (i - 2) * b.height());
    LoadResourcePicture(client, pictures.PlayButtonPictures[9 + 2 * (i - 3)], b);
    b.SetEnabled(false);
    b.SetVisible(false);
  }
  for (int seat = 0; seat < 4; ++seat) {
    const double width = seat == 0 ? 90 : 80, height = seat == 0 ? 120 : 108;
    for (int k = 0; k < 10; ++k) {
      Control& card = *m.cardImage[seat][k];
      card.Move(client.ui.HandOriginX, client.ui.HandBaseY, width * sx, height * sy);
      card.SetVisible(false);
    }
  }
  for (auto& shown : m.liangCard) {
    for (auto* c : shown) c->Move(0, 0, 72 * sx, 95 * sy);
  }
  for (auto* c : m.keyCard) c->Move(m.imgJishu->left(), m.imgJishu->top(), 72 * sx, 95 * sy);
  at.At(*m.shanImage[0], 0, 240, 200, 200);
  // The right fan's design place (860) would run past the canvas; it keeps to the right edge instead.
  m.shanImage[2]->Move(std::min(860 * sx, m.Pic1->width() - 200 * sx), 240 * sy, 200 * sx, 200 * sy);
  m.shanImage[1]->Move(400 * sx, m.Tou[2]->top() + m.Tou[2]->height() + 35 * sy, 200 * sx, 200 * sy);
  for (auto* c : m.shanImage) c->SetVisible(false);
  for (auto* button : m.btnJiaofen) {
    button->Move(0, 470 * sy, 66 * sx, 38 * sy);
    button->SetVisible(false);
  }

  at.At(*m.Speak[0], 94, 513);
  at.At(*m.Speak[1], 8, 280);
  m.Speak[2]->Move(m.Tou[2]->left() + 0.8 * m.Tou[2]->width(), m.Tou[2]->top() + m.Tou[2]->height() + 35 * sy);
  at.At(*m.Speak[3], 930, 280);
  for (auto* c : m.Speak) c->SetVisible(false);

  const double top = small ? 696 * sy - 2 : 696;
  const double height = small ? (26 * sy + 4) / 2 : 13;
  m.Sysmsg[0]->Move(312 * sx, top, 281 * sx, height);
  m.Sysmsg[1]->Move(312 * sx, top + height, 281 * sx, height);
  for (auto* list : m.Sysmsg) list->SetVisible(true);
  at.At(*m.Lbchat, 594, 695, 25, 33);
  at.At(*m.Chat, 310, 730, 252, 30);
  m.Chat->SetVisible(true);
  at.At(*m.Bird, 936, 680, 82, 80);
  f.BringToFront(*m.Bird);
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
  const double fontTops[3] = {280, 312, 344};
  for (int i = 0; i < 3; ++i) {
    at.At(*m.lbfont[i], 424, fontTops[i], 200, 28);
    m.lbfont[i]->SetVisible(false);
  }
  m.LblShuffle->Move(380 * sx, 330 * sy, 300 * sx, 30 * sy);
  m.ImgShuffle->Move(330 * sx, 300 * sy);

  client.MingXi.Clear();
  client.ui.propLeftBound = static_cast<int>(300 * sx);
  client.ui.propRightBound = static_cast<int>(800 * sx);
}

void ShowRoomCaption(Client& client, std::string_view caption) {
  Control& location = *client.MainForm.Location;
  location.SetCaption(caption);
  double size = client.ui.ScaleX < 1 ? 10 : kLocationFontSize;
  if (codepage::Length(caption) > 10) size -= 2;
  location.SetFontSize(size);
}

void RestoreContinueButton(Client& client) {
  auto& m = client.MainForm;
  LoadResourcePicture(client, client.ui.pictures.GameButtonPictures[4], *m.AnNiu[2]);
  HideClock(client);
}

void ClearRankingScores(Client& client) {
  for (Control* total : client.Hero.sunScore) total->SetCaption("");
}

void ShowAdvertisement(Client& client, std::string_view address) {
  client.table.firstPanelAddress = std::string(address);
  client.table.firstPanelVisible = true;
}

}  // namespace jj
