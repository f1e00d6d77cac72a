// Event sounds: wave files below the shared sound folder beside the program, played through the
// platform's sound device at full volume.
#pragma once

#include <string>
#include <string_view>

namespace jj {

class Client;

// The file of a path below the shared sound folder (../common beside the program folder).
std::string SoundPath(const Client& client, std::string_view relativePath);
// Plays a wave file once, e.g. "pk/sys020.wav".
void PlaySoundEffect(Client& client, std::string_view relativePath);
// The clock's warning below six seconds.
void PlayClockWarning(Client& client);

}  // namespace jj
