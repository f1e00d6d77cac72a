// The table: its cloth, the wooden bands across it, the window frame and the emblem of the web panel.
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "draw_kit.h"
#include "painters.h"

namespace jj::assets {
namespace {

const QColor kGold(0xd8, 0xae, 0x4e);
const QColor kDarkWood(0x2e, 0x19, 0x0a);
const QColor kWood(0x6a, 0x3e, 0x1d);

double SmoothStep(double a, double b, double x) {
  const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

QRgb Scaled(const QColor& base, double factor) {
  const auto channel = [factor](int v) { return std::clamp(static_cast<int>(std::lround(v * factor)), 0, 255); };
  return qRgb(channel(base.red()), channel(base.green()), channel(base.blue()));
}

// Where a pixel of an image lies in picture units: its centre, for the smooth parts of a texture, and the picture
// pixel it falls in, for the grain. The grain belongs to the material and keeps its size on a denser image; finer
// noise would show nothing more and only swell the file, as noise does not compress.
struct TexturePixel {
  double x;
  double y;
  int cellX;
  int cellY;
};

template <typename Colour>
void FillTexture(QImage& image, Colour colour) {
  const double density = image.devicePixelRatio();
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const double py = (y + 0.5) / density - 0.5;
    const int cellY = static_cast<int>(y / density);
    for (int x = 0; x < image.width(); ++x) {
      line[x] = colour(TexturePixel{(x + 0.5) / density - 0.5, py, static_cast<int>(x / density), cellY});
    }
  }
}

// Felt: a woven grain, slow mottling and a vignette, computed pixel by pixel from fixed seeds.
void WeaveCloth(QImage& image, const QColor& base) {
  const QRectF area = Area(image);
  const double w = area.width();
  const double h = area.height();
  const double scale = w / 1024.0;  // the small table shows the same cloth, smaller
  FillTexture(image, [&](const TexturePixel& p) {
    const double nx = (p.x - w / 2.0) / (w / 2.0);
    const double ny = (p.y - h / 2.0) / (h / 2.0);
    const double distance = std::sqrt(nx * nx * 0.8 + ny * ny);
    const double vignette = 1.08 - 0.36 * SmoothStep(0.3, 1.35, distance);
    const double grain = Grain(p.cellX, p.cellY, 11) - 0.5;
    const double mottle = SmoothNoise(p.x / (56.0 * scale), p.y / (56.0 * scale), 23) - 0.5;
    const double weave = ((p.cellX + p.cellY) & 1) ? 0.012 : -0.012;
    return Scaled(base, vignette * (1 + grain * 0.075 + mottle * 0.09 + weave));
  });
}

// Wood running along the band: stretched rings bent by noise, with a fine grain.
void GrowWood(QImage& image, unsigned seed) {
  FillTexture(image, [seed](const TexturePixel& p) {
    const double bend =
        9 * SmoothNoise(p.x / 150.0, p.y / 18.0, seed) + 2.5 * SmoothNoise(p.x / 35.0, p.y / 5.0, seed + 1);
    const double ring = std::pow(0.5 + 0.5 * std::sin((p.y + bend) * 0.75), 3.0);
    const double tone = 0.3 + 0.45 * SmoothNoise(p.x / 260.0, p.y / 30.0, seed + 2);
    const QColor c = Mix(kDarkWood, kWood, tone);
    const double fine = 1 + (Grain(p.cellX, p.cellY, seed + 3) - 0.5) * 0.08;
    return Scaled(c, (1 - ring * 0.22) * fine);
  });
}

// A faint mark where each player's cards land and a ring round the middle of the table.
void MarkSeats(QPainter& p, double scale) {
  p.save();
  p.scale(scale, scale);
  const QColor chalk(0xff, 0xf4, 0xd0);
  QRadialGradient pool(512, 330, 330);
  pool.setColorAt(0, QColor(255, 255, 230, 26));
  pool.setColorAt(1, QColor(255, 255, 230, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(pool);
  p.drawEllipse(QPointF(512, 330), 330, 330);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(WithAlpha(chalk, 34), 2));
  p.drawEllipse(QPointF(512, 345), 330, 190);
  p.setPen(QPen(WithAlpha(chalk, 20), 1));
  p.drawEllipse(QPointF(512, 345), 322, 182);
  // The four places, as soft pools of light with a faint dashed edge.
  const QRectF seats[] = {
      {430, 425, 300, 125},  // own play, before the hand
      {195, 295, 240, 120},  // left
      {390, 200, 250, 120},  // opposite
      {640, 295, 240, 120},  // right
  };
  for (const QRectF& seat : seats) {
    QRadialGradient light(seat.center(), seat.width() / 2);
    light.setColorAt(0, QColor(255, 255, 235, 16));
    light.setColorAt(1, QColor(255, 255, 235, 0));
    p.save();
    p.translate(seat.center());
    p.scale(1, seat.height() / seat.width());
    p.translate(-seat.center());
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawEllipse(seat.center(), seat.width() / 2, seat.width() / 2);
    p.restore();
    p.setPen(QPen(WithAlpha(chalk, 22), 1.2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(seat, 40, 40);
  }
  // The game's name, barely there, in the middle of the cloth.
  const QRectF nameBox(412, 300, 200, 90);
  DrawWord(p, FittedWord(QStringLiteral("锦九"), WordFont(120), nameBox, nameBox.height()),
           {.fill = QColor(255, 255, 230, 11)});
  p.restore();
}

// The rim of the table: a darker border with a light edge on its inner side.
void PaintRim(QPainter& p, const QRectF& area) {
  const double rim = std::round(area.width() * 0.016);
  for (int i = 0; i < static_cast<int>(rim); ++i) {
    p.setPen(QPen(QColor(0, 0, 0, static_cast<int>(110 * (1 - i / rim))), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area.adjusted(i + 0.5, i + 0.5, -i - 0.5, -i - 0.5));
  }
  p.setPen(QPen(QColor(255, 255, 255, 30), 1));
  p.drawRect(area.adjusted(rim + 0.5, rim + 0.5, -rim - 0.5, -rim - 0.5));
  p.setPen(QPen(QColor(0, 0, 0, 60), 1));
  p.drawRect(area.adjusted(rim + 1.5, rim + 1.5, -rim - 1.5, -rim - 1.5));
}

// A shallow well sunk into the wood, for a portrait or a panel of words.
void PaintRecess(QPainter& p, const QRectF& r, double radius) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawRoundedRect(r, radius, radius);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 0, 110), 1.2));
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.setPen(QPen(QColor(255, 230, 180, 50), 1));
  p.drawLine(QPointF(r.left() + radius, r.bottom() + 0.5), QPointF(r.right() - radius, r.bottom() + 0.5));
}

void PaintTrim(QPainter& p, double y, double width) {
  QLinearGradient gold(0, y - 1.5, 0, y + 1.5);
  gold.setColorAt(0, QColor(0xff, 0xe6, 0x9a));
  gold.setColorAt(1, QColor(0xa0, 0x70, 0x1a));
  p.fillRect(QRectF(0, y - 1.5, width, 3), gold);
}

}  // namespace

void PaintFelt(QImage& image, const PictureEntry& entry) {
  const auto cloth = static_cast<Cloth>(entry.variant);
  const QColor base = cloth == Cloth::kBlue ? QColor(0x1e, 0x4f, 0x80) : QColor(0x1f, 0x6e, 0x3e);
  WeaveCloth(image, base);
  QPainter p(&image);
  Smooth(p);
  const QRectF area = Area(image);
  MarkSeats(p, area.width() / 1024.0);
  PaintRim(p, area);
}

// Variant 0 is the top band with a well for each of the three other players; variant 1 the bottom band with the
// own portrait's well and the message panel.
void PaintBand(QImage& image, const PictureEntry& entry) {
  GrowWood(image, entry.variant == 0 ? 31 : 37);
  QPainter p(&image);
  Smooth(p);
  const QRectF area = Area(image);
  const double w = area.width();
  const double h = area.height();
  QLinearGradient shade(0, 0, 0, h);
  shade.setColorAt(0, QColor(255, 240, 210, entry.variant == 0 ? 30 : 45));
  shade.setColorAt(0.5, QColor(0, 0, 0, 0));
  shade.setColorAt(1, QColor(0, 0, 0, 70));
  p.fillRect(area, shade);
  if (entry.variant == 0) {
    for (const QRectF& seat : {QRectF(4, 8, 334, 80), QRectF(346, 8, 334, 80), QRectF(688, 8, 332, 80)}) {
      PaintRecess(p, seat, 10);
    }
    PaintTrim(p, h - 3.5, w);
    p.fillRect(QRectF(0, h - 1.5, w, 1.5), QColor(0, 0, 0, 120));
  } else {
    p.fillRect(QRectF(0, 0, w, 1.5), QColor(0, 0, 0, 120));
    PaintTrim(p, 3, w);
    PaintRecess(p, QRectF(6, 13, 93, 98), 8);
    PaintRecess(p, QRectF(304, 41, 264, 72), 6);
  }
}

// The window frame: a title strip above, narrow edges at the sides and below, all in dark wood with a gold line
// towards the inside. Every row of the edges is the same so that stretching them shows no seams.
void PaintFrame(QImage& image, const PictureEntry&) {
  QPainter p(&image);
  Smooth(p);
  const QRectF area = Area(image);
  const double w = area.width();
  const double h = area.height();
  constexpr double kTop = 20;
  constexpr double kSide = 8;
  constexpr double kBottom = 8;
  QPainterPath outer;
  outer.addRoundedRect(QRectF(0, 0, w, h + 8), 6, 6);  // rounded at the top only
  outer = outer.intersected([&] {
    QPainterPath clip;
    clip.addRect(QRectF(0, 0, w, h));
    return clip;
  }());
  QPainterPath inner;
  inner.addRect(QRectF(kSide, kTop, w - 2 * kSide, h - kTop - kBottom));
  const QPainterPath frame = outer.subtracted(inner);
  p.setClipPath(frame);
  QLinearGradient title(0, 0, 0, kTop);
  title.setColorAt(0, QColor(0x7a, 0x4c, 0x26));
  title.setColorAt(1, QColor(0x3c, 0x22, 0x0e));
  p.fillRect(QRectF(0, 0, w, kTop), title);
  QLinearGradient left(0, 0, kSide, 0);
  left.setColorAt(0, QColor(0x36, 0x1e, 0x0c));
  left.setColorAt(1, QColor(0x5a, 0x36, 0x18));
  p.fillRect(QRectF(0, kTop, kSide, h - kTop), left);
  QLinearGradient right(w - kSide, 0, w, 0);
  right.setColorAt(0, QColor(0x5a, 0x36, 0x18));
  right.setColorAt(1, QColor(0x36, 0x1e, 0x0c));
  p.fillRect(QRectF(w - kSide, kTop, kSide, h - kTop), right);
  QLinearGradient bottom(0, h - kBottom, 0, h);
  bottom.setColorAt(0, QColor(0x5a, 0x36, 0x18));
  bottom.setColorAt(1, QColor(0x30, 0x1a, 0x0a));
  p.fillRect(QRectF(kSide, h - kBottom, w - 2 * kSide, kBottom), bottom);
  // A highlight along the top of the title strip and a gold line round the opening.
  p.fillRect(QRectF(0, 0.5, w, 1), QColor(255, 230, 180, 90));
  p.setPen(QPen(kGold, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(kSide - 1.5, kTop - 1.5, w - 2 * kSide + 3, h - kTop - kBottom + 3));
  p.setClipping(false);
  p.setPen(QPen(QColor(0x1a, 0x0e, 0x04), 1));
  p.drawPath(outer.subtracted(inner).translated(0, 0));
}

// A swallow in flight on a sky roundel with a gold ring.
void PaintBird(QImage& image, const PictureEntry&) {
  QPainter p(&image);
  Smooth(p);
  const QRectF area = Area(image);
  const QPointF c = area.center();
  const double r = std::min(area.width(), area.height()) / 2.0 - 2;
  QRadialGradient sky(c - QPointF(r * 0.3, r * 0.4), r * 1.4);
  sky.setColorAt(0, QColor(0xe6, 0xf6, 0xff));
  sky.setColorAt(1, QColor(0x5a, 0xa8, 0xe6));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawEllipse(c + QPointF(0, 1.5), r, r);
  p.setPen(QPen(kGold, 3));
  p.setBrush(sky);
  p.drawEllipse(c, r, r);
  p.setPen(QPen(QColor(0x8a, 0x5e, 0x12), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, r - 2.5, r - 2.5);
  // Clouds.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 200));
  for (const QPointF& puff : {QPointF(-16, 18), QPointF(-8, 16), QPointF(0, 19), QPointF(14, 22), QPointF(21, 20)}) {
    p.drawEllipse(c + puff, 7, 5);
  }
  // The swallow: forked tail, swept wings, a light breast.
  QPainterPath bird;
  const auto at = [&c, r](double x, double y) { return c + QPointF(x * r, y * r); };
  bird.moveTo(at(0.5, -0.18));
  bird.quadTo(at(0.25, -0.24), at(0.12, -0.1));
  bird.quadTo(at(-0.1, -0.55), at(-0.55, -0.6));
  bird.quadTo(at(-0.2, -0.3), at(-0.06, 0.0));
  bird.lineTo(at(-0.5, 0.32));
  bird.lineTo(at(-0.22, 0.1));
  bird.lineTo(at(-0.56, 0.14));
  bird.quadTo(at(-0.2, 0.02), at(0.0, 0.08));
  bird.quadTo(at(0.3, 0.1), at(0.38, -0.06));
  bird.quadTo(at(0.46, -0.1), at(0.5, -0.18));
  bird.closeSubpath();
  QLinearGradient ink(at(-0.5, -0.6), at(0.5, 0.2));
  ink.setColorAt(0, QColor(0x12, 0x1e, 0x40));
  ink.setColorAt(1, QColor(0x24, 0x3a, 0x72));
  p.setBrush(ink);
  p.drawPath(bird);
  p.setBrush(QColor(0xf6, 0xe8, 0xd8));
  p.drawEllipse(at(0.2, -0.03), r * 0.13, r * 0.06);
  p.setBrush(QColor(0xd8, 0x3a, 0x2a));
  p.drawEllipse(at(0.41, -0.12), r * 0.045, r * 0.045);
}

}  // namespace jj::assets
