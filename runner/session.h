#pragma once
// One session of korven-sim: a fresh machine with the simulated host, the add-in module loaded
// through its exports, and a script played statement by statement into a transcript.
#include "host_sim/application.h"
#include "runner/module_loader.h"
#include "runner/script.h"
#include "runner/session_ui_driver.h"
#include "runner/transcript.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace runner {

struct SessionOptions {
    // The folder that holds the drives and the registry (drive C: is its folder "C").
    std::filesystem::path dataFolder;
    // Documents named in the script are found from here.
    std::filesystem::path scriptFolder;
    // The built add-in module that `connect` installs.
    std::filesystem::path modulePath;
    int32_t language = 3; // the host's language code; 3 is English
};

// Exit codes of a session.
inline constexpr int kSessionPassed = 0;
inline constexpr int kSessionFailed = 1;
inline constexpr int kSessionWrongUse = 2; // a script that cannot be read

class Session {
public:
    // Resets the machine into options.dataFolder and sets up the host on it.
    Session(SessionOptions options, std::ostream &out);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Plays the statements until the first failure, then shuts the host down (disconnecting a
    // connected add-in). kSessionPassed or kSessionFailed.
    int play(const std::vector<Statement> &statements);

    const Transcript &transcript() const { return transcript_; }
    hostsim::SimApplication &host() { return *host_; }
    const std::shared_ptr<hostsim::SimApplication> &sharedHost() const { return host_; }
    bool connected() const { return static_cast<bool>(addin_.addin); }
    // The first failure, "line N: ...".
    const std::optional<std::string> &failure() const { return failure_; }

private:
    struct FileStamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        bool operator==(const FileStamp &) const = default;
    };

    // Hears every event of the host application.
    class EventWatcher : public korven::IApplicationEvents {
    public:
        std::function<void()> onEvent;
        void BeforeCommandRun(int32_t, int32_t, bool &) override { onEvent(); }
        void AfterCommandRun(int32_t, int32_t) override { onEvent(); }
        void AfterDocumentOpen(const std::string &) override { onEvent(); }
        void AfterNewDocumentOpen() override { onEvent(); }
        void AfterTemplateOpen(const std::string &) override { onEvent(); }
        void AfterDocumentClose() override { onEvent(); }
        void BeforeQuit() override { onEvent(); }
    };

    // The open document as the last statement left it, to tell what the next one changed. Its
    // JSON is made only when a change is to be described, and kept for the next comparison.
    struct DocumentState {
        std::weak_ptr<hostsim::SimDocument> document;
        std::shared_ptr<const hostsim::DocumentData> data;
        std::optional<hostsim::Json> content;
    };

    // An error shown to the user that no `expect error` has claimed yet.
    struct PendingError {
        int line;
        std::string message;
    };

    void setUpMachine();
    void run(const Statement &s);
    // Line 0 is the end of the session.
    void fail(int line, const std::string &message);
    void expect(const Statement &s);
    // Fails at the first error no `expect error` claimed.
    void settleErrors();
    // Takes the open document as it is now unless it is the one already taken.
    void takeDocument();
    // One line per kind of change when the same document is still open and changed.
    void summarize();
    // A Windows path given to a statement must lie on drive C:; false (and the failure) if not.
    bool onSimulatedDrive(const Statement &s, const std::string &path);

    void connect(const Statement &s);
    void disconnect(korven::ext_DisconnectMode mode);
    void openDocument(const Statement &s);
    void saveDocument(const Statement &s);
    void clickCommand(const Statement &s);
    void writeFile(const Statement &s);
    void setRegistry(const Statement &s);
    // Starts a spreadsheet instance with workbooks open, or makes the program unavailable.
    void setSpreadsheet(const Statement &s);
    void print(const std::string &what, const std::string &section);
    // `print document graphics KEY ...`: only those objects, in the order asked for.
    void printGraphics(const Statement &s);
    void printMenu();
    void printToolbar();
    void printCommands();
    void printFiles();
    // Every form open without being modal, with its controls' states.
    void printForms();

    // Prints what happened since the last call: output-window lines (a last partial line only
    // when `all`), files written or deleted, errors returned to the host, modeless forms shown
    // or hidden.
    void report(bool all);
    std::map<std::string, FileStamp> scanFiles() const;
    std::filesystem::path scriptPath(const std::string &name) const;
    // A copy of a script's document on drive C: in folder (a Windows path ending in '\').
    std::string documentCopy(const std::string &name, const std::string &folder);

    SessionOptions options_;
    Transcript transcript_;
    std::shared_ptr<SessionUiDriver> driver_;
    std::shared_ptr<hostsim::SimApplication> host_;
    LoadedAddin addin_;
    std::optional<std::string> failure_;
    EventWatcher watcher_;
    korven::EventBinding<korven::IApplication, korven::IApplicationEvents> watcherBinding_{
        &watcher_};

    int currentLine_ = 0;
    bool connectedOnce_ = false;
    std::vector<PendingError> pending_;
    DocumentState document_;
    std::size_t expectMark_ = 0; // what had been shown at the last `expect`

    std::size_t outputShown_ = 0;
    std::size_t errorsShown_ = 0;
    std::size_t hostFilesShown_ = 0;
    std::size_t spreadsheetShown_ = 0;
    std::map<std::string, FileStamp> files_;
    std::set<std::string> hostFiles_;                          // real paths of files the host wrote
    std::map<const platform::Form *, std::string> shownForms_; // modeless forms on the screen
};

// Reads, checks and plays a script; a script that does not parse fails at its bad line.
int runScript(const std::filesystem::path &script, SessionOptions options, std::ostream &out);

} // namespace runner
