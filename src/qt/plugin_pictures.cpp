#include "qt/plugin_pictures.h"

#include <QImage>

#include "ui/plugin.h"

namespace jj::qt {

QImage PluginPictures::Picture(int number, qreal devicePixelRatio) {
  if (number < kPluginPictureBase) return table_.Picture(number, devicePixelRatio);
  const PluginPicture* picture = plugin_.Picture(number);
  if (!picture || picture->width <= 0 || picture->height <= 0 ||
      picture->pixels.size() != static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height)) {
    converted_.erase(number);
    return {};
  }
  Converted& c = converted_[number];
  // A number is reused once the plug-in is loaded again: the copy it came from tells.
  if (c.pixels != picture->pixels.data() || c.image.isNull()) {
    const QImage image(reinterpret_cast<const uchar*>(picture->pixels.data()), picture->width, picture->height,
                       picture->width * 4, QImage::Format_ARGB32);
    c.pixels = picture->pixels.data();
    // Premultiplied, as the painter draws it without converting at every paint.
    c.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  return c.image;
}

}  // namespace jj::qt
