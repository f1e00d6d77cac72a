// The view's sync: applies the model's forms and controls to their Qt widgets.
#include "qt/view.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/view_entries.h"

namespace jj::qt {

namespace {

// Coordinates beyond this are nonsense from the model; clamping keeps the widget maths finite.
constexpr double kMaxCoordinate = 100000;
// A text box without a limit still has Qt's own ceiling.
constexpr int kLineEditMaxLength = 32767;
// Control sizes are designed for 96 dots per inch, so fonts are sized in pixels at that density.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// Rounds to the nearest pixel, halves away from zero: 10.5 gives 11 and -10.5 gives -11. NaN and
// the infinities give 0, and 250000 is held at 100000, so the result always fits an int.
int ToPixel(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, -kMaxCoordinate, kMaxCoordinate)));
}

// The mask drops the top byte, and QColor built from a QRgb is opaque, so 0xFF102030 and
// 0x00102030 give the same colour.
QColor ToColor(std::uint32_t rgb) { return QColor(static_cast<QRgb>(rgb & 0xFFFFFFu)); }

// Starts from the application's font and changes only size and weight. Nine points become 12
// pixels; a size that is zero, negative or not finite counts as nine points.
QFont ControlFont(const Control& c) {
  QFont font = QApplication::font();
  double pt = c.fontSize();
  if (!std::isfinite(pt) || pt <= 0) pt = 9;
  pt = std::min(pt, 200.0);
  // Qt refuses a pixel size of zero, which a very small point size would round to: 0.2 points is
  // 0.27 pixels.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pt * kPixelsPerPoint))));
  font.setBold(c.fontBold());
  return font;
}

// Gives only the horizontal half of an alignment; callers add the vertical flag themselves.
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
      // Unsetting differs from setting an arrow: the widget then shows the cursor of its parent.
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

// The model counts characters (code points); Qt counts UTF-16 units.
int Utf16Offset(const QString& text, std::size_t chars) {
  int pos = 0;
  for (std::size_t n = 0; n < chars && pos < text.size(); ++n) {
    // A proper surrogate pair is one character but two units. With "a", an emoji and "b", two
    // characters lead from 0 to 1 to 3. A lone surrogate counts as one unit, so the position never
    // passes the end, and a count beyond the text stops there.
    pos += (text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate()) ? 2 : 1;
  }
  return pos;
}

// Picture, image and label controls: painted from the model.
class ControlWidget final : public QWidget {
 public:
  // The control and the picture source are held by reference, so both must outlive the widget.
  ControlWidget(const Control& control, PictureSource& pictures, QWidget* parent)
      : QWidget(parent), control_(control), pictures_(pictures) {
    // A click on a picture gives it the keyboard; a label passes the click's focus on to its container.
    setFocusPolicy(control.kind() == ControlKind::kLabel ? Qt::NoFocus : Qt::ClickFocus);
    setMouseTracking(true);
  }

 protected:
  // Paint may return early, for an empty caption or a missing picture, but that ends only the
  // content: the mark and the hint are still drawn, and on top of it.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    Paint(painter);
    if (control_.focusMark()) PaintFocusMark(painter);
    if (!control_.keyHint().empty() && control_.form().keyHintsShown()) PaintKeyHint(painter);
  }

 private:
  // A gold frame with a dark edge inside, seen on the felt, on a card's face and on a button alike.
  void PaintFocusMark(QPainter& painter) const {
    // A pen is centred on its path, so the 3-pixel gold line needs an inset of 1.5 to stay inside
    // the widget. It covers 0 to 3; the dark line, inset by 4 in all, covers 3.5 to 4.5 and so
    // lies just within it.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xFF, 0xC8, 0x00), 3));
    painter.drawRoundedRect(r, 4, 4);
    painter.setPen(QPen(QColor(0x20, 0x10, 0x00), 1));
    painter.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 3, 3);
  }

  // The key in the top right corner, gold on a dark plate, small enough to leave the word readable.
  void PaintKeyHint(QPainter& painter) const {
    QFont small = font();
    small.setPointSizeF(8);
    small.setBold(true);
    painter.setFont(small);
    const QString key = FromUtf8(control_.keyHint());
    const QFontMetricsF metrics(small);
    // The plate grows with the text. A key 7 pixels wide gives a plate of 13, which in a widget
    // 100 wide runs from 86 to 99, one pixel short of the right edge.
    const double w = metrics.horizontalAdvance(key) + 6, h = metrics.height() + 1;
    const QRectF plate(width() - w - 1, 1, w, h);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x10, 0x00, 210));
    painter.drawRoundedRect(plate, 3, 3);
    painter.setPen(QColor(0xFF, 0xC8, 0x00));
    painter.drawText(plate, Qt::AlignCenter, key);
  }

  // The back colour goes down first, so a label without a caption or a picture control without a
  // picture still shows it.
  void Paint(QPainter& painter) {
    const Control& c = control_;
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
    // The screen's density goes along with the request, but the image that comes back may have
    // another one, or be null.
    const QImage image = pictures_.Picture(c.picture(), devicePixelRatio());
    if (image.isNull()) return;
    // A picture of another density than the screen's is resampled even at its own size: smoothly.
    if (image.devicePixelRatio() != devicePixelRatio()) painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (c.hasCrop()) {
      // The crop is in the picture's listed pixels, the source rectangle in the image's own.
      const auto& crop = c.crop();
      const qreal s = image.devicePixelRatio();
      // With a crop left of 10 and a width of 20, an image of density 2 is read from 20 for 40
      // pixels. The piece is scaled to fill the whole widget, whatever its own size.
      painter.drawImage(QRectF(rect()), image, QRectF(crop.left * s, crop.top * s, crop.width * s, crop.height * s));
    } else if (c.stretch()) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      // Fills the widget in both directions, without keeping the picture's proportions.
      painter.drawImage(QRectF(rect()), image);
    } else {
      // Drawn from the top left at its own size, which takes the density into account: 200 image
      // pixels at density 2 cover 100 here.
      painter.drawImage(0, 0, image);
    }
  }

  const Control& control_;
  PictureSource& pictures_;
};

}  // namespace

View::View(Desktop& desktop, QtPlatform& platform, PictureSource& pictures)
    : desktop_(desktop), platform_(platform), pictures_(pictures) {
  syncTimer_.setSingleShot(true);
  // With an interval of zero the timer fires once the event loop is free again, so many changes
  // made in one go lead to a single Sync.
  syncTimer_.setInterval(0);
  connect(&syncTimer_, &QTimer::timeout, this, [this] { Sync(); });
  ReadReportRequests();
  InstallAccessibility();
}

View::~View() {
  // Set before the windows go, so a Sync reached while they are being destroyed returns at once.
  destroying_ = true;
  syncTimer_.stop();
  // Each window takes its child widgets with it. This happens while the entries and the lookup
  // maps still exist, because this view is the event filter on those widgets and can be called as
  // they go.
  for (auto& fe : forms_) fe->window.reset();
}

void View::ScheduleSync() {
  if (!syncTimer_.isActive()) syncTimer_.start();
}

// Null when the form has no entry yet, or has one but its window has not been created. The entry
// keeps ownership.
QWidget* View::WindowOf(const Form& form) const {
  auto it = formEntries_.find(&form);
  return it == formEntries_.end() ? nullptr : it->second->window.get();
}

QWidget* View::WidgetOf(const Control& control) const {
  auto it = controlEntries_.find(&control);
  return it == controlEntries_.end() ? nullptr : it->second->widget;
}

View::FormEntry& View::EntryFor(Form& form) {
  auto it = formEntries_.find(&form);
  if (it != formEntries_.end()) return *it->second;
  // Entries are allocated one by one, so references to them stay valid when forms_ grows. SyncForm
  // depends on this, as Qt calls inside it may add forms.
  auto entry = std::make_unique<FormEntry>();
  entry->form = &form;
  FormEntry& fe = *entry;
  forms_.push_back(std::move(entry));
  formEntries_[&form] = &fe;
  return fe;
}

void View::Sync() {
  if (destroying_ || platform_.ended()) return;
  if (desktop_.revision() != desktopRevision_) {
    // Noted before the loop: if a handler changes the model during the pass, the revisions differ
    // again and the next Sync does not skip it.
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
    if (!f.loaded()) {
      // Lines of a window never shown still tell what the table did.
      if (echo_) EchoUnshownLists(fe);
      return;
    }
    CreateWindow(fe);
  }
  fe.revision = f.revision();
  ++fe.applying;

  // A new window goes on the screen before its controls are made: nothing paints before this sync
  // is over, so they are drawn with it all the same, and the first text box may have to wait for
  // the font database, which fills beside the start-up.
  if (fresh) {
    ApplyFormFlags(fe);
    SyncVisibility(fe);
  }

  for (std::size_t i = fe.controls.size(); i < f.controls().size(); i = fe.controls.size()) {
    CreateControl(fe, *f.controls()[i]);
  }
  for (std::size_t i = 0; i < fe.controls.size(); ++i) SyncControl(*fe.controls[i]);
  if (fe.keyHintsShown != f.keyHintsShown()) {
    fe.keyHintsShown = f.keyHintsShown();
    for (const auto& ce : fe.controls) {
      if (!ce->control->keyHint().empty()) ce->widget->update();
    }
  }
  if (fe.zOrder != f.zOrder()) {
    fe.zOrder = f.zOrder();
    for (Control* c : fe.zOrder) {
      auto it = controlEntries_.find(c);
      if (it != controlEntries_.end()) it->second->widget->raise();
    }
    platform_.webPanels().KeepOnTop();
  }
  ApplyFormFlags(fe);
  SyncAccessibleForm(fe);
  SyncVisibility(fe);

  QWidget& window = *fe.window;
  const bool shown = f.loaded() && f.visible();
  if (f.focus() != fe.focus || !fe.focusApplied) ApplyFocus(fe);
  if (f.activateRequests() != fe.activateRequests) {
    fe.activateRequests = f.activateRequests();
    if (shown) {
      window.raise();
      window.activateWindow();
    }
  }
  if (f.moveRequests() != fe.moveRequests) {
    fe.moveRequests = f.moveRequests();
    if (shown && window.windowHandle()) window.windowHandle()->startSystemMove();
  }
  --fe.applying;
}

void View::ApplyFocus(FormEntry& fe) {
  const Form& f = *fe.form;
  // Leaves focusApplied alone, so the focus is still due when the form becomes visible.
  if (!f.loaded() || !f.visible()) return;
  fe.focus = f.focus();
  fe.focusApplied = true;
  auto it = controlEntries_.find(fe.focus);
  // The control must have a widget in this very form. Otherwise the keyboard stays where it is,
  // though the focus counts as applied.
  if (it != controlEntries_.end() && it->second->form == &fe) it->second->widget->setFocus(Qt::OtherFocusReason);
}

void View::CreateWindow(FormEntry& fe) {
  auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
  window->setObjectName(QString::fromStdString(fe.form->name()));
  window->setAttribute(Qt::WA_QuitOnClose, false);
  window->setMouseTracking(true);
  window->setAutoFillBackground(true);
  window->installEventFilter(this);
  byWindow_[window.get()] = &fe;
  RegisterWindow(window.get(), *fe.form);
  // A drag asked for before the window existed is long over.
  fe.moveRequests = fe.form->moveRequests();
  fe.window = std::move(window);
}

// Makes the widget and its entry without applying the model's values; SyncControl does that
// afterwards. The Qt parent owns the widget, and the entry only points to it.
void View::CreateControl(FormEntry& fe, Control& c) {
  auto entry = std::make_unique<ControlEntry>();
  ControlEntry& ce = *entry;
  ce.control = &c;
  ce.form = &fe;
  QWidget* parent = fe.window.get();
  if (c.container()) {
    auto it = controlEntries_.find(c.container());
    // The container's widget must already exist for the control to be placed in it. If it is not
    // found, or belongs to another form, the control goes straight into the window.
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
      // Lets Qt measure one row and take its height for all, which counts in a long list.
      list->setUniformItemSizes(true);
      list->viewport()->setMouseTracking(true);
      ce.list = list;
      ce.widget = list;
      // A list's mouse events arrive at its viewport, not at the list itself, so the viewport is
      // watched as well.
      ce.input = list->viewport();
      break;
    }
    case ControlKind::kTextBox: {
      auto* edit = new QLineEdit(parent);
      edit->setFrame(false);
      edit->setMaxLength(kLineEditMaxLength);
      // textEdited is emitted for the user's typing but not for setText, so SyncTextBox does not
      // set this off. The captured reference stays good because the entry keeps its address when
      // its pointer is moved into the form's list.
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
      RegisterPainted(ce.widget, c);
      break;
  }
  ce.widget->setMouseTracking(true);
  ce.widget->installEventFilter(this);
  byWidget_[ce.widget] = &ce;
  if (ce.input != ce.widget) {
    ce.input->installEventFilter(this);
    byWidget_[ce.input] = &ce;
  }
  ce.echoCaption = echo_ && c.kind() == ControlKind::kLabel && echoLabels_.contains(c.name());
  controlEntries_[&c] = &ce;
  fe.controls.push_back(std::move(entry));
}

// Compares each value with the one last applied and calls Qt only for a difference, since such
// calls can cause layout work, repaints and events.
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
  if (c.revision() == ce.revision) return;
  ce.revision = c.revision();

  // Each value is rounded by itself, so left 10.4 and width 20.4 give 10 and 20. A negative size
  // becomes 0, while a negative position is kept.
  const QRect geometry(ToPixel(c.left()), ToPixel(c.top()), std::max(0, ToPixel(c.width())),
                       std::max(0, ToPixel(c.height())));
  if (ce.geometry != geometry) {
    w->setGeometry(geometry);
    ce.geometry = geometry;
  }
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

  SyncAccessible(ce);
  switch (c.kind()) {
    case ControlKind::kListBox:
      SyncListItems(ce);
      break;
    case ControlKind::kTextBox:
      SyncTextBox(ce);
      break;
    case ControlKind::kLabel:
      // Tells of a caption only when it differs from the last one told, not at every change of the
      // label.
      if (ce.echoCaption && ce.caption != c.caption()) {
        ce.caption = c.caption();
        EchoLine(c, c.caption());
      }
      // Painted controls read the model when they draw, so asking for a repaint is enough; Qt
      // merges several requests into one.
      w->update();
      break;
    case ControlKind::kPicture:
    case ControlKind::kImage:
      w->update();
      break;
  }

  if (ce.list || ce.edit) {
    const std::tuple<std::uint32_t, std::uint32_t, bool> colors(c.foreColor(), c.backColor(), c.hasBackColor());
    if (ce.colors != colors) {
      QPalette palette = w->palette();
      const QColor fore = ToColor(c.foreColor());
      // Without a back colour the base is transparent, so what lies behind the list or text box
      // shows through.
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
  const Control& c = *ce.control;
  QListWidget* list = ce.list;
  const auto& now = c.items();
  auto& was = ce.items;
  if (now != was) {
    // Only the changed middle is replaced, so appends and inserts stay cheap.
    const auto [prefix, suffix] = FindCommonEnds(was, now);
    list->setUpdatesEnabled(false);
    // Goes from the back so that the rows still to be removed keep their numbers. From a, b, c, d
    // to a, x, d the common ends are 1 and 1: rows 2 and 1 go, then x comes in at 1. takeItem
    // hands over ownership, hence the delete.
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
  // Compared with the model's last value, not with the list, so scrolling by the user is not
  // undone at every pass. It follows the row changes so that an index into new rows can be found.
  if (ce.topIndex != c.topIndex()) {
    ce.topIndex = c.topIndex();
    const int top = c.topIndex();
    if (top >= 0 && top < list->count()) list->scrollToItem(list->item(top), QAbstractItemView::PositionAtTop);
  }
  if (ce.listIndex != c.listIndex()) {
    ce.listIndex = c.listIndex();
    if (c.listIndex() < 0) {
      // The current row and the selection are separate in Qt, so both are cleared.
      list->setCurrentRow(-1);
      list->clearSelection();
    } else if (c.listIndex() < list->count()) {
      list->setCurrentRow(c.listIndex());
    }
  }
}

void View::SyncTextBox(ControlEntry& ce) {
  const Control& c = *ce.control;
  QLineEdit* edit = ce.edit;
  const Qt::Alignment alignment = HorizontalAlignment(c.alignment()) | Qt::AlignVCenter;
  if (edit->alignment() != alignment) edit->setAlignment(alignment);
  // Zero means no limit of the model's own and gives Qt's ceiling, as does anything above it:
  // 50000 becomes 32767. The limit is set before the text because QLineEdit cuts text to the limit
  // in force.
  const int maxLength = c.maxLength() > 0 ? static_cast<int>(std::min<std::size_t>(c.maxLength(), kLineEditMaxLength))
                                          : kLineEditMaxLength;
  if (edit->maxLength() != maxLength) edit->setMaxLength(maxLength);
  const QString text = FromUtf8(c.text());
  bool replaced = false;
  // Comparing first keeps the user's caret and undo history when the model only echoes the edit.
  if (edit->text() != text) {
    edit->setText(text);
    replaced = true;
  }
  // setText moves the caret to the end, so a replaced text needs it placed again even when the
  // model's position is the same as before.
  if (replaced || ce.selStart != c.selStart()) {
    ce.selStart = c.selStart();
    edit->setCursorPosition(Utf16Offset(edit->text(), c.selStart()));
  }
}

// Applies the window's own properties, each only when it differs from the last one applied. The
// window must exist already.
void View::ApplyFormFlags(FormEntry& fe) {
  const Form& f = *fe.form;
  QWidget& window = *fe.window;
  Qt::WindowFlags flags = Qt::Window;
  if (f.borderless()) flags |= Qt::FramelessWindowHint;
  if (f.topmost()) flags |= Qt::WindowStaysOnTopHint;
  if (f.passive()) flags |= Qt::WindowDoesNotAcceptFocus;
  window.setAttribute(Qt::WA_ShowWithoutActivating, f.passive());
  if (fe.flags != flags) {
    const bool wasVisible = window.isVisible();
    window.setWindowFlags(flags);
    fe.flags = flags;
    // Changing the flags makes Qt hide the window, so one that was visible has to be shown again.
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
  const int opacity = std::clamp(f.opacity(), 0, 255);
  if (fe.opacity != opacity) {
    window.setWindowOpacity(opacity / 255.0);
    fe.opacity = opacity;
  }

  int width = ToPixel(f.width());
  int height = ToPixel(f.height());
  if (width <= 0 || height <= 0) {
    // Sized to what it holds.
    int fitWidth = 0;
    int fitHeight = 0;
    for (const auto& c : f.controls()) {
      // A contained control's position counts from its container, so it says nothing about the
      // window's extent.
      if (c->container()) continue;
      fitWidth = std::max(fitWidth, ToPixel(c->left() + c->width()));
      fitHeight = std::max(fitHeight, ToPixel(c->top() + c->height()));
    }
    // Only the missing dimension is fitted: with a width of 400 and a height of 0, the width
    // stays. A control at 20 that is 300 wide asks for 320, and hidden controls count too.
    if (width <= 0) width = fitWidth;
    if (height <= 0) height = fitHeight;
  }
  const QSize size(std::max(width, 1), std::max(height, 1));
  if (fe.size != size) {
    window.resize(size);
    fe.size = size;
  }
  const QPoint pos(ToPixel(f.left()), ToPixel(f.top()));
  // Measured against the position last applied, not where the window stands now.
  if (fe.pos != pos) {
    window.move(pos);
    fe.pos = pos;
  }
}

void View::ApplyWindowState(FormEntry& fe) {
  QWidget& window = *fe.window;
  const WindowState want = fe.form->windowState();
  // A hidden window can already be in the wanted state and must still be shown, so both are
  // checked.
  if (RealState(window) == want && window.isVisible()) return;
  switch (want) {
    case WindowState::kMinimized:
      window.showMinimized();
      break;
    case WindowState::kMaximized:
      window.showMaximized();
      break;
    case WindowState::kNormal:
      // showNormal is for coming back from minimized or maximized; a window that is merely hidden
      // needs only show.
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
    // A hidden window keeps no control with the keyboard, nor a list its current line: a reader would
    // find two that claim the keyboard. Both come back from the model when it shows again.
    if (QWidget* focused = window.focusWidget()) focused->clearFocus();
    for (const auto& ce : fe.controls) {
      if (!ce->list || ce->list->currentRow() < 0) continue;
      ++fe.applying;
      ce->list->setCurrentRow(-1);
      --fe.applying;
      ce->listIndex.reset();
      ce->revision = 0;
    }
    window.hide();
  }
  if (want != fe.shown) {
    fe.shown = want;
    if (want) fe.focusApplied = false;
    if (echo_) Echo("client: form " + f.name() + (want ? " shown\n" : " hidden\n"));
  }
}

}  // namespace jj::qt
