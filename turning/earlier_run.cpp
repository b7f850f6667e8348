#include "turning/earlier_run.h"

#include "korven/constants.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "korven/operations.h"
#include "korven/work_planes.h"
#include "shell/texts.h"
#include "turning/mod_tf_feature.h"
#include "turning/mod_tf_recog.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// Which way along the axis the hole faces: its plane's normal there. Two parts that share a face
// have their holes there facing away from each other.
double Facing(korven::IPtopFeature &hole) {
    const auto plane = hole.WorkPlane();
    return Obj(plane).Wx();
}

// The same hole: its one point, diameter, depth and the way it is drilled.
bool SameHole(korven::IPtopFeature &one, korven::IPtopFeature &other) {
    if (one.Count() != 1 || other.Count() != 1 || !Near(Facing(one), Facing(other)))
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

} // namespace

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
        std::string name;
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
    // this profile's only when this run made it again.
    Ref<korven::IChainGeometry> forging;
    struct Made {
        std::string name;
        Ref<korven::IChainGeometry> geometry;
    };
    std::vector<Made> made;
    std::vector<Ref<korven::IChainGeometry>> others;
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
            if (!Coincide(geometry, run.profile))
                others.push_back(std::move(geometry));
        }
    }
    // Whether one of these features has that name and lies where the geometry does.
    auto alikeIn = [](const std::vector<Made> &features, const std::string &name,
                      const Ref<korven::IChainGeometry> &geometry) {
        return std::any_of(features.begin(), features.end(), [&](const Made &m) {
            return m.name == name && Coincide(m.geometry, geometry);
        });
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
                const bool onAnother =
                    std::any_of(others.begin(), others.end(),
                                [&](const auto &o) { return LiesOn(geometry, o); });
                if (LiesOn(geometry, run.profile)) {
                    // Turned round by the runs since it was made, it may be named as the other
                    // part's feature there is, and the name is all that tells the two apart.
                    // Of two alike, though, one is as good as the other: one stays, so that
                    // runs again and again do not pile copies up on the face.
                    earlier = !onAnother || (!run.turnsRound && alikeIn(made, name, geometry)) ||
                              alikeIn(keptShared, name, geometry);
                    if (!earlier) {
                        kept.shared.push_back(name);
                        keptShared.push_back({name, std::move(geometry)});
                    }
                } else if (!onAnother) {
                    kept.stranded.push_back(name);
                }
            }
        } else if (run.profileMade && NamedInAnyLanguage(name, kPartProfileText)) {
            earlier = Obj(object.Properties()).Count() == 0 &&
                      Coincide(object.ChainGeometry(), run.profile);
        } else if (forging && name == kForgingName) {
            earlier =
                Obj(object.Properties()).Count() == 0 && Coincide(object.ChainGeometry(), forging);
        }
        if (earlier)
            found.push_back({key, name, true});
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
        const bool another =
            std::any_of(otherParts.begin(), otherParts.end(),
                        [&](const Extents &part) { return CentreHoleOf(Obj(hole), part); });
        if (!CentreHoleOf(Obj(hole), {run.dmin, run.zmin, run.zmax})) {
            if (!another)
                kept.stranded.push_back(name);
        } else if (!another || (!run.turnsRound && newHole && SameHole(Obj(hole), *newHole)) ||
                   std::any_of(keptHoles.begin(), keptHoles.end(),
                               [&](const auto &other) { return SameHole(Obj(hole), *other); })) {
            found.push_back({key, name, false});
        } else {
            kept.shared.push_back(name);
            keptHoles.push_back(hole);
        }
    }
    if (found.empty())
        return kept;
    const std::set<int32_t> machined = MachinedFeatures(document);
    for (const Found &f : found) {
        if (machined.contains(f.key)) {
            kept.machined.push_back(f.name);
            continue;
        }
        if (f.chain)
            Obj(document.FeatureChains()).Remove(Variant(f.key));
        else
            Obj(document.PtopFeatures()).Remove(Variant(std::to_string(f.key)));
    }
    return kept;
}

void EarlierRun::TurnCentreHolesRound(korven::IDocument &document) const {
    const auto holesRef = document.PtopFeatures();
    auto &holes = Obj(holesRef);
    const int32_t count = holes.Count();
    for (int32_t i = 1; i <= count; ++i) {
        const auto hole = holes.Item(Variant(i));
        auto &feature = Obj(hole);
        const auto objectRef = query<korven::IGraphicObject>(hole);
        auto &object = Obj(objectRef);
        if (!RunsCentreHole(object, feature, Obj(query<korven::IFeature>(hole)).Name()))
            continue;
        if (holes_.contains(object.Key())) {
            const auto planeRef = feature.WorkPlane();
            const std::string plane = Obj(planeRef).Name();
            const auto on = std::find(kHolePlanes.begin(), kHolePlanes.end(), plane);
            // A document without the other plane keeps the hole on its own, as the run before
            // this one left it, rather than refusing the run.
            if (on != kHolePlanes.end())
                if (auto turned =
                        PlaneNamed(document, kHolePlanes[on == kHolePlanes.begin() ? 1 : 0]))
                    feature.setWorkPlane(turned);
        }
        const auto pointRef = feature.Item(1);
        auto &point = Obj(pointRef);
        const double x = point.X();
        // The new point before the old one goes. A zero stays a zero, not a minus zero.
        feature.Add(document.GetPoint(x == 0 ? 0.0 : -x, point.Y(), point.Z()));
        feature.Remove(1);
    }
}

} // namespace olvek
