/*
 * Paints the plug-in's pictures from plain shapes instead of loading image files. Both drawing
 * functions wrap the caller's picture in a Canvas, which sets its size and clears it, and then
 * paint shapes back to front, so a later shape covers an earlier one. Changing the order of the
 * calls changes what is visible.
 */
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace jj::props_plugin {

namespace {

constexpr int kPropSide = 32;
constexpr int kBoxSide = 56;

// Works directly on the caller's picture, whose pixel array must hold at least side * side values.
// Rows are packed at the chosen side, so the pixel at (x, y) is y * width + x.
struct Canvas {
  JjPluginPicture& p;
  Canvas(JjPluginPicture& picture, int side) : p(picture) {
    p.width = p.height = side;
    std::fill(p.pixels, p.pixels + side * side, 0u);
  }
  void Set(int x, int y, std::uint32_t argb) {
    // Clipping here lets shapes overhang the edge without writing outside the picture.
    if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.pixels[y * p.width + x] = argb;
  }
  // The right and lower bounds are exclusive: Rect(15, 18, 17, 31) fills columns 15 and 16, rows
  // 18 to 30.
  void Rect(int x0, int y0, int x1, int y1, std::uint32_t argb) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, argb);
  }
  void Disc(double cx, double cy, double r, std::uint32_t argb) {
    // Tests the centre of each pixel, hence the 0.5.
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) Set(x, y, argb);
  }
};

}  // namespace

void DrawProp(int kind, JjPluginPicture& out) {
  Canvas c(out, kPropSide);
  switch (kind) {
    case 0:  // a flower: five petals round a yellow heart, on a stem
      c.Rect(15, 18, 17, 31, 0xFF2E8B3Au);
      for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * 3.14159265 / 5;
        c.Disc(16 + 6 * std::cos(a), 12 + 6 * std::sin(a), 4.5, 0xFFE8407Au);
      }
      c.Disc(16, 12, 3.5, 0xFFFFD23Cu);
      break;
    case 1:  // an egg
      for (int y = 0; y < kPropSide; ++y)
        for (int x = 0; x < kPropSide; ++x) {
          // The upper half is stretched to 14 and the lower to 11, so the egg runs from y = 3 to y
          // = 28 with its blunt end down.
          const double dx = (x + 0.5 - 16) / 10.0, dy = (y + 0.5 - 17) / (y < 17 ? 14.0 : 11.0);
          if (dx * dx + dy * dy <= 1) c.Set(x, y, 0xFFF5EBD2u);
        }
      c.Disc(12, 11, 2, 0xFFFFFFFFu);
      break;
    case 2:  // a horn: a widening bell
      for (int x = 4; x < 28; ++x) {
        // Integer division widens the bell a step every three columns: half is 2 at x = 4 and 9 at
        // x = 27.
        const int half = 2 + (x - 4) / 3;
        c.Rect(x, 16 - half, x + 1, 16 + half, 0xFFD4A017u);
      }
      c.Rect(2, 13, 5, 19, 0xFF8B5A00u);
      break;
    default:  // a lucky star
      for (int y = 0; y < kPropSide; ++y)
        for (int x = 0; x < kPropSide; ++x) {
          const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
          // The quarter turn puts angle 0 straight up, so one tip points upwards.
          const double r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx) + 3.14159265 / 2;
          // The radius swings between 14 at a tip and 7 between tips. |cos(5a/2)| peaks every 72
          // degrees, which gives five tips, and the cube makes them narrower.
          const double edge = 7 + 7 * std::pow(std::abs(std::cos(a * 5 / 2)), 3);
          if (r <= edge) c.Set(x, y, 0xFFFFC81Eu);
        }
      break;
  }
}

void DrawBox(bool opened, JjPluginPicture& out) {
  Canvas c(out, kBoxSide);
  const std::uint32_t wood = 0xFF8B4513u, band = 0xFFFFC832u, dark = 0xFF4A2508u;
  c.Rect(4, 24, 52, 52, wood);
  c.Rect(4, 36, 52, 40, band);
  c.Rect(24, 24, 32, 52, band);
  if (opened) {
    c.Rect(4, 6, 52, 14, wood);   // the lid stands open behind
    c.Rect(8, 16, 48, 24, dark);  // the inside
    for (int k = 0; k < 4; ++k) c.Disc(14 + 9 * k, 20, 4, 0xFFFFE066u);  // coins
  } else {
    // The closed lid overlaps the top of the body by two rows, so it must come after the body, and
    // the lock after both.
    c.Rect(2, 14, 54, 26, wood);
    c.Rect(2, 18, 54, 21, band);
    c.Rect(25, 22, 31, 30, 0xFFC0C0C0u);  // the lock
  }
}

}  // namespace jj::props_plugin
