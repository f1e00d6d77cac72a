// Each builder checked against the literal byte offsets the client reads, so that a wrong
// constant in the layout tables shows here rather than agreeing with itself elsewhere.
#include "packets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"

namespace jj::server {
namespace {

// One expected byte, at the offset that Packet::Get takes.
struct Byte {
  std::size_t offset;
  std::uint8_t value;
};

// A built packet with the command and the bytes it must carry. The list is sparse: an offset that
// is not named goes unchecked, so a new field needs its own entries.
struct Case {
  const char* name;
  Packet packet;
  std::uint8_t command;
  std::vector<Byte> bytes;
};

Card C(std::uint8_t value, std::uint8_t suit, std::uint8_t id) { return Card{value, suit, id}; }

std::vector<Case> Cases() {
  TurnEvent turn;
  turn.reported = 2;
  turn.next = 1;
  turn.state = 0;
  // The big joker's id 7 must not show in the turn packet. Its four bytes from offset 20 are suit
  // 1, value 19 and two zeros, and the small joker's 1 and 18 follow at 24. A dealt card, in
  // contrast, carries its id in the fourth byte.
  turn.play.cards = {C(kBigJoker, 1, 7), C(kSmallJoker, 1, 9)};
  turn.play.type = 2;
  turn.play.value = kBigJoker;
  turn.pause = true;

  FlagTable flags{};
  // The flag table starts at offset 36 with eight bytes a seat, so this flag belongs at 36 + 2 * 8
  // + 7 = 59 and the next one at 37.
  flags[2][7] = 1;
  flags[0][1] = 1;

  msg::RoundEnd r;
  // 300 is 0x012C and goes out big-endian, which puts 0x01 at offset 10 and 0x2C at 11.
  r.baseStake = 300;
  r.purse = 1;
  r.place = 4;
  r.multiplier = 8;
  r.sign = 2;
  // Unequal bytes make the byte order visible. Unlike the stake, the total is little-endian: 0x02
  // at offset 63, 0x01 at 64, and zero in its top byte at 70.
  r.total = 0x0102;
  r.result = 0x0304;
  r.level = 7;
  r.flags = {1, 0, 0, 0, 0, 0, 1, 0};
  r.subtotal = 0x0506;
  r.subtotalSign = 2;
  r.capped = 1;
  r.note = "平局";
  const Card left[] = {C(kEight, kHearts, 0x21)};
  // The expected note is in the client's code page, two bytes a character. Its four bytes fill
  // offsets 160 to 163, and the zero that ends it stands at 164.
  const std::string note = codepage::FromUtf8("平局");

  const Card deal[] = {C(kThree, kHearts, 0x21), C(kFive, kDiamonds, 0x02)};
  // Builders take seat indexes, but the packets hold seat bits: seat 1 is expected as 2 and seat 3
  // as 8. Coin amounts are split into a sign byte and a magnitude, so -0x0102 becomes 1 followed
  // by 0x02, 0x01.
  return {
      {"deal",
       DealPacket(1, deal, 0x01020380),
       1,
       {{6, 2},
        {8, 2},
        {16, 0x04},
        {17, 0x10},
        {18, 0},
        {19, 0x21},
        {20, 0x01},
        {21, 0x11},
        {23, 0x02},
        {268, 0x80},
        {269, 0x03},
        {270, 0x02},
        {271, 0x01}}},
      {"prompt", PromptPacket(3, 0x0201, 8), 2, {{6, 8}, {8, 0x02}, {9, 0x01}, {255, 8}}},
      {"seize broadcast",
       DeclarationPacket({1, 32, 2, 1, 8, 4}, flags),
       3,
       {{6, 2}, {8, 0}, {9, 32}, {12, 2}, {13, 1}, {14, 8}, {15, 4}, {37, 1}, {36 + 16 + 7, 1}, {36 + 16, 0}}},
      {"turn",
       TurnPacket(turn, 20),
       6,
       {{6, 4},
        {11, 2},
        {15, 0},
        {17, 2},
        {18, 2},
        {19, 1},
        {20, 1},
        {21, 19},
        {22, 0},
        {23, 0},
        {24, 1},
        {25, 18},
        {255, 20}}},
      {"round end",
       RoundEndPacket(3, left, r),
       9,
       {{6, 8},
        {8, 0},
        {10, 1},
        {11, 0x2C},
        {15, 1},
        {16, 1},
        {20, 0x04},
        {21, 0x08},
        {23, 0x21},
        {60, 4},
        {61, 8},
        {62, 2},
        {63, 0x02},
        {64, 0x01},
        {70, 0},
        {71, 0x04},
        {72, 0x03},
        {79, 7},
        {80, 1},
        {86, 1},
        {87, 0},
        {147, 0x06},
        {148, 0x05},
        {155, 2},
        {156, 1},
        {160, static_cast<std::uint8_t>(note[0])},
        {163, static_cast<std::uint8_t>(note[3])},
        {164, 0}}},
      {"start", StartPacket(true, true, 0x0203), 16, {{15, 0}, {11, 1}, {13, 1}, {16, 0x03}, {17, 0x02}, {19, 0}}},
      {"close the advertisement", StatusPacket(2), 16, {{15, 2}}},
      {"coin check", CoinCheckPacket(0x05, 0x04), 16, {{15, 3}, {6, 5}, {11, 4}}},
      {"left", PlayerLeftPacket("bob"), 21, {{16, 'b'}, {17, 'o'}, {18, 'b'}, {19, 0}, {8, 0}}},
      {"ready", PlayerReadyPacket("bob"), 23, {{16, 'b'}, {18, 'b'}, {19, 0}, {15, 1}}},
      {"own coins", OwnCoinsPacket(-0x0102), 91, {{16, 1}, {17, 0x02}, {18, 0x01}, {24, 0}}},
      {"player coins", PlayerCoinsPacket("eve", 300), 92, {{16, 0}, {17, 0x2C}, {18, 0x01}, {25, 'e'}, {27, 'e'}}},
      {"reconnect refused", ReconnectReplyPacket(3), 29, {{15, 3}}},
      {"chat", ChatPacket(2, "hi", 8, 'a', 4), 19, {{6, 4}, {9, 1}, {11, 8}, {13, 'a'}, {15, 4}, {16, 'h'}, {18, 0}}},
  };
}

TEST(ServerPackets, BuildersPutEveryFieldWhereTheClientReadsIt) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.packet.command(), c.command);
    for (const auto& b : c.bytes) EXPECT_EQ(c.packet.Get(b.offset), b.value) << "offset " << b.offset;
    EXPECT_EQ(c.packet.GetU16Be(260), 0) << "the connection stamps, not the builder";
  }
}

TEST(ServerPackets, ChatTextIsCutAtACharacterBoundary) {
  const std::string han = codepage::FromUtf8("锦");
  struct Case {
    const char* name;
    std::string text;
    std::size_t expected;
  };
  std::string long2;
  // 150 characters of two bytes make 300 bytes, well over the 200 bytes of the text field.
  for (int i = 0; i < 150; ++i) long2 += han;
  // The limit falls differently with the alignment. Double-byte text alone fills all 200 bytes
  // with 100 characters. After one single byte, 99 characters reach 199, and the last byte stays
  // free because it could hold only half a character.
  const std::vector<Case> cases = {
      {"short", "abc", 3},
      {"double-byte to the end", long2, 200},
      {"one single byte first", "a" + long2, 199},
      {"a lead byte alone at the end", "ab\xc4", 2},
      {"a zero inside", std::string("ab\0cd", 5), 2},
  };
  for (const auto& c : cases) {
    const Packet p = ChatPacket(0, c.text, 0);
    EXPECT_EQ(p.GetZeroTerminated(16, 200).size(), c.expected) << c.name;
    // The same text is now placed in the packet without the builder, so a split character can
    // reach the decoder. Decoding has to drop the odd half as well.
    Packet in(19);
    in.PutBytes(16, 200, c.text.substr(0, std::min<std::size_t>(c.text.size(), 200)));
    EXPECT_LE(msg::ChatLine::Decode(in).text.size(), c.expected) << c.name;
  }
}

TEST(ServerPackets, ReadsPlayActions) {
  auto action = [](std::uint8_t kind, std::uint8_t count) {
    Packet p(7);
    p.Put(15, kind);
    p.Put(17, count);
    // Twelve ids are filled in whatever the count says, so the number of ids read has to come from
    // the count byte.
    for (std::uint8_t i = 0; i < 12; ++i) p.Put(20 + i, static_cast<std::uint8_t>(i + 1));
    return p;
  };
  struct Case {
    const char* name;
    Packet packet;
    bool valid;
    bool pass;
    std::size_t ids;
  };
  const std::vector<Case> cases = {
      {"pass", action(1, 0), true, true, 0},
      {"pass with a count", action(1, 3), true, true, 0},
      {"play of two", action(2, 2), true, false, 2},
      {"play of ten", action(2, 10), true, false, 10},
      {"play of none", action(2, 0), false, false, 0},
      {"play of eleven", action(2, 11), false, false, 0},
      {"play of 255", action(2, 255), false, false, 0},
      {"other action", action(0, 1), false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = ReadPlayAction(c.packet);
    // A mismatch ends the test here, before an empty result could be dereferenced. For refused
    // packets the pass and ids columns are not compared.
    ASSERT_EQ(a.has_value(), c.valid);
    if (!a) continue;
    EXPECT_EQ(a->pass, c.pass);
    EXPECT_EQ(a->ids.size(), c.ids);
  }
}

}  // namespace
}  // namespace jj::server
