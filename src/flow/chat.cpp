/*
 * Runs the table's chat: typed lines and quick phrases go out through SendLine, and reported lines
 * come in through OnChatLine, which words, filters and shows them. ChatPrefix and ChatTarget in
 * the seating state say whom the next line addresses, and they are cleared together after a send
 * or when the prefix is deleted. Key handlers pass state from one event to the next through flags
 * in ChatState, such as an Alt just pressed or a prefix about to go. The history and phrase
 * windows open and close here too.
 */
#include "flow/chat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

#include "flow/client.h"
#include "flow/keyboard.h"
#include "flow/selection.h"
#include "platform/codepage.h"
#include "protocol/wire.h"
#include "session/ini_file.h"
#include "session/pump.h"
#include "session/rings.h"
#include "table/seats.h"
#include "ui/chat_view.h"
#include "ui/sound.h"
#include "ui/spoken.h"

namespace jj {

namespace {

constexpr std::string_view kSays = "说道： ";
constexpr std::string_view kYou = "你";
constexpr std::size_t kHistoryLimit = 100;
constexpr int kBlinkSteps = 8;
// A file of phrases is small; a larger count in it is not trusted.
constexpr int kMaxPhrases = 500;

// The words removed from incoming lines, in the order they are removed.
constexpr std::array<std::string_view, 10> kFilteredWords = {
    "他妈的", "她妈的", "它妈的", "婊子养的", "婊子", "淫", "色情", "黄色", "shit", "fuck",
};

// Strips plain spaces only; a text of nothing but spaces comes back empty, which SendLine takes as
// nothing to send.
std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

// Counts characters, not bytes, so a Chinese character is never cut in half. The min keeps the
// unsigned subtraction from wrapping: dropping 5 from a text of 3 gives an empty text.
std::string DropLeading(std::string_view text, std::size_t chars) {
  const std::size_t length = codepage::Length(text);
  return codepage::Right(text, length - std::min(length, chars));
}

// The search goes on behind the inserted text, so a replacement that contains the searched word
// cannot loop forever. An empty word would match at every position without end, hence the early
// return.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

const std::string& OwnName(const Client& client) { return client.table.PlayerInfos[0].nickname; }

// Steps 3 to 6 of a send: the packet, the addressee and the text as the server relays it.
void SendLine(Client& client, std::string_view line, bool phrase) {
  // A spectator has no voice at the table, whichever way the line was to go out.
  if (client.table.SpectatorMode) return;
  auto& seating = client.seating;
  msg::ChatLine out;
  out.seat = client.table.Players[0].seatMask;
  std::string text(line);
  // A line that is only the prefix has no message yet; box, prefix and target stay as they are for
  // the player to go on typing.
  if (text.empty() || Trim(text) == Trim(seating.ChatPrefix)) return;
  const std::string& prefix = seating.ChatPrefix;
  // A phrase goes to the chosen addressee whatever the box holds; a typed line does so only while
  // the prefix is still in it.
  if (!prefix.empty() && (phrase || text.find(prefix) != std::string::npos)) {
    if (!phrase) text = DropLeading(text, codepage::Length(prefix));
    out.target = seating.ChatTarget;
    // With a target seat the text goes out bare, because OnChatLine puts both names in front from
    // the seat masks. Without one the names must already be in the text.
    if (seating.ChatTarget == 0) text = OwnName(client) + DropLeading(prefix, 1) + text;
  } else {
    // A line to the whole table carries its speaker's name from here; OnChatLine adds none when
    // the target is 0.
    text = OwnName(client) + std::string(kSays) + text;
  }
  seating.ChatPrefix.clear();
  seating.ChatTarget = 0;
  client.MainForm.Chat->SetTextValue("");
  client.session.pendingChatText = std::move(text);
  SendPacket(client.session, out.Encode());
}

// True for an empty text as well, so an empty voice code just adds nothing to the file name.
bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

void PlayVoiceLine(Client& client, const PlayerInfo& sender, const msg::ChatLine& p) {
  const auto letter = static_cast<char>(p.voiceLetter);
  // The letter and the server's two voice codes become part of a file name; anything else could
  // leave the folder.
  const bool alnum =
      (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') || (letter >= '0' && letter <= '9');
  if (!alnum || !AllDigits(sender.voiceSet) || !AllDigits(sender.voiceNo)) return;
  // Set "1", number "02", kind 1, letter a and voice number 7 give tessmar/v1021a7.wav.
  std::string path = "tessmar/v" + sender.voiceSet + sender.voiceNo + std::to_string(sender.voiceKind);
  path += letter;
  path += std::to_string(p.voiceNumber) + ".wav";
  PlayVoice(client, path);
}

// The phrases are read on the first showing only, and the history is hidden so that the two
// windows are not open together.
void ShowQuickPhrases(Client& client, int list) {
  if (!client.chat.phrasesLoaded) LoadQuickPhrases(client);
  HideHistory(client);
  ShowPhraseWindow(client, list);
  client.chat.phraseListShown = list;
}

// The section's "num" says how many of the keys "1", "2" and so on to read. The list is cleared
// first, so a missing, unreadable or non-positive number leaves it empty.
void ReadPhraseSection(const classIniFile& file, std::string_view section, Control& list) {
  list.ClearItems();
  const std::string num = file.GetIniKey(section, "num");
  int count = 0;
  const auto [end, error] = std::from_chars(num.data(), num.data() + num.size(), count);
  if (error != std::errc() || count <= 0) return;
  count = std::min(count, kMaxPhrases);
  for (int i = 1; i <= count; ++i) list.AddItem(file.GetIniKey(section, std::to_string(i)));
}

}  // namespace

void HideHistory(Client& client) { client.Talk.form.Hide(); }

void HideQuickPhrases(Client& client) {
  client.huifu.form.Hide();
  client.chat.phraseListShown = -1;
}

// The order of the words matters: a longer phrase stands before the shorter word inside it,
// otherwise removing the short one first would leave the rest of the phrase behind.
std::string FilterChatText(std::string_view text) {
  std::string out(text);
  for (auto word : kFilteredWords) ReplaceAll(out, word, "");
  return out;
}

// A line without a seat bit has no speaker: it is shown as it came, with no voice, names, filter
// or blinking. With one, the steps build on each other, names first, then the filter, then
// history, strip and speech, which all get the same wording.
void OnChatLine(Client& client, const msg::ChatLine& packet) {
  std::string line = codepage::ToUtf8(packet.text);
  const std::uint8_t seat = packet.seat & kSeatMaskBits;
  if (seat != 0) {
    const int sender = RelativeSeat(client, seat);
    const bool fromSelf = sender == 0;
    const auto& infos = client.table.PlayerInfos;
    if (packet.voice == 1 && !fromSelf) PlayVoiceLine(client, infos[sender], packet);
    const std::uint8_t target = packet.target;
    const std::string& own = OwnName(client);
    if (target != 0) {
      const int addressee = RelativeSeat(client, target);
      line = infos[sender].nickname + "对" + infos[addressee].nickname + std::string(kSays) + line;
      // Each side reads itself as 你: when A writes to B, A sees 你对B说道 and B sees A对你说道, while the
      // others see both names.
      if (fromSelf || addressee == 0) ReplaceAll(line, own, kYou);
    } else if (fromSelf) {
      ReplaceAll(line, own, kYou);
    }
    // Filtering comes after the own name is replaced; the other way round, a name changed by the
    // filter would no longer be found.
    line = FilterChatText(line);
    AddToHistory(client, line);
    PutIntoStrip(client, line);
    Say(client, [&] { return line; });
    if (!fromSelf) {
      // Each new line from another seat starts the full count again, even in the middle of
      // blinking.
      client.chat.ChatBlinkCount = kBlinkSteps;
      ArmTask(client.session, slot::kChatBlink);
    }
    return;
  }
  AddToHistory(client, line);
  PutIntoStrip(client, line);
}

// After a line the box is closed to sending until TimerChat_Timer opens it again. A line refused
// in between stays in the box, and Enter on an empty box gets no message.
void SendTypedLine(Client& client) {
  if (client.table.SpectatorMode) return;
  auto& chat = client.chat;
  Control& box = *client.MainForm.Chat;
  if (!chat.ChatCanSend) {
    if (!box.text().empty()) RefuseTooFast(client);
    return;
  }
  chat.ChatCanSend = false;
  client.TimerChat.Start();
  SendLine(client, box.text(), false);
}

void SendButton_Click(Client& client) { SendLine(client, client.MainForm.Chat->text(), false); }

// The box is emptied here too, because SendLine returns early on a blank phrase and then leaves it
// alone.
void SendQuickPhrase(Client& client, std::string_view phrase) {
  SendLine(client, phrase, true);
  client.MainForm.Chat->SetTextValue("");
  HideQuickPhrases(client);
}

// Stops itself, so each send gets one pause and not a repeating tick.
void TimerChat_Timer(Client& client) {
  client.TimerChat.Stop();
  client.chat.ChatCanSend = true;
}

void Chat_KeyDown(Client& client, int& keyCode, int shift) {
  auto& chat = client.chat;
  chat.ChatHasFocus = true;
  ChatBoxKeyDown(client, keyCode, shift);
  // ChatBoxKeyDown comes first and can use up a key by setting it to 0; nothing below may act on
  // it then.
  if (keyCode == 0) return;
  // The plug-in hears of F1 before the table hides, and only if it is loaded and offers the call.
  if (keyCode >= vk::kF1 && keyCode <= vk::kF6 && client.plugin.Loaded() && client.plugin.api().SetKeyDown) {
    client.plugin.api().SetKeyDown(keyCode);
  }
  if (keyCode == vk::kF1) {
    HideByUser(client);
    return;
  }
  // The box has the keyboard most of the time, so the table's Esc and Alt then C work here too.
  // Only Alt right before C counts: a C typed earlier stays typed text, and the C of the shortcut
  // is not typed.
  if (keyCode == vk::kEscape) {
    chat.boxAltSeen = false;
    Pic1_KeyDown(client, keyCode);
    return;
  }
  if (keyCode == vk::kC && chat.boxAltSeen) {
    chat.boxAltSeen = false;
    keyCode = 0;
    OpenChatWindow(client);
    return;
  }
  // Any key but Alt clears the flag, so Alt, X, C types an ordinary C.
  chat.boxAltSeen = keyCode == vk::kMenu;
  if (keyCode == vk::kBack && !client.seating.ChatPrefix.empty()) {
    const Control& box = *client.MainForm.Chat;
    chat.savedChatText = box.text();
    const std::size_t caret = box.selStart();
    // The prefix goes as a whole. With one of 4 characters, Backspace at caret 1 to 4 would bite
    // into it and marks it for Chat_Change; at caret 5 it deletes normal text, and at 0 there is
    // nothing before it. The text is saved now, while it is still complete.
    if (caret > 0 && caret <= codepage::Length(client.seating.ChatPrefix)) chat.prefixDeletion = true;
  }
}

void Chat_KeyPress(Client& client, int& keyAscii) {
  client.chat.ChatHasFocus = true;
  // Past a hundred lines the whole history is emptied at the next key typed, not just its oldest
  // lines.
  if (client.Talk.Text1->items().size() > kHistoryLimit) client.Talk.Text1->ClearItems();
  if (keyAscii == vk::kReturn) {
    // A zero keeps Enter from being typed into the box.
    keyAscii = 0;
    SendTypedLine(client);
  }
}

// Finishes what Chat_KeyDown marked. The box has already lost a character, so the new text is cut
// from the saved one: a 4-character prefix before "hello" leaves "hello". The flag is cleared
// first, so a change raised by SetTextValue itself returns at once.
void Chat_Change(Client& client) {
  auto& chat = client.chat;
  if (!chat.prefixDeletion) return;
  chat.prefixDeletion = false;
  auto& seating = client.seating;
  Control& box = *client.MainForm.Chat;
  box.SetTextValue(DropLeading(chat.savedChatText, codepage::Length(seating.ChatPrefix)));
  seating.ChatPrefix.clear();
  seating.ChatTarget = 0;
  chat.savedChatText.clear();
  box.SetSelStart(codepage::Length(box.text()));
}

void ToggleHistory(Client& client) {
  if (client.Talk.form.visible()) {
    HideHistory(client);
  } else {
    ShowHistoryWindow(client);
  }
}

// The button of the list on show closes it; the other button switches to its own list. Numbers
// other than 0 and 1 do nothing.
void ToggleQuickPhrases(Client& client, int list) {
  if (list < 0 || list > 1) return;
  if (client.huifu.form.visible() && client.chat.phraseListShown == list) {
    HideQuickPhrases(client);
  } else {
    ShowQuickPhrases(client, list);
  }
}

void LoadQuickPhrases(Client& client) {
  // Set before the file is looked for, so a missing chat.txt is not searched for again at every
  // opening.
  client.chat.phrasesLoaded = true;
  classIniFile file;
  file.SetPath(client.platform.ReadOnlyFolders().files, "chat.txt");
  std::error_code error;
  if (!std::filesystem::exists(file.INIFileName(), error)) return;
  ReadPhraseSection(file, "chat", *client.huifu.List[0]);
  ReadPhraseSection(file, "chat1", *client.huifu.List[1]);
}

// Starting at 8, the button gets true on even counts and false on odd ones, four times each. The
// step that counts 1 down to 0 also disarms the task, so no extra tick follows.
void ChatBlinkStep(Client& client) {
  auto& chat = client.chat;
  if (chat.ChatBlinkCount > 0) {
    SetHistoryButton(client, chat.ChatBlinkCount % 2 == 0);
    --chat.ChatBlinkCount;
  }
  if (chat.ChatBlinkCount <= 0) {
    chat.ChatBlinkCount = 0;
    SetHistoryButton(client, false);
    DisarmTask(client.session, slot::kChatBlink);
  }
}

void OpenChatWindow(Client& client) { ShowHistoryWindow(client); }

void Lbchat_Click(Client& client) { ToggleHistory(client); }
void imgword1_Click(Client& client) { ToggleQuickPhrases(client, 0); }
void imgword2_Click(Client& client) { ToggleQuickPhrases(client, 1); }

void huifu_List_DblClick(Client& client, int list) {
  if (list < 0 || list > 1) return;
  // The row the view chose under the pointer; rows are as high as the font makes them.
  const Control& c = *client.huifu.List[static_cast<std::size_t>(list)];
  const int row = c.listIndex();
  // No row is chosen when the index is negative, and the list may be empty.
  if (row < 0 || static_cast<std::size_t>(row) >= c.items().size()) return;
  SendQuickPhrase(client, c.items()[static_cast<std::size_t>(row)]);
}

// Alt and then C closes the history. Alt alone is remembered, C counts only after it, and any
// other key forgets both, so the two must follow each other directly.
void Talk_Text1_KeyDown(Client& client, int& keyCode, int) {
  auto& chat = client.chat;
  if (keyCode == vk::kMenu) {
    chat.historyAltSeen = true;
  } else if (keyCode == vk::kC && chat.historyAltSeen) {
    chat.historyCSeen = true;
  } else {
    chat.historyAltSeen = chat.historyCSeen = false;
  }
  if (chat.historyAltSeen && chat.historyCSeen) {
    chat.historyAltSeen = chat.historyCSeen = false;
    HideHistory(client);
  }
}

void Talk_Label1_Click(Client& client) { HideHistory(client); }
void huifu_Label1_Click(Client& client) { HideQuickPhrases(client); }

}  // namespace jj
