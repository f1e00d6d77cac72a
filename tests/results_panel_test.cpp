// The results panel: the score board's lines from the four round-end records, the players'
// bookkeeping, the table history and the archive of the boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cards/card.h"
#include "client_fixture.h"
#include "flow/reset.h"
#include "flow/results_panel.h"
#include "golden_layout.h"
#include "session/ini_file.h"
#include "table/round_results.h"
#include "ui/round_boards.h"
#include "ui/sound.h"

namespace jj::test {
namespace {

// Offsets of the round-end record.
namespace rec {
// The fields follow one another by their widths: ten card codes of four bytes fill 20 to 59, the
// eight-byte total at 63 ends where the result starts at 71, and that ends at the level, 79. The
// eight flags take 80 to 87.
constexpr std::size_t kStake = 8, kPurse = 15, kCardsLeft = 16, kCards = 20, kPlace = 60, kMultiplier = 61,
                      kSign = 62, kTotal = 63, kResult = 71, kLevel = 79, kFlags = 80, kSubtotal = 147,
                      kSubtotalSign = 155, kCapped = 156, kNote = 160;
}  // namespace rec

// The order is the record's: a flag's value is added to rec::kFlags, so kTianXuan is byte 80 and
// kTianJiu byte 87. Reordering the names would set other bytes.
enum Flag { kTianXuan, kTianChuai, kDu, kXuan, kJiu, kChuai, kFanChuai, kTianJiu };

// The defaults describe a seat that lost nothing, so a test sets just the fields it is about.
struct Record {
  int seat = 0;  // relative to the own seat, which is server seat 0
  // 1 is a win, 2 a loss and 0 a draw.
  int sign = 2;
  std::uint64_t total = 0;
  // The amount that is booked to the coins. It differs from the total when a winner pays the
  // table's share, as with 570 of 600.
  std::uint64_t result = 0;
  int place = 2;
  int multiplier = 1;
  std::vector<Flag> flags;
  std::uint64_t subtotal = 0;
  // 1 prints a blank before the subtotal, 2 a minus; a zero subtotal with sign 0 prints as a bare
  // 0.
  int subtotalSign = 0;
  bool capped = false;
  int level = 0;
  // With 1 the seat's cash caption counts in 金条, with 0 in 金币.
  int purse = 0;
  std::vector<std::uint32_t> left;  // the cards still held
};

// Byte orders are mixed on purpose of the record: the stake goes in big-endian, the card codes and
// the 64-bit amounts little-endian.
Packet RecordPacket(const Record& r, std::uint32_t stake) {
  Packet p(cmd::kRoundEnd);
  // The seat travels as a one-bit mask, so seat 0 is 1 and seat 3 is 8.
  p.Put(golden::kSeat, static_cast<std::uint8_t>(1 << r.seat));
  p.PutU32Be(rec::kStake, stake);
  p.Put(rec::kPurse, static_cast<std::uint8_t>(r.purse));
  p.Put(rec::kCardsLeft, static_cast<std::uint8_t>(r.left.size()));
  // There is room for ten codes. An eleventh would start at 20 + 4 × 10 = 60 and be overwritten in
  // part by the place.
  for (std::size_t k = 0; k < r.left.size(); ++k) p.PutU32Le(rec::kCards + 4 * k, r.left[k]);
  p.Put(rec::kPlace, static_cast<std::uint8_t>(r.place));
  p.Put(rec::kMultiplier, static_cast<std::uint8_t>(r.multiplier));
  p.Put(rec::kSign, static_cast<std::uint8_t>(r.sign));
  p.PutU64Le(rec::kTotal, r.total);
  p.PutU64Le(rec::kResult, r.result);
  p.Put(rec::kLevel, static_cast<std::uint8_t>(r.level));
  for (Flag f : r.flags) p.Put(rec::kFlags + f, 1);
  p.PutU64Le(rec::kSubtotal, r.subtotal);
  p.Put(rec::kSubtotalSign, static_cast<std::uint8_t>(r.subtotalSign));
  p.Put(rec::kCapped, r.capped ? 1 : 0);
  p.PutBytes(rec::kNote, 20, "NOTE");
  return p;
}

// A round where seat 0 wins 600 (570 after the table's share) from seat 1.
std::array<Record, 4> PlainRound() {
  std::array<Record, 4> round{};
  for (int s = 0; s < 4; ++s) round[s].seat = s;
  round[0].sign = 1, round[0].total = 600, round[0].result = 570, round[0].place = 1;
  round[1].sign = 2, round[1].total = 600, round[1].result = 600, round[1].place = 4;
  // Without this the two seats would keep the default sign 2 and count as losers of nothing, which
  // adds a loss to their books.
  round[2].sign = 0, round[3].sign = 0;
  return round;
}

// The tests feed the client packets, let the simulated time run and then read its controls. Score
// lists 0 to 3 are the seats' full boards, lists 4 to 7 their one-line final scores. What shapes
// the lines, such as the holders of the key fives, has to be set before EndRound, because the
// board is built while that runs.
class ResultsTest : public ClientTest {
 protected:
  // Each seat starts from 1000 coins, so a changed balance can be read off directly, and portrait
  // s + 2 gives the seats distinct pictures: seat 3 has portrait 5.
  void SetUp() override {
    LaunchAndLogIn();
    NewGame();
    for (int s = 0; s < 4; ++s) {
      auto& info = client.table.PlayerInfos[s];
      info.nickname = "玩家" + std::to_string(s);
      info.coins = 1000;
      client.seating.seatPortraits[s] = {info.nickname, std::to_string(s + 2)};
    }
  }
  void NewGame() {
    // Mask 1 puts the own seat on server seat 0, which makes the seat numbers in the records equal
    // to the client's relative ones.
    client.table.Players[0].seatMask = 1;
    sim.peer.Send(ServerPacket(cmd::kDeal));
    sim.RunFor(100);
    Sent();
  }
  // Finishing places, then the four records.
  void EndRound(const std::array<Record, 4>& records, std::array<int, 4> places = {1, 4, 2, 3},
                std::uint32_t stake = 300) {
    // The places are written to the client's table as well as being a field of the record. The
    // capture lines in these tests vary with the places given here, while the records keep theirs.
    for (int s = 0; s < 4; ++s) client.table.Players[s].finishPlace = static_cast<std::int16_t>(places[s]);
    for (const Record& r : records) sim.peer.Send(RecordPacket(r, stake));
    // The results are shown by the client's pump, not by the sending, so time has to pass before a
    // test looks at the board.
    sim.RunFor(400);
  }
  // Equal seats mean that one hand holds both key fives; {4, 4} names no seat and stands for no
  // holders known.
  void Holders(int a, int b, bool alone = false) {
    client.table.KeyFiveHolders = {a, b};
    client.table.LoneDeclared = alone;
  }
  std::vector<std::string> Board(int list) const { return client.Score.State[list]->items(); }
  bool Has(int list, const std::string& line) const {
    // Board returns a new vector on each call, so one copy is kept: begin and end taken from two
    // calls would belong to different vectors.
    auto lines = Board(list);
    // The whole line has to match, leading blanks included, so the side line is found only as "
    // 锦九方".
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(ResultsTest, TheWinnersBoardLineByLine) {
  Holders(0, 2);
  auto round = PlainRound();
  round[0].flags = {kXuan, kChuai};
  // 16 is what the lines above it on the board multiply to: 宣 2 × 踹 2 × full capture 4.
  round[0].multiplier = 16;
  round[0].level = 3;
  EndRound(round, {1, 3, 2, 4});
  const std::vector<std::string> want = {
      "房间底金：300金币", "", "    锦九方", "", " 贡 ", "",
      "", "", "", "宣 ×2", "", "踹 ×2", "", "",  // the eight declaration lines
      "全捕 ×4", "",                            // the side line and the pair of key fives
      "本局倍数：16", "", "",                   // no wealth doubling; not capped
      "总分：600金币", "-----------", "", "NOTE", "", "总分：570金币",
      "",  // no prop lines
  };
  EXPECT_EQ(Board(0), want);
  EXPECT_EQ(Board(4), std::vector<std::string>{"最终分：570金币"});
  EXPECT_EQ(Board(1)[15], "") << "the other side shows an empty side line";
  // Seat 2 holds the other key five, so it shares seat 0's capture line: the two finished first
  // and second.
  EXPECT_EQ(Board(2)[14], "全捕 ×4");
  EXPECT_EQ(Board(5), std::vector<std::string>{"总分：- 600金币"});
  EXPECT_EQ(client.MainForm.Level[0]->caption(), "第三级");
  EXPECT_TRUE(client.Score.form.visible());
  EXPECT_EQ(client.Score.ID[2]->caption(), "玩家2");
}

// One round as seat 0's board shows it. Lines are compared whole, so an absent line must be
// spelled exactly as the board would print it, or the check passes for nothing.
struct LineCase {
  const char* name;
  std::array<int, 2> holders;
  bool alone;
  std::array<int, 4> places;
  std::vector<Flag> flags;  // on seat 0's record
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

class ResultLines : public ResultsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ResultLines, SeatZeroShows) {
  const LineCase& c = GetParam();
  // The holders come first, since EndRound already builds the board from them.
  Holders(c.holders[0], c.holders[1], c.alone);
  auto round = PlainRound();
  round[0].flags = c.flags;
  EndRound(round, c.places);
  for (const auto& line : c.present) EXPECT_TRUE(Has(0, line)) << line;
  for (const auto& line : c.absent) EXPECT_FALSE(Has(0, line)) << line;
}

const std::vector<Flag> kAllFlags = {kTianXuan, kTianChuai, kDu, kXuan, kJiu, kChuai, kFanChuai, kTianJiu};

// With holders 0 and 2, places 1 and 2 give the full capture and places 1 and 3 the half one. The
// alone case has places 1 and 2 as well, so it is the declaration that removes the capture line;
// it also drops five of the eight flag lines. The last argument turns the case name into the
// test's name, for which GoogleTest wants unique names of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultLines,
    ::testing::Values(
        LineCase{"HalfCaptured", {0, 2}, false, {1, 4, 3, 2}, {}, {"半捕 ×2", "    锦九方"}, {"全捕 ×4"}},
        LineCase{"OtherSideCaptures", {0, 2}, false, {3, 1, 4, 2}, {}, {"    锦九方"}, {"全捕 ×4", "半捕 ×2"}},
        LineCase{"BothKeyFivesInOneHand", {1, 1}, false, {1, 2, 3, 4}, {}, {"双锦九 ×3"}, {"    锦九方"}},
        LineCase{"NoHoldersRecorded", {4, 4}, false, {1, 2, 3, 4}, {}, {}, {"双锦九 ×3", "全捕 ×4"}},
        LineCase{"AloneKeepsOnlyItsOwnLines",
                 {0, 2},
                 true,
                 {1, 3, 2, 4},
                 kAllFlags,
                 {"独 ×10", "踹 ×2", "反踹 ×2"},
                 {"天宣 ×4", "天踹 ×4", "宣 ×2", "揪 ×2", "天揪 ×4", "全捕 ×4", "    锦九方"}},
        LineCase{"AloneWithOneHolderOfBoth", {0, 0}, true, {1, 2, 3, 4}, {}, {}, {"双锦九 ×3"}},
        LineCase{"EveryFlagWithoutAlone", {0, 2}, false, {1, 2, 3, 4}, kAllFlags,
                 {"天宣 ×4", "天踹 ×4", "独 ×10", "宣 ×2", "揪 ×2", "踹 ×2", "反踹 ×2", "天揪 ×4"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultsTest, ADrawShowsItsTotalWithoutSign) {
  auto round = PlainRound();
  round[2].total = 0, round[2].result = 0;
  EndRound(round);
  auto lines = Board(2);
  auto draw = std::find(lines.begin(), lines.end(), " 平局 ");
  // Stops the test when the line is missing; the next check reads the line after it and would run
  // past the end.
  ASSERT_NE(draw, lines.end());
  EXPECT_EQ(*(draw + 1), "总分： 0金币");
  EXPECT_EQ(Board(6), std::vector<std::string>{"总分： 0金币"});
  EXPECT_EQ(client.Hero.Grade[2]->items(), std::vector<std::string>{"0"});
}

// The subtotal lines appear with a wealth multiplier of 2; the winner's board above, without one,
// has empty lines in their place.
TEST_F(ResultsTest, WealthDoublingAndTheCap) {
  client.table.WealthMultiplier = 2;
  client.MainForm.lbwealth->SetCaption("2");
  auto round = PlainRound();
  round[0].subtotal = 300, round[0].subtotalSign = 1, round[0].capped = true;
  round[1].subtotal = 300, round[1].subtotalSign = 2;
  EndRound(round);
  EXPECT_TRUE(Has(0, "小计： 300金币"));
  EXPECT_TRUE(Has(0, "封顶"));
  EXPECT_TRUE(Has(1, "小计：-300金币"));
  EXPECT_FALSE(Has(1, "封顶"));
  // Seat 2 has no subtotal in its record and still gets the line, with a bare 0 and no unit.
  EXPECT_TRUE(Has(2, "小计：0"));
  EXPECT_TRUE(Has(2, "财富加倍 ×2"));
}

// A winner is booked the result, not the total: 1000 + 570 = 1570. A loss stops at zero, so 300 −
// 600 leaves 0, and a draw changes neither coins nor counts.
TEST_F(ResultsTest, BookkeepingOfCoinsWinsLossesAndLevels) {
  auto round = PlainRound();
  client.table.PlayerInfos[1].coins = 300;  // loses 600: stops at zero
  round[0].level = 40, round[0].purse = 1;
  round[1].level = 41;
  round[2].level = 1;
  // A caption set beforehand tells a level that is ignored from one that clears the label.
  client.MainForm.Level[1]->SetCaption("老手");
  EndRound(round);
  const auto& infos = client.table.PlayerInfos;
  EXPECT_EQ(infos[0].coins, 1570);
  EXPECT_EQ(infos[0].wins, 1);
  EXPECT_EQ(infos[1].coins, 0);
  EXPECT_EQ(infos[1].losses, 1);
  EXPECT_EQ(infos[2].coins, 1000) << "neither won nor lost";
  EXPECT_EQ(infos[2].wins + infos[2].losses, 0);
  EXPECT_EQ(client.MainForm.Cash[0]->caption(), "1570金条");
  EXPECT_EQ(client.MainForm.Cash[1]->caption(), "0金币");
  EXPECT_EQ(client.MainForm.Level[0]->caption(), "第四十级");
  EXPECT_EQ(client.MainForm.Level[1]->caption(), "老手") << "no level 41";
  EXPECT_EQ(client.MainForm.Level[2]->caption(), "第一级");
}

// Ten is written without a leading 一, so 10 is 十 and 11 is 十一, while 20 and above name their tens.
// Level 0 has no name.
TEST(LevelNames, AreOrdinaryChineseNumerals) {
  const std::pair<int, const char*> cases[] = {{1, "第一级"},    {9, "第九级"},       {10, "第十级"},
                                               {11, "第十一级"}, {20, "第二十级"},   {21, "第二十一级"},
                                               {39, "第三十九级"}, {40, "第四十级"}, {0, ""}};
  for (auto [n, name] : cases) EXPECT_EQ(LevelName(n), name) << n;
}

TEST_F(ResultsTest, TheOthersHeldCardsAreShownFaceUp) {
  auto round = PlainRound();
  // Two cards and a code no card has, which is left out.
  round[1].left = {MakeCard(7, suit::kSpades, 3), 0xFFFFFFFFu, MakeCard(12, suit::kHearts, 9)};
  EndRound(round);
  const auto& seat = client.table.Players[1];
  // The checks below read hand[1], so a wrong count has to end the test here.
  ASSERT_EQ(seat.handCount, 2);
  EXPECT_EQ(CardValue(seat.hand[0].code), 12) << "sorted, highest first";
  EXPECT_EQ(CardValue(seat.hand[1].code), 7);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(client.MainForm.cardImage[1][k]->visible(), k < 2) << k;
  for (auto* fan : client.MainForm.shanImage) EXPECT_FALSE(fan->visible());
  EXPECT_FALSE(sim.ended()) << "a bad card code costs one card, not the program";
}

TEST_F(ResultsTest, PropLinesTakeTheirColourAndTheListsEndEven) {
  // The parts are divided by | and each ends in eight digits, which are cut from the shown line
  // and give its colour. A list has one colour, and here it is 255, from the digits of the last
  // part.
  client.table.PropResultTexts[1] = "宝箱奖励00255000|双倍卡00000255";
  client.table.BoxPrizes[0] = 30;
  EndRound(PlainRound());
  auto one = Board(1);
  // Guards end() - 3 in the next check, which would otherwise reach before the first line.
  ASSERT_GE(one.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(one.end() - 3, one.end()), (std::vector<std::string>{"宝箱奖励", "双倍卡", ""}));
  EXPECT_EQ(client.Score.State[1]->foreColor(), 255u);
  EXPECT_EQ(client.Score.State[0]->foreColor(), kBlack);
  EXPECT_EQ(Board(4), std::vector<std::string>{"最终分：600金币"}) << "570 and the box's 30";
  // The prize and the text are used up by the round that shows them, so the next one does not
  // count them again.
  EXPECT_EQ(client.table.BoxPrizes[0], 0);
  EXPECT_TRUE(client.table.PropResultTexts[1].empty());
  // Every other seat's prop block is padded to the same three lines.
  for (int s : {0, 2, 3}) {
    // Seat 1's block is two prop lines and a closing blank; a seat without props gets three
    // blanks, which keeps the lists equally long.
    auto lines = Board(s);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), (std::vector<std::string>{"", "", ""})) << s;
  }
  EXPECT_EQ(Board(2).size(), Board(3).size()) << "equal records, equal lengths";
}

TEST_F(ResultsTest, TheHistoryGrowsByOneLineARound) {
  for (int game = 0; game < 3; ++game) {
    if (game > 0) NewGame();
    auto round = PlainRound();
    // The records trade places and then get their seats written anew, because the packet is
    // addressed by the seat field and not by the array position. Seat 1 wins this round and seat 0
    // loses 600.
    if (game == 1) std::swap(round[0], round[1]), round[0].seat = 0, round[1].seat = 1;
    EndRound(round);
  }
  EXPECT_EQ(client.Hero.Num->items(),
            (std::vector<std::string>{"           1", "           2", "           3"}));
  EXPECT_EQ(client.Hero.Grade[0]->items(), (std::vector<std::string>{"570", "-600", "570"}));
  EXPECT_EQ(client.Hero.Grade[1]->items(), (std::vector<std::string>{"-600", "570", "-600"}));
  // 570 − 600 + 570 = 540 for seat 0, and −600 + 570 − 600 = −630 for seat 1.
  EXPECT_EQ(client.Hero.sunScore[0]->caption(), "540");
  EXPECT_EQ(client.Hero.sunScore[1]->caption(), "-630");
  EXPECT_EQ(client.seating.RoundCounter, 3);

  // Looking back: a double click on the second round brings its board back.
  Control& num = *client.Hero.Num;
  // Rows count from 0 and rounds from 1, so row 1 is the second round. The click makes the four
  // score columns select the same row.
  sim.Invoke([&] {
    num.SetListIndex(1);
    num.onClick();
  });
  for (Control* grade : client.Hero.Grade) EXPECT_EQ(grade->listIndex(), 1);
  // Hidden first, so that a visible board can only come from the double click.
  client.Score.form.Hide();
  sim.Invoke([&] { num.onDblClick(); });
  EXPECT_TRUE(client.Score.form.visible());
  // Seat 0 lost the second round but won the third, whose board was showing until now; its loss
  // here proves that the lists were replaced.
  EXPECT_EQ(Board(4), std::vector<std::string>{"总分：- 600金币"});
  EXPECT_EQ(Board(5), std::vector<std::string>{"最终分：570金币"});
}

TEST_F(ResultsTest, TheRoundEndSoundFollowsTheOwnResult) {
  EndRound(PlainRound());
  EXPECT_EQ(sim.soundDevice.Played().back(), SoundPath(client, "pk/sys121.wav"));
  NewGame();
  auto round = PlainRound();
  // Just the own sign changes, with amounts and places left alone, so the other sound follows from
  // the sign.
  round[0].sign = 2;
  EndRound(round);
  EXPECT_EQ(sim.soundDevice.Played().back(), SoundPath(client, "pk/sys150.wav"));
}

TEST_F(ResultsTest, HiddenAutomaticPlayKeepsTheBoardOutOfSight) {
  client.table.HiddenAutoPlay = true;
  EndRound(PlainRound());
  EXPECT_FALSE(client.Score.form.visible());
  EXPECT_EQ(client.MainForm.Number->caption(), "1");
  EXPECT_EQ(client.seating.RoundCounter, 1) << "the round still counts";
}

TEST_F(ResultsTest, ContinueHidesTheBoardAndTheButtonsToggleBothWindows) {
  EndRound(PlainRound());
  ASSERT_TRUE(client.Score.form.visible());
  sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kContinue]->onClick(); });
  EXPECT_FALSE(client.Score.form.visible());
  // The emptied list makes the refill visible: the lines read below cannot be left over from the
  // round.
  client.Score.State[0]->ClearItems();
  sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kScoreBoard]->onClick(); });
  EXPECT_TRUE(client.Score.form.visible());
  EXPECT_EQ(Board(0).front(), "房间底金：300金币") << "refilled from the archive";
  // The same button hides the board when it is already showing.
  sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kScoreBoard]->onClick(); });
  EXPECT_FALSE(client.Score.form.visible());
  sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kTableHistory]->onClick(); });
  EXPECT_TRUE(client.Hero.form.visible());
  EXPECT_EQ(client.Hero.Grade[0]->topIndex(), 0);
  sim.Invoke([&] { client.Hero.Image1->onClick(); });
  EXPECT_FALSE(client.Hero.form.visible());
}

TEST_F(ResultsTest, TheHistoryOpensAtTheLastRoundInEveryColumn) {
  for (int game = 0; game < 3; ++game) {
    if (game > 0) NewGame();
    EndRound(PlainRound());
  }
  sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kTableHistory]->onClick(); });
  const auto& h = client.Hero;
  for (const Control* column : {h.Num, h.Grade[0], h.Grade[1], h.Grade[2], h.Grade[3]}) {
    // The top row is the index of the last round, 2 after three rounds, and each column has to
    // scroll by itself to reach it.
    EXPECT_EQ(column->topIndex(), 2) << column->name() << " " << column->index() << ": the rows stay side by side";
  }
}

// Ending the session clears the columns, sums, names and round counter and deletes the archive
// that the round above wrote.
TEST_F(ResultsTest, LeavingTheTableForgetsItsHistory) {
  EndRound(PlainRound());
  sim.Invoke([&] { EndSession(client); });
  EXPECT_TRUE(client.Hero.Num->items().empty());
  EXPECT_TRUE(client.Hero.Grade[0]->items().empty());
  EXPECT_EQ(client.Hero.sunScore[0]->caption(), "");
  EXPECT_EQ(client.seating.RoundCounter, 0);
  EXPECT_EQ(client.Score.ID[0]->caption(), "");
  EXPECT_FALSE(client.Score.form.visible());
  EXPECT_FALSE(std::filesystem::exists(sim.ProgramFolder() + "/info.mv"));
}

// The link drops between games, the lobby has the table log in again and the others get ready
// before any deal: the totals start again from the next round.
TEST_F(ResultsTest, ATableLoggedInAgainCountsItsTotalsAfresh) {
  EndRound(PlainRound());
  ASSERT_EQ(client.Hero.sunScore[0]->caption(), "570");
  sim.peer.Drop();
  sim.RunFor(4000);
  // The lobby's message is what makes the client connect a second time; the count of connections
  // below confirms it before the login is answered.
  sim.windowLink.SendToClient(sim, client.MainForm.form.caption(), lobby_msg::kConnecting);
  sim.RunFor(300);
  ASSERT_EQ(sim.peer.connects(), 2);
  sim.peer.Send(LoginReply(golden::login_reply::kAccepted));
  sim.RunFor(100);
  const char* names[] = {"bob", "carol", "dave"};
  for (int r = 1; r < 4; ++r) {
    // The ready packet carries a name and no seat number, so the table has to know the names
    // before the packets arrive.
    client.table.Players[r].name = names[r - 1];
    Packet ready(cmd::kPlayerReady);
    ready.PutBytes(golden::name::kText, golden::name::kWidth, names[r - 1]);
    ready.Put(golden::kResult, 1);
    sim.peer.Send(ready);
  }
  sim.RunFor(200);
  ASSERT_TRUE(client.table.NextGamePrepared) << "the match starts over";

  NewGame();
  EndRound(PlainRound());
  // The sum holds the new round alone; carried over from before the break it would be 1140.
  EXPECT_EQ(client.table.SessionTotals[0], 570);
  EXPECT_EQ(client.Hero.sunScore[0]->caption(), "570");
  EXPECT_EQ(client.Hero.sunScore[1]->caption(), "-600");
}

// Installed, the program folder is not the user's: the archive lives in the user's data folder.
TEST_F(ResultsTest, TheArchiveLivesInTheDataFolder) {
  const std::string data = sim.ProgramFolder() + "/data";
  std::filesystem::create_directory(data);
  // Set after the client was launched and logged in, and still obeyed, so the folder is asked for
  // later than the start.
  sim.dataFolder = data;
  // As the archive keeps them: without blanks around a line.
  auto boards = [&] {
    std::vector<std::vector<std::string>> all;
    for (int list = 0; list < 8; ++list) {
      all.emplace_back();
      for (std::string line : Board(list)) {
        // On a line of blanks find_first_not_of returns npos and the erase empties it. The next
        // search returns npos too, and npos + 1 wraps to 0, a valid position in an empty string.
        // The line then becomes the single blank that the archive gives back.
        line.erase(0, line.find_first_not_of(' '));
        line.erase(line.find_last_not_of(' ') + 1);
        all.back().push_back(line.empty() ? " " : line);
      }
    }
    return all;
  };
  EndRound(PlainRound());
  const auto first = boards();
  NewGame();
  auto second = PlainRound();
  std::swap(second[0], second[1]), second[0].seat = 0, second[1].seat = 1;
  EndRound(second);
  // If both rounds gave the same board, finding the first one again at the end would prove
  // nothing.
  ASSERT_NE(boards(), first);
  EXPECT_TRUE(std::filesystem::exists(data + "/info.mv"));
  EXPECT_FALSE(std::filesystem::exists(sim.ProgramFolder() + "/info.mv"));

  Control& num = *client.Hero.Num;
  sim.Invoke([&] {
    num.SetListIndex(0);
    num.onClick();
  });
  client.Score.form.Hide();
  sim.Invoke([&] { num.onDblClick(); });
  EXPECT_EQ(boards(), first) << "the first round's board comes back";

  sim.Invoke([&] { EndSession(client); });
  EXPECT_FALSE(std::filesystem::exists(data + "/info.mv"));
}

// The history columns live in the controls and grow without a file. The double click and the end
// of the session are there to run through with no archive to read or delete.
TEST_F(ResultsTest, WithoutADataFolderNothingIsWritten) {
  sim.dataFolder = "";
  EndRound(PlainRound());
  EXPECT_EQ(client.Hero.Grade[0]->items(), std::vector<std::string>{"570"});
  EXPECT_TRUE(std::filesystem::is_empty(sim.ProgramFolder()));
  sim.Invoke([&] { client.Hero.Num->onDblClick(); });
  sim.Invoke([&] { EndSession(client); });
}

// The archive of the boards.
class BoardArchiveTest : public ResultsTest {
 protected:
  // Writes straight to a board's list, so the archive can be tested on lines of the test's
  // choosing; SaveRoundBoard takes what the controls hold.
  void Fill(int list, std::vector<std::string> lines) {
    client.Score.State[list]->ClearItems();
    for (const auto& line : lines) client.Score.State[list]->AddItem(line);
  }
};

TEST_F(BoardArchiveTest, ARoundComesBackAsItWasSaved) {
  Fill(0, {"a", "b", "c", "d", "e"});
  Fill(1, {"   ", "  x  "});
  client.Score.State[1]->SetForeColor(0x00FF00);
  client.Score.State[3]->SetForeColor(0x0000FF);
  SaveRoundBoard(client, 2);
  // Seven lines over the five saved: loading has to remove the surplus as well as restore the
  // text.
  Fill(0, {"1", "2", "3", "4", "5", "6", "7"});
  Fill(1, {});
  client.Score.State[1]->SetForeColor(kBlack);
  client.Score.State[3]->SetForeColor(0xFF0000);
  client.Score.ID[0]->SetCaption("");

  LoadRoundBoard(client, 2);
  EXPECT_EQ(Board(0), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(Board(1), (std::vector<std::string>{" ", "x"})) << "blanks around a line are lost; a blank line stays one blank";
  EXPECT_EQ(client.Score.State[1]->foreColor(), 0x00FF00u);
  EXPECT_EQ(client.Score.State[3]->foreColor(), 0xFF0000u) << "the fourth colour is not archived";
  EXPECT_EQ(client.Score.ID[0]->caption(), "玩家0");

  const std::string file = sim.ProgramFolder() + "/info.mv";
  classIniFile ini;
  ini.SetINIFileName(file);
  // The section carries the round, the keys the list and then the line, both from 0, so ( 0 )( 4 )
  // is the fifth line of the first list. Colours are stored in decimal: 0x00FF00 is 65280.
  EXPECT_EQ(ini.GetIniKey("juNum:2", "count( 0 )( 4 )"), "e");
  EXPECT_EQ(ini.GetIniKey("juNum:2", "PicIndex( 3 )"), "5");
  EXPECT_EQ(ini.GetIniKey("juNum:2", "count( 1 ) ForeColor"), "65280");
}

// Round 0 returns before anything is touched. A round with no section still overwrites the names
// with empty text, but leaves the lists as they were.
TEST_F(BoardArchiveTest, RoundZeroAndMissingRoundsChangeLittle) {
  Fill(0, {"kept"});
  client.Score.ID[0]->SetCaption("name");
  LoadRoundBoard(client, 0);
  EXPECT_EQ(Board(0), std::vector<std::string>{"kept"});
  EXPECT_EQ(client.Score.ID[0]->caption(), "name");
  LoadRoundBoard(client, 7);
  EXPECT_EQ(Board(0), std::vector<std::string>{"kept"}) << "a missing section stops at the first list";
  EXPECT_EQ(client.Score.ID[0]->caption(), "");
}

TEST_F(BoardArchiveTest, AHandEditedFileCannotDoHarm) {
  const std::string file = sim.ProgramFolder() + "/info.mv";
  // The counts are tried at both ends: the huge one must stay within 1000 lines and keep the line
  // that exists, the negative one must give an empty list.
  std::ofstream(file) << "[juNum:1]\nname( 0 )=x\nPicIndex( 0 )=99\ncount( 0 )=999999999\ncount( 0 )( 0 )=only\n"
                         "count( 1 )=-3\ncount( 1 ) ForeColor=-1\n";
  const int portrait = client.Score.Tou[0]->picture();
  LoadRoundBoard(client, 1);
  EXPECT_EQ(client.Score.Tou[0]->picture(), portrait) << "no portrait 99";
  EXPECT_LE(Board(0).size(), 1000u);
  EXPECT_EQ(Board(0).front(), "only");
  EXPECT_TRUE(Board(1).empty());
}

// In an ini file the text after the break would become a line of its own. The carriage return and
// the line feed are each turned into a blank, hence the two blanks between the words.
TEST_F(BoardArchiveTest, ALineBreakInTheNoteDoesNotLoseTheRound) {
  Fill(0, {"one\r\ntwo", "three"});
  SaveRoundBoard(client, 1);
  Fill(0, {});
  LoadRoundBoard(client, 1);
  EXPECT_EQ(Board(0), (std::vector<std::string>{"one  two", "three"}));
}

// The results step of the pump while the props plug-in is loaded.
struct ScoreInfoPlugin {
  // 0 means the score information is not ready, 1 that it is. These members are static and keep
  // their values from one test to the next, so a test sets the ones it depends on before it
  // starts.
  static inline int answer = 0;
  static inline int calls = 0;
  static inline int showNext = -1;
  // The buffers are filled whatever the answer is, so the client has to go by the return value.
  // Text 2 belongs to seat 2 and prize 0 to seat 0.
  static std::int32_t GetScoreInfo(JjPluginTexts* texts, JjPluginAmounts* prizes, JjPluginTexts* takers) {
    ++calls;
    texts->count = 4;
    std::snprintf(texts->items[2].text, JJ_PLUGIN_TEXT, "%s", "幸运星00000000");
    prizes->count = 4;
    prizes->values[0] = 25;
    takers->count = 0;
    return answer;
  }
  static void InitShowNext(std::int32_t on) { showNext = on; }
  static void InitShowEnd() {}
};

TEST_F(ResultsTest, WithThePluginTheResultsWaitForItsScoreInformation) {
  ScoreInfoPlugin::answer = 0, ScoreInfoPlugin::calls = 0, ScoreInfoPlugin::showNext = -1;
  PluginApi api;
  api.GetScoreInfo = ScoreInfoPlugin::GetScoreInfo;
  api.InitShowNext = ScoreInfoPlugin::InitShowNext;
  api.InitShowEnd = ScoreInfoPlugin::InitShowEnd;
  client.plugin.Attach(api);
  client.table.ScoreInfoAnnounced = true;
  EndRound(PlainRound());
  // State 1 is waiting for the plug-in, and 2, checked at the end, is reached once the results are
  // shown.
  EXPECT_EQ(client.table.PluginResultsState, 1);
  EXPECT_GT(ScoreInfoPlugin::calls, 0);
  EXPECT_TRUE(Board(0).empty()) << "not ready yet";
  ScoreInfoPlugin::answer = 1;
  sim.RunFor(200);
  EXPECT_FALSE(client.table.ResultsPending);
  EXPECT_FALSE(client.table.ScoreInfoAnnounced);
  // 570 from the record plus the plug-in's prize of 25.
  EXPECT_EQ(Board(4), std::vector<std::string>{"最终分：595金币"});
  EXPECT_TRUE(Has(2, "幸运星"));
  // It started at −1, so 0 shows that the call was made and not merely that nothing was switched
  // on.
  EXPECT_EQ(ScoreInfoPlugin::showNext, 0);
  EXPECT_EQ(client.table.PluginResultsState, 2);
}

TEST_F(ResultsTest, ResultsOfAPluginThatWentAwayAreCountedOnceAndTheNextRoundOnce) {
  // The plug-in answers 0 throughout this test, so its results never become ready and its prize of
  // 25 stays out of the scores.
  ScoreInfoPlugin::answer = 0;
  PluginApi api;
  api.GetScoreInfo = ScoreInfoPlugin::GetScoreInfo;
  api.InitShowEnd = ScoreInfoPlugin::InitShowEnd;
  client.plugin.Attach(api);
  client.table.ScoreInfoAnnounced = true;
  EndRound(PlainRound());
  ASSERT_EQ(client.table.PluginResultsState, 1) << "the results wait with the plug-in";
  // The server asks for the plug-in's end after the results, and it goes before it answers: the
  // pump shows the results itself.
  client.plugin.shutDownAfterResults = true;
  client.plugin.Unload();
  // Time for the pump to notice that the plug-in is gone and show the waiting results, once.
  sim.RunFor(200);
  ASSERT_EQ(client.seating.RoundCounter, 1);
  ASSERT_EQ(client.table.SessionTotals[0], 570);

  // The next game, without the plug-in.
  ResetTable(client);
  NewGame();
  EndRound(PlainRound());
  sim.RunFor(200);
  // A waiting state left over from the first round would show here as a count other than 2 or a
  // sum other than 1140.
  EXPECT_EQ(client.seating.RoundCounter, 2);
  EXPECT_EQ(client.table.SessionTotals[0], 2 * 570);
  EXPECT_EQ(Board(4), std::vector<std::string>{"最终分：570金币"});
}

}  // namespace
}  // namespace jj::test
