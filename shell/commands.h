#pragma once
// The add-in's 29 commands: their table, the records filled at connection, the menu entries of
// the add-in's popup and the buttons of its toolbar with their icons.
#include "korven/addin_services.h"
#include "korven/command_bars.h"
#include "korven/host_error.h"

#include <array>
#include <cstdint>
#include <string>

namespace olvek {

inline constexpr int32_t kCommandCount = 29; // user ids 0 to 28

using korven::Obj;

struct CommandRecord {
    std::string Name;        // registered command name; caption of menu entry and button
    std::string Description; // status-bar text of the button
    std::string Tooltip;
    std::string IconKey; // prefix of the icon resources "<key>16" and "<key>32"
    int32_t CommandId = 0;
};

// One row of the command table: the text ids of name, description and tooltip (0: none), the
// icon key and the [Parameter] key that puts the command into the popup menu, with its default.
struct CommandTableRow {
    int32_t nameId;
    int32_t descriptionId;
    int32_t tooltipId;
    const char *iconKey;
    const char *menuKey; // empty: no popup entry of its own
    int16_t menuDefault;
};

extern const std::array<CommandTableRow, kCommandCount> kCommandTable;

// Indexed by user id; record 0 is never filled.
extern std::array<CommandRecord, kCommandCount> gCommandRecords;

// The host's data folder followed by "bmpTemp.tmp": the file every large icon passes through.
extern std::string gTempIconPath;

// Connection: registers the 29 commands under the cookie; returns the host command ids by user id.
void RegisterCommands(korven::IAddInServices &services, int32_t cookie,
                      std::array<int32_t, kCommandCount> &commandIds);
// Connection: fills the records from the table and the text table, adds the popup entries and
// the buttons of palette and toolbox. Reads section [Parameter] of gIniFile.
void FillCommandRecords(const std::array<int32_t, kCommandCount> &commandIds);
// Connection: adds the buttons of [Allgemein] "Toolbar"; every failure is skipped.
void AddToolbarButtonList();

// Adds the record's entry to the add-in's popup in host menu 7 when show is not 0.
void AddMenuEntry(const CommandRecord &record, int16_t show);
// Adds the record's button (unless a button of its name is there), or removes it (add 0).
void SetToolbarButton(const CommandRecord &record, int16_t add);

// The resource type of the command icons.
inline constexpr const char *kIconType = "CUSTOM";

// Writes a resource into path, or into a new temporary file ("~rs") when path is empty; the path
// written, or empty when the resource could not be written. A temporary file lies in a folder of
// the run's own in the temporary folder; DeleteResourceFile removes both.
std::string ExtractResourceToFile(const std::string &name, const std::string &type,
                                  const std::string &path = std::string());
// Deletes a temporary file of ExtractResourceToFile and its folder.
void DeleteResourceFile(const std::string &path);
// 0, or the number of the error that stopped the write.
int32_t WriteResourceToFile(const std::string &name, const std::string &type,
                            const std::string &path);
// A uniquely named file in folder (empty: the system's temporary folder); with unique 0 it is
// created empty, otherwise only named.
bool CreateTempFile(const std::string &folder, const std::string &prefix, int32_t unique,
                    std::string &path);
std::string StripAtNull(const std::string &text);

void ResetCommandGlobals();

} // namespace olvek
