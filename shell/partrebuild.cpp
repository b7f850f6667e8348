#include "shell/partrebuild.h"

#include "korven/document.h"
#include "korven/operations.h"
#include "korven/variant.h"
#include "shell/public_document.h"

namespace olvek {

void RebuildAllOperations() {
    using korven::Obj;
    auto operations = Obj(ActiveDocument()).Operations();
    // The count is kept in a 16-bit integer: more operations than it holds is an overflow.
    const int16_t count = korven::Variant(Obj(operations).Count()).cint();
    for (int32_t i = 1; i <= count; ++i)
        Obj(operations->Item(korven::Variant(i))).setRebuildFlag(true);
}

} // namespace olvek
