#pragma once
// Feature chain editing: the entry routines the shell starts. Its dialogs frmOffset,
// frmPlungeMill and frmSort are closed by the disconnection when they are loaded.

namespace olvek {

void SortOpCommand();           // command 2
void ChangeStartPointCommand(); // command 3
void ReversePtopCommand();      // command 4
void PlungeMillCommand();       // command 6
void ShowOffsetTool();          // command 10

// Releases the tools' state (the offset tool's chains and markers), as a fresh load has it.
void ResetChainToolsGlobals();

} // namespace olvek
