// What the offset wizard says when it refuses a corner for landing far from the part or for
// losing the offset asked for: the same reason whichever corner it is, however it is made, and
// whether the offset looked ahead or not. With Look Ahead the corner's nearness to the stretch is
// judged before its reach, so the reason has to come from whichever rule refuses first.
#include "host_sim/document_data.h"
#include "tests/chain_tools/chain_text.h"
#include "tests/chain_tools/offset_crossings_fixture.h"
#include "tests/chain_tools/offset_wizard_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace offset_test;
using hostsim::arc;
using hostsim::segment;

using crossings::Arc;
using crossings::kCcw;
using crossings::kChamferOffsetLost;
using crossings::kCw;
using crossings::kDegree;
using crossings::kOffsetLost;
using crossings::kTooFar;
using crossings::ReversedRun;

enum class Kind { Trim, Fillet, ChamferAngle, ChamferDistances };

struct Refused {
    const char *name;
    std::vector<hostsim::ChainElement> chain;
    int32_t first, last; // the stretch, picked from its start corner's side
    bool right;
    const char *distance;
    bool blend;
    double value; // a fillet's radius, a chamfer's lengths (at 45 degrees by angle)
    bool far;     // else the offset is lost
};

class OffsetRefusalReasons : public OffsetWizardFixture {
protected:
    // The stretch offset, then the corner of that kind at its start or its end (the start then
    // trimmed), which is refused with that message: nothing after it opens. No message: written.
    void expectRefused(const Refused &r, bool atEnd, bool lookAhead, Kind kind,
                       const std::string &message) {
        const int32_t contour = b.chain(r.name, r.chain);
        b.data.findGraphic(contour)->wcs.workPlane = b.data.addWorkPlane("Top");
        open();
        show();
        ui->expectPickElement(contour, r.first);
        ui->expectPickElement(contour, r.last);
        auto &f = *form;
        click(f.btn_Offset);
        click(r.right ? f.opt_OffsetRight : f.opt_OffsetLeft);
        set(f.chk_Blend, r.blend ? "1" : "0");
        set(f.chk_Collision, lookAhead ? "1" : "0");
        set(f.txt_Offset, r.distance);
        click(f.btn_DoOffset);
        if (atEnd) {
            click(f.btn_Start);
            click(f.opt_TrimS);
            click(f.btn_DoStart);
            ASSERT_TRUE(f.btn_End.Enabled());
        }
        click(atEnd ? f.btn_End : f.btn_Start);
        const std::string value = num(r.value);
        switch (kind) {
        case Kind::Trim:
            click(atEnd ? f.opt_TrimE : f.opt_TrimS);
            break;
        case Kind::Fillet:
            click(atEnd ? f.opt_FilletE : f.opt_FilletS);
            set(atEnd ? f.txt_Value1E : f.txt_Value1S, value);
            break;
        case Kind::ChamferAngle:
        case Kind::ChamferDistances:
            click(kind == Kind::ChamferAngle ? (atEnd ? f.opt_ChamAE : f.opt_ChamAS)
                                             : (atEnd ? f.opt_ChamDE : f.opt_ChamDS));
            set(atEnd ? f.txt_Value1E : f.txt_Value1S, value);
            set(atEnd ? f.txt_Value2E : f.txt_Value2S, kind == Kind::ChamferAngle ? "45" : value);
            break;
        }
        if (message.empty()) {
            // Written: the step after the corner opens.
            click(atEnd ? f.btn_DoEnd : f.btn_DoStart);
            EXPECT_TRUE(ui->allAnswered());
            EXPECT_TRUE(atEnd ? f.btn_Finish.Enabled() : f.btn_End.Enabled());
            return;
        }
        ui->expectMsgBox(platform::vbOK, message);
        click(atEnd ? f.btn_DoEnd : f.btn_DoStart);
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_FALSE(f.btn_Finish.Enabled());
        EXPECT_EQ(f.btn_End.Enabled(), atEnd);
    }
};

// The floor (0,0)..(4,0) offset 1 up into the wall after it, the neighbour before it rising by
// that angle: no trim of the two exists, and carried on to the wall's offset the neighbour would
// drop the floor's offset whole.
std::vector<hostsim::ChainElement> Floor(double degrees) {
    const double a = degrees * kDegree;
    return {segment({-10 * std::cos(a), -10 * std::sin(a), 0}, {0, 0, 0}),
            segment({0, 0, 0}, {4, 0, 0}), segment({4, 0, 0}, {4, 10, 0}),
            segment({4, 10, 0}, {14, 10, 0})};
}

// Each refusal gives its reason at the start and at the end, with Look Ahead off and on, for a
// trim, a fillet and a chamfer by distances: where the offset is lost, a chamfer is not offered.
TEST_F(OffsetRefusalReasons, SayWhyWhateverTheCornerAndTheOptions) {
    const Refused cases[] = {
        {"a floor 2 degrees off its neighbour", Floor(2), 2, 3, false, "1", false, 0.5, false},
        {"a floor 10 degrees off its neighbour", Floor(10), 2, 3, false, "1", false, 0.5, false},
        // The 0.5 segment 3, offset 0.3 to the left, is tangent to the arc 2, whose circle the
        // offset never meets; the segment 1 crosses the offset's line 60 away.
        {"far along a tangent",
         {segment({0, 0, 0}, {5.9955, -12.2592, 0}),
          Arc({2.3163, -3.8075, 0}, {5.9955, -12.2592, 0}, {-5.3023, -8.9963, 0}, kCw),
          segment({-5.3023, -8.9963, 0}, {-5.5838, -8.583, 0}),
          Arc({-8.6191, -10.6502, 0}, {-5.5838, -8.583, 0}, {-9.242, -7.031, 0}, kCcw),
          Arc({-22.4133, -4.6532, 0}, {-9.242, -7.031, 0}, {-34.0686, -11.2328, 0}, kCw)},
         3,
         3,
         false,
         "0.3",
         false,
         0.2,
         true},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool atEnd : {false, true})
            for (const bool lookAhead : {false, true})
                for (const Kind kind :
                     {Kind::Trim, Kind::Fillet, Kind::ChamferAngle, Kind::ChamferDistances}) {
                    SCOPED_TRACE(std::string(atEnd ? "end" : "start") +
                                 (lookAhead ? ", Look Ahead, kind " : ", kind ") +
                                 std::to_string(static_cast<int>(kind)));
                    TearDown();
                    SetUp();
                    // A chamfer by angle needs no crossing: its line from the stretch's own
                    // vertex meets the offset near the part, and it is written. On the floors
                    // the neighbour's line meets the offset's past the wall: the host's chamfer
                    // there would cut through the stretch.
                    const bool chamfer =
                        kind == Kind::ChamferAngle || kind == Kind::ChamferDistances;
                    expectRefused(atEnd ? ReversedRun(c) : c, atEnd, lookAhead, kind,
                                  kind == Kind::ChamferAngle ? ""
                                  : c.far                    ? kTooFar
                                  : chamfer                  ? kChamferOffsetLost
                                                             : kOffsetLost);
                }
    }
}

} // namespace
