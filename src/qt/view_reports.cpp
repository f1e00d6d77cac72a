// The view's reports for automated runs: the echo of what the table shows on standard output
// (JINJIU_ECHO) and the layout file of where its windows and controls are (JINJIU_LAYOUT_FILE).
#include "qt/view.h"

#include <QListWidget>
#include <QSaveFile>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "qt/qt_platform.h"
#include "protocol/json_text.h"
#include "qt/view_entries.h"
#include "ui/roles.h"

namespace jj::qt {

namespace {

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

// Name and index go together wherever the layout points at a control, so focus and container
// entries take the same form and a reader can match them to the controls list.
void AppendJsonName(std::string& out, const Control& c) {
  out += "{\"name\":";
  AppendJsonString(out, c.name());
  out += ",\"index\":" + std::to_string(c.index()) + "}";
}

std::string ControlLabel(const Control& c, long long index) { return c.name() + "(" + std::to_string(index) + ")"; }

}  // namespace

// Called once from the constructor, so the environment is read before the first sync. With no
// layout path set, Sync never calls WriteLayout.
void View::ReadReportRequests() {
  if (const char* layout = std::getenv("JINJIU_LAYOUT_FILE")) layoutPath_ = layout;
  echo_ = EchoRequested();
  if (const char* labels = std::getenv("JINJIU_ECHO_LABELS")) {
    // The list is cut at commas, spaces around names are trimmed and blank names dropped: " a,
    // b,,c" yields a, b and c.
    std::string_view rest(labels);
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      std::string_view name = rest.substr(0, comma);
      while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      if (!name.empty()) echoLabels_.emplace(name);
      // This break is what ends the loop: without it, npos + 1 would wrap to 0, nothing would be
      // removed from rest, and the last name would be read forever.
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
}

void View::Echo(const std::string& line) const { WriteLine(stdout, line); }

void View::EchoLine(const Control& c, std::string_view text) const {
  Echo("client: " + ControlLabel(c, c.index()) + ": " + OneLine(text) + "\n");
}

// What was echoed is remembered per control and shared by both callers, SyncListItems and
// EchoUnshownLists. Lines echoed before a window exists are therefore not repeated when its list
// is first filled.
void View::EchoList(const Control& c) {
  auto& was = echoedItems_[&c];
  if (was == c.items()) return;
  // The comparison must come before the assignment below, because was is a reference to the stored
  // lines.
  EchoAddedItems(c, was, c.items());
  was = c.items();
}

// SyncForm calls this while a form is neither loaded nor has a window. It keeps its own
// echoRevision and leaves fe.revision alone, so the later sync that creates the window is not
// skipped as already done.
void View::EchoUnshownLists(FormEntry& fe) {
  if (fe.echoRevision == fe.form->revision()) return;
  fe.echoRevision = fe.form->revision();
  for (const auto& c : fe.form->controls()) {
    if (c->kind() == ControlKind::kListBox) EchoList(*c);
    if (c->kind() == ControlKind::kLabel && echoLabels_.contains(c->name())) {
      // A first lookup starts from an empty string, so a label that begins empty echoes nothing,
      // while one cleared later echoes an empty text.
      std::string& was = echoedCaptions_[c.get()];
      if (was == c->caption()) continue;
      was = c->caption();
      EchoLine(*c, was);
    }
  }
}

void View::EchoAddedItems(const Control& c, const std::vector<std::string>& was,
                          const std::vector<std::string>& now) const {
  const auto [prefix, suffix] = FindCommonEnds(was, now);
  const std::size_t wasEnd = was.size() - suffix;
  const std::size_t nowEnd = now.size() - suffix;
  std::vector<std::size_t> added;
  // Nothing old was dropped, so the whole new middle is additions: [a, b] becoming [a, b, c] has
  // prefix 2 and wasEnd 2, and echoes c.
  if (prefix == wasEnd) {
    for (std::size_t i = prefix; i < nowEnd; ++i) added.push_back(i);
  } else {
    // Several changes at once: walk both middles in order; an old line that comes back later
    // was dropped in between, a line with no old match is new.
    std::size_t old = prefix;
    // For [a, b, c, d] becoming [b, x, d, e], b matches and moves old to 2, x has no match in what
    // is left, d moves old to 4, and e finds nothing: x and e are echoed.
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
  for (std::size_t i : added) EchoLine(c, now[i]);
}

std::string View::LayoutJson() const {
  std::string out = "{\"forms\":[";
  bool firstForm = true;
  for (const Form* f : desktop_.forms()) {
    auto found = formEntries_.find(f);
    // The order of the tests matters, since each one dereferences what the one before has checked.
    if (found == formEntries_.end() || !found->second->window || !found->second->window->isVisible()) continue;
    const QWidget& window = *found->second->window;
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
    // byWidget_ holds a list's viewport as well as the list, so either leads to the control. With
    // no focus widget the lookup fails and null is written.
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
      // Position within the window, however deeply nested: a control at (10, 5) in a container at
      // (100, 40) is reported at (110, 45).
      const QPoint at = ce.widget->mapTo(&window, QPoint(0, 0));
      if (!firstControl) out += ',';
      firstControl = false;
      out += "{\"name\":";
      AppendJsonString(out, c->name());
      out += ",\"index\":" + std::to_string(c->index());
      if (const std::string_view role = RoleOf(f->name(), c->name(), c->index()); !role.empty()) {
        out += ",\"role\":";
        AppendJsonString(out, role);
      }
      out += ",\"container\":";
      if (c->container()) {
        AppendJsonName(out, *c->container());
      } else {
        out += "null";
      }
      out += ",\"x\":" + std::to_string(at.x()) + ",\"y\":" + std::to_string(at.y()) +
             ",\"width\":" + std::to_string(ce.widget->width()) + ",\"height\":" + std::to_string(ce.widget->height());
      out += std::string(",\"visible\":") + (ce.widget->isVisibleTo(&window) ? "true" : "false");
      // Asked of the model, not the widget: SyncControl calls setEnabled only for lists and text
      // boxes, so a painted control's widget does not carry this state.
      out += std::string(",\"enabled\":") + (EffectiveEnabled(*c) ? "true" : "false");
      // Clicks pass through it to what lies under it.
      if (ce.widget->testAttribute(Qt::WA_TransparentForMouseEvents)) out += ",\"mouse\":false";
      // The key that presses it now, as its corner shows it to a player at the keyboard.
      if (!c->keyHint().empty()) {
        out += ",\"key\":";
        AppendJsonString(out, c->keyHint());
      }
      if (ce.edit) {
        out += ",\"text\":";
        AppendJsonString(out, c->text());
      }
      if (ce.list && ce.widget->isVisibleTo(&window)) {
        // The rows in sight, as [row, top, height] within the list.
        out += ",\"rows\":[";
        const QRect viewport = ce.list->viewport()->rect();
        // visualItemRect answers in viewport coordinates; the offset turns a row's top into the
        // list's own.
        const int offset = ce.list->viewport()->mapTo(ce.list, QPoint(0, 0)).y();
        const QModelIndex top = ce.list->indexAt(QPoint(1, 1));
        bool firstRow = true;
        // An empty list has no valid top index, and starting at 0 then ends the loop at once.
        for (int row = top.isValid() ? top.row() : 0; row < ce.list->count(); ++row) {
          const QRect r = ce.list->visualItemRect(ce.list->item(row));
          // A row cut by the lower edge still counts. With 20-pixel rows from top 0 and a viewport
          // 90 high, bottom() is 89, so the tops 0 to 80 are listed and 100 stops the loop.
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
  // Sync comes here even when the model is unchanged, so an identical layout must not cause
  // another write.
  if (json == layoutWritten_) return;
  // A reader sees the old file or the new one, never half of one.
  QSaveFile file(QString::fromStdString(layoutPath_));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(json.data(), static_cast<qint64>(json.size()));
  // The text is remembered only after a successful commit, so a failed open or write is tried
  // again at the next sync.
  if (file.commit()) layoutWritten_ = std::move(json);
}

}  // namespace jj::qt
