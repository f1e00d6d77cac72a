// Text helpers of the server: wire encoding and safe log output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace jj::server {

// Bytes from the wire made safe for a one-line log: printable ASCII stays, anything else is \xNN.
std::string Printable(std::string_view raw);

}  // namespace jj::server
