/*
 * Holds the host reference and builds the host and add-in folders from it and from the module
 * path. ResetAllGlobals releases the host first, then each subsystem's shared state.
 */
#include "shell/globals.h"

#include "platform/paths.h"
#include "shell/addin_module.h"
#include "shell/connect.h"
#include "shell/ini_file.h"
#include "shell/public_document.h"
#include "shell/texts.h"

namespace olvek {

korven::Ref<korven::IApplication> gHostApp;

std::string HostDataFolder() {
    std::string path = gHostApp ? gHostApp->Path() : std::string();
    // With no host or an empty Path, this gives a lone backslash.
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return path;
}

std::string AddinFolder() {
    const std::string &module = platform::modulePath();
    auto pos = module.rfind('\\');
    return pos == std::string::npos ? std::string() : module.substr(0, pos + 1);
}

void ResetAllGlobals() {
    gHostApp.reset();
    ReleaseIniFiles();
    ResetTexts();
    ResetServerLocks();
    ResetConnectGlobals();
    ResetDocumentHelperGlobals();
}

} // namespace olvek
