// korven-sim [--data DIR] [--language de|en|fr|it] [--module PATH] SCRIPT
// Plays one session script against the simulated host with the add-in module loaded through its
// exports, printing what a user would see. Exit 0 when the session passes, 1 at the first failed
// expectation, unanswered question or unexpected error, 2 for a wrong command line or a script
// that cannot be read.
#include "runner/script.h"
#include "runner/session.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char *kUsage =
    "usage: korven-sim [--data DIR] [--language de|en|fr|it] [--module PATH] SCRIPT\n";

int usage(const std::string &why = {}) {
    if (!why.empty())
        std::cerr << "korven-sim: " << why << "\n";
    std::cerr << kUsage;
    return 2;
}

int help() {
    std::cout << kUsage
              << "\nPlays the session SCRIPT against the simulated host and prints what a user "
                 "would see.\n"
                 "  --data DIR       keep the machine (drives and registry) in DIR; without it a "
                 "temporary\n"
                 "                   folder is used and removed afterwards\n"
                 "  --language CODE  the host's language (default en)\n"
                 "  --module PATH    the add-in module to install (default: the one built with "
                 "the runner)\n"
                 "  -h, --help       this text\n"
                 "\nStatements, one a line ('#' starts a comment, a text with blanks goes in "
                 "double quotes):\n"
              << runner::kStatementHelp
              << "\nExit status: 0 passed, 1 failed (the transcript names the line), 2 wrong "
                 "command line.\n";
    return 0;
}

// Ctrl-C or a termination ends the session; the temporary machine goes with it. The signals are
// taken by a thread of their own, where removing a folder is safe.
void removeOnInterrupt(const fs::path &folder) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, folder] {
        int signal = 0;
        if (sigwait(&set, &signal) != 0)
            return;
        std::error_code ec;
        fs::remove_all(folder, ec);
        std::_Exit(128 + signal);
    }).detach();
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
        if (arg == "--help" || arg == "-h") {
            return help();
        } else if (arg == "--data") {
            const char *v = value();
            if (!v)
                return usage("--data needs a folder");
            std::error_code ec;
            if (fs::exists(v, ec) && !fs::is_directory(v, ec))
                return usage(std::string("--data ") + v + " is a file, not a folder");
            options.dataFolder = fs::absolute(v);
            tempData = false;
        } else if (arg == "--language") {
            const char *v = value();
            auto code = v ? runner::languageCode(v) : std::nullopt;
            if (!code)
                return usage("--language is one of de, en, fr, it");
            options.language = *code;
        } else if (arg == "--module") {
            const char *v = value();
            if (!v)
                return usage("--module needs a path");
            options.modulePath = fs::absolute(v);
        } else if (arg.rfind("-", 0) == 0 && arg.size() > 1) {
            return usage("unknown option " + arg);
        } else if (!script.empty()) {
            return usage("one script at a time");
        } else {
            script = arg;
        }
    }
    if (script.empty())
        return usage("no script given");
    std::error_code ec;
    if (fs::is_directory(script, ec))
        return usage(script.string() + " is a folder, not a script");
    if (!fs::is_regular_file(script, ec) || ::access(script.c_str(), R_OK) != 0)
        return usage("cannot read the script " + script.string());
    if (options.modulePath.empty())
        options.modulePath = defaultModule(argv[0]);
    if (tempData) {
        options.dataFolder =
            fs::temp_directory_path() / ("korven-sim-" + std::to_string(::getpid()));
        fs::remove_all(options.dataFolder, ec);
        removeOnInterrupt(options.dataFolder);
    }
    fs::create_directories(options.dataFolder, ec);

    int rc = runner::runScript(script, options, std::cout);
    if (tempData)
        fs::remove_all(options.dataFolder, ec);
    return rc;
}
