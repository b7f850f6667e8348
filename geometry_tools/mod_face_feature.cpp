/*
 * Builds boundary features from the free edges of the selected solid faces.
 * CreateFaceBoundaryFeatures gathers the faces, either from the selection or from the face items
 * of a single selected freeform feature. freeEdges keeps the edges that bound their joint region,
 * elementsOf turns each edge's curve into transient drawn elements through convertGeometry and its
 * per-kind converters, and featuresFrom hands them to the document's feature recognition. Host
 * calls run through a HostFailures, so a failed step leaves its result empty or null and the chain
 * goes on. The public Convert* functions and MakeBoundaryFeatures run the same routines with a
 * local HostFailures that is never shown.
 */
#include "geometry_tools/mod_face_feature.h"

#include "geometry_tools/geometry_tools.h"
#include "geometry_tools/host_failures.h"
#include "korven/application.h"
#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/selection.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <optional>
#include <type_traits>
#include <unordered_map>

namespace olvek {

using korven::Obj;
using korven::query;
using korven::Ref;

namespace {

constexpr int32_t kNoFacesText = 1253;
constexpr int32_t kNoFreeEdgesText = 1254;
constexpr int32_t kNoFeaturesText = 1255;
// Role of a freeform feature item that carries a face; items of any other role are skipped when
// faces are gathered.
constexpr int32_t kFaceRole = 1;

// A value read from the host; nothing when the read fails.
template <class F>
auto readOr(HostFailures &failures, F &&read) -> std::optional<std::decay_t<decltype(read())>> {
    // out is assigned only inside the run, so it stays empty when the read does not complete;
    // decay_t makes the optional hold the value rather than a reference.
    std::optional<std::decay_t<decltype(read())>> out;
    failures.run([&] { out = read(); });
    return out;
}

// A value that could not be read makes the step that needs it fail, as the read did.
double got(const std::optional<double> &value) {
    // Called inside a run lambda, so the raised error fails only that one step; in setAxes, a
    // missing ratio fails the three V setters while the U setters still go through.
    if (!value)
        korven::raiseError(korven::kErrObjectNotSet);
    return *value;
}

// A transient point at the geometric point; nothing when it cannot be made.
Ref<korven::IPoint> pointAt(const Ref<korven::IDocument> &doc, const Ref<korven::IGeoPoint> &p,
                            HostFailures &failures) {
    Ref<korven::IPoint> out;
    // All three coordinates are read in the same run, so one failed read leaves out null rather
    // than making a point with partial coordinates.
    failures.run([&] { out = Obj(doc).GetPoint(Obj(p).X(), Obj(p).Y(), Obj(p).Z()); });
    return out;
}

// The edges of every loop of the face, in order; a loop or a face that cannot be read gives none.
template <class F>
void forEachEdge(const Ref<korven::ISolidFace> &face, HostFailures &failures, F &&visit) {
    Ref<korven::ISolidLoops> loops;
    int32_t loopCount = 0;
    failures.run([&] { loops = Obj(face).Loops(); });
    // loopCount stays 0 when Loops or Count fails, so the loop below visits nothing.
    failures.run([&] { loopCount = Obj(loops).Count(); });
    for (int32_t l = 1; l <= loopCount; ++l) {
        Ref<korven::ISolidLoopEdges> edges;
        // Reset for each loop, so a loop whose edges cannot be read adds none while the other
        // loops are still visited.
        int32_t edgeCount = 0;
        failures.run([&] { edges = Obj(Obj(loops).Item(l)).Edges(); });
        failures.run([&] { edgeCount = Obj(edges).Count(); });
        for (int32_t e = 1; e <= edgeCount; ++e) {
            Ref<korven::ISolidEdge> edge;
            failures.run([&] { edge = Obj(edges).Item(e); });
            if (edge)
                visit(edge);
        }
    }
}

int32_t handleOf(const Ref<korven::IUnknown> &entity) {
    // Callers reach this only inside readOr, a run or a try block, which take up a failed read.
    return Obj(query<korven::ISolidEntity>(entity)).Handle();
}

// The axes of a circle or arc made from a conic, the V axis scaled by ratio; without a ratio
// the V axis stays as the element has it.
template <class Element>
void setAxes(Element &e, const Ref<korven::IVector> &u, const Ref<korven::IVector> &v,
             const std::optional<double> &ratio, HostFailures &failures) {
    // Each component is set in its own run, so one failed read does not stop the rest. For
    // example, with ratio 0.5 and v = (0, 2, 0), the V axis is set to (0, 1, 0).
    failures.run([&] { e.setUx(Obj(u).X()); });
    failures.run([&] { e.setUy(Obj(u).Y()); });
    failures.run([&] { e.setUz(Obj(u).Z()); });
    failures.run([&] { e.setVx(Obj(v).X() * got(ratio)); });
    failures.run([&] { e.setVy(Obj(v).Y() * got(ratio)); });
    failures.run([&] { e.setVz(Obj(v).Z() * got(ratio)); });
}

// Minor over major radius; nothing when either is missing or the major radius is 0, where the
// division fails.
std::optional<double> ratioOf(const std::optional<double> &minor,
                              const std::optional<double> &major) {
    // For example, minor 2 and major 4 give 0.5. A missing value or major 0 gives nothing, and got
    // then fails the V setters.
    if (!minor || !major || *major == 0)
        return std::nullopt;
    return *minor / *major;
}

Ref<korven::ICircle> makeCircle(const Ref<korven::IDocument> &doc,
                                const Ref<korven::IPoint> &centre,
                                const std::optional<double> &radius, bool transient,
                                HostFailures &failures) {
    Ref<korven::ICircle> c;
    // transient picks GetCircle, which makes the circle without adding it, over adding it to
    // Circles(); a missing radius fails the call through got and leaves c null.
    failures.run([&] {
        c = transient ? Obj(doc).GetCircle(centre, got(radius))
                      : Obj(Obj(doc).Circles()).Add(centre, got(radius));
    });
    return c;
}

Ref<korven::IArc> makeArc(const Ref<korven::IDocument> &doc, const Ref<korven::IPoint> &centre,
                          const std::optional<double> &radius, const std::optional<double> &start,
                          const std::optional<double> &end, bool transient,
                          HostFailures &failures) {
    Ref<korven::IArc> a;
    failures.run([&] {
        a = transient ? Obj(doc).GetArc(centre, got(radius), got(start), got(end))
                      : Obj(Obj(doc).Arcs()).Add(centre, got(radius), got(start), got(end));
    });
    return a;
}

void setAngles(korven::IArc &a, const std::optional<double> &start,
               const std::optional<double> &end, HostFailures &failures) {
    // Each angle is set in its own run, so a missing start angle still lets the end angle be set.
    failures.run([&] { a.setStartAngle(got(start)); });
    failures.run([&] { a.setEndAngle(got(end)); });
}

Ref<korven::IDocument> documentOf(HostFailures &failures) {
    Ref<korven::IDocument> doc;
    // ActiveDocument is called inside run so a missing document becomes a recorded failure and doc
    // stays null.
    failures.run([&] { doc = ActiveDocument(); });
    return doc;
}

// Declared ahead because convertSpline converts each of its approximation pieces through it.
std::vector<Ref<korven::IUnknown>> convertGeometry(const Ref<korven::IGeometry> &g, bool transient,
                                                   HostFailures &failures);

Ref<korven::IUnknown> convertPoint(const Ref<korven::IGeoPoint> &g, bool transient,
                                   HostFailures &failures) {
    // A null geometry gives a null result without recording a failure.
    if (!g)
        return nullptr;
    Ref<korven::IUnknown> out;
    failures.run([&] {
        // Here the document is read inside the same run, so a missing document fails only this
        // step.
        const auto doc = ActiveDocument();
        out = transient ? Ref<korven::IUnknown>(Obj(doc).GetPoint(g->X(), g->Y(), g->Z()))
                        : Obj(Obj(doc).Points()).Add(g->X(), g->Y(), g->Z());
    });
    return out;
}

Ref<korven::IUnknown> convertLine(const Ref<korven::IGeoLine> &g, bool transient,
                                  HostFailures &failures) {
    if (!g)
        return nullptr;
    const auto doc = documentOf(failures);
    Ref<korven::IGeoPoint> through;
    Ref<korven::IVector> d;
    failures.run([&] { through = g->Point(); });
    failures.run([&] { d = g->Direction(); });
    // The point that anchors the line is always made with GetPoint, even when the line itself is
    // added to the document.
    const auto point = pointAt(doc, through, failures);
    Ref<korven::IUnknown> out;
    failures.run([&] {
        out =
            transient
                ? Ref<korven::IUnknown>(Obj(doc).GetLine(point, Obj(d).X(), Obj(d).Y(), Obj(d).Z()))
                : Obj(Obj(doc).Lines()).Add(point, Obj(d).X(), Obj(d).Y(), Obj(d).Z());
    });
    return out;
}

Ref<korven::IUnknown> convertSegment(const Ref<korven::IGeoSegment> &g, bool transient,
                                     HostFailures &failures) {
    if (!g)
        return nullptr;
    const auto doc = documentOf(failures);
    Ref<korven::IGeoPoint> start, end;
    failures.run([&] { start = g->StartPoint(); });
    failures.run([&] { end = g->EndPoint(); });
    // Both end points are made with GetPoint, even when the segment is added to the document.
    const auto from = pointAt(doc, start, failures), to = pointAt(doc, end, failures);
    Ref<korven::IUnknown> out;
    failures.run([&] {
        out = transient ? Ref<korven::IUnknown>(Obj(doc).GetSegment(from, to))
                        : Obj(Obj(doc).Segments()).Add(from, to);
    });
    return out;
}

Ref<korven::IUnknown> convertCircle(const Ref<korven::IGeoCircle> &g, bool transient,
                                    HostFailures &failures) {
    if (!g)
        return nullptr;
    const auto doc = documentOf(failures);
    Ref<korven::IGeoPoint> centre;
    Ref<korven::IVector> u, v;
    failures.run([&] { centre = g->CenterPoint(); });
    // Kept as an optional so that a failed read turns into a failed creation through got in
    // makeCircle.
    const auto radius = readOr(failures, [&] { return g->Radius(); });
    failures.run([&] { u = g->UAxis(); });
    failures.run([&] { v = g->VAxis(); });
    auto c = makeCircle(doc, pointAt(doc, centre, failures), radius, transient, failures);
    if (!c)
        return nullptr;
    // A ratio of 1.0 leaves the V axis at the length read, so the circle only takes the geometric
    // circle's orientation.
    setAxes(*c, u, v, 1.0, failures);
    return c;
}

Ref<korven::IUnknown> convertArc(const Ref<korven::IGeoArc> &g, bool transient,
                                 HostFailures &failures) {
    if (!g)
        return nullptr;
    const auto doc = documentOf(failures);
    Ref<korven::IGeoPoint> centre;
    Ref<korven::IVector> u, v;
    failures.run([&] { centre = g->CenterPoint(); });
    const auto radius = readOr(failures, [&] { return g->Radius(); });
    const auto start = readOr(failures, [&] { return g->StartAngle(); });
    const auto end = readOr(failures, [&] { return g->EndAngle(); });
    failures.run([&] { u = g->UAxis(); });
    failures.run([&] { v = g->VAxis(); });
    // The arc is made with the angles as read; if the start angle, end angle or radius is missing,
    // got fails the creation and nothing is returned.
    auto a = makeArc(doc, pointAt(doc, centre, failures), radius, start, end, transient, failures);
    if (!a)
        return nullptr;
    setAxes(*a, u, v, 1.0, failures);
    // The axes turned the arc; its angles are set once more in its new plane.
    setAngles(*a, start, end, failures);
    return a;
}

Ref<korven::IUnknown> convertEllipse(const Ref<korven::IGeoEllipse> &g, bool transient,
                                     HostFailures &failures) {
    if (!g)
        return nullptr;
    const auto doc = documentOf(failures);
    Ref<korven::IGeoPoint> centre;
    Ref<korven::IVector> u, v;
    failures.run([&] { centre = g->CenterPoint(); });
    const auto major = readOr(failures, [&] { return g->MajorRadius(); });
    const auto minor = readOr(failures, [&] { return g->MinorRadius(); });
    failures.run([&] { u = g->UAxis(); });
    failures.run([&] { v = g->VAxis(); });
    // The ellipse becomes a circle of the major radius whose V axis is then scaled. For example,
    // major 10, minor 4 and V (0, 1, 0) give ratio 0.4 and V (0, 0.4, 0).
    auto c = makeCircle(doc, pointAt(doc, centre, failures), major, transient, failures);
    if (!c)
        return nullptr;
    setAxes(*c, u, v, ratioOf(minor, major), failures);
    return c;
}

Ref<korven::IUnknown> convertEllipticArc(const Ref<korven::IGeoEllipticArc> &g, bool transient,
                                         HostFailures &failures) {
    if (!g)
        return nullptr;
    const auto doc = documentOf(failures);
    Ref<korven::IGeoPoint> centre;
    Ref<korven::IVector> u, v;
    failures.run([&] { centre = g->CenterPoint(); });
    const auto major = readOr(failures, [&] { return g->MajorRadius(); });
    const auto minor = readOr(failures, [&] { return g->MinorRadius(); });
    failures.run([&] { u = g->UAxis(); });
    failures.run([&] { v = g->VAxis(); });
    const auto start = readOr(failures, [&] { return g->StartAngle(); });
    const auto end = readOr(failures, [&] { return g->EndAngle(); });
    // An elliptic arc is made like the ellipse, with an arc of the major radius; it then gets the
    // same V scaling and angle reset as convertArc.
    auto a = makeArc(doc, pointAt(doc, centre, failures), major, start, end, transient, failures);
    if (!a)
        return nullptr;
    setAxes(*a, u, v, ratioOf(minor, major), failures);
    setAngles(*a, start, end, failures);
    return a;
}

std::vector<Ref<korven::IUnknown>> convertSpline(const Ref<korven::IGeoSpline> &g, double tolerance,
                                                 bool transient, HostFailures &failures) {
    if (!g)
        return {};
    std::vector<Ref<korven::IGeometry>> pieces;
    // run returns false when the approximation fails, and the spline then gives no elements at
    // all.
    if (!failures.run([&] { g->Approximate(true, tolerance, 0, pieces); }))
        return {};
    // Sized to the pieces so each result keeps its piece's index; a null piece leaves its slot
    // empty.
    std::vector<Ref<korven::IUnknown>> out(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i])
            continue;
        const auto converted = convertGeometry(pieces[i], transient, failures);
        // One piece that converts to nothing discards the whole result, so a spline is never
        // returned with a gap.
        if (converted.empty())
            return {};
        out[i] = converted.front();
    }
    return out;
}

std::vector<Ref<korven::IUnknown>> convertGeometry(const Ref<korven::IGeometry> &g, bool transient,
                                                   HostFailures &failures) {
    int32_t kind = 0;
    failures.run([&] { kind = Obj(g).GeometryType(); });
    Ref<korven::IUnknown> one;
    switch (kind) {
    case korven::krvGeometryTypePoint:
        one = convertPoint(query<korven::IGeoPoint>(g), transient, failures);
        break;
    case korven::krvGeometryTypeLine:
        one = convertLine(query<korven::IGeoLine>(g), transient, failures);
        break;
    case korven::krvGeometryTypeSegment:
        one = convertSegment(query<korven::IGeoSegment>(g), transient, failures);
        break;
    case korven::krvGeometryTypeCircle:
        one = convertCircle(query<korven::IGeoCircle>(g), transient, failures);
        break;
    case korven::krvGeometryTypeArc:
        one = convertArc(query<korven::IGeoArc>(g), transient, failures);
        break;
    case korven::krvGeometryTypeSpline: {
        double tolerance = 0;
        // The approximation tolerance comes from the host configuration; a failed read passes 0
        // on.
        failures.run(
            [&] { tolerance = Obj(Obj(gHostApp).Configuration()).ApproximationTolerance(); });
        return convertSpline(query<korven::IGeoSpline>(g), tolerance, transient, failures);
    }
    case korven::krvGeometryTypeEllipse:
        one = convertEllipse(query<korven::IGeoEllipse>(g), transient, failures);
        break;
    case korven::krvGeometryTypeEllipticArc:
        one = convertEllipticArc(query<korven::IGeoEllipticArc>(g), transient, failures);
        break;
    // Kinds with no converter give an empty result.
    default:
        return {};
    }
    // A null from a single converter becomes an empty vector, so callers need only test empty().
    if (!one)
        return {};
    return {one};
}

// The transient elements of the edges' curves, in the edges' order.
std::vector<Ref<korven::IUnknown>> elementsOf(const std::vector<Ref<korven::ISolidEdge>> &edges,
                                              HostFailures &failures) {
    std::vector<Ref<korven::IUnknown>> elements;
    for (const auto &edge : edges) {
        Ref<korven::IGeometry> curve;
        failures.run([&] { curve = Obj(edge).Geometry(); });
        // Elements are made transient, and null entries from a spline are dropped, so elements can
        // be fewer than the edges while keeping their order.
        for (const auto &element : convertGeometry(curve, true, failures))
            if (element)
                elements.push_back(element);
    }
    return elements;
}

// The features the host makes from the elements.
std::vector<Ref<korven::IGraphicObject>> featuresFrom(const Ref<korven::IDocument> &doc,
                                                      std::vector<Ref<korven::IUnknown>> &elements,
                                                      HostFailures &failures) {
    std::vector<Ref<korven::IGraphicObject>> features;
    // features is filled by the host call and stays empty when recognition fails.
    failures.run(
        [&] { Obj(Obj(doc).FeatureRecognition()).CreateFeaturesFromElements(elements, features); });
    return features;
}

// The edges that bound the region of the faces, face by face, loop by loop: an edge that
// another of the faces holds too lies inside the region, and one that its own face's loops hold
// twice (the seam of a closed surface) bounds nothing. Each face's edges are read once, and an
// edge is told by its handle.
std::vector<Ref<korven::ISolidEdge>> freeEdges(const std::vector<Ref<korven::ISolidFace>> &faces,
                                               HostFailures &failures) {
    // Keeps each edge with its handle so that the second pass makes no further host reads.
    struct Edge {
        Ref<korven::ISolidEdge> edge;
        int32_t handle = 0;
    };
    // face is the first face seen holding the edge; count is how often that face's loops hold it;
    // shared is set once any other face holds it.
    struct Use {
        int32_t face = 0;
        int count = 0;
        bool shared = false;
    };
    std::unordered_map<int32_t, std::vector<Edge>> edgesOfFace;
    std::unordered_map<int32_t, Use> uses;
    // One entry per input face, in order, including unreadable handles; the second pass follows it
    // to keep face order in the output.
    std::vector<std::optional<int32_t>> handles;
    for (const auto &face : faces) {
        handles.push_back(readOr(failures, [&] { return handleOf(face); }));
        // A face whose handle cannot be read, or whose handle was already seen, is not walked
        // again, so a face selected twice does not mark its own edges as shared.
        if (!handles.back() || edgesOfFace.count(*handles.back()))
            continue;
        const int32_t own = *handles.back();
        auto &list = edgesOfFace[own];
        forEachEdge(face, failures, [&](const Ref<korven::ISolidEdge> &edge) {
            const auto handle = readOr(failures, [&] { return handleOf(edge); });
            if (!handle)
                return;
            list.push_back({edge, *handle});
            // try_emplace records the first holder only. For example, faces A and B both hold edge
            // 7: A gives Use{A, 1, false}, then B sets shared. A seam 9 held twice by A's loops
            // reaches count 2 and is dropped. An edge held once by A alone is kept.
            auto [use, added] = uses.try_emplace(*handle, Use{own, 0, false});
            if (use->second.face != own)
                use->second.shared = true;
            else
                ++use->second.count;
        });
    }
    std::vector<Ref<korven::ISolidEdge>> out;
    for (const auto &handle : handles) {
        if (!handle)
            continue;
        for (const Edge &e : edgesOfFace[*handle]) {
            // Every listed edge has an entry, since both were written in the same visit.
            const Use &use = uses[e.handle];
            if (!use.shared && use.count == 1)
                out.push_back(e.edge);
        }
    }
    return out;
}

// The routine run for a caller that is not told of failures: each is passed over as its step
// requires.
template <class Routine, class... Args> auto passingOver(Routine routine, const Args &...args) {
    // passedOver ends with the call and is never told, so its failures are gathered and dropped.
    HostFailures passedOver;
    return routine(args..., passedOver);
}

} // namespace

bool IsEdgeShared(const Ref<korven::ISolidFace> &face, const Ref<korven::ISolidEdge> &edge,
                  const std::vector<Ref<korven::ISolidFace>> &faces) {
    // Unlike the routines above, the first host failure ends the whole search, through the catch.
    try {
        const int32_t own = handleOf(face), wanted = handleOf(edge);
        for (const auto &other : faces) {
            // Faces with the same handle as face are skipped, so the face's own loops never make
            // its edge count as shared.
            if (handleOf(other) == own)
                continue;
            const auto loops = Obj(other).Loops();
            // Both counts are read again on each pass of their loop's condition.
            for (int32_t l = 1; l <= Obj(loops).Count(); ++l) {
                const auto edges = Obj(Obj(loops).Item(l)).Edges();
                for (int32_t e = 1; e <= Obj(edges).Count(); ++e)
                    if (handleOf(Obj(edges).Item(e)) == wanted)
                        return true;
            }
        }
    } catch (const korven::HostError &) {
    }
    return false;
}

std::vector<Ref<korven::IGraphicObject>>
MakeBoundaryFeatures(const std::vector<Ref<korven::ISolidEdge>> &edges) {
    HostFailures passedOver;
    // The elements are transient, since elementsOf always converts with transient set.
    auto elements = elementsOf(edges, passedOver);
    const auto doc = documentOf(passedOver);
    const auto features = featuresFrom(doc, elements, passedOver);
    passedOver.run([&] { Obj(doc).Refresh(); });
    return features;
}

std::vector<Ref<korven::IUnknown>> ConvertGeometry(const Ref<korven::IGeometry> &g,
                                                   bool transient) {
    // The public converters share the internal routines, each with its own passedOver.
    return passingOver(convertGeometry, g, transient);
}

Ref<korven::IUnknown> ConvertPoint(const Ref<korven::IGeoPoint> &g, bool transient) {
    return passingOver(convertPoint, g, transient);
}

Ref<korven::IUnknown> ConvertLine(const Ref<korven::IGeoLine> &g, bool transient) {
    return passingOver(convertLine, g, transient);
}

Ref<korven::IUnknown> ConvertSegment(const Ref<korven::IGeoSegment> &g, bool transient) {
    return passingOver(convertSegment, g, transient);
}

Ref<korven::IUnknown> ConvertCircle(const Ref<korven::IGeoCircle> &g, bool transient) {
    return passingOver(convertCircle, g, transient);
}

Ref<korven::IUnknown> ConvertArc(const Ref<korven::IGeoArc> &g, bool transient) {
    return passingOver(convertArc, g, transient);
}

Ref<korven::IUnknown> ConvertEllipse(const Ref<korven::IGeoEllipse> &g, bool transient) {
    return passingOver(convertEllipse, g, transient);
}

Ref<korven::IUnknown> ConvertEllipticArc(const Ref<korven::IGeoEllipticArc> &g, bool transient) {
    return passingOver(convertEllipticArc, g, transient);
}

std::vector<Ref<korven::IUnknown>> ConvertSpline(const Ref<korven::IGeoSpline> &g, double tolerance,
                                                 bool transient) {
    return passingOver(convertSpline, g, tolerance, transient);
}

void CreateFaceBoundaryFeatures() {
    HostFailures failures;
    std::vector<Ref<korven::ISolidFace>> faces;
    const auto doc = documentOf(failures);
    Ref<korven::IGroup> group;
    failures.run([&] { group = Obj(doc).Group(); });
    int32_t count = 0;
    failures.run([&] { count = Obj(group).Count(); });
    // With exactly one selected member, a freeform feature supplies its face items as the faces.
    if (count == 1) {
        Ref<korven::IUnknown> member;
        int32_t type = 0;
        failures.run([&] { member = Obj(group).Item(1); });
        failures.run(
            [&] { type = Obj(query<korven::IGraphicObject>(member)).GraphicObjectType(); });
        // type stays 0 when the member or its type cannot be read, so such a member takes the
        // branch below.
        if (type == korven::krvGraphicTypeFreeformFeature) {
            const auto feature = query<korven::IFreeformFeature>(member);
            int32_t items = 0;
            failures.run([&] { items = Obj(feature).Count(); });
            for (int32_t i = 1; i <= items; ++i) {
                Ref<korven::IFreeformFeatureItem> item;
                int32_t role = 0;
                failures.run([&] { item = Obj(feature).Item(i); });
                failures.run([&] { role = Obj(item).Role(); });
                if (role != kFaceRole)
                    continue;
                Ref<korven::ISolidFace> face;
                failures.run([&] { face = Obj(item).Face(); });
                if (face)
                    faces.push_back(face);
            }
        }
    }
    // The selection's solid faces are used when the single member gave no faces, or when more than
    // one member is selected.
    if (faces.empty())
        for (int32_t i = 1; i <= count; ++i) {
            Ref<korven::IUnknown> member;
            failures.run([&] { member = Obj(group).Item(i); });
            if (auto face = query<korven::ISolidFace>(member))
                faces.push_back(face);
        }
    if (faces.empty()) {
        // A selection that could not be read is no empty one: only its failure is shown.
        if (!failures.any())
            platform::MsgBox(GetText(kNoFacesText), platform::vbOKOnly);
        failures.tell();
        return;
    }
    // The busy flag is cleared again further down on both branches.
    failures.run([&] { Obj(gHostApp).setBusy(true); });
    // Features made from part of the boundary would be wrong without a sign: a failure on the way
    // to them takes them away again.
    const std::size_t before = failures.count();
    const auto free = freeEdges(faces, failures);
    // No edge is free when every edge is shared, a seam, or unreadable.
    if (free.empty()) {
        platform::MsgBox(GetText(kNoFreeEdgesText), platform::vbOKOnly);
    } else {
        auto elements = elementsOf(free, failures);
        const auto features = featuresFrom(doc, elements, failures);
        // Only failures counted since before lead to removal; failures while reading the selection
        // do not.
        if (failures.count() != before)
            RemoveMadeObjects(doc, features, failures);
        failures.run([&] { Obj(doc).Refresh(); });
        // This shows only when recognition returned no features at all, whether or not a failure
        // was recorded.
        if (features.empty())
            platform::MsgBox(GetText(kNoFeaturesText), platform::vbOKOnly);
    }
    failures.run([&] { Obj(gHostApp).setBusy(false); });
    // The selection is emptied on every path past the check for faces.
    failures.run([&] { Obj(group).RemoveAll(); });
    failures.run([&] { Obj(doc).Refresh(); });
    failures.tell();
}

} // namespace olvek
