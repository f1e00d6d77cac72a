// One line per packet in and out, for tests and for reading a game afterwards.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "protocol/packet.h"

namespace jj::server {

class Transcript {
 public:
  Transcript() = default;
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;
  ~Transcript();

  // Truncates or creates the file. Without a successful Open, Record does nothing.
  bool Open(const std::string& path, std::string* error);
  bool open() const { return file_ != nullptr; }

  // "<ms since start> <connection> <in|out> <command> <hex> <fields>", the fields as one JSON object
  // (wire_names::FieldsJson); the password of an incoming login or reconnect is written as zeros.
  void Record(std::uint64_t connection, bool incoming, const Packet& packet);

  // The line Record writes, without the time and the newline.
  static std::string Describe(std::uint64_t connection, bool incoming, const Packet& packet);

 private:
  std::FILE* file_ = nullptr;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace jj::server
