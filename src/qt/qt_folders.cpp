// The program's folder, the folders of the files it reads and the folder it writes its own files in.
#include "qt/qt_platform.h"

#include <QCoreApplication>

#include "platform/data_folder.h"

namespace jj::qt {

std::string QtPlatform::ProgramFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

ReadFolders QtPlatform::ReadOnlyFolders() {
  if (!readFolders_) readFolders_ = ReadFoldersOf(ProgramFolder());
  return *readFolders_;
}

std::string QtPlatform::DataFolder() {
  // Chosen when first needed, so that a table that never writes makes no folder.
  if (!dataFolder_) dataFolder_ = DataFolderOf();
  return *dataFolder_;
}

}  // namespace jj::qt
