#include "qt/picture_store_qt.h"

#include <QString>

namespace jj::qt {

QPixmap ResourcePictures::Picture(int number) {
  const auto it = cache_.find(number);
  if (it != cache_.end()) return it->second;
  QPixmap pixmap;
  // A missing resource fails quietly and leaves the pixmap null.
  pixmap.load(QStringLiteral(":/pictures/%1.png").arg(number), "PNG");
  cache_.emplace(number, pixmap);
  return pixmap;
}

}  // namespace jj::qt
