/*
 * Drives one client socket through asio callbacks: Read feeds Consume, which hands whole packets
 * to the handler, while Send fills a queue that Write drains one packet at a time. Each pending
 * callback holds a shared pointer to the connection, so it must be owned by a shared_ptr before
 * Start and lives until its last callback has run. closing_ stops new input and output but lets
 * the queue drain; closed_ makes late callbacks return at once. These flags have no lock, so calls
 * and callbacks must not run concurrently.
 */
#include "connection.h"

#include <algorithm>

#include "protocol/wire.h"

namespace jj::server {

Connection::Connection(asio::ip::tcp::socket socket, std::uint64_t id, ConnectionHandler& handler,
                       std::chrono::seconds idleTimeout)
    : socket_(std::move(socket)),
      idle_(socket_.get_executor()),
      linger_(socket_.get_executor()),
      login_(socket_.get_executor()),
      id_(id),
      handler_(handler),
      idleTimeout_(idleTimeout) {
  // With an error code instead of an exception, a client that has already gone still gets a
  // Connection, with "unknown" as its peer.
  asio::error_code ec;
  const auto remote = socket_.remote_endpoint(ec);
  peer_ = ec ? std::string("unknown") : remote.address().to_string() + ":" + std::to_string(remote.port());
  socket_.set_option(asio::ip::tcp::no_delay(true), ec);
}

void Connection::Start() {
  partial_.reserve(kPacketSize);
  ArmIdle();
  Read();
}

void Connection::RequireLoginWithin(std::chrono::seconds limit) {
  if (limit.count() <= 0 || loggedIn_ || closed_) return;
  login_.expires_after(limit);
  login_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
    // SetLoggedIn cancels this timer, but a callback already queued would still arrive without an
    // error, so loggedIn_ is checked again.
    if (ec || self->closed_ || self->loggedIn_) return;
    self->handler_.OnNoLogin(*self);
    self->Close();
  });
}

void Connection::ArmIdle() {
  if (idleTimeout_.count() <= 0 || closing_ || closed_) return;
  // Setting a new expiry cancels the earlier wait, whose callback then sees an error and returns.
  // That way every read restarts the full idle period.
  idle_.expires_after(idleTimeout_);
  idle_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
    if (ec || self->closed_) return;
    // A read since the timer was set moved the expiry; only a real expiry closes.
    if (self->idle_.expiry() > asio::steady_timer::clock_type::now()) return;
    if (self->handler_.OnIdle(*self)) {
      self->Close();
    } else {
      self->ArmIdle();
    }
  });
}

void Connection::Read() {
  socket_.async_read_some(asio::buffer(readBuffer_),
                          [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
                            if (self->closed_) return;
                            if (ec) {
                              self->Close();
                              return;
                            }
                            self->ArmIdle();
                            self->Consume(n);
                            // While closing, input is still read (and dropped): closing with unread input would reset
                            // the connection and could destroy the last reply before the client reads it.
                            if (!self->closed_) self->Read();
                          });
}

void Connection::Consume(std::size_t bytes) {
  std::size_t used = 0;
  while (used < bytes && !closing_ && !closed_) {
    // Takes no more than the current packet still lacks. A read of 300 bytes yields one packet of
    // 272 and leaves 28 in partial_, so the next read must supply 244 more.
    const std::size_t take = std::min(kPacketSize - partial_.size(), bytes - used);
    partial_.insert(partial_.end(), readBuffer_.begin() + static_cast<std::ptrdiff_t>(used),
                    readBuffer_.begin() + static_cast<std::ptrdiff_t>(used + take));
    used += take;
    if (partial_.size() < kPacketSize) break;
    const Packet packet = Packet::FromBytes(partial_);
    // Cleared before the handler runs, so the next packet starts empty even if OnPacket throws.
    partial_.clear();
    handler_.OnTraffic(*this, true, packet);
    try {
      handler_.OnPacket(*this, packet);
    } catch (const std::exception&) {
      // A malformed packet costs the client its packet, never the server.
    }
  }
}

void Connection::Send(Packet packet) {
  if (closing_ || closed_) return;
  if (queue_.size() >= kMaxQueuedPackets) {
    Close();
    return;
  }
  wire::kStamp.Put(packet, stamp_);
  // The stamp wraps from 65535 to 1, so 0 is never sent.
  stamp_ = static_cast<std::uint16_t>(stamp_ == 0xFFFF ? 1 : stamp_ + 1);
  handler_.OnTraffic(*this, false, packet);
  queue_.push_back(packet);
  // Only one write may be in flight, or packets could interleave on the stream. If one is running,
  // its callback picks up this packet.
  if (!writing_) Write();
}

void Connection::Write() {
  if (queue_.empty() || closed_) {
    writing_ = false;
    if (closing_ && !closed_) FinishSending();
    return;
  }
  writing_ = true;
  // The buffer points into the queue's front element, so that packet is popped only after its
  // write completes; push_back on a deque leaves it in place.
  asio::async_write(socket_, asio::buffer(queue_.front().data(), kPacketSize),
                    [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
                      if (self->closed_) return;
                      if (ec) {
                        self->Close();
                        return;
                      }
                      self->queue_.pop_front();
                      self->Write();
                    });
}

void Connection::CloseAfterSending() {
  if (closing_ || closed_) return;
  closing_ = true;
  idle_.cancel();
  // If a write is still running, Write calls FinishSending once the queue is empty.
  if (!writing_) FinishSending();
}

void Connection::FinishSending() {
  asio::error_code ignored;
  // Shuts only the sending side, so the client sees the end of the stream while Read goes on. The
  // client's own close then ends Read with an error and calls Close; otherwise the linger timer
  // does.
  socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  linger_.expires_after(kLinger);
  linger_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
    if (!ec) self->Close();
  });
}

void Connection::Close() {
  if (closed_) return;
  closed_ = true;
  closing_ = true;
  asio::error_code ignored;
  idle_.cancel();
  linger_.cancel();
  login_.cancel();
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  queue_.clear();
  // Posted rather than called, because Close can run deep inside Send or a handler call; the
  // captured pointer keeps the connection alive until OnClosed returns.
  asio::post(socket_.get_executor(), [self = shared_from_this()] { self->handler_.OnClosed(*self); });
}

}  // namespace jj::server
