// Solids written as their faces and edges whose edges are ellipses, parts of ellipses and
// free-form curves: the kernel builds them, the host hands the curves out whole, and they survive
// a save, a move and a turn.
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "host_sim/solid_model.h"
#include "host_sim/solid_shape.h"
#include "korven/document.h"
#include "korven/solids.h"
#include "tests/support/host_fixture.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <cmath>

#undef Handle

namespace {

using hostsim::Xyz;
using korven::Obj;
using korven::Ref;

// A cylinder of radius 5 standing on z = 0, cut by the plane through (0, 0, 10) whose normal is
// (-1, 0, 1): the cut is an ellipse of radii 5 sqrt 2 (along (1, 0, 1)) and 5.
const char *kObliqueCut = R"({"edges": [
  {"handle": 101, "arc": {"center": [0, 0, 0], "start": [5, 0, 0], "end": [5, 0, 0]}},
  {"handle": 102, "ellipse": {"center": [0, 0, 10], "u": [1, 0, 1], "v": [0, 1, 0],
                              "major": 7.0710678118654755, "minor": 5}},
  {"handle": 103, "line": [[5, 0, 0], [5, 0, 15]]}],
 "faces": [
  {"handle": 104, "surface": "plane", "normal": [0, 0, -1], "origin": [0, 0, 0], "loops": [[101]]},
  {"handle": 105, "surface": "plane", "normal": [-1, 0, 1], "origin": [0, 0, 10],
   "loops": [[102]]},
  {"handle": 106, "surface": "cylinder", "normal": [0, 0, 1], "origin": [0, 0, 0], "radius": 5,
   "loops": [[101, 103, 102, 103]]}]})";

// The half y >= 0 of that cylinder, cut by the plane through (0, 0, 10) whose normal is
// (0, -1, 1): its top edge is the half of the ellipse from angle -pi/2 to pi/2.
const char *kSlantedHalf = R"({"edges": [
  {"handle": 111, "arc": {"center": [0, 0, 0], "start": [5, 0, 0], "end": [-5, 0, 0]}},
  {"handle": 112, "ellipticArc": {"center": [0, 0, 10], "u": [0, 1, 1], "v": [-1, 0, 0],
                                  "major": 7.0710678118654755, "minor": 5,
                                  "start": -1.5707963267948966, "end": 1.5707963267948966}},
  {"handle": 113, "line": [[5, 0, 0], [5, 0, 10]]},
  {"handle": 114, "line": [[-5, 0, 0], [-5, 0, 10]]},
  {"handle": 115, "line": [[-5, 0, 0], [5, 0, 0]]},
  {"handle": 116, "line": [[-5, 0, 10], [5, 0, 10]]}],
 "faces": [
  {"handle": 117, "surface": "plane", "normal": [0, 0, -1], "origin": [0, 0, 0],
   "loops": [[115, 111]]},
  {"handle": 118, "surface": "plane", "normal": [0, -1, 1], "origin": [0, 0, 10],
   "loops": [[116, 112]]},
  {"handle": 119, "surface": "cylinder", "normal": [0, 0, 1], "origin": [0, 0, 0], "radius": 5,
   "loops": [[111, 114, 112, 113]]},
  {"handle": 120, "surface": "plane", "normal": [0, -1, 0], "origin": [0, 0, 0],
   "loops": [[115, 113, 116, 114]]}]})";

// A quarter of a round bar of radius 5 and height 10 whose top rim came from a CAD system as
// the rational quadratic B-spline of the quarter circle.
const char *kQuarterRound = R"({"edges": [
  {"handle": 121, "arc": {"center": [0, 0, 0], "start": [5, 0, 0], "end": [0, 5, 0]}},
  {"handle": 122, "spline": {"degree": 2, "poles": [[5, 0, 10], [5, 5, 10], [0, 5, 10]],
                             "weights": [1, 0.7071067811865476, 1], "knots": [0, 1],
                             "multiplicities": [3, 3]}},
  {"handle": 123, "line": [[5, 0, 0], [5, 0, 10]]},
  {"handle": 124, "line": [[0, 5, 0], [0, 5, 10]]},
  {"handle": 125, "line": [[0, 0, 0], [5, 0, 0]]},
  {"handle": 126, "line": [[0, 0, 0], [0, 5, 0]]},
  {"handle": 127, "line": [[0, 0, 10], [5, 0, 10]]},
  {"handle": 128, "line": [[0, 0, 10], [0, 5, 10]]},
  {"handle": 129, "line": [[0, 0, 0], [0, 0, 10]]}],
 "faces": [
  {"handle": 130, "surface": "plane", "normal": [0, 0, -1], "origin": [0, 0, 0],
   "loops": [[125, 121, 126]]},
  {"handle": 131, "surface": "plane", "normal": [0, 0, 1], "origin": [0, 0, 10],
   "loops": [[127, 122, 128]]},
  {"handle": 132, "surface": "cylinder", "normal": [0, 0, 1], "origin": [0, 0, 0], "radius": 5,
   "loops": [[121, 124, 122, 123]]},
  {"handle": 133, "surface": "plane", "normal": [0, -1, 0], "origin": [0, 0, 0],
   "loops": [[125, 123, 127, 129]]},
  {"handle": 134, "surface": "plane", "normal": [-1, 0, 0], "origin": [0, 0, 0],
   "loops": [[126, 124, 128, 129]]}]})";

std::string documentOf(const std::string &solid) {
    return R"({"machineType": 2, "graphics": [{"key": 1, "type": 10, "name": "Part", "solid": )" +
           solid + "}]}";
}

double distance(Xyz a, Xyz b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

Xyz xyz(const Ref<korven::IGeoPoint> &p) {
    return {p->X(), p->Y(), p->Z()};
}
Xyz xyz(const Ref<korven::IVector> &v) {
    return {v->X(), v->Y(), v->Z()};
}

constexpr double kRoot2 = 1.4142135623730951;
constexpr double kHalfRoot2 = 0.7071067811865476;

struct Solid {
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    std::shared_ptr<hostsim::SimDocument> doc;
    explicit Solid(const std::string &solid) { doc = host->openDocumentText(documentOf(solid)); }
    hostsim::SolidData &data() { return doc->data().findGraphic(1)->solid; }
    // The geometry of the edge with that handle, as the face's loops hand it out.
    Ref<korven::IGeometry> edge(int32_t face, int32_t handle) {
        auto loops = Obj(korven::query<korven::ISolidFace>(doc->objectByKey(face))).Loops();
        for (int32_t l = 1; l <= loops->Count(); ++l) {
            auto edges = Obj(loops->Item(l)).Edges();
            for (int32_t e = 1; e <= edges->Count(); ++e)
                if (korven::query<korven::ISolidEntity>(edges->Item(e))->Handle() == handle)
                    return Obj(edges->Item(e)).Geometry();
        }
        ADD_FAILURE() << "no edge " << handle << " on face " << face;
        return nullptr;
    }
};

// What the kernel built: one valid solid of the volume the cut leaves.
TEST(SolidCurveEdges, TheKernelClosesTheSolid) {
    struct Case {
        const char *name;
        const char *solid;
        double volume;
        std::size_t faces;
    };
    const Case cases[] = {
        // 25 pi x 10: the slant takes off as much on one side as it adds on the other.
        {"an ellipse", kObliqueCut, 250 * M_PI, 3},
        // The half disc (12.5 pi) times 10, plus the wedge over it: the integral of y, 2/3 r^3.
        {"a part of an ellipse", kSlantedHalf, 125 * M_PI + 250.0 / 3, 4},
        {"a free-form curve", kQuarterRound, 62.5 * M_PI, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Solid s(c.solid);
        const TopoDS_Shape &shape = s.data().shape->shape;
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        GProp_GProps props;
        BRepGProp::VolumeProperties(shape, props);
        EXPECT_NEAR(std::abs(props.Mass()), c.volume, 1e-5 * c.volume);
        std::size_t faces = 0;
        for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next())
            ++faces;
        EXPECT_EQ(faces, c.faces);
        EXPECT_EQ(s.data().faces.size(), c.faces);
    }
}

TEST(SolidCurveEdges, AnEllipseIsHandedOutWhole) {
    Solid s(kObliqueCut);
    // Both faces it bounds hand out the same ellipse.
    for (int32_t face : {105, 106}) {
        auto g = s.edge(face, 102);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->GeometryType(), korven::krvGeometryTypeEllipse);
        auto e = korven::query<korven::IGeoEllipse>(g);
        ASSERT_TRUE(e);
        EXPECT_LT(distance(xyz(e->CenterPoint()), {0, 0, 10}), 1e-12);
        EXPECT_NEAR(e->MajorRadius(), 5 * kRoot2, 1e-12);
        EXPECT_NEAR(e->MinorRadius(), 5, 1e-12);
        EXPECT_LT(distance(xyz(e->UAxis()), {kHalfRoot2, 0, kHalfRoot2}), 1e-12);
        EXPECT_LT(distance(xyz(e->VAxis()), {0, 1, 0}), 1e-12);
    }
    // The kernel's edge is the same curve: every point on the cylinder and in the cut's plane.
    int ellipses = 0;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(s.data().shape->shape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        BRepAdaptor_Curve c(TopoDS::Edge(edges(i)));
        if (c.GetType() != GeomAbs_Ellipse)
            continue;
        ++ellipses;
        EXPECT_NEAR(c.Ellipse().MajorRadius(), 5 * kRoot2, 1e-9);
        EXPECT_NEAR(c.Ellipse().MinorRadius(), 5, 1e-9);
        for (int n = 0; n <= 16; ++n) {
            const gp_Pnt p =
                c.Value(c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * n / 16);
            EXPECT_NEAR(std::hypot(p.X(), p.Y()), 5, 1e-9);
            EXPECT_NEAR(p.Z() - p.X(), 10, 1e-9);
        }
    }
    EXPECT_EQ(ellipses, 1);
}

TEST(SolidCurveEdges, APartOfAnEllipseKeepsItsAngles) {
    Solid s(kSlantedHalf);
    auto g = s.edge(118, 112);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GeometryType(), korven::krvGeometryTypeEllipticArc);
    auto e = korven::query<korven::IGeoEllipticArc>(g);
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->StartAngle(), -M_PI / 2, 1e-12);
    EXPECT_NEAR(e->EndAngle(), M_PI / 2, 1e-12);
    EXPECT_NEAR(e->MajorRadius(), 5 * kRoot2, 1e-12);
    EXPECT_NEAR(e->MinorRadius(), 5, 1e-12);
    EXPECT_LT(distance(xyz(e->UAxis()), {0, kHalfRoot2, kHalfRoot2}), 1e-12);
    EXPECT_LT(distance(xyz(e->VAxis()), {-1, 0, 0}), 1e-12);
    // Its ends are where the flat side meets the top.
    const hostsim::BrepEdge *edge = s.data().edge(112);
    ASSERT_NE(edge, nullptr);
    EXPECT_LT(distance(edge->curve.start, {5, 0, 10}), 1e-9);
    EXPECT_LT(distance(edge->curve.end, {-5, 0, 10}), 1e-9);
    EXPECT_EQ(edge->faces, (std::vector<int32_t>{118, 119}));
}

// The quarter circle's B-spline is followed within each tolerance, its pieces' ends on the
// circle of radius 5 at z = 10.
TEST(SolidCurveEdges, AFreeFormCurveIsApproximatedOnItsCircle) {
    Solid s(kQuarterRound);
    auto spline = korven::query<korven::IGeoSpline>(s.edge(131, 122));
    ASSERT_TRUE(spline);
    std::size_t before = 0;
    for (double tol : {0.1, 0.01, 0.001}) {
        SCOPED_TRACE(tol);
        std::vector<Ref<korven::IGeometry>> pieces;
        spline->Approximate(true, tol, 0, pieces);
        ASSERT_GT(pieces.size(), before) << "a finer tolerance takes more pieces";
        before = pieces.size();
        Xyz last{5, 0, 10};
        for (const auto &p : pieces) {
            auto seg = korven::query<korven::IGeoSegment>(p);
            ASSERT_TRUE(seg);
            const Xyz a = xyz(seg->StartPoint()), b = xyz(seg->EndPoint());
            EXPECT_LT(distance(a, last), 1e-9);
            last = b;
            for (Xyz q : {a, b}) {
                EXPECT_NEAR(std::hypot(q.x, q.y), 5, 1e-9);
                EXPECT_NEAR(q.z, 10, 1e-9);
            }
            // The chord's middle lies inside the circle by at most the tolerance.
            const Xyz m{(a.x + b.x) / 2, (a.y + b.y) / 2, 10};
            EXPECT_LE(5 - std::hypot(m.x, m.y), tol);
        }
        EXPECT_LT(distance(last, {0, 5, 10}), 1e-9);
    }
    // The kernel's rim is the circle too, so the weights were taken as written.
    int splines = 0;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(s.data().shape->shape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        BRepAdaptor_Curve c(TopoDS::Edge(edges(i)));
        if (c.GetType() != GeomAbs_BSplineCurve)
            continue;
        ++splines;
        for (int n = 0; n <= 16; ++n) {
            const gp_Pnt p =
                c.Value(c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * n / 16);
            EXPECT_NEAR(std::hypot(p.X(), p.Y()), 5, 1e-9);
        }
    }
    EXPECT_EQ(splines, 1);
}

TEST(SolidCurveEdges, CurvesSurviveASaveAndFollowAMove) {
    for (const char *solid : {kObliqueCut, kSlantedHalf, kQuarterRound}) {
        const hostsim::DocumentData first = hostsim::documentFromJson(documentOf(solid));
        const std::string saved = hostsim::documentToJson(first);
        const hostsim::DocumentData again = hostsim::documentFromJson(saved);
        EXPECT_EQ(hostsim::documentToJson(again), saved);
        EXPECT_EQ(again.graphics[0].solid.edges, first.graphics[0].solid.edges);
    }
    Solid s(kObliqueCut);
    hostsim::moveSolid(s.data(), {1, 2, 3});
    auto e = korven::query<korven::IGeoEllipse>(s.edge(105, 102));
    ASSERT_TRUE(e);
    EXPECT_LT(distance(xyz(e->CenterPoint()), {1, 2, 13}), 1e-12);
    EXPECT_NEAR(e->MajorRadius(), 5 * kRoot2, 1e-12);
    Solid q(kQuarterRound);
    hostsim::moveSolid(q.data(), {0, 0, -10});
    EXPECT_LT(distance(q.data().edge(122)->whole->poles[1], {5, 5, 0}), 1e-12);
    EXPECT_LT(distance(q.data().edge(122)->curve.end, {0, 5, 0}), 1e-12);
}

TEST(SolidCurveEdges, BadCurvesRefuseTheDocument) {
    struct Case {
        const char *name;
        const char *edge; // in place of the oblique cut's ellipse
        const char *message;
    };
    const Case cases[] = {
        {"axes not at right angles",
         R"({"handle": 102, "ellipse": {"center": [0, 0, 10], "u": [1, 0, 1], "v": [1, 1, 0],
             "major": 7.0710678118654755, "minor": 5}})",
         ".ellipse.u and .v are not at right angles"},
        {"minor radius above the major",
         R"({"handle": 102, "ellipse": {"center": [0, 0, 10], "u": [1, 0, 1], "v": [0, 1, 0],
             "major": 5, "minor": 7.0710678118654755}})",
         "needs a positive minor radius and a major radius not below it"},
        {"a part that does not run forwards",
         R"({"handle": 102, "ellipticArc": {"center": [0, 0, 10], "u": [1, 0, 1],
             "v": [0, 1, 0], "major": 7.0710678118654755, "minor": 5, "start": 1, "end": 1}})",
         ".ellipticArc.end is not above .start by less than a full turn"},
        {"knots that do not fit the poles",
         R"({"handle": 102, "spline": {"degree": 2, "poles": [[0, 0, 0], [1, 1, 0], [2, 0, 0]],
             "knots": [0, 1], "multiplicities": [2, 2]}})",
         ".spline is no B-spline the kernel can make"},
        {"a weight of 0",
         R"({"handle": 102, "spline": {"degree": 1, "poles": [[0, 0, 0], [1, 1, 0]],
             "weights": [1, 0], "knots": [0, 1], "multiplicities": [2, 2]}})",
         ".spline.weights holds a weight not above 0"},
    };
    const std::string original = kObliqueCut;
    const std::size_t from = original.find(R"({"handle": 102)");
    const std::size_t to = original.find("}}", from) + 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string solid = original.substr(0, from) + c.edge + original.substr(to);
        try {
            hostsim::documentFromJson(documentOf(solid));
            ADD_FAILURE() << "the document was read";
        } catch (const korven::HostError &e) {
            EXPECT_NE(e.description().find(c.message), std::string::npos) << e.description();
        }
    }
}

} // namespace
