#pragma once
// NC output preparation: the entries, the preparation around NC output, the set-up sheet entry of
// the host's File menu and the switches that the shell uses of this subsystem. Its dialogs
// frmNcCode and frmWorkSheet are closed by the disconnection when they are loaded.
#include "korven/operations.h"
#include "korven/simulation_parts.h"

#include <cstdint>

namespace olvek {

// Switches of the settings toolbox kept with this subsystem.
extern bool gMSProgname;
extern bool gMSPostCode;
extern bool gMSBlockform;

void DoWorkSheet();      // command 13
void ShowNcCodeDialog(); // command 24

// Before NC output; a non-zero argument skips the automatic work coordinates.
void DoPostOut_CommandRun(int16_t skipAutoWcs);
// Raised by DoPostOut_CommandRun when its work coordinate run failed and was taken back: the user
// has been told, and NC code would miss the systems the run was to set.
struct AutoWcsRunFailed {};
// The document made ready for an NC output, the same for the host's NC output commands and for
// command 24: the machine preparations of the lathes that ask for them, the post values, and the
// post's parameters of every operation. On a vendor machine setup nothing is prepared (the
// answer is True: the output runs as the vendor's setup has it). When a step fails, what the
// machine preparations changed is put back and the error is shown; the answer is then False and the
// output must not run.
bool PrepareNcOutput();
// After the output: puts back what the machine preparations changed. Every preparation is put
// back, whatever fails on the way; the first failure is raised at the end.
void UndoNcOutputPreparation();
// At the first operation output after the connection.
void DoPostOut_CommandRun2(const korven::Ref<korven::IOperation> &operation);

// The box of every stock solid of the simulation, for a post processor that writes a block
// form: mode 1 into the mill setup's custom numbers MSS1 to MSS6, mode 2 into the custom settings
// CL4444 to CL4449, mode 3 into the custom settings MSS1 to MSS6 (modes 2 and 3 also give a
// cylinder's axis, radius, length, start and inner size). Another mode writes nothing. A host
// failure after the stock's shape is known (its source chain or solid gone, say) ends the walk
// and reaches the caller; what was written by then stays.
void WriteStockToPostSettings(int16_t mode);
void WriteStockToMachineSetup(const korven::Ref<korven::ISimulationSolid> &stock);
void WriteStockToClSettings(const korven::Ref<korven::ISimulationSolid> &stock);
void WriteStockToMssSettings(const korven::Ref<korven::ISimulationSolid> &stock);

// False only for an operation whose feature is a feature set of kind 9; the post values, the
// per-tool output and the machine-specific simulation skip such operations. A read that fails
// raises: an operation whose feature cannot be examined is neither kind.
bool HasOrdinaryFeature(const korven::Ref<korven::IOperation> &operation);

// The set-up sheet entry of the host's File menu.
void AddWorkSheetMenuItem();
void RemoveWorkSheetMenuItem();

void ResetNcOutputGlobals();

} // namespace olvek
