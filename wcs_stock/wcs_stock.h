#pragma once
// Work coordinates and stock: the entries and runs the shell starts. Its forms frmInfo, frmWCS and
// frm_WCSSet are closed by the disconnection when they are loaded.
#include "korven/ref.h"

namespace korven {
class ITechnology;
}

namespace olvek {

// Switch of the settings toolbox: build the simulation stock before a simulation starts.
extern bool gAutoStock;

void ShowWcsDialog();         // command 5 (wcs_stock/aks.cpp)
bool CreateWorkCoordinates(); // the work coordinate run, false when it failed (wcs_stock/aks.cpp)
void AutoStockBeforeSimulation(); // before simulation start, when gAutoStock
void ShowFastStockDialog();       // command 16
void CreateStockFeatures();       // command 23

// True only in a lathe document, for the turning technology types (wcs_stock/aks_assign.cpp).
bool IsTurningTechnology(const korven::Ref<korven::ITechnology> &technology);

void ResetWcsStockGlobals();

} // namespace olvek
