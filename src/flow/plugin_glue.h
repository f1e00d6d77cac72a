// The pump's side of the props plug-in.
#pragma once

namespace jj {

class Client;

// Fetches and acts on the plug-in's queued requests. False when the plug-in went away meanwhile.
bool PollPluginRequests(Client& client);
// The treasure-box choosing countdown.
void BoxChoosingStep(Client& client);

}  // namespace jj
