// Which plane or system of a spindle's name is the spindle's: one whose W runs along the spindle
// axis (either sense) from an origin on it, wherever along the axis and however it is turned
// about it. Frames are built here from an angle about the axis and a sense, independently of the
// frames the turning step writes.
#include "korven/work_coordinates.h"
#include "wcs_stock/aks_turn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using korven::WcsFrame;

// W along world X in the given sense, U turned by angle (degrees) about W from world Y; V = W x U
// so the frame is right-handed.
WcsFrame AxisFrame(double x, double sense, double angleDegrees, double y = 0, double z = 0) {
    const double a = angleDegrees * std::numbers::pi / 180;
    WcsFrame f;
    f.originX = x, f.originY = y, f.originZ = z;
    f.zAxisX = sense, f.zAxisY = 0, f.zAxisZ = 0;
    f.xAxisX = 0, f.xAxisY = std::cos(a), f.xAxisZ = std::sin(a);
    // V = W x U with W = (sense, 0, 0).
    f.yAxisX = 0, f.yAxisY = -sense * f.xAxisZ, f.yAxisZ = sense * f.xAxisY;
    return f;
}

class SpindlePlace : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = olvek::gTurnWcName;
        olvek::gTurnWcName = {"", "G54", "G55"};
    }
    void TearDown() override { olvek::gTurnWcName = saved_; }
    std::array<std::string, 3> saved_;
};

TEST_F(SpindlePlace, OnTheAxisWithWAlongItIsTheSpindlesWhereverAndHoweverTurned) {
    struct Case {
        std::string what;
        std::string name;
        WcsFrame frame;
        bool spindles;
    };
    WcsFrame tilted = AxisFrame(5, 1, 0);
    // W one degree off the axis, in the XY plane.
    tilted.zAxisX = std::cos(std::numbers::pi / 180),
    tilted.zAxisY = std::sin(std::numbers::pi / 180);
    WcsFrame top; // "Top" at the origin: W along Z
    const std::vector<Case> cases = {
        {"main at X 5", "g54", AxisFrame(5, 1, 0), true},
        {"main at the origin", "G54", AxisFrame(0, 1, 0), true},
        {"main far along", "G54", AxisFrame(-250, 1, 0), true},
        {"sub, W reversed, at X 300", "G55", AxisFrame(300, -1, 0), true},
        {"sub, W reversed, turned a half turn about W", "G55", AxisFrame(300, -1, 180), true},
        {"main turned a quarter turn about W", "G54", AxisFrame(5, 1, 90), true},
        {"main turned 30 degrees about W", "G54", AxisFrame(5, 1, 30), true},
        {"main turned a half turn about W", "G54", AxisFrame(5, 1, 180), true},
        {"slightly off the axis in Y", "G54", AxisFrame(5, 1, 0, 0.01), false},
        {"off the axis in Z", "G54", AxisFrame(5, 1, 0, 0, -40), false},
        {"W a degree off the axis", "G54", tilted, false},
        {"level plane of the name", "G54", top, false},
        {"another name on the axis", "Side", AxisFrame(5, 1, 0), false},
        {"world plane's name on the axis", "YZX", AxisFrame(0, 1, 0), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(olvek::IsSpindlePlace(c.name, c.frame), c.spindles);
    }
}

} // namespace
