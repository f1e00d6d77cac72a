#include "ui/sound.h"

#include "client.h"

namespace jj {

void PlaySoundEffect(Client&, std::string_view) {}
void PlayClockWarning(Client&) {}

}  // namespace jj
