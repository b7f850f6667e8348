#include "wcs_stock/stock_shared.h"

#include "korven/constants.h"
#include "korven/features.h"
#include "korven/graphics.h"

#include <vector>

namespace olvek {

using korven::Ref;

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
    Ref<korven::ISimulationSolid> last;
    korven::resumeNext([&] {
        const int32_t count = Obj(simulation).Count();
        for (int32_t i = 1; i <= count; ++i)
            korven::resumeNext([&] {
                auto item = simulation->Item(i);
                if (Obj(item).SolidType() != korven::krvSimPartTypeStock || item->Name() != key)
                    return;
                last = item;
                visit(item);
            });
    });
    return last;
}

Ref<korven::ISimulationSolid>
ReplaceStock(const Ref<korven::ISimulation> &simulation,
             const Ref<korven::ISimulationSolid> &oldStock,
             const std::function<Ref<korven::ISimulationSolid>()> &makeStock) {
    const std::string name = Obj(oldStock).Name();
    oldStock->setName("sslold");
    Ref<korven::ISimulationSolid> stock;
    try {
        stock = makeStock();
    } catch (const korven::HostError &) {
        // Without a new stock the old one stays, under its own name and with its links.
        korven::resumeNext([&] { oldStock->setName(name); });
        throw;
    }
    korven::resumeNext([&] {
        const int32_t count = Obj(simulation).Count();
        for (int32_t i = 1; i <= count; ++i) {
            korven::resumeNext([&] {
                auto part = simulation->Item(i);
                const int32_t kind = Obj(part).SolidType();
                if (kind != korven::krvSimPartTypeTarget && kind != korven::krvSimPartType7 &&
                    kind != korven::krvSimPartType8)
                    return;
                auto linked = part->LinkedSolid();
                if (linked && linked->Name() == "sslold")
                    part->setLinkedSolid(stock);
            });
        }
    });
    korven::resumeNext([&] { simulation->Remove(korven::Variant("sslold")); });
    return stock;
}

void ReplaceStockOrDropOutline(const Ref<korven::IDocument> &document,
                               const Ref<korven::ISimulation> &simulation,
                               const Ref<korven::ISimulationSolid> &oldStock,
                               const Ref<korven::IFeatureChain> &outline,
                               const std::function<Ref<korven::ISimulationSolid>()> &makeStock) {
    try {
        ReplaceStock(simulation, oldStock, makeStock);
    } catch (const korven::HostError &) {
        korven::resumeNext([&] {
            Obj(Obj(document).FeatureChains())
                .Remove(Obj(korven::query<korven::IGraphicObject>(outline)).Key());
        });
    }
}

} // namespace olvek
