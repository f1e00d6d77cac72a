// Buttons with words, the marks shown at the seats, and the small pictures of the table's fixed controls.
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "draw_kit.h"
#include "painters.h"

namespace jj::assets {
namespace {

// The rim colour of the word plates, the clock and the leather plates. PaintWindowButton writes
// the same colour out with its own alpha, so a change here does not reach it.
const QColor kGold(0xd8, 0xae, 0x4e);
const QColor kDarkWood(0x3a, 0x21, 0x0f);

// Filled by position in the tables below, so the order of the fields must not change. Top and
// bottom are the ends of the plate's gradient, and an alpha is given just for the shadows that are
// to be translucent.
struct Palette {
  QColor top;
  QColor bottom;
  QColor border;
  QColor text;
  QColor textShadow;
};

// Gives the colours of the normal face; ForFace derives the others from them. Dark words come with
// a pale translucent shadow, which looks embossed, and light words with a dark opaque one.
Palette PaletteOf(Tone tone) {
  const QColor white(0xff, 0xff, 0xff);
  switch (tone) {
    case Tone::kToolbar:
      return {{0xf8, 0xdf, 0x96}, {0xc4, 0x85, 0x27}, {0x74, 0x47, 0x10}, {0x4a, 0x24, 0x05}, {0xff, 0xf4, 0xd2, 170}};
    case Tone::kBank:
      return {{0xff, 0xe6, 0x82}, {0xde, 0x9a, 0x14}, {0x80, 0x52, 0x08}, {0x5a, 0x2b, 0x02}, {0xff, 0xf6, 0xc8, 170}};
    case Tone::kPlay:
      return {{0xff, 0xb3, 0x4d}, {0xdc, 0x52, 0x16}, {0x86, 0x2c, 0x06}, white, {0x6e, 0x22, 0x02}};
    case Tone::kHint:
      return {{0x72, 0xc5, 0xff}, {0x20, 0x6c, 0xd2}, {0x10, 0x3c, 0x7c}, white, {0x0a, 0x2e, 0x62}};
    case Tone::kPass:
      return {{0xb8, 0x98, 0xff}, {0x67, 0x3c, 0xcc}, {0x38, 0x1c, 0x7a}, white, {0x2a, 0x12, 0x60}};
    case Tone::kConfirm:
      return {{0x66, 0xd8, 0x9c}, {0x1d, 0x8c, 0x52}, {0x0e, 0x4e, 0x2d}, white, {0x0a, 0x3e, 0x22}};
    case Tone::kCancel:
      return {{0xb0, 0xbc, 0xca}, {0x5a, 0x69, 0x7b}, {0x33, 0x3d, 0x4a}, white, {0x26, 0x2e, 0x38}};
    case Tone::kDanger:
      return {{0xff, 0x80, 0x70}, {0xc6, 0x22, 0x1c}, {0x74, 0x0e, 0x0a}, white, {0x5e, 0x08, 0x06}};
    case Tone::kSwitchOn:
      return {{0x86, 0xe6, 0x7e}, {0x2c, 0x9a, 0x28}, {0x18, 0x5a, 0x15}, white, {0x12, 0x48, 0x10}};
    case Tone::kSwitchOff:
      return {{0xe2, 0xe2, 0xe2}, {0x9c, 0x9c, 0x9c}, {0x5e, 0x5e, 0x5e}, {0x3a, 0x3a, 0x3a}, {0xff, 0xff, 0xff, 150}};
    case Tone::kNeutral:
      return {{0x8c, 0xbc, 0xff}, {0x3b, 0x6c, 0xd0}, {0x1d, 0x3c, 0x80}, white, {0x14, 0x2c, 0x66}};
    case Tone::kKick:
      return {{0xff, 0x72, 0x64}, {0xc2, 0x1c, 0x2a}, {0x72, 0x0a, 0x12}, white, {0x5a, 0x06, 0x0c}};
    case Tone::kSurrender:
      return {{0xb0, 0xbc, 0xca}, {0x5a, 0x69, 0x7b}, {0x33, 0x3d, 0x4a}, white, {0x26, 0x2e, 0x38}};
    case Tone::kDeclare:
      return {{0xff, 0xc2, 0x4a}, {0xe0, 0x72, 0x0c}, {0x84, 0x3c, 0x04}, white, {0x6a, 0x2e, 0x02}};
    case Tone::kSeize:
      return {{0xd6, 0x84, 0xff}, {0x86, 0x28, 0xc6}, {0x4c, 0x12, 0x74}, white, {0x3a, 0x0a, 0x5c}};
    case Tone::kOpening:
      return {{0xff, 0x5e, 0x50}, {0xa4, 0x10, 0x1a}, {0x5c, 0x06, 0x0c}, {0xff, 0xe2, 0x7a}, {0x48, 0x02, 0x08}};
    case Tone::kAlone:
      return {{0xe8, 0x44, 0x3a}, {0x86, 0x0c, 0x12}, {0x4a, 0x04, 0x08}, {0xff, 0xf2, 0xc4}, {0x3a, 0x02, 0x06}};
  }
  // Reached by a value without a case above. The call ends after one step because kToolbar has its
  // own case, which has to stay for that reason.
  return PaletteOf(Tone::kToolbar);
}

// How a face changes the colours: brighter for the highlight, darker for pressed, flat grey when disabled.
Palette ForFace(Palette c, Face face) {
  switch (face) {
    case Face::kNormal:
      break;
    case Face::kHover:  // brighter without washing the colour out
      // The top starts out pale, so it is raised less than the bottom (118 against 130 percent).
      // More would push it towards white and flatten the gradient.
      c.top = Lift(c.top.lighter(118), 0.12);
      c.bottom = c.bottom.lighter(130);
      break;
    case Face::kPressed:
      c.top = Shade(c.top, 0.2);
      c.bottom = Shade(c.bottom, 0.3);
      break;
    case Face::kDisabled:
      c.top = Greyed(c.top);
      c.bottom = Greyed(c.bottom);
      c.border = Greyed(c.border);
      c.text = QColor(0x74, 0x74, 0x74);
      c.textShadow = QColor(0xf0, 0xf0, 0xf0, 140);
      break;
  }
  return c;
}

QPainterPath RoundedPath(const QRectF& r, double radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  return path;
}

// The body of a button: a rounded plate with a gloss on its upper half, sunk in when pressed and lit when
// highlighted. Returns the body's rectangle.
QRectF PaintPlateBody(QPainter& p, const QRectF& outer, const Palette& c, Face face, double radius) {
  // One unit more is left below than above, as room for the shadow, which lies 1.5 lower than the
  // body. An outer height of 30 leaves a body 26 high.
  const QRectF body = outer.adjusted(2, 1.5, -2, -2.5);
  const QPainterPath shape = RoundedPath(body, radius);
  if (face != Face::kPressed) {  // a soft shadow under raised faces
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawPath(RoundedPath(body.translated(0, 1.5), radius));
  }
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  // The gradient is turned over, dark end up, so the plate seems to curve inwards. The colours
  // passed in should already have gone through ForFace, as nothing here adjusts them.
  if (face == Face::kPressed) {
    fill.setColorAt(0, c.bottom);
    fill.setColorAt(1, c.top);
  } else {
    fill.setColorAt(0, c.top);
    fill.setColorAt(1, c.bottom);
  }
  p.setPen(QPen(c.border, 1));
  p.setBrush(fill);
  p.drawPath(shape);
  if (face == Face::kPressed) {  // the inner shadow of a sunken plate
    p.save();
    p.setClipPath(shape);
    p.setPen(QPen(QColor(0, 0, 0, 90), 2.5));
    p.setBrush(Qt::NoBrush);
    // The moved outline leaves its line inside the plate mostly at the top and left. Its 2.5 wide
    // pen reaches 1.2 + 1.25 = 2.45 into the plate at the top but just 0.05 at the bottom, and the
    // clip removes what falls outside.
    p.drawPath(RoundedPath(body.translated(0.8, 1.2), radius));
    p.restore();
  } else if (face != Face::kDisabled) {
    const QRectF upper = body.adjusted(1.5, 1.2, -1.5, -body.height() * 0.5);
    QLinearGradient gloss(upper.topLeft(), upper.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, 150));
    gloss.setColorAt(1, QColor(255, 255, 255, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    // The radius shrinks by the same 1.5 as the sides, so the gloss runs parallel to the plate's
    // corners. The lower limit keeps it rounded on very small plates.
    p.drawPath(RoundedPath(upper, std::max(1.0, radius - 1.5)));
  }
  // Comes last on the plate, after the gloss, and before the word, which the caller paints on the
  // returned body.
  if (face == Face::kHover)
    DrawGlow(p, RoundedPath(body.adjusted(-0.5, -0.5, 0.5, 0.5), radius), QColor(0xff, 0xf6, 0xc0));
  return body;
}

// A coin with a square hole, the old sign of money.
void PaintCoin(QPainter& p, const QPointF& centre, double radius) {
  // The bright centre sits up and to the left and the gradient reaches beyond the coin, so light
  // seems to fall from the upper left.
  QRadialGradient gold(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
  gold.setColorAt(0, QColor(0xff, 0xf0, 0xa8));
  gold.setColorAt(1, QColor(0xc8, 0x86, 0x10));
  p.setPen(QPen(QColor(0x7a, 0x4a, 0x04), 0.9));
  p.setBrush(gold);
  p.drawEllipse(centre, radius, radius);
  // Half the side of the hole: a radius of 10 gives a square of 6.8. The hole is painted in the
  // dark edge colour, so nothing behind the coin shows through.
  const double hole = radius * 0.34;
  p.setBrush(QColor(0x7a, 0x4a, 0x04));
  p.drawRect(QRectF(centre.x() - hole, centre.y() - hole, 2 * hole, 2 * hole));
}

}  // namespace

void PaintButton(QImage& image, const PictureEntry& entry) {
  QPainter p(&image);
  Smooth(p);
  const Palette c = ForFace(PaletteOf(entry.tone), entry.face);
  const QRectF outer = Area(image);
  // Grows with the height up to 30 units, where 30 * 0.3 = 9, and stays at 9 for taller buttons.
  const double radius = std::min(outer.height() * 0.3, 9.0);
  const QRectF body = PaintPlateBody(p, outer, c, entry.face, radius);
  QRectF wordBox =
      body.adjusted(body.height() * 0.22, body.height() * 0.17, -body.height() * 0.22, -body.height() * 0.17);
  // The coin takes the left end, so the word starts 2 units after it: with a body 26 high the
  // coin's right edge is at 13 + 7.8 = 20.8 and the word begins at 22.8. The smaller right margin
  // gives back some of the width.
  if (entry.tone == Tone::kBank) {
    const double r = body.height() * 0.3;
    const QPointF centre(body.left() + body.height() * 0.5, body.center().y());
    PaintCoin(p, centre, r);
    wordBox.setLeft(centre.x() + r + 2);
    wordBox.setRight(body.right() - 4);
  }
  // The word moves with the pressed plate. This has to follow the bank case, which sets the left
  // and right edges to fixed places and would undo the sideways part.
  if (entry.face == Face::kPressed) wordBox.translate(0.5, 1);
  // This is the tighter limit, as the box itself is 0.66 of the body's height. A body 26 high
  // allows 15.1 for the word; below 24 the share rises so that small buttons stay readable.
  const double maxHeight = body.height() * (body.height() < 24 ? 0.64 : 0.58);
  const QPainterPath word = FittedWord(Text(entry.word), WordFont(48), wordBox, maxHeight);
  DrawWord(p, word, {.fill = c.text, .shadow = c.textShadow});
}

void PaintReadyMark(QImage& image, const PictureEntry& entry) {
  QPainter p(&image);
  Smooth(p);
  // One palette for each variant from 0 to 2. These marks have no faces, so the colours go to
  // PaintPlateBody without ForFace.
  static const Palette kClasses[3] = {
      {{0x78, 0xe0, 0x6e}, {0x23, 0x8a, 0x23}, {0x12, 0x50, 0x12}, {0xff, 0xff, 0xff}, {0x0c, 0x40, 0x0c}},
      {{0x70, 0xc0, 0xff}, {0x1f, 0x62, 0xc9}, {0x10, 0x36, 0x78}, {0xff, 0xff, 0xff}, {0x0a, 0x2a, 0x5e}},
      {{0xff, 0xe8, 0x80}, {0xda, 0x8e, 0x0b}, {0x80, 0x50, 0x04}, {0x5a, 0x2a, 0x00}, {0xff, 0xf6, 0xc8, 170}},
  };
  // Variants outside the table take its nearest end, so the index can not leave the array: -1 uses
  // the first palette and 5 the last.
  const Palette& c = kClasses[std::clamp(entry.variant, 0, 2)];
  const QRectF outer = Area(image);
  // PaintPlateBody takes 1.5 off the top and 2.5 off the bottom, so (height - 4) / 2 is half the
  // body's height and gives fully round ends. If those insets change, this has to change with
  // them.
  const QRectF body = PaintPlateBody(p, outer, c, Face::kNormal, (outer.height() - 4) / 2);
  // A white disc with a tick, then the word.
  const double r = body.height() * 0.36;
  const QPointF centre(body.left() + body.height() * 0.52, body.center().y());
  p.setPen(QPen(c.border, 0.8));
  p.setBrush(QColor(0xff, 0xff, 0xff));
  p.drawEllipse(centre, r, r);
  QPainterPath tick;
  // The corners are fractions of the disc's radius. The farthest lies about 0.69r from the centre,
  // and half the pen adds 0.16r, so the tick stays inside the disc with its round caps.
  tick.moveTo(centre + QPointF(-r * 0.5, 0));
  tick.lineTo(centre + QPointF(-r * 0.1, r * 0.42));
  tick.lineTo(centre + QPointF(r * 0.55, -r * 0.42));
  p.setPen(QPen(c.bottom, r * 0.32, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(tick);
  // Starts 3 units after the disc and ends 6 before the body's right edge: the 9 taken off the
  // width is the sum of the two. That keeps the word out of the rounded end.
  const QRectF wordBox(centre.x() + r + 3, body.top() + body.height() * 0.18, body.right() - centre.x() - r - 9,
                       body.height() * 0.64);
  DrawWord(p, FittedWord(Text(entry.word), WordFont(48), wordBox, wordBox.height()),
           {.fill = c.text, .shadow = c.textShadow});
}

// A ribbon with swallow-tailed ends in gold, silver or bronze.
void PaintPlaceMark(QImage& image, const PictureEntry& entry) {
  QPainter p(&image);
  Smooth(p);
  static const Palette kMetals[3] = {
      {{0xff, 0xec, 0x9a}, {0xd4, 0x92, 0x12}, {0x7c, 0x4e, 0x04}, {0x5a, 0x2a, 0x00}, {0xff, 0xf8, 0xd8, 180}},
      {{0xf4, 0xf6, 0xfa}, {0x9a, 0xa4, 0xb2}, {0x50, 0x58, 0x66}, {0x2c, 0x34, 0x40}, {0xff, 0xff, 0xff, 180}},
      {{0xf6, 0xc2, 0x90}, {0xb0, 0x62, 0x2a}, {0x62, 0x30, 0x0e}, {0x40, 0x1a, 0x04}, {0xff, 0xe8, 0xd0, 170}},
  };
  // Limited to the three metals, so a variant out of range gets the nearest one.
  const Palette& c = kMetals[std::clamp(entry.variant, 0, 2)];
  const double w = Area(image).width();
  const double h = Area(image).height();
  // How deep the ends are cut in. With a height of 20 the notch is 6, and the ribbon's right end
  // runs from w - 1 in to w - 7 at mid-height and back out.
  const double notch = h * 0.3;
  QPainterPath ribbon;
  ribbon.moveTo(1, 2);
  ribbon.lineTo(w - 1, 2);
  ribbon.lineTo(w - 1 - notch, h / 2);
  ribbon.lineTo(w - 1, h - 3);
  // The lower edge stays 3 units above the picture's bottom so that the shadow, 1.5 lower, still
  // fits.
  ribbon.lineTo(1, h - 3);
  ribbon.lineTo(1 + notch, h / 2);
  ribbon.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawPath(ribbon.translated(0, 1.5));
  QLinearGradient metal(0, 2, 0, h - 3);
  metal.setColorAt(0, c.top);
  metal.setColorAt(0.45, Lift(c.top, 0.3));
  metal.setColorAt(1, c.bottom);
  p.setPen(QPen(c.border, 1));
  p.setBrush(metal);
  p.drawPath(ribbon);
  p.setPen(QPen(WithAlpha(c.border, 120), 0.8, Qt::DotLine));
  // Both dotted lines run 2.5 units inside the ribbon's edges and stop 3 units short of the
  // deepest point of the cuts, so they never cross a notch.
  p.drawLine(QPointF(notch + 3, 4.5), QPointF(w - notch - 3, 4.5));
  p.drawLine(QPointF(notch + 3, h - 5.5), QPointF(w - notch - 3, h - 5.5));
  // Uses the same side limits as the dotted lines. Its middle, at 0.47h, is close to that of the
  // ribbon, which lies half a unit above the picture's centre because of the room for the shadow.
  const QRectF wordBox(notch + 3, h * 0.22, w - 2 * notch - 6, h * 0.5);
  DrawWord(p, FittedWord(Text(entry.word), WordFont(48), wordBox, wordBox.height()),
           {.fill = c.text, .shadow = c.textShadow});
}

// The two quick-phrase plates: so small that the word is drawn as hinted text, not as a path.
void PaintWordPlate(QImage& image, const PictureEntry& entry) {
  QPainter p(&image);
  Smooth(p);
  // Just two looks exist here: every face but hover gets the dark plate.
  const bool lit = entry.face == Face::kHover;
  const QRectF body = Area(image).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0, lit ? QColor(0xff, 0xec, 0xae) : QColor(0x6a, 0x44, 0x22));
  fill.setColorAt(1, lit ? QColor(0xe2, 0xa6, 0x36) : QColor(0x36, 0x20, 0x0c));
  p.setPen(QPen(lit ? QColor(0xff, 0xfa, 0xe0) : kGold, 1));
  p.setBrush(fill);
  p.drawRoundedRect(body, 3, 3);
  QFont font = WordFont(11);
  font.setBold(false);
  p.setFont(font);
  p.setPen(lit ? QColor(0x4a, 0x24, 0x05) : QColor(0xf8, 0xe2, 0xb0));
  // Raising the top of the rectangle by one unit moves the centred word up by half a unit.
  p.drawText(body.adjusted(0, -1, 0, 0), Qt::AlignCenter, Text(entry.word));
}

void PaintWindowButton(QImage& image, const PictureEntry& entry) {
  QPainter p(&image);
  Smooth(p);
  // Variant 0 draws the cross and any other value the bar. The red hover and pressed colours
  // belong to the cross alone; the bar gets gold ones.
  const bool close = entry.variant == 0;
  const QRectF body = Area(image).adjusted(0.5, 0.5, -0.5, -0.5);
  // The normal face is a thin white veil rather than a solid key, so the button stays quiet until
  // the pointer reaches it.
  QColor top(255, 255, 255, 40);
  QColor bottom(255, 255, 255, 15);
  QColor glyph(0xf2, 0xdc, 0xa8);
  if (entry.face == Face::kHover) {
    top = close ? QColor(0xff, 0x7a, 0x6a) : QColor(0xf6, 0xd4, 0x82);
    bottom = close ? QColor(0xc8, 0x20, 0x1a) : QColor(0xc2, 0x84, 0x24);
    glyph = QColor(0xff, 0xff, 0xff);
  } else if (entry.face == Face::kPressed) {
    // Here the darker colour is on top, the reverse of the hover face, which makes the key look
    // pushed in. The half unit added to the centre below moves the sign along with it.
    top = close ? QColor(0x8a, 0x10, 0x0c) : QColor(0x86, 0x58, 0x14);
    bottom = close ? QColor(0xb0, 0x1c, 0x16) : QColor(0xa8, 0x72, 0x1e);
    glyph = QColor(0xf0, 0xe0, 0xd0);
  }
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  p.setPen(QPen(entry.face == Face::kNormal ? QColor(0xd8, 0xae, 0x4e, 150) : Shade(bottom, 0.4), 1));
  p.setBrush(fill);
  p.drawRoundedRect(body, 3, 3);
  const QPointF c = body.center() + (entry.face == Face::kPressed ? QPointF(0.5, 0.5) : QPointF());
  p.setPen(QPen(glyph, 1.8, Qt::SolidLine, Qt::RoundCap));
  if (close) {
    p.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
    p.drawLine(c + QPointF(3.5, -3.5), c + QPointF(-3.5, 3.5));
  } else {
    p.drawLine(c + QPointF(-4, 3), c + QPointF(4, 3));
  }
}

// The countdown clock: an alarm clock on the left and a dark window on the right where the seconds are written.
void PaintClock(QImage& image, const PictureEntry&) {
  QPainter p(&image);
  Smooth(p);
  const QRectF body = Area(image).adjusted(1, 1, -1, -1.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 80));
  p.drawRoundedRect(body.translated(0, 1), 9, 9);
  QLinearGradient wood(body.topLeft(), body.bottomLeft());
  wood.setColorAt(0, QColor(0x7a, 0x4a, 0x22));
  wood.setColorAt(1, kDarkWood);
  p.setPen(QPen(kGold, 1.2));
  p.setBrush(wood);
  p.drawRoundedRect(body, 9, 9);

  // From here on the positions are fixed numbers and do not follow the picture's size. The dial
  // and the window need a picture wide enough for x = 76 and high enough for y = 32, with the
  // wooden rim beyond that.
  const QPointF centre(23, 20);
  const double r = 12;
  p.setPen(QPen(QColor(0x6a, 0x3a, 0x08), 1));
  p.setBrush(QColor(0xf4, 0xc2, 0x3c));
  // Bells and feet come before the dial, which hides their inner ends. A bell's centre is about
  // 13.5 from the dial's, so with its radius of 4.2 it reaches in to 9.3, well under the dial's
  // radius of 12.
  for (double side : {-1.0, 1.0}) {  // the two bells
    p.drawEllipse(centre + QPointF(side * 9, -10), 4.2, 4.2);
  }
  p.drawLine(centre + QPointF(-7, 10), centre + QPointF(-10, 15));
  p.drawLine(centre + QPointF(7, 10), centre + QPointF(10, 15));
  QRadialGradient face(centre - QPointF(3, 3), r * 1.4);
  face.setColorAt(0, QColor(0xff, 0xff, 0xf4));
  face.setColorAt(1, QColor(0xe8, 0xdc, 0xc0));
  p.setPen(QPen(QColor(0xe0, 0x9c, 0x1c), 2.4));
  p.setBrush(face);
  p.drawEllipse(centre, r, r);
  p.setPen(QPen(QColor(0x60, 0x40, 0x20), 1));
  for (int i = 0; i < 12; ++i) {
    // One mark every 30 degrees, starting at three o'clock and going clockwise, since y grows
    // downwards. The marks lie between 8.5 and 10 from the centre, inside the thick rim, whose
    // inner edge is at 10.8.
    const double a = i * std::numbers::pi / 6;
    p.drawLine(centre + QPointF(std::cos(a) * (r - 3.5), std::sin(a) * (r - 3.5)),
               centre + QPointF(std::cos(a) * (r - 2), std::sin(a) * (r - 2)));
  }
  p.setPen(QPen(QColor(0x2a, 0x1a, 0x10), 1.6, Qt::SolidLine, Qt::RoundCap));
  // The hands are part of the picture and do not move. The longest is about 7.6, short of the hour
  // marks.
  p.drawLine(centre, centre + QPointF(0, -7.5));
  p.drawLine(centre, centre + QPointF(5, 2));
  p.setPen(QPen(QColor(0xc8, 0x10, 0x2e), 1));
  p.drawLine(centre, centre + QPointF(-4, 6.5));

  // Left empty in the picture. Whatever writes the seconds has to use this same rectangle, so
  // moving it here means moving the digits too.
  const QRectF window(46, 5, 30, 27);
  QLinearGradient glass(window.topLeft(), window.bottomLeft());
  glass.setColorAt(0, QColor(0x08, 0x0c, 0x08));
  glass.setColorAt(1, QColor(0x1e, 0x26, 0x1e));
  p.setPen(QPen(QColor(0xb8, 0x8c, 0x3a), 1));
  p.setBrush(glass);
  p.drawRoundedRect(window, 4, 4);
}

// Wealth doubled: a gold ingot with a red tag.
void PaintWealth(QImage& image, const PictureEntry& entry) {
  QPainter p(&image);
  Smooth(p);
  const double w = Area(image).width();
  const double h = Area(image).height();
  QPainterPath ingot;
  // The outline runs from the left tip over the mound to the right tip and back along the belly. A
  // curve does not reach its control point: the mound's control lies at 0.16h, but its top comes
  // out at 0.25 * 0.5 + 0.5 * 0.16 + 0.25 * 0.5 = 0.33h.
  ingot.moveTo(w * 0.04, h * 0.42);
  ingot.quadTo(w * 0.22, h * 0.52, w * 0.3, h * 0.5);
  ingot.quadTo(w * 0.5, h * 0.16, w * 0.7, h * 0.5);
  ingot.quadTo(w * 0.78, h * 0.52, w * 0.96, h * 0.42);
  ingot.quadTo(w * 0.92, h * 0.86, w * 0.5, h * 0.88);
  ingot.quadTo(w * 0.08, h * 0.86, w * 0.04, h * 0.42);
  ingot.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawPath(ingot.translated(0, 1.5));
  QLinearGradient gold(0, h * 0.2, 0, h * 0.9);
  gold.setColorAt(0, QColor(0xff, 0xf2, 0xa6));
  gold.setColorAt(0.5, QColor(0xf2, 0xb8, 0x2a));
  gold.setColorAt(1, QColor(0xa8, 0x68, 0x06));
  p.setPen(QPen(QColor(0x7a, 0x46, 0x02), 1));
  p.setBrush(gold);
  p.drawPath(ingot);
  p.setPen(QPen(QColor(0xff, 0xfa, 0xe0, 200), 1.2));
  p.setBrush(Qt::NoBrush);
  // Angles are in sixteenths of a degree, counter-clockwise from three o'clock, so this is the
  // stretch from 40 to 140 degrees, a highlight along the top of the mound.
  p.drawArc(QRectF(w * 0.36, h * 0.3, w * 0.28, h * 0.3), 40 * 16, 100 * 16);
  const QPointF tag(w * 0.74, h * 0.26);
  // Taken from the width alone, so the tag stays a true circle whatever the picture's proportions.
  // It is painted after the ingot because it overlaps the right tip.
  const double r = w * 0.2;
  p.setPen(QPen(QColor(0xff, 0xe0, 0x80), 1.2));
  p.setBrush(QColor(0xc8, 0x16, 0x1e));
  p.drawEllipse(tag, r, r);
  // A square with half-sides of 0.62r has its corners at about 0.88r from the centre, so a word
  // that fills it still stays within the round tag.
  const QRectF box(tag.x() - r * 0.62, tag.y() - r * 0.62, r * 1.24, r * 1.24);
  DrawWord(p, FittedWord(Text(entry.word), WordFont(40), box, box.height()), {.fill = QColor(0xff, 0xec, 0x9a)});
}

// Leather plates with a gold rim: the location strip of the bottom band and the small counter plate.
void PaintPlate(QImage& image, const PictureEntry&) {
  QPainter p(&image);
  Smooth(p);
  // Half the rim's width of 1.5, so that the whole rim lies inside the picture.
  const QRectF body = Area(image).adjusted(0.75, 0.75, -0.75, -0.75);
  // Low plates get flatter corners: a body 20 high has a radius of 6, and from about 26.7 upwards
  // it stays at 8. The stitching and the gloss take their smaller radii from this one to follow
  // the rim.
  const double radius = std::min(8.0, body.height() * 0.3);
  QLinearGradient leather(body.topLeft(), body.bottomLeft());
  leather.setColorAt(0, QColor(0x5a, 0x34, 0x18));
  leather.setColorAt(0.5, QColor(0x43, 0x25, 0x0f));
  leather.setColorAt(1, QColor(0x2c, 0x17, 0x08));
  p.setPen(QPen(kGold, 1.5));
  p.setBrush(leather);
  p.drawRoundedRect(body, radius, radius);
  // Stitching just inside the rim.
  p.setPen(QPen(QColor(0xe8, 0xc8, 0x84, 110), 0.8, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(body.adjusted(3, 3, -3, -3), radius - 2, radius - 2);
  // Covers the upper 45 percent of the plate and fades to nothing at its lower edge, so no line
  // shows where it ends.
  const QRectF upper = body.adjusted(2, 2, -2, -body.height() * 0.55);
  QLinearGradient gloss(upper.topLeft(), upper.bottomLeft());
  gloss.setColorAt(0, QColor(255, 255, 255, 45));
  gloss.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  p.drawRoundedRect(upper, radius - 1, radius - 1);
}

// Opens the quick phrases: a speech bubble with three dots on a small wooden key.
void PaintChatOpener(QImage& image, const PictureEntry&) {
  QPainter p(&image);
  Smooth(p);
  const QRectF body = Area(image).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient wood(body.topLeft(), body.bottomLeft());
  wood.setColorAt(0, QColor(0xf6, 0xd8, 0x8c));
  wood.setColorAt(1, QColor(0xbc, 0x7c, 0x22));
  p.setPen(QPen(QColor(0x6e, 0x42, 0x0e), 1));
  p.setBrush(wood);
  p.drawRoundedRect(body, 5, 5);
  // The bubble is 13 high and starts 7 below the body's top, whatever the picture's height. With
  // its tail it reaches 25 below that top, so the key has to be higher than this.
  const QRectF bubble(body.left() + 3.5, body.top() + 7, body.width() - 7, 13);
  QPainterPath shape;
  shape.addRoundedRect(bubble, 5, 5);
  QPainterPath tail;
  tail.moveTo(bubble.left() + 5, bubble.bottom() - 1);
  tail.lineTo(bubble.left() + 3, bubble.bottom() + 5);
  tail.lineTo(bubble.left() + 10, bubble.bottom() - 1);
  tail.closeSubpath();
  p.setPen(QPen(QColor(0x6e, 0x42, 0x0e), 1));
  p.setBrush(QColor(0xff, 0xff, 0xff));
  // The tail starts one unit inside the bubble, and joining the two paths removes the border
  // between them. Drawn one after the other, the outline would cut across the root of the tail.
  p.drawPath(shape.united(tail));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x6e, 0x42, 0x0e));
  for (int i = -1; i <= 1; ++i) p.drawEllipse(QPointF(bubble.center().x() + i * 4.5, bubble.center().y()), 1.3, 1.3);
}

// The alone mark: a red seal with the word cut out of it.
void PaintSeal(QImage& image, const PictureEntry& entry) {
  QPainter p(&image);
  Smooth(p);
  const QRectF body = Area(image).adjusted(1, 1, -1, -1);
  QRadialGradient ink(body.center() - QPointF(3, 3), body.width());
  ink.setColorAt(0, QColor(0xe0, 0x2a, 0x22));
  ink.setColorAt(1, QColor(0xa0, 0x10, 0x10));
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawRoundedRect(body, 3, 3);
  const QColor paper(0xff, 0xf0, 0xd8);
  p.setPen(QPen(paper, 1.3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(body.adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
  const QRectF box = body.adjusted(5, 5, -5, -5);
  // The word is painted in the colour of the inner frame, so it looks cut out although the seal
  // stays solid there.
  DrawWord(p, FittedWord(Text(entry.word), WordFont(48), box, box.height()), {.fill = paper});
  // Worn spots where the seal did not take the ink, fixed so every run gives the same mark.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xff, 0xf0, 0xd8, 70));
  for (int i = 0; i < 7; ++i) {
    // Across and down use a different second argument, 1 and 2, so the two coordinates of a spot
    // are drawn separately. The spots come after the word and may wear it away as well.
    const QPointF spot(body.left() + Grain(i, 1, 7) * body.width(), body.top() + Grain(i, 2, 7) * body.height());
    p.drawEllipse(spot, 0.8, 0.8);
  }
}

// The dealer mark: a gold coin with the word in red.
void PaintDealerMark(QImage& image, const PictureEntry& entry) {
  QPainter p(&image);
  Smooth(p);
  const QRectF area = Area(image);
  const QPointF centre = area.center();
  // Measured from the width, so the picture should be about as high as it is wide. The 1.5 leaves
  // room for half the outline and for the shadow, which lies one unit lower.
  const double r = area.width() / 2.0 - 1.5;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawEllipse(centre + QPointF(0, 1), r, r);
  QRadialGradient gold(centre - QPointF(r * 0.35, r * 0.35), r * 1.5);
  gold.setColorAt(0, QColor(0xff, 0xf4, 0xb0));
  gold.setColorAt(0.6, QColor(0xf0, 0xb4, 0x26));
  gold.setColorAt(1, QColor(0xa8, 0x66, 0x06));
  p.setPen(QPen(QColor(0x7a, 0x46, 0x02), 1));
  p.setBrush(gold);
  p.drawEllipse(centre, r, r);
  p.setPen(QPen(QColor(0x9a, 0x5c, 0x06), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, r - 3, r - 3);
  // The square's corners lie at about 0.78r from the centre, so the word keeps clear of the coin's
  // edge.
  const QRectF box(centre.x() - r * 0.55, centre.y() - r * 0.55, r * 1.1, r * 1.1);
  DrawWord(p, FittedWord(Text(entry.word), WordFont(48), box, box.height()),
           {.fill = QColor(0xb8, 0x10, 0x18), .shadow = QColor(0xff, 0xf8, 0xd8, 150)});
}

}  // namespace jj::assets
