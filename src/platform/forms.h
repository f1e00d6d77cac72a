// The window-system model: forms and their controls as plain data the core changes and the view
// draws. Every change bumps a revision so that the view redraws only what changed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jj {

enum class ControlKind {
  kPicture,  // picture box: a picture, may contain other controls
  kImage,    // image: a picture, no children
  kLabel,
  kListBox,
  kTextBox,
};

enum class WindowState { kNormal, kMinimized, kMaximized };

// What a window is to a screen reader: a window, a dialog, or an alert that must be heard at once.
// A dialog and an alert are read whole as they open, the text of their description with them.
enum class FormRole { kWindow, kDialog, kAlert };

enum class Align { kLeft, kRight, kCenter };

enum class Cursor { kDefault, kArrow, kHand, kSizeAll };

// What a control is to a screen reader. By default a label is text and a list or text box is
// itself; a picture says nothing unless it is given a role and a name. A card of the own hand is an
// item of a list (kList) for the reader, found in that list and nowhere else: its control also
// lies on the table after it is played, and a reader that knew it there would know it wrongly.
enum class AccessRole { kDefault, kButton, kCard, kSeat, kText, kClock, kList };

// Mouse buttons and shift state as the event handlers receive them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

// Virtual-key codes the table reacts to.
namespace vk {
inline constexpr int kBack = 8;
inline constexpr int kTab = 9;
inline constexpr int kReturn = 13;
inline constexpr int kShift = 16;
inline constexpr int kMenu = 18;  // Alt
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int k0 = 48;
inline constexpr int kA = 65;
inline constexpr int kC = 67;
inline constexpr int kF1 = 112;
inline constexpr int kF2 = 113;
inline constexpr int kF6 = 117;
inline constexpr int kF9 = 120;
// Shift state bits as the key and mouse events carry them.
inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;
}  // namespace vk

struct MouseEvent {
  int button = 0;  // kLeftButton, kRightButton, kMiddleButton, or 0 for a move without button
  int shift = 0;
  double x = 0;  // inside the control, pixels
  double y = 0;
};

inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr int kNoPicture = -1;

class Form;

class Control {
 public:
  Control(Form& form, ControlKind kind, std::string name, int index, Control* container);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Form& form() const { return form_; }
  ControlKind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  int index() const { return index_; }  // member of a control array, -1 for a single control
  Control* container() const { return container_; }  // nullptr: placed on the form itself

  double left() const { return left_; }
  double top() const { return top_; }
  double width() const { return width_; }
  double height() const { return height_; }
  void SetLeft(double v) { Set(left_, v); }
  void SetTop(double v) { Set(top_, v); }
  void SetWidth(double v) { Set(width_, v); }
  void SetHeight(double v) { Set(height_, v); }
  void Move(double left, double top) { SetLeft(left), SetTop(top); }
  void Move(double left, double top, double width, double height) { Move(left, top), SetWidth(width), SetHeight(height); }

  bool visible() const { return visible_; }
  void SetVisible(bool v) { Set(visible_, v); }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool v) { Set(enabled_, v); }

  int picture() const { return picture_; }
  void SetPicture(int number) { Set(picture_, number); }
  bool stretch() const { return stretch_; }
  void SetStretch(bool v) { Set(stretch_, v); }
  // Shows only this part of the picture (picture pixels), stretched over the control.
  struct Crop {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Crop&) const = default;
  };
  bool hasCrop() const { return crop_.width > 0 && crop_.height > 0; }
  const Crop& crop() const { return crop_; }
  void SetCrop(double left, double top, double width, double height) { Set(crop_, Crop{left, top, width, height}); }

  const std::string& caption() const { return caption_; }
  void SetCaption(std::string_view v) { SetText(caption_, v); }
  std::uint32_t foreColor() const { return foreColor_; }
  void SetForeColor(std::uint32_t rgb) { Set(foreColor_, rgb); }
  // A label or box without a back colour is transparent.
  bool hasBackColor() const { return hasBackColor_; }
  std::uint32_t backColor() const { return backColor_; }
  void SetBackColor(std::uint32_t rgb) { Set(backColor_, rgb), Set(hasBackColor_, true); }
  double fontSize() const { return fontSize_; }
  void SetFontSize(double pt) { Set(fontSize_, pt); }
  bool fontBold() const { return fontBold_; }
  void SetFontBold(bool v) { Set(fontBold_, v); }
  Align alignment() const { return alignment_; }
  void SetAlignment(Align a) { Set(alignment_, a); }
  const std::string& toolTip() const { return toolTip_; }
  void SetToolTip(std::string_view v) { SetText(toolTip_, v); }
  Cursor cursor() const { return cursor_; }
  void SetCursor(Cursor c) { Set(cursor_, c); }

  // For a screen reader: the role, the name (a label without one says its caption) and, for a
  // card, whether it is chosen.
  AccessRole accessRole() const { return accessRole_; }
  void SetAccessRole(AccessRole r) { Set(accessRole_, r); }
  const std::string& accessName() const { return accessName_; }
  void SetAccessName(std::string_view v) { SetText(accessName_, v); }
  bool chosen() const { return chosen_; }
  void SetChosen(bool v) { Set(chosen_, v); }
  // A list's items (AccessRole::kList), in their order.
  const std::vector<Control*>& accessItems() const { return accessItems_; }
  void SetAccessItems(const std::vector<Control*>& items) { Set(accessItems_, items); }
  // The mark around the control the keyboard is on.
  bool focusMark() const { return focusMark_; }
  void SetFocusMark(bool v) { Set(focusMark_, v); }
  // The key that presses the control ("P", "Enter"): told to a screen reader, and drawn in the
  // control's corner while its form shows the keys.
  const std::string& keyHint() const { return keyHint_; }
  void SetKeyHint(std::string_view v) { SetText(keyHint_, v); }

  // List box.
  const std::vector<std::string>& items() const { return items_; }
  void AddItem(std::string_view line);
  void InsertItem(std::string_view line, std::size_t at);
  void ClearItems();
  void RemoveLastItem();
  int topIndex() const { return topIndex_; }
  void SetTopIndex(int i) { Set(topIndex_, i); }
  // Scrolls so that the last line is the top one.
  void ScrollToEnd() { SetTopIndex(items_.empty() ? 0 : static_cast<int>(items_.size()) - 1); }
  // The selected line, -1 for none; the view reports the user's choice before the click events.
  int listIndex() const { return listIndex_; }
  void SetListIndex(int i) { Set(listIndex_, i < 0 || static_cast<std::size_t>(i) >= items_.size() ? -1 : i); }

  // Text box. The caret counts characters.
  const std::string& text() const { return text_; }
  void SetTextValue(std::string_view v);
  std::size_t selStart() const { return selStart_; }
  void SetSelStart(std::size_t chars) { Set(selStart_, chars); }
  std::size_t maxLength() const { return maxLength_; }  // 0 = no limit
  void SetMaxLength(std::size_t chars) { Set(maxLength_, chars); }

  // Events the form design wires. The view calls them; a null one is ignored.
  std::function<void()> onClick;
  std::function<void()> onDblClick;
  std::function<void(const MouseEvent&)> onMouseDown;
  std::function<void(const MouseEvent&)> onMouseUp;
  std::function<void(const MouseEvent&)> onMouseMove;
  std::function<void(int& keyCode, int shift)> onKeyDown;  // the handler may swallow the key (keyCode = 0)
  std::function<void(int& keyAscii)> onKeyPress;
  std::function<void()> onChange;

  std::uint64_t revision() const { return revision_; }

 private:
  template <typename T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Touch();
  }
  void SetText(std::string& field, std::string_view value) {
    if (field == value) return;
    field.assign(value);
    Touch();
  }
  void Touch();

  Form& form_;
  ControlKind kind_;
  std::string name_;
  int index_;
  Control* container_;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  int picture_ = kNoPicture;
  bool stretch_ = false;
  Crop crop_;
  std::string caption_;
  std::uint32_t foreColor_ = kBlack;
  std::uint32_t backColor_ = kWhite;
  bool hasBackColor_ = false;
  double fontSize_ = 9;
  bool fontBold_ = false;
  Align alignment_ = Align::kLeft;
  std::string toolTip_;
  Cursor cursor_ = Cursor::kDefault;
  AccessRole accessRole_ = AccessRole::kDefault;
  std::string accessName_;
  bool chosen_ = false;
  std::vector<Control*> accessItems_;
  bool focusMark_ = false;
  std::string keyHint_;
  std::vector<std::string> items_;
  int topIndex_ = 0;
  int listIndex_ = -1;
  std::string text_;
  std::size_t selStart_ = 0;
  std::size_t maxLength_ = 0;
  std::uint64_t revision_ = 1;
};

class Desktop;

class Form {
 public:
  Form(Desktop& desktop, std::string name);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return name_; }
  Desktop& desktop() const { return desktop_; }

  // Creates a control; members of a control array share the name and differ in index.
  Control& Add(ControlKind kind, std::string name, int index = -1, Control* container = nullptr);
  Control* Find(std::string_view name, int index = -1) const;
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  // Back to front, over all controls of the form; siblings keep their relative order.
  const std::vector<Control*>& zOrder() const { return zOrder_; }
  void BringToFront(Control& c);
  void SendToBack(Control& c);

  const std::string& caption() const { return caption_; }
  void SetCaption(std::string_view v);
  double left() const { return left_; }
  double top() const { return top_; }
  double width() const { return width_; }
  double height() const { return height_; }
  void Move(double left, double top);
  void Resize(double width, double height);

  FormRole accessRole() const { return accessRole_; }
  void SetAccessRole(FormRole r) { Set(accessRole_, r); }
  const std::string& accessDescription() const { return accessDescription_; }
  void SetAccessDescription(std::string_view v);

  // Loaded forms exist as windows; visible ones are shown.
  bool loaded() const { return loaded_; }
  bool visible() const { return visible_; }
  void Load() { Set(loaded_, true); }  // exists without being shown
  void Show();
  void Hide();
  void Unload();  // hides it; onUnload runs first
  void CenterOver(const Form& owner);

  WindowState windowState() const { return windowState_; }
  // Changed by the core; the view applies it. Runs onResize like a user's change.
  void SetWindowState(WindowState s);
  // Reported by the view when the user changed the real window's state.
  void WindowStateChangedByUser(WindowState s);

  bool topmost() const { return topmost_; }
  void SetTopmost(bool v) { Set(topmost_, v); }
  int opacity() const { return opacity_; }  // 255 opaque; dialogs use 200
  void SetOpacity(int v) { Set(opacity_, v); }
  bool borderless() const { return borderless_; }
  void SetBorderless(bool v) { Set(borderless_, v); }
  // A card that comes up under the pointer: shown without taking the keyboard from the window in use.
  bool passive() const { return passive_; }
  void SetPassive(bool v) { Set(passive_, v); }
  // The controls' keys are drawn on them: while the form is played from the keyboard.
  bool keyHintsShown() const { return keyHintsShown_; }
  void SetKeyHintsShown(bool v) { Set(keyHintsShown_, v); }
  std::uint32_t backColor() const { return backColor_; }
  void SetBackColor(std::uint32_t rgb) { Set(backColor_, rgb); }

  Control* focus() const { return focus_; }
  void SetFocus(Control* c) { Set(focus_, c); }
  // The view gave the keyboard to another control by itself, because the one that had it was hidden:
  // the owner may put it elsewhere; without a handler the form takes it as given.
  void FocusPassedOn(Control* c) {
    if (onFocusPassed) {
      auto handler = onFocusPassed;
      handler(c);
    } else {
      SetFocus(c);
    }
  }
  // Asks the view to bring the window to the front and give it the keyboard.
  void Activate() { ++activateRequests_, Touch(); }
  std::uint64_t activateRequests() const { return activateRequests_; }
  // Asks the view to let the user move the window with the mouse (a drag of the caption strip).
  void StartSystemMove() { ++moveRequests_, Touch(); }
  std::uint64_t moveRequests() const { return moveRequests_; }

  std::function<void()> onActivate;
  // The form was hidden and is shown now.
  std::function<void()> onShow;
  std::function<void()> onResize;
  std::function<void()> onUnload;
  std::function<void(int& keyCode, int shift)> onKeyDown;
  std::function<void(Control* to)> onFocusPassed;
  std::function<void(const MouseEvent&)> onMouseMove;
  // A press on the window itself, outside its controls.
  std::function<void(const MouseEvent&)> onMouseDown;

  // Bumped by every change of the form or one of its controls.
  std::uint64_t revision() const { return revision_; }
  void Touch();

 private:
  template <typename T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Touch();
  }

  Desktop& desktop_;
  std::string name_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<Control*> zOrder_;
  std::string caption_;
  FormRole accessRole_ = FormRole::kWindow;
  std::string accessDescription_;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool loaded_ = false;
  bool visible_ = false;
  WindowState windowState_ = WindowState::kNormal;
  bool topmost_ = false;
  int opacity_ = 255;
  bool borderless_ = false;
  bool passive_ = false;
  bool keyHintsShown_ = false;
  std::uint32_t backColor_ = 0x1E5A32;
  Control* focus_ = nullptr;
  std::uint64_t activateRequests_ = 0;
  std::uint64_t moveRequests_ = 0;
  std::uint64_t revision_ = 1;
};

// All forms of the program, in creation order. The view walks this.
class Desktop {
 public:
  void Register(Form& f) { forms_.push_back(&f); }
  const std::vector<Form*>& forms() const { return forms_; }
  std::uint64_t revision() const { return revision_; }
  void Touch() { ++revision_; }

 private:
  std::vector<Form*> forms_;
  std::uint64_t revision_ = 1;
};

}  // namespace jj
