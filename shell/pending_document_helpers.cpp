// Placeholders until the document helpers land: every call fails loudly.
#include "shell/feature_name_hi.h"
#include "shell/file_lock.h"
#include "shell/file_merge.h"
#include "shell/partrebuild.h"
#include "shell/print_black_optional.h"
#include "shell/public_document.h"
#include "shell/set_custom_shank.h"

#include "shell/host/host_error.h"

namespace olvek {

namespace {
// Marked [[noreturn]], so the functions below that return bool or int32_t compile without a return
// statement; each raises error 5 with its own name in the text.
[[noreturn]] void notBuilt(const char* name) {
    korven::raiseError(5, "OlvekTools", std::string(name) + " is not available yet");
}
} // namespace

// The flags and the shared objects still get definitions, so code that reads or assigns them
// links, while each function raises as soon as it is called.
bool gDebugMode = false;
korven::Ref<korven::IApplication> gHostAppGlobal;
void DebugPrint(const std::string&) { notBuilt("DebugPrint"); }
bool IsVendorMachineSetup() { notBuilt("IsVendorMachineSetup"); }
bool gFileLock = false;
int16_t gFileLockNumber = 0;
void LockFile() { notBuilt("LockFile"); }
void UnlockFile() { notBuilt("UnlockFile"); }
bool gPrintBlack = false;
void PrintBlackBefore() { notBuilt("PrintBlackBefore"); }
void PrintBlackAfter() { notBuilt("PrintBlackAfter"); }
bool gFileMerge = false;
bool gFromTemplate = false;
void NameAfterMerge(const std::string&) { notBuilt("NameAfterMerge"); }
void RebuildAllOperations() { notBuilt("RebuildAllOperations"); }
void MergeFixedFile() { notBuilt("MergeFixedFile"); }
int32_t MergeFileIntoDocument(const std::string&) { notBuilt("MergeFileIntoDocument"); }
bool gFeatureNameHI = false;
std::string gFeatureHIExtension;
std::shared_ptr<clsFeatureNameHI> gFeatureNameWatcher;
void StartFeatureNameHighlight() { notBuilt("StartFeatureNameHighlight"); }
void StopFeatureNameHighlight() { notBuilt("StopFeatureNameHighlight"); }

} // namespace olvek
