// Keep-alive and the connection watch.
#pragma once

namespace jj {

class Client;

void TimerKeepAlive_Timer(Client& client);
void ConnectionWatch(Client& client);  // pump slot 5

}  // namespace jj
