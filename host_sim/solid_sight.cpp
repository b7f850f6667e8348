// The edges of a solid as the graphics window shows them: hidden-line removal on the kernel.
#include "host_sim/solid_model.h"
#include "host_sim/solid_shape.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepLib.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Ax2.hxx>

namespace hostsim {

namespace {

constexpr double kTilt = 1e-5; // radians

void addPolylines(const TopoDS_Shape &part, double tolerance, std::vector<std::vector<Xyz>> &out) {
    if (part.IsNull())
        return;
    // The hidden-line edges come as curves in the view plane only.
    BRepLib::BuildCurves3d(part);
    for (TopExp_Explorer x(part, TopAbs_EDGE); x.More(); x.Next()) {
        BRepAdaptor_Curve c(TopoDS::Edge(x.Current()));
        const double first = c.FirstParameter(), last = c.LastParameter();
        std::vector<Xyz> line;
        if (c.GetType() == GeomAbs_Line) {
            line = {toXyz(c.Value(first)), toXyz(c.Value(last))};
        } else {
            GCPnts_QuasiUniformDeflection points(c, tolerance, first, last);
            if (points.IsDone() && points.NbPoints() >= 2)
                for (int i = 1; i <= points.NbPoints(); ++i)
                    line.push_back(toXyz(points.Value(i)));
            else
                line = {toXyz(c.Value(first)), toXyz(c.Value(last))};
        }
        out.push_back(std::move(line));
    }
}

} // namespace

SolidSight solidSight(const SolidData &s, const geo::Frame &frame, double tolerance) {
    SolidSight sight;
    if (!s.shape)
        return sight;
    try {
        Handle(HLRBRep_Algo) hlr = new HLRBRep_Algo();
        hlr->Add(s.shape->shape);
        // Seen exactly along a face (the sides of a part seen from the top), the kernel cannot
        // tell whether the face hides the edges it stands on; a turn of the view too small to
        // show in a picture settles it.
        const geo::Vec3 z = geo::normalise(frame.z + (0.6 * frame.x + 0.8 * frame.y) * kTilt);
        const geo::Vec3 x = geo::normalise(frame.x - z * geo::dot(frame.x, z));
        const gp_Ax2 axes(gp_Pnt(frame.origin.x, frame.origin.y, frame.origin.z),
                          gp_Dir(z.x, z.y, z.z), gp_Dir(x.x, x.y, x.z));
        hlr->Projector(HLRAlgo_Projector(axes));
        hlr->Update();
        hlr->Hide();
        HLRBRep_HLRToShape lines(hlr);
        // Sharp edges, silhouettes and the edges where faces meet tangentially (a fillet's).
        for (const TopoDS_Shape &part :
             {lines.VCompound(), lines.OutLineVCompound(), lines.Rg1LineVCompound()})
            addPolylines(part, tolerance, sight.visible);
        for (const TopoDS_Shape &part :
             {lines.HCompound(), lines.OutLineHCompound(), lines.Rg1LineHCompound()})
            addPolylines(part, tolerance, sight.hidden);
    } catch (const Standard_Failure &) {
        return {};
    }
    return sight;
}

} // namespace hostsim
