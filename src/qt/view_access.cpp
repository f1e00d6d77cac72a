// The view's side of a screen reader: each painted control as an accessible object with the role,
// name and chosen state the model gives it, and the announcements as notifications. Qt speaks
// AT-SPI for us; while nothing listens, Qt asks for none of this and the view sends no events.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>
#include <algorithm>
#include <array>
#include <unordered_map>

#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/view.h"
#include "qt/view_entries.h"

namespace jj::qt {

namespace {

struct Registered {
  const Control* control = nullptr;
  View* view = nullptr;
};

// The painted controls' widgets, for the factory that Qt asks.
std::unordered_map<const QObject*, Registered>& Painted() {
  static std::unordered_map<const QObject*, Registered> painted;
  return painted;
}

bool Named(const Control& c) {
  return !c.accessName().empty() || (c.kind() == ControlKind::kLabel && !c.caption().empty());
}

QAccessible::Role RoleOf(const Control& c) {
  switch (c.accessRole()) {
    case AccessRole::kButton:
      return QAccessible::PushButton;
    case AccessRole::kCard:
      return QAccessible::ListItem;
    case AccessRole::kSeat:
      return QAccessible::Grouping;
    case AccessRole::kText:
    case AccessRole::kClock:
      return QAccessible::StaticText;
    case AccessRole::kList:
      return QAccessible::List;
    case AccessRole::kDefault:
      break;
  }
  return c.kind() == ControlKind::kLabel ? QAccessible::StaticText : QAccessible::Graphic;
}

class ControlAccessible final : public QAccessibleWidget {
 public:
  ControlAccessible(QWidget* widget, const Control& control, View& view)
      : QAccessibleWidget(widget, RoleOf(control)), control_(control), view_(view) {}

  QAccessible::Role role() const override { return RoleOf(control_); }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return QAccessibleWidget::text(t);
    if (!control_.accessName().empty()) return FromUtf8(control_.accessName());
    return control_.kind() == ControlKind::kLabel ? FromUtf8(control_.caption()) : QString();
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // A nameless picture is decoration: the reader passes over it.
    if (!Named(control_)) s.invisible = true;
    if (!EffectiveEnabled(control_)) s.disabled = true;
    if (control_.accessRole() == AccessRole::kCard) {
      s.selectable = true;
      s.selected = control_.chosen();
    }
    if (control_.accessRole() == AccessRole::kList) s.multiSelectable = true;
    return s;
  }

  // The cards are found in their list, never under the canvas they are painted on; their list
  // holds them in the hand's order.
  QAccessibleInterface* parent() const override {
    if (QWidget* list = view_.AccessParent(control_)) return QAccessible::queryAccessibleInterface(list);
    return QAccessibleWidget::parent();
  }
  int childCount() const override { return static_cast<int>(view_.AccessChildren(control_).size()); }
  QAccessibleInterface* child(int index) const override {
    const std::vector<QWidget*> children = view_.AccessChildren(control_);
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return QAccessible::queryAccessibleInterface(children[static_cast<std::size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    const std::vector<QWidget*> children = view_.AccessChildren(control_);
    const auto it = std::find(children.begin(), children.end(), child->object());
    return it == children.end() ? -1 : static_cast<int>(it - children.begin());
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == pressAction() && !control_.keyHint().empty()) return {FromUtf8(control_.keyHint())};
    return QAccessibleWidget::keyBindingsForAction(name);
  }

  QStringList actionNames() const override {
    if (control_.accessRole() == AccessRole::kButton) return {pressAction()};
    return QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name == pressAction() && control_.accessRole() == AccessRole::kButton) view_.PressForReader(control_);
  }

 private:
  const Control& control_;
  View& view_;
};

// The table's windows, for the factory that Qt asks.
std::unordered_map<const QObject*, const Form*>& Windows() {
  static std::unordered_map<const QObject*, const Form*> windows;
  return windows;
}

// A window of the table: a dialog or an alert is read whole as it opens, with its description.
class FormAccessible final : public QAccessibleWidget {
 public:
  FormAccessible(QWidget* widget, const Form& form) : QAccessibleWidget(widget, QAccessible::Window), form_(form) {}

  QAccessible::Role role() const override {
    switch (form_.accessRole()) {
      case FormRole::kDialog:
        return QAccessible::Dialog;
      case FormRole::kAlert:
        return QAccessible::AlertMessage;
      case FormRole::kWindow:
        break;
    }
    return QAccessible::Window;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description && !form_.accessDescription().empty()) return FromUtf8(form_.accessDescription());
    return QAccessibleWidget::text(t);
  }

 private:
  const Form& form_;
};

QAccessibleInterface* WindowFactory(const QString&, QObject* object) {
  const auto it = Windows().find(object);
  if (it == Windows().end()) return nullptr;
  return new FormAccessible(static_cast<QWidget*>(object), *it->second);
}

QAccessibleInterface* PaintedControlFactory(const QString&, QObject* object) {
  const auto it = Painted().find(object);
  if (it == Painted().end()) return nullptr;
  return new ControlAccessible(static_cast<QWidget*>(object), *it->second.control, *it->second.view);
}

// Texts one after the other may reach the reader before it asked for the first one's name, so each
// announcement has an object of its own for a while.
constexpr std::size_t kAnnouncementObjects = 8;

// An announcement: a notification object that is never drawn. Its "showing" event makes Orca say it.
class AnnouncementAccessible final : public QAccessibleWidget {
 public:
  explicit AnnouncementAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) {}
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* AnnouncementFactory(const QString&, QObject* object) {
  if (!object->isWidgetType() || !object->property("jjAnnouncement").toBool()) return nullptr;
  return new AnnouncementAccessible(static_cast<QWidget*>(object));
}

}  // namespace

void View::InstallAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(PaintedControlFactory);
    QAccessible::installFactory(WindowFactory);
    QAccessible::installFactory(AnnouncementFactory);
    return true;
  }();
  (void)installed;
  platform_.qtAnnouncer().SetReader([this](std::string_view text) { Announce(text); });
}

void View::RegisterWindow(QWidget* window, const Form& form) {
  Windows()[window] = &form;
  connect(window, &QObject::destroyed, this, [window] { Windows().erase(window); });
}

void View::SyncAccessibleForm(FormEntry& fe) {
  const std::string& description = fe.form->accessDescription();
  if (fe.description == description) return;
  fe.description = description;
  if (!QAccessible::isActive()) return;
  QAccessibleEvent event(fe.window.get(), QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&event);
}

void View::RegisterPainted(QWidget* widget, const Control& control) {
  Painted()[widget] = {&control, this};
  connect(widget, &QObject::destroyed, this, [widget] { Painted().erase(widget); });
}

void View::SyncAccessible(ControlEntry& ce) {
  const Control& c = *ce.control;
  if (ce.edit || ce.list) {
    // Qt's own objects for a text box or a list: only the name comes from the model.
    const QString name = FromUtf8(c.accessName());
    if (ce.widget->accessibleName() != name) ce.widget->setAccessibleName(name);
    return;
  }
  static const std::string kNone;
  const std::string& said = !c.accessName().empty()           ? c.accessName()
                            : c.kind() == ControlKind::kLabel ? c.caption()
                                                              : kNone;
  SyncAccessItems(ce);
  const bool nameChanged = ce.spokenName != said;
  const bool chosenChanged = ce.chosen != c.chosen();
  if (nameChanged) ce.spokenName = said;
  ce.chosen = c.chosen();
  if (!QAccessible::isActive()) return;
  if (nameChanged) {
    QAccessibleEvent event(ce.widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
  if (chosenChanged && c.accessRole() == AccessRole::kCard) {
    QAccessibleEvent event(ce.widget, c.chosen() ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
    QAccessible::updateAccessibility(&event);
  }
}

std::vector<QWidget*> View::AccessChildren(const Control& control) const {
  std::vector<QWidget*> children;
  const auto entry = controlEntries_.find(&control);
  if (entry == controlEntries_.end()) return children;
  const ControlEntry& ce = *entry->second;
  if (control.accessRole() == AccessRole::kList) {
    for (const Control* item : ce.accessItems) {
      if (QWidget* w = WidgetOf(*item)) children.push_back(w);
    }
    return children;
  }
  for (QObject* o : ce.widget->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    const auto child = byWidget_.find(w);
    if (child != byWidget_.end() && child->second->control->accessRole() == AccessRole::kCard) continue;
    children.push_back(w);
  }
  return children;
}

QWidget* View::AccessParent(const Control& control) const {
  if (control.accessRole() != AccessRole::kCard) return nullptr;
  const auto list = listOf_.find(&control);
  if (list != listOf_.end()) return WidgetOf(*list->second);
  // Not listed yet: the form's list, where it will be.
  for (const auto& c : control.form().controls()) {
    if (c->accessRole() == AccessRole::kList) return WidgetOf(*c);
  }
  return nullptr;
}

void View::SyncAccessItems(ControlEntry& ce) {
  const Control& list = *ce.control;
  if (list.accessRole() != AccessRole::kList) return;
  // Never clicked: the cards over it and the canvas under it take the mouse.
  if (!ce.widget->testAttribute(Qt::WA_TransparentForMouseEvents)) {
    ce.widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const std::vector<Control*>& now = list.accessItems();
  if (now == ce.accessItems) return;
  const std::vector<Control*> was = ce.accessItems;
  const bool tell = QAccessible::isActive();
  auto at = [](const std::vector<Control*>& items, std::size_t i) { return i < items.size() ? items[i] : nullptr; };
  // A reader's copy of the list takes out the items that left or moved, then puts them in at their
  // places from the first on.
  for (std::size_t i = 0; i < was.size(); ++i) {
    if (at(now, i) == was[i] || !tell) continue;
    if (QWidget* w = WidgetOf(*was[i])) {
      QAccessibleEvent left(w, QAccessible::ObjectDestroyed);
      QAccessible::updateAccessibility(&left);
    }
  }
  ce.accessItems = now;
  for (Control* item : now) listOf_[item] = &list;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (at(was, i) == now[i] || !tell) continue;
    if (QWidget* w = WidgetOf(*now[i])) {
      QAccessibleEvent came(w, QAccessible::ObjectCreated);
      QAccessible::updateAccessibility(&came);
    }
  }
}

void View::PressForReader(const Control& control) {
  auto it = controlEntries_.find(&control);
  if (it == controlEntries_.end() || !control.visible() || !EffectiveEnabled(control) || !control.onClick) return;
  auto handler = control.onClick;
  platform_.Dispatch(handler);
}

void View::Announce(std::string_view text) {
  if (!QAccessible::isActive()) return;
  // In the window that has the keyboard, where the reader listens; else the first window.
  QWidget* host = QApplication::activeWindow();
  if (!host || !byWindow_.contains(host)) host = forms_.empty() ? nullptr : forms_.front()->window.get();
  if (!host) return;
  if (announcements_.empty() || announcements_.front()->window() != host) {
    announcements_.clear();
    for (std::size_t i = 0; i < kAnnouncementObjects; ++i) {
      auto object = std::make_unique<QWidget>(host);
      object->setProperty("jjAnnouncement", true);
      object->hide();
      announcements_.push_back(std::move(object));
    }
    nextAnnouncement_ = 0;
  }
  QWidget* object = announcements_[nextAnnouncement_].get();
  nextAnnouncement_ = (nextAnnouncement_ + 1) % announcements_.size();
  object->setAccessibleName(FromUtf8(text));
  QAccessibleEvent named(object, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
  QAccessibleEvent shown(object, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

}  // namespace jj::qt
