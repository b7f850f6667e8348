// Not built yet: every entry only notes that it was reached.
#include "turning/turning.h"

#include "shell/pending_services.h"

namespace olvek {

void TurningFeatureCommand() {
    PendingServiceCall("TurningFeatureCommand");
}

} // namespace olvek
