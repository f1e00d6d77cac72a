// Window messages between top-level windows of different programs (the table and the lobby).
//
// Every window that receives messages listens on a Unix-domain socket in the user's private
// runtime folder, named from its title. Finding a window by its title is connecting to that
// socket. A sent message waits for the receiver's answer; a posted one does not.
//
// Frame, little-endian, 32 bytes: magic "JJWM", kind (0 probe, 1 send, 2 post), message,
// reserved 0, wParam (64-bit), lParam (64-bit). The answer to a send is one 64-bit result.
// Only peers of the same user are accepted; the folder is created with mode 0700 and refused
// when another user owns it or others may enter it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace jj::winlink {

inline constexpr std::uint32_t kWmSysCommand = 0x0112;
inline constexpr std::int64_t kScRestore = 0xF120;
inline constexpr std::int64_t kScMinimize = 0xF020;

enum class Kind : std::uint32_t { kProbe = 0, kSend = 1, kPost = 2 };

struct Message {
  Kind kind = Kind::kPost;
  std::uint32_t msg = 0;
  std::int64_t wParam = 0;
  std::int64_t lParam = 0;
};

// The private runtime folder ($XDG_RUNTIME_DIR/jinjiu, else /tmp/jinjiu-<uid>), created with
// mode 0700 when missing. Empty when it cannot be made safe.
std::string RuntimeFolder();

// Socket path of the window with this title inside RuntimeFolder() (empty when there is none).
std::string SocketPath(std::string_view title);

// Whether a window with this title is listening now.
bool FindWindow(std::string_view title);

// Sends and waits up to timeoutMs for the answer. Empty when no such window exists or it did not answer.
std::optional<std::int64_t> SendMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam = 0,
                                        std::int64_t lParam = 0, int timeoutMs = 5000);

// Delivers without waiting for the handling. False when no such window exists.
bool PostMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam = 0, std::int64_t lParam = 0);

// One message taken from a window's socket; a sent message must be answered with Reply
// (an unanswered one is answered 0 when this object goes away).
class Incoming {
 public:
  Incoming(int fd, Message m) : fd_(fd), message_(m) {}
  Incoming(const Incoming&) = delete;
  Incoming& operator=(const Incoming&) = delete;
  Incoming(Incoming&& other) noexcept : fd_(other.fd_), message_(other.message_) { other.fd_ = -1; }
  ~Incoming();
  const Message& message() const { return message_; }
  void Reply(std::int64_t result);

 private:
  int fd_;
  Message message_;
};

// The receiving end of a top-level window.
class WindowEndpoint {
 public:
  // Listens under the title. Empty (with a reason in *error) when the folder is unsafe or a live
  // window already holds the title; a stale socket left by a dead program is replaced.
  static std::unique_ptr<WindowEndpoint> Open(std::string_view title, std::string* error = nullptr);
  ~WindowEndpoint();
  WindowEndpoint(const WindowEndpoint&) = delete;
  WindowEndpoint& operator=(const WindowEndpoint&) = delete;

  // Non-blocking listening descriptor, readable when a message waits (for poll or a notifier).
  int fd() const { return fd_; }
  const std::string& title() const { return title_; }

  // Accepts one connection and reads its frame. Empty when nothing was pending, the peer is
  // another user, the frame was malformed or it was a probe.
  std::optional<Incoming> Accept();

 private:
  WindowEndpoint(int fd, std::string title, std::string path) : fd_(fd), title_(std::move(title)), path_(std::move(path)) {}
  int fd_;
  std::string title_;
  std::string path_;
};

}  // namespace jj::winlink
