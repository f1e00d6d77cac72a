// The view's input: the user's mouse, keys and window events, turned into the model's events.
#include "qt/view.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "qt/qt_platform.h"
#include "qt/view_entries.h"

namespace jj::qt {

namespace {

int ShiftState(Qt::KeyboardModifiers m) {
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
      return 0;
  }
}

int ButtonMask(Qt::MouseButtons b) {
  int mask = 0;
  if (b & Qt::LeftButton) mask |= kLeftButton;
  if (b & Qt::RightButton) mask |= kRightButton;
  if (b & Qt::MiddleButton) mask |= kMiddleButton;
  return mask;
}

// Windows virtual-key codes of the keys the table knows; 0 for the others.
int VirtualKey(int key) {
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
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return 48 + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 65 + (key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
  return 0;
}

std::size_t CodePoints(const QString& text) {
  std::size_t n = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    ++n;
  }
  return n;
}

}  // namespace

bool View::eventFilter(QObject* watched, QEvent* event) {
  if (destroying_) return false;
  if (releasingLostPress_ > 0 && event->type() == QEvent::MouseButtonRelease) return true;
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
        if (watched != ce.input) return false;
        return HandleMouse(ce, event);
      case QEvent::KeyPress:
        return HandleKey(static_cast<QWidget*>(watched), *ce.form, &ce, event);
      case QEvent::FocusIn: {
        // Qt hands the keyboard on with the Tab reason when the widget that had it is hidden or disabled:
        // the table's own Tab never reaches Qt.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        ReportFocus(ce, reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason);
        return false;
      }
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
      const bool click = m.button == kLeftButton && fe.pressed == &ce && !fe.pressedByDoubleClick &&
                         QRectF(ce.input->rect()).contains(pos);
      if (mouse->buttons() == Qt::NoButton) fe.pressed = nullptr;
      run(c.onMouseUp, m);
      if (click) run(c.onClick);
      break;
    }
    case QEvent::MouseMove:
      // No button is down, yet the press was never released: its window closed before the release
      // came (a double-clicked quick phrase does), and Qt still sends the pointer to the pressed
      // control.
      if (mouse->buttons() == Qt::NoButton && fe.pressed) {
        DropLostPress(fe, *mouse);
        event->accept();
        return true;
      }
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

void View::DropLostPress(FormEntry& fe, const QMouseEvent& move) {
  ControlEntry& pressed = *fe.pressed;
  fe.pressed = nullptr;
  fe.pressedByDoubleClick = false;
  const QPointF global = move.globalPosition();
  // Qt lets go of the pressed widget only when a release with no button left passes a window.
  if (QWindow* held = pressed.widget->window()->windowHandle()) {
    QMouseEvent release(QEvent::MouseButtonRelease, held->mapFromGlobal(global), global, Qt::LeftButton,
                        Qt::NoButton, move.modifiers());
    ++releasingLostPress_;
    QCoreApplication::sendEvent(held, &release);
    --releasingLostPress_;
  }
  // Through the window, so that Qt picks the control under the pointer and tells it of the entry.
  if (QWindow* under = QGuiApplication::topLevelAt(global.toPoint())) {
    QMouseEvent again(QEvent::MouseMove, under->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                      move.modifiers());
    QCoreApplication::sendEvent(under, &again);
  }
}

void View::ReportFocus(ControlEntry& ce, bool passedOn) {
  FormEntry& fe = *ce.form;
  Control* c = ce.control;
  // The focus the model gave, coming back.
  if (fe.focus == c && fe.focusApplied) return;
  fe.focus = c;
  fe.focusApplied = true;
  Form* form = fe.form;
  if (passedOn) {
    platform_.Dispatch([form, c] { form->FocusPassedOn(c); });
  } else {
    platform_.Dispatch([form, c] { form->SetFocus(c); });
  }
}

bool View::HandleKey(QWidget* receiver, FormEntry& fe, ControlEntry* ce, QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  // Qt hands a key the focused widget ignored on to its parents; it was handled at the focused one.
  const QWidget* focus = receiver->window()->focusWidget();
  if (focus ? focus != receiver : !receiver->isWindow()) return false;
  Form& f = *fe.form;
  Control* c = ce ? ce->control : nullptr;
  const int shift = ShiftState(key->modifiers());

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
        fe.pos = pos;
        Form* form = &f;
        platform_.Dispatch([form, pos] { form->Move(pos.x(), pos.y()); });
      }
      return false;
    }
    case QEvent::MouseMove:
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
      return HandleKey(&window, fe, nullptr, event);
    default:
      return false;
  }
}

void View::ReportListPosition(ControlEntry& ce) {
  QListWidget* list = ce.list;
  const int row = list->currentRow();
  const QModelIndex topItem = list->indexAt(QPoint(1, 1));
  const int top = topItem.isValid() ? topItem.row() : 0;
  ce.listIndex = row;
  ce.topIndex = top;
  Control* c = ce.control;
  platform_.Dispatch([c, row, top] {
    c->SetListIndex(row);
    c->SetTopIndex(top);
  });
}

void View::TextEdited(ControlEntry& ce) {
  Control* c = ce.control;
  const QString text = ce.edit->text();
  const std::string utf8 = text.toStdString();
  const std::size_t caret = CodePoints(text.left(ce.edit->cursorPosition()));
  ce.selStart = caret;
  platform_.Dispatch([c, &utf8, caret] {
    c->SetTextValue(utf8);
    c->SetSelStart(caret);
    auto handler = c->onChange;
    if (handler) handler();
  });
}

}  // namespace jj::qt
