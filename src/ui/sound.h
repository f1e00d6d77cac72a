// Sound, voices and music: one sound at a time through the platform's device, from wave files in
// the shared folder beside the program (../common). A device that fails leaves the table silent
// and switches the countdown warning off; a file that cannot be played costs that sound only.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace jj {

struct TableFace;

struct SoundState {
  bool BackgroundSoundOn = true;
  bool EffectsOn = true;
  bool CountdownSoundOn = true;  // also: the device works
  bool AltBackground = false;    // the second table cloth, full-size table only
  // The spoken mode's pace and its silence while the table is not the active window; as they are, and
  // as they were at the sound settings' last OK or Cancel.
  int SpokenPace = Announcer::kNormalPace;
  bool SpokenQuietWhenAway = false;
  int settledPace = Announcer::kNormalPace;
  bool settledQuietWhenAway = false;
  // Entries 1 to 6: the background loop, four the table does not play, the countdown warning.
  std::array<std::string, 7> SoundFiles{};
  std::string VoiceFolder;
};

inline constexpr int kFullVolume = 3000;
inline constexpr int kBackgroundSound = 1;
inline constexpr int kCountdownSound = 6;

// The file of a path below the shared sound folder.
std::string SoundPath(const TableFace& client, std::string_view relativePath);
void BuildSoundFiles(TableFace& client);
void OpenSoundDevice(TableFace& client);
void PlaySoundFile(TableFace& client, const std::string& path, bool loop);
void StopSound(TableFace& client);
// 0 to 3000: 3000 is full volume, 0 is 30 dB down; other values change nothing.
void SetSoundVolume(TableFace& client, int volume);

// The table window's load: the flags, the files, the device and the start-up background sound,
// which TimerMusic ends half a second later.
void StartSound(TableFace& client);
void TimerMusic_Timer(TableFace& client);
// The table closes: the sound that plays stops.
void StopSoundForClose(TableFace& client);

// An event sound, e.g. "pk/sys020.wav", while the effects are on.
void PlaySoundEffect(TableFace& client, std::string_view relativePath);
// A voice line, e.g. "tessmar/v27103a4.wav": heard whether or not the effects are on.
void PlayVoice(TableFace& client, std::string_view relativePath);
// The clock's warning below six seconds, while the countdown warning is on.
void PlayClockWarning(TableFace& client);
// The background loop from its start.
void PlayBackground(TableFace& client);

}  // namespace jj
