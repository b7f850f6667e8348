#pragma once
// The stretches of a solid that cross features reach, and the planes through a turning axis that
// trace them between their cross features.

#include "host_sim/turned_face_points.h"
#include "host_sim/turning_angles.h"

#include <cstddef>
#include <vector>

namespace hostsim::turning {

// A stretch along the axis that cross features reach: the full plane over it, and points of
// its cross features' edges carried about the axis into the half plane, which the silhouette
// must hold.
struct Stretch {
    TopoDS_Face across;
    std::vector<gp_Pnt> probes;
    bool traced = false;
    std::vector<double> angles = {}; // each probe's angle about the axis before it was carried
};

// A probe of a stretch that the sections do not hold yet: where along the axis it lies, how far
// from it and at which angle about it, and the stretch it belongs to.
struct Unheld {
    double x, radius, angle;
    std::size_t stretch = 0;
};

// An angle of a full plane through the axis and the stretch that asks for its section.
struct Asked {
    double angle;
    std::size_t stretch;
};

// Angles of full planes through the axis (from 0 to a half turn) that cross the untraced
// stretches where their cross features leave the turned faces whole: at every position along a
// stretch where some angle meets no rim of a cross feature on a face the same at every angle
// (a turned face, a plane across the axis), one of these angles does, so the sections there reach
// the turned faces and show where the material reaches at some angle, however the part is turned
// about the axis. A full plane that meets no rim over the whole stretch comes first (holes through
// the axis at one position, with room between them); then, position by position, one that meets
// no rim from there to an end of the stretch, which the cross features do not reach, so that it
// runs outside them rather than inside a hole or a keyway; where rims lie towards both ends, one
// that meets none there and that a probe there, carried about the axis to it, finds on a turned
// face. Without probes, the angles of the first kind, each once and for every stretch (stretch
// 0); with them, those the probes' stretches ask for beyond these, each with the stretch that
// asks. points tells which points lie on the shape's turned faces, and remembers them for the next
// call.
std::vector<Asked> planesInGaps(const SolidShape &shape, const gp_Ax1 &axis,
                                const geo::Frame &plane,
                                const std::vector<std::pair<double, double>> &spans,
                                const std::vector<Stretch> &stretches,
                                const std::vector<Unheld> *at, TurnedFacePoints &points);

} // namespace hostsim::turning
