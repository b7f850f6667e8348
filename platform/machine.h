#pragma once
// The whole stand-in machine at once: a fresh state for a test or a runner session.
#include <filesystem>

namespace platform {

// Resets every stand-in (paths, files, registry, number format, clock, user interface,
// spreadsheet program) to a fresh machine whose drives and registry files live under dataFolder.
void resetMachine(const std::filesystem::path &dataFolder);

} // namespace platform
