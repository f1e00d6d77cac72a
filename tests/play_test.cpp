// Choosing and playing: the rule check, the play and pass packets, the clocks and their
// time-outs, and the turn reports of command 6.
#include <gtest/gtest.h>

#include "cards/card.h"
#include "cards/rules.h"
#include "client_fixture.h"
#include "flow/hint.h"
#include "flow/own_declaration.h"
#include "flow/selection.h"
#include "flow/turns.h"
#include "golden_layout.h"

namespace jj::test {
namespace {

// ClassifyPlay gives the number of cards when all share one value, 2 for the two jokers and 0 for
// anything else, the empty play included. PlayBeats needs equal types and a strictly higher value.
TEST(Rules, ClassifyAndBeat) {
  // The second argument is the suit as a single bit: 1, 2, 4 or 8. It defaults to 1, as most rows
  // turn on the value alone.
  auto C = [](int v, int s = 1) { return MakeCard(v, s); };
  struct Case {
    std::vector<CardCode> play;
    int type;
  };
  const Case kinds[] = {
      {{C(9)}, 1},
      {{C(9, 1), C(9, 4)}, 2},
      {{C(9, 1), C(9, 2), C(9, 4)}, 3},
      {{C(3, 1), C(3, 2), C(3, 4), C(3, 8)}, 4},
      {{C(19), C(18)}, 2},        // the jokers together
      {{C(9), C(10)}, 0},         // two values
      {{C(19), C(9)}, 0},         // a joker and another card
      {{C(16, 1), C(3, 2)}, 0},   // a raised three is another value than a plain one
      {{}, 0},
  };
  for (const Case& c : kinds) EXPECT_EQ(ClassifyPlay(c.play), c.type) << c.play.size();

  // Side A is the play being tried and side B the one on the table. The joker pair enters with
  // value 19, the higher of its two cards, which puts it above a pair of twos at 15.
  struct Beat {
    int typeA, valueA, typeB, valueB;
    bool beats;
  };
  const Beat beats[] = {
      {2, 10, 2, 9, true},    // a pair of tens over nines
      {2, 9, 2, 9, false},    // a tie does not beat
      {3, 10, 2, 9, false},   // the count differs
      {1, 16, 1, 15, true},   // a raised three over a two
      {2, 19, 2, 15, true},   // the jokers over any pair
      {2, 15, 2, 19, false},  // nothing beats the jokers
  };
  for (const Beat& b : beats) EXPECT_EQ(PlayBeats(b.typeA, b.valueA, b.typeB, b.valueB), b.beats);
}

// A logged-in client at seat mask 1 holding a known hand.
class PlayTest : public ClientTest {
 protected:
  // Sent() is called for its side effect: it takes away the packets of the log-in, so that a test
  // sees only its own. The seat is set before the deal arrives, and the client sorts the hand, so
  // slots in the tests count from the highest card whatever order is given here.
  void SetUpTable(std::vector<CardCode> hand) {
    LaunchAndLogIn();
    Sent();
    client.table.Players[0].seatMask = 1;
    Receive(DealPacket(hand));
  }
  // The 100 ms let the client take the packet in, and they count towards any clock that packet
  // starts.
  void Receive(const Packet& p) {
    sim.peer.Send(p);
    sim.RunFor(100);
  }
  // Slots are places in the sorted hand, turned into the control that shows the card at the moment
  // of the click. A click toggles: naming a raised slot again lowers it. After a play the
  // remaining cards move up, so slots must be counted afresh.
  void Raise(std::initializer_list<int> slots) {
    for (int k : slots) {
      sim.Invoke([&] { cardImage0_MouseDown(client, client.table.Players[0].hand[k].imageIndex, {kLeftButton}); });
    }
  }
  // A right click on the canvas submits the raised cards, as the play button does.
  void RightClick() {
    sim.Invoke([&] { Pic1_MouseDown(client, {kRightButton}); });
  }
  // Operations as the tests use them: 0 plays the raised cards, 1 gives a hint, 2 passes, 4 shows
  // the last round and 5 lowers the raised cards.
  void Click(int operation) {
    sim.Invoke([&] { Operation_Click(client, operation); });
  }
  // Takes every packet sent so far and keeps the play command's, which carries passes too. What it
  // drops is gone, and a second call reports only what was sent after the first.
  std::vector<Packet> Plays() {
    sim.RunFor(100);
    auto out = Sent();
    std::erase_if(out, [](const Packet& p) { return p.command() != cmd::kPlay; });
    return out;
  }
  std::vector<int> HandValues() {
    std::vector<int> v;
    for (int k = 0; k < client.table.Players[0].handCount; ++k) v.push_back(CardValue(client.table.Players[0].hand[k].code));
    return v;
  }
};

// Sorted: 19, 14, 9♠, 9♥, 8♥, 8♦, 5♦
const std::vector<CardCode> kHand = {MakeCard(9, 8, 11), MakeCard(8, 4, 12), MakeCard(19, 1, 13), MakeCard(14, 2, 14),
                                     MakeCard(9, 4, 15), MakeCard(8, 1, 16), MakeCard(5, 1, 17)};

// In Turn the first seat is the one that acted, the second the one to act, and then come the round
// state, the cards played and the seconds on the clock. Naming the local seat twice marks the
// opening, where a lead without the eight of hearts is refused.
TEST_F(PlayTest, TheOpeningLeadMustHoldTheEightOfHearts) {
  SetUpTable(kHand);
  Receive(Turn(1, 1, 1));  // the opening message names the local player
  EXPECT_TRUE(client.cards.MustPlayHeartEight);
  EXPECT_TRUE(client.MainForm.Operation[play_button::kPlay]->visible());
  EXPECT_FALSE(client.MainForm.Operation[play_button::kPass]->visible()) << "no pass when leading";
  EXPECT_FALSE(client.MainForm.Speak[0]->visible());
  Raise({1});  // the ace
  RightClick();
  EXPECT_TRUE(client.ChuPai.form.visible());
  EXPECT_EQ(client.ChuPai.Label2->caption(), "不符合规则！");
  EXPECT_TRUE(Plays().empty());
  // Slot 1 is still raised from the refused play, so this click lowers it. Slots 4 and 5 are the
  // eights with identifiers 12 and 16.
  Raise({1, 4, 5});  // lower the ace; the pair of eights with the eight of hearts
  RightClick();
  auto out = Plays();
  ASSERT_EQ(out.size(), 1u);
  Packet want(cmd::kPlay);
  want.Put(6, 1);    // own seat
  want.Put(15, 2);   // a play
  want.Put(17, 2);   // two cards
  want.Put(18, 2);   // a pair
  want.Put(20, 12);  // card identifiers, highest first: 8♥ then 8♦
  want.Put(21, 16);
  // The two stamp bytes are copied from the packet itself, as the test can't know them beforehand.
  // All other bytes are thereby held to the expected packet.
  want.Put(golden::kStamp, out[0].Get(golden::kStamp));
  want.Put(golden::kStamp + 1, out[0].Get(golden::kStamp + 1));
  EXPECT_EQ(out[0], want) << out[0].Hex();
  EXPECT_FALSE(client.ChuPai.form.visible());
  EXPECT_EQ(HandValues(), (std::vector<int>{19, 14, 9, 9, 5}));
  // The five cards left are laid out again from 340 in steps of 19.8, so the last one, k = 4,
  // stands at 419.2.
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(client.MainForm.cardImage[0][client.table.Players[0].hand[k].imageIndex]->left(), 340 + 19.8 * k, 1e-9);
  }
  RightClick();
  EXPECT_TRUE(Plays().empty()) << "one play per turn";
}

// The ace is higher than an eight but is one card against two, so it is refused. The nines in
// slots 2 and 3 match the count and win by value, 9 over 8.
TEST_F(PlayTest, FollowingMustBeatWithTheSameCount) {
  SetUpTable(kHand);
  Receive(Turn(8, 1, 0, {MakeCard(8, 2), MakeCard(8, 8)}));  // the right player's pair of eights
  EXPECT_TRUE(client.MainForm.Operation[play_button::kPass]->visible());
  Raise({1});  // a single ace against a pair
  Click(0);
  EXPECT_TRUE(Plays().empty());
  EXPECT_TRUE(client.ChuPai.form.visible());
  Raise({1, 2, 3});  // lower the ace; the nines
  Click(0);
  ASSERT_EQ(Plays().size(), 1u);
  EXPECT_FALSE(client.ChuPai.form.visible());
}

TEST_F(PlayTest, PassSendsThePassPacketOnce) {
  SetUpTable(kHand);
  Receive(Turn(8, 1, 0, {MakeCard(14, 2)}));
  // A raised joker must not slip into the pass: the packet's card count in byte 17 stays 0, and
  // the card is lowered again.
  Raise({0});
  Click(2);
  auto out = Plays();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Get(15), 1);
  EXPECT_EQ(out[0].Get(17), 0);
  EXPECT_FALSE(IsRaised(client, 0)) << "a pass lowers the cards";
  EXPECT_FALSE(client.MainForm.Time_Img->visible());
}

TEST_F(PlayTest, PassWithoutTheRightToActStillStopsTheClock) {
  SetUpTable(kHand);
  Receive(Turn(8, 1, 0, {MakeCard(14, 2)}));
  // The right to act is taken away by hand while the clock runs. The pass must then send nothing,
  // yet still disarm the countdown, or its time-out would come later.
  client.cards.MayAct = false;
  Click(2);
  EXPECT_FALSE(client.MainForm.Time_Img->visible());
  EXPECT_FALSE(client.session.slots[slot::kPlayCountdown].armed);
  EXPECT_TRUE(Plays().empty());
}

TEST_F(PlayTest, SelectionRules) {
  SetUpTable(kHand);
  const double base = client.ui.HandBaseY;
  Control& card = *client.MainForm.cardImage[0][client.table.Players[0].hand[2].imageIndex];
  Raise({2});
  // A raised card stands a fifth of its height above the base line; a smaller top is higher on the
  // screen.
  EXPECT_EQ(card.top(), base - card.height() / 5);
  Raise({2});
  EXPECT_EQ(card.top(), base);
  // The hand has seven cards, so control 9 holds none. A click on it must neither move it nor
  // raise a card of the hand by way of a wrong slot.
  Control& empty = *client.MainForm.cardImage[0][9];
  const double emptyTop = empty.top();
  sim.Invoke([&] { cardImage0_MouseDown(client, 9, {kLeftButton}); });  // no card there
  EXPECT_EQ(empty.top(), emptyTop) << "a control that holds no card is not raised";
  EXPECT_FALSE(empty.chosen());
  for (int k = 0; k < client.table.Players[0].handCount; ++k) EXPECT_FALSE(IsRaised(client, k)) << k;
  Raise({0});
  RightClick();  // not the player's turn
  EXPECT_TRUE(Plays().empty());
  Click(5);
  EXPECT_FALSE(IsRaised(client, 0));
}

// Faces 178 and 189 become 179 and 190 under the mouse, and moving over the canvas brings them
// back.
TEST_F(PlayTest, HoverFacesAndTheAltCShortcut) {
  SetUpTable(kHand);
  auto& op = client.MainForm.Operation;
  Operation_MouseMove(client, 0);
  EXPECT_EQ(op[0]->picture(), 179);
  int before = op[2]->picture();
  Operation_MouseMove(client, 2);
  EXPECT_EQ(op[2]->picture(), before) << "过 has no highlighted face";
  Operation_MouseMove(client, 4);
  EXPECT_EQ(op[4]->picture(), 190);
  Pic1_MouseMove(client);
  EXPECT_EQ(op[0]->picture(), 178);
  EXPECT_EQ(op[4]->picture(), 189);
  // The shortcut wants C straight after Alt. The key between them clears AltSeen, so the C that
  // follows opens nothing.
  for (int key : {vk::kMenu, 70, vk::kC}) Pic1_KeyDown(client, key);
  EXPECT_FALSE(client.Talk.form.visible()) << "another key between Alt and C breaks the shortcut";
  EXPECT_FALSE(client.ui.AltSeen);
}

TEST_F(PlayTest, TimeOutWhileLeadingPlaysTheEightOfHeartsFromAnywhere) {
  // The eight of hearts is the highest card of this hand: far from the four lowest slots.
  SetUpTable({MakeCard(8, 4, 21), MakeCard(5, 1, 22), MakeCard(3, 1, 23), MakeCard(3, 2, 24), MakeCard(3, 4, 25),
              MakeCard(3, 8, 26)});
  // Both seats are the local one, which makes this the opening, and the clock has two seconds. The
  // 3500 ms that follow are enough for it to run out. Byte 20 holds the first card's identifier,
  // here 21 for the eight of hearts, though the lowest cards are the threes.
  Receive(Turn(1, 1, 1, {}, 2));
  sim.RunFor(3500);
  auto out = Plays();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Get(17), 1);
  EXPECT_EQ(out[0].Get(20), 21);
}

TEST_F(PlayTest, TimeOutWhileLeadingOtherwisePlaysTheLowestCard) {
  SetUpTable(kHand);
  // The seat that acted differs from the local one, so this is no opening and the eight of hearts
  // is not demanded.
  Receive(Turn(2, 1, 1, {}, 2));  // a later free lead
  sim.RunFor(3500);
  auto out = Plays();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Get(20), 17) << "the five of diamonds, the lowest";
}

TEST_F(PlayTest, TimeOutWhileFollowingPassesEvenWhenItCouldBeat) {
  SetUpTable(kHand);
  // A three lies on the table, which every card in the hand beats. The time-out still sends 1 in
  // byte 15, a pass, where a play would send 2.
  Receive(Turn(8, 1, 0, {MakeCard(3, 2)}, 2));
  sim.RunFor(3500);
  auto out = Plays();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Get(15), 1);
}

TEST_F(PlayTest, ASecondsByteBelowTwoStartsTheClockAtTwenty) {
  SetUpTable(kHand);
  Receive(Turn(8, 1, 0, {MakeCard(3, 2)}, 1));
  EXPECT_EQ(client.MainForm.Number->caption(), "20");
  // With the 100 ms in Receive, 15.2 seconds have passed: 20 less 15 whole seconds leaves 5.
  sim.RunFor(15100);
  EXPECT_EQ(client.MainForm.Number->caption(), "5");
  EXPECT_EQ(client.MainForm.Number->foreColor(), 0xFF0000u) << "red below six";
}

// Only time-outs in a row count towards the limit of three. Two are followed by a real play, which
// sets the count to 0, so the next two bring it to 2 again and the table stays. The third then
// hides it. Without the reset, the first time-out after the play would already have hidden it.
TEST_F(PlayTest, RepeatedTimeOutsHideTheTableUnlessThePlayerActs) {
  SetUpTable(kHand);
  client.table.AutoHideAfter = 3;
  for (int i = 0; i < 2; ++i) {
    Receive(Turn(8, 1, 0, {MakeCard(3, 2)}, 2));
    sim.RunFor(3500);
  }
  EXPECT_EQ(client.cards.ConsecutiveTimeouts, 2);
  Receive(Turn(8, 1, 0, {MakeCard(3, 2)}, 20));
  // Slot 6 is the five of diamonds, which beats the three on the table, so the right click is a
  // valid play.
  Raise({6});
  RightClick();  // the player acts: the count starts again
  EXPECT_EQ(client.cards.ConsecutiveTimeouts, 0);
  for (int i = 0; i < 2; ++i) {
    Receive(Turn(8, 1, 0, {MakeCard(3, 2)}, 2));
    sim.RunFor(3500);
  }
  EXPECT_FALSE(client.table.TableHidden);
  Receive(Turn(8, 1, 0, {MakeCard(3, 2)}, 2));
  sim.RunFor(3500);
  EXPECT_TRUE(client.table.TableHidden);
  EXPECT_TRUE(client.table.HiddenAutoPlay);
  Receive(Turn(8, 1, 0, {MakeCard(3, 2)}, 20));
  EXPECT_EQ(client.MainForm.Number->caption(), "1") << "hidden automatic play acts at once";
}

// The time-out hides the table as the canvas's F1 does, so the plug-in hears the F1 too.
TEST_F(PlayTest, TheTimeOutThatHidesTheTableTellsThePlugInOfF1) {
  // Being static, the list can be used by the lambda without a capture. It outlives the test, so
  // it is cleared first for the case of a repeated run.
  static std::vector<int> heard;
  heard.clear();
  SetUpTable(kHand);
  PluginApi api;
  api.SetKeyDown = [](std::int32_t key) { heard.push_back(key); };
  client.plugin.Attach(api);
  // With a limit of 1 the first time-out hides the table at once. The plug-in is attached before
  // that, or it would miss the key.
  client.table.AutoHideAfter = 1;
  Receive(Turn(8, 1, 0, {MakeCard(3, 2)}, 2));
  sim.RunFor(3500);
  ASSERT_TRUE(client.table.TableHidden);
  EXPECT_TRUE(client.cards.HidByUser);
  EXPECT_EQ(heard, std::vector<int>{vk::kF1});
}

// Seat masks 1, 2, 4 and 8 belong to players 0 to 3, while the fans in shanImage leave out the
// local player: index 0 is the left player's and index 2 the right one's. A report without cards
// is a pass, except at the opening, where nobody has acted yet.
TEST_F(PlayTest, OthersPlaysAndPasses) {
  SetUpTable(kHand);
  Receive(Turn(2, 4, 0, {}));  // opening: the left player leads, no bubble
  EXPECT_FALSE(client.MainForm.Speak[1]->visible());
  Receive(Turn(4, 8, 0, {}));  // the opposite player passes
  EXPECT_TRUE(client.MainForm.Speak[2]->visible());
  EXPECT_EQ(client.MainForm.Speak[2]->picture(), 235);
  Receive(Turn(8, 1, 0, {}));  // the right player passes
  EXPECT_EQ(client.MainForm.Speak[3]->picture(), 238);
  EXPECT_TRUE(client.MainForm.Speak[3]->visible());
  EXPECT_TRUE(client.MainForm.Time_Img->visible());
  // The left player plays down to three cards: its fan shows three backs.
  Receive(Turn(2, 4, 0, {MakeCard(10, 1), MakeCard(10, 2), MakeCard(10, 4), MakeCard(10, 8)}));
  // Four cards and then three use up the left player's seven, so it finishes first: its mark
  // appears and its fan goes.
  Receive(Turn(2, 4, 0, {MakeCard(11, 1), MakeCard(11, 2), MakeCard(11, 4)}));
  EXPECT_EQ(client.table.Players[1].handCount, 0);
  EXPECT_TRUE(client.MainForm.first[1]->visible());
  EXPECT_EQ(client.MainForm.first[1]->picture(), 360);
  EXPECT_EQ(client.table.Players[1].finishPlace, 1);
  EXPECT_FALSE(client.MainForm.shanImage[0]->visible());
  Receive(Turn(4, 8, 0, {MakeCard(12, 1), MakeCard(12, 2), MakeCard(12, 4), MakeCard(12, 8)}));
  Receive(Turn(4, 8, 0, {MakeCard(13, 1), MakeCard(13, 2), MakeCard(13, 4)}));
  EXPECT_EQ(client.table.Players[2].handCount, 0);
  Receive(Turn(8, 1, 0, {MakeCard(15, 1), MakeCard(15, 2), MakeCard(15, 4), MakeCard(15, 8)}));
  // The right player has played four of seven cards, so three backs remain in its fan.
  EXPECT_EQ(client.table.Players[3].handCount, 3);
  EXPECT_TRUE(client.MainForm.shanImage[2]->visible());
  EXPECT_EQ(client.MainForm.shanImage[2]->picture(), 262) << "a fan of three backs";
}

// Round state 1 gives the local player a free lead: it may play but not pass. State 10 gives the
// turn a clock but no play button.
TEST_F(PlayTest, RoundStatesForTheLocalPlayer) {
  SetUpTable(kHand);
  Receive(Turn(8, 1, 1));
  EXPECT_TRUE(client.cards.FreeLead);
  EXPECT_TRUE(client.MainForm.Operation[play_button::kPlay]->visible());
  EXPECT_FALSE(client.MainForm.Operation[play_button::kPass]->visible());
  Raise({6});
  RightClick();
  // Called to take away the play just sent, so that the count below finds the time-out's pass
  // alone.
  Plays();
  Receive(Turn(8, 1, 10, {}, 2));
  EXPECT_FALSE(client.cards.FreeLead);
  EXPECT_FALSE(client.MainForm.Operation[play_button::kPlay]->visible()) << "no play buttons for state 10";
  EXPECT_TRUE(client.MainForm.Time_Img->visible());
  sim.RunFor(3500);
  auto out = Plays();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Get(15), 1) << "its time-out passes";
}

TEST_F(PlayTest, LastRoundViewPressedTwice) {
  SetUpTable(kHand);
  Receive(Turn(2, 4, 0, {MakeCard(10, 1)}));
  Receive(Turn(2, 4, 0, {MakeCard(11, 1)}));  // the first play goes to the last round
  // The left player's slots 0 and 1 hold the ten and the jack it played, in that order. Only the
  // newer play is on view until the last round is asked for.
  Control& first = *client.MainForm.cardImage[1][client.table.Players[1].hand[0].imageIndex];
  Control& second = *client.MainForm.cardImage[1][client.table.Players[1].hand[1].imageIndex];
  EXPECT_FALSE(first.visible());
  EXPECT_TRUE(second.visible());
  Click(4);
  EXPECT_TRUE(first.visible());
  EXPECT_FALSE(second.visible());
  // A second press while the last round is showing blocks the view for a while. Within three
  // seconds the current play is back and LastRoundAllowed is true again.
  Click(4);
  EXPECT_FALSE(client.cards.LastRoundAllowed);
  sim.RunFor(3000);
  EXPECT_FALSE(first.visible());
  EXPECT_TRUE(second.visible());
  EXPECT_TRUE(client.cards.LastRoundAllowed);
}

// The mark and the place come from the client's own play: no further turn report is received
// before they are checked.
TEST_F(PlayTest, PlayingTheLastCardShowsTheFirstPlaceMark) {
  SetUpTable({MakeCard(8, 4, 40)});
  Receive(Turn(1, 1, 1));
  Raise({0});
  RightClick();
  ASSERT_EQ(Plays().size(), 1u);
  EXPECT_TRUE(client.MainForm.first[0]->visible());
  EXPECT_EQ(client.MainForm.first[0]->picture(), 360);
  EXPECT_EQ(client.table.Players[0].finishPlace, 1);
}

class HintTest : public PlayTest {
 protected:
  // Presses the hint button and reads back which cards stand raised, highest first. An empty
  // result has two possible causes, a pass sent for the player or a reset cursor, so tests look at
  // Plays() to tell them apart.
  std::vector<int> Hint() {
    sim.Invoke([&] { Operation_Click(client, 1); });
    std::vector<int> raised;
    for (int k = 0; k < client.table.Players[0].handCount; ++k) {
      if (IsRaised(client, k)) raised.push_back(CardValue(client.table.Players[0].hand[k].code));
    }
    return raised;
  }
  using V = std::vector<int>;
};

// Each press offers a whole group of equal cards: the eight, the three nines, the two twos, and
// then the eight again.
TEST_F(HintTest, LeadingWalksTheGroupsFromTheLowest) {
  SetUpTable({MakeCard(15, 1, 1), MakeCard(15, 2, 2), MakeCard(9, 1, 3), MakeCard(9, 2, 4), MakeCard(9, 4, 5),
              MakeCard(8, 1, 6)});
  Receive(Turn(2, 1, 1));
  EXPECT_EQ(Hint(), V{8});
  EXPECT_EQ(Hint(), (V{9, 9, 9}));
  EXPECT_EQ(Hint(), (V{15, 15}));
  EXPECT_EQ(Hint(), V{8});
  // The eight was the sixth card dealt and is shown by control 5, the one that must now be raised.
  EXPECT_EQ(client.MainForm.cardImage[0][5]->top(), client.ui.HandBaseY - 20);
}

// Over a king only the ace and the two (value 15) will do, so the presses go 14, 15 and back to
// 14, never to the nine or the eight. A hint that finds cards raises them but sends nothing.
TEST_F(HintTest, FollowingASingleStepsThroughTheHigherCards) {
  SetUpTable({MakeCard(15, 1, 1), MakeCard(14, 2, 2), MakeCard(9, 1, 3), MakeCard(8, 2, 4)});
  Receive(Turn(8, 1, 0, {MakeCard(13, 4)}));
  EXPECT_EQ(Hint(), V{14});
  EXPECT_EQ(Hint(), V{15});
  EXPECT_EQ(Hint(), V{14});
  EXPECT_TRUE(Plays().empty());
}

// When nothing in the hand beats the table the first press passes for the player.
class HintPassTest : public HintTest, public ::testing::WithParamInterface<int> {};

TEST_P(HintPassTest, NothingBeatsSoTheHintPasses) {
  struct Case {
    std::vector<CardCode> table;
    std::vector<CardCode> hand;
  };
  const Case cases[] = {
      {{MakeCard(15, 4)}, {MakeCard(14, 1, 1), MakeCard(9, 2, 2)}},                                  // a single two
      {{MakeCard(19, 1), MakeCard(18, 1)}, {MakeCard(14, 1, 1), MakeCard(14, 2, 2)}},                // the jokers
      {{MakeCard(9, 1), MakeCard(9, 2), MakeCard(9, 4)}, {MakeCard(14, 1, 1), MakeCard(14, 2, 2)}},  // three
  };
  // The parameter is an index into the rows above, so a new row also needs its number in the list
  // of values below, and no number there may go past the last row.
  const Case& c = cases[GetParam()];
  SetUpTable(c.hand);
  Receive(Turn(8, 1, 0, c.table));
  EXPECT_TRUE(Hint().empty());
  auto out = Plays();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Get(15), 1);
  EXPECT_FALSE(client.MainForm.Operation[play_button::kPlay]->visible());
  EXPECT_TRUE(client.cards.MayAct) << "the server's next turn notice ends the turn";
}

INSTANTIATE_TEST_SUITE_P(Tables, HintPassTest, ::testing::Values(0, 1, 2));

// The single five is passed over. The jokers count as a pair though their values differ, and come
// after the tens as the highest; the next press starts again.
TEST_F(HintTest, FollowingAPairOffersPairsAndTheJokers) {
  SetUpTable({MakeCard(19, 1, 1), MakeCard(18, 1, 2), MakeCard(10, 1, 3), MakeCard(10, 2, 4), MakeCard(5, 1, 5)});
  Receive(Turn(8, 1, 0, {MakeCard(8, 1), MakeCard(8, 4)}));
  EXPECT_EQ(Hint(), (V{10, 10}));
  EXPECT_EQ(Hint(), (V{19, 18}));
  EXPECT_EQ(Hint(), (V{10, 10}));
}

TEST_F(HintTest, APairPressOnTheLastCardResetsTheCursor) {
  SetUpTable({MakeCard(14, 1, 1), MakeCard(10, 1, 3), MakeCard(10, 2, 4), MakeCard(5, 1, 5)});
  Receive(Turn(8, 1, 0, {MakeCard(8, 1), MakeCard(8, 4)}));
  // The cursor is put on the last of four slots, where no pair can begin. That press raises
  // nothing and must not be taken for a hand that can't beat the table: it sends no pass, sets the
  // cursor to 0, and the next press finds the tens.
  client.cards.HintCursor = 3;
  EXPECT_TRUE(Hint().empty());
  EXPECT_EQ(client.cards.HintCursor, 0);
  EXPECT_TRUE(Plays().empty());
  EXPECT_EQ(Hint(), (V{10, 10}));
}

class DeclareTest : public PlayTest {
 protected:
  // The mask goes out as 16 bits, high byte first, one bit for each choice offered. Seat 1 is the
  // local player's.
  void Prompt(std::uint16_t mask, std::uint8_t seat = 1) {
    Packet p(cmd::kDeclarePrompt);
    p.Put(golden::kSeat, seat);
    p.PutU16Be(golden::kValue, mask);
    Receive(p);
  }
  // Takes all packets sent so far, as Plays() does, and returns the masks of the declarations
  // among them.
  std::vector<std::uint16_t> Declarations() {
    sim.RunFor(100);
    std::vector<std::uint16_t> out;
    for (const Packet& p : Sent()) {
      if (p.command() == cmd::kDeclare) out.push_back(p.GetU16Be(golden::kValue));
    }
    return out;
  }
  void Press(int index) {
    sim.Invoke([&] { client.MainForm.btnJiaofen[index]->onClick(); });
  }
};

// Buttons follow the mask's bits from the highest down, and a press sends its bit alone. 25 is 16
// + 8 + 1, so button 1 sends 8; 513 is 512 + 1, so button 0 sends 0x0200 and button 1 sends 1.
TEST_F(DeclareTest, APromptShowsItsButtonsAndSendsTheChosenBit) {
  struct Case {
    std::uint16_t mask;
    int press;
    std::uint16_t sent;
  };
  for (Case c : {Case{513, 1, 0x0001}, Case{513, 0, 0x0200}, Case{25, 1, 0x0008}, Case{3, 0, 0x0002}}) {
    SCOPED_TRACE(c.mask);
    // Each row gets a table of its own, so no clock or button is left over from the row before.
    Table table;
    auto& [s, cl] = table;
    table.Launch();
    table.LogIn();
    cl.table.Players[0].seatMask = 1;
    s.peer.TakePackets();
    Packet p(cmd::kDeclarePrompt);
    p.Put(golden::kSeat, 1);
    p.PutU16Be(golden::kValue, c.mask);
    s.peer.Send(p);
    s.RunFor(100);
    EXPECT_TRUE(cl.MainForm.Time_Img->visible()) << "the bidding clock runs";
    // The client is captured by an initializer because a structured binding can't be captured
    // directly before C++20.
    s.Invoke([&, &cl = cl] { cl.MainForm.btnJiaofen[c.press]->onClick(); });
    s.RunFor(100);
    auto out = s.peer.TakePackets();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].command(), cmd::kDeclare);
    EXPECT_EQ(out[0].Get(6), 1);
    EXPECT_EQ(out[0].GetU16Be(golden::kValue), c.sent);
    EXPECT_FALSE(cl.MainForm.btnJiaofen[0]->visible());
    EXPECT_FALSE(cl.MainForm.Time_Img->visible());
  }
}

// Places are 80 apart: 440, 520 and 600. The second prompt comes while the first is unanswered and
// must bring up the third button.
TEST_F(DeclareTest, ButtonPlacesAndPictures) {
  SetUpTable(kHand);
  Prompt(513);
  auto& b = client.MainForm.btnJiaofen;
  EXPECT_EQ(b[0]->left(), 440);
  EXPECT_EQ(b[0]->picture(), 446) << "天揪";
  EXPECT_EQ(b[1]->left(), 520);
  EXPECT_EQ(b[1]->picture(), 184) << "过";
  EXPECT_FALSE(b[2]->visible());
  Prompt(25);
  EXPECT_TRUE(b[2]->visible());
  EXPECT_EQ(b[2]->left(), 600);
  EXPECT_FALSE(b[3]->visible());
}

// Seat 4 is another player's, so neither the buttons nor the bidding clock may start here.
TEST_F(DeclareTest, APromptForAnotherSeatChangesNothing) {
  SetUpTable(kHand);
  Prompt(513, 4);
  EXPECT_FALSE(client.MainForm.btnJiaofen[0]->visible());
  EXPECT_FALSE(client.cards.BidClockOn);
}

// Two- and three-button prompts alike: the clock presses 过, never 投降.
class DeclareTimeOutTest : public DeclareTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(DeclareTimeOutTest, TheClockPassesForAPlayerWhoOnlyWaits) {
  SetUpTable(kHand);
  Prompt(GetParam());
  // With the 100 ms in Prompt and in each Declarations call, nothing may be sent by 8.7 seconds
  // after the prompt, and the pass must be out by 9.8.
  sim.RunFor(8500);
  EXPECT_TRUE(Declarations().empty());
  sim.RunFor(1000);
  EXPECT_EQ(Declarations(), std::vector<std::uint16_t>{1});
}

// All these masks are odd: bit 1 is the pass, which the clock can press only when it is offered.
INSTANTIATE_TEST_SUITE_P(Masks, DeclareTimeOutTest, ::testing::Values(513, 3, 25, 13, 11));

// The server may end the bidding before the eight seconds are over (its own clock ran out first).
// The play that follows runs its clock alone: the two clocks share one counter.
TEST_F(DeclareTest, ThePlayClockEndsAnUnansweredBiddingClock) {
  SetUpTable(kHand);
  Prompt(513);
  sim.RunFor(3000);
  Receive(Turn(2, 4, 1, {}, 20));  // the first report: another seat opens
  EXPECT_FALSE(client.cards.BidClockOn);
  EXPECT_FALSE(client.MainForm.btnJiaofen[0]->visible());
  EXPECT_FALSE(client.MainForm.btnJiaofen[1]->enabled());
  // Twenty less five gives 15. Were the bidding clock still counting as well, the shared counter
  // would fall faster.
  sim.RunFor(5000);
  EXPECT_EQ(client.MainForm.Number->caption(), "15") << "one second per second";
  // By now about 18 seconds have passed since the prompt, far beyond the bidding clock's eight.
  sim.RunFor(10000);
  EXPECT_TRUE(Declarations().empty()) << "no late declaration in the middle of the play";
}

// Whenever a prompt comes within the pump's second, its clock shows 8 for a whole second first.
TEST_F(DeclareTest, TheBiddingClockCountsAWholeFirstSecond) {
  SetUpTable(kHand);
  // The offsets move each prompt to another point within the second. Its clock must still show 8
  // at 900 ms after the prompt and 7 at 1200 ms.
  for (int offset : {0, 250, 500, 750}) {
    SCOPED_TRACE(offset);
    sim.RunFor(offset);
    Prompt(513);  // arrives within these 100 ms
    sim.RunFor(800);
    EXPECT_EQ(client.MainForm.Number->caption(), "8");
    sim.RunFor(300);
    EXPECT_EQ(client.MainForm.Number->caption(), "7");
    // Answering ends this bidding clock, so the next pass starts with none running.
    sim.Invoke([&] { client.MainForm.btnJiaofen[1]->onClick(); });
  }
}

// While one button is highlighted, moving onto another changes nothing. The canvas must first see
// the mouse, which restores face 436 on button 0; only then does button 1 go from 434 to 435.
TEST_F(DeclareTest, HoverNeedsTheCanvasBetweenTwoButtons) {
  SetUpTable(kHand);
  Prompt(25);
  auto& b = client.MainForm.btnJiaofen;
  btnJiaofen_MouseMove(client, 0);
  EXPECT_EQ(b[0]->picture(), 437) << "宣 highlighted";
  btnJiaofen_MouseMove(client, 1);
  EXPECT_EQ(b[1]->picture(), 434) << "投降 keeps its normal face";
  client.MainForm.Pic1->onMouseMove({});
  EXPECT_EQ(b[0]->picture(), 436);
  btnJiaofen_MouseMove(client, 1);
  EXPECT_EQ(b[1]->picture(), 435);
}

}  // namespace
}  // namespace jj::test
