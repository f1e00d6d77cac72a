// The two web pages over the table: the small panel over the bird at the right of the bottom band,
// and the panel shown while the seats are shuffled. Both show addresses the server sends.
#pragma once

#include <string_view>

namespace jj {

class Client;

inline constexpr int kSmallPanel = 1;
inline constexpr int kShufflePanel = 2;

// Start-up: the small panel placed over the bird, the shuffle panel out of sight.
void PlaceWebPanels(Client& client);
// The login reply named an address: the small panel shows it.
void ShowAdvertisement(Client& client, std::string_view address);
// The seat shuffle: the shuffle panel shows the address + ".gamead", when there is one.
void ShowShufflePanel(Client& client);
void HideShufflePanel(Client& client);

}  // namespace jj
