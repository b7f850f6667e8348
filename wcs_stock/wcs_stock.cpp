// Not built yet: every entry only notes that it was reached.
#include "wcs_stock/wcs_stock.h"

#include "shell/pending_services.h"
#include "wcs_stock/aks.h"
#include "wcs_stock/aks_turn.h"

namespace olvek {

bool gAutoStock = false;

void AutoStockBeforeSimulation() {
    PendingServiceCall("AutoStockBeforeSimulation");
}

void ShowFastStockDialog() {
    PendingServiceCall("ShowFastStockDialog");
}

void CreateStockFeatures() {
    PendingServiceCall("CreateStockFeatures");
}

void ResetWcsStockGlobals() {
    gAutoStock = false;
    ResetAksGlobals();
    ResetAksTurnGlobals();
}

} // namespace olvek
