// Player portraits and the speech bubbles at the seats.
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>

#include "draw_kit.h"
#include "painters.h"

namespace jj::assets {
namespace {

// A style is drawn in two passes, PaintBackHair behind the body and PaintFrontHair over the face.
// A new value needs a case in the front pass, which has no default, and one in the back pass only
// if hair shows behind the head. kBow also gets its ribbon in PaintAccessories.
enum class Hair {
  kCrop,
  kSpiky,
  kSidePart,
  kCurly,
  kBuzz,
  kCap,
  kSlick,
  kFlatTop,
  kShaggy,
  kBald,
  kLong,
  kBob,
  kPonytail,
  kBuns,
  kWavy,
  kBraids,
  kPixie,
  kSideSwept,
  kHighBun,
  kBow,
};

// Each extra is its own bit, so a look combines them with | and the painters test them with &:
// kGlasses | kMoustache is 1 + 4 = 5.
enum Extra : unsigned {
  kPlain = 0,
  kGlasses = 1,
  kBeard = 2,
  kMoustache = 4,
  kEarrings = 8,
  kBlush = 16,
  kFlower = 32,
  kHeadband = 64,
  kFreckles = 128,
};

// One row of kLooks, filled by position, so the field order must match the table. Colours are
// 0xAARRGGBB, but QColor built from a QRgb ignores the alpha byte and is opaque.
struct Look {
  QRgb background;
  QRgb skin;
  QRgb hair;
  QRgb shirt;
  QRgb accent;  // cap, headband, flower, bow, earrings
  Hair style;
  unsigned extras;
  // Read only by PaintFace, where it adds lashes and swaps the smile line for filled lips.
  bool female;
};

// m1..m10, then w1..w10.
constexpr std::array<Look, 20> kLooks = {{
    {0xff8fd3ff, 0xfff6cfae, 0xff2b2320, 0xff2f7de0, 0xffe04040, Hair::kCrop, kPlain, false},
    {0xffffd97a, 0xfff9d7b9, 0xff7a4a22, 0xffd8403a, 0xffe04040, Hair::kSpiky, kBlush, false},
    {0xffa8e6c4, 0xffe8b48c, 0xff3b2618, 0xff2e9e5b, 0xff303030, Hair::kSidePart, kGlasses, false},
    {0xffc9b8ff, 0xffa86f45, 0xff1c1412, 0xfff08c2a, 0xffe04040, Hair::kCurly, kPlain, false},
    {0xffffc0a0, 0xffd39a6a, 0xff2a1e18, 0xff24407a, 0xffe04040, Hair::kBuzz, kBeard, false},
    {0xff7fd6cf, 0xfff6cfae, 0xff5a3a1e, 0xfff0f0f0, 0xffd83a3a, Hair::kCap, kPlain, false},
    {0xffffb3c8, 0xffe8b48c, 0xff15110f, 0xff7a44c8, 0xff202020, Hair::kSlick, kGlasses, false},
    {0xff9ec4ff, 0xffd39a6a, 0xff1a1410, 0xfff4c430, 0xffe04040, Hair::kFlatTop, kPlain, false},
    {0xffffbe6e, 0xfff9d7b9, 0xffe3b55a, 0xff1f9e9a, 0xffe84a5f, Hair::kShaggy, kHeadband, false},
    {0xffc8e8a0, 0xfff0c8a4, 0xffb8b8b8, 0xff8a5a32, 0xff5a4030, Hair::kBald, kGlasses | kMoustache, false},
    {0xffb8dcff, 0xfff9d7b9, 0xff1e1614, 0xffff7eb0, 0xffffd23f, Hair::kLong, kBlush, true},
    {0xffffb19c, 0xfff6cfae, 0xff6a3e1e, 0xffffd23f, 0xffffd23f, Hair::kBob, kBlush, true},
    {0xffd8c4ff, 0xfff0c8a4, 0xffa4461e, 0xff1fb5a4, 0xfff2c230, Hair::kPonytail, kBlush | kEarrings, true},
    {0xffb4ecd0, 0xfff9d7b9, 0xff1a1412, 0xffe0344a, 0xffffd23f, Hair::kBuns, kBlush, true},
    {0xffffd3a8, 0xfff6cfae, 0xffe8c06a, 0xff3a78e0, 0xff40c0ff, Hair::kWavy, kEarrings | kBlush, true},
    {0xff8ee0e8, 0xff8a5634, 0xff20140e, 0xffff9a2e, 0xffffd23f, Hair::kBraids, kBlush, true},
    {0xfffff08a, 0xfff9d7b9, 0xffc2401c, 0xff3fae4a, 0xffffd23f, Hair::kPixie, kFreckles, true},
    {0xffffc2e0, 0xffe8b48c, 0xff17110f, 0xff9a4ad8, 0xffff5a8a, Hair::kSideSwept, kFlower | kBlush, true},
    {0xffeedcb0, 0xffd39a6a, 0xff4a2c18, 0xff2a3f7a, 0xfff2c230, Hair::kHighBun, kEarrings | kGlasses, true},
    {0xffc9c2ff, 0xfff6cfae, 0xff7b3f20, 0xffffd6e4, 0xffe8344a, Hair::kBow, kBlush, true},
}};

// Portraits are drawn on an 85 × 90 grid and scaled to the stored size.
constexpr double kW = 85;
constexpr double kH = 90;
const QPointF kHeadCentre(42.5, 41);
// With these radii the head spans x 26 to 59 and y 21.5 to 60.5, the range that the literal
// coordinates of face and hair are fitted to.
constexpr double kHeadRx = 16.5;
constexpr double kHeadRy = 19.5;

QPainterPath Ellipse(const QPointF& c, double rx, double ry) {
  QPainterPath p;
  p.addEllipse(c, rx, ry);
  return p;
}

// A cutting tool: intersecting with it keeps what lies above y, subtracting it keeps what lies
// below. It starts at -10 so that nothing reaching a little over the top edge is lost, but it also
// trims anything outside x 0 to kW.
QPainterPath Above(double y) {
  QPainterPath p;
  p.addRect(QRectF(0, -10, kW, y + 10));
  return p;
}

// The hair that covers the crown of the head down to a hairline, slightly fuller than the skull.
QPainterPath Crown(double hairline, double fullness = 1.5) {
  // The ellipse sits 1.5 higher than the skull. At the default fullness its top is at 18.5 against
  // 21.5 for the head, so three units of hair stand above the scalp.
  return Ellipse(kHeadCentre + QPointF(0, -1.5), kHeadRx + fullness, kHeadRy + fullness).intersected(Above(hairline));
}

// Hair framing the face at the temples: a band along the sides of the head down to the given height.
QPainterPath Sideburns(double bottom) {
  // The inner ellipse is narrower and sits lower, so subtracting it leaves a band about four units
  // thick at the sides and top, open below. Callers unite it with Crown, which covers the top
  // part.
  const QPainterPath outer = Ellipse(kHeadCentre + QPointF(0, -1), kHeadRx + 1.2, kHeadRy + 1);
  const QPainterPath inner = Ellipse(kHeadCentre + QPointF(0, 2), kHeadRx - 3, kHeadRy);
  return outer.subtracted(inner).intersected(Above(bottom));
}

// Long hair that falls behind the head and onto the shoulders.
QPainterPath LongBack(double bottom, double width) {
  QPainterPath p;
  // The sides flare by 2 at the hem, and the hem's curve sags halfway to its control point:
  // LongBack(80, 40) runs from 22.5 to 62.5 at y 40, from 20.5 to 64.5 at y 80, and reaches down
  // to 82 in the middle.
  const double l = kHeadCentre.x() - width / 2;
  const double r = kHeadCentre.x() + width / 2;
  p.moveTo(l, 40);
  p.cubicTo(l - 1, 22, 30, 17, 42.5, 17);
  p.cubicTo(55, 17, r + 1, 22, r, 40);
  p.lineTo(r + 2, bottom);
  p.quadTo(42.5, bottom + 4, l - 2, bottom);
  p.closeSubpath();
  return p;
}

// A straight fringe across the forehead.
QPainterPath Bangs(double line) { return Crown(line, 2).united(Sideburns(46)); }

// An edge with zero alpha means no outline. The pen and brush stay set afterwards, so code that
// draws directly after a Fill has to choose its own.
void Fill(QPainter& p, const QPainterPath& path, const QColor& colour, const QColor& edge = Qt::transparent) {
  p.setPen(edge.alpha() ? QPen(edge, 0.8) : QPen(Qt::NoPen));
  p.setBrush(colour);
  p.drawPath(path);
}

// Runs before the body and head, which then cover the middle of these shapes and leave only what
// sticks out around them.
void PaintBackHair(QPainter& p, const Look& look) {
  const QColor hair(look.hair);
  const QColor edge = Shade(hair, 0.3);
  switch (look.style) {
    case Hair::kLong:
    case Hair::kBow:
      Fill(p, LongBack(80, 40), hair, edge);
      break;
    case Hair::kSideSwept:
      Fill(p, LongBack(76, 40), hair, edge);
      break;
    case Hair::kWavy: {
      QPainterPath wave = LongBack(76, 42);
      // The circles are 8.4 across but only 6.5 apart, so they overlap into a scalloped edge from
      // y 44 to 76.5. The winding rule keeps the overlaps solid, and simplified() removes the
      // inner lines that the edge pen would otherwise trace.
      for (int i = 0; i < 6; ++i) {
        wave.addEllipse(QPointF(20.5, 44 + i * 6.5), 4.2, 4.2);
        wave.addEllipse(QPointF(64.5, 44 + i * 6.5), 4.2, 4.2);
      }
      wave.setFillRule(Qt::WindingFill);
      Fill(p, wave.simplified(), hair, edge);
      break;
    }
    case Hair::kBob:
      Fill(p, Ellipse(kHeadCentre + QPointF(0, 1), 22, 23.5).intersected(Above(62)), hair, edge);
      break;
    case Hair::kPonytail: {
      // The ellipse is drawn around the origin so that it turns about its own centre; the negative
      // angle swings its lower end to the right, away from the neck. Without the restore,
      // everything painted later would be shifted and tilted too.
      p.save();
      p.translate(64, 52);
      p.rotate(-18);
      Fill(p, Ellipse(QPointF(0, 0), 6.5, 16), hair, edge);
      p.restore();
      break;
    }
    case Hair::kBuns:
      Fill(p, Ellipse(QPointF(28, 23), 8, 8), hair, edge);
      Fill(p, Ellipse(QPointF(57, 23), 8, 8), hair, edge);
      break;
    case Hair::kHighBun:
      Fill(p, Ellipse(QPointF(42.5, 17), 9, 8), hair, edge);
      break;
    case Hair::kShaggy:
      Fill(p, LongBack(58, 38), hair, edge);
      break;
    // These styles have nothing behind the head. kBraids is among them because its braids hang
    // over the shirt and belong to the front pass.
    default:
      break;
  }
}

void PaintBody(QPainter& p, const Look& look) {
  const QColor skin(look.skin);
  const QColor shirt(look.shirt);
  QPainterPath body;
  // The path runs one unit past the bottom of the grid, so the outline along its lower edge falls
  // outside the tile's clip and the shirt seems to continue.
  body.moveTo(5, kH + 1);
  body.cubicTo(5, 76, 15, 68, 30, 66);
  body.lineTo(55, 66);
  body.cubicTo(70, 68, 80, 76, 80, kH + 1);
  body.closeSubpath();
  QLinearGradient cloth(0, 66, 0, kH);
  cloth.setColorAt(0, Lift(shirt, 0.12));
  cloth.setColorAt(1, Shade(shirt, 0.12));
  p.setPen(QPen(Shade(shirt, 0.35), 0.8));
  p.setBrush(cloth);
  p.drawPath(body);
  QPainterPath neck;
  // The neck reaches from y 54, behind the chin at 60.5, to 69, inside the shirt. PaintHead later
  // covers its upper end, so no gap can open between head and body.
  neck.addRoundedRect(QRectF(36.5, 54, 12, 15), 4, 4);
  Fill(p, neck, Shade(skin, 0.08));
  QPainterPath opening;  // the open collar
  opening.moveTo(35, 66);
  opening.lineTo(42.5, 76);
  opening.lineTo(50, 66);
  opening.closeSubpath();
  Fill(p, opening, Shade(skin, 0.04));
  // Traces the two sides of the opening with a light, rounded line that hides the joint between
  // skin and cloth.
  p.setPen(QPen(Lift(shirt, 0.5), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{33, 65.5}, {42.5, 77}, {52, 65.5}}));
}

void PaintHead(QPainter& p, const Look& look) {
  const QColor skin(look.skin);
  const QColor edge = Shade(skin, 0.25);
  // The ears are centred on the widest points of the head, x 26 and 59, and drawn before the face,
  // which hides their inner halves.
  for (double side : {-1.0, 1.0}) Fill(p, Ellipse(kHeadCentre + QPointF(side * 16.5, 2.5), 3.6, 5), skin, edge);
  if (look.extras & kEarrings) {
    for (double side : {-1.0, 1.0}) {
      Fill(p, Ellipse(kHeadCentre + QPointF(side * 16.8, 9.5), 1.8, 1.8), QColor(look.accent), Shade(look.accent, 0.4));
    }
  }
  // The gradient's centre is moved up and to the left of the head's, so the light seems to fall
  // from that side.
  QRadialGradient face(kHeadCentre + QPointF(-4, -5), kHeadRy * 1.3);
  face.setColorAt(0, Lift(skin, 0.12));
  face.setColorAt(1, skin);
  p.setPen(QPen(edge, 0.8));
  p.setBrush(face);
  p.drawEllipse(kHeadCentre, kHeadRx, kHeadRy);
}

void PaintFace(QPainter& p, const Look& look) {
  const QColor skin(look.skin);
  // The one grey in kLooks is matched by its exact value and darkened more, from 184 to about 129
  // per channel instead of 166, so that pale brows still show on the skin. Changing that hair
  // colour in the table also ends this special case.
  const QColor brow = Shade(QColor(look.hair), look.hair == 0xffb8b8b8 ? 0.3 : 0.1);
  const QColor eye(0x2a, 0x1c, 0x16);
  for (double x : {36.0, 49.0}) {
    Fill(p, Ellipse(QPointF(x, 43), 2.3, 2.9), eye);
    // The highlight is shifted the same way in both eyes rather than mirrored, as a single light
    // would place it.
    Fill(p, Ellipse(QPointF(x + 0.8, 41.9), 0.85, 0.85), QColor(0xff, 0xff, 0xff));
    if (look.female) {  // lashes
      p.setPen(QPen(eye, 0.9, Qt::SolidLine, Qt::RoundCap));
      // Lashes point away from the nose: the left eye at x 36 gets a stroke from 33.9 to 32.4, and
      // the right eye mirrors it.
      const double side = x < 42 ? -1 : 1;
      p.drawLine(QPointF(x + side * 2.1, 41.4), QPointF(x + side * 3.6, 40.2));
    }
  }
  p.setPen(QPen(brow, 1.6, Qt::SolidLine, Qt::RoundCap));
  // drawPath fills open curves as well, and the last Fill left the white of the eye highlight as
  // the brush. Without this line the brows and nose would be painted as white slivers.
  p.setBrush(Qt::NoBrush);
  QPainterPath brows;
  brows.moveTo(32.5, 38);
  brows.quadTo(36, 35.6, 39.5, 37.2);
  brows.moveTo(45.5, 37.2);
  brows.quadTo(49, 35.6, 52.5, 38);
  p.drawPath(brows);
  QPainterPath nose;
  nose.moveTo(42.2, 45.5);
  nose.quadTo(44.6, 48.8, 41.8, 49.6);
  p.setPen(QPen(Shade(skin, 0.3), 1.1, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(nose);
  if (look.extras & kBlush) {
    for (double x : {31.0, 54.0}) Fill(p, Ellipse(QPointF(x, 49.5), 3.6, 2.1), QColor(0xff, 0x6f, 0x7f, 80));
  }
  if (look.extras & kFreckles) {
    for (const QPointF& spot : {QPointF(30, 48), QPointF(32.5, 49), QPointF(52.5, 49), QPointF(55, 48)}) {
      Fill(p, Ellipse(spot, 0.6, 0.6), QColor(0xb0, 0x60, 0x38));
    }
  }
  if (look.extras & kBeard) {
    // A slightly enlarged head with everything above y 47 removed leaves the jaw. The ellipse
    // taken out next makes room for the mouth, which is 10 wide, just like the hole, and is drawn
    // afterwards.
    QPainterPath beard = Ellipse(kHeadCentre, kHeadRx + 0.8, kHeadRy + 1).subtracted(Above(47));
    beard = beard.subtracted(Ellipse(QPointF(42.5, 54), 5, 2.4));
    Fill(p, beard, WithAlpha(QColor(look.hair), 230));
  }
  QPainterPath mouth;
  if (look.female) {
    // Two curves between the same corners enclose the lips: the upper one dips to y 54.1 in the
    // middle and the lower one to 55.7.
    mouth.moveTo(38.5, 53.2);
    mouth.quadTo(42.5, 55.0, 46.5, 53.2);
    mouth.quadTo(42.5, 58.2, 38.5, 53.2);
    Fill(p, mouth, QColor(0xe0, 0x4a, 0x62), QColor(0xa8, 0x2a, 0x40));
  } else {
    mouth.moveTo(37.5, 53);
    mouth.quadTo(42.5, 57.8, 47.5, 53);
    p.setPen(QPen(QColor(0x8a, 0x3a, 0x2a), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
  }
  // Comes after the mouth so that its hair lies over the upper lip.
  if (look.extras & kMoustache) {
    QPainterPath m;
    m.moveTo(42.5, 50.4);
    m.cubicTo(39, 49.2, 35.5, 50.5, 35, 52.8);
    m.cubicTo(38, 51.8, 40.5, 52.6, 42.5, 51.8);
    m.cubicTo(44.5, 52.6, 47, 51.8, 50, 52.8);
    m.cubicTo(49.5, 50.5, 46, 49.2, 42.5, 50.4);
    Fill(p, m, Shade(QColor(look.hair), 0.25));
  }
}

// Paints over the finished face. Parts of a hairstyle are united before they are filled, so the
// edge pen follows the outer contour only and draws no lines where crown, sideburns and fringe
// meet.
void PaintFrontHair(QPainter& p, const Look& look) {
  const QColor hair(look.hair);
  const QColor edge = Shade(hair, 0.3);
  switch (look.style) {
    case Hair::kCrop:
      Fill(p, Crown(31.5).united(Sideburns(41)), hair, edge);
      break;
    case Hair::kSpiky: {
      QPainterPath spikes = Crown(31.5).united(Sideburns(40));
      QPolygonF tips;
      tips << QPointF(25, 30);
      // Odd points are the valleys at y 21, even ones the tips at 14 + |3 - i|, which gives 17,
      // 15, 15 and 17. The spikes are therefore highest near the middle.
      for (int i = 0; i <= 6; ++i) {
        tips << QPointF(27 + i * 5.2, i % 2 ? 21 : 14 + std::abs(3 - i));
      }
      tips << QPointF(60, 30);
      QPainterPath top;
      top.addPolygon(tips);
      top.closeSubpath();
      Fill(p, spikes.united(top), hair, edge);
      break;
    }
    case Hair::kSidePart: {
      QPainterPath sweep = Crown(30).united(Sideburns(41));
      QPainterPath fringe;
      fringe.moveTo(26, 33);
      fringe.cubicTo(30, 20, 50, 18, 60, 30);
      fringe.cubicTo(52, 28, 42, 29, 36, 36);
      fringe.cubicTo(33, 33, 29, 33, 26, 33);
      Fill(p, sweep.united(fringe), hair, edge);
      p.setPen(QPen(Lift(hair, 0.25), 1));
      p.drawLine(QPointF(33, 24), QPointF(36, 30));
      break;
    }
    case Hair::kCurly: {
      QPainterPath curls = Crown(31);
      for (int i = 0; i <= 8; ++i) {
        // acos(-1) is pi, so the angle runs from pi to 2 pi. With y growing downwards that is the
        // upper half of the head, from the left temple over the top (i = 4, centre at y 20.5) to
        // the right one.
        const double a = std::acos(-1.0) * (1.0 + i / 8.0);
        curls.addEllipse(kHeadCentre + QPointF(std::cos(a) * 17, std::sin(a) * 18.5 - 2), 5.2, 5.2);
      }
      curls.setFillRule(Qt::WindingFill);
      Fill(p, curls.simplified(), hair, edge);
      break;
    }
    case Hair::kBuzz:
      // Hardly fuller than the skull, slightly transparent and without an edge, so the skin
      // shimmers through like stubble.
      Fill(p, Crown(31.5, 0.4).united(Sideburns(40)), WithAlpha(hair, 215));
      break;
    case Hair::kCap: {
      Fill(p, Sideburns(41), hair, edge);
      const QColor cap(look.accent);
      // The dome is cut off flat at y 33, where the brim starts. The brim is filled afterwards to
      // cover that cut, and it runs on to x 68, past the side of the head at 59, so the cap faces
      // right.
      const QPainterPath dome = Ellipse(kHeadCentre + QPointF(0, -5), 18.5, 16).intersected(Above(33));
      Fill(p, dome, cap, Shade(cap, 0.35));
      QPainterPath brim;
      brim.moveTo(24.5, 33);
      brim.quadTo(50, 29, 68, 35.5);
      brim.quadTo(50, 37.5, 24.5, 35);
      brim.closeSubpath();
      Fill(p, brim, Shade(cap, 0.15), Shade(cap, 0.4));
      Fill(p, Ellipse(QPointF(42.5, 21.8), 2, 1.4), Shade(cap, 0.25));
      break;
    }
    case Hair::kSlick: {
      QPainterPath slick = Crown(30.5).united(Sideburns(40));
      slick.addEllipse(QPointF(36, 24), 9, 5.5);
      slick.setFillRule(Qt::WindingFill);
      Fill(p, slick.simplified(), hair, edge);
      p.setPen(QPen(QColor(255, 255, 255, 110), 1.4, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this
      // shine starts at 30 degrees and sweeps 110, ending at 140.
      p.drawArc(QRectF(30, 20, 22, 12), 30 * 16, 110 * 16);
      break;
    }
    case Hair::kFlatTop: {
      QPainterPath flat = Crown(31.5).united(Sideburns(40));
      flat.addRoundedRect(QRectF(26, 13, 33, 16), 3, 3);
      flat.setFillRule(Qt::WindingFill);
      Fill(p, flat.simplified(), hair, edge);
      break;
    }
    case Hair::kShaggy: {
      QPainterPath shag = Crown(30).united(Sideburns(47));
      QPolygonF strands;
      strands << QPointF(25, 30);
      // Even points hang down to y 38 and odd ones return to 30, which makes four pointed locks
      // over the forehead.
      for (int i = 0; i <= 7; ++i) strands << QPointF(27 + i * 4.4, i % 2 ? 30 : 38);
      strands << QPointF(60, 30);
      QPainterPath fringe;
      fringe.addPolygon(strands);
      fringe.closeSubpath();
      Fill(p, shag.united(fringe), hair, edge);
      break;
    }
    case Hair::kBald: {
      // No Crown here: two separate tufts at the temples, 15.5 to either side of the middle, leave
      // the scalp bare for the shine below.
      QPainterPath tufts;
      tufts.addEllipse(QPointF(27, 36), 3.5, 6);
      tufts.addEllipse(QPointF(58, 36), 3.5, 6);
      Fill(p, tufts, hair, edge);
      p.setPen(QPen(QColor(255, 255, 255, 120), 2, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(32, 24, 14, 10), 60 * 16, 70 * 16);
      break;
    }
    // These four share one fringe and differ in what PaintBackHair put behind the head, and kBow
    // also in its ribbon.
    case Hair::kLong:
    case Hair::kBow:
    case Hair::kWavy:
    case Hair::kBob:
      Fill(p, Bangs(33.5), hair, edge);
      break;
    case Hair::kPonytail:
    case Hair::kHighBun:
      Fill(p, Crown(29.5).united(Sideburns(42)), hair, edge);
      break;
    case Hair::kBuns: {
      Fill(p, Crown(30.5).united(Sideburns(44)), hair, edge);
      p.setPen(QPen(Lift(hair, 0.25), 1));
      p.drawLine(QPointF(42.5, 21), QPointF(42.5, 29));
      break;
    }
    case Hair::kBraids: {
      for (double x : {25.5, 59.5}) {
        // Five beads, 6.2 apart and 7.2 across, overlap into a plait from y 50 to 74.8. Each is
        // filled separately so that its edge stays visible as a strand, and the tie at 80.5 closes
        // the end.
        for (int i = 0; i < 5; ++i) Fill(p, Ellipse(QPointF(x, 50 + i * 6.2), 3.6, 3.6), hair, edge);
        Fill(p, Ellipse(QPointF(x, 80.5), 2.4, 1.6), QColor(look.accent), Shade(look.accent, 0.4));
      }
      Fill(p, Crown(31).united(Sideburns(46)), hair, edge);
      p.setPen(QPen(Lift(hair, 0.25), 1));
      p.drawLine(QPointF(42.5, 21), QPointF(42.5, 30));
      break;
    }
    case Hair::kPixie: {
      QPainterPath pixie = Crown(30).united(Sideburns(42));
      QPainterPath fringe;
      fringe.moveTo(25, 31);
      fringe.cubicTo(28, 22, 48, 20, 58, 27);
      fringe.lineTo(47, 37);
      fringe.lineTo(44, 33);
      fringe.lineTo(38, 37);
      fringe.lineTo(35, 33);
      fringe.closeSubpath();
      Fill(p, pixie.united(fringe), hair, edge);
      break;
    }
    case Hair::kSideSwept: {
      QPainterPath sweep = Crown(29).united(Sideburns(46));
      QPainterPath fringe;
      fringe.moveTo(27, 30);
      fringe.cubicTo(35, 20, 55, 22, 60.5, 45);
      fringe.cubicTo(56, 36, 48, 32, 40, 33);
      fringe.closeSubpath();
      Fill(p, sweep.united(fringe), hair, edge);
      break;
    }
  }
}

// Runs last so that glasses, band, flower and ribbon lie on top of the hair. The ribbon depends on
// the hairstyle, the others on bits in extras.
void PaintAccessories(QPainter& p, const Look& look) {
  const QColor accent(look.accent);
  if (look.extras & kGlasses) {
    p.setPen(QPen(QColor(0x26, 0x20, 0x1c), 1.3));
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawRoundedRect(QRectF(30.5, 39, 11, 8.5), 3, 3);
    p.drawRoundedRect(QRectF(43.5, 39, 11, 8.5), 3, 3);
    p.drawLine(QPointF(41.5, 42), QPointF(43.5, 42));
  }
  if (look.extras & kHeadband) {
    // Subtracting a copy shifted down by 3.5 leaves a crescent that is 3.5 thick at the top and
    // thins towards the sides, like a band wrapped round a head. The cut at y 36 removes the thin
    // ends.
    const QPainterPath band =
        Ellipse(kHeadCentre + QPointF(0, -1.5), kHeadRx + 2, kHeadRy + 2)
            .subtracted(Ellipse(kHeadCentre + QPointF(0, -1.5), kHeadRx + 2, kHeadRy + 2).translated(0, 3.5))
            .intersected(Above(36));
    Fill(p, band, accent, Shade(accent, 0.35));
  }
  if (look.extras & kFlower) {
    const QPointF c(29, 27);
    for (int i = 0; i < 5; ++i) {
      const double a = i * 2 * std::acos(-1.0) / 5;
      Fill(p, Ellipse(c + QPointF(std::cos(a) * 3.2, std::sin(a) * 3.2), 2.6, 2.6), accent, Shade(accent, 0.3));
    }
    // Filled after the five petals, which are 72 degrees apart, to cover the place where they
    // meet.
    Fill(p, Ellipse(c, 1.8, 1.8), QColor(0xff, 0xe0, 0x60));
  }
  if (look.style == Hair::kBow) {
    const QPointF c(55, 22);
    QPainterPath bow;
    bow.moveTo(c);
    bow.lineTo(c + QPointF(-7, -5));
    bow.lineTo(c + QPointF(-7, 5));
    bow.closeSubpath();
    bow.moveTo(c);
    bow.lineTo(c + QPointF(7, -5));
    bow.lineTo(c + QPointF(7, 5));
    bow.closeSubpath();
    Fill(p, bow, accent, Shade(accent, 0.35));
    Fill(p, Ellipse(c, 2.2, 2.2), Shade(accent, 0.15), Shade(accent, 0.4));
  }
}

}  // namespace

void PaintPortrait(QImage& image, const PictureEntry& entry) {
  // A variant below 0 falls back to the first look and one above 19 to the last, so the index
  // stays inside the table. The 19 must follow the table's size.
  const Look& look = kLooks[std::clamp(entry.variant, 0, 19)];
  QPainter p(&image);
  Smooth(p);
  const QRectF area = Area(image);
  // From here on all coordinates are grid units; an area of 170 by 180 gives a factor of 2 both
  // ways. Pen widths scale along with the shapes.
  p.scale(area.width() / kW, area.height() / kH);
  // The half-unit inset leaves room for the outer half of the border pen, which is 1 wide.
  const QRectF tile(0.5, 0.5, kW - 1, kH - 1);
  QPainterPath tileShape;
  tileShape.addRoundedRect(tile, 9, 9);
  QLinearGradient back(0, 0, 0, kH);
  back.setColorAt(0, Lift(QColor(look.background), 0.35));
  back.setColorAt(1, QColor(look.background));
  p.setPen(Qt::NoPen);
  p.setBrush(back);
  p.drawPath(tileShape);
  // Trims the halo, hair and shoulders to the rounded corners.
  p.setClipPath(tileShape);
  QRadialGradient halo(kHeadCentre, 40);
  // The gradient reaches zero alpha at the same radius of 40 as the ellipse, so the halo has no
  // visible rim.
  halo.setColorAt(0, QColor(255, 255, 255, 120));
  halo.setColorAt(1, QColor(255, 255, 255, 0));
  p.setBrush(halo);
  p.drawEllipse(kHeadCentre, 40, 40);

  // The order is the depth order, back to front: each call covers part of what earlier ones drew.
  // Swapping two of them would put hair under the skin or the shirt over the chin.
  PaintBackHair(p, look);
  PaintBody(p, look);
  PaintHead(p, look);
  PaintFace(p, look);
  PaintFrontHair(p, look);
  PaintAccessories(p, look);

  // The clip would cut away the outer half of the border, and the border has to come last to cover
  // the edges of hair and shirt.
  p.setClipping(false);
  p.setPen(QPen(Shade(QColor(look.background), 0.35), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(tileShape);
}

namespace {

// One ink sets the mood of a bubble: PaintBubble derives the border and the word's shadow from it
// and fills the word with it. Tones without a case get a neutral dark grey.
QColor BubbleInk(Tone tone) {
  switch (tone) {
    case Tone::kPass:
      return {0x55, 0x5e, 0x6c};
    case Tone::kKick:
      return {0xd0, 0x1c, 0x28};
    case Tone::kSurrender:
      return {0x4a, 0x5a, 0x70};
    case Tone::kDeclare:
      return {0xe0, 0x6a, 0x00};
    case Tone::kSeize:
      return {0x86, 0x24, 0xc4};
    case Tone::kOpening:
      return {0xc0, 0x10, 0x1c};
    case Tone::kAlone:
      return {0xa0, 0x08, 0x10};
    default:
      return {0x30, 0x30, 0x30};
  }
}

}  // namespace

// A rounded cloud with a tail towards the speaker's seat and the word large in the middle.
void PaintBubble(QImage& image, const PictureEntry& entry) {
  QPainter p(&image);
  Smooth(p);
  const double w = Area(image).width();
  const double h = Area(image).height();
  // For bubbles the variant holds the direction of the tail, not an index into kLooks.
  const auto pointing = static_cast<Pointing>(entry.variant);
  QRectF body;
  QPolygonF tail;
  switch (pointing) {
    case Pointing::kDown:
      body = QRectF(3, 3, w - 7, h * 0.74);
      // The tail's base starts 4 inside the body so that the two shapes overlap and unite cleanly.
      // For a 200 by 100 picture the body ends at y 77, the base lies at 73 and the tip at (16,
      // 97).
      tail << QPointF(w * 0.2, body.bottom() - 4) << QPointF(w * 0.08, h - 3) << QPointF(w * 0.38, body.bottom() - 4);
      break;
    case Pointing::kLeft:
      // The body's right edge lands on w - 4, as in the case above, which leaves space for half
      // the pen and the shadow's offset. The tip lies near the top, so the tail points up and to
      // the left.
      body = QRectF(w * 0.15, 3, w * 0.85 - 4, h * 0.82);
      tail << QPointF(body.left() + 4, h * 0.24) << QPointF(2, h * 0.08) << QPointF(body.left() + 4, h * 0.5);
      break;
    case Pointing::kRight:
      body = QRectF(3, 3, w * 0.85 - 4, h * 0.82);
      tail << QPointF(body.right() - 4, h * 0.24) << QPointF(w - 3, h * 0.08) << QPointF(body.right() - 4, h * 0.5);
      break;
  }
  QPainterPath shape;
  shape.addRoundedRect(body, 18, 18);
  QPainterPath tip;
  tip.addPolygon(tail);
  tip.closeSubpath();
  // Uniting body and tail removes the line between them, so the border runs round both in one
  // stroke.
  shape = shape.united(tip);
  const QColor ink = BubbleInk(entry.tone);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawPath(shape.translated(1.5, 2));
  QLinearGradient paper(body.topLeft(), body.bottomLeft());
  paper.setColorAt(0, QColor(0xff, 0xff, 0xff));
  paper.setColorAt(1, QColor(0xee, 0xf2, 0xf7));
  p.setPen(QPen(Shade(ink, 0.1), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(paper);
  p.drawPath(shape);
  // The insets leave 76% of the body's width and 68% of its height. The height limit passed below
  // is 56%, so short words stop at that limit and long ones at the width.
  const QRectF wordBox =
      body.adjusted(body.width() * 0.12, body.height() * 0.16, -body.width() * 0.12, -body.height() * 0.16);
  // The 64 only sets the size at which the glyph outlines are made; FittedWord rescales them to
  // the box.
  const QPainterPath word = FittedWord(Text(entry.word), WordFont(64), wordBox, body.height() * 0.56);
  DrawWord(p, word,
           {.fill = ink,
            .outline = QColor(0xff, 0xff, 0xff),
            .outlineWidth = 3,
            .shadow = WithAlpha(Shade(ink, 0.5), 90),
            .shadowOffset = {1.5, 1.5}});
}

}  // namespace jj::assets
