// The face of a turn report: the seats' bubbles, the fans of the hands that run low, and the own
// turn's play buttons. Seats are relative: 0 is the player's own.
#pragma once

namespace jj {

struct TableFace;

// A new report takes every bubble away.
void HideBubbles(TableFace& face);
// A seat passed: its pass bubble, which faces into the table. The own seat shows none.
void ShowPassBubble(TableFace& face, int seat);
// The seat that plays now: the bubble of the seat that played before it goes.
void MarkLastPlayer(TableFace& face, int seat);
// A seat's fan after its play: the picture of its last one to three cards, none once it is out.
// The own seat has no fan.
void ShowFan(TableFace& face, int seat, int handCount);
// The own turn's buttons: play, hint and pass; no pass on a free lead.
void ShowTurnButtons(TableFace& face, bool freeLead);
// The turn's buttons go once the player acted or the clock did.
void HideTurnButtons(TableFace& face);
// After a play they also stop taking clicks.
void PutAwayTurnButtons(TableFace& face);
// After a pass they stop taking clicks and lose their highlight.
void ResetTurnButtonFaces(TableFace& face);
// The round's buttons (sort, last round, restore) for a new game.
void ShowRoundButtons(TableFace& face);

}  // namespace jj
