/*
 * Moves where a drawn element begins, or splits it, at the point nearest to a picked one.
 * ChangeStartPointCommand reads Shift and Ctrl, gets the element from a one-member group or a
 * pick, then a point, and hands the element by its graphic type to one routine. Chains and the two
 * feature kinds share ChangeStartPointOfChainElement, arcs and circles ChangeStartPointOfArc,
 * segments go through SplitCurve, and point-to-point features through TurnPtopFeature. Each
 * routine does its work inside InOwnEditBlock, looks for the nearest point within a pick tolerance
 * derived from the element's size, and returns without change when none lies close enough. Copies
 * come from CloneElement, and RequiredCopy raises a host error when none can be made.
 */
#include "chain_tools/start_point.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "korven/selection.h"
#include "platform/ui/ui_driver.h"
#include "shell/public_document.h"
#include "shell/public_measure.h"
#include "shell/texts.h"

#include <cmath>
#include <functional>
#include <vector>

namespace olvek {

using korven::Obj;
using korven::query;
using korven::Ref;

namespace {

// Text ids passed to GetText for the two pick prompts.
constexpr int32_t kSelectFeatureText = 703;
constexpr int32_t kSelectPointText = 704;
// Key codes passed to platform::getAsyncKeyState.
constexpr int kVirtualKeyShift = 16;
constexpr int kVirtualKeyControl = 17;
// Trailing argument passed to every call of the extended chain utility.
constexpr int32_t kExtraArgument = -1;

// Work on the active document inside an edit block of its own, refreshed at its end.
void InOwnEditBlock(const std::function<void(korven::IDocument &)> &work) {
    auto document = ActiveDocument();
    // Refresh runs inside the block after the work, so a work that returns early still gets its
    // refresh.
    InEditBlock(*document, [&] {
        work(*document);
        document->Refresh();
    });
}

// Clones through the IGeometry interface and queries the clone back as a point.
Ref<korven::IGeoPoint> ClonePoint(const Ref<korven::IGeoPoint> &point) {
    return query<korven::IGeoPoint>(Obj(query<korven::IGeometry>(point)).Clone());
}

bool IsClosed(const Ref<korven::IGeoPoint> &start, const Ref<korven::IGeoPoint> &end) {
    return PointDistance(start, end) <= kStartPointClosedTolerance;
}

std::string NameOf(const Ref<korven::IUnknown> &object) {
    return Obj(query<korven::IFeature>(object)).Name();
}

void Rename(const Ref<korven::IUnknown> &object, const std::string &name) {
    Obj(query<korven::IFeature>(object)).setName(name);
}

// A copy that must exist: the routine fails (and rolls back) without one.
Ref<korven::IGraphicObject> RequiredCopy(const Ref<korven::IGraphicObject> &element) {
    auto copy = CloneElement(element);
    if (!copy)
        korven::raiseError(korven::kErrObjectNotSet);
    return copy;
}

// ---- the chain family

// What the three kinds of chain element differ in: where their chain is, and whether the host
// wants the extended curve and chain utility interfaces.
struct ChainKind {
    // Maps the picked element to the chain geometry that is measured, trimmed and refilled.
    std::function<Ref<korven::IChainGeometry>(const Ref<korven::IGraphicObject> &)> chainOf;
    // Selects the Ex forms in ChainCalls and the ICurveEx query for each curve in NearestOnChain.
    bool extended = false;
};

// The chain utility's three calls, in their plain or extended form; made on first use.
class ChainCalls {
public:
    explicit ChainCalls(bool extended) : extended_(extended) {}

    double ParameterAtPoint(const Ref<korven::IChainGeometry> &chain,
                            const Ref<korven::IGeoPoint> &point) {
        if (extended_)
            return ex().ParameterAtPoint(chain, point, kExtraArgument);
        return plain().ParameterAtPoint(chain, point);
    }
    Ref<korven::IChainGeometry> TrimAtParameter(const Ref<korven::IChainGeometry> &chain,
                                                double parameter, int32_t end) {
        if (extended_)
            return ex().TrimAtParameter(chain, parameter, end, kExtraArgument);
        return plain().TrimAtParameter(chain, parameter, end);
    }
    Ref<korven::IChainGeometry> SetStartPoint(const Ref<korven::IChainGeometry> &chain,
                                              const Ref<korven::IGeoPoint> &point) {
        if (extended_)
            return ex().SetStartPoint(chain, point, kExtraArgument);
        return plain().SetStartPoint(chain, point);
    }

private:
    // The utility object is created on the first call and kept, so the calls of one routine share
    // it; plain() and ex() query their interface from that same object.
    Ref<korven::IUnknown> &utility() {
        if (!utility_)
            utility_ = korven::createObject<korven::IChainUtility>(korven::kClassChainUtility);
        return utility_;
    }
    korven::IChainUtility &plain() { return Obj(query<korven::IChainUtility>(utility())); }
    korven::IChainUtilityEx &ex() { return Obj(query<korven::IChainUtilityEx>(utility())); }

    bool extended_;
    Ref<korven::IUnknown> utility_;
};

// The point of the chain nearest to point within the chain's pick tolerance; of two segments
// equally near, the earlier.
Ref<korven::IGeoPoint> NearestOnChain(korven::IChainGeometry &chain,
                                      const Ref<korven::IGeoPoint> &point, bool extended) {
    // Worked: Measure1 40 and Measure2 60 give tolerance 10 with share 0.1; best starts there, so
    // only projections strictly nearer than 10 are kept, and the strict comparison keeps the
    // earlier of two equal ones.
    const double tolerance = (chain.Measure2() + chain.Measure1()) * kStartPointPickShare;
    double best = tolerance;
    Ref<korven::IGeoPoint> nearest;
    const int32_t count = chain.Count();
    // Chain items are numbered from 1 to Count().
    for (int32_t i = 1; i <= count; ++i) {
        Ref<korven::ICurve> curve = Obj(chain.Item(i)).Curve();
        if (extended)
            curve = query<korven::ICurveEx>(curve);
        Ref<korven::IGeoPoint> projection;
        // A curve whose projection fails is skipped rather than failing the search.
        if (!Obj(curve).ProjectPoint(point, tolerance, tolerance, projection))
            continue;
        const double distance = PointDistance(point, projection);
        if (distance < best) {
            nearest = ClonePoint(projection);
            best = distance;
        }
    }
    // Null when no curve projected within the tolerance; the caller then changes nothing.
    return nearest;
}

void ReplaceChain(korven::IChainGeometry &target, const Ref<korven::IChainGeometry> &with) {
    // Empties target and refills it with the items of with, in order; at each call site the
    // replacement is computed from target as an argument, before Clear runs.
    target.Clear();
    const int32_t count = Obj(with).Count();
    for (int32_t i = 1; i <= count; ++i)
        target.Add(with->Item(i));
}

void ChangeStartPointOfChainElement(const Ref<korven::IGraphicObject> &element,
                                    const ChainKind &kind, const Ref<korven::IGeoPoint> &point,
                                    bool shift, bool ctrl) {
    InOwnEditBlock([&](korven::IDocument &) {
        ChainCalls utility(kind.extended);
        auto chain = kind.chainOf(element);
        // The nearest point is found on the original element before any copy is made, so a point
        // too far away returns with no copy created.
        auto nearest = NearestOnChain(Obj(chain), point, kind.extended);
        if (!nearest)
            return;
        // Closed means the chain's start and end lie within kStartPointClosedTolerance.
        const bool closed = IsClosed(chain->ExtremityPoint(korven::krvCurveExtremityStart),
                                     chain->ExtremityPoint(korven::krvCurveExtremityEnd));
        const std::string name = NameOf(element);
        // Split: target is trimmed with the end extremity and rest with the start extremity at the
        // same parameter, as SplitCurve does with its ends. Without Shift target is the element
        // itself and keeps its name while rest becomes name-1; with Shift target is a second copy
        // named name-1, rest is name-2, and the element stays as it was.
        if (ctrl || !closed) {
            // rest is copied before target's chain is replaced, so it still holds the whole chain.
            auto rest = RequiredCopy(element);
            auto target = element;
            if (shift) {
                target = RequiredCopy(element);
                Rename(target, name + "-1");
            }
            auto targetChain = kind.chainOf(target);
            // The parameter is taken on targetChain and reused on restChain; both still hold the
            // same whole chain here, so it names the same place on each.
            const double at = utility.ParameterAtPoint(targetChain, nearest);
            ReplaceChain(Obj(targetChain),
                         utility.TrimAtParameter(targetChain, at, korven::krvCurveExtremityEnd));
            Rename(rest, name + (shift ? "-2" : "-1"));
            auto restChain = kind.chainOf(rest);
            ReplaceChain(Obj(restChain),
                         utility.TrimAtParameter(restChain, at, korven::krvCurveExtremityStart));
            return;
        }
        // A closed chain without Ctrl keeps its shape and only its start moves to nearest; with
        // Shift this happens on a copy.
        auto target = shift ? RequiredCopy(element) : element;
        auto targetChain = kind.chainOf(target);
        ReplaceChain(Obj(targetChain), utility.SetStartPoint(targetChain, nearest));
    });
}

// A feature chain is its own chain geometry; the two feature kinds below give theirs through
// ChainGeometry() instead.
const ChainKind kFeatureChainKind{
    [](const Ref<korven::IGraphicObject> &object) { return query<korven::IChainGeometry>(object); },
    false};

Ref<korven::IChainGeometry> OwnChainGeometry(const Ref<korven::IGraphicObject> &object) {
    return Obj(object).ChainGeometry();
}

// ---- arcs and segments

// Splits the curve at nearest: the target (the curve itself, or a copy with shift) ends there
// and another copy starts there.
void SplitCurve(const Ref<korven::IGraphicObject> &element, const Ref<korven::IGeoPoint> &nearest,
                bool shift) {
    // rest is always a copy; target is the element itself, or with Shift another copy, which
    // leaves the element whole.
    auto rest = RequiredCopy(element);
    auto target = shift ? RequiredCopy(element) : element;
    // Worked: a segment from A to B split at P leaves target running from A to P and rest from P
    // to B.
    Obj(query<korven::ICurve>(target)).SetExtremityPoint(nearest, korven::krvCurveExtremityEnd);
    Obj(query<korven::ICurve>(rest)).SetExtremityPoint(nearest, korven::krvCurveExtremityStart);
}

// The polar angle of point about the arc's centre in its U/V frame, in [0, 2 pi).
double AngleOnArc(korven::IArc &arc, const Ref<korven::IGeoPoint> &point) {
    const auto centre = arc.CenterPoint();
    auto &p = Obj(point);
    const double dx = p.X() - Obj(centre).X();
    const double dy = p.Y() - centre->Y();
    const double dz = p.Z() - centre->Z();
    // u and v are the offset's components along the arc's U and V axes.
    const double u = dx * arc.Ux() + dy * arc.Uy() + dz * arc.Uz();
    const double v = dx * arc.Vx() + dy * arc.Vy() + dz * arc.Vz();
    const double angle = std::atan2(v, u);
    // Worked: a point at the centre plus V gives atan2(1, 0) = pi/2; one at the centre minus V
    // gives -pi/2, which becomes 3 pi/2.
    return angle < 0 ? angle + kFullTurn : angle;
}

void ChangeStartPointOfArc(const std::function<Ref<korven::IArc>()> &arcOf,
                           const Ref<korven::IGeoPoint> &point, bool shift, bool ctrl) {
    InOwnEditBlock([&](korven::IDocument &) {
        // arcOf is called inside the block, so turning a circle into an arc belongs to the same
        // edit block as the rest of the work.
        auto arc = arcOf();
        auto &curve = Obj(query<korven::ICurve>(arc));
        const bool closed = IsClosed(curve.ExtremityPoint(korven::krvCurveExtremityStart),
                                     curve.ExtremityPoint(korven::krvCurveExtremityEnd));
        // The ends of a closed arc say nothing of its size: its diameter does.
        const double size =
            closed ? 2 * arc->Radius()
                   : PointDistance(curve.ExtremityPoint(korven::krvCurveExtremityStart),
                                   curve.ExtremityPoint(korven::krvCurveExtremityEnd));
        // Worked: a closed arc of radius 5 gives size 10 and tolerance 1; an open arc whose ends
        // lie 8 apart gives 0.8.
        const double tolerance = size * kStartPointPickShare;
        Ref<korven::IGeoPoint> projection;
        // The point must both project and lie strictly nearer than the tolerance.
        if (!curve.ProjectPoint(point, tolerance, tolerance, projection) ||
            !(PointDistance(point, projection) < tolerance))
            return;
        auto nearest = ClonePoint(projection);
        auto element = query<korven::IGraphicObject>(arc);
        // An open arc, or any arc with Ctrl held, is split at nearest in the same way as a
        // segment.
        if (ctrl || !closed) {
            SplitCurve(element, nearest, shift);
            return;
        }
        auto target = shift ? RequiredCopy(element) : element;
        // The angle is taken on target, which with Shift is a copy of the same arc.
        const double start = AngleOnArc(Obj(query<korven::IArc>(target)), nearest);
        auto &geoArc = Obj(query<korven::IGeoArc>(target));
        geoArc.setStartAngle(start);
        // The end lies one full turn after the start, so the arc stays whole and only its start
        // moves.
        geoArc.setEndAngle(start + kFullTurn);
    });
}

// ---- point-to-point features

void TurnPtopFeature(korven::IDocument &document, const Ref<korven::IPtopFeature> &feature,
                     const Ref<korven::IPtopFeature> &pickedOn, int32_t index, bool shift,
                     bool ctrl) {
    const std::string name = NameOf(feature);
    // Only a point picked on this same feature, compared by Key(), is used.
    if (!pickedOn || Obj(query<korven::IGraphicObject>(pickedOn)).Key() !=
                         Obj(query<korven::IGraphicObject>(feature)).Key())
        return;
    const int32_t n = Obj(feature).Count();
    // Index 1 is already first, and a feature of two points or fewer is left as it is.
    if (index <= 1 || n <= 2)
        return;
    std::vector<Ref<korven::IPoint>> points;
    points.reserve(static_cast<std::size_t>(n));
    // The points are saved before the feature is emptied, because they are re-added from this
    // list.
    for (int32_t i = 1; i <= n; ++i)
        points.push_back(feature->Item(i));
    Ref<korven::IPtopFeature> target;
    // Without Shift the feature itself is emptied and refilled; with Shift target stays null, so
    // the first append creates a new feature.
    if (!shift) {
        for (int32_t i = 1; i <= n; ++i)
            feature->Remove(1);
        target = feature;
    }
    auto append = [&](int32_t from, int32_t to, const char *suffix) {
        for (int32_t i = from; i <= to; ++i) {
            const auto &p = points[static_cast<std::size_t>(i - 1)];
            // A new feature starts from its first point and is named name plus suffix; appending
            // to an existing target ignores suffix.
            if (!target) {
                target = Obj(document.PtopFeatures()).Add(p);
                Rename(target, name + suffix);
            } else {
                target->Add(p);
            }
        }
    };
    // Worked: five points picked at index 3 give the order 3, 4, 5, 1, 2; with Ctrl the second run
    // goes into a new feature named name-2, so the points end up as 3, 4, 5 and 1, 2.
    append(index, n, "-1");
    if (ctrl)
        target.reset();
    append(1, index - 1, "-2");
}

bool KeyHeld(int virtualKey) {
    // Any nonzero state counts as held.
    return platform::getAsyncKeyState(virtualKey) != 0;
}

} // namespace

void ChangeStartPointCommand() {
    try {
        // Both keys are read once, before any prompt, so their state at the command's start
        // decides the mode.
        const bool shift = KeyHeld(kVirtualKeyShift);
        const bool ctrl = KeyHeld(kVirtualKeyControl);
        auto document = ActiveDocument();
        const auto group = document->Group();
        Ref<korven::IUnknown> picked;
        // A group of exactly one member gives the element; otherwise the group is emptied and the
        // user picks one of the listed graphic types.
        if (Obj(group).Count() == 1) {
            picked = group->Item(1);
        } else {
            group->RemoveAll();
            document->Pick(GetText(kSelectFeatureText),
                           {korven::krvGraphicTypeFeatureChain, korven::krvGraphicType1001,
                            korven::krvGraphicTypeSegment, korven::krvGraphicTypeCircle,
                            korven::krvGraphicTypeArc, korven::krvGraphicType1002,
                            korven::krvGraphicTypePtopFeature},
                           picked);
        }
        auto element = query<korven::IGraphicObject>(picked);
        // Nothing picked, or an object that is not a graphic object, ends the command.
        if (!element)
            return;
        const int32_t kind = element->GraphicObjectType();
        if (kind == korven::krvGraphicTypePtopFeature) {
            int32_t index = 0;
            Ref<korven::IUnknown> feature;
            // PickElement gives the picked feature and the position of the picked point in it;
            // TurnPtopFeature checks that this is the same feature.
            document->PickElement(GetText(kSelectPointText), index,
                                  {korven::krvGraphicTypePtopFeature}, feature);
            if (!feature)
                return;
            ChangeStartPointPtop(query<korven::IPtopFeature>(element),
                                 query<korven::IPtopFeature>(feature), index, shift, ctrl);
            return;
        }
        Ref<korven::IUnknown> pickedPoint;
        document->Pick(GetText(kSelectPointText), {korven::krvGraphicTypePoint}, pickedPoint);
        auto point = query<korven::IGeoPoint>(pickedPoint);
        // A pick that gives no point ends the command.
        if (!point)
            return;
        switch (kind) {
        case korven::krvGraphicTypeCircle: {
            // The circle becomes an arc inside the arc's own edit block, so that a failure on
            // the way takes both back.
            auto circle = query<korven::ICircle>(element);
            ChangeStartPointOfArc([&] { return CircleToArc(circle); }, point, shift, ctrl);
            break;
        }
        case korven::krvGraphicTypeSegment:
            ChangeStartPointSegment(query<korven::ISegment>(element), point, shift, ctrl);
            break;
        case korven::krvGraphicTypeArc:
            ChangeStartPointArc(query<korven::IArc>(element), point, shift, ctrl);
            break;
        case korven::krvGraphicTypeFeatureChain:
            ChangeStartPointChain(query<korven::IFeatureChain>(element), point, shift, ctrl);
            break;
        case korven::krvGraphicType1001:
            ChangeStartPointFeature1001(query<korven::IFeature1001>(element), point, shift, ctrl);
            break;
        case korven::krvGraphicType1002:
            ChangeStartPointFeature1002(query<korven::IFeature1002>(element), point, shift, ctrl);
            break;
        default:
            break;
        }
    } catch (const korven::HostError &) {
        // Nothing has changed before a routine starts; the command says nothing.
    }
}

void ChangeStartPointChain(const Ref<korven::IFeatureChain> &chain,
                           const Ref<korven::IGeoPoint> &point, bool shift, bool ctrl) {
    ChangeStartPointOfChainElement(query<korven::IGraphicObject>(chain), kFeatureChainKind, point,
                                   shift, ctrl);
}

void ChangeStartPointFeature1001(const Ref<korven::IFeature1001> &feature,
                                 const Ref<korven::IGeoPoint> &point, bool shift, bool ctrl) {
    // Feature 1001 uses its own ChainGeometry() with the plain utility calls; feature 1002 below
    // does the same with the extended ones.
    ChangeStartPointOfChainElement(query<korven::IGraphicObject>(feature),
                                   {OwnChainGeometry, false}, point, shift, ctrl);
}

void ChangeStartPointFeature1002(const Ref<korven::IFeature1002> &feature,
                                 const Ref<korven::IGeoPoint> &point, bool shift, bool ctrl) {
    ChangeStartPointOfChainElement(query<korven::IGraphicObject>(feature), {OwnChainGeometry, true},
                                   point, shift, ctrl);
}

void ChangeStartPointArc(const Ref<korven::IArc> &arc, const Ref<korven::IGeoPoint> &point,
                         bool shift, bool ctrl) {
    ChangeStartPointOfArc([&] { return arc; }, point, shift, ctrl);
}

void ChangeStartPointSegment(const Ref<korven::ISegment> &segment,
                             const Ref<korven::IGeoPoint> &point, bool shift, bool /*ctrl*/) {
    InOwnEditBlock([&](korven::IDocument &) {
        auto &curve = Obj(query<korven::ICurve>(segment));
        Ref<korven::IGeoPoint> start, end;
        curve.GetExtremityPoints(start, end);
        // Worked: a segment 20 long gives tolerance 2; only the success of the projection decides,
        // and the segment is then split at the projected point.
        const double tolerance = PointDistance(start, end) * kStartPointPickShare;
        Ref<korven::IGeoPoint> projection;
        if (!curve.ProjectPoint(point, tolerance, tolerance, projection))
            return;
        SplitCurve(query<korven::IGraphicObject>(segment), ClonePoint(projection), shift);
    });
}

void ChangeStartPointPtop(const Ref<korven::IPtopFeature> &feature,
                          const Ref<korven::IPtopFeature> &pickedOn, int32_t index, bool shift,
                          bool ctrl) {
    InOwnEditBlock([&](korven::IDocument &document) {
        TurnPtopFeature(document, feature, pickedOn, index, shift, ctrl);
    });
}

Ref<korven::IGraphicObject> CloneElement(const Ref<korven::IGraphicObject> &element) {
    try {
        // The set is looked up by name and emptied, so it holds only the element before Translate.
        auto set = GetOrCreateSelectionSet("SP_CloneElement");
        auto &members = Obj(set);
        members.RemoveAll();
        members.Add(element);
        members.setAddResults(true);
        // With add-results on, the result of Translate is added to the set after the element, so
        // the copy is read as its second item.
        members.Translate(0, 0, 0, 1);
        return query<korven::IGraphicObject>(members.Item(2));
    } catch (const korven::HostError &) {
        // Any host error on the way gives null instead of propagating.
        return nullptr;
    }
}

Ref<korven::IArc> CircleToArc(const Ref<korven::ICircle> &circle) {
    const auto document = ActiveDocument();
    Ref<korven::IArc> arc;
    korven::resumeNext([&] {
        // 8 atan(1) is 2 pi, so the arc is a full turn starting at angle 0.
        arc = Obj(document->Arcs())
                  .Add(Obj(circle).CenterPoint(), circle->Radius(), 0, 8 * std::atan(1.0));
    });
    // If the arc could not be made, the circle is left in place.
    if (!arc)
        return nullptr;
    // The arc takes the circle's U and V axes, so it lies in the circle's plane with angle 0 on
    // the circle's U axis.
    korven::resumeNext([&] { arc->setUx(Obj(circle).Ux()); });
    korven::resumeNext([&] { arc->setUy(Obj(circle).Uy()); });
    korven::resumeNext([&] { arc->setUz(Obj(circle).Uz()); });
    korven::resumeNext([&] { arc->setVx(Obj(circle).Vx()); });
    korven::resumeNext([&] { arc->setVy(Obj(circle).Vy()); });
    korven::resumeNext([&] { arc->setVz(Obj(circle).Vz()); });
    auto from = query<korven::IGraphicObject>(circle);
    auto to = query<korven::IGraphicObject>(arc);
    korven::resumeNext([&] { Obj(to).setColor(Obj(from).Color()); });
    korven::resumeNext([&] { Obj(to).setLineType(Obj(from).LineType()); });
    korven::resumeNext([&] { Obj(to).setLineWeight(Obj(from).LineWeight()); });
    korven::resumeNext([&] { Obj(to).setLayer(Obj(from).Layer()); });
    korven::resumeNext([&] {
        auto properties = Obj(from).Properties();
        const int32_t count = Obj(properties).Count();
        // Properties are copied one at a time by 1-based position, each inside its own resumeNext.
        for (int32_t i = 1; i <= count; ++i)
            korven::resumeNext([&] {
                Obj(Obj(to).Properties()).AddProperty(properties->Item(korven::Variant(i)));
            });
    });
    // The circle is removed last, after every look and property has been read from it.
    korven::resumeNext([&] { Obj(document->Circles()).Remove(Obj(from).Key()); });
    return arc;
}

} // namespace olvek
