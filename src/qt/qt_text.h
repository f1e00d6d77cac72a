// Text between the core, which holds UTF-8, and Qt.
#pragma once

#include <QString>
#include <string_view>

namespace jj::qt {

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace jj::qt
