#include "shell/set_custom_shank.h"

#include "korven/document.h"
#include "shell/public.h"
#include "shell/public_document.h"

namespace olvek {

// Merges a file into the active document; the fixed-path variant does so only when that file
// exists, and the merge always returns 0.
void MergeFixedFile() {
    const std::string path = "E:\\b.dxf";
    if (FileExists(path))
        MergeFileIntoDocument(path);
}

int32_t MergeFileIntoDocument(const std::string &path) {
    ActiveDocument()->MergeFile(path, int16_t{1});
    return 0;
}

} // namespace olvek
