// Text helpers of the server: wire encoding and safe log output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace jj::server {

// The GBK bytes of a UTF-8 text, cut at a character boundary to at most maxBytes.
std::string GbkWithin(std::string_view utf8, std::size_t maxBytes);

// Bytes from the wire made safe for a one-line log: printable ASCII stays, anything else is \xNN.
std::string Printable(std::string_view raw);

}  // namespace jj::server
