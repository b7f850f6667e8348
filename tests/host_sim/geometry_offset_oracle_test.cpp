// The host's offsets with round joins against Open CASCADE's planar offset (arc joins) of the
// same closed chain: the same area, and every point of the host's result at the distance.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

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

TopoDS_Face faceOf(const Chain &c) {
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
    return BRepBuilderAPI_MakeFace(wire.Wire(), true).Face();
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

} // namespace
} // namespace hostsim::geo
