// The table's pictures from the client's compiled-in resources (":/pictures/<number>.png").
#pragma once

#include <QPixmap>
#include <unordered_map>

#include "qt/picture_source.h"

namespace jj::qt {

class ResourcePictures : public PictureSource {
 public:
  // Loaded on first use and kept; a number that is not stored gives a null pixmap, and is remembered as such.
  QPixmap Picture(int number) override;

 private:
  std::unordered_map<int, QPixmap> cache_;
};

}  // namespace jj::qt
