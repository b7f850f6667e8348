#include "geometry_tools/mod_face_feature.h"

#include "geometry_tools/geometry_tools.h"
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

namespace olvek {

using korven::Obj;
using korven::query;
using korven::Ref;
using korven::resumeNext;

namespace {

constexpr int32_t kNoFacesText = 1253;
constexpr int32_t kNoFreeEdgesText = 1254;
constexpr int32_t kNoFeaturesText = 1255;
constexpr int32_t kFaceRole = 1;

// A value read from the host; nothing when the read fails.
template <class F> auto readOr(F &&read) -> std::optional<std::decay_t<decltype(read())>> {
    try {
        return read();
    } catch (const korven::HostError &) {
        return std::nullopt;
    }
}

// A value that could not be read makes the step that needs it fail, as the read did.
double got(const std::optional<double> &value) {
    if (!value)
        korven::raiseError(korven::kErrObjectNotSet);
    return *value;
}

// A transient point at the geometric point; nothing when it cannot be made.
Ref<korven::IPoint> pointAt(const Ref<korven::IDocument> &doc, const Ref<korven::IGeoPoint> &p) {
    Ref<korven::IPoint> out;
    resumeNext([&] { out = Obj(doc).GetPoint(Obj(p).X(), Obj(p).Y(), Obj(p).Z()); });
    return out;
}

// The edges of every loop of the face, in order; a loop or a face that cannot be read gives none.
template <class F> void forEachEdge(const Ref<korven::ISolidFace> &face, F &&visit) {
    Ref<korven::ISolidLoops> loops;
    int32_t loopCount = 0;
    resumeNext([&] { loops = Obj(face).Loops(); });
    resumeNext([&] { loopCount = Obj(loops).Count(); });
    for (int32_t l = 1; l <= loopCount; ++l) {
        Ref<korven::ISolidLoopEdges> edges;
        int32_t edgeCount = 0;
        resumeNext([&] { edges = Obj(Obj(loops).Item(l)).Edges(); });
        resumeNext([&] { edgeCount = Obj(edges).Count(); });
        for (int32_t e = 1; e <= edgeCount; ++e) {
            Ref<korven::ISolidEdge> edge;
            resumeNext([&] { edge = Obj(edges).Item(e); });
            if (edge)
                visit(edge);
        }
    }
}

int32_t handleOf(const Ref<korven::IUnknown> &entity) {
    return Obj(query<korven::ISolidEntity>(entity)).Handle();
}

// The axes of a circle or arc made from a conic, the V axis scaled by ratio; without a ratio
// the V axis stays as the element has it.
template <class Element>
void setAxes(Element &e, const Ref<korven::IVector> &u, const Ref<korven::IVector> &v,
             const std::optional<double> &ratio) {
    resumeNext([&] { e.setUx(Obj(u).X()); });
    resumeNext([&] { e.setUy(Obj(u).Y()); });
    resumeNext([&] { e.setUz(Obj(u).Z()); });
    resumeNext([&] { e.setVx(Obj(v).X() * got(ratio)); });
    resumeNext([&] { e.setVy(Obj(v).Y() * got(ratio)); });
    resumeNext([&] { e.setVz(Obj(v).Z() * got(ratio)); });
}

// Minor over major radius; nothing when either is missing or the major radius is 0, where the
// division fails.
std::optional<double> ratioOf(const std::optional<double> &minor,
                              const std::optional<double> &major) {
    if (!minor || !major || *major == 0)
        return std::nullopt;
    return *minor / *major;
}

Ref<korven::ICircle> makeCircle(const Ref<korven::IDocument> &doc,
                                const Ref<korven::IPoint> &centre,
                                const std::optional<double> &radius, bool transient) {
    Ref<korven::ICircle> c;
    resumeNext([&] {
        c = transient ? Obj(doc).GetCircle(centre, got(radius))
                      : Obj(Obj(doc).Circles()).Add(centre, got(radius));
    });
    return c;
}

Ref<korven::IArc> makeArc(const Ref<korven::IDocument> &doc, const Ref<korven::IPoint> &centre,
                          const std::optional<double> &radius, const std::optional<double> &start,
                          const std::optional<double> &end, bool transient) {
    Ref<korven::IArc> a;
    resumeNext([&] {
        a = transient ? Obj(doc).GetArc(centre, got(radius), got(start), got(end))
                      : Obj(Obj(doc).Arcs()).Add(centre, got(radius), got(start), got(end));
    });
    return a;
}

void setAngles(korven::IArc &a, const std::optional<double> &start,
               const std::optional<double> &end) {
    resumeNext([&] { a.setStartAngle(got(start)); });
    resumeNext([&] { a.setEndAngle(got(end)); });
}

} // namespace

bool IsEdgeShared(const Ref<korven::ISolidFace> &face, const Ref<korven::ISolidEdge> &edge,
                  const std::vector<Ref<korven::ISolidFace>> &faces) {
    try {
        const int32_t own = handleOf(face), wanted = handleOf(edge);
        for (const auto &other : faces) {
            if (handleOf(other) == own)
                continue;
            const auto loops = Obj(other).Loops();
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
    std::vector<Ref<korven::IUnknown>> elements;
    for (const auto &edge : edges) {
        Ref<korven::IGeometry> curve;
        resumeNext([&] { curve = Obj(edge).Geometry(); });
        for (const auto &element : ConvertGeometry(curve, true))
            if (element)
                elements.push_back(element);
    }
    std::vector<Ref<korven::IGraphicObject>> features;
    Ref<korven::IDocument> doc;
    resumeNext([&] { doc = ActiveDocument(); });
    resumeNext(
        [&] { Obj(Obj(doc).FeatureRecognition()).CreateFeaturesFromElements(elements, features); });
    resumeNext([&] { Obj(doc).Refresh(); });
    return features;
}

std::vector<Ref<korven::IUnknown>> ConvertGeometry(const Ref<korven::IGeometry> &g,
                                                   bool transient) {
    int32_t kind = 0;
    resumeNext([&] { kind = Obj(g).GeometryType(); });
    Ref<korven::IUnknown> one;
    switch (kind) {
    case korven::krvGeometryTypePoint:
        one = ConvertPoint(query<korven::IGeoPoint>(g), transient);
        break;
    case korven::krvGeometryTypeLine:
        one = ConvertLine(query<korven::IGeoLine>(g), transient);
        break;
    case korven::krvGeometryTypeSegment:
        one = ConvertSegment(query<korven::IGeoSegment>(g), transient);
        break;
    case korven::krvGeometryTypeCircle:
        one = ConvertCircle(query<korven::IGeoCircle>(g), transient);
        break;
    case korven::krvGeometryTypeArc:
        one = ConvertArc(query<korven::IGeoArc>(g), transient);
        break;
    case korven::krvGeometryTypeSpline: {
        double tolerance = 0;
        resumeNext(
            [&] { tolerance = Obj(Obj(gHostApp).Configuration()).ApproximationTolerance(); });
        return ConvertSpline(query<korven::IGeoSpline>(g), tolerance, transient);
    }
    case korven::krvGeometryTypeEllipse:
        one = ConvertEllipse(query<korven::IGeoEllipse>(g), transient);
        break;
    case korven::krvGeometryTypeEllipticArc:
        one = ConvertEllipticArc(query<korven::IGeoEllipticArc>(g), transient);
        break;
    default:
        return {};
    }
    if (!one)
        return {};
    return {one};
}

Ref<korven::IUnknown> ConvertPoint(const Ref<korven::IGeoPoint> &g, bool transient) {
    if (!g)
        return nullptr;
    Ref<korven::IUnknown> out;
    resumeNext([&] {
        const auto doc = ActiveDocument();
        out = transient ? Ref<korven::IUnknown>(Obj(doc).GetPoint(g->X(), g->Y(), g->Z()))
                        : Obj(Obj(doc).Points()).Add(g->X(), g->Y(), g->Z());
    });
    return out;
}

Ref<korven::IUnknown> ConvertLine(const Ref<korven::IGeoLine> &g, bool transient) {
    if (!g)
        return nullptr;
    Ref<korven::IDocument> doc;
    resumeNext([&] { doc = ActiveDocument(); });
    Ref<korven::IGeoPoint> through;
    Ref<korven::IVector> d;
    resumeNext([&] { through = g->Point(); });
    resumeNext([&] { d = g->Direction(); });
    const auto point = pointAt(doc, through);
    Ref<korven::IUnknown> out;
    resumeNext([&] {
        out =
            transient
                ? Ref<korven::IUnknown>(Obj(doc).GetLine(point, Obj(d).X(), Obj(d).Y(), Obj(d).Z()))
                : Obj(Obj(doc).Lines()).Add(point, Obj(d).X(), Obj(d).Y(), Obj(d).Z());
    });
    return out;
}

Ref<korven::IUnknown> ConvertSegment(const Ref<korven::IGeoSegment> &g, bool transient) {
    if (!g)
        return nullptr;
    Ref<korven::IDocument> doc;
    resumeNext([&] { doc = ActiveDocument(); });
    Ref<korven::IGeoPoint> start, end;
    resumeNext([&] { start = g->StartPoint(); });
    resumeNext([&] { end = g->EndPoint(); });
    const auto from = pointAt(doc, start), to = pointAt(doc, end);
    Ref<korven::IUnknown> out;
    resumeNext([&] {
        out = transient ? Ref<korven::IUnknown>(Obj(doc).GetSegment(from, to))
                        : Obj(Obj(doc).Segments()).Add(from, to);
    });
    return out;
}

Ref<korven::IUnknown> ConvertCircle(const Ref<korven::IGeoCircle> &g, bool transient) {
    if (!g)
        return nullptr;
    Ref<korven::IDocument> doc;
    resumeNext([&] { doc = ActiveDocument(); });
    Ref<korven::IGeoPoint> centre;
    Ref<korven::IVector> u, v;
    resumeNext([&] { centre = g->CenterPoint(); });
    const auto radius = readOr([&] { return g->Radius(); });
    resumeNext([&] { u = g->UAxis(); });
    resumeNext([&] { v = g->VAxis(); });
    auto c = makeCircle(doc, pointAt(doc, centre), radius, transient);
    if (!c)
        return nullptr;
    setAxes(*c, u, v, 1.0);
    return c;
}

Ref<korven::IUnknown> ConvertArc(const Ref<korven::IGeoArc> &g, bool transient) {
    if (!g)
        return nullptr;
    Ref<korven::IDocument> doc;
    resumeNext([&] { doc = ActiveDocument(); });
    Ref<korven::IGeoPoint> centre;
    Ref<korven::IVector> u, v;
    resumeNext([&] { centre = g->CenterPoint(); });
    const auto radius = readOr([&] { return g->Radius(); });
    const auto start = readOr([&] { return g->StartAngle(); });
    const auto end = readOr([&] { return g->EndAngle(); });
    resumeNext([&] { u = g->UAxis(); });
    resumeNext([&] { v = g->VAxis(); });
    auto a = makeArc(doc, pointAt(doc, centre), radius, start, end, transient);
    if (!a)
        return nullptr;
    setAxes(*a, u, v, 1.0);
    // The axes turned the arc; its angles are set once more in its new plane.
    setAngles(*a, start, end);
    return a;
}

Ref<korven::IUnknown> ConvertEllipse(const Ref<korven::IGeoEllipse> &g, bool transient) {
    if (!g)
        return nullptr;
    Ref<korven::IDocument> doc;
    resumeNext([&] { doc = ActiveDocument(); });
    Ref<korven::IGeoPoint> centre;
    Ref<korven::IVector> u, v;
    resumeNext([&] { centre = g->CenterPoint(); });
    const auto major = readOr([&] { return g->MajorRadius(); });
    const auto minor = readOr([&] { return g->MinorRadius(); });
    resumeNext([&] { u = g->UAxis(); });
    resumeNext([&] { v = g->VAxis(); });
    auto c = makeCircle(doc, pointAt(doc, centre), major, transient);
    if (!c)
        return nullptr;
    setAxes(*c, u, v, ratioOf(minor, major));
    return c;
}

Ref<korven::IUnknown> ConvertEllipticArc(const Ref<korven::IGeoEllipticArc> &g, bool transient) {
    if (!g)
        return nullptr;
    Ref<korven::IDocument> doc;
    resumeNext([&] { doc = ActiveDocument(); });
    Ref<korven::IGeoPoint> centre;
    Ref<korven::IVector> u, v;
    resumeNext([&] { centre = g->CenterPoint(); });
    const auto major = readOr([&] { return g->MajorRadius(); });
    const auto minor = readOr([&] { return g->MinorRadius(); });
    resumeNext([&] { u = g->UAxis(); });
    resumeNext([&] { v = g->VAxis(); });
    const auto start = readOr([&] { return g->StartAngle(); });
    const auto end = readOr([&] { return g->EndAngle(); });
    auto a = makeArc(doc, pointAt(doc, centre), major, start, end, transient);
    if (!a)
        return nullptr;
    setAxes(*a, u, v, ratioOf(minor, major));
    setAngles(*a, start, end);
    return a;
}

std::vector<Ref<korven::IUnknown>> ConvertSpline(const Ref<korven::IGeoSpline> &g, double tolerance,
                                                 bool transient) {
    if (!g)
        return {};
    std::vector<Ref<korven::IGeometry>> pieces;
    try {
        g->Approximate(true, tolerance, 0, pieces);
    } catch (const korven::HostError &) {
        return {};
    }
    std::vector<Ref<korven::IUnknown>> out(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i])
            continue;
        const auto converted = ConvertGeometry(pieces[i], transient);
        if (converted.empty())
            return {};
        out[i] = converted.front();
    }
    return out;
}

void CreateFaceBoundaryFeatures() {
    std::vector<Ref<korven::ISolidFace>> faces;
    Ref<korven::IDocument> doc;
    Ref<korven::IGroup> group;
    resumeNext([&] { doc = ActiveDocument(); });
    resumeNext([&] { group = Obj(doc).Group(); });
    int32_t count = 0;
    resumeNext([&] { count = Obj(group).Count(); });
    if (count == 1) {
        Ref<korven::IUnknown> member;
        int32_t type = 0;
        resumeNext([&] { member = Obj(group).Item(1); });
        resumeNext([&] { type = Obj(query<korven::IGraphicObject>(member)).GraphicObjectType(); });
        if (type == korven::krvGraphicTypeFreeformFeature) {
            const auto feature = query<korven::IFreeformFeature>(member);
            int32_t items = 0;
            resumeNext([&] { items = Obj(feature).Count(); });
            for (int32_t i = 1; i <= items; ++i) {
                Ref<korven::IFreeformFeatureItem> item;
                int32_t role = 0;
                resumeNext([&] { item = Obj(feature).Item(i); });
                resumeNext([&] { role = Obj(item).Role(); });
                if (role != kFaceRole)
                    continue;
                Ref<korven::ISolidFace> face;
                resumeNext([&] { face = Obj(item).Face(); });
                if (face)
                    faces.push_back(face);
            }
        }
    }
    if (faces.empty())
        for (int32_t i = 1; i <= count; ++i) {
            Ref<korven::IUnknown> member;
            resumeNext([&] { member = Obj(group).Item(i); });
            if (auto face = query<korven::ISolidFace>(member))
                faces.push_back(face);
        }
    if (faces.empty()) {
        platform::MsgBox(GetText(kNoFacesText), platform::vbOKOnly);
        return;
    }
    resumeNext([&] { Obj(gHostApp).setBusy(true); });
    std::vector<Ref<korven::ISolidEdge>> free;
    for (const auto &face : faces)
        forEachEdge(face, [&](const Ref<korven::ISolidEdge> &edge) {
            if (!IsEdgeShared(face, edge, faces))
                free.push_back(edge);
        });
    if (free.empty())
        platform::MsgBox(GetText(kNoFreeEdgesText), platform::vbOKOnly);
    else if (MakeBoundaryFeatures(free).empty())
        platform::MsgBox(GetText(kNoFeaturesText), platform::vbOKOnly);
    resumeNext([&] { Obj(gHostApp).setBusy(false); });
    resumeNext([&] { Obj(group).RemoveAll(); });
    resumeNext([&] { Obj(doc).Refresh(); });
}

} // namespace olvek
