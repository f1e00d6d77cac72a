/*
 * Carries out the changes to forms and controls that take more than writing one field. A control's
 * Touch raises its own revision, then its form's, which in turn raises the desktop's, so a change
 * can be noticed at any of the three levels. Setters that find nothing to change return before
 * Touch. A form owns its controls, while the z-order holds plain pointers to the same objects.
 */
#include "platform/forms.h"

#include <algorithm>

#include "platform/codepage.h"

namespace jj {

Control::Control(Form& form, ControlKind kind, std::string name, int index, Control* container)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index), container_(container) {}

void Control::Touch() {
  ++revision_;
  form_.Touch();
}

void Control::AddItem(std::string_view line) {
  items_.emplace_back(line);
  Touch();
}

void Control::InsertItem(std::string_view line, std::size_t at) {
  // A position past the end is clamped, so the line is appended.
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(at, items_.size())), std::string(line));
  Touch();
}

void Control::ClearItems() {
  if (items_.empty() && topIndex_ == 0 && listIndex_ == -1) return;
  items_.clear();
  topIndex_ = 0;
  listIndex_ = -1;
  Touch();
}

void Control::RemoveLastItem() {
  if (items_.empty()) return;
  items_.pop_back();
  // Only a selection on the removed line is lost: with three lines and index 2 selected, the size
  // is now 2 and the index becomes -1.
  if (listIndex_ >= static_cast<int>(items_.size())) listIndex_ = -1;
  // The inner max keeps the top index at 0 when the list has become empty.
  topIndex_ = std::min(topIndex_, std::max(0, static_cast<int>(items_.size()) - 1));
  Touch();
}

void Control::SetTextValue(std::string_view v) {
  std::string value(v);
  // The limit counts characters, not bytes. Cutting before the comparison means that text
  // differing only beyond the limit is no change.
  if (maxLength_ > 0 && codepage::Length(value) > maxLength_) value = codepage::Left(value, maxLength_);
  if (text_ == value) return;
  text_ = std::move(value);
  selStart_ = std::min(selStart_, codepage::Length(text_));
  Touch();
}

// The desktop keeps this address and has no call to drop it, so the form must outlive every walk
// over the desktop's forms.
Form::Form(Desktop& desktop, std::string name) : desktop_(desktop), name_(std::move(name)) { desktop_.Register(*this); }

void Form::Touch() {
  ++revision_;
  desktop_.Touch();
}

Control& Form::Add(ControlKind kind, std::string name, int index, Control* container) {
  controls_.push_back(std::make_unique<Control>(*this, kind, std::move(name), index, container));
  Control& c = *controls_.back();
  zOrder_.push_back(&c);
  Touch();
  return c;
}

Control* Form::Find(std::string_view name, int index) const {
  for (const auto& c : controls_) {
    if (c->name() == name && c->index() == index) return c.get();
  }
  return nullptr;
}

void Form::BringToFront(Control& c) {
  auto it = std::find(zOrder_.begin(), zOrder_.end(), &c);
  // The end of the vector is the front; a control already there causes no redraw.
  if (it == zOrder_.end() || it + 1 == zOrder_.end()) return;
  zOrder_.erase(it);
  zOrder_.push_back(&c);
  Touch();
}

void Form::SendToBack(Control& c) {
  auto it = std::find(zOrder_.begin(), zOrder_.end(), &c);
  if (it == zOrder_.end() || it == zOrder_.begin()) return;
  zOrder_.erase(it);
  zOrder_.insert(zOrder_.begin(), &c);
  Touch();
}

void Form::SetCaption(std::string_view v) {
  if (caption_ == v) return;
  caption_.assign(v);
  Touch();
}

void Form::Move(double left, double top) {
  Set(left_, left);
  Set(top_, top);
}

void Form::Resize(double width, double height) {
  Set(width_, width);
  Set(height_, height);
}

void Form::Show() {
  // Read before the flags change, since onShow is only for a hidden form becoming visible. The
  // handler is run from a copy, so it may replace onShow meanwhile.
  const bool opening = !visible_;
  Set(loaded_, true);
  Set(visible_, true);
  if (opening && onShow) {
    auto handler = onShow;
    handler();
  }
}

void Form::SetAccessDescription(std::string_view v) {
  if (accessDescription_ == v) return;
  accessDescription_.assign(v);
  Touch();
}

void Form::Hide() { Set(visible_, false); }

void Form::Unload() {
  if (!loaded_) return;
  // The handler still sees the form as loaded; the flags are cleared after it, so a Show made
  // inside it does not last.
  if (onUnload) onUnload();
  loaded_ = false;
  visible_ = false;
  Touch();
}

void Form::CenterOver(const Form& owner) {
  // An owner at 100 and 800 wide puts a form 300 wide at 350; a form wider than its owner sticks
  // out equally on both sides.
  Move(owner.left() + (owner.width() - width_) / 2, owner.top() + (owner.height() - height_) / 2);
}

void Form::SetWindowState(WindowState s) {
  // A state the view reports back after the core has set it ends here, so onResize does not run
  // twice.
  if (windowState_ == s) return;
  windowState_ = s;
  Touch();
  if (onResize) onResize();
}

void Form::WindowStateChangedByUser(WindowState s) { SetWindowState(s); }

}  // namespace jj
