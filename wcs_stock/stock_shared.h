#pragma once
// What the stock tools share: the simulation's parts by kind and name, the replacement of a
// stock, and the removal of feature chains by name.
#include "korven/document.h"
#include "korven/host_error.h"
#include "korven/simulation.h"

#include <functional>
#include <string>

namespace olvek {

using korven::Obj;

// Removes every feature chain of the document named exactly name (case counts).
void RemoveFeatureChainsNamed(const korven::Ref<korven::IDocument> &document,
                              const std::string &name);

// Calls visit for every stock of the simulation named key, in the simulation's order, and
// returns the last of them. Failures are skipped: a part that cannot be read is passed over.
korven::Ref<korven::ISimulationSolid>
ForEachStockNamed(const korven::Ref<korven::ISimulation> &simulation, const std::string &key,
                  const std::function<void(const korven::Ref<korven::ISimulationSolid> &)> &visit);

// Replaces oldStock by the stock that makeStock makes: the old one is renamed "sslold", the new
// one made, every part of kind 2, 7 or 8 linked to "sslold" re-linked to it (failures skipped)
// and "sslold" removed. When making the new stock fails, the old stock gets its name back and
// keeps its links, and the error reaches the caller. Returns the new stock.
korven::Ref<korven::ISimulationSolid>
ReplaceStock(const korven::Ref<korven::ISimulation> &simulation,
             const korven::Ref<korven::ISimulationSolid> &oldStock,
             const std::function<korven::Ref<korven::ISimulationSolid>()> &makeStock);

// ReplaceStock for a run that is taken back whole when the host refuses a step: a link that
// cannot be moved or an old stock that cannot be removed raises too.
korven::Ref<korven::ISimulationSolid>
ReplaceStockWhole(const korven::Ref<korven::ISimulation> &simulation,
                  const korven::Ref<korven::ISimulationSolid> &oldStock,
                  const std::function<korven::Ref<korven::ISimulationSolid>()> &makeStock);

// The last stock of the simulation named key, each one visited (failures of visit skipped). A
// part that cannot be read before the first such stock is met raises: passed over, its stock
// would be made a second time. Later failures are skipped.
korven::Ref<korven::ISimulationSolid>
StockNamed(const korven::Ref<korven::ISimulation> &simulation, const std::string &key,
           const std::function<void(const korven::Ref<korven::ISimulationSolid> &)> &visit);

// ReplaceStock for an extrusion stock, with failures skipped. When the new stock could not be
// made, the new outline is deleted too: kept, it would match the next run's outline and leave the
// old stock in place for good.
void ReplaceStockOrDropOutline(
    const korven::Ref<korven::IDocument> &document,
    const korven::Ref<korven::ISimulation> &simulation,
    const korven::Ref<korven::ISimulationSolid> &oldStock,
    const korven::Ref<korven::IFeatureChain> &outline,
    const std::function<korven::Ref<korven::ISimulationSolid>()> &makeStock);

} // namespace olvek
