// A form described as a table of its controls. Each row names a control or a run of a control
// array with its kind, container, design place, picture, visibility and look; the controls are
// created from the rows, and the rows with a design place are placed from them. A row without one
// is placed by the form's own placing code, which knows what its place depends on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/forms.h"

namespace jj {

// The controls a row creates: one single control, or the indices first .. first + count - 1 of an array.
struct Members {
  int first = -1;  // -1: a single control
  int count = 1;

  constexpr bool single() const { return first < 0; }
  constexpr int index(int k) const { return single() ? -1 : first + k; }
  // The position within the row of the control with that index, or -1.
  constexpr int position(int index) const {
    if (single()) return index == -1 ? 0 : -1;
    return index >= first && index < first + count ? index - first : -1;
  }
};
inline constexpr Members kSingle{};
constexpr Members Array(int size) { return {0, size}; }
constexpr Members Element(int index) { return {index, 1}; }
constexpr Members Elements(int first, int count) { return {first, count}; }

// A rectangle in design coordinates: the 1024 × 768 table or a dialog's own pixels, before scaling.
// Without width and height the control keeps its size (an image's picture size).
struct DesignRect {
  double left = 0, top = 0, width = 0, height = 0;
  constexpr bool keepsSize() const { return width == 0 && height == 0; }
  constexpr bool operator==(const DesignRect&) const = default;
};

// Where the members of a row stand: computed by the form's placing code, at one rectangle moved
// by a step per member (or per slot, when slots give each member's position), or one rectangle each.
class Place {
 public:
  constexpr Place() = default;
  constexpr Place(DesignRect first, double stepX, double stepY, const int* slots)
      : fixed_(true), first_(first), stepX_(stepX), stepY_(stepY), slots_(slots) {}
  template <std::size_t N>
  constexpr explicit Place(const DesignRect (&each)[N]) : fixed_(true), each_(each), eachCount_(N) {}

  constexpr bool computed() const { return !fixed_; }
  // The rectangle of member k of the row.
  constexpr std::optional<DesignRect> For(int k) const {
    if (!fixed_) return std::nullopt;
    if (each_) return k >= 0 && static_cast<std::size_t>(k) < eachCount_ ? std::optional(each_[k]) : std::nullopt;
    const int step = slots_ ? slots_[k] : k;
    return DesignRect{first_.left + step * stepX_, first_.top + step * stepY_, first_.width, first_.height};
  }

 private:
  bool fixed_ = false;
  DesignRect first_{};
  double stepX_ = 0, stepY_ = 0;
  const int* slots_ = nullptr;
  const DesignRect* each_ = nullptr;
  std::size_t eachCount_ = 0;
};

inline constexpr Place kComputed{};
constexpr Place At(double left, double top, double width = 0, double height = 0) {
  return Place({left, top, width, height}, 0, 0, nullptr);
}
// Member k at first + k × step, or at first + slots[k] × step when the members stand in another order.
constexpr Place Stepped(double left, double top, double width, double height, double stepX, double stepY,
                        const int* slots = nullptr) {
  return Place({left, top, width, height}, stepX, stepY, slots);
}
template <std::size_t N>
constexpr Place Each(const DesignRect (&each)[N]) {
  return Place(each);
}

inline constexpr std::uint32_t kTransparent = 0xFFFFFFFF;

// The fixed attributes of a row's controls. The defaults are a new control's.
struct Look {
  const char* caption = "";
  const char* const* captions = nullptr;  // one per member of the row, instead of caption
  std::uint32_t color = kBlack;           // fore colour
  std::uint32_t backColor = kTransparent;
  double fontSize = 9;
  bool bold = false;
  Align align = Align::kLeft;
  bool stretch = false;
  Cursor cursor = Cursor::kDefault;
};

inline constexpr const char* kOnForm = nullptr;
inline constexpr bool kShown = true;
inline constexpr bool kHidden = false;
// Consecutive rows so marked are created member by member (the first of each row, then the second
// ...), so that the controls of one seat or one line overlap each other in the form's own order.
inline constexpr bool kInterleaved = true;

template <typename F>
struct ControlRow {
  const char* name;
  Members members;
  ControlKind kind;
  const char* container;  // the single control it sits in; kOnForm: on the form itself
  Place place;
  int picture;
  bool visible;
  Look look;
  // Keeps the control in the form's member pointers; nullptr for one that no code names.
  void (*into)(F& controls, int index, Control& control);
  bool interleaved = false;
};

template <typename F>
using FormTable = std::span<const ControlRow<F>>;

namespace form_table_detail {

template <typename T>
struct MemberOf;
template <typename C, typename T>
struct MemberOf<T C::*> {
  using Class = C;
};
template <typename T>
inline constexpr bool kIsVector = false;
template <typename T>
inline constexpr bool kIsVector<std::vector<T>> = true;

// Applies the look and the picture of a row to a new control.
void Dress(Control& c, const Look& look, int picture, bool visible, int position);

}  // namespace form_table_detail

// The `into` of a row: the member pointer, the member array (element `index`), element Outer of a
// member array of arrays, or a growing member vector (the array is loaded member by member).
template <auto Member, int Outer = -1>
void Into(typename form_table_detail::MemberOf<decltype(Member)>::Class& controls, int index, Control& c) {
  auto& slot = controls.*Member;
  using Slot = std::remove_cvref_t<decltype(slot)>;
  if constexpr (std::is_same_v<Slot, Control*>) {
    slot = &c;
  } else if constexpr (form_table_detail::kIsVector<Slot>) {
    if (index != static_cast<int>(slot.size())) throw std::logic_error("a control array loads its members in order");
    slot.push_back(&c);
  } else if constexpr (Outer >= 0) {
    slot.at(Outer).at(static_cast<std::size_t>(index)) = &c;
  } else {
    slot.at(static_cast<std::size_t>(index)) = &c;
  }
}

// Creates the table's controls on controls.form, in table order.
template <typename F>
void CreateControls(F& controls, FormTable<F> table) {
  Form& form = controls.form;
  auto create = [&](const ControlRow<F>& row, int k) {
    Control* container = nullptr;
    if (row.container) {
      container = form.Find(row.container);
      if (!container) throw std::logic_error(std::string("no container ") + row.container + " for " + row.name);
    }
    const int index = row.members.index(k);
    Control& c = form.Add(row.kind, row.name, index, container);
    form_table_detail::Dress(c, row.look, row.picture, row.visible, k);
    if (row.into) row.into(controls, index, c);
  };
  for (std::size_t r = 0; r < table.size();) {
    std::size_t end = r + 1;
    if (table[r].interleaved) {
      while (end < table.size() && table[end].interleaved) ++end;
    }
    int count = 0;
    for (std::size_t i = r; i < end; ++i) count = std::max(count, table[i].members.count);
    for (int k = 0; k < count; ++k) {
      for (std::size_t i = r; i < end; ++i) {
        if (k < table[i].members.count) create(table[i], k);
      }
    }
    r = end;
  }
}

// The row that describes a control (by name and index), or nullptr.
template <typename F>
const ControlRow<F>* RowOf(FormTable<F> table, const Control& c) {
  for (const ControlRow<F>& row : table) {
    if (c.name() == row.name && row.members.position(c.index()) >= 0) return &row;
  }
  return nullptr;
}

// The design rectangle of a control, or nothing when its place is computed.
template <typename F>
std::optional<DesignRect> DesignRectOf(FormTable<F> table, const Control& c) {
  const ControlRow<F>* row = RowOf(table, c);
  if (!row) return std::nullopt;
  return row->place.For(row->members.position(c.index()));
}

// Moves a control to a design rectangle times the scale.
void MoveToDesign(Control& c, const DesignRect& r, double sx, double sy);

// Moves every control with a design place to it, times the scale.
template <typename F>
void PlaceControls(F& controls, FormTable<F> table, double sx = 1, double sy = 1) {
  for (const auto& control : controls.form.controls()) {
    if (auto r = DesignRectOf(table, *control)) MoveToDesign(*control, *r, sx, sy);
  }
}

}  // namespace jj
