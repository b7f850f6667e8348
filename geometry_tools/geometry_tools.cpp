// The geometry tools' globals, put back to their start for a new connection.
#include "geometry_tools/geometry_tools.h"

#include "geometry_tools/mod_welle.h"

namespace olvek {

void ResetGeometryToolsGlobals() {
    gDynMoveState = 0;
    ResetFitTables();
}

} // namespace olvek
