// A system that a 3-axis pocket and a 5-axis surface already share, as an earlier version or the
// user left it, on a level or tilted plane off the origin: after the run each kind machines with
// its own clearance, whichever operation comes first, and a second run changes nothing.
#include "host_sim/document_data.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"
#include "wcs_stock/aks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

// Template clearance written to the ini file; the pocket should end with it in the template modes,
// and the values 5, 7 and 25 all differ so each case shows which source was taken.
constexpr double kTemplateClearance = 5;
// Clearance of the document's machine setup; the 5-axis operation is expected to carry it in every
// mode.
constexpr double kMachineClearance = 25;

// What one operation ends with: its system's name, clearance and rotate type; the default, with an
// empty name and rotate type -1, stands for an operation with no system.
struct Held {
    std::string system;
    double clearance = 0;
    int32_t rotateType = -1;
    Held() = default;
    Held(std::string s, double c, int32_t r) : system(std::move(s)), clearance(c), rotateType(r) {}
};

// Globals are reset both before and after each test, so cached ini values or a host from one test
// never reach the next.
class SharedSystem : public ::testing::Test {
protected:
    void SetUp() override { olvek::ResetAllGlobals(); }
    void TearDown() override { olvek::ResetAllGlobals(); }

    // Pocket and surface on plane "Top2" at Z 50, both in system "Top2" (template values).
    void open(bool surfaceFirst) {
        support::DocumentBuilder b;
        auto &d = b.data;
        // Every case expects the 5-axis operation to end with this clearance, whatever the ini
        // file says.
        d.millSetup.wcs.rotaryClearance = kMachineClearance;
        // Names the machine whose "M1_" keys in the ini file are written by settings.
        d.millSetup.wcs.mst10 = "M1";
        // Level, or turned 30 degrees about X.
        const double c = tilted_ ? std::sqrt(3.0) / 2 : 1, sn = tilted_ ? 0.5 : 0;
        // The plane's V and W are turned about X by the same angle, and its origin sits at Z 50,
        // away from the world origin.
        const int32_t plane =
            d.addWorkPlane("Top2", {1, 0, 0}, {0, c, sn}, {0, -sn, c}, {0, 0, 50});
        // The system gets the same turn as the plane; only the Y and Z entries of its axes are
        // set, the ones the turn changes.
        hostsim::WorkCoordinateData system;
        system.matrix.yAxisY = c, system.matrix.yAxisZ = sn;
        system.matrix.zAxisY = -sn, system.matrix.zAxisZ = c;
        system.key = d.newKey();
        system.name = "Top2";
        system.matrix.originZ = 50;
        // The system's own clearance 7 matches neither source, so the mode 2 case can tell it kept
        // the system's values.
        system.rotaryClearance = 7;
        system.rotateType = 0;
        system.standardNumber = 54;
        system.additionalNumber = 1;
        d.workCoordinates.push_back(system);
        const int32_t pocket = b.rectangle("Pocket", 0, 0, 40, 20, 50);
        const int32_t surface = d.addGraphic(korven::krvGraphicTypeFreeformFeature, "Surface");
        // Both features point at one plane and one system key; this shared system is what the run
        // has to split by operation kind.
        for (int32_t feature : {pocket, surface}) {
            d.findGraphic(feature)->wcs.workPlane = plane;
            d.findGraphic(feature)->wcs.workCoordinate = system.key;
        }
        hostsim::TechnologyData milling;
        // The pocket's technology uses operation type 1, unlike the blade's 1900.
        milling.type = 1;
        milling.operationType = 1;
        hostsim::TechnologyData blade;
        blade.type = 1;
        blade.operationType = 1900; // always simultaneous
        // The order the operations are added decides which one the run meets first; both orders
        // are tested so the outcome must not depend on it.
        if (surfaceFirst) {
            d.addOperation("Blade", blade, surface);
            d.addOperation("Pocketing", milling, pocket);
        } else {
            d.addOperation("Pocketing", milling, pocket);
            d.addOperation("Blade", blade, surface);
        }
        // The built document is loaded as JSON into a simulated host, which becomes the global
        // application that the run reads.
        host_ = support::makeHost({.document = b.json()});
        olvek::gHostApp = host_;
    }

    // The template and machine "M1" give the same values; mode 0 takes the machine setup's
    // clearance and rotation "Point and orientation", mode 2 the system's own.
    void settings(double templateClearance, int mode = 1, int rotateType = 0) {
        const std::string clearance = std::to_string(templateClearance);
        const std::string rotate = std::to_string(rotateType);
        // The same clearance and rotate type go under the template keys and the "M1_" keys, so
        // template and machine agree in every case.
        machine_.write("C:\\Olvek Tools\\Olvektools.ini",
                       "[WCS_SETTINGS]\r\nWCS_Mode=" + std::to_string(mode) +
                           "\r\nRotateType=" + rotate + "\r\nRotaryClearance=" + clearance +
                           "\r\nNumberStandard=54\r\nNumberAdditional=1\r\nM1_RotateType=" +
                           rotate + "\r\nM1_RotaryClearance=" + clearance +
                           "\r\nForceSimultanXYZ=0\r\nUseNameofPlane=1\r\n");
        // Called after each write so that the next run reads the settings just written.
        olvek::ReleaseIniFiles();
    }

    // One OK of the run; the report on the 5-axis operation's system is read and closed.
    void run() {
        // The driver lives only for this run; the single expected form is the info report, which
        // is closed.
        support::ScriptedUiDriver ui;
        ui.expectForm("frmInfo").closeBox();
        olvek::CreateWorkCoordinates();
    }

    // Keys by operation name, so two operations of one name would overwrite each other; the names
    // here are distinct.
    std::map<std::string, Held> held() {
        std::map<std::string, Held> result;
        auto doc = olvek::gHostApp->ActiveDocument();
        for (const auto &op : korven::items<korven::IOperation>(*doc->Operations())) {
            auto w = op->WorkCoordinate();
            Held h;
            if (w)
                h = Held{w->Name(), w->RotaryClearance(), w->RotateType()};
            result[op->Name()] = h;
        }
        return result;
    }

    support::TempMachine machine_;
    std::shared_ptr<hostsim::SimApplication> host_;
    bool tilted_ = false;
};

// 2 planes × 7 cases × 2 orders gives 28 runs, each starting from a freshly built document.
TEST_F(SharedSystem, EachKindEndsWithItsOwnClearanceInEitherOrderAndASecondRunChangesNothing) {
    struct Case {
        int mode;
        int rotateType;
        double pocketClearance;
        int pocketRotateType;
    };
    // Each case holds mode, ini rotate type, then the clearance and rotate type expected on the
    // pocket afterwards.
    const Case cases[] = {
        {1, 0, kTemplateClearance, 0},
        {1, 1, kTemplateClearance, 1},
        {1, 2, kTemplateClearance, 2},
        {3, 0, kTemplateClearance, 0},
        {3, 1, kTemplateClearance, 1},
        {0, 0, kMachineClearance, 1},
        {2, 0, 7, 0}, // the system's own values, as the document holds them
    };
    for (bool tilted : {false, true})
        for (const auto &c : cases)
            for (bool surfaceFirst : {false, true}) {
                tilted_ = tilted;
                SCOPED_TRACE("mode " + std::to_string(c.mode) + ", rotation " +
                             std::to_string(c.rotateType) +
                             (surfaceFirst ? ", surface first" : ", pocket first") +
                             (tilted ? ", tilted plane" : ", level plane"));
                open(surfaceFirst);
                settings(kTemplateClearance, c.mode, c.rotateType);
                run();
                auto after = held();
                // Mode 0 gives the pocket the machine's 25 with rotate type 1 even though the ini
                // says 0; mode 2 keeps the document's 7 and 0.
                EXPECT_EQ(after["Pocketing"].clearance, c.pocketClearance);
                EXPECT_EQ(after["Pocketing"].rotateType, c.pocketRotateType);
                // The blade ends with 25 and rotate type 0 in every mode, and never shares the
                // pocket's system.
                EXPECT_EQ(after["Blade"].clearance, kMachineClearance);
                EXPECT_EQ(after["Blade"].rotateType, 0);
                EXPECT_NE(after["Pocketing"].system, after["Blade"].system);
                // A second run over its own result must leave every operation's system name,
                // clearance and rotate type unchanged.
                run();
                auto again = held();
                for (const char *op : {"Pocketing", "Blade"}) {
                    EXPECT_EQ(again[op].system, after[op].system) << op;
                    EXPECT_EQ(again[op].clearance, after[op].clearance) << op;
                    EXPECT_EQ(again[op].rotateType, after[op].rotateType) << op;
                }
                if (c.mode == 1) {
                    // The template's clearance changed to the machine's, then back: the pocket
                    // follows the template each time, the surface keeps the machine's.
                    settings(kMachineClearance, c.mode, c.rotateType);
                    run();
                    settings(kTemplateClearance, c.mode, c.rotateType);
                    run();
                    auto back = held();
                    EXPECT_EQ(back["Pocketing"].clearance, kTemplateClearance);
                    EXPECT_EQ(back["Blade"].clearance, kMachineClearance);
                    EXPECT_NE(back["Pocketing"].system, back["Blade"].system);
                }
                // Clears the globals so the next combination starts clean; open replaces the host
                // anyway.
                olvek::ResetAllGlobals();
            }
}

// A user's system on the surface's level plane that no operation uses keeps its name, numbers and
// clearance in every mode; the surface gets a system of its own with the machine's clearance.
TEST_F(SharedSystem, AUsersUnusedSystemOnALevelPlaneIsLeftAsItIs) {
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        support::DocumentBuilder b;
        auto &d = b.data;
        d.millSetup.wcs.rotaryClearance = kMachineClearance;
        d.millSetup.wcs.mst10 = "M1";
        // A level plane at Z 50, matching the origin of the user's system "Mine".
        const int32_t plane = d.addWorkPlane("Top2", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 50});
        hostsim::WorkCoordinateData mine;
        mine.key = d.newKey();
        mine.name = "Mine";
        mine.matrix.originZ = 50;
        // Clearance 50 matches neither 5 nor 25, so any rewrite of "Mine" by the run would show.
        mine.rotaryClearance = 50;
        mine.rotateType = 0;
        mine.standardNumber = 54;
        mine.additionalNumber = 1;
        d.workCoordinates.push_back(mine);
        const int32_t surface = d.addGraphic(korven::krvGraphicTypeFreeformFeature, "Surface");
        // Only the plane is set for the surface; no workCoordinate points at "Mine", so no
        // operation uses it.
        d.findGraphic(surface)->wcs.workPlane = plane;
        hostsim::TechnologyData blade;
        blade.type = 1;
        blade.operationType = 1900;
        d.addOperation("Blade", blade, surface);
        host_ = support::makeHost({.document = b.json()});
        olvek::gHostApp = host_;
        // Template and machine clearances are 5 here, yet the blade is still expected to take the
        // machine setup's 25.
        machine_.write("C:\\Olvek Tools\\Olvektools.ini",
                       "[WCS_SETTINGS]\r\nWCS_Mode=" + std::to_string(mode) +
                           "\r\nRotateType=0\r\nRotaryClearance=5\r\nNumberStandard=54\r\n"
                           "NumberAdditional=1\r\nM1_RotaryClearance=5\r\nM1_RotateType=0\r\n"
                           "ForceSimultanXYZ=0\r\nUseNameofPlane=1\r\n");
        olvek::ReleaseIniFiles();
        // The second pass checks that a run over its own result still neither takes over nor
        // changes "Mine".
        for (int pass = 0; pass < 2; ++pass) {
            run();
            auto after = held();
            EXPECT_NE(after["Blade"].system, "Mine");
            EXPECT_EQ(after["Blade"].clearance, kMachineClearance);
            auto system =
                korven::items<korven::IWorkCoordinate>(*host_->ActiveDocument()->WorkCoordinates());
            // Set only on a name match, so a deleted or renamed "Mine" fails the check below.
            bool found = false;
            for (const auto &w : system) {
                if (w->Name() != "Mine")
                    continue;
                found = true;
                EXPECT_EQ(w->RotaryClearance(), 50);
                EXPECT_EQ(w->StandardNumber(), 54);
                EXPECT_EQ(w->AdditionalNumber(), 1);
            }
            EXPECT_TRUE(found) << "pass " << pass;
        }
        olvek::ResetAllGlobals();
    }
}

} // namespace
