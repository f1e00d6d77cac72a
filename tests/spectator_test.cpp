// Watching a game: the watched player sits at seat 0 with a hand of backs; its plays are shown as
// they are reported, and nothing is offered or sent on its behalf.
#include <gtest/gtest.h>

#include <algorithm>

#include "cards/card.h"
#include "cards/rules.h"
#include "client_fixture.h"
#include "flow/selection.h"
#include "golden_layout.h"
#include "protocol/messages.h"

namespace jj::test {
namespace {

// Plays server packets to a simulated client that is watching somebody else's game and checks what
// its window shows and what it writes back. The small builders encode single packets, and the
// fixture logs in, seats four players and deals before a test begins. After that, tests push
// packets through Receive, which also lets simulated time pass, and read the client's tables and
// controls directly. Packets written by the client pile up until they are drained, so each check
// on them covers the whole stretch since the last drain. Seats are named by server mask in the
// packets but by relative index, watched player first, in the client's tables.
static_assert(kHiddenCard == 0x00000202u, "a back travels as suit mask 2, order value 2, id 0");

// The watched player holds server seat 2; relative seats 1, 2 and 3 are masks 8, 1 and 2.
constexpr std::uint8_t kWatched = 4, kLeft = 8, kOpposite = 1, kRight = 2;

// Account and nickname are built from the seat mask, so the watched player with mask 4 is "p4" and
// "n4"; later checks rely on both. The own seat is the watched one in every packet, which is what
// puts that player at index 0.
Packet Info(std::uint8_t seat) {
  msg::PlayerInfo p;
  p.ownSeat = kWatched;
  p.seat = seat;
  p.account = "p" + std::to_string(seat);
  p.nickname = "n" + std::to_string(seat);
  p.portrait = "m1";
  return p.Encode();
}

// Only the watched hand travels in the deal, as ten identical backs. The tests expect all four
// players to hold ten cards after it.
Packet Backs() {
  msg::Deal d;
  d.count = 10;
  d.cards.fill(kHiddenCard);
  d.gameNumber = 7;
  return d.Encode();
}

// One packet reports both what a seat just did and who acts next. An empty card list encodes a
// count of 0, which the tests use for a pass and, with state 9, for opening the round. The type
// comes from the same classifier that the rules use, so the packet agrees with its cards.
Packet Turn(std::uint8_t seat, std::uint8_t next, std::uint8_t state, std::vector<CardCode> cards = {},
            std::uint8_t seconds = 20) {
  msg::Turn t;
  t.seat = seat;
  t.next = next;
  t.state = state;
  t.count = static_cast<std::uint8_t>(cards.size());
  t.type = static_cast<std::uint8_t>(ClassifyPlay(cards));
  for (std::size_t i = 0; i < cards.size(); ++i) {
    // Each card travels as a pair of suit mask and value, so the eight with mask 4 is sent as {4,
    // 8}.
    t.cards[i] = {static_cast<std::uint8_t>(CardSuitMask(cards[i])), static_cast<std::uint8_t>(CardValue(cards[i]))};
  }
  t.seconds = seconds;
  return t.Encode();
}

Packet Prompt(std::uint8_t seat, std::uint16_t mask) {
  msg::DeclarePrompt p;
  p.seat = seat;
  p.mask = mask;
  return p.Encode();
}

// One card of each suit mask, in the order 1, 2, 4, 8. Callers also use that order to check which
// picture lands in which place.
std::vector<CardCode> Four(int value) {
  return {MakeCard(value, 1), MakeCard(value, 2), MakeCard(value, 4), MakeCard(value, 8)};
}

class SpectatorTest : public ClientTest {
 protected:
  // Logs in as a spectator (or, for comparison, as the player at the same seat), seats the four
  // players and deals the ten backs.
  void Watch(bool spectator = true) {
    // The suffix "42" on the launch line is the sole difference between the two modes; the login,
    // seats and deal that follow are identical.
    Launch(spectator ? std::string(kLine) + "42" : std::string(kLine));
    sim.RunFor(300);
    sim.peer.Send(LoginReply(golden::login_reply::kAccepted));
    sim.RunFor(100);
    for (std::uint8_t seat : {kOpposite, kRight, kWatched, kLeft}) Receive(Info(seat));
    Receive(Backs());
    // Throws away what login and dealing wrote, so that a later count of actions starts from zero.
    Sent();
  }
  // Lets simulated time run so the client has handled the packet before the next check. That time
  // also counts against any clock that is running.
  void Receive(const Packet& p) {
    sim.peer.Send(p);
    sim.RunFor(100);
  }
  // The game actions written since the last call: declarations, plays and passes, ready.
  std::vector<Packet> Actions() {
    // Gives the client time to write before the buffer is drained. Packets of other kinds are
    // dropped from the result and are gone for later calls too.
    sim.RunFor(100);
    auto out = Sent();
    std::erase_if(out, [](const Packet& p) {
      return p.command() != cmd::kDeclare && p.command() != cmd::kPlay && p.command() != cmd::kTableStatus;
    });
    return out;
  }
  // Goes from the hand slot to its picture control through the stored image index. A slot may
  // refer to another control once cards have been played, so a test that follows one card must
  // keep the control's address from before the play.
  Control& HandCard(int slot) { return *client.MainForm.cardImage[0][client.table.Players[0].hand[slot].imageIndex]; }
  int Picture(CardCode code) const { return client.ui.pictures.CardPictures[CardPictureIndex(code)]; }
  // True if at least one of the turn buttons is visible, so a false result means that none of them
  // is.
  bool TurnButtonShown() const {
    return std::ranges::any_of(play_button::kTurn, [&](int b) { return client.MainForm.Operation[b]->visible(); });
  }
};

// The same packets for the player and for the spectator: only the player is offered anything.
class LocalSeatTest : public SpectatorTest, public ::testing::WithParamInterface<bool> {};

// The parameter is true for a spectator, and each expectation compares against its opposite. The
// steps run in order: select a card, let the bidding clock run out, let the turn clock run out,
// then press continue. Each call to Actions drains the buffer, so every step counts its own
// packets alone.
TEST_P(LocalSeatTest, OnlyThePlayerIsOfferedActions) {
  const bool spectator = GetParam();
  const bool player = !spectator;
  Watch(spectator);
  ASSERT_EQ(client.table.SpectatorMode, spectator);
  EXPECT_EQ(client.table.Players[0].seatMask, kWatched);
  EXPECT_EQ(client.table.PlayerInfos[0].nickname, "n4");

  Control& card = HandCard(9);
  sim.Invoke([&] { card.onMouseDown({kLeftButton}); });
  EXPECT_EQ(IsRaised(client, 9), player) << "a click selects";
  // Clicks the player's card once more to undo the selection before the timed steps. The
  // spectator's click raised nothing, so it needs no second one.
  if (player) sim.Invoke([&] { card.onMouseDown({kLeftButton}); });

  Receive(Prompt(kWatched, 513));
  EXPECT_EQ(client.MainForm.btnJiaofen[0]->visible(), player);
  EXPECT_EQ(client.MainForm.btnJiaofen[1]->visible(), player);
  sim.RunFor(9500);
  EXPECT_EQ(Actions().size(), player ? 1u : 0u) << "the bidding clock presses 过";

  // The seat on the right plays a nine and hands the turn on with a clock of 2 seconds. The clock
  // is shown in the same place in both modes; the buttons and the flags that allow acting differ.
  Receive(Turn(kRight, kWatched, 0, {MakeCard(9, 1)}, 2));
  EXPECT_TRUE(client.MainForm.Time_Img->visible());
  EXPECT_EQ(client.MainForm.Time_Img->left(), 800);
  EXPECT_EQ(client.MainForm.Time_Img->top(), 550);
  EXPECT_EQ(TurnButtonShown(), player);
  EXPECT_EQ(client.cards.MyTurn, player);
  EXPECT_EQ(client.cards.MayAct, player);
  EXPECT_EQ(client.cards.TimeoutActs, player);
  // Outlasts the 2-second clock, so the timeout has happened by the time the packets are read.
  sim.RunFor(3500);
  auto plays = Actions();
  // Stops here on a wrong count, because the first element is read next.
  ASSERT_EQ(plays.size(), player ? 1u : 0u) << "the clock passes for the player";
  if (player) {
    EXPECT_EQ(plays[0].Get(golden::play::kAction), golden::play::kPass);
  }
  EXPECT_FALSE(client.MainForm.Time_Img->visible());

  sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kContinue]->onClick(); });
  EXPECT_EQ(Actions().size(), player ? 1u : 0u) << "ready";
}

INSTANTIATE_TEST_SUITE_P(Modes, LocalSeatTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Spectator" : "Player"; });

TEST_F(SpectatorTest, TheDealShowsTenBacks) {
  Watch();
  for (const auto& p : client.table.Players) EXPECT_EQ(p.handCount, 10);
  for (int k = 0; k < 10; ++k) {
    EXPECT_TRUE(HandCard(k).visible()) << k;
    EXPECT_EQ(HandCard(k).picture(), client.ui.pictures.CardPictures[kCardBackPicture]) << k;
  }
}

TEST_F(SpectatorTest, TheWatchedPlayersPlaysLandInItsPlayArea) {
  Watch();
  auto& m = client.MainForm;
  auto& c = client.cards;
  const PlayerRecord& watched = client.table.Players[0];
  Receive(Turn(kWatched, kWatched, 9));  // the watched player opens

  const std::vector<CardCode> eights = {MakeCard(8, 4), MakeCard(8, 1)};
  // Taken before the play, because the last two slots are gone from the hand afterwards. The
  // checks below show that these same two controls become the played cards.
  Control* played[2] = {&HandCard(8), &HandCard(9)};
  Receive(Turn(kWatched, kLeft, 0, eights));
  ASSERT_EQ(c.TableCards[0].count, 2);
  // Played cards shrink to the width of the left player's card pictures.
  const double width = m.cardImage[1][0]->width();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    Control& card = *played[i];
    EXPECT_EQ(m.cardImage[0][c.TableCards[0].images[i]], &card);
    EXPECT_TRUE(card.visible());
    EXPECT_EQ(card.picture(), Picture(eights[i]));
    EXPECT_EQ(card.width(), width);
    EXPECT_EQ(card.top(), 440);
    // The first card lies at 500 - 0.61 * 90 = 445.1, and the second is 0.22 of a card width
    // further right.
    EXPECT_NEAR(card.left(), 500 - (2 * 0.11 + 0.39) * 90 + i * 0.22 * width, 1e-9);
  }
  EXPECT_EQ(c.TablePlayType, 2);
  EXPECT_EQ(c.TablePlay[0] >> 8, 8);
  // Ten cards less the two eights. The remaining backs keep their left edge at 340 and their step
  // of 19.8, so the last of the eight lies at 478.6.
  EXPECT_EQ(watched.handCount, 8);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(HandCard(k).picture(), client.ui.pictures.CardPictures[kCardBackPicture]) << k;
    EXPECT_NEAR(HandCard(k).left(), 340 + 19.8 * k, 1e-9) << k;
  }
  EXPECT_NEAR(m.Time_Img->left(), 0.2 * m.Time_Img->width(), 1e-9) << "the clock moves on to the left";

  // The others follow and pass; the watched player's pass shows no bubble.
  Receive(Turn(kLeft, kOpposite, 0, {MakeCard(9, 1), MakeCard(9, 2)}));
  EXPECT_EQ(client.table.Players[1].handCount, 8);
  Receive(Turn(kOpposite, kRight, 0));
  EXPECT_TRUE(m.Speak[2]->visible());
  Receive(Turn(kRight, kWatched, 0));
  EXPECT_FALSE(played[0]->visible()) << "its play goes to the last round as its turn comes";
  EXPECT_EQ(c.LastRoundCards[0].count, 2);
  // Its cards do nothing while it is its turn.
  sim.Invoke([&] {
    HandCard(0).onMouseDown({kLeftButton});
    HandCard(0).onMouseDown({kRightButton});
    m.Pic1->onMouseDown({kRightButton});
  });
  EXPECT_FALSE(IsRaised(client, 0));
  Receive(Turn(kWatched, kLeft, 1));
  EXPECT_FALSE(m.Speak[0]->visible());

  // The left player plays down to three cards: its fan shrinks.
  Receive(Turn(kLeft, kWatched, 0, {MakeCard(10, 1), MakeCard(10, 2)}));
  Receive(Turn(kWatched, kLeft, 0, Four(12)));
  EXPECT_EQ(watched.handCount, 4);
  Receive(Turn(kLeft, kWatched, 0, {MakeCard(11, 1), MakeCard(11, 2), MakeCard(11, 4)}));
  EXPECT_EQ(client.table.Players[1].handCount, 3);
  EXPECT_TRUE(m.shanImage[0]->visible());
  EXPECT_EQ(m.shanImage[0]->picture(), client.ui.pictures.FlashFrames[0][2]);

  // The watched player goes out first.
  Receive(Turn(kWatched, kLeft, 0, Four(14)));
  EXPECT_EQ(watched.handCount, 0);
  EXPECT_TRUE(m.first[0]->visible());
  EXPECT_EQ(m.first[0]->picture(), client.ui.pictures.FirstMarkPictures[0]);
  EXPECT_EQ(watched.finishPlace, 1);
  EXPECT_EQ(c.FinishedCount, 1);
  // The faces come from the turn packet, since the hand itself held just backs, and they keep the
  // packet's order.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m.cardImage[0][c.TableCards[0].images[i]]->picture(), Picture(Four(14)[i])) << i;
  }
  // The first drain since the deal, so it covers every turn, click and pass of this test.
  EXPECT_TRUE(Actions().empty());
}

// The result record of one seat. The sign is 1 for first place and 2 for the others, and the cards
// still held are copied as full codes, unlike the pairs of a turn packet.
Packet Record(std::uint8_t seat, int place, std::vector<CardCode> left = {}) {
  msg::RoundEnd r;
  r.seat = seat;
  r.place = static_cast<std::uint8_t>(place);
  r.sign = place == 1 ? 1 : 2;
  r.cardsLeft = static_cast<std::uint8_t>(left.size());
  std::copy(left.begin(), left.end(), r.cards.begin());
  return r.Encode();
}

TEST_F(SpectatorTest, TheResultsRevealTheWatchedHandAndTheNextDealStartsAfresh) {
  Watch();
  auto& m = client.MainForm;
  Receive(Turn(kWatched, kWatched, 9));
  // Leaves the watched player six cards, the same number as the result record reveals below. The
  // left player then plays 4 + 4 + 2 cards and goes out first.
  Receive(Turn(kWatched, kLeft, 9, Four(12)));
  for (int value : {10, 11}) Receive(Turn(kLeft, kLeft, 1, Four(value)));
  Receive(Turn(kLeft, kOpposite, 9, {MakeCard(13, 1), MakeCard(13, 2)}));
  ASSERT_TRUE(m.first[1]->visible());

  // Sent out of order on purpose: 3, 15, 9, 19, 8, 14 must come out as 19, 15, 14, 9, 8, 3.
  const std::vector<CardCode> held = {MakeCard(3, 1), MakeCard(15, 2), MakeCard(9, 4),
                                      MakeCard(19, 1), MakeCard(8, 8), MakeCard(14, 1)};
  Receive(Record(kLeft, 1));
  Receive(Record(kWatched, 2, held));
  Receive(Record(kOpposite, 3, {MakeCard(5, 4)}));
  Receive(Record(kRight, 4, {MakeCard(5, 1)}));
  EXPECT_TRUE(client.Score.form.visible());
  const PlayerRecord& watched = client.table.Players[0];
  ASSERT_EQ(watched.handCount, 6);
  const int sorted[6] = {19, 15, 14, 9, 8, 3};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(CardValue(watched.hand[k].code), sorted[k]);
    EXPECT_TRUE(HandCard(k).visible());
    EXPECT_EQ(HandCard(k).picture(), Picture(watched.hand[k].code));
    EXPECT_NEAR(HandCard(k).left(), 340 + 19.8 * k, 1e-9) << "face up where the backs lay";
  }
  EXPECT_FALSE(client.session.slots[slot::kReadyCountdown].armed);
  sim.Invoke([&] { m.AnNiu[toolbar::kContinue]->onClick(); });
  // Long enough to show that neither the click nor a countdown makes the client write a ready
  // packet.
  sim.RunFor(16000);
  EXPECT_TRUE(Actions().empty()) << "a spectator never says ready";

  // Nobody cleared the table for it: the next deal does.
  Receive(Backs());
  for (const auto& p : client.table.Players) EXPECT_EQ(p.handCount, 10);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(HandCard(k).picture(), client.ui.pictures.CardPictures[kCardBackPicture]);
  EXPECT_FALSE(m.first[1]->visible());
  EXPECT_EQ(client.cards.FinishedCount, 0);
  // The left player used all ten of its cards in the first round, so a visible picture here shows
  // that the new deal released them.
  Receive(Turn(kLeft, kOpposite, 9, {MakeCard(9, 1)}));
  Control& shown = *m.cardImage[1][client.table.Players[1].hand[0].imageIndex];
  EXPECT_TRUE(shown.visible()) << "the left player's card pictures are free again";
  EXPECT_EQ(shown.picture(), Picture(MakeCard(9, 1)));
}

TEST_F(SpectatorTest, TheWatchedPlayerLeavingEndsTheWatchingWithTheNotice) {
  Watch();
  msg::PlayerLeft left;
  // The notice carries the account name, not the nickname "n4"; "p4" is the watched seat's
  // account.
  left.name = "p4";
  Receive(left.Encode());
  EXPECT_TRUE(sim.ended());
  ASSERT_EQ(sim.messageBoxes.size(), 1u);
  EXPECT_EQ(sim.messageBoxes[0].text, "有用户退出，旁观结束！");
}

}  // namespace
}  // namespace jj::test
