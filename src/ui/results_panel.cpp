#include "ui/results_panel.h"

#include "client.h"

namespace jj {

bool ResultsStep(Client& client) {
  if (!client.plugin.Loaded()) {
    client.table.ResultsPending = false;
    return false;
  }
  return true;
}

}  // namespace jj
