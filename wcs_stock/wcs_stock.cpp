// The work coordinate and stock tools' globals, put back to their start for a new connection.
#include "wcs_stock/wcs_stock.h"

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
