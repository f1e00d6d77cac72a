#include "table/seats.h"

#include <cmath>

#include "client.h"

namespace jj {

int MaskToIndex(std::uint32_t mask) {
  int index = 0;
  while (mask > 1) mask /= 2, ++index;
  return index;
}

int RelativeSeat(const Client& client, std::uint8_t seatByte) {
  return (MaskToIndex(seatByte & 0x0F) - MaskToIndex(client.table.Players[0].seatMask) + 4) & 3;
}

int SeatOfIndex(const Client& client, int serverSeat) {
  return (serverSeat - MaskToIndex(client.table.Players[0].seatMask) + 4) & 3;
}

void ResetSeatGeometry(Client& client) {
  static constexpr int kAnchors[4][2] = {{500, 440}, {210, 310}, {400, 215}, {650, 310}};
  for (int r = 0; r < 4; ++r) {
    auto& p = client.table.Players[r];
    p.playAnchorX = static_cast<std::int16_t>(std::lround(kAnchors[r][0] * client.ui.ScaleX));
    p.playAnchorY = static_cast<std::int16_t>(std::lround(kAnchors[r][1] * client.ui.ScaleY));
    p.finishPlace = 4;
  }
}

}  // namespace jj
