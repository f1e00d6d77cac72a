// Every form's events, wired in one place per form: each control's event goes to its handler,
// named after the control and the event.
#pragma once

namespace jj {

class Client;

// Wires every form (once, from the client's constructor, after the controls were created).
void WireForms(Client& client);

}  // namespace jj
