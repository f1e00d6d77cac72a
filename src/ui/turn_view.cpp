/*
 * Switches the controls that accompany a turn. Bubbles and fans are picked by relative seat once
 * IsSeat has accepted it, and ui.lastSpeakingSeat is what MarkLastPlayer remembers between calls.
 * The functions that end a turn share play_button::kTurn but leave the buttons in different
 * states: hidden, hidden and disabled, or disabled with their plain picture.
 */
#include "ui/turn_view.h"

#include "table/seats.h"
#include "ui/picture_ids.h"
#include "ui/pictures.h"
#include "ui/table_face.h"

namespace jj {

void HideBubbles(TableFace& face) {
  for (auto* bubble : face.MainForm.Speak) bubble->SetVisible(false);
}

void ShowPassBubble(TableFace& face, int seat) {
  if (!IsSeat(seat)) return;
  auto& m = face.MainForm;
  Control& bubble = *m.Speak[static_cast<std::size_t>(seat)];
  LoadResourcePicture(face, seat == 3 ? kPicturePassBubbleRight : kPicturePassBubbleLeft, bubble);
  // The own bubble has its picture loaded but is not made visible.
  if (seat == 0) return;
  bubble.SetVisible(true);
  m.form.BringToFront(bubble);
}

void MarkLastPlayer(TableFace& face, int seat) {
  int& last = face.ui.lastSpeakingSeat;
  // The remembered seat starts at -1, hence the check before it is used as an index. A seat that
  // plays again keeps its bubble.
  if (IsSeat(last) && last != seat) face.MainForm.Speak[static_cast<std::size_t>(last)]->SetVisible(false);
  last = seat;
}

void ShowFan(TableFace& face, int seat, int handCount) {
  if (!IsSeat(seat) || seat == 0) return;
  auto& m = face.MainForm;
  // The own seat has no entry, so seat 1 is at index 0. Seat 2 with 3 cards loads
  // FlashFrames[1][2].
  Control& fan = *m.shanImage[static_cast<std::size_t>(seat - 1)];
  if (handCount <= 0) {
    fan.SetVisible(false);
    return;
  }
  // With more than three cards the fan stays as it is, shown or hidden.
  if (handCount > 3) return;
  LoadResourcePicture(face, face.ui.pictures.FlashFrames[static_cast<std::size_t>(seat - 1)]
                                                        [static_cast<std::size_t>(handCount - 1)],
                      fan);
  if (seat == 2) {
    m.form.BringToFront(fan);
  } else {
    m.form.SendToBack(fan);
  }
  fan.SetVisible(true);
}

void ShowTurnButtons(TableFace& face, bool freeLead) {
  auto& m = face.MainForm;
  for (int b : play_button::kTurn) {
    m.Operation[b]->SetEnabled(true);
    m.Operation[b]->SetVisible(true);
    m.form.BringToFront(*m.Operation[b]);
  }
  // Must follow the loop, which has just shown and enabled the pass button with the others.
  if (freeLead) {
    m.Operation[play_button::kPass]->SetEnabled(false);
    m.Operation[play_button::kPass]->SetVisible(false);
  }
}

void HideTurnButtons(TableFace& face) {
  for (int b : play_button::kTurn) face.MainForm.Operation[b]->SetVisible(false);
}

void PutAwayTurnButtons(TableFace& face) {
  for (int b : play_button::kTurn) {
    face.MainForm.Operation[b]->SetVisible(false);
    face.MainForm.Operation[b]->SetEnabled(false);
  }
}

void ResetTurnButtonFaces(TableFace& face) {
  const auto& pictures = face.ui.pictures.PlayButtonPictures;
  for (int b : play_button::kTurn) {
    face.MainForm.Operation[b]->SetEnabled(false);
    LoadResourcePicture(face, pictures[kPlayButtonFaces[b]], *face.MainForm.Operation[b]);
  }
}

void ShowRoundButtons(TableFace& face) {
  for (int b : play_button::kRound) {
    face.MainForm.Operation[b]->SetVisible(true);
    face.MainForm.Operation[b]->SetEnabled(true);
  }
}

}  // namespace jj
