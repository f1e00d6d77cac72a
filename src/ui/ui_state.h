// Presentation state shared by the layout and everything placed by it.
#pragma once

namespace jj {

struct UiState {
  // One factor for both axes: 1.0 on screens of at least 1024 × 768, else 0.78125.
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  bool frameDrawn = false;  // the window has the painted frame around the canvas
  int lastSpeakingSeat = -1;
};

}  // namespace jj
