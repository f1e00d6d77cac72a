// Event sounds. The places that sound call these; the playback itself comes with the sound device.
#pragma once

#include <string_view>

namespace jj {

class Client;

// A wave file below the shared sound folder (../common beside the program), e.g. "pk/sys020.wav".
void PlaySoundEffect(Client& client, std::string_view relativePath);
// The clock's warning below six seconds.
void PlayClockWarning(Client& client);

}  // namespace jj
