// The history's lines: a double click brings back the board of that round.
#pragma once

namespace jj {

class Client;

void Hero_Num_DblClick(Client& client);
void Hero_Grade_DblClick(Client& client, int index);

}  // namespace jj
