/*
 * Supplies the shared building blocks of the pictures as free functions that keep nothing between
 * calls except one cached set of suit outlines. Lift and Shade both reduce to Mix. A word goes
 * from WordFont or RankFont into FittedWord, which makes a placed path of it, and then to
 * DrawWord, which paints it in layers. SuitPath stretches unit-box outlines to the caller's box,
 * and SmoothNoise blends values taken from Grain. DrawWord and DrawGlow restore the painter, while
 * Smooth changes it for whatever is drawn afterwards.
 */
#include "draw_kit.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace jj::assets {

QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QColor Mix(const QColor& a, const QColor& b, double t) {
  const auto lerp = [t](double x, double y) { return x + (y - x) * t; };
  return QColor::fromRgbF(
      static_cast<float>(lerp(a.redF(), b.redF())), static_cast<float>(lerp(a.greenF(), b.greenF())),
      static_cast<float>(lerp(a.blueF(), b.blueF())), static_cast<float>(lerp(a.alphaF(), b.alphaF())));
}

QColor Lift(const QColor& c, double amount) {
  // White takes the alpha of c, so Mix leaves transparency alone; an opaque white would make a
  // translucent colour more solid.
  QColor white(255, 255, 255, c.alpha());
  return Mix(c, white, amount);
}

QColor Shade(const QColor& c, double amount) {
  QColor black(0, 0, 0, c.alpha());
  return Mix(c, black, amount);
}

QColor Greyed(const QColor& c) {
  // Luma 0 ends at 68 and luma 255 at 208, so no input reaches black or white.
  const int luma = qRound(0.3 * c.red() + 0.59 * c.green() + 0.11 * c.blue());
  // Greys drift towards the middle so that disabled faces look flat rather than black or white.
  const int flat = qRound(luma * 0.55 + 150 * 0.45);
  return QColor(flat, flat, flat, c.alpha());
}

QColor WithAlpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

void Smooth(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QRectF Area(const QImage& image) { return QRectF(QPointF(0, 0), image.deviceIndependentSize()); }

QFont WordFont(double pixelSize) {
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  font.setPixelSize(std::max(1, qRound(pixelSize)));
  font.setBold(true);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QFont RankFont(double pixelSize) {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("WenQuanYi Micro Hei")});
  font.setPixelSize(std::max(1, qRound(pixelSize)));
  font.setBold(true);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QPainterPath FittedWord(const QString& word, const QFont& font, const QRectF& box, double maxHeight) {
  QPainterPath path;
  path.addText(0, 0, font, word);
  const QRectF ink = path.boundingRect();
  // A blank word has no ink to measure and would divide by zero below, so its path goes back
  // unscaled.
  if (ink.isEmpty()) return path;
  // One scale for both directions keeps the glyphs' shapes; a long word fits by width, a short one by height.
  const double scale = std::min({box.width() / ink.width(), box.height() / ink.height(), maxHeight / ink.height()});
  // Qt applies the last call first: the ink's centre moves to the origin, is scaled there and then
  // lands on the box's centre. Ink of 200 by 50 in a 100 by 40 box with maxHeight 30 gets min(0.5,
  // 0.8, 0.6) = 0.5 and ends at 100 by 25.
  QTransform t;
  t.translate(box.center().x(), box.center().y());
  t.scale(scale, scale);
  t.translate(-ink.center().x(), -ink.center().y());
  return t.map(path);
}

void DrawWord(QPainter& painter, const QPainterPath& word, const WordStyle& style) {
  painter.save();
  if (style.shadow.alpha() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(style.shadow);
    painter.drawPath(word.translated(style.shadowOffset));
  }
  // The stroke is centred on the path, so the fill drawn after it hides the inner half: a width of
  // 3 shows 1.5 around the glyphs.
  if (style.outlineWidth > 0) {
    QPen pen(style.outline, style.outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.strokePath(word, pen);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(style.fill);
  painter.drawPath(word);
  painter.restore();
}

namespace {

// Suit outlines in a unit box from (0, 0) to (1, 1).
QPainterPath UnitHeart() {
  QPainterPath p;
  p.moveTo(0.5, 0.28);
  p.cubicTo(0.5, 0.12, 0.38, 0.02, 0.25, 0.02);
  p.cubicTo(0.08, 0.02, 0.0, 0.16, 0.0, 0.31);
  p.cubicTo(0.0, 0.58, 0.32, 0.74, 0.5, 1.0);
  p.cubicTo(0.68, 0.74, 1.0, 0.58, 1.0, 0.31);
  p.cubicTo(1.0, 0.16, 0.92, 0.02, 0.75, 0.02);
  p.cubicTo(0.62, 0.02, 0.5, 0.12, 0.5, 0.28);
  p.closeSubpath();
  return p;
}

QPainterPath UnitDiamond() {
  QPainterPath p;
  p.moveTo(0.5, 0.0);
  p.quadTo(0.66, 0.28, 0.9, 0.5);
  p.quadTo(0.66, 0.72, 0.5, 1.0);
  p.quadTo(0.34, 0.72, 0.1, 0.5);
  p.quadTo(0.34, 0.28, 0.5, 0.0);
  p.closeSubpath();
  return p;
}

QPainterPath UnitStem() {
  QPainterPath p;
  p.moveTo(0.47, 0.6);
  p.quadTo(0.46, 0.88, 0.26, 1.0);
  p.lineTo(0.74, 1.0);
  p.quadTo(0.54, 0.88, 0.53, 0.6);
  p.closeSubpath();
  return p;
}

QPainterPath UnitSpade() {
  QPainterPath p;
  p.moveTo(0.5, 0.0);
  p.cubicTo(0.66, 0.2, 1.0, 0.34, 1.0, 0.58);
  p.cubicTo(1.0, 0.74, 0.88, 0.82, 0.75, 0.82);
  p.cubicTo(0.64, 0.82, 0.55, 0.76, 0.5, 0.68);
  p.cubicTo(0.45, 0.76, 0.36, 0.82, 0.25, 0.82);
  p.cubicTo(0.12, 0.82, 0.0, 0.74, 0.0, 0.58);
  p.cubicTo(0.0, 0.34, 0.34, 0.2, 0.5, 0.0);
  p.closeSubpath();
  return p.united(UnitStem());
}

QPainterPath UnitClub() {
  QPainterPath p;
  constexpr double kR = 0.235;
  p.addEllipse(QPointF(0.5, 0.25), kR, kR);
  p.addEllipse(QPointF(0.25, 0.58), kR, kR);
  p.addEllipse(QPointF(0.75, 0.58), kR, kR);
  p.addEllipse(QPointF(0.5, 0.5), 0.14, 0.14);
  // Under the default odd-even rule the overlaps of the circles would turn into holes.
  p.setFillRule(Qt::WindingFill);
  return p.simplified().united(UnitStem());
}

}  // namespace

QPainterPath SuitPath(int row, const QRectF& box) {
  // Built on the first call and indexed by row, so the order must match the suit rows. The mask
  // below keeps the index inside the array.
  static const QPainterPath kShapes[4] = {UnitDiamond(), UnitClub(), UnitHeart(), UnitSpade()};
  QTransform t;
  t.translate(box.left(), box.top());
  t.scale(box.width(), box.height());
  return t.map(kShapes[row & 3]);
}

QColor SuitColour(int row) { return (row == 0 || row == 2) ? QColor(0xc8, 0x10, 0x2e) : QColor(0x1a, 0x1a, 0x22); }

double Grain(int x, int y, unsigned seed) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The low 24 bits over 2^24 reach at most 16777215/16777216, which keeps 1 out of the range.
  return (h & 0xffffffu) / 16777216.0;
}

double SmoothNoise(double x, double y, unsigned seed) {
  // Floor rounds down below zero too, unlike a plain cast: -0.3 lies in cell -1 at 0.7, so the
  // pattern does not fold at the axes.
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const int ix = static_cast<int>(fx);
  const int iy = static_cast<int>(fy);
  const auto ease = [](double t) { return t * t * (3 - 2 * t); };
  const double tx = ease(x - fx);
  const double ty = ease(y - fy);
  const double a = Grain(ix, iy, seed);
  const double b = Grain(ix + 1, iy, seed);
  const double c = Grain(ix, iy + 1, seed);
  const double d = Grain(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

void DrawGlow(QPainter& painter, const QPainterPath& shape, const QColor& colour) {
  painter.save();
  painter.setBrush(Qt::NoBrush);
  // Widest and faintest first: the alphas come to 56, 117 and 169, so the strokes build up towards
  // the outline. They replace any alpha in colour.
  for (double width : {4.0, 2.6, 1.4}) {
    painter.setPen(QPen(WithAlpha(colour, qRound(255 * (0.9 - width * 0.17))), width));
    painter.drawPath(shape);
  }
  painter.restore();
}

}  // namespace jj::assets
