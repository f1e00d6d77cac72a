/*
 * Answers whether a picture number is stored and how large the picture is from a table compiled
 * into the program; both queries go through one binary search, which needs the ids in rising
 * order.
 */
#include "ui/picture_store.h"

#include <algorithm>
#include <iterator>

namespace jj {
namespace {

struct IndexEntry {
  int id;
  int width;
  int height;
};

// Written at build time by jj-picture-index from the same list that the pictures are drawn from.
constexpr IndexEntry kIndex[] = {
#include "picture_index.inc"
};

constexpr bool IsSortedById() {
  for (std::size_t i = 1; i < std::size(kIndex); ++i) {
    if (kIndex[i - 1].id >= kIndex[i].id) return false;
  }
  return true;
}
static_assert(IsSortedById(), "the picture index must be sorted by number, without repeats");

const IndexEntry* Find(int id) {
  const auto* it = std::lower_bound(std::begin(kIndex), std::end(kIndex), id,
                                    [](const IndexEntry& e, int value) { return e.id < value; });
  // The search stops at the first id not below the wanted one, so a gap lands on a neighbour: with
  // only 5 and 9 stored, 7 would land on 9 and must give nullptr.
  return it != std::end(kIndex) && it->id == id ? it : nullptr;
}

}  // namespace

bool PictureExists(int id) { return Find(id) != nullptr; }

std::optional<PictureSize> PictureSizeOf(int id) {
  const IndexEntry* e = Find(id);
  if (!e) return std::nullopt;
  return PictureSize{e->width, e->height};
}

}  // namespace jj
