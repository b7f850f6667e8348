// Not built yet: every entry only notes that it was reached.
#include "wcs_stock/wcs_stock.h"

#include "shell/pending_services.h"
#include "wcs_stock/aks.h"
#include "wcs_stock/aks_turn.h"
#include "wcs_stock/auto_stock.h"

namespace olvek {

bool gAutoStock = false;

void ResetWcsStockGlobals() {
    gAutoStock = false;
    ResetAksGlobals();
    ResetAksTurnGlobals();
    ResetAutoStockGlobals();
}

} // namespace olvek
