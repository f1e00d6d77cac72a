// The protocol module against the wire: literal bytes in both directions, every message through
// encode and decode, and the layout checks that keep fields apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/messages.h"

namespace jj {
namespace {

using wire::Encoding;
using wire::Fields;
using wire::LayoutFits;
using wire::U16Be;
using wire::U32Le;
using wire::U8;

// Overlaps, fields past the end and fields on the command byte or the stamp are refused.
static_assert(LayoutFits(Fields(U8{"a", 6}, U16Be{"b", 7 + 1})));
static_assert(!LayoutFits(Fields(U8{"a", 8}, U16Be{"b", 7})));
static_assert(!LayoutFits(Fields(U32Le{"a", 269})));
static_assert(!LayoutFits(Fields(U8{"a", 3})));
static_assert(!LayoutFits(Fields(U8{"a", 261})));
static_assert(!LayoutFits(Fields(U8{"row", 20, 10, 4}, U8{"b", 56})));
static_assert(LayoutFits(Fields(U8{"row", 20, 10, 4}, U8{"b", 21, 10, 4})));
static_assert(!LayoutFits(Fields(wire::Text{"t", 250, 12, Encoding::kMixed})));

// The bytes a client sends, written out by hand.
TEST(ProtocolGolden, ClientPackets) {
  msg::Play play;
  play.seat = 2;
  play.action = wire::play::kPlayCards;
  play.count = 2;
  play.type = 2;
  play.ids[0] = 12;
  play.ids[1] = 16;
  Packet want(7);
  want.Put(6, 2);    // own seat
  want.Put(15, 2);   // cards played
  want.Put(17, 2);   // two cards
  want.Put(18, 2);   // a pair
  want.Put(20, 12);  // identifiers
  want.Put(21, 16);
  EXPECT_EQ(play.Encode(), want) << play.Encode().Hex();

  Packet choice(3);
  choice.Put(6, 4);
  choice.Put(8, 0x02);  // 天揪: bit 9, high byte first
  choice.Put(9, 0x00);
  EXPECT_EQ((msg::DeclareChoice{4, decl::kOpeningSeize}.Encode()), choice);

  Packet leave(16);
  leave.Put(6, 8);
  EXPECT_EQ((msg::SeatAction{8, wire::seat_action::kLeave}.Encode()), leave);

  msg::Login login;
  login.command = cmd::kReconnect;
  login.account = "bob";
  login.password = "pw";
  login.gameNumber = 0x01020380;
  Packet relogin(28);
  relogin.Put(14, 1);
  for (std::size_t i = 0; i < 3; ++i) relogin.Put(16 + i, static_cast<std::uint8_t>("bob"[i]));
  relogin.Put(32, 'p');
  relogin.Put(33, 'w');
  relogin.Put(268, 0x80);  // least significant byte first
  relogin.Put(269, 0x03);
  relogin.Put(270, 0x02);
  relogin.Put(271, 0x01);
  EXPECT_EQ(login.Encode(), relogin) << login.Encode().Hex();

  msg::ChatLine line;
  line.seat = 1;
  line.target = 4;
  line.text = "\xc4\xe3hi";  // 你hi
  Packet chat(19);
  chat.Put(6, 1);
  chat.Put(11, 4);
  chat.Put(16, 0xc4);
  chat.Put(17, 0xe3);
  chat.Put(18, 'h');
  chat.Put(19, 'i');
  EXPECT_EQ(line.Encode(), chat);
}

// The bytes a server sends, read by hand-placed offsets.
TEST(ProtocolGolden, ServerPackets) {
  Packet turn(6);
  turn.Put(6, 2);
  turn.Put(11, 4);
  turn.Put(15, round_state::kWonLead);
  turn.Put(17, 2);
  turn.Put(18, 2);
  turn.Put(19, 1);
  turn.Put(20, 4);  // 8♥: suit, then value
  turn.Put(21, 8);
  turn.Put(24, 1);  // 8♦
  turn.Put(25, 8);
  turn.Put(255, 20);
  const msg::Turn t = msg::Turn::Decode(turn);
  EXPECT_EQ(t.seat, 2);
  EXPECT_EQ(t.next, 4);
  EXPECT_EQ(t.state, round_state::kWonLead);
  EXPECT_EQ(t.count, 2);
  EXPECT_EQ(t.pause, 1);
  EXPECT_EQ(t.cards[0], (msg::Turn::Card{4, 8}));
  EXPECT_EQ(t.cards[1], (msg::Turn::Card{1, 8}));
  EXPECT_EQ(t.seconds, 20);

  Packet record(9);
  record.Put(6, 8);
  record.PutU32Be(8, 300);
  record.Put(16, 1);
  record.PutU32Le(20, MakeCard(order::kBigJoker, 1, 40));
  record.Put(60, 4);
  record.Put(61, 8);
  record.Put(62, 2);
  record.PutU64Le(63, 2400);
  record.PutU64Le(71, 2280);
  record.Put(79, 40);
  record.Put(80 + 3, 1);
  record.PutU64Le(147, 1200);
  record.Put(155, 2);
  record.Put(156, 1);
  record.PutBytes(160, 20, "\xc8\xab\xb2\xb6");  // 全捕
  const msg::RoundEnd r = msg::RoundEnd::Decode(record);
  EXPECT_EQ(r.seat, 8);
  EXPECT_EQ(r.baseStake, 300u);
  EXPECT_EQ(r.cardsLeft, 1);
  EXPECT_EQ(CardValue(r.cards[0]), order::kBigJoker);
  EXPECT_EQ(CardId(r.cards[0]), 40);
  EXPECT_EQ(r.place, 4);
  EXPECT_EQ(r.multiplier, 8);
  EXPECT_EQ(r.sign, wire::round_end::kLost);
  EXPECT_EQ(r.total, 2400u);
  EXPECT_EQ(r.result, 2280u);
  EXPECT_EQ(r.level, 40);
  EXPECT_EQ(r.flags[3], 1);
  EXPECT_EQ(r.subtotal, 1200u);
  EXPECT_EQ(r.subtotalSign, 2);
  EXPECT_EQ(r.capped, 1);
  EXPECT_EQ(r.note, "全捕");

  Packet info(20);
  info.Put(6, 1);
  info.PutBytes(16, 32, "\xc0\xcf\xd5\xc5");  // 老张
  info.PutBytes(48, 16, "w3");
  info.PutU64Le(96, 12345);
  info.PutU32Le(160, 7);
  info.PutBytes(168, 16, "zhang");
  info.Put(226, 4);
  info.PutU32Le(234, 0x80000000u);
  info.Put(255, 1);
  const msg::PlayerInfo i = msg::PlayerInfo::Decode(info);
  EXPECT_EQ(i.ownSeat, 1);
  EXPECT_EQ(i.nickname, "老张");
  EXPECT_EQ(i.portrait, "w3");
  EXPECT_EQ(i.coins, 12345u);
  EXPECT_EQ(i.wins, 7u);
  EXPECT_EQ(i.account, "zhang");
  EXPECT_EQ(i.seat, 4);
  EXPECT_EQ(i.wealth, 0x80000000u);  // as sent: the handler judges it
  EXPECT_EQ(i.noPlugin, 1);

  Packet deal(1);
  deal.Put(8, 1);
  deal.PutU32Le(16, MakeCard(order::kEight, suit::kHearts, 12));
  deal.PutU32Le(268, 0x01020380);
  const msg::Deal d = msg::Deal::Decode(deal);
  EXPECT_EQ(d.count, 1);
  EXPECT_EQ(d.cards[0], MakeCard(order::kEight, suit::kHearts, 12));
  EXPECT_EQ(d.gameNumber, 0x01020380u);
}

// A shifted name comes back with its first byte; a two-byte character cut by a zero or by the
// field's end is dropped rather than read past.
TEST(ProtocolDecode, TextRules) {
  Packet left(21);
  left.Put(8, 1);
  left.PutBytes(16, 16, "cob");
  EXPECT_EQ(msg::PlayerLeft::Decode(left).name, "bob");

  Packet chat(19);
  chat.Put(16, 'a');
  chat.Put(17, 0xc4);  // a lead byte whose trail is a zero
  EXPECT_EQ(msg::ChatLine::Decode(chat).text, "a");
  for (std::size_t at = 16; at < 216; ++at) chat.Put(at, 'x');
  chat.Put(215, 0xc4);  // a lead byte on the field's last byte
  chat.Put(216, 0xe3);
  EXPECT_EQ(msg::ChatLine::Decode(chat).text, std::string(199, 'x'));
}

TEST(ProtocolDecode, RowsStopAtTheirEnd) {
  Packet p(6);
  EXPECT_THROW(wire::turn::kCardSuit.Get(p, 10), PacketRangeError);
  EXPECT_NO_THROW(wire::turn::kCardSuit.Get(p, 9));
}

TEST(ProtocolEncode, TextsAreCutAtCharacterBoundaries) {
  msg::RoundEnd r;
  r.note = std::string(9, 'a') + "锦九锦九锦九";  // 9 + 12 bytes: the last character does not fit
  EXPECT_EQ(msg::RoundEnd::Decode(r.Encode()).note, std::string(9, 'a') + "锦九锦九锦");
  r.note = std::string(19, 'a') + "锦";  // the character would need bytes 19 and 20
  EXPECT_EQ(msg::RoundEnd::Decode(r.Encode()).note, std::string(19, 'a'));

  msg::Login login;
  login.password = std::string(229, 'p');
  EXPECT_THROW(login.Encode(), PacketRangeError);
}

// Every message comes back from its packet as it went in, with every field set.
TEST(ProtocolRoundTrip, EveryMessage) {
  auto check = [](const auto& m) { EXPECT_EQ(std::decay_t<decltype(m)>::Decode(m.Encode()), m); };
  msg::Deal deal{1, 10, {}, 0x7ABBCCDD};
  for (std::size_t i = 0; i < 10; ++i) deal.cards[i] = MakeCard(8 + static_cast<int>(i), 4, 1 + static_cast<int>(i));
  check(deal);
  check(msg::DeclarePrompt{4, 513, 8});
  msg::Declaration declaration{8, decl::kSeize, 1, 4, 2, 1, {}};
  declaration.flags[3][7] = 1;
  declaration.flags[0][0] = 1;
  check(declaration);
  check(msg::DeclareChoice{2, decl::kAlone});
  msg::Turn turn{1, 2, round_state::kHandedLead, 3, 3, 1, {}, 20};
  turn.cards[9] = {8, 19};
  check(turn);
  msg::Play play{4, wire::play::kPlayCards, 4, 4, {}};
  play.ids = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  check(play);
  msg::RoundEnd record{2,  300, 1, 3,           {}, 1, 12, 1, 1ull << 40, 999, 40, {1, 0, 1, 0, 1, 0, 1, 1},
                       77, 1,   1, "锦九方全捕"};
  record.cards[2] = MakeCard(order::kKeyFive, suit::kHearts, 7);
  check(record);
  check(msg::TableStatus{wire::status::kStart, 1, 1, -3, 0, 0});
  check(msg::TableStatus{wire::status::kCoinCheck, 0, 0, 0, 6, 2});
  check(msg::SeatAction{1, wire::seat_action::kReady});
  check(msg::Login{cmd::kLogin, "alice", std::string(228, 's'), 0});
  check(msg::LoginReply{1, 3, 15, "ad.example"});
  check(msg::ChatLine{2, 1, 8, 'm', 7, "hello \xc4\xe3"});
  check(msg::PlayerInfo{2, "小李", "m5", 1,  "北京", 1,      2, 3,    4,    "第一级", 5, 6, 7,
                        8, 9,      10,   11, "li",   "新手", 1, "27", "10", 8,        2, 1});
  check(msg::PlayerLeft{1, 1, "carol"});
  check(msg::ServerClose{"服务器维护，请稍后再来！"});
  check(msg::PlayerReady{1, "dave"});
  check(msg::KeepAlive{4});
  check(msg::ReconnectReply{wire::reconnect_reply::kNoSuchGame});
  check(msg::CoinChange{cmd::kPlayerCoins, 1, 1ull << 50, "erin"});
}

}  // namespace
}  // namespace jj
