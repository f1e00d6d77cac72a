// The deterministic backend: a virtual clock, a scripted socket peer, a recording lobby and
// recorded message boxes. Time moves only when a test moves it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "protocol/packet.h"

namespace jj::sim {

class SimPlatform;

// The far end of the client's socket, driven by the test.
class SimPeer {
 public:
  // Completes a pending connect (the client sees its socket connected).
  void Accept();
  // Delivers bytes to the client as one data arrival.
  void SendBytes(std::vector<std::uint8_t> bytes);
  void Send(const Packet& p) { SendBytes({p.bytes().begin(), p.bytes().end()}); }
  // The server closes the connection.
  void Drop();
  // Every whole packet the client wrote since the last call.
  std::vector<Packet> TakePackets();
  // Bytes written and not yet taken as packets.
  std::size_t pendingBytes() const { return written_.size(); }

  bool connectRequested() const { return connects_ > 0; }
  int connects() const { return connects_; }
  const std::string& host() const { return host_; }
  int port() const { return port_; }
  bool autoAccept = true;  // connect completes by itself after connectDelayMs
  int connectDelayMs = 10;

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

 private:
  Handler handler_;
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
  explicit SimPlatform(std::uint64_t seed = 1);
  ~SimPlatform() override;

  // Platform.
  void TimerChanged(Timer& timer) override;
  void TimerGone(Timer& timer) override;
  void Wait(int ms) override;
  std::unique_ptr<Socket> CreateSocket() override;
  WindowLink& windows() override { return windowLink; }
  void MessageBox(std::string_view text, std::string_view title) override;
  ScreenSize Screen() override { return screen; }
  bool AcquireSingleInstance(std::string_view name) override;
  double Random() override;
  void Randomize() override {}
  TimeOfDay Now() override;
  std::string ProgramFolder() override { return programFolder_; }
  std::unique_ptr<Module> LoadModule(const std::string& absolutePath) override;

  // Test controls.
  std::int64_t now() const { return now_; }
  // Runs everything due within the next ms milliseconds of virtual time.
  void RunFor(std::int64_t ms);
  // Runs what is due now.
  void Run() { RunFor(0); }
  // Runs an event handler now, as the event loop would.
  void Invoke(const std::function<void()>& handler);
  // Schedules a handler at now + delay.
  void Post(std::int64_t delayMs, std::function<void()> handler);

  bool ended() const { return ended_; }
  int exitCode() const { return exitCode_; }

  SimPeer peer;
  SimWindowLink windowLink;
  ScreenSize screen{1280, 1024};
  struct Box {
    std::string title;
    std::string text;
  };
  std::vector<Box> messageBoxes;
  bool otherInstanceRunning = false;
  TimeOfDay clockBase{9, 5, 0};
  std::map<std::string, std::map<std::string, void*>> modules;  // absolute path → symbols
  std::vector<std::string> moduleRequests;

 private:
  struct Event {
    std::int64_t due;
    std::uint64_t seq;
    std::function<void()> run;
    bool operator>(const Event& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  void Schedule(std::int64_t due, std::function<void()> run);
  void RunUntil(std::int64_t target);
  void ScheduleTimer(Timer* timer, std::uint64_t generation);

  std::int64_t now_ = 0;
  std::uint64_t seq_ = 0;
  std::priority_queue<Event, std::vector<Event>, std::greater<>> events_;
  std::unordered_map<Timer*, std::uint64_t> timerGenerations_;
  std::uint64_t nextGeneration_ = 1;
  bool ended_ = false;
  int exitCode_ = 0;
  std::mt19937_64 rng_;
  std::string programFolder_;
};

}  // namespace jj::sim
