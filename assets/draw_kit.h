// Small drawing helpers shared by the picture families: colours, fonts, words, suit shapes and textures.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <string_view>

namespace jj::assets {

QString Text(std::string_view utf8);

// Colour arithmetic; amounts run from 0 (unchanged) to 1 (white, black or the other colour).
QColor Mix(const QColor& a, const QColor& b, double t);
QColor Lift(const QColor& c, double amount);
QColor Shade(const QColor& c, double amount);
QColor Greyed(const QColor& c);
QColor WithAlpha(QColor c, int alpha);

// Antialiased shapes, text and scaled images.
void Smooth(QPainter& painter);

// The picture's area in its listed size, at whatever density it is drawn: routines draw in these units, and the
// painter of a denser image maps them to its finer pixels.
QRectF Area(const QImage& image);

// The word font of the table, and a serif for card ranks.
QFont WordFont(double pixelSize);
QFont RankFont(double pixelSize);

// A word as an outline path, scaled so that its ink fits the box (never above maxHeight) and centred in it.
// Drawing words as paths centres the ink itself, which font metrics do not do for Chinese glyphs.
QPainterPath FittedWord(const QString& word, const QFont& font, const QRectF& box, double maxHeight);

// Draws a fitted word with an optional outline and a one-pixel drop shadow.
struct WordStyle {
  QColor fill = Qt::black;
  QColor outline = Qt::transparent;
  double outlineWidth = 0;
  QColor shadow = Qt::transparent;
  QPointF shadowOffset = {0, 1};
};
void DrawWord(QPainter& painter, const QPainterPath& word, const WordStyle& style);

// Suit rows: 0 diamonds, 1 clubs, 2 hearts, 3 spades. The path fills the box.
QPainterPath SuitPath(int row, const QRectF& box);
QColor SuitColour(int row);

// Deterministic texture sources: a per-pixel hash in [0, 1) and smooth value noise in [0, 1).
double Grain(int x, int y, unsigned seed);
double SmoothNoise(double x, double y, unsigned seed);

// A soft light ring just inside a shape's outline, for highlighted faces.
void DrawGlow(QPainter& painter, const QPainterPath& shape, const QColor& colour);

}  // namespace jj::assets
