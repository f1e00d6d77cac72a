// The web panels over the table window, drawn by a web engine that is loaded with the first page:
// a table that is never sent an address never loads it.
#pragma once

#include <QPointer>
#include <QRect>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

class QWidget;

namespace jj::qt {

class QtPlatform;

class QtWebPanels : public WebPanels {
 public:
  explicit QtWebPanels(QtPlatform& platform);
  ~QtWebPanels() override;
  QtWebPanels(const QtWebPanels&) = delete;
  QtWebPanels& operator=(const QtWebPanels&) = delete;

  // The widget the panels lie on; asked for when a panel is first made.
  void SetHost(std::function<QWidget*()> host) { host_ = std::move(host); }
  // What each panel shows, for the layout file.
  struct State {
    int number = 0;
    QRect geometry;        // in the window, as the controls' places are given
    bool visible = false;  // shown on the table, window and all
    int pages = 0;         // pages loaded
    int errors = 0;        // pages that could not be
  };
  std::array<State, 2> States() const;
  // The table's controls were restacked: the panels stay above them, as browser windows do.
  void KeepOnTop();

  void Navigate(int panel, const std::string& address) override;
  void Place(int panel, double left, double top, double width, double height) override;
  void SetVisible(int panel, bool visible) override;
  void BringToFront(int panel) override;

 private:
  struct Panel {
    QPointer<QWidget> view;
    std::string address;  // waiting for the window to exist
    QRect geometry;
    bool visible = false;
    int number = 0;
    int pages = 0;
    int errors = 0;
    QtWebPanels* owner = nullptr;
  };
  Panel* Find(int panel);
  // The view of a panel, made on first use; nullptr when the engine or the window is not there.
  QWidget* ViewOf(Panel& p);
  bool LoadEngine();
  // Sends a waiting address to its view once there is one.
  void Flush(Panel& p);
  void Report(int panel, bool ok);
  static void Loaded(void* context, bool ok);

  QtPlatform& platform_;
  std::function<QWidget*()> host_;
  std::array<Panel, 2> panels_;
  enum class Engine { kNotLoaded, kLoaded, kMissing } engine_ = Engine::kNotLoaded;
  void* create_ = nullptr;
  void* load_ = nullptr;
};

}  // namespace jj::qt
