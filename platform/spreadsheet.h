#pragma once
// The spreadsheet program reached by late-bound automation ("Excel.Application"): the members
// the set-up sheet uses, and a recording stand-in that drives no real program.
//
// The stand-in keeps the running instances with their open workbooks and notes what was done to
// them (spreadsheetLog). attachSpreadsheet finds an instance only when one runs: started by a
// test or a session (startSpreadsheet) or created earlier; createSpreadsheet starts a new one.
// While the program is unavailable both fail. Every failure raises AutomationError with the
// number the program's automation gives: 429 when no instance can be reached or made, 9 for a
// workbook name that is not open, 1004 for a workbook that cannot be opened, 91 for a workbook
// object that was closed.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

inline constexpr int32_t kAutomationCannotCreate = 429;
inline constexpr int32_t kAutomationNoSuchItem = 9;
inline constexpr int32_t kAutomationMethodFailed = 1004;
inline constexpr int32_t kAutomationObjectGone = 91;

// xlAutoOpen, the kind of automatic macros RunAutoMacros runs.
inline constexpr int16_t kAutoOpenMacros = 1;

class AutomationError : public std::runtime_error {
public:
    AutomationError(int32_t number, const std::string &description)
        : std::runtime_error(description), number_(number) {}
    int32_t number() const { return number_; }

private:
    int32_t number_;
};

class SpreadsheetWorkbook {
public:
    virtual ~SpreadsheetWorkbook() = default;
    virtual std::string Name() = 0;
    // The path it was opened from.
    virtual std::string FullName() = 0;
    virtual void Close(bool saveChanges) = 0;
    virtual void RunAutoMacros(int16_t which) = 0;
};

class SpreadsheetWorkbooks {
public:
    virtual ~SpreadsheetWorkbooks() = default;
    // By name without regard to case.
    virtual std::shared_ptr<SpreadsheetWorkbook> Item(const std::string &name) = 0;
    // The thirteenth argument (AddToMru); the eleven between are left out. The opened workbook
    // becomes the active one. A missing file, or an open workbook of the same name, fails.
    virtual std::shared_ptr<SpreadsheetWorkbook> Open(const std::string &fileName,
                                                      bool addToMru) = 0;
};

class SpreadsheetApplication {
public:
    virtual ~SpreadsheetApplication() = default;
    virtual std::shared_ptr<SpreadsheetWorkbooks> Workbooks() = 0;
    virtual bool Visible() = 0;
    virtual void setVisible(bool value) = 0;
    // The workbook opened last of those still open; none when no workbook is open.
    virtual std::shared_ptr<SpreadsheetWorkbook> ActiveWorkbook() = 0;
};

// GetObject(, "Excel.Application"): the instance that runs first.
std::shared_ptr<SpreadsheetApplication> attachSpreadsheet();
// CreateObject("Excel.Application"): a new instance, which keeps running afterwards.
std::shared_ptr<SpreadsheetApplication> createSpreadsheet();

// -- the stand-in's side, for tests and the runner --

// Starts an instance with these workbooks open (each a Windows path; the last is active). The
// files need not exist.
void startSpreadsheet(const std::vector<std::string> &workbooks);
// An unavailable program can be neither attached nor created (running instances are ended).
void setSpreadsheetAvailable(bool available);
// What was done, one line each: "started", "created", "visible", "opened PATH",
// "closed PATH without saving" (or "saving"), "auto-open macros of PATH".
const std::vector<std::string> &spreadsheetLog();
// The open workbooks of every running instance (full names), in the order they were opened.
std::vector<std::string> spreadsheetWorkbooks();
// No instance, the program available, an empty log.
void resetSpreadsheet();

} // namespace platform
