// Sheets that lay the drawn pictures out side by side with their numbers, for looking them over.
#pragma once

#include <QImage>
#include <vector>

#include "picture_list.h"

namespace jj::assets {

struct Drawn {
  const PictureEntry* entry;
  QImage image;
};

// Every picture; the table cloths and bands shrunk so that the sheet stays a sensible size.
QImage ContactSheet(const std::vector<Drawn>& drawn);
// The pictures numbered first..last, without cloths and bands, at zoom times their size.
QImage DetailSheet(const std::vector<Drawn>& drawn, double zoom, int first, int last);

}  // namespace jj::assets
