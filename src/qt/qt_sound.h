// The real sound device: wave files through QtMultimedia on a thread of its own, so that neither
// opening the device nor a slow sound server ever holds up the table.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/platform.h"

class QThread;

namespace jj::qt {

class SoundWorker;

class QtSound : public SoundDevice {
 public:
  QtSound();
  ~QtSound() override;
  QtSound(const QtSound&) = delete;
  QtSound& operator=(const QtSound&) = delete;

  bool Open() override;
  SoundResult Play(const std::string& path, bool loop) override;
  bool Stop() override;
  bool SetVolume(int hundredthsOfDb) override;

 private:
  // Set by the worker once the device is missing or broke; read by the table.
  std::shared_ptr<std::atomic<bool>> failed_;
  std::unique_ptr<QThread> thread_;
  SoundWorker* worker_ = nullptr;  // lives on thread_
};

}  // namespace jj::qt
