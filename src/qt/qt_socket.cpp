// The TCP client socket over QTcpSocket.
#include "qt/qt_platform.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <vector>

#include "qt/qt_text.h"

namespace jj::qt {

namespace {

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

}  // namespace

std::unique_ptr<Socket> QtPlatform::CreateSocket() { return std::make_unique<QtSocket>(*this); }

}  // namespace jj::qt
