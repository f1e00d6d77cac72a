// Start-up from the lobby's command line: the table window's load.
#pragma once

#include <string_view>

namespace jj {

class Client;

// The exit status when the command line cannot start a table, as for a usage error.
inline constexpr int kBadCommandLine = 2;

// The table window's load: runs once with the program's command-line text.
void MainForm_Load(Client& client, std::string_view commandLine);

}  // namespace jj
