// Faces, loops and edges of solids as host objects; surfaces and curves read from the kernel.
#include "host_sim/solid_faces.h"

#include "host_sim/doc_geometry.h"
#include "host_sim/document.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/solid_model.h"
#include "host_sim/solid_shape.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>

#include "korven/constants.h"

#include <algorithm>
#include <cmath>

// The kernel's handle macro would take the name of ISolidEntity.Handle.
#undef Handle

namespace hostsim {

using korven::Ref;

namespace {

// Wraps a point as a host geo point sharing the same core.
Ref<korven::IGeoPoint> geoPoint(const std::shared_ptr<HostCore> &core, Xyz p) {
    return std::make_shared<SimGeoPoint>(core, p);
}
// Wraps a vector as a host vector sharing the same core.
Ref<korven::IVector> vector(const std::shared_ptr<HostCore> &core, Xyz v) {
    return std::make_shared<SimVector>(core, v);
}

// The face or edge by its handle, looked for first in the solid where it was last, then
// everywhere; the hint follows what is found.
template <class At>
std::optional<At> findHinted(DocumentData &d, int32_t handle, int32_t &solidKey, std::size_t &index,
                             std::optional<std::size_t> (*position)(const SolidData &, int32_t),
                             std::optional<At> (*everywhere)(DocumentData &, int32_t)) {
    // First tries the solid named by the hint, at the handle's position there. On a hit only index
    // is updated. Otherwise the whole-document search runs and, if it finds the handle, both hints
    // are moved to it. When nothing is found, the hints are left unchanged.
    if (GraphicData *g = d.findGraphic(solidKey))
        if (auto at = position(g->solid, handle)) {
            index = *at;
            return At{g, *at};
        }
    auto found = everywhere(d, handle);
    if (found) {
        solidKey = found->solid->key;
        index = found->index;
    }
    return found;
}

// Raises a host failure saying the named face, edge or loop no longer exists.
[[noreturn]] void gone(const char *what) {
    raiseHostError(kErrHostFail, std::string("The ") + what + " no longer exists");
}

} // namespace

// With no shape the result is a null face. For a solid that has a primitive, faces are taken by
// position, and an index past the end gives a null face. Otherwise the stored face is matched
// against the kernel's faces by their corner points.
TopoDS_Face kernelFace(const SolidData &s, std::size_t index) {
    if (!s.shape)
        return {};
    const std::vector<TopoDS_Face> &faces = s.shape->faces;
    if (!s.primitive.is_null())
        return index < faces.size() ? faces[index] : TopoDS_Face();
    if (index >= s.faces.size())
        return {};
    // Collects both ends of every edge in every loop of the stored face. Handles that name no edge
    // are skipped.
    std::vector<Xyz> corners;
    for (const auto &loop : s.faces[index].loops)
        for (int32_t h : loop)
            if (const BrepEdge *e = s.edge(h))
                corners.push_back(e->curve.start), corners.push_back(e->curve.end);
    // Two points count as one when they are less than 1e-6 apart.
    auto near = [](Xyz a, Xyz b) { return length(a - b) < 1e-6; };
    for (const TopoDS_Face &face : faces) {
        std::vector<Xyz> vertices;
        for (TopExp_Explorer x(face, TopAbs_VERTEX); x.More(); x.Next())
            vertices.push_back(toXyz(BRep_Tool::Pnt(TopoDS::Vertex(x.Current()))));
        const auto in = [&](const std::vector<Xyz> &from, const std::vector<Xyz> &to) {
            return std::all_of(from.begin(), from.end(), [&](Xyz p) {
                return std::any_of(to.begin(), to.end(), [&](Xyz q) { return near(p, q); });
            });
        };
        // Each corner must lie near some kernel vertex and each kernel vertex near some corner.
        // This compares sets, ignoring order and repeats. The first kernel face that matches wins.
        // A stored face with no corners matches only a kernel face with no vertices.
        if (in(corners, vertices) && in(vertices, corners))
            return face;
    }
    return {};
}

namespace {

// The face as a shape of its own, measured once for a solid the kernel built.
std::shared_ptr<const SolidShape> measuredFace(const SolidData &s, std::size_t index) {
    // A null face, where no kernel face matched, gives no shape.
    const TopoDS_Face face = kernelFace(s, index);
    if (face.IsNull())
        return nullptr;
    // Faces of solids without a primitive are measured anew on every call.
    if (s.primitive.is_null())
        return measuredShape(face);
    auto &kept = s.shape->faceShapes;
    // The cache grows lazily to the kernel face count. index is in range here, because kernelFace
    // returned a non-null face for this primitive solid.
    if (kept.size() < s.shape->faces.size())
        kept.resize(s.shape->faces.size());
    if (!kept[index])
        kept[index] = measuredShape(face);
    return kept[index];
}

// Maps the stored surface name to a surface code. Any other name, the empty one included, gives
// krvSurfaceTypeOther.
int32_t surfaceCode(const std::string &surface) {
    if (surface == "plane")
        return korven::krvSurfaceTypePlane;
    if (surface == "cylinder")
        return korven::krvSurfaceTypeCylinder;
    if (surface == "cone")
        return korven::krvSurfaceTypeCone;
    if (surface == "sphere")
        return korven::krvSurfaceTypeSphere;
    if (surface == "torus")
        return korven::krvSurfaceTypeTorus;
    return korven::krvSurfaceTypeOther;
}

// Holds the kernel face, which may be null, and a surface code fixed when the object is made.
class SimSurface : public korven::ISurface {
public:
    SimSurface(std::shared_ptr<HostCore> core, TopoDS_Face face, int32_t code)
        : core_(std::move(core)), face_(std::move(face)), code_(code) {}
    int32_t SurfaceType() override {
        core_->enter("ISurface.SurfaceType");
        return code_;
    }
    // Takes the partial derivatives at (u, v) and returns their normalised cross product. A
    // magnitude under 1e-12 means the point is degenerate and raises an error. A reversed face
    // flips the normal so it follows the face's orientation. Kernel failures raise the same error.
    Ref<korven::IVector> Normal(double u, double v) override {
        core_->enter("ISurface.Normal", u, v);
        if (face_.IsNull())
            raiseHostError(kErrHostFail, "ISurface.Normal: the surface has no geometry");
        try {
            BRepAdaptor_Surface s(face_, false);
            gp_Pnt p;
            gp_Vec du, dv;
            s.D1(u, v, p, du, dv);
            gp_Vec n = du.Crossed(dv);
            if (n.Magnitude() < 1e-12)
                raiseHostError(kErrHostFail, "ISurface.Normal: no normal at that point");
            n.Normalize();
            if (face_.Orientation() == TopAbs_REVERSED)
                n.Reverse();
            return vector(core_, toXyz(n));
        } catch (const Standard_Failure &) {
            raiseHostError(kErrHostFail, "ISurface.Normal: no normal at that point");
        }
    }

private:
    std::shared_ptr<HostCore> core_;
    TopoDS_Face face_;
    int32_t code_;
};

// Keeps only the edge handle and two hints, and finds the edge again on every call. It therefore
// holds no pointer into the document, and raises an error once the edge is gone.
class SimSolidEdge : public korven::ISolidEdge, public korven::ISolidEntity, public DocumentBound {
public:
    SimSolidEdge(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                 int32_t handle, int32_t solidKey = 0)
        : DocumentBound(std::move(core), std::move(document)), handle_(handle),
          solidKey_(solidKey) {}
    Ref<korven::IGeometry> Geometry() override {
        core_->enter("ISolidEdge.Geometry");
        return edgeGeometry(core_, at().edge());
    }
    int32_t Handle() override {
        core_->enter("ISolidEntity.Handle");
        return at().edge().handle;
    }
    int32_t Id() override {
        core_->enter("ISolidEntity.Id");
        // Id is the edge's 1-based position in its solid's edge list at the time of the call.
        return static_cast<int32_t>(at().index) + 1;
    }
    int32_t Color() override {
        core_->enter("ISolidEntity.Color");
        // An edge reports its solid's colour, and setting a colour on it always raises an error.
        return at().solid->color;
    }
    void setColor(int32_t value) override {
        core_->enterPut("ISolidEntity.Color", value);
        raiseHostError(kErrHostInvalidArg, "ISolidEntity.Color: an edge takes no colour");
    }
    int32_t handle() const { return handle_; }

private:
    // The method is const but moves the hints, which is why they are mutable.
    EdgeAt at() const {
        auto e = findHinted<EdgeAt>(data(), handle_, solidKey_, index_, &edgePosition, &findEdge);
        if (!e)
            gone("edge");
        return *e;
    }
    int32_t handle_;
    mutable int32_t solidKey_;
    mutable std::size_t index_ = 0;
};

// Holds the edge handles of a loop as they were when the list was made. Item is 1-based, and each
// edge it makes starts with this solid as its hint.
class SimSolidLoopEdges : public korven::ISolidLoopEdges, public DocumentBound {
public:
    SimSolidLoopEdges(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                      std::vector<int32_t> edges, int32_t solidKey)
        : DocumentBound(std::move(core), std::move(document)), edges_(std::move(edges)),
          solidKey_(solidKey) {}
    int32_t Count() override {
        core_->enter("ISolidLoopEdges.Count");
        return static_cast<int32_t>(edges_.size());
    }
    Ref<korven::ISolidEdge> Item(int32_t index) override {
        core_->enter("ISolidLoopEdges.Item", index);
        if (index < 1 || index > static_cast<int32_t>(edges_.size()))
            raiseHostError(kErrHostInvalidArg,
                           "ISolidLoopEdges.Item: no edge " + std::to_string(index));
        return std::make_shared<SimSolidEdge>(core_, document_, edges_[index - 1], solidKey_);
    }

private:
    std::vector<int32_t> edges_;
    int32_t solidKey_;
};

// Names a loop by its face handle and a 1-based loop number. The face is found again on every
// Edges call.
class SimSolidLoop : public korven::ISolidLoop, public DocumentBound {
public:
    SimSolidLoop(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document, int32_t face,
                 int32_t loop, int32_t solidKey = 0, std::size_t index = 0)
        : DocumentBound(std::move(core), std::move(document)), face_(face), loop_(loop),
          solidKey_(solidKey), index_(index) {}
    Ref<korven::ISolidLoopEdges> Edges() override {
        core_->enter("ISolidLoop.Edges");
        auto f = findHinted<FaceAt>(data(), face_, solidKey_, index_, &facePosition, &findFace);
        // A loop number above the face's current loop count means the loop is gone. Numbers come
        // only from Item (1 or more) or loopOfKey (nonzero remainder), so the lower bound holds.
        if (!f || loop_ > static_cast<int32_t>(f->face().loops.size()))
            gone("loop");
        return std::make_shared<SimSolidLoopEdges>(
            core_, document_, f->face().loops[static_cast<std::size_t>(loop_ - 1)], solidKey_);
    }
    // The negative key that loopOfKey decodes back to this face and loop.
    int32_t key() const { return loopKey(face_, loop_); }

private:
    int32_t face_, loop_;
    mutable int32_t solidKey_;
    mutable std::size_t index_;
};

// The loop count is fixed when the list is made. Item checks only against that count, and
// SimSolidLoop::Edges checks against the face's current loops later.
class SimSolidLoops : public korven::ISolidLoops, public DocumentBound {
public:
    SimSolidLoops(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document, int32_t face,
                  int32_t count, int32_t solidKey, std::size_t index)
        : DocumentBound(std::move(core), std::move(document)), face_(face), count_(count),
          solidKey_(solidKey), index_(index) {}
    int32_t Count() override {
        core_->enter("ISolidLoops.Count");
        return count_;
    }
    Ref<korven::ISolidLoop> Item(int32_t index) override {
        core_->enter("ISolidLoops.Item", index);
        if (index < 1 || index > count_)
            raiseHostError(kErrHostInvalidArg,
                           "ISolidLoops.Item: no loop " + std::to_string(index));
        return std::make_shared<SimSolidLoop>(core_, document_, face_, index, solidKey_, index_);
    }

private:
    int32_t face_, count_;
    int32_t solidKey_;
    std::size_t index_;
};

// Made with only a handle, so both hints start at 0 until the first lookup sets them.
class SimSolidFace : public korven::ISolidFace, public korven::ISolidEntity, public DocumentBound {
public:
    SimSolidFace(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                 int32_t handle)
        : DocumentBound(std::move(core), std::move(document)), handle_(handle) {}
    Ref<korven::ISolidLoops> Loops() override {
        core_->enter("ISolidFace.Loops");
        // The loops list receives the hints just updated by at(), so its loops start their search
        // at the found solid.
        const FaceAt f = at();
        return std::make_shared<SimSolidLoops>(core_, document_, handle_,
                                               static_cast<int32_t>(f.face().loops.size()),
                                               solidKey_, index_);
    }
    Ref<korven::ISurface> Surface() override {
        core_->enter("ISolidFace.Surface");
        const FaceAt f = at();
        // The kernel face may be null when no match is found. In that case the surface still
        // reports its type, but Normal raises an error.
        return std::make_shared<SimSurface>(core_, kernelFace(f.solid->solid, f.index),
                                            surfaceCode(f.face().surface));
    }
    void GetBoundingBox(const Ref<korven::ICoordinateFrame> &frame, Ref<korven::IGeoPoint> &minimum,
                        Ref<korven::IGeoPoint> &maximum) override {
        core_->enter("ISolidFace.GetBoundingBox");
        // Only frames made by this host are accepted. Any other frame, or none, raises an error.
        auto f = std::dynamic_pointer_cast<SimCoordinateFrame>(frame);
        if (!f)
            raiseHostError(kErrHostInvalidArg, "ISolidFace.GetBoundingBox: no frame given");
        const FaceAt at = this->at();
        const auto shape = measuredFace(at.solid->solid, at.index);
        const auto box = shape ? solidBox(shape, f->frame()) : std::nullopt;
        // A face with no kernel shape, or one whose box is empty, raises an error rather than
        // returning points.
        if (!box || box->isEmpty())
            raiseHostError(kErrHostFail, "The face has no geometry");
        writeBox(core_, *box, minimum, maximum);
    }
    int32_t Handle() override {
        core_->enter("ISolidEntity.Handle");
        return at().face().handle;
    }
    int32_t Id() override {
        core_->enter("ISolidEntity.Id");
        return static_cast<int32_t>(at().index) + 1;
    }
    int32_t Color() override {
        core_->enter("ISolidEntity.Color");
        const FaceAt f = at();
        // A negative face colour means the face has no colour of its own and shows its solid's
        // colour.
        return f.face().color >= 0 ? f.face().color : f.solid->color;
    }
    void setColor(int32_t value) override {
        core_->enterPut("ISolidEntity.Color", value);
        // Accepts only 24-bit values from 0 to 0xFFFFFF, so this setter cannot put a face back to
        // using its solid's colour.
        if (value < 0 || value > 0xFFFFFF)
            raiseHostError(kErrHostInvalidArg, "ISolidEntity.Color: not a colour");
        at().face().color = value;
    }
    int32_t handle() const { return handle_; }

private:
    FaceAt at() const {
        auto f = findHinted<FaceAt>(data(), handle_, solidKey_, index_, &facePosition, &findFace);
        if (!f)
            gone("face");
        return *f;
    }
    int32_t handle_;
    mutable int32_t solidKey_ = 0;
    mutable std::size_t index_ = 0;
};

// Holds face handles as they were when the list was made. Item builds a fresh face object each
// time, with no hint.
class SimSolidFaces : public korven::ISolidFaces, public DocumentBound {
public:
    SimSolidFaces(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                  std::vector<int32_t> faces)
        : DocumentBound(std::move(core), std::move(document)), faces_(std::move(faces)) {}
    int32_t Count() override {
        core_->enter("ISolidFaces.Count");
        return static_cast<int32_t>(faces_.size());
    }
    Ref<korven::ISolidFace> Item(int32_t index) override {
        core_->enter("ISolidFaces.Item", index);
        if (index < 1 || index > static_cast<int32_t>(faces_.size()))
            raiseHostError(kErrHostInvalidArg,
                           "ISolidFaces.Item: no face " + std::to_string(index));
        return std::make_shared<SimSolidFace>(core_, document_, faces_[index - 1]);
    }

private:
    std::vector<int32_t> faces_;
};

// --- geometric circles, ellipses and free-form curves

class SimGeoCircle : public korven::IGeoCircle, public korven::IGeometry {
public:
    // A circle given by its centre, its radius and two axes in its plane.
    SimGeoCircle(std::shared_ptr<HostCore> core, Xyz centre, double radius, Xyz u, Xyz v)
        : core_(std::move(core)), centre_(centre), radius_(radius), u_(u), v_(v) {}
    Ref<korven::IGeoPoint> CenterPoint() override {
        core_->enter("IGeoCircle.CenterPoint");
        return geoPoint(core_, centre_);
    }
    double Radius() override {
        core_->enter("IGeoCircle.Radius");
        return radius_;
    }
    Ref<korven::IVector> UAxis() override {
        core_->enter("IGeoCircle.UAxis");
        return vector(core_, u_);
    }
    Ref<korven::IVector> VAxis() override {
        core_->enter("IGeoCircle.VAxis");
        return vector(core_, v_);
    }
    int32_t GeometryType() override {
        core_->enter("IGeometry.GeometryType");
        return korven::krvGeometryTypeCircle;
    }
    Ref<korven::IGeometry> Clone() override {
        core_->enter("IGeometry.Clone");
        return std::make_shared<SimGeoCircle>(*this);
    }

private:
    std::shared_ptr<HostCore> core_;
    Xyz centre_;
    double radius_;
    Xyz u_, v_;
};

// An ellipse, full or a part of it, as IGeoEllipse or IGeoEllipticArc.
template <class Interface, int32_t Type>
class SimGeoConic : public Interface, public korven::IGeometry {
public:
    // name_ is the interface name, passed with each member name when entering a call. The
    // template's Type value is what GeometryType reports.
    SimGeoConic(std::shared_ptr<HostCore> core, EdgeCurve curve, const char *name)
        : core_(std::move(core)), c_(std::move(curve)), name_(name) {}
    Ref<korven::IGeoPoint> CenterPoint() override {
        core_->enterOf(name_, "CenterPoint");
        return geoPoint(core_, c_.center);
    }
    double MajorRadius() override {
        core_->enterOf(name_, "MajorRadius");
        return c_.major;
    }
    double MinorRadius() override {
        core_->enterOf(name_, "MinorRadius");
        return c_.minor;
    }
    Ref<korven::IVector> UAxis() override {
        core_->enterOf(name_, "UAxis");
        return vector(core_, c_.u);
    }
    Ref<korven::IVector> VAxis() override {
        core_->enterOf(name_, "VAxis");
        return vector(core_, c_.v);
    }
    int32_t GeometryType() override {
        core_->enter("IGeometry.GeometryType");
        return Type;
    }

protected:
    std::shared_ptr<HostCore> core_;
    EdgeCurve c_;
    const char *name_;
};

class SimGeoEllipse : public SimGeoConic<korven::IGeoEllipse, korven::krvGeometryTypeEllipse> {
public:
    SimGeoEllipse(std::shared_ptr<HostCore> core, EdgeCurve curve)
        : SimGeoConic(std::move(core), std::move(curve), "IGeoEllipse") {}
    // The copy shares the core and holds its own copy of the curve data.
    Ref<korven::IGeometry> Clone() override {
        core_->enter("IGeometry.Clone");
        return std::make_shared<SimGeoEllipse>(*this);
    }
};

class SimGeoEllipticArc
    : public SimGeoConic<korven::IGeoEllipticArc, korven::krvGeometryTypeEllipticArc> {
public:
    SimGeoEllipticArc(std::shared_ptr<HostCore> core, EdgeCurve curve)
        : SimGeoConic(std::move(core), std::move(curve), "IGeoEllipticArc") {}
    // Returns the curve's first and last parameters as stored.
    double StartAngle() override {
        core_->enter("IGeoEllipticArc.StartAngle");
        return c_.first;
    }
    double EndAngle() override {
        core_->enter("IGeoEllipticArc.EndAngle");
        return c_.last;
    }
    Ref<korven::IGeometry> Clone() override {
        core_->enter("IGeometry.Clone");
        return std::make_shared<SimGeoEllipticArc>(*this);
    }
};

// The largest distance of the curve between parameters a and b from the chord between its ends,
// sampled.
double chordDeviation(const opencascade::handle<Geom_BSplineCurve> &curve, double a, double b) {
    // Checks 15 interior points at equal parameter steps; for a = 0 and b = 1 these are 1/16 to
    // 15/16. Each point is measured to the chord segment: the projection is clamped to [0, 1], so
    // points beyond an end are measured to that end. A chord shorter than 1e-12 is measured from
    // the start point.
    const gp_Pnt p = curve->Value(a), q = curve->Value(b);
    const gp_Vec chord(p, q);
    const double len = chord.Magnitude();
    double worst = 0;
    constexpr int kSamples = 16;
    for (int i = 1; i < kSamples; ++i) {
        const gp_Pnt x = curve->Value(a + (b - a) * i / kSamples);
        const gp_Vec px(p, x);
        double d;
        if (len < 1e-12)
            d = px.Magnitude();
        else {
            const double t = std::clamp(px.Dot(chord) / (len * len), 0.0, 1.0);
            d = x.Distance(p.Translated(chord * t));
        }
        worst = std::max(worst, d);
    }
    return worst;
}

class SimGeoSpline : public korven::IGeoSpline, public korven::IGeometry {
public:
    SimGeoSpline(std::shared_ptr<HostCore> core, EdgeCurve curve)
        : core_(std::move(core)), c_(std::move(curve)) {}
    void Approximate(bool flag, double tolerance, int32_t option,
                     std::vector<Ref<korven::IGeometry>> &pieces) override {
        core_->enter("IGeoSpline.Approximate", flag, tolerance, option);
        // The negated test rejects zero, negative values and NaN. The earlier pieces are cleared
        // only after this check passes.
        if (!(tolerance > 0))
            raiseHostError(kErrHostInvalidArg,
                           "IGeoSpline.Approximate: the tolerance must be above 0");
        pieces.clear();
        try {
            const opencascade::handle<Geom_BSplineCurve> curve = bsplineOf(c_);
            // Halve every span whose chord strays more than half the tolerance (samples leave
            // the rest of the margin), down to a floor that ends it for curves with kinks.
            std::vector<std::pair<double, double>> todo{{c_.first, c_.last}}, done;
            // Spans are kept on a stack, and the left half is pushed last so it is taken first.
            // done therefore ends up in increasing parameter order, and the segments connect end
            // to end.
            while (!todo.empty()) {
                auto [a, b] = todo.back();
                todo.pop_back();
                if (chordDeviation(curve, a, b) > tolerance / 2 &&
                    b - a > 1e-9 * (c_.last - c_.first + 1)) {
                    todo.push_back({(a + b) / 2, b});
                    todo.push_back({a, (a + b) / 2});
                } else
                    done.push_back({a, b});
            }
            // Each kept span becomes one straight segment between the curve points at its two end
            // parameters.
            for (auto [a, b] : done)
                pieces.push_back(makeCurve(core_, geo::Segment{toPoint(toXyz(curve->Value(a))),
                                                               toPoint(toXyz(curve->Value(b)))}));
        } catch (const Standard_Failure &) {
            raiseHostError(kErrHostFail, "IGeoSpline.Approximate: the curve cannot be followed");
        }
    }
    int32_t GeometryType() override {
        core_->enter("IGeometry.GeometryType");
        return korven::krvGeometryTypeSpline;
    }
    Ref<korven::IGeometry> Clone() override {
        core_->enter("IGeometry.Clone");
        return std::make_shared<SimGeoSpline>(*this);
    }

private:
    std::shared_ptr<HostCore> core_;
    EdgeCurve c_;
};

} // namespace

// Copies the face handles at construction, so later changes to the solid's face list do not show
// in Faces.
SimSolidBody::SimSolidBody(std::shared_ptr<HostCore> core, const SolidData &solid,
                           std::weak_ptr<SimDocument> document)
    : core_(std::move(core)), shape_(solid.shape), document_(std::move(document)) {
    for (const auto &f : solid.faces)
        faces_.push_back(f.handle);
}

Ref<korven::ISolidFaces> SimSolidBody::Faces() {
    core_->enter("ISolidBody.Faces");
    // Faces raises an error once the document is gone. Otherwise it lists the handles copied at
    // construction.
    if (document_.expired())
        raiseHostError(kErrHostFail, "ISolidBody.Faces: the body belongs to no document");
    return faceList(core_, document_, faces_);
}

namespace {

// Uses the handle index when one is given. Otherwise it scans the list and returns the first entry
// with that handle.
template <class T>
std::optional<std::size_t> positionIn(const std::vector<T> &list, const HandleIndex *index,
                                      int32_t handle) {
    if (index)
        return index->find(list, handle);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].handle == handle)
            return i;
    return std::nullopt;
}

} // namespace

std::optional<std::size_t> facePosition(const SolidData &s, int32_t handle) {
    // The faster index exists only when the solid has a shape.
    return positionIn(s.faces, s.shape ? &s.shape->faceIndex : nullptr, handle);
}

std::optional<std::size_t> edgePosition(const SolidData &s, int32_t handle) {
    // The same lookup as facePosition, applied to edges.
    return positionIn(s.edges, s.shape ? &s.shape->edgeIndex : nullptr, handle);
}

std::optional<SolidPartIndex::At> SolidPartIndex::face(const std::vector<GraphicData> &graphics,
                                                       int32_t handle) const {
    return find(graphics, handle, true);
}

std::optional<SolidPartIndex::At> SolidPartIndex::edge(const std::vector<GraphicData> &graphics,
                                                       int32_t handle) const {
    return find(graphics, handle, false);
}

// Looks the handle up in the cached map, after an update that only takes in solids added since the
// last mark. A cached position is trusted only if it still names a solid graphic whose face or
// edge at that index has this handle. A stale entry triggers one full rebuild and a second lookup.
// A handle missing after the first update gives nullopt without a rebuild.
std::optional<SolidPartIndex::At> SolidPartIndex::find(const std::vector<GraphicData> &graphics,
                                                       int32_t handle, bool faces) const {
    auto holds = [&](const At &at) {
        if (at.graphic >= graphics.size())
            return false;
        const GraphicData &g = graphics[at.graphic];
        if (g.type != korven::krvGraphicTypeSolid)
            return false;
        return faces ? at.index < g.solid.faces.size() && g.solid.faces[at.index].handle == handle
                     : at.index < g.solid.edges.size() && g.solid.edges[at.index].handle == handle;
    };
    const State &s = index_.state;
    // map refers into the stored state, so it still shows the maps after update() changes them.
    const auto &map = faces ? s.faces : s.edges;
    update(graphics, false);
    auto it = map.find(handle);
    if (it == map.end())
        return std::nullopt;
    if (holds(it->second))
        return it->second;
    update(graphics, true);
    it = map.find(handle);
    if (it == map.end() || !holds(it->second))
        return std::nullopt;
    return it->second;
}

void SolidPartIndex::update(const std::vector<GraphicData> &graphics, bool anew) const {
    State &s = index_.state;
    const ListMark::Change change = anew ? ListMark::kOther : s.mark.since(graphics);
    // kSame means the graphics list has not changed since the last mark, so nothing is done.
    if (change == ListMark::kSame)
        return;
    // For any other change the scan starts at the previous size and takes in only graphics added
    // since.
    std::size_t from = s.mark.size;
    if (change == ListMark::kOther) {
        s.faces.clear();
        s.edges.clear();
        from = 0;
    }
    for (std::size_t g = from; g < graphics.size(); ++g) {
        if (graphics[g].type != korven::krvGraphicTypeSolid)
            continue;
        const SolidData &solid = graphics[g].solid;
        // The first of a repeated handle, as a walk over the solids finds.
        for (std::size_t i = 0; i < solid.faces.size(); ++i)
            s.faces.try_emplace(solid.faces[i].handle, At{g, i});
        for (std::size_t i = 0; i < solid.edges.size(); ++i)
            s.edges.try_emplace(solid.edges[i].handle, At{g, i});
    }
    // Records the current list so the next call can tell what has changed.
    s.mark.mark(graphics);
}

std::optional<FaceAt> findFace(DocumentData &d, int32_t handle) {
    // Non-positive values are never face handles. Negative ones are loop keys from loopKey.
    if (handle <= 0)
        return std::nullopt;
    auto at = d.solidParts.face(d.graphics, handle);
    if (!at)
        return std::nullopt;
    return FaceAt{&d.graphics[at->graphic], at->index};
}

// Unlike findFace, zero and negative handles are passed on to the lookup.
std::optional<EdgeAt> findEdge(DocumentData &d, int32_t handle) {
    auto at = d.solidParts.edge(d.graphics, handle);
    if (!at)
        return std::nullopt;
    return EdgeAt{&d.graphics[at->graphic], at->index};
}

int32_t loopKey(int32_t faceHandle, int32_t loop) {
    // With M = kMaxLoops + 1, face 3 and loop 2 give -(3M + 2). The loop must be from 1 to
    // kMaxLoops for the key to decode back.
    return -(faceHandle * (kMaxLoops + 1) + loop);
}

// Decodes a loop key. For k = 3M + 2 it returns (k / M, k % M) = (3, 2). Non-negative keys and
// remainders of 0 are not loop keys.
std::optional<std::pair<int32_t, int32_t>> loopOfKey(int32_t key) {
    if (key >= 0)
        return std::nullopt;
    const int32_t k = -key;
    if (k % (kMaxLoops + 1) == 0)
        return std::nullopt;
    return std::pair{k / (kMaxLoops + 1), k % (kMaxLoops + 1)};
}

bool isSolidPartKey(DocumentData &d, int32_t key) {
    // A loop key is valid while its face exists and has at least that many loops. Any other key
    // must be a face handle.
    if (auto loop = loopOfKey(key)) {
        auto f = findFace(d, loop->first);
        return f && loop->second <= static_cast<int32_t>(f->face().loops.size());
    }
    return findFace(d, key).has_value();
}

Ref<korven::ISolidFace> faceObject(const std::shared_ptr<HostCore> &core,
                                   const std::weak_ptr<SimDocument> &document, int32_t handle) {
    return std::make_shared<SimSolidFace>(core, document, handle);
}

Ref<korven::IUnknown> solidPartObject(const std::shared_ptr<HostCore> &core,
                                      const std::weak_ptr<SimDocument> &document, int32_t key) {
    // Gives null when the document is gone or the key names no current face or loop. The objects
    // it makes start with no hints.
    auto doc = document.lock();
    if (!doc || !isSolidPartKey(doc->data(), key))
        return nullptr;
    if (auto loop = loopOfKey(key))
        return std::make_shared<SimSolidLoop>(core, document, loop->first, loop->second);
    return std::make_shared<SimSolidFace>(core, document, key);
}

// The reverse of solidPartObject: a face gives its handle and a loop its negative key. Any other
// object gives 0.
int32_t keyOfSolidPart(const Ref<korven::IUnknown> &object) {
    if (auto f = std::dynamic_pointer_cast<SimSolidFace>(object))
        return f->handle();
    if (auto l = std::dynamic_pointer_cast<SimSolidLoop>(object))
        return l->key();
    return 0;
}

Ref<korven::ISolidFaces> faceList(const std::shared_ptr<HostCore> &core,
                                  const std::weak_ptr<SimDocument> &document,
                                  std::vector<int32_t> handles) {
    return std::make_shared<SimSolidFaces>(core, document, std::move(handles));
}

Ref<korven::IGeometry> edgeGeometry(const std::shared_ptr<HostCore> &core, const BrepEdge &edge) {
    const ChainElement &c = edge.curve;
    // The circle's radius is the distance from the centre to the start point. U points from the
    // centre to the start, and V is the unit normal crossed with U.
    if (edge.kind == "circle") {
        const Xyz u = unit(c.start - c.center);
        return std::make_shared<SimGeoCircle>(core, c.center, length(c.start - c.center), u,
                                              cross(unit(c.normal), u));
    }
    // Ellipses and elliptic arcs need the whole-curve data. A spline also needs poles. Without
    // these the edge falls back to the segment below.
    if (edge.whole && edge.kind == "ellipse")
        return std::make_shared<SimGeoEllipse>(core, *edge.whole);
    if (edge.whole && edge.kind == "ellipticArc")
        return std::make_shared<SimGeoEllipticArc>(core, *edge.whole);
    if (edge.whole && edge.kind == "spline" && !edge.whole->poles.empty())
        return std::make_shared<SimGeoSpline>(core, *edge.whole);
    // A curve the kernel could not describe is followed by the segment between its ends.
    return makeCurve(core, toPiece(c));
}

} // namespace hostsim
