// The toolbar AnNiu under the hand: what each button does, and the face it shows under the pointer.
#pragma once

#include <string>

namespace jj {

class Client;

// A failing action ends quietly; the toolbar stays usable.
void AnNiu_Click(Client& client, int index);
void AnNiu_MouseMove(Client& client, int index);

// The sound settings: shown near the table's lower right corner, or hidden when shown.
void ToggleSoundSettings(Client& client);

// The information page: the settings file's "InfoPage" in [web] when it is a web page, else the
// rules page that comes with the program.
inline constexpr const char* kSettingsFileName = "settings.ini";
inline constexpr const char* kRulesPage = "help/rules.html";
std::string InformationPageAddress(const Client& client);

}  // namespace jj
