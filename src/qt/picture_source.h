// Where the view gets the bitmaps of picture and image controls, by picture number.
#pragma once

#include <QImage>

namespace jj::qt {

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // The picture for a screen of that device pixel ratio. Whatever density it was drawn at, its device-independent
  // size is the picture's listed size, so that layout and crops stay in the table's pixels. A null image when the
  // number is unknown; the control then shows only its back colour. Images, not pixmaps: a pixmap holds 4 bytes a
  // pixel whatever it was made from, and the table's opaque pictures keep 3.
  virtual QImage Picture(int number, qreal devicePixelRatio) = 0;
};

// Used until the real picture store is attached: every picture is blank.
class NoPictures : public PictureSource {
 public:
  QImage Picture(int, qreal) override { return {}; }
};

}  // namespace jj::qt
