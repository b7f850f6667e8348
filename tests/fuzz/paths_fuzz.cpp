// Windows paths: a path on a mapped drive never leaves that drive's folder, and the Windows path
// of the real path found leads back to it.
#include "platform/paths.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/temp_machine.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool inside(const fs::path &path, const fs::path &folder) {
    const auto rel = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !rel.empty() && *rel.begin() != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    static support::TempMachine machine;
    static const bool folders = [] {
        fs::create_directories(machine.root() / "C" / "Korven" / "USER");
        fs::create_directories(machine.root() / "C" / "korven" / "Parts");
        return true;
    }();
    (void)folders;
    const auto f = fuzz::fields(fuzz::text(data, size), 2);
    // A second field, when given, is the current folder of drive C: first.
    platform::setCurrentFolder(f[1].empty() ? "C:\\" : f[1]);
    const std::string &path = f[0];
    const auto real = platform::hostPath(path);
    const std::string exact = platform::exactPath(path);
    if (!real || path[0] == '/')
        return 0;
    const fs::path drive = machine.root() / "C";
    FUZZ_CHECK(inside(*real, drive));
    const std::string windows = platform::windowsPathOf(*real);
    FUZZ_CHECK(windows.rfind("C:\\", 0) == 0);
    const auto again = platform::hostPath(windows);
    FUZZ_CHECK(again && again->lexically_normal() == real->lexically_normal());
    return 0;
}
