#include "session/proxy.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/launch.h"
#include "session/lobby.h"
#include "session/rings.h"
#include "session/session.h"

namespace jj {

namespace {

namespace step = proxy_step;

constexpr int kTimeoutTicks = kProxyTimeoutMs / kPumpIntervalMs;
constexpr const char* kBoxTitle = "警告";

constexpr std::uint8_t kSocksVersion = 5;
constexpr std::uint8_t kAuthVersion = 1;
constexpr std::uint8_t kNoAuthentication = 0;
constexpr std::uint8_t kUserPassword = 2;
constexpr std::uint8_t kConnectCommand = 1;
constexpr std::uint8_t kIpv4 = 1;
constexpr std::uint8_t kDomain = 3;
constexpr std::uint8_t kIpv6 = 4;

// The message box of a failure during the exchange the step belongs to.
const char* FailureText(std::uint8_t at) {
  if (at <= step::kAwaitMethod) return proxy_text::kMethodFailed;
  if (at <= step::kAwaitAuth) return proxy_text::kAuthFailed;
  return proxy_text::kTunnelFailed;
}

bool Awaiting(std::uint8_t at) {
  return at == step::kAwaitMethod || at == step::kAwaitAuth || at == step::kAwaitConnect;
}

void Fail(Session& s, const char* text) {
  s.proxyStep = step::kIdle;
  s.proxyWrite = 0;
  s.LoginSent = false;
  if (s.Winsock1) s.Winsock1->Close();
  // A reconnect attempt that fails leaves the socket closed and nothing else: the reconnect
  // dialog's next attempt, three seconds on, tries again, and after the last one it tells the
  // player the network is gone. A box per attempt would stack up 21 boxes over one outage.
  if (!s.proxyQuiet) s.platform.MessageBox(text, kBoxTitle);
}

// Four decimal numbers of 0..255 separated by dots, nothing else.
std::optional<std::array<std::uint8_t, 4>> DottedIpv4(std::string_view host) {
  std::array<std::uint8_t, 4> out{};
  for (std::size_t part = 0; part < out.size(); ++part) {
    if (part > 0) {
      if (host.empty() || host.front() != '.') return std::nullopt;
      host.remove_prefix(1);
    }
    int value = 0;
    std::size_t digits = 0;
    while (digits < host.size() && host[digits] >= '0' && host[digits] <= '9') {
      value = value * 10 + (host[digits] - '0');
      if (++digits > 3) return std::nullopt;
    }
    if (digits == 0 || value > 255) return std::nullopt;
    out[part] = static_cast<std::uint8_t>(value);
    host.remove_prefix(digits);
  }
  if (!host.empty()) return std::nullopt;
  return out;
}

void AppendText(std::vector<std::uint8_t>& out, std::string_view text) {
  out.push_back(static_cast<std::uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// The request of the current step; empty when the server's address cannot be put in one.
std::vector<std::uint8_t> Request(const Session& s) {
  switch (s.proxyStep) {
    case step::kSendGreeting:
      return {kSocksVersion, 2, kNoAuthentication, kUserPassword};
    case step::kSendAuth: {
      // Both are at most 255 one-byte codes; the launch line refuses longer ones.
      std::vector<std::uint8_t> out{kAuthVersion};
      AppendText(out, s.proxyUser);
      AppendText(out, s.proxyPassword);
      return out;
    }
    case step::kSendConnect: {
      std::vector<std::uint8_t> out{kSocksVersion, kConnectCommand, 0};
      const std::string& host = s.launch.host;
      if (auto ip = DottedIpv4(host)) {
        out.push_back(kIpv4);
        out.insert(out.end(), ip->begin(), ip->end());
      } else {
        if (host.empty() || host.size() > 255) return {};
        out.push_back(kDomain);
        AppendText(out, host);
      }
      const auto port = static_cast<std::uint16_t>(s.launch.port);
      out.push_back(static_cast<std::uint8_t>(port >> 8));
      out.push_back(static_cast<std::uint8_t>(port));
      return out;
    }
    default:
      return {};
  }
}

void SendRequest(Session& s) {
  std::vector<std::uint8_t> request = Request(s);
  if (request.empty()) return Fail(s, FailureText(s.proxyStep));
  ++s.proxyStep;
  s.proxyWrite = 0;
  s.proxyTicks = 0;
  s.Winsock1->SendData(request);
}

void OpenTunnel(Session& s) {
  s.proxyStep = step::kIdle;
  s.proxyWrite = 0;
  s.DirectToServer = true;
  NotifyLobby(s, lobby_msg::kLoggedIn);
  s.events.ProxyTunnelOpened();
  WriteToSocket(s, s.LoginPacket);
  // Armed only now: during the handshake the proxy's own deadline and close handling decide, and a
  // watch that saw a failed handshake would restart the reconnect dialog's count of attempts.
  s.slots[slot::kConnectionWatch].Arm();
  s.TimerBong.Start();
}

enum class Verdict { kIncomplete, kAccepted, kRefused };

// The reply read so far, judged once it is whole. A connect reply whose address type is unknown
// has no length to wait for and is refused at once.
Verdict Judge(std::uint8_t at, std::span<const std::uint8_t> r) {
  switch (at) {
    case step::kAwaitMethod:
      if (r.size() < 2) return Verdict::kIncomplete;
      return r[0] == kSocksVersion && (r[1] == kNoAuthentication || r[1] == kUserPassword) ? Verdict::kAccepted
                                                                                            : Verdict::kRefused;
    case step::kAwaitAuth:
      if (r.size() < 2) return Verdict::kIncomplete;
      return r[0] == kAuthVersion && r[1] == 0 ? Verdict::kAccepted : Verdict::kRefused;
    case step::kAwaitConnect: {
      if (r.size() < 4) return Verdict::kIncomplete;
      std::size_t length = 0;
      if (r[3] == kIpv4) {
        length = 10;
      } else if (r[3] == kIpv6) {
        length = 22;
      } else if (r[3] == kDomain) {
        if (r.size() < 5) return Verdict::kIncomplete;
        length = 7 + std::size_t{r[4]};
      } else {
        return Verdict::kRefused;
      }
      if (r.size() < length) return Verdict::kIncomplete;
      return r[0] == kSocksVersion && r[1] == 0 ? Verdict::kAccepted : Verdict::kRefused;
    }
    default:
      return Verdict::kRefused;
  }
}

}  // namespace

void TakeProxyCredentials(Session& s) {
  try {
    s.proxyUser = SingleByteCodes(s.launch.proxyUser, "proxy user");
    s.proxyPassword = SingleByteCodes(s.launch.proxyPassword, "proxy password");
  } catch (const LaunchError&) {
    s.platform.MessageBox(proxy_text::kBadCredentials, kBoxTitle);
    throw;
  }
}

void StartProxyHandshake(Session& s, bool quiet) {
  s.DirectToServer = false;
  s.proxyQuiet = quiet;
  s.proxyStep = step::kSendGreeting;
  s.proxyWrite = 0;
  s.proxyTicks = 0;
  s.slots[slot::kConnectionWatch].Disarm();
  s.Winsock1->SetRemoteHost(s.launch.proxyHost);
  s.Winsock1->SetRemotePort(s.launch.proxyPort);
  if (s.Winsock1->State() != kSocketClosed) s.Winsock1->Close();
  s.Winsock1->Connect();
  // The pump watches the connection come up and keeps the deadline.
  s.TimerBong.Start();
}

std::size_t ProxyBytesArrived(Session& s, std::span<const std::uint8_t> bytes) {
  if (s.proxyStep == step::kIdle) return bytes.size();
  std::size_t used = 0;
  while (used < bytes.size()) {
    // A proxy speaks only when asked, and then no more than its reply.
    if (!Awaiting(s.proxyStep) || s.proxyWrite >= s.proxyReply.size()) {
      Fail(s, FailureText(s.proxyStep));
      return bytes.size();
    }
    s.proxyReply[s.proxyWrite++] = bytes[used++];
    const std::uint8_t at = s.proxyStep;
    const Verdict verdict = Judge(at, std::span(s.proxyReply.data(), s.proxyWrite));
    if (verdict == Verdict::kIncomplete) continue;
    if (verdict == Verdict::kRefused) {
      Fail(s, FailureText(at));
      return bytes.size();
    }
    if (at == step::kAwaitConnect) {
      OpenTunnel(s);
      return used;
    }
    if (used < bytes.size()) {
      Fail(s, FailureText(at));
      return bytes.size();
    }
    s.proxyStep = at == step::kAwaitMethod && s.proxyReply[1] == kUserPassword ? step::kSendAuth : step::kSendConnect;
    SendRequest(s);
  }
  return used;
}

void ProxyConnectionClosed(Session& s) {
  if (s.proxyStep != step::kIdle) Fail(s, FailureText(s.proxyStep));
}

void ProxyHandshakeTick(Session& s) {
  if (s.proxyStep == step::kIdle || !s.Winsock1) return;
  const int state = s.Winsock1->State();
  // Closed by the table itself (it left): nothing to tell.
  if (state == kSocketClosed) {
    s.proxyStep = step::kIdle;
    return;
  }
  if (s.proxyStep == step::kSendGreeting) {
    if (state == kSocketConnected) {
      s.LoginSent = true;
      return SendRequest(s);
    }
    if (state != kSocketConnecting || ++s.proxyTicks >= kTimeoutTicks) Fail(s, proxy_text::kConnectFailed);
    return;
  }
  if (state != kSocketConnected || ++s.proxyTicks >= kTimeoutTicks) Fail(s, FailureText(s.proxyStep));
}

}  // namespace jj
