#include "platform/codepage.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <utility>

namespace jj::codepage {
namespace {

constexpr char32_t kPlaceholderBase = 0xF700;
constexpr char32_t kInvalid = 0xFFFFFFFF;
constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFE;
constexpr std::size_t kTrailCount = kLastTrail - kFirstTrail + 1;
constexpr std::size_t kLeadCount = kLastLead - kFirstLead + 1;

// The code page as two lookup tables, filled once from iconv. A table lookup per character keeps
// the per-packet and per-chat-line conversions cheap, and the tables are read-only afterwards, so
// any thread may use them without locking.
struct Tables {
  // Code point of each (lead, trail) pair, 0 where the pair is not a character.
  std::array<char16_t, kLeadCount * kTrailCount> decode{};
  // Code-page bytes of each BMP code point: a value below 0x100 is one byte, 0 means none.
  std::array<std::uint16_t, 0x10000> encode{};
  // What byte 0x80 stands for on its own (the euro sign in code page 936), 0 if nothing.
  char16_t single80 = 0;
};

// Converts one to two bytes with iconv into a single code point, or kInvalid.
char32_t IconvOne(iconv_t cd, const unsigned char* bytes, std::size_t count) {
  char in[2] = {static_cast<char>(bytes[0]), count > 1 ? static_cast<char>(bytes[1]) : '\0'};
  unsigned char out[8] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t inLeft = count;
  std::size_t outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
      sizeof out - outLeft != 4) {
    return kInvalid;
  }
  return static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 | static_cast<char32_t>(out[2]) << 16 |
         static_cast<char32_t>(out[3]) << 24;
}

// Every (lead, trail) pair of one lead byte: a whole row per iconv call, so that the tables fill in
// well under a millisecond at start-up rather than in tens of thousands of calls. Each pair is one
// character, so pair k gives output k; where iconv refuses a pair it is invalid and the row goes on
// after it. Should a row ever come out otherwise, it is done pair by pair.
std::array<char32_t, kTrailCount> DecodeRow(iconv_t cd, unsigned char lead) {
  std::array<char32_t, kTrailCount> row;
  row.fill(kInvalid);
  std::array<unsigned char, 2 * kTrailCount> in;
  for (std::size_t k = 0; k < kTrailCount; ++k) {
    in[2 * k] = lead;
    in[2 * k + 1] = static_cast<unsigned char>(kFirstTrail + k);
  }
  std::size_t pair = 0;
  while (pair < kTrailCount) {
    std::array<unsigned char, 4 * kTrailCount> out;
    char* inPtr = reinterpret_cast<char*>(in.data() + 2 * pair);
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t inLeft = 2 * (kTrailCount - pair);
    std::size_t outLeft = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool stopped = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1);
    const std::size_t consumed = 2 * (kTrailCount - pair) - inLeft;
    const std::size_t produced = out.size() - outLeft;
    if (consumed % 2 != 0 || produced != 2 * consumed) {
      for (std::size_t k = 0; k < kTrailCount; ++k) row[k] = IconvOne(cd, &in[2 * k], 2);
      return row;
    }
    for (std::size_t k = 0; k < consumed / 2; ++k) {
      const unsigned char* b = &out[4 * k];
      row[pair + k] = static_cast<char32_t>(b[0]) | static_cast<char32_t>(b[1]) << 8 |
                      static_cast<char32_t>(b[2]) << 16 | static_cast<char32_t>(b[3]) << 24;
    }
    pair += consumed / 2;
    if (stopped) ++pair;  // the pair iconv refused stays invalid
    else if (consumed == 0) break;
  }
  return row;
}

// Accepts a mapping only when it keeps decoding lossless: a BMP character that is not ASCII, not
// one of our placeholders and not already taken by another byte sequence.
bool Usable(const Tables& t, char32_t cp) {
  return cp != kInvalid && cp >= 0x80 && cp < 0x10000 && (cp < 0xD800 || cp > 0xDFFF) &&
         (cp < kPlaceholderBase || cp > kPlaceholderBase + 0xFF) && t.encode[cp] == 0;
}

const Tables* BuildTables() {
  auto* t = new Tables;
  // glibc's CP936 and GBK are the same table, and both give byte 0x80 as the euro sign as Windows
  // does; the Windows name goes first in case a C library ever tells them apart.
  iconv_t cd = iconv_open("UTF-32LE", "CP936");
  if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-32LE", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return t;  // every high byte then decodes as a placeholder

  const unsigned char euroByte = 0x80;
  if (char32_t cp = IconvOne(cd, &euroByte, 1); Usable(*t, cp)) {
    t->single80 = static_cast<char16_t>(cp);
    t->encode[cp] = 0x80;
  }
  for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
    const std::array<char32_t, kTrailCount> row = DecodeRow(cd, static_cast<unsigned char>(lead));
    for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
      const char32_t cp = row[trail - kFirstTrail];
      if (!Usable(*t, cp)) continue;
      t->decode[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)] = static_cast<char16_t>(cp);
      t->encode[cp] = static_cast<std::uint16_t>(lead << 8 | trail);
    }
  }
  iconv_close(cd);
  return t;
}

const Tables& GetTables() {
  // Never freed, so conversions stay usable from other objects' destructors at exit.
  static const Tables* const tables = BuildTables();
  return *tables;
}

char32_t DecodePair(const Tables& t, unsigned char lead, unsigned char trail) {
  if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) return 0;
  return t.decode[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)];
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendSingle(const Tables& t, std::string& out, unsigned char byte) {
  if (byte < 0x80) {
    out += static_cast<char>(byte);
  } else if (byte == 0x80 && t.single80 != 0) {
    AppendUtf8(out, t.single80);
  } else {
    AppendUtf8(out, kPlaceholderBase + byte);
  }
}

struct Utf8Char {
  char32_t cp;       // kInvalid for a byte that does not start a well-formed sequence
  std::size_t size;  // bytes taken, at least 1
};

// Strict UTF-8: overlong forms, surrogates and values past U+10FFFF are invalid, and so is a
// truncated sequence; an invalid byte is consumed alone so the next byte gets its own chance.
Utf8Char NextUtf8(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t size;
  char32_t cp;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    size = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    size = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    size = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {kInvalid, 1};
  }
  if (s.size() - i < size) return {kInvalid, 1};
  for (std::size_t k = 1; k < size; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (b < lo || b > hi) return {kInvalid, 1};
    lo = 0x80;
    hi = 0xBF;
    cp = cp << 6 | (b & 0x3F);
  }
  return {cp, size};
}

// Code-page bytes of one code point in file order, one or two of them.
struct GbkBytes {
  unsigned char bytes[2];
  std::size_t size;
};

GbkBytes EncodeOne(const Tables& t, char32_t cp) {
  if (cp < 0x80) return {{static_cast<unsigned char>(cp), 0}, 1};
  if (cp >= kPlaceholderBase && cp <= kPlaceholderBase + 0xFF) {
    return {{static_cast<unsigned char>(cp - kPlaceholderBase), 0}, 1};
  }
  if (cp < 0x10000) {
    const std::uint16_t code = t.encode[cp];
    if (code >= 0x100) return {{static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF)}, 2};
    if (code != 0) return {{static_cast<unsigned char>(code), 0}, 1};
  }
  return {{'?', 0}, 1};
}

}  // namespace

std::string ToUtf8(std::string_view gbk) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 2);
  std::size_t i = 0;
  while (i < gbk.size()) {
    const auto lead = static_cast<unsigned char>(gbk[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    if (i + 1 < gbk.size()) {
      if (char32_t cp = DecodePair(t, lead, static_cast<unsigned char>(gbk[i + 1])); cp != 0) {
        AppendUtf8(out, cp);
        i += 2;
        continue;
      }
    }
    AppendSingle(t, out, lead);
    ++i;
  }
  return out;
}

std::string SingleByteToUtf8(std::string_view bytes) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendSingle(t, out, static_cast<unsigned char>(c));
  return out;
}

std::string DoubleByteToUtf8(std::string_view bytes) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead == 0) break;
    if (i + 1 == bytes.size()) {
      AppendSingle(t, out, lead);
      break;
    }
    const auto trail = static_cast<unsigned char>(bytes[i + 1]);
    if (char32_t cp = DecodePair(t, lead, trail); cp != 0) {
      AppendUtf8(out, cp);
      continue;
    }
    // Not one character: each byte stands for itself, and a zero trail only pads a single byte out to a pair.
    AppendSingle(t, out, lead);
    if (trail != 0) AppendSingle(t, out, trail);
  }
  return out;
}

std::string FromUtf8(std::string_view utf8) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    // ASCII is the same in both: runs of it are copied whole.
    std::size_t run = i;
    while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) ++run;
    out.append(utf8.data() + i, run - i);
    i = run;
    if (i == utf8.size()) break;
    const Utf8Char c = NextUtf8(utf8, i);
    i += c.size;
    if (c.cp == kInvalid) {
      out += '?';
      continue;
    }
    const GbkBytes g = EncodeOne(t, c.cp);
    out.append(reinterpret_cast<const char*>(g.bytes), g.size);
  }
  return out;
}

std::vector<Char> Chars(std::string_view utf8) {
  const Tables& t = GetTables();
  std::vector<Char> chars;
  chars.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Utf8Char c = NextUtf8(utf8, i);
    Char ch{utf8.substr(i, c.size), "?"};
    if (c.cp != kInvalid) {
      const GbkBytes g = EncodeOne(t, c.cp);
      ch.gbk.assign(reinterpret_cast<const char*>(g.bytes), g.size);
    }
    chars.push_back(std::move(ch));
    i += c.size;
  }
  return chars;
}

std::size_t Length(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); i += NextUtf8(utf8, i).size) ++count;
  return count;
}

std::string Left(std::string_view utf8, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < n && i < utf8.size(); ++k) i += NextUtf8(utf8, i).size;
  return std::string(utf8.substr(0, i));
}

std::string Right(std::string_view utf8, std::size_t n) {
  const std::size_t length = Length(utf8);
  if (n >= length) return std::string(utf8);
  std::size_t i = 0;
  for (std::size_t k = 0; k < length - n; ++k) i += NextUtf8(utf8, i).size;
  return std::string(utf8.substr(i));
}

std::size_t Columns(std::string_view utf8) {
  const Tables& t = GetTables();
  std::size_t columns = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Utf8Char c = NextUtf8(utf8, i);
    i += c.size;
    columns += (c.cp != kInvalid && EncodeOne(t, c.cp).size == 2) ? 2 : 1;
  }
  return columns;
}

std::size_t ByteCount(std::string_view utf8Char) {
  if (utf8Char.empty()) return 0;
  const Utf8Char c = NextUtf8(utf8Char, 0);
  return c.cp != kInvalid && EncodeOne(GetTables(), c.cp).size == 2 ? 2 : 1;
}

}  // namespace jj::codepage
