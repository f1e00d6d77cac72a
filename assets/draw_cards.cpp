// Card faces, the card back and the face-down fans.
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "draw_kit.h"
#include "painters.h"

namespace jj::assets {
namespace {

// The variants of the two jokers. Suited cards are numbered row * 16 + face, so 16 and 17 would
// split into row 1 with faces 0 and 1, which no pip layout or court uses. PaintCardFace therefore
// has to test for them before it acts on the split.
constexpr int kSmallJoker = 16;
constexpr int kBigJoker = 17;
const QColor kGold(0xd8, 0xae, 0x4e);
const QColor kPaleGold(0xfb, 0xf1, 0xd6);

// Half a unit in from the picture's edge on each side. A pen one unit wide is centred on the
// outline, so without the inset its outer half would be cut off and the rim would look thin and
// blurred.
QRectF CardRect(const QImage& image) { return Area(image).adjusted(0.5, 0.5, -0.5, -0.5); }

// Shared by the blank face and the back, so both have the same corners. The radius follows the
// width: a card 78 wide gets 78 * 0.075 = 5.85.
QPainterPath CardOutline(const QRectF& card) {
  QPainterPath path;
  const double radius = card.width() * 0.075;
  path.addRoundedRect(card, radius, radius);
  return path;
}

// Opaque, so it has to be painted before the index, the pips or the court panel. It leaves its own
// pen and brush set, and the painters that follow choose theirs anew.
void PaintBlankFace(QPainter& p, const QRectF& card) {
  QLinearGradient paper(card.topLeft(), card.bottomRight());
  paper.setColorAt(0, QColor(0xff, 0xff, 0xff));
  paper.setColorAt(1, QColor(0xf2, 0xef, 0xe6));
  p.setPen(QPen(QColor(0x7c, 0x7c, 0x7c), 1));
  p.setBrush(paper);
  p.drawPath(CardOutline(card));
}

// Faces run in order of rank rather than of number, which puts the ace at 14 and the two at 15,
// above the king. Anything without a letter is written as its number, so 3 to 10 need no case.
QString RankText(int face) {
  switch (face) {
    case 11:
      return QStringLiteral("J");
    case 12:
      return QStringLiteral("Q");
    case 13:
      return QStringLiteral("K");
    case 14:
      return QStringLiteral("A");
    case 15:
      return QStringLiteral("2");
    default:
      return QString::number(face);
  }
}

// A rank scaled so that its capitals are as tall as the box, narrowed only when too wide (the 10). Scaling by the
// capital height keeps the tail of the Q from shrinking it.
QPainterPath RankPath(const QString& rank, const QRectF& box) {
  // The size cancels out, since the path is scaled to the box below. It only has to be the same
  // for the K that is measured and the rank that is drawn.
  const QFont font = RankFont(64);
  QPainterPath capital;
  capital.addText(0, 0, font, QStringLiteral("K"));
  QPainterPath path;
  path.addText(0, 0, font, rank);
  const QRectF cap = capital.boundingRect();
  const QRectF ink = path.boundingRect();
  // The height alone sets the scale and the width can only reduce it sideways. If a box 15 wide
  // and 16 high meets capitals 48 high, sy is 1/3; ink 60 wide would then take 20, so sx drops to
  // 15 / 60 = 0.25 while the height stays full.
  const double sy = box.height() / cap.height();
  const double sx = std::min(sy, box.width() / ink.width());
  // The steps apply to the points in reverse order: the ink's middle and the capital's top go to
  // the origin, then the scaling happens, then the result moves to the top middle of the box.
  // Centring on the ink rather than on the text's advance keeps narrow and wide ranks equally
  // centred.
  QTransform t;
  t.translate(box.center().x(), box.top());
  t.scale(sx, sy);
  t.translate(-ink.center().x(), -cap.top());
  return t.map(path);
}

void FillPath(QPainter& p, const QPainterPath& path, const QColor& colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(path);
}

// Runs the painting once as it is and once turned half round, as the two ends of a card mirror each other.
template <typename Paint>
void BothEnds(QPainter& p, const QRectF& card, Paint paint) {
  // The callable works in plain card coordinates both times; only the painter turns. On the second
  // run a point (x, y) lands at (2cx - x, 2cy - y), with (cx, cy) the card's centre. The callable
  // must set the pen and brush it needs itself, since the second run starts with whatever the
  // first one left.
  paint();
  p.save();
  p.translate(card.center());
  p.rotate(180);
  p.translate(-card.center());
  paint();
  p.restore();
}

// The corner index: rank over a small suit sign. It stays readable when only the left strip of a card shows.
void PaintIndex(QPainter& p, const QRectF& card, int row, int face) {
  const double w = card.width();
  const double h = card.height();
  // Narrow cards get a slightly larger share for the index. With a card 77 wide the column is 77 *
  // 0.2 = 15.4, the suit sign 15.4 * 0.78 = 12.0 and the margin that centres it under the rank 1.7
  // on either side.
  const bool small = w < 80;
  const double column = w * (small ? 0.2 : 0.19);
  const double left = card.left() + w * 0.035;
  const QRectF rankBox(left, card.top() + h * 0.045, column, h * (small ? 0.16 : 0.15));
  const double pipWidth = column * 0.78;
  const QRectF pipBox(left + (column - pipWidth) / 2, rankBox.bottom() + h * 0.028, pipWidth, pipWidth * 1.08);
  BothEnds(p, card, [&] {
    FillPath(p, RankPath(RankText(face), rankBox), SuitColour(row));
    FillPath(p, SuitPath(row, pipBox), SuitColour(row));
  });
}

// The centre of a pip as a fraction of the pip field: 0 is the left or top edge, 1 the right or
// bottom one.
struct Spot {
  double x;
  double y;
};

// Pip positions in the pip field, as on ordinary playing cards.
std::vector<Spot> PipSpots(int face) {
  constexpr double kThird = 1.0 / 3;
  switch (face) {
    case 3:
      return {{0.5, 0}, {0.5, 0.5}, {0.5, 1}};
    case 5:
      return {{0, 0}, {1, 0}, {0.5, 0.5}, {0, 1}, {1, 1}};
    case 8:
      return {{0, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}, {1, 1}, {0.5, 0.25}, {0.5, 0.75}};
    case 9:
      return {{0, 0}, {1, 0}, {0, kThird}, {1, kThird}, {0, 2 * kThird}, {1, 2 * kThird}, {0, 1}, {1, 1}, {0.5, 0.5}};
    case 10:
      // The two single pips lie midway between the first and second rows of each end, at 1/6 and
      // 5/6 of the field's height.
      return {{0, 0},          {1, 0}, {0, kThird}, {1, kThird},       {0, 2 * kThird},
              {1, 2 * kThird}, {0, 1}, {1, 1},      {0.5, kThird / 2}, {0.5, 1 - kThird / 2}};
    case 15:
      return {{0.5, 0}, {0.5, 1}};
    // A face without a layout, such as 4, gets no pips, and its card shows just the corner index.
    default:
      return {};
  }
}

void PaintPips(QPainter& p, const QRectF& card, int row, int face) {
  const double w = card.width();
  const double h = card.height();
  const double pipWidth = w * 0.155;
  const double pipHeight = pipWidth * 1.1;
  // The spots are centres, so pips at the edge of the field stand out of it by half their size.
  // The left column starts at 0.33w - 0.0775w = 0.2525w, just clear of the index column, which
  // ends at 0.235w at the widest. Widening the field or the pips uses up that gap.
  const QRectF field(card.left() + w * 0.33, card.top() + h * 0.2, w * 0.34, h * 0.6);
  for (const Spot& s : PipSpots(face)) {
    const QPointF centre(field.left() + s.x * field.width(), field.top() + s.y * field.height());
    const QRectF box(centre.x() - pipWidth / 2, centre.y() - pipHeight / 2, pipWidth, pipHeight);
    p.save();
    // Strictly greater, so a pip exactly in the middle stays upright. In the nine, the rows at 0
    // and 1/3 and the centre pip stand upright, and those at 2/3 and 1 are turned.
    if (s.y > 0.5) {  // the lower half of the pips stands on its head
      p.translate(centre);
      p.rotate(180);
      p.translate(-centre);
    }
    FillPath(p, SuitPath(row, box), SuitColour(row));
    p.restore();
  }
}

void PaintAce(QPainter& p, const QRectF& card, int row) {
  const double size = card.width() * 0.44;
  // The box is 1.1 times as high as it is wide, so starting 0.55 of the size above the centre puts
  // it exactly in the middle of the card.
  const QRectF box(card.center().x() - size / 2, card.center().y() - size * 0.55, size, size * 1.1);
  const QPainterPath pip = SuitPath(row, box);
  QLinearGradient shine(box.topLeft(), box.bottomRight());
  shine.setColorAt(0, Lift(SuitColour(row), 0.25));
  shine.setColorAt(1, Shade(SuitColour(row), 0.2));
  p.setPen(Qt::NoPen);
  p.setBrush(shine);
  p.drawPath(pip);
}

// Ornaments over the court letters, in a unit box: a crown for the king, a coronet for the queen, a jewelled band
// for the jack.
QPainterPath Ornament(int face, const QRectF& box) {
  QPainterPath path;
  if (face == 13) {
    QPolygonF crown({{0.08, 1.0}, {0.0, 0.2}, {0.3, 0.55}, {0.5, 0.05}, {0.7, 0.55}, {1.0, 0.2}, {0.92, 1.0}});
    path.addPolygon(crown);
    path.closeSubpath();
  } else if (face == 12) {
    path.moveTo(0.05, 1.0);
    path.quadTo(0.0, 0.45, 0.12, 0.35);
    path.quadTo(0.3, 0.65, 0.5, 0.3);
    path.quadTo(0.7, 0.65, 0.88, 0.35);
    path.quadTo(1.0, 0.45, 0.95, 1.0);
    path.closeSubpath();
    // The balls reach down to 0.36, which sinks them into the points of the coronet rather than
    // leaving them floating above.
    for (double x : {0.12, 0.5, 0.88}) path.addEllipse(QPointF(x, 0.25), 0.09, 0.11);
  } else {
    path.addRoundedRect(QRectF(0.05, 0.55, 0.9, 0.45), 0.1, 0.1);
    for (double x : {0.22, 0.5, 0.78}) {
      QPolygonF gem({{x, 0.05}, {x + 0.12, 0.38}, {x, 0.6}, {x - 0.12, 0.38}});
      path.addPolygon(gem);
      path.closeSubpath();
    }
  }
  // Balls and gems overlap the shape below them, and under the default odd-even rule the area
  // covered twice would be left unpainted.
  path.setFillRule(Qt::WindingFill);
  // The path itself is mapped to the box instead of scaling the painter, so the outline pen chosen
  // by PaintCourt keeps its width and is not stretched.
  QTransform t;
  t.translate(box.left(), box.top());
  t.scale(box.width(), box.height());
  return t.map(path);
}

// Court cards: a framed panel with the letter, its ornament and the suit, mirrored about the middle.
void PaintCourt(QPainter& p, const QRectF& card, int row, int face) {
  const double w = card.width();
  const double h = card.height();
  // The frame is centred on the card (0.245 + 0.51 / 2 = 0.5 across, 0.09 + 0.82 / 2 = 0.5 down),
  // so the end turned by BothEnds falls into the same frame. Its left edge at 0.245w also stays
  // clear of the index column. Moving one edge without its opposite breaks the mirroring.
  const QRectF frame(card.left() + w * 0.245, card.top() + h * 0.09, w * 0.51, h * 0.82);
  const QColor ink = SuitColour(row);
  QLinearGradient tint(frame.topLeft(), frame.bottomLeft());
  tint.setColorAt(0, kPaleGold);
  tint.setColorAt(0.5, Lift(kPaleGold, 0.5));
  tint.setColorAt(1, kPaleGold);
  p.setPen(QPen(ink, 1));
  p.setBrush(tint);
  p.drawRect(frame);
  p.setPen(QPen(kGold, 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawRect(frame.adjusted(2, 2, -2, -2));

  // All heights inside are fractions of this half: the ornament takes 0.1 to 0.34 and the letter
  // 0.4 to 0.76. The rest stays free for the middle line, so the two halves do not run into each
  // other.
  const double half = frame.height() / 2;
  BothEnds(p, card, [&] {
    const QRectF crownBox(frame.center().x() - frame.width() * 0.3, frame.top() + half * 0.1, frame.width() * 0.6,
                          half * 0.24);
    const QPainterPath crown = Ornament(face, crownBox);
    p.setPen(QPen(Shade(kGold, 0.45), 0.8));
    p.setBrush(kGold);
    p.drawPath(crown);
    const QRectF letterBox(frame.left() + frame.width() * 0.1, frame.top() + half * 0.4, frame.width() * 0.46,
                           half * 0.36);
    FillPath(p, RankPath(RankText(face), letterBox), ink);
    // Letter and suit sign share the frame's width: the letter has 0.1 to 0.56 and the sign 0.64
    // to 0.91, both centred on the same height.
    const double pipWidth = frame.width() * 0.27;
    const QRectF pipBox(frame.right() - frame.width() * 0.09 - pipWidth, letterBox.center().y() - pipWidth * 0.55,
                        pipWidth, pipWidth * 1.1);
    FillPath(p, SuitPath(row, pipBox), ink);
  });
  // The middle line with a small diamond, where the two halves meet.
  const QPointF mid = frame.center();
  p.setPen(QPen(kGold, 0.8));
  p.drawLine(QPointF(frame.left() + 3, mid.y()), QPointF(frame.right() - 3, mid.y()));
  const double d = frame.width() * 0.08;
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPolygon(
      QPolygonF({{mid.x(), mid.y() - d}, {mid.x() + d, mid.y()}, {mid.x(), mid.y() + d}, {mid.x() - d, mid.y()}}));
}

// The jester's cap of the jokers: three bent points with bells over a band, in a unit box.
void PaintJesterCap(QPainter& p, const QRectF& box, bool big) {
  // Turns fractions of the box into picture coordinates, so the whole cap scales with the card
  // while its outlines keep their width.
  const auto at = [&box](double x, double y) {
    return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
  };
  const std::array<QColor, 3> colours =
      big ? std::array{QColor(0xd7, 0x26, 0x3d), QColor(0xf2, 0xb1, 0x1a), QColor(0x1f, 0x62, 0xc4)}
          : std::array{QColor(0x2a, 0x2a, 0x30), QColor(0x8c, 0x8c, 0x94), QColor(0x2a, 0x2a, 0x30)};
  const QColor outline = big ? QColor(0x5a, 0x12, 0x18) : QColor(0x10, 0x10, 0x14);
  const QColor bell = big ? QColor(0xf6, 0xd0, 0x4d) : QColor(0xd6, 0xd6, 0xdc);
  struct Point {
    QPointF baseLeft, baseRight, control, tip;
  };
  // Each prong shares its index with its entry in colours, so the two arrays have to keep the same
  // order. The bases overlap, which leaves no gap between neighbours.
  const std::array points = {
      Point{at(0.16, 0.78), at(0.44, 0.78), at(0.12, 0.4), at(0.04, 0.2)},
      Point{at(0.36, 0.78), at(0.64, 0.78), at(0.5, 0.35), at(0.5, 0.04)},
      Point{at(0.56, 0.78), at(0.84, 0.78), at(0.88, 0.4), at(0.96, 0.2)},
  };
  p.setPen(QPen(outline, 0.9));
  for (int i : {0, 2, 1}) {  // the middle point in front
    const Point& pt = points[i];
    QPainterPath prong;
    prong.moveTo(pt.baseLeft);
    prong.quadTo(pt.control, pt.tip);
    // The way back from the tip bends through a point halfway between the first control point and
    // the right base corner, and a little lower, which makes the prong taper and curl instead of
    // closing in a straight line.
    prong.quadTo(QPointF((pt.control.x() + pt.baseRight.x()) / 2, pt.control.y() + box.height() * 0.12), pt.baseRight);
    prong.closeSubpath();
    p.setBrush(colours[i]);
    p.drawPath(prong);
  }
  p.setBrush(bell);
  const double r = box.width() * 0.07;
  for (const Point& pt : points) p.drawEllipse(pt.tip, r, r);
  // Painted after the prongs because it covers their bases: it spans 0.74 to 0.96 of the height
  // and the bases lie at 0.78. The bells and the band still use the outline pen set above.
  const QRectF band(at(0.12, 0.74), at(0.88, 0.96));
  p.setBrush(big ? kGold : QColor(0xb0, 0xb0, 0xb8));
  p.drawRoundedRect(band, band.height() * 0.4, band.height() * 0.4);
  p.setPen(Qt::NoPen);
  p.setBrush(big ? QColor(0xd7, 0x26, 0x3d) : QColor(0x2a, 0x2a, 0x30));
  for (double x : {0.3, 0.5, 0.7}) p.drawEllipse(at(x, 0.85), r * 0.55, r * 0.55);
}

void PaintJoker(QPainter& p, const QRectF& card, bool big) {
  const double w = card.width();
  const double h = card.height();
  const QColor ink = big ? QColor(0xc8, 0x10, 0x2e) : QColor(0x1a, 0x1a, 0x22);
  // JOKER down the corners, one letter under another.
  const QString letters = QStringLiteral("JOKER");
  // Letters follow each other at 1.3 times their height, or 0.0754h. The fifth ends at 0.05h + 4 *
  // 0.0754h + 0.058h, about 0.41h, so the column stays in its own half and never meets the turned
  // one.
  const double letterHeight = h * 0.058;
  const double column = w * 0.13;
  BothEnds(p, card, [&] {
    for (int i = 0; i < letters.size(); ++i) {
      const QRectF box(card.left() + w * 0.04, card.top() + h * 0.05 + i * letterHeight * 1.3, column, letterHeight);
      FillPath(p, RankPath(letters.mid(i, 1), box), ink);
    }
  });
  if (big) {  // a warm glow behind the big joker's cap
    QRadialGradient glow(card.center().x(), card.top() + h * 0.4, w * 0.42);
    glow.setColorAt(0, QColor(0xff, 0xe6, 0x8a, 200));
    // Fully transparent at the gradient's radius, which equals that of the ellipse, so the glow
    // fades out without a visible edge.
    glow.setColorAt(1, QColor(0xff, 0xe6, 0x8a, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(card.center().x(), card.top() + h * 0.4), w * 0.42, w * 0.42);
  }
  PaintJesterCap(p, QRectF(card.left() + w * 0.22, card.top() + h * 0.17, w * 0.56, h * 0.42), big);
  const QRectF wordBox(card.left() + w * 0.22, card.top() + h * 0.62, w * 0.56, h * 0.2);
  const QPainterPath word =
      FittedWord(big ? QStringLiteral("大王") : QStringLiteral("小王"), WordFont(40), wordBox, wordBox.height());
  DrawWord(p, word, {.fill = ink});
}

// The back: a white rim around a deep red field with a gold lattice and a medallion.
void PaintBackOn(QPainter& p, const QRectF& card) {
  // Every measure comes from the rectangle handed in, so the same code serves a single back
  // filling its picture and the fan's backs centred on the origin.
  const double w = card.width();
  const double unit = w / 78.0;  // line widths follow the size of the card
  QLinearGradient paper(card.topLeft(), card.bottomRight());
  paper.setColorAt(0, QColor(0xff, 0xff, 0xff));
  paper.setColorAt(1, QColor(0xee, 0xea, 0xe2));
  p.setPen(QPen(QColor(0x6c, 0x6c, 0x6c), 1));
  p.setBrush(paper);
  p.drawPath(CardOutline(card));

  const double margin = w * 0.065;
  const QRectF field = card.adjusted(margin, margin, -margin, -margin);
  QPainterPath fieldPath;
  fieldPath.addRoundedRect(field, w * 0.04, w * 0.04);
  // The clip keeps lattice lines and dots inside the rounded field. Lines are drawn well past it
  // on purpose, and the restore below must come before the gold rim and the medallion.
  p.save();
  p.setClipPath(fieldPath);
  QLinearGradient red(field.topLeft(), field.bottomLeft());
  red.setColorAt(0, QColor(0xb4, 0x22, 0x2a));
  red.setColorAt(1, QColor(0x76, 0x0e, 0x15));
  p.fillRect(field, red);
  const double step = field.width() / 6.5;
  p.setPen(QPen(QColor(0xff, 0xd2, 0x96, 85), 1.0 * unit));
  const double span = field.width() + field.height();
  // Each pass draws one line of either slope, both at 45 degrees, since they run as far sideways
  // as the field is high. Starting a full span to the left catches the lines that enter through
  // the side rather than the top or bottom.
  for (double d = -span; d < span; d += step) {
    p.drawLine(QPointF(field.left() + d, field.top()), QPointF(field.left() + d + field.height(), field.bottom()));
    p.drawLine(QPointF(field.left() + d, field.bottom()), QPointF(field.left() + d + field.height(), field.top()));
  }
  // A dot where the lines cross: the rising lines keep x - y fixed and the falling ones x + y.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xff, 0xd9, 0xa0, 120));
  const double u0 = field.left() - field.top() - span;
  const double v0 = field.left() + field.bottom() - span;
  // As many values as the loop above takes. For a back of 78 by 103 the field is 67.86 by 92.86,
  // the step 10.44 and the span 160.72, so 321.44 / 10.44 = 30.8 gives 31 lines each way. Changing
  // the start or step of one loop moves the dots off the crossings.
  const int lines = static_cast<int>(2 * span / step) + 1;
  for (int k = 0; k < lines; ++k) {
    for (int m = 0; m < lines; ++m) {
      const double u = u0 + k * step;
      const double v = v0 + m * step;
      const QPointF q((u + v) / 2, (v - u) / 2);
      // The tolerance keeps dots whose centre lies just outside the field but whose edge still
      // shows; the clip trims them.
      if (field.adjusted(-2, -2, 2, 2).contains(q)) p.drawEllipse(q, 1.1 * unit, 1.1 * unit);
    }
  }
  p.restore();
  p.setPen(QPen(kGold, 1.0 * unit));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(field.adjusted(2 * unit, 2 * unit, -2 * unit, -2 * unit), w * 0.03, w * 0.03);

  const QRectF medal(field.center().x() - field.width() * 0.3, field.center().y() - field.height() * 0.19,
                     field.width() * 0.6, field.height() * 0.38);
  QRadialGradient inner(medal.center(), medal.width() * 0.6);
  inner.setColorAt(0, QColor(0x9a, 0x18, 0x1f));
  inner.setColorAt(1, QColor(0x5c, 0x09, 0x0e));
  p.setPen(QPen(kGold, 1.3 * unit));
  p.setBrush(inner);
  p.drawEllipse(medal);
  p.setPen(QPen(WithAlpha(kGold, 150), 0.7 * unit));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(medal.adjusted(2.5 * unit, 2.5 * unit, -2.5 * unit, -2.5 * unit));
  const QRectF wordBox =
      medal.adjusted(medal.width() * 0.22, medal.height() * 0.2, -medal.width() * 0.22, -medal.height() * 0.2);
  DrawWord(p, FittedWord(QStringLiteral("锦"), WordFont(48), wordBox, wordBox.height()),
           {.fill = QColor(0xf3, 0xcf, 0x6e), .shadow = QColor(0x30, 0x02, 0x05, 160)});
}

}  // namespace

void PaintCardFace(QImage& image, const PictureEntry& entry) {
  QPainter p(&image);
  Smooth(p);
  const QRectF card = CardRect(image);
  PaintBlankFace(p, card);
  const int row = entry.variant / 16;
  const int face = entry.variant % 16;
  // Has to come before the index and the face tests, as a joker has no suit or rank to show. A
  // suited example: variant 46 is row 46 / 16 = 2 and face 46 % 16 = 14, an ace.
  if (entry.variant == kSmallJoker || entry.variant == kBigJoker) {
    PaintJoker(p, card, entry.variant == kBigJoker);
    return;
  }
  PaintIndex(p, card, row, face);
  if (face == 14) {
    PaintAce(p, card, row);
  } else if (face >= 11 && face <= 13) {
    PaintCourt(p, card, row, face);
  } else {
    PaintPips(p, card, row, face);
  }
}

void PaintCardBack(QImage& image, const PictureEntry&) {
  QPainter p(&image);
  Smooth(p);
  PaintBackOn(p, CardRect(image));
}

// Backs spread round a point below them, a few degrees apart. How far below the point lies is chosen so that the
// fan has the picture's proportions; among the spreads that manage it, the one keeping the backs nearest their
// own size wins. Then the whole fan is scaled to fit.
void PaintCardFan(QImage& image, const PictureEntry& entry) {
  // A variant of zero or less counts as one back, which then fills the whole picture and skips the
  // search.
  const int count = std::max(1, entry.variant);
  const QSizeF card(78, 103);
  QPainter p(&image);
  Smooth(p);
  if (count == 1) {
    PaintBackOn(p, CardRect(image));
    return;
  }
  const QRectF local(-card.width() / 2, -card.height() / 2, card.width(), card.height());
  struct Spread {
    double step;
    double radius;
  };
  const auto placement = [&](const Spread& s, int i) {
    const QPointF pivot(0, card.height() / 2 + s.radius);
    QTransform t;
    t.translate(pivot.x(), pivot.y());
    // Angles are spread evenly about upright: five backs at a step of 4 degrees stand at -8, -4,
    // 0, 4 and 8. A radius of 0 turns them about the middle of their lower edge.
    t.rotate((i - (count - 1) / 2.0) * s.step);
    t.translate(-pivot.x(), -pivot.y());
    return t;
  };
  const auto bounds = [&](const Spread& s) {
    QRectF box;
    for (int i = 0; i < count; ++i) box = box.united(placement(s, i).mapRect(local));
    return box;
  };
  const QRectF area = Area(image);
  const double wanted = area.width() / area.height();
  const auto scaleFor = [&](const QRectF& box) {
    return std::min((area.width() - 1.0) / box.width(), (area.height() - 1.0) / box.height());
  };
  Spread best{4, card.height()};
  double bestScore = 1e9;
  for (double step = 2; step <= 7; step += 0.25) {
    for (double radius = 0; radius <= 6 * card.height(); radius += 2) {
      const Spread s{step, radius};
      const QRectF box = bounds(s);
      // The proportions weigh far more than the size: a ratio off by 0.05 costs as much as a scale
      // off by 1. The search tries 21 steps times 310 radii, 6510 spreads, and measures every back
      // in each, so finer steps slow it down in proportion.
      const double score = std::abs(box.width() / box.height() - wanted) * 20 + std::abs(scaleFor(box) - 1);
      if (score < bestScore) {
        bestScore = score;
        best = s;
      }
    }
  }
  const QRectF box = bounds(best);
  const double scale = scaleFor(box);
  // Applied to the points in reverse: the fan's centre goes to the origin, is scaled and then
  // moved to the picture's centre.
  p.translate(area.center());
  p.scale(scale, scale);
  p.translate(-box.center());
  for (int i = 0; i < count; ++i) {
    p.save();
    // The true combines the placement with the fit set above; without it the fit would be
    // replaced. Save and restore keep one back's turn from adding to the next, and later backs lie
    // over earlier ones.
    p.setTransform(placement(best, i), true);
    PaintBackOn(p, local);
    p.restore();
  }
}

}  // namespace jj::assets
