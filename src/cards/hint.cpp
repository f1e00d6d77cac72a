#include "cards/hint.h"

#include "client.h"

namespace jj {

// The hint comes with its own feature; the button already reaches it.
void ShowHint(Client&) {}

}  // namespace jj
