#pragma once
// The kernel's shape behind a SolidData; included by host_sim/solid_*.cpp only, so that the
// kernel's headers stay out of the rest of the build.
#include "host_sim/document_data.h"
// Before the kernel's headers, whose Handle macro would take ISolidEntity.Handle.
#include "korven/solids.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>

#include <BRepClass3d_SolidClassifier.hxx>
#include <Bnd_Box.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

namespace hostsim {

// Positions of a solid's faces or edges by their handles, built when first asked. A hit is
// checked against the list; a miss scans again only when the list is no longer the one indexed
// (a solid's lists are replaced whole, by new handles). A handle outside the range the list
// holds is told apart without a look-up, so that asking every solid of a document costs little.
class HandleIndex {
public:
    template <class T>
    std::optional<std::size_t> find(const std::vector<T> &list, int32_t handle) const {
        if (!builtFor(list))
            build(list);
        else if (handle < lo_ || handle > hi_)
            return std::nullopt;
        if (auto hit = lookup(list, handle))
            return hit;
        if (!positions_.count(handle))
            return std::nullopt;
        build(list);
        return lookup(list, handle);
    }

private:
    template <class T> void build(const std::vector<T> &list) const {
        positions_.clear();
        positions_.reserve(list.size());
        lo_ = INT32_MAX;
        hi_ = INT32_MIN;
        for (std::size_t i = 0; i < list.size(); ++i) {
            positions_.emplace(list[i].handle, i); // the first of a repeated handle
            lo_ = std::min(lo_, list[i].handle);
            hi_ = std::max(hi_, list[i].handle);
        }
        size_ = list.size();
        front_ = list.empty() ? 0 : list.front().handle;
        back_ = list.empty() ? 0 : list.back().handle;
    }
    template <class T>
    std::optional<std::size_t> lookup(const std::vector<T> &list, int32_t handle) const {
        auto it = positions_.find(handle);
        if (it == positions_.end() || it->second >= list.size() ||
            list[it->second].handle != handle)
            return std::nullopt;
        return it->second;
    }
    template <class T> bool builtFor(const std::vector<T> &list) const {
        return size_ == list.size() &&
               (list.empty() || (list.front().handle == front_ && list.back().handle == back_));
    }
    mutable std::unordered_map<int32_t, std::size_t> positions_;
    mutable std::size_t size_ = SIZE_MAX;
    mutable int32_t front_ = 0, back_ = 0, lo_ = 0, hi_ = -1;
};

struct SolidShape {
    TopoDS_Shape shape;
    // Read once when the shape is made, so that measuring it again costs no kernel work: the
    // edges, exact, when every face is a plane, cylinder or cone and every edge a line or
    // circle (then the shape reaches no further in any direction than its edges do).
    bool boundedByEdges = false;
    std::vector<ChainElement> edges;
    // The faces in the kernel's order, read once: finding a face by position then costs no walk
    // over the shape.
    std::vector<TopoDS_Face> faces;
    // What was measured on the shape, which never changes: its half sections and turning
    // silhouettes by the axes they were asked for (host_sim/solid_measure.cpp,
    // host_sim/turning_silhouette.cpp), and a classifier of points loaded once.
    struct Section {
        Xyz origin, axis, side;
        std::vector<std::vector<ChainElement>> chains;
    };
    mutable std::vector<Section> sections;
    struct Silhouette {
        Xyz origin, axis, side;
        std::vector<std::vector<ChainElement>> chains;
        bool onAxis = false;
    };
    mutable std::vector<Silhouette> silhouettes; // by the axes they were asked for
    mutable std::shared_ptr<BRepClass3d_SolidClassifier> classifier;
    mutable std::map<std::array<double, 3>, bool> outside; // points classified, and if out
    // A box around the shape (not the smallest): a point beyond it needs no classifier.
    mutable std::optional<Bnd_Box> bounds;
    mutable std::vector<std::shared_ptr<const SolidShape>> faceShapes; // by position, measured
    // The positions of the faces and edges of the solids that share this shape, which all have
    // the same lists.
    HandleIndex faceIndex, edgeIndex;
};

// The position of a face or an edge of the solid by its handle; none for a handle it does not
// have.
std::optional<std::size_t> facePosition(const SolidData &s, int32_t handle);
std::optional<std::size_t> edgePosition(const SolidData &s, int32_t handle);

// A shape ready to be measured.
std::shared_ptr<const SolidShape> measuredShape(TopoDS_Shape shape);

inline gp_Pnt toGp(Xyz p) {
    return gp_Pnt(p.x, p.y, p.z);
}
inline gp_Vec toGpVec(Xyz p) {
    return gp_Vec(p.x, p.y, p.z);
}
inline Xyz toXyz(const gp_Pnt &p) {
    return {p.X(), p.Y(), p.Z()};
}
inline Xyz toXyz(const gp_Vec &v) {
    return {v.X(), v.Y(), v.Z()};
}

// Faces and edges of the shape with handles from lastKey: edges first, then faces, each in the
// kernel's order.
void readTopology(SolidData &s, int32_t &lastKey);
// The same after the shape moved: geometry read again, handles kept.
void rereadTopology(SolidData &s);

// The shape turned and scaled by a primitive's "transform" (a 3 x 4 matrix, row by row).
TopoDS_Shape transformedByDescription(const TopoDS_Shape &shape, const Json &transform);

// The kernel's face of face index of the solid: by position for a solid the kernel built, by
// its corners for one written as its boundary (the kernel sews those in an order of its own).
// A null face when there is none.
TopoDS_Face kernelFace(const SolidData &s, std::size_t index);

// The edge of a chain element (a line, an arc or a full circle).
TopoDS_Shape edgeOf(const ChainElement &e);

// The kernel's B-spline of a free-form curve; raises the kernel's error when the curve's data
// make none.
opencascade::handle<Geom_BSplineCurve> bsplineOf(const EdgeCurve &c);
// The whole curve carried along by a move, turn, mirror or scale given as its map of points.
void moveWholeCurve(EdgeCurve &c, const std::function<Xyz(Xyz)> &point);

// The shape built from the faces and edges of the boundary form; raises with where.
TopoDS_Shape shapeFromBoundary(const SolidData &s, const std::string &where);

} // namespace hostsim
