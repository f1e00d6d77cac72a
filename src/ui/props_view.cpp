/*
 * Draws what the plug-in puts on the table with one growing pool of image controls, ImgProp, whose
 * members stand in the prop row or serve as treasure boxes. Members are created hidden and stay in
 * the pool; hiding one does not remove it. The prop row uses scaled constants, while boxes and the
 * label take their places from plug-in numbers. Opening a box runs through Slide, which lets other
 * events in, so the props state may change before it returns.
 */
#include "ui/props_view.h"

#include <algorithm>
#include <cmath>

#include "platform/codepage.h"
#include "table/seat_texts.h"
#include "ui/table_face.h"

namespace jj {

namespace {

// The own props stand in a row above the own seat's name.
constexpr double kPropRowLeft = 120, kPropRowTop = 628, kPropStep = 40, kPropSide = 32;
constexpr int kMoveSteps = 5;
constexpr int kMoveWaitMs = 37;

// Moves the box in equal steps, the window handling events after each. False when the round was
// cleared away meanwhile.
bool Slide(TableFace& face, Control& box, double toLeft, double toTop) {
  // Taken before the first wait, because an event handled during Wait can start or clear a round.
  // Once the number differs, the box belongs to another state and must not be moved again.
  const std::uint64_t round = face.props.round;
  const double fromLeft = box.left(), fromTop = box.top();
  for (int step = 1; step <= kMoveSteps; ++step) {
    // Each place is worked out from the starting point, not from the last step, so rounding does
    // not build up. From 100 to 200 the box stands at 120, 140, 160, 180 and 200.
    box.Move(fromLeft + (toLeft - fromLeft) * step / kMoveSteps, fromTop + (toTop - fromTop) * step / kMoveSteps);
    face.platform.Wait(kMoveWaitMs);
    if (face.props.round != round) return false;
  }
  return true;
}

}  // namespace

void AddPropMembers(TableFace& face, std::size_t count) {
  auto& p = face.props;
  auto& m = face.MainForm;
  // Starts from the current size, so a count already reached adds nothing and a member's index
  // equals its place in the vector.
  while (p.ImgProp.size() < count) {
    const int index = static_cast<int>(p.ImgProp.size());
    Control& c = m.form.Add(ControlKind::kImage, "ImgProp", index, m.Pic1);
    c.SetStretch(true);
    c.SetCursor(Cursor::kHand);
    c.SetVisible(false);
    c.SetEnabled(false);
    p.ImgProp.push_back(&c);
  }
}

void HidePropMembers(TableFace& face) {
  for (Control* c : face.props.ImgProp) {
    c->SetVisible(false);
    c->SetEnabled(false);
  }
}

Control& PropLabel(TableFace& face) {
  auto& p = face.props;
  if (!p.LbProp) {
    auto& m = face.MainForm;
    p.LbProp = &m.form.Add(ControlKind::kLabel, "LbProp", -1, m.Pic1);
    p.LbProp->SetVisible(false);
    p.LbProp->SetFontSize(12);
    p.LbProp->SetForeColor(0xFFFF00);
  }
  return *p.LbProp;
}

void ClearPropLabel(TableFace& face) {
  if (!face.props.LbProp) return;
  face.props.LbProp->SetCaption("");
  face.props.LbProp->SetVisible(false);
}

void ShowPluginLabel(TableFace& face, std::string_view text, const JjPluginNumbers& geometry,
                     const JjPluginNumbers& values) {
  Control& label = PropLabel(face);
  const int* g = geometry.values;
  label.Move(g[2], g[3], std::max(g[0], 0), std::max(g[1], 0));
  // The count is the plug-in's own, so it is held to the array's capacity before it decides which
  // values may be read.
  const int count = std::clamp(values.count, 0, JJ_PLUGIN_ARRAY);
  const int* v = values.values;
  // A missing or out-of-range size leaves the label's present size, and the colour below works the
  // same way. Values 0 and 1 are timing and are not used here.
  if (count > 2 && v[2] >= 1 && v[2] <= 72) label.SetFontSize(v[2]);
  if (count > 3 && v[3] >= 0 && v[3] <= 0xFFFFFF) label.SetForeColor(static_cast<std::uint32_t>(v[3]));
  if (count > 4) label.SetAlignment(v[4] == 1 ? Align::kRight : v[4] == 2 ? Align::kCenter : Align::kLeft);
  label.SetCaption(text);
  label.SetVisible(true);
  face.MainForm.form.BringToFront(label);
}

void ShowOwnProp(TableFace& face, std::size_t prop) {
  auto& p = face.props;
  const double sx = face.ui.ScaleX, sy = face.ui.ScaleY;
  Control& c = *p.ImgProp[prop];
  c.SetPicture(p.propPictures[prop]);
  const double slot = static_cast<double>(prop);
  // The prop's index sets its slot: index 2 has its left edge at 120 + 40 * 2 = 200 before
  // scaling.
  c.Move((kPropRowLeft + kPropStep * slot) * sx, kPropRowTop * sy, kPropSide * sx, kPropSide * sy);
  c.SetVisible(true);
  c.SetEnabled(true);
  face.MainForm.form.BringToFront(c);
}

void ShowBankButton(TableFace& face) {
  auto& m = face.MainForm;
  m.Bank->SetVisible(true);
  m.form.BringToFront(*m.Bank);
}

Control* BoxMember(TableFace& face, int box) {
  auto& p = face.props;
  // Both limits count: the pool can hold more members than the running plug-in uses, and those
  // left over must not appear as boxes.
  if (box < 0 || static_cast<std::size_t>(box) >= p.loadedMembers ||
      static_cast<std::size_t>(box) >= p.ImgProp.size()) {
    return nullptr;
  }
  return p.ImgProp[static_cast<std::size_t>(box)];
}

void ShowClosedBox(TableFace& face, int box, bool enabled) {
  auto& p = face.props;
  Control* c = BoxMember(face, box);
  if (!c) return;
  // Left and top values lie 15 elements apart, so box 7 reads elements 7 and 22.
  c->Move(p.boxPositions[static_cast<std::size_t>(box)], p.boxPositions[static_cast<std::size_t>(15 + box)], p.boxWidth,
          p.boxHeight);
  c->SetPicture(p.closedBoxPicture);
  c->SetVisible(true);
  c->SetEnabled(enabled);
  face.MainForm.form.BringToFront(*c);
}

void ShowBoxPrompt(TableFace& face, const std::string& text, int seconds) {
  auto& p = face.props;
  Control& label = PropLabel(face);
  label.SetAlignment(Align::kCenter);
  label.SetWidth(330);
  // Allows 14 units for each byte of the converted text. Ten bytes give a width of 140, and the
  // label then starts 70 left of the anchor.
  const double width = static_cast<double>(codepage::FromUtf8(text).size()) * 14;
  label.Move(p.labelAnchor[0] - width / 2, p.labelAnchor[1], width, 50);
  label.SetCaption(text + "\n" + std::to_string(seconds));
  label.SetVisible(true);
  face.MainForm.form.BringToFront(label);
}

void ShowBoxText(TableFace& face, const std::string& text) {
  // Changes only an existing label; unlike ShowBoxPrompt it does not create one.
  if (Control* label = face.props.LbProp) label->SetCaption(text);
}

bool OpenBoxFirstStep(TableFace& face, int box) {
  auto& p = face.props;
  // Integer division finds the first box of the five: box 7 gives 5, so boxes 5, 6, 8 and 9
  // disappear.
  const int group = box / 5 * 5;
  for (int i = group; i < group + 5; ++i) {
    if (i == box) continue;
    if (Control* c = BoxMember(face, i)) {
      c->SetVisible(false);
      c->SetEnabled(false);
    }
  }
  Control* c = BoxMember(face, box);
  // A missing box has nothing to slide and counts as done; false is kept for a round that was cut
  // short.
  if (!c) return true;
  if (!Slide(face, *c, p.movePoints[0], p.movePoints[1])) return false;
  c->SetVisible(false);
  return true;
}

bool OpenBoxSecondStep(TableFace& face, int box) {
  auto& p = face.props;
  Control* c = BoxMember(face, box);
  if (!c) return true;
  c->Move(p.movePoints[2], p.movePoints[3]);
  c->SetPicture(p.openedBoxPicture);
  c->SetVisible(true);
  face.MainForm.form.BringToFront(*c);
  return Slide(face, *c, p.movePoints[4], p.movePoints[5]);
}

std::string BoxPrizeText(const GameRecords& records, double share) {
  std::string text;
  for (int s = 0; s < 4; ++s) {
    const double prize = records.table.BoxPrizes[s];
    if (prize == 0) continue;
    // A prize of 1001 at share 0.5 is 500.5 and rounds to 501. Shorter amounts are then padded on
    // the left to eight characters, while longer ones stay whole.
    std::string amount = Decimal(std::round(prize * share));
    if (amount.size() < 8) amount.insert(0, 8 - amount.size(), ' ');
    if (!text.empty()) text += "\n";
    text += records.table.PlayerInfos[s].nickname + amount + "金币";
  }
  return text;
}

}  // namespace jj
