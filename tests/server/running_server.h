// A Server on its own io_context thread on a free loopback port, with what it logs and moves kept
// for the test to wait on and read.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "accounts.h"
#include "options.h"
#include "server.h"
#include "protocol/packet.h"

namespace jj::test {

// An upper bound, not a delay: a wait returns as soon as its condition holds, so the full five
// seconds pass only when the awaited thing fails to happen.
inline constexpr int kServerWaitMs = 5000;

class RunningServer {
 public:
  explicit RunningServer(server::ServerOptions options) {
    server::AccountBook accounts;
    // The accounts are copied out here, before the next statement moves the options into the
    // server.
    for (const auto& [name, password] : options.accounts) accounts.Add(name, password);
    // Both callbacks take the mutex because they fill vectors that the test thread reads. The
    // members they use are declared after server_ but are already built when the constructor's
    // body runs, so a line logged during Start is recorded too.
    server_ = std::make_unique<server::Server>(io_, std::move(options), std::move(accounts),
                                               [this](const std::string& line) {
                                                 std::lock_guard lock(mutex_);
                                                 lines_.push_back(line);
                                                 changed_.notify_all();
                                               });
    server_->SetObserver([this](std::uint64_t id, bool incoming, const Packet& p) {
      std::lock_guard lock(mutex_);
      traffic_.push_back({id, incoming, p});
      changed_.notify_all();
    });
    std::string error;
    EXPECT_TRUE(server_->Start(&error)) << error;
    // Start has returned before this thread exists, so the handlers it set up first run here, and
    // nothing else runs on the io_context during Start.
    thread_ = std::thread([this] { io_.run(); });
  }
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;

  ~RunningServer() {
    // Stop is posted so that it runs on the thread that runs the server's handlers. The join then
    // depends on it: run() returns once the server has no work left pending.
    asio::post(io_, [this] { server_->Stop(); });
    thread_.join();
    // The server goes first, by hand. Left to the members' reverse order, the mutex and the
    // vectors would be gone before it, and a callback from its destructor would touch dead
    // objects.
    server_.reset();
  }

  std::uint16_t port() const { return server_->port(); }
  server::Server& server() { return *server_; }

  // Runs fn on the server's thread and returns its result.
  template <typename Fn>
  auto Run(Fn fn) {
    // The calling thread blocks until fn has run, and an exception thrown by fn comes out of
    // get(). Calling this from the server's own thread would wait for ever, as that thread could
    // not reach the posted task.
    std::packaged_task<decltype(fn())()> task(std::move(fn));
    auto result = task.get_future();
    asio::post(io_, [&task] { task(); });
    return result.get();
  }

  // Waits until the log holds that line.
  bool WaitForLine(const std::string& line) {
    return WaitFor([&](const std::vector<std::string>& lines) {
      return std::find(lines.begin(), lines.end(), line) != lines.end();
    });
  }
  // Waits until the log holds a line that starts so.
  bool WaitForLineStarting(const std::string& prefix, int waitMs = kServerWaitMs) {
    return WaitFor(
        [&](const std::vector<std::string>& lines) {
          return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
        },
        waitMs);
  }
  // The condition is tested before the first sleep and sees the whole log, so a line written
  // before the call counts too. It runs with the mutex held, so done must not call Lines() or
  // another method that locks.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& done, int waitMs = kServerWaitMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return done(lines_); });
  }

  // Waits until the server has read this many packets on a connection, then until it has
  // handled them.
  bool WaitForIncoming(std::uint64_t connection, std::size_t count) {
    {
      // The inner block drops the lock before Run below. Keeping it would deadlock if the server's
      // thread were waiting for the mutex in a callback while this thread waited for the server.
      std::unique_lock lock(mutex_);
      if (!changed_.wait_for(lock, std::chrono::milliseconds(kServerWaitMs),
                             [&] { return Count(connection, true) >= count; })) {
        return false;
      }
    }
    // One thread runs all handlers, so this empty task gets its turn only after the handler that
    // reported the last counted packet has returned.
    Run([] { return 0; });
    return true;
  }

  std::vector<Packet> Sent(std::uint64_t connection) {
    std::lock_guard lock(mutex_);
    return Moved(connection, false);
  }
  std::vector<Packet> Received(std::uint64_t connection) {
    std::lock_guard lock(mutex_);
    return Moved(connection, true);
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  struct Traffic {
    std::uint64_t connection;
    bool incoming;
    Packet packet;
  };

  // These two are called with the mutex held.
  std::size_t Count(std::uint64_t connection, bool incoming) const {
    return static_cast<std::size_t>(std::count_if(traffic_.begin(), traffic_.end(), [&](const Traffic& t) {
      return t.connection == connection && t.incoming == incoming;
    }));
  }
  std::vector<Packet> Moved(std::uint64_t connection, bool incoming) const {
    std::vector<Packet> out;
    for (const auto& t : traffic_) {
      if (t.connection == connection && t.incoming == incoming) out.push_back(t.packet);
    }
    return out;
  }

  asio::io_context io_;
  std::unique_ptr<server::Server> server_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::vector<Traffic> traffic_;
};

}  // namespace jj::test
