// Sound on the table: the start-up sound, one sound at a time, the switches of the sound settings
// and what a failing device or a missing file does.
#include "ui/sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client_fixture.h"
#include "flow/selection.h"
#include "flow/toolbar.h"
#include "platform/codepage.h"
#include "ui/picture_ids.h"
#include "ui/sound_settings.h"

namespace jj::test {
namespace {

using Call = sim::SimSound::Call;

// Drives the client against a simulated sound device and compares the calls that device records. A
// test launches the client, usually goes on to AtTheTable for a dealt hand and an empty call list,
// then clicks cards or switches or sends packets and lets simulated time pass. What follows is
// read from the recorded calls, from the sound flags in client.ui.sound and from the marks in the
// settings window. Since the call list is shared, tests clear it just before the step they want to
// observe.
class SoundTest : public ClientTest {
 protected:
  std::string Common(const std::string& relative) { return SoundPath(client, relative); }
  std::string Background() { return Common("music/majiang.wav"); }
  std::string Warning() { return Common("music/tishi.wav"); }

  // Past the start-up sound, with the table's own seat dealt a hand.
  void AtTheTable() {
    LaunchAndLogIn();
    // The start-up sound lasts half a second, so 600 ms is enough to be past it.
    sim.RunFor(600);
    client.table.Players[0].seatMask = 1;
    Packet deal(cmd::kDeal);
    deal.Put(golden::deal::kCount, 2);
    deal.PutU32Le(golden::deal::kCards, MakeCard(8, 4, 11));
    // Cards lie four bytes apart in the packet, so the second one starts at kCards + 4.
    deal.PutU32Le(golden::deal::kCards + 4, MakeCard(9, 4, 12));
    sim.peer.Send(deal);
    sim.RunFor(1000);
    // Drops the calls made by launching and dealing, so that later counts begin at zero.
    sim.soundDevice.calls.clear();
  }

  void ClickOwnCard() {
    // The handler gets the image index stored with the first card of the hand, so a hand must have
    // been set up before this is called.
    sim.Invoke([&] { cardImage0_MouseDown(client, client.table.Players[0].hand[0].imageIndex, {kLeftButton}); });
  }

  void ClickSwitch(int index) {
    sim.Invoke([&] { client.VosSet.Command2[static_cast<std::size_t>(index)]->onClick(); });
  }

  void OpenSettings() {
    // The same toolbar button also closes the window, so this may be called only while the window
    // is hidden. A failed assertion here leaves this helper but does not end the calling test.
    sim.Invoke([&] { client.MainForm.AnNiu[toolbar::kSound]->onClick(); });
    ASSERT_TRUE(client.VosSet.form.visible());
  }

  int Plays(const std::string& path) const {
    int n = 0;
    // The comparison adds 1 for an exact match of the path and 0 otherwise.
    for (const std::string& p : sim.soundDevice.Played()) n += p == path;
    return n;
  }

  // A line from the left neighbour that carries the voice code a4.
  Packet VoiceLine() {
    // Besides building the packet, this fills in the neighbour's player data, which supplies part
    // of the sound file's name.
    auto& left = client.table.PlayerInfos[1];
    left.nickname = "bob";
    // The file name is put together from these values and the packet: "27", "20", 3, 'a' and 4
    // give v27203a4.wav.
    left.voiceSet = "27";
    left.voiceNo = "20";
    left.voiceKind = 3;
    // Matches the seat byte put into the packet below, which ties the line to this player.
    client.table.Players[1].seatMask = 2;
    Packet p(cmd::kChat);
    p.Put(golden::kSeat, 2);
    p.Put(golden::chat::kVoice, 1);
    p.Put(golden::chat::kVoiceLetter, 'a');
    p.Put(golden::chat::kVoiceNumber, 4);
    p.PutBytes(golden::chat::kText, 200, codepage::FromUtf8("bob说道： 我先走一步！"));
    return p;
  }
};

TEST_F(SoundTest, TheStartUpSoundLastsHalfASecond) {
  Launch();
  // Volume 0 is full volume; lower settings are sent to the device as negative numbers.
  const std::vector<Call> startUp = {{Call::kOpen, {}, false, 0},
                                     {Call::kStop, {}, false, 0},
                                     {Call::kPlay, Background(), true},
                                     {Call::kVolume, {}, false, 0}};
  EXPECT_EQ(sim.soundDevice.calls, startUp);
  EXPECT_EQ(sim.soundDevice.Playing(), Background());
  // The two waits put the end of the sound between 450 and 550 ms.
  sim.RunFor(450);
  EXPECT_EQ(sim.soundDevice.Playing(), Background());
  sim.RunFor(100);
  EXPECT_EQ(sim.soundDevice.Playing(), "");
  sim.RunFor(5000);
  EXPECT_EQ(Plays(Background()), 1) << "it is not started again";
}

TEST_F(SoundTest, ACardClickWhileTheBackgroundPlaysStopsItForGood) {
  Launch();
  // There is no login or deal here, since the click has to come while the start-up sound still
  // plays. The hand is therefore set up directly: a card code, its image index, the count and a
  // visible image.
  client.table.Players[0].seatMask = 1;
  auto& slot = client.table.Players[0].hand[0];
  slot.code = MakeCard(8, 4, 11);
  slot.imageIndex = 0;
  client.table.Players[0].handCount = 1;
  client.MainForm.cardImage[0][0]->SetVisible(true);
  ClickOwnCard();
  // One sound plays at a time, so the card's sound takes the place of the background.
  EXPECT_EQ(sim.soundDevice.Playing(), Common("pk/sys020.wav"));
  sim.RunFor(3000);
  EXPECT_EQ(Plays(Background()), 1);
}

struct SwitchCase {
  const char* what;
  int switchedOff;  // sound_switch, or -1 for none
  // The sounds still expected with that switch off.
  bool effect, voice, warning;
};

class SoundSwitchTest : public SoundTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SoundSwitchTest, EachSoundHasItsOwnSwitch) {
  const SwitchCase& k = GetParam();
  AtTheTable();
  if (k.switchedOff >= 0) {
    OpenSettings();
    ClickSwitch(k.switchedOff);
  }
  // Clicking a switch can itself reach the device, as the background switch does, so the count
  // starts after the settings are done.
  sim.soundDevice.calls.clear();
  ClickOwnCard();
  sim.peer.Send(VoiceLine());
  sim.RunFor(100);
  sim.peer.Send(Turn(8, 1, 0, {}, 8));
  // With a countdown from 8, four seconds bring it to about 4. The warning starts at 5, so it has
  // had time to sound.
  sim.RunFor(4000);
  EXPECT_EQ(Plays(Common("pk/sys020.wav")), k.effect ? 1 : 0);
  EXPECT_EQ(Plays(Common("tessmar/v27203a4.wav")), k.voice ? 1 : 0) << "voice lines ignore the effects switch";
  EXPECT_EQ(Plays(Warning()) > 0, k.warning);
}

// Switching the background off leaves the three sounds checked here as they were; its own effect
// is covered by the Cancel test.
INSTANTIATE_TEST_SUITE_P(Switches, SoundSwitchTest,
                         ::testing::Values(SwitchCase{"all on", -1, true, true, true},
                                           SwitchCase{"effects off", sound_switch::kEffects, false, true, true},
                                           SwitchCase{"countdown off", sound_switch::kCountdown, true, true, false},
                                           SwitchCase{"background off", sound_switch::kBackground, true, true, true}));

TEST_F(SoundTest, TheWarningSoundsOnceASecondBelowSixSeconds) {
  AtTheTable();
  sim.peer.Send(Turn(8, 1, 0, {}, 8));
  // The extra 100 ms moves the samples away from the moment the countdown changes.
  sim.RunFor(100);
  std::vector<int> warnedAt;
  for (int second = 1; second <= 8; ++second) {
    const int before = Plays(Warning());
    sim.RunFor(1000);
    // Notes the countdown reached in a second during which the warning was played again. From 8,
    // the first two seconds end at 7 and 6 without a warning, and the third gives the 5 that opens
    // the expected list.
    if (Plays(Warning()) > before) warnedAt.push_back(client.cards.Countdown);
  }
  EXPECT_EQ(warnedAt, (std::vector<int>{5, 4, 3, 2, 1, 0}));
}

TEST_F(SoundTest, AMissingDeviceLeavesTheTableSilentWithTheWarningOff) {
  // Must be set before the launch, because the device is opened during it.
  sim.soundDevice.missing = true;
  Launch();
  EXPECT_FALSE(client.ui.sound.CountdownSoundOn);
  EXPECT_EQ(sim.soundDevice.calls.front().kind, Call::kOpen);
  EXPECT_EQ(Plays(Background()), 0) << "no start-up sound without a device";
  // Logging in must still work without sound, and the program must not end.
  LaunchAndLogIn();
  EXPECT_FALSE(sim.ended());
}

TEST_F(SoundTest, ADeviceFailureSwitchesTheWarningOffButAMissingFileDoesNot) {
  AtTheTable();
  // The missing file comes first while the flag is still on. After a device failure the flag is
  // off, and the test could no longer tell that a missing file leaves it alone.
  sim.soundDevice.unplayable.insert(Common("pk/sys020.wav"));
  ClickOwnCard();
  EXPECT_TRUE(client.ui.sound.CountdownSoundOn);
  EXPECT_EQ(sim.soundDevice.Playing(), "");
  sim.soundDevice.failing = true;
  ClickOwnCard();
  EXPECT_FALSE(client.ui.sound.CountdownSoundOn);
}

TEST_F(SoundTest, VolumeRunsFromThirtyDecibelsDownToFull) {
  Launch();
  struct Case {
    int volume;
    std::vector<Call> calls;
  };
  // The device gets the setting minus 3000, in hundredths of a decibel: 3000 gives 0, 1500 gives
  // -1500 and 0 gives -3000, which is 30 dB down. Values just outside 0 to 3000 must not reach the
  // device at all.
  const Case cases[] = {
      {3000, {{Call::kVolume, {}, false, 0}}},
      {1500, {{Call::kVolume, {}, false, -1500}}},
      {0, {{Call::kVolume, {}, false, -3000}}},
      {-1, {}},
      {3001, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.volume);
    sim.soundDevice.calls.clear();
    SetSoundVolume(client, k.volume);
    EXPECT_EQ(sim.soundDevice.calls, k.calls);
  }
}

TEST_F(SoundTest, CancelSwitchesTheMarkedSettingsBackWithTheirEffects) {
  AtTheTable();
  OpenSettings();
  ClickSwitch(sound_switch::kBackground);
  EXPECT_FALSE(client.ui.sound.BackgroundSoundOn);
  // The switch works at once, without waiting for OK: the music stops on the click.
  EXPECT_EQ(sim.soundDevice.calls.back().kind, Call::kStop);
  ClickSwitch(sound_switch::kEffects);
  ClickSwitch(sound_switch::kEffects);  // clicked twice: back as it was, no mark
  ClickSwitch(sound_switch::kCountdown);
  // A mark means that the setting differs from when the window was opened, so the background has
  // one and the effects, clicked twice, have none.
  EXPECT_TRUE(client.VosSet.Mark[sound_switch::kBackground]->visible());
  EXPECT_FALSE(client.VosSet.Mark[sound_switch::kEffects]->visible());
  sim.soundDevice.calls.clear();

  // Command1[1] is Cancel and Command1[0] is OK. Cancel flips the marked settings, so the unmarked
  // effects must stay on.
  sim.Invoke([&] { client.VosSet.Command1[1]->onClick(); });
  EXPECT_FALSE(client.VosSet.form.visible());
  EXPECT_TRUE(client.ui.sound.BackgroundSoundOn);
  EXPECT_TRUE(client.ui.sound.EffectsOn);
  EXPECT_TRUE(client.ui.sound.CountdownSoundOn);
  const std::vector<Call> restarted = {{Call::kPlay, Background(), true}, {Call::kVolume, {}, false, 0}};
  EXPECT_EQ(sim.soundDevice.calls, restarted) << "the background starts again from its start";
  for (const Control* mark : client.VosSet.Mark) EXPECT_FALSE(mark->visible());
}

TEST_F(SoundTest, OkKeepsTheChanges) {
  AtTheTable();
  OpenSettings();
  ClickSwitch(sound_switch::kEffects);
  sim.Invoke([&] { client.VosSet.Command1[0]->onClick(); });
  EXPECT_FALSE(client.ui.sound.EffectsOn);
  // Opening again also proves that OK had closed the window, as the button would otherwise hide it
  // and the helper's assertion would fail.
  OpenSettings();
  for (const Control* mark : client.VosSet.Mark) EXPECT_FALSE(mark->visible()) << "OK took the marks away";
  // The button's picture must follow the setting that was kept: effects off.
  EXPECT_EQ(client.VosSet.Command2[sound_switch::kEffects]->picture(), client.ui.pictures.DialogButtonPictures[5]);
}

// Only OK and Cancel end what was switched: closed another way, the window comes back with its marks,
// and Cancel still switches them back.
struct CloseCase {
  // Also becomes part of the test's name through the generator below, so it may hold letters,
  // digits and underscores but no spaces.
  const char* how;
  void (*close)(Client&);
};

class SoundSettingsCloseTest : public SoundTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SoundSettingsCloseTest, ClosedWithoutOkOrCancelTheSwitchesStayMarked) {
  AtTheTable();
  OpenSettings();
  ClickSwitch(sound_switch::kBackground);
  // The music has to be off before the window closes; otherwise the check after Cancel would prove
  // nothing.
  ASSERT_FALSE(client.ui.sound.BackgroundSoundOn);
  sim.Invoke([&] { GetParam().close(client); });
  ASSERT_FALSE(client.VosSet.form.visible());
  OpenSettings();
  EXPECT_TRUE(client.VosSet.Mark[sound_switch::kBackground]->visible());
  // Leaves just what Cancel starts to be counted, so one play of the background is expected.
  sim.soundDevice.calls.clear();
  sim.Invoke([&] { client.VosSet.Command1[1]->onClick(); });
  EXPECT_TRUE(client.ui.sound.BackgroundSoundOn) << "Cancel switched the music back on";
  EXPECT_EQ(Plays(Background()), 1);
  for (const Control* mark : client.VosSet.Mark) EXPECT_FALSE(mark->visible());
}

INSTANTIATE_TEST_SUITE_P(Closes, SoundSettingsCloseTest,
                         ::testing::Values(CloseCase{"ToolbarButton",
                                                     [](Client& c) { c.MainForm.AnNiu[toolbar::kSound]->onClick(); }},
                                           CloseCase{"HideKey",
                                                     [](Client& c) {
                                                       int key = vk::kF1;
                                                       // The key goes to the main form, not to the settings
                                                       // window.
                                                       c.MainForm.form.onKeyDown(key, 0);
                                                     }}),
                         [](const auto& info) { return std::string(info.param.how); });

TEST_F(SoundTest, TheClothSwitchRepaintsTheFullSizeTableOnly) {
  struct Case {
    ScreenSize screen;
    bool offered;
  };
  for (const Case& k : {Case{{1280, 1024}, true}, Case{{800, 600}, false}}) {
    SCOPED_TRACE(k.screen.width);
    // Each screen size gets a table of its own, separate from the fixture's client.
    Table t(k.screen);
    t.Launch();
    auto& c = t.client;
    c.MainForm.AnNiu[toolbar::kSound]->onClick();
    Control& cloth = *c.VosSet.Command2[sound_switch::kCloth];
    EXPECT_EQ(cloth.visible(), k.offered);
    const int before = c.MainForm.Pic1->picture();
    // The handler is called even when the button is hidden. On the small screen it must change
    // neither the flag nor the picture.
    cloth.onClick();
    EXPECT_EQ(c.ui.sound.AltBackground, k.offered);
    EXPECT_EQ(c.MainForm.Pic1->picture(), k.offered ? kPictureTableFullAlt : before);
    if (k.offered) {
      // The front of zOrder is the rearmost control. After the new picture is set, the canvas must
      // still be there, or it would cover the other controls.
      EXPECT_EQ(c.MainForm.form.zOrder().front(), c.MainForm.Pic1) << "the canvas stays behind everything";
    }
    // Cancel takes the cloth back as well, so the first picture returns.
    c.VosSet.Command1[1]->onClick();
    EXPECT_EQ(c.MainForm.Pic1->picture(), before);
  }
}

TEST_F(SoundTest, TheCountdownSwitchTellsThePlugIn) {
  // Static, so that the lambda below can reach it without a capture. It outlives the test and is
  // therefore emptied first.
  static std::vector<std::pair<int, int>> states;
  states.clear();
  AtTheTable();
  PluginApi api;
  api.rec_state = [](std::int32_t kind, std::int32_t on) { states.emplace_back(kind, on); };
  client.plugin.Attach(api);
  OpenSettings();
  ClickSwitch(sound_switch::kEffects);
  ClickSwitch(sound_switch::kCountdown);
  // One report is expected, kind 1 with the state 0 for off. The click on the effects switch
  // before it must not add another.
  EXPECT_EQ(states, (std::vector<std::pair<int, int>>{{1, 0}}));
}

TEST_F(SoundTest, ClosingTheTableStopsTheSound) {
  AtTheTable();
  sim.soundDevice.calls.clear();
  sim.Invoke([&] { client.MainForm.form.Unload(); });
  // Closing makes exactly one call to the device, a stop.
  EXPECT_EQ(sim.soundDevice.calls, (std::vector<Call>{{Call::kStop, {}, false, 0}}));
}

}  // namespace
}  // namespace jj::test
