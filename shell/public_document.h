#pragma once
// Module Public: the trace, and the helpers that find, create and measure things in the active
// document.
#include "shell/host/application.h"

#include <string>

namespace olvek {

// The trace switch ([Parameter] DebugMode) and the trace line writer.
extern bool gDebugMode;
void DebugPrint(const std::string& text);

// The same host application as gHostApp, reached by the helpers that walk the whole document.
extern korven::Ref<korven::IApplication> gHostAppGlobal;

// True when the document runs on a machine builder's own setup.
bool IsVendorMachineSetup();

} // namespace olvek
