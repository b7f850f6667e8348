// Feature chains that the host's recognition makes from planar solid faces: the face's outer
// loop on a work plane lying in the face, with the kernel as the judge of loop, area and normal.
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/selection.h"
#include "korven/simulation_parts.h"
#include "korven/solids.h"
#include "korven/work_planes.h"
#include "tests/support/host_fixture.h"

// The kernel after the host interfaces: its handle macro would take the name ISolidEntity.Handle.
#include "host_sim/solid_shape.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#undef Handle

namespace {

using hostsim::Xyz;
using korven::Obj;
using korven::query;
using korven::Ref;

double dotOf(Xyz a, Xyz b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Xyz minus(Xyz a, Xyz b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double lengthOf(Xyz a) {
    return std::sqrt(dotOf(a, a));
}

struct Part {
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    std::shared_ptr<hostsim::SimDocument> doc;
    explicit Part(const std::string &solid) {
        doc = host->openDocumentText(R"({"machineType": 2, "graphics": [{"key": 1, "type": 10,
                                        "name": "Part", "solid": )" +
                                     solid + "}]}");
    }
    const hostsim::SolidData &solid() { return doc->data().findGraphic(1)->solid; }
    // The kernel's faces, in the order the host numbers them.
    TopTools_IndexedMapOfShape kernelFaces() {
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(solid().shape->shape, TopAbs_FACE, faces);
        return faces;
    }
    // The outward normal of a planar face by the kernel's classifiers: the plane's normal,
    // turned so that a step along it from a point inside the face leaves the solid.
    static Xyz outward(const TopoDS_Shape &solid, const TopoDS_Face &face) {
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        BRepAdaptor_Surface s(face, false);
        const gp_Dir axis = s.Plane().Axis().Direction();
        for (int i = 1; i < 10; ++i)
            for (int j = 1; j < 10; ++j) {
                const gp_Pnt2d uv(u0 + (u1 - u0) * i / 10, v0 + (v1 - v0) * j / 10);
                if (BRepClass_FaceClassifier(face, uv, 1e-7).State() != TopAbs_IN)
                    continue;
                const gp_Pnt p = s.Value(uv.X(), uv.Y());
                BRepClass3d_SolidClassifier out(solid, p.Translated(gp_Vec(axis) * 1e-3), 1e-7);
                const double sign = out.State() == TopAbs_OUT ? 1 : -1;
                return {sign * axis.X(), sign * axis.Y(), sign * axis.Z()};
            }
        ADD_FAILURE() << "no point inside the face";
        return {};
    }
    // The position of the planar face whose outward normal is n and that holds the point.
    int faceWith(Xyz n, Xyz point) {
        const auto faces = kernelFaces();
        for (int i = 1; i <= faces.Extent(); ++i) {
            const TopoDS_Face f = TopoDS::Face(faces(i));
            if (BRepAdaptor_Surface(f).GetType() != GeomAbs_Plane)
                continue;
            const Xyz k = outward(solid().shape->shape, f);
            BRepExtrema_DistShapeShape d(
                BRepBuilderAPI_MakeVertex(gp_Pnt(point.x, point.y, point.z)).Vertex(), f);
            if (lengthOf(minus(k, n)) < 1e-9 && d.IsDone() && d.Value() < 1e-9)
                return i;
        }
        return 0;
    }
    Ref<korven::ISolidFace> face(int position) {
        return query<korven::ISolidFace>(
            doc->objectByKey(solid().faces[static_cast<std::size_t>(position - 1)].handle));
    }
    korven::HostArray<Ref<korven::IFeatureChain>>
    chainsOf(const std::vector<Ref<korven::IUnknown>> &members) {
        auto set = doc->SelectionSets()->Add("Faces" + std::to_string(++sets));
        for (const auto &m : members)
            set->Add(m);
        return doc->FeatureRecognition()->CreateFeatureChains(set);
    }
    int sets = 0;
};

// A box 40 by 30 by 20 from the origin.
const char *kBox = R"({"box": {"min": [0, 0, 0], "max": [40, 30, 20]}})";
// The same box drilled through from the top at (10, 10), radius 4.
const char *kDrilledBox = R"({"cut": [{"box": {"min": [0, 0, 0], "max": [40, 30, 20]}},
    {"cylinder": {"base": [10, 10, -1], "radius": 4, "height": 22}}]})";
// A shaft turned about X from -100 to 0, radius 8 at its back end, 15 at its front, with a flat
// x + y = 12 at the front that cuts the round of the front end in an elliptic arc.
const char *kFlattenedShaft = R"({"cut": [{"revolution": {"profile": [
        {"line": [[-100, 0, 0], [-100, 8, 0]]}, {"line": [[-100, 8, 0], [-97, 15, 0]]},
        {"line": [[-97, 15, 0], [0, 15, 0]]}, {"line": [[0, 15, 0], [0, 0, 0]]},
        {"line": [[0, 0, 0], [-100, 0, 0]]}], "origin": [0, 0, 0], "axis": [1, 0, 0]}},
    {"extrusion": {"profile": [{"line": [[-4, 16, -20], [1, 16, -20]]},
        {"line": [[1, 16, -20], [1, 11, -20]]}, {"line": [[1, 11, -20], [-4, 16, -20]]}],
        "direction": [0, 0, 40]}}]})";

struct FaceCase {
    const char *name;
    const char *solid;
    Xyz normal, point;         // the face: its outward normal and a point of it
    Xyz u;                     // the plane's expected X axis
    std::optional<Xyz> origin; // none where the kernel's curve decides it
    int elements;              // 0: more than two (a curve followed by segments)
    double area;               // enclosed by the outer loop
};

const double kSqrtHalf = std::sqrt(0.5);
// The flat's ends on the round: y = 15 at x = -3, y = 12 and z = +-9 at x = 0.
const FaceCase kFaceCases[] = {
    {"a box's top: X lies in it", kBox, {0, 0, 1}, {5, 5, 20}, {1, 0, 0}, Xyz{0, 0, 20}, 4, 1200},
    {"a box's side: X stands upright on it, Y takes its place",
     kBox,
     {1, 0, 0},
     {40, 5, 5},
     {0, 1, 0},
     Xyz{40, 0, 0},
     4,
     600},
    {"a face with a hole: the outer loop only",
     kDrilledBox,
     {0, 0, 1},
     {30, 20, 20},
     {1, 0, 0},
     Xyz{0, 0, 20},
     4,
     1200},
    {"the bottom, facing down: V runs to -Y",
     kBox,
     {0, 0, -1},
     {5, 5, 0},
     {1, 0, 0},
     Xyz{0, 30, 0},
     4,
     1200},
    {"a shaft's back end: one full circle",
     kFlattenedShaft,
     {-1, 0, 0},
     {-100, 1, 1},
     {0, 1, 0},
     std::nullopt,
     1,
     M_PI * 64},
    {"a slanted flat bounded by an elliptic arc",
     kFlattenedShaft,
     {kSqrtHalf, kSqrtHalf, 0},
     {-1, 13, 0},
     {kSqrtHalf, -kSqrtHalf, 0},
     std::nullopt,
     0,
     0},
};

class FaceChains : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceChains, TheOuterLoopRunsRoundTheFaceOnAPlaneInIt) {
    const FaceCase &c = GetParam();
    SCOPED_TRACE(c.name);
    Part part(c.solid);
    const int position = part.faceWith(c.normal, c.point);
    ASSERT_GT(position, 0) << "no such face";
    const TopoDS_Face kernel = TopoDS::Face(part.kernelFaces()(position));
    const TopoDS_Wire outer = BRepTools::OuterWire(kernel);
    const int planesBefore = part.doc->WorkPlanes()->Count();

    const auto chains = part.chainsOf({part.face(position)});
    ASSERT_EQ(chains.items.size(), 1u);
    auto chain = chains.at(1);
    EXPECT_TRUE(chain->IsClosed());
    if (c.elements)
        EXPECT_EQ(chain->Count(), c.elements);
    else
        EXPECT_GT(chain->Count(), 2);

    // The plane: W the kernel's outward normal, U as the case gives it, the origin at the
    // chain's start.
    auto plane = chain->WorkPlane();
    ASSERT_TRUE(plane);
    EXPECT_EQ(part.doc->WorkPlanes()->Count(), planesBefore + 1);
    const Xyz w{plane->Wx(), plane->Wy(), plane->Wz()}, u{plane->Ux(), plane->Uy(), plane->Uz()},
        v{plane->Vx(), plane->Vy(), plane->Vz()}, origin{plane->X(), plane->Y(), plane->Z()};
    const Xyz kernelNormal = Part::outward(part.solid().shape->shape, kernel);
    EXPECT_LT(lengthOf(minus(w, kernelNormal)), 1e-9);
    EXPECT_LT(lengthOf(minus(u, c.u)), 1e-9);
    EXPECT_NEAR(dotOf(v, {w.y * u.z - w.z * u.y, w.z * u.x - w.x * u.z, w.x * u.y - w.y * u.x}), 1,
                1e-9);
    if (c.origin) {
        EXPECT_LT(lengthOf(minus(origin, *c.origin)), 1e-6);
    }
    // The origin is the chain's start, its corner of smallest U, then smallest V.
    auto start = chain->Extremity(korven::krvExtremityStart);
    EXPECT_LT(lengthOf(minus({start->X(), start->Y(), start->Z()}, origin)), 1e-9);
    auto geometry = query<korven::IGraphicObject>(chain)->ChainGeometry();
    for (int32_t i = 1; i <= geometry->Count(); ++i) {
        auto p = geometry->Item(i)->Curve()->ExtremityPoint(1);
        const Xyz d = minus({p->X(), p->Y(), p->Z()}, origin);
        EXPECT_TRUE(dotOf(d, u) > 1e-6 || (dotOf(d, u) > -1e-6 && dotOf(d, v) > -1e-6))
            << "element " << i << " starts before the origin";
    }
    // The material lies behind the plane: a step along W leaves the solid.
    BRepClass3d_SolidClassifier outside(
        part.solid().shape->shape,
        gp_Pnt(c.point.x + w.x * 0.01, c.point.y + w.y * 0.01, c.point.z + w.z * 0.01), 1e-7);
    EXPECT_EQ(outside.State(), TopAbs_OUT);

    // Every point of the chain lies on the face's outer loop (curves within the host's 1e-3),
    // and the chain runs counterclockwise about W round the area the loop encloses.
    const double length = chain->Length();
    const int samples = 400;
    double area = 0, farthest = 0;
    Xyz last{};
    for (int i = 0; i <= samples; ++i) {
        auto p = chain->PointAtDistance(length * i / samples);
        const Xyz at{p->X(), p->Y(), p->Z()};
        EXPECT_NEAR(dotOf(minus(at, origin), w), 0, 1e-9);
        BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(gp_Pnt(at.x, at.y, at.z)).Vertex(),
                                     outer);
        ASSERT_TRUE(d.IsDone());
        farthest = std::max(farthest, d.Value());
        const Xyz a = minus(last, origin), b = minus(at, origin);
        if (i > 0)
            area += 0.5 * (dotOf(a, u) * dotOf(b, v) - dotOf(b, u) * dotOf(a, v));
        last = at;
    }
    EXPECT_LT(farthest, 1e-3 + 1e-9);
    GProp_GProps props;
    BRepGProp::SurfaceProperties(BRepBuilderAPI_MakeFace(outer, true).Face(), props);
    const double enclosed = std::abs(props.Mass());
    if (c.area > 0) {
        EXPECT_NEAR(enclosed, c.area, 1e-6 * c.area);
    }
    EXPECT_NEAR(area, enclosed, 2e-3 * enclosed);
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceChains, ::testing::ValuesIn(kFaceCases));

TEST(FaceChainsOfASet, PiecesFirstThenFacesEachOnItsPlaneWhichIsFoundAgain) {
    Part part(kDrilledBox);
    const int top = part.faceWith({0, 0, 1}, {30, 20, 20});
    const int side = part.faceWith({1, 0, 0}, {40, 5, 5});
    auto doc = part.doc;
    auto pieces = doc->Segments();
    auto piece = pieces->Add(doc->GetPoint(100, 0, 0), doc->GetPoint(110, 0, 0));
    // The hole's wall is no plane: it makes no chain.
    Ref<korven::IUnknown> wall;
    for (std::size_t i = 0; i < part.solid().faces.size(); ++i)
        if (part.solid().faces[i].surface == "cylinder")
            wall = part.face(static_cast<int>(i) + 1);
    ASSERT_TRUE(wall);
    const auto first = part.chainsOf({part.face(top), wall, piece, part.face(side)});
    ASSERT_EQ(first.items.size(), 3u);
    EXPECT_FALSE(first.at(1)->IsClosed()) << "the loose segment";
    EXPECT_EQ(first.at(1)->Count(), 1);
    EXPECT_EQ(query<korven::IFeature>(first.at(2))->Name(), "Chain2");
    EXPECT_EQ(first.at(2)->WorkPlane()->Name(), "Plane1");
    EXPECT_EQ(first.at(3)->WorkPlane()->Name(), "Plane2");
    EXPECT_NEAR(first.at(2)->WorkPlane()->Wz(), 1, 1e-12);

    // Renamed, the plane is found by its new name, and the same face again gives a new chain on
    // that plane instead of a plane of its own.
    auto plane = first.at(2)->WorkPlane();
    EXPECT_EQ(doc->WorkPlanes()->Item(korven::Variant("Plane1"))->Wz(), 1);
    plane->setName("Oben");
    EXPECT_THROW(doc->WorkPlanes()->Item(korven::Variant("Plane1")), korven::HostError);
    EXPECT_EQ(doc->WorkPlanes()->Item(korven::Variant("Oben"))->Wz(), 1);
    const int planes = doc->WorkPlanes()->Count();
    const auto again = part.chainsOf({part.face(top)});
    ASSERT_EQ(again.items.size(), 1u);
    EXPECT_EQ(query<korven::IFeature>(again.at(1))->Name(), "Chain4");
    EXPECT_EQ(again.at(1)->WorkPlane()->Name(), "Oben");
    EXPECT_EQ(doc->WorkPlanes()->Count(), planes);
}

// Every planar face's normal as the host keeps it points out of the material, whichever way the
// kernel's frame of the plane turns.
TEST(FaceChainsOfASet, EveryPlanarFacesNormalPointsOutOfTheMaterial) {
    Part part(kFlattenedShaft);
    const auto faces = part.kernelFaces();
    int planes = 0;
    for (int i = 1; i <= faces.Extent(); ++i) {
        const auto &face = part.solid().faces[static_cast<std::size_t>(i - 1)];
        if (face.surface != "plane")
            continue;
        ++planes;
        const Xyz k = Part::outward(part.solid().shape->shape, TopoDS::Face(faces(i)));
        EXPECT_LT(lengthOf(minus(face.normal, k)), 1e-9) << "face " << i;
        auto n = Obj(part.face(i)->Surface()).Normal(0, 0);
        EXPECT_LT(lengthOf(minus({n->X(), n->Y(), n->Z()}, k)), 1e-9) << "face " << i;
    }
    EXPECT_EQ(planes, 3); // back end, front end, flat
}

} // namespace
