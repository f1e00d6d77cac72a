// Hostile peers of the table's window: each connects to its socket, writes any bytes and closes its
// end; the window reads and decodes the frame as the real backend does, and a message it accepts
// goes to the client's handler on the deterministic backend. The input is a sequence of peers, each
// a length byte (mod 64, so frames come short, whole and long) and that many bytes.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "flow/client.h"
#include "flow/table_load.h"
#include "flow/window.h"
#include "fuzz_client.h"
#include "platform/window_link.h"
#include "sim/sim_platform.h"

namespace {

constexpr char kTitle[] = "fuzzed table";

jj::winlink::WindowEndpoint& Endpoint() {
  static const std::unique_ptr<jj::winlink::WindowEndpoint> endpoint = [] {
    // A private runtime folder of this process's own, so that no real window is disturbed.
    static char folder[] = "/tmp/fuzz-window-link-XXXXXX";
    if (::mkdtemp(folder) == nullptr || ::setenv("XDG_RUNTIME_DIR", folder, 1) != 0) std::abort();
    std::string error;
    auto e = jj::winlink::WindowEndpoint::Open(kTitle, &error);
    if (!e) std::abort();
    std::atexit([] {
      std::string nested = std::string(folder) + "/jinjiu";
      ::rmdir(nested.c_str());
      ::rmdir(folder);
    });
    return e;
  }();
  return *endpoint;
}

// Connects as a peer and writes the bytes, then ends its side; -1 when the socket is unusable.
int Peer(const std::uint8_t* data, std::size_t size) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = jj::winlink::SocketPath(kTitle);
  if (path.size() >= sizeof addr.sun_path) std::abort();
  std::memcpy(addr.sun_path, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) std::abort();
  if (size > 0 && ::send(fd, data, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) std::abort();
  ::shutdown(fd, SHUT_WR);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& endpoint = Endpoint();
  jj::fuzz::FuzzClient fuzzed;
  auto& sim = fuzzed.sim;
  auto& client = fuzzed.client;
  sim.RunFor(300);
  for (std::size_t at = 0; at < size && !sim.ended();) {
    const std::size_t length = std::min<std::size_t>(data[at] % 64, size - at - 1);
    ++at;
    const int peer = Peer(data + at, length);
    at += length;
    if (auto incoming = endpoint.Accept()) {
      const jj::winlink::Message m = incoming->message();
      if (m.kind == jj::winlink::Kind::kProbe) __builtin_trap();
      std::int64_t result = 0;
      sim.Invoke([&] { result = jj::MainForm_WindowMessage(client, m.msg, m.wParam, m.lParam).value_or(0); });
      incoming->Reply(result);
    }
    ::close(peer);
    sim.RunFor(50);
  }
  sim.RunFor(5000);
  return 0;
}
