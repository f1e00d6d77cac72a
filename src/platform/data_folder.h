// Where the program keeps the files it writes for itself, such as the archive of the round's boards.
#pragma once

#include <string>

namespace jj {

// The program folder when this user may write in it (a build, or a tree the user unpacked);
// otherwise, as after an installation, the user's own data folder: $XDG_DATA_HOME/jinjiu, or
// ~/.local/share/jinjiu when that variable is unset or not an absolute path. The data folder and
// those of its parents that are missing are made with mode 0700. Empty when no folder can be had.
std::string ChooseDataFolder(const std::string& programFolder, bool programFolderWritable, const char* xdgDataHome,
                             const char* home);

// The same for this process: its effective user's rights and its environment.
std::string DataFolderOf(const std::string& programFolder);

}  // namespace jj
