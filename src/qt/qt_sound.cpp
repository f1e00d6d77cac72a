/*
 * Plays sounds through a backend that lives on a worker thread. Open starts the thread and queues
 * the load on a context object there; later requests are queued on the same object, so they run
 * behind the load and in order. The load itself waits for a permit that AllowLoading or the
 * destructor gives. A shared failure flag carries trouble back, so a caller learns what was known
 * when it asked, not how the playing went.
 */
#include "qt/qt_sound.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <utility>

#include "qt/modules/module_api.h"
#include "qt/qt_platform.h"

namespace jj::qt {

QtSound::QtSound(std::string modulePath, bool echo)
    : modulePath_(std::move(modulePath)), echo_(echo), failed_(std::make_shared<std::atomic<bool>>(false)) {}

QtSound::~QtSound() {
  if (!thread_) return;
  // A sound thread still waiting to load must get through its queue, without loading.
  closing_ = true;
  // Comes after closing_ is set, so a loader woken by this permit sees the flag and makes no
  // backend. Without the permit the blocking call below would wait for ever behind the loader.
  AllowLoading();
  QMetaObject::invokeMethod(
      context_,
      [this] {
        delete backend_;
        backend_ = nullptr;
        // The library stays mapped: Qt may still hold metadata of its classes.
      },
      Qt::BlockingQueuedConnection);
  thread_->quit();
  thread_->wait();
  // The thread has finished by now, so no event for the context can still be running.
  delete context_;
}

template <typename F>
void QtSound::OnSoundThread(F&& work) {
  // backend_ is tested when the work runs, not when it is queued: the load may still be ahead of
  // it.
  QMetaObject::invokeMethod(
      context_,
      [this, work = std::forward<F>(work)]() mutable {
        if (backend_) work(*backend_);
      },
      Qt::QueuedConnection);
}

bool QtSound::Open() {
  if (thread_) return !failed_->load();
  thread_ = std::make_unique<QThread>();
  thread_->setObjectName("sound");
  context_ = new QObject;
  context_->moveToThread(thread_.get());
  thread_->start();
  QMetaObject::invokeMethod(
      context_,
      [this] {
        mayLoad_.acquire();
        if (closing_) return;
        const bool absolute = !modulePath_.empty() && modulePath_.front() == '/';
        // A path that is not absolute counts as a failed load; dlopen would look up a bare name in
        // the library folders.
        module_ = absolute ? ::dlopen(modulePath_.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
        auto create = module_ ? reinterpret_cast<SoundBackendCreate>(::dlsym(module_, kSoundBackendCreate)) : nullptr;
        if (!create) {
          failed_->store(true);
          return;
        }
        backend_ = create(failed_.get());
        backend_->Open();
      },
      Qt::QueuedConnection);
  // True means that the load is queued; a failure shows in the later calls.
  return true;
}

void QtSound::AllowLoading() {
  // A second call must not give a second permit.
  if (std::exchange(loadAllowed_, true)) return;
  mayLoad_.release();
}

SoundResult QtSound::Play(const std::string& path, bool loop) {
  const SoundResult result = PlayOnDevice(path, loop);
  if (echo_) {
    const char* outcome = result == SoundResult::kPlayed           ? "played"
                          : result == SoundResult::kFileUnplayable ? "no such file"
                                                                   : "no sound device";
    WriteLine(stdout, "client: sound " + path + ": " + outcome + "\n");
  }
  return result;
}

SoundResult QtSound::PlayOnDevice(const std::string& path, bool loop) {
  if (!thread_ || failed_->load()) return SoundResult::kDeviceFailed;
  // Queued before the file is checked, so the backend hears of a missing file too.
  OnSoundThread([path, loop](SoundBackend& b) { b.Play(path, loop); });
  if (path.empty() || !QFileInfo(QString::fromStdString(path)).isFile()) return SoundResult::kFileUnplayable;
  return SoundResult::kPlayed;
}

bool QtSound::Stop() {
  if (!thread_ || failed_->load()) return false;
  OnSoundThread([](SoundBackend& b) { b.Stop(); });
  return true;
}

bool QtSound::SetVolume(int hundredthsOfDb) {
  if (!thread_ || failed_->load()) return false;
  // Decibels to an amplitude factor: 0 gives 1.0, -2000 (-20 dB) gives 0.1.
  const double linear = std::pow(10.0, hundredthsOfDb / 2000.0);
  OnSoundThread([linear](SoundBackend& b) { b.SetVolume(linear); });
  return true;
}

}  // namespace jj::qt
