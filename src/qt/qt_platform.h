// The real backend: timers, waits, the socket and window messages over Qt's event loop and the OS.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "qt/qt_announcer.h"
#include "qt/qt_sound.h"
#include "qt/qt_web.h"

class QEventLoop;
class QTimer;

namespace jj::qt {

class QtWindowLink;

// JINJIU_ECHO=1: the table writes what it shows and plays to standard output, for automated runs.
bool EchoRequested();
// Writes the text and flushes, so that a reader of the stream sees it at once.
void WriteLine(std::FILE* to, std::string_view text);

class QtPlatform : public Platform {
 public:
  QtPlatform();
  ~QtPlatform() override;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  // Runs one call into the core. Ending the program is recorded and stops every event loop;
  // any other failure is dropped. Does nothing once the program has ended.
  void Dispatch(const std::function<void()>& callback);
  bool ended() const { return ended_; }
  int exitCode() const { return exitCode_; }
  // Runs after every dispatch (the view schedules its redraw there).
  void SetAfterEvent(std::function<void()> hook) { afterEvent_ = std::move(hook); }

  void TimerChanged(Timer& timer) override;
  void TimerGone(Timer& timer) override;
  void Wait(int ms) override;
  std::unique_ptr<Socket> CreateSocket() override;
  WindowLink& windows() override;
  SoundDevice& sound() override { return sound_; }
  QtSound& qtSound() { return sound_; }
  WebPanels& web() override { return web_; }
  QtWebPanels& webPanels() { return web_; }
  Announcer& announcer() override { return announcer_; }
  QtAnnouncer& qtAnnouncer() { return announcer_; }
  void MessageBox(std::string_view text, std::string_view title) override;
  void ReportError(std::string_view reason) override;
  ScreenSize Screen() override;
  bool AcquireSingleInstance(std::string_view name) override;
  double Random() override;
  void Randomize() override;
  TimeOfDay Now() override;
  std::string ProgramFolder() override;
  ReadFolders ReadOnlyFolders() override;
  std::string DataFolder() override;
  bool OpenInBrowser(const std::string& address) override;
  std::unique_ptr<Module> LoadModule(const std::string& absolutePath) override;

 private:
  void End(int code);
  void AfterEvent();

  bool ended_ = false;
  int exitCode_ = 0;
  std::function<void()> afterEvent_;
  std::unordered_map<Timer*, std::unique_ptr<QTimer>> timers_;
  std::vector<QEventLoop*> waitLoops_;
  std::unique_ptr<QtWindowLink> windows_;
  QtSound sound_;
  QtWebPanels web_;
  QtAnnouncer announcer_;
  std::map<std::string, int> locks_;
  std::optional<ReadFolders> readFolders_;
  std::optional<std::string> dataFolder_;
  std::mt19937_64 random_;
};

}  // namespace jj::qt
