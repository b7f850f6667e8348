/*
 * Finds stocks in a simulation by name, replaces a stock, and deletes feature chains by name.
 * ReplaceStock and ReplaceStockWhole share one body. It parks the old stock under a temporary
 * name, makes the new one, moves links onto it and removes the old one. The two differ only in
 * whether a refused step is dropped or raised. ForEachStockNamed and StockNamed both walk the
 * simulation by index from 1 to Count, and they differ in which read failures they let through.
 * ReplaceStockOrDropOutline wraps ReplaceStock and deletes the given outline chain when the
 * replacement raises a host error.
 */
#include "wcs_stock/stock_shared.h"

#include "korven/constants.h"
#include "korven/features.h"
#include "korven/graphics.h"

#include <vector>

namespace olvek {

using korven::Ref;

// Chains are matched by their feature name but removed by their graphic key, so each removal hits
// the chain that was matched and not whatever now sits at its old position.
void RemoveFeatureChainsNamed(const Ref<korven::IDocument> &document, const std::string &name) {
    auto chains = Obj(document).FeatureChains();
    std::vector<int32_t> keys;
    const int32_t count = Obj(chains).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto chain = chains->Item(i);
        if (Obj(korven::query<korven::IFeature>(chain)).Name() == name)
            keys.push_back(Obj(korven::query<korven::IGraphicObject>(chain)).Key());
    }
    // Collected first: the collection renumbers after each removal.
    for (int32_t key : keys)
        chains->Remove(key);
}

Ref<korven::ISimulationSolid>
ForEachStockNamed(const Ref<korven::ISimulation> &simulation, const std::string &key,
                  const std::function<void(const Ref<korven::ISimulationSolid> &)> &visit) {
    // Each match overwrites last, so with two stocks named key the second is returned; with no
    // match the result is a null reference.
    Ref<korven::ISimulationSolid> last;
    // The outer resumeNext covers the Count read, so an uncountable simulation gives null with no
    // visit. The inner one makes an unreadable part, or a throwing visit, skip only that index.
    korven::resumeNext([&] {
        const int32_t count = Obj(simulation).Count();
        for (int32_t i = 1; i <= count; ++i)
            korven::resumeNext([&] {
                auto item = simulation->Item(i);
                if (Obj(item).SolidType() != korven::krvSimPartTypeStock || item->Name() != key)
                    return;
                // last is set before visit runs, so a stock whose visit fails is still returned.
                last = item;
                visit(item);
            });
    });
    return last;
}

namespace {

// whole: a step after the new stock is made that the host refuses reaches the caller, rather
// than leave a part linked to a stock that is gone or the old stock beside the new one.
Ref<korven::ISimulationSolid>
Replace(const Ref<korven::ISimulation> &simulation, const Ref<korven::ISimulationSolid> &oldStock,
        const std::function<Ref<korven::ISimulationSolid>()> &makeStock, bool whole) {
    // The name is read before the rename so that it can be restored if makeStock fails.
    const std::string name = Obj(oldStock).Name();
    // The temporary name is how both the link loop and the final Remove find the old stock.
    oldStock->setName("sslold");
    Ref<korven::ISimulationSolid> stock;
    try {
        stock = makeStock();
    } catch (const korven::HostError &) {
        // Without a new stock the old one stays, under its own name and with its links.
        korven::resumeNext([&] { oldStock->setName(name); });
        throw;
    }
    // step wraps both the whole loop and each part. In the skipping mode, a failed Count skips all
    // re-linking while a failed part skips only that part.
    const auto step = [whole](const std::function<void()> &f) {
        if (whole)
            f();
        else
            korven::resumeNext(f);
    };
    step([&] {
        const int32_t count = Obj(simulation).Count();
        for (int32_t i = 1; i <= count; ++i) {
            step([&] {
                auto part = simulation->Item(i);
                const int32_t kind = Obj(part).SolidType();
                if (kind != korven::krvSimPartTypeTarget && kind != korven::krvSimPartType7 &&
                    kind != korven::krvSimPartType8)
                    return;
                // A part is re-linked only when its linked solid bears the temporary name; a null
                // link is passed over.
                auto linked = part->LinkedSolid();
                if (linked && linked->Name() == "sslold")
                    part->setLinkedSolid(stock);
            });
        }
    });
    // In the skipping mode, a refused removal leaves the old stock in the simulation under the
    // temporary name.
    step([&] { simulation->Remove(korven::Variant("sslold")); });
    return stock;
}

} // namespace

Ref<korven::ISimulationSolid>
ReplaceStock(const Ref<korven::ISimulation> &simulation,
             const Ref<korven::ISimulationSolid> &oldStock,
             const std::function<Ref<korven::ISimulationSolid>()> &makeStock) {
    return Replace(simulation, oldStock, makeStock, false);
}

Ref<korven::ISimulationSolid>
ReplaceStockWhole(const Ref<korven::ISimulation> &simulation,
                  const Ref<korven::ISimulationSolid> &oldStock,
                  const std::function<Ref<korven::ISimulationSolid>()> &makeStock) {
    return Replace(simulation, oldStock, makeStock, true);
}

Ref<korven::ISimulationSolid>
StockNamed(const Ref<korven::ISimulation> &simulation, const std::string &key,
           const std::function<void(const Ref<korven::ISimulationSolid> &)> &visit) {
    Ref<korven::ISimulationSolid> found;
    const int32_t count = Obj(simulation).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto test = [&] {
            auto item = simulation->Item(i);
            if (Obj(item).SolidType() != korven::krvSimPartTypeStock || item->Name() != key)
                return;
            found = item;
            korven::resumeNext([&] { visit(item); });
        };
        // found doubles as the switch. Until the first match each test runs bare, so a read
        // failure propagates; after it, tests run under resumeNext.
        if (found)
            korven::resumeNext(test);
        else
            test();
    }
    return found;
}

void ReplaceStockOrDropOutline(const Ref<korven::IDocument> &document,
                               const Ref<korven::ISimulation> &simulation,
                               const Ref<korven::ISimulationSolid> &oldStock,
                               const Ref<korven::IFeatureChain> &outline,
                               const std::function<Ref<korven::ISimulationSolid>()> &makeStock) {
    // Only host errors are caught, and the error itself goes no further; the caller sees the
    // failure only as the outline being gone.
    try {
        ReplaceStock(simulation, oldStock, makeStock);
    } catch (const korven::HostError &) {
        // A failure to remove the outline is swallowed as well, and the outline then stays.
        korven::resumeNext([&] {
            Obj(Obj(document).FeatureChains())
                .Remove(Obj(korven::query<korven::IGraphicObject>(outline)).Key());
        });
    }
}

} // namespace olvek
