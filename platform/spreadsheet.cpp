/*
 * Simulates a spreadsheet application driven through automation, for tests and sessions. One
 * process-wide Machine holds the running instances, each with its open workbooks in opening order,
 * and a log of events. Application, Books and Book are thin wrappers that share an Instance or
 * BookState through shared_ptr, so every wrapper for the same workbook sees the same state.
 * attachSpreadsheet uses the first running instance, createSpreadsheet adds a hidden one, and
 * startSpreadsheet adds a visible one with workbooks already open.
 */
#include "platform/spreadsheet.h"

#include "platform/files.h"
#include "platform/text.h"

#include <algorithm>

namespace platform {

namespace {

struct BookState {
    std::string fullName;
    // Cleared by Close; the state outlives its removal from the instance while Book wrappers still
    // hold it, and they then throw on every call.
    bool open = true;
};

struct Instance {
    bool visible = false;
    std::vector<std::shared_ptr<BookState>> books; // open ones, in the order they were opened
};

struct Machine {
    bool available = true;
    std::vector<std::shared_ptr<Instance>> running;
    // One line per event in the order they happened, read back through spreadsheetLog.
    std::vector<std::string> log;
};

Machine &machine() {
    static Machine m;
    return m;
}

// Keeps what follows the last slash or backslash: "C:\\data\\a.xls" gives "a.xls"; a path without
// either is returned whole.
std::string nameOf(const std::string &path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class Book : public SpreadsheetWorkbook {
public:
    Book(std::shared_ptr<Instance> instance, std::shared_ptr<BookState> state)
        : instance_(std::move(instance)), state_(std::move(state)) {}
    std::string Name() override { return nameOf(live().fullName); }
    std::string FullName() override { return live().fullName; }
    // live() runs first, so closing an already closed book throws instead of logging twice;
    // saveChanges only changes the log text.
    void Close(bool saveChanges) override {
        auto &state = live();
        state.open = false;
        std::erase(instance_->books, state_);
        machine().log.push_back("closed " + state.fullName +
                                (saveChanges ? " saving" : " without saving"));
    }
    // Only logs; kAutoOpenMacros gets its own wording, every other code is logged as its number.
    void RunAutoMacros(int16_t which) override {
        const std::string &path = live().fullName;
        machine().log.push_back(which == kAutoOpenMacros
                                    ? "auto-open macros of " + path
                                    : "auto macros " + std::to_string(which) + " of " + path);
    }

private:
    // Guard used by every Book method, so any wrapper of a closed workbook fails the same way.
    BookState &live() {
        if (!state_->open)
            throw AutomationError(kAutomationObjectGone, "The workbook is closed");
        return *state_;
    }
    std::shared_ptr<Instance> instance_;
    std::shared_ptr<BookState> state_;
};

class Books : public SpreadsheetWorkbooks {
public:
    explicit Books(std::shared_ptr<Instance> instance) : instance_(std::move(instance)) {}
    // Matches on the file name alone, without regard to case, and returns a fresh wrapper over the
    // shared state.
    std::shared_ptr<SpreadsheetWorkbook> Item(const std::string &name) override {
        for (const auto &b : instance_->books)
            if (equalNoCase(nameOf(b->fullName), name))
                return std::make_shared<Book>(instance_, b);
        throw AutomationError(kAutomationNoSuchItem, "Subscript out of range");
    }
    // The file must exist and not be a folder. A second book with the same file name is refused
    // even from another folder. The new book is appended, so it becomes ActiveWorkbook.
    std::shared_ptr<SpreadsheetWorkbook> Open(const std::string &fileName, bool addToMru) override {
        (void)addToMru;
        const auto attributes = fileAttributes(fileName);
        if (!attributes || (*attributes & kAttrDirectory))
            throw AutomationError(kAutomationMethodFailed, "'" + fileName + "' could not be found");
        for (const auto &b : instance_->books)
            if (equalNoCase(nameOf(b->fullName), nameOf(fileName)))
                throw AutomationError(kAutomationMethodFailed,
                                      "A workbook named '" + nameOf(fileName) + "' is open");
        auto state = std::make_shared<BookState>();
        state->fullName = fileName;
        instance_->books.push_back(state);
        machine().log.push_back("opened " + fileName);
        return std::make_shared<Book>(instance_, state);
    }

private:
    std::shared_ptr<Instance> instance_;
};

class Application : public SpreadsheetApplication {
public:
    explicit Application(std::shared_ptr<Instance> instance) : instance_(std::move(instance)) {}
    std::shared_ptr<SpreadsheetWorkbooks> Workbooks() override {
        return std::make_shared<Books>(instance_);
    }
    bool Visible() override { return instance_->visible; }
    // Logs only on a real change; setting the same value again leaves the log alone.
    void setVisible(bool value) override {
        if (value != instance_->visible)
            machine().log.push_back(value ? "visible" : "hidden");
        instance_->visible = value;
    }
    // The most recently opened book still open, or null when none is open.
    std::shared_ptr<SpreadsheetWorkbook> ActiveWorkbook() override {
        if (instance_->books.empty())
            return nullptr;
        return std::make_shared<Book>(instance_, instance_->books.back());
    }

private:
    std::shared_ptr<Instance> instance_;
};

[[noreturn]] void unavailable() {
    throw AutomationError(kAutomationCannotCreate, "ActiveX component can't create object");
}

} // namespace

std::shared_ptr<SpreadsheetApplication> attachSpreadsheet() {
    auto &m = machine();
    // Fails when the application is unavailable or none is running; with several running, the one
    // started or created first is used.
    if (!m.available || m.running.empty())
        unavailable();
    return std::make_shared<Application>(m.running.front());
}

std::shared_ptr<SpreadsheetApplication> createSpreadsheet() {
    auto &m = machine();
    if (!m.available)
        unavailable();
    m.running.push_back(std::make_shared<Instance>());
    m.log.push_back("created");
    return std::make_shared<Application>(m.running.back());
}

void startSpreadsheet(const std::vector<std::string> &workbooks) {
    auto &m = machine();
    auto instance = std::make_shared<Instance>();
    instance->visible = true;
    for (const auto &path : workbooks) {
        auto state = std::make_shared<BookState>();
        state->fullName = path;
        instance->books.push_back(state);
    }
    m.available = true;
    m.running.push_back(instance);
    m.log.push_back("started");
}

// Making it unavailable also ends every running instance; startSpreadsheet makes it available
// again.
void setSpreadsheetAvailable(bool available) {
    auto &m = machine();
    m.available = available;
    if (!available)
        m.running.clear();
}

const std::vector<std::string> &spreadsheetLog() {
    return machine().log;
}

std::vector<std::string> spreadsheetWorkbooks() {
    std::vector<std::string> result;
    for (const auto &instance : machine().running)
        for (const auto &b : instance->books)
            result.push_back(b->fullName);
    return result;
}

// Available again with no instances and an empty log; wrappers still held keep their instances,
// which no longer appear in spreadsheetWorkbooks.
void resetSpreadsheet() {
    machine() = Machine();
}

} // namespace platform
