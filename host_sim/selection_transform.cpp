// Scaling and turning the members of a selection set: drawn geometry, features and solids.
#include "host_sim/doc_geometry.h"
#include "host_sim/doc_objects.h"
#include "host_sim/document.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/lathe_stock.h"
#include "host_sim/simulation_parts.h"
#include "host_sim/solid_model.h"
#include "korven/constants.h"

#include <algorithm>
#include <cmath>

namespace hostsim {

namespace {

// Formats numbers for the call log and error messages.
std::string number(double v) {
    return korven::realToText(v);
}

// Takes the element by value and returns the transformed copy.
ChainElement transformed(ChainElement e, const Similarity &t) {
    e.start = t.point(e.start);
    e.end = t.point(e.end);
    e.center = t.point(e.center);
    // The normal is only turned, never scaled.
    e.normal = t.turned(e.normal);
    // The axes turn and keep their proportion (an ellipse's among them): the radius, taken from
    // the moved points, carries the scale once.
    const double perSize = 1 / std::abs(t.factor);
    if (e.axisU)
        e.axisU = t.vector(*e.axisU) * perSize;
    if (e.axisV)
        e.axisV = t.vector(*e.axisV) * perSize;
    // The zero-angle direction is brought back to unit length.
    if (e.angleZero)
        e.angleZero = unit(t.vector(*e.angleZero));
    return e;
}

// Moves every point, turns a line's direction, and scales radius, diameter and depth by the
// absolute factor. A factor of -2 doubles each one.
void transformGraphic(GraphicData &g, const Similarity &t) {
    for (auto &e : g.chain)
        e = transformed(std::move(e), t);
    if (g.chainStart)
        g.chainStart = t.point(*g.chainStart);
    for (auto &p : g.points)
        p = t.point(p);
    // Only a line keeps a direction that needs turning.
    if (g.type == korven::krvGraphicTypeLine)
        g.direction = unit(t.vector(g.direction));
    const double size = std::abs(t.factor);
    g.radius *= size;
    g.diameter *= size;
    g.depth *= size;
    transformSolid(g.solid, t);
}

// The segment of a drawn or transient segment.
std::optional<ChainElement> segmentOf(const korven::Ref<korven::IUnknown> &object) {
    // A drawn object counts only when it is a segment with exactly one chain element.
    if (auto drawn = std::dynamic_pointer_cast<SimGraphicObject>(object)) {
        const GraphicData &g = drawn->graphic();
        if (g.type == korven::krvGraphicTypeSegment && g.chain.size() == 1)
            return g.chain.front();
        return std::nullopt;
    }
    // Any other object counts only as a straight transient chain element; arcs are refused.
    auto e = chainElementOf(object);
    if (e && e->arc)
        return std::nullopt;
    return e;
}

} // namespace

void SimSelectionSet::Scale(const korven::Ref<korven::IUnknown> &point, double factor, bool flag) {
    core_->enter("ISelectionSet.Scale",
                 "<point>, " + number(factor) + ", " + (flag ? "True" : "False"));
    const auto p = positionOf(point);
    if (!p)
        raiseHostError(kErrHostInvalidArg, "ISelectionSet.Scale: no point given");
    // A factor of 0 or a non-finite factor is refused. A negative factor is accepted, and sizes
    // use its absolute value.
    if (factor == 0 || !std::isfinite(factor))
        raiseHostError(kErrHostInvalidArg,
                       "ISelectionSet.Scale: the factor " + number(factor) + " is no scale");
    const Similarity t = Similarity::scaling(*p, factor);
    // Passes 0 where Rotate passes its copies count. Each graphic and each chain element gets the
    // same scaling about the point.
    moveMembers(
        0, false, "ISelectionSet.Scale",
        [&](GraphicData &g, int32_t) {
            transformGraphic(g, t);
            return true;
        },
        [&](ChainElement e) { return transformed(std::move(e), t); });
}

void SimSelectionSet::Rotate(const korven::Ref<korven::IUnknown> &axis, double angle,
                             int16_t copies) {
    core_->enter("ISelectionSet.Rotate",
                 "<axis>, " + number(angle) + ", " + std::to_string(copies));
    if (!std::isfinite(angle))
        raiseHostError(kErrHostInvalidArg, "ISelectionSet.Rotate: the angle is not finite");
    // A point as the axis means a turn about the z direction through that point.
    Xyz through, along{0, 0, 1};
    if (const auto p = positionOf(axis)) {
        through = *p;
    } else if (const auto s = segmentOf(axis)) {
        through = s->start;
        along = s->end - s->start;
        // A segment shorter than the length tolerance has no direction to turn about.
        if (length(along) < geo::kLengthEps)
            raiseHostError(kErrHostInvalidArg, "ISelectionSet.Rotate: the segment has no length");
    } else {
        raiseHostError(kErrHostInvalidArg, "ISelectionSet.Rotate: neither a point nor a segment");
    }
    moveMembers(
        copies, false, "ISelectionSet.Rotate",
        [&](GraphicData &g, int32_t k) {
            // The turn is the angle times the k that moveMembers supplies, so an angle of 30 with
            // k of 2 turns by 60.
            transformGraphic(g, Similarity::rotation(through, along, angle * k));
            return true;
        },
        [&](ChainElement e) {
            // A chain element is always turned by the angle once.
            return transformed(std::move(e), Similarity::rotation(through, along, angle));
        });
}

} // namespace hostsim
