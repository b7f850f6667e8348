#include "platform/machine.h"

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/spreadsheet.h"
#include "platform/ui/windows.h"

namespace platform {

void resetMachine(const std::filesystem::path &dataFolder) {
    resetPaths();
    resetUi();
    resetClock();
    resetFiles();
    resetNumberFormat();
    // Must follow resetPaths, which empties the drive table; called before it, the C: mapping
    // would be wiped.
    setDataFolder(dataFolder);
    resetEnvironment();
    resetRegistry(dataFolder);
    resetSpreadsheet();
}

} // namespace platform
