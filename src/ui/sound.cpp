#include "ui/sound.h"

#include "client.h"

namespace jj {

namespace {

constexpr const char* kClockWarning = "music/tishi.wav";
constexpr int kFullVolume = 0;

}  // namespace

std::string SoundPath(const Client& client, std::string_view relativePath) {
  return client.platform.ProgramFolder() + "/../common/" + std::string(relativePath);
}

void PlaySoundEffect(Client& client, std::string_view relativePath) {
  SoundDevice& device = client.platform.sound();
  // A file that cannot be played costs that sound only.
  if (device.Play(SoundPath(client, relativePath), false)) device.SetVolume(kFullVolume);
}

void PlayClockWarning(Client& client) { PlaySoundEffect(client, kClockWarning); }

}  // namespace jj
