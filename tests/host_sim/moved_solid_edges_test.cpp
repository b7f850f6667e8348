// A shaft with a cross hole, whose rims the kernel gives as B-splines, moved and turned: every
// edge the host hands out lies where the kernel's edge lies, on both cylinders, and the boundary
// features of the hole's wall follow the solid after its origin moved.
#include "geometry_tools/geometry_tools.h"
#include "host_sim/doc_geometry.h"
#include "host_sim/solid_model.h"
#include "host_sim/solid_shape.h"
#include "korven/constants.h"
#include "tests/geometry_tools/geometry_tool_fixture.h"
#include "wcs_stock/wcs_stock.h"

#include <BRepAdaptor_Curve.hxx>
#include <Extrema_ExtPC.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <functional>

#undef Handle

namespace {

using hostsim::Xyz;

// A shaft of radius 10 and length 60 along X with a hole of radius 3 through it along Z at
// x = 30.
const char *kCrossHole = R"({"machineType": 1, "graphics": [
  {"key": 1, "type": 10, "name": "Shaft", "solid": {"cut": [
    {"cylinder": {"base": [0, 0, 0], "axis": [1, 0, 0], "radius": 10, "height": 60}},
    {"cylinder": {"base": [30, 0, -15], "axis": [0, 0, 1], "radius": 3, "height": 30}}]}}]})";

struct Axis {
    Xyz point, direction;
    double distance(Xyz p) const {
        return hostsim::length(hostsim::cross(p - point, hostsim::unit(direction)));
    }
};

constexpr Axis kShaft{{0, 0, 0}, {1, 0, 0}};
constexpr Axis kHole{{30, 0, 0}, {0, 0, 1}};

double distanceTo(const BRepAdaptor_Curve &c, Xyz q) {
    const gp_Pnt p(q.x, q.y, q.z);
    double best =
        std::min(p.Distance(c.Value(c.FirstParameter())), p.Distance(c.Value(c.LastParameter())));
    Extrema_ExtPC ext(p, c);
    if (ext.IsDone())
        for (int i = 1; i <= ext.NbExt(); ++i)
            best = std::min(best, std::sqrt(ext.SquareDistance(i)));
    return best;
}

std::vector<BRepAdaptor_Curve> kernelEdges(const TopoDS_Shape &shape) {
    std::vector<BRepAdaptor_Curve> out;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i)
        out.emplace_back(TopoDS::Edge(edges(i)));
    return out;
}

class MovedSolidEdges : public geotest::GeometryToolTest {
protected:
    hostsim::SolidData &shaft() { return doc->data().findGraphic(1)->solid; }
};

// Each free-form edge the host keeps (its whole B-spline and its ends) lies on the kernel's own
// edges and on both cylinders where the transform put them.
TEST_F(MovedSolidEdges, FreeFormEdgesLieOnTheKernelsEdges) {
    using Apply = std::function<void(hostsim::SolidData &)>;
    const Xyz by{100, 5, -3};
    const auto turn = hostsim::Similarity::rotation({10, 0, 0}, {0, 1, 1}, 0.6);
    const auto move = [by](hostsim::SolidData &s) { hostsim::moveSolid(s, by); };
    const auto rotate = [turn](hostsim::SolidData &s) { hostsim::transformSolid(s, turn); };
    struct Case {
        const char *name;
        Apply apply;
        std::function<Xyz(Xyz)> point; // where the transform takes a point
        bool readBack;
    };
    const auto shifted = [by](Xyz p) { return p + by; };
    const auto turned = [turn](Xyz p) { return turn.point(p); };
    const Case cases[] = {
        {"in place", [](hostsim::SolidData &) {}, [](Xyz p) { return p; }, false},
        {"moved", move, shifted, false},
        {"turned", rotate, turned, false},
        {"moved, then turned", [&](hostsim::SolidData &s) { move(s), rotate(s); },
         [&](Xyz p) { return turned(shifted(p)); }, false},
        {"turned, then moved", [&](hostsim::SolidData &s) { rotate(s), move(s); },
         [&](Xyz p) { return shifted(turned(p)); }, false},
        {"moved, saved and read back", move, shifted, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openJson(kCrossHole);
        c.apply(shaft());
        hostsim::DocumentData again;
        const hostsim::SolidData *solid = &shaft();
        if (c.readBack) {
            again = hostsim::documentFromJson(hostsim::documentToJson(doc->data()));
            solid = &again.findGraphic(1)->solid;
        }
        const auto placed = [&](const Axis &a) {
            return Axis{c.point(a.point), c.point(a.point + a.direction) - c.point(a.point)};
        };
        const Axis shaftAxis = placed(kShaft), holeAxis = placed(kHole);
        const auto edges = kernelEdges(solid->shape->shape);
        int splines = 0;
        for (const hostsim::BrepEdge &e : solid->edges) {
            if (e.kind != "spline")
                continue;
            ASSERT_TRUE(e.whole);
            ++splines;
            const auto curve = hostsim::bsplineOf(*e.whole);
            std::vector<Xyz> points{e.curve.start, e.curve.end};
            for (int n = 0; n <= 16; ++n) {
                const gp_Pnt p =
                    curve->Value(e.whole->first + (e.whole->last - e.whole->first) * n / 16);
                points.push_back({p.X(), p.Y(), p.Z()});
            }
            for (Xyz p : points) {
                double best = 1e300;
                for (const auto &k : edges)
                    best = std::min(best, distanceTo(k, p));
                EXPECT_LT(best, 1e-6) << "off the kernel's edges";
                EXPECT_NEAR(shaftAxis.distance(p), 10, 1e-6) << "off the shaft's surface";
                EXPECT_NEAR(holeAxis.distance(p), 3, 1e-6) << "off the hole's wall";
            }
        }
        EXPECT_GE(splines, 2) << "the rims are the kernel's B-splines";
    }
}

// Command 16 puts the origin on the solid's lower corner, which moves the shaft by (0, 10, 10);
// command 15 on the hole's wall then gives its two rims on the moved hole, within the host's
// approximation tolerance, and along all of them.
TEST_F(MovedSolidEdges, BoundaryFeaturesOfTheHolesWallAfterTheOriginMoved) {
    openJson(kCrossHole);
    ui->expectForm("frm_WCSSet").click("opt_OriginOnSolid").click("opt_WCS(24)").click("btn_Ok");
    olvek::ShowFastStockDialog();
    const Axis shaftAxis{{0, 10, 10}, {1, 0, 0}}, holeAxis{{30, 10, 10}, {0, 0, 1}};
    const hostsim::BrepFace *wall = nullptr;
    for (const auto &f : shaft().faces)
        if (f.surface == "cylinder" && std::abs(f.radius - 3) < 1e-9)
            wall = &f;
    ASSERT_NE(wall, nullptr);
    // The origin goes to the corner of the solid's box, which the kernel gives within 1e-6.
    EXPECT_NEAR(holeAxis.distance(wall->origin), 0, 1e-6) << "the wall's axis moved with it";

    const double tol = host->configuration()->values().IConfiguration.ApproximationTolerance;
    doc->select({wall->handle});
    olvek::CreateFaceBoundaryFeatures();
    std::vector<hostsim::ChainElement> made;
    int chains = 0;
    for (std::size_t p : doc->data().graphicsOfType(korven::krvGraphicTypeFeatureChain)) {
        ++chains;
        for (const auto &e : doc->data().graphics[p].chain)
            made.push_back(e);
    }
    EXPECT_EQ(chains, 2) << "one chain for each rim";
    ASSERT_FALSE(made.empty());
    for (const auto &e : made)
        for (int n = 0; n <= 16; ++n) {
            const auto q = hostsim::geo::pointAt(hostsim::toPiece(e), n / 16.0);
            const Xyz p{q.x, q.y, q.z};
            EXPECT_NEAR(holeAxis.distance(p), 3, tol + 1e-6);
            EXPECT_NEAR(shaftAxis.distance(p), 10, tol + 1e-6);
        }
    // Along every edge of the wall the kernel gives, a feature.
    double worst = 0;
    for (const auto &edge : kernelEdges(shaft().shape->shape))
        for (int n = 0; n <= 64; ++n) {
            const gp_Pnt q = edge.Value(edge.FirstParameter() +
                                        (edge.LastParameter() - edge.FirstParameter()) * n / 64);
            const Xyz p{q.X(), q.Y(), q.Z()};
            if (std::abs(holeAxis.distance(p) - 3) > 1e-6 ||
                std::abs(shaftAxis.distance(p) - 10) > 1e-6)
                continue; // not a rim: the wall's seam, or an edge of the shaft
            double best = 1e300;
            for (const auto &e : made)
                best = std::min(
                    best, hostsim::geo::project(hostsim::toPiece(e), hostsim::toPoint(p)).distance);
            worst = std::max(worst, best);
        }
    EXPECT_LE(worst, tol + 1e-9) << "a rim has no feature along it";
}

} // namespace
