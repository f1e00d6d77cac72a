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

// The table starts and stops the pump's tasks (slot::k…) through these.
// Runs the task a whole period from now, then once every period.
void ArmTask(Session& session, int slot);
// Stops the task; its count runs on.
void DisarmTask(Session& session, int slot);
// The task's next run a whole period from now.
void RestartTaskCount(Session& session, int slot);

}  // namespace jj
