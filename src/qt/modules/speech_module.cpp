// The spoken mode's voice over speech-dispatcher, which speaks with the desktop's synthesizer.
#include <libspeechd.h>

#include "qt/modules/module_api.h"

namespace jj::qt {

extern "C" {

__attribute__((visibility("default"))) void* jj_speech_open_v1() {
  // Threaded: saying queues the text and returns; the service speaks it in turn.
  SPDConnection* voice = spd_open("jinjiu", "table", nullptr, SPD_MODE_THREADED);
  if (!voice) return nullptr;
  spd_set_language(voice, "zh");
  return voice;
}

__attribute__((visibility("default"))) void jj_speech_say_v1(void* voice, const char* text) {
  if (voice && text) spd_say(static_cast<SPDConnection*>(voice), SPD_MESSAGE, text);
}

__attribute__((visibility("default"))) void jj_speech_hush_v1(void* voice) {
  // Only this connection's messages: another program's speech is not ours to stop.
  if (voice) spd_cancel(static_cast<SPDConnection*>(voice));
}

__attribute__((visibility("default"))) void jj_speech_rate_v1(void* voice, int rate) {
  if (voice) spd_set_voice_rate(static_cast<SPDConnection*>(voice), rate < -100 ? -100 : rate > 100 ? 100 : rate);
}

__attribute__((visibility("default"))) void jj_speech_close_v1(void* voice) {
  if (voice) spd_close(static_cast<SPDConnection*>(voice));
}

}  // extern "C"

}  // namespace jj::qt
