#include "shell/partrebuild.h"

#include "korven/document.h"
#include "korven/operations.h"
#include "korven/variant.h"
#include "shell/public_document.h"

namespace olvek {

void RebuildAllOperations() {
    using korven::Obj;
    if (!HasActiveDocument())
        return;
    auto operations = Obj(ActiveDocument()).Operations();
    // Counted in 32 bits: a document may hold more operations than a 16-bit integer.
    const int32_t count = Obj(operations).Count();
    for (int32_t i = 1; i <= count; ++i)
        Obj(operations->Item(korven::Variant(i))).setRebuildFlag(true);
}

} // namespace olvek
