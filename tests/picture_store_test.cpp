// The picture store holds every number of the table's picture tables at its listed size, plus the named pictures
// of the layout, and nothing else.
#include "ui/picture_store.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "ui/picture_ids.h"

namespace jj {
namespace {

// The ASSERT returns from this helper only, so a number without a size is reported once, its empty
// optional is never read, and the caller's loop goes on to the next number.
void ExpectSize(int id, int width, int height) {
  const auto size = PictureSizeOf(id);
  ASSERT_TRUE(size.has_value()) << "picture " << id << " is not stored";
  EXPECT_EQ(size->width, width) << "width of picture " << id;
  EXPECT_EQ(size->height, height) << "height of picture " << id;
  EXPECT_TRUE(PictureExists(id));
}

// Both ends count: ExpectRange(8, 17, ...) checks ten pictures.
void ExpectRange(int first, int last, int width, int height) {
  for (int id = first; id <= last; ++id) ExpectSize(id, width, height);
}

// Either of two sizes, where the table allows both.
void ExpectOneOf(int id, std::pair<int, int> a, std::pair<int, int> b) {
  const auto size = PictureSizeOf(id);
  ASSERT_TRUE(size.has_value()) << "picture " << id << " is not stored";
  // Width and height are compared as one pair, so a mix such as 131 x 100 matches neither allowed
  // size and fails.
  const std::pair<int, int> got{size->width, size->height};
  EXPECT_TRUE(got == a || got == b) << "picture " << id << " is " << got.first << " x " << got.second;
}

TEST(PictureStore, FullSizeCardFaces) {
  for (int id : {3, 5, 19, 35, 37, 51}) ExpectSize(id, 92, 122);
  ExpectRange(8, 17, 92, 122);
  ExpectRange(24, 31, 92, 122);
  ExpectRange(40, 47, 92, 122);
  ExpectRange(56, 63, 92, 122);
  ExpectSize(18, 78, 103);
}

TEST(PictureStore, SmallTableCardFaces) {
  for (int id = 301; id <= 354; ++id) {
    // The gaps are part of the contract: of the 54 numbers from 301 to 354 these 14 must be
    // absent, which leaves 40 faces of 72 x 95.
    const bool missing = id == 304 || id == 306 || id == 307 || (id >= 317 && id <= 320) || id == 330 || id == 332 ||
                         id == 333 || (id >= 343 && id <= 346);
    if (missing) {
      EXPECT_FALSE(PictureExists(id)) << id;
    } else {
      ExpectSize(id, 72, 95);
    }
  }
}

TEST(PictureStore, Buttons) {
  ExpectRange(150, 151, 48, 30);
  ExpectRange(152, 169, 55, 31);
  ExpectRange(170, 173, 70, 29);
  ExpectRange(174, 177, 64, 26);
  ExpectRange(178, 186, 66, 38);
  ExpectRange(187, 192, 62, 25);
  ExpectRange(283, 300, 43, 24);
  ExpectRange(430, 447, 66, 38);
  ExpectRange(450, 451, 55, 31);
  ExpectRange(516, 519, 57, 13);
}

TEST(PictureStore, MarksPortraitsAndBubbles) {
  ExpectRange(280, 282, 70, 29);
  ExpectRange(360, 362, 70, 29);
  for (int id = 240; id <= 259; ++id) {
    if (id == 241) {
      ExpectSize(id, 87, 92);
    } else {
      ExpectSize(id, 85, 90);
    }
  }
  for (int id : {232, 235, 238}) ExpectOneOf(id, {131, 102}, {129, 100});
  for (int id = 470; id <= 496; ++id) ExpectOneOf(id, {131, 102}, {129, 100});
}

TEST(PictureStore, FansGrowFromOneBackToTen) {
  ExpectSize(260, 78, 103);
  ExpectSize(269, 203, 140);
  // Starts at 261 so that id - 1 is still a fan. The width must grow at each step, while the
  // height may stay the same.
  for (int id = 261; id <= 269; ++id) {
    const auto before = PictureSizeOf(id - 1);
    const auto size = PictureSizeOf(id);
    ASSERT_TRUE(before && size) << id;
    EXPECT_GT(size->width, before->width) << id;
    EXPECT_GE(size->height, before->height) << id;
  }
}

TEST(PictureStore, NamedPictures) {
  ExpectSize(kPictureTableFull, 1024, 768);
  ExpectSize(kPictureTableSmall, 800, 600);
  ExpectSize(kPictureTopBand, 1024, 96);
  ExpectSize(kPictureBottomBand, 1024, 117);
  ExpectSize(kPictureFrame, 46, 220);
  ExpectSize(kPictureClock, 81, 38);
  ExpectSize(kPictureLocation, 394, 39);
  ExpectSize(kPictureBird, 82, 80);
  ExpectSize(kPictureChatOpener, 25, 33);
  // The loop walks the numbers between the two constants, so every number from the first to the
  // last must be stored, whether or not it has a name here.
  for (int id = kPictureCloseNormal; id <= kPictureMinPressed; ++id) EXPECT_TRUE(PictureExists(id)) << id;
  for (int id : {kPictureTableFullAlt, kPictureWealth, kPictureCounter, kPictureAlone, kPictureDealer}) {
    EXPECT_TRUE(PictureExists(id)) << id;
  }
}

TEST(PictureStore, NumbersThatAreNotStored) {
  // Many of these sit right beside a stored range and catch one that runs a number too far: 149
  // before the buttons from 150, 193 after 192, 270 after the last fan 269. Both lookups must
  // agree that the number is absent.
  for (int id :
       {0, 1, 2, 4, 6, 7, 20, 21, 36, 52, 53, 64, 149, 193, 239, 270, 355, 448, 449, 452, 453, 497, 508, 520, 999}) {
    EXPECT_FALSE(PictureExists(id)) << id;
    EXPECT_FALSE(PictureSizeOf(id).has_value()) << id;
  }
}

}  // namespace
}  // namespace jj
