/*
 * Judges a login against the options and the account book, builds the encoded reply and, in a
 * separate step, seats an account at a room.
 */
#include "login.h"

#include "protocol/messages.h"
#include "protocol/wire.h"

namespace jj::server {

bool LoginAnswer::accepted() const { return code == wire::login_reply::kAccepted; }

LoginAnswer AnswerLogin(const Packet& request, const AccountBook& accounts, const ServerOptions& options) {
  const msg::Login login = msg::Login::Decode(request);
  LoginAnswer answer;
  answer.account = login.account;
  answer.code = options.refuseCode;
  // The cannot-start list is asked first, so a listed name gets that code even with the right
  // password.
  if (options.cannotStart.contains(login.account)) {
    answer.code = wire::login_reply::kCannotStart;
  } else if (accounts.Check(login.account, login.password)) {
    answer.code = wire::login_reply::kAccepted;
  }
  msg::LoginReply reply;
  reply.result = answer.code;
  if (answer.accepted()) {
    reply.autoHideAfter = options.autoHide;
    reply.countdown = options.countdown;
    reply.adAddress = options.ad;
  }
  answer.reply = reply.Encode();
  return answer;
}

std::optional<int> JoinRoom(Room& room, const std::string& account, Millis now,
                            const std::function<void(int seat)>& attach) {
  // When no seat is found attach is skipped, but Join still runs and its answer is returned.
  if (const auto seat = room.SeatFor(account)) attach(*seat);
  return room.Join(account, now);
}

}  // namespace jj::server
