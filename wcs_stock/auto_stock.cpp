/*
 * Builds simulation stock for the part solids before a simulation runs: either a block around a
 * solid's extents widened by the allowances, or an extrusion of an offset outline of its profile.
 * AutoStockBeforeSimulation checks the simulation's stock and only then calls CreateAutoStocks,
 * which picks the kind by gAutoStockType. Each stock is named by its solid's key as text. A stock
 * of that name already there is compared with the new size and replaced only when they differ. The
 * four globals hold the kind and the allowances; ResetAutoStockGlobals zeroes them.
 */
#include "wcs_stock/auto_stock.h"

#include "korven/application.h"
#include "korven/constants.h"
#include "korven/features.h"
#include "korven/selection.h"
#include "shell/globals.h"
#include "shell/public_document.h"
#include "shell/public_measure.h"
#include "shell/texts.h"
#include "wcs_stock/stock_shared.h"
#include "wcs_stock/wcs_stock.h"

#include <cmath>
#include <exception>
#include <vector>

namespace olvek {

using korven::Ref;

// 1 makes block stock, 2 extruded stock; any other value makes CreateAutoStocks make none.
int16_t gAutoStockType = 0;
// Side allowance, added on both sides in X and Y; the two below are the top allowance and the
// bottom allowance in Z.
double gAutoStockOffsetXY = 0;
double gAutoStockOffsetZ = 0;
double gAutoStockOffsetZminus = 0;

void ResetAutoStockGlobals() {
    gAutoStockType = 0;
    gAutoStockOffsetXY = 0;
    gAutoStockOffsetZ = 0;
    gAutoStockOffsetZminus = 0;
}

namespace {

// The part solids in the order of the solid collection: those on the host's default layer. The
// host names it "Default" or "Standard" by language; a solid never given a layer lies on it too,
// without a layer object.
std::vector<Ref<korven::ISolid>> PartSolids(const Ref<korven::IDocument> &doc) {
    std::vector<Ref<korven::ISolid>> out;
    auto solids = Obj(doc).Solids();
    const int32_t count = Obj(solids).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto solid = solids->Item(i);
        auto layer = Obj(korven::query<korven::IGraphicObject>(solid)).Layer();
        if (!layer) {
            out.push_back(solid);
            continue;
        }
        const std::string name = layer->Name();
        // Compared with case, so a layer "default" does not count as the default layer.
        if (name == "Default" || name == "Standard")
            out.push_back(solid);
    }
    return out;
}

// The stock name for a solid, matched against simulation item names by HasOwnAutoStock,
// CreateBlockAutoStock and CreateExtrudedAutoStock.
std::string KeyName(const Ref<korven::IUnknown> &object) {
    return std::to_string(Obj(korven::query<korven::IGraphicObject>(object)).Key());
}

// A tolerance of zero or below asks for exact equality; with 0.01, 1.004 and 1.0 count as the
// same.
bool SameDouble(double a, double b, double tolerance) {
    return tolerance > 0 ? std::abs(a - b) < tolerance : a == b;
}

} // namespace

// Each call can raise a host error that leaves the later steps undone.
void StyleStock(const Ref<korven::ISimulationSolid> &stock, int32_t color) {
    Obj(stock).setColor(color);
    stock->setDisplayMode(2);
    stock->setTransparent(false);
}

// Screen updating stays off while stocks are made. On a host error it is turned back on, a failure
// of that is skipped, and the error is rethrown.
void AutoStockBeforeSimulation() {
    auto app = gHostApp;
    Obj(app).setScreenUpdating(false);
    try {
        const bool own = HasOwnAutoStock();
        const bool any = SimulationHasStock();
        // Stocks are made when there is no stock, or when a stock bears a part solid's key. A
        // stock under another name alone keeps automatic stock from being made.
        if (!any || own)
            CreateAutoStocks();
    } catch (const korven::HostError &) {
        korven::resumeNext([&] { app->setScreenUpdating(true); });
        throw;
    }
    app->setScreenUpdating(true);
}

bool SimulationHasStock() {
    auto simulation = Obj(ActiveDocument()).Simulation();
    const int32_t count = Obj(simulation).Count();
    // The first stock ends the scan.
    for (int32_t i = 1; i <= count; ++i)
        if (Obj(simulation->Item(i)).SolidType() == korven::krvSimPartTypeStock)
            return true;
    return false;
}

// True when any part solid's key names a stock of the simulation. False for a document without
// solids. The scan does not stop at the first match.
bool HasOwnAutoStock() {
    auto doc = ActiveDocument();
    if (Obj(Obj(doc).Solids()).Count() == 0)
        return false;
    auto simulation = doc->Simulation();
    bool own = false;
    for (const auto &solid : PartSolids(doc)) {
        const std::string key = KeyName(solid);
        const int32_t count = Obj(simulation).Count();
        for (int32_t i = 1; i <= count; ++i) {
            auto item = simulation->Item(i);
            if (Obj(item).SolidType() == korven::krvSimPartTypeStock && item->Name() == key)
                own = true;
        }
    }
    return own;
}

void CreateAutoStocks() {
    auto doc = ActiveDocument();
    if (Obj(Obj(doc).Solids()).Count() == 0)
        return;
    for (const auto &solid : PartSolids(doc)) {
        Ref<korven::IGeoPoint> lower, upper;
        GetSolidExtents(solid, lower, upper);
        // The allowances are passed through unchanged to either maker.
        if (gAutoStockType == 1)
            CreateBlockAutoStock(KeyName(solid), lower, upper, gAutoStockOffsetXY,
                                 gAutoStockOffsetZ, gAutoStockOffsetZminus);
        else if (gAutoStockType == 2)
            CreateExtrudedAutoStock(korven::query<korven::IGraphicObject>(solid), lower, upper,
                                    gAutoStockOffsetXY, gAutoStockOffsetZ, gAutoStockOffsetZminus);
    }
}

// The corners widen the extents. For lower (0,0,0), upper (10,20,5), side 2, top 1 and bottom 3, a
// is (-2,-2,-3) and b is (12,22,6).
void CreateBlockAutoStock(const std::string &name, const Ref<korven::IGeoPoint> &lower,
                          const Ref<korven::IGeoPoint> &upper, double side, double top,
                          double bottom) {
    auto doc = ActiveDocument();
    auto a = Obj(doc).GetPoint(Obj(lower).X() - side, lower->Y() - side, lower->Z() - bottom);
    auto b = doc->GetPoint(Obj(upper).X() + side, upper->Y() + side, upper->Z() + top);
    auto simulation = doc->Simulation();
    Ref<korven::ISimulationSolid> old;
    bool unchanged = true;
    const int32_t count = Obj(simulation).Count();
    // Every stock of that name is compared exactly against the new corners. The last one found
    // becomes old, and any one that differs clears unchanged.
    for (int32_t i = 1; i <= count; ++i) {
        auto item = simulation->Item(i);
        if (Obj(item).SolidType() != korven::krvSimPartTypeStock || item->Name() != name)
            continue;
        old = item;
        auto p1 = item->Point1();
        auto p2 = item->Point2();
        if (Obj(p1).X() != a->X() || p1->Y() != a->Y() || p1->Z() != a->Z() ||
            Obj(p2).X() != b->X() || p2->Y() != b->Y() || p2->Z() != b->Z())
            unchanged = false;
    }
    // A stock that was made but could not be styled still takes over the old one's links; the
    // error reaches the caller afterwards.
    std::exception_ptr styleError;
    // Runs at most once, either directly or through ReplaceStock; a styling error is held until
    // after the replacement.
    auto make = [&] {
        auto stock = simulation->AddBlockSolid(name, korven::krvSimPartTypeStock, a, b);
        try {
            StyleStock(stock, simulation->SolidColor());
        } catch (const korven::HostError &) {
            styleError = std::current_exception();
        }
        return stock;
    };
    // No stock of that name: a new one is made. Same corners: nothing is done. Other corners: the
    // old one is replaced.
    if (!old)
        make();
    else if (!unchanged)
        ReplaceStock(simulation, old, make);
    if (styleError)
        std::rethrow_exception(styleError);
}

// Profiles the solid on the "XYZ" plane through the selection set "sspartorient". It offsets the
// largest profile by side to the left, names it text 1491 plus the solid key, and deletes the
// profiles. Every host step is skipped on error, so outline stays null when no profile is made.
StockOutline MakeStockOutline(const Ref<korven::IDocument> &doc,
                              const Ref<korven::IGraphicObject> &solid, double lowerZ,
                              double side) {
    using korven::resumeNext;
    StockOutline result;
    Ref<korven::ISelectionSet> sel;
    Ref<korven::IWorkPlane> plane;
    resumeNext([&] { sel = GetOrCreateSelectionSet("sspartorient"); });
    resumeNext([&] { plane = GetOrCreateWorkPlane("XYZ"); });
    std::string name = GetText(1491);
    resumeNext([&] { name += std::to_string(Obj(solid).Key()); });

    // The previous outline is measured now but deleted only once a new one is there.
    std::vector<int32_t> previous;
    // Measures of the earlier outline of this name go into the old values for
    // ExtrusionStockUnchanged. With several, the last one's measures count, and all their keys are
    // removed later.
    resumeNext([&] {
        auto chains = Obj(doc).FeatureChains();
        const int32_t count = Obj(chains).Count();
        for (int32_t i = 1; i <= count; ++i)
            resumeNext([&] {
                auto chain = chains->Item(i);
                if (Obj(korven::query<korven::IFeature>(chain)).Name() != name)
                    return;
                resumeNext([&] { result.oldArea = chain->Area(); });
                resumeNext([&] { result.oldMeasure1 = chain->Measure1(); });
                resumeNext([&] { result.oldMeasure2 = chain->Measure2(); });
                previous.push_back(Obj(korven::query<korven::IGraphicObject>(chain)).Key());
            });
    });

    std::vector<Ref<korven::IFeatureChain>> profiles;
    resumeNext([&] { Obj(sel).Add(solid); });
    resumeNext(
        [&] { profiles = Obj(Obj(doc).FeatureRecognition()).CreateProfileChains(sel, plane, 1); });
    resumeNext([&] { Obj(sel).RemoveAll(); });
    // Without profiles the earlier outline stays and the result holds no outline.
    if (profiles.empty())
        return result;
    resumeNext([&] {
        auto chains = Obj(doc).FeatureChains();
        for (int32_t key : previous)
            resumeNext([&] { Obj(chains).Remove(key); });
    });

    // chosen stays at the first profile when no area is above zero.
    double best = 0;
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < profiles.size(); ++i)
        resumeNext([&] {
            const double area = Obj(profiles[i]).Area();
            if (area > best) {
                best = area;
                chosen = i;
            }
        });
    resumeNext([&] { Obj(sel).Add(profiles[chosen]); });
    resumeNext([&] { Obj(sel).setAddResults(true); });
    resumeNext([&] {
        Obj(sel).Offset(side, korven::krvOffsetSideLeft, 0, korven::krvOffsetCollisionOn, true);
    });
    resumeNext([&] { Obj(sel).setAddResults(false); });
    resumeNext([&] {
        // The offset result is read as the selection's second item, after the chosen profile.
        result.outline = korven::query<korven::IFeatureChain>(Obj(sel).Item(2));
        Obj(korven::query<korven::IFeature>(result.outline)).setName(name);
    });
    // Moves the outline by lowerZ to the solid's lowest Z; the profiles are removed from the
    // selection and deleted next.
    resumeNext([&] { Obj(sel).Translate(0, 0, lowerZ, 0); });
    resumeNext([&] { Obj(sel).RemoveAll(); });
    for (const auto &profile : profiles)
        resumeNext([&] { Obj(sel).Add(profile); });
    resumeNext([&] { Obj(sel).Delete(); });
    resumeNext([&] { Obj(sel).RemoveAll(); });
    return result;
}

// Changed when the outline's area or measures differ from the earlier outline's, or the stock's X
// and Y corners leave the outline's box. It is also changed when the Z range moves. For lowerZ 0,
// upperZ 5, top 1 and bottom 2, the stock must span Z -2 to 6 within 0.00001.
bool ExtrusionStockUnchanged(const Ref<korven::ISimulationSolid> &stock,
                             const StockOutline &outline, double lowerZ, double upperZ, double top,
                             double bottom, double tolerance) {
    auto &chain = Obj(outline.outline);
    if (!SameDouble(chain.Area(), outline.oldArea, tolerance) ||
        !SameDouble(chain.Measure1(), outline.oldMeasure1, tolerance) ||
        !SameDouble(chain.Measure2(), outline.oldMeasure2, tolerance))
        return false;
    // The measures do not see the solid move sideways: the stock must still stand on the new
    // outline's box.
    Ref<korven::IGeoPoint> low, high;
    GetChainExtents(korven::query<korven::IGraphicObject>(outline.outline), low, high, 0,
                    korven::krvOffsetSideLeft);
    auto p1 = Obj(stock).Point1();
    auto p2 = stock->Point2();
    if (!SameDouble(Obj(p1).X(), Obj(low).X(), tolerance) ||
        !SameDouble(p1->Y(), low->Y(), tolerance) ||
        !SameDouble(Obj(p2).X(), Obj(high).X(), tolerance) ||
        !SameDouble(p2->Y(), high->Y(), tolerance))
        return false;
    // The outline alone does not show a change of height or of the top or bottom allowance.
    const double z1 = p1->Z(), z2 = p2->Z();
    constexpr double kExtentTolerance = 0.00001;
    return std::abs(std::min(z1, z2) - (lowerZ - bottom)) < kExtentTolerance &&
           std::abs(std::max(z1, z2) - (upperZ + top)) < kExtentTolerance;
}

// The extrusion's height is the solid's height plus top, with bottom passed on as its own value.
// An outline that cannot be made leaves existing stock untouched.
void CreateExtrudedAutoStock(const Ref<korven::IGraphicObject> &solid,
                             const Ref<korven::IGeoPoint> &lower,
                             const Ref<korven::IGeoPoint> &upper, double side, double top,
                             double bottom) {
    using korven::resumeNext;
    Ref<korven::IDocument> doc;
    resumeNext([&] { doc = ActiveDocument(); });
    double lowerZ = 0, upperZ = 0;
    resumeNext([&] { lowerZ = Obj(lower).Z(); });
    resumeNext([&] { upperZ = Obj(upper).Z(); });
    const StockOutline outline = MakeStockOutline(doc, solid, lowerZ, side);
    // Without an outline the stock that is there stays as it is.
    if (!outline.outline)
        return;
    std::string key;
    resumeNext([&] { key = std::to_string(Obj(solid).Key()); });
    Ref<korven::ISimulation> simulation;
    resumeNext([&] { simulation = Obj(doc).Simulation(); });
    bool unchanged = true;
    // CreateExtrudedAutoStock passes a tolerance of 0, so the measures must match exactly.
    const auto old = ForEachStockNamed(simulation, key, [&](const auto &item) {
        // A comparison that fails counts as a difference.
        if (korven::holdsOnError([&] {
                return !ExtrusionStockUnchanged(item, outline, lowerZ, upperZ, top, bottom, 0);
            }))
            unchanged = false;
    });
    auto make = [&] {
        auto stock = Obj(simulation)
                         .AddExtrudedSolid(key, korven::krvSimPartTypeStock, outline.outline,
                                           upperZ - lowerZ + top, bottom);
        resumeNext([&] { StyleStock(stock, simulation->SolidColor()); });
        return stock;
    };
    // Same rule as for the block: made when absent, replaced only when changed.
    if (!old)
        resumeNext(make);
    else if (!unchanged)
        ReplaceStockOrDropOutline(doc, simulation, old, outline.outline, make);
}

} // namespace olvek
