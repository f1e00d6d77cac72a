/*
 * Steers the two web panels through the platform's browser. PlaceWebPanels installs the callbacks,
 * TakePanelAddress checks and stores the address, and ShowShufflePanel later reads the stored one.
 * A navigation error on the small panel sets ui.SmallPanelFailed, after which no function here
 * shows that panel again.
 */
#include "ui/web_panels.h"

#include <cctype>
#include <string>

#include "ui/table_face.h"

namespace jj {

namespace {

void PlaceSmallPanel(TableFace& client) {
  const Control& bird = *client.MainForm.Bird;
  client.platform.web().Place(kSmallPanel, bird.left() + 2, bird.top() + 2, 82 * client.ui.ScaleX,
                              80 * client.ui.ScaleY);
}

}  // namespace

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char above
    // 0x7F can have.
    if (std::tolower(static_cast<unsigned char>(text[i])) != lowerPrefix[i]) return false;
  }
  return true;
}

bool IsHttpAddress(std::string_view address) {
  for (unsigned char ch : address) {
    // Unsigned bytes keep non-ASCII characters above this limit; as negative chars they would be
    // refused as blanks.
    if (ch <= ' ' || ch == 0x7F) return false;
  }
  // The prefix has 7 characters, so at least one more must follow; the longer one below has 8.
  if (StartsWithNoCase(address, "http://")) return address.size() > 7;
  if (StartsWithNoCase(address, "https://")) return address.size() > 8;
  return false;
}

void PlaceWebPanels(TableFace& client) {
  WebPanels& web = client.platform.web();
  PlaceSmallPanel(client);
  web.SetVisible(kShufflePanel, false);
  // Both callbacks hold client by reference, so it must outlive the browser's reports.
  web.onDocumentComplete = [&client](int panel) { WebPanelDocumentComplete(client, panel); };
  web.onNavigateError = [&client](int panel) { WebPanelNavigateError(client, panel); };
}

void TakePanelAddress(TableFace& client, std::string_view address) {
  // A server's address may only ever open a web page, never a local file or a script.
  if (!IsHttpAddress(address)) return;
  // Stored before the failure check, so the shuffle panel gets its address even when the small
  // panel has failed.
  client.table.adAddress = std::string(address) + ".gamead";
  if (client.ui.SmallPanelFailed) return;
  WebPanels& web = client.platform.web();
  web.Navigate(kSmallPanel, std::string(address));
  web.SetVisible(kSmallPanel, true);
}

void PlaceShufflePanel(TableFace& client) {
  const Control& shuffle = *client.MainForm.ImgShuffle;
  // A picture at top 100 with height 60 puts the panel at 160, 120 high.
  client.platform.web().Place(kShufflePanel, shuffle.left(), shuffle.top() + shuffle.height(), shuffle.width(),
                              2 * shuffle.height());
}

void ShowShufflePanel(TableFace& client) {
  if (client.table.adAddress.empty()) return;
  WebPanels& web = client.platform.web();
  web.Navigate(kShufflePanel, client.table.adAddress);
  web.BringToFront(kShufflePanel);
  web.SetVisible(kShufflePanel, true);
}

void HideShufflePanel(TableFace& client) { client.platform.web().SetVisible(kShufflePanel, false); }

void WebPanelDocumentComplete(TableFace& client, int panel) {
  if (panel != kSmallPanel || client.ui.SmallPanelFailed) return;
  WebPanels& web = client.platform.web();
  PlaceSmallPanel(client);
  web.SetVisible(kSmallPanel, true);
  web.BringToFront(kSmallPanel);
}

void WebPanelNavigateError(TableFace& client, int panel) {
  if (panel == kSmallPanel) client.ui.SmallPanelFailed = true;
  if (panel == kSmallPanel || panel == kShufflePanel) client.platform.web().SetVisible(panel, false);
}

}  // namespace jj
