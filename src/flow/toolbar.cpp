#include "flow/toolbar.h"

#include <cctype>
#include <string_view>

#include "flow/chat.h"
#include "flow/client.h"
#include "flow/exit_dialogs.h"
#include "flow/round_end.h"
#include "flow/window.h"
#include "session/ini_file.h"
#include "ui/hover_view.h"
#include "ui/pictures.h"
#include "ui/results_forms.h"
#include "ui/round_boards.h"
#include "ui/sound_settings.h"
#include "ui/web_panels.h"

namespace jj {

namespace {

// Button 4: the table's own hide key, which already minimises the table and hides every dialog
// the button names (Score, Talk, VosSet).
void HideWithDialogs(Client& client) {
  int key = vk::kF1;
  MainForm_KeyDown(client, key, 0);
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && StartsWithNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// The browser gets only a web page: an address from a file must not make it run a program or open
// a folder.
bool IsWebPage(std::string_view address) {
  if (IsHttpAddress(address)) return true;
  for (unsigned char ch : address) {
    if (ch <= ' ' || ch == 0x7F) return false;
  }
  return StartsWithNoCase(address, "file:///") && (EndsWith(address, ".html") || EndsWith(address, ".htm"));
}

// A file address for a local path: everything but unreserved characters and '/' percent-encoded.
std::string FileAddress(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string address = "file://";
  if (path.empty() || path.front() != '/') address += '/';
  for (unsigned char ch : path) {
    if (std::isalnum(ch) || ch == '/' || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
      address += static_cast<char>(ch);
    } else {
      address += '%';
      address += kHex[ch >> 4];
      address += kHex[ch & 0xF];
    }
  }
  return address;
}

void OpenInformationPage(Client& client) { client.platform.OpenInBrowser(InformationPageAddress(client)); }

// The score board: hidden, or refilled with the last round and shown.
void ToggleScoreBoard(Client& client) {
  if (client.Score.form.visible()) {
    client.Score.form.Hide();
  } else {
    LoadRoundBoard(client, client.seating.RoundCounter);
    ShowScoreBoard(client);
  }
  client.plugin.SetBankState(2);
}

}  // namespace

std::string InformationPageAddress(const Client& client) {
  const ReadFolders folders = client.platform.ReadOnlyFolders();
  classIniFile settings;
  settings.SetPath(folders.settings, kSettingsFileName);
  std::string address = settings.GetIniKey("web", "InfoPage");
  if (IsWebPage(address)) return address;
  return FileAddress(classIniFile::JoinPath(folders.files, kRulesPage));
}

void ToggleSoundSettings(Client& client) {
  Form& dialog = client.VosSet.form;
  if (dialog.visible()) {
    dialog.Hide();
    return;
  }
  const Form& table = client.MainForm.form;
  dialog.Move(table.left() + table.width() - 1.1 * dialog.width(),
              table.top() + table.height() - 1.35 * dialog.height());
  LoadSoundSettings(client);
  dialog.Show();
}

void AnNiu_Click(Client& client, int index) {
  RunHandler([&] {
    switch (index) {
      case toolbar::kSend:
        return SendButton_Click(client);
      case toolbar::kChatHistory:
        return ToggleHistory(client);
      case toolbar::kContinue:
        client.ui.FirstContinuePending = false;
        return ContinuePressed(client);
      case toolbar::kSound:
        client.plugin.SetBankState(2);
        return ToggleSoundSettings(client);
      case toolbar::kHide:
        return HideWithDialogs(client);
      case toolbar::kScoreBoard:
        return ToggleScoreBoard(client);
      case toolbar::kTableHistory:
        return ToggleTableHistory(client);
      case toolbar::kInformation:
        return OpenInformationPage(client);
      case toolbar::kLeave:
        return ExitButton_Click(client);
      default:
        return;
    }
  });
}

void AnNiu_MouseMove(Client& client, int index) { HoverToolbarButton(client, index); }

}  // namespace jj
