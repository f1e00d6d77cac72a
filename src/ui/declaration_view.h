// The face of declaring: the prompt's buttons, and of each declaration its speech bubble, the key
// fives it reveals, the alone mark, and the details window's table of the declarations made. Seats are relative: 0 is the player's own.
#pragma once

#include <cstdint>

namespace jj {

struct TableFace;
namespace msg {
struct Declaration;
}

// The prompt's first count declaration buttons, each with the picture and name of its code in the
// records, the rest away; the details window's rows named for the seats.
// Their keys are not shown yet: a key pressed just as a prompt comes was meant for what was there before.
void ShowBidButtons(TableFace& face, int count);
// The shown buttons' keys, once they act on them.
void ShowDeclarationKeys(TableFace& face);
void HideBidButtons(TableFace& face);
// The pointer on a declaration button: its hover picture, until RestoreBidHover. One button at a
// time: the pointer must cross the table between two.
void HoverBidButton(TableFace& face, int index);
void RestoreBidHover(TableFace& face);

// Takes every revealed card away, the own and the others'.
void HideReveals(TableFace& face);
// A key five (by its suit mask) in a seat's reveal slot 0 or 1; the opening forms reveal at their
// own place. Said to a listener as "小红亮出 红桃 5".
void ShowKeyFive(TableFace& face, int seat, int slot, int suitMask, bool opening = false);
// Both holders' fives: one seat holding both shows them side by side; a holder of -1 shows none.
void ShowHolders(TableFace& face, int first, int suitA, int second, int suitB);
// The card an opening kick shows, at the seat's play anchor.
void ShowKickCard(TableFace& face, int seat, int picture);
// The mark of the seat that plays alone.
void ShowAloneMark(TableFace& face, int seat);
// The details window's rows: the seats' names and a mark for each declaration made.
void ShowDeclarationDetails(TableFace& face, const msg::Declaration& declaration);
// The declaration's speech bubble at the seat; false for a code that has none (a pass, say).
bool ShowDeclarationBubble(TableFace& face, int seat, int code);

}  // namespace jj
