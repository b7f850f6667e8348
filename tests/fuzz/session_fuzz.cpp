// Session scripts: any text is read or refused naming its line, and a script that reads plays on
// a fresh machine with the built module to a verdict, whatever its statements do.
#include "platform/machine.h"
#include "platform/paths.h"
#include "runner/script.h"
#include "runner/session.h"
#include "tests/fuzz/fuzz_check.h"

#include <dlfcn.h>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The example documents, copied where a script's `save` may write.
const fs::path &scriptFolder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("olvek_fuzz_scripts_" + std::to_string(getpid()));
        fs::create_directories(f);
        for (const auto &entry : fs::directory_iterator(OLVEK_EXAMPLES))
            if (entry.path().extension() == ".json" || entry.path().extension() == ".step")
                fs::copy_file(entry.path(), f / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
        return f;
    }();
    return folder;
}

// A fresh machine for each session, always in the same folder: the module a session installs
// there is then the one loaded (and kept) at the first, whose pages hold the fuzzer's coverage
// counters and must not be unmapped when a session unloads it.
const fs::path &freshMachine() {
    static const fs::path root =
        fs::temp_directory_path() / ("olvek_fuzz_machine_" + std::to_string(getpid()));
    static const fs::path module = root / "C" / "Olvek Tools" / "OlvekTools.so";
    fs::remove_all(root);
    fs::create_directories(module.parent_path());
    platform::resetMachine(root);
    platform::setModulePath("C:\\Olvek Tools\\OlvekTools.so");
    static void *const pinned = [] {
        fs::copy_file(OLVEK_BUILT_MODULE, module);
        return dlopen(module.c_str(), RTLD_NOW | RTLD_NODELETE);
    }();
    FUZZ_CHECK(pinned != nullptr);
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string text = fuzz::text(data, size);
    std::vector<runner::Statement> statements;
    try {
        statements = runner::parseScript(text);
    } catch (const runner::ScriptError &e) {
        FUZZ_CHECK(e.line() >= 1);
        return 0;
    }
    // A path starting with '/' is a path of the real machine; such a script is not played, so
    // that nothing outside the scratch folders is written.
    if (text.find('/') != std::string::npos)
        return 0;
    const fs::path &root = freshMachine();
    runner::SessionOptions options;
    options.dataFolder = root;
    options.scriptFolder = scriptFolder();
    options.modulePath = OLVEK_BUILT_MODULE;
    std::ostringstream out;
    int rc;
    {
        runner::Session session(options, out);
        rc = session.play(statements);
    }
    FUZZ_CHECK(rc == runner::kSessionPassed || rc == runner::kSessionFailed);
    return 0;
}
