#pragma once
// The simulation stock made before a simulation starts: a block or an extrusion around every
// part solid on the layer "Default" or "Standard", named after the solid's key.
#include "korven/document.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/simulation.h"

#include <cstdint>
#include <string>

namespace olvek {

// Switches of the settings toolbox ([Allgemein]): 1 block, 2 extrusion, anything else no stock;
// the side allowance (in X and Y, both sides), the top and the bottom allowance.
extern int16_t gAutoStockType;
extern double gAutoStockOffsetXY;
extern double gAutoStockOffsetZ;
extern double gAutoStockOffsetZminus;

// Called before the simulation starts when gAutoStock is on. A simulation that holds only
// stocks of other names is left alone. Screen updating is off while it runs and on afterwards,
// also when an error ends it (the error then reaches the caller).
void AutoStockBeforeSimulation();
// The simulation holds a part of kind 1.
bool SimulationHasStock();
// Some part solid has a stock named with its key.
bool HasOwnAutoStock();
void CreateAutoStocks();
void CreateBlockAutoStock(const std::string &name, const korven::Ref<korven::IGeoPoint> &lower,
                          const korven::Ref<korven::IGeoPoint> &upper, double side, double top,
                          double bottom);
// Every failing host call is skipped.
void CreateExtrudedAutoStock(const korven::Ref<korven::IGraphicObject> &solid,
                             const korven::Ref<korven::IGeoPoint> &lower,
                             const korven::Ref<korven::IGeoPoint> &upper, double side, double top,
                             double bottom);

// -- shared with the origin-and-stock dialog --

// The new outline of an extrusion stock and the measures of the outline it replaced (0 when
// there was none).
struct StockOutline {
    korven::Ref<korven::IFeatureChain> outline;
    double oldArea = 0, oldMeasure1 = 0, oldMeasure2 = 0;
};

// The outline of the solid seen from above, offset by side and moved to lowerZ, named by text
// 1491 and the solid's key; the previous outline of that name is measured and deleted, the
// recognised profiles are deleted. Every failing host call is skipped. When the recognition
// finds no outline, the previous outline stays and the result holds none.
StockOutline MakeStockOutline(const korven::Ref<korven::IDocument> &document,
                              const korven::Ref<korven::IGraphicObject> &solid, double lowerZ,
                              double side);

// Whether the existing extrusion stock matches what would be made now: the outline's area and
// two measures against the previous outline's, and the stock's Z extent against lowerZ - bottom
// to upperZ + top, each within tolerance (0: exactly equal).
bool ExtrusionStockUnchanged(const korven::Ref<korven::ISimulationSolid> &stock,
                             const StockOutline &outline, double lowerZ, double upperZ, double top,
                             double bottom, double tolerance);

// Colour, display mode 2, not transparent.
void StyleStock(const korven::Ref<korven::ISimulationSolid> &stock, int32_t color);

void ResetAutoStockGlobals();

} // namespace olvek
