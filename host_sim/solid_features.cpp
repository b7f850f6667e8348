// What the host makes from solid faces and drawn elements: feature chains of elements that meet
// end to end, point-to-point features of the cylindrical holes among faces or opening into them,
// freeform features of faces; the transient circle and the main window's handle.
#include "host_sim/application.h"
#include "host_sim/doc_geometry.h"
#include "host_sim/document.h"
#include "host_sim/drawn_objects.h"
#include "host_sim/feature_recognition.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/simulation_parts.h"
#include "host_sim/solid_faces.h"
#include "host_sim/solid_shape.h"
#include "host_sim/work_coordinates.h"
#include "korven/constants.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepTools.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Cylinder.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#undef Handle

namespace hostsim {

using korven::Ref;

namespace {

// A full circle the document hands out (IDocument.GetCircle); its axes edit it in place.
class SimTransientCircle : public korven::ICircle {
public:
    SimTransientCircle(std::shared_ptr<HostCore> core, ChainElement element)
        : core_(std::move(core)), e_(std::move(element)) {}
    Ref<korven::IGeoPoint> CenterPoint() override {
        core_->enter("ICircle.CenterPoint");
        return std::make_shared<SimGeoPoint>(core_, e_.center);
    }
    double Radius() override {
        core_->enter("ICircle.Radius");
        return arcRadius(e_);
    }
#define TRANSIENT_AXIS(Name, which, component)                                                     \
    double Name() override {                                                                       \
        core_->enter("ICircle." #Name);                                                            \
        return reportedArcAxis(e_, which).component;                                               \
    }                                                                                              \
    void set##Name(double value) override {                                                        \
        core_->enterPut("ICircle." #Name, value);                                                  \
        setArcAxisComponent(e_, which, &Xyz::component, value);                                    \
    }
    TRANSIENT_AXIS(Ux, 0, x)
    TRANSIENT_AXIS(Uy, 0, y)
    TRANSIENT_AXIS(Uz, 0, z)
    TRANSIENT_AXIS(Vx, 1, x)
    TRANSIENT_AXIS(Vy, 1, y)
    TRANSIENT_AXIS(Vz, 1, z)
#undef TRANSIENT_AXIS
    const ChainElement &element() const {
        return e_;
    }

private:
    std::shared_ptr<HostCore> core_;
    ChainElement e_;
};

// The segment, arc or circle an element given to the host stands for: a transient one, a
// geometric curve, or a drawn one of the document; none for points and other objects.
std::optional<ChainElement> elementOf(DocumentData &d, const Ref<korven::IUnknown> &object) {
    if (auto c = std::dynamic_pointer_cast<SimTransientCircle>(object))
        return c->element();
    if (auto e = chainElementOf(object))
        return e;
    if (auto g = std::dynamic_pointer_cast<SimGraphicObject>(object))
        if (const GraphicData *data = d.findGraphic(g->key());
            data && data->chain.size() == 1 &&
            (data->type == korven::krvGraphicTypeSegment ||
             data->type == korven::krvGraphicTypeArc || data->type == korven::krvGraphicTypeCircle))
            return data->chain.front();
    return std::nullopt;
}

// A name of the kind (prefix and a number) that no drawn object of the type has yet.
std::string freeName(DocumentData &d, int32_t type, const std::string &prefix,
                     std::set<std::string> &taken) {
    if (taken.empty())
        for (std::size_t position : d.graphicsOfType(type))
            taken.insert(d.graphics[position].name);
    for (int number = 1;; ++number)
        if (std::string name = prefix + std::to_string(number); taken.insert(name).second)
            return name;
}

struct Hole {
    Xyz axisPoint, direction; // a point of the axis and its unit direction
    double radius = 0;
    double lo = 0, hi = 0;   // the extent along direction from axisPoint
    double rLo = 0, rHi = 0; // the radius of the wall that reaches each end
    // The solid's key and shape; the shape outlives new objects of the document, which may
    // move the solid's data.
    int32_t solidKey = 0;
    std::shared_ptr<const SolidShape> shape;
};

// The hole a face is the wall of: a cylinder whose outward normal points to its axis.
std::optional<Hole> holeOf(const GraphicData &solid, const TopoDS_Face &face) {
    if (face.IsNull())
        return std::nullopt;
    BRepAdaptor_Surface s(face, true);
    if (s.GetType() != GeomAbs_Cylinder)
        return std::nullopt;
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    gp_Pnt p;
    gp_Vec du, dv;
    s.D1((u0 + u1) / 2, (v0 + v1) / 2, p, du, dv);
    gp_Vec n = du.Crossed(dv);
    if (face.Orientation() == TopAbs_REVERSED)
        n.Reverse();
    const gp_Cylinder c = s.Cylinder();
    const gp_Ax1 axis = c.Axis();
    const gp_Vec toAxis(
        p, axis.Location().Translated(gp_Vec(axis.Direction()) *
                                      gp_Vec(axis.Location(), p).Dot(gp_Vec(axis.Direction()))));
    if (n.Dot(toAxis) <= 0)
        return std::nullopt;
    Hole h;
    h.axisPoint = toXyz(axis.Location());
    h.direction = toXyz(gp_Vec(axis.Direction()));
    h.radius = c.Radius();
    h.lo = std::min(v0, v1);
    h.hi = std::max(v0, v1);
    h.rLo = h.rHi = h.radius;
    h.solidKey = solid.key;
    h.shape = solid.solid.shape;
    return h;
}

bool sameAxis(const Hole &a, const Hole &b) {
    if (length(cross(a.direction, b.direction)) > 1e-9)
        return false;
    const Xyz d = b.axisPoint - a.axisPoint;
    return length(cross(d, a.direction)) < 1e-6;
}

// Whether the point is out of the solid's material.
bool inAir(const SolidShape &shape, Xyz point) {
    for (const auto &[p, out] : shape.outside)
        if (p == point)
            return out;
    if (!shape.classifier)
        shape.classifier = std::make_shared<BRepClass3d_SolidClassifier>(shape.shape);
    shape.classifier->Perform(toGp(point), 1e-7);
    const bool out = shape.classifier->State() == TopAbs_OUT;
    shape.outside.emplace_back(point, out);
    return out;
}

// The hole each face of a solid is the wall of, each read from the kernel once, and where the
// solid's faces and edges lie in it.
class HoleWalls {
public:
    struct Solid {
        const GraphicData *graphic = nullptr;
        TopTools_IndexedMapOfShape kernelFaces;
        std::vector<std::optional<std::optional<Hole>>> walls; // by face position, once read
        std::map<int32_t, std::size_t> faceIndex;
        std::map<int32_t, const BrepEdge *> edges;
    };
    Solid &of(const GraphicData &solid) {
        auto [it, added] = solids_.try_emplace(solid.key);
        Solid &out = it->second;
        if (!added)
            return out;
        const SolidData &s = solid.solid;
        out.graphic = &solid;
        out.walls.resize(s.faces.size());
        for (std::size_t i = 0; i < s.faces.size(); ++i)
            out.faceIndex.emplace(s.faces[i].handle, i);
        for (const BrepEdge &e : s.edges)
            out.edges.emplace(e.handle, &e);
        if (s.shape && !s.primitive.is_null())
            TopExp::MapShapes(s.shape->shape, TopAbs_FACE, out.kernelFaces);
        return out;
    }
    static const std::optional<Hole> &wall(Solid &solid, std::size_t index) {
        auto &w = solid.walls[index];
        if (!w) {
            TopoDS_Face face;
            if (index < static_cast<std::size_t>(solid.kernelFaces.Extent()))
                face = TopoDS::Face(solid.kernelFaces(static_cast<int>(index) + 1));
            w = holeOf(*solid.graphic, face);
        }
        return *w;
    }
    const std::optional<Hole> &of(const FaceAt &at) { return wall(of(*at.solid), at.index); }

private:
    std::map<int32_t, Solid> solids_;
};

// The walls of the holes that open into a face through the given loops of it: the hole walls
// across the loops' edges, each followed by the other walls of the solid on its axis (a
// counterbore's drill), in the order met.
std::vector<int32_t> wallsOpeningInto(const FaceAt &at, const std::vector<std::size_t> &loops,
                                      HoleWalls &walls) {
    const SolidData &s = at.solid->solid;
    HoleWalls::Solid &solid = walls.of(*at.solid);
    std::vector<int32_t> out;
    auto add = [&](int32_t handle) {
        if (std::find(out.begin(), out.end(), handle) != out.end())
            return false;
        out.push_back(handle);
        return true;
    };
    for (std::size_t n : loops) {
        if (n >= at.face().loops.size())
            continue;
        for (int32_t edge : at.face().loops[n]) {
            auto e = solid.edges.find(edge);
            if (e == solid.edges.end())
                continue;
            for (int32_t face : e->second->faces) {
                auto index = solid.faceIndex.find(face);
                if (index == solid.faceIndex.end() || index->second == at.index)
                    continue;
                const std::optional<Hole> &wall = HoleWalls::wall(solid, index->second);
                if (!wall || !add(face))
                    continue;
                for (std::size_t j = 0; j < s.faces.size(); ++j)
                    if (const auto &other = HoleWalls::wall(solid, j);
                        other && sameAxis(*wall, *other))
                        add(s.faces[j].handle);
            }
        }
    }
    return out;
}

} // namespace

int32_t SimApplication::hWnd() {
    core_->enter("IApplication.hWnd");
    return kMainWindowHandle;
}

Ref<korven::ICircle> SimDocument::GetCircle(const Ref<korven::IPoint> &centre, double radius) {
    core_->enter("IDocument.GetCircle", "<point>, " + std::to_string(radius));
    checkOpen();
    auto c = positionOf(centre);
    if (!c)
        raiseHostError(kErrHostInvalidArg, "IDocument.GetCircle: no centre given");
    if (!(radius > geo::kLengthEps))
        raiseHostError(kErrHostInvalidArg, "IDocument.GetCircle: the radius must be above 0");
    const geo::Frame f = activePlaneFrame(data_);
    return std::make_shared<SimTransientCircle>(
        core_, arcFromAngles(*c, radius, toXyz(f.x), toXyz(f.y), 0, 2 * M_PI));
}

void SimFeatureRecognition::CreateFeaturesFromElements(
    std::vector<Ref<korven::IUnknown>> &elements,
    std::vector<Ref<korven::IGraphicObject>> &features) {
    core_->enter("IFeatureRecognition.CreateFeaturesFromElements",
                 std::to_string(elements.size()) + " elements");
    DocumentData &d = data();
    std::vector<geo::Piece> pieces;
    for (const auto &object : elements)
        if (auto e = elementOf(d, object))
            for (geo::Piece &piece : hostPieces(*e, core_->approximationTolerance()))
                pieces.push_back(std::move(piece));
    features.clear();
    for (int32_t key : addJoinedChains(d, pieces))
        features.push_back(doc().graphic(key));
}

void SimFeatureRecognition::CreatePtopFeatures(std::vector<Ref<korven::IUnknown>> &facesOrLoops,
                                               std::vector<Ref<korven::IWorkPlane>> &planes,
                                               std::vector<Ref<korven::IPtopFeature>> &features) {
    core_->enter("IFeatureRecognition.CreatePtopFeatures",
                 std::to_string(facesOrLoops.size()) + " faces, " + std::to_string(planes.size()) +
                     " planes");
    DocumentData &d = data();
    // The faces and loops given, a loop as its face and its position there.
    std::vector<std::pair<int32_t, std::optional<std::size_t>>> picked;
    for (const auto &object : facesOrLoops) {
        int32_t key = keyOfSolidPart(object);
        std::optional<std::size_t> loop;
        if (auto l = loopOfKey(key)) {
            key = l->first;
            loop = static_cast<std::size_t>(l->second - 1);
        }
        if (key)
            picked.emplace_back(key, loop);
    }
    std::vector<const WorkPlaneData *> given;
    for (const auto &plane : planes)
        if (auto own = std::dynamic_pointer_cast<SimWorkPlane>(plane))
            if (const WorkPlaneData *p = d.findWorkPlane(own->key()))
                given.push_back(p);
    // Coaxial walls of one solid are one hole (a counterbore and its drill).
    std::vector<Hole> holes;
    HoleWalls walls;
    try {
        // The walls, each once: the walls given (a loop of a wall stands for it) in their order,
        // then the walls of the holes that open into the other faces given, through their inner
        // loops, or through the loops given.
        std::vector<FaceAt> handles;
        auto add = [&](const FaceAt &at) {
            if (std::none_of(handles.begin(), handles.end(),
                             [&](const FaceAt &o) { return o.face().handle == at.face().handle; }))
                handles.push_back(at);
        };
        std::vector<std::pair<FaceAt, std::vector<std::size_t>>> openings;
        for (const auto &[key, loop] : picked) {
            auto at = findFace(d, key);
            if (!at)
                continue;
            if (walls.of(*at)) {
                add(*at);
                continue;
            }
            std::vector<std::size_t> loops;
            if (loop)
                loops.push_back(*loop);
            else
                for (std::size_t n = 1; n < at->face().loops.size(); ++n)
                    loops.push_back(n);
            openings.emplace_back(*at, std::move(loops));
        }
        for (const auto &[at, loops] : openings)
            for (int32_t wall : wallsOpeningInto(at, loops, walls))
                if (auto w = findFace(d, wall))
                    add(*w);
        for (const FaceAt &at : handles) {
            auto hole = walls.of(at);
            if (!hole)
                continue;
            auto same = std::find_if(holes.begin(), holes.end(), [&](const Hole &o) {
                return o.solidKey == hole->solidKey && sameAxis(o, *hole);
            });
            if (same == holes.end()) {
                holes.push_back(*hole);
                continue;
            }
            const double a = dot(hole->axisPoint - same->axisPoint, same->direction);
            const double s = dot(hole->direction, same->direction) > 0 ? 1 : -1;
            const double from = std::min(a + s * hole->lo, a + s * hole->hi),
                         to = std::max(a + s * hole->lo, a + s * hole->hi);
            constexpr double kSameEnd = 1e-6;
            if (from < same->lo - kSameEnd)
                same->rLo = hole->radius;
            else if (from < same->lo + kSameEnd)
                same->rLo = std::max(same->rLo, hole->radius);
            if (to > same->hi + kSameEnd)
                same->rHi = hole->radius;
            else if (to > same->hi - kSameEnd)
                same->rHi = std::max(same->rHi, hole->radius);
            same->lo = std::min(same->lo, from);
            same->hi = std::max(same->hi, to);
            same->radius = std::min(same->radius, hole->radius);
        }
    } catch (const Standard_Failure &) {
        raiseHostError(kErrHostFail,
                       "IFeatureRecognition.CreatePtopFeatures: a face cannot be read");
    }
    features.clear();
    std::set<std::string> taken;
    for (const Hole &h : holes) {
        const WorkPlaneData *plane = nullptr;
        for (const WorkPlaneData *p : given)
            if (length(cross(unit(p->w), h.direction)) < 1e-9) {
                plane = p;
                break;
            }
        // The entry is the end open to the air (a probe one radius beyond it, past a drill's
        // tip); of a through hole the end of the wider wall, else the end W points to, else the
        // end the axis points to.
        const Xyz top = h.axisPoint + h.direction * h.hi, bottom = h.axisPoint + h.direction * h.lo;
        const double probe = std::max(h.radius, 1e-3);
        const bool topOpen = inAir(*h.shape, top + h.direction * probe);
        const bool bottomOpen = inAir(*h.shape, bottom - h.direction * probe);
        bool entryTop = topOpen || !bottomOpen;
        if (topOpen && bottomOpen) {
            if (std::abs(h.rHi - h.rLo) > 1e-9)
                entryTop = h.rHi > h.rLo; // a counterbore is entered where it is
            else if (plane)
                entryTop = dot(unit(plane->w), h.direction) > 0;
        }
        const Xyz entry = entryTop ? top : bottom;
        const int32_t key = addPtopFeature(
            d, freeName(d, korven::krvGraphicTypePtopFeature, "Hole", taken), {entry});
        GraphicData &g = d.graphics.back();
        g.diameter = 2 * h.radius;
        g.depth = h.hi - h.lo;
        g.wcs.workPlane = plane ? plane->key : 0;
        features.push_back(std::dynamic_pointer_cast<korven::IPtopFeature>(doc().graphic(key)));
    }
}

// --- freeform features

int32_t SimFreeformFeatureObject::Count() {
    core_->enter("IFreeformFeature.Count");
    return static_cast<int32_t>(graphic().freeformItems.size());
}

Ref<korven::IFreeformFeatureItem> SimFreeformFeatureObject::Item(int32_t index) {
    core_->enter("IFreeformFeature.Item", index);
    const auto &items = graphic().freeformItems;
    if (index < 1 || index > static_cast<int32_t>(items.size()))
        raiseHostError(kErrHostInvalidArg,
                       "IFreeformFeature.Item: no item " + std::to_string(index));
    return std::make_shared<SimFreeformFeatureItem>(core_, document_, items[index - 1]);
}

void SimFreeformFeatureObject::AddFace(const Ref<korven::IUnknown> &faceOrSolid, int32_t role) {
    core_->enter("IFreeformFeature.AddFace", role);
    int32_t item = keyOfSolidPart(faceOrSolid);
    if (item < 0)
        item = 0; // a loop is no face
    if (!item)
        if (auto solid = std::dynamic_pointer_cast<SimSolid>(faceOrSolid))
            item = solid->key();
    DocumentData &d = data();
    const GraphicData *g = item ? d.findGraphic(item) : nullptr;
    if (!item || (g ? g->type != korven::krvGraphicTypeSolid : !findFace(d, item)))
        raiseHostError(kErrHostInvalidArg,
                       "IFreeformFeature.AddFace: neither a face nor a solid of this document");
    graphic().freeformItems.push_back({item, role});
}

int32_t SimFreeformFeatureItem::Role() {
    core_->enter("IFreeformFeatureItem.Role");
    return item_.role;
}

Ref<korven::ISolidFace> SimFreeformFeatureItem::Face() {
    core_->enter("IFreeformFeatureItem.Face");
    auto doc = document_.lock();
    if (!doc)
        raiseHostError(kErrHostFail, "The document no longer exists");
    if (!findFace(doc->data(), item_.item))
        return nullptr;
    return std::dynamic_pointer_cast<korven::ISolidFace>(
        solidPartObject(core_, document_, item_.item));
}

Ref<korven::IFreeformFeature> SimFreeformFeatureList::Add() {
    core_->enter("IFreeformFeatures.Add");
    DocumentData &d = data();
    std::set<std::string> taken;
    const int32_t key =
        addFeature(d, korven::krvGraphicTypeFreeformFeature,
                   freeName(d, korven::krvGraphicTypeFreeformFeature, "Freeform", taken),
                   d.findWorkPlane(d.activeWorkPlane) ? d.activeWorkPlane : 0);
    return std::dynamic_pointer_cast<korven::IFreeformFeature>(doc().graphic(key));
}

} // namespace hostsim
