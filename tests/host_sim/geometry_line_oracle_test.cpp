// The host's meeting points of an unbounded line with arcs and segments, checked against Open
// CASCADE's intersection of 2D curves on random cases away from tangency and from the ends.
#include <gtest/gtest.h>

#include <GCE2d_MakeArcOfCircle.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <gp_Circ2d.hxx>

#include <cmath>
#include <random>
#include <vector>

#include "host_sim/doc_geometry.h"
#include "host_sim/geometry_objects.h"
#include "korven/host_classes.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

namespace {

using hostsim::Xyz;
namespace geo = hostsim::geo;

// One random trial: an unbounded line through `through` heading at `angle` (radians from +X), and
// a segment or arc lying in the XY plane.
struct Case {
    Xyz through;
    double angle; // of the line's direction
    geo::Piece piece;
};

// Points where OCCT finds the line meeting the curve.
std::vector<gp_Pnt2d> occtMeets(const Case &c) {
    // Only x and y are read, so a case must lie in z = 0 for the host's 3D answer to match this 2D
    // one.
    Handle(Geom2d_Line) line = new Geom2d_Line(gp_Pnt2d(c.through.x, c.through.y),
                                               gp_Dir2d(std::cos(c.angle), std::sin(c.angle)));
    Handle(Geom2d_TrimmedCurve) curve;
    if (const auto *s = std::get_if<geo::Segment>(&c.piece)) {
        curve = GCE2d_MakeSegment(gp_Pnt2d(s->start.x, s->start.y), gp_Pnt2d(s->end.x, s->end.y))
                    .Value();
    } else {
        // Any piece that is not a Segment must be an Arc here, since std::get throws on a
        // mismatch.
        const auto &a = std::get<geo::Arc>(c.piece);
        // The circle's reference direction is +X and the arc runs counter-clockwise (`true`) from
        // startAngle to endAngle. This matches only arcs whose own axes are {1,0,0} and {0,1,0},
        // as the test builds them.
        const gp_Circ2d circle(gp_Ax2d(gp_Pnt2d(a.centre.x, a.centre.y), gp_Dir2d(1, 0)), a.radius);
        curve = GCE2d_MakeArcOfCircle(circle, a.startAngle, a.endAngle, true).Value();
    }
    Geom2dAPI_InterCurveCurve meet(line, curve, 1e-9);
    std::vector<gp_Pnt2d> points;
    // Geom2dAPI_InterCurveCurve numbers its points from 1.
    for (int i = 1; i <= meet.NbPoints(); ++i)
        points.push_back(meet.Point(i));
    return points;
}

// Near tangency or near an end of the curve the answer depends on the tolerance: not compared.
bool clearCase(const Case &c) {
    const geo::Vec3 d{std::cos(c.angle), std::sin(c.angle), 0};
    const geo::Point3 p = hostsim::toPoint(c.through);
    // With d a unit vector, the z of cross(d, q - p) is q's signed perpendicular distance from the
    // line. For example, a line through the origin along +X and q = (3, 2) give 1·2 − 0·3 = 2.
    auto distanceToLine = [&](geo::Point3 q) { return std::abs(geo::cross(d, q - p).z); };
    if (const auto *a = std::get_if<geo::Arc>(&c.piece)) {
        // The line is within 1e-3 of tangent when the centre's distance equals the radius, so the
        // case is skipped.
        if (std::abs(distanceToLine(a->centre) - a->radius) < 1e-3)
            return false;
    }
    // An end point within 1e-3 of the line also rejects the case.
    return distanceToLine(geo::startPoint(c.piece)) > 1e-3 &&
           distanceToLine(geo::endPoint(c.piece)) > 1e-3;
}

TEST(GeometryLineOracle, LinesMeetArcsAndSegmentsWhereOpenCascadeFindsThem) {
    support::TempMachine machine;
    auto host = support::makeHost();
    auto core = std::make_shared<hostsim::HostCore>();
    auto utility = korven::createObject<korven::IGeometryUtility>(korven::kClassGeometryUtility);
    // A fixed seed makes the same 400 cases on every run.
    std::mt19937 random(34);
    std::uniform_real_distribution<double> coordinate(-20, 20), angle(-geo::kPi, geo::kPi),
        radius(1, 15);
    int compared = 0, meetings = 0;
    for (int i = 0; i < 400; ++i) {
        Case c;
        c.through = {coordinate(random), coordinate(random), 0};
        c.angle = angle(random);
        // Even trials use segments and odd ones use arcs.
        if (i % 2 == 0) {
            c.piece = geo::Segment{{coordinate(random), coordinate(random), 0},
                                   {coordinate(random), coordinate(random), 0}};
        } else {
            const double from = angle(random);
            // The centre lies in [-10, 10] and the sweep in [0.2, 6) radians. That is under 2π ≈
            // 6.283, so no arc closes into a full circle.
            c.piece = geo::Arc{{coordinate(random) / 2, coordinate(random) / 2, 0},
                               radius(random),
                               {1, 0, 0},
                               {0, 1, 0},
                               from,
                               from + std::uniform_real_distribution<double>(0.2, 6)(random)};
        }
        if (!clearCase(c))
            continue;
        ++compared;
        auto line = korven::createObject<korven::IGeoLine>(korven::kClassGeoLine);
        auto through = korven::createObject<korven::IGeoPoint>(korven::kClassGeoPoint);
        through->SetXYZ(c.through.x, c.through.y, 0);
        auto direction = korven::createObject<korven::IVector>(korven::kClassVector);
        direction->SetXYZ(std::cos(c.angle), std::sin(c.angle), 0);
        line->setPoint(through);
        line->setDirection(direction);
        const auto found = utility->Intersect(korven::query<korven::IGeometry>(line),
                                              hostsim::makeCurve(core, c.piece));
        const auto expected = occtMeets(c);
        SCOPED_TRACE(i);
        // The counts must agree before the points are compared.
        ASSERT_EQ(found.size(), expected.size());
        meetings += static_cast<int>(found.size());
        // Each host point needs some OCCT point within 1e-7. The match is to the nearest, not
        // one-to-one.
        for (const auto &p : found) {
            double nearest = 1e300;
            for (const auto &q : expected)
                nearest = std::min(nearest, std::hypot(p->X() - q.X(), p->Y() - q.Y()));
            EXPECT_LT(nearest, 1e-7);
        }
    }
    // These floors keep clearCase from discarding most trials and ensure enough real meetings were
    // checked.
    EXPECT_GT(compared, 300);
    EXPECT_GT(meetings, 100);
}

} // namespace
