#include "platform/machine.h"

#include "platform/clock.h"
#include "platform/paths.h"

namespace platform {

void resetMachine(const std::filesystem::path &dataFolder) {
    resetPaths();
    resetClock();
    setDataFolder(dataFolder);
}

} // namespace platform
