// The lobby's command line, any bytes: parsed, or refused with LaunchError, never anything else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "session/launch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  try {
    jj::ParsedLaunch l = jj::ReadCommandLine(line);
    jj::Packet login = jj::BuildLoginPacket(l.params.account, l.password);
    if (login.command() != 18) __builtin_trap();
  } catch (const jj::LaunchError&) {
  }
  auto field = jj::PasswordField(line);
  if (field && field->first + field->second > size) __builtin_trap();
  return 0;
}
