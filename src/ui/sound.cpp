#include "ui/sound.h"

#include "client.h"

namespace jj {

void PlaySoundEffect(Client& client, std::string_view relativePath) { client.ui.lastSoundEffect = relativePath; }
void PlayClockWarning(Client&) {}

}  // namespace jj
