// Where the program finds the files it reads, and where it keeps the files it writes for itself, such as
// the archive of the round's boards. All of it is found from the program's own folder.
#pragma once

#include <string>

namespace jj {

// The folders of the files the program only reads. A build, or a build copied elsewhere, keeps them all
// beside the program and the sounds in ../common. An installed tree, the program folder being
// <prefix>/lib/jinjiu/bin beside a folder <prefix>/share/jinjiu, keeps the pictures, the help and the quick
// phrases in <prefix>/share/jinjiu, the sounds in its common/, and the settings in /etc/jinjiu when the
// prefix is a /usr (<root>/usr: <root>/etc/jinjiu), else in <prefix>/etc/jinjiu. Nothing holds the
// prefix, so an installed tree unpacked anywhere runs as installed.
struct ReadFolders {
  std::string files;     // pictures/, pictures@2x.rcc, help/, chat.txt
  std::string sounds;    // pk/, voices/, music/, tessmar/
  std::string settings;  // settings.ini
  bool installed = false;
};

// The same from the program folder alone; shareFolderExists says whether <prefix>/share/jinjiu is a folder.
ReadFolders ChooseReadFolders(const std::string& programFolder, bool shareFolderExists);

// The same for a program folder on this machine.
ReadFolders ReadFoldersOf(const std::string& programFolder);

// The user's own data folder: $XDG_DATA_HOME/jinjiu, or ~/.local/share/jinjiu when that variable
// is unset or not an absolute path. Never the program folder, even one this user may write in: every
// user and every table started from there would share it, and one table's leaving would delete
// another's archive. The folder and those of its parents that are missing are made with mode 0700.
// Empty when no folder can be had.
std::string ChooseDataFolder(const char* xdgDataHome, const char* home);

// The same for this process's environment.
std::string DataFolderOf();

}  // namespace jj
