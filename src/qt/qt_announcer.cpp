/*
 * Sends each non-empty announcement to standard output when echo is on, to the reader callback if
 * one is set, and to a voice from the speech module. The first SetSpoken(true) opens that voice,
 * and turning speech off only hushes it, so turning it on again loads nothing. Pace and the quiet
 * setting can come before the voice exists, as both are stored.
 */
#include "qt/qt_announcer.h"

#include <QAccessible>
#include <QGuiApplication>
#include <string>

#include "qt/modules/module_api.h"
#include "qt/qt_platform.h"

namespace jj::qt {

struct QtAnnouncer::Voice {
  std::unique_ptr<Module> module;
  SpeechSay say = nullptr;
  SpeechHush hush = nullptr;
  SpeechClose close = nullptr;
  SpeechRate rate = nullptr;
  void* handle = nullptr;
  // Runs before the members are destroyed, so the module is still held while close is called.
  ~Voice() {
    if (close && handle) close(handle);
  }
};

QtAnnouncer::QtAnnouncer(QtPlatform& platform) : platform_(platform), echo_(EchoRequested()) {}

// The connection's context is qApp, not this object, so without the disconnect the lambda could
// run on a destroyed announcer.
QtAnnouncer::~QtAnnouncer() { QObject::disconnect(awayWatch_); }

void QtAnnouncer::Announce(std::string_view text) {
  if (text.empty()) return;
  if (echo_) WriteLine(stdout, "client: announce: " + std::string(text) + "\n");
  if (reader_) reader_(text);
  // The copy adds the terminating null that a string_view need not have.
  if (spoken_ && voice_ && !Away()) voice_->say(voice_->handle, std::string(text).c_str());
}

bool QtAnnouncer::Away() const {
  return quietWhenAway_ && QGuiApplication::applicationState() != Qt::ApplicationActive;
}

void QtAnnouncer::SetSpokenPace(int pace) {
  pace_ = pace;
  ApplyPace();
}

void QtAnnouncer::ApplyPace() {
  static constexpr int kRates[] = {-50, 0, 50};
  // The pace is the index, so 0 gives -50; a pace out of range leaves the rate alone.
  if (voice_ && voice_->rate && pace_ >= kSlowPace && pace_ <= kFastPace) voice_->rate(voice_->handle, kRates[pace_]);
}

void QtAnnouncer::SetQuietWhenAway(bool on) {
  quietWhenAway_ = on;
  // One connection is enough: Away() reads the current setting at each change.
  if (awayWatch_) return;
  // What was being said stops when the player turns to another program.
  awayWatch_ = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [this](Qt::ApplicationState) {
    if (Away() && voice_) voice_->hush(voice_->handle);
  });
}

bool QtAnnouncer::Listening() const { return spoken_ || QAccessible::isActive(); }

void QtAnnouncer::SetSpoken(bool on) {
  spoken_ = on;
  if (echo_) WriteLine(stdout, std::string("client: spoken ") + (on ? "on" : "off") + "\n");
  // Off means quiet now, not once the queue has been said.
  if (!on && voice_) voice_->hush(voice_->handle);
  if (!on || voice_ || voiceFailed_) return;
  auto voice = std::make_unique<Voice>();
  voice->module = platform_.LoadModule(platform_.ProgramFolder() + "/" + kSpeechModuleFile);
  if (voice->module) {
    auto open = reinterpret_cast<SpeechOpen>(voice->module->Symbol(kSpeechOpen));
    voice->say = reinterpret_cast<SpeechSay>(voice->module->Symbol(kSpeechSay));
    voice->hush = reinterpret_cast<SpeechHush>(voice->module->Symbol(kSpeechHush));
    voice->close = reinterpret_cast<SpeechClose>(voice->module->Symbol(kSpeechClose));
    voice->rate = reinterpret_cast<SpeechRate>(voice->module->Symbol(kSpeechRate));
    // A missing rate function is tolerated; without any of the others the handle stays null.
    if (open && voice->say && voice->hush && voice->close) voice->handle = open();
  }
  if (!voice->handle) {
    // No speech service: the screen reader's part goes on, and the failure is not retried each time.
    voiceFailed_ = true;
    if (echo_) WriteLine(stdout, "client: spoken: no speech service\n");
    return;
  }
  voice_ = std::move(voice);
  ApplyPace();
}

}  // namespace jj::qt
