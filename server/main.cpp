// jinjiu-server: the reference game server. Options in README.md beside this file.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <asio.hpp>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "accounts.h"
#include "options.h"
#include "server.h"
#include "version.h"
#include "wire_names.h"

namespace {

// Flushes after each line, because stdout going to a pipe or file is buffered in blocks and a
// program waiting for the listening line would not see it in time.
void Say(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Reads operator lines from stdin on its own thread (stdin may be a file or /dev/null, which an
// event loop cannot watch) and hands each to the io_context. Stopped through a wake pipe.
class ConsoleReader {
 public:
  // A longer line is dropped whole instead of being cut, so the front part of a command is never
  // carried out as if it were complete. 4096 bytes pass; the 4097th marks the line as overlong.
  static constexpr std::size_t kMaxLine = 4096;

  ConsoleReader(asio::io_context& io, std::function<void(std::string)> onLine) : io_(io), onLine_(std::move(onLine)) {
    if (::pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
    // Started last, since Run uses the loop, the callback and the pipe from its first moment.
    thread_ = std::thread([this] { Run(); });
  }

  ~ConsoleReader() {
    // The byte ends the poll in Run. The descriptors are closed only after the join, while nothing
    // polls them any more.
    if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
    thread_.join();
    for (const int fd : wake_) {
      if (fd >= 0) ::close(fd);
    }
  }

 private:
  void Run() {
    std::string line;
    bool overlong = false;
    char chunk[512];
    for (;;) {
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (::poll(fds, wake_[0] >= 0 ? 2 : 1, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // Checked before stdin, so a stop wins over waiting input and an unfinished line is
      // discarded.
      if (fds[1].revents != 0) return;
      const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Input that ends without a newline still yields its last line.
        if (!line.empty() && !overlong) Deliver(std::move(line));
        return;
      }
      // A chunk may hold several lines or a piece of one, so the line and its overlong mark live
      // on between reads.
      for (ssize_t i = 0; i < n; ++i) {
        if (chunk[i] != '\n') {
          if (line.size() < kMaxLine) {
            line.push_back(chunk[i]);
          } else {
            overlong = true;
          }
          continue;
        }
        if (!overlong) Deliver(std::move(line));
        line.clear();
        overlong = false;
      }
    }
  }

  void Deliver(std::string line) {
    // The callback runs on the thread inside io.run(), not on the reader thread, so it needs no
    // lock against the other handlers there.
    asio::post(io_, [this, line = std::move(line)]() mutable { onLine_(std::move(line)); });
  }

  asio::io_context& io_;
  std::function<void(std::string)> onLine_;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

int Run(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = jj::server::ParseServerOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "server: %s\n", parsed.error.c_str());
    return 2;
  }
  auto options = std::move(parsed.options);
  if (options.help) {
    std::fputs(jj::server::ServerUsage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("jinjiu-server %s\n", jj::kVersion);
    return 0;
  }
  if (options.describeProtocol) {
    Say(jj::server::wire_names::DescribeProtocol());
    return 0;
  }
  jj::server::AccountBook accounts;
  for (const auto& [name, password] : options.accounts) accounts.Add(name, password);
  for (const auto& file : options.accountFiles) {
    std::string error;
    if (!accounts.LoadFile(file, &error)) {
      std::fprintf(stderr, "server: %s\n", error.c_str());
      return 2;
    }
  }

  ::signal(SIGPIPE, SIG_IGN);
  asio::io_context io;
  jj::server::Server server(io, std::move(options), std::move(accounts), Say);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "server: %s\n", error.c_str());
    return 1;
  }
  // Asks the server for the port, since option 0 leaves the choice to the system.
  Say("server: listening on " + std::to_string(server.port()));

  // Shared by the signal handler and the console callback: whichever comes first sets it, and the
  // other then does nothing.
  bool shuttingDown = false;
  asio::signal_set signals(io, SIGTERM, SIGINT);
  signals.async_wait([&](const asio::error_code& ec, int) {
    if (ec || shuttingDown) return;
    shuttingDown = true;
    Say("server: shutting down");
    // The loop keeps running until Shutdown calls back, whereas "quit" stops it at once.
    server.Shutdown(jj::server::kShutdownText, [&io] { io.stop(); });
  });

  // Declared after the loop and the server, so it is destroyed first and its thread is joined
  // while both still exist.
  ConsoleReader console(io, [&](const std::string& line) {
    if (shuttingDown) return;
    switch (server.HandleControlLine(line)) {
      case jj::server::Server::Control::kQuit:
        shuttingDown = true;
        server.Stop();
        io.stop();
        break;
      case jj::server::Server::Control::kUnknown:
        std::fprintf(stderr, "server: unknown command; use \"close TEXT\" or \"quit\"\n");
        break;
      case jj::server::Server::Control::kDone:
        break;
    }
  });

  io.run();
  server.Stop();
  Say("server: stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "server: %s\n", e.what());
    return 1;
  }
}
