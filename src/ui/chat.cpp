/*
 * Chat events have no effect here: all four bodies are empty.
 */
#include "ui/chat.h"

#include "client.h"
#include "session/handlers.h"

namespace jj {

void OnChatLine(Client&, const Packet&) {}
void ChatBlinkStep(Client&) {}
void HideSpeechBubble(Client&) {}
void OpenChatWindow(Client&) {}

}  // namespace jj
