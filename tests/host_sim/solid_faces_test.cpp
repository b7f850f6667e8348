// Faces, loops and edges of solids as host objects, what the host makes of them (hole
// features, the pieces of a free-form curve), with the kernel as the judge of its answers.
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "host_sim/solid_faces.h"
#include "host_sim/solid_shape.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/selection.h"
#include "korven/solids.h"
#include "korven/work_planes.h"
#include "tests/support/host_fixture.h"

#include <BRepAdaptor_Curve.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <cmath>

#undef Handle

namespace {

using hostsim::Xyz;
using korven::Obj;
using korven::Ref;

struct Doc {
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    std::shared_ptr<hostsim::SimDocument> doc;
    explicit Doc(const std::string &solid, const std::string &planes = "[]") {
        doc = host->openDocumentText(R"({"machineType": 2, "workPlanes": )" + planes +
                                     R"(, "graphics": [{"key": 1, "type": 10, "name": "Part",
                                        "solid": )" +
                                     solid + "}]}");
    }
    hostsim::SolidData &solid() { return doc->data().findGraphic(1)->solid; }
    // The first face of the surface whose radius (or, for a plane, whose normal's z) is value.
    Ref<korven::ISolidFace> face(const std::string &surface, double value) {
        for (const auto &f : solid().faces)
            if (f.surface == surface &&
                std::abs((surface == "plane" ? f.normal.z : f.radius) - value) < 1e-9)
                return korven::query<korven::ISolidFace>(doc->objectByKey(f.handle));
        ADD_FAILURE() << "no " << surface << " " << value;
        return nullptr;
    }
};

double distance(Xyz a, Xyz b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// --- holes

struct HoleCase {
    const char *name;
    const char *solid;
    std::vector<double> walls; // the radii of the hole's walls given to the host
    double diameter, depth;
    Xyz entry;
    int32_t plane; // 0 for none
};

const char *kPlanes =
    R"([{"key": 80, "name": "Side", "u": [0, 1, 0], "v": [0, 0, 1], "w": [1, 0, 0]},
    {"key": 81, "name": "Down", "u": [1, 0, 0], "v": [0, -1, 0], "w": [0, 0, -1]}])";

class HoleRecognition : public ::testing::TestWithParam<HoleCase> {};

TEST_P(HoleRecognition, OneFeaturePerHoleAtItsEntry) {
    const HoleCase &c = GetParam();
    Doc d(c.solid, kPlanes);
    std::vector<Ref<korven::IUnknown>> faces;
    for (double r : c.walls)
        faces.push_back(d.face("cylinder", r));
    std::vector<Ref<korven::IWorkPlane>> planes{Obj(d.doc->WorkPlanes()).Item(1),
                                                Obj(d.doc->WorkPlanes()).Item(2)};
    std::vector<Ref<korven::IPtopFeature>> made;
    Obj(d.doc->FeatureRecognition()).CreatePtopFeatures(faces, planes, made);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NEAR(made[0]->Diameter(), c.diameter, 1e-9);
    EXPECT_NEAR(made[0]->Depth(), c.depth, 1e-9);
    const auto p = made[0]->Item(1);
    EXPECT_LT(distance({p->X(), p->Y(), p->Z()}, c.entry), 1e-9);
    const std::string plane =
        korven::valueOr(std::string(), [&] { return Obj(made[0]->WorkPlane()).Name(); });
    EXPECT_EQ(plane, c.plane == 80 ? "Side" : c.plane == 81 ? "Down" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Holes, HoleRecognition,
    ::testing::Values(
        // A block 0..40 x 0..40 x 0..20 throughout.
        HoleCase{"blind from the top, a drill's tip below it",
                 R"({"cut": [{"box": {"min": [0, 0, 0], "max": [40, 40, 20]}},
                     {"cylinder": {"base": [10, 10, 8], "radius": 4, "height": 13}},
                     {"cone": {"base": [10, 10, 8], "axis": [0, 0, -1], "radius1": 4,
                               "radius2": 0, "height": 2.4}}]})",
                 {4},
                 8,
                 12,
                 {10, 10, 20},
                 81},
        HoleCase{"blind from below: the entry is at the bottom",
                 R"({"cut": [{"box": {"min": [0, 0, 0], "max": [40, 40, 20]}},
                     {"cylinder": {"base": [10, 10, -1], "radius": 3, "height": 6}}]})",
                 {3},
                 6,
                 5,
                 {10, 10, 0},
                 81},
        HoleCase{"counterbored: both walls are one hole of the drill's diameter",
                 R"({"cut": [{"box": {"min": [0, 0, 0], "max": [40, 40, 20]}},
                     {"cylinder": {"base": [20, 20, -1], "radius": 2.5, "height": 22}},
                     {"cylinder": {"base": [20, 20, 15], "radius": 4, "height": 6}}]})",
                 {2.5, 4},
                 5,
                 20,
                 {20, 20, 20},
                 81},
        HoleCase{"blind from the side, along x",
                 R"({"cut": [{"box": {"min": [0, 0, 0], "max": [40, 40, 20]}},
                     {"cylinder": {"base": [41, 20, 10], "axis": [-1, 0, 0], "radius": 2,
                                   "height": 16}}]})",
                 {2},
                 4,
                 15,
                 {40, 20, 10},
                 80},
        HoleCase{"through along y: no plane lies along it, the end the axis points to",
                 R"({"cut": [{"box": {"min": [0, 0, 0], "max": [40, 40, 20]}},
                     {"cylinder": {"base": [20, -1, 10], "axis": [0, 1, 0], "radius": 2,
                                   "height": 42}}]})",
                 {2},
                 4,
                 40,
                 {20, 40, 10},
                 0},
        // Ends oblique to the axis: the wall reaches along its axis from the lowest point of its
        // lower rim to the highest of its upper one. Tilted by 30 degrees in xz, radius 3, a rim
        // in a horizontal plane spans 2 r sin 30 = 3 across z, so along the axis the wall runs
        // (height + 3) / cos 30 between two such rims, and the entry lies on the axis at the
        // height of the upper rim's highest point.
        HoleCase{"through, tilted by 30 degrees",
                 R"({"cut": [{"box": {"min": [0, 0, 0], "max": [40, 40, 20]}},
                     {"cylinder": {"base": [10, 20, -7.320508075688772],
                                   "axis": [0.5, 0, 0.8660254037844386], "radius": 3,
                                   "height": 40}}]})",
                 {3},
                 6,
                 23 / 0.8660254037844386,
                 {10 + 0.5 * 28.820508075688772 / 0.8660254037844386, 20, 21.5},
                 0},
        // From its flat bottom at z = 8 (square to the axis) up to the upper rim: (20 - 8 + 1.5)
        // / cos 30 along the axis.
        HoleCase{"blind, tilted by 30 degrees",
                 R"({"cut": [{"box": {"min": [0, 0, 0], "max": [40, 40, 20]}},
                     {"cylinder": {"base": [15, 20, 8], "axis": [0.5, 0, 0.8660254037844386],
                                   "radius": 3, "height": 20}}]})",
                 {3},
                 6,
                 13.5 / 0.8660254037844386,
                 {15 + 0.5 * 13.5 / 0.8660254037844386, 20, 21.5},
                 0},
        // A wedge whose top rises by 1 in 2 along x (z = 10 + x / 2), drilled upright at x = 20
        // from z = 5: the rim's highest point is r / 2 above the top at the axis, 20 + 1.5.
        HoleCase{"upright into a slanted face",
                 R"({"cut": [{"extrusion": {"profile": [{"line": [[0, 0, 0], [40, 0, 0]]},
                                                       {"line": [[40, 0, 0], [40, 0, 30]]},
                                                       {"line": [[40, 0, 30], [0, 0, 10]]},
                                                       {"line": [[0, 0, 10], [0, 0, 0]]}],
                                           "direction": [0, 40, 0]}},
                     {"cylinder": {"base": [20, 20, 5], "radius": 3, "height": 30}}]})",
                 {3},
                 6,
                 16.5,
                 {20, 20, 21.5},
                 81}),
    [](const auto &test) {
        std::string n = test.param.name;
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(HoleRecognitionTest, FacesThatAreNoHoleGiveNothing) {
    // A round boss is a cylinder whose material lies inside it; a plane is no cylinder.
    Doc d(R"({"fuse": [{"box": {"min": [0, 0, 0], "max": [40, 40, 20]}},
              {"cylinder": {"base": [20, 20, 19], "radius": 5, "height": 6}}]})");
    std::vector<Ref<korven::IUnknown>> faces{d.face("cylinder", 5), d.face("plane", 1)};
    std::vector<Ref<korven::IWorkPlane>> planes;
    std::vector<Ref<korven::IPtopFeature>> made;
    Obj(d.doc->FeatureRecognition()).CreatePtopFeatures(faces, planes, made);
    EXPECT_TRUE(made.empty());
}

// A face that is no hole wall stands for the holes that open into it through its inner loops, a
// loop of it for the holes across its edges; each such hole takes every wall on its axis (the
// counterbore's drill). A plate 60 x 40 x 20 with, opening into its top, a through hole of
// radius 3 at (15, 10), a blind one of radius 2 and depth 8 at (45, 10) and a counterbore of
// radius 4 and depth 5 over a through drill of radius 2.5 at (30, 30).
TEST(HoleRecognitionTest, HolesOpeningIntoAFaceOrALoop) {
    Doc d(R"({"cut": [{"box": {"min": [0, 0, 0], "max": [60, 40, 20]}},
              {"cylinder": {"base": [15, 10, -1], "radius": 3, "height": 22}},
              {"cylinder": {"base": [45, 10, 12], "radius": 2, "height": 9}},
              {"cylinder": {"base": [30, 30, -1], "radius": 2.5, "height": 22}},
              {"cylinder": {"base": [30, 30, 15], "radius": 4, "height": 6}}]})",
          R"([{"key": 30, "name": "XYZ", "u": [1, 0, 0], "v": [0, 1, 0], "w": [0, 0, 1]}])");
    struct Hole {
        double diameter, depth;
        Xyz entry;
    };
    const Hole through{6, 20, {15, 10, 20}}, blind{4, 8, {45, 10, 20}},
        counterbored{5, 20, {30, 30, 20}};
    auto top = d.face("plane", 1), bottom = d.face("plane", -1);
    // The loop of the top face round the blind hole, and the top's outer loop.
    const int32_t topHandle = korven::query<korven::ISolidEntity>(top)->Handle();
    int32_t blindLoop = 0;
    for (const auto &f : d.solid().faces)
        if (f.handle == topHandle)
            for (std::size_t n = 0; n < f.loops.size(); ++n)
                for (int32_t e : f.loops[n])
                    for (const auto &edge : d.solid().edges)
                        if (edge.handle == e && distance(edge.curve.center, {45, 10, 20}) < 1e-9)
                            blindLoop = hostsim::loopKey(topHandle, static_cast<int32_t>(n + 1));
    ASSERT_NE(blindLoop, 0);
    struct Case {
        const char *name;
        std::vector<Ref<korven::IUnknown>> given;
        std::vector<Hole> want; // in the order made
    };
    const Case cases[] = {
        {"the top: three holes open into it", {top}, {through, blind, counterbored}},
        {"the bottom: the two through holes", {bottom}, {through, counterbored}},
        {"the top's loop round the blind hole", {d.doc->objectByKey(blindLoop)}, {blind}},
        {"the top's outer loop borders no hole",
         {d.doc->objectByKey(hostsim::loopKey(topHandle, 1))},
         {}},
        {"a wall given comes first and once",
         {d.face("cylinder", 2), top},
         {blind, through, counterbored}},
    };
    for (const Case &c : cases) {
        std::vector<Ref<korven::IUnknown>> faces = c.given;
        std::vector<Ref<korven::IWorkPlane>> planes{Obj(d.doc->WorkPlanes()).Item(1)};
        std::vector<Ref<korven::IPtopFeature>> made;
        Obj(d.doc->FeatureRecognition()).CreatePtopFeatures(faces, planes, made);
        ASSERT_EQ(made.size(), c.want.size()) << c.name;
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_NEAR(made[i]->Diameter(), c.want[i].diameter, 1e-9) << c.name << " " << i;
            EXPECT_NEAR(made[i]->Depth(), c.want[i].depth, 1e-9) << c.name << " " << i;
            const auto p = made[i]->Item(1);
            EXPECT_LT(distance({p->X(), p->Y(), p->Z()}, c.want[i].entry), 1e-9) << c.name;
        }
    }
}

// --- faces and their surfaces

TEST(SolidFaces, NormalsPointOutOfTheMaterialAndBoxesFitTheFace) {
    Doc d(R"({"cut": [{"box": {"min": [0, 0, 0], "max": [40, 40, 20]}},
              {"cylinder": {"base": [10, 10, -1], "radius": 4, "height": 22}}]})");
    auto wall = d.face("cylinder", 4);
    auto top = d.face("plane", 1);
    const auto nTop = Obj(Obj(top).Surface()).Normal(0, 0);
    EXPECT_NEAR(nTop->Z(), 1, 1e-12);
    EXPECT_EQ(Obj(top).Surface()->SurfaceType(), korven::krvSurfaceTypePlane);
    for (double u : {0.0, 1.0, 3.0}) {
        const auto n = Obj(Obj(wall).Surface()).Normal(u, 5);
        // The wall's outward normal points to the hole's axis, across it.
        EXPECT_NEAR(std::hypot(n->X(), n->Y()), 1, 1e-12);
        EXPECT_NEAR(n->Z(), 0, 1e-12);
    }
    auto frame = korven::createObject<korven::ICoordinateFrame>(korven::kClassCoordinateFrame);
    Ref<korven::IGeoPoint> lo, hi;
    Obj(wall).GetBoundingBox(frame, lo, hi);
    EXPECT_NEAR(lo->X(), 6, 1e-6);
    EXPECT_NEAR(hi->X(), 14, 1e-6);
    EXPECT_NEAR(lo->Z(), 0, 1e-6);
    EXPECT_NEAR(hi->Z(), 20, 1e-6);
}

TEST(SolidFaces, GroupsHoldFacesAndLoopsUntilTheyAreGone) {
    Doc d(R"({"cut": [{"box": {"min": [0, 0, 0], "max": [40, 40, 20]}},
              {"cylinder": {"base": [10, 10, -1], "radius": 4, "height": 22}}]})");
    auto top = d.face("plane", 1);
    const int32_t handle = korven::query<korven::ISolidEntity>(top)->Handle();
    auto group = d.doc->Group();
    group->Add(top);
    group->Add(Obj(Obj(top).Loops()).Item(2));
    ASSERT_EQ(group->Count(), 2);
    EXPECT_EQ(korven::query<korven::ISolidEntity>(group->Item(1))->Handle(), handle);
    EXPECT_EQ(Obj(korven::query<korven::ISolidLoop>(group->Item(2))->Edges()).Count(), 1)
        << "the hole's circle";
    d.doc->data().graphics.clear();
    EXPECT_EQ(group->Count(), 0);
    EXPECT_THROW(korven::query<korven::ISolidEntity>(top)->Handle(), korven::HostError);
}

// A face or an edge is found by its handle among all the document's solids as they come and
// go: a copy shares its original's handles and the first solid in order answers for them, a
// handle that no solid has any longer is refused, and a rollback or an undo brings it back.
TEST(SolidFaces, HandlesAreFoundAmongAllSolidsAsSolidsComeAndGo) {
    auto host = support::makeHost();
    auto doc = host->openDocumentText(R"({"machineType": 2, "graphics": [
        {"key": 1, "type": 10, "name": "A", "color": 1,
         "solid": {"box": {"min": [0, 0, 0], "max": [10, 10, 10]}}},
        {"key": 2, "type": 10, "name": "B", "color": 2,
         "solid": {"box": {"min": [20, 0, 0], "max": [30, 10, 10]}}}]})");
    auto &d = doc->data();
    const int32_t faceA = d.findGraphic(1)->solid.faces.back().handle;
    const int32_t faceB = d.findGraphic(2)->solid.faces.back().handle;
    // The colour of the solid that answers for a face's handle; 0 when the handle is refused.
    auto solidOf = [&](int32_t handle) -> int32_t {
        auto face = korven::query<korven::ISolidEntity>(doc->objectByKey(handle));
        return face ? face->Color() : 0;
    };
    auto firstEdge = [&](int32_t face) {
        auto f = korven::query<korven::ISolidFace>(doc->objectByKey(face));
        auto edge = Obj(Obj(Obj(Obj(f).Loops()).Item(1)).Edges()).Item(1);
        return korven::query<korven::ISolidEntity>(edge);
    };
    auto edgeA = firstEdge(faceA), edgeB = firstEdge(faceB);
    const int32_t edgeHandleB = edgeB->Handle();
    EXPECT_EQ(solidOf(faceA), 1);
    EXPECT_EQ(solidOf(faceB), 2);

    auto set = doc->SelectionSets()->Add("A");
    set->Add(doc->objectByKey(1));
    set->Translate(0, 20, 0, 1);
    const int32_t copy = d.graphics.back().key;
    korven::query<korven::IGraphicObject>(doc->objectByKey(copy))->setColor(3);
    EXPECT_EQ(solidOf(faceA), 1) << "the original before its copy";

    doc->BeginTransaction();
    doc->GraphicObjects()->RemoveById(1);
    EXPECT_EQ(solidOf(faceA), 3) << "the copy once the original is gone";
    EXPECT_EQ(edgeA->Color(), 3);
    EXPECT_EQ(solidOf(faceB), 2) << "a solid after the one removed";
    doc->EndTransaction(false);
    EXPECT_EQ(solidOf(faceA), 1);

    doc->BeginTransaction();
    doc->GraphicObjects()->RemoveById(2);
    doc->EndTransaction(true);
    EXPECT_EQ(solidOf(faceB), 0);
    EXPECT_THROW(edgeB->Handle(), korven::HostError);
    EXPECT_EQ(solidOf(faceA), 1);
    // A solid of new handles in its place does not take up the old ones.
    const int32_t c = d.addSolid("C", hostsim::makeBox({20, 0, 0}, {30, 10, 10}, d.lastKey));
    d.findGraphic(c)->color = 4;
    EXPECT_EQ(solidOf(d.findGraphic(c)->solid.faces.back().handle), 4);
    EXPECT_EQ(solidOf(faceB), 0);
    EXPECT_THROW(edgeB->Handle(), korven::HostError);

    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(solidOf(faceB), 2);
    EXPECT_EQ(edgeB->Handle(), edgeHandleB);
}

// --- free-form curves

// Two cylinders crossing at right angles meet along free-form curves.
TEST(SolidEdges, AFreeFormCurveIsFollowedWithinTheTolerance) {
    Doc d(R"({"cut": [{"cylinder": {"base": [0, 0, 0], "radius": 10, "height": 40}},
              {"cylinder": {"base": [-20, 0, 20], "axis": [1, 0, 0], "radius": 6,
                            "height": 40}}]})");
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(d.solid().shape->shape, TopAbs_EDGE, edges);
    // The free-form edges as the faces' loops give them, with their positions in the solid.
    std::vector<std::pair<std::size_t, Ref<korven::IGeoSpline>>> splines;
    for (const auto &f : d.solid().faces) {
        auto loops = Obj(korven::query<korven::ISolidFace>(d.doc->objectByKey(f.handle))).Loops();
        for (int32_t l = 1; l <= loops->Count(); ++l) {
            auto loopEdges = Obj(loops->Item(l)).Edges();
            for (int32_t e = 1; e <= loopEdges->Count(); ++e) {
                auto edge = loopEdges->Item(e);
                auto g = Obj(edge).Geometry();
                if (g->GeometryType() != korven::krvGeometryTypeSpline)
                    continue;
                const int32_t h = korven::query<korven::ISolidEntity>(edge)->Handle();
                for (std::size_t i = 0; i < d.solid().edges.size(); ++i)
                    if (d.solid().edges[i].handle == h)
                        splines.push_back({i, korven::query<korven::IGeoSpline>(g)});
            }
        }
    }
    ASSERT_FALSE(splines.empty());
    int checked = 0;
    for (const auto &[i, curve] : splines) {
        ASSERT_TRUE(curve);
        for (double tol : {0.1, 0.01, 0.001}) {
            std::vector<Ref<korven::IGeometry>> pieces;
            curve->Approximate(true, tol, 0, pieces);
            ASSERT_GT(pieces.size(), 1u);
            std::vector<std::pair<Xyz, Xyz>> segments;
            for (const auto &p : pieces) {
                auto s = korven::query<korven::IGeoSegment>(p);
                ASSERT_TRUE(s);
                const auto a = s->StartPoint(), b = s->EndPoint();
                segments.push_back({{a->X(), a->Y(), a->Z()}, {b->X(), b->Y(), b->Z()}});
            }
            for (std::size_t k = 1; k < segments.size(); ++k)
                EXPECT_LT(distance(segments[k - 1].second, segments[k].first), 1e-9);
            // Every point of the kernel's edge lies within the tolerance of the pieces.
            BRepAdaptor_Curve kernel(TopoDS::Edge(edges(static_cast<int>(i) + 1)));
            double worst = 0;
            for (int n = 0; n <= 400; ++n) {
                const gp_Pnt q =
                    kernel.Value(kernel.FirstParameter() +
                                 (kernel.LastParameter() - kernel.FirstParameter()) * n / 400.0);
                const Xyz x{q.X(), q.Y(), q.Z()};
                double best = 1e300;
                for (const auto &[a, b] : segments) {
                    const Xyz ab{b.x - a.x, b.y - a.y, b.z - a.z},
                        ax{x.x - a.x, x.y - a.y, x.z - a.z};
                    const double len2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
                    const double t =
                        len2 > 0
                            ? std::clamp((ab.x * ax.x + ab.y * ax.y + ab.z * ax.z) / len2, 0.0, 1.0)
                            : 0;
                    best = std::min(best,
                                    distance(x, {a.x + ab.x * t, a.y + ab.y * t, a.z + ab.z * t}));
                }
                worst = std::max(worst, best);
            }
            EXPECT_LE(worst, tol) << "tolerance " << tol;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
