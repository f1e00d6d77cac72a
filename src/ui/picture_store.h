// Which picture numbers the table's store holds and how large each picture is, without loading any of them.
#pragma once

#include <optional>

namespace jj {

struct PictureSize {
  int width;
  int height;
};

// True for every numbered picture of the table and for the named ones of ui/picture_ids.h.
bool PictureExists(int id);
// The stored size in pixels, or nothing for a number that is not stored.
std::optional<PictureSize> PictureSizeOf(int id);

}  // namespace jj
