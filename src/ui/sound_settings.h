// The sound settings window VosSet: five switches that act at once, each with a mark while it
// differs from how it was at the last OK or Cancel; OK keeps the changes, Cancel switches the marked
// ones back.
#pragma once

#include <array>
#include <string_view>

#include "platform/forms.h"
#include "ui/form_table.h"

namespace jj {

struct TableFace;

namespace sound_switch {
enum Switch : int {
  kBackground,  // the background loop
  kEffects,     // the event sounds
  kCountdown,   // the clock's warning
  kCloth,       // the second table cloth, full-size table only
  kSpoken,      // the spoken mode: the table's news said aloud
  kCount
};
}  // namespace sound_switch

// The spoken mode's own settings, in their rows below the switches.
namespace speech_setting {
enum Setting : int {
  kPace,       // slow, normal or fast; Space goes round them
  kQuietAway,  // nothing is said while another program is the active one
  kCount
};
}  // namespace speech_setting

struct SoundSettingsForm {
  explicit SoundSettingsForm(Desktop& d) : form(d, "VosSet") {}
  static FormTable<SoundSettingsForm> Table();
  Form form;
  std::array<Control*, sound_switch::kCount> Image1{};    // the switches' names
  std::array<Control*, sound_switch::kCount> Command2{};  // the switches
  std::array<Control*, sound_switch::kCount> Mark{};      // shown while the switch was changed
  std::array<Control*, 2> Command1{};                     // OK and Cancel
  std::array<bool, sound_switch::kCount> changed{};
  std::array<Control*, speech_setting::kCount> SpeechName{};
  std::array<Control*, speech_setting::kCount> SpeechSetting{};
  std::array<Control*, speech_setting::kCount> SpeechMark{};  // shown while it differs from the last OK or Cancel
};

void CreateSoundSettingsForm(SoundSettingsForm& settings);
// The name by a switch, as the window shows it: "游戏音效".
std::string_view SoundSwitchName(int index);

// Faces and places as the window opens, marks kept; the cloth switch only at the full size.
void LoadSoundSettings(TableFace& client);
void VosSet_Command2_Click(TableFace& client, int index);
// OK (0) keeps the changes, Cancel (1) switches the marked ones back; both close the window.
void VosSet_Command1_Click(TableFace& client, int index);
// The spoken mode's switch shows the mode, however it was changed.
void ShowSpokenSwitch(TableFace& client);
// A spoken mode's setting pressed: the pace goes to the next, the silence away switches; both at once.
void VosSet_SpeechSetting_Click(TableFace& client, int index);

}  // namespace jj
