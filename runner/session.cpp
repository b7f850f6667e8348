/*
 * Plays checked script statements against a simulated host and machine, writing everything that
 * happens to a transcript. The constructor prepares a fresh machine, registry key, UI driver and
 * host. play then echoes each statement, runs it, and calls report to list new output lines,
 * written or deleted files, spreadsheet actions, host errors and modeless forms. summarize prints
 * how the document changed. Errors shown to the user wait in pending_ until an `expect error`
 * statement claims them. Otherwise the next statement, or the session's end, turns them into a
 * failure. runScript reads, parses and plays a script file.
 */
#include "runner/session.h"

#include "host_sim/document.h"
#include "host_sim/document_data.h"
#include "host_sim/machine_model.h"
#include "host_sim/solid_faces.h"
#include "host_sim/solid_model.h"
#include "korven/constants.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/spreadsheet.h"
#include "platform/ui/form.h"
#include "runner/document_view.h"
#include "runner/face_list.h"
#include "runner/picture_statement.h"
#include "runner/profile_statements.h"
#include "runner/technology_statement.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace runner {

namespace {

// The trailing backslash lets folders and file names be appended by plain concatenation, as
// documentCopy does with "Parts\\".
constexpr const char *kHostDataFolder = "C:\\Korven\\";
// setUpMachine stores the data folder under this key as CurrentPath.
constexpr const char *kHostKey = "SOFTWARE\\Halvren\\KORVEN";
// The host's own toolbars; every other one belongs to an add-in.
const std::set<std::string> kHostToolbars = {"Standard", "Geometry", "Machining"};

// Any code other than 4, 1 or 2 is shown as English.
std::string languageName(int32_t code) {
    switch (code) {
    case 4:
        return "German";
    case 1:
        return "French";
    case 2:
        return "Italian";
    default:
        return "English";
    }
}

// Positions 0 to 4 have names; any other value is shown as its number.
std::string dockName(int32_t position) {
    static const char *names[] = {"floating", "docked top", "docked left", "docked right",
                                  "docked bottom"};
    return position >= 0 && position <= 4 ? names[position]
                                          : "position " + std::to_string(position);
}

// "16x16" from a BMP's header, or the byte count of anything else.
std::string imageSize(const std::vector<uint8_t> &bytes) {
    // The width is read at byte 18 and the height at byte 22, both little-endian 32-bit values, so
    // at least 26 bytes are needed. A negative BMP height marks a top-down image, so its absolute
    // value is printed. For example, "16x16" results whether the height is 16 or -16.
    if (bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M') {
        auto le = [&](std::size_t at) {
            return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                        static_cast<uint32_t>(bytes[at + 3]) << 24);
        };
        int32_t height = le(22);
        return std::to_string(le(18)) + "x" + std::to_string(height < 0 ? -height : height);
    }
    return std::to_string(bytes.size()) + " bytes";
}

// A file with any NUL byte counts as binary and is listed by size only.
bool looksLikeText(const std::string &bytes) {
    return bytes.find('\0') == std::string::npos;
}

// Files larger than this many bytes are listed by size only, without their text.
constexpr std::uintmax_t kPrintedFileLimit = 4096;

// The host's own commands that `host` runs; the add-in's commands are run by their ids too.
const std::set<int32_t> kHostCommands = {2081, 3320, 3711, 3808, 9000};

// A letter followed by a colon, such as "C:" or "d:\\x". Relative script names never match.
bool isWindowsPath(const std::string &path) {
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

} // namespace

// options_ and transcript_ are set before setUpMachine, which uses both.
Session::Session(SessionOptions options, std::ostream &out)
    : options_(std::move(options)), transcript_(out) {
    setUpMachine();
}

Session::~Session() {
    // play normally disconnects at its end; this covers a session ended some other way while the
    // add-in is connected.
    if (addin_.addin)
        disconnect(korven::ext_dm_HostShutdown);
    watcherBinding_.reset();
    // Forms the add-in left loaded go as a process end drops them, while their code is still
    // there; only then can the module go.
    platform::resetUi();
    platform::setUiDriver(nullptr);
    addin_ = LoadedAddin();
    host_.reset();
}

// The machine, the host folders and the registry value must exist before the host is created and
// pointed at that folder. The UI driver is installed before any form can show. files_ is scanned
// last, so the setup's own files are not reported as written.
void Session::setUpMachine() {
    platform::resetMachine(options_.dataFolder);
    hostsim::installHostFolders(kHostDataFolder);
    platform::HKEY key = 0;
    if (platform::RegCreateKeyExA(platform::HKEY_LOCAL_MACHINE, kHostKey, 0, "", 0,
                                  platform::KEY_SET_VALUE, nullptr, &key,
                                  nullptr) == platform::ERROR_SUCCESS) {
        std::string path = kHostDataFolder;
        platform::RegSetValueExA(key, "CurrentPath", 0, platform::REG_SZ,
                                 reinterpret_cast<const uint8_t *>(path.c_str()),
                                 static_cast<platform::DWORD>(path.size() + 1));
        platform::RegCloseKey(key);
    }
    platform::setModulePath(kAddinInstallPath);

    driver_ = std::make_shared<SessionUiDriver>(transcript_);
    // Between events, only complete output lines are printed; a partial line waits for the end of
    // the statement.
    watcher_.onEvent = [this] { report(false); };
    driver_->beforeQuestion = [this] { report(false); };
    driver_->faceProblem = [this](int32_t solid, int32_t face) {
        auto doc = host_->document();
        return doc ? faceProblem(doc->data(), solid, face) : std::string("no document is open");
    };
    // Each error the user sees becomes a pending error at the current statement's line, which
    // `expect error` may claim.
    driver_->errorShown = [this](const std::string &message) {
        pending_.push_back({currentLine_, message});
    };
    platform::setUiDriver(driver_);

    host_ = hostsim::SimApplication::create();
    host_->setPathResolver([](const std::string &name) { return platform::hostPath(name); });
    host_->setPath(kHostDataFolder);
    // This default version can be replaced by a `version` statement before connect.
    host_->setVersion(1620);
    host_->setLanguage(options_.language);
    // The host's picks are answered by the session's `answer pick` statements.
    host_->core().setPicker([this](const hostsim::PickQuestion &q) {
        // The refusal callback holds q by reference, so it is only valid while this picker call
        // runs.
        platform::PickRequest request{
            q.prompt, q.filter, q.element, [&q](const auto &a) {
                return q.refusal({a.key, a.index, a.point, a.x, a.y, a.z});
            }};
        request.either = q.either;
        auto a = q.element ? driver_->pickElement(request) : driver_->pickObject(request);
        return a ? std::optional<hostsim::PickReply>({a->key, a->index, a->point, a->x, a->y, a->z})
                 : std::nullopt;
    });
    // Bound before any add-in, so it hears each event first: what happened before the event
    // prints before what the add-in does on it.
    watcherBinding_.bind(host_);
    files_ = scanFiles();
}

int Session::play(const std::vector<Statement> &statements) {
    for (const Statement &s : statements) {
        driver_->setCurrentLine(s.line);
        if (s.keyword == "expect") {
            expect(s);
        } else {
            settleErrors();
            if (failure_)
                break;
            currentLine_ = s.line;
            transcript_.line("[" + std::to_string(s.line) + "] " + s.source, 0, false);
            // Takes a snapshot of the open document, which summarize compares against after the
            // statement.
            takeDocument();
            try {
                run(s);
            } catch (const korven::HostError &e) {
                // The host's refusal is shown like any error; `expect error` may claim it.
                report(true);
                transcript_.line("host error: " + e.description());
                pending_.push_back({s.line, e.description()});
            } catch (const std::exception &e) {
                // Any other exception, including a failed document copy, ends the session as a
                // failure at this line.
                fail(s.line, e.what());
            }
            report(true);
            summarize();
            if (!host_->screenUpdating())
                transcript_.line("screen updating left off");
        }
        // A failure recorded by the UI driver ends the session too, unless the session has already
        // failed.
        if (!failure_ && driver_->failure())
            failure_ = driver_->failure();
        if (failure_)
            break;
    }
    if (!failure_)
        settleErrors();
    transcript_.line("end of session", 0, false);
    if (addin_.addin) {
        driver_->setCurrentLine(0);
        currentLine_ = 0;
        disconnect(korven::ext_dm_HostShutdown);
        report(true);
        if (!failure_)
            settleErrors();
    }
    // Answers never used are only notes; they do not fail the session.
    for (const std::string &answer : driver_->unusedAnswers())
        transcript_.line("note: the answer " + answer + " was not used");
    if (failure_) {
        transcript_.line("FAILED at " + *failure_, 0);
        return kSessionFailed;
    }
    transcript_.line("session passed", 0);
    return kSessionPassed;
}

// Every failure is printed, but only the first is kept as the session's result.
void Session::fail(int line, const std::string &message) {
    std::string text =
        (line > 0 ? "line " + std::to_string(line) : std::string("the end of the session")) + ": " +
        message;
    transcript_.line("FAILED " + text, 1);
    if (!failure_)
        failure_ = text;
}

void Session::expect(const Statement &s) {
    // Checked before the echo, which holds the text itself.
    report(true);
    // The two-word forms are told apart by their first word; the text is always the last argument.
    const bool claimsError = s.args.size() == 2 && s.args[0] == "error";
    const bool denies = s.args.size() == 2 && s.args[0] == "not";
    const std::string &text = s.args.back();
    bool met = false;
    if (claimsError) {
        // Only the first pending error holding the text is claimed; the others still fail at
        // settleErrors.
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](const PendingError &e) {
            return e.message.find(text) != std::string::npos;
        });
        met = it != pending_.end();
        if (met)
            pending_.erase(it);
    } else if (denies) {
        // `expect not` looks only at what was shown since the previous expect's mark, not at the
        // whole transcript.
        met = !transcript_.contains(text, expectMark_);
    } else {
        met = transcript_.contains(text);
    }
    transcript_.line("[" + std::to_string(s.line) + "] " + s.source, 0, false);
    // The mark is set after this statement's echo, so the echo, which holds the text, is not seen
    // by the next `expect not`.
    expectMark_ = transcript_.shownSize();
    if (met)
        return;
    if (claimsError)
        fail(s.line, "the expected error " + inQuotes(text) + " did not occur");
    else if (denies)
        fail(s.line, inQuotes(text) + " was shown since the previous expect");
    else
        fail(s.line, "expected " + inQuotes(text) + " has not been shown");
}

void Session::settleErrors() {
    if (pending_.empty())
        return;
    // Only the first unclaimed error is named; all are cleared, so they lead to a single failure.
    const PendingError first = pending_.front();
    pending_.clear();
    fail(first.line, "an error reached the host and no expect error claims it: " + first.message);
}

namespace {

// Both snapshots are turned into JSON so documentChanges can compare them field by field.
hostsim::Json contentOf(const hostsim::DocumentData &data) {
    return hostsim::Json::parse(hostsim::documentToJson(data));
}

} // namespace

void Session::takeDocument() {
    auto doc = host_->document();
    if (!doc) {
        document_ = {};
        return;
    }
    // For the same document, the existing snapshot stays as the base for the next comparison.
    if (document_.document.lock() == doc)
        return;
    // The JSON form is left empty here and built only when a change has to be described.
    document_ = {doc, std::make_shared<const hostsim::DocumentData>(doc->data()), std::nullopt};
}

void Session::summarize() {
    auto doc = host_->document();
    // When another document has been opened or the document was closed, no changes are listed; a
    // fresh snapshot is taken instead.
    if (!doc || document_.document.lock() != doc)
        return takeDocument();
    if (doc->data() == *document_.data)
        return;
    // The old snapshot's JSON is built lazily here. The new one's is kept, so the next comparison
    // reuses it.
    if (!document_.content)
        document_.content = contentOf(*document_.data);
    DocumentState now{doc, std::make_shared<const hostsim::DocumentData>(doc->data()),
                      std::nullopt};
    now.content = contentOf(*now.data);
    for (const std::string &line : documentChanges(*document_.content, *now.content))
        transcript_.line(line);
    document_ = std::move(now);
}

bool Session::onSimulatedDrive(const Statement &s, const std::string &path) {
    // Relative names, which live in the script's folder, pass. A Windows path must be on C:, in
    // either letter case; for example, "D:\\x.png" fails with "drive D: is not simulated".
    if (!isWindowsPath(path) || std::toupper(static_cast<unsigned char>(path[0])) == 'C')
        return true;
    fail(s.line, std::string("drive ") + path.substr(0, 2) +
                     " is not simulated: the machine has drive C: only");
    return false;
}

void Session::run(const Statement &s) {
    const std::string &k = s.keyword;
    const auto &a = s.args;
    // connectedOnce_ stays set after a disconnect, so these statements are refused for the rest of
    // the session once the add-in has connected.
    if ((k == "language" || k == "version") && connectedOnce_)
        return fail(s.line, k + " must come before connect");
    if (k == "language") {
        // check has already accepted the name, so languageCode returns a value here.
        int32_t code = *languageCode(a[0]);
        host_->setLanguage(code);
        transcript_.line("host language " + languageName(code) + " (code " + std::to_string(code) +
                         ")");
    } else if (k == "version") {
        host_->setVersion(std::stoi(a[0]));
    } else if (k == "file") {
        writeFile(s);
    } else if (k == "registry") {
        setRegistry(s);
    } else if (k == "spreadsheet") {
        setSpreadsheet(s);
    } else if (k == "connect") {
        connect(s);
    } else if (k == "disconnect") {
        if (!addin_.addin)
            return fail(s.line, "the add-in is not connected");
        disconnect(korven::ext_dm_UserClosed);
    } else if (k == "open" || k == "template") {
        openDocument(s);
    } else if (k == "new") {
        host_->newDocument();
        transcript_.line("new document");
    } else if (k == "close") {
        if (!host_->closeDocument())
            transcript_.line("no document is open");
    } else if (k == "save") {
        saveDocument(s);
    } else if (k == "picture") {
        if (!onSimulatedDrive(s, a[0]))
            return;
        // A Windows path maps into the simulated drive; any other name is taken relative to the
        // script's folder.
        const fs::path file =
            isWindowsPath(a[0]) ? platform::hostPath(a[0]).value_or(fs::path()) : scriptPath(a[0]);
        const std::string problem =
            playPicture(*host_, a[0], file, pictureOptions({a.begin() + 1, a.end()}),
                        [&](const std::string &text) { transcript_.line(text); });
        if (!problem.empty())
            return fail(s.line, problem);
        files_ = scanFiles(); // the script's own doing is no news in the transcript
    } else if (k == "command") {
        clickCommand(s);
    } else if (k == "host") {
        const int32_t id = std::stoi(a[0]);
        // Only the listed host commands and the add-in's own command ids may run.
        if (!kHostCommands.count(id) && !host_->addInServices()->byCommandId(id))
            return fail(s.line, "the host has no command " + a[0] +
                                    " (it runs 2081, 3320, 3711, 3808, 9000 and the add-in's "
                                    "commands)");
        host_->runCommand(id);
    } else if (k == "simulate") {
        // As the user starts it: the add-in hears the start command and prepares the run.
        // Without a document the host refuses the run itself, as before.
        if (!host_->document())
            host_->simulate();
        // The start command runs whether or not the host refused the run for lack of a document.
        host_->runCommand(korven::krvCommandSimulate);
    } else if (k == "technology") {
        const std::string problem =
            playTechnology(*host_, s, [&](const std::string &text) { transcript_.line(text); });
        if (!problem.empty())
            return fail(s.line, problem);
    } else if (k == "answer") {
        // The answer is queued and used by the next dialog of its kind.
        driver_->queue(s);
    } else if (k == "form") {
        platform::Form *form = nullptr;
        // If several visible modeless forms share the name, the last one in loadedForms is used.
        for (platform::Form *f : platform::loadedForms())
            if (f->Name() == a[0] && f->Visible() && !f->Modal())
                form = f;
        if (!form)
            return fail(s.line, "no form " + a[0] + " is open");
        // What the statement before it did shows first, the form among it.
        report(false);
        driver_->actOn(*form, s);
    } else if (k == "group") {
        auto doc = host_->document();
        if (!doc)
            return fail(s.line, "no document is open");
        if (a.empty() || a[0] == "clear")
            return doc->clearSelection();
        // All keys are checked before select runs, so a bad key fails the statement and leaves the
        // group unchanged.
        std::vector<int32_t> keys;
        for (const auto &key : a) {
            // check has already parsed every member, so the optional holds a value here.
            const auto member = parseGroupMember(key);
            int32_t value = member->key;
            if (member->face) {
                if (auto problem = faceProblem(doc->data(), member->key, member->face);
                    !problem.empty())
                    return fail(s.line, problem);
                auto face = hostsim::findFace(doc->data(), member->face);
                if (member->loop > static_cast<int32_t>(face->face().loops.size()))
                    return fail(s.line, "the face " + std::to_string(member->face) + " has " +
                                            std::to_string(face->face().loops.size()) + " loops");
                // Loop 0 means the face itself. For example, "12/7/2" selects hostsim::loopKey(7,
                // 2).
                value = member->loop ? hostsim::loopKey(member->face, member->loop) : member->face;
            }
            if (!doc->objectByKey(value))
                return fail(s.line, "the document has no object " + key);
            keys.push_back(value);
        }
        doc->select(keys);
    } else if (k == "cursor") {
        // check guarantees the comma and both integers.
        const auto comma = a[0].find(',');
        driver_->setCursorPos(
            {std::stoi(a[0].substr(0, comma)), std::stoi(a[0].substr(comma + 1))});
    } else if (k == "wait") {
        // The simulated clock moves on by that many milliseconds, firing the timers that fall due.
        platform::advance(std::stoll(a[0]));
    } else if (k == "click") {
        // Where the cursor stands in the model; the window's centre when it is not over it.
        auto doc = host_->document();
        if (!doc)
            return fail(s.line, "no document is open");
        const auto at = hostsim::modelPointAt(doc->data(), driver_->cursorPos())
                            .value_or(hostsim::viewOf(doc->data()).center);
        host_->leftClick(at.x, at.y, at.z);
    } else if (k == "key") {
        // check allows only shift or ctrl, so anything other than shift means ctrl.
        driver_->setKeyDown(a[0] == "shift" ? platform::VK_SHIFT : platform::VK_CONTROL,
                            a[1] == "down");
    } else if (k == "bar" || k == "config") {
        auto out = [&](const std::string &text) { transcript_.line(text); };
        const std::string problem =
            k == "bar" ? playBar(*host_, s, out) : playConfig(*host_, s, out);
        if (!problem.empty())
            return fail(s.line, problem);
    } else if (k == "print") {
        // Pending output prints before the listing, so the order matches the order of events.
        report(true);
        if (a[0] == "registry") {
            const std::string problem =
                printRegistry(a[1], [&](const std::string &text) { transcript_.line(text); });
            if (!problem.empty())
                return fail(s.line, problem);
            return;
        }
        if (a[0] == "faces") {
            auto doc = host_->document();
            if (!doc)
                return fail(s.line, "no document is open");
            const std::string problem =
                printFaces(doc->data(), a.size() > 1 ? a[1] : "",
                           [&](const std::string &text) { transcript_.line(text); });
            if (!problem.empty())
                return fail(s.line, problem);
            return;
        }
        // check allows more than two arguments only for `print document graphics KEY ...`.
        if (a.size() > 2)
            return printGraphics(s);
        print(a[0], a.size() > 1 ? a[1] : "");
    }
}

void Session::writeFile(const Statement &s) {
    const std::string &path = s.args[0];
    if (!onSimulatedDrive(s, path))
        return;
    auto real = platform::hostPath(path);
    // onSimulatedDrive lets relative names through; this test rejects them, since a file statement
    // needs a Windows path.
    if (!real || !isWindowsPath(path))
        return fail(s.line, path + " is no Windows path on drive C:");
    std::error_code ec;
    fs::create_directories(real->parent_path(), ec);
    if (!platform::writeTextFile(path, s.body))
        return fail(s.line, "cannot write " + path);
    // The count is the number of newlines, plus one for a last line without a newline. For
    // example, "a\nb" counts 2 and an empty body counts 0.
    std::size_t lines = static_cast<std::size_t>(std::count(s.body.begin(), s.body.end(), '\n'));
    if (!s.body.empty() && s.body.back() != '\n')
        ++lines;
    transcript_.line(path + ": " + std::to_string(lines) + (lines == 1 ? " line" : " lines"));
    // The script's own files are no news in the transcript.
    files_ = scanFiles();
}

void Session::setSpreadsheet(const Statement &s) {
    if (s.args[0] == "unavailable") {
        platform::setSpreadsheetAvailable(false);
        transcript_.line("the spreadsheet program is unavailable");
    } else {
        std::vector<std::string> workbooks(s.args.begin() + 1, s.args.end());
        // Every workbook's drive is checked before the program starts, so a bad path starts
        // nothing.
        for (const auto &path : workbooks)
            if (!onSimulatedDrive(s, path))
                return;
        platform::startSpreadsheet(workbooks);
        std::string line = "the spreadsheet program runs";
        for (std::size_t i = 0; i < workbooks.size(); ++i)
            line += (i == 0 ? " with " : ", ") + workbooks[i];
        transcript_.line(line);
    }
    // The script's own doing is no news in the transcript.
    spreadsheetShown_ = platform::spreadsheetLog().size();
}

void Session::setRegistry(const Statement &s) {
    const std::string &full = s.args[0];
    auto slash = full.find('\\');
    // check allows only HKLM or HKCU, so anything other than HKLM is HKCU.
    platform::HKEY hive = full.substr(0, slash) == "HKLM" ? platform::HKEY_LOCAL_MACHINE
                                                          : platform::HKEY_CURRENT_USER;
    const std::string &pair = s.args[1];
    // The name ends at the first '='. The value keeps everything after it, further '=' signs
    // included.
    std::string name = pair.substr(0, pair.find('='));
    std::string value = pair.substr(pair.find('=') + 1);
    platform::HKEY key = 0;
    platform::LONG rc = platform::RegCreateKeyExA(hive, full.substr(slash + 1), 0, "", 0,
                                                  platform::KEY_SET_VALUE, nullptr, &key, nullptr);
    if (rc == platform::ERROR_SUCCESS) {
        rc = platform::RegSetValueExA(key, name, 0, platform::REG_SZ,
                                      reinterpret_cast<const uint8_t *>(value.c_str()),
                                      static_cast<platform::DWORD>(value.size() + 1));
        platform::RegCloseKey(key);
    }
    // rc holds the result of whichever call failed: creating the key or setting the value.
    if (rc != platform::ERROR_SUCCESS)
        fail(s.line, "cannot set the registry value (error " + std::to_string(rc) + ")");
}

void Session::connect(const Statement &s) {
    if (addin_.addin)
        return fail(s.line, "the add-in is already connected");
    try {
        std::string installed = installModule(options_.modulePath);
        // The scan after installing keeps the module's own files out of the written-file report.
        files_ = scanFiles();
        addin_ = loadAddin();
        connectedOnce_ = true;
        transcript_.line("add-in module " + installed + " registered and loaded");
    } catch (const ModuleError &e) {
        // When the module fails to install or load, OnConnection is never called and the session
        // fails at this line.
        return fail(s.line, e.what());
    }
    std::vector<korven::Variant> custom;
    korven::Ref<korven::IUnknown> application = host_;
    host_->core().guard("IDTExtensibility2.OnConnection", [&] {
        addin_.addin->OnConnection(application, korven::ext_cm_AfterStartup, nullptr, custom);
    });
    // Output the add-in produced while connecting prints before "connected".
    report(false);
    transcript_.line("connected");
}

void Session::disconnect(korven::ext_DisconnectMode mode) {
    std::vector<korven::Variant> custom;
    host_->core().guard("IDTExtensibility2.OnDisconnection",
                        [&] { addin_.addin->OnDisconnection(mode, custom); });
    report(false);
    // The add-in object is released before unloading is tried. The module can only go once no
    // loaded form and no live object still need its code.
    addin_.addin.reset();
    std::string why = "module unloaded";
    // A form of the add-in that is still loaded runs the module's code when it goes.
    std::string forms;
    for (const platform::Form *form : platform::loadedForms())
        forms += " " + form->Name();
    if (!forms.empty())
        why = "module stays loaded: forms still loaded:" + forms;
    else if (!addin_.module->unload())
        why = "module stays loaded: objects alive";
    else
        addin_ = LoadedAddin();
    transcript_.line(std::string("disconnected") +
                     (mode == korven::ext_dm_HostShutdown ? " (the host shuts down)" : "") + "; " +
                     why);
}

fs::path Session::scriptPath(const std::string &name) const {
    fs::path p(name);
    // An absolute name is kept as it is; any other name is joined to the script's folder.
    return p.is_absolute() ? p : options_.scriptFolder / p;
}

std::string Session::documentCopy(const std::string &name, const std::string &folder) {
    fs::path source = scriptPath(name);
    std::string target = folder + source.filename().string();
    auto real = platform::hostPath(target);
    std::error_code ec;
    // A failed copy throws. play catches the exception and fails the statement.
    fs::create_directories(real->parent_path(), ec);
    fs::copy_file(source, *real, fs::copy_options::overwrite_existing, ec);
    if (ec)
        throw std::runtime_error("cannot read the document " + source.string());
    // The STEP files its solids name go along, since they are read from beside the document.
    std::ifstream in(source, std::ios::binary);
    const auto json = hostsim::Json::parse(in, nullptr, false);
    // Only STEP names without folders that exist beside the source are copied. Failures to copy
    // them are not reported here.
    for (const auto &step : hostsim::stepFilesOf(json))
        if (fs::path(step).filename() == step && fs::is_regular_file(source.parent_path() / step))
            fs::copy_file(source.parent_path() / step, real->parent_path() / step,
                          fs::copy_options::overwrite_existing, ec);
    // Rescanning keeps the copies out of the written-file report.
    files_ = scanFiles();
    return target;
}

void Session::openDocument(const Statement &s) {
    const std::string &name = s.args[0];
    const bool open = s.keyword == "open";
    std::string path;
    if (isWindowsPath(name)) {
        // A document already on the machine is opened where it lies.
        if (!onSimulatedDrive(s, name))
            return;
        path = name;
    } else {
        // The host works on a copy on drive C:, so that the example stays as it is.
        path =
            documentCopy(name, std::string(kHostDataFolder) + (open ? "Parts\\" : "Templates\\"));
    }
    if (open) {
        host_->openDocument(path);
        transcript_.line("document " + path + " opened");
    } else {
        host_->openTemplate(path);
        transcript_.line("new document from the template " + path);
    }
    // The host's load warnings go to the transcript, one line each.
    for (const std::string &warning : host_->document()->data().warnings)
        transcript_.line("warning: " + warning);
}

void Session::saveDocument(const Statement &s) {
    std::string target;
    if (!s.args.empty()) {
        const std::string &name = s.args[0];
        if (!onSimulatedDrive(s, name))
            return;
        // A relative name saves into the script's folder rather than onto the simulated drive.
        // With no argument, the empty target is passed on to the host.
        target = isWindowsPath(name) ? name : scriptPath(name).string();
    }
    host_->saveDocument(target);
    transcript_.line("document saved as " + host_->document()->fullName());
}

void Session::clickCommand(const Statement &s) {
    int32_t userId = std::stoi(s.args[0]);
    auto services = host_->addInServices();
    auto command = services->byUserId(userId);
    if (!command)
        return fail(s.line, "the add-in has no command with user id " + s.args[0]);
    hostsim::CommandState state = services->queryState(userId);
    // A disabled command prints a line and is not clicked, as a user's click on it would do
    // nothing.
    if (!state.enabled) {
        transcript_.line("command " + inQuotes(command->name) + " is disabled: nothing happens");
        return;
    }
    services->click(userId);
}

void Session::printGraphics(const Statement &s) {
    auto doc = host_->document();
    if (!doc)
        return fail(s.line, "no document is open");
    const hostsim::Json content = hostsim::Json::parse(hostsim::documentToJson(doc->data()));
    hostsim::Json chosen = hostsim::Json::array();
    // Keys are printed in the order given. The first key that matches no object fails the
    // statement before anything is printed.
    for (std::size_t i = 2; i < s.args.size(); ++i) {
        const int key = std::stoi(s.args[i]);
        const hostsim::Json *found = nullptr;
        // If several objects share a key, the last one found is printed.
        if (content.contains("graphics"))
            for (const auto &g : content.at("graphics"))
                if (g.contains("key") && g.at("key") == key)
                    found = &g;
        if (!found)
            return fail(s.line, "the document has no object of key " + s.args[i]);
        chosen.push_back(*found);
    }
    std::string keys;
    for (std::size_t i = 2; i < s.args.size(); ++i)
        keys += " " + s.args[i];
    transcript_.line("document " + inQuotes(doc->fullName()) + " graphics" + keys);
    transcript_.lines(readableJson(chosen), "| ");
}

void Session::print(const std::string &what, const std::string &section) {
    if (what == "menu")
        printMenu();
    else if (what == "toolbar")
        printToolbar();
    else if (what == "commands")
        printCommands();
    else if (what == "output")
        transcript_.lines(host_->outputWindow()->text(), "| ");
    else if (what == "document") {
        auto doc = host_->document();
        if (!doc)
            return transcript_.line("no document is open");
        const hostsim::Json content = hostsim::Json::parse(hostsim::documentToJson(doc->data()));
        if (section.empty()) {
            transcript_.line("document " + inQuotes(doc->fullName()));
            transcript_.lines(readableJson(content), "| ");
        } else if (content.contains(section)) {
            transcript_.line("document " + inQuotes(doc->fullName()) + " " + section);
            transcript_.lines(readableJson(content.at(section)), "| ");
        } else {
            // An unknown section prints the document's section names instead of failing.
            std::string sections;
            for (auto it = content.begin(); it != content.end(); ++it)
                sections += (sections.empty() ? "" : ", ") + it.key();
            transcript_.line("the document has no section " + section + " (it has " + sections +
                             ")");
        }
    } else if (what == "machine") {
        auto doc = host_->document();
        if (!doc)
            return transcript_.line("no document is open");
        transcript_.line("machine model of " + inQuotes(doc->fullName()) +
                         " as the last simulation run left it");
        transcript_.lines(readableJson(hostsim::machineStateToJson(*doc)), "| ");
    } else if (what == "files")
        printFiles();
    else if (what == "forms")
        printForms();
    else if (what == "bars")
        printBars(*host_, [&](const std::string &text) { transcript_.line(text); });
    else if (what == "config")
        printConfig(*host_, section, [&](const std::string &text) { transcript_.line(text); });
}

void Session::printMenu() {
    auto services = host_->addInServices();
    // Entries of the add-in's commands show their user id; any other entry shows the host command
    // id.
    auto commandText = [&](int32_t commandId) {
        if (auto c = services->byCommandId(commandId))
            return "user id " + std::to_string(c->userId);
        return "host command " + std::to_string(commandId);
    };
    // Entries nested in popups are printed whole, host entries included, one indent level deeper
    // for each level of nesting.
    std::function<void(const hostsim::SimMenu &, int)> entries = [&](const hostsim::SimMenu &menu,
                                                                     int depth) {
        for (const auto &e : menu.entries()) {
            if (e->subMenu()) {
                transcript_.line("popup " + inQuotes(e->caption()), depth);
                entries(*e->subMenu(), depth + 1);
            } else {
                transcript_.line(inQuotes(e->caption()) + " -> " + commandText(e->commandId()),
                                 depth);
            }
        }
    };
    bool any = false;
    for (const auto &menu : host_->menus()->menus()) {
        // The host's own entries are not the add-in's: show popups and entries of add-in commands.
        std::vector<std::shared_ptr<hostsim::SimMenuItem>> ours;
        // At the top level, only popups and the add-in's entries count. A menu without any of
        // these is skipped.
        for (const auto &e : menu->entries())
            if (e->subMenu() || services->byCommandId(e->commandId()))
                ours.push_back(e);
        if (ours.empty())
            continue;
        any = true;
        transcript_.line("menu " + inQuotes(menu->caption()));
        for (const auto &e : ours) {
            if (e->subMenu()) {
                transcript_.line("popup " + inQuotes(e->caption()), 2);
                entries(*e->subMenu(), 3);
            } else {
                transcript_.line(inQuotes(e->caption()) + " -> " + commandText(e->commandId()), 2);
            }
        }
    }
    if (!any)
        transcript_.line("no add-in entries in the menus");
}

void Session::printToolbar() {
    auto services = host_->addInServices();
    bool any = false;
    for (const auto &bar : host_->commandBars()->bars()) {
        // The host's own toolbars are left out; only add-in toolbars are listed.
        if (kHostToolbars.count(bar->name()))
            continue;
        any = true;
        transcript_.line("toolbar " + inQuotes(bar->name()) + ", " +
                         (bar->visible() ? "visible" : "hidden") + ", " +
                         dockName(bar->position()) + " at " + std::to_string(bar->left()) + "," +
                         std::to_string(bar->top()));
        // Controls are numbered from 1 in the bar's order.
        int n = 0;
        for (const auto &c : bar->controls()) {
            std::string line = std::to_string(++n) + " " + inQuotes(c->caption());
            if (auto cmd = services->byCommandId(c->commandId()))
                line += " -> user id " + std::to_string(cmd->userId);
            else
                line += " -> command " + std::to_string(c->commandId());
            if (!c->visible())
                line += ", hidden";
            if (!c->smallImage().empty() || !c->largeImage().empty())
                line +=
                    ", icons " + imageSize(c->smallImage()) + " and " + imageSize(c->largeImage());
            transcript_.line(line, 2);
            if (!c->toolTip().empty())
                transcript_.line("tooltip " + inQuotes(c->toolTip()), 3);
            if (!c->description().empty())
                transcript_.line("description " + inQuotes(c->description()), 3);
        }
    }
    if (!any)
        transcript_.line("no add-in toolbar");
}

void Session::printCommands() {
    auto services = host_->addInServices();
    if (services->commands().empty())
        return transcript_.line("no add-in commands");
    for (const auto &c : services->commands()) {
        hostsim::CommandState state = services->queryState(c.userId);
        transcript_.line("user id " + std::to_string(c.userId) + " " + inQuotes(c.name) +
                         " command " + std::to_string(c.commandId) +
                         (state.enabled ? "" : ", disabled") + (state.checked ? ", checked" : ""));
    }
    // Prints the complete output lines that appeared while the command states were queried.
    report(false);
}

void Session::printForms() {
    bool any = false;
    for (const platform::Form *form : platform::loadedForms())
        if (form->Visible() && !form->Modal()) {
            printForm(transcript_, *form, 1);
            any = true;
        }
    if (!any)
        transcript_.line("no form is open");
}

void Session::printFiles() {
    // The listing comes from a fresh scan, in path order, and leaves files_ as it was.
    for (const auto &[real, stamp] : scanFiles()) {
        std::string windows = platform::windowsPathOf(real);
        if (stamp.size > kPrintedFileLimit) {
            transcript_.line(windows + " (" + std::to_string(stamp.size) + " bytes)");
            continue;
        }
        auto bytes = platform::readBinaryFile(windows);
        if (!bytes || !looksLikeText(*bytes)) {
            transcript_.line(windows + " (" + std::to_string(stamp.size) + " bytes)");
            continue;
        }
        transcript_.line(windows);
        // The final newline is dropped so that no empty line is printed after the text.
        if (auto text = platform::readTextFile(windows); text && !text->empty())
            transcript_.lines(text->back() == '\n' ? text->substr(0, text->size() - 1) : *text,
                              "| ", 2);
    }
}

// Walks the simulated C: drive under the data folder. An error ends the walk without a message,
// and entries that cannot be read are stored with what could be read. Keys are real paths, kept in
// sorted order.
std::map<std::string, Session::FileStamp> Session::scanFiles() const {
    std::map<std::string, FileStamp> result;
    std::error_code ec;
    fs::path drive = options_.dataFolder / "C";
    for (auto it = fs::recursive_directory_iterator(drive, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code e2;
        if (!it->is_regular_file(e2))
            continue;
        FileStamp stamp;
        stamp.size = it->file_size(e2);
        stamp.time = it->last_write_time(e2);
        result[it->path().string()] = stamp;
    }
    return result;
}

// With all false, a partial last output line waits. play calls report(true) at the end of each
// statement to print it as well. Each kind of news keeps its own count or baseline, so every item
// is printed once.
void Session::report(bool all) {
    // Output window: whole lines, and at the end of a statement what is left.
    const std::string &out = host_->outputWindow()->text();
    // A shorter text means the window was cleared, so reading starts again from the beginning.
    if (out.size() < outputShown_)
        outputShown_ = 0; // cleared
    while (outputShown_ < out.size()) {
        auto nl = out.find('\n', outputShown_);
        if (nl == std::string::npos && !all)
            break;
        std::string line = out.substr(outputShown_, nl == std::string::npos ? std::string::npos
                                                                            : nl - outputShown_);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        transcript_.line("output | " + line);
        outputShown_ = nl == std::string::npos ? out.size() : nl + 1;
    }

    // Files: what the host wrote is its own work; the rest the add-in did.
    const auto &written = host_->writtenFiles();
    // hostFiles_ gathers the real paths of every file the host has written, so those files are
    // labelled "host wrote".
    for (; hostFilesShown_ < written.size(); ++hostFilesShown_)
        if (auto real = platform::hostPath(written[hostFilesShown_]))
            hostFiles_.insert(real->string());
    auto now = scanFiles();
    std::vector<std::pair<std::string, FileStamp>> changed;
    for (const auto &[path, stamp] : now) {
        auto before = files_.find(path);
        // A file counts as changed when it is new or its size or time stamp differs from the
        // baseline.
        if (before == files_.end() || !(before->second == stamp))
            changed.emplace_back(path, stamp);
    }
    for (const auto &[path, stamp] : changed) {
        std::string windows = platform::windowsPathOf(path);
        bool byHost = hostFiles_.count(path) != 0;
        transcript_.line(std::string(byHost ? "host wrote " : "file written ") + windows + " (" +
                         std::to_string(stamp.size) + " bytes)");
    }
    for (const auto &[path, stamp] : files_)
        if (!now.count(path))
            transcript_.line("file deleted " + platform::windowsPathOf(path));
    files_ = std::move(now);

    // What the add-in had the spreadsheet program do.
    const auto &sheet = platform::spreadsheetLog();
    for (; spreadsheetShown_ < sheet.size(); ++spreadsheetShown_)
        transcript_.line("spreadsheet | " + sheet[spreadsheetShown_]);

    // Errors the add-in returned to the host, as the host shows them.
    const auto &errors = host_->core().errors();
    for (; errorsShown_ < errors.size(); ++errorsShown_) {
        transcript_.line("host error: " + errors[errorsShown_].message());
        // Each error is printed and also waits in pending_, at the current statement's line, for
        // an `expect error`.
        pending_.push_back({currentLine_, errors[errorsShown_].message()});
    }

    // Modeless forms that appeared or went away; modal ones are the driver's.
    std::map<const platform::Form *, std::string> visible;
    // Forms are compared by pointer. A form shown again after it was hidden is printed again.
    for (const platform::Form *form : platform::loadedForms())
        if (form->Visible() && !form->Modal())
            visible[form] = form->Name();
    for (const auto &[form, name] : visible)
        if (!shownForms_.count(form))
            printForm(transcript_, *form, 1);
    for (const auto &[form, name] : shownForms_)
        if (!visible.count(form))
            transcript_.line("form " + name + " hidden");
    shownForms_ = std::move(visible);
}

int runScript(const fs::path &script, SessionOptions options, std::ostream &out) {
    std::error_code ec;
    std::ifstream in(script, std::ios::binary);
    // An unreadable script or a folder is wrong use. It is reported before any session or machine
    // is set up.
    if (!in || fs::is_directory(script, ec)) {
        out << "FAILED: cannot read the script " << script.string() << "\n";
        return kSessionWrongUse;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Statement> statements;
    try {
        statements = parseScript(text.str());
    } catch (const ScriptError &e) {
        out << "FAILED at " << e.what() << "\n";
        return kSessionFailed;
    }
    // When no script folder is given, relative names resolve against the script's own folder.
    if (options.scriptFolder.empty())
        options.scriptFolder = fs::absolute(script).parent_path();
    Session session(std::move(options), out);
    return session.play(statements);
}

} // namespace runner
