/*
 * Exercises the window messages that programs of one user send each other over Unix sockets, each
 * window being a socket file named by a hash of its title. A test opens an endpoint, sends to its
 * title through the public calls or writes raw frames to its socket, waits until the endpoint's
 * descriptor is readable, and then accepts. Accept gives a message or nothing, and nothing is a
 * normal result for probes and bad frames. The fixture points XDG_RUNTIME_DIR at a fresh
 * directory, so the tests share neither sockets nor folders with a running program.
 */
#include "platform/window_link.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace jj::winlink {
namespace {

using Bytes = std::vector<std::uint8_t>;

// False on a timeout, on an interrupted poll and on a hang-up with nothing to read. A timeout of 0
// only looks, without waiting.
bool WaitReadable(int fd, int timeoutMs = 5000) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN) != 0;
}

// The address starts zeroed and at most size - 1 bytes are copied, so the path stays terminated; a
// longer one would be cut.
sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.data(), std::min(path.size(), sizeof addr.sun_path - 1));
  return addr;
}

// A raw client that writes whatever bytes a test hands it.
int RawConnect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un addr = AddressOf(path);
  // On failure the descriptor is closed here, so the caller has one to close only when the result
  // is not -1.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The assertion leaves this helper but not the test that called it: a short write is recorded as a
// failure and the test goes on.
void WriteBytes(int fd, const Bytes& bytes) {
  ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// A stream may hand over a frame in pieces, so it reads until the size is reached. If the peer
// closes or stays silent for five seconds the result is shorter, and the comparison with the
// expected bytes fails.
Bytes ReadBytes(int fd, std::size_t size) {
  Bytes out(size);
  std::size_t got = 0;
  while (got < size && WaitReadable(fd)) {
    const ssize_t n = ::recv(fd, out.data() + got, size - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return out;
}

// Builds the 32 bytes of a frame: the magic, three 4-byte fields and two 8-byte ones, low byte
// first. The reserved field comes last in the parameters but lies before wParam in the frame.
Bytes Frame(std::uint32_t kind, std::uint32_t msg, std::uint64_t wParam, std::uint64_t lParam,
            std::uint32_t reserved = 0) {
  Bytes f = {'J', 'J', 'W', 'M'};
  auto put = [&f](std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put(kind, 4);
  put(msg, 4);
  put(reserved, 4);
  put(wParam, 8);
  put(lParam, 8);
  return f;
}

class WindowLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char pattern[] = "/tmp/jj-winlink-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    base_ = pattern;
    // RuntimeFolder passes over a base directory that others may enter, so the mode is set
    // outright and does not hang on the umask.
    ASSERT_EQ(::chmod(base_.c_str(), 0700), 0);
    // Copied, since the setenv below may invalidate the pointer from getenv. An empty optional
    // means the variable was not set, and TearDown then removes it instead of setting it.
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old;
    ::setenv("XDG_RUNTIME_DIR", base_.c_str(), 1);
  }

  void TearDown() override {
    if (saved_) {
      ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    // The overload with an error code does not throw, so a failed clean-up cannot end the test
    // run.
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
  }

  std::string Folder() const { return base_ + "/jinjiu"; }

  // The running test's name is part of the title, so each test gets a socket name of its own.
  std::string Title() const {
    return std::string("锦九测试 ") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  // ASSERT cannot be used in a function that returns a value, so this only records the failure
  // with its reason; callers still have to check for null.
  std::unique_ptr<WindowEndpoint> OpenOrFail(const std::string& title) {
    std::string error;
    auto endpoint = WindowEndpoint::Open(title, &error);
    EXPECT_NE(endpoint, nullptr) << error;
    return endpoint;
  }

  std::string base_;
  std::optional<std::string> saved_;
};

TEST_F(WindowLinkTest, FolderIsCreatedPrivateWhateverTheUmask) {
  // The last two masks take bits from the owner too: a plain mkdir with 0700 would leave 0500
  // under 0277 and nothing under 0700. The folder must come out as 0700 all the same.
  for (const mode_t mask : {0000, 0022, 0077, 0277, 0700}) {
    SCOPED_TRACE(mask);
    std::filesystem::remove_all(Folder());
    // The umask belongs to the whole process, so it is put back before the first assertion can
    // leave the test.
    const mode_t old = ::umask(mask);
    const std::string folder = RuntimeFolder();
    ::umask(old);
    ASSERT_EQ(folder, Folder());
    struct stat st {};
    // lstat does not follow a link, so a symlink to a good directory would fail here.
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
  }
}

TEST_F(WindowLinkTest, UnsafeFolderIsRefused) {
  // Each case makes something unfit at the folder's own path. The modes are set by chmod after
  // mkdir because the umask would filter those given to mkdir.
  struct Case {
    const char* name;
    std::function<void(const std::string&, const std::string&)> make;  // (folder, elsewhere)
  };
  const std::vector<Case> cases = {
      {"symlink to a private folder",
       [](const std::string& f, const std::string& e) {
         ::mkdir(e.c_str(), 0700);
         // The target is a proper 0700 directory, so what is refused is the link itself.
         ASSERT_EQ(::symlink(e.c_str(), f.c_str()), 0);
       }},
      {"regular file", [](const std::string& f, const std::string&) { std::ofstream(f) << "x"; }},
      {"group may enter",
       [](const std::string& f, const std::string&) {
         ::mkdir(f.c_str(), 0700);
         ::chmod(f.c_str(), 0750);
       }},
      {"others may enter",
       [](const std::string& f, const std::string&) {
         ::mkdir(f.c_str(), 0700);
         ::chmod(f.c_str(), 0701);
       }},
      {"group may write",
       [](const std::string& f, const std::string&) {
         ::mkdir(f.c_str(), 0700);
         ::chmod(f.c_str(), 0720);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Folder());
    // Removing the folder takes away the link but not what it points to, so the target is removed
    // separately.
    std::filesystem::remove_all(base_ + "/elsewhere");
    c.make(Folder(), base_ + "/elsewhere");
    // A bad folder inside a good base gives an empty path and no fallback to /tmp, and every call
    // built on it fails: Open with a reason, the others with false.
    EXPECT_EQ(RuntimeFolder(), "");
    EXPECT_EQ(SocketPath(Title()), "");
    std::string error;
    EXPECT_EQ(WindowEndpoint::Open(Title(), &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(FindWindow(Title()));
    EXPECT_FALSE(PostMessage(Title(), 771));
  }
}

TEST_F(WindowLinkTest, FolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder away";
  ASSERT_EQ(RuntimeFolder(), Folder());
  // The mode stays 0700 and only the owner changes, so the refusal comes from the ownership check.
  ASSERT_EQ(::chown(Folder().c_str(), 65534, 65534), 0);
  EXPECT_EQ(RuntimeFolder(), "");
  EXPECT_EQ(WindowEndpoint::Open(Title()), nullptr);
}

TEST_F(WindowLinkTest, UnsafeRuntimeDirFallsBackToTmp) {
  // The user id is in the name, so that two users falling back to /tmp do not meet in one folder.
  const std::string fallback = "/tmp/jinjiu-" + std::to_string(::geteuid());
  const std::string wide = base_ + "/wide";
  ::mkdir(wide.c_str(), 0755);
  ::chmod(wide.c_str(), 0755);
  // A base that is relative, open to others or missing is passed over for the fallback, whereas an
  // unfit folder within a good base is refused outright.
  for (const std::string& xdg : {std::string("relative/run"), std::string(""), wide, base_ + "/missing"}) {
    SCOPED_TRACE(xdg);
    ::setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
    EXPECT_EQ(RuntimeFolder(), fallback);
  }
}

TEST_F(WindowLinkTest, SocketNameIsFnv1aOfTheTitle) {
  const std::string folder = RuntimeFolder();
  ASSERT_EQ(folder, Folder());
  // Published FNV-1a 64-bit test values.
  EXPECT_EQ(SocketPath(""), folder + "/cbf29ce484222325.sock");
  EXPECT_EQ(SocketPath("a"), folder + "/af63dc4c8601ec8c.sock");
  EXPECT_EQ(SocketPath("foobar"), folder + "/85944171f73967e8.sock");

  EXPECT_EQ(SocketPath("墨瓦棋苑"), SocketPath("墨瓦棋苑"));
  EXPECT_NE(SocketPath("墨瓦棋苑"), SocketPath("锦九"));

  std::string longTitle;
  // 500 characters of three UTF-8 bytes each, 1500 in all, still hash to 16 hex digits, so the
  // path fits sun_path whatever the title's length.
  for (int i = 0; i < 500; ++i) longTitle += "锦";
  const std::string path = SocketPath(longTitle);
  EXPECT_LT(path.size(), sizeof(sockaddr_un{}.sun_path));
  auto endpoint = OpenOrFail(longTitle);
  ASSERT_NE(endpoint, nullptr);
  EXPECT_TRUE(FindWindow(longTitle));
}

TEST_F(WindowLinkTest, MissingWindowGivesEmptyAndFalse) {
  EXPECT_FALSE(FindWindow(Title()));
  EXPECT_FALSE(PostMessage(Title(), 1127));
  // No window gives nullopt and not 0, since 0 is an answer a receiver may give.
  EXPECT_EQ(SendMessage(Title(), kWmSysCommand, kScRestore), std::nullopt);
}

TEST_F(WindowLinkTest, PostDeliversEveryField) {
  auto endpoint = OpenOrFail(Title());
  ASSERT_NE(endpoint, nullptr);
  struct Case {
    std::uint32_t msg;
    std::int64_t wParam;
    std::int64_t lParam;
  };
  // The extremes show up a field that is narrowed or loses its sign on the way.
  const std::vector<Case> cases = {
      {22, 0, 0},
      {771, 1, -1},
      {1127, 0x0102030405060708, -0x0102030405060708},
      {0xFFFFFFFFu, INT64_MAX, INT64_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msg);
    // One thread both posts and accepts, so PostMessage must return without waiting for the
    // receiver; the message stays pending on the socket until Accept.
    ASSERT_TRUE(PostMessage(Title(), c.msg, c.wParam, c.lParam));
    ASSERT_TRUE(WaitReadable(endpoint->fd()));
    auto in = endpoint->Accept();
    ASSERT_TRUE(in.has_value());
    EXPECT_EQ(in->message().kind, Kind::kPost);
    EXPECT_EQ(in->message().msg, c.msg);
    EXPECT_EQ(in->message().wParam, c.wParam);
    EXPECT_EQ(in->message().lParam, c.lParam);
  }
  EXPECT_FALSE(endpoint->Accept().has_value()) << "nothing else was pending";
}

TEST_F(WindowLinkTest, SendWaitsForTheReceiversAnswer) {
  auto endpoint = OpenOrFail(Title());
  ASSERT_NE(endpoint, nullptr);
  struct Case {
    std::uint32_t msg;
    std::int64_t wParam;
    std::int64_t lParam;
    std::int64_t answer;
  };
  // Zero, negative and extreme answers all have to come through as answers, which is why
  // SendMessage returns an optional and reserves no value for failure.
  const std::vector<Case> cases = {
      {kWmSysCommand, kScRestore, 0, 0}, {kWmSysCommand, kScMinimize, 0, 1}, {1125, 7, -7, -1},
      {1024, 0, 0, INT64_MIN},           {771, INT64_MAX, 3, INT64_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msg);
    std::optional<Message> seen;
    // SendMessage blocks until it is answered, so the receiver needs its own thread. If it gets no
    // message it just returns and leaves seen empty, which the main thread then reports.
    std::thread receiver([&] {
      if (!WaitReadable(endpoint->fd())) return;
      auto in = endpoint->Accept();
      if (!in) return;
      seen = in->message();
      in->Reply(c.answer);
    });
    const auto answer = SendMessage(Title(), c.msg, c.wParam, c.lParam);
    // Joined before seen is read: until then the other thread may still be writing it.
    receiver.join();
    EXPECT_EQ(answer, c.answer);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->kind, Kind::kSend);
    EXPECT_EQ(seen->msg, c.msg);
    EXPECT_EQ(seen->wParam, c.wParam);
    EXPECT_EQ(seen->lParam, c.lParam);
  }
}

TEST_F(WindowLinkTest, SendAcrossProcesses) {
  const std::string title = Title();
  // The child writes a byte once its endpoint is open; without that the parent could send before
  // the socket exists and get nullopt.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    int status = 1;
    {
      // Lives in a block of its own because _exit runs no destructors: the endpoint must be
      // destroyed before it for the socket file to go.
      auto endpoint = WindowEndpoint::Open(title);
      if (endpoint) {
        (void)!::write(ready[1], "r", 1);
        if (WaitReadable(endpoint->fd())) {
          if (auto in = endpoint->Accept()) {
            in->Reply(in->message().wParam + 1);
            status = 0;
          }
        }
      }
    }
    ::_exit(status);
  }
  ::close(ready[1]);
  char byte = 0;
  // With the parent's write end closed, a child that fails to open makes this read return 0 at its
  // exit instead of blocking for good.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  const auto answer = SendMessage(title, kWmSysCommand, 41);
  int status = 0;
  // Waiting for the child first makes sure its endpoint is gone before FindWindow looks for it.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(answer, 42);
  EXPECT_FALSE(FindWindow(title)) << "the child's endpoint removed its socket file";
}

TEST_F(WindowLinkTest, UnansweredSendIsAnsweredZero) {
  auto endpoint = OpenOrFail(Title());
  ASSERT_NE(endpoint, nullptr);
  std::thread receiver([&] {
    // The accepted message is a temporary, destroyed at the end of this statement, and the sender
    // then gets 0 rather than waiting for its timeout.
    if (WaitReadable(endpoint->fd())) endpoint->Accept();  // dropped without Reply
  });
  const auto answer = SendMessage(Title(), 1125);
  receiver.join();
  EXPECT_EQ(answer, 0);
}

TEST_F(WindowLinkTest, SendGivesUpWhenNobodyAnswers) {
  auto endpoint = OpenOrFail(Title());
  ASSERT_NE(endpoint, nullptr);
  // Nobody accepts here, so the connection stays pending and only the timeout of 100 ends the
  // call; the result is nullopt, unlike the 0 for a message dropped unanswered.
  EXPECT_EQ(SendMessage(Title(), 1125, 0, 0, 100), std::nullopt);
}

TEST_F(WindowLinkTest, ProbeFindsTheWindowAndIsNotAMessage) {
  auto endpoint = OpenOrFail(Title());
  ASSERT_NE(endpoint, nullptr);
  EXPECT_TRUE(FindWindow(Title()));
  // A probe is a real connection and wakes the receiver, so a readable descriptor does not promise
  // a message.
  ASSERT_TRUE(WaitReadable(endpoint->fd()));
  EXPECT_FALSE(endpoint->Accept().has_value());
  EXPECT_FALSE(endpoint->Accept().has_value()) << "nothing pending, and no blocking";
}

TEST_F(WindowLinkTest, FrameBytesAreLittleEndian) {
  // What a sender puts on the socket.
  const std::string path = SocketPath(Title());
  ASSERT_FALSE(path.empty());
  // The test listens on the window's path in place of an endpoint, to see the sender's bytes
  // before any receiver has decoded them.
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un addr = AddressOf(path);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_TRUE(PostMessage(Title(), kWmSysCommand, kScRestore, -2));
  const int conn = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(conn, 0);
  // After the magic: kind 2 for a post, message 0x0112, reserved 0, wParam 0xF120 and lParam -2 as
  // FE followed by seven FF.
  const Bytes expected = {'J',  'J',  'W', 'M', 2, 0, 0, 0, 0x12, 0x01, 0,    0,    0,    0,    0,    0,
                          0x20, 0xF1, 0,   0,   0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(ReadBytes(conn, 32), expected);
  ::close(conn);
  ::close(listener);
  ::unlink(path.c_str());

  // What a receiver makes of hand-written bytes, and how its answer is laid out.
  auto endpoint = OpenOrFail(Title());
  ASSERT_NE(endpoint, nullptr);
  const int client = RawConnect(path);
  ASSERT_GE(client, 0);
  // Kind 1 asks for an answer. The last argument is -2 in two's complement and must come back
  // signed.
  WriteBytes(client, Frame(1, 1127, 0x0102030405060708ULL, 0xFFFFFFFFFFFFFFFEULL));
  ASSERT_TRUE(WaitReadable(endpoint->fd()));
  auto in = endpoint->Accept();
  ASSERT_TRUE(in.has_value());
  EXPECT_EQ(in->message().kind, Kind::kSend);
  EXPECT_EQ(in->message().msg, 1127u);
  EXPECT_EQ(in->message().wParam, 0x0102030405060708);
  EXPECT_EQ(in->message().lParam, -2);
  in->Reply(0x1122334455667788);
  // The answer is the bare 8-byte value, low byte first, with no header.
  EXPECT_EQ(ReadBytes(client, 8), (Bytes{0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));
  ::close(client);
}

TEST_F(WindowLinkTest, MalformedFramesAreIgnored) {
  auto endpoint = OpenOrFail(Title());
  ASSERT_NE(endpoint, nullptr);
  const std::string path = SocketPath(Title());
  Bytes badMagic = Frame(2, 771, 0, 0);
  badMagic[0] = 'X';
  Bytes shortFrame = Frame(2, 771, 0, 0);
  // 20 of the 32 bytes: the magic and the three small fields are whole, wParam is missing.
  shortFrame.resize(20);
  struct Case {
    const char* name;
    Bytes bytes;
    bool stayOpen;  // a silent peer: the receiver must give up on its own
  };
  const std::vector<Case> cases = {
      {"bad magic", badMagic, false},
      {"unknown kind", Frame(3, 771, 0, 0), false},
      {"reserved not zero", Frame(2, 771, 0, 0, 1), false},
      {"short then closed", shortFrame, false},
      {"nothing at all", {}, false},
      {"short and silent", Bytes{'J', 'J'}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int client = RawConnect(path);
    ASSERT_GE(client, 0);
    if (!c.bytes.empty()) WriteBytes(client, c.bytes);
    if (!c.stayOpen) ::close(client);
    ASSERT_TRUE(WaitReadable(endpoint->fd()));
    // The silent client is closed only after this call, so Accept has to give up by its own time
    // limit and not by the end of the stream.
    EXPECT_FALSE(endpoint->Accept().has_value());
    if (c.stayOpen) ::close(client);

    ASSERT_TRUE(PostMessage(Title(), 1024));
    ASSERT_TRUE(WaitReadable(endpoint->fd()));
    auto in = endpoint->Accept();
    ASSERT_TRUE(in.has_value()) << "a good message after a bad one still arrives";
    EXPECT_EQ(in->message().msg, 1024u);
  }
}

TEST_F(WindowLinkTest, ReplyToAVanishedSenderDoesNotKillTheProcess) {
  auto endpoint = OpenOrFail(Title());
  ASSERT_NE(endpoint, nullptr);
  const int client = RawConnect(SocketPath(Title()));
  ASSERT_GE(client, 0);
  // The whole frame is written before the close, and what was sent stays readable, so the message
  // still arrives although its sender is gone.
  WriteBytes(client, Frame(1, 1125, 0, 0));
  ::close(client);
  ASSERT_TRUE(WaitReadable(endpoint->fd()));
  auto in = endpoint->Accept();
  ASSERT_TRUE(in.has_value());
  in->Reply(5);  // the peer is gone: the write fails instead of raising SIGPIPE
  SUCCEED();
}

TEST_F(WindowLinkTest, StaleSocketFileIsReplaced) {
  const std::string path = SocketPath(Title());
  ASSERT_FALSE(path.empty());
  {
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un addr = AddressOf(path);
    ASSERT_EQ(::bind(dead, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ::close(dead);  // leaves the file behind, as a crashed program would
  }
  ASSERT_TRUE(std::filesystem::exists(path));
  // The file is there but nobody listens, so a window counts as found by connecting and not by its
  // file.
  EXPECT_FALSE(FindWindow(Title()));
  // Open has to replace the dead file, since bind fails on a path that exists.
  auto endpoint = OpenOrFail(Title());
  ASSERT_NE(endpoint, nullptr);
  ASSERT_TRUE(PostMessage(Title(), 22));
  ASSERT_TRUE(WaitReadable(endpoint->fd()));
  auto in = endpoint->Accept();
  ASSERT_TRUE(in.has_value());
  EXPECT_EQ(in->message().msg, 22u);
}

TEST_F(WindowLinkTest, NonSocketInTheWayIsNotRemoved) {
  const std::string path = SocketPath(Title());
  ASSERT_FALSE(path.empty());
  std::ofstream(path) << "keep";
  std::string error;
  // Only a leftover socket may be replaced. A file of another kind makes Open fail and stays where
  // it is.
  EXPECT_EQ(WindowEndpoint::Open(Title(), &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST_F(WindowLinkTest, SecondOpenOfALiveTitleFails) {
  auto first = OpenOrFail(Title());
  ASSERT_NE(first, nullptr);
  std::string error;
  EXPECT_EQ(WindowEndpoint::Open(Title(), &error), nullptr);
  EXPECT_NE(error.find("already open"), std::string::npos) << error;
  EXPECT_EQ(first->title(), Title());

  // The first still works and only ever saw a probe.
  while (WaitReadable(first->fd(), 0)) EXPECT_FALSE(first->Accept().has_value());
  ASSERT_TRUE(PostMessage(Title(), 771));
  ASSERT_TRUE(WaitReadable(first->fd()));
  auto in = first->Accept();
  ASSERT_TRUE(in.has_value());
  EXPECT_EQ(in->message().msg, 771u);

  const std::string path = SocketPath(Title());
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(path)) << "the endpoint removes its file";
  // The title is free again once the first endpoint is gone; this new one is a temporary and
  // closes at once.
  EXPECT_NE(OpenOrFail(Title()), nullptr);
}

TEST_F(WindowLinkTest, PeerOfAnotherUserIsDropped) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  auto endpoint = OpenOrFail(Title());
  ASSERT_NE(endpoint, nullptr);
  const std::string path = SocketPath(Title());
  // Let the other user reach the socket; the uid check is the last line of defence.
  ASSERT_EQ(::chmod(base_.c_str(), 0711), 0);
  ASSERT_EQ(::chmod(Folder().c_str(), 0711), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
  const Bytes frame = Frame(2, 771, 0, 0);
  const sockaddr_un addr = AddressOf(path);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit on every path: a normal return would run the endpoint's
  // destructor, which removes the socket file the parent still uses.
  if (child == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    // Each step has its own exit code, which tells which one failed.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) ::_exit(3);
    if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) ::_exit(4);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(Folder().c_str(), 0700);
  ::chmod(base_.c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  // Exit code 0 means the other user did connect and send a whole frame, so the empty Accept below
  // is a refusal and not a message that never came.
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(WaitReadable(endpoint->fd()));
  EXPECT_FALSE(endpoint->Accept().has_value());
}

}  // namespace
}  // namespace jj::winlink
