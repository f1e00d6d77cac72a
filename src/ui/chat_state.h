// What the table chat keeps between events: the send wait, the focus, the history button's blink,
// the Backspace that removes the "you say to ..." prefix and the quick-phrase window.
#pragma once

#include <string>

namespace jj {

struct ChatState {
  // Cleared by a typed line and set again by TimerChat, so typed lines go out at most every 800 ms.
  bool ChatCanSend = true;
  // The chat box has the keyboard; the table's key-down then passes only F1 to the plug-in.
  bool ChatHasFocus = false;
  // Picture changes of the history button still to come.
  int ChatBlinkCount = 0;
  // The box text before a Backspace, and whether the change that follows removes the whole prefix.
  std::string savedChatText;
  bool prefixDeletion = false;
  // Alt and C seen in a row in the history list.
  bool historyAltSeen = false;
  bool historyCSeen = false;
  // The last key in the chat box was Alt: a C now opens the history.
  bool boxAltSeen = false;
  // Quick phrases: read once, the list shown (-1 none).
  bool phrasesLoaded = false;
  int phraseListShown = -1;
};

}  // namespace jj
