// What the client's separately loaded parts export. Each is a shared library in the program
// folder, built with the client, loaded by absolute path only when first needed: a table that
// never plays a sound or shows a web page pays nothing for the libraries behind them.
#pragma once

#include <atomic>
#include <string>

class QWidget;

namespace jj::qt {

inline constexpr const char* kSoundModuleFile = "jinjiu-sound.so";
inline constexpr const char* kWebModuleFile = "jinjiu-web.so";
inline constexpr const char* kSpeechModuleFile = "jinjiu-speech.so";

// The sound device's work, done on the sound thread: created there, every call made there.
class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  // Finds the output device; sets the failed flag when there is none.
  virtual void Open() = 0;
  virtual void Play(const std::string& path, bool loop) = 0;
  virtual void Stop() = 0;
  virtual void SetVolume(double linear) = 0;
};
// The flag outlives the backend; the backend sets it once the device is missing or broke.
using SoundBackendCreate = SoundBackend* (*)(std::atomic<bool>* failed);
inline constexpr const char* kSoundBackendCreate = "jj_sound_backend_create_v1";

// A web view child of the parent; loaded(context, ok) follows every navigation.
using WebViewCreate = QWidget* (*)(QWidget* parent, void (*loaded)(void* context, bool ok), void* context);
// Navigates a view made by WebViewCreate to a UTF-8 address.
using WebViewLoad = void (*)(QWidget* view, const char* address);
inline constexpr const char* kWebViewCreate = "jj_web_view_create_v1";
inline constexpr const char* kWebViewLoad = "jj_web_view_load_v1";

// A voice of the desktop's speech service: opened once, then each UTF-8 text is queued to be said.
// Open gives nullptr when the service cannot be reached; Hush drops what is being said and queued.
using SpeechOpen = void* (*)();
using SpeechSay = void (*)(void* voice, const char* text);
using SpeechHush = void (*)(void* voice);
using SpeechClose = void (*)(void* voice);
inline constexpr const char* kSpeechOpen = "jj_speech_open_v1";
inline constexpr const char* kSpeechSay = "jj_speech_say_v1";
inline constexpr const char* kSpeechHush = "jj_speech_hush_v1";
inline constexpr const char* kSpeechClose = "jj_speech_close_v1";
// The voice's rate, -100 (slowest) to 100 (fastest), 0 the service's own.
using SpeechRate = void (*)(void* voice, int rate);
inline constexpr const char* kSpeechRate = "jj_speech_rate_v1";

}  // namespace jj::qt
