#include "qt/qt_platform.h"
#include "ui/plugin_file.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>
#include <QNetworkProxy>
#include <QScreen>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/data_folder.h"
#include "platform/window_link.h"
#include "qt/modules/module_api.h"

namespace jj::qt {

namespace {

// A flood of window messages must not starve the rest of the event loop.
constexpr int kMaxMessagesPerWake = 64;
// Keeps the lock file name inside the runtime folder and within NAME_MAX.
constexpr std::size_t kMaxLockNameBytes = 200;

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

class QtSocket final : public Socket {
 public:
  explicit QtSocket(QtPlatform& platform) : platform_(platform), socket_(new QTcpSocket) {
    socket_->setProxy(QNetworkProxy::NoProxy);
    connections_.push_back(QObject::connect(socket_, &QTcpSocket::connected, [this] { OnConnected(); }));
    connections_.push_back(QObject::connect(socket_, &QTcpSocket::readyRead, [this] { OnReadyRead(); }));
    connections_.push_back(QObject::connect(socket_, &QTcpSocket::disconnected, [this] { OnDisconnected(); }));
    connections_.push_back(
        QObject::connect(socket_, &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError e) { OnError(e); }));
  }

  ~QtSocket() override {
    for (const auto& c : connections_) QObject::disconnect(c);
    socket_->abort();
    // The socket may be the sender of the signal whose handler destroys us.
    socket_->deleteLater();
  }

  void Connect() override {
    CloseQuietly();
    const int port = remotePort();
    if (remoteHost().empty() || port < 1 || port > 65535) {
      failed_ = true;
      return;
    }
    socket_->connectToHost(FromUtf8(remoteHost()), static_cast<quint16>(port));
  }

  void Close() override { CloseQuietly(); }

  int State() const override {
    if (remoteClosed_) return kSocketClosing;
    switch (socket_->state()) {
      case QAbstractSocket::HostLookupState:
      case QAbstractSocket::ConnectingState:
        return kSocketConnecting;
      case QAbstractSocket::ConnectedState:
        return kSocketConnected;
      case QAbstractSocket::ClosingState:
        return kSocketClosing;
      default:
        return failed_ ? kSocketError : kSocketClosed;
    }
  }

  void SendData(std::span<const std::uint8_t> bytes) override {
    if (bytes.empty() || remoteClosed_ || socket_->state() == QAbstractSocket::UnconnectedState) return;
    socket_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // Out now rather than when the event loop next polls the socket, which may be after a paint.
    if (socket_->state() != QAbstractSocket::ConnectedState) return;
    writing_ = true;
    socket_->flush();
    writing_ = false;
  }

  std::vector<std::uint8_t> GetData() override {
    const QByteArray all = socket_->readAll();
    return std::vector<std::uint8_t>(all.begin(), all.end());
  }

 private:
  // Our own close raises no event.
  void CloseQuietly() {
    closingOurselves_ = true;
    if (socket_->state() == QAbstractSocket::ConnectedState) socket_->flush();
    socket_->abort();
    closingOurselves_ = false;
    failed_ = false;
    remoteClosed_ = false;
  }

  // Nothing below touches members after Dispatch: the handler may have destroyed this socket.
  void OnConnected() {
    if (closingOurselves_) return;
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto handler = onConnect;
    platform_.Dispatch([handler] {
      if (handler) handler();
    });
  }

  void OnReadyRead() {
    if (closingOurselves_) return;
    const qint64 available = socket_->bytesAvailable();
    if (available <= 0) return;
    auto handler = onDataArrival;
    platform_.Dispatch([handler, available] {
      if (handler) handler(static_cast<std::size_t>(available));
    });
  }

  void OnDisconnected() {
    if (closingOurselves_) return;
    remoteClosed_ = true;
    auto handler = onClose;
    auto report = [&platform = platform_, handler] {
      platform.Dispatch([handler] {
        if (handler) handler();
      });
    };
    if (!writing_) return report();
    // A write failed in the middle of a call from the table: the close is its own event, after it.
    QTimer::singleShot(0, [alive = std::weak_ptr<int>(alive_), report] {
      if (alive.lock()) report();
    });
  }

  void OnError(QAbstractSocket::SocketError error) {
    // A peer's orderly close arrives as an error too; the disconnect handles it.
    if (closingOurselves_ || error == QAbstractSocket::RemoteHostClosedError) return;
    failed_ = true;
  }

  QtPlatform& platform_;
  QTcpSocket* socket_;
  std::vector<QMetaObject::Connection> connections_;
  bool failed_ = false;
  bool remoteClosed_ = false;
  bool closingOurselves_ = false;
  bool writing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for what is left to run after us
};

bool IsSafeAbsolutePath(const std::string& path) {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (std::string_view(path).substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

class QtWindowLink final : public WindowLink {
 public:
  explicit QtWindowLink(QtPlatform& platform) : platform_(platform) {}
  ~QtWindowLink() override {
    ++generation_;
    delete notifier_;
    notifier_ = nullptr;
    endpoint_.reset();
  }
  QtWindowLink(const QtWindowLink&) = delete;
  QtWindowLink& operator=(const QtWindowLink&) = delete;

  bool FindWindow(std::string_view title) override { return winlink::FindWindow(title); }

  std::optional<std::int64_t> SendMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam,
                                          std::int64_t lParam) override {
    return winlink::SendMessage(title, msg, wParam, lParam);
  }

  bool PostMessage(std::string_view title, std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) override {
    return winlink::PostMessage(title, msg, wParam, lParam);
  }

  void Register(std::string_view title, Handler handler) override {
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

  void Unregister() override {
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

 private:
  void Drain() {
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
        if (handler) result = handler(m.msg, m.wParam, m.lParam);
      });
      incoming->Reply(result);
    }
  }

  QtPlatform& platform_;
  std::unique_ptr<winlink::WindowEndpoint> endpoint_;
  QSocketNotifier* notifier_ = nullptr;
  Handler handler_;
  std::uint64_t generation_ = 0;
};

bool EchoRequested() {
  const char* echo = std::getenv("JINJIU_ECHO");
  return echo && std::string_view(echo) == "1";
}

void WriteLine(std::FILE* to, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), to);
  std::fflush(to);
}

QtPlatform::QtPlatform() : sound_(ProgramFolder() + "/" + kSoundModuleFile, EchoRequested()), web_(*this) {}

// Lock files stay open on purpose: the lock must last until the process is gone.
QtPlatform::~QtPlatform() = default;

void QtPlatform::Dispatch(const std::function<void()>& callback) {
  if (ended_ || !callback) return;
  try {
    callback();
  } catch (const ProgramEnd& end) {
    End(end.exitCode);
  } catch (...) {
  }
  if (ended_) return;
  EventRan();
  AfterEvent();
}

void QtPlatform::End(int code) {
  if (ended_) return;
  ended_ = true;
  exitCode_ = code;
  for (auto& [timer, qtimer] : timers_) qtimer->stop();
  for (QEventLoop* loop : waitLoops_) loop->quit();
  QCoreApplication::exit(code);
}

void QtPlatform::AfterEvent() {
  if (!afterEvent_) return;
  try {
    afterEvent_();
  } catch (...) {
  }
}

void QtPlatform::TimerChanged(Timer& timer) {
  auto& qtimer = timers_[&timer];
  if (!qtimer) {
    qtimer = std::make_unique<QTimer>();
    qtimer->setTimerType(Qt::PreciseTimer);
    Timer* target = &timer;
    QObject::connect(qtimer.get(), &QTimer::timeout, qtimer.get(),
                     [this, target] { Dispatch([target] { target->Fire(); }); });
  }
  if (timer.enabled() && timer.interval() > 0 && !ended_) {
    qtimer->start(timer.interval());
  } else {
    qtimer->stop();
  }
}

void QtPlatform::TimerGone(Timer& timer) {
  auto it = timers_.find(&timer);
  if (it == timers_.end()) return;
  QTimer* qtimer = it->second.release();
  timers_.erase(it);
  qtimer->stop();
  QObject::disconnect(qtimer, nullptr, nullptr, nullptr);
  // The timer may be going away from inside its own handler.
  qtimer->deleteLater();
}

void QtPlatform::Wait(int ms) {
  if (ended_) throw ProgramEnd{exitCode_};
  // What the caller changed so far is drawn while waiting.
  AfterEvent();
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  waitLoops_.push_back(&loop);
  timer.start(std::max(ms, 0));
  loop.exec();
  waitLoops_.erase(std::find(waitLoops_.begin(), waitLoops_.end(), &loop));
  if (ended_) throw ProgramEnd{exitCode_};
}

std::unique_ptr<Socket> QtPlatform::CreateSocket() { return std::make_unique<QtSocket>(*this); }

WindowLink& QtPlatform::windows() {
  if (!windows_) windows_ = std::make_unique<QtWindowLink>(*this);
  return *windows_;
}

void QtPlatform::MessageBox(std::string_view text, std::string_view title) {
  if (ended_) return;
  // Automated runs have nobody to press OK.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    std::string line = "client: message box ";
    line.append(title).append(": ").append(text).append("\n");
    WriteLine(stdout, line);
    return;
  }
  AfterEvent();
  QMessageBox box(QMessageBox::NoIcon, FromUtf8(title), FromUtf8(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  // The table window may be topmost; the box must not hide behind it.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
  if (ended_) throw ProgramEnd{exitCode_};
}

void QtPlatform::ReportError(std::string_view reason) {
  std::string line = "client: ";
  line.append(reason).append("\n");
  WriteLine(stderr, line);
}

ScreenSize QtPlatform::Screen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect g = screen->geometry();
  return {g.width(), g.height()};
}

bool QtPlatform::AcquireSingleInstance(std::string_view name) {
  std::string key(name.substr(0, kMaxLockNameBytes));
  for (char& c : key) {
    if (c == '/' || c == '\0') c = '_';
  }
  if (locks_.contains(key)) return true;
  const std::string folder = winlink::RuntimeFolder();
  if (folder.empty()) return true;
  const std::string path = folder + "/" + key + ".lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return error != EWOULDBLOCK;
  }
  locks_.emplace(std::move(key), fd);
  return true;
}

double QtPlatform::Random() { return static_cast<double>(random_() >> 11) * 0x1.0p-53; }

void QtPlatform::Randomize() {
  const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
  const auto mono = std::chrono::steady_clock::now().time_since_epoch().count();
  random_.seed(static_cast<std::uint64_t>(wall) ^ (static_cast<std::uint64_t>(mono) << 17));
}

TimeOfDay QtPlatform::Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  if (!::localtime_r(&t, &local)) return {};
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

std::string QtPlatform::ProgramFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

std::string QtPlatform::DataFolder() {
  // Chosen when first needed, so that a table that never writes makes no folder.
  if (!dataFolder_) dataFolder_ = DataFolderOf(ProgramFolder());
  return *dataFolder_;
}

bool QtPlatform::OpenInBrowser(const std::string& address) {
  return QDesktopServices::openUrl(QUrl(FromUtf8(address), QUrl::StrictMode));
}

std::unique_ptr<Module> QtPlatform::LoadModule(const std::string& absolutePath) {
  // The same loader the plug-in tests run, so that what they prove holds for the program.
  if (!IsSafeAbsolutePath(absolutePath)) return nullptr;
  return OpenSharedLibrary(absolutePath);
}

}  // namespace jj::qt
