// The deterministic backend: a virtual clock, a scripted socket peer, a recording lobby and
// recorded message boxes. Time moves only when a test moves it. Several platforms may share one
// clock, so that whole clients (and whatever drives their far ends) run in one time order.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "protocol/packet.h"

namespace jj::sim {

class SimPlatform;

// Virtual time and the events due in it, in time order (ties in the order they were scheduled).
// A platform owns one, or is given one to share with other platforms.
class SimClock {
 public:
  std::int64_t now() const { return now_; }
  // Runs everything due within the next ms milliseconds.
  void RunFor(std::int64_t ms) { RunUntil(now_ + ms); }
  // Runs what is due up to target and moves the time there. When *stop turns true the run ends
  // after that event and the time stays where it was.
  void RunUntil(std::int64_t target, const bool* stop = nullptr);
  // Runs run at due, or next when due has passed. The owner names whose event it is, for Forget.
  void Schedule(std::int64_t due, std::function<void()> run, const void* owner = nullptr);
  // Drops every event of the owner that has not run yet.
  void Forget(const void* owner);

 private:
  struct Event {
    std::int64_t due;
    std::uint64_t seq;
    std::function<void()> run;
    const void* owner;
    bool operator>(const Event& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };

  std::int64_t now_ = 0;
  std::uint64_t seq_ = 0;
  std::vector<Event> events_;  // a heap, earliest first
};

// The far end of the client's socket, driven by the test.
class SimPeer {
 public:
  // Completes a pending connect (the client sees its socket connected).
  void Accept();
  // Refuses a pending connect: the client's socket reports an error, and no event.
  void Refuse();
  // Delivers bytes to the client as one data arrival.
  void SendBytes(std::vector<std::uint8_t> bytes);
  void Send(const Packet& p) { SendBytes({p.bytes().begin(), p.bytes().end()}); }
  // The server closes the connection.
  void Drop();
  // Whether the client's socket is connected to this end.
  bool connected() const;
  // Every whole packet the client wrote since the last call.
  std::vector<Packet> TakePackets();
  // Bytes written and not yet taken as packets.
  std::size_t pendingBytes() const { return written_.size(); }
  // Every byte the client wrote and nobody took yet.
  std::vector<std::uint8_t> TakeBytes();

  bool connectRequested() const { return connects_ > 0; }
  int connects() const { return connects_; }
  const std::string& host() const { return host_; }
  int port() const { return port_; }
  bool autoAccept = true;  // connect completes by itself after connectDelayMs
  int connectDelayMs = 10;
  // Told at once whenever the client writes, and when it closes a connection that was open, so
  // that a far end run by events can answer in time.
  std::function<void()> onWritten;
  std::function<void()> onClosed;

 private:
  friend class SimSocket;
  SimPlatform* platform_ = nullptr;
  class SimSocket* socket_ = nullptr;
  std::deque<std::uint8_t> written_;
  int connects_ = 0;
  std::string host_;
  int port_ = 0;
};

class SimSocket : public Socket {
 public:
  SimSocket(SimPlatform& platform, SimPeer& peer);
  ~SimSocket() override;
  void Connect() override;
  void Close() override;
  int State() const override { return state_; }
  void SendData(std::span<const std::uint8_t> bytes) override;
  std::vector<std::uint8_t> GetData() override;

 private:
  friend class SimPeer;
  SimPlatform& platform_;
  SimPeer& peer_;
  int state_ = kSocketClosed;
  std::uint64_t connection_ = 0;  // bumps on every connect, so stale deliveries are dropped
  std::vector<std::uint8_t> incoming_;
};

// One message seen by the lobby stand-in.
struct LobbyRecord {
  enum Kind { kSend, kPost } kind;
  std::string title;
  std::uint32_t msg;
  std::int64_t wParam;
};

class SimWindowLink : public WindowLink {
 public:
  bool FindWindow(std::string_view title) override { return windows.count(std::string(title)) > 0; }
  std::optional<std::int64_t> SendMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam,
                                          std::int64_t lParam) override;
  bool PostMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) override;
  void Register(std::string_view title, Handler handler) override;
  void Unregister() override;

  // Titles of the windows that exist.
  std::set<std::string> windows;
  std::vector<LobbyRecord> log;
  std::string registeredTitle;

  // The messages posted to the lobby, in order.
  std::vector<std::uint32_t> Posted() const;
  // Restores (wParam 0xF120) and minimizes (0xF020) asked of the lobby.
  int Restores() const;
  int Minimizes() const;
  void Clear() { log.clear(); }

  // The lobby sends a message to the client's window, found by its title.
  std::optional<std::int64_t> SendToClient(SimPlatform& platform, std::string_view title, std::uint32_t msg);

  // The window's own handling of what the client's handler leaves to it: the messages it got, in
  // order, and its answer to each.
  std::vector<std::uint32_t> leftToWindow;
  std::int64_t windowAnswer = 0;

 private:
  Handler handler_;
};

// The sound device, recorded: what was asked of it, in order.
class SimSound : public SoundDevice {
 public:
  struct Call {
    enum Kind { kOpen, kPlay, kStop, kVolume } kind;
    std::string path;  // kPlay
    bool loop = false;
    int volume = 0;  // kVolume
    bool operator==(const Call&) const = default;
  };
  bool Open() override;
  SoundResult Play(const std::string& path, bool loop) override;
  bool Stop() override;
  bool SetVolume(int hundredthsOfDb) override;

  // The paths played, in order; an empty path is a play request for nothing.
  std::vector<std::string> Played() const;
  // What is heard now: the last sound started and not stopped since, or "" for silence.
  std::string Playing() const;
  std::vector<Call> calls;
  // Files that fail to play, as a missing or broken wave file does.
  std::set<std::string> unplayable;
  // No device at all, or one that fails from now on.
  bool missing = false;
  bool failing = false;
};

// The web panels, recorded.
class SimWebPanels : public WebPanels {
 public:
  struct Panel {
    std::vector<std::string> navigations;
    bool visible = false;
    int broughtToFront = 0;
    double left = 0, top = 0, width = 0, height = 0;
  };
  void Navigate(int panel, const std::string& address) override { panels[panel].navigations.push_back(address); }
  void Place(int panel, double left, double top, double width, double height) override;
  void SetVisible(int panel, bool visible) override { panels[panel].visible = visible; }
  void BringToFront(int panel) override { ++panels[panel].broughtToFront; }
  std::map<int, Panel> panels;
};

// The announcements, recorded in order.
class SimAnnouncer : public Announcer {
 public:
  void Announce(std::string_view text) override { said.emplace_back(text); }
  void SetSpoken(bool on) override { spokenMode = on; }
  bool spoken() const override { return spokenMode; }
  bool Listening() const override { return readerListens || spokenMode; }
  void SetSpokenPace(int p) override { pace = p; }
  void SetQuietWhenAway(bool on) override { quietWhenAway = on; }
  std::vector<std::string> said;
  bool spokenMode = false;
  int pace = kNormalPace;
  bool quietWhenAway = false;
  bool readerListens = false;  // as a screen reader on the desktop would
};

// A shared library stand-in: symbols by name.
class FakeModule : public Module {
 public:
  explicit FakeModule(std::map<std::string, void*> symbols) : symbols_(std::move(symbols)) {}
  void* Symbol(const char* name) override;

 private:
  std::map<std::string, void*> symbols_;
};

class SimPlatform : public Platform {
 public:
  // With a clock of its own.
  explicit SimPlatform(std::uint64_t seed = 1);
  // On a clock shared with other platforms; the clock must outlive the platform.
  explicit SimPlatform(SimClock& clock, std::uint64_t seed = 1);
  ~SimPlatform() override;
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  // Platform.
  void TimerChanged(Timer& timer) override;
  void TimerGone(Timer& timer) override;
  void Wait(int ms) override;
  std::unique_ptr<Socket> CreateSocket() override;
  WindowLink& windows() override { return windowLink; }
  SoundDevice& sound() override { return soundDevice; }
  WebPanels& web() override { return webPanels; }
  Announcer& announcer() override { return announcements; }
  void MessageBox(std::string_view text, std::string_view title) override;
  void ReportError(std::string_view reason) override { errorReports.emplace_back(reason); }
  ScreenSize Screen() override { return screen; }
  bool AcquireSingleInstance(std::string_view name) override;
  double Random() override;
  void Randomize() override {}
  TimeOfDay Now() override;
  std::string ProgramFolder() override { return programFolder_; }
  ReadFolders ReadOnlyFolders() override { return readFolders ? *readFolders : Platform::ReadOnlyFolders(); }
  std::string DataFolder() override { return dataFolder ? *dataFolder : programFolder_; }
  std::unique_ptr<Module> LoadModule(const std::string& absolutePath) override;
  bool OpenInBrowser(const std::string& address) override;

  // Test controls.
  std::int64_t now() const { return clock_->now(); }
  SimClock& clock() { return *clock_; }
  // Runs everything due within the next ms milliseconds of virtual time (on a shared clock, every
  // platform's events), stopping early when this program ends.
  void RunFor(std::int64_t ms);
  // Runs what is due now.
  void Run() { RunFor(0); }
  // Runs an event handler now, as the event loop would.
  void Invoke(const std::function<void()>& handler);
  // The page of a web panel has loaded, or could not be loaded, as the browser reports it.
  void WebPageLoaded(int panel);
  void WebPageFailed(int panel);
  // Schedules a handler at now + delay.
  void Post(std::int64_t delayMs, std::function<void()> handler);

  bool ended() const { return ended_; }
  int exitCode() const { return exitCode_; }

  SimPeer peer;
  SimWindowLink windowLink;
  SimSound soundDevice;
  SimWebPanels webPanels;
  SimAnnouncer announcements;
  ScreenSize screen{1280, 1024};
  struct Box {
    std::string title;
    std::string text;
  };
  std::vector<Box> messageBoxes;
  std::vector<std::string> errorReports;
  std::map<std::string, int> timerFires;  // by timer name
  bool otherInstanceRunning = false;
  TimeOfDay clockBase{9, 5, 0};
  std::map<std::string, std::map<std::string, void*>> modules;  // absolute path → symbols
  std::vector<std::string> moduleRequests;
  std::vector<std::string> browserPages;  // every address handed to the browser
  bool browserFails = false;
  // Where the program writes its files; unset, the program folder, as for a writable one.
  std::optional<std::string> dataFolder;
  // Where the program reads its files; unset, as found from the program folder, that of a build.
  std::optional<ReadFolders> readFolders;

 private:
  void Schedule(std::int64_t due, std::function<void()> run);
  void RunUntil(std::int64_t target);
  void ScheduleTimer(Timer* timer, std::uint64_t generation);
  void MakeProgramFolder();

  std::unique_ptr<SimClock> ownClock_;
  SimClock* clock_;
  std::unordered_map<Timer*, std::uint64_t> timerGenerations_;
  std::uint64_t nextGeneration_ = 1;
  bool ended_ = false;
  int exitCode_ = 0;
  std::mt19937_64 rng_;
  std::string programFolder_;
};

}  // namespace jj::sim
