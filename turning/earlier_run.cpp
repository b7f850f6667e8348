#include "turning/earlier_run.h"

#include "korven/constants.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "korven/operations.h"
#include "korven/solids.h"
#include "korven/work_planes.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/texts.h"
#include "turning/material_reach.h"
#include "turning/mod_tf_feature.h"
#include "turning/mod_tf_lathe_turning_profile.h"
#include "turning/mod_tf_recog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace olvek {

using korven::Obj;
using korven::query;
using korven::Ref;
using korven::Variant;

namespace {

constexpr int32_t kSeparatorText = 653;
constexpr std::array<int32_t, 2> kRoleTexts{655, 656};
constexpr std::array<int32_t, 2> kSideTexts{657, 658};
constexpr std::array<int32_t, 3> kKindTexts{659, 660, 661};
constexpr int32_t kPartProfileText = 668;
constexpr int32_t kCenterHoleText = 669;
constexpr int32_t kSharedFeaturesText = 1763;
constexpr int32_t kKeptFeaturesText = 1764;
constexpr int32_t kStrandedFeaturesText = 1927;
constexpr int32_t kChangedCopiesText = 1929;
constexpr int32_t kNamedAtText = 1926;
constexpr int32_t kTimesText = 1928;
constexpr int32_t kNoPlaneText = 1925;
constexpr int32_t kPlaneFacesAwayText = 1936;
constexpr const char *kForgingName = " Forging";
constexpr const char *kCadFeature = "CAD Feature";
// The planes a run puts a centre hole on, by the spindle: they face opposite ways along the
// axis, so the mirror turns a hole on the one onto the other.
constexpr std::array<std::string_view, 2> kHolePlanes{"YZX", "Front Face"};

using Properties = std::vector<std::pair<std::string, std::string>>;

std::string_view TextIn(int32_t text, int language) {
    return gTextTable.at(static_cast<std::size_t>(text)).at(static_cast<std::size_t>(language));
}

// A run names what it makes in the language of the moment; the user may have switched since.
bool NamedInAnyLanguage(const std::string &name, int32_t text) {
    for (int language = 1; language < kTextLanguageColumns - 1; ++language)
        if (TextIn(text, language) == name)
            return true;
    return false;
}

// The properties a turning feature of that name carries: "number - kind - side - role" in one
// language, the number as the recognition writes it. Nothing for another name.
bool TurningFeatureName(const std::string &name, Properties &properties) {
    // A positive 16-bit number without leading zeros.
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= (digits == 0 ? '1' : '0') && name[digits] <= '9')
        ++digits;
    if (digits == 0 || digits > 5 || std::stol(name.substr(0, digits)) > 32767)
        return false;
    const std::string_view rest = std::string_view(name).substr(digits);
    for (int language = 1; language < kTextLanguageColumns - 1; ++language) {
        const std::string_view separator = TextIn(kSeparatorText, language);
        for (int32_t kind : kKindTexts)
            for (int32_t side : kSideTexts)
                for (int32_t role : kRoleTexts) {
                    const std::string made =
                        std::string(separator) + std::string(TextIn(kind, language)) +
                        std::string(separator) + std::string(TextIn(side, language)) +
                        std::string(separator) + std::string(TextIn(role, language));
                    if (rest == made) {
                        properties = {{"Type of Work", std::string(TextIn(kind, language))},
                                      {"Side", std::string(TextIn(side, language))},
                                      {"Description", std::string(TextIn(role, language))}};
                        return true;
                    }
                }
    }
    return false;
}

// The object carries the property set "CAD Feature" with exactly these values and nothing
// else: one the user has added to is the user's. Read by position, so that a read the host
// refuses ends the run rather than passing for a property that is not there.
bool CarriesOnly(korven::IGraphicObject &object, const Properties &expected) {
    const auto listRef = object.Properties();
    auto &list = Obj(listRef);
    if (list.Count() != 1)
        return false;
    const auto itemRef = list.Item(Variant(1));
    if (Obj(itemRef).Name() != kCadFeature)
        return false;
    auto set = query<korven::IProperties>(itemRef);
    const int32_t count = set ? set->Count() : 0;
    if (count != static_cast<int32_t>(expected.size()))
        return false;
    Properties held;
    for (int32_t i = 1; i <= count; ++i) {
        const auto propertyRef = set->Item(Variant(i));
        auto &property = Obj(propertyRef);
        held.emplace_back(property.Name(), property.Value().asText());
    }
    return std::is_permutation(held.begin(), held.end(), expected.begin(), expected.end());
}

// Every segment of the chain lies on the other: its ends and middle, as a segment lies on the
// stock.
bool LiesOn(const Ref<korven::IChainGeometry> &chain, const Ref<korven::IChainGeometry> &other) {
    const int32_t n = Obj(chain).Count();
    if (n == 0)
        return false;
    const StockTrace onto(other);
    for (int32_t i = 1; i <= n; ++i) {
        const auto curve = Obj(chain->Item(i)).Curve();
        for (int32_t which : {korven::krvCurveExtremityStart, korven::krvCurveExtremityMiddle,
                              korven::krvCurveExtremityEnd})
            if (!PointOnStock(Obj(curve).ExtremityPoint(which), onto))
                return false;
    }
    return true;
}

bool Coincide(const Ref<korven::IChainGeometry> &one, const Ref<korven::IChainGeometry> &other) {
    return LiesOn(one, other) && LiesOn(other, one);
}

bool Near(double a, double b) {
    return std::abs(a - b) <= kStockTolerance;
}

// The extents of a part's profile that its centre hole follows.
struct Extents {
    double dmin = 0, zmin = 0, zmax = 0;
};

// The hole has one point, on the axis: where a run puts a centre hole.
bool OnePointOnTheAxis(korven::IPtopFeature &hole) {
    if (hole.Count() != 1)
        return false;
    const auto pointRef = hole.Item(1);
    auto &point = Obj(pointRef);
    return Near(point.Y(), 0) && Near(point.Z(), 0);
}

// A centre hole as a run makes it: named so in some language, with its one property and its
// one point on the axis.
bool RunsCentreHole(korven::IGraphicObject &object, korven::IPtopFeature &hole,
                    const std::string &name) {
    return NamedInAnyLanguage(name, kCenterHoleText) && OnePointOnTheAxis(hole) &&
           CarriesOnly(object, {{"Description", "Center Hole"}});
}

// The centre hole a bar gives a part of these extents: one point on the axis at an end of the
// part, as wide as the bore and as deep as the part is long.
bool CentreHoleOf(korven::IPtopFeature &hole, const Extents &part) {
    if (!OnePointOnTheAxis(hole))
        return false;
    const auto pointRef = hole.Item(1);
    const double x = Obj(pointRef).X();
    return (Near(x, part.zmin) || Near(x, part.zmax)) && Near(hole.Diameter(), part.dmin) &&
           Near(hole.Depth(), DrawnLength(part.zmin, part.zmax));
}

// Which way along the axis the hole faces: its plane's normal there; nothing for a hole whose
// plane is lost. Two parts that share a face have their holes there facing away from each other.
std::optional<double> Facing(korven::IPtopFeature &hole) {
    const auto plane = hole.WorkPlane();
    if (!plane)
        return std::nullopt;
    return plane->Wx();
}

// The same hole: its one point, diameter, depth and the way it is drilled. A hole whose plane is
// lost may be drilled either way: the same only as another that has lost its plane.
bool SameHole(korven::IPtopFeature &one, korven::IPtopFeature &other) {
    if (one.Count() != 1 || other.Count() != 1)
        return false;
    const auto wayOne = Facing(one), wayOther = Facing(other);
    if (wayOne.has_value() != wayOther.has_value() || (wayOne && !Near(*wayOne, *wayOther)))
        return false;
    const auto aRef = one.Item(1);
    const auto bRef = other.Item(1);
    auto &a = Obj(aRef);
    auto &b = Obj(bRef);
    return Near(a.X(), b.X()) && Near(a.Y(), b.Y()) && Near(a.Z(), b.Z()) &&
           Near(one.Diameter(), other.Diameter()) && Near(one.Depth(), other.Depth());
}

// The keys of the features that operations machine.
std::set<int32_t> MachinedFeatures(korven::IDocument &document) {
    std::set<int32_t> keys;
    const auto operationsRef = document.Operations();
    auto &operations = Obj(operationsRef);
    const int32_t count = operations.Count();
    // A feature that cannot be asked for is not taken for a free one: the run ends instead.
    for (int32_t i = 1; i <= count; ++i)
        if (auto object = query<korven::IGraphicObject>(Obj(operations.Item(Variant(i))).Feature()))
            keys.insert(object->Key());
    return keys;
}

// The document's work plane of that name, or nothing.
Ref<korven::IWorkPlane> PlaneNamed(korven::IDocument &document, std::string_view name) {
    const auto planesRef = document.WorkPlanes();
    auto &planes = Obj(planesRef);
    const int32_t count = planes.Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto plane = planes.Item(Variant(i));
        if (Obj(plane).Name() == name)
            return plane;
    }
    return nullptr;
}

// A coordinate as the user reads it: to the stock tolerance, a zero without its sign.
std::string Coordinate(double value) {
    value = platform::roundHalfEven(value, 4);
    return platform::realToUserText(value == 0 ? 0.0 : value);
}

std::string Stretch(double from, double to) {
    const std::string a = Coordinate(from), b = Coordinate(to);
    return a == b ? a : a + "\u2026" + b;
}

// Where a chain lies: the stretch it covers along the axis and across it, ends, middles and
// an arc's quadrants within.
std::string ChainPlace(const Ref<korven::IChainGeometry> &chain) {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool first = true;
    auto take = [&](const Ref<korven::IGeoPoint> &point) {
        const double x = Obj(point).X(), y = point->Y();
        x0 = first ? x : std::min(x0, x);
        x1 = first ? x : std::max(x1, x);
        y0 = first ? y : std::min(y0, y);
        y1 = first ? y : std::max(y1, y);
        first = false;
    };
    const int32_t n = Obj(chain).Count();
    for (int32_t i = 1; i <= n; ++i) {
        const auto curve = Obj(chain->Item(i)).Curve();
        for (int32_t which : {korven::krvCurveExtremityStart, korven::krvCurveExtremityMiddle,
                              korven::krvCurveExtremityEnd})
            take(Obj(curve).ExtremityPoint(which));
        if (Obj(query<korven::IGeometry>(curve)).GeometryType() == korven::krvGeometryTypeArc) {
            int16_t inner = 0;
            const auto points = ArcQuadrantPoints(query<korven::IGeoArc>(curve), inner);
            for (int16_t k = 1; k <= inner; ++k)
                take(points.at(static_cast<std::size_t>(k)));
        }
    }
    return "X " + Stretch(x0, x1) + " Y " + Stretch(y0, y1);
}

// Where a centre hole lies, how wide it is and the plane it is drilled from, when it has one.
std::string HolePlace(korven::IPtopFeature &hole) {
    std::string place;
    if (hole.Count() > 0) {
        const auto pointRef = hole.Item(1);
        place = "X " + Coordinate(Obj(pointRef).X()) + " ";
    }
    place += "\u00d8 " + Coordinate(hole.Diameter());
    if (const auto plane = hole.WorkPlane())
        place += " \"" + plane->Name() + "\"";
    return place;
}

// Normals alike to the sixth decimal, as a plane written to an exchange file keeps them.
constexpr double kNormalTolerance = 1e-6;

// A normal along which a hole is drilled, as a plane's (w) gives it.
struct Normal {
    double x = 0, y = 0, z = 0;
};

// The plane's normal is w.
bool Faces(korven::IWorkPlane &plane, const Normal &w) {
    return std::abs(plane.Wx() - w.x) <= kNormalTolerance &&
           std::abs(plane.Wy() - w.y) <= kNormalTolerance &&
           std::abs(plane.Wz() - w.z) <= kNormalTolerance;
}

// The document's first plane whose normal is w, or nothing.
Ref<korven::IWorkPlane> FirstFacing(korven::IDocument &document, const Normal &w) {
    const auto planesRef = document.WorkPlanes();
    auto &planes = Obj(planesRef);
    const int32_t count = planes.Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto plane = planes.Item(Variant(i));
        if (Faces(Obj(plane), w))
            return plane;
    }
    return nullptr;
}

// Refuses the run for a hole that no plane drills into its part: with what is true of the plane
// wanted, missing or facing another way.
[[noreturn]] void NoPlaneFor(korven::IDocument &document, const std::string &hole,
                             std::string_view wanted) {
    const bool there = PlaneNamed(document, wanted) != nullptr;
    korven::raiseError(
        korven::kErrInvalidProcedureCall, korven::kRuntimeSource,
        Filled(there ? kPlaneFacesAwayText : kNoPlaneText, hole, std::string(wanted)));
}

// The plane whose normal is w, for a hole: the one named wanted when byName and it faces so,
// otherwise the first that does. Raises, naming the hole and the plane wanted, when there is
// none.
Ref<korven::IWorkPlane> PlaneFacing(korven::IDocument &document, std::string_view wanted,
                                    const Normal &w, bool byName, const std::string &hole) {
    if (byName)
        if (auto plane = PlaneNamed(document, wanted); plane && Faces(*plane, w))
            return plane;
    if (auto plane = FirstFacing(document, w))
        return plane;
    NoPlaneFor(document, hole, wanted);
}

// The plane a hole on this one is drilled from once its part is turned end for end: the
// mirror about the Y axis turns the normal's X round. The one of the runs' two by name when
// the document has it facing that way, otherwise any whose normal is the turned one. Raises,
// naming the hole and the plane, when there is none: a hole left on its plane would drill out
// of its part.
Ref<korven::IWorkPlane> TurnedPlane(korven::IDocument &document, const Ref<korven::IWorkPlane> &on,
                                    const std::string &hole) {
    auto &plane = Obj(on);
    const Normal turned{-plane.Wx(), plane.Wy(), plane.Wz()};
    if (std::abs(turned.x) <= kNormalTolerance)
        return on; // across the axis: the mirror leaves it as it is
    // A name is the user's to give: the plane of the other name may face any way.
    const auto named = std::find(kHolePlanes.begin(), kHolePlanes.end(), plane.Name());
    // Named for the user by the one of the runs' two that faces that way in a lathe document.
    std::string_view wanted = kHolePlanes[turned.x > 0 ? 0 : 1];
    if (named != kHolePlanes.end())
        wanted = kHolePlanes[named == kHolePlanes.begin() ? 1 : 0];
    return PlaneFacing(document, wanted, turned, named != kHolePlanes.end(), hole);
}

// The closed chains' stretches along the axis and across it overlap: they lie in one place.
bool Overlap(const Ref<korven::IChainGeometry> &one, const Ref<korven::IChainGeometry> &other) {
    double dmax[2] = {}, dmin[2] = {}, zmin[2] = {}, zmax[2] = {};
    GetProfileExtents(one, dmax[0], dmin[0], zmin[0], zmax[0]);
    GetProfileExtents(other, dmax[1], dmin[1], zmin[1], zmax[1]);
    return std::min(zmax[0], zmax[1]) - std::max(zmin[0], zmin[1]) > kStockTolerance &&
           (std::min(dmax[0], dmax[1]) - std::max(dmin[0], dmin[1])) / 2 > kStockTolerance;
}

// The closed chain's stretches along the axis and across it hold the other's, as a forging's
// outline holds its part.
bool Holds(const Ref<korven::IChainGeometry> &outer, const Ref<korven::IChainGeometry> &inner) {
    double dmax[2] = {}, dmin[2] = {}, zmin[2] = {}, zmax[2] = {};
    GetProfileExtents(outer, dmax[0], dmin[0], zmin[0], zmax[0]);
    GetProfileExtents(inner, dmax[1], dmin[1], zmin[1], zmax[1]);
    return zmin[0] - zmin[1] <= kStockTolerance && zmax[1] - zmax[0] <= kStockTolerance &&
           (dmin[0] - dmin[1]) / 2 <= kStockTolerance && (dmax[1] - dmax[0]) / 2 <= kStockTolerance;
}

// More than one solid of the document lies where the closed chain does: its material comes into
// the chain's stretch along the axis, within the chain's outside and beyond its inside. A run's
// copy of a solid's profile there may be any one's.
bool SolidsShare(korven::IDocument &document, const Ref<korven::IChainGeometry> &chain) {
    double dmax = 0, dmin = 0, zmin = 0, zmax = 0;
    GetProfileExtents(chain, dmax, dmin, zmin, zmax);
    const auto frame = DocumentFrame();
    const auto solidsRef = document.Solids();
    auto &solids = Obj(solidsRef);
    const int32_t count = solids.Count();
    int there = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const auto solid = solids.Item(Variant(i));
        const auto body = Obj(solid).Body();
        Ref<korven::IGeoPoint> low, high;
        Obj(body).GetBoundingBox(frame, low, high);
        auto &l = Obj(low);
        auto &h = Obj(high);
        const double reach = std::max({-l.Y(), h.Y(), -l.Z(), h.Z()});
        // The box holds the solid's material: no nearer to the axis than the box comes, and
        // no farther than its corners; the faces tell how near it truly comes.
        const double dy = std::max({l.Y(), -h.Y(), 0.0}), dz = std::max({l.Z(), -h.Z(), 0.0});
        there += std::min(zmax, h.X()) - std::max(zmin, l.X()) > kStockTolerance &&
                 reach - dmin / 2 > kStockTolerance &&
                 dmax / 2 - std::hypot(dy, dz) > kStockTolerance &&
                 ComesWithin(body, frame, zmin, zmax, dmin / 2, dmax / 2);
    }
    return there > 1;
}

} // namespace

namespace {

std::string PlaceOf(const EarlierRun::Kept::Entry &entry) {
    if (entry.hole)
        return HolePlace(*entry.hole);
    return entry.chain ? ChainPlace(entry.chain) : entry.place;
}

} // namespace

void EarlierRun::Kept::Tell() const {
    for (const auto &[text, entries] :
         {std::pair{kSharedFeaturesText, &shared}, std::pair{kKeptFeaturesText, &machined},
          std::pair{kStrandedFeaturesText, &stranded}, std::pair{kChangedCopiesText, &copies}}) {
        if (entries->empty())
            continue;
        // A name two of them share is told with where each lies; two that lie alike as well
        // look the same to the user, and are told once with their number.
        std::map<std::string, int> names;
        for (const Entry &entry : *entries)
            ++names[entry.name];
        std::vector<std::pair<std::string, int>> told;
        for (const Entry &entry : *entries) {
            const std::string item = names[entry.name] == 1
                                         ? entry.name
                                         : Filled(kNamedAtText, entry.name, PlaceOf(entry));
            const auto same = std::find_if(told.begin(), told.end(),
                                           [&](const auto &t) { return t.first == item; });
            if (same == told.end())
                told.emplace_back(item, 1);
            else
                ++same->second;
        }
        std::string list;
        for (const auto &[item, times] : told)
            list += (list.empty() ? "" : ", ") +
                    (times == 1 ? item : Filled(kTimesText, item, std::to_string(times)));
        platform::MsgBox(Filled(text, list), platform::vbOKOnly);
    }
}

EarlierRun::EarlierRun(korven::IDocument &document) {
    const auto chainsRef = document.FeatureChains();
    auto &chains = Obj(chainsRef);
    const int32_t count = chains.Count();
    for (int32_t i = 1; i <= count; ++i)
        chains_.insert(Obj(query<korven::IGraphicObject>(chains.Item(Variant(i)))).Key());
    const auto holesRef = document.PtopFeatures();
    auto &holes = Obj(holesRef);
    const int32_t holeCount = holes.Count();
    for (int32_t i = 1; i <= holeCount; ++i)
        holes_.insert(Obj(query<korven::IGraphicObject>(holes.Item(Variant(i)))).Key());
}

EarlierRun::Kept EarlierRun::Replace(korven::IDocument &document, const ThisRun &run) const {
    struct Found {
        int32_t key;
        Kept::Entry entry;
        bool chain;
    };
    std::vector<Found> found;
    Kept kept;
    const auto chainsRef = document.FeatureChains();
    auto &chains = Obj(chainsRef);
    const int32_t count = chains.Count();
    // The forging's outline this run made, which an earlier run on it made as well; the features
    // this run made; and the outlines of the other parts drawn beside this one (end to end, a
    // sleeve on a shaft), on which an earlier run's feature may lie as well: such a feature is
    // this profile's only when this run made it again. Among them, for a profile made from a
    // solid, the copies earlier runs made of a solid's profile where this one lies, which
    // differ from it: made before the solid was edited, or of another solid there. They stay,
    // as the user's own may, and are named with what lies on them alone.
    Ref<korven::IChainGeometry> forging;
    struct Made {
        std::string name;
        Ref<korven::IChainGeometry> geometry;
    };
    std::vector<Made> made;
    std::vector<Ref<korven::IChainGeometry>> others;
    std::vector<bool> changedCopy;
    std::set<int32_t> changedCopies;
    Properties unused;
    for (int32_t i = 1; i <= count; ++i) {
        auto chain = chains.Item(Variant(i));
        auto &object = Obj(query<korven::IGraphicObject>(chain));
        const int32_t key = object.Key();
        if (key == run.profileKey)
            continue;
        const std::string name = Obj(query<korven::IFeature>(chain)).Name();
        if (!chains_.contains(key) && name == kForgingName)
            forging = object.ChainGeometry();
        if (TurningFeatureName(name, unused)) {
            if (!chains_.contains(key))
                made.push_back({name, object.ChainGeometry()});
        } else if (Obj(query<korven::IFeatureChain>(chain)).IsClosed()) {
            auto geometry = object.ChainGeometry();
            // A copy of the profile (an earlier run's of the same solid) is no other part.
            if (!Coincide(geometry, run.profile)) {
                // Told as this part's only where no other solid could have made it.
                changedCopy.push_back(run.profileMade && chains_.contains(key) &&
                                      NamedInAnyLanguage(name, kPartProfileText) &&
                                      Obj(object.Properties()).Count() == 0 &&
                                      Overlap(geometry, run.profile) &&
                                      !SolidsShare(document, geometry));
                if (changedCopy.back())
                    changedCopies.insert(key);
                others.push_back(std::move(geometry));
            }
        }
    }
    // Whether one of these features has that name and lies where the geometry does.
    auto alikeIn = [](const std::vector<Made> &features, const std::string &name,
                      const Ref<korven::IChainGeometry> &geometry) {
        return std::any_of(features.begin(), features.end(), [&](const Made &m) {
            return m.name == name && Coincide(m.geometry, geometry);
        });
    };
    // Whether the geometry lies on one of the other outlines, and on no other than the changed
    // copies.
    auto onOthers = [&](const Ref<korven::IChainGeometry> &geometry, bool &onCopiesAlone) {
        bool onCopy = false, onPart = false;
        for (std::size_t k = 0; k < others.size(); ++k)
            if (LiesOn(geometry, others[k]))
                (changedCopy[k] ? onCopy : onPart) = true;
        onCopiesAlone = onCopy && !onPart;
        return onCopy || onPart;
    };
    std::vector<Made> keptShared;
    for (int32_t i = 1; i <= count; ++i) {
        auto chain = chains.Item(Variant(i));
        auto &object = Obj(query<korven::IGraphicObject>(chain));
        const int32_t key = object.Key();
        if (!chains_.contains(key) || key == run.profileKey)
            continue;
        const std::string name = Obj(query<korven::IFeature>(chain)).Name();
        Properties properties;
        bool earlier = false;
        if (TurningFeatureName(name, properties)) {
            auto geometry = object.ChainGeometry();
            if (CarriesOnly(object, properties)) {
                bool onCopiesAlone = false;
                const bool onAnother = onOthers(geometry, onCopiesAlone);
                if (LiesOn(geometry, run.profile)) {
                    // Turned round by the runs since it was made, it may be named as the other
                    // part's feature there is, and the name is all that tells the two apart.
                    // Of two alike, though, one is as good as the other: one stays, so that
                    // runs again and again do not pile copies up on the face.
                    earlier = !onAnother || (!run.turnsRound && alikeIn(made, name, geometry)) ||
                              alikeIn(keptShared, name, geometry);
                    if (!earlier) {
                        kept.shared.push_back({name, {}, nullptr, geometry});
                        keptShared.push_back({name, std::move(geometry)});
                    }
                } else if (!onAnother) {
                    kept.stranded.push_back({name, {}, nullptr, geometry});
                } else if (onCopiesAlone) {
                    kept.copies.push_back({name, {}, nullptr, geometry});
                }
            }
        } else if (run.profileMade && NamedInAnyLanguage(name, kPartProfileText)) {
            earlier = Obj(object.Properties()).Count() == 0 &&
                      Coincide(object.ChainGeometry(), run.profile);
            if (changedCopies.contains(key))
                kept.copies.push_back({name, {}, nullptr, object.ChainGeometry()});
        } else if (forging && name == kForgingName) {
            // An outline an earlier run took round this part is this part's forging as it was
            // drawn then: the one this run took from the stock layer takes its place. One that
            // merely reaches into it (a neighbour's cut off the same bar) is the neighbour's.
            auto geometry = object.ChainGeometry();
            earlier = Obj(object.Properties()).Count() == 0 &&
                      (Coincide(geometry, forging) || Holds(geometry, run.profile));
        }
        if (earlier)
            found.push_back({key, {name, {}, nullptr, object.ChainGeometry()}, true});
    }
    const auto holesRef = document.PtopFeatures();
    auto &holes = Obj(holesRef);
    const int32_t holeCount = holes.Count();
    // The centre hole this run made, and the extents of the other parts: a hole at an end of
    // another part as wide as its bore and as deep as it is long may be that part's.
    Ref<korven::IPtopFeature> newHole;
    for (int32_t i = 1; i <= holeCount; ++i) {
        auto hole = holes.Item(Variant(i));
        if (!holes_.contains(Obj(query<korven::IGraphicObject>(hole)).Key()) &&
            NamedInAnyLanguage(Obj(query<korven::IFeature>(hole)).Name(), kCenterHoleText))
            newHole = hole;
    }
    std::vector<Extents> otherParts;
    for (const auto &other : others) {
        double dmax = 0;
        Extents part;
        GetProfileExtents(other, dmax, part.dmin, part.zmin, part.zmax);
        otherParts.push_back(part);
    }
    // The holes kept so far as another part's: of two alike one stays, as of features.
    std::vector<Ref<korven::IPtopFeature>> keptHoles;
    for (int32_t i = 1; i <= holeCount; ++i) {
        auto hole = holes.Item(Variant(i));
        auto &object = Obj(query<korven::IGraphicObject>(hole));
        const int32_t key = object.Key();
        if (!holes_.contains(key))
            continue;
        const std::string name = Obj(query<korven::IFeature>(hole)).Name();
        if (!RunsCentreHole(object, Obj(hole), name))
            continue;
        bool ofCopy = false, ofPart = false;
        for (std::size_t k = 0; k < otherParts.size(); ++k)
            if (CentreHoleOf(Obj(hole), otherParts[k]))
                (changedCopy[k] ? ofCopy : ofPart) = true;
        const bool another = ofCopy || ofPart;
        if (!CentreHoleOf(Obj(hole), {run.dmin, run.zmin, run.zmax})) {
            if (!another)
                kept.stranded.push_back({name, {}, hole});
            else if (!ofPart)
                kept.copies.push_back({name, {}, hole});
        } else if (!another || (!run.turnsRound && newHole && SameHole(Obj(hole), *newHole)) ||
                   std::any_of(keptHoles.begin(), keptHoles.end(),
                               [&](const auto &other) { return SameHole(Obj(hole), *other); })) {
            found.push_back({key, {name, {}, hole}, false});
        } else {
            kept.shared.push_back({name, {}, hole});
            keptHoles.push_back(hole);
        }
    }
    if (found.empty())
        return kept;
    const std::set<int32_t> machined = MachinedFeatures(document);
    for (const Found &f : found) {
        if (machined.contains(f.key)) {
            kept.machined.push_back(f.entry);
            continue;
        }
        if (f.chain)
            Obj(document.FeatureChains()).Remove(Variant(f.key));
        else
            Obj(document.PtopFeatures()).Remove(Variant(std::to_string(f.key)));
    }
    return kept;
}

namespace {

// Each centre hole a run made, and whether a run before this one made it.
void EachRunsHole(korven::IDocument &document, const std::set<int32_t> &earlier,
                  const std::function<void(const Ref<korven::IPtopFeature> &, bool)> &take) {
    const auto holesRef = document.PtopFeatures();
    auto &holes = Obj(holesRef);
    const int32_t count = holes.Count();
    for (int32_t i = 1; i <= count; ++i) {
        const auto hole = holes.Item(Variant(i));
        auto &feature = Obj(hole);
        const auto objectRef = query<korven::IGraphicObject>(hole);
        auto &object = Obj(objectRef);
        if (RunsCentreHole(object, feature, Obj(query<korven::IFeature>(hole)).Name()))
            take(hole, earlier.contains(object.Key()));
    }
}

// The hole's name, where it lies and its plane, for a message.
std::string HoleTold(const Ref<korven::IPtopFeature> &hole) {
    return Filled(kNamedAtText, Obj(query<korven::IFeature>(hole)).Name(), HolePlace(*hole));
}

// The hole onto a plane facing along the axis the way given (+1: facing +X, so drilled towards
// -X, for a hole at the right end of its part): the one it is on when it faces that way,
// otherwise the runs' plane for that way by name when it faces so, otherwise any that does.
void OntoPlaneFacing(korven::IDocument &document, const Ref<korven::IPtopFeature> &hole,
                     double way) {
    if (const auto plane = Obj(hole).WorkPlane(); plane && Faces(*plane, {way, 0, 0}))
        return;
    Obj(hole).setWorkPlane(
        PlaneFacing(document, kHolePlanes[way > 0 ? 0 : 1], {way, 0, 0}, true, HoleTold(hole)));
}

// The hole onto the plane facing the other way along the axis. One whose plane is lost has no
// way to turn round: it goes with its part, still without a plane.
void OntoTurnedPlane(korven::IDocument &document, const Ref<korven::IPtopFeature> &hole) {
    auto &feature = Obj(hole);
    const auto planeRef = feature.WorkPlane();
    if (!planeRef)
        return;
    const auto turned = TurnedPlane(document, planeRef, HoleTold(hole));
    if (turned != planeRef)
        feature.setWorkPlane(turned);
}

} // namespace

Ref<korven::IWorkPlane> CentreHolePlane(korven::IDocument &document, std::string_view name,
                                        double way, double x, double diameter) {
    auto named = PlaneNamed(document, name);
    // A plane of that name at a slant would drill the hole off the axis.
    if (named && Faces(Obj(named), {way, 0, 0}))
        return named;
    if (auto plane = FirstFacing(document, {way, 0, 0}))
        return plane;
    // Whether it must face that way is known once the run knows whether it turns its part
    // round: the hole is settled then.
    if (named)
        return named;
    NoPlaneFor(document,
               Filled(kNamedAtText, GetText(kCenterHoleText),
                      "X " + Coordinate(x) + " \u00d8 " + Coordinate(diameter)),
               name);
}

void EarlierRun::TurnCentreHolesRound(korven::IDocument &document) const {
    EachRunsHole(document, holes_, [&](const Ref<korven::IPtopFeature> &hole, bool earlier) {
        // This run's hole was put on the plane of the run's spindle by name: it must face the
        // way that drills it into its part turned round.
        if (earlier)
            OntoTurnedPlane(document, hole);
        else
            OntoPlaneFacing(document, hole, -1);
        auto &feature = Obj(hole);
        const auto pointRef = feature.Item(1);
        auto &point = Obj(pointRef);
        const double x = point.X();
        // The new point before the old one goes. A zero stays a zero, not a minus zero.
        feature.Add(document.GetPoint(x == 0 ? 0.0 : -x, point.Y(), point.Z()));
        feature.Remove(1);
    });
}

void EarlierRun::LeaveCentreHoleUnturned(korven::IDocument &document) const {
    EachRunsHole(document, holes_, [&](const Ref<korven::IPtopFeature> &hole, bool earlier) {
        // It lies at the part's right end as drawn: a plane facing +X, whatever its name, drills
        // it into the part already.
        if (!earlier)
            OntoPlaneFacing(document, hole, 1);
    });
}

} // namespace olvek
