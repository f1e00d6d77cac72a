// Every decoder on arbitrary bytes; mixed decoding must also give the bytes back exactly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = jj::codepage::ToUtf8(bytes);
  if (jj::codepage::FromUtf8(text) != bytes) __builtin_trap();
  jj::codepage::FromUtf8(jj::codepage::SingleByteToUtf8(bytes));
  jj::codepage::FromUtf8(jj::codepage::DoubleByteToUtf8(bytes));
  // The input read as UTF-8 exercises the character splitting on malformed sequences.
  const std::size_t length = jj::codepage::Length(bytes);
  if (jj::codepage::Chars(bytes).size() != length || jj::codepage::Left(bytes, length) != bytes) __builtin_trap();
  jj::codepage::Right(bytes, length / 2);
  jj::codepage::Columns(bytes);
  return 0;
}
