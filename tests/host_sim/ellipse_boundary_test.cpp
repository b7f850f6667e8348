// A circle or arc whose axes were set to an ellipse's proportion is that ellipse wherever the
// host uses it: the boundary features of faces that tilted holes cut follow the kernel's edges,
// and the drawn element measures and draws as the ellipse.
#include "geometry_tools/geometry_tools.h"
#include "host_sim/doc_geometry.h"
#include "host_sim/solid_shape.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/drawn_objects.h"
#include "korven/geometry.h"
#include "tests/geometry_tools/geometry_tool_fixture.h"

#include <BRepAdaptor_Curve.hxx>
#include <Extrema_ExtPC.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Ellipse.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Elips.hxx>

#include <cmath>

#undef Handle

namespace {

using hostsim::Xyz;
using korven::Obj;

// A plate 100 x 60 x 20 with a hole of radius 5 whose axis leans 15 degrees towards +y.
const char *kTiltedHole = R"({"machineType": 2, "graphics": [
  {"key": 1, "type": 10, "name": "Plate", "solid": {"cut": [
    {"box": {"min": [0, 0, 0], "max": [100, 60, 20]}},
    {"cylinder": {"base": [50, 30, -10], "radius": 5, "height": 45,
                  "axis": [0, 0.25881904510252074, 0.9659258262890683]}}]}}]})";

// The same plate with a hole of radius 5 leaning towards +x near the side x = 100, which it
// breaks out of below the top.
const char *kBreakingOut = R"({"machineType": 2, "graphics": [
  {"key": 1, "type": 10, "name": "Plate", "solid": {"cut": [
    {"box": {"min": [0, 0, 0], "max": [100, 60, 20]}},
    {"cylinder": {"base": [90, 30, -10], "radius": 5, "height": 45,
                  "axis": [0.3, 0, 0.9539392014169456]}}]}}]})";

class EllipseBoundary : public geotest::GeometryToolTest {
protected:
    const hostsim::SolidData &plate() { return doc->data().findGraphic(1)->solid; }
    // The plane face through origin with that outward normal.
    const hostsim::BrepFace &face(Xyz normal, Xyz origin) {
        for (const auto &f : plate().faces)
            if (f.surface == "plane" && hostsim::length(f.normal - normal) < 1e-9 &&
                std::abs(hostsim::dot(f.origin - origin, normal)) < 1e-9)
                return f;
        ADD_FAILURE() << "no such face";
        return plate().faces.front();
    }
    // The kernel's edges that lie in the face's plane.
    std::vector<BRepAdaptor_Curve> kernelEdges(const hostsim::BrepFace &f) {
        std::vector<BRepAdaptor_Curve> out;
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(plate().shape->shape, TopAbs_EDGE, edges);
        for (int i = 1; i <= edges.Extent(); ++i) {
            BRepAdaptor_Curve c(TopoDS::Edge(edges(i)));
            bool inPlane = true;
            for (int n = 0; n <= 8 && inPlane; ++n) {
                const gp_Pnt p =
                    c.Value(c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * n / 8);
                inPlane =
                    std::abs(hostsim::dot(Xyz{p.X(), p.Y(), p.Z()} - f.origin, f.normal)) < 1e-7;
            }
            if (inPlane)
                out.push_back(c);
        }
        return out;
    }
    std::vector<hostsim::ChainElement> madeElements() {
        std::vector<hostsim::ChainElement> out;
        for (std::size_t p : doc->data().graphicsOfType(korven::krvGraphicTypeFeatureChain))
            for (const auto &e : doc->data().graphics[p].chain)
                out.push_back(e);
        return out;
    }
};

double distanceTo(const BRepAdaptor_Curve &c, const gp_Pnt &p) {
    double best =
        std::min(p.Distance(c.Value(c.FirstParameter())), p.Distance(c.Value(c.LastParameter())));
    Extrema_ExtPC ext(p, c);
    if (ext.IsDone())
        for (int i = 1; i <= ext.NbExt(); ++i)
            best = std::min(best, std::sqrt(ext.SquareDistance(i)));
    return best;
}

} // namespace

// Command 15 on faces bounded by ellipses and their parts: every point of the features lies
// within the approximation tolerance of the kernel's edges of the face, and every point of those
// edges within it of the features.
TEST_F(EllipseBoundary, FeaturesFollowTheKernelsEdges) {
    struct Case {
        const char *name;
        const char *document;
        Xyz normal, origin; // of the face selected
    };
    const Case cases[] = {
        {"the top around a tilted hole", kTiltedHole, {0, 0, 1}, {0, 0, 20}},
        {"the bottom around a tilted hole", kTiltedHole, {0, 0, -1}, {0, 0, 0}},
        {"the top where a hole breaks out of the side", kBreakingOut, {0, 0, 1}, {0, 0, 20}},
        {"the side a hole breaks out of", kBreakingOut, {1, 0, 0}, {100, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openJson(c.document);
        const double tol = host->configuration()->values().IConfiguration.ApproximationTolerance;
        const hostsim::BrepFace &f = face(c.normal, c.origin);
        const auto edges = kernelEdges(f);
        ASSERT_FALSE(edges.empty());
        doc->select({f.handle});
        olvek::CreateFaceBoundaryFeatures();
        const auto made = madeElements();
        ASSERT_FALSE(made.empty());
        double worst = 0;
        for (const auto &e : made) {
            const auto piece = hostsim::toPiece(e);
            for (int n = 0; n <= 16; ++n) {
                const auto p = hostsim::geo::pointAt(piece, n / 16.0);
                double best = 1e300;
                for (const auto &edge : edges)
                    best = std::min(best, distanceTo(edge, gp_Pnt(p.x, p.y, p.z)));
                worst = std::max(worst, best);
            }
        }
        EXPECT_LE(worst, tol + 1e-9) << "a feature strays from the face's edges";
        worst = 0;
        for (const auto &edge : edges)
            for (int n = 0; n <= 64; ++n) {
                const gp_Pnt q =
                    edge.Value(edge.FirstParameter() +
                               (edge.LastParameter() - edge.FirstParameter()) * n / 64);
                double best = 1e300;
                for (const auto &e : made)
                    best = std::min(
                        best,
                        hostsim::geo::project(hostsim::toPiece(e), {q.X(), q.Y(), q.Z()}).distance);
                worst = std::max(worst, best);
            }
        EXPECT_LE(worst, tol + 1e-9) << "an edge of the face has no feature along it";
    }
}

// An arc drawn with the axes a converter gives an elliptical arc (U unit, V shortened to the
// proportion) measures and ends as that elliptical arc.
TEST_F(EllipseBoundary, ADrawnArcWithShortenedVIsItsEllipse) {
    struct Case {
        const char *name;
        double start, end; // angles
        Xyz u, v;          // as set, V carrying minor / major
    };
    const double k = 1 / std::sqrt(2.0);
    const Case cases[] = {
        {"half an ellipse 10 by 4 in XY", -M_PI / 2, M_PI / 2, {1, 0, 0}, {0, 0.4, 0}},
        {"a quarter of a tilted ellipse 10 by 7.07", 0.3, 0.3 + M_PI / 2, {k, 0, k}, {0, k, 0}},
        {"the whole of a flat ellipse 10 by 1", 0, 2 * M_PI, {0, 1, 0}, {-0.1, 0, 0}},
    };
    openJson(R"({"machineType": 2, "graphics": []})");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Xyz centre{3, -2, 5};
        auto arc =
            Obj(doc->Arcs()).Add(doc->GetPoint(centre.x, centre.y, centre.z), 10, c.start, c.end);
        arc->setUx(c.u.x);
        arc->setUy(c.u.y);
        arc->setUz(c.u.z);
        arc->setVx(c.v.x);
        arc->setVy(c.v.y);
        arc->setVz(c.v.z);
        arc->setStartAngle(c.start);
        arc->setEndAngle(c.end);
        const auto at = [&](double t) {
            return centre + c.u * (10 * std::cos(t)) + c.v * (10 * std::sin(t));
        };
        const double minor = 10 * hostsim::length(c.v);
        opencascade::handle<Geom_Ellipse> oracle = new Geom_Ellipse(
            gp_Elips(gp_Ax2(gp_Pnt(centre.x, centre.y, centre.z),
                            gp_Dir(c.u.y * c.v.z - c.u.z * c.v.y, c.u.z * c.v.x - c.u.x * c.v.z,
                                   c.u.x * c.v.y - c.u.y * c.v.x),
                            gp_Dir(c.u.x, c.u.y, c.u.z)),
                     10, minor));
        const double want =
            GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(oracle, c.start, c.end), 1e-12);
        auto curve = korven::query<korven::ICurve>(arc);
        ASSERT_TRUE(curve);
        EXPECT_NEAR(curve->Length(), want, 1e-9);
        auto xyz = [](const korven::Ref<korven::IGeoPoint> &p) {
            return Xyz{p->X(), p->Y(), p->Z()};
        };
        EXPECT_LT(hostsim::length(xyz(curve->ExtremityPoint(korven::krvCurveExtremityStart)) -
                                  at(c.start)),
                  1e-9);
        EXPECT_LT(
            hostsim::length(xyz(curve->ExtremityPoint(korven::krvCurveExtremityEnd)) - at(c.end)),
            1e-9);
        EXPECT_LT(hostsim::length(xyz(curve->ExtremityPoint(korven::krvCurveExtremityMiddle)) -
                                  at((c.start + c.end) / 2)),
                  1e-9);
        auto start = Obj(arc).Extremity(korven::krvExtremityStart);
        EXPECT_LT(hostsim::length(Xyz{start->X(), start->Y(), start->Z()} - at(c.start)), 1e-9);
    }
}
