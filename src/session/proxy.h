// The SOCKS 5 handshake (RFC 1928, with RFC 1929 user and password) that opens the tunnel to the
// game server when the lobby asks for a proxy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace jj {

struct Session;

// Where the handshake stands: a request to send, or its reply awaited.
namespace proxy_step {
inline constexpr std::uint8_t kIdle = 0;
inline constexpr std::uint8_t kSendGreeting = 1;  // also: waiting for the proxy's TCP connection
inline constexpr std::uint8_t kAwaitMethod = 2;
inline constexpr std::uint8_t kSendAuth = 3;
inline constexpr std::uint8_t kAwaitAuth = 4;
inline constexpr std::uint8_t kSendConnect = 5;
inline constexpr std::uint8_t kAwaitConnect = 6;
}  // namespace proxy_step

// How long the proxy may take to accept the connection, or to answer one request.
inline constexpr int kProxyTimeoutMs = 10000;

// Texts of the message boxes of a failed handshake.
namespace proxy_text {
inline constexpr const char* kConnectFailed = "无法连接代理服务器！";
inline constexpr const char* kMethodFailed = "请求代理失败！";
inline constexpr const char* kAuthFailed = "代理服务器用户验证失败！";
inline constexpr const char* kTunnelFailed = "通过代理连接主站失败！";
inline constexpr const char* kBadCredentials = "代理服务器用户名或密码含有无法发送的字符！";
inline constexpr const char* kOpened = "连接代理服务器成功！";
}  // namespace proxy_text

// Takes the proxy user and password as their one-byte codes. A character that does not fit one
// byte is told in a message box and refused with LaunchError.
void TakeProxyCredentials(Session& session);

// Connects to the proxy; the pump sends the greeting once the connection is up. A quiet handshake
// (a reconnect attempt) fails without a message box.
void StartProxyHandshake(Session& session, bool quiet);

// Bytes from the proxy. Returns how many belonged to the handshake: once the tunnel is open the
// rest of the arrival is the game server's.
std::size_t ProxyBytesArrived(Session& session, std::span<const std::uint8_t> bytes);

// The proxy closed the connection.
void ProxyConnectionClosed(Session& session);

// Once a pump tick: the connection's progress and the deadline.
void ProxyHandshakeTick(Session& session);

}  // namespace jj
