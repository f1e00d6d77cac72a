// Table chat.
#pragma once

namespace jj {

class Client;

void ChatBlinkStep(Client& client);     // pump slot 3: the history button's blink
void HideSpeechBubble(Client& client);  // pump slot 9
// Opens the chat entry window (Alt then C on the canvas).
void OpenChatWindow(Client& client);

}  // namespace jj
