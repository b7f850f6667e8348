/*
 * Builds the triangles that fill a solid's faces, each triangle carrying its face's colour: each
 * kernel face is meshed on a copy, and its triangles are placed in the solid's space.
 */
#include "host_sim/solid_fill.h"

#include "host_sim/solid_shape.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>

#include <algorithm>

namespace hostsim {

std::vector<FaceTriangle> colouredFaceTriangles(const SolidData &s, double deflection) {
    std::vector<FaceTriangle> out;
    // With no kernel shape, or with no face given a colour of 0 or above, the list stays empty and
    // nothing is meshed.
    if (!s.shape || std::none_of(s.faces.begin(), s.faces.end(),
                                 [](const BrepFace &f) { return f.color >= 0; }))
        return out;
    for (std::size_t i = 0; i < s.faces.size(); ++i) {
        const TopoDS_Face kernel = kernelFace(s, i);
        if (kernel.IsNull())
            continue;
        // Meshed on a copy: a mesh kept on the solid's own faces would change what later
        // measurements of it read.
        const TopoDS_Face face = TopoDS::Face(BRepBuilderAPI_Copy(kernel).Shape());
        // A deflection of 0 or below still meshes, at 1e-4.
        BRepMesh_IncrementalMesh mesh(face, std::max(deflection, 1e-4));
        TopLoc_Location where;
        const opencascade::handle<Poly_Triangulation> t = BRep_Tool::Triangulation(face, where);
        if (t.IsNull())
            continue;
        // The triangulation's nodes are in the face's own frame; its location moves each corner to
        // where the face lies.
        const gp_Trsf move = where.Transformation();
        for (int n = 1; n <= t->NbTriangles(); ++n) {
            int a = 0, b = 0, c = 0;
            t->Triangle(n).Get(a, b, c);
            FaceTriangle tri;
            tri.color = s.faces[i].color;
            tri.corners = {toXyz(t->Node(a).Transformed(move)), toXyz(t->Node(b).Transformed(move)),
                           toXyz(t->Node(c).Transformed(move))};
            out.push_back(tri);
        }
    }
    return out;
}

} // namespace hostsim
