#pragma once
// Whether points lie on the faces of a solid that are the same at every angle about a turning
// axis, remembered for the points asked again.

#include "host_sim/turning_angles.h"

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace hostsim::turning {

class TurnedFacePoints {
public:
    TurnedFacePoints(const SolidShape &shape, const gp_Ax1 &axis) : shape_(shape), axis_(axis) {}

    // True when the point lies in or on a turned face (a turned face, a plane across the axis),
    // within kTurnedAxisTolerance.
    bool onTurnedFace(const gp_Pnt &p);

    // A face's boundary as chords in its surface's parameters, each wire a closed loop of them,
    // and how far the chords may be off it there.
    struct Chords {
        std::vector<std::pair<gp_Pnt2d, gp_Pnt2d>> pieces;
        double slack = 0;
    };

private:
    struct Face {
        TopoDS_Face face;
        Handle(Geom_Surface) surface;
        Bnd_Box box;
        std::optional<std::optional<Chords>> chords; // read when first needed
    };
    const SolidShape &shape_;
    gp_Ax1 axis_;
    std::optional<std::vector<Face>> faces_;
    std::map<std::tuple<double, double, double>, bool> seen_;
};

} // namespace hostsim::turning
