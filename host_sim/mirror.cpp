// Mirroring a selection set about a line, and the transient line a mirror is given.
#include "host_sim/doc_geometry.h"
#include "host_sim/doc_objects.h"
#include "host_sim/document.h"
#include "host_sim/lathe_stock.h"
#include "host_sim/simulation_parts.h"
#include "host_sim/solid_model.h"
#include "korven/constants.h"
#include "korven/drawn_objects.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hostsim {

namespace {

std::string number(double v) {
    return korven::realToText(v);
}

// An unbounded line that is not part of the document.
class SimTransientLine : public korven::ILine {
public:
    SimTransientLine(std::shared_ptr<HostCore> core, Xyz point, Xyz direction)
        : core_(std::move(core)), point_(point), direction_(direction) {}
    double X() override { return read("ILine.X", point_.x); }
    double Y() override { return read("ILine.Y", point_.y); }
    double Z() override { return read("ILine.Z", point_.z); }
    double DirectionX() override { return read("ILine.DirectionX", direction_.x); }
    double DirectionY() override { return read("ILine.DirectionY", direction_.y); }
    double DirectionZ() override { return read("ILine.DirectionZ", direction_.z); }

private:
    double read(const char *member, double value) {
        core_->enter(member);
        return value;
    }
    std::shared_ptr<HostCore> core_;
    Xyz point_, direction_;
};

// The reflection in the plane through a point with the unit normal m.
struct Reflection {
    Xyz origin, m;
    Xyz point(Xyz p) const { return p - m * (2 * dot(p - origin, m)); }
    Xyz vector(Xyz v) const { return v - m * (2 * dot(v, m)); }
};

// A reflected arc runs the other way round its reflected normal. Inside a chain the element
// keeps its direction, so its normal is turned; a drawn arc keeps running counterclockwise about
// the reflected normal, so its ends swap. The host chooses a circle's axes anew; an ellipse keeps
// its reflected axes, V turned about for a drawn arc so that its angles count the other way.
ChainElement mirrored(ChainElement e, const Reflection &r, bool keepDirection) {
    const bool ellipse = hostEllipseOf(e).has_value();
    e.start = r.point(e.start);
    e.end = r.point(e.end);
    e.center = r.point(e.center);
    if (e.arc) {
        e.normal = r.vector(e.normal);
        if (keepDirection)
            e.normal = e.normal * -1;
        else
            std::swap(e.start, e.end);
        if (ellipse) {
            e.axisU = r.vector(*e.axisU);
            e.axisV = r.vector(*e.axisV) * (keepDirection ? 1 : -1);
            if (e.angleZero)
                e.angleZero = r.vector(*e.angleZero);
        } else {
            e.axisU.reset();
            e.axisV.reset();
            e.angleZero.reset();
        }
    }
    return e;
}

bool isMirrored(int32_t type) {
    switch (type) {
    case korven::krvGraphicTypePoint:
    case korven::krvGraphicTypeLine:
    case korven::krvGraphicTypeCircle:
    case korven::krvGraphicTypeSegment:
    case korven::krvGraphicTypeArc:
    case korven::krvGraphicTypeFeatureChain:
    case korven::krvGraphicTypeSolid:
        return true;
    default:
        return false;
    }
}

void mirrorGraphic(GraphicData &g, const Reflection &r) {
    const bool chain = g.type == korven::krvGraphicTypeFeatureChain;
    for (auto &e : g.chain)
        e = mirrored(std::move(e), r, chain);
    if (g.chainStart)
        g.chainStart = r.point(*g.chainStart);
    for (auto &p : g.points)
        p = r.point(p);
    if (g.type == korven::krvGraphicTypeLine)
        g.direction = r.vector(g.direction);
    if (g.type == korven::krvGraphicTypeSolid)
        mirrorSolid(g.solid, r.origin, r.m);
}

} // namespace

korven::Ref<korven::ILine> SimDocument::GetLine(const korven::Ref<korven::IUnknown> &point,
                                                double dx, double dy, double dz) {
    core_->enter("IDocument.GetLine",
                 "<point>, " + number(dx) + ", " + number(dy) + ", " + number(dz));
    checkOpen();
    auto p = positionOf(point);
    if (!p)
        raiseHostError(kErrHostInvalidArg, "IDocument.GetLine: no point given");
    const Xyz direction{dx, dy, dz};
    requireFinite(*p, "IDocument.GetLine");
    requireFinite(direction, "IDocument.GetLine");
    if (length(direction) < geo::kLengthEps)
        raiseHostError(kErrHostInvalidArg, "IDocument.GetLine: the direction is the zero vector");
    return std::make_shared<SimTransientLine>(core_, *p, unit(direction));
}

void SimSelectionSet::Mirror(const korven::Ref<korven::IUnknown> &line, int32_t copies, bool flag) {
    core_->enter("ISelectionSet.Mirror",
                 "<line>, " + std::to_string(copies) + ", " + (flag ? "True" : "False"));
    auto axis = korven::query<korven::ILine>(line);
    if (!axis)
        raiseHostError(kErrHostInvalidArg, "ISelectionSet.Mirror: no line given");
    auto &d = data();
    const Xyz through{axis->X(), axis->Y(), axis->Z()};
    const Xyz along{axis->DirectionX(), axis->DirectionY(), axis->DirectionZ()};
    // The mirror plane holds the line and the normal of the plane the geometry is drawn in.
    const Xyz m = unit(cross(along, toXyz(activePlaneFrame(d).z)));
    if (length(m) < 0.5)
        raiseHostError(kErrHostInvalidArg,
                       "ISelectionSet.Mirror: the line stands upright on the work plane");
    const Reflection r{through, m};
    const std::vector<int32_t> keys = members();
    for (int32_t key : keys)
        if (const GraphicData *g = d.findGraphic(key);
            g && g->type == korven::krvGraphicTypeSolid && g->solid.shape &&
            g->solid.primitive.is_null())
            raiseHostError(kErrHostFail,
                           "ISelectionSet.Mirror: a solid given by its faces cannot be mirrored");
    moveMembers(
        copies, false, "ISelectionSet.Mirror",
        [&](GraphicData &g, int32_t) {
            if (!isMirrored(g.type))
                return false;
            mirrorGraphic(g, r);
            return true;
        },
        [&](ChainElement e) { return mirrored(std::move(e), r, true); });
}

} // namespace hostsim
