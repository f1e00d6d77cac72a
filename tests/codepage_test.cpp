/*
 * Checks the conversion between GBK bytes and UTF-8, and the functions that count and cut text by
 * character. Bytes must survive the way to UTF-8 and back unchanged, so a byte that forms no
 * character is carried by a placeholder of its own. The other way round can lose text: what GBK
 * cannot hold becomes a question mark. Length, Left and Right count characters, while Columns and
 * ByteCount give a double-byte character two.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace jj::codepage {
namespace {

// The UTF-8 form of the placeholder that stands for a byte which is not a character.
std::string Placeholder(unsigned char byte) {
  // The placeholders lie in Unicode's private use area, one code point for each byte. 0xBD gives
  // U+F7BD, in UTF-8 the three bytes EF 9E BD.
  const char32_t cp = 0xF700 + byte;
  return {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
          static_cast<char>(0x80 | (cp & 0x3F))};
}

// std::string rather than a literal, so that a case can contain a zero byte.
struct TextCase {
  std::string gbk;
  std::string utf8;
};

class BothWays : public testing::TestWithParam<TextCase> {};

TEST_P(BothWays, DecodesAndEncodes) {
  EXPECT_EQ(ToUtf8(GetParam().gbk), GetParam().utf8);
  EXPECT_EQ(FromUtf8(GetParam().utf8), GetParam().gbk);
}

// 0x80 is a character by itself and never a lead byte, so "\x80\x41" reads as "€A". After a lead
// byte without a valid trail only the lead becomes a placeholder, and the next byte is read anew,
// as the 0x7F behind 0x81 is.
INSTANTIATE_TEST_SUITE_P(Codepage, BothWays,
                         testing::Values(TextCase{"", ""}, TextCase{"abc 123", "abc 123"},
                                         TextCase{"\xBD\xF5\xBE\xC5", "锦九"},
                                         TextCase{"A\xBD\xF5 1\xBE\xC5!", "A锦 1九!"},
                                         TextCase{"\xB6\xB7\xB5\xD8\xD6\xF7", "斗地主"},
                                         TextCase{"\xA8\xA6\xA3\xA1", "é！"},
                                         TextCase{"\x80", "€"},
                                         TextCase{std::string("a\0b", 3), std::string("a\0b", 3)},
                                         // Not characters: the placeholder keeps every byte.
                                         TextCase{"ab\xBD", "ab" + Placeholder(0xBD)},
                                         TextCase{"\x81\x7F", Placeholder(0x81) + "\x7F"},
                                         TextCase{"\xFF\xBD\xF5", Placeholder(0xFF) + "锦"},
                                         TextCase{"\x80\x41", "€A"},
                                         TextCase{"\xBD\xF5\xBE", "锦" + Placeholder(0xBE)}));

TEST(Codepage, EveryHighByteAloneSurvivesARoundTrip) {
  // The counter is wider than a byte; an unsigned char would wrap at 0xFF and the loop would not
  // end.
  for (unsigned b = 0x80; b <= 0xFF; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string text = ToUtf8(byte);
    // 0x80 alone is the euro sign and needs no placeholder.
    if (b != 0x80) {
      EXPECT_EQ(text, Placeholder(static_cast<unsigned char>(b))) << std::hex << b;
    }
    EXPECT_EQ(FromUtf8(text), byte) << std::hex << b;
    EXPECT_EQ(Length(text), 1u) << std::hex << b;
  }
}

TEST(Codepage, EveryBytePairSurvivesARoundTrip) {
  for (unsigned a = 0; a <= 0xFF; ++a) {
    for (unsigned b = 0; b <= 0xFF; ++b) {
      // Built from two chars and not from a literal, so pairs with a zero byte keep both bytes.
      const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
      // Stops at the first pair that fails instead of reporting up to 65536 of them.
      ASSERT_EQ(FromUtf8(ToUtf8(bytes)), bytes) << std::hex << a << ' ' << b;
    }
  }
}

TEST(Codepage, SingleByteTakesEachByteAlone) {
  EXPECT_EQ(SingleByteToUtf8("A\x80\xBD\xF5"), "A€" + Placeholder(0xBD) + Placeholder(0xF5));
  // The two placeholders turn back into bytes that together are "锦" again, so nothing is lost by
  // reading them singly.
  EXPECT_EQ(FromUtf8(SingleByteToUtf8("\xBD\xF5")), "\xBD\xF5");
}

TEST(Codepage, DoubleByteTakesPairsUpToAZeroLead) {
  // A pair whose first byte is zero ends the text, whatever follows. A zero second byte is
  // dropped, so "A\0B\0" gives "AB". The literal before "A" is split because the hex escape would
  // otherwise swallow the letter.
  const struct {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {std::string("\xBD\xF5\xBE\xC5\0\0\xB6\xB7", 8), "锦九"},
      {std::string("\0\0\xBD\xF5", 4), ""},
      {std::string("A\0B\0", 4), "AB"},
      {"ABCD", "ABCD"},
      {"\xBD\xF5" "A", "锦A"},
      {std::string("\xFF\0", 2), Placeholder(0xFF)},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DoubleByteToUtf8(c.bytes), c.utf8) << testing::PrintToString(c.bytes);
}

TEST(Codepage, UnencodableAndInvalidUtf8BecomeQuestionMarks) {
  // A valid character outside GBK gives one question mark however long it is, while malformed
  // input gives one for each byte. Length counts the same way, so it agrees with the encoded
  // result.
  const struct {
    std::string utf8;
    std::string gbk;
    std::size_t length;
  } cases[] = {
      {"😀", "?", 1},
      {"a\xE0\xB8\x81" "b", "a?b", 3},  // Thai, not in GBK
      {"\xFF", "?", 1},
      {"a\xC3", "a?", 2},
      {"\xE9\x94", "??", 2},  // the first two bytes of 锦
      {"\xC0\xAF", "??", 2},  // overlong '/'
      {"\xED\xA0\x80", "???", 3},  // surrogate
      {"\xF4\x90\x80\x80", "????", 4},  // past U+10FFFF
      {"\x80锦", "?\xBD\xF5", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromUtf8(c.utf8), c.gbk) << testing::PrintToString(c.utf8);
    EXPECT_EQ(Length(c.utf8), c.length) << testing::PrintToString(c.utf8);
  }
}

TEST(Codepage, CountsAndCutsByCharacter) {
  const std::string text = "A锦B九€" + Placeholder(0xFE);
  EXPECT_EQ(Length(text), 6u);
  // 1 + 2 + 1 + 2 + 1 + 1: the euro sign and the placeholder are single bytes in GBK.
  EXPECT_EQ(Columns(text), 8u);
  EXPECT_EQ(Columns("a\xFF"), 2u);
  const struct {
    std::size_t n;
    std::string left;
    std::string right;
  } cases[] = {
      {0, "", ""},
      {2, "A锦", "€" + Placeholder(0xFE)},
      {5, "A锦B九€", "锦B九€" + Placeholder(0xFE)},
      {6, text, text},
      {100, text, text},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Left(text, c.n), c.left) << c.n;
    EXPECT_EQ(Right(text, c.n), c.right) << c.n;
  }
  // Broken bytes count as one character each and are cut out as they are, not replaced.
  EXPECT_EQ(Left("a\xE9\x94", 2), "a\xE9");
  EXPECT_EQ(Right("a\xE9\x94", 1), "\x94");
}

TEST(Codepage, HundredDoubleByteCharactersTakeTwoHundredBytes) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "锦";
  // Exactly the width of the chat packet's text field.
  EXPECT_EQ(FromUtf8(text).size(), 200u);
  EXPECT_EQ(Length(text), 100u);
  EXPECT_EQ(Columns(text), 200u);
}

TEST(Codepage, SplitsIntoCharactersWithTheirBytes) {
  const auto chars = Chars("A锦\xFF€😀");
  ASSERT_EQ(chars.size(), 5u);
  const struct {
    std::string_view utf8;
    std::string gbk;
    bool doubleByte;
  } expected[] = {{"A", "A", false}, {"锦", "\xBD\xF5", true}, {"\xFF", "?", false}, {"€", "\x80", false},
                  {"😀", "?", false}};
  // A piece keeps its source bytes in utf8 even where gbk is only "?", as for the stray 0xFF.
  for (std::size_t i = 0; i < chars.size(); ++i) {
    EXPECT_EQ(chars[i].utf8, expected[i].utf8) << i;
    EXPECT_EQ(chars[i].gbk, expected[i].gbk) << i;
    EXPECT_EQ(chars[i].doubleByte(), expected[i].doubleByte) << i;
    EXPECT_EQ(ByteCount(chars[i].utf8), expected[i].doubleByte ? 2u : 1u) << i;
  }
}

}  // namespace
}  // namespace jj::codepage
