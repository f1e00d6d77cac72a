#include "ui/web_panels.h"

#include <string>

#include "client.h"

namespace jj {

void PlaceWebPanels(Client& client) {
  const Control& bird = *client.MainForm.Bird;
  WebPanels& web = client.platform.web();
  web.Place(kSmallPanel, bird.left() + 2, bird.top() + 2, 82 * client.ui.ScaleX, 80 * client.ui.ScaleY);
  web.SetVisible(kShufflePanel, false);
}

void ShowAdvertisement(Client& client, std::string_view address) {
  WebPanels& web = client.platform.web();
  web.Navigate(kSmallPanel, std::string(address));
  web.SetVisible(kSmallPanel, true);
}

void ShowShufflePanel(Client& client) {
  if (client.table.adAddress.empty()) return;
  WebPanels& web = client.platform.web();
  web.Navigate(kShufflePanel, client.table.adAddress);
  web.SetVisible(kShufflePanel, true);
}

void HideShufflePanel(Client& client) { client.platform.web().SetVisible(kShufflePanel, false); }

}  // namespace jj
