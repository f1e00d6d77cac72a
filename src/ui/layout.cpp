#include "ui/layout.h"

#include "client.h"
#include "platform/codepage.h"

namespace jj {

namespace {

constexpr double kSmallScale = 0.78125;
constexpr std::uint32_t kFelt = 0x1E6B3A;
constexpr double kLocationFontSize = 12;

Control& AddLabel(Form& form, const char* name, int index, Control* container, std::string_view caption) {
  Control& c = form.Add(ControlKind::kLabel, name, index, container);
  c.SetCaption(caption);
  return c;
}

// A dialog button drawn as a word on a plate until the button pictures exist.
Control& AddButton(Form& form, const char* name, std::string_view caption, double left, double top, double width,
                   double height) {
  Control& c = AddLabel(form, name, -1, nullptr, caption);
  c.Move(left, top, width, height);
  c.SetBackColor(0xE8D9A8);
  c.SetAlignment(Align::kCenter);
  c.SetFontSize(11);
  c.SetCursor(Cursor::kHand);
  return c;
}

void CreateDialog(Form& form, double width, double height) {
  form.Resize(width, height);
  form.SetOpacity(200);
  form.SetBackColor(0xF4EBD0);
}

}  // namespace

void CreateForms(Client& client) {
  auto& m = client.MainForm;
  m.form.SetCaption(kDefaultCaption);
  m.form.SetBorderless(true);
  m.form.SetBackColor(kFelt);
  m.Pic1 = &m.form.Add(ControlKind::kPicture, "Pic1");
  m.Pic1->SetBackColor(kFelt);
  for (int i = 0; i < 2; ++i) {
    m.Sysmsg[i] = &m.form.Add(ControlKind::kListBox, "Sysmsg", i, m.Pic1);
    m.Sysmsg[i]->SetForeColor(0xFFFF80);
  }
  m.Location = &AddLabel(m.form, "Location", -1, m.Pic1, "");
  m.Location->SetForeColor(kWhite);
  m.Location->SetFontSize(kLocationFontSize);
  m.Chat = &m.form.Add(ControlKind::kTextBox, "Chat", -1, m.Pic1);
  m.Chat->SetBackColor(kWhite);
  m.Chat->SetFontSize(10);

  auto& notice = client.frmOtherExit;
  notice.form.SetCaption("提示");
  CreateDialog(notice.form, 320, 160);
  notice.Label1 = &AddLabel(notice.form, "Label1", -1, nullptr, "");
  notice.Label1->Move(20, 20, 280, 80);
  notice.Label1->SetFontSize(11);
  notice.imgOK = &AddButton(notice.form, "imgOK", "确定", 70, 115, 70, 30);
  notice.imgCancel = &AddButton(notice.form, "imgCancel", "取消", 180, 115, 70, 30);

  auto& confirm = client.frmExit;
  confirm.form.SetCaption("退出");
  CreateDialog(confirm.form, 300, 150);
  confirm.Label1 = &AddLabel(confirm.form, "Label1", -1, nullptr, "您真的要退出吗？");
  confirm.Label1->Move(20, 20, 260, 24);
  confirm.Label1->SetFontSize(12);
  confirm.Label2 = &AddLabel(confirm.form, "Label2", -1, nullptr, "游戏正在进行，逃跑会扣分！");
  confirm.Label2->Move(20, 55, 260, 24);
  confirm.Label2->SetForeColor(0xC00000);
  confirm.pbCloseMe = &AddButton(confirm.form, "pbCloseMe", "退出", 60, 100, 65, 30);
  confirm.pbCancel = &AddButton(confirm.form, "pbCancel", "取消", 175, 100, 65, 30);
}

void LayOutWindow(Client& client) {
  auto& m = client.MainForm;
  auto& ui = client.ui;
  ScreenSize screen = client.platform.Screen();
  double windowWidth, windowHeight, picLeft, picTop, picWidth, picHeight;
  if (screen.height < 769) {
    windowHeight = screen.height, picTop = 0, picHeight = windowHeight;
  } else {
    windowHeight = 796, picTop = 20, picHeight = windowHeight - 28;
    ui.frameDrawn = true;
  }
  if (screen.width < 1025) {
    windowWidth = screen.width, picLeft = 0, picWidth = windowWidth;
  } else {
    windowWidth = 1040, picLeft = 8, picWidth = windowWidth - 16;
    ui.frameDrawn = true;
  }
  m.form.Move(0, 0);
  m.form.Resize(windowWidth, windowHeight);
  m.Pic1->Move(picLeft, picTop, picWidth, picHeight);
  bool small = screen.height < 768 || screen.width < 1024;
  ui.ScaleX = ui.ScaleY = small ? kSmallScale : 1.0;
  if (small) {
    for (auto* list : m.Sysmsg) list->SetFontSize(8);
  }
}

void BuildSeatControls(Client& client) {
  auto& m = client.MainForm;
  double sx = client.ui.ScaleX, sy = client.ui.ScaleY;
  m.Location->Move(760 * sx, 668 * sy, 250 * sx, 24 * sy);
  m.form.BringToFront(*m.Location);
}

void BuildPlayControls(Client& client) {
  auto& m = client.MainForm;
  double sx = client.ui.ScaleX, sy = client.ui.ScaleY;
  bool small = sx < 1;
  double top = small ? 696 * sy - 2 : 696;
  double height = small ? (26 * sy + 4) / 2 : 13;
  m.Sysmsg[0]->Move(312 * sx, top, 281 * sx, height);
  m.Sysmsg[1]->Move(312 * sx, top + height, 281 * sx, height);
  for (auto* list : m.Sysmsg) list->SetVisible(true);
  m.Chat->Move(310 * sx, 730 * sy, 252 * sx, 30 * sy);
  m.Chat->SetVisible(true);
}

void ShowRoomCaption(Client& client, std::string_view caption) {
  Control& location = *client.MainForm.Location;
  location.SetCaption(caption);
  double size = client.ui.ScaleX < 1 ? 10 : kLocationFontSize;
  if (codepage::Length(caption) > 10) size -= 2;
  location.SetFontSize(size);
}

// The continue button and the countdown clock come with the table's full layout.
void RestoreContinueButton(Client&) {}
void ClearRankingScores(Client&) {}

void ShowAdvertisement(Client& client, std::string_view address) {
  client.table.firstPanelAddress = std::string(address);
  client.table.firstPanelVisible = true;
}

}  // namespace jj
