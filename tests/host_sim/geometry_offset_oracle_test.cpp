// The host's offsets with round joins against Open CASCADE's planar offset (arc joins) of the
// same chain: for a closed chain the same area, for an open one the same outline, and every
// point of the host's result at the distance.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>
#include <vector>

#include "host_sim/geometry/offset.h"
#include "tests/host_sim/geometry_testing.h"

namespace hostsim::geo {
namespace {

using testing::arcXY;
using testing::distanceTo;
using testing::kZ;
using testing::polyline;
using testing::roundedRectangle;
using testing::xy;

gp_Pnt occ(Point3 p) {
    return gp_Pnt(p.x, p.y, p.z);
}

TopoDS_Wire wireOf(const Chain &c) {
    BRepBuilderAPI_MakeWire wire;
    for (const Piece &p : c.pieces) {
        if (std::holds_alternative<Segment>(p)) {
            wire.Add(BRepBuilderAPI_MakeEdge(occ(startPoint(p)), occ(endPoint(p))).Edge());
        } else {
            Handle(Geom_TrimmedCurve) arc =
                GC_MakeArcOfCircle(occ(startPoint(p)), occ(pointAt(p, 0.5)), occ(endPoint(p)))
                    .Value();
            wire.Add(BRepBuilderAPI_MakeEdge(arc).Edge());
        }
    }
    return wire.Wire();
}

TopoDS_Face faceOf(const Chain &c) {
    return BRepBuilderAPI_MakeFace(wireOf(c), true).Face();
}

// The area inside the largest loop of Open CASCADE's offset of the chain's face by distance
// (outwards when positive).
double oracleArea(const Chain &c, double distance) {
    BRepOffsetAPI_MakeOffset offset(faceOf(c), GeomAbs_Arc);
    offset.Perform(distance);
    EXPECT_TRUE(offset.IsDone());
    double largest = 0;
    for (TopExp_Explorer e(offset.Shape(), TopAbs_WIRE); e.More(); e.Next()) {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(
            BRepBuilderAPI_MakeFace(TopoDS::Wire(e.Current()), true).Face(), props);
        largest = std::max(largest, std::abs(props.Mass()));
    }
    return largest;
}

//  +------+   +------+
//  |       \_/       |   40 x 30, a half-round bite of radius 5 out of the top edge
//  +-----------------+
Chain BittenBlock() {
    return Chain{{Segment{xy(0, 0), xy(40, 0)}, Segment{xy(40, 0), xy(40, 30)},
                  Segment{xy(40, 30), xy(25, 30)},
                  reversed(Chain{{arcXY(xy(20, 30), 5, 180, 360)}}).pieces[0],
                  Segment{xy(15, 30), xy(0, 30)}, Segment{xy(0, 30), xy(0, 0)}}};
}

//  +----.
//  |     )    a slot 30 long, its ends half-rounds of radius 5
//  +----'
Chain Slot() {
    return Chain{{Segment{xy(0, 0), xy(30, 0)}, arcXY(xy(30, 5), 5, -90, 90),
                  Segment{xy(30, 10), xy(0, 10)}, arcXY(xy(0, 5), 5, 90, 270)}};
}

//  +--+
//  |  (___    an L of 30 x 30 with legs 12 wide; its inner corner is a fillet of radius 2
//  +------+
Chain FilletedL() {
    return Chain{{Segment{xy(0, 0), xy(30, 0)}, Segment{xy(30, 0), xy(30, 12)},
                  Segment{xy(30, 12), xy(14, 12)},
                  reversed(Chain{{arcXY(xy(14, 14), 2, 180, 270)}}).pieces[0],
                  Segment{xy(12, 14), xy(12, 30)}, Segment{xy(12, 30), xy(0, 30)},
                  Segment{xy(0, 30), xy(0, 0)}}};
}

// A rectangle whose corner (20, 0) holds a piece of no length.
Chain RectangleWithAPoint() {
    return polyline({xy(0, 0), xy(20, 0), xy(20, 0), xy(20, 10), xy(0, 10), xy(0, 0)});
}

struct OracleCase {
    const char *name;
    Chain (*chain)();
    double distance; // outwards when positive
};

const OracleCase kOracleCases[] = {
    {"BiteVanishesOutwards", BittenBlock, 6},
    {"BiteStaysOutwards", BittenBlock, 3},
    {"BiteGrowsInwards", BittenBlock, -2},
    {"CornersVanishInwards", [] { return roundedRectangle(30, 20, 4); }, -6},
    {"RoundedRectangleOutwards", [] { return roundedRectangle(30, 20, 4); }, 6},
    {"SlotInwards", Slot, -3},
    {"SlotOutwards", Slot, 4},
    {"FilletVanishesOutwards", FilletedL, 3},
    {"FilletGrowsInwards", FilletedL, -1},
    {"LInwardsPastItsLegs", FilletedL, -5},
    {"PointAtACornerOutwards", RectangleWithAPoint, 2},
};

class OffsetOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P(OffsetOracle, AreaAsOpenCascadeAndEveryPointAtTheDistance) {
    const OracleCase &c = GetParam();
    const Chain counterClockwise = c.chain();
    ASSERT_GT(signedArea(counterClockwise, kZ), 0);
    Chain solid = counterClockwise;
    std::erase_if(solid.pieces, [](const Piece &p) { return length(p) == 0; });
    const double expected = oracleArea(solid, c.distance);
    const double d = std::abs(c.distance);
    // Outwards is right of a counter-clockwise chain and left of a clockwise one.
    const bool outwards = c.distance > 0;
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        const Chain chain = clockwise ? reversed(counterClockwise) : counterClockwise;
        const Side side = (outwards != clockwise) ? Side::Right : Side::Left;
        const auto result = offsetChain(chain, d, side, kZ, CornerJoin::Round);
        ASSERT_TRUE(result.has_value());
        ASSERT_TRUE(isClosed(*result));
        EXPECT_NEAR(area(*result, kZ), expected, 1e-6 * expected);
        EXPECT_EQ(signedArea(*result, kZ) > 0, !clockwise) << "runs the chain's way round";
        double nearest = 1e300, farthest = 0;
        for (const Piece &p : result->pieces)
            for (int i = 0; i <= 40; ++i) {
                const double dist = distanceTo(chain, pointAt(p, i / 40.0));
                nearest = std::min(nearest, dist);
                farthest = std::max(farthest, dist);
            }
        EXPECT_LE(farthest, d + 1e-9);
        EXPECT_GE(nearest, d - 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OffsetOracle, ::testing::ValuesIn(kOracleCases),
                         testing::CaseName());

// Open CASCADE's offset of an open wire is the closed outline at the distance around it: both
// sides and the ends. The part of it that runs round the chain's two end points lies on circles
// of the distance about them.
struct Outline {
    TopoDS_Shape shape;
    double length = 0;
    double roundEnds = 0;
};

Outline oracleOutline(const Chain &c, double distance) {
    BRepOffsetAPI_MakeOffset offset(wireOf(c), GeomAbs_Arc);
    offset.Perform(distance);
    EXPECT_TRUE(offset.IsDone());
    Outline out{offset.Shape()};
    for (TopExp_Explorer e(out.shape, TopAbs_EDGE); e.More(); e.Next()) {
        const BRepAdaptor_Curve curve(TopoDS::Edge(e.Current()));
        const double length = GCPnts_AbscissaPoint::Length(curve);
        out.length += length;
        if (curve.GetType() != GeomAbs_Circle ||
            std::abs(curve.Circle().Radius() - distance) > 1e-7)
            continue;
        const gp_Pnt centre = curve.Circle().Location();
        for (const Point3 end : {startPoint(c), endPoint(c)})
            if (centre.Distance(occ(end)) < 1e-7)
                out.roundEnds += length;
    }
    return out;
}

double distanceToShape(const TopoDS_Shape &shape, Point3 p) {
    BRepExtrema_DistShapeShape d(shape, BRepBuilderAPI_MakeVertex(occ(p)).Vertex());
    EXPECT_TRUE(d.IsDone());
    return d.Value();
}

//       |
//       |     a wall up x = 2 from a fillet of radius 2 that starts at the origin running +X
//  ___.'
Chain WallAfterFillet() {
    return Chain{{arcXY(xy(0, 2), 2, -90, 0), Segment{xy(2, 2), xy(2, 20)}}};
}

//      .--
//     /       two arcs of radius 5 turning opposite ways, from the origin to (10, 10)
//  __'
Chain SCurve() {
    return Chain{{arcXY(xy(0, 5), 5, -90, 0), reversed(arcXY(xy(10, 5), 5, 90, 180))}};
}

//  --.
//    |        a wall between two fillets of radius 2 turning the same way
//  __'
Chain WallBetweenFillets() {
    return Chain{
        {arcXY(xy(0, 2), 2, -90, 0), Segment{xy(2, 2), xy(2, 20)}, arcXY(xy(0, 20), 2, 0, 90)}};
}

//    +------.
//    |       '    a fillet, a wall, a sharp right turn and a fillet turning left
//  _.'
Chain TurnBetweenFillets() {
    return Chain{{arcXY(xy(0, 2), 2, -90, 0), Segment{xy(2, 2), xy(2, 10)},
                  Segment{xy(2, 10), xy(12, 10)}, arcXY(xy(12, 12), 2, -90, 0)}};
}

struct OpenCase {
    const char *name;
    Chain (*chain)();
    double distance; // on each side, the arc at one end or both shrinks past its centre
};

const OpenCase kOpenCases[] = {
    {"WallAfterFillet", WallAfterFillet, 3},
    {"SCurve", SCurve, 6},
    {"WallBetweenFillets", WallBetweenFillets, 3},
    {"TurnBetweenFillets", TurnBetweenFillets, 3},
};

class OpenOffsetOracle : public ::testing::TestWithParam<OpenCase> {};

// Where an end arc vanishes, the offset begins (ends) where it leaves the distance of the chain's
// end, not at the offset of the piece after it.
TEST_P(OpenOffsetOracle, NoPointNearerThanTheDistanceAndRoundOnOpenCascadesOutline) {
    const OpenCase &c = GetParam();
    const double d = c.distance;
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        const Chain chain = backwards ? reversed(c.chain()) : c.chain();
        const Outline outline = oracleOutline(chain, d);
        for (const CornerJoin join : {CornerJoin::Round, CornerJoin::Extend}) {
            double sides = 0;
            for (const Side side : {Side::Left, Side::Right}) {
                SCOPED_TRACE(std::string(join == CornerJoin::Round ? "round " : "extended ") +
                             (side == Side::Left ? "left" : "right"));
                const auto result = offsetChain(chain, d, side, kZ, join);
                ASSERT_TRUE(result.has_value());
                EXPECT_TRUE(isContinuous(*result, 1e-9));
                EXPECT_NEAR(distanceTo(chain, startPoint(*result)), d, 1e-9);
                EXPECT_NEAR(distanceTo(chain, endPoint(*result)), d, 1e-9);
                for (const Piece &p : result->pieces)
                    for (int i = 0; i <= 20; ++i) {
                        const Point3 at = pointAt(p, i / 20.0);
                        EXPECT_GE(distanceTo(chain, at), d - 1e-9);
                        if (join == CornerJoin::Round) {
                            EXPECT_LT(distanceToShape(outline.shape, at), 1e-6);
                        }
                    }
                sides += length(*result);
            }
            if (join == CornerJoin::Round) {
                EXPECT_NEAR(sides + outline.roundEnds, outline.length, 1e-6 * outline.length);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenOffsetOracle, ::testing::ValuesIn(kOpenCases),
                         testing::CaseName());

} // namespace
} // namespace hostsim::geo
