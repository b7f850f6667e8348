// A mill-turn document whose milling features lie on the spindles' own planes: the face holes on
// "YZX" at the main spindle's face and holes on the sub spindle's face plane. The milling run
// leaves the systems the turning step made to the spindles, on either spindle, run after run.
#include "host_sim/document_data.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/texts.h"
#include "tests/support/host_fixture.h"
#include "tests/support/lathe_machine.h"
#include "tests/support/temp_machine.h"
#include "wcs_stock/aks.h"
#include "wcs_stock/aks_turn.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

constexpr double kPartLength = 100;

struct SystemState {
    double clearance = 0;
    int32_t standard = 0;
    double originX = 0;
    double wx = 0;
    friend bool operator==(const SystemState &, const SystemState &) = default;
};

class SpindleSystems : public ::testing::Test {
protected:
    void SetUp() override { olvek::ResetAllGlobals(); }
    void TearDown() override { olvek::ResetAllGlobals(); }

    // leftOnSpindles: the holes start in systems "G54" and "G55" at the spindles' places, as
    // an older run left them.
    void open(bool leftOnSpindles = false) {
        hostsim::DocumentData d = support::TwoSpindleLathe();
        d.latheSetup.wcs.partLength = kPartLength;
        d.latheSetup.wcs.rotaryClearance = 25;
        // "YZX" is the main spindle's face at X 0; "SubFace" the reversed sub spindle's, W
        // reversed, where its system lies: the part length along the axis.
        const int32_t yzx = d.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        const int32_t sub =
            d.addWorkPlane("SubFace", {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {kPartLength, 0, 0});
        d.activeWorkPlane = yzx;
        hostsim::TechnologyData drilling;
        drilling.type = 1;
        drilling.operationType = 1;
        const int32_t main = d.addGraphic(korven::krvGraphicTypePtopFeature, "FaceHoles");
        d.findGraphic(main)->wcs.workPlane = yzx;
        d.addOperation("Drill main", drilling, main);
        const int32_t subHoles = d.addGraphic(korven::krvGraphicTypePtopFeature, "SubHoles");
        d.findGraphic(subHoles)->wcs.workPlane = sub;
        d.addOperation("Drill sub", drilling, subHoles);
        if (leftOnSpindles) {
            auto add = [&](const char *name, double x, double s) {
                hostsim::WorkCoordinateData w;
                w.key = d.newKey();
                w.name = name;
                w.matrix.originX = x;
                w.matrix.xAxisX = 0, w.matrix.xAxisY = 1, w.matrix.xAxisZ = 0;
                w.matrix.yAxisX = 0, w.matrix.yAxisY = 0, w.matrix.yAxisZ = s;
                w.matrix.zAxisX = s, w.matrix.zAxisY = 0, w.matrix.zAxisZ = 0;
                w.rotateType = 0;
                w.standardNumber = 54;
                w.additionalNumber = 0;
                d.workCoordinates.push_back(w);
                return w.key;
            };
            d.findGraphic(main)->wcs.workCoordinate = add("G54", 0, 1);
            d.findGraphic(subHoles)->wcs.workCoordinate = add("G55", kPartLength, -1);
        }
        host_ = support::makeHost({.document = hostsim::documentToJson(d)});
        olvek::gHostApp = host_;
        olvek::FillTextTable();
        // Template mode, rotation "None", the numbers the spindles' systems carry.
        machine_.write("C:\\Olvek Tools\\Olvektools.ini",
                       "[WCS_SETTINGS]\r\nWCS_Mode=1\r\nRotateType=0\r\nRotaryClearance=5\r\n"
                       "NumberStandard=54\r\nNumberAdditional=0\r\nForceSimultanXYZ=0\r\n"
                       "UseNameofPlane=1\r\n");
        olvek::ReleaseIniFiles();
    }

    // The turning step, then the milling run.
    void okOfCommand5() {
        olvek::ReadTurningWcSettings();
        olvek::gTurnWcZOrient = 1;            // the reversed sub spindle's system follows it
        olvek::gTurnWcStandardNumber[2] = 54; // both spindles' systems match the template
        olvek::gTurnWcAdditionalNumber = {0, 0, 0};
        auto doc = host_->ActiveDocument();
        doc->BeginTransaction();
        olvek::CreateTurningWorkCoordinates(false);
        olvek::AssignOperationWorkCoordinates();
        doc->EndTransaction(true);
    }

    std::map<std::string, SystemState> systems() {
        std::map<std::string, SystemState> result;
        for (const auto &w :
             korven::items<korven::IWorkCoordinate>(*host_->ActiveDocument()->WorkCoordinates())) {
            const auto m = w->Matrix();
            result[w->Name()] = {w->RotaryClearance(), w->StandardNumber(), m.originX, m.zAxisX};
        }
        return result;
    }

    std::string systemOf(const std::string &operation) {
        for (const auto &op :
             korven::items<korven::IOperation>(*host_->ActiveDocument()->Operations()))
            if (op->Name() == operation)
                return op->WorkCoordinate() ? op->WorkCoordinate()->Name() : std::string();
        return "?";
    }

    support::TempMachine machine_;
    std::shared_ptr<hostsim::SimApplication> host_;
};

TEST_F(SpindleSystems, TheMillingRunLeavesBothSpindlesSystems) {
    open();
    okOfCommand5();
    auto first = systems();
    ASSERT_TRUE(first.count("G54")) << "the step made no G54";
    ASSERT_TRUE(first.count("G55")) << "the step made no G55";
    EXPECT_NE(systemOf("Drill main"), "G54");
    EXPECT_NE(systemOf("Drill sub"), "G55");
    EXPECT_EQ(first["G54"].wx, 1);
    EXPECT_EQ(first["G55"].wx, -1);
    EXPECT_FALSE(systemOf("Drill main").empty());
    EXPECT_FALSE(systemOf("Drill sub").empty());
    okOfCommand5();
    EXPECT_EQ(systems(), first) << "a second OK changed the systems";
}

TEST_F(SpindleSystems, HolesLeftInTheSpindlesSystemsGetSystemsOfTheirOwn) {
    open(true);
    okOfCommand5();
    auto first = systems();
    EXPECT_EQ(first["G54"].wx, 1);
    EXPECT_EQ(first["G55"].wx, -1);
    EXPECT_EQ(first["G55"].originX, kPartLength);
    const std::string main = systemOf("Drill main"), sub = systemOf("Drill sub");
    EXPECT_NE(main, "G54");
    EXPECT_NE(sub, "G55");
    EXPECT_FALSE(main.empty());
    EXPECT_FALSE(sub.empty());
    okOfCommand5();
    EXPECT_EQ(systems(), first) << "a second OK changed the systems";
    EXPECT_EQ(systemOf("Drill main"), main);
    EXPECT_EQ(systemOf("Drill sub"), sub);
}

} // namespace
