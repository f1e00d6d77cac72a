// The play action (command 7): the raised cards checked by the rules, sent, and laid on the table; the pass.
#pragma once

namespace jj {

class Client;

// Plays the raised cards when they pass the rules; otherwise shows "不符合规则！".
void PlaySelected(Client& client);
// The 过 button's pass.
void SendPass(Client& client);
// The pass packet alone (the clock's automatic pass, the hint's pass).
void SendPassPacket(Client& client);
// The notice's 知道了 hides it.
void ChuPai_Label1_Click(Client& client);

}  // namespace jj
