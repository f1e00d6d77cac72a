// Table chat: typed and quick-phrase lines out, relayed lines into the history, the message strip
// and the voice, the word filter, the send wait and the history button's blink.
#pragma once

#include <string>
#include <string_view>

#include "protocol/messages.h"

namespace jj {

class Client;
class Control;
struct MouseEvent;

// Command 19 when it is a chat line: into the history, the strip and the voice.
void OnChatLine(Client& client, const msg::ChatLine& line);

// Enter in the chat box: the rate-limited send.
void SendTypedLine(Client& client);
// The send button: the chat box text without the rate limit.
void SendButton_Click(Client& client);
// A phrase of the quick-phrase window; hides the window.
void SendQuickPhrase(Client& client, std::string_view phrase);
// TimerChat: the 800 ms wait after a typed line is over.
void TimerChat_Timer(Client& client);

// Chat box events.
void Chat_KeyDown(Client& client, int& keyCode, int shift);
void Chat_KeyPress(Client& client, int& keyAscii);
void Chat_Change(Client& client);

void HideHistory(Client& client);
void HideQuickPhrases(Client& client);
// The history button and Lbchat: shows or hides the history window.
void ToggleHistory(Client& client);
// imgword1 (list 0) and imgword2 (list 1): shows that phrase list, or hides the window when it is
// already the one shown.
void ToggleQuickPhrases(Client& client, int list);
// Reads "chat.txt" in the program folder into both phrase lists; a missing file leaves them empty.
void LoadQuickPhrases(Client& client);

// Removes the words no table line may show.
std::string FilterChatText(std::string_view text);

void ChatBlinkStep(Client& client);     // pump slot 3: the history button's blink
// Opens the chat entry window (Alt then C on the canvas).
void OpenChatWindow(Client& client);

// The table window's chat openers.
void Lbchat_Click(Client& client);
void imgword1_Click(Client& client);
void imgword2_Click(Client& client);
// The quick phrases: a double click sends the row it chose.
void huifu_List_DblClick(Client& client, int list);
void huifu_Label1_Click(Client& client);
// The history: Alt then C hides it.
void Talk_Text1_KeyDown(Client& client, int& keyCode, int shift);
void Talk_Label1_Click(Client& client);

}  // namespace jj
