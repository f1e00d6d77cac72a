// The declarations as the table shows them: speech bubbles, the key fives revealed, the alone
// mark and the details window's multipliers.
#pragma once

#include "protocol/messages.h"

namespace jj {

class Client;

// Command 3: a seat's declaration, broadcast to the table.
void OnDeclaration(Client& client, const msg::Declaration& declaration);

}  // namespace jj
