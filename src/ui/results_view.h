// The face of a round's results: the score board's lines per seat, the table history's line and
// total, the seats' levels and coins, and the text a listener hears of it all. Seats are relative:
// 0 is the player's own.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "table/round_results.h"

namespace jj {

struct TableFace;

// The board's lines of the last round go, as the first record of a new one comes.
void ClearScoreBoard(TableFace& face);
// The board as the results open: the fans, the places and the alone marks leave the table, and
// each seat's lines start with the room's base stake.
void StartScoreBoard(TableFace& face, int baseStake);
// A seat's lines on the score board from its round-end record and what the records took of it,
// its line and total in the table history, and its level and coins by the seat.
void ShowSeatResult(TableFace& face, const msg::RoundEnd& record, const SideLine& sides, int seat,
                    const SeatResult& result);
// The props' lines under a seat's lines: pieces joined by "|", each a text and eight digits of its
// colour. The number of lines added.
int AddPropLines(TableFace& face, int seat, std::string_view texts);
// Empty lines under the seats with fewer prop lines, so that every seat's lines end level.
void EvenPropLines(TableFace& face, const std::array<int, 4>& added);
// The board's names and portraits, and the round's number in the history.
void ShowBoardSeats(TableFace& face, int round);
// What the score board shows, read out: the own outcome and how the game ended, then each seat's
// place, side, multipliers and final score.
inline constexpr std::string_view kFinalScoreWord = "最终分：";
std::string ResultsAnnouncement(const TableFace& face, bool ownWon);

}  // namespace jj
