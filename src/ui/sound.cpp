/*
 * Turns the table's sound requests into calls on the platform's device, gated by the flags in
 * client.ui.sound. StartSound sets those flags, builds the paths, opens the device and starts the
 * background loop, which TimerMusic_Timer later ends. A device failure from opening, playing,
 * stopping or setting the volume ends in Failed, so CountdownSoundOn doubles as the device's
 * state.
 */
#include "ui/sound.h"

#include "ui/table_face.h"

namespace jj {

namespace {

// Entry 0 is empty so that kBackgroundSound (1) and kCountdownSound (6) index the list directly;
// keep the order in step with them.
constexpr std::array<const char*, 7> kSoundFiles = {"",
                                                    "music/majiang.wav",
                                                    "music/dapai.wav",
                                                    "music/qupai.wav",
                                                    "music/xipai.wav",
                                                    "music/zhise.wav",
                                                    "music/tishi.wav"};

// Once the device failed the table stays silent, and says so by the countdown switch.
void Failed(TableFace& client) { client.ui.sound.CountdownSoundOn = false; }

void PlayAtFullVolume(TableFace& client, const std::string& path, bool loop = false) {
  PlaySoundFile(client, path, loop);
  SetSoundVolume(client, kFullVolume);
}

}  // namespace

std::string SoundPath(const TableFace& client, std::string_view relativePath) {
  return client.platform.ReadOnlyFolders().sounds + "/" + std::string(relativePath);
}

void BuildSoundFiles(TableFace& client) {
  auto& s = client.ui.sound;
  for (std::size_t i = 1; i < kSoundFiles.size(); ++i) s.SoundFiles[i] = SoundPath(client, kSoundFiles[i]);
  s.VoiceFolder = SoundPath(client, "tessmar/");
}

void OpenSoundDevice(TableFace& client) {
  if (!client.platform.sound().Open()) Failed(client);
}

void PlaySoundFile(TableFace& client, const std::string& path, bool loop) {
  // Only kDeviceFailed touches the flag; other results leave the switches as they are.
  if (client.platform.sound().Play(path, loop) == SoundResult::kDeviceFailed) Failed(client);
}

void StopSound(TableFace& client) {
  if (!client.platform.sound().Stop()) Failed(client);
}

void SetSoundVolume(TableFace& client, int volume) {
  if (volume < 0 || volume > kFullVolume) return;
  // The device takes an offset from full volume: 3000 becomes 0, 1000 becomes -2000, 0 becomes
  // -3000.
  if (!client.platform.sound().SetVolume(volume - kFullVolume)) Failed(client);
}

void StartSound(TableFace& client) {
  auto& s = client.ui.sound;
  // Set before the device opens, since Failed must be able to clear CountdownSoundOn afterwards.
  s.BackgroundSoundOn = s.EffectsOn = s.CountdownSoundOn = true;
  BuildSoundFiles(client);
  OpenSoundDevice(client);
  // Still true here only if the device opened.
  if (s.CountdownSoundOn) {
    StopSound(client);
    PlayBackground(client);
  }
  client.TimerMusic.Start();
}

void TimerMusic_Timer(TableFace& client) {
  // Stopped first, so the timer fires once per start.
  client.TimerMusic.Stop();
  // A request for no file: it ends the start-up sound and plays nothing.
  PlayAtFullVolume(client, "");
}

void StopSoundForClose(TableFace& client) {
  if (client.ui.sound.CountdownSoundOn) StopSound(client);
}

void PlaySoundEffect(TableFace& client, std::string_view relativePath) {
  if (client.ui.sound.EffectsOn) PlayAtFullVolume(client, SoundPath(client, relativePath));
}

void PlayVoice(TableFace& client, std::string_view relativePath) {
  PlayAtFullVolume(client, SoundPath(client, relativePath));
}

void PlayClockWarning(TableFace& client) {
  const auto& s = client.ui.sound;
  if (s.CountdownSoundOn) PlayAtFullVolume(client, s.SoundFiles[kCountdownSound]);
}

// Does not look at BackgroundSoundOn; callers decide that.
void PlayBackground(TableFace& client) { PlayAtFullVolume(client, client.ui.sound.SoundFiles[kBackgroundSound], true); }

}  // namespace jj
