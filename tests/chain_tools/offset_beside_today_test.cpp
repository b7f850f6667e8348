// Corners one step beside the plain ones: a chamfer by angle whose line leans back past square,
// and a part beside the stretch that crosses the offset again.
#include "tests/chain_tools/offset_beside_probe.h"

namespace offset_test::beside_probe {
namespace {

using Pieces = std::vector<geo::Piece>;

// Points along a piece, enough to follow an arc's bend.
std::vector<geo::Point3> Trace(const geo::Piece &piece) {
    const int n = std::holds_alternative<geo::Arc>(piece) ? 32 : 1;
    std::vector<geo::Point3> out;
    for (int k = 0; k <= n; ++k)
        out.push_back(geo::pointAt(piece, static_cast<double>(k) / n));
    return out;
}

bool SegmentsCross(geo::Point3 a, geo::Point3 b, geo::Point3 c, geo::Point3 d) {
    const auto cross = [](geo::Point3 o, geo::Point3 p, geo::Point3 q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    constexpr double kStrict = 1e-9;
    return ((d1 > kStrict && d2 < -kStrict) || (d1 < -kStrict && d2 > kStrict)) &&
           ((d3 > kStrict && d4 < -kStrict) || (d3 < -kStrict && d4 > kStrict));
}

// What is wrong with a written contour as a path: a gap, a point where it turns straight back,
// or two elements not next to each other that cross.
std::string PathFault(const Pieces &result) {
    for (std::size_t i = 0; i + 1 < result.size(); ++i) {
        const geo::Point3 e = geo::endPoint(result[i]), s = geo::startPoint(result[i + 1]);
        if (geo::distance(e, s) > 1e-6)
            return "gap after element " + std::to_string(i + 1);
        // Directions just before and just after the joint.
        const geo::Point3 before = geo::pointAt(result[i], 1 - 1e-3),
                          after = geo::pointAt(result[i + 1], 1e-3);
        const double ax = e.x - before.x, ay = e.y - before.y, bx = after.x - s.x,
                     by = after.y - s.y;
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        if (la > 0 && lb > 0 && (ax * bx + ay * by) / (la * lb) < -0.9999)
            return "cusp after element " + std::to_string(i + 1);
    }
    for (std::size_t i = 0; i < result.size(); ++i)
        for (std::size_t j = i + 2; j < result.size(); ++j) {
            const auto a = Trace(result[i]), b = Trace(result[j]);
            for (std::size_t p = 0; p + 1 < a.size(); ++p)
                for (std::size_t q = 0; q + 1 < b.size(); ++q)
                    if (SegmentsCross(a[p], a[p + 1], b[q], b[q + 1]))
                        return "elements " + std::to_string(i + 1) + " and " +
                               std::to_string(j + 1) + " cross";
        }
    return "";
}

class OffsetBesideToday : public OffsetBesideProbe {};

// A stretch along x from the origin, offset to the left by d; the part comes down into it from
// the upper left and leaves at `bend` degrees (left positive). The end corner is a chamfer by
// angle, `angle` degrees from the neighbour's line carried back past the corner.
Case LeaningChamfer(double bend, double angle, double d, double length) {
    Case c;
    c.name = "bend " + Number(bend) + " angle " + Number(angle) + " at " + Number(d) + " length " +
             Number(length);
    const double turn = rad(bend);
    c.chain = Polyline(
        {{-10, 10, 0}, {0, 0, 0}, {10, 0, 0}, {10 + 10 * std::cos(turn), 10 * std::sin(turn), 0}});
    c.first = c.last = 2;
    c.distance = d;
    c.end = {olvek::eCornerChamferAngle, length, angle};
    c.band = false;
    return c;
}

// The angle between the lines of two segments, 0 to a quarter turn.
double LineAngle(double ax, double ay, double bx, double by) {
    const double a = std::abs(std::atan2(ax * by - ay * bx, ax * bx + ay * by));
    return std::min(a, kPi - a);
}

// A chamfer line from the corner at the asked angle to the neighbour's line meets the offset's
// line where it heads to the offset's side: no written point need lie farther from the part
// than the farthest such meeting.
double ChamferReach(double bend, double angle, double d) {
    double reach = 0;
    for (const double heading : {rad(bend) + kPi - rad(angle), rad(bend) - kPi + rad(angle)})
        if (std::sin(heading) > 1e-9)
            reach = std::max(reach, d / std::sin(heading));
    return reach;
}

TEST_F(OffsetBesideToday, ChamferLeaningBackIsWrittenAtItsAngleNearThePartOrRefused) {
    const std::vector<Variant> variants = {Variants()[0], Variants()[3], Variants()[4]};
    int cases = 0, written = 0;
    for (const double bend : {-60, -40, -20, 0, 20, 40, 60})
        for (const double angle : {91, 100, 120, 135, 150, 165, 175})
            for (const double d : {1.0, 3.0})
                for (const double length : {d / 2, 10 * d}) {
                    const Case c = LeaningChamfer(bend, angle, d, length);
                    SCOPED_TRACE(c.name);
                    ++cases;
                    std::optional<Outcome> first;
                    for (const Variant &v : variants) {
                        SCOPED_TRACE(v.name);
                        const Outcome o = play(c, v);
                        if (std::getenv("PROBE_DUMP")) {
                            std::cout << c.name << " / " << v.name << ": " << Describe(o) << "\n";
                            for (const auto &piece : o.result)
                                std::cout << "    (" << geo::startPoint(piece).x << ","
                                          << geo::startPoint(piece).y << ") -> ("
                                          << geo::endPoint(piece).x << "," << geo::endPoint(piece).y
                                          << ")\n";
                        }
                        if (first) {
                            EXPECT_EQ(o.finished, first->finished);
                            if (o.finished && first->finished) {
                                EXPECT_TRUE(SameShape(o.result, first->result, 1e-5));
                            }
                        } else {
                            first = o;
                            written += o.finished;
                        }
                        if (!o.finished)
                            continue;
                        EXPECT_EQ(PathFault(o.result), "");
                        const auto pieces = PiecesOf(c.chain);
                        const auto stretch = std::vector<geo::Piece>{pieces[1]};
                        int chamfers = 0;
                        for (const auto &piece : o.result) {
                            // The chamfer line runs from the corner of the part; the offset
                            // carried on to meet it is judged by the reach alone.
                            const geo::Point3 corner{10, 0, 0};
                            if (DistanceTo(pieces, geo::pointAt(piece, 0.5)) < 1e-6 ||
                                std::min(geo::distance(geo::startPoint(piece), corner),
                                         geo::distance(geo::endPoint(piece), corner)) > 1e-6)
                                continue;
                            ++chamfers;
                            const geo::Point3 s = geo::startPoint(piece), e = geo::endPoint(piece);
                            const double turn = rad(bend);
                            EXPECT_NEAR(
                                LineAngle(e.x - s.x, e.y - s.y, std::cos(turn), std::sin(turn)),
                                kPi - rad(angle), 1e-6)
                                << "the chamfer line is not at the asked angle";
                        }
                        EXPECT_EQ(chamfers, 1) << "one chamfer line is written";
                        EXPECT_LE(Judge(c, o.result).farthest, ChamferReach(bend, angle, d) + 1e-6)
                            << "a written point lies farther from the part than the chamfer needs";
                    }
                }
    std::cout << cases << " cases, " << written << " written\n";
}

} // namespace
} // namespace offset_test::beside_probe
