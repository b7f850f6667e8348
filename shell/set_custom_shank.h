#pragma once
// The hidden merge button of the command palette.
#include <cstdint>
#include <string>

namespace olvek {

void MergeFixedFile();
int32_t MergeFileIntoDocument(const std::string &path);

} // namespace olvek
