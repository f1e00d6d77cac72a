// What the view's files share: what it keeps of each form and control it shows, and the
// readings of the model that the sync, the input and the reports all make.
#pragma once

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/forms.h"
#include "qt/view.h"

class QLineEdit;
class QListWidget;

namespace jj::qt {

// Containers nest a few levels at most; the cap only guards against a broken model.
inline constexpr int kMaxContainerDepth = 64;

// A disabled container disables what it holds.
inline bool EffectiveEnabled(const Control& c) {
  int depth = 0;
  for (const Control* p = &c; p && depth < kMaxContainerDepth; p = p->container(), ++depth) {
    if (!p->enabled()) return false;
  }
  return true;
}

inline WindowState RealState(const QWidget& w) {
  const Qt::WindowStates s = w.windowState();
  if (s & Qt::WindowMinimized) return WindowState::kMinimized;
  if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return WindowState::kMaximized;
  return WindowState::kNormal;
}

// The lines two versions of a list share at their start and at their end; what lies between
// changed.
struct CommonEnds {
  std::size_t prefix = 0;
  std::size_t suffix = 0;
};

inline CommonEnds FindCommonEnds(const std::vector<std::string>& was, const std::vector<std::string>& now) {
  CommonEnds ends;
  auto& [prefix, suffix] = ends;
  while (prefix < was.size() && prefix < now.size() && was[prefix] == now[prefix]) ++prefix;
  while (suffix < was.size() - prefix && suffix < now.size() - prefix &&
         was[was.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
    ++suffix;
  }
  return ends;
}

struct View::ControlEntry {
  Control* control = nullptr;
  FormEntry* form = nullptr;
  QWidget* widget = nullptr;
  QWidget* input = nullptr;  // where the mouse events arrive
  QListWidget* list = nullptr;
  QLineEdit* edit = nullptr;
  std::uint64_t revision = 0;
  std::optional<QRect> geometry;
  std::optional<bool> visible;
  std::optional<bool> enabled;
  std::optional<std::string> toolTip;
  std::optional<Cursor> cursor;
  std::optional<std::pair<double, bool>> font;
  std::optional<std::tuple<std::uint32_t, std::uint32_t, bool>> colors;
  std::vector<std::string> items;
  std::optional<int> topIndex;
  std::optional<int> listIndex;
  std::optional<std::size_t> selStart;
  std::string caption;
  bool echoCaption = false;
  std::string spokenName;  // what the screen reader was last told the control is called
  bool chosen = false;
  std::vector<Control*> accessItems;  // a list's items as the reader was last told them
};

struct View::FormEntry {
  Form* form = nullptr;
  std::unique_ptr<QWidget> window;
  std::vector<std::unique_ptr<ControlEntry>> controls;
  std::uint64_t revision = 0;
  std::vector<Control*> zOrder;
  std::optional<QPoint> pos;
  std::optional<QSize> size;
  std::optional<std::string> caption;
  std::string description;  // what a screen reader was last told the window says
  std::optional<std::uint32_t> backColor;
  std::optional<int> opacity;
  std::optional<Qt::WindowFlags> flags;
  bool shown = false;
  bool keyHintsShown = false;
  Control* focus = nullptr;
  bool focusApplied = false;
  std::uint64_t activateRequests = 0;
  std::uint64_t moveRequests = 0;
  int applying = 0;  // our own changes raise no model events
  ControlEntry* pressed = nullptr;
  bool pressedByDoubleClick = false;
  std::uint64_t echoRevision = 0;
};

}  // namespace jj::qt
