/*
 * Keeps two web panels whose state exists before their widgets do. Navigate stores an address and
 * Flush delivers it once ViewOf can make the view, which needs both the host window and the engine
 * module. Place and SetVisible record their values first, so a view made later starts from them.
 * The module's callback comes back through Loaded to Report, which counts the result and tells the
 * table's handler.
 */
#include "qt/qt_web.h"

#include <QTimer>
#include <QWidget>
#include <cmath>

#include "qt/modules/module_api.h"
#include "qt/qt_platform.h"

namespace jj::qt {

namespace {

// Clamped before rounding so that the result fits an int: 5e9 becomes 1000000, and NaN or infinity
// becomes 0.
int Pixel(double v) { return std::isfinite(v) ? static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6))) : 0; }

}  // namespace

QtWebPanels::QtWebPanels(QtPlatform& platform) : platform_(platform) {
  for (int i = 0; i < 2; ++i) {
    panels_[i].number = i + 1;
    panels_[i].owner = this;
  }
}

QtWebPanels::~QtWebPanels() {
  // The QPointer is null if the host window has already deleted the view as its child.
  for (Panel& p : panels_) delete p.view.data();
}

QtWebPanels::Panel* QtWebPanels::Find(int panel) {
  // Panels count from 1: number 2 is panels_[1], while 0 and 3 give nullptr.
  return panel >= 1 && panel <= 2 ? &panels_[static_cast<std::size_t>(panel - 1)] : nullptr;
}

bool QtWebPanels::LoadEngine() {
  if (engine_ == Engine::kNotLoaded) {
    // Set before the attempt, so a module that fails to load, or lacks a symbol, is not tried
    // again.
    engine_ = Engine::kMissing;
    if (auto module = platform_.LoadModule(platform_.ProgramFolder() + "/" + kWebModuleFile)) {
      create_ = module->Symbol(kWebViewCreate);
      load_ = module->Symbol(kWebViewLoad);
      if (create_ && load_) engine_ = Engine::kLoaded;
      // Never unloaded: the web engine's libraries must outlive every page.
      (void)module.release();
    }
  }
  return engine_ == Engine::kLoaded;
}

QWidget* QtWebPanels::ViewOf(Panel& p) {
  if (p.view) return p.view;
  QWidget* host = host_ ? host_() : nullptr;
  // The host is asked for first, so the engine is not loaded while there is no window.
  if (!host || !LoadEngine()) return nullptr;
  // The panel's address is the callback's context; it stays valid because panels_ is a fixed array
  // in an object that cannot be copied.
  p.view = reinterpret_cast<WebViewCreate>(create_)(host, &QtWebPanels::Loaded, &p);
  if (!p.view) return nullptr;
  p.view->setContextMenuPolicy(Qt::NoContextMenu);
  p.view->setGeometry(p.geometry);
  p.view->setVisible(p.visible);
  if (p.visible) p.view->raise();
  return p.view;
}

void QtWebPanels::Loaded(void* context, bool ok) {
  auto* p = static_cast<Panel*>(context);
  p->owner->Report(p->number, ok);
}

std::array<QtWebPanels::State, 2> QtWebPanels::States() const {
  std::array<State, 2> out;
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    const Panel& p = panels_[i];
    QRect inWindow = p.geometry;
    if (p.view) inWindow = QRect(p.view->mapTo(p.view->window(), QPoint(0, 0)), p.view->size());
    out[i] = {p.number, inWindow, p.view && p.view->isVisible(), p.pages, p.errors};
  }
  return out;
}

void QtWebPanels::Report(int panel, bool ok) {
  // Counted even when no handler is set, as States reports the numbers.
  if (Panel* p = Find(panel)) ++(ok ? p->pages : p->errors);
  platform_.Dispatch([this, panel, ok] {
    const auto& handler = ok ? onDocumentComplete : onNavigateError;
    if (handler) handler(panel);
  });
}

void QtWebPanels::Navigate(int panel, const std::string& address) {
  Panel* p = Find(panel);
  if (!p) return;
  // A newer address replaces one that is still waiting.
  p->address = address;
  Flush(*p);
}

void QtWebPanels::Flush(Panel& p) {
  if (p.address.empty()) return;
  if (QWidget* view = ViewOf(p)) {
    reinterpret_cast<WebViewLoad>(load_)(view, p.address.c_str());
    // Cleared once handed over, or the next Flush would load the page again.
    p.address.clear();
  } else if (engine_ == Engine::kMissing) {
    // No engine, no page: the table hears of it as of any page that could not be loaded, once
    // the handler that asked has returned.
    p.address.clear();
    QTimer::singleShot(0, [this, panel = p.number] { Report(panel, false); });
  }
  // Otherwise the window is not there yet: the address waits for it.
}

void QtWebPanels::Place(int panel, double left, double top, double width, double height) {
  Panel* p = Find(panel);
  if (!p) return;
  p->geometry = QRect(Pixel(left), Pixel(top), std::max(0, Pixel(width)), std::max(0, Pixel(height)));
  if (p->view) p->view->setGeometry(p->geometry);
}

void QtWebPanels::SetVisible(int panel, bool visible) {
  Panel* p = Find(panel);
  if (!p) return;
  p->visible = visible;
  if (p->view) p->view->setVisible(visible);
}

void QtWebPanels::BringToFront(int panel) {
  Panel* p = Find(panel);
  if (p && p->view) p->view->raise();
}

void QtWebPanels::KeepOnTop() {
  for (Panel& p : panels_) {
    Flush(p);
    // Panels are raised in order, so with both visible panel 2 ends above panel 1.
    if (p.view && p.visible) p.view->raise();
  }
}

}  // namespace jj::qt
