// The stock builders of the origin-and-stock dialog.
#include "korven/constants.h"
#include "korven/graphics.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "wcs_stock/auto_stock.h"
#include "wcs_stock/frm_wcs_set.h"
#include "wcs_stock/stock_shared.h"

namespace olvek {

using korven::Ref;
using korven::resumeNext;

namespace {
constexpr int32_t kNoOutlineText = 1933;
} // namespace

void frm_WCSSet::Redraw() {
    auto doc = ActiveDocument();
    auto settings = Obj(doc).DisplaySettings();
    const double tolerance = Obj(settings).DisplayTolerance();
    settings->setDisplayTolerance(2 * tolerance);
    doc->Refresh();
    settings->setDisplayTolerance(tolerance);
    doc->Refresh();
}

void frm_WCSSet::CreateDialogBlockStock(const Ref<korven::IPoint> &a,
                                        const Ref<korven::IPoint> &b) {
    auto doc = ActiveDocument();
    auto simulation = Obj(doc).Simulation();
    auto solidObject = korven::query<korven::IGraphicObject>(SelectedSolid);
    const std::string key = std::to_string(Obj(solidObject).Key());
    bool unchanged = false;
    const auto old = StockNamed(simulation, key, [&](const auto &item) {
        if (item->StockType() != korven::krvSimStockTypeBlock)
            return;
        auto p1 = item->Point1();
        auto p2 = item->Point2();
        if (NearlyEqual(Obj(p1).X(), Obj(a).X()) && NearlyEqual(p1->Y(), a->Y()) &&
            NearlyEqual(p1->Z(), a->Z()) && NearlyEqual(Obj(p2).X(), Obj(b).X()) &&
            NearlyEqual(p2->Y(), b->Y()) && NearlyEqual(p2->Z(), b->Z()))
            unchanged = true;
    });
    auto make = [&] {
        auto stock = simulation->AddBlockSolid(key, korven::krvSimPartTypeStock, a, b);
        Obj(stock).setTolerance(TolStock);
        StyleStock(stock, simulation->StockColor());
        return stock;
    };
    // Replacing an existing stock skips failures, so a stock once made keeps the old links.
    auto remake = [&] {
        auto stock = simulation->AddBlockSolid(key, korven::krvSimPartTypeStock, a, b);
        resumeNext([&] { Obj(stock).setTolerance(TolStock); });
        resumeNext([&] { stock->setColor(simulation->StockColor()); });
        resumeNext([&] { stock->setDisplayMode(2); });
        resumeNext([&] { stock->setTransparent(false); });
        return stock;
    };
    if (!old) {
        auto stock = make();
        if (chk_AddTarget.Value() == 1) {
            stock->setTransparent(true);
            auto target =
                simulation->AddSolid(key, korven::krvSimPartTypeTarget, SelectedSolid, stock);
            Obj(target).setTolerance(TolTarget);
            StyleStock(target, simulation->TargetColor());
        }
        Redraw();
        return;
    }
    if (unchanged)
        return;
    // A stock that cannot be replaced whole no longer fits the moved origin: the failure goes to
    // the caller, which takes back the move and tells the user; the old stock keeps its links.
    ReplaceStockWhole(simulation, old, remake);
    resumeNext([&] { Redraw(); });
}

void frm_WCSSet::CreateDialogExtrudedStock(const Ref<korven::IGeoPoint> &lower,
                                           const Ref<korven::IGeoPoint> &upper, double side,
                                           double top, double bottom) {
    Ref<korven::IDocument> doc;
    resumeNext([&] { doc = ActiveDocument(); });
    auto solidObject = korven::query<korven::IGraphicObject>(SelectedSolid);
    double lowerZ = 0, upperZ = 0;
    resumeNext([&] { lowerZ = Obj(lower).Z(); });
    resumeNext([&] { upperZ = Obj(upper).Z(); });
    const StockOutline outline = MakeStockOutline(doc, solidObject, lowerZ, side);
    // Without an outline no stock can be made, and the stock that is there no longer fits the
    // moved origin: the caller takes back the move and the user is told.
    if (!outline.outline)
        korven::raiseError(korven::kErrInvalidProcedureCall, "frm_WCSSet", GetText(kNoOutlineText));
    std::string key;
    resumeNext([&] { key = std::to_string(Obj(solidObject).Key()); });
    Ref<korven::ISimulation> simulation;
    resumeNext([&] { simulation = Obj(doc).Simulation(); });
    bool unchanged = false;
    // As for a block stock, a stock passed over unread would be made a second time.
    const auto old = StockNamed(simulation, key, [&](const auto &item) {
        if (item->StockType() == korven::krvSimStockTypeExtrusion &&
            ExtrusionStockUnchanged(item, outline, lowerZ, upperZ, top, bottom,
                                    kNearlyEqualTolerance))
            unchanged = true;
    });
    auto make = [&] {
        auto stock = Obj(simulation)
                         .AddExtrudedSolid(key, korven::krvSimPartTypeStock, outline.outline,
                                           upperZ - lowerZ + top, bottom);
        resumeNext([&] { Obj(stock).setTolerance(TolStock); });
        resumeNext([&] { stock->setColor(simulation->StockColor()); });
        resumeNext([&] { stock->setDisplayMode(2); });
        resumeNext([&] { stock->setTransparent(false); });
        return stock;
    };
    if (!old) {
        // Without the stock the caller takes back what it did for it (the origin move): the
        // failure goes to it.
        const Ref<korven::ISimulationSolid> stock = make();
        if (chk_AddTarget.Value() != 1)
            return;
        resumeNext([&] { Obj(stock).setTransparent(true); });
        // The target asked for goes with the stock, as for a block stock.
        const Ref<korven::ISimulationSolid> target =
            Obj(simulation).AddSolid(key, korven::krvSimPartTypeTarget, SelectedSolid, stock);
        resumeNext([&] { Obj(target).setTolerance(TolTarget); });
        resumeNext([&] { Obj(target).setColor(Obj(simulation).TargetColor()); });
        resumeNext([&] { Obj(target).setDisplayMode(2); });
        resumeNext([&] { Obj(target).setTransparent(false); });
        return;
    }
    // As for a block stock; taking back the edit block removes the new outline as well.
    if (!unchanged)
        ReplaceStockWhole(simulation, old, make);
}

} // namespace olvek
