// The lobby stand-in: registers the lobby window, starts the table client with its command line,
// prints the window messages it receives and sends the ones typed on stdin.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lobby_options.h"
#include "platform/window_link.h"
#include "version.h"

namespace jj::lobby {
namespace {

constexpr int kSendTimeoutMs = 5000;
constexpr int kChildGraceMs = 3000;
constexpr std::size_t kMaxInputLine = 1024;

// Read end, then write end. Main fills it before installing the handlers, which write to it.
int gSignalPipe[2] = {-1, -1};

// Does no more than write the signal number to the pipe, since little else may be called in a
// handler. errno is restored because the interrupted code may be about to read it.
void OnSignal(int sig) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(sig);
  (void)!::write(gSignalPipe[1], &byte, 1);
  errno = saved;
}

// Flushed line by line, so a program reading the output through a pipe sees each line at once.
void Say(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Complain(const std::string& line) {
  std::fputs(("lobby: " + line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

// Non-blocking, so the loops that drain a pipe stop when it is empty and the signal handler cannot
// hang on a full one.
bool MakePipe(int fds[2]) { return ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0; }

// Replaces the last part of this program's own path: "/opt/jj/jinjiu-lobby" gives
// "/opt/jj/jinjiu". readlink adds no terminator, so the string is cut to the returned length.
std::string DefaultClient() {
  std::string self(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return "jinjiu";
  self.resize(static_cast<std::size_t>(n));
  const auto slash = self.rfind('/');
  return slash == std::string::npos ? std::string("jinjiu") : self.substr(0, slash + 1) + "jinjiu";
}

// Death by a signal becomes 128 plus its number, as in shells: SIGKILL (9) gives 137.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// Starts the client with argv = [client, line]; its stdin is /dev/null so it never reads ours.
// Returns the pid, or -1 with the reason in *error.
pid_t Launch(const std::string& client, const std::string& line, std::string* error) {
  // Tells a failed exec from a good one. A successful exec closes the write end and the parent
  // reads end of file; a failed one sends its errno first.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    return -1;
  }
  // execv takes writable, terminated strings. They are built before the fork, so the child need
  // not allocate memory.
  std::vector<char> program(client.begin(), client.end());
  program.push_back('\0');
  std::vector<char> argument(line.begin(), line.end());
  argument.push_back('\0');
  char* const args[] = {program.data(), argument.data(), nullptr};

  const pid_t pid = ::fork();
  if (pid < 0) {
    *error = std::string("fork: ") + std::strerror(errno);
    ::close(report[0]);
    ::close(report[1]);
    return -1;
  }
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGCHLD, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    // Ignored signals and the signal mask survive exec, so both are reset for the client.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0) {
      ::dup2(devNull, STDIN_FILENO);
      // If stdin was closed, open may return descriptor 0 itself, which must then stay open.
      if (devNull != STDIN_FILENO) ::close(devNull);
    }
    ::execv(program.data(), args);
    const int err = errno;
    (void)!::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(report[1]);
  // The parent's own write end has to be closed by now, or the read below would never see end of
  // file.
  int err = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof err)) {
    // The child has failed and is exiting, so it is reaped here to leave no zombie.
    int status = 0;
    ::waitpid(pid, &status, 0);
    *error = "cannot start " + client + ": " + std::strerror(err);
    return -1;
  }
  return pid;
}

// Sent through the results pipe as raw bytes. It is far smaller than the pipe's atomic write
// limit, so records from several threads do not mix.
struct SendResult {
  std::uint32_t msg;
  std::int32_t answered;
  std::int64_t answer;
};

// One thread runs the poll loop and owns the state. Sender threads work on copies and hand their
// results back through a pipe, so no lock is needed.
class Lobby {
 public:
  Lobby(Options options, std::unique_ptr<winlink::WindowEndpoint> endpoint)
      : options_(std::move(options)), endpoint_(std::move(endpoint)), caption_(ClientCaption(options_)) {}

  // The threads are joined before the pipe closes, because they write to it.
  ~Lobby() {
    for (auto& t : senders_) t.join();
    if (results_[0] >= 0) ::close(results_[0]);
    if (results_[1] >= 0) ::close(results_[1]);
  }

  int Run(const std::string& client) {
    if (!MakePipe(results_)) {
      Complain(std::string("pipe: ") + std::strerror(errno));
      return 1;
    }
    // The masked line is the one printed; the line with the real passwords goes straight to
    // Launch.
    const std::string masked = BuildLine(options_, true);
    if (options_.noLaunch) {
      Say("lobby: would launch " + client + " " + masked);
    } else {
      std::string error;
      child_ = Launch(client, BuildLine(options_, false), &error);
      if (child_ < 0) {
        Complain(error);
        return 1;
      }
      Say("lobby: launch " + masked);
      Say("lobby: client pid " + std::to_string(child_));
    }
    return Loop();
  }

 private:
  int Loop() {
    bool stdinOpen = true;
    for (;;) {
      // poll skips a negative descriptor. Once stdin has ended, leaving it in the set would wake
      // the loop without pause.
      pollfd fds[4] = {
          {endpoint_->fd(), POLLIN, 0},
          {gSignalPipe[0], POLLIN, 0},
          {results_[0], POLLIN, 0},
          {stdinOpen ? STDIN_FILENO : -1, POLLIN, 0},
      };
      if (::poll(fds, 4, -1) < 0) {
        // SA_RESTART does not restart poll, so an arriving signal ends up here and the next round
        // reads its byte.
        if (errno == EINTR) continue;
        Complain(std::string("poll: ") + std::strerror(errno));
        return Quit(1);
      }
      if (fds[1].revents != 0) {
        unsigned char sig = 0;
        while (::read(gSignalPipe[0], &sig, 1) == 1) {
          if (sig == SIGTERM || sig == SIGINT) return Quit(0);
        }
        // Signals may merge, so the child is asked for directly and the bytes are not counted.
        // With --stay the loop goes on after the exit.
        if (ReapChild() && !options_.stay) return exitCode_;
      }
      if (fds[0].revents != 0) TakeMessage();
      if (fds[2].revents != 0) ReportSends();
      if (fds[3].revents != 0) {
        switch (ReadInput()) {
          case Input::kMore:
            break;
          case Input::kEnd:
            stdinOpen = false;
            break;
          case Input::kQuit:
            return Quit(0);
        }
      }
    }
  }

  void TakeMessage() {
    auto in = endpoint_->Accept();
    if (!in) return;
    const auto& m = in->message();
    if (m.msg == winlink::kWmSysCommand) {
      if (m.wParam == winlink::kScRestore) {
        Say("lobby: restore");
      } else if (m.wParam == winlink::kScMinimize) {
        Say("lobby: minimize");
      } else {
        Say("lobby: syscommand " + std::to_string(m.wParam));
      }
    } else {
      Say("lobby: message " + std::to_string(m.msg));
    }
    in->Reply(0);
  }

  enum class Input { kMore, kEnd, kQuit };

  Input ReadInput() {
    char chunk[512];
    // A single read per wakeup, since stdin may be blocking and a second read could stall the
    // loop.
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0) return errno == EINTR || errno == EAGAIN ? Input::kMore : Input::kEnd;
    if (n == 0) {
      // A last line without a newline still counts.
      if (!pending_.empty() && !overlong_ && HandleLine(pending_)) return Input::kQuit;
      pending_.clear();
      return Input::kEnd;
    }
    for (ssize_t i = 0; i < n; ++i) {
      const char c = chunk[i];
      if (c != '\n') {
        // A line of exactly 1024 characters is kept. One more marks it overlong, and all of it is
        // dropped at its newline.
        if (pending_.size() < kMaxInputLine) {
          pending_.push_back(c);
        } else {
          overlong_ = true;
        }
        continue;
      }
      const bool quit = !overlong_ && HandleLine(pending_);
      if (overlong_) Complain("input line too long, ignored");
      pending_.clear();
      overlong_ = false;
      if (quit) return Input::kQuit;
    }
    return Input::kMore;
  }

  // True when the line asks to quit.
  bool HandleLine(std::string line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return false;
    // Trims both ends: "  771\r" becomes "771". The second search must succeed, as the first found
    // a character.
    line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    if (line == "quit") return true;
    std::uint32_t msg = 0;
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), msg);
    // Signs, trailing text and numbers beyond 32 bits are all refused.
    if (ec != std::errc() || ptr != line.data() + line.size()) {
      Complain("unknown input; type 1125, 771, 1024, 22 (or another message number) or quit");
      return false;
    }
    // Copies for the thread, which therefore does not touch the Lobby object.
    const int out = results_[1];
    const std::string caption = caption_;
    // A thread per send keeps the loop answering the client while it waits, as the real lobby would.
    senders_.emplace_back([out, caption, msg] {
      const auto answer = winlink::SendMessage(caption, msg, 0, 0, kSendTimeoutMs);
      // The separate flag tells an answer of 0 from no answer.
      SendResult r{msg, answer ? 1 : 0, answer.value_or(0)};
      (void)!::write(out, &r, sizeof r);
    });
    return false;
  }

  void ReportSends() {
    SendResult r{};
    // Drains finished sends in the order they completed, which may differ from the order typed.
    while (::read(results_[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
      Say("lobby: sent " + std::to_string(r.msg) + " -> " + (r.answered ? std::to_string(r.answer) : "no window"));
    }
  }

  // True when the client has exited now.
  bool ReapChild() {
    // Needed because waitpid with -1 would wait for any child.
    if (child_ <= 0) return false;
    int status = 0;
    const pid_t done = ::waitpid(child_, &status, WNOHANG);
    if (done != child_) return false;
    // Forgotten once reaped, since the system may give the pid to another process.
    child_ = -1;
    exitCode_ = ExitCodeOf(status);
    Say("lobby: client exited " + std::to_string(exitCode_));
    return true;
  }

  // Leaving the lobby takes a still running client with it, so no test leaves one behind.
  int Quit(int code) {
    if (child_ > 0) {
      ::kill(child_, SIGTERM);
      // The client gets three seconds after SIGTERM, then SIGKILL. The steady clock keeps the
      // limit unaffected by changes to the system time.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildGraceMs);
      while (!ReapChild()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
          ::kill(child_, SIGKILL);
          int status = 0;
          ::waitpid(child_, &status, 0);
          child_ = -1;
          Say("lobby: client exited " + std::to_string(ExitCodeOf(status)));
          break;
        }
        // Waiting on the signal pipe lets SIGCHLD end the pause early. Draining it discards
        // further SIGTERM or SIGINT bytes, so repeating them changes nothing here.
        pollfd p{gSignalPipe[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100))) > 0) {
          unsigned char sig = 0;
          while (::read(gSignalPipe[0], &sig, 1) == 1) {
          }
        }
      }
    }
    return code;
  }

  // Must stay declared before caption_, whose initialiser reads it.
  Options options_;
  std::unique_ptr<winlink::WindowEndpoint> endpoint_;
  std::string caption_;
  // The pid while the client is running, otherwise -1.
  pid_t child_ = -1;
  int exitCode_ = 0;
  int results_[2] = {-1, -1};
  std::vector<std::thread> senders_;
  std::string pending_;
  bool overlong_ = false;
};

int Main(int argc, char** argv) {
  ParseResult parsed = ParseOptions(argc, argv);
  if (!parsed.error.empty()) {
    Complain(parsed.error);
    return 2;
  }
  Options options = std::move(parsed.options);
  if (options.help) {
    std::fputs(Usage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("jinjiu-lobby %s\n", jj::kVersion);
    return 0;
  }
  std::string error;
  if (!ResolvePassword(&options, &error)) {
    Complain(error);
    return 2;
  }
  if (const std::string invalid = Validate(options); !invalid.empty()) {
    Complain(invalid);
    return 2;
  }
  if (options.caption && !options.autoLaunch) {
    Complain("note: --caption only takes effect with --auto-launch; the client window is \"" +
             std::string(kDefaultCaption) + "\"");
  }
  const std::string client = options.client.empty() ? DefaultClient() : options.client;

  ::signal(SIGPIPE, SIG_IGN);
  if (!MakePipe(gSignalPipe)) {
    Complain(std::string("pipe: ") + std::strerror(errno));
    return 1;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  for (const int sig : {SIGCHLD, SIGTERM, SIGINT}) ::sigaction(sig, &action, nullptr);

  auto endpoint = winlink::WindowEndpoint::Open(options.title, &error);
  if (!endpoint) {
    Complain("cannot register the window \"" + options.title + "\": " + error);
    return 1;
  }
  Say("lobby: window " + options.title);
  Lobby lobby(std::move(options), std::move(endpoint));
  return lobby.Run(client);
}

}  // namespace
}  // namespace jj::lobby

int main(int argc, char** argv) {
  try {
    return jj::lobby::Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lobby: %s\n", e.what());
    return 1;
  }
}
