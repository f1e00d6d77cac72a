// Command-line options of the reference server.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "room.h"

namespace jj::server {

struct CloseAfter {
  int seconds = 0;
  std::string text;  // UTF-8; sent as GBK
};

struct ServerOptions {
  std::string bind = "127.0.0.1";
  std::uint16_t port = 0;
  std::vector<std::pair<std::string, std::string>> accounts;  // from --account, name and password
  std::vector<std::string> accountFiles;
  std::set<std::string> cannotStart;
  std::set<std::string> spectators;  // accounts that watch the table instead of sitting down
  std::uint8_t refuseCode = 3;
  std::uint8_t autoHide = 0;
  std::uint8_t countdown = 15;
  std::string ad;
  int idleTimeoutSeconds = 60;  // 0 keeps silent connections open
  int loginTimeoutSeconds = 10;  // a connection must log in this soon; 0 never closes it for that
  std::optional<CloseAfter> closeAfter;
  std::string transcript;
  bool help = false;
  bool version = false;
  bool describeProtocol = false;

  // The game; its seed is the one below.
  std::optional<std::uint64_t> seed;  // random when not given
  RoomSettings game;
};

struct ParsedOptions {
  ServerOptions options;
  std::string error;  // empty on success; never contains a password
};

ParsedOptions ParseServerOptions(const std::vector<std::string>& args);

std::string ServerUsage();

}  // namespace jj::server
