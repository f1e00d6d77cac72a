/*
 * Runs the client against a simulated platform in virtual time, so hours pass as fast as their
 * events can run. Timers and socket deliveries become events in a SimClock heap, and time moves
 * only while RunFor, RunUntil or Wait drains it. Client handlers started from those events go
 * through Invoke, which turns a thrown ProgramEnd into ended_ and exitCode_ and otherwise calls
 * EventRan. A test plays the server through SimPeer, whose state is tied to the newest SimSocket,
 * and reads back what the fakes for windows, sound, browser and modules recorded.
 */
#include "sim/sim_platform.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace jj::sim {

// ---- SimClock ----

void SimClock::Schedule(std::int64_t due, std::function<void()> run, const void* owner) {
  events_.push_back(Event{due, seq_++, std::move(run), owner});
  // std::greater makes this a min-heap, so front() is the next event to run; every heap call on
  // events_ has to use the same comparison.
  std::push_heap(events_.begin(), events_.end(), std::greater<>{});
}

// The stop flag is read again before each event, so a handler that sets it ends the run with the
// later events still queued.
void SimClock::RunUntil(std::int64_t target, const bool* stop) {
  auto stopped = [stop] { return stop && *stop; };
  while (!stopped() && !events_.empty() && events_.front().due <= target) {
    // The event leaves the heap before it runs, because its handler may schedule more events or,
    // through Wait, enter RunUntil again.
    std::pop_heap(events_.begin(), events_.end(), std::greater<>{});
    Event e = std::move(events_.back());
    events_.pop_back();
    if (e.due > now_) now_ = e.due;
    e.run();
  }
  // With events at 50 and 100 and a target of 120, the clock ends at 120; a stop during the event
  // at 100 leaves it at 100.
  if (!stopped() && target > now_) now_ = target;
}

void SimClock::Forget(const void* owner) {
  std::erase_if(events_, [owner](const Event& e) { return e.owner == owner; });
  // Erasing from the middle breaks the heap order, so it is built anew.
  std::make_heap(events_.begin(), events_.end(), std::greater<>{});
}

// ---- SimPeer ----

void SimPeer::Accept() {
  if (!socket_ || socket_->state_ != kSocketConnecting) return;
  socket_->state_ = kSocketConnected;
  SimSocket* socket = socket_;
  // The state changes at once, but onConnect comes as an event of its own, never from inside this
  // call.
  platform_->Post(0, [socket] {
    if (socket->onConnect) socket->onConnect();
  });
}

// No callback runs: the client learns of the refusal only by looking at the socket's state.
void SimPeer::Refuse() {
  if (socket_ && socket_->state_ == kSocketConnecting) socket_->state_ = kSocketError;
}

void SimPeer::SendBytes(std::vector<std::uint8_t> bytes) {
  if (!socket_ || socket_->state_ != kSocketConnected) return;
  SimSocket* socket = socket_;
  // Connect and Close both raise the connection number. Bytes sent on connection 3 are dropped if
  // the client closes and connects again before delivery, since the number is then 5.
  std::uint64_t connection = socket->connection_;
  platform_->Post(0, [socket, connection, bytes = std::move(bytes)] {
    // Bytes sent before the peer hung up are still there to read, as on a real socket.
    if (socket->connection_ != connection ||
        (socket->state_ != kSocketConnected && socket->state_ != kSocketClosing)) {
      return;
    }
    socket->incoming_.insert(socket->incoming_.end(), bytes.begin(), bytes.end());
    // The handler is told all that lies unread, not just the new bytes: 100 left over plus 272
    // arriving gives 372.
    if (socket->onDataArrival) socket->onDataArrival(socket->incoming_.size());
  });
}

void SimPeer::Drop() {
  if (!socket_ || socket_->state_ != kSocketConnected) return;
  // The state is closing and the connection number stays, so bytes already posted still pass the
  // test in SendBytes.
  socket_->state_ = kSocketClosing;
  SimSocket* socket = socket_;
  platform_->Post(0, [socket] {
    if (socket->onClose) socket->onClose();
  });
}

bool SimPeer::connected() const { return socket_ && socket_->state_ == kSocketConnected; }

std::vector<Packet> SimPeer::TakePackets() {
  std::vector<Packet> out;
  // Takes whole packets only: of 600 bytes written, two packets of 272 come out and 56 bytes stay
  // for a later call.
  while (written_.size() >= kPacketSize) {
    std::vector<std::uint8_t> bytes(written_.begin(), written_.begin() + kPacketSize);
    written_.erase(written_.begin(), written_.begin() + kPacketSize);
    out.push_back(Packet::FromBytes(bytes));
  }
  return out;
}

std::vector<std::uint8_t> SimPeer::TakeBytes() {
  std::vector<std::uint8_t> out(written_.begin(), written_.end());
  written_.clear();
  return out;
}

// ---- SimSocket ----

SimSocket::SimSocket(SimPlatform& platform, SimPeer& peer) : platform_(platform), peer_(peer) {
  peer_.platform_ = &platform;
  peer_.socket_ = this;
}

SimSocket::~SimSocket() {
  // A replacement socket may be constructed before the old one is destroyed; the peer then already
  // points to the new one and must keep it.
  if (peer_.socket_ == this) peer_.socket_ = nullptr;
}

void SimSocket::Connect() {
  ++connection_;
  state_ = kSocketConnecting;
  incoming_.clear();
  ++peer_.connects_;
  peer_.host_ = remoteHost();
  peer_.port_ = remotePort();
  if (peer_.autoAccept) {
    std::uint64_t connection = connection_;
    // A Close or a second Connect within the delay changes the number, so this acceptance lapses
    // and cannot open a later attempt early. Without autoAccept the socket stays connecting until
    // the test calls Accept or Refuse.
    platform_.Post(peer_.connectDelayMs, [this, connection] {
      if (connection_ == connection) peer_.Accept();
    });
  }
}

void SimSocket::Close() {
  // Read before the state is overwritten: the peer hears of a close only if the connection was
  // open, not after its own Drop or during an attempt.
  const bool wasOpen = state_ == kSocketConnected;
  ++connection_;
  state_ = kSocketClosed;
  incoming_.clear();
  if (wasOpen && peer_.onClosed) peer_.onClosed();
}

void SimSocket::SendData(std::span<const std::uint8_t> bytes) {
  // Also thrown while the socket is closing, so callers check the state first; inside a handler
  // the exception ends at Invoke.
  if (state_ != kSocketConnected) throw std::runtime_error("socket not connected");
  peer_.written_.insert(peer_.written_.end(), bytes.begin(), bytes.end());
  if (peer_.onWritten) peer_.onWritten();
}

std::vector<std::uint8_t> SimSocket::GetData() {
  std::vector<std::uint8_t> out;
  out.swap(incoming_);
  return out;
}

// ---- SimWindowLink ----

std::optional<std::int64_t> SimWindowLink::SendMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam,
                                                       std::int64_t) {
  // No window gives an empty result and no log entry, which callers can tell from the answer 0 of
  // a window that exists.
  if (!FindWindow(title)) return std::nullopt;
  log.push_back({LobbyRecord::kSend, std::string(title), msg, wParam});
  return 0;
}

bool SimWindowLink::PostMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam, std::int64_t) {
  if (!FindWindow(title)) return false;
  log.push_back({LobbyRecord::kPost, std::string(title), msg, wParam});
  return true;
}

void SimWindowLink::Register(std::string_view title, Handler handler) {
  registeredTitle = std::string(title);
  handler_ = std::move(handler);
}

void SimWindowLink::Unregister() {
  registeredTitle.clear();
  handler_ = nullptr;
}

std::vector<std::uint32_t> SimWindowLink::Posted() const {
  std::vector<std::uint32_t> out;
  for (const auto& r : log) {
    if (r.kind == LobbyRecord::kPost) out.push_back(r.msg);
  }
  return out;
}

int SimWindowLink::Restores() const {
  int n = 0;
  for (const auto& r : log) n += r.kind == LobbyRecord::kSend && r.msg == 0x0112 && r.wParam == 0xF120;
  return n;
}

int SimWindowLink::Minimizes() const {
  int n = 0;
  for (const auto& r : log) n += r.kind == LobbyRecord::kSend && r.msg == 0x0112 && r.wParam == 0xF020;
  return n;
}

std::optional<std::int64_t> SimWindowLink::SendToClient(SimPlatform& platform, std::string_view title,
                                                        std::uint32_t msg) {
  if (!handler_ || title != registeredTitle) return std::nullopt;
  std::int64_t result = 0;
  // A copy, because the handler may call Unregister while it runs, which would destroy handler_
  // under it.
  Handler handler = handler_;
  platform.Invoke([&] {
    const std::optional<std::int64_t> answer = handler(msg, 0, 0);
    if (answer) {
      result = *answer;
    } else {
      // An empty answer means the handler left the message to the window, whose own reply is then
      // windowAnswer.
      leftToWindow.push_back(msg);
      result = windowAnswer;
    }
  });
  return result;
}

// ---- SimSound, SimWebPanels ----

bool SimSound::Open() {
  calls.push_back({Call::kOpen, {}, false, 0});
  return !missing && !failing;
}

SoundResult SimSound::Play(const std::string& path, bool loop) {
  calls.push_back({Call::kPlay, path, loop, 0});
  if (missing || failing) return SoundResult::kDeviceFailed;
  return unplayable.contains(path) ? SoundResult::kFileUnplayable : SoundResult::kPlayed;
}

bool SimSound::Stop() {
  calls.push_back({Call::kStop, {}, false, 0});
  return !missing && !failing;
}

bool SimSound::SetVolume(int hundredthsOfDb) {
  calls.push_back({Call::kVolume, {}, false, hundredthsOfDb});
  return !missing && !failing;
}

// Replays the recorded calls. A Play that fails also silences the sound before it, and failure is
// judged by the flags and unplayable set as they are now, not as they were at the call. A sound
// played once counts as playing until the next Stop or Play.
std::string SimSound::Playing() const {
  std::string now;
  for (const Call& c : calls) {
    if (c.kind == Call::kStop) now.clear();
    if (c.kind == Call::kPlay) now = missing || failing || unplayable.contains(c.path) ? "" : c.path;
  }
  return now;
}

std::vector<std::string> SimSound::Played() const {
  std::vector<std::string> out;
  for (const Call& c : calls) {
    if (c.kind == Call::kPlay) out.push_back(c.path);
  }
  return out;
}

void SimWebPanels::Place(int panel, double left, double top, double width, double height) {
  Panel& p = panels[panel];
  p.left = left, p.top = top, p.width = width, p.height = height;
}

void SimPlatform::WebPageLoaded(int panel) {
  Invoke([&] {
    if (webPanels.onDocumentComplete) webPanels.onDocumentComplete(panel);
  });
}

void SimPlatform::WebPageFailed(int panel) {
  Invoke([&] {
    if (webPanels.onNavigateError) webPanels.onNavigateError(panel);
  });
}

// ---- FakeModule ----

void* FakeModule::Symbol(const char* name) {
  auto it = symbols_.find(name);
  return it == symbols_.end() ? nullptr : it->second;
}

// ---- SimPlatform ----

SimPlatform::SimPlatform(std::uint64_t seed)
    : ownClock_(std::make_unique<SimClock>()), clock_(ownClock_.get()), rng_(seed) {
  MakeProgramFolder();
}

SimPlatform::SimPlatform(SimClock& clock, std::uint64_t seed) : clock_(&clock), rng_(seed) { MakeProgramFolder(); }

void SimPlatform::MakeProgramFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "jinjiu-sim-XXXXXX").string();
  // mkdtemp replaces the X's in place, hence the writable buffer; when it fails, programFolder_ is
  // left unset and the destructor removes nothing.
  if (char* made = mkdtemp(pattern.data())) programFolder_ = made;
}

SimPlatform::~SimPlatform() {
  // A shared clock goes on without this platform's timers and deliveries.
  if (!ownClock_) clock_->Forget(this);
  // With an error code remove_all reports failure here instead of throwing a filesystem error out
  // of the destructor.
  std::error_code ec;
  if (!programFolder_.empty()) std::filesystem::remove_all(programFolder_, ec);
}

void SimPlatform::Schedule(std::int64_t due, std::function<void()> run) { clock_->Schedule(due, std::move(run), this); }

void SimPlatform::Post(std::int64_t delayMs, std::function<void()> handler) {
  Schedule(now() + delayMs, [this, handler = std::move(handler)] { Invoke(handler); });
}

void SimPlatform::TimerChanged(Timer& timer) {
  // A new generation invalidates whatever was scheduled for the timer before.
  std::uint64_t generation = nextGeneration_++;
  timerGenerations_[&timer] = generation;
  // A disabled timer gets a new generation but no event, which is how stopping it cancels the
  // pending tick.
  if (timer.enabled() && timer.interval() > 0) ScheduleTimer(&timer, generation);
}

void SimPlatform::ScheduleTimer(Timer* timer, std::uint64_t generation) {
  Schedule(now() + timer->interval(), [this, timer, generation] {
    auto it = timerGenerations_.find(timer);
    if (it == timerGenerations_.end() || it->second != generation) return;
    // The next tick is queued before Fire, so a handler that changes or stops the timer
    // invalidates it through TimerChanged, and one that waits still lets the timer tick.
    ScheduleTimer(timer, generation);
    ++timerFires[timer->name()];
    Invoke([timer] { timer->Fire(); });
  });
}

// Pending ticks find no entry and return before touching the dead timer; a new timer at the same
// address has another generation.
void SimPlatform::TimerGone(Timer& timer) { timerGenerations_.erase(&timer); }

void SimPlatform::Invoke(const std::function<void()>& handler) {
  if (ended_) return;
  try {
    handler();
  } catch (const ProgramEnd& end) {
    ended_ = true;
    exitCode_ = end.exitCode;
    return;
  } catch (...) {
  }
  // Reached also after an exception other than ProgramEnd, which is dropped above.
  if (!ended_) EventRan();
}

void SimPlatform::RunUntil(std::int64_t target) { clock_->RunUntil(target, &ended_); }

void SimPlatform::RunFor(std::int64_t ms) {
  // What the test did to the client since it last ran the clock stands for one event, as it would
  // have come through one in the real program.
  if (!ended_) EventRan();
  RunUntil(now() + ms);
}

void SimPlatform::Wait(int ms) {
  RunUntil(now() + std::max(ms, 0));
  // The Invoke of the inner event has already caught ProgramEnd; throwing it again unwinds the
  // handler that was waiting.
  if (ended_) throw ProgramEnd{exitCode_};
}

std::unique_ptr<Socket> SimPlatform::CreateSocket() { return std::make_unique<SimSocket>(*this, peer); }

bool SimPlatform::OpenInBrowser(const std::string& address) {
  browserPages.push_back(address);
  return !browserFails;
}

void SimPlatform::MessageBox(std::string_view text, std::string_view title) {
  messageBoxes.push_back({std::string(title), std::string(text)});
}

bool SimPlatform::AcquireSingleInstance(std::string_view) { return !otherInstanceRunning; }

double SimPlatform::Random() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }

TimeOfDay SimPlatform::Now() {
  // Wraps at midnight: a base of 23:59:50 and 15 simulated seconds give 86405, which becomes 5, so
  // 00:00:05.
  std::int64_t seconds = clockBase.hour * 3600 + clockBase.minute * 60 + clockBase.second + now() / 1000;
  seconds %= 86400;
  return TimeOfDay{static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                   static_cast<int>(seconds % 60)};
}

std::unique_ptr<Module> SimPlatform::LoadModule(const std::string& absolutePath) {
  // Recorded before the lookup, so requests for absent modules show up too.
  moduleRequests.push_back(absolutePath);
  auto it = modules.find(absolutePath);
  if (it == modules.end()) return nullptr;
  return std::make_unique<FakeModule>(it->second);
}

}  // namespace jj::sim
