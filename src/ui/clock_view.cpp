/*
 * Positions the turn clock and shows its seconds. Picture and number are separate controls that
 * are moved, shown and hidden together. PlacePlayClock also opens the local player's turn in the
 * shared card state.
 */
#include "ui/clock_view.h"

#include "ui/spoken.h"

#include <string>

#include "ui/table_face.h"

namespace jj {

void PlaceClock(TableFace& client, int seat) {
  auto& m = client.MainForm;
  const double sx = client.ui.ScaleX, sy = client.ui.ScaleY;
  Control& clock = *m.Time_Img;
  double left = 0, top = 0;
  switch (seat) {
    case 0: left = 800 * sx, top = 550 * sy; break;
    case 1: left = 0.2 * clock.width(), top = 210 * sy; break;
    case 2: left = 600, top = 100; break;
    // Mirrors seat 1: both leave a fifth of the clock's width to the table's edge, 12 pixels for a
    // clock 60 wide.
    case 3: left = 1024 * sx - 1.2 * clock.width(), top = 210 * sy; break;
    // Any other seat leaves the clock where it was.
    default: return;
  }
  clock.Move(left, top);
  m.Number->Move(left + 48 * sx, top + 5 * sy);
}

void ShowClockNumber(TableFace& client, int value) {
  Control& number = *client.MainForm.Number;
  number.SetCaption(std::to_string(value));
  number.SetForeColor(value < 6 ? kRed : kGreen);
  number.SetAccessRole(AccessRole::kClock);
  if (Listening(client)) number.SetAccessName(ClockText(value));
}

void StartClockFace(TableFace& client, int value) {
  ShowClockNumber(client, value);
  // Must follow ShowClockNumber, which would leave a start value of 5 or less in red.
  client.MainForm.Number->SetForeColor(kGreen);
  ShowClock(client);
}

void ShowClock(TableFace& client) {
  auto& m = client.MainForm;
  for (Control* c : {m.Time_Img, m.Number}) {
    c->SetVisible(true);
    m.form.BringToFront(*c);
  }
}

void HideClock(TableFace& client) {
  client.MainForm.Time_Img->SetVisible(false);
  client.MainForm.Number->SetVisible(false);
}

void PlacePlayClock(TableFace& client, int seat) {
  PlaceClock(client, seat);
  // In spectator mode seat 0 gets the clock but the turn flags stay as they are, since the watched
  // player acts elsewhere. Other seats do not clear the flags here.
  if (seat == 0 && LocalSeatActs(client.table)) {
    auto& c = client.cards;
    c.TimeoutActs = c.MyTurn = c.MayAct = true;
  }
}

}  // namespace jj
