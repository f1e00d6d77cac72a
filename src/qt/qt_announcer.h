// The announcements of the real backend: handed to the view, which tells a listening screen reader,
// and said aloud by the speech module while the spoken mode is on.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace jj::qt {

class QtPlatform;

class QtAnnouncer final : public Announcer {
 public:
  explicit QtAnnouncer(QtPlatform& platform);
  ~QtAnnouncer() override;
  QtAnnouncer(const QtAnnouncer&) = delete;
  QtAnnouncer& operator=(const QtAnnouncer&) = delete;

  void Announce(std::string_view text) override;
  void SetSpoken(bool on) override;
  bool spoken() const override { return spoken_; }
  bool Listening() const override;
  void SetSpokenPace(int pace) override;
  void SetQuietWhenAway(bool on) override;
  // Where the screen reader's part goes; the view sets it.
  void SetReader(std::function<void(std::string_view)> reader) { reader_ = std::move(reader); }

 private:
  struct Voice;
  QtPlatform& platform_;
  std::function<void(std::string_view)> reader_;
  const bool echo_;
  bool spoken_ = false;
  int pace_ = kNormalPace;
  bool quietWhenAway_ = false;
  QMetaObject::Connection awayWatch_;
  // None of the table's windows is the active one, and the player wants silence then.
  bool Away() const;
  void ApplyPace();
  std::unique_ptr<Voice> voice_;  // opened with the spoken mode's first turn on
  bool voiceFailed_ = false;
};

}  // namespace jj::qt
