/*
 * Writes packets to a text file, one line each, timed in milliseconds from the last successful
 * Open. Record gets its line from Describe, which needs no file.
 */
#include "transcript.h"

#include <cerrno>
#include <cstring>

#include "protocol/wire.h"
#include "wire_names.h"

namespace jj::server {

Transcript::~Transcript() {
  if (file_ != nullptr) std::fclose(file_);
}

bool Transcript::Open(const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // The old file is closed only once the new one is open, so a failed reopen leaves the running
  // transcript as it was.
  if (file_ != nullptr) std::fclose(file_);
  file_ = f;
  start_ = std::chrono::steady_clock::now();
  return true;
}

std::string Transcript::Describe(std::uint64_t connection, bool incoming, const Packet& packet) {
  // A copy, so the caller's packet stays intact; the hex dump and the JSON fields below both come
  // from the copy.
  Packet shown = packet;
  if (incoming && (packet.command() == cmd::kLogin || packet.command() == cmd::kReconnect)) {
    wire::login::kPassword.PutRaw(shown, "");
  }
  return std::to_string(connection) + (incoming ? " in " : " out ") + std::to_string(packet.command()) + " " +
         shown.Hex() + " " + wire_names::FieldsJson(shown, incoming);
}

void Transcript::Record(std::uint64_t connection, bool incoming, const Packet& packet) {
  if (file_ == nullptr) return;
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
  const std::string line = std::to_string(ms) + " " + Describe(connection, incoming, packet) + "\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  // Flushed per line so a reader sees a packet in the file before its answer reaches the client.
  std::fflush(file_);
}

}  // namespace jj::server
