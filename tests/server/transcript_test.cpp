// The transcript's line names every field of a packet with the value the client would read there;
// the expected values are worked out by hand from the literal bytes.
#include "transcript.h"

#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "../golden_layout.h"
#include "packets.h"
#include "platform/codepage.h"
#include "protocol/wire.h"
#include "raw_client.h"
#include "table.h"
#include "wire_names.h"

namespace jj::server {
namespace {

// Compares what the server writes about packets, and its description of their layouts, with
// expected text and numbers. A row of this table pairs a packet, built by the server's packet
// functions or field by field, with the JSON object that must end its line; the first test walks
// the rows. The other two tests search the protocol description: one looks for the offsets and
// widths of chosen fields, the other decodes freshly built deal packets using the shifts, masks
// and seat bytes it finds there.
struct Case {
  const char* name;
  Packet packet;
  // The direction gives the line its "in" or "out" and also matters for the layout: table_status
  // coming in is a seat_action, while going out it is a status.
  bool incoming;
  // Holds the whole JSON object, command and layout included. It is compared as plain text, so the
  // order of the keys and the absence of spaces count too.
  std::string fields;
};

Packet Stamped(Packet p, std::uint16_t stamp) {
  // The stamp is big-endian, unlike the game number. A value such as 0x0102 shows the order: read
  // correctly it is 258, with its bytes swapped it would be 513.
  p.PutU16Be(golden::kStamp, stamp);
  return p;
}

std::vector<Case> Cases() {
  // Both ids reappear in the top byte of the expected numbers: 553652228 is 0x21001004 and
  // 33558785 is 0x02001101. The eight unused card places are expected as zeros.
  const Card dealt[] = {Card{kThree, kHearts, 0x21}, Card{kFive, kDiamonds, 0x02}};

  Packet reconnect = test::LoginRequest("alice", "secret", cmd::kReconnect);
  // Four different bytes make a wrong byte order visible: 0x01020304 must come out as 16909060.
  reconnect.PutU32Le(golden::kGameNumber, 0x01020304);

  Packet plugin(cmd::kChat);
  plugin.PutU16Be(golden::kValue, 0x0408);
  plugin.PutU32Be(golden::kPayloadLength, golden::chat::kPluginLength);

  Packet ready(cmd::kTableStatus);
  ready.Put(golden::kSeat, 2);
  ready.Put(golden::kResult, golden::seat_action::kReady);

  // Seats go in as indexes and come out as one bit: seat 1 of the deal reads 2, seat 2 of the chat
  // line reads 4. The negative coin amount is split into sign 1 and amount 258, the size of
  // -0x0102. An unknown command still gets a line, with null for command and layout and the stamp
  // as its one field.
  return {
      {"deal", Stamped(DealPacket(1, dealt, 0x01020380), 0x0102), false,
       R"({"command":"deal","layout":"deal","fields":{"seat":2,"count":2,)"
       R"("cards":[553652228,33558785,0,0,0,0,0,0,0,0],"gameNumber":16909184,"stamp":258}})"},
      {"login, its password blanked", test::LoginRequest("alice", "secret"), true,
       R"({"command":"login","layout":"login","fields":{"zero":0,"one":1,"account":"alice","password":"",)"
       R"("gameNumber":0,"stamp":0}})"},
      {"reconnect, the login's layout", reconnect, true,
       R"({"command":"reconnect","layout":"login","fields":{"zero":0,"one":1,"account":"alice",)"
       R"("password":"","gameNumber":16909060,"stamp":0}})"},
      {"chat line, GBK text with a quote and a backslash",
       ChatPacket(2, codepage::FromUtf8("大家好\"\\"), 8, 'a', 4), false,
       R"({"command":"chat","layout":"chat","fields":{"seat":4,"voice":1,"target":8,"voiceLetter":97,)"
       R"("voiceNumber":4,"text":"大家好\"\\","payloadLength":0,"stamp":0}})"},
      {"plug-in message in a chat packet", plugin, true,
       R"({"command":"chat","layout":"plugin","fields":{"value":1032,"payloadLength":272,"stamp":0}})"},
      {"game start", StartPacket(true, false, 2), false,
       R"({"command":"table_status","layout":"status.start","fields":{"kind":0,"shuffleNext":1,)"
       R"("shuffleNow":0,"wealth":2,"stamp":0}})"},
      {"coin check", CoinCheckPacket(0x05, 0x04), false,
       R"({"command":"table_status","layout":"status.coin_check","fields":{"kind":3,"seats":5,)"
       R"("roomHint":4,"stamp":0}})"},
      {"status of one kind only", StatusPacket(golden::status::kNothing), false,
       R"({"command":"table_status","layout":"status","fields":{"kind":1,"stamp":0}})"},
      {"ready, the same command the other way", ready, true,
       R"({"command":"table_status","layout":"seat_action","fields":{"seat":2,"action":1,"stamp":0}})"},
      {"own coins, a 64-bit amount", OwnCoinsPacket(-0x0102), false,
       R"({"command":"own_coins","layout":"coins","fields":{"sign":1,"amount":258,"account":"","stamp":0}})"},
      {"unknown command", Stamped(Packet(99), 7), true,
       R"({"command":null,"layout":null,"fields":{"stamp":7}})"},
  };
}

TEST(ServerTranscript, LineNamesEveryFieldAfterTheHex) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string line = Transcript::Describe(5, c.incoming, c.packet);
    // The expected hex comes from a copy whose password bytes are zeroed, because the line must
    // hide the password in the hex as well as in the JSON. Packets going out and other commands
    // are shown unchanged.
    Packet shown = c.packet;
    if (c.incoming && (c.packet.command() == cmd::kLogin || c.packet.command() == cmd::kReconnect)) {
      shown.Zero(golden::login::kPassword, wire::login::kPassword.field.width);
    }
    const std::string head = std::string("5 ") + (c.incoming ? "in " : "out ") +
                             std::to_string(c.packet.command()) + " " + shown.Hex() + " ";
    // This must stop the test on a mismatch: if the line were shorter than the head, the substr
    // below would throw.
    ASSERT_EQ(line.substr(0, head.size()), head);
    EXPECT_EQ(line.substr(head.size()), c.fields);
    // These digits are the ASCII codes of "secret". None of them is a letter, so upper or lower
    // case hex makes no difference to the search.
    EXPECT_EQ(line.find("736563726574"), std::string::npos) << "the password's hex";
    EXPECT_EQ(line.find("secret"), std::string::npos);
  }
}

TEST(ServerTranscript, DescriptionGivesTheOffsetsTheClientReads) {
  const std::string d = wire_names::DescribeProtocol();
  // Searching backwards from position 0 can match at the very start only, so this tests a prefix.
  EXPECT_EQ(d.rfind("{\"size\":272,", 0), 0u) << d.substr(0, 40);
  EXPECT_NE(d.find(R"({"name":"stamp","offset":)" + std::to_string(golden::kStamp) +
                   R"(,"width":2,"order":"bigEndian","count":1,"stride":2})"),
            std::string::npos);
  // The stride is the step from one card to the next: ten cards, four bytes apart.
  EXPECT_NE(d.find(R"({"name":"cards","offset":)" + std::to_string(golden::deal::kCards) + R"(,"width":)" +
                   std::to_string(golden::deal::kCardWidth) + R"(,"order":"littleEndian","count":10,"stride":4})"),
            std::string::npos);
  EXPECT_NE(d.find(R"({"name":"text","offset":)" + std::to_string(golden::chat::kText) + R"(,"width":)" +
                   std::to_string(golden::chat::kTextWidth) +
                   R"(,"order":"text","count":1,"stride":200,"encoding":"mixed"})"),
            std::string::npos);
  EXPECT_NE(d.find(R"("play.action":{"pass":1,"playCards":2})"), std::string::npos);
  // The closing comma is part of the search, so that a longer number beginning with 1 does not
  // match.
  EXPECT_NE(d.find(R"("deal":1,)"), std::string::npos);
  EXPECT_NE(d.find(R"("reconnect":28,)"), std::string::npos);
}

// Scripts take the cards and seats of the server's packets apart by the description alone.
TEST(ServerTranscript, DescriptionTakesApartTheCardsAndSeatsTheServerDeals) {
  const std::string d = wire_names::DescribeProtocol();
  // The groups come in pairs of shift and mask: 1 and 2 for the suit, 3 and 4 for the value, 5 and
  // 6 for the id. The lambda below relies on this order, so k = 1 reads groups 3 and 4.
  const std::regex cardCode(R"re("cardCode":\{"suit":\{"shift":(\d+),"mask":(\d+)\},)re"
                            R"re("value":\{"shift":(\d+),"mask":(\d+)\},"id":\{"shift":(\d+),"mask":(\d+)\}\})re");
  const std::regex seatMask(R"re("seatMask":\{"bits":(\d+),"seats":\[(\d+),(\d+),(\d+),(\d+)\]\})re");
  std::smatch parts;
  // Without a match the groups are empty and stoul would throw, hence the assertion before any
  // group is read. The matches point into d, which has to stay alive and unchanged.
  ASSERT_TRUE(std::regex_search(d, parts, cardCode)) << d;
  const auto part = [&](int k, CardCode code) {
    const auto shift = std::stoul(parts[2 * k + 1]);
    const auto mask = std::stoul(parts[2 * k + 2]);
    return (code >> shift) & mask;
  };
  std::smatch seats;
  ASSERT_TRUE(std::regex_search(d, seats, seatMask)) << d;
  const auto bits = std::stoul(seats[1]);

  const Card dealt[] = {Card{kThree, kHearts, 0x21}, Card{kBigJoker, kDiamonds, 0x28}, Card{kEight, kSpades, 0x01}};
  for (int seat = 0; seat < kSeatCount; ++seat) {
    SCOPED_TRACE(seat);
    const Packet deal = DealPacket(seat, dealt, 0);
    const unsigned byte = deal.Get(golden::kSeat);
    // Group 1 holds the bits, so the byte for seat 0 is in group 2.
    EXPECT_EQ(std::stoul(seats[seat + 2]), byte);
    // The seat byte may have no bit outside the described mask.
    EXPECT_EQ(byte & bits, byte);
    for (std::size_t k = 0; k < std::size(dealt); ++k) {
      const CardCode code = deal.GetU32Le(golden::deal::kCards + golden::deal::kCardWidth * k);
      EXPECT_EQ(part(0, code), dealt[k].suit);
      EXPECT_EQ(part(1, code), dealt[k].value);
      EXPECT_EQ(part(2, code), dealt[k].id);
    }
  }
}

}  // namespace
}  // namespace jj::server
