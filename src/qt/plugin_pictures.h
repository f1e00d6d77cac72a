// The pictures of the table and those the props plug-in drew, under one numbering.
#pragma once

#include <QImage>
#include <unordered_map>

#include "qt/picture_source.h"

namespace jj {
class PluginHost;
}

namespace jj::qt {

class PluginPictures : public PictureSource {
 public:
  // Both must outlive this.
  PluginPictures(PictureSource& table, const PluginHost& plugin) : table_(table), plugin_(plugin) {}
  QImage Picture(int number, qreal devicePixelRatio) override;

 private:
  struct Converted {
    const void* pixels = nullptr;  // the plug-in's copy it was made from
    QImage image;
  };
  PictureSource& table_;
  const PluginHost& plugin_;
  std::unordered_map<int, Converted> converted_;
};

}  // namespace jj::qt
