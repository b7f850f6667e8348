// Not built yet: every entry only notes that it was reached.
#include "geometry_tools/geometry_tools.h"

#include "geometry_tools/mod_welle.h"
#include "shell/pending_services.h"

namespace olvek {

int32_t gDynMoveState = 0;

frmDynMove::frmDynMove() : Form("frmDynMove") {}

void frmDynMove::Endmove() {
    PendingServiceCall("frmDynMove.Endmove");
}

std::shared_ptr<frmDynMove> DynMoveForm() {
    if (auto *loaded = dynamic_cast<frmDynMove *>(platform::findLoadedForm("frmDynMove")))
        if (auto form = std::dynamic_pointer_cast<frmDynMove>(loaded->keepAlive()))
            return form;
    return platform::makeForm<frmDynMove>();
}

void DynamicMove() {
    PendingServiceCall("DynamicMove");
}

void DynamicScale() {
    PendingServiceCall("DynamicScale");
}

void DynamicRotate() {
    PendingServiceCall("DynamicRotate");
}

void OrientCAxis() {
    PendingServiceCall("OrientCAxis");
}

void ResetGeometryToolsGlobals() {
    gDynMoveState = 0;
    ResetFitTables();
}

} // namespace olvek
