// Text between the core (UTF-8) and the wire and files (GBK, code page 936).
//
// Decoding never fails: a byte that does not form a character of the code page becomes the
// private-use character U+F700 + byte, and encoding turns it back into that byte, so that
// names taken from the wire compare and round-trip exactly as the bytes did.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace jj::codepage {

// Mixed text: a byte below 0x80 is one character; a byte of 0x80 or more is a lead byte that
// forms one character with the byte after it (a lead byte at the end stands alone).
std::string ToUtf8(std::string_view gbk);

// Each byte is one character (the single-byte fields of the protocol).
std::string SingleByteToUtf8(std::string_view bytes);

// Bytes taken in (lead, trail) pairs; a zero lead byte ends the text. An odd last byte stands alone.
std::string DoubleByteToUtf8(std::string_view bytes);

// UTF-8 to GBK. A character that GBK cannot hold becomes '?'. Invalid UTF-8 bytes become '?'.
std::string FromUtf8(std::string_view utf8);

// One character of a UTF-8 text with its code-page bytes (one or two, or more for a character
// outside GBK, which encodes as '?').
struct Char {
  std::string_view utf8;
  std::string gbk;
  bool doubleByte() const { return gbk.size() == 2; }
};

// Splits a UTF-8 text into characters. Invalid UTF-8 bytes are one character each.
std::vector<Char> Chars(std::string_view utf8);

// Number of characters (not bytes).
std::size_t Length(std::string_view utf8);

// The first n characters.
std::string Left(std::string_view utf8, std::size_t n);

// The last n characters.
std::string Right(std::string_view utf8, std::size_t n);

// Display columns: a double-byte character counts two, any other one.
std::size_t Columns(std::string_view utf8);

// The code-page byte count of one character given as UTF-8 (1 or 2; a character outside GBK: 1).
std::size_t ByteCount(std::string_view utf8Char);

}  // namespace jj::codepage
