// What the core asks of the system: timers and waits, the socket, window messages, message boxes,
// sound, the web panels, the screen, the single-instance lock, random numbers, the clock and the
// program folder.
// The real backend implements it over Qt and the OS; the deterministic backend over a virtual clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data_folder.h"

namespace jj {

// "End the program": unwinds to the backend's event loop, so no statement after it runs.
struct ProgramEnd {
  int exitCode = 0;
};
[[noreturn]] inline void EndProgram(int exitCode = 0) { throw ProgramEnd{exitCode}; }

// Runs an event handler the way every handler of the table runs: a run-time failure ends the
// handler quietly; ending the program passes through to the event loop.
template <typename F>
void RunHandler(F&& handler) {
  try {
    handler();
  } catch (const ProgramEnd&) {
    throw;
  } catch (...) {
  }
}

class Platform;

// A timer control: fires its callback every interval while enabled.
class Timer {
 public:
  Timer(Platform& platform, std::string name, int intervalMs, std::function<void()> onTimer = {});
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  const std::string& name() const { return name_; }
  bool enabled() const { return enabled_; }
  // Enabling a stopped timer starts a full interval; enabling a running one changes nothing.
  void SetEnabled(bool on);
  void Start() { SetEnabled(true); }
  void Stop() { SetEnabled(false); }
  int interval() const { return interval_; }
  // A new interval restarts a running timer. An interval of 0 never fires.
  void SetInterval(int ms);
  void SetCallback(std::function<void()> onTimer) { onTimer_ = std::move(onTimer); }

  // Called by the backend when the interval has elapsed.
  void Fire();

 private:
  Platform& platform_;
  std::string name_;
  int interval_;
  bool enabled_ = false;
  std::function<void()> onTimer_;
};

// The TCP client socket; states are those of the socket control the table was written for.
enum SocketState : int {
  kSocketClosed = 0,
  kSocketConnecting = 6,
  kSocketConnected = 7,
  kSocketClosing = 8,
  kSocketError = 9,
};

class Socket {
 public:
  virtual ~Socket() = default;
  void SetRemoteHost(std::string host) { remoteHost_ = std::move(host); }
  const std::string& remoteHost() const { return remoteHost_; }
  void SetRemotePort(int port) { remotePort_ = port; }
  int remotePort() const { return remotePort_; }

  virtual void Connect() = 0;  // to remoteHost:remotePort; completes later
  virtual void Close() = 0;
  virtual int State() const = 0;
  virtual void SendData(std::span<const std::uint8_t> bytes) = 0;
  virtual std::vector<std::uint8_t> GetData() = 0;  // everything received and not yet taken

  std::function<void(std::size_t)> onDataArrival;
  std::function<void()> onClose;  // the peer closed the connection
  std::function<void()> onConnect;

 private:
  std::string remoteHost_;
  int remotePort_ = 0;
};

// Window messages to and from other programs' top-level windows, found by title.
class WindowLink {
 public:
  virtual ~WindowLink() = default;
  virtual bool FindWindow(std::string_view title) = 0;
  // Waits for the receiver's answer; empty when the window does not exist.
  virtual std::optional<std::int64_t> SendMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam,
                                                  std::int64_t lParam) = 0;
  virtual bool PostMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) = 0;
  // Messages sent to this program's main window, known by its title, go to the handler, which
  // answers or, empty, leaves the message to the window's own handling, whose answer goes back.
  // Registering again under another title replaces the registration.
  using Handler =
      std::function<std::optional<std::int64_t>(std::uint32_t msg, std::int64_t wParam, std::int64_t lParam)>;
  virtual void Register(std::string_view title, Handler handler) = 0;
  virtual void Unregister() = 0;
};

// The sound device: one wave file at a time, as the table plays them. A device that fails stays
// failed; every later call reports it, and the table goes on silently.
enum class SoundResult {
  kPlayed,
  kFileUnplayable,  // missing or not a wave file the device can play: only that sound is skipped
  kDeviceFailed,
};

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Starts the device; false when there is none. It must not keep the caller waiting.
  virtual bool Open() = 0;
  // Plays the wave file once, or looping, after stopping the one that plays.
  virtual SoundResult Play(const std::string& path, bool loop) = 0;
  // Stops the sound that plays; false when the device failed.
  virtual bool Stop() = 0;
  // Attenuation in hundredths of a decibel: 0 is full volume, -3000 is 30 dB down. False when the
  // device failed.
  virtual bool SetVolume(int hundredthsOfDb) = 0;
};

// The embedded web pages over the table, by number: 1 the small panel, 2 the seat-shuffle panel.
class WebPanels {
 public:
  virtual ~WebPanels() = default;
  virtual void Navigate(int panel, const std::string& address) = 0;
  // Design pixels of the table window, already scaled.
  virtual void Place(int panel, double left, double top, double width, double height) = 0;
  virtual void SetVisible(int panel, bool visible) = 0;
  // In front of the table's own controls.
  virtual void BringToFront(int panel) = 0;

  // Set by the table; the backend calls them when a panel's page has loaded or could not be.
  std::function<void(int panel)> onDocumentComplete;
  std::function<void(int panel)> onNavigateError;
};

// The table's news told as it happens: to a screen reader that listens, and aloud in the spoken
// mode for a desktop without one.
class Announcer {
 public:
  virtual ~Announcer() = default;
  virtual void Announce(std::string_view text) = 0;
  // Off by default; a voice that cannot start leaves the screen reader's part working.
  virtual void SetSpoken(bool on) = 0;
  virtual bool spoken() const = 0;
  // Someone listens: a screen reader, or the spoken mode. The table spends nothing on what it would
  // say while nobody does.
  virtual bool Listening() const = 0;
  // The spoken mode's pace, kSlowPace to kFastPace; a voice that has no pace of its own ignores it.
  static constexpr int kSlowPace = 0, kNormalPace = 1, kFastPace = 2;
  virtual void SetSpokenPace(int pace) = 0;
  // The spoken mode says nothing while none of the table's windows is the active one, and stops
  // at once when the player turns to another program.
  virtual void SetQuietWhenAway(bool on) = 0;
};

struct ScreenSize {
  int width = 0;
  int height = 0;
};

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// A shared library loaded by absolute path, with its members looked up by name.
class Module {
 public:
  virtual ~Module() = default;
  virtual void* Symbol(const char* name) = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The core's own step after every event the backend ran in it (a timer, the socket, input, a
  // window message, a page or a sound): it lets the pump rest while nothing happens.
  void SetEventObserver(std::function<void()> observer) { eventObserver_ = std::move(observer); }

  // The backend (re)schedules the timer after its state changed, or forgets it.
  virtual void TimerChanged(Timer& timer) = 0;
  virtual void TimerGone(Timer& timer) = 0;

  // Waits while processing events (timers, sockets, input, window messages).
  // Throws ProgramEnd when the program was ended meanwhile.
  virtual void Wait(int ms) = 0;

  virtual std::unique_ptr<Socket> CreateSocket() = 0;
  virtual WindowLink& windows() = 0;
  virtual SoundDevice& sound() = 0;
  virtual WebPanels& web() = 0;
  virtual Announcer& announcer() = 0;

  // A message box with one OK button. The real one waits for the user.
  virtual void MessageBox(std::string_view text, std::string_view title) = 0;
  // Tells whoever started the program, a person or a launcher, why it cannot go on.
  virtual void ReportError(std::string_view reason) = 0;

  virtual ScreenSize Screen() = 0;
  // True when no other instance of the program holds the lock; the lock lasts for the process.
  virtual bool AcquireSingleInstance(std::string_view name) = 0;
  // A number in [0, 1).
  virtual double Random() = 0;
  // Seeds the generator from the clock.
  virtual void Randomize() = 0;
  virtual TimeOfDay Now() = 0;
  // The folder of the program, its modules and its plug-in.
  virtual std::string ProgramFolder() = 0;
  // The folders of the files the program only reads, found from the program folder (see data_folder.h).
  virtual ReadFolders ReadOnlyFolders() { return ReadFoldersOf(ProgramFolder()); }
  // The folder the program writes its own files in (see data_folder.h); empty when there is none.
  virtual std::string DataFolder() = 0;
  // Loads a shared library by absolute path only. Empty when it cannot be loaded.
  virtual std::unique_ptr<Module> LoadModule(const std::string& absolutePath) = 0;
  // Hands a web address to the desktop's browser; false when nothing could take it.
  virtual bool OpenInBrowser(const std::string& address) = 0;

 protected:
  // Every backend calls it after each handler it ran, unless the program ended in it.
  void EventRan() {
    if (eventObserver_) eventObserver_();
  }

 private:
  std::function<void()> eventObserver_;
};

}  // namespace jj
