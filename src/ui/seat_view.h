// The face of a seat: the person's portrait, name, coins and level, the ready mark, the wealth
// marks, and the information card over a portrait. Seats are relative: 0 is the player's own.
#pragma once

#include <cstdint>

namespace jj {

struct TableFace;

// The seat's portrait, name with its group, coins and level, above the table; the score board's
// and the history's name and portrait too.
void ShowSeat(TableFace& face, int seat, int portrait);
// The seat's name, coins and level taken away.
void ClearSeatCaptions(TableFace& face, int seat);
// The seat's portrait taken away.
void HidePortrait(TableFace& face, int seat);
// The seat's coins by its portrait.
void ShowCoins(TableFace& face, int seat);
// The ready mark: its picture by the coins' class, and shown or hidden.
void ShowReadyPicture(TableFace& face, int seat, int coinClass);
void ShowReadyMark(TableFace& face, int seat, bool ready);
// The wealth marks by the seats and the ingot with the lowest multiplier.
void ShowWealthMarks(TableFace& face, std::int32_t lowest);
// The information card of the person at the seat, over the portrait.
void ShowInformationCard(TableFace& face, int seat);

}  // namespace jj
