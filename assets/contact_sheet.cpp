#include "contact_sheet.h"

#include <QPainter>
#include <algorithm>

#include "draw_kit.h"

namespace jj::assets {
namespace {

constexpr int kSheetWidth = 2000;
constexpr int kDetailWidth = 1500;  // narrow enough to be seen whole at full size
constexpr int kGap = 10;
constexpr int kLabelHeight = 16;

struct Tile {
  const Drawn* drawn;
  QSize size;
};

// Shelf layout: tiles fill a row left to right, and the tallest tile of a row sets where the next row starts.
QImage LayOut(const std::vector<Tile>& tiles, int width, bool smoothScaling) {
  std::vector<QPoint> places;
  int x = kGap;
  int y = kGap;
  int rowHeight = 0;
  for (const Tile& t : tiles) {
    if (x + t.size.width() + kGap > width && x > kGap) {
      x = kGap;
      y += rowHeight + kLabelHeight + kGap;
      rowHeight = 0;
    }
    places.emplace_back(x, y);
    x += std::max(t.size.width(), 34) + kGap;
    rowHeight = std::max(rowHeight, t.size.height());
  }
  QImage sheet(width, y + rowHeight + kLabelHeight + kGap, QImage::Format_RGB32);
  sheet.fill(QColor(0x2d, 0x4a, 0x36));
  QPainter p(&sheet);
  Smooth(p);
  // Enlarged pictures keep their pixels sharp, so that the pixels themselves can be judged.
  p.setRenderHint(QPainter::SmoothPixmapTransform, smoothScaling);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  p.setFont(font);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const Tile& t = tiles[i];
    const QRect target(places[i], t.size);
    p.drawImage(target, t.drawn->image);
    p.setPen(QColor(0xf0, 0xf0, 0xe0));
    p.drawText(QRect(target.left(), target.bottom() + 2, std::max(target.width(), 34), kLabelHeight),
               Qt::AlignLeft | Qt::AlignTop, QString::number(t.drawn->entry->id));
  }
  return sheet;
}

bool IsBackdrop(const PictureEntry& e) { return e.family == Family::kFelt || e.family == Family::kBand; }

}  // namespace

QImage ContactSheet(const std::vector<Drawn>& drawn) {
  std::vector<Tile> tiles;
  for (const Drawn& d : drawn) {
    QSize size = d.image.size();
    if (IsBackdrop(*d.entry)) size.scale(QSize(480, 360), Qt::KeepAspectRatio);
    tiles.push_back({&d, size});
  }
  return LayOut(tiles, kSheetWidth, true);
}

QImage DetailSheet(const std::vector<Drawn>& drawn, double zoom, int first, int last) {
  std::vector<Tile> tiles;
  for (const Drawn& d : drawn) {
    if (IsBackdrop(*d.entry) || d.entry->id < first || d.entry->id > last) continue;
    tiles.push_back({&d, d.image.size() * zoom});
  }
  return LayOut(tiles, static_cast<int>(kDetailWidth * std::max(1.0, zoom / 2)), false);
}

}  // namespace jj::assets
