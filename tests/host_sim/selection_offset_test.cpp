// ISelectionSet.Offset: the blend switch, the collision codes and what a refused call leaves.
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include "host_sim/doc_geometry.h"
#include "host_sim/geometry/intersect.h"
#include "korven/constants.h"
#include "korven/features.h"
#include "korven/selection.h"
#include "platform/com.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace korven;
namespace geo = hostsim::geo;

namespace {

class SelectionOffset : public ::testing::Test {
protected:
    support::TempMachine machine;
    support::DocumentBuilder built;
    //  +--------+
    //  |        |   10 x 5, counter-clockwise: right is outside
    //  +--------+
    int32_t box = built.rectangle("Box", 0, 0, 10, 5);
    //  +------------------+
    //  |    +--------+    |   two legs joined by a bar 1 high: offset 0.8 inwards, the offsets
    //  |    |        |    |   of the bar's walls pass each other
    //  +----+        +----+
    int32_t legs = built.chain("Legs", hostsim::polygon({{0, 0, 0},
                                                         {3, 0, 0},
                                                         {3, 4, 0},
                                                         {7, 4, 0},
                                                         {7, 0, 0},
                                                         {10, 0, 0},
                                                         {10, 5, 0},
                                                         {0, 5, 0}}));
    //  +--------------------+
    //  |                    |   20 x 10, counter-clockwise: left is inside
    //  +--------------------+
    int32_t pocket = built.rectangle("Pocket", 20, 0, 40, 10);
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost({.document = built.json()});
    std::shared_ptr<hostsim::SimDocument> doc = host->document();

    // Offsets the chain through a selection set and returns the new chain's pieces.
    geo::Chain offset(int32_t chain, int32_t side, double distance, bool blend, int32_t collision) {
        auto set = doc->SelectionSets()->Add("S" + std::to_string(++sets_));
        set->Add(doc->objectByKey(chain));
        set->setAddResults(true);
        set->Offset(distance, side, blend, collision, true);
        EXPECT_EQ(set->Count(), 2);
        auto made = query<IGraphicObject>(set->Item(2));
        return hostsim::toChain(doc->data().findGraphic(made->Key())->chain);
    }

    static int selfCrossings(const geo::Chain &c) {
        int n = 0;
        const std::size_t m = c.pieces.size();
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t j = i + 2; j < m; ++j)
                if (!(i == 0 && j == m - 1))
                    n += static_cast<int>(geo::intersect(c.pieces[i], c.pieces[j]).size());
        return n;
    }

    int sets_ = 0;
};

TEST_F(SelectionOffset, BlendRoundsTheCornersThatOpenUpOtherwiseExtends) {
    const geo::Chain round = offset(box, krvOffsetSideRight, 1, true, krvOffsetCollisionOn);
    const geo::Chain sharp = offset(box, krvOffsetSideRight, 1, false, krvOffsetCollisionOn);
    // Rounded: four sides and four quarter arcs of radius 1; extended: a 12 x 7 rectangle.
    EXPECT_EQ(round.pieces.size(), 8u);
    EXPECT_NEAR(geo::length(round), 2 * (10 + 5) + 2 * geo::kPi, 1e-9);
    EXPECT_EQ(sharp.pieces.size(), 4u);
    EXPECT_NEAR(geo::length(sharp), 2 * (12 + 7), 1e-9);
    const geo::Box3 b = geo::boxOf(sharp);
    EXPECT_NEAR(b.min.x, -1, 1e-9);
    EXPECT_NEAR(b.max.y, 6, 1e-9);
}

TEST_F(SelectionOffset, CollisionOnCutsTheLoopsOffKeepsThem) {
    const geo::Chain cut = offset(legs, krvOffsetSideLeft, 0.8, false, krvOffsetCollisionOn);
    const geo::Chain kept = offset(legs, krvOffsetSideLeft, 0.8, false, krvOffsetCollisionOff);
    EXPECT_EQ(selfCrossings(cut), 0);
    EXPECT_GT(selfCrossings(kept), 0);
}

// Left and right are as the feature's plane sees them: the box, counter-clockwise from above,
// runs clockwise on a plane that faces -Z, so there its right side is inside.
TEST_F(SelectionOffset, SidesAreThoseOfTheFeaturesPlane) {
    const int32_t up = doc->data().addWorkPlane("Top");
    const int32_t down = doc->data().addWorkPlane("Bottom", {1, 0, 0}, {0, -1, 0}, {0, 0, -1});
    struct Row {
        int32_t plane;
        int32_t side;
        double area;
    };
    const Row rows[] = {
        {up, krvOffsetSideRight, 12 * 7},
        {up, krvOffsetSideLeft, 8 * 3},
        {down, krvOffsetSideRight, 8 * 3},
        {down, krvOffsetSideLeft, 12 * 7},
    };
    for (const auto &r : rows) {
        doc->data().findGraphic(box)->wcs.workPlane = r.plane;
        const geo::Chain c = offset(box, r.side, 1, false, krvOffsetCollisionOn);
        EXPECT_NEAR(geo::area(c, {0, 0, 1}), r.area, 1e-9) << r.plane << " " << r.side;
    }
}

// A single segment spans no plane of its own: it is offset within its feature's plane, left of
// the way along U being V, whichever way the plane is turned in space (the add-in's corners take
// the offset of a stretch of one segment to lie in the part's plane).
TEST_F(SelectionOffset, ASegmentIsOffsetWithinItsFeaturesPlane) {
    const double s = std::sqrt(0.5);
    struct Plane {
        const char *name;
        hostsim::Xyz o, u, v;
    };
    const Plane planes[] = {
        {"Top", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {"Under", {0, 0, 3}, {1, 0, 0}, {0, -1, 0}},
        {"Front", {0, 5, 0}, {1, 0, 0}, {0, 0, 1}},
        {"Side", {2, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"Slant", {100, -100, 50}, {0.6, 0, 0.8}, {0, 1, 0}},
        {"Oblique", {-7, 3, 2}, {s, s, 0}, {-0.5, 0.5, s}},
    };
    const auto at = [](const Plane &p, double x, double y) {
        return hostsim::Xyz{p.o.x + p.u.x * x + p.v.x * y, p.o.y + p.u.y * x + p.v.y * y,
                            p.o.z + p.u.z * x + p.v.z * y};
    };
    for (const Plane &p : planes) {
        const hostsim::Xyz w{p.u.y * p.v.z - p.u.z * p.v.y, p.u.z * p.v.x - p.u.x * p.v.z,
                             p.u.x * p.v.y - p.u.y * p.v.x};
        const int32_t plane = doc->data().addWorkPlane(p.name, p.u, p.v, w, p.o);
        // Along U, and turned 30 degrees from it within the plane: one segment, and two in line.
        const double c = std::cos(geo::kPi / 6), t = std::sin(geo::kPi / 6);
        const std::vector<std::vector<hostsim::ChainElement>> runs = {
            {hostsim::segment(at(p, 1, 2), at(p, 6, 2))},
            {hostsim::segment(at(p, 0, 0), at(p, 2 * c, 2 * t)),
             hostsim::segment(at(p, 2 * c, 2 * t), at(p, 5 * c, 5 * t))}};
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const int32_t chain = doc->data().addFeatureChain(p.name, runs[r]);
            doc->data().findGraphic(chain)->wcs.workPlane = plane;
            for (const int32_t side : {krvOffsetSideLeft, krvOffsetSideRight}) {
                const geo::Chain made = offset(chain, side, 1.5, false, krvOffsetCollisionOn);
                const double away = side == krvOffsetSideLeft ? 1.5 : -1.5;
                // The way's left in the plane: V for U, turned with the way.
                const hostsim::Xyz start = r == 0 ? at(p, 1, 2 + away) : at(p, -t * away, c * away);
                const hostsim::Xyz end =
                    r == 0 ? at(p, 6, 2 + away) : at(p, 5 * c - t * away, 5 * t + c * away);
                const geo::Point3 a = geo::startPoint(made), b = geo::endPoint(made);
                EXPECT_NEAR(geo::distance(a, {start.x, start.y, start.z}), 0, 1e-9)
                    << p.name << " run " << r << " side " << side;
                EXPECT_NEAR(geo::distance(b, {end.x, end.y, end.z}), 0, 1e-9)
                    << p.name << " run " << r << " side " << side;
            }
        }
    }
}

// Offset 6 inwards the pocket's long sides pass each other: with loops kept as with them cut
// away there is nothing to add, and nothing is made up to bridge the short sides.
TEST_F(SelectionOffset, AChainTheOffsetSwallowsCannotBeOffsetEvenKeepingLoops) {
    for (const int32_t collision : {krvOffsetCollisionOn, krvOffsetCollisionOff}) {
        auto set = doc->SelectionSets()->Add("Swallowed" + std::to_string(collision));
        set->Add(doc->objectByKey(pocket));
        set->setAddResults(true);
        const std::size_t before = doc->data().graphics.size();
        for (const double distance : {5.0, 6.0}) {
            try {
                set->Offset(distance, krvOffsetSideLeft, false, collision, true);
                ADD_FAILURE() << "offset " << distance << " collision " << collision;
            } catch (const HostError &e) {
                EXPECT_NE(e.description().find("the chain cannot be offset"), std::string::npos)
                    << e.description();
                // The number by which a caller tells this refusal from a fault.
                EXPECT_EQ(e.number(), platform::E_FAIL);
            }
        }
        EXPECT_EQ(doc->data().graphics.size(), before);
        EXPECT_EQ(set->Count(), 1);
    }
}

TEST_F(SelectionOffset, RefusedCallsChangeNothing) {
    auto set = doc->SelectionSets()->Add("Refused");
    set->Add(doc->objectByKey(box));
    set->setAddResults(true);
    const std::size_t before = doc->data().graphics.size();
    EXPECT_THROW(set->Offset(1, 3, false, krvOffsetCollisionOn, true), HostError);
    EXPECT_THROW(set->Offset(1, krvOffsetSideLeft, false, 0, true), HostError);
    EXPECT_THROW(set->Offset(3, krvOffsetSideLeft, false, krvOffsetCollisionOn, true), HostError);
    EXPECT_EQ(doc->data().graphics.size(), before);
    EXPECT_EQ(set->Count(), 1);
}

} // namespace
