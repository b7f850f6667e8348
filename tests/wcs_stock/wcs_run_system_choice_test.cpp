// The system each kind of feature runs on after the work coordinate run, with the clearance
// and rotation it needs, in documents whose kinds could share systems.
#include "wcs_run_fixture.h"

#include <map>

namespace wcstest {
namespace {

// Which system each feature runs on after command 5, and with which clearance and rotation:
// documents whose systems kinds of feature already share, users' systems on level and turned
// planes, and mill-turn documents with milling features on the turning step's planes. Template
// mode with rotation "None" lets the kinds fit the same systems, so only the rule that keeps
// apart kinds needing other settings tells them apart; the machine's clearance is 25, the
// template's 5. Each document is run with the operations in both orders and twice: the second
// run changes nothing.
TEST_F(WcsRunTest, EveryFeatureRunsOnASystemWithTheSettingsItsKindNeeds) {
    const double s = 0.707106781186548;
    enum class Plane { Tilted, Level, Turning };
    struct Expect {
        const char *feature;
        const char *system;
        double clearance; // below 0: the turning step's, which it does not set
    };
    const struct Case {
        const char *name;
        Plane plane;
        // The system on the plane before the run ("" none): its clearance, who holds it.
        const char *existing;
        double existingClearance;
        bool pocketHolds, bladeHolds, turningHolds;
        std::vector<std::pair<std::string, std::string>> settings;
        bool pocket, blade, turning; // which features the document has
        std::vector<Expect> expect;
        // The existing system afterwards, when no feature holds it: as it was.
    } cases[] = {
        {"a tilted system both kinds hold, at the template's clearance",
         Plane::Tilted,
         "Tilted",
         5,
         true,
         true,
         false,
         {},
         true,
         true,
         false,
         {{"Pocket", "Tilted", 5}, {"Blade", "Tilted (1)", 25}}},
        {"a tilted system both kinds hold, at the machine's clearance",
         Plane::Tilted,
         "Tilted",
         25,
         true,
         true,
         false,
         {},
         true,
         true,
         false,
         {{"Pocket", "Tilted", 5}, {"Blade", "Tilted (1)", 25}}},
        {"a level system both kinds hold",
         Plane::Level,
         "Top",
         25,
         true,
         true,
         false,
         {},
         true,
         true,
         false,
         {{"Pocket", "Top", 5}, {"Blade", "Top (1)", 25}}},
        {"a system the template and the machine give the same clearance",
         Plane::Tilted,
         "Tilted",
         25,
         true,
         true,
         false,
         {{"RotaryClearance", "25"}},
         true,
         true,
         false,
         {{"Pocket", "Tilted", 25}, {"Blade", "Tilted", 25}}},
        {"the user's system on a level plane, template mode",
         Plane::Level,
         "Mine",
         50,
         false,
         false,
         false,
         {},
         false,
         true,
         false,
         {{"Blade", "Top", 25}}},
        {"the user's system on a level plane, machine mode",
         Plane::Level,
         "Mine",
         50,
         false,
         false,
         false,
         {{"WCS_Mode", "0"}},
         false,
         true,
         false,
         {{"Blade", "Top", 25}}},
        {"the user's system on a level plane, original mode",
         Plane::Level,
         "Mine",
         50,
         false,
         false,
         false,
         {{"WCS_Mode", "2"}},
         false,
         true,
         false,
         {{"Blade", "Top", 25}}},
        {"the user's system on a tilted plane",
         Plane::Tilted,
         "Mine",
         50,
         false,
         false,
         false,
         {},
         false,
         true,
         false,
         {{"Blade", "Tilted", 25}}},
        {"face holes beside turning features on the main spindle's plane",
         Plane::Turning,
         "",
         0,
         false,
         false,
         false,
         {},
         true,
         false,
         true,
         {{"Face", "G54", -1}, {"Pocket", "YZX", 5}}},
        {"face holes that share the spindle's system with turning features",
         Plane::Turning,
         "G54",
         0,
         true,
         false,
         true,
         {},
         true,
         false,
         true,
         {{"Face", "G54", -1}, {"Pocket", "YZX", 5}}},
    };
    for (const Case &c : cases)
        for (bool pocketFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (pocketFirst ? ", pocket first" : ", pocket last"));
            const bool lathe = c.plane == Plane::Turning;
            DocBuilder b(lathe ? 1 : 2);
            b.d.millSetup.wcs.rotaryClearance = 25;
            b.d.latheSetup.wcs.rotaryClearance = 25;
            b.d.latheSetup.wcs.spindles = {0, 0};
            b.d.latheSetup.wcs.partLength = 100;
            int32_t plane = 0;
            switch (c.plane) {
            case Plane::Tilted:
                plane = b.plane("Tilted", {1, 0, 0}, {0, s, s}, {0, -s, s}, {0, 0, 30});
                break;
            case Plane::Level:
                plane = b.top();
                break;
            case Plane::Turning:
                plane = b.plane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
                break;
            }
            int32_t existing = 0;
            if (*c.existing) {
                existing = b.wcs(c.existing, plane, 0, 54, lathe ? 0 : 1);
                hostsim::findWorkCoordinate(b.d, existing)->rotaryClearance = c.existingClearance;
            }
            // The holes of a mill-turn part are drilled 3-axis like the pocket.
            const int32_t pocket = c.pocket ? b.feature(lathe ? kPtop : kChain, "Pocket", plane,
                                                        c.pocketHolds ? existing : 0)
                                            : 0;
            const int32_t blade =
                c.blade ? b.feature(kFreeform, "Blade", plane, c.bladeHolds ? existing : 0) : 0;
            const int32_t face =
                c.turning ? b.feature(kChain, "Face", plane, c.turningHolds ? existing : 0) : 0;
            auto pocketOp = [&] {
                if (pocket)
                    b.op("Pocket", pocket);
            };
            if (pocketFirst)
                pocketOp();
            if (blade)
                b.op("Blade", blade, 290, 1900);
            if (face)
                b.op("Face", face, 144, 0, {{793, "Spindle", korven::Variant(1)}});
            if (!pocketFirst)
                pocketOp();
            open(b);
            olvek::gIniFile->setSectionName("WCS_SETTINGS");
            olvek::gIniFile->DeleteSection();
            setting("WCS_Mode", "1");
            setting("RotateType", "0");
            setting("RotaryClearance", "5");
            setting("NumberAdditional", lathe ? "0" : "1");
            for (const auto &[key, value] : c.settings)
                setting(key, value);
            const auto before = hostsim::findWorkCoordinate(data(), existing)
                                    ? *hostsim::findWorkCoordinate(data(), existing)
                                    : hostsim::WorkCoordinateData{};

            std::vector<hostsim::WorkCoordinateData> afterFirst;
            for (int run = 1; run <= 2; ++run) {
                SCOPED_TRACE(run);
                if (blade)
                    expectReport();
                // One OK of command 5: the turning step, then the run.
                if (lathe) {
                    olvek::ReadTurningWcSettings();
                    olvek::CreateTurningWorkCoordinates(false);
                }
                olvek::CreateWorkCoordinates();
                EXPECT_TRUE(ui->allAnswered());
                const std::map<std::string, int32_t> features{
                    {"Pocket", pocket}, {"Blade", blade}, {"Face", face}};
                for (const Expect &e : c.expect) {
                    SCOPED_TRACE(e.feature);
                    const auto *w = hostsim::findWorkCoordinate(
                        data(), data().findGraphic(features.at(e.feature))->wcs.workCoordinate);
                    ASSERT_NE(w, nullptr);
                    EXPECT_EQ(w->name, e.system);
                    if (e.clearance >= 0) {
                        EXPECT_EQ(w->rotaryClearance, e.clearance);
                    }
                    EXPECT_EQ(w->rotateType, 0);
                }
                // The user's system, which no operation held, keeps all it had.
                if (existing && !c.pocketHolds && !c.bladeHolds && !c.turningHolds) {
                    EXPECT_TRUE(*hostsim::findWorkCoordinate(data(), existing) == before);
                }
                if (run == 1) {
                    afterFirst = data().workCoordinates;
                } else {
                    EXPECT_TRUE(data().workCoordinates == afterFirst);
                }
            }
        }
}

} // namespace
} // namespace wcstest
