// Dynamic move and scale in views of every kind (top, front, side, turned, tilted), with the
// picked place at depths in front of and behind the view's centre: the cursor is taken in the
// plane through the picked place parallel to the screen. Expected places are computed here from
// the screen's own figures, not from the code's.
#include "geometry_tools/geometry_tools.h"
#include "tests/geometry_tools/geometry_tool_fixture.h"

#include "host_sim/doc_geometry.h"
#include "host_sim/drawn_objects.h"
#include "platform/clock.h"
#include "platform/ui/ui_driver.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace geotest {
namespace {

using hostsim::Xyz;

using hostsim::dot;
using hostsim::length;
Xyz operator*(double k, Xyz a) {
    return a * k;
}

// The machine's screen: 1920 × 1080 pixels over 508 × 286 mm, the graphics window's client area
// from (320, 140) to (1600, 940), so its centre is the screen pixel (960, 540).
constexpr double kMmPerPixelX = 508.0 / 1920, kMmPerPixelY = 286.0 / 1080;
constexpr int kCentreX = 960, kCentreY = 540;

struct View {
    const char *name;
    Xyz x, y, z; // to the right, up, towards the viewer
};
const double kR2 = std::sqrt(2.0), kR3 = std::sqrt(3.0), kR6 = std::sqrt(6.0);
const double kC30 = std::cos(30 * 3.14159265358979 / 180), kS30 = 0.5;
const View kViews[] = {
    {"top", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"front", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {"side", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {"top turned 30 degrees", {kC30, kS30, 0}, {-kS30, kC30, 0}, {0, 0, 1}},
    {"tilted", {1 / kR2, 1 / kR2, 0}, {-1 / kR6, 1 / kR6, 2 / kR6}, {1 / kR3, -1 / kR3, 1 / kR3}},
};
const Xyz kCentre{5, -3, 7};
constexpr double kScale = 2; // screen millimetres per model unit

class DynMoveViews : public GeometryToolTest {
protected:
    // A document whose window shows the view; a drawn point at each place, all selected.
    void openWith(const View &v, const std::vector<Xyz> &places) {
        b = support::DocumentBuilder();
        keys.clear();
        for (Xyz p : places)
            keys.push_back(hostsim::addDrawnPoint(b.data, p));
        b.data.otherSections["view"] = {{"scale", kScale},
                                        {"center", {kCentre.x, kCentre.y, kCentre.z}},
                                        {"xAxis", {v.x.x, v.x.y, v.x.z}},
                                        {"yAxis", {v.y.x, v.y.y, v.y.z}},
                                        {"zAxis", {v.z.x, v.z.y, v.z.z}}};
        open();
        doc->select(keys);
        platform::resetClock();
    }
    Xyz at(std::size_t i) { return doc->data().findGraphic(keys[i])->points.at(0); }
    // The cursor at the screen pixel (px, py); one tick.
    void cursorTo(int px, int py) {
        platform::uiDriver().setCursorPos({px, py});
        platform::advance(200);
    }
    // Where the cursor at (px, py) lies in the plane through place parallel to the screen.
    static Xyz inPlane(const View &v, Xyz place, int px, int py) {
        const double u = (px - kCentreX) * kMmPerPixelX / kScale;
        const double w = -(py - kCentreY) * kMmPerPixelY / kScale;
        return kCentre + u * v.x + w * v.y + dot(place - kCentre, v.z) * v.z;
    }
    // The pixel nearest to where place shows.
    static std::pair<int, int> pixelOf(const View &v, Xyz place) {
        return {kCentreX + static_cast<int>(
                               std::lround(dot(place - kCentre, v.x) * kScale / kMmPerPixelX)),
                kCentreY - static_cast<int>(
                               std::lround(dot(place - kCentre, v.y) * kScale / kMmPerPixelY))};
    }
    void expectNear(Xyz got, Xyz want, const std::string &what) {
        EXPECT_NEAR(got.x, want.x, 1e-9) << what;
        EXPECT_NEAR(got.y, want.y, 1e-9) << what;
        EXPECT_NEAR(got.z, want.z, 1e-9) << what;
    }
    std::vector<int32_t> keys;
};

// Picked places in front of, at and behind the view's centre, off it sideways too.
const Xyz kPicked[] = {{12, 4, -26}, {5, -3, 7}, {-7, 9, 40}};

// The picked place follows the cursor within its plane parallel to the screen, over two ticks:
// the selection keeps its depth in the view, whatever the view and the depth.
TEST_F(DynMoveViews, AMoveFollowsTheCursorAtThePickedDepth) {
    for (const View &v : kViews)
        for (Xyz picked : kPicked) {
            const std::string name =
                std::string(v.name) + " at depth " + std::to_string(dot(picked - kCentre, v.z));
            const Xyz start{1, 2, 3};
            openWith(v, {start});
            ui->expectPickPoint(picked.x, picked.y, picked.z);
            olvek::DynamicMove();
            ASSERT_EQ(olvek::gDynMoveState, 2) << name;
            const std::pair<int, int> cursors[] = {{kCentreX + 100, kCentreY},
                                                   {kCentreX - 40, kCentreY + 70}};
            for (auto [px, py] : cursors) {
                cursorTo(px, py);
                const Xyz moved = at(0);
                expectNear(moved, start + (inPlane(v, picked, px, py) - picked), name);
                EXPECT_NEAR(dot(moved - start, v.z), 0, 1e-9) << name << ": depth kept";
            }
            olvek::EndDynamicMove();
            EXPECT_EQ(olvek::gDynMoveState, 0) << name;
        }
}

// The factor is the cursor's distance from the fixed point in the plane through it parallel to
// the screen, over the reference distance: every selected point moves along its ray from the
// fixed point by that factor, at any depth of the fixed point and in any view.
TEST_F(DynMoveViews, AScaleTakesItsFactorInThePlaneOfTheFixedPoint) {
    for (const View &v : kViews)
        for (Xyz fixed : kPicked) {
            const std::string name =
                std::string(v.name) + " at depth " + std::to_string(dot(fixed - kCentre, v.z));
            // The reference 10 away from the fixed point across the screen.
            const Xyz reference = fixed + 6.0 * v.x + 8.0 * v.y;
            const std::vector<Xyz> places{{0, 0, 0}, {10, -4, 2}};
            openWith(v, places);
            ui->expectPickPoint(fixed.x, fixed.y, fixed.z);
            ui->expectPickPoint(reference.x, reference.y, reference.z);
            olvek::DynamicScale();
            ASSERT_EQ(olvek::gDynMoveState, 2) << name;
            const auto [fx, fy] = pixelOf(v, fixed);
            const std::pair<int, int> cursors[] = {{fx + 60, fy - 20}, {fx - 10, fy + 110}};
            for (auto [px, py] : cursors) {
                cursorTo(px, py);
                const double factor = length(inPlane(v, fixed, px, py) - fixed) / 10;
                for (std::size_t i = 0; i < places.size(); ++i)
                    expectNear(at(i), fixed + factor * (places[i] - fixed),
                               name + ", point " + std::to_string(i));
            }
            olvek::EndDynamicMove();
        }
}

// The cursor back where the reference point shows gives the selection the size it had at the
// start, also where the reference lies at another depth than the fixed point.
TEST_F(DynMoveViews, TheCursorOnTheReferenceGivesTheStartingSize) {
    for (const View &v : kViews)
        for (double depth : {0.0, 15.0, -30.0}) {
            const std::string name = std::string(v.name) + ", reference at depth " +
                                     std::to_string(depth) + " from the fixed point";
            const Xyz fixed{12, 4, -26};
            const Xyz reference = fixed + 6.0 * v.x + 8.0 * v.y + depth * v.z;
            const std::vector<Xyz> places{{0, 0, 0}, {10, -4, 2}};
            openWith(v, places);
            ui->expectPickPoint(fixed.x, fixed.y, fixed.z);
            ui->expectPickPoint(reference.x, reference.y, reference.z);
            olvek::DynamicScale();
            ASSERT_EQ(olvek::gDynMoveState, 2) << name;
            // Away and back, so that a tick happens at the reference's pixel.
            const auto [rx, ry] = pixelOf(v, reference);
            cursorTo(rx + 50, ry);
            cursorTo(rx, ry);
            // The pixel's own rounding: within half a pixel of 10 across the screen.
            const double slack = 0.5 * kMmPerPixelY / kScale / 10;
            for (std::size_t i = 0; i < places.size(); ++i) {
                const Xyz grown = at(i) - fixed, was = places[i] - fixed;
                EXPECT_NEAR(length(grown) / length(was), 1, slack) << name << ", point " << i;
            }
            olvek::EndDynamicMove();
        }
}

// Rotation keeps its plan angles: a quarter turn of the cursor about the centre in the top view
// turns the selection a quarter about it.
TEST_F(DynMoveViews, ARotationInTheTopViewTurnsByTheCursorsAngle) {
    const View &top = kViews[0];
    const Xyz centre = kCentre, start{kCentre.x + 20, kCentre.y, 0};
    openWith(top, {start});
    ui->expectPickPoint(centre.x, centre.y, centre.z);
    ui->expectPickPoint(start.x, start.y, start.z);
    olvek::DynamicRotate();
    ASSERT_EQ(olvek::gDynMoveState, 2);
    cursorTo(kCentreX, kCentreY - 100);
    const Xyz turned = at(0);
    EXPECT_NEAR(turned.x, kCentre.x, 1e-9);
    EXPECT_NEAR(turned.y, kCentre.y + 20, 1e-9);
    EXPECT_NEAR(turned.z, 0, 1e-9);
    olvek::EndDynamicMove();
}

} // namespace
} // namespace geotest
