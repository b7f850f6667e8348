// korven-sim [--data DIR] [--language de|en|fr|it] [--module PATH] SCRIPT
// Plays one session script against the simulated host with the add-in module loaded through its
// exports, printing what a user would see. Exit 0 when the session passes, 1 at the first failed
// expectation or unanswered question, 2 for a wrong command line.
#include "runner/script.h"
#include "runner/session.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int usage() {
    std::cerr << "usage: korven-sim [--data DIR] [--language de|en|fr|it] [--module PATH] SCRIPT\n";
    return 2;
}

// The module built with this runner: the build's own path, else beside the runner's build folder.
fs::path defaultModule(const char *argv0) {
#ifdef KORVEN_SIM_BUILT_MODULE
    if (fs::is_regular_file(KORVEN_SIM_BUILT_MODULE))
        return KORVEN_SIM_BUILT_MODULE;
#endif
    std::error_code ec;
    fs::path self = fs::canonical("/proc/self/exe", ec);
    if (ec)
        self = fs::absolute(argv0);
    return self.parent_path().parent_path() / "OlvekTools.so";
}

} // namespace

int main(int argc, char **argv) {
    runner::SessionOptions options;
    fs::path script;
    bool tempData = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--data") {
            const char *v = value();
            if (!v)
                return usage();
            options.dataFolder = fs::absolute(v);
            tempData = false;
        } else if (arg == "--language") {
            const char *v = value();
            auto code = v ? runner::languageCode(v) : std::nullopt;
            if (!code)
                return usage();
            options.language = *code;
        } else if (arg == "--module") {
            const char *v = value();
            if (!v)
                return usage();
            options.modulePath = fs::absolute(v);
        } else if (arg.rfind("--", 0) == 0 || !script.empty()) {
            return usage();
        } else {
            script = arg;
        }
    }
    if (script.empty())
        return usage();
    if (options.modulePath.empty())
        options.modulePath = defaultModule(argv[0]);
    if (tempData)
        options.dataFolder =
            fs::temp_directory_path() / ("korven-sim-" + std::to_string(::getpid()));
    std::error_code ec;
    if (tempData)
        fs::remove_all(options.dataFolder, ec);
    fs::create_directories(options.dataFolder, ec);

    int rc = runner::runScript(script, options, std::cout);
    if (tempData)
        fs::remove_all(options.dataFolder, ec);
    return rc;
}
