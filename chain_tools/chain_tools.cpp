// Not built yet: the entry only notes that it was reached.
#include "chain_tools/chain_tools.h"

#include "shell/pending_services.h"

namespace olvek {

void ShowOffsetTool() {
    PendingServiceCall("ShowOffsetTool");
}

} // namespace olvek
