// Not built yet: every entry only notes that it was reached.
#include "geometry_tools/geometry_tools.h"

#include "geometry_tools/mod_welle.h"
#include "shell/pending_services.h"

namespace olvek {

void ResetGeometryToolsGlobals() {
    gDynMoveState = 0;
    ResetFitTables();
}

} // namespace olvek
