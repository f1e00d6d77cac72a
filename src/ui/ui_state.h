// Presentation state shared by the layout and everything placed by it.
#pragma once

#include <array>
#include <map>
#include <string>

#include "protocol/card_code.h"

#include "ui/main_form.h"
#include "ui/pictures.h"
#include "ui/sound.h"

namespace jj {

// Where the keyboard is on the table: Tab and Shift+Tab go round these groups.
enum class KeyGroup { kNone, kHand, kButtons, kSeats, kToolbar, kChat };

struct UiState {
  // The reconnect dialog: attempts since the loss, and the seconds its label counts down.
  int ReconnectAttempts = 0;
  int reconnectCountdown = 0;
  // One factor for both axes: 1.0 on screens of at least 1024 × 768, else 0.78125.
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  bool frameDrawn = false;  // the window has the painted frame around the canvas
  int lastSpeakingSeat = -1;
  // The last play on the table as the announcements name it, while someone listens; empty after the table
  // cleared.
  std::string playToBeat;
  // Each seat's results as a listener hears them: its place, its side, its multipliers, its final score.
  std::array<std::string, 4> spokenResults;
  // The card each control on the table shows, for the last round read out.
  std::map<const Control*, CardCode> shownCodes;
  PictureTables pictures;
  std::array<int, 11> bidButtonStates{};
  // Hand geometry, whole pixels.
  int HandBaseY = 565;
  int HandOriginX = 300;
  int DealStartX = 800;
  // Hover state of the window buttons: on while the pointer is away from them.
  bool windowButtonsIdle = true;
  std::array<bool, toolbar::kCount> GameButtonHover{};
  std::array<bool, play_button::kCount> operationHover{};
  // The declaration buttons' hover: none lit, or which button shows which face.
  bool BidHoverFree = true;
  int BidHoverIndex = 0;
  int BidHoverPicture = 0;
  // The keyboard's place: its group, the member it is on, and the control that wears the mark.
  KeyGroup keyGroup = KeyGroup::kNone;
  int keyIndex = 0;
  Control* keyMarked = nullptr;
  // Alt then C opens the history: the keys seen so far.
  bool AltSeen = false;
  bool CSeen = false;
  bool FirstContinuePending = true;
  SoundState sound;
  // The small web panel could not load a page: it stays hidden for the rest of the run.
  bool SmallPanelFailed = false;
};

}  // namespace jj
