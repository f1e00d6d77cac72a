#include "flow/toolbar.h"

#include <cctype>
#include <string_view>

#include "flow/chat.h"
#include "flow/client.h"
#include "flow/exit_dialogs.h"
#include "flow/info_file.h"
#include "flow/round_end.h"
#include "flow/window.h"
#include "session/ini_file.h"
#include "ui/pictures.h"
#include "ui/results_forms.h"
#include "ui/sound_settings.h"
#include "ui/web_panels.h"

namespace jj {

namespace {

// The continue button reads 开始 until the first round has ended or it was pressed once.
bool ShowsStartFace(const Client& client) { return client.seating.RoundCounter < 1 && client.ui.FirstContinuePending; }

int NormalFace(const Client& client, int index) {
  if (index == toolbar::kContinue && !ShowsStartFace(client)) return kContinuePressedFace;
  return kToolbarFaces[static_cast<std::size_t>(index)];
}

void ShowFace(Client& client, int index, int entry) {
  LoadResourcePicture(client, client.ui.pictures.GameButtonPictures[static_cast<std::size_t>(entry)],
                      *client.MainForm.AnNiu[static_cast<std::size_t>(index)]);
}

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

}  // namespace

std::string InformationPageAddress(const Client& client) {
  const std::string folder = client.platform.ProgramFolder();
  classIniFile settings;
  settings.SetPath(folder, kSettingsFileName);
  std::string address = settings.GetIniKey("web", "InfoPage");
  if (IsWebPage(address)) return address;
  return FileAddress(classIniFile::JoinPath(folder, kRulesPage));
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
        return ScoreBoardButton_Click(client);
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

void AnNiu_MouseMove(Client& client, int index) {
  if (index < 0 || index >= toolbar::kCount) return;
  bool& hover = client.ui.GameButtonHover[static_cast<std::size_t>(index)];
  if (hover) return;
  hover = true;
  ShowFace(client, index, NormalFace(client, index) + kHighlighted);
}

void RestoreToolbarFaces(Client& client) {
  for (int b = 0; b < toolbar::kCount; ++b) {
    bool& hover = client.ui.GameButtonHover[static_cast<std::size_t>(b)];
    if (!hover) continue;
    hover = false;
    ShowFace(client, b, NormalFace(client, b));
  }
}

}  // namespace jj
