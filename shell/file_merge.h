#pragma once
// Names an unnamed or template-made document after a file merged into it.
#include <string>

namespace olvek {

extern bool gFileMerge;
extern bool gFromTemplate;

void NameAfterMerge(const std::string &mergedFileName);

} // namespace olvek
