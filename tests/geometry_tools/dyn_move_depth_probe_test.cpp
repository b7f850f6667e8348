// The dynamic move and scale in views other than the top one, with the picks at other depths: the
// selection moves only across the screen, and the factor is the distance seen on the screen.
#include "geometry_tools/geometry_tools.h"
#include "host_sim/document.h"
#include "platform/clock.h"
#include "platform/ui/windows.h"
#include "tests/geometry_tools/geometry_tool_fixture.h"

#include <cmath>
#include <sstream>

namespace {

struct V3 {
    double x, y, z;
};
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator*(double k, V3 a) {
    return {k * a.x, k * a.y, k * a.z};
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double len(V3 a) {
    return std::sqrt(dot(a, a));
}

// Each view gives, in model coordinates, the screen's rightward axis x, its upward axis y and the
// line of sight z. In every row the three are unit length and at right angles, and z is x cross y;
// for front, (1, 0, 0) cross (0, 0, 1) gives (0, -1, 0).
struct View {
    const char *name;
    V3 x, y, z;
};

const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0), r6 = std::sqrt(6.0);
const View kViews[] = {
    {"top", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"front", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {"right side", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {"bottom", {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
    {"isometric", {1 / r2, 1 / r2, 0}, {-1 / r6, 1 / r6, 2 / r6}, {1 / r3, -1 / r3, 1 / r3}},
};

// These must agree with the literal scale 2 and the centre that openView writes into the document,
// since pixelOf, uOf and vOf compute with them.
constexpr double kScale = 2.0;
const V3 kCentre{5, -3, 7};

class DynDepthProbe : public geotest::GeometryToolTest {
protected:
    View view{};
    // Writes a document whose view has these axes, holding the point 13 at the origin and the
    // point 14 at (12, -7, 4). Precision 17 lets every double, the isometric roots included, be
    // read back to the same value.
    void openView(const View &v) {
        view = v;
        std::ostringstream s;
        s.precision(17);
        const auto t = [&s](V3 a) { s << "[" << a.x << ", " << a.y << ", " << a.z << "]"; };
        s << "{\"machineType\": 2, \"unit\": 71, \"view\": {\"scale\": 2, \"center\": ";
        t(kCentre);
        s << ", \"xAxis\": ";
        t(v.x);
        s << ", \"yAxis\": ";
        t(v.y);
        s << ", \"zAxis\": ";
        t(v.z);
        s << "}, \"graphics\": [{\"key\": 13, \"type\": 1, \"points\": [[0, 0, 0]]},"
          << "{\"key\": 14, \"type\": 1, \"points\": [[12, -7, 4]]}]}";
        openJson(s.str());
    }
    double mmPerPixelX() const {
        return static_cast<double>(platform::screen().widthMillimetres) /
               platform::screen().widthPixels;
    }
    double mmPerPixelY() const {
        return static_cast<double>(platform::screen().heightMillimetres) /
               platform::screen().heightPixels;
    }
    // The screen pixel where a model place shows, and the screen's offsets (u, v) of a pixel.
    platform::Point pixelOf(V3 p) const {
        const auto r = hostsim::kGraphicsScreenRect;
        const double u = dot(p - kCentre, view.x), v = dot(p - kCentre, view.y);
        return {static_cast<int32_t>(
                    std::lround(r.left + (r.right - r.left) / 2.0 + u * kScale / mmPerPixelX())),
                static_cast<int32_t>(
                    std::lround(r.top + (r.bottom - r.top) / 2.0 - v * kScale / mmPerPixelY()))};
    }
    // uOf and vOf undo pixelOf without rounding. The tests expect the selection to follow the
    // cursor's pixel, not the exact model place, because the start pixel was rounded.
    double uOf(platform::Point p) const {
        const auto r = hostsim::kGraphicsScreenRect;
        return (p.x - r.left - (r.right - r.left) / 2.0) / kScale * mmPerPixelX();
    }
    double vOf(platform::Point p) const {
        const auto r = hostsim::kGraphicsScreenRect;
        return -(p.y - r.top - (r.bottom - r.top) / 2.0) / kScale * mmPerPixelY();
    }
    V3 pointAt(int32_t key) {
        const auto &p = doc->data().findGraphic(key)->points.at(0);
        return {p.x, p.y, p.z};
    }
    // The clock advances 250 at each cursor place before EndDynamicMove ends the drag.
    void dragThrough(const std::vector<platform::Point> &path) {
        for (const auto &p : path) {
            ui->setCursorPos(p);
            platform::advance(250);
        }
        olvek::EndDynamicMove();
    }
};

struct MoveCase {
    V3 start;
    // The cursor's offset from the pixel where the picked start shows.
    int dx, dy; // pixels
};

TEST_F(DynDepthProbe, MoveHasNoDepthInAnyViewAndFollowsTheCursorAcrossTheScreen) {
    const MoveCase cases[] = {
        {{0, 0, -26}, 100, 0},  {{0, 0, -26}, -100, 0},    {{10, 20, 30}, 0, 80},
        {{10, 20, 30}, 0, -80}, {{-40, 15, -12}, 73, -41}, {{30, -20, 40}, -37, 59},
    };
    for (const auto &v : kViews)
        for (const auto &c : cases) {
            SetUp();
            openView(v);
            doc->select({13, 14});
            ui->expectPickPoint(c.start.x, c.start.y, c.start.z);
            const V3 p13 = pointAt(13), p14 = pointAt(14);
            const platform::Point s = pixelOf(c.start);
            ui->setCursorPos(s);
            olvek::DynamicMove();
            // The drag passes through a pixel halfway along x only; integer division makes 73 give
            // 36.
            const platform::Point mid{s.x + c.dx / 2, s.y};
            const platform::Point end{s.x + c.dx, s.y + c.dy};
            dragThrough({mid, end});
            SCOPED_TRACE(std::string(v.name) + " drag " + std::to_string(c.dx) + "," +
                         std::to_string(c.dy) + " start z " + std::to_string(c.start.z));
            const V3 d13 = pointAt(13) - p13, d14 = pointAt(14) - p14;
            // Both points move by the same vector, so the selection only shifts.
            EXPECT_NEAR(len(d13 - d14), 0, 1e-9);
            EXPECT_NEAR(dot(d13, v.z), 0, 1e-9) << "moved along the line of sight";
            // The picked place goes where the cursor ends, across the screen.
            EXPECT_NEAR(dot(d13, v.x), uOf(end) - dot(c.start - kCentre, v.x), 1e-9);
            EXPECT_NEAR(dot(d13, v.y), vOf(end) - dot(c.start - kCentre, v.y), 1e-9);
            // EndDynamicMove leaves the move state back at 0.
            EXPECT_EQ(olvek::gDynMoveState, 0);
            TearDown();
        }
}

struct ScaleCase {
    // The fixed place and the reference are picked in that order; the drag starts at the
    // reference's pixel.
    V3 fixed, reference;
    int dx, dy; // from the reference's pixel
};

TEST_F(DynDepthProbe, ScaleFactorIsTheDistanceSeenOnTheScreenAtAnyDepth) {
    const ScaleCase cases[] = {
        {{0, 0, -10}, {10, 0, -10}, 1, 0},     {{0, 0, -26}, {20, 0, 0}, 30, 0},
        {{5, 5, 40}, {5, 25, -3}, -20, 15},    {{-30, 10, 0}, {-10, 10, 60}, 12, 50},
        {{40, -30, 12}, {30, -40, 2}, -5, -5},
    };
    for (const auto &v : kViews)
        for (const auto &c : cases) {
            SetUp();
            openView(v);
            const double fu = dot(c.fixed - kCentre, v.x), fv = dot(c.fixed - kCentre, v.y);
            const double ru = dot(c.reference - kCentre, v.x), rv = dot(c.reference - kCentre, v.y);
            // The screen distance between the fixed place and the reference, in model units; depth
            // differences do not count. For the first case, top and front give 10, but right side
            // gives 0 because the offset (10, 0, 0) lies along its line of sight.
            const double across = std::hypot(ru - fu, rv - fv);
            // A reference under one unit from the fixed place across the screen would make the
            // factor divide by almost nothing, so such a case is skipped.
            if (across < 1)
                continue; // the reference seen on the fixed place
            doc->select({13, 14});
            ui->expectPickPoint(c.fixed.x, c.fixed.y, c.fixed.z);
            ui->expectPickPoint(c.reference.x, c.reference.y, c.reference.z);
            const V3 p13 = pointAt(13), p14 = pointAt(14);
            const platform::Point s = pixelOf(c.reference);
            ui->setCursorPos(s);
            olvek::DynamicScale();
            const platform::Point end{s.x + c.dx, s.y + c.dy};
            // The drag overshoots to twice dx before coming back, so only where the cursor ends
            // may set the factor.
            dragThrough({{s.x + 2 * c.dx, s.y + c.dy / 2}, end});
            SCOPED_TRACE(std::string(v.name) + " fixed z " + std::to_string(c.fixed.z) +
                         " reference x " + std::to_string(c.reference.x));
            // For the second case in the top view, fu is -5 and ru is 15, with fv and rv both 3,
            // so across is 20; the factor is the screen distance from the fixed place to the end
            // pixel, divided by 20.
            const double expected = std::hypot(uOf(end) - fu, vOf(end) - fv) / across;
            // Every point goes away from the fixed place by the same factor.
            for (auto [before, after] :
                 {std::pair{p13, pointAt(13)}, std::pair{p14, pointAt(14)}}) {
                const V3 want = c.fixed + expected * (before - c.fixed);
                // The tolerance grows with a point's distance from the fixed place, because an
                // error in the factor moves far points more.
                EXPECT_NEAR(len(after - want), 0, 1e-6 * (1 + len(before - c.fixed)));
            }
            TearDown();
        }
}

} // namespace
