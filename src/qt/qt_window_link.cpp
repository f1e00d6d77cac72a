// Window messages over Qt's event loop: the OS end's socket wakes the loop.
#include "qt/qt_window_link.h"

#include <poll.h>

#include <QSocketNotifier>
#include <cstdio>
#include <string>
#include <utility>

#include "qt/qt_platform.h"

namespace jj::qt {

namespace {

// A flood of window messages must not starve the rest of the event loop.
constexpr int kMaxMessagesPerWake = 64;

}  // namespace

QtWindowLink::~QtWindowLink() {
  // Makes a Drain that is still on the stack stop at its next round.
  ++generation_;
  // Goes before the endpoint, whose descriptor it watches.
  delete notifier_;
  notifier_ = nullptr;
  endpoint_.reset();
}

bool QtWindowLink::FindWindow(std::string_view title) { return winlink::FindWindow(title); }

std::optional<std::int64_t> QtWindowLink::SendMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam,
                                                      std::int64_t lParam) {
  return winlink::SendMessage(title, msg, wParam, lParam);
}

bool QtWindowLink::PostMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) {
  return winlink::PostMessage(title, msg, wParam, lParam);
}

void QtWindowLink::Register(std::string_view title, Handler handler) {
  // The earlier registration ends first, so if opening fails no title is registered at all.
  Unregister();
  std::string error;
  endpoint_ = winlink::WindowEndpoint::Open(title, &error);
  if (!endpoint_) {
    std::fprintf(stderr, "client: cannot receive window messages: %s\n", error.c_str());
    return;
  }
  handler_ = std::move(handler);
  notifier_ = new QSocketNotifier(static_cast<qintptr>(endpoint_->fd()), QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { Drain(); });
}

void QtWindowLink::Unregister() {
  // Register comes through here too, so a handler that registers anew also ends the Drain that
  // called it.
  ++generation_;
  if (notifier_) {
    notifier_->setEnabled(false);
    // It may be the notifier whose signal is running now.
    notifier_->deleteLater();
    notifier_ = nullptr;
  }
  endpoint_.reset();
  handler_ = nullptr;
}

void QtWindowLink::Drain() {
  const std::uint64_t generation = generation_;
  for (int i = 0; i < kMaxMessagesPerWake && endpoint_ && generation_ == generation; ++i) {
    pollfd p{endpoint_->fd(), POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) break;
    auto incoming = endpoint_->Accept();
    if (!incoming) continue;
    const winlink::Message m = incoming->message();
    auto handler = handler_;
    std::int64_t result = 0;
    platform_.Dispatch([&] {
      // The socket is the window's only way in, so what the table leaves has no other handler: it
      // gets the answer of a window that does nothing with it.
      if (handler) result = handler(m.msg, m.wParam, m.lParam).value_or(0);
    });
    incoming->Reply(result);
  }
}

WindowLink& QtPlatform::windows() {
  if (!windows_) windows_ = std::make_unique<QtWindowLink>(*this);
  return *windows_;
}

}  // namespace jj::qt
