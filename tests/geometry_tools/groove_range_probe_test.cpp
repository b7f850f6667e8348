// The relief groove at a corner given as a drawn point: every box is bounded by the model's range
// on every side the groove may be cut to, and a corner beyond it takes no groove.
#include "geometry_tools/geometry_tools.h"
#include "geometry_tools/mod_freistich.h"
#include "host_sim/document.h"
#include "tests/geometry_tools/geometry_tool_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// One probe: the corner point's coordinates, which side and spindle the groove is cut for, the
// width and depth exactly as typed into the dialog, and whether a refusal message is expected
// instead of a groove.
struct RangeCase {
    const char *name;
    double x0, y0;
    bool inside, subSpindle;
    const char *width, *depth;
    bool refused;
};

// DIN 76 with a radius of 0.2: the groove spans the width along the axis from the corner and the
// depth across it, and nothing of it rises above the corner.
const RangeCase kRangeCases[] = {
    {"width to the range", 999990, 10, false, false, "10", "0.5", false},
    {"width just beyond", 999990, 10, false, false, "10.01", "0.5", true},
    {"sub-spindle width to the range", -999990, 10, false, true, "10", "0.5", false},
    {"sub-spindle width just beyond", -999990, 10, false, true, "10.01", "0.5", true},
    {"inside depth to the range", 0, 999990, true, false, "30", "10", false},
    {"inside depth just beyond", 0, 999990, true, false, "30", "10.01", true},
    {"inside below the axis, depth just beyond", 0, -999990, true, false, "30", "10.01", true},
    {"inside below the axis, depth to the range", 0, -999990, true, false, "30", "10", false},
    {"outside below the axis, down to the axis", 5, -10, false, false, "30", "10", true},
    {"outside below the axis, short of it", 5, -10, false, false, "30", "9.99", false},
    {"width of ten kilometres", 0, 10, false, false, "1e7", "0.5", true},
    {"width 1e300", 0, 10, false, false, "1e300", "0.5", true},
    {"corner beyond the range on the main side", -2e6, 10, false, false, "3", "0.5", true},
    {"corner beyond the range across the axis", 0, 2e6, false, false, "3", "0.5", true},
    {"corner beyond the range below the axis", 0, -2e6, false, false, "3", "0.5", true},
};

// Adds nothing; the base fixture supplies ui, doc, openJson, SetUp and TearDown.
class GrooveRangeProbe : public geotest::GeometryToolTest {};

TEST_F(GrooveRangeProbe, EveryBoxAndTheCornerStayWithinTheModelsRange) {
    for (const auto &c : kRangeCases) {
        // A fresh scripted driver and a rerun SetUp for each case keep one case's unused answers
        // from leaking into the next; TearDown closes each pass.
        ui = std::make_shared<support::ScriptedUiDriver>();
        SetUp();
        SCOPED_TRACE(c.name);
        char json[400];
        // %.17g prints each double so it reads back unchanged, so a corner at 999990 lands exactly
        // there and the range edge is hit exactly.
        std::snprintf(json, sizeof json,
                      "{\"machineType\": 2, \"unit\": 71, \"graphics\": [{\"key\": 10, \"type\": "
                      "1, \"points\": [[%.17g, %.17g, 0]]}]}",
                      c.x0, c.y0);
        openJson(json);
        // Entries from this index on are the ones the command adds.
        const std::size_t before = doc->data().graphics.size();
        // Key 10 is the single point drawn by the JSON above.
        ui->expectPick(10);
        ui->expectForm("frmFreistich")
            .click("optForm76")
            .set("chk_ID", c.inside ? "1" : "0")
            .set("chk_GS", c.subSpindle ? "1" : "0")
            .set("txt_Width", c.width)
            .set("txt_Depth", c.depth)
            .set("txt_Radius", "0.2")
            .set("txt_Angle1", "30")
            .click("btnOk");
        // The message box is scripted before the command runs, because the command asks for it
        // while running.
        if (c.refused)
            ui->expectMsgBox(1, "Invalid parameter");
        olvek::ReliefGrooveCommand();
        const auto &graphics = doc->data().graphics;
        if (c.refused) {
            EXPECT_EQ(graphics.size(), before);
        } else {
            EXPECT_GT(graphics.size(), before);
            // far is the largest absolute X or Y over every chain end and point of the new
            // graphics; a width of 10 from x = 999990 reaches exactly 1e6, and the 1e-6 allowance
            // absorbs rounding.
            double far = 0;
            for (std::size_t i = before; i < graphics.size(); ++i) {
                for (const auto &e : graphics[i].chain)
                    for (const auto &p : {e.start, e.end})
                        far = std::max({far, std::abs(p.x), std::abs(p.y)});
                for (const auto &p : graphics[i].points)
                    far = std::max({far, std::abs(p.x), std::abs(p.y)});
            }
            EXPECT_LE(far, 1e6 + 1e-6);
        }
        // Each scripted pick, form and message must have been used, so an unexpected refusal or a
        // missing one fails here too.
        EXPECT_TRUE(ui->allAnswered());
        TearDown();
    }
}

} // namespace
