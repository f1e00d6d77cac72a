// Web addresses handed to the desktop's browser.
#include "qt/qt_platform.h"

#include <QDesktopServices>
#include <QUrl>

#include "qt/qt_text.h"

namespace jj::qt {

bool QtPlatform::OpenInBrowser(const std::string& address) {
  return QDesktopServices::openUrl(QUrl(FromUtf8(address), QUrl::StrictMode));
}

}  // namespace jj::qt
