// Where the view gets the bitmaps of picture and image controls, by picture number.
#pragma once

#include <QPixmap>

namespace jj::qt {

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // A null pixmap when the number is unknown; the control then shows only its back colour.
  virtual QPixmap Picture(int number) = 0;
};

// Used until the real picture store is attached: every picture is blank.
class NoPictures : public PictureSource {
 public:
  QPixmap Picture(int) override { return {}; }
};

}  // namespace jj::qt
