// Not built yet: every entry only notes that it was reached.
#include "chain_tools/chain_tools.h"

#include "shell/pending_services.h"

namespace olvek {

void ChangeStartPointCommand() {
    PendingServiceCall("ChangeStartPointCommand");
}

void ReversePtopCommand() {
    PendingServiceCall("ReversePtopCommand");
}

} // namespace olvek
