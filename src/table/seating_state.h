// What the seating of players keeps between messages: the message count that triggers the voices,
// the portraits the results read, the voice slots given out and the chat line's addressee.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace jj {

// A seat's nickname and portrait number (as decimal text), for the results and the info file.
struct SeatPortrait {
  std::string nickname;
  std::string portrait;
};

struct SeatingState {
  // Player-information messages since the last new-game reset; the third one assigns the voices.
  int InfoMessageCount = 0;
  std::array<SeatPortrait, 4> seatPortraits{};
  // Voice slots 0..3 already given out, one set per sex.
  std::array<bool, 4> maleVoiceTaken{};
  std::array<bool, 4> femaleVoiceTaken{};
  // The "you say to ..." text last put before the chat line, and the seat mask it addresses.
  std::string ChatPrefix;
  std::uint8_t ChatTarget = 0;
  // Rounds shown at this table; a replaced player only matters once one has been played.
  int RoundCounter = 0;
};

}  // namespace jj
