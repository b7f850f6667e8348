#pragma once
// The shell's shared globals and the folders every subsystem finds its files in.
#include "korven/application.h"

#include <string>

namespace olvek {

// The host application: set when the host connects the add-in, released when it disconnects.
extern korven::Ref<korven::IApplication> gHostApp;

// The host's data folder (IApplication.Path), ending in a backslash.
std::string HostDataFolder();
// The folder of the add-in's own file, ending in a backslash.
std::string AddinFolder();

// Releases and clears every global of the add-in, as a fresh load of the module would have them.
void ResetAllGlobals();

} // namespace olvek
