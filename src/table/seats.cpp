/*
 * Turns server seats into table-relative ones by subtracting the own seat's index, taken from
 * Players[0].seatMask, modulo 4.
 */
#include "table/seats.h"

#include "protocol/wire.h"
#include "table/game_records.h"

namespace jj {

int MaskToIndex(std::uint32_t mask) {
  int index = 0;
  while (mask > 1) mask /= 2, ++index;
  return index;
}

int RelativeSeat(const GameRecords& records, std::uint8_t seatByte) {
  // Adding 4 keeps the difference of two indexes in 0..3 positive before the wrap: own index 3,
  // other index 0 gives 1, the left seat.
  return (MaskToIndex(seatByte & kSeatMaskBits) - MaskToIndex(records.table.Players[0].seatMask) + 4) & 3;
}

int SeatOfIndex(const GameRecords& records, int serverSeat) {
  return (serverSeat - MaskToIndex(records.table.Players[0].seatMask) + 4) & 3;
}

}  // namespace jj
