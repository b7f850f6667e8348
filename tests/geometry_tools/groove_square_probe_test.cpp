// Which corners between two drawn segments take a relief groove: square within what a contour
// exported to three decimals leaves, on every side and wherever the part is drawn; a real taper
// or draft is refused by the element that carries it.
#include "geometry_tools/geometry_tools.h"
#include "geometry_tools/mod_freistich.h"
#include "host_sim/document.h"
#include "tests/geometry_tools/geometry_tool_fixture.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct Xy {
    double x, y;
};

struct SquareCase {
    const char *name;
    Xy corner, cylinderEnd, shoulderEnd;
    // Empty: the dialog opens; otherwise a piece of the refusal.
    const char *refusal;
};

const double kTaper = std::tan(0.6 * 3.14159265358979 / 180); // a taper pin leans 0.57 degrees

std::vector<SquareCase> Cases() {
    std::vector<SquareCase> base = {
        {"exported cylinder up", {40, 15}, {80, 15.001}, {40, 25}, ""},
        {"exported cylinder down", {40, 15}, {80, 14.999}, {40, 25}, ""},
        {"exported shoulder out", {40, 15}, {80, 15}, {40.001, 25}, ""},
        {"exported shoulder in", {40, 15}, {80, 15}, {39.999, 25}, ""},
        {"short cylinder a thousandth off", {40, 15}, {40.3, 15.001}, {40, 25}, ""},
        {"short shoulder a thousandth off", {40, 15}, {80, 15}, {40.001, 15.3}, ""},
        {"tapered cylinder", {40, 15}, {80, 15 + 40 * kTaper}, {40, 25}, "cylinder"},
        {"drafted shoulder", {40, 15}, {80, 15}, {40 + 10 * kTaper, 25}, "shoulder"},
        {"cylinder off by two thousandths on a short piece",
         {40, 15},
         {40.1, 15.002},
         {40, 25},
         "cylinder"},
    };
    std::vector<SquareCase> all;
    // The same corners mirrored across the axis, on the sub-spindle's side, and moved far along
    // the axis: nothing in the judgement may depend on where the corner is drawn.
    for (const auto &c : base)
        for (int mirrorY : {1, -1})
            for (int mirrorX : {1, -1})
                for (double shift : {0.0, 654321.0}) {
                    auto t = [&](Xy p) { return Xy{mirrorX * p.x + shift, mirrorY * p.y}; };
                    all.push_back(
                        {c.name, t(c.corner), t(c.cylinderEnd), t(c.shoulderEnd), c.refusal});
                }
    return all;
}

class GrooveSquareProbe : public geotest::GeometryToolTest {};

TEST_F(GrooveSquareProbe, SquareWithinTheExportsRoundingOnEverySide) {
    for (const auto &c : Cases()) {
        ui = std::make_shared<support::ScriptedUiDriver>();
        SetUp();
        char json[600];
        std::snprintf(json, sizeof json,
                      "{\"machineType\": 2, \"unit\": 71, \"graphics\": ["
                      "{\"key\": 20, \"type\": 4, \"chain\": [{\"line\": [[%.17g, %.17g, 0], "
                      "[%.17g, %.17g, 0]]}]},"
                      "{\"key\": 21, \"type\": 4, \"chain\": [{\"line\": [[%.17g, %.17g, 0], "
                      "[%.17g, %.17g, 0]]}]}]}",
                      c.corner.x, c.corner.y, c.cylinderEnd.x, c.cylinderEnd.y, c.corner.x,
                      c.corner.y, c.shoulderEnd.x, c.shoulderEnd.y);
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.corner.x) + ", " +
                     std::to_string(c.corner.y));
        openJson(json);
        ui->expectPick(20);
        ui->expectPick(21);
        bool od = false, sub = false;
        if (*c.refusal) {
            ui->expectMsgBox(1, c.refusal);
        } else {
            ui->expectForm("frmFreistich")
                .run([&](platform::Form &f) {
                    od = dynamic_cast<platform::CheckBox &>(*f.findControl("chk_ID")).Value() == 0;
                    sub = dynamic_cast<platform::CheckBox &>(*f.findControl("chk_GS")).Value() == 1;
                })
                .click("btn_Cancel");
        }
        olvek::ReliefGrooveCommand();
        EXPECT_TRUE(ui->allAnswered());
        if (!*c.refusal) {
            // The side boxes follow the picks: outside where the shoulder rises away from the
            // axis, the sub-spindle's side where the cylinder runs to smaller X.
            EXPECT_EQ(od, std::abs(c.shoulderEnd.y) > std::abs(c.corner.y));
            EXPECT_EQ(sub, c.cylinderEnd.x < c.corner.x);
        }
        TearDown();
    }
}

} // namespace

namespace {

// The shoulder picked before the cylinder, at a square corner on every side: the boxes cannot
// follow the picks, and the refusal says to pick the cylinder first.
TEST_F(GrooveSquareProbe, ShoulderPickedFirstIsToldOnEverySide) {
    for (int mirrorY : {1, -1})
        for (int mirrorX : {1, -1})
            for (double shift : {0.0, -654321.0}) {
                ui = std::make_shared<support::ScriptedUiDriver>();
                SetUp();
                auto t = [&](double x, double y) {
                    return std::to_string(mirrorX * x + shift) + ", " + std::to_string(mirrorY * y);
                };
                openJson("{\"machineType\": 2, \"unit\": 71, \"graphics\": ["
                         "{\"key\": 20, \"type\": 4, \"chain\": [{\"line\": [[" +
                         t(40, 15) + ", 0], [" + t(80, 15) +
                         ", 0]]}]},"
                         "{\"key\": 21, \"type\": 4, \"chain\": [{\"line\": [[" +
                         t(40, 15) + ", 0], [" + t(40, 25) + ", 0]]}]}]}");
                SCOPED_TRACE(t(40, 15));
                const std::size_t before = doc->data().graphics.size();
                ui->expectPick(21);
                ui->expectPick(20);
                ui->expectForm("frmFreistich").click("optFormE").click("btnOk");
                ui->expectMsgBox(1, "pick the cylinder first");
                olvek::ReliefGrooveCommand();
                EXPECT_TRUE(ui->allAnswered());
                EXPECT_EQ(doc->data().graphics.size(), before);
                TearDown();
            }
}

} // namespace
