#include "turning/mod_tf_recog.h"

#include "turning/earlier_run.h"
#include "turning/mod_tf_feature.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/machine_setup.h"
#include "korven/simulation_parts.h"
#include "korven/work_planes.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace olvek {

using korven::Obj;
using korven::Ref;
using korven::Variant;

namespace {

constexpr int32_t kStockLayerText = 666;
constexpr int32_t kOutlineNotClosedText = 667;
constexpr int32_t kCenterHoleText = 669;

constexpr const char *kForgingName = " Forging";
constexpr const char *kTempSetName = "Temp";
// The one machine whose bar is placed by the model's own rule.
constexpr const char *kSlidingHeadMachine = "Star SR-20R";

Ref<korven::ISpindle> mainSpindle(korven::ILatheSetup &setup) {
    return Obj(setup.Spindles()).Item(Variant(static_cast<int16_t>(1)));
}

// The centre hole: a point-to-point feature on the plane of the layout, as deep as the part is
// long, at the part's right end as it is drawn (a reversed spindle's mirror turns it round with
// the part). The plane is found first, so that a missing one adds nothing; a feature that cannot
// be completed is taken out again.
void AddCenterHole(korven::IDocument &doc, int16_t mode, double Dmin, double Zmin, double Zmax) {
    auto plane =
        CentreHolePlane(doc, mode == 1 ? "Front Face" : "YZX", mode == 1 ? -1 : 1, Zmax, Dmin);
    auto hole = Obj(doc.PtopFeatures()).Add(doc.GetPoint(Zmax, 0, 0));
    auto object = korven::query<korven::IGraphicObject>(hole);
    try {
        Obj(hole).setWorkPlane(plane);
        hole->setDiameter(Dmin);
        hole->setDepth(DrawnLength(Zmin, Zmax));
        Obj(korven::query<korven::IFeature>(hole)).setName(GetText(kCenterHoleText));
        auto set = korven::query<korven::IProperties>(
            Obj(Obj(object).Properties())
                .Add("CAD Feature", "CAD Feature", korven::krvPropertySetKind30, Variant()));
        Obj(set).Add("Description", "Description", korven::krvPropertyTypeString,
                     Variant("Center Hole"));
    } catch (...) {
        korven::resumeNext([&] { Obj(doc.GraphicObjects()).RemoveById(Obj(object).Key()); });
        throw;
    }
}

// A profile whose smallest radius lies within the stock tolerance of the axis reaches it: it has
// no bore.
bool ReachesTheAxis(double radius) {
    return std::abs(radius) <= kStockTolerance;
}

} // namespace

double DrawnLength(double from, double to) {
    return std::round((to - from) * 1e9) / 1e9;
}

void AddStockLayerObjects(korven::ISelectionSet &set, bool looseOnly) {
    const std::string stockLayer = GetText(kStockLayerText);
    // The layer was found without regard to case, so its objects are too. An object on the
    // default layer has no layer at all.
    const auto objectsRef = Obj(ActiveDocument()).GraphicObjects();
    auto &objects = Obj(objectsRef);
    const int32_t count = objects.Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto object = objects.Item(i);
        auto itsLayer = Obj(object).Layer();
        if (!itsLayer || !platform::equalNoCase(itsLayer->Name(), stockLayer))
            continue;
        const int32_t type = object->GraphicObjectType();
        if (looseOnly &&
            (type == korven::krvGraphicTypeFeatureChain || type == korven::krvGraphicTypeSolid))
            continue;
        set.Add(object);
    }
}

void GetProfileExtents(const Ref<korven::IChainGeometry> &profile, double &Dmax, double &Dmin,
                       double &Zmin, double &Zmax) {
    korven::IChainGeometry &chain = Obj(profile);
    auto first = chain.ExtremityPoint(korven::krvCurveExtremityStart);
    Zmin = Obj(first).X();
    Zmax = Zmin;
    double largestY = 0;
    double smallestY = 99999;
    auto take = [&](double x, double y) {
        if (x < Zmin)
            Zmin = x;
        if (x > Zmax)
            Zmax = x;
        if (y > largestY)
            largestY = y;
        if (y < smallestY)
            smallestY = y;
    };
    auto takePoint = [&](const Ref<korven::IGeoPoint> &point) { take(Obj(point).X(), point->Y()); };
    const int32_t count = chain.Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto curve = Obj(chain.Item(i)).Curve();
        takePoint(Obj(curve).ExtremityPoint(korven::krvCurveExtremityStart));
        // An arc bulges beyond its ends only at the quadrant points inside it: a ball end or a
        // dome is longer or thicker than its vertices. A full circle (a ring drawn as one curve)
        // passes all four.
        const int32_t type = Obj(korven::query<korven::IGeometry>(curve)).GeometryType();
        if (type == korven::krvGeometryTypeArc) {
            int16_t inner = 0;
            const auto points = ArcQuadrantPoints(korven::query<korven::IGeoArc>(curve), inner);
            for (int16_t k = 1; k <= inner; ++k)
                takePoint(points.at(static_cast<std::size_t>(k)));
        } else if (type == korven::krvGeometryTypeCircle) {
            auto &circle = Obj(korven::query<korven::IGeoArc>(curve));
            auto centre = circle.CenterPoint();
            const double cx = Obj(centre).X(), cy = centre->Y(), r = circle.Radius();
            take(cx + r, cy);
            take(cx - r, cy);
            take(cx, cy + r);
            take(cx, cy - r);
        }
    }
    Dmax = 2 * largestY;
    Dmin = 2 * smallestY;
}

double RoundUpToStep(double value, double step) {
    if (step == 0)
        korven::raiseError(value == 0 ? korven::kErrOverflow : korven::kErrDivisionByZero);
    const int32_t multiple = korven::roundToLong(value / step);
    // One more step is 32-bit arithmetic too.
    if (multiple == std::numeric_limits<int32_t>::max())
        korven::raiseError(korven::kErrOverflow);
    return (multiple + 1) * step;
}

void SetDefaultBarStock(const Ref<korven::IChainGeometry> &profile) {
    double Dmax = 0, Dmin = 0, Zmin = 0, Zmax = 0;
    GetProfileExtents(profile, Dmax, Dmin, Zmin, Zmax);
    const double L = DrawnLength(Zmin, Zmax);
    // Each object is held while it is used: the host may hand out a new one per call.
    const auto docRef = ActiveDocument();
    korven::IDocument &doc = *docRef;
    const auto setupRef = doc.LatheMachineSetup();
    korven::ILatheSetup &setup = Obj(setupRef);
    const auto spindleRef = mainSpindle(setup);
    korven::ISpindle &spindle = Obj(spindleRef);

    const bool metric = doc.Unit() == korven::krvUnitMetric;
    const double a = metric ? 1.25 : 0.05;
    const double e = metric ? 50 : 2;
    const int16_t orientation = spindle.Orientation();
    int16_t mode = 3;
    if (orientation == korven::krvSpindleOrientation2 ||
        orientation == korven::krvSpindleOrientation3)
        mode = 1;
    else if (setup.MachineName() == kSlidingHeadMachine)
        mode = 2;

    setup.setStockType(korven::krvLatheStockTypeBar);
    setup.setPartLength(L);
    setup.setStockLength(L + e);
    setup.setStockInnerDiameter(0);
    switch (mode) {
    case 1:
        // Rounded up as for an upright spindle: a bar of exactly the largest diameter would lie
        // on the part's outside, which then would be cut away as stock and never turned.
        setup.setStockDiameter(RoundUpToStep(Dmax, a));
        setup.setStockZOffset(-a);
        spindle.setPosition(L + 2);
        break;
    case 2:
        setup.setStockDiameter(Dmax);
        setup.setStockZOffset(a);
        spindle.setPosition(-(L + 2));
        break;
    default:
        setup.setStockType(korven::krvLatheStockTypeBar);
        setup.setStockDiameter(RoundUpToStep(Dmax, a));
        setup.setStockZOffset(a);
        Obj(setup.MachineAssembly())
            .setPosition(setup.StockZOffset() - setup.StockLength() - spindle.Position());
        break;
    }
    doc.Update();
    doc.Refresh();
    if (Dmin > 0 && !ReachesTheAxis(Dmin / 2))
        AddCenterHole(doc, mode, Dmin, Zmin, Zmax);
}

bool SetForgingStock(const Ref<korven::IChainGeometry> &profile) {
    // A lookup that fails goes to the caller: a bar in its place would silently drop a forging
    // drawn on the layer.
    const auto layer = GetOrCreateLayer(GetText(kStockLayerText));
    if (!layer)
        return false;
    const auto docRef = ActiveDocument();
    korven::IDocument &doc = *docRef;
    auto set = FindOrAddSelectionSet(kTempSetName);
    Obj(set).RemoveAll();
    AddStockLayerObjects(*set, false);
    if (set->Count() == 0)
        return false;

    auto chains = Obj(doc.FeatureRecognition()).CreateFeatureChains(set);
    Obj(doc.SelectionSets()).Remove(Variant(set->Name()));

    double Dmax = 0, Dmin = 0, Zmin = 0, Zmax = 0;
    GetProfileExtents(profile, Dmax, Dmin, Zmin, Zmax);
    const double L = DrawnLength(Zmin, Zmax);
    const auto setupRef = doc.LatheMachineSetup();
    korven::ILatheSetup &setup = Obj(setupRef);
    bool taken = false;
    for (const auto &chain : chains.items) {
        auto object = korven::query<korven::IGraphicObject>(chain);
        if (Obj(object).GraphicObjectType() != korven::krvGraphicTypeFeatureChain)
            continue;
        if (!taken && Obj(chain).IsClosed()) {
            setup.setStockProfile(chain);
            setup.setStockType(korven::krvLatheStockTypeProfile);
            Obj(korven::query<korven::IFeature>(chain)).setName(kForgingName);
            setup.setStockDiameter(Dmax);
            setup.setPartLength(L);
            double outerD = 0, innerD = 0, outlineZmin = 0, outlineZmax = 0;
            GetProfileExtents(object->ChainGeometry(), outerD, innerD, outlineZmin, outlineZmax);
            setup.setStockLength(DrawnLength(outlineZmin, outlineZmax));
            setup.setStockInnerDiameter(innerD);
            taken = true;
        } else {
            Obj(doc.FeatureChains()).Remove(Variant(object->Key()));
        }
    }
    if (taken)
        return true;
    platform::MsgBox(GetText(kOutlineNotClosedText), platform::vbOKOnly);
    return false;
}

Ref<korven::ISelectionSet> FindOrAddSelectionSet(const std::string &name) {
    return GetOrCreateSelectionSet(name);
}

} // namespace olvek
