/*
 * Lays out and drives the window of the sound and speech settings, where each press takes effect
 * at once. Cancel undoes in two ways: a switch has two states, so its changed flag tells whether
 * to flip it once more, while the pace and the silence are copied back from the settled values in
 * client.ui.sound. OK and Cancel both end in Close, which makes the present state the new
 * baseline. LoadSoundSettings only redraws from the state and leaves that baseline alone.
 */
#include "ui/sound_settings.h"

#include "ui/captions.h"
#include "ui/dialogs.h"
#include "ui/picture_ids.h"
#include "ui/pictures.h"
#include "ui/sound.h"
#include "ui/spoken.h"
#include "ui/table_face.h"

namespace jj {

namespace {

using S = SoundSettingsForm;
using enum ControlKind;

constexpr Look kButton{.stretch = true, .cursor = Cursor::kHand};
// In the order of the sound_switch values, which index it; a new switch needs its name at the same
// place.
constexpr const char* kNames[sound_switch::kCount] = {"背景音乐", "游戏音效", "倒计时提示", "桌面背景", "朗读播报"};
constexpr Look kName{.captions = kNames, .color = kDialogText, .fontSize = 11};
constexpr Look kMark{.caption = "●", .color = 0xC08000, .fontSize = 9};
constexpr double kButtonWidth = 65;
constexpr double kNameLeft = 28, kNameTop = 40, kNameWidth = 110, kNameHeight = 24, kRowStep = 52;
// The speech rows follow the last switch row: 40 + 5 * 52 = 300. Another switch moves them, the
// buttons and the dialog's height down by itself.
constexpr double kSpeechTop = kNameTop + static_cast<int>(sound_switch::kCount) * kRowStep;
// Two speech rows and a gap of 16 put OK and Cancel at 300 + 104 + 16 = 420, and the dialog's
// height at 466.
constexpr double kButtonsTop = kSpeechTop + static_cast<int>(speech_setting::kCount) * kRowStep + 16;
constexpr const char* kSpeechNames[speech_setting::kCount] = {"朗读语速", "后台静音"};
constexpr Look kSpeechName{.captions = kSpeechNames, .color = kDialogText, .fontSize = 11};
// The pace's word on a plate, as the rule notice's button; the silence has the switches' faces.
constexpr Look kPacePlate{.color = kDialogText, .backColor = 0xE8D9A8, .fontSize = 10, .align = Align::kCenter,
                          .cursor = Cursor::kHand};
// Indexed by SpokenPace itself, so the pace must stay within 0 to 2.
constexpr std::string_view kPaceWords[] = {"慢", "中", "快"};
constexpr double kDialogHeight = kButtonsTop + 46;
// A switch sits 20 right of its name and 3 below its top.
constexpr double kSwitchLeft = kNameLeft + kNameWidth + 20;

// clang-format off
constexpr ControlRow<S> kSoundSettings[] = {
    {"Image1", Array(sound_switch::kCount), kLabel, kOnForm,
     Stepped(kNameLeft, kNameTop, kNameWidth, kNameHeight, 0, kRowStep), kNoPicture, kShown, kName, Into<&S::Image1>},
    {"Command2", Array(sound_switch::kCount), kImage, kOnForm,
     Stepped(kSwitchLeft, kNameTop + 3, 64, 26, 0, kRowStep), kNoPicture, kShown, kButton, Into<&S::Command2>},
    {"Mark", Array(sound_switch::kCount), kLabel, kOnForm,
     Stepped(kSwitchLeft + 68, kNameTop + 7, 14, 16, 0, kRowStep), kNoPicture, kHidden, kMark, Into<&S::Mark>},
    {"SpeechName", Array(speech_setting::kCount), kLabel, kOnForm,
     Stepped(kNameLeft, kSpeechTop, kNameWidth, kNameHeight, 0, kRowStep), kNoPicture, kShown, kSpeechName,
     Into<&S::SpeechName>},
    {"SpeechSetting", Element(speech_setting::kPace), kLabel, kOnForm, At(kSwitchLeft, kSpeechTop + 3, 64, 26),
     kNoPicture, kShown, kPacePlate, Into<&S::SpeechSetting>},
    {"SpeechSetting", Element(speech_setting::kQuietAway), kImage, kOnForm,
     At(kSwitchLeft, kSpeechTop + kRowStep + 3, 64, 26), kNoPicture, kShown, kButton, Into<&S::SpeechSetting>},
    {"SpeechMark", Array(speech_setting::kCount), kLabel, kOnForm,
     Stepped(kSwitchLeft + 68, kSpeechTop + 7, 14, 16, 0, kRowStep), kNoPicture, kHidden, kMark, Into<&S::SpeechMark>},
    {"Command1", Element(0), kImage, kOnForm, At(28, kButtonsTop, kButtonWidth, 30), kPictureDialogOk, kShown,
     kButton, Into<&S::Command1>},
    {"Command1", Element(1), kImage, kOnForm, At(28 + 1.4 * kButtonWidth, kButtonsTop, kButtonWidth, 30),
     kPictureDialogCancel, kShown, kButton, Into<&S::Command1>},
};
// clang-format on

// DialogButtonPictures: a switch's on and off faces, and the cloth switch's two.
constexpr int kSwitchOn = 4, kSwitchOff = 5, kClothDefault = 6, kClothChange = 7;

// The word each face carries, in the order of the entries above.
constexpr std::string_view kFaceWords[] = {captions::kSwitchOn, captions::kSwitchOff, captions::kClothDefault,
                                           captions::kClothChange};

// A switch reads as its name and the word on its face, so a reader hears what Space did.
void ShowFace(TableFace& client, int index, int entry) {
  Control& button = *client.VosSet.Command2[static_cast<std::size_t>(index)];
  LoadResourcePicture(client, client.ui.pictures.DialogButtonPictures[static_cast<std::size_t>(entry)], button);
  // kFaceWords starts at the picture entry kSwitchOn, hence the subtraction: entry 6,
  // kClothDefault, takes word 6 - 4 = 2. An entry outside 4 to 7 would read past the words.
  button.SetAccessName(std::string(SoundSwitchName(index)) + " " +
                       std::string(kFaceWords[static_cast<std::size_t>(entry - kSwitchOn)]));
}

bool FullSizeTable(const TableFace& client) { return client.ui.ScaleX >= 1; }

// The cloth is painted into the canvas at its own size, behind everything.
void PaintCloth(TableFace& client) {
  Control& canvas = *client.MainForm.Pic1;
  canvas.SetPicture(client.ui.sound.AltBackground ? kPictureTableFullAlt : kPictureTableFull);
  // The canvas goes behind the other controls again after each change of cloth, or it could cover
  // them.
  client.MainForm.form.SendToBack(canvas);
}

// One switch's effect, the same whether the player clicked it or Cancel switches it back.
void Toggle(TableFace& client, int index) {
  // Each case flips its state from what it is now, so a second call undoes the first; Cancel
  // depends on that. The changed flags and marks are left to the callers.
  auto& s = client.ui.sound;
  switch (index) {
    case sound_switch::kBackground:
      s.BackgroundSoundOn = !s.BackgroundSoundOn;
      if (s.BackgroundSoundOn) {
        // The loop starts over from its beginning rather than resuming.
        PlayBackground(client);
      } else {
        // The device plays one sound at a time, so this ends whatever is sounding, not just the
        // loop.
        StopSound(client);
      }
      ShowFace(client, index, s.BackgroundSoundOn ? kSwitchOn : kSwitchOff);
      break;
    case sound_switch::kEffects:
      s.EffectsOn = !s.EffectsOn;
      ShowFace(client, index, s.EffectsOn ? kSwitchOn : kSwitchOff);
      break;
    case sound_switch::kCountdown:
      s.CountdownSoundOn = !s.CountdownSoundOn;
      ShowFace(client, index, s.CountdownSoundOn ? kSwitchOn : kSwitchOff);
      client.plugin.RecState(1, s.EffectsOn);
      break;
    case sound_switch::kSpoken:
      // The mode is kept by the announcer, not in SoundState, so the present value is asked of it
      // before flipping.
      SetSpokenMode(client, !client.platform.announcer().spoken());
      break;
    case sound_switch::kCloth:
      if (!FullSizeTable(client)) return;
      s.AltBackground = !s.AltBackground;
      PaintCloth(client);
      // The face names the cloth a press would bring, not the one lying there: with the second
      // cloth on, it offers the default.
      ShowFace(client, index, s.AltBackground ? kClothDefault : kClothChange);
      break;
    default:
      return;
  }
}

// The spoken mode's settings as they are, told to the voice and shown, each marked while it differs
// from the last OK or Cancel.
void ShowSpeechSettings(TableFace& client) {
  auto& d = client.VosSet;
  auto& s = client.ui.sound;
  Announcer& voice = client.platform.announcer();
  // The voice is told on every call, even when only the window opens or closes, so it cannot drift
  // from the state shown.
  voice.SetSpokenPace(s.SpokenPace);
  voice.SetQuietWhenAway(s.SpokenQuietWhenAway);
  Control& pace = *d.SpeechSetting[speech_setting::kPace];
  const std::string_view word = kPaceWords[static_cast<std::size_t>(s.SpokenPace)];
  pace.SetCaption(word);
  pace.SetAccessName(std::string(kSpeechNames[speech_setting::kPace]) + " " + std::string(word));
  Control& quiet = *d.SpeechSetting[speech_setting::kQuietAway];
  const int face = s.SpokenQuietWhenAway ? kSwitchOn : kSwitchOff;
  LoadResourcePicture(client, client.ui.pictures.DialogButtonPictures[static_cast<std::size_t>(face)], quiet);
  quiet.SetAccessName(std::string(kSpeechNames[speech_setting::kQuietAway]) + " " +
                      std::string(kFaceWords[static_cast<std::size_t>(face - kSwitchOn)]));
  // Compared with the settled value rather than counted in presses: three presses take the pace
  // round to where it began, and the mark goes out.
  d.SpeechMark[speech_setting::kPace]->SetVisible(s.SpokenPace != s.settledPace);
  d.SpeechMark[speech_setting::kQuietAway]->SetVisible(s.SpokenQuietWhenAway != s.settledQuietWhenAway);
}

void Close(TableFace& client) {
  auto& d = client.VosSet;
  d.changed.fill(false);
  for (Control* mark : d.Mark) mark->SetVisible(false);
  auto& s = client.ui.sound;
  // Must come before ShowSpeechSettings, which compares against these; otherwise its marks would
  // stay lit. After Cancel the values are already equal and the copy changes nothing.
  s.settledPace = s.SpokenPace;
  s.settledQuietWhenAway = s.SpokenQuietWhenAway;
  ShowSpeechSettings(client);
  d.form.Hide();
}

}  // namespace

FormTable<SoundSettingsForm> SoundSettingsForm::Table() { return kSoundSettings; }

std::string_view SoundSwitchName(int index) {
  // An index outside the switches gives an empty name instead of reading past the array.
  return index >= 0 && index < sound_switch::kCount ? kNames[index] : std::string_view{};
}

void CreateSoundSettingsForm(SoundSettingsForm& settings) { CreateDialog(settings, "音效设置", 260, kDialogHeight); }

void LoadSoundSettings(TableFace& client) {
  auto& d = client.VosSet;
  const auto& s = client.ui.sound;
  ShowFace(client, sound_switch::kBackground, s.BackgroundSoundOn ? kSwitchOn : kSwitchOff);
  ShowFace(client, sound_switch::kEffects, s.EffectsOn ? kSwitchOn : kSwitchOff);
  ShowFace(client, sound_switch::kCountdown, s.CountdownSoundOn ? kSwitchOn : kSwitchOff);
  // The cloth switch offers the other cloth: "更换" on the default one, "默认" on the second.
  const bool offersChange = s.AltBackground ? false : client.table.PlayerInfos[0].voiceSet != "00";
  ShowFace(client, sound_switch::kCloth, offersChange ? kClothChange : kClothDefault);
  ShowSpokenSwitch(client);
  ShowSpeechSettings(client);
  const bool full = FullSizeTable(client);
  // Name and switch are hidden together below full size, where a press on the cloth switch would
  // do nothing.
  d.Command2[sound_switch::kCloth]->SetVisible(full);
  d.Image1[sound_switch::kCloth]->SetVisible(full);
  // The marks stay: closed by the toolbar or the hide key, the window is not done until OK or Cancel.
}

void ShowSpokenSwitch(TableFace& client) {
  ShowFace(client, sound_switch::kSpoken, client.platform.announcer().spoken() ? kSwitchOn : kSwitchOff);
}

void VosSet_Command2_Click(TableFace& client, int index) {
  if (index < 0 || index >= sound_switch::kCount) return;
  // Toggle refuses the cloth here too, but without this check the changed flag would still flip
  // and mark a switch that did not move.
  if (index == sound_switch::kCloth && !FullSizeTable(client)) return;
  Toggle(client, index);
  auto& d = client.VosSet;
  bool& changed = d.changed[static_cast<std::size_t>(index)];
  // Holds whether the number of presses since the last OK or Cancel is odd. Effects switched off
  // and on again leave it false, so the mark goes out and Cancel passes the switch by.
  changed = !changed;
  d.Mark[static_cast<std::size_t>(index)]->SetVisible(changed);
}

void VosSet_Command1_Click(TableFace& client, int index) {
  // Any index but 1 counts as OK and goes straight to Close.
  if (index == 1) {
    for (int i = 0; i < sound_switch::kCount; ++i) {
      // Only switches with an odd number of presses are flipped back, each with its full effect: a
      // background loop that was switched off starts playing again.
      if (client.VosSet.changed[static_cast<std::size_t>(i)]) Toggle(client, i);
    }
    auto& s = client.ui.sound;
    // Copied back rather than toggled, since the pace has three values and one more step would not
    // undo it. Close then passes both to the voice.
    s.SpokenPace = s.settledPace;
    s.SpokenQuietWhenAway = s.settledQuietWhenAway;
  }
  Close(client);
}

void VosSet_SpeechSetting_Click(TableFace& client, int index) {
  auto& s = client.ui.sound;
  if (index == speech_setting::kPace) {
    // Goes slow, normal, fast and then slow again; the wrap keeps the value inside kPaceWords.
    s.SpokenPace = s.SpokenPace >= Announcer::kFastPace ? Announcer::kSlowPace : s.SpokenPace + 1;
  } else if (index == speech_setting::kQuietAway) {
    s.SpokenQuietWhenAway = !s.SpokenQuietWhenAway;
  } else {
    // An unknown index leaves before the redraw, with nothing changed.
    return;
  }
  ShowSpeechSettings(client);
}

}  // namespace jj
