// Seating: the player-information message, coin changes, voices, the information card and
// chat addressing by portrait.
#include "flow/players.h"

#include <gtest/gtest.h>

#include <set>

#include "client_fixture.h"
#include "platform/codepage.h"
#include "plugin_fake.h"
#include "session/dispatcher.h"

namespace jj::test {
namespace {

// One person as the server describes them. Texts are UTF-8 and travel as GBK.
struct Person {
  // Kept apart from seat: byte 6 gives the receiver's own seat mask, byte 226 the seat of the
  // person described. Both are one-bit masks in the low four bits.
  std::uint8_t ownSeat = 1;  // byte 6
  std::string nickname = "玩家";
  std::string portrait = "m1";
  std::uint8_t sex = 1;
  std::string location = "北京";
  std::uint64_t points = 0;
  std::uint64_t credit = 0;
  std::uint64_t coins = 1000;
  std::string level = "新手";
  std::uint32_t logins = 0;
  std::uint32_t drops = 0;
  std::uint32_t wins = 0;
  std::uint32_t losses = 0;
  std::string account = "bob";
  std::string tag = "九段";
  std::uint8_t ready = 0;
  std::string voiceSet;
  std::string voiceNo;
  std::uint8_t seat = 1;  // byte 226
  std::uint32_t wealth = 0;
  std::uint8_t noPlugin = 0;
};

// Puts each field at its fixed offset, with texts converted to GBK first. The packet is returned
// by value, so a test can overwrite single fields afterwards with bytes that a Person cannot
// express, such as a broken pair or a counter with its top bit set.
Packet InfoPacket(const Person& f) {
  Packet p(cmd::kPlayerInfo);
  p.Put(6, f.ownSeat);
  p.PutBytes(16, 32, codepage::FromUtf8(f.nickname));
  p.PutBytes(48, 16, codepage::FromUtf8(f.portrait));
  p.Put(64, f.sex);
  p.PutBytes(72, 8, codepage::FromUtf8(f.location));
  p.PutU64Le(80, f.points);
  p.PutU64Le(88, f.credit);
  p.PutU64Le(96, f.coins);
  p.PutU64Le(104, 0xFFFFFFFFFFFFFFFFull);  // unused counts, never read
  p.PutBytes(112, 16, codepage::FromUtf8(f.level));
  // Non-zero filler from 128 up to the counters at 152. A counter read from a wrong offset in this
  // range would come out with its top bit set instead of as a harmless zero.
  for (std::size_t i = 128; i < 152; ++i) p.Put(i, 0xFF);
  p.PutU32Le(152, f.logins);
  p.PutU32Le(156, f.drops);
  p.PutU32Le(160, f.wins);
  p.PutU32Le(164, f.losses);
  p.PutBytes(168, 16, codepage::FromUtf8(f.account));
  p.PutBytes(184, 24, codepage::FromUtf8(f.tag));
  p.Put(208, f.ready);
  p.PutBytes(210, 8, codepage::FromUtf8(f.voiceSet));
  p.PutBytes(218, 8, codepage::FromUtf8(f.voiceNo));
  p.Put(226, f.seat);
  p.PutU32Le(234, f.wealth);
  p.Put(255, f.noPlugin);
  return p;
}

// The sign travels in its own byte at 16, and the amount at 17 is an unsigned magnitude. The
// account is written as given, without conversion, so callers can pass raw bytes.
Packet CoinPacket(bool negative, std::uint64_t amount, std::string_view accountGbk) {
  Packet p(cmd::kPlayerCoins);
  p.Put(16, negative ? 1 : 0);
  p.PutU64Le(17, amount);
  p.PutBytes(25, 16, accountGbk);
  return p;
}

// A line that lets the plug-in be used (field 14 = 1).
constexpr const char* kPluginLine = "alice$secret$127.0.0.1$9000$锦九一号房$0$$0$$$0$$$1$0$";

// Factor applied to the label positions expected on an 800 × 600 screen: a left of 74 becomes 74 ×
// 0.78125 = 57.8125. Font sizes are not multiplied by it.
constexpr double kSmall = 0.78125;

// A client of its own for one case of a table, launched, with the start-up's traces cleared.
struct FreshClient {
  // The lobby window has to be registered before the form loads. Clearing the window link and the
  // message lists afterwards lets a case compare counts and lines from zero, without subtracting
  // what the start-up produced.
  explicit FreshClient(const char* line = kLine) {
    sim.windowLink.windows.insert(kDefaultLobbyTitle);
    sim.Invoke([&] { MainForm_Load(client, line); });
    sim.windowLink.Clear();
    for (auto* list : client.MainForm.Sysmsg) list->ClearItems();
  }
  void Dispatch(const Packet& p) {
    sim.Invoke([&] { DispatchPacket(client.session, p); });
  }
  // Declared before client, which is built with a reference to it. Members are constructed in
  // order of declaration and destroyed in reverse, so the platform outlives the client.
  sim::SimPlatform sim;
  Client client{sim};
};

// Shares one launched client across a test body. Tables whose cases would disturb each other
// through counters or window state use FreshClient instead.
class PlayersTest : public ClientTest {
 protected:
  // Hands the packet straight to the dispatcher inside the simulated platform, without passing
  // through the peer connection.
  void Dispatch(const Packet& p) {
    sim.Invoke([&] { DispatchPacket(client.session, p); });
  }
  // Seats a person at relative seat r; the own seat mask is 1, so the seat byte is 1 << r.
  void Seat(int r, Person f = {}) {
    // Overwrites whatever seat the caller set: r = 3 gives mask 8. The person is taken by value,
    // so the caller's copy keeps its own seat and can be reused for the next message.
    f.seat = static_cast<std::uint8_t>(1 << r);
    Dispatch(InfoPacket(f));
  }
  // Gives the seats different accounts, alice being the own seat, and sends exactly four messages,
  // which is the count that makes a full table.
  void SeatFour() {
    const char* accounts[4] = {"alice", "bob", "carol", "dave"};
    for (int r = 0; r < 4; ++r) {
      Person f;
      f.account = accounts[r];
      Seat(r, f);
    }
  }
  const PlayerInfo& Info(int r) const { return client.table.PlayerInfos[r]; }
  // Shorthand for the form's controls. The client belongs to the base class and is therefore
  // constructed before this reference is bound.
  MainFormControls& m = client.MainForm;
};

// The relative seat is the number of steps from the own bit to the other bit, modulo four. Own
// mask 4 is bit 2 and seat 1 is bit 0, so (0 − 2) mod 4 = 2. High bits are dropped: 0x14 counts as
// 4, and 0x24 as 4.
TEST_F(PlayersTest, OwnSeatComesFromByteSixAndPlacesOthersRelativeToIt) {
  struct Case {
    std::uint8_t ownByte, seatByte;
    int relative;
  };
  LaunchAndLogIn();
  for (Case c : {Case{4, 1, 2}, Case{0x14, 1, 2}, Case{2, 0x24, 1}, Case{8, 1, 1}, Case{1, 8, 3}, Case{2, 2, 0}}) {
    // Byte 6 is taken while the own mask is zero, so it is reset here; otherwise the first case's
    // seat would stay in force for the rest of the table.
    client.table.Players[0].seatMask = 0;
    Person f;
    f.ownSeat = c.ownByte;
    f.seat = c.seatByte;
    f.nickname = "N" + std::to_string(c.seatByte);
    Dispatch(InfoPacket(f));
    EXPECT_EQ(client.table.Players[0].seatMask, c.ownByte & 0x0F) << int(c.ownByte);
    EXPECT_EQ(m.Nid[c.relative]->caption(), "[九段] " + f.nickname) << int(c.ownByte);
    EXPECT_EQ(client.table.Players[c.relative].name, "bob");
    if (c.relative > 0) {
      EXPECT_EQ(client.table.Players[c.relative].seatMask, c.seatByte & 0x0F);
    }
  }
}

// The second message claims own seat 8, but the mask stays 4. Had it been replaced, the person at
// mask 8 would have landed at relative seat 0 instead of 1.
TEST_F(PlayersTest, OwnSeatIsTakenOnlyWhileUnset) {
  LaunchAndLogIn();
  Person f;
  f.ownSeat = 4;
  f.seat = 1;
  Dispatch(InfoPacket(f));
  f.ownSeat = 8;
  f.seat = 8;
  Dispatch(InfoPacket(f));
  EXPECT_EQ(client.table.Players[0].seatMask, 4);
  EXPECT_EQ(client.table.Players[1].seatMask, 8) << "mask 8 is left of mask 4";
  EXPECT_EQ(client.table.Players[2].seatMask, 1);
}

// Codes m1 to m10 give 0 to 9, and w1 to w10 give 10 to 19. A number outside 1 to 10 or an
// unreadable one falls back to the first picture of its group: m11 gives 0, w11 gives 10. The
// prefix test is case-sensitive, so W3 is counted in the first group and gives 2.
TEST_F(PlayersTest, PortraitNumbers) {
  struct Case {
    const char* code;
    int number;
  };
  for (Case c : {Case{"m1", 0}, Case{"m2", 1}, Case{"m10", 9}, Case{"w1", 10}, Case{"w3", 12}, Case{"w10", 19},
                 Case{"m0", 0}, Case{"m11", 0}, Case{"w11", 10}, Case{"mx", 0}, Case{"W3", 2}, Case{"m", 0},
                 Case{"w", 10}, Case{"m123", 0}, Case{"w1234", 10}, Case{"", 0}}) {
    EXPECT_EQ(PortraitNumber(c.code), c.number) << c.code;
  }
}

// The picture index is 240 plus the portrait number: w3 is number 12 and shows picture 252. The
// seating record keeps that number as text, while the player record keeps the code. An empty code
// is stored as m1.
TEST_F(PlayersTest, PortraitCodeChoosesThePictureAndTheSeatPortrait) {
  struct Case {
    const char* code;
    const char* stored;
    int picture;
    const char* number;
  };
  LaunchAndLogIn();
  for (Case c : {Case{"m1", "m1", 240, "0"}, Case{"m10", "m10", 249, "9"}, Case{"w3", "w3", 252, "12"},
                 Case{"", "m1", 240, "0"}, Case{"w10", "w10", 259, "19"}}) {
    Person f;
    f.portrait = c.code;
    f.nickname = "甲乙";
    Seat(2, f);
    EXPECT_EQ(Info(2).portraitCode, c.stored) << c.code;
    EXPECT_EQ(m.Tou[2]->picture(), c.picture) << c.code;
    EXPECT_EQ(client.seating.seatPortraits[2].nickname, "甲乙");
    EXPECT_EQ(client.seating.seatPortraits[2].portrait, c.number) << c.code;
  }
}

// The lower bounds of the classes are inclusive: 19999 still shows 280, 20000 moves to 281 and
// 60000 to 282. The last case exceeds 32 bits, so it also checks that neither the comparison nor
// the caption truncates the balance.
TEST_F(PlayersTest, CoinClassChoosesTheReadyPicture) {
  struct Case {
    std::uint64_t coins;
    int picture;
  };
  LaunchAndLogIn();
  for (Case c : {Case{0, 280}, Case{19999, 280}, Case{20000, 281}, Case{59999, 281}, Case{60000, 282},
                 Case{10000000000ull, 282}}) {
    Person f;
    f.coins = c.coins;
    Seat(1, f);
    EXPECT_EQ(m.OK[1]->picture(), c.picture) << c.coins;
    EXPECT_EQ(m.Cash[1]->caption(), std::to_string(c.coins) + "金币");
  }
}

// The ready byte is compared with 1 rather than tested for non-zero, and a later message for the
// same seat updates the mark.
TEST_F(PlayersTest, ReadyByteShowsTheMark) {
  LaunchAndLogIn();
  Person f;
  Seat(1, f);
  EXPECT_FALSE(m.OK[1]->visible());
  f.ready = 1;
  Seat(1, f);
  EXPECT_TRUE(m.OK[1]->visible());
  EXPECT_EQ(m.form.zOrder().back(), m.Level[1]) << "labels come after the mark";
  f.ready = 2;
  Seat(2, f);
  EXPECT_FALSE(m.OK[2]->visible()) << "only 1 means ready";
}

// A zero means the seat has no multiplier and is left out of the minimum: {0, 3, 2, 0} gives 2,
// not 0. The result is 0 when no seat has one. The function needs just the table, so nothing is
// launched.
TEST_F(PlayersTest, LowestWealthMultiplier) {
  struct Case {
    std::array<std::int32_t, 4> seats;
    std::int32_t lowest;
  };
  for (Case c : {Case{{0, 0, 0, 0}, 0}, Case{{0, 30, 50, 0}, 30}, Case{{0, 3, 2, 0}, 2}, Case{{5, 0, 0, 7}, 5},
                 Case{{9, 9, 9, 1}, 1}}) {
    client.table.SeatWealthMultipliers = c.seats;
    EXPECT_EQ(LowestWealthMultiplier(client.table), c.lowest);
  }
}

// The caption shows the lowest non-zero multiplier of the seats, but visibility follows the value
// in the latest message. After 0, 30, 50 the figure is shown; the final 0 hides it and leaves the
// caption at 30.
TEST_F(PlayersTest, WealthMultipliersOfFourSeatsShowTheLowest) {
  LaunchAndLogIn();
  const std::uint32_t wealth[4] = {0, 30, 50, 0};
  for (int r = 0; r < 4; ++r) {
    Person f;
    f.wealth = wealth[r];
    Seat(r, f);
    // Visibility has to be checked here, before the fourth message with its zero hides the figure
    // again.
    if (r == 2) {
      EXPECT_TRUE(m.lbwealth->visible());
      EXPECT_TRUE(m.Imgwealth->visible());
      for (auto* c : m.lbfont) EXPECT_TRUE(c->visible());
    }
  }
  EXPECT_EQ(m.lbwealth->caption(), "30");
  EXPECT_EQ(client.table.SeatWealthMultipliers, (std::array<std::int32_t, 4>{0, 30, 50, 0}));
  EXPECT_EQ(client.table.WealthMultiplier, 0) << "the last value received";
  EXPECT_FALSE(m.lbwealth->visible());
  EXPECT_FALSE(m.Imgwealth->visible());
}

// Seat 1 still holds multiplier 4 when seat 2 arrives with 0, yet the figure disappears: the
// latest value decides, not the lowest one. The rule texts stay visible once shown.
TEST_F(PlayersTest, WealthOffHidesTheFigureButNotTheRuleTexts) {
  LaunchAndLogIn();
  Person f;
  f.wealth = 4;
  Seat(1, f);
  f.wealth = 0;
  Seat(2, f);
  EXPECT_FALSE(m.lbwealth->visible());
  EXPECT_FALSE(m.Imgwealth->visible());
  EXPECT_TRUE(m.lbfont[0]->visible());
  EXPECT_EQ(client.table.SeatWealthMultipliers[2], 0);
}

// Expected look of the figure for one screen size. The positions are already scaled, and the font
// size is the same at both scales.
struct WealthPlacement {
  bool small;
  std::int32_t lowest;
  double fontSize, left, top;
};

class WealthLabelTest : public PlayersTest, public ::testing::WithParamInterface<WealthPlacement> {};

TEST_P(WealthLabelTest, FontAndPlaceFollowTheFigure) {
  const WealthPlacement c = GetParam();
  // Set before the launch, so the form is laid out for the small screen from the start.
  if (c.small) sim.screen = {800, 600};
  LaunchAndLogIn();
  Person f;
  f.wealth = static_cast<std::uint32_t>(c.lowest);
  Seat(1, f);
  EXPECT_EQ(m.lbwealth->caption(), std::to_string(c.lowest));
  EXPECT_EQ(m.lbwealth->fontSize(), c.fontSize);
  EXPECT_DOUBLE_EQ(m.lbwealth->left(), c.left);
  EXPECT_DOUBLE_EQ(m.lbwealth->top(), c.top);
  EXPECT_TRUE(m.lbwealth->visible());
}

// The values 99 and 100 sit on either side of the change: figures of up to two digits use size 18,
// three digits use 13 and move left and down to fit.
INSTANTIATE_TEST_SUITE_P(BothScales, WealthLabelTest,
                         ::testing::Values(WealthPlacement{false, 30, 18, 62, 502},
                                           WealthPlacement{false, 99, 18, 62, 502},
                                           WealthPlacement{false, 100, 13, 58, 504},
                                           WealthPlacement{true, 30, 18, 74 * kSmall, 491 * kSmall},
                                           WealthPlacement{true, 99, 18, 74 * kSmall, 491 * kSmall},
                                           WealthPlacement{true, 150, 13, 72 * kSmall, 497 * kSmall}));

// A deduction larger than the balance stops at zero: 300 − 500 gives 0 instead of wrapping. The
// own seat is skipped even when the account matches, as alice shows, and an unknown or empty
// account changes nobody. The two large amounts check the full 64-bit field; in the second the low
// seven bytes all differ, so a wrong byte order would show.
TEST_F(PlayersTest, CoinChangeAdjustsTheMatchingOtherSeat) {
  struct Case {
    std::uint64_t start;
    bool negative;
    std::uint64_t amount;
    const char* account;
    // Held as double for the comparison. These balances are whole numbers below 2^53, so a double
    // represents them exactly.
    std::array<double, 4> coins;  // by relative seat afterwards
  };
  for (Case c : {
           Case{300, true, 500, "bob", {300, 0, 300, 300}},
           Case{300, false, 500, "carol", {300, 300, 800, 300}},
           Case{300, true, 100, "dave", {300, 300, 300, 200}},
           Case{300, false, 0x0000000100000000ull, "bob", {300, 4294967596.0, 300, 300}},
           Case{300, false, 0x0001020304050607ull, "bob", {300, 283686952306483.0, 300, 300}},
           Case{300, false, 500, "alice", {300, 300, 300, 300}},
           Case{300, false, 500, "nobody", {300, 300, 300, 300}},
           Case{300, false, 500, "", {300, 300, 300, 300}},
       }) {
    // Balances and seats would carry over between cases, so each one starts from a new client with
    // the same four people.
    FreshClient t;
    auto& cl = t.client;
    const char* accounts[4] = {"alice", "bob", "carol", "dave"};
    for (int r = 0; r < 4; ++r) {
      Person f;
      f.account = accounts[r];
      f.coins = c.start;
      f.seat = static_cast<std::uint8_t>(1 << r);
      t.Dispatch(InfoPacket(f));
    }
    t.Dispatch(CoinPacket(c.negative, c.amount, c.account));
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(cl.table.PlayerInfos[r].coins, c.coins[r]) << c.account << " " << c.amount << " seat " << r;
    }
  }
}

// Goes through the peer rather than the dispatcher helper, so the packet takes the whole receiving
// path. The search runs from the lower relative seat and stops at the first match: 300 + 1200 =
// 1500 at seat 1, while seat 3 keeps 300.
TEST_F(PlayersTest, CoinChangeShowsTheBalanceAndTakesTheFirstMatch) {
  LaunchAndLogIn();
  Person f;
  f.coins = 300;
  Seat(1, f);
  Seat(3, f);  // the same account twice: the first seat takes the change
  sim.peer.Send(CoinPacket(false, 1200, "bob"));
  sim.RunFor(100);
  EXPECT_EQ(Info(1).coins, 1500);
  EXPECT_EQ(m.Cash[1]->caption(), "1500金币");
  EXPECT_EQ(Info(3).coins, 300);
  EXPECT_EQ(m.Cash[3]->caption(), "300金币");
}

// The account in the coin message has to match the stored one even though its bytes do not form
// plain ASCII. Both packets carry the same raw bytes, and one coin is taken from the default 1000.
TEST_F(PlayersTest, CoinChangeMatchesAnAccountWithHighBytes) {
  LaunchAndLogIn();
  const std::string raw = "b\xB0\xA1z";
  Packet p = InfoPacket(Person{});
  // Mask 2 is relative seat 1, because the packet's own seat is the default 1.
  p.Put(226, 2);
  p.PutBytes(168, 16, raw);
  Dispatch(p);
  Dispatch(CoinPacket(true, 1, raw));
  EXPECT_EQ(Info(1).coins, 999);
}

// The fourth message restores the table window, requests activation and minimizes the lobby,
// provided nothing was dealt since login. Once a deal has happened, a fourth arrival leaves a
// minimized table alone.
TEST_F(PlayersTest, FourthArrivalBeforeAnyDealBringsTheTableUp) {
  struct Case {
    bool dealt;
    WindowState state;
    bool lobbyMinimized;
  };
  for (Case c : {Case{false, WindowState::kNormal, true}, Case{true, WindowState::kMinimized, false}}) {
    FreshClient t;
    auto& s = t.sim;
    auto& cl = t.client;
    // Both the deal flag and the minimized state are set before the first arrival, since the
    // decision falls while the fourth message is handled.
    cl.session.DealtSinceLogin = c.dealt;
    cl.MainForm.form.SetWindowState(WindowState::kMinimized);
    for (int r = 0; r < 4; ++r) {
      if (r == 3) {
        EXPECT_EQ(cl.MainForm.form.windowState(), WindowState::kMinimized) << "three are not a table";
        EXPECT_EQ(s.windowLink.Minimizes(), 0);
      }
      Person f;
      // All four carry the same default account. PlayerCount counts messages, not different
      // people.
      f.seat = static_cast<std::uint8_t>(1 << r);
      t.Dispatch(InfoPacket(f));
    }
    EXPECT_EQ(cl.MainForm.form.windowState(), c.state) << c.dealt;
    EXPECT_EQ(s.windowLink.Minimizes() > 0, c.lobbyMinimized) << c.dealt;
    EXPECT_EQ(cl.MainForm.form.activateRequests() > 0, !c.dealt);
    EXPECT_EQ(cl.table.PlayerCount, 4);
  }
}

// The announcement also clears what the list held before, so the old line is gone. It is tied to
// the count being exactly four, which is why a fifth message adds nothing.
TEST_F(PlayersTest, AFullTableAnnouncesTheStartOnce) {
  LaunchAndLogIn();
  m.Sysmsg[0]->AddItem("旧消息");
  SeatFour();
  EXPECT_TRUE(client.table.NextGamePrepared);
  EXPECT_EQ(Lines(0), std::vector<std::string>{"游戏将在15秒内开始"});
  m.Sysmsg[0]->ClearItems();
  Seat(2);  // a fifth message: the count passed four
  EXPECT_TRUE(Lines(0).empty());
}

// The flag set beforehand suppresses the announcement even though the count reaches four.
TEST_F(PlayersTest, AFullTableAlreadyPreparedSaysNothing) {
  LaunchAndLogIn();
  m.Sysmsg[0]->ClearItems();
  client.table.NextGamePrepared = true;
  SeatFour();
  EXPECT_TRUE(Lines(0).empty());
}

// Three ready players at the other seats are enough; the own seat's message is not needed and the
// count stays at 3. One player who is not ready, or a deal since login, leaves the flag false.
// Preparing this way prints no line, unlike a full table.
TEST_F(PlayersTest, AllThreeOthersReadyBeforeADealPreparesTheNextGame) {
  struct Case {
    bool dealt;
    std::array<std::uint8_t, 3> ready;
    bool prepared;
  };
  for (Case c : {Case{false, {1, 1, 1}, true}, Case{false, {1, 0, 1}, false}, Case{true, {1, 1, 1}, false}}) {
    FreshClient t;
    auto& cl = t.client;
    cl.session.DealtSinceLogin = c.dealt;
    for (int r = 1; r <= 3; ++r) {
      Person f;
      f.ready = c.ready[r - 1];
      f.seat = static_cast<std::uint8_t>(1 << r);
      t.Dispatch(InfoPacket(f));
    }
    EXPECT_EQ(cl.table.PlayerCount, 3);
    EXPECT_EQ(cl.table.NextGamePrepared, c.prepared) << c.dealt << int(c.ready[1]);
    EXPECT_TRUE(cl.MainForm.Sysmsg[0]->items().empty()) << "only a full table announces the start";
  }
}

// Runs the assignment directly on filled records, with thirty seeds for each combination of sexes.
// Sex 0 and sex 1 draw from separate sets of the same four numbers, so a man and a woman may share
// a number but two of the same sex may not. Higher sex values keep the packet's voice but still
// get voice kind 3.
TEST_F(PlayersTest, VoicesKeepDistinctSlotsPerSex) {
  const std::array<std::array<std::uint8_t, 4>, 5> sexes = {
      {{1, 1, 1, 1}, {0, 0, 0, 0}, {1, 0, 1, 0}, {2, 1, 0, 3}, {1, 1, 0, 9}}};
  const std::set<std::string> numbers = {"10", "20", "30", "40"};
  std::set<std::string> firstSeatNumbers;
  for (const auto& seatSexes : sexes) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
      sim::SimPlatform s(seed);
      Client cl(s);
      for (int r = 0; r < 4; ++r) {
        auto& info = cl.table.PlayerInfos[r];
        info.sex = seatSexes[r];
        // Marker values that the assignment cannot produce, so an untouched record can be told
        // from an assigned one.
        info.voiceSet = "packet";
        info.voiceNo = "n" + std::to_string(r);
      }
      AssignVoices(cl);
      std::set<std::string> male, female;
      for (int r = 0; r < 4; ++r) {
        const auto& info = cl.table.PlayerInfos[r];
        EXPECT_EQ(info.voiceKind, info.sex != 0 ? 3 : 2);
        if (info.sex > 1) {
          EXPECT_EQ(info.voiceSet, "packet");
          EXPECT_EQ(info.voiceNo, "n" + std::to_string(r));
          continue;
        }
        EXPECT_EQ(info.voiceSet, "27");
        EXPECT_TRUE(numbers.count(info.voiceNo)) << info.voiceNo;
        // The insert reports false for a number already in the set, which is how a duplicate
        // within one sex is caught.
        EXPECT_TRUE((info.sex == 1 ? male : female).insert(info.voiceNo).second) << "seed " << seed << " seat " << r;
      }
      // Collected over all seeds whenever the first seat is male. Handing the slots out in a fixed
      // order would leave a single number in this set.
      if (seatSexes[0] == 1) firstSeatNumbers.insert(cl.table.PlayerInfos[0].voiceNo);
    }
  }
  EXPECT_GT(firstSeatNumbers.size(), 1u) << "slots are drawn, not handed out in order";
}

// Until the third message the records hold the voices from the packets; then all four seats are
// assigned together, including the one nobody has taken. Its sex is 0, so it uses up a female
// number, which must differ from the one at seat 1.
TEST_F(PlayersTest, VoicesAreAssignedOnTheThirdMessage) {
  LaunchAndLogIn();
  const std::uint8_t sex[3] = {1, 0, 2};
  for (int r = 0; r < 3; ++r) {
    Person f;
    f.sex = sex[r];
    f.voiceSet = "11";
    f.voiceNo = "5";
    Seat(r, f);
    if (r < 2) {
      EXPECT_EQ(Info(0).voiceSet, "11") << "packet values until the third message";
      EXPECT_EQ(Info(0).voiceNo, "5");
    }
  }
  // The counter reads 4 after three messages, so it is one ahead of the number received.
  EXPECT_EQ(client.seating.InfoMessageCount, 4);
  EXPECT_EQ(Info(0).voiceSet, "27");
  EXPECT_EQ(Info(0).voiceKind, 3);
  EXPECT_EQ(Info(1).voiceSet, "27");
  EXPECT_EQ(Info(1).voiceKind, 2);
  EXPECT_EQ(Info(2).voiceSet, "11") << "sex 2 keeps its packet voice";
  EXPECT_EQ(Info(2).voiceKind, 3);
  EXPECT_EQ(Info(3).voiceSet, "27") << "an empty seat counts as female";
  EXPECT_NE(Info(3).voiceNo, Info(1).voiceNo);
  // Later messages leave the voices of the other seats alone.
  client.table.PlayerInfos[0].voiceNo = "kept";
  // The fourth message must not run the assignment again, or the marker at seat 0 would be
  // replaced.
  Seat(2);
  EXPECT_EQ(Info(0).voiceNo, "kept");
}

// Different fields use different decoders: the account turns each byte into one character, while
// nickname, location, level and tag read double-byte text. Fields filled to the last byte must end
// at their width, without a terminator.
TEST_F(PlayersTest, TextFieldsDecodeByTheirKind) {
  LaunchAndLogIn();
  Person f;
  f.portrait = "w3";        // the byte after the nickname is 'w', a valid trail byte
  f.location = "上海浦东";  // fills its eight bytes: no terminator
  f.level = "大学士";
  f.tag = "一二三四五六七八九十百千";  // fills its 24 bytes
  Packet p = InfoPacket(f);
  // 29 + 2 + 1 = 32 bytes, so the lead byte falls on the field's last position. A decoder that ran
  // past the field would pair it with the portrait's first byte.
  const std::string nickname = std::string(29, 'x') + codepage::FromUtf8("锦") + "\xBD";
  ASSERT_EQ(nickname.size(), 32u);
  p.PutBytes(16, 32, nickname);
  const std::string account = "b\xB0\xA1";
  p.PutBytes(168, 16, account);
  p.Put(226, 2);
  Dispatch(p);
  const PlayerInfo& info = Info(1);
  EXPECT_EQ(info.nickname, std::string(29, 'x') + "锦" + codepage::SingleByteToUtf8("\xBD"))
      << "a lead byte in the last position stands alone";
  // Encoding the decoded text again gives the original bytes, so the lone lead byte is not lost or
  // replaced.
  EXPECT_EQ(codepage::FromUtf8(info.nickname), nickname);
  EXPECT_EQ(info.location, "上海浦东");
  EXPECT_EQ(info.level, "大学士");
  EXPECT_EQ(info.tag, "一二三四五六七八九十百千");
  EXPECT_EQ(codepage::Length(info.account), 3u) << "one character per byte";
  EXPECT_NE(info.account, "b啊");
  EXPECT_EQ(codepage::FromUtf8(info.account), account);
  EXPECT_EQ(client.table.Players[1].name, info.account);
  EXPECT_EQ(m.Nid[1]->caption(), "[一二三四五六七八九十百千] " + info.nickname);
  EXPECT_EQ(m.Level[1]->caption(), "大学士");

  // Double-byte text is read in pairs even after a single-byte character.
  const std::string shifted = "A" + codepage::FromUtf8("北京");
  // Five bytes, paired from the start of the field: the letter takes the first byte of the next
  // character, and all later pairs are shifted by one. The result must equal the pairwise
  // decoder's output, not the readable text.
  p.PutBytes(72, 8, shifted);
  Dispatch(p);
  EXPECT_NE(Info(1).location, "A北京");
  EXPECT_EQ(Info(1).location, codepage::DoubleByteToUtf8(shifted));
}

// The second message has shorter and empty values, so anything left over from the first would
// show. The empty tag still gets its brackets in the caption, and the empty portrait is stored as
// the default code.
TEST_F(PlayersTest, EveryMessageRebuildsTheRecord) {
  LaunchAndLogIn();
  Person f;
  f.nickname = "长长的名字";
  f.tag = "老手";
  f.logins = 50;
  Seat(1, f);
  f.nickname = "短";
  f.tag = "";
  f.portrait = "";
  f.logins = 0;
  Seat(1, f);
  EXPECT_EQ(Info(1).nickname, "短");
  EXPECT_EQ(Info(1).tag, "");
  EXPECT_EQ(Info(1).portraitCode, "m1");
  EXPECT_EQ(Info(1).logins, 0);
  EXPECT_EQ(m.Nid[1]->caption(), "[] 短");
}

// The four offsets show the order of work: the count goes up first, the multiplier at 234 is read
// next, then the name and texts are written, then the counters, and the account and captions come
// last. A bad value at 160 therefore leaves logins and drops filled and wins, losses and account
// untouched. What was written before the failure is not undone.
TEST_F(PlayersTest, ATopBitInA32BitFieldAbandonsTheMessageThere) {
  struct Case {
    std::size_t offset;
    bool named;        // Players[r].name written (before the fields)
    bool nicknamed;    // the record's texts before the counters filled
    int filledCounts;  // counters read before the bad one
  };
  for (Case c :
       {Case{234, false, false, 0}, Case{152, true, true, 0}, Case{160, true, true, 2}, Case{164, true, true, 3}}) {
    FreshClient t;
    auto& s = t.sim;
    auto& cl = t.client;
    Person f;
    f.seat = 2;
    f.nickname = "新人";
    f.logins = 1, f.drops = 2, f.wins = 3, f.losses = 4;
    Packet p = InfoPacket(f);
    // 0x80000005 does not fit a signed 32-bit value, and the top bit is what makes the reader give
    // up.
    p.PutU32Le(c.offset, 0x80000005);
    const std::int64_t start = s.now();
    t.Dispatch(p);
    const auto& info = cl.table.PlayerInfos[1];
    EXPECT_EQ(cl.table.PlayerCount, 1) << c.offset;
    EXPECT_EQ(cl.table.Players[1].name.empty(), !c.named) << c.offset;
    EXPECT_EQ(info.nickname.empty(), !c.nicknamed) << c.offset;
    const std::int32_t counts[4] = {info.logins, info.drops, info.wins, info.losses};
    // The counters were sent as 1, 2, 3, 4, so a filled entry i holds i + 1 and an unread one
    // still holds 0.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(counts[i], i < c.filledCounts ? i + 1 : 0) << c.offset << " " << i;
    EXPECT_TRUE(info.account.empty()) << "fields after the bad one stay as they were";
    EXPECT_EQ(cl.MainForm.Nid[1]->caption(), "") << c.offset;
    EXPECT_EQ(s.windowLink.Restores(), 1) << "the dispatcher's trap took over";
    // The trap lets at least 2000 pass on the simulated clock before control returns, and the
    // program goes on running.
    EXPECT_GE(s.now(), start + 2000);
    EXPECT_FALSE(s.ended());
  }
}

// The counterpart of the abandoned message: 2147483647 is the largest value without the top bit,
// and it is kept and shown without the trap running.
TEST_F(PlayersTest, TheLastSafeValuesOfA32BitFieldAreKept) {
  LaunchAndLogIn();
  Person f;
  f.wins = 0x7FFFFFFF;
  f.wealth = 0x7FFFFFFF;
  Seat(1, f);
  EXPECT_EQ(Info(1).wins, 0x7FFFFFFF);
  EXPECT_EQ(m.lbwealth->caption(), "2147483647");
  EXPECT_EQ(sim.windowLink.Restores(), 0);
}

// Clearing needs a completed round, a non-empty previous name, and a current name that differs
// from it. The names compared are those stored before this message: carl against carl clears
// nothing, although the arriving account is eve.
TEST_F(PlayersTest, AReplacedPlayerIsClearedFromThePlugin) {
  struct Case {
    const char* previous;
    const char* current;
    int rounds;
    bool cleared;
  };
  // Static, so the callback can reach it without a capture. It is shared by all cases and
  // therefore emptied before each one.
  static std::vector<std::int32_t> clearedSeats;
  for (Case c : {Case{"carl", "dan", 1, true}, Case{"carl", "carl", 1, false}, Case{"", "dan", 1, false},
                 Case{"carl", "dan", 0, false}}) {
    FreshClient t;
    auto& cl = t.client;
    PluginApi api;
    api.ClearUser = [](std::int32_t seat) { clearedSeats.push_back(seat); };
    cl.plugin.Attach(api);
    clearedSeats.clear();
    // The array of previous names has no entry for the own seat, so index 2 belongs to relative
    // seat 3.
    cl.table.PreviousNames[2] = c.previous;
    cl.table.Players[3].name = c.current;
    cl.seating.RoundCounter = c.rounds;
    Person f;
    f.seat = 8;
    f.account = "eve";
    t.Dispatch(InfoPacket(f));
    EXPECT_EQ(clearedSeats, c.cleared ? std::vector<std::int32_t>{3} : std::vector<std::int32_t>{})
        << c.previous << " " << c.current << " " << c.rounds;
  }
}

// The launch line and byte 255 must both permit the plug-in. Of the four cases, just the plug-in
// line with a zero byte loads it and calls its start function; a refusal from either side marks it
// as not to be used.
TEST_F(PlayersTest, PluginUseFollowsTheServerAndTheLaunchSwitch) {
  struct Case {
    const char* line;
    std::uint8_t noPlugin;
    bool notToBeUsed;
  };
  for (Case c : {Case{kLine, 0, true}, Case{kPluginLine, 0, false}, Case{kPluginLine, 1, true}, Case{kLine, 7, true}}) {
    SCOPED_TRACE(std::string(c.line) + " " + std::to_string(c.noPlugin));
    FakePlugin fake;
    // The fake's functions find their object through this global, so it has to be set before the
    // client can load anything. The inner block ends the client's life first, and the pointer is
    // cleared after that.
    gFake = &fake;
    {
      FreshClient t(c.line);
      auto& cl = t.client;
      // The file and its symbols must be in place before the message is dispatched, because
      // handling the message is what loads the plug-in.
      t.sim.modules[PlacePluginFile(t.sim.ProgramFolder())] = FakeSymbols();
      Person f;
      f.noPlugin = c.noPlugin;
      t.Dispatch(InfoPacket(f));
      EXPECT_EQ(cl.plugin.notToBeUsed, c.notToBeUsed);
      EXPECT_EQ(cl.plugin.Loaded(), !c.notToBeUsed);
      EXPECT_EQ(fake.Called("Initdll"), !c.notToBeUsed) << "the plug-in starts only when both allow it";
    }
    gFake = nullptr;
  }
}

// Holds copies of what the plug-in was told, since the call passes pointers to texts and numbers.
// The −1 defaults cannot be confused with a real seat, mask or flag.
struct UserinfoCall {
  std::string nickname, name, tag, portrait;
  std::int32_t seatMask = -1, seat = -1, hasCredit = -1, sex = -1;
};

// Globals, because the recording function is a plain function with no context argument. The test
// resets the counter and the answer for each case.
UserinfoCall lastCall;
int userinfoCalls = 0;
std::int32_t userinfoAnswer = 1;

std::int32_t RecordUserinfo(JjPluginText* nickname, JjPluginText* name, std::int32_t* seatMask, std::int32_t* seat,
                            std::int32_t hasCredit, std::int32_t* sex, JjPluginText* tag, JjPluginText* portrait) {
  ++userinfoCalls;
  lastCall = {nickname->text, name->text, tag->text, portrait->text, *seatMask, *seat, hasCredit, *sex};
  return userinfoAnswer;
}

// An exit entry with nothing to do, attached for the cases in which a refusal shuts the plug-in
// down.
void IgnoreExit(std::int16_t*) {}
std::int32_t DrawsSeats() { return 1; }
std::int32_t DrawsNoSeats() { return 0; }

// The table hides its own portrait if the plug-in is still loaded, was told of the seat and says
// that it draws seats. A missing drawing entry counts as no. An answer of 0 unloads the plug-in
// and bars it from further use, so the portrait stays with the table.
TEST_F(PlayersTest, ThePluginIsToldOfTheSeatsAndTheTableKeepsThePortraitsItDoesNotDraw) {
  struct Case {
    std::uint64_t coins;
    std::int32_t answer;
    JjDrawsSeats drawsSeats;
    int calls;
    bool stillLoaded;
    bool portraitShown;
  };
  const Case cases[] = {
      {500, 1, nullptr, 1, true, true},        // a plug-in that says nothing of drawing
      {500, 1, DrawsNoSeats, 1, true, true},   //
      {500, 1, DrawsSeats, 1, true, false},    // the plug-in draws the seat itself
      {500, 0, DrawsSeats, 1, false, true},    // refused and shut down: it draws nothing
      {500, 0, nullptr, 1, false, true},       //
      {0, 1, DrawsSeats, 0, true, true},       // not told of a seat without coins
  };
  for (const Case& c : cases) {
    FreshClient t(kPluginLine);
    auto& cl = t.client;
    PluginApi api;
    api.SetUserinfo = RecordUserinfo;
    api.InitExit = IgnoreExit;
    api.DrawsSeats = c.drawsSeats;
    cl.plugin.Attach(api);
    userinfoCalls = 0;
    userinfoAnswer = c.answer;
    Person f;
    f.coins = c.coins;
    // The plug-in is given a yes-or-no flag rather than the figure: a credit of 7 arrives as 1.
    f.credit = 7;
    f.sex = 1;
    f.nickname = "画师";
    f.account = "painter";
    f.tag = "新手";
    f.portrait = "w2";
    // The plug-in receives both forms of the seat: mask 4 as sent, and relative seat 2.
    f.seat = 4;
    t.Dispatch(InfoPacket(f));
    EXPECT_EQ(userinfoCalls, c.calls) << c.coins;
    EXPECT_EQ(cl.plugin.Loaded(), c.stillLoaded) << c.answer;
    EXPECT_EQ(cl.plugin.notToBeUsed, !c.stillLoaded) << c.answer;
    const Control& tou = *cl.MainForm.Tou[2];
    EXPECT_EQ(tou.visible(), c.portraitShown);
    EXPECT_EQ(tou.enabled(), c.portraitShown);
    // Without a call, lastCall still holds the values of an earlier case, so there is nothing to
    // compare.
    if (c.calls == 0) continue;
    EXPECT_EQ(lastCall.nickname, "画师");
    EXPECT_EQ(lastCall.name, "painter");
    EXPECT_EQ(lastCall.tag, "新手");
    EXPECT_EQ(lastCall.portrait, "w2");
    EXPECT_EQ(lastCall.seatMask, 4);
    EXPECT_EQ(lastCall.seat, 2);
    EXPECT_EQ(lastCall.hasCredit, 1);
    EXPECT_EQ(lastCall.sex, 1);
  }
}

// A message for any seat ends the stay after a closed table and hides the shuffle display, but
// readyGiven is reset only when the message describes the own seat.
TEST_F(PlayersTest, TheMessageEndsTheShuffleAndTheClosedTableStay) {
  LaunchAndLogIn();
  client.table.StayAfterClose = true;
  client.table.readyGiven = true;
  m.LblShuffle->SetVisible(true);
  m.ImgShuffle->SetVisible(true);
  Seat(1);
  EXPECT_FALSE(client.table.StayAfterClose);
  EXPECT_FALSE(m.LblShuffle->visible());
  EXPECT_FALSE(m.ImgShuffle->visible());
  EXPECT_TRUE(client.table.readyGiven) << "another seat leaves the continue button";
  Seat(0);
  EXPECT_FALSE(client.table.readyGiven);
}

// Expected offsets of the card, before the window's own position is added.
struct CardPlacement {
  bool small;
  int seat;
  double left, top;  // from the table window's corner
};

class InformationCardTest : public PlayersTest, public ::testing::WithParamInterface<CardPlacement> {};

TEST_P(InformationCardTest, PlacedBySeat) {
  const CardPlacement c = GetParam();
  if (c.small) sim.screen = {800, 600};
  LaunchAndLogIn();
  // Moving the window away from the origin shows that the card follows it. At full size, seat 2
  // expects a left of 100 + 346 = 446; on the small screen, seat 0 expects a top of 50 + 0.3 × 600
  // = 230.
  m.form.Move(100, 50);
  Person f;
  f.nickname = "某人";
  Seat(c.seat, f);
  sim.Invoke([&] { Tou_MouseMove(client, c.seat); });
  const Form& card = client.Information.form;
  ASSERT_TRUE(card.visible());
  EXPECT_DOUBLE_EQ(card.left(), 100 + c.left);
  EXPECT_DOUBLE_EQ(card.top(), 50 + c.top);
}

// The table window is 1040 × 796 at full size and fills an 800 × 600 screen.
INSTANTIATE_TEST_SUITE_P(
    BothScales, InformationCardTest,
    ::testing::Values(CardPlacement{false, 0, 0, 0.42 * 796}, CardPlacement{false, 1, 0, 0.11 * 796},
                      CardPlacement{false, 2, 346, 0.11 * 796}, CardPlacement{false, 3, 693, 0.11 * 796},
                      CardPlacement{true, 0, 0, 0.3 * 600}, CardPlacement{true, 1, 0, 0.11 * 600},
                      CardPlacement{true, 2, 266, 0.11 * 600}, CardPlacement{true, 3, 533, 0.11 * 600}));

// Checks the texts row by row, then the layout: titles and values in two columns that do not
// overlap, paired by the same top, and inside the form. Points above 32 bits must appear in full.
TEST_F(PlayersTest, InformationCardShowsTheRecord) {
  LaunchAndLogIn();
  Person f;
  f.nickname = "老王";
  f.sex = 0;
  f.location = "广州";
  f.points = 10000000000ull;
  f.credit = 98;
  f.logins = 120, f.drops = 3, f.wins = 60, f.losses = 57;
  Seat(3, f);
  sim.Invoke([&] { Tou_MouseMove(client, 3); });
  const auto& card = client.Information;
  std::vector<std::string> values, titles;
  for (int i = 0; i < 9; ++i) values.push_back(card.Inf[i]->caption()), titles.push_back(card.Title[i]->caption());
  EXPECT_EQ(values, (std::vector<std::string>{"老王", "女", "广州", "10000000000", "98", "120", "3", "60", "57"}));
  EXPECT_EQ(titles, (std::vector<std::string>{"玩家昵称", "性    别", "所 在 地", "积    分", "信 用 度", "登录次数",
                                              "掉线次数", "胜场次数", "败场次数"}));
  EXPECT_EQ(card.form.opacity(), 200);
  for (int i = 0; i < 9; ++i) {
    EXPECT_LT(card.Title[i]->left() + card.Title[i]->width(), card.Inf[i]->left()) << "two columns";
    EXPECT_EQ(card.Title[i]->top(), card.Inf[i]->top());
    EXPECT_LE(card.Inf[i]->left() + card.Inf[i]->width(), card.form.width());
    EXPECT_LE(card.Inf[i]->top() + card.Inf[i]->height(), card.form.height());
    if (i > 0) {
      EXPECT_GE(card.Title[i]->top(), card.Title[i - 1]->top() + card.Title[i - 1]->height());
    }
  }
  f.sex = 1;
  Seat(3, f);
  // The card must be hidden before it is shown again. While visible it keeps its old texts, and
  // the changed sex would not appear.
  sim.Invoke([&] { HideInformationCard(client); });
  sim.Invoke([&] { Tou_MouseMove(client, 3); });
  EXPECT_EQ(card.Inf[1]->caption(), "男");
}

// Moving onto another portrait neither moves nor refills a card that is already visible; hiding it
// first lets the next portrait take over. An empty seat shows no card.
TEST_F(PlayersTest, InformationCardStaysPutWhileShownAndNeedsSomeone) {
  LaunchAndLogIn();
  Person f;
  f.nickname = "甲";
  Seat(1, f);
  f.nickname = "乙";
  Seat(3, f);
  sim.Invoke([&] { Tou_MouseMove(client, 2); });
  EXPECT_FALSE(client.Information.form.visible()) << "nobody sits opposite";
  sim.Invoke([&] { Tou_MouseMove(client, 1); });
  const double left = client.Information.form.left();
  sim.Invoke([&] { Tou_MouseMove(client, 3); });
  EXPECT_EQ(client.Information.form.left(), left);
  EXPECT_EQ(client.Information.Inf[0]->caption(), "甲");
  // Hiding the card closes this second form too, so it is opened here to make that visible.
  client.MingXi.form.Show();
  sim.Invoke([&] { HideInformationCard(client); });
  EXPECT_FALSE(client.Information.form.visible());
  EXPECT_FALSE(client.MingXi.form.visible());
  sim.Invoke([&] { Tou_MouseMove(client, 3); });
  EXPECT_EQ(client.Information.Inf[0]->caption(), "乙");
  // Indexes just outside the four seats. The calls merely have to return without touching the
  // arrays.
  for (int bad : {-1, 4}) sim.Invoke([&] { Tou_MouseMove(client, bad); });
}

// ChatTarget holds the seat mask, not the relative seat: 2 for seat 1 and 8 for seat 3. The second
// click removes the remembered prefix before adding the new one, so typed text survives and
// prefixes do not pile up.
TEST_F(PlayersTest, ClickingPortraitsAddressesTheChatLine) {
  LaunchAndLogIn();
  Person f;
  f.nickname = "左边";
  Seat(1, f);
  f.nickname = "右边";
  Seat(3, f);
  Control& chat = *m.Chat;
  sim.Invoke([&] { Tou_Click(client, 1); });
  EXPECT_EQ(chat.text(), "你对左边说 ：");
  EXPECT_EQ(client.seating.ChatTarget, 2);
  chat.SetTextValue(chat.text() + "你好abc");
  sim.Invoke([&] { Tou_Click(client, 3); });
  EXPECT_EQ(chat.text(), "你对右边说 ：你好abc");
  EXPECT_EQ(client.seating.ChatTarget, 8);
  // The caret goes to the end, counted in characters rather than UTF-8 bytes.
  EXPECT_EQ(chat.selStart(), codepage::Length(chat.text()));
  EXPECT_EQ(m.form.focus(), &chat);
  EXPECT_EQ(client.seating.ChatPrefix, "你对右边说 ：");
}

// With no prefix remembered, the existing text is kept whole and the new prefix goes in front of
// it.
TEST_F(PlayersTest, ClickingAddsThePrefixBeforeTextTypedFirst) {
  LaunchAndLogIn();
  Person f;
  f.nickname = "左边";
  Seat(1, f);
  m.Chat->SetTextValue("大家好");
  sim.Invoke([&] { Tou_Click(client, 1); });
  EXPECT_EQ(m.Chat->text(), "你对左边说 ：大家好");
}

// Covers the own seat, an empty seat, an inactive session with occupied seats, and indexes outside
// the table. None of them may change the text, the target or the prefix.
TEST_F(PlayersTest, ClicksThatAddressNobody) {
  struct Case {
    int seat;
    bool sessionActive;
  };
  for (Case c : {Case{0, true}, Case{2, true}, Case{1, false}, Case{3, false}, Case{4, true}, Case{-1, true}}) {
    FreshClient t;
    auto& s = t.sim;
    auto& cl = t.client;
    // Seat 2 is left out so that the case clicking it meets an empty place.
    for (int r : {0, 1, 3}) {
      Person f;
      f.nickname = "某" + std::to_string(r);
      f.seat = static_cast<std::uint8_t>(1 << r);
      t.Dispatch(InfoPacket(f));
    }
    cl.session.SessionActive = c.sessionActive;
    cl.MainForm.Chat->SetTextValue("原文");
    s.Invoke([&] { Tou_Click(cl, c.seat); });
    EXPECT_EQ(cl.MainForm.Chat->text(), "原文") << c.seat << c.sessionActive;
    EXPECT_EQ(cl.seating.ChatTarget, 0);
    EXPECT_TRUE(cl.seating.ChatPrefix.empty());
  }
}

}  // namespace
}  // namespace jj::test
