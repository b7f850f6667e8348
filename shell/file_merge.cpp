/*
 * Names the active document after the merged file's base name plus ".krv", but only when it has no
 * full name or gFromTemplate is set.
 */
#include "shell/file_merge.h"

#include "korven/document.h"
#include "shell/public.h"
#include "shell/public_document.h"

namespace olvek {

bool gFileMerge = false;
bool gFromTemplate = false;

void NameAfterMerge(const std::string &mergedFileName) {
    const std::string base = StripExtension(FileNameOfPath(mergedFileName));
    auto doc = ActiveDocument();
    if (doc->FullName().empty() || gFromTemplate)
        doc->setFullName(base + ".krv");
}

} // namespace olvek
