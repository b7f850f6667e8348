#pragma once

namespace olvek {

// Command 28: flags every operation of the document for rebuild.
void RebuildAllOperations();

} // namespace olvek
