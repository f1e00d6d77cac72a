// Window messages to and from other programs, over the OS end in platform/window_link.h and Qt's
// event loop.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/platform.h"
#include "platform/window_link.h"

class QSocketNotifier;

namespace jj::qt {

class QtPlatform;

// Holds one registration at a time: the endpoint, the notifier that watches it and the handler are
// set together by Register and dropped together by Unregister.
class QtWindowLink final : public WindowLink {
 public:
  explicit QtWindowLink(QtPlatform& platform) : platform_(platform) {}
  ~QtWindowLink() override;
  QtWindowLink(const QtWindowLink&) = delete;
  QtWindowLink& operator=(const QtWindowLink&) = delete;

  bool FindWindow(std::string_view title) override;
  std::optional<std::int64_t> SendMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam,
                                          std::int64_t lParam) override;
  bool PostMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) override;
  void Register(std::string_view title, Handler handler) override;
  void Unregister() override;

 private:
  void Drain();

  QtPlatform& platform_;
  // Null while no title is registered, also after a failed Register.
  std::unique_ptr<winlink::WindowEndpoint> endpoint_;
  // A plain pointer, because Unregister may run inside its signal and must leave the deletion to
  // the event loop.
  QSocketNotifier* notifier_ = nullptr;
  Handler handler_;
  // Raised whenever a registration ends; Drain compares it between messages.
  std::uint64_t generation_ = 0;
};

}  // namespace jj::qt
