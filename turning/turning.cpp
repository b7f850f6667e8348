// Not built yet: every entry only notes that it was reached.
#include "turning/turning.h"

#include "shell/pending_services.h"

namespace olvek {

void TurningFeatureCommand() {
    PendingServiceCall("TurningFeatureCommand");
}

void DoPartTransfer() {
    PendingServiceCall("DoPartTransfer");
}

} // namespace olvek
