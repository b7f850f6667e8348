#pragma once
// The faces of a solid as triangles, for drawing faces that have colours of their own.
#include "host_sim/document_data.h"

#include <array>
#include <vector>

namespace hostsim {

struct FaceTriangle {
    std::array<Xyz, 3> corners;
    int32_t color = -1; // the face's own colour; -1 for a face in the solid's colour
};

// Every face of the solid as triangles within deflection (model units) of it, each with its
// face's own colour; nothing when no face has a colour of its own.
std::vector<FaceTriangle> colouredFaceTriangles(const SolidData &s, double deflection);

} // namespace hostsim
