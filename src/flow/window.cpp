/*
 * Handles the table window's own events: the lobby's messages, hiding and restoring, function
 * keys, and the pointer over the painted frame. HideTable and MainForm_Resize are a pair, the
 * second undoing the hidden state set by the first or by HideByUser. Keys pressed in dialogs pass
 * through TableDialog_KeyDown to the canvas handler. Most pointer handlers only change faces or
 * hide pop-ups, so leaving a button shows when the next area gets a move.
 */
#include "flow/window.h"

#include "flow/chat.h"
#include "flow/client.h"
#include "flow/exit_dialogs.h"
#include "flow/keyboard.h"
#include "flow/players.h"
#include "flow/reset.h"
#include "flow/round_end.h"
#include "flow/selection.h"
#include "platform/forms.h"
#include "session/connect.h"
#include "session/lobby.h"
#include "ui/hover_view.h"
#include "ui/layout.h"
#include "ui/notice_view.h"
#include "ui/picture_ids.h"
#include "ui/results_forms.h"

namespace jj {

namespace {

// The lobby's "leave" request: tell the server when connected, then end the session.
void LeaveForLobby(Client& client) {
  LeaveTableIfConnected(client);
  EndSession(client);
}

}  // namespace

std::optional<std::int64_t> MainForm_WindowMessage(Client& client, std::uint32_t msg, std::int64_t, std::int64_t) {
  auto& s = client.session;
  auto& t = client.table;
  switch (msg) {
    case lobby_msg::kPlaying:
      NotifyLobby(s, t.GameRunning ? lobby_msg::kPlaying : lobby_msg::kIdle);
      return 0;
    case lobby_msg::kLoggedIn:
      // A login under way is answered first, even if a game is marked as running. With neither,
      // the table leaves and only then reports idle, so the lobby hears it after the session has
      // ended.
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
      return std::nullopt;  // the window's own business
  }
}

void MainForm_Resize(Client& client) {
  Form& form = client.MainForm.form;
  // A resize that leaves the window minimised changes nothing, so the flags set by HideTable
  // survive its own minimising.
  if (form.windowState() == WindowState::kMinimized) return;
  form.Activate();
  MinimizeLobby(client.session);
  auto& t = client.table;
  t.TableHidden = false;
  // Replaces the random value HideTable put here.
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
  MinimizeTable(client);
  MinimizeLobby(client.session);
}

void MainForm_KeyDown(Client& client, int& keyCode, int) {
  if (keyCode >= vk::kF1 && keyCode <= vk::kF6 && client.plugin.Loaded()) {
    bool chatFocused = client.MainForm.form.focus() == client.MainForm.Chat;
    // F1 reaches the plug-in even while the chat box has the keyboard; F2 to F6 do not. Hiding on
    // F1 below does not depend on the plug-in.
    if (keyCode == vk::kF1 || !chatFocused) client.plugin.api().SetKeyDown(keyCode);
  }
  if (keyCode == vk::kF1) HideTable(client);
}

void MainForm_Activate(Client& client) {
  // A player at the keyboard comes back to where the keyboard was; the others to the chat box.
  TableActivated(client);
}

void TableDialog_KeyDown(Client& client, int& keyCode) {
  // The range leaves out F1 because Pic1_KeyDown passes that key on itself, and including it would
  // send it twice. F3, for example, goes out here and Pic1_KeyDown then only clears the Alt and C
  // marks.
  if (keyCode >= vk::kF2 && keyCode <= vk::kF6) client.plugin.SetKeyDown(keyCode);
  Pic1_KeyDown(client, keyCode);
}

void MainForm_MouseMove(Client& client) { RestoreWindowButtons(client); }

void ImgClose_MouseMove(Client& client) { HoverWindowButton(client, client.MainForm.ImgClose); }
void ImgClose_MouseDown(Client& client) { ShowWindowButtonFace(client.MainForm.ImgClose, kWindowButtonPressed); }
// After a release the pointer is still over the button, so it gets the hover face; a move
// elsewhere on the frame brings the normal one back.
void ImgClose_MouseUp(Client& client) { ShowWindowButtonFace(client.MainForm.ImgClose, kWindowButtonHover); }
void ImgClose_Click(Client& client) { ExitButton_Click(client); }

void ImgMin_MouseMove(Client& client) { HoverWindowButton(client, client.MainForm.ImgMin); }
void ImgMin_MouseDown(Client& client) { ShowWindowButtonFace(client.MainForm.ImgMin, kWindowButtonPressed); }
void ImgMin_MouseUp(Client& client) { ShowWindowButtonFace(client.MainForm.ImgMin, kWindowButtonHover); }
// Unlike HideTable, this leaves the dialogs, the lobby and the hidden flags as they are.
void ImgMin_Click(Client& client) { MinimizeTable(client); }

void LbMove_MouseMove(Client& client) {
  // Takes back the move cursor that LbMove_MouseDown set for the drag.
  client.MainForm.LbMove->SetCursor(Cursor::kArrow);
  RestoreWindowButtons(client);
}

void LbMove_MouseDown(Client& client, const MouseEvent& e) {
  if (e.button != kLeftButton) return;
  HideHistory(client);
  HideQuickPhrases(client);
  client.MainForm.LbMove->SetCursor(Cursor::kSizeAll);
  client.MainForm.form.StartSystemMove();
}

void imgJishu_MouseMove(Client& client) { ShowDetailsOverTable(client); }

// A pointer that leaves the buttons onto this band sends the canvas no move, so the faces are
// restored here as well.
void imgDilan_MouseMove(Client& client) {
  RestoreGameButtonFaces(client);
  RestoreToolbarFaces(client);
  HideInformationCard(client);
}

void imgDinglan_MouseMove(Client& client) { client.Information.form.Hide(); }

void Wealth_MouseMove(Client& client) { ShowWealthTip(client); }

void imgword_MouseMove(Client& client, int list) { HoverPhrasePlate(client, list); }

void Bank_MouseMove(Client& client) { HoverBankButton(client); }

}  // namespace jj
