/*
 * Mirrors a model of forms and controls into Qt widgets and sends the user's input back. A
 * zero-delay timer runs Sync, which compares revision numbers and cached values and touches what
 * differs. Input comes through one event filter, is matched to its entry by widget and reaches the
 * model through the platform's Dispatch. Two guards keep the view from answering itself: a counter
 * held while a form is synced, and caches updated before the model is told. On request the state
 * is also echoed as text lines and written as a JSON layout.
 */
#include "qt/view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QTextOption>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "qt/qt_platform.h"

namespace jj::qt {

namespace {

// Coordinates beyond this are nonsense from the model; clamping keeps the widget maths finite.
constexpr double kMaxCoordinate = 100000;
// A text box without a limit still has Qt's own ceiling.
constexpr int kLineEditMaxLength = 32767;
// Containers nest a few levels at most; the cap only guards against a broken model.
constexpr int kMaxContainerDepth = 64;
// Control sizes are designed for 96 dots per inch, so fonts are sized in pixels at that density.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

int ToPixel(double v) {
  // Tested before the clamp, which would let NaN through to lround. Otherwise halves round away
  // from zero, 2.5 to 3, and 250000 is cut to 100000.
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, -kMaxCoordinate, kMaxCoordinate)));
}

// The top byte is dropped, and QColor takes a plain QRgb as opaque, so 0xFF112233 and 0x112233
// give the same colour.
QColor ToColor(std::uint32_t rgb) { return QColor(static_cast<QRgb>(rgb & 0xFFFFFFu)); }

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QFont ControlFont(const Control& c) {
  QFont font = QApplication::font();
  double pt = c.fontSize();
  // A size that is zero, negative or not finite falls back to 9 points, which makes 9 * 96 / 72 =
  // 12 pixels. The upper limit of 200 points makes 267.
  if (!std::isfinite(pt) || pt <= 0) pt = 9;
  pt = std::min(pt, 200.0);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pt * kPixelsPerPoint))));
  font.setBold(c.fontBold());
  return font;
}

Qt::Alignment HorizontalAlignment(Align a) {
  switch (a) {
    case Align::kRight:
      return Qt::AlignRight;
    case Align::kCenter:
      return Qt::AlignHCenter;
    case Align::kLeft:
      break;
  }
  return Qt::AlignLeft;
}

void ApplyCursor(QWidget* w, Cursor c) {
  switch (c) {
    case Cursor::kDefault:
      w->unsetCursor();
      break;
    case Cursor::kArrow:
      w->setCursor(Qt::ArrowCursor);
      break;
    case Cursor::kHand:
      w->setCursor(Qt::PointingHandCursor);
      break;
    case Cursor::kSizeAll:
      w->setCursor(Qt::SizeAllCursor);
      break;
  }
}

// A disabled container disables what it holds.
bool EffectiveEnabled(const Control& c) {
  int depth = 0;
  // The walk includes the control itself. It gives up after kMaxContainerDepth steps, so
  // containers that hold each other in a ring cannot hang it.
  for (const Control* p = &c; p && depth < kMaxContainerDepth; p = p->container(), ++depth) {
    if (!p->enabled()) return false;
  }
  return true;
}

WindowState RealState(const QWidget& w) {
  const Qt::WindowStates s = w.windowState();
  // Tested first, because Qt keeps the maximized flag on a window that is minimized from there.
  // Full screen counts as maximized, the nearest state the model has.
  if (s & Qt::WindowMinimized) return WindowState::kMinimized;
  if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return WindowState::kMaximized;
  return WindowState::kNormal;
}

int ShiftState(Qt::KeyboardModifiers m) {
  // The bits add up: Shift with Alt gives 1 + 4 = 5.
  int shift = 0;
  if (m & Qt::ShiftModifier) shift |= 1;
  if (m & Qt::ControlModifier) shift |= 2;
  if (m & Qt::AltModifier) shift |= 4;
  return shift;
}

int ButtonCode(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return kLeftButton;
    case Qt::RightButton:
      return kRightButton;
    case Qt::MiddleButton:
      return kMiddleButton;
    default:
      // HandleMouse takes 0 as a button the model does not know and calls no handler for it.
      return 0;
  }
}

int ButtonMask(Qt::MouseButtons b) {
  // For moves, where several buttons may be down at once; the button codes must therefore be
  // distinct bits. ButtonCode serves the events that concern one button.
  int mask = 0;
  if (b & Qt::LeftButton) mask |= kLeftButton;
  if (b & Qt::RightButton) mask |= kRightButton;
  if (b & Qt::MiddleButton) mask |= kMiddleButton;
  return mask;
}

// Windows virtual-key codes of the keys the table knows; 0 for the others.
int VirtualKey(int key) {
  // Qt reports Shift+Tab as Backtab and the keypad's Enter apart from Return; each pair folds into
  // one code here.
  switch (key) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Delete:
      return 46;
    default:
      break;
  }
  // Qt's digits, letters and function keys each run without gaps, so an offset is enough: C gives
  // 65 + 2 = 67 and F5 gives 112 + 4 = 116.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return 48 + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 65 + (key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
  return 0;
}

// The model counts characters (code points); Qt counts UTF-16 units.
int Utf16Offset(const QString& text, std::size_t chars) {
  // A surrogate pair is one character but two units: in a text of "a", a pair and "b", 2
  // characters end at offset 3. A lone surrogate counts as one, and a count past the end stops at
  // the text's length.
  int pos = 0;
  for (std::size_t n = 0; n < chars && pos < text.size(); ++n) {
    pos += (text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate()) ? 2 : 1;
  }
  return pos;
}

std::size_t CodePoints(const QString& text) {
  // The way back from Utf16Offset, with the same rule for pairs: the four units of "a", a pair and
  // "b" are 3 characters.
  std::size_t n = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    ++n;
  }
  return n;
}

// The lines two versions of a list share at their start and at their end; what lies between
// changed.
struct CommonEnds {
  std::size_t prefix = 0;
  std::size_t suffix = 0;
};

// From {a, b, c} to {a, x, c} both ends are 1, so the middle is row 1 in each list. Equal lists
// give a prefix of the whole length and a suffix of 0.
CommonEnds FindCommonEnds(const std::vector<std::string>& was, const std::vector<std::string>& now) {
  CommonEnds ends;
  auto& [prefix, suffix] = ends;
  while (prefix < was.size() && prefix < now.size() && was[prefix] == now[prefix]) ++prefix;
  // The suffix may use only what the prefix left over, or the two would overlap: from {a, a} to
  // {a} the prefix is 1 and the suffix must stay 0, which leaves one old line to remove.
  while (suffix < was.size() - prefix && suffix < now.size() - prefix &&
         was[was.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
    ++suffix;
  }
  return ends;
}

// Echoed lines stay one line each.
std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\r') {
      out += "\\r";
    } else {
      out += ch;
    }
  }
  return out;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char ch : text) {
    // Compared as unsigned: where char is signed, the bytes of a UTF-8 sequence would be negative
    // and pass for control characters. They go out unchanged.
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += ch;
    }
  }
  out += '"';
}

void AppendJsonName(std::string& out, const Control& c) {
  out += "{\"name\":";
  AppendJsonString(out, c.name());
  out += ",\"index\":" + std::to_string(c.index()) + "}";
}

std::string ControlLabel(const Control& c, long long index) { return c.name() + "(" + std::to_string(index) + ")"; }

// Picture, image and label controls: painted from the model.
class ControlWidget final : public QWidget {
 public:
  // Keeps references, not copies, so the control and the picture source must outlive the widget.
  // Painting reads the model as it is at that moment, which is why SyncControl need only ask for
  // an update.
  ControlWidget(const Control& control, PictureSource& pictures, QWidget* parent)
      : QWidget(parent), control_(control), pictures_(pictures) {
    // A click on a picture gives it the keyboard; a label passes the click's focus on to its container.
    setFocusPolicy(control.kind() == ControlKind::kLabel ? Qt::NoFocus : Qt::ClickFocus);
    // Without tracking, Qt sends moves only while a button is down, and onMouseMove would miss the
    // rest.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Control& c = control_;
    QPainter painter(this);
    // Without a back colour nothing is filled, and what lies behind the control shows through.
    if (c.hasBackColor()) painter.fillRect(rect(), ToColor(c.backColor()));
    if (c.kind() == ControlKind::kLabel) {
      if (c.caption().empty()) return;
      painter.setPen(ToColor(c.foreColor()));
      painter.setFont(font());
      QTextOption option(HorizontalAlignment(c.alignment()) | Qt::AlignTop);
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      painter.drawText(QRectF(rect()), FromUtf8(c.caption()), option);
      return;
    }
    if (c.picture() == kNoPicture) return;
    const QImage image = pictures_.Picture(c.picture(), devicePixelRatio());
    if (image.isNull()) return;
    // A picture of another density than the screen's is resampled even at its own size: smoothly.
    if (image.devicePixelRatio() != devicePixelRatio()) painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (c.hasCrop()) {
      // The crop is in the picture's listed pixels, the source rectangle in the image's own.
      const auto& crop = c.crop();
      // With a density of 2, a crop at left 10 and 20 wide is read from 20 on, 40 wide.
      const qreal s = image.devicePixelRatio();
      painter.drawImage(QRectF(rect()), image, QRectF(crop.left * s, crop.top * s, crop.width * s, crop.height * s));
    } else if (c.stretch()) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(QRectF(rect()), image);
    } else {
      // Drawn at its own size from the top left corner; the widget's edge cuts off what is larger.
      painter.drawImage(0, 0, image);
    }
  }

 private:
  const Control& control_;
  PictureSource& pictures_;
};

}  // namespace

// Ties one control to its widget and remembers what was last applied to it. An empty optional
// equals no value, so the first sync applies each of these settings. The widgets belong to their
// Qt parents, not to this entry.
struct View::ControlEntry {
  Control* control = nullptr;
  FormEntry* form = nullptr;
  QWidget* widget = nullptr;
  // The viewport for a list box, the widget itself for the other kinds.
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
  // In characters as the model counts them, not in Qt's UTF-16 units.
  std::optional<std::size_t> selStart;
  // The caption last echoed, not the one shown; it is kept up only for labels with echoCaption.
  std::string caption;
  bool echoCaption = false;
};

// Ties one form to its window. The window is null until the form is first loaded, and the cached
// values work as those of a control do.
struct View::FormEntry {
  Form* form = nullptr;
  std::unique_ptr<QWidget> window;
  // Each entry is allocated on its own, because the lookup maps and the signal connections keep
  // its address while this vector grows.
  std::vector<std::unique_ptr<ControlEntry>> controls;
  std::uint64_t revision = 0;
  std::vector<Control*> zOrder;
  // The last place asked for by the model or chosen by the user; the Move event writes it as well.
  std::optional<QPoint> pos;
  std::optional<QSize> size;
  std::optional<std::string> caption;
  std::optional<std::uint32_t> backColor;
  std::optional<int> opacity;
  std::optional<Qt::WindowFlags> flags;
  bool shown = false;
  Control* focus = nullptr;
  // Cleared when the form is shown, so the model's focus is given to the window anew.
  bool focusApplied = false;
  std::uint64_t activateRequests = 0;
  std::uint64_t moveRequests = 0;
  int applying = 0;  // our own changes raise no model events
  // Where the last known button went down; a release makes a click only on the same control.
  ControlEntry* pressed = nullptr;
  bool pressedByDoubleClick = false;
  std::uint64_t echoRevision = 0;
};

View::View(Desktop& desktop, QtPlatform& platform, PictureSource& pictures)
    : desktop_(desktop), platform_(platform), pictures_(pictures) {
  syncTimer_.setSingleShot(true);
  // Fires when control is back in the event loop, so changes made in one go share one Sync.
  syncTimer_.setInterval(0);
  connect(&syncTimer_, &QTimer::timeout, this, [this] { Sync(); });
  if (const char* layout = std::getenv("JINJIU_LAYOUT_FILE")) layoutPath_ = layout;
  echo_ = EchoRequested();
  if (const char* labels = std::getenv("JINJIU_ECHO_LABELS")) {
    // The names are split at commas and trimmed of spaces, and empty ones are skipped: " a, b ,,c"
    // gives a, b and c.
    std::string_view rest(labels);
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      // Without a comma the position is npos, and substr takes all that is left.
      std::string_view name = rest.substr(0, comma);
      while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      if (!name.empty()) echoLabels_.emplace(name);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
}

View::~View() {
  // Destroying the windows still raises events; the flag makes eventFilter leave them alone while
  // the entries are going.
  destroying_ = true;
  syncTimer_.stop();
  for (auto& fe : forms_) fe->window.reset();
}

void View::ScheduleSync() {
  // One pending pass covers all changes up to it. QTimer ends a single shot before it signals, so
  // a change made during Sync starts another.
  if (!syncTimer_.isActive()) syncTimer_.start();
}

QWidget* View::WindowOf(const Form& form) const {
  auto it = formEntries_.find(&form);
  // Null both for a form not met yet and for one whose window has not been made.
  return it == formEntries_.end() ? nullptr : it->second->window.get();
}

QWidget* View::WidgetOf(const Control& control) const {
  auto it = controlEntries_.find(&control);
  return it == controlEntries_.end() ? nullptr : it->second->widget;
}

View::FormEntry& View::EntryFor(Form& form) {
  auto it = formEntries_.find(&form);
  if (it != formEntries_.end()) return *it->second;
  auto entry = std::make_unique<FormEntry>();
  entry->form = &form;
  // The entry sits on the heap, so this reference and the map's pointer stay good after the move
  // into forms_.
  FormEntry& fe = *entry;
  forms_.push_back(std::move(entry));
  formEntries_[&form] = &fe;
  return fe;
}

void View::Sync() {
  if (destroying_ || platform_.ended()) return;
  if (desktop_.revision() != desktopRevision_) {
    // Stored before the forms are synced: a change made by a handler during the pass then differs
    // again, and the next Sync picks it up.
    desktopRevision_ = desktop_.revision();
    // Index loops: a handler run by a Qt call below may add forms or controls.
    for (std::size_t i = 0; i < desktop_.forms().size(); ++i) SyncForm(EntryFor(*desktop_.forms()[i]));
  }
  // Also without a change of the model: the focus and the list rows move by themselves.
  if (!layoutPath_.empty()) WriteLayout();
}

void View::SyncForm(FormEntry& fe) {
  Form& f = *fe.form;
  if (f.revision() == fe.revision) return;
  const bool fresh = !fe.window;
  if (fresh) {
    // Returns without storing the revision, so the form is looked at again on each pass until it
    // is loaded; EchoUnshownLists keeps its own revision to avoid doing its work twice.
    if (!f.loaded()) {
      // Lines of a window never shown still tell what the table did.
      if (echo_) EchoUnshownLists(fe);
      return;
    }
    CreateWindow(fe);
  }
  fe.revision = f.revision();
  // While this is above zero, HandleWindowEvent ignores the moves and state changes that the calls
  // below cause.
  ++fe.applying;

  // A new window goes on the screen before its controls are made: nothing paints before this sync
  // is over, so they are drawn with it all the same, and the first text box may have to wait for
  // the font database, which fills beside the start-up.
  if (fresh) {
    ApplyFormFlags(fe);
    SyncVisibility(fe);
  }

  // Entries and the form's controls are paired by index, so only those beyond the entries made so
  // far need widgets. Both sizes are read afresh each round, as the form may grow meanwhile.
  for (std::size_t i = fe.controls.size(); i < f.controls().size(); i = fe.controls.size()) {
    CreateControl(fe, *f.controls()[i]);
  }
  for (std::size_t i = 0; i < fe.controls.size(); ++i) SyncControl(*fe.controls[i]);
  if (fe.zOrder != f.zOrder()) {
    fe.zOrder = f.zOrder();
    // The order runs from back to front, and raise puts a widget above its siblings, so the last
    // one raised ends on top. This also covers the web panels, which have to be raised again
    // afterwards.
    for (Control* c : fe.zOrder) {
      auto it = controlEntries_.find(c);
      if (it != controlEntries_.end()) it->second->widget->raise();
    }
    platform_.webPanels().KeepOnTop();
  }
  // The one pass for a window that already existed. For a new one it repeats the calls above, now
  // with the controls made, and the cached values keep it from setting anything twice.
  ApplyFormFlags(fe);
  SyncVisibility(fe);

  QWidget& window = *fe.window;
  const bool shown = f.loaded() && f.visible();
  // After SyncVisibility, which clears focusApplied when the form has just been shown.
  if (f.focus() != fe.focus || !fe.focusApplied) ApplyFocus(fe);
  if (f.activateRequests() != fe.activateRequests) {
    // Requests are counted, so several between two passes act once. The count is taken over even
    // when the form is hidden: such a request is dropped, not saved for later.
    fe.activateRequests = f.activateRequests();
    if (shown) {
      window.raise();
      window.activateWindow();
    }
  }
  if (f.moveRequests() != fe.moveRequests) {
    fe.moveRequests = f.moveRequests();
    // The native window may not exist yet, and the system can move nothing without it.
    if (shown && window.windowHandle()) window.windowHandle()->startSystemMove();
  }
  --fe.applying;
}

void View::ApplyFocus(FormEntry& fe) {
  const Form& f = *fe.form;
  // Leaves focusApplied as it is, so a hidden form gets its focus on a pass after it is shown.
  if (!f.loaded() || !f.visible()) return;
  // Noted before setFocus, whose FocusIn event runs ReportFocus at once; it finds the same control
  // there and does not send it back to the model.
  fe.focus = f.focus();
  fe.focusApplied = true;
  auto it = controlEntries_.find(fe.focus);
  // A form without a focus control finds no entry here, and Qt's own focus stays where it is.
  if (it != controlEntries_.end() && it->second->form == &fe) it->second->widget->setFocus(Qt::OtherFocusReason);
}

void View::CreateWindow(FormEntry& fe) {
  auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
  window->setObjectName(QString::fromStdString(fe.form->name()));
  // Otherwise Qt may quit the application when the last window is closed; when the program ends is
  // for the model to decide.
  window->setAttribute(Qt::WA_QuitOnClose, false);
  window->setMouseTracking(true);
  // Makes Qt paint the background from the palette, where ApplyFormFlags puts the form's back
  // colour.
  window->setAutoFillBackground(true);
  window->installEventFilter(this);
  byWindow_[window.get()] = &fe;
  // A drag asked for before the window existed is long over.
  fe.moveRequests = fe.form->moveRequests();
  fe.window = std::move(window);
}

void View::CreateControl(FormEntry& fe, Control& c) {
  auto entry = std::make_unique<ControlEntry>();
  ControlEntry& ce = *entry;
  ce.control = &c;
  ce.form = &fe;
  // A control lies on its container's widget only if that was made before it and on the same form;
  // otherwise it lies on the window. Containers therefore have to come ahead of what they hold in
  // the form's list.
  QWidget* parent = fe.window.get();
  if (c.container()) {
    auto it = controlEntries_.find(c.container());
    if (it != controlEntries_.end() && it->second->form == &fe) parent = it->second->widget;
  }
  switch (c.kind()) {
    case ControlKind::kListBox: {
      auto* list = new QListWidget(parent);
      list->setFrameShape(QFrame::NoFrame);
      // A click gives it the keyboard; it is left out of the Tab chain, which brings the chat box
      // the keyboard when the table first comes up.
      list->setFocusPolicy(Qt::ClickFocus);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      list->setTextElideMode(Qt::ElideNone);
      list->setUniformItemSizes(true);
      list->viewport()->setMouseTracking(true);
      ce.list = list;
      ce.widget = list;
      ce.input = list->viewport();
      break;
    }
    case ControlKind::kTextBox: {
      auto* edit = new QLineEdit(parent);
      edit->setFrame(false);
      edit->setMaxLength(kLineEditMaxLength);
      // textEdited comes from the user's edits and not from setText, so SyncTextBox does not
      // report the model's own text back. Capturing the entry by reference works because it does
      // not move.
      connect(edit, &QLineEdit::textEdited, this, [this, &ce] { TextEdited(ce); });
      ce.edit = edit;
      ce.widget = edit;
      ce.input = edit;
      break;
    }
    case ControlKind::kPicture:
    case ControlKind::kImage:
    case ControlKind::kLabel:
      ce.widget = new ControlWidget(c, pictures_, parent);
      ce.input = ce.widget;
      break;
  }
  ce.widget->setMouseTracking(true);
  ce.widget->installEventFilter(this);
  byWidget_[ce.widget] = &ce;
  // A list box is watched twice: the viewport gets the mouse, while the keys and the focus go to
  // the list itself. Both lead to the same entry.
  if (ce.input != ce.widget) {
    ce.input->installEventFilter(this);
    byWidget_[ce.input] = &ce;
  }
  // Settled once here, so the label's name is not looked up at each change.
  ce.echoCaption = echo_ && c.kind() == ControlKind::kLabel && echoLabels_.contains(c.name());
  controlEntries_[&c] = &ce;
  fe.controls.push_back(std::move(entry));
}

void View::SyncControl(ControlEntry& ce) {
  const Control& c = *ce.control;
  QWidget* w = ce.widget;
  // A container's change does not touch the revision of what it holds.
  if (ce.list || ce.edit) {
    const bool enabled = EffectiveEnabled(c);
    if (ce.enabled != enabled) {
      w->setEnabled(enabled);
      ce.enabled = enabled;
    }
  }
  // What follows depends on the control's own values, which do not change without a new revision.
  if (c.revision() == ce.revision) return;
  ce.revision = c.revision();

  const QRect geometry(ToPixel(c.left()), ToPixel(c.top()), std::max(0, ToPixel(c.width())),
                       std::max(0, ToPixel(c.height())));
  if (ce.geometry != geometry) {
    w->setGeometry(geometry);
    ce.geometry = geometry;
  }
  // An empty cache differs from true and false alike, so the first sync calls setVisible either
  // way. It has to: a child added to a window that is already shown stays hidden until told
  // otherwise.
  if (ce.visible != c.visible()) {
    w->setVisible(c.visible());
    ce.visible = c.visible();
  }
  if (ce.toolTip != c.toolTip()) {
    w->setToolTip(FromUtf8(c.toolTip()));
    ce.toolTip = c.toolTip();
  }
  if (ce.cursor != c.cursor()) {
    ApplyCursor(w, c.cursor());
    ce.cursor = c.cursor();
  }
  const std::pair<double, bool> font(c.fontSize(), c.fontBold());
  if (ce.font != font) {
    w->setFont(ControlFont(c));
    ce.font = font;
  }

  switch (c.kind()) {
    case ControlKind::kListBox:
      SyncListItems(ce);
      break;
    case ControlKind::kTextBox:
      SyncTextBox(ce);
      break;
    case ControlKind::kLabel:
      // The cache starts empty, so a label that begins without a caption writes no line.
      if (ce.echoCaption && ce.caption != c.caption()) {
        ce.caption = c.caption();
        Echo("client: " + ControlLabel(c, c.index()) + ": " + OneLine(c.caption()) + "\n");
      }
      // Queues a repaint; Qt merges several into one.
      w->update();
      break;
    case ControlKind::kPicture:
    case ControlKind::kImage:
      w->update();
      break;
  }

  if (ce.list || ce.edit) {
    // These widgets paint themselves, so the colours go in through the palette. Without a back
    // colour the base is transparent.
    const std::tuple<std::uint32_t, std::uint32_t, bool> colors(c.foreColor(), c.backColor(), c.hasBackColor());
    if (ce.colors != colors) {
      QPalette palette = w->palette();
      const QColor fore = ToColor(c.foreColor());
      const QColor back = c.hasBackColor() ? ToColor(c.backColor()) : QColor(Qt::transparent);
      palette.setColor(QPalette::Text, fore);
      palette.setColor(QPalette::WindowText, fore);
      palette.setColor(QPalette::Base, back);
      palette.setColor(QPalette::Window, back);
      w->setPalette(palette);
      ce.colors = colors;
    }
  }
}

void View::SyncListItems(ControlEntry& ce) {
  // With 100 lines and one appended, the prefix is 100 and the suffix 0: nothing is removed and
  // row 100 is inserted.
  const Control& c = *ce.control;
  QListWidget* list = ce.list;
  const auto& now = c.items();
  auto& was = ce.items;
  if (now != was) {
    // Only the changed middle is replaced, so appends and inserts stay cheap.
    const auto [prefix, suffix] = FindCommonEnds(was, now);
    list->setUpdatesEnabled(false);
    // From the back, so that the rows still to be removed keep their numbers. takeItem hands the
    // item over to the caller, who has to delete it.
    for (std::size_t i = was.size() - suffix; i > prefix; --i) delete list->takeItem(static_cast<int>(i - 1));
    const Qt::Alignment alignment = HorizontalAlignment(c.alignment()) | Qt::AlignVCenter;
    for (std::size_t i = prefix; i < now.size() - suffix; ++i) {
      auto* item = new QListWidgetItem(FromUtf8(now[i]));
      item->setTextAlignment(alignment);
      list->insertItem(static_cast<int>(i), item);
    }
    list->setUpdatesEnabled(true);
    if (echo_) EchoList(c);
    was = now;
  }
  // After the items, since the row to scroll to may have come with them.
  if (ce.topIndex != c.topIndex()) {
    ce.topIndex = c.topIndex();
    const int top = c.topIndex();
    if (top >= 0 && top < list->count()) list->scrollToItem(list->item(top), QAbstractItemView::PositionAtTop);
  }
  if (ce.listIndex != c.listIndex()) {
    ce.listIndex = c.listIndex();
    // No line chosen: both the current row and the highlight go, as Qt keeps them apart.
    if (c.listIndex() < 0) {
      list->setCurrentRow(-1);
      list->clearSelection();
    } else if (c.listIndex() < list->count()) {
      list->setCurrentRow(c.listIndex());
    }
  }
}

void View::ReportListPosition(ControlEntry& ce) {
  QListWidget* list = ce.list;
  const int row = list->currentRow();
  // The row under the top left corner is the first in sight; an empty list has none there and
  // reports 0.
  const QModelIndex topItem = list->indexAt(QPoint(1, 1));
  const int top = topItem.isValid() ? topItem.row() : 0;
  // Cached before the model is told, so the next sync finds no difference and does not scroll or
  // select over what the user just did.
  ce.listIndex = row;
  ce.topIndex = top;
  Control* c = ce.control;
  platform_.Dispatch([c, row, top] {
    c->SetListIndex(row);
    c->SetTopIndex(top);
  });
}

void View::SyncTextBox(ControlEntry& ce) {
  const Control& c = *ce.control;
  QLineEdit* edit = ce.edit;
  const Qt::Alignment alignment = HorizontalAlignment(c.alignment()) | Qt::AlignVCenter;
  if (edit->alignment() != alignment) edit->setAlignment(alignment);
  // 0 stands for no limit and becomes Qt's ceiling, as does a larger number such as 40000.
  const int maxLength = c.maxLength() > 0 ? static_cast<int>(std::min<std::size_t>(c.maxLength(), kLineEditMaxLength))
                                          : kLineEditMaxLength;
  // Set before the text, because QLineEdit cuts what it is given to its limit.
  if (edit->maxLength() != maxLength) edit->setMaxLength(maxLength);
  const QString text = FromUtf8(c.text());
  bool replaced = false;
  // Comparing first keeps the user's caret and undo history when the model only echoes the edit.
  if (edit->text() != text) {
    edit->setText(text);
    replaced = true;
  }
  // setText moves the caret to the end, so after a replacement it is placed again even if the
  // model's position is unchanged.
  if (replaced || ce.selStart != c.selStart()) {
    ce.selStart = c.selStart();
    edit->setCursorPosition(Utf16Offset(edit->text(), c.selStart()));
  }
}

void View::ApplyFormFlags(FormEntry& fe) {
  const Form& f = *fe.form;
  QWidget& window = *fe.window;
  Qt::WindowFlags flags = Qt::Window;
  if (f.borderless()) flags |= Qt::FramelessWindowHint;
  if (f.topmost()) flags |= Qt::WindowStaysOnTopHint;
  if (fe.flags != flags) {
    // setWindowFlags hides the window, so one that was on the screen must be shown again.
    const bool wasVisible = window.isVisible();
    window.setWindowFlags(flags);
    fe.flags = flags;
    if (wasVisible) window.show();
  }
  if (fe.caption != f.caption()) {
    window.setWindowTitle(FromUtf8(f.caption()));
    fe.caption = f.caption();
  }
  if (fe.backColor != f.backColor()) {
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, ToColor(f.backColor()));
    window.setPalette(palette);
    fe.backColor = f.backColor();
  }
  // Scaled to Qt's range of 0 to 1: 255 is opaque, 51 gives 0.2.
  const int opacity = std::clamp(f.opacity(), 0, 255);
  if (fe.opacity != opacity) {
    window.setWindowOpacity(opacity / 255.0);
    fe.opacity = opacity;
  }

  int width = ToPixel(f.width());
  int height = ToPixel(f.height());
  // Each side is fitted by itself. With one control at left 10 and 100 wide and another at left 50
  // and 200 wide, the width is 250.
  if (width <= 0 || height <= 0) {
    // Sized to what it holds.
    int fitWidth = 0;
    int fitHeight = 0;
    for (const auto& c : f.controls()) {
      // Its place counts from its container, not from the form, and would distort the sum.
      if (c->container()) continue;
      fitWidth = std::max(fitWidth, ToPixel(c->left() + c->width()));
      fitHeight = std::max(fitHeight, ToPixel(c->top() + c->height()));
    }
    if (width <= 0) width = fitWidth;
    if (height <= 0) height = fitHeight;
  }
  const QSize size(std::max(width, 1), std::max(height, 1));
  // Compared with the last size asked for, not with the window's real one, so a size that the
  // window system or the user gave it stays until the model asks for another.
  if (fe.size != size) {
    window.resize(size);
    fe.size = size;
  }
  const QPoint pos(ToPixel(f.left()), ToPixel(f.top()));
  if (fe.pos != pos) {
    window.move(pos);
    fe.pos = pos;
  }
}

void View::ApplyWindowState(FormEntry& fe) {
  QWidget& window = *fe.window;
  const WindowState want = fe.form->windowState();
  // A hidden window goes on even when its state is right, since the calls below are also what
  // shows it.
  if (RealState(window) == want && window.isVisible()) return;
  switch (want) {
    case WindowState::kMinimized:
      window.showMinimized();
      break;
    case WindowState::kMaximized:
      window.showMaximized();
      break;
    case WindowState::kNormal:
      // A window already in the normal state needs show alone; showNormal is for leaving another
      // state.
      if (RealState(window) == WindowState::kNormal) {
        window.show();
      } else {
        window.showNormal();
      }
      break;
  }
}

void View::SyncVisibility(FormEntry& fe) {
  const Form& f = *fe.form;
  QWidget& window = *fe.window;
  const bool want = f.loaded() && f.visible();
  if (want) {
    ApplyWindowState(fe);
  } else if (window.isVisible()) {
    window.hide();
  }
  // Acts on the change only: one line is echoed each time the form appears or goes, and a form
  // that appears again gets its focus set again.
  if (want != fe.shown) {
    fe.shown = want;
    if (want) fe.focusApplied = false;
    if (echo_) Echo("client: form " + f.name() + (want ? " shown\n" : " hidden\n"));
  }
}

bool View::eventFilter(QObject* watched, QEvent* event) {
  if (destroying_) return false;
  // A click moves the focus without a change of the model; the layout file reports it after.
  if (!layoutPath_.empty() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn)) {
    ScheduleSync();
  }
  if (auto it = byWidget_.find(watched); it != byWidget_.end()) {
    ControlEntry& ce = *it->second;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        // The list itself is watched as well as its viewport; taking mouse events from the
        // viewport alone keeps one click from being handled twice.
        if (watched != ce.input) return false;
        return HandleMouse(ce, event);
      case QEvent::KeyPress:
        return HandleKey(static_cast<QWidget*>(watched), *ce.form, &ce, event);
      case QEvent::FocusIn:
        ReportFocus(ce);
        return false;
      default:
        return false;
    }
  }
  if (auto it = byWindow_.find(watched); it != byWindow_.end()) return HandleWindowEvent(*it->second, event);
  return QObject::eventFilter(watched, event);
}

bool View::HandleMouse(ControlEntry& ce, QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  Control& c = *ce.control;
  FormEntry& fe = *ce.form;
  // Painted controls have no behaviour of their own, so their events end here. Lists and text
  // boxes need theirs passed on to Qt, for choosing a line or placing the caret.
  const bool painted = !ce.list && !ce.edit;
  if (!EffectiveEnabled(c)) {
    if (!painted) return false;
    // Not clickable: the container under it gets the mouse instead.
    event->ignore();
    return true;
  }
  auto run = [this](const auto& handler, auto&&... args) {
    if (!handler) return;
    auto copy = handler;  // the handler may replace itself
    platform_.Dispatch([&] { copy(args...); });
  };
  const QPointF pos = mouse->position();
  MouseEvent m{0, ShiftState(mouse->modifiers()), pos.x(), pos.y()};
  // The list chose its line on the press; the handlers read it from the model.
  if (ce.list && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
    ReportListPosition(ce);
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      m.button = ButtonCode(mouse->button());
      if (m.button == 0) break;
      // Noted before the handler runs, for the release to compare with.
      fe.pressed = &ce;
      fe.pressedByDoubleClick = false;
      run(c.onMouseDown, m);
      break;
    case QEvent::MouseButtonDblClick:
      m.button = ButtonCode(mouse->button());
      if (m.button == 0) break;
      fe.pressed = &ce;
      // Without a double-click handler the second press counts as a click of its own. Below a
      // list's last row the list keeps its old line, which the double click did not choose.
      if (m.button == kLeftButton && c.onDblClick && (!ce.list || ce.list->indexAt(pos.toPoint()).isValid())) {
        // Qt sends press, release, double click, release. With a handler the model sees one click
        // and then the double click; the flag keeps the second release from adding another click.
        fe.pressedByDoubleClick = true;
        run(c.onDblClick);
      } else {
        fe.pressedByDoubleClick = false;
        run(c.onMouseDown, m);
      }
      break;
    case QEvent::MouseButtonRelease: {
      m.button = ButtonCode(mouse->button());
      if (m.button == 0) break;
      // A click needs the left button, the same control as the press and a release still inside
      // it, so dragging off before letting go cancels it. It is worked out before pressed is
      // cleared and before onMouseUp can change anything.
      const bool click = m.button == kLeftButton && fe.pressed == &ce && !fe.pressedByDoubleClick &&
                         QRectF(ce.input->rect()).contains(pos);
      // Kept while another button is still down.
      if (mouse->buttons() == Qt::NoButton) fe.pressed = nullptr;
      run(c.onMouseUp, m);
      if (click) run(c.onClick);
      break;
    }
    case QEvent::MouseMove:
      // A move carries all the buttons held, not one as a press does.
      m.button = ButtonMask(mouse->buttons());
      run(c.onMouseMove, m);
      break;
    default:
      break;
  }
  if (!painted) return false;
  event->accept();
  return true;
}

void View::ReportFocus(ControlEntry& ce) {
  FormEntry& fe = *ce.form;
  Control* c = ce.control;
  // The focus the model gave, coming back.
  if (fe.focus == c && fe.focusApplied) return;
  // Recorded before the model is told, so the next SyncForm sees its own value in the form and
  // does not set the focus again.
  fe.focus = c;
  fe.focusApplied = true;
  Form* form = fe.form;
  platform_.Dispatch([form, c] { form->SetFocus(c); });
}

bool View::HandleKey(QWidget* receiver, FormEntry& fe, ControlEntry* ce, QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  // Qt hands a key the focused widget ignored on to its parents; it was handled at the focused one.
  const QWidget* focus = receiver->window()->focusWidget();
  if (focus ? focus != receiver : !receiver->isWindow()) return false;
  Form& f = *fe.form;
  Control* c = ce ? ce->control : nullptr;
  const int shift = ShiftState(key->modifiers());

  // The key goes first to the form, then to the control or the nearest container with a handler,
  // and last as a character to onKeyPress. A handler that sets the code to 0 swallows it for those
  // that follow and for the widget.
  int code = VirtualKey(key->key());
  if (code != 0) {
    if (f.onKeyDown) {
      auto handler = f.onKeyDown;
      platform_.Dispatch([&] { handler(code, shift); });
    }
    // A control without keys of its own, a card say, leaves them to what holds it: the canvas.
    Control* target = c;
    for (int depth = 0; target && !target->onKeyDown && depth < kMaxContainerDepth; ++depth) {
      target = target->container();
    }
    // The form's handler may have cleared the code or ended the program, so both are tested again.
    if (code != 0 && target && target->onKeyDown && !platform_.ended()) {
      auto handler = target->onKeyDown;
      platform_.Dispatch([&] { handler(code, shift); });
    }
    if (code == 0 || platform_.ended()) {
      event->accept();
      return true;
    }
  }

  if (c && c->onKeyPress) {
    const QString text = key->text();
    // Only a single plain character is offered; keys without text and characters made of a
    // surrogate pair go straight to the widget.
    if (text.size() == 1 && !text.at(0).isSurrogate()) {
      const int original = text.at(0).unicode();
      int ascii = original;
      auto handler = c->onKeyPress;
      platform_.Dispatch([&] { handler(ascii); });
      if (ascii == 0 || platform_.ended()) {
        event->accept();
        return true;
      }
      // The handler may turn the key into another character.
      if (ascii != original && ce->edit && ascii >= 0x20 && ascii <= 0xFFFF && !QChar(char16_t(ascii)).isSurrogate()) {
        // If the handler turned 97 ("a") into 65 ("A"), the new character is inserted here and the
        // event stops, or the widget would add the typed one too.
        ce->edit->insert(QString(QChar(char16_t(ascii))));
        TextEdited(*ce);
        event->accept();
        return true;
      }
    }
  }
  return false;
}

bool View::HandleWindowEvent(FormEntry& fe, QEvent* event) {
  Form& f = *fe.form;
  QWidget& window = *fe.window;
  switch (event->type()) {
    case QEvent::Close: {
      // The core decides whether the window goes.
      event->ignore();
      Form* form = &f;
      platform_.Dispatch([form] { form->Unload(); });
      return true;
    }
    case QEvent::WindowStateChange: {
      if (fe.applying > 0) return false;
      const WindowState s = RealState(window);
      // Tells the model only of a state it does not have yet.
      if (s != f.windowState()) {
        Form* form = &f;
        platform_.Dispatch([form, s] { form->WindowStateChangedByUser(s); });
      }
      return false;
    }
    case QEvent::WindowActivate:
      if (f.onActivate) {
        auto handler = f.onActivate;
        platform_.Dispatch(handler);
      }
      // The control the core gives the keyboard on activation takes it even when the model's focus
      // did not change; Qt then brings it back instead of the one that had it before.
      if (!platform_.ended() && fe.window) ApplyFocus(fe);
      return false;
    case QEvent::Move: {
      // A window the user dragged keeps its place in the model, so dialogs centre over it.
      if (fe.applying > 0 || !window.isVisible() || window.windowState() != Qt::WindowNoState) return false;
      const QPoint pos = window.pos();
      if (fe.pos != pos) {
        // Taken over first, so that ApplyFormFlags does not move the window again for the same
        // place.
        fe.pos = pos;
        Form* form = &f;
        platform_.Dispatch([form, pos] { form->Move(pos.x(), pos.y()); });
      }
      return false;
    }
    case QEvent::MouseMove:
    // Arrives for the bare window, and for a disabled painted control lying on it, whose ignored
    // event Qt passes on to the parent.
    case QEvent::MouseButtonPress: {
      const bool press = event->type() == QEvent::MouseButtonPress;
      const auto& handler = press ? f.onMouseDown : f.onMouseMove;
      if (handler) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const MouseEvent m{press ? ButtonCode(mouse->button()) : ButtonMask(mouse->buttons()),
                           ShiftState(mouse->modifiers()), mouse->position().x(), mouse->position().y()};
        auto copy = handler;  // the handler may replace itself
        platform_.Dispatch([&] { copy(m); });
      }
      return false;
    }
    case QEvent::KeyPress:
      // Without a control, only the form's handler can see the key.
      return HandleKey(&window, fe, nullptr, event);
    default:
      return false;
  }
}

void View::TextEdited(ControlEntry& ce) {
  Control* c = ce.control;
  const QString text = ce.edit->text();
  const std::string utf8 = text.toStdString();
  // Qt's caret counts UTF-16 units: behind "a" and a surrogate pair it stands at 3, which the
  // model knows as 2.
  const std::size_t caret = CodePoints(text.left(ce.edit->cursorPosition()));
  // Cached first, so the sync that follows leaves the user's caret alone.
  ce.selStart = caret;
  platform_.Dispatch([c, &utf8, caret] {
    // Text and caret are both in the model before onChange runs, so the handler reads the new
    // state.
    c->SetTextValue(utf8);
    c->SetSelStart(caret);
    auto handler = c->onChange;
    if (handler) handler();
  });
}

void View::Echo(const std::string& line) const { WriteLine(stdout, line); }

void View::EchoList(const Control& c) {
  // Kept by control and apart from the entry's items, so lines echoed before the window existed
  // are not echoed again when its list is first filled.
  auto& was = echoedItems_[&c];
  if (was == c.items()) return;
  EchoAddedItems(c, was, c.items());
  was = c.items();
}

void View::EchoUnshownLists(FormEntry& fe) {
  // A form that is not loaded comes here on each pass; this skips the ones that have not changed.
  if (fe.echoRevision == fe.form->revision()) return;
  fe.echoRevision = fe.form->revision();
  for (const auto& c : fe.form->controls()) {
    if (c->kind() == ControlKind::kListBox) EchoList(*c);
    if (c->kind() == ControlKind::kLabel && echoLabels_.contains(c->name())) {
      std::string& was = echoedCaptions_[c.get()];
      if (was == c->caption()) continue;
      was = c->caption();
      Echo("client: " + ControlLabel(*c, c->index()) + ": " + OneLine(was) + "\n");
    }
  }
}

void View::EchoAddedItems(const Control& c, const std::vector<std::string>& was,
                          const std::vector<std::string>& now) const {
  const auto [prefix, suffix] = FindCommonEnds(was, now);
  const std::size_t wasEnd = was.size() - suffix;
  const std::size_t nowEnd = now.size() - suffix;
  std::vector<std::size_t> added;
  // No old line lies between the common ends, so the whole new middle was added.
  if (prefix == wasEnd) {
    for (std::size_t i = prefix; i < nowEnd; ++i) added.push_back(i);
  } else {
    // Several changes at once: walk both middles in order; an old line that comes back later
    // was dropped in between, a line with no old match is new.
    std::size_t old = prefix;
    // From {a, b, c} to {b, x, c, d}: b matches and moves the start past it, x has no match, c
    // matches, and d has nothing left to match. So x and d are echoed, and the dropped a is not.
    for (std::size_t i = prefix; i < nowEnd; ++i) {
      const auto begin = was.begin() + static_cast<std::ptrdiff_t>(old);
      const auto end = was.begin() + static_cast<std::ptrdiff_t>(wasEnd);
      const auto match = std::find(begin, end, now[i]);
      if (match == end) {
        added.push_back(i);
      } else {
        old = static_cast<std::size_t>(match - was.begin()) + 1;
      }
    }
  }
  for (std::size_t i : added) {
    Echo("client: " + ControlLabel(c, c.index()) + ": " + OneLine(now[i]) + "\n");
  }
}

std::string View::LayoutJson() const {
  std::string out = "{\"forms\":[";
  bool firstForm = true;
  for (const Form* f : desktop_.forms()) {
    auto found = formEntries_.find(f);
    // Only windows on the screen are listed; a form without an entry or a window is passed over.
    if (found == formEntries_.end() || !found->second->window || !found->second->window->isVisible()) continue;
    const QWidget& window = *found->second->window;
    // The area inside the window's frame, in screen coordinates.
    const QRect g = window.geometry();
    if (!firstForm) out += ',';
    firstForm = false;
    out += "{\"name\":";
    AppendJsonString(out, f->name());
    out += ",\"caption\":";
    AppendJsonString(out, f->caption());
    out += ",\"x\":" + std::to_string(g.x()) + ",\"y\":" + std::to_string(g.y()) +
           ",\"width\":" + std::to_string(g.width()) + ",\"height\":" + std::to_string(g.height());
    out += ",\"focus\":";
    // The window remembers its focus widget even while another window is active. With none, the
    // lookup fails and null is written.
    const auto focus = byWidget_.find(window.focusWidget());
    if (focus != byWidget_.end()) {
      AppendJsonName(out, *focus->second->control);
    } else {
      out += "null";
    }
    // Back to front: among siblings a later control lies above an earlier one, and what a
    // container holds lies above the container.
    out += ",\"controls\":[";
    bool firstControl = true;
    for (const Control* c : f->zOrder()) {
      auto entry = controlEntries_.find(c);
      if (entry == controlEntries_.end()) continue;
      const ControlEntry& ce = *entry->second;
      // Brings nested places into the window's coordinates: a control at (5, 5) in a container at
      // (100, 20) is written as (105, 25).
      const QPoint at = ce.widget->mapTo(&window, QPoint(0, 0));
      if (!firstControl) out += ',';
      firstControl = false;
      out += "{\"name\":";
      AppendJsonString(out, c->name());
      out += ",\"index\":" + std::to_string(c->index()) + ",\"container\":";
      if (c->container()) {
        AppendJsonName(out, *c->container());
      } else {
        out += "null";
      }
      out += ",\"x\":" + std::to_string(at.x()) + ",\"y\":" + std::to_string(at.y()) +
             ",\"width\":" + std::to_string(ce.widget->width()) + ",\"height\":" + std::to_string(ce.widget->height());
      // Takes the containers into account, so a visible control inside a hidden one is written as
      // false.
      out += std::string(",\"visible\":") + (ce.widget->isVisibleTo(&window) ? "true" : "false");
      out += std::string(",\"enabled\":") + (EffectiveEnabled(*c) ? "true" : "false");
      if (ce.edit) {
        out += ",\"text\":";
        AppendJsonString(out, c->text());
      }
      if (ce.list && ce.widget->isVisibleTo(&window)) {
        // The rows in sight, as [row, top, height] within the list.
        out += ",\"rows\":[";
        const QRect viewport = ce.list->viewport()->rect();
        // Row rectangles count from the viewport; this shifts them to the list's own corner.
        const int offset = ce.list->viewport()->mapTo(ce.list, QPoint(0, 0)).y();
        const QModelIndex top = ce.list->indexAt(QPoint(1, 1));
        bool firstRow = true;
        for (int row = top.isValid() ? top.row() : 0; row < ce.list->count(); ++row) {
          const QRect r = ce.list->visualItemRect(ce.list->item(row));
          // Stops at the first row below the view; one that is cut off by the lower edge is still
          // listed.
          if (r.isEmpty() || r.top() >= viewport.bottom()) break;
          if (!firstRow) out += ',';
          firstRow = false;
          out += "[" + std::to_string(row) + "," + std::to_string(r.top() + offset) + "," + std::to_string(r.height()) +
                 "]";
        }
        out += ']';
      }
      out += '}';
    }
    out += "]}";
  }
  // The web panels, placed in the table window.
  out += "],\"web\":[";
  bool firstPanel = true;
  for (const QtWebPanels::State& p : platform_.webPanels().States()) {
    if (!firstPanel) out += ',';
    firstPanel = false;
    out += "{\"panel\":" + std::to_string(p.number) + ",\"x\":" + std::to_string(p.geometry.x()) +
           ",\"y\":" + std::to_string(p.geometry.y()) + ",\"width\":" + std::to_string(p.geometry.width()) +
           ",\"height\":" + std::to_string(p.geometry.height());
    out += std::string(",\"visible\":") + (p.visible ? "true" : "false");
    out += ",\"pages\":" + std::to_string(p.pages) + ",\"errors\":" + std::to_string(p.errors) + "}";
  }
  out += "]}\n";
  return out;
}

void View::WriteLayout() {
  std::string json = LayoutJson();
  // Sync calls this on each pass, so an unchanged layout must not cause another write.
  if (json == layoutWritten_) return;
  // A reader sees the old file or the new one, never half of one.
  QSaveFile file(QString::fromStdString(layoutPath_));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(json.data(), static_cast<qint64>(json.size()));
  // Remembered only once the file is in place; after a failure the text still differs, and the
  // next Sync tries again.
  if (file.commit()) layoutWritten_ = std::move(json);
}

}  // namespace jj::qt
