// Session scripts: any text is read or refused naming its line, and a script that reads plays on
// a fresh machine with the built module to a verdict, whatever its statements do.
#include "runner/script.h"
#include "runner/session.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/temp_machine.h"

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
    // The module stays mapped between sessions: the fuzzer's coverage counters live in it.
    static void *const pinned = dlopen(OLVEK_BUILT_MODULE, RTLD_NOW | RTLD_NODELETE);
    FUZZ_CHECK(pinned != nullptr);
    support::TempMachine machine;
    runner::SessionOptions options;
    options.dataFolder = machine.root();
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
