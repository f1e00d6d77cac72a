// The table's notices and questions: the notice dialog, the leave question and the reconnect
// dialog's countdown; and the table window put out of the way.
#pragma once

#include <string_view>

namespace jj {

struct TableFace;

// The notice dialog with a text, centred over the table and topmost.
void ShowNotice(TableFace& face, std::string_view text);
// The text alone, for a notice that shows later or not at all.
void SetNoticeText(TableFace& face, std::string_view text);
// The notice dialog with the text it already holds.
void ShowNoticeOverTable(TableFace& face);
// The notice that the chosen cards break the rules of play.
void ShowRuleNotice(TableFace& face);
// The leave question over the table; the warning that leaving costs points only in a running game.
void ShowLeaveQuestion(TableFace& face, bool warnOfPenalty);
// The reconnect dialog's seconds until the next attempt.
void ShowReconnectCountdown(TableFace& face, int seconds);
void MinimizeTable(TableFace& face);

}  // namespace jj
