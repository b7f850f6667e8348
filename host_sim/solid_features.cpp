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
#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepTools.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax3.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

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

// The names of a kind (prefix and a number) that no drawn object of the type has yet, the lowest
// number first. The numbers in use are read once, from the names that are the prefix and a
// number written plainly, so that each name costs no walk over the objects.
class FreeNames {
public:
    FreeNames(DocumentData &d, int32_t type, std::string prefix) : prefix_(std::move(prefix)) {
        for (std::size_t position : d.graphicsOfType(type)) {
            const std::string &name = d.graphics[position].name;
            if (name.size() <= prefix_.size() || name.size() > prefix_.size() + 9 ||
                name.compare(0, prefix_.size(), prefix_) != 0 || name[prefix_.size()] == '0')
                continue;
            const std::string digits = name.substr(prefix_.size());
            if (std::all_of(digits.begin(), digits.end(),
                            [](char c) { return c >= '0' && c <= '9'; }))
                used_.insert(std::stoi(digits));
        }
    }
    std::string next() {
        while (used_.count(next_))
            ++next_;
        used_.insert(next_);
        return prefix_ + std::to_string(next_);
    }

private:
    std::string prefix_;
    std::unordered_set<int> used_;
    int next_ = 1;
};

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
    // The parameter box of a wall cut off obliquely reaches past its ends (the curves of its
    // edges in the surface's parameters are approximations): the extent along the axis is that of
    // the edges themselves, measured in a frame along the axis.
    gp_Trsf alongAxis;
    alongAxis.SetTransformation(gp_Ax3(axis.Location(), axis.Direction()));
    Bnd_Box along;
    for (TopExp_Explorer x(face, TopAbs_EDGE); x.More(); x.Next())
        BRepBndLib::AddOptimal(x.Current().Moved(TopLoc_Location(alongAxis)), along, false, false);
    if (along.IsVoid())
        return std::nullopt;
    double x0, y0, z0, x1, y1, z1;
    along.Get(x0, y0, z0, x1, y1, z1);
    Hole h;
    h.axisPoint = toXyz(axis.Location());
    h.direction = toXyz(gp_Vec(axis.Direction()));
    h.radius = c.Radius();
    h.lo = z0;
    h.hi = z1;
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

// Whether the point is out of the solid's material. A classifier weighs every face of the
// solid, so a point beyond the solid's box is told apart without one.
bool inAir(const SolidShape &shape, Xyz point) {
    if (!shape.bounds) {
        shape.bounds.emplace();
        BRepBndLib::Add(shape.shape, *shape.bounds, false);
    }
    if (shape.bounds->IsOut(toGp(point)))
        return true;
    const std::array<double, 3> at{point.x, point.y, point.z};
    if (auto known = shape.outside.find(at); known != shape.outside.end())
        return known->second;
    if (!shape.classifier)
        shape.classifier = std::make_shared<BRepClass3d_SolidClassifier>(shape.shape);
    shape.classifier->Perform(toGp(point), 1e-7);
    const bool out = shape.classifier->State() == TopAbs_OUT;
    shape.outside.emplace(at, out);
    return out;
}

// The hole each face of a solid is the wall of, each read from the kernel once in a call; the
// faces and edges are found by the solid's own index, so a call costs what it reads.
class HoleWalls {
public:
    struct Solid {
        const GraphicData *graphic = nullptr;
        std::unordered_map<std::size_t, std::optional<Hole>> walls; // by face position, once read
    };
    Solid &of(const GraphicData &solid) {
        auto [it, added] = solids_.try_emplace(solid.key);
        it->second.graphic = &solid;
        return it->second;
    }
    static const std::optional<Hole> &wall(Solid &solid, std::size_t index) {
        auto [it, added] = solid.walls.try_emplace(index);
        if (added) {
            // A solid written as its faces and edges has no kernel faces by position.
            const SolidData &s = solid.graphic->solid;
            TopoDS_Face face;
            if (s.shape && !s.primitive.is_null() && index < s.shape->faces.size())
                face = s.shape->faces[index];
            it->second = holeOf(*solid.graphic, face);
        }
        return it->second;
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
            const auto e = edgePosition(s, edge);
            if (!e)
                continue;
            for (int32_t face : s.edges[*e].faces) {
                const auto index = facePosition(s, face);
                if (!index || *index == at.index)
                    continue;
                const std::optional<Hole> &wall = HoleWalls::wall(solid, *index);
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
    ChainElement made = arcFromAngles(*c, radius, toXyz(f.x), toXyz(f.y), 0, 2 * M_PI);
    requireFinite(made, "IDocument.GetCircle");
    return std::make_shared<SimTransientCircle>(core_, std::move(made));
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
    std::optional<FreeNames> names;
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
        if (!names)
            names.emplace(d, korven::krvGraphicTypePtopFeature, "Hole");
        const int32_t key = addPtopFeature(d, names->next(), {entry});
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
    const int32_t key =
        addFeature(d, korven::krvGraphicTypeFreeformFeature,
                   FreeNames(d, korven::krvGraphicTypeFreeformFeature, "Freeform").next(),
                   d.findWorkPlane(d.activeWorkPlane) ? d.activeWorkPlane : 0);
    return std::dynamic_pointer_cast<korven::IFreeformFeature>(doc().graphic(key));
}

} // namespace hostsim
