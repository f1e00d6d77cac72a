// Start-up from the lobby's command line, and reconnecting when the lobby asks for it.
#pragma once

#include <string_view>

namespace jj {

class Client;

// The table window's load: runs once with the program's command-line text.
void MainForm_Load(Client& client, std::string_view commandLine);

// Opens the connection the launch parameters name (direct or through the proxy).
void OpenConnection(Client& client);

// The lobby's message 22: connect again.
void ReconnectForLobby(Client& client);

}  // namespace jj
