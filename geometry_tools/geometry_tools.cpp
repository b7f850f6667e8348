// Not built yet: every entry only notes that it was reached.
#include "geometry_tools/geometry_tools.h"

#include "geometry_tools/mod_welle.h"
#include "shell/pending_services.h"

namespace olvek {

void AutoCreateHoleFX() {
    PendingServiceCall("AutoCreateHoleFX");
}

void ChangeFaceColor() {
    PendingServiceCall("ChangeFaceColor");
}

void CreateFaceBoundaryFeatures() {
    PendingServiceCall("CreateFaceBoundaryFeatures");
}

void OrientCAxis() {
    PendingServiceCall("OrientCAxis");
}

void ResetGeometryToolsGlobals() {
    gDynMoveState = 0;
    ResetFitTables();
}

} // namespace olvek
