#pragma once
// Turning feature recognition: the entry routines the shell starts. Its dialog frmPartTransfer is
// closed by the disconnection when it is loaded.

namespace olvek {

void TurningFeatureCommand(); // command 19
void DoPartTransfer();        // command 21

} // namespace olvek
