#include "turning/mod_tf_lathe_turning_profile.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/machine_setup.h"
#include "korven/simulation.h"
#include "shell/globals.h"
#include "shell/texts.h"

namespace olvek {

using korven::Obj;
using korven::Ref;
using korven::Variant;

namespace {

constexpr int32_t kPartProfileText = 668;
constexpr const char *kTempStockName = "TmpStock";
// The stock is widened while the solid is traced, so that the solid lies wholly inside it.
constexpr double kStockWidening = 0.1;

} // namespace

Ref<korven::IFeatureChain> ProfileFromSolid(const Ref<korven::ISolid> &solid) {
    // Each object is held while it is used: the host may hand out a new one per call.
    const auto docRef = Obj(gHostApp).ActiveDocument();
    korven::IDocument &doc = Obj(docRef);
    const auto simulationRef = doc.Simulation();
    korven::ISimulation &simulation = Obj(simulationRef);
    const auto setupRef = doc.LatheMachineSetup();
    korven::ILatheSetup &setup = Obj(setupRef);
    auto spindle = Obj(setup.Spindles()).Item(Variant(static_cast<int16_t>(1)));

    const bool wasOn = simulation.Enabled();
    if (wasOn)
        simulation.setEnabled(false);
    bool added = false;
    bool widened = false;
    double diameter = 0;
    Ref<korven::IFeatureChain> profile;
    // What was put aside goes back on every path, each step whatever the one before did.
    auto restore = [&](korven::EveryStep &steps) {
        if (wasOn)
            steps.run([&] { simulation.setEnabled(true); });
        if (added)
            steps.run([&] { simulation.Remove(Variant(kTempStockName)); });
        if (widened)
            steps.run([&] { setup.setStockDiameter(diameter); });
    };
    try {
        auto part = simulation.AddSolid(kTempStockName, korven::krvSimPartTypeStock, solid);
        added = true;
        Obj(part).setSpindle(spindle);
        diameter = setup.StockDiameter();
        setup.setStockDiameter(diameter + kStockWidening);
        widened = true;
        profile = Obj(spindle).StockProfile();
        Obj(korven::query<korven::IFeature>(profile)).setName(GetText(kPartProfileText));
    } catch (...) {
        korven::EveryStep steps;
        if (profile)
            steps.run([&] {
                Obj(doc.FeatureChains())
                    .Remove(Variant(Obj(korven::query<korven::IGraphicObject>(profile)).Key()));
            });
        restore(steps);
        throw;
    }
    korven::EveryStep steps;
    restore(steps);
    steps.rethrowFirst();
    return profile;
}

} // namespace olvek
