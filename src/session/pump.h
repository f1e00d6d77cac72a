// The 50 ms pump: every periodic task of the table runs from its ticks, in a fixed order.
#pragma once

namespace jj {

struct Session;

void TimerBong_Timer(Session& session);
// After every event but the pump's own: the event may have given the pump work, so a resting pump
// goes back to its 50 ms ticks.
void PumpAfterEvent(Session& session);
// The socket connected: a login waiting for it leaves now rather than on the next tick, which may
// come only after the first paint of the table.
void Winsock1_Connect(Session& session);
// Disarms slots 0, 1, 2, 3, 5, 6, 7 and 9 and zeroes the connection watch's counter.
void DisarmAllSlots(Session& session);

}  // namespace jj
