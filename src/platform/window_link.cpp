/*
 * Passes small fixed-size messages between processes of one user over Unix stream sockets whose
 * file names are hashes of window titles. A sender derives the path, connects, checks the peer's
 * user and writes one frame; the receiving WindowEndpoint accepts the connection, makes the same
 * check and decodes the frame. For a send, the connection stays open inside Incoming until Reply
 * writes the result back, while probes and posts get no answer. Both sides work out the folder
 * through RuntimeFolder, so they meet only when their environments lead to the same one.
 */
#include "platform/window_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace jj::winlink {
namespace {

constexpr std::size_t kFrameSize = 32;
constexpr std::size_t kReplySize = 8;
constexpr std::array<std::uint8_t, 4> kMagic{'J', 'J', 'W', 'M'};
// A receiver waits no longer than this for the frame, so a silent peer cannot stall its loop.
constexpr int kFrameReadMs = 1000;
// Posting and probing wait no longer than this for a busy receiver's backlog.
constexpr int kConnectMs = 1000;
constexpr int kListenBacklog = 32;

using Frame = std::array<std::uint8_t, kFrameSize>;
using Clock = std::chrono::steady_clock;

// Writes the lowest byte first whatever the host's own order: 0x0112 in 4 bytes becomes 12 01 00
// 00.
void PutLe(std::uint8_t* out, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetLe(const std::uint8_t* in, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  return value;
}

Frame EncodeFrame(const Message& m) {
  Frame f{};
  std::memcpy(f.data(), kMagic.data(), kMagic.size());
  PutLe(f.data() + 4, static_cast<std::uint32_t>(m.kind), 4);
  PutLe(f.data() + 8, m.msg, 4);
  PutLe(f.data() + 12, 0, 4);
  PutLe(f.data() + 16, static_cast<std::uint64_t>(m.wParam), 8);
  PutLe(f.data() + 24, static_cast<std::uint64_t>(m.lParam), 8);
  return f;
}

std::optional<Message> DecodeFrame(const Frame& f) {
  if (std::memcmp(f.data(), kMagic.data(), kMagic.size()) != 0) return std::nullopt;
  const auto kind = static_cast<std::uint32_t>(GetLe(f.data() + 4, 4));
  // Checked before the cast, so a Message never carries a kind outside the enum.
  if (kind > static_cast<std::uint32_t>(Kind::kPost)) return std::nullopt;
  if (GetLe(f.data() + 12, 4) != 0) return std::nullopt;
  Message m;
  m.kind = static_cast<Kind>(kind);
  m.msg = static_cast<std::uint32_t>(GetLe(f.data() + 8, 4));
  m.wParam = static_cast<std::int64_t>(GetLe(f.data() + 16, 8));
  m.lParam = static_cast<std::int64_t>(GetLe(f.data() + 24, 8));
  return m;
}

// Owns one descriptor and closes it when destroyed. The value -1 means none, which is also how
// ConnectPath and Deliver report failure; release gives the descriptor away without closing it.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Never negative, because poll takes a negative timeout as an endless wait.
  return left <= 0 ? 0 : static_cast<int>(left);
}

// Reads exactly size bytes before the deadline; false on timeout, error or end of stream.
bool ReadAll(int fd, std::uint8_t* out, std::size_t size, Clock::time_point deadline) {
  std::size_t got = 0;
  while (got < size) {
    pollfd p{fd, POLLIN, 0};
    // The time left is worked out anew each round, so a peer that trickles single bytes cannot
    // stretch the wait past the deadline.
    const int ready = ::poll(&p, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = ::recv(fd, out + got, size - got, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  std::size_t sent = 0;
  while (sent < size) {
    // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE, which ends the
    // process by default.
    const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// On Linux this timeout also limits a blocking connect that is held up by a full backlog, which
// ConnectPath depends on.
void SetSendTimeout(int fd, int ms) {
  timeval tv{};
  tv.tv_sec = ms / 1000;
  tv.tv_usec = static_cast<suseconds_t>(ms % 1000) * 1000;
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool PeerIsSameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // The kernel supplies these credentials, not the peer. On the connecting side they belong to the
  // process that called listen.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  return cred.uid == ::geteuid();
}

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  *addr = {};
  addr->sun_family = AF_UNIX;
  // The path must be shorter than the array: the last byte stays zero from the clearing above and
  // ends the string.
  if (path.empty() || path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.data(), path.size());
  return true;
}

// Connects to a socket path; the connect waits at most timeoutMs when the backlog is full.
Fd ConnectPath(const std::string& path, int timeoutMs, int* error = nullptr) {
  sockaddr_un addr;
  if (!FillAddress(path, &addr)) {
    if (error) *error = ENAMETOOLONG;
    return Fd();
  }
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) {
    if (error) *error = errno;
    return Fd();
  }
  // A send timeout of zero would mean no limit at all, so the least is 1 ms.
  SetSendTimeout(fd.get(), timeoutMs > 0 ? timeoutMs : 1);
  int rc;
  do {
    rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    if (error) *error = errno;
    return Fd();
  }
  // Tested before anything is sent, so a socket held by another user never sees the message.
  if (!PeerIsSameUser(fd.get())) {
    if (error) *error = EPERM;
    return Fd();
  }
  return Fd(fd.release());
}

// Returns the open connection so that SendMessage can read the answer from it; FindWindow and
// PostMessage only test it and let it close. Success means that the frame was written, not that
// the receiver has taken it: it may still sit in the backlog.
Fd Deliver(std::string_view title, const Message& m, int timeoutMs) {
  const std::string path = SocketPath(title);
  if (path.empty()) return Fd();
  Fd fd = ConnectPath(path, timeoutMs);
  if (fd.get() < 0) return Fd();
  const Frame frame = EncodeFrame(m);
  if (!WriteAll(fd.get(), frame.data(), frame.size())) return Fd();
  return fd;
}

// This is 64-bit FNV-1a. Sender and receiver must hash a title alike, or they look for different
// sockets.
std::uint64_t Fnv1a64(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// Socket names are the hash in 16 hex digits plus ".sock"; the folder must leave room for them.
constexpr std::size_t kSocketNameSize = 1 + 16 + 5;

bool FolderIsPrivate(const std::string& path) {
  struct stat st {};
  // lstat does not follow a symbolic link, so a link standing in the folder's place fails the
  // directory test.
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Creates the folder with mode 0700 when missing; an existing one is only accepted, never repaired.
std::string MakePrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) {
    // The umask may have taken bits away; the owner needs all three.
    if (::chmod(path.c_str(), 0700) != 0) return {};
  } else if (errno != EEXIST) {
    return {};
  }
  // Tested for a new folder and an existing one alike; one that was already there may have another
  // owner or wider permissions.
  return FolderIsPrivate(path) ? path : std::string();
}

}  // namespace

std::string RuntimeFolder() {
  // With the 108-byte sun_path of Linux this is 108 - 1 - 22 = 85 bytes, the 22 being the slash,
  // 16 digits and ".sock".
  constexpr std::size_t kMaxFolder = sizeof(sockaddr_un{}.sun_path) - 1 - kSocketNameSize;
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg != nullptr && xdg[0] == '/') {
    std::string base(xdg);
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string folder = base + "/jinjiu";
    // A base that is not private, or a path that is too long, leads to the /tmp folder below. Once
    // the base qualifies, a failure to make the subfolder gives an empty result and not that
    // fallback.
    if (folder.size() <= kMaxFolder && FolderIsPrivate(base)) return MakePrivateFolder(folder);
  }
  return MakePrivateFolder("/tmp/jinjiu-" + std::to_string(::geteuid()));
}

std::string SocketPath(std::string_view title) {
  const std::string folder = RuntimeFolder();
  if (folder.empty()) return {};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::uint64_t hash = Fnv1a64(title);
  std::string name(16, '0');
  // Fills from the right, four bits at a time, so the name has 16 digits even for a small hash:
  // one ending in 2f puts 'f' at index 15 and '2' at 14.
  for (int i = 15; i >= 0; --i) {
    name[static_cast<std::size_t>(i)] = kDigits[hash & 15];
    hash >>= 4;
  }
  return folder + "/" + name + ".sock";
}

bool FindWindow(std::string_view title) {
  Message probe;
  // Sending a frame, and not just connecting, lets the receiver's Accept recognise the probe and
  // drop it.
  probe.kind = Kind::kProbe;
  return Deliver(title, probe, kConnectMs).get() >= 0;
}

std::optional<std::int64_t> SendMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam,
                                        std::int64_t lParam, int timeoutMs) {
  // Set before connecting, so the time spent there is taken off the wait for the answer.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
  Fd fd = Deliver(title, Message{Kind::kSend, msg, wParam, lParam}, timeoutMs);
  if (fd.get() < 0) return std::nullopt;
  std::array<std::uint8_t, kReplySize> reply{};
  // A receiver that closes the connection without answering ends the read early, with the same
  // empty result as a timeout.
  if (!ReadAll(fd.get(), reply.data(), reply.size(), deadline)) return std::nullopt;
  return static_cast<std::int64_t>(GetLe(reply.data(), reply.size()));
}

bool PostMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) {
  return Deliver(title, Message{Kind::kPost, msg, wParam, lParam}, kConnectMs).get() >= 0;
}

Incoming::~Incoming() {
  if (fd_ >= 0) Reply(0);
}

// Answers at most once. The first call closes the descriptor and sets it to -1, and a posted or
// moved-from message already holds -1, so in those cases nothing is written. A failed write goes
// unreported, as the sender may have stopped waiting.
void Incoming::Reply(std::int64_t result) {
  if (fd_ < 0) return;
  std::array<std::uint8_t, kReplySize> reply{};
  PutLe(reply.data(), static_cast<std::uint64_t>(result), reply.size());
  WriteAll(fd_, reply.data(), reply.size());
  ::close(fd_);
  fd_ = -1;
}

std::unique_ptr<WindowEndpoint> WindowEndpoint::Open(std::string_view title, std::string* error) {
  auto fail = [error](std::string why) -> std::unique_ptr<WindowEndpoint> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  const std::string path = SocketPath(title);
  if (path.empty()) return fail("the runtime folder is missing or not private (mode 0700, owned by this user)");
  sockaddr_un addr;
  if (!FillAddress(path, &addr)) return fail("socket path too long: " + path);

  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return fail(std::string("socket: ") + std::strerror(errno));

  // The first round may meet a socket file left behind; after its removal the second tries bind
  // again. If the address is in use even then, another process took it in between, and Open gives
  // up.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
      if (::listen(fd.get(), kListenBacklog) != 0) {
        // Saved first because unlink may overwrite errno.
        const int err = errno;
        ::unlink(path.c_str());
        return fail(std::string("listen: ") + std::strerror(err));
      }
      return std::unique_ptr<WindowEndpoint>(new WindowEndpoint(fd.release(), std::string(title), path));
    }
    if (errno != EADDRINUSE || attempt > 0) return fail("bind " + path + ": " + std::strerror(errno));

    struct stat st {};
    // Any other kind of file at this path is reported and left in place; only a socket may be
    // removed further down.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode)) {
      return fail(path + " exists and is not a socket");
    }
    int connectError = 0;
    Fd probe = ConnectPath(path, kConnectMs, &connectError);
    if (probe.get() >= 0) {
      const Frame frame = EncodeFrame(Message{Kind::kProbe, 0, 0, 0});
      WriteAll(probe.get(), frame.data(), frame.size());
      return fail("a window titled \"" + std::string(title) + "\" is already open");
    }
    // Only a refused connection proves that nobody listens; anything else may be a live, busy owner.
    if (connectError != ECONNREFUSED && connectError != ENOENT) {
      return fail("cannot check " + path + ": " + std::strerror(connectError));
    }
    // ENOENT is no failure here: the file has already gone and the path is free for the next bind.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      return fail("cannot remove stale " + path + ": " + std::strerror(errno));
    }
  }
  return fail("bind " + path + ": address in use");
}

WindowEndpoint::~WindowEndpoint() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

std::optional<Incoming> WindowEndpoint::Accept() {
  Fd conn;
  for (;;) {
    const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c >= 0) {
      conn = Fd(c);
      break;
    }
    // ECONNABORTED concerns one client that left before it was accepted, so the next one is tried.
    // An empty queue gives EAGAIN on this non-blocking socket and ends the loop.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    return std::nullopt;
  }
  // An empty result does not mean that the queue is drained; connections still waiting keep the
  // listening descriptor readable.
  if (!PeerIsSameUser(conn.get())) return std::nullopt;
  // Accepted sockets do not inherit O_NONBLOCK on Linux; make sure, since the reply is a blocking write.
  const int flags = ::fcntl(conn.get(), F_GETFL);
  if (flags >= 0) ::fcntl(conn.get(), F_SETFL, flags & ~O_NONBLOCK);
  // Limits the later Reply, so a sender that does not read cannot hold this program up for long.
  SetSendTimeout(conn.get(), kFrameReadMs);

  Frame frame{};
  const auto deadline = Clock::now() + std::chrono::milliseconds(kFrameReadMs);
  if (!ReadAll(conn.get(), frame.data(), frame.size(), deadline)) return std::nullopt;
  const auto message = DecodeFrame(frame);
  if (!message || message->kind == Kind::kProbe) return std::nullopt;
  // The sender expects no answer, so the connection closes on return and the -1 turns Reply into a
  // no-op.
  if (message->kind == Kind::kPost) return Incoming(-1, *message);
  // From here Incoming owns the connection and closes it in Reply.
  return Incoming(conn.release(), *message);
}

}  // namespace jj::winlink
