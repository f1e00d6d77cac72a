#include "ui/plugin_glue.h"

#include "client.h"

namespace jj {

// No plug-in is loaded yet, so there is nothing to poll.
bool PollPluginRequests(Client&) { return true; }
void BoxChoosingStep(Client&) {}

}  // namespace jj
