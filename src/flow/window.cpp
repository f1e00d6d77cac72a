#include "flow/window.h"

#include "flow/chat.h"
#include "flow/client.h"
#include "flow/exit_dialogs.h"
#include "flow/info_file.h"
#include "flow/players.h"
#include "flow/reset.h"
#include "flow/round_end.h"
#include "flow/selection.h"
#include "platform/forms.h"
#include "session/connect.h"
#include "session/lobby.h"
#include "ui/layout.h"
#include "ui/picture_ids.h"
#include "ui/results_forms.h"

namespace jj {

namespace {

enum Face { kNormal = 1, kHover = 2, kPressed = 3 };

void ShowFace(std::array<Control*, 4>& button, Face face) { button[0]->SetPicture(button[face]->picture()); }

// Both buttons back to normal once the pointer left them.
void PointerAway(Client& client) {
  auto& m = client.MainForm;
  if (client.ui.windowButtonsIdle) return;
  ShowFace(m.ImgClose, kNormal);
  ShowFace(m.ImgMin, kNormal);
  client.ui.windowButtonsIdle = true;
}

// The pointer came onto a window button.
void PointerOn(Client& client, std::array<Control*, 4>& button) {
  if (!client.ui.windowButtonsIdle) return;
  ShowFace(button, kHover);
  client.ui.windowButtonsIdle = false;
}

// The lobby's "leave" request: tell the server when connected, then end the session.
void LeaveForLobby(Client& client) {
  LeaveTableIfConnected(client);
  EndSession(client);
}

}  // namespace

std::int64_t MainForm_WindowMessage(Client& client, std::uint32_t msg, std::int64_t, std::int64_t) {
  auto& s = client.session;
  auto& t = client.table;
  switch (msg) {
    case lobby_msg::kPlaying:
      NotifyLobby(s, t.GameRunning ? lobby_msg::kPlaying : lobby_msg::kIdle);
      return 0;
    case lobby_msg::kLoggedIn:
      if (s.LoginSent) {
        NotifyLobby(s, lobby_msg::kLoggingIn);
      } else if (t.GameRunning) {
        NotifyLobby(s, lobby_msg::kPlaying);
      } else {
        LeaveForLobby(client);
        NotifyLobby(s, lobby_msg::kIdle);
      }
      return 0;
    case lobby_msg::kIdle:
      LeaveForLobby(client);
      return 0;
    case lobby_msg::kConnecting:
      ReconnectForLobby(s);
      t.readyGiven = false;
      RestoreContinueButton(client);
      return 0;
    default:
      // Anything else is the window's own business; the default handling answers 0.
      return 0;
  }
}

void MainForm_Resize(Client& client) {
  Form& form = client.MainForm.form;
  if (form.windowState() == WindowState::kMinimized) return;
  form.Activate();
  MinimizeLobby(client.session);
  auto& t = client.table;
  t.TableHidden = false;
  t.CountdownReload = 10;
  t.HiddenAutoPlay = false;
  client.cards.HidByUser = false;
  client.cards.ConsecutiveTimeouts = 0;
  client.plugin.FixBuffPos();
}

void HideTable(Client& client) {
  client.table.TableHidden = true;
  client.table.CountdownReload = static_cast<int>(client.platform.Random());
  for (Form* dialog : {&client.Information.form, &client.MingXi.form, &client.VosSet.form, &client.frmExit.form,
                       &client.Hero.form, &client.Score.form}) {
    dialog->Hide();
  }
  HideHistory(client);
  HideQuickPhrases(client);
  client.MainForm.form.SetWindowState(WindowState::kMinimized);
  MinimizeLobby(client.session);
}

void MainForm_KeyDown(Client& client, int& keyCode, int) {
  if (keyCode >= vk::kF1 && keyCode <= vk::kF6 && client.plugin.Loaded()) {
    bool chatFocused = client.MainForm.form.focus() == client.MainForm.Chat;
    if (keyCode == vk::kF1 || !chatFocused) client.plugin.api().SetKeyDown(keyCode);
  }
  if (keyCode == vk::kF1) HideTable(client);
}

void MainForm_Activate(Client& client) {
  // A player at the keyboard comes back to where the keyboard was; the others to the chat box.
  Control* marked = client.ui.keyMarked;
  client.MainForm.form.SetFocus(marked && marked->visible() ? marked : client.MainForm.Chat);
}

void TableDialog_KeyDown(Client& client, int& keyCode) {
  if (keyCode >= vk::kF2 && keyCode <= vk::kF6) client.plugin.SetKeyDown(keyCode);
  Pic1_KeyDown(client, keyCode);
}

void MainForm_MouseMove(Client& client) { PointerAway(client); }

void ImgClose_MouseMove(Client& client) { PointerOn(client, client.MainForm.ImgClose); }
void ImgClose_MouseDown(Client& client) { ShowFace(client.MainForm.ImgClose, kPressed); }
void ImgClose_MouseUp(Client& client) { ShowFace(client.MainForm.ImgClose, kHover); }
void ImgClose_Click(Client& client) { ExitButton_Click(client); }

void ImgMin_MouseMove(Client& client) { PointerOn(client, client.MainForm.ImgMin); }
void ImgMin_MouseDown(Client& client) { ShowFace(client.MainForm.ImgMin, kPressed); }
void ImgMin_MouseUp(Client& client) { ShowFace(client.MainForm.ImgMin, kHover); }
void ImgMin_Click(Client& client) { client.MainForm.form.SetWindowState(WindowState::kMinimized); }

void LbMove_MouseMove(Client& client) {
  client.MainForm.LbMove->SetCursor(Cursor::kArrow);
  PointerAway(client);
}

void LbMove_MouseDown(Client& client, const MouseEvent& e) {
  if (e.button != kLeftButton) return;
  HideHistory(client);
  HideQuickPhrases(client);
  client.MainForm.LbMove->SetCursor(Cursor::kSizeAll);
  client.MainForm.form.StartSystemMove();
}

void imgJishu_MouseMove(Client& client) {
  Form& details = client.MingXi.form;
  if (details.visible()) return;
  // Its place is over the table, wherever the window was dragged to.
  const Form& table = client.MainForm.form;
  details.Move(table.left() + kDetailsLeft * client.ui.ScaleX, table.top() + kDetailsTop * client.ui.ScaleY);
  details.Show();
}

void imgDilan_MouseMove(Client& client) {
  RestoreGameButtonFaces(client);
  HideInformationCard(client);
}

void imgDinglan_MouseMove(Client& client) { client.Information.form.Hide(); }

void Wealth_MouseMove(Client& client) {
  auto& m = client.MainForm;
  const std::string tip = client.table.WealthMultiplier == 0 ? "" : "财富加倍 ×" + m.lbwealth->caption();
  m.Imgwealth->SetToolTip(tip);
  m.lbwealth->SetToolTip(tip);
}

void imgword_MouseMove(Client& client, int list) {
  Control& plate = list == 0 ? *client.MainForm.imgword1 : *client.MainForm.imgword2;
  plate.SetPicture((list == 0 ? kPictureCommonPhrases : kPictureQuickPhrases) + kPlateHighlight);
}

void Bank_MouseMove(Client& client) { client.MainForm.Bank->SetPicture(kPictureBank + 1); }

void RestoreTablePlates(Client& client) {
  auto& m = client.MainForm;
  m.Bank->SetPicture(kPictureBank);
  m.imgword1->SetPicture(kPictureCommonPhrases);
  m.imgword2->SetPicture(kPictureQuickPhrases);
}

}  // namespace jj
