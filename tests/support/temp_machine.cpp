/*
 * Gives each test its own temporary root folder for the platform's machine, and removes it on
 * destruction. The process id and a process-wide counter keep roots apart across processes and
 * objects. The constructor resets the platform onto the root before making the add-in folder under
 * root/C. Windows paths are mapped through platform::hostPath.
 */
#include "tests/support/temp_machine.h"

#include "platform/machine.h"
#include "platform/paths.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace support {

TempMachine::TempMachine() {
    static std::atomic<int> counter{0};
    root_ = fs::temp_directory_path() /
            ("olvek_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Clears any folder that already has this name.
    fs::remove_all(root_);
    fs::create_directories(root_);
    platform::resetMachine(root_);
    fs::create_directories(root_ / "C" / "Olvek Tools");
    platform::setModulePath("C:\\Olvek Tools\\OlvekTools.so");
}

TempMachine::~TempMachine() {
    std::error_code ec;
    // With the error_code overload, a failed removal is ignored rather than thrown from the
    // destructor.
    fs::remove_all(root_, ec);
}

fs::path TempMachine::real(const std::string &windowsPath) const {
    auto p = platform::hostPath(windowsPath);
    // An unmapped path gives an empty path instead of failing.
    return p ? *p : fs::path();
}

void TempMachine::write(const std::string &windowsPath, const std::string &bytes) const {
    fs::path p = real(windowsPath);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string TempMachine::read(const std::string &windowsPath) const {
    std::ifstream in(real(windowsPath), std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened reads as an empty string.
    s << in.rdbuf();
    return s.str();
}

} // namespace support
