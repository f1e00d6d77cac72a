// Where the program keeps the files it writes for itself, such as the archive of the round's boards.
#pragma once

#include <string>

namespace jj {

// The user's own data folder: $XDG_DATA_HOME/jinjiu, or ~/.local/share/jinjiu when that variable
// is unset or not an absolute path. Never the program folder, even one this user may write in: every
// user and every table started from there would share it, and one table's leaving would delete
// another's archive. The folder and those of its parents that are missing are made with mode 0700.
// Empty when no folder can be had.
std::string ChooseDataFolder(const char* xdgDataHome, const char* home);

// The same for this process's environment.
std::string DataFolderOf();

}  // namespace jj
