// The two web pages over the table: the small panel over the bird at the right of the bottom band,
// and the panel shown while the seats are shuffled. Both show addresses the server sends.
#pragma once

#include <string_view>

namespace jj {

struct TableFace;

inline constexpr int kSmallPanel = 1;
inline constexpr int kShufflePanel = 2;

// Whether text starts with a prefix written in lower case, in any case.
bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix);
// An http or https address without blanks or control characters: the only kind a panel or the
// desktop's browser is given from outside.
bool IsHttpAddress(std::string_view address);

// Start-up: the small panel placed over the bird, the shuffle panel out of sight, and the
// browser's reports wired to the table.
void PlaceWebPanels(TableFace& client);
// The login reply named an address: the small panel shows it and the shuffle panel will show
// the address + ".gamead". An empty address, or one that is no web address, shows nothing.
void TakePanelAddress(TableFace& client, std::string_view address);
// The seat shuffle was announced: the shuffle panel goes below the shuffle picture.
void PlaceShufflePanel(TableFace& client);
// The seat shuffle: the shuffle panel shows the address + ".gamead", when there is one.
void ShowShufflePanel(TableFace& client);
void HideShufflePanel(TableFace& client);

// What the browser reports.
void WebPanelDocumentComplete(TableFace& client, int panel);
void WebPanelNavigateError(TableFace& client, int panel);

}  // namespace jj
