#include "turning/mod_tf_lathe_turning_profile.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/machine_setup.h"
#include "korven/simulation.h"
#include "korven/solids.h"
#include "shell/globals.h"
#include "shell/texts.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace olvek {

using korven::Obj;
using korven::Ref;
using korven::Variant;

namespace {

constexpr int32_t kPartProfileText = 668;
constexpr int32_t kNotOnePartText = 1810;
constexpr const char *kTempStockName = "TmpStock";
// The stock is widened while the solid is traced, so that the solid lies wholly inside it.
constexpr double kStockWidening = 0.1;
// Faces whose stretches along the axis come this close belong to one part.
constexpr double kPieceGap = 1e-6;

} // namespace

Ref<korven::ICoordinateFrame> DocumentFrame() {
    auto frameRef = korven::createObject<korven::ICoordinateFrame>(korven::kClassCoordinateFrame);
    korven::ICoordinateFrame &frame = Obj(frameRef);
    const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Ref<korven::IVector> vectors[3] = {frame.XAxis(), frame.YAxis(), frame.ZAxis()};
    for (int i = 0; i < 3; ++i) {
        Obj(vectors[i]).setX(axes[i][0]);
        Obj(vectors[i]).setY(axes[i][1]);
        Obj(vectors[i]).setZ(axes[i][2]);
    }
    const auto origin = frame.Origin();
    Obj(origin).setX(0);
    Obj(origin).setY(0);
    Obj(origin).setZ(0);
    return frameRef;
}

bool LiesInOnePieceAlongTheAxis(const Ref<korven::ISolid> &solid) {
    const auto frameRef = DocumentFrame();
    const auto bodyRef = Obj(solid).Body();
    const auto facesRef = Obj(bodyRef).Faces();
    korven::ISolidFaces &faces = Obj(facesRef);
    std::vector<std::pair<double, double>> stretches;
    for (int32_t i = 1; i <= faces.Count(); ++i) {
        Ref<korven::IGeoPoint> low, high;
        Obj(faces.Item(i)).GetBoundingBox(frameRef, low, high);
        stretches.emplace_back(Obj(low).X(), Obj(high).X());
    }
    std::sort(stretches.begin(), stretches.end());
    double reached = stretches.empty() ? 0 : stretches.front().second;
    for (const auto &[from, to] : stretches) {
        if (from > reached + kPieceGap)
            return false;
        reached = std::max(reached, to);
    }
    return true;
}

Ref<korven::IFeatureChain> ProfileFromSolid(const Ref<korven::ISolid> &solid) {
    // Bodies apart along the axis would be traced as one of them alone; nothing is changed yet.
    if (!LiesInOnePieceAlongTheAxis(solid))
        korven::raiseError(korven::kErrInvalidProcedureCall, korven::kRuntimeSource,
                           GetText(kNotOnePartText));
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
