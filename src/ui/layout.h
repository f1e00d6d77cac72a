// The table window's size, the scale for the screen, and the controls placed on it.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

namespace jj {

struct TableFace;

// Creates the forms' controls (once, from the client's constructor).
void CreateForms(TableFace& client);
// Window size and scale for the screen (start-up).
void LayOutWindow(TableFace& client);
// The controls of the seats and of the play, placed for the scale.
void BuildSeatControls(TableFace& client);
void BuildPlayControls(TableFace& client);
// Where slot 0 or 1 of a seat's revealed cards shows (left, top); an opening declaration moves
// slot 0 of the two top seats one step right.
std::pair<double, double> RevealSlotPlace(const TableFace& client, int seat, int slot, bool opening = false);
// The revealed cards of every seat back at their slots and sizes, hidden.
void PlaceRevealPictures(TableFace& client);
// Shows the room caption in the Location label with its font rule.
void ShowRoomCaption(TableFace& client, std::string_view caption);

// Both message lines replaced: the first shows first, the second second (empty: nothing).
void ShowMessageLines(TableFace& client, std::string_view first, std::string_view second = {});
// The first message line alone replaced (empty: cleared); the second keeps what it shows.
void ShowFirstMessageLine(TableFace& client, std::string_view text);
// A line added under what the first shows, the second emptied.
void AddMessageLine(TableFace& client, std::string_view text);
// The continue button back to its normal picture, the countdown clock hidden.
void RestoreContinueButton(TableFace& client);
// The four score captions of the rankings window.
void ClearRankingScores(TableFace& client);

// Shows the wealth ingot with the number, sized and placed for it.
void ShowWealthLabel(TableFace& client, std::int32_t value);
void SetWealthLabelVisible(TableFace& client, bool visible);

// Where each seat's plays land, at the table's scale; every seat finishes last until it is out.
void ResetSeatGeometry(TableFace& client);

}  // namespace jj
