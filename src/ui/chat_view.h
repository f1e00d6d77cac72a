// The face of the table chat: the two-line message strip, the history window and its button, the
// quick phrases' window.
#pragma once

#include <string_view>

namespace jj {

class Control;
struct TableFace;

// The two-line strip: the newest line below, the one before it above.
void PutIntoStrip(TableFace& client, std::string_view line);
// A line at the end of the history, wrapped to its width.
void AddToHistory(TableFace& client, std::string_view line);
// A line typed too soon after the last is not sent: the history says so, and the box is emptied.
void RefuseTooFast(TableFace& client);
// The bubble of the seat that spoke last, and its words, hidden once their time is up.
void HideSpeechBubble(TableFace& client);
// The history button, highlighted or normal (its blink for a new line).
void SetHistoryButton(TableFace& client, bool highlighted);
// The history window over the lower table, with the keyboard on its list.
void ShowHistoryWindow(TableFace& client);
// The quick phrases' window over the lower table, showing phrase list 0 or 1.
void ShowPhraseWindow(TableFace& client, int list);
// Adds text to a list box, wrapped at a column width; a double-byte character counts two columns.
void AddWrappedLines(Control& list, std::string_view text, int columns);

}  // namespace jj
