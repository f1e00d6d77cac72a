// The real sound device: wave files played on a thread of their own by a backend that is loaded
// there, so that neither loading the sound libraries, nor opening the device, nor a slow sound
// server ever holds up the table.
#pragma once

#include <QSemaphore>
#include <atomic>
#include <memory>
#include <string>

#include "platform/platform.h"

class QObject;
class QThread;

namespace jj::qt {

class SoundBackend;

class QtSound : public SoundDevice {
 public:
  // The backend's library, by absolute path; loaded on the sound thread when the device opens.
  // With echo, every file asked for is written to standard output with what became of it, so that
  // an automated run can tell that an installed table finds its sounds.
  explicit QtSound(std::string modulePath, bool echo = false);
  ~QtSound() override;
  QtSound(const QtSound&) = delete;
  QtSound& operator=(const QtSound&) = delete;

  bool Open() override;
  // The backend's library loads only once this is called: the table calls it when its first window
  // is on the screen, as loading the sound libraries beside the start-up takes a core from it on a
  // small machine. What is asked of the device before waits on the sound thread, in order.
  void AllowLoading();
  SoundResult Play(const std::string& path, bool loop) override;
  bool Stop() override;
  bool SetVolume(int hundredthsOfDb) override;

 private:
  // Runs on the sound thread, in order, once the backend is there; dropped when it could not load.
  template <typename F>
  void OnSoundThread(F&& work);

  SoundResult PlayOnDevice(const std::string& path, bool loop);

  std::string modulePath_;
  bool echo_;
  // Set once the library or the device is missing or broke; read by the table.
  std::shared_ptr<std::atomic<bool>> failed_;
  QSemaphore mayLoad_;  // its one permit, given once loading is allowed, is the sound thread's to take
  bool loadAllowed_ = false;
  std::atomic<bool> closing_{false};  // the device closes before it was loaded: no loading then
  std::unique_ptr<QThread> thread_;
  QObject* context_ = nullptr;        // lives on thread_
  SoundBackend* backend_ = nullptr;   // touched on thread_ only
  void* module_ = nullptr;            // touched on thread_ only
};

}  // namespace jj::qt
