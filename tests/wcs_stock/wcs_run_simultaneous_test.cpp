// Simultaneous features in the work coordinate run: the systems they take and keep, those
// forced onto "XYZ", the rules by technology and what the report says of them.
#include "wcs_run_fixture.h"

namespace wcstest {
namespace {

TEST_F(WcsRunTest, SimultaneousOperationsAndTheirReport) {
    DocBuilder b;
    const int32_t tilted = b.plane("Tilted", {1, 0, 0}, {0, 0.6, 0.8}, {0, -0.8, 0.6});
    const int32_t surface = b.feature(kFreeform, "Blade", tilted);
    const int32_t shared = b.feature(kFreeform, "Hub", tilted);
    const int32_t tiltedWcs = b.wcs("Tilted", tilted, 1);
    const int32_t sim = b.op("5x blade", surface, 1, 1900, {{3200, "RTCP", korven::Variant(1)}});
    b.operation(sim).wcs.workCoordinate = tiltedWcs;
    const int32_t hub5x = b.op("5x hub", shared, 1, 1950, {{3410, "Sim", korven::Variant(true)}});
    b.operation(hub5x).wcs.workCoordinate = tiltedWcs;
    b.op("3x hub", shared, 1, 1);
    b.wcs("XYZ", b.xyz, 0);
    open(b);
    auto report = expectReport();

    olvek::CreateWorkCoordinates();

    // ForceSimultanXYZ 1 with RTCP: the only-simultaneous blade goes onto "XYZ" without rotation.
    EXPECT_EQ(wcsOfFeature(surface), "XYZ");
    // The hub is also machined 3-axis, so its simultaneous operation leaves it; the 3-axis one
    // puts it on its plane.
    EXPECT_EQ(wcsOfFeature(shared), "Tilted");
    // The report judges the result of the run: the blade is on "XYZ" without rotation now.
    const std::string hub = " (" + std::to_string(hub5x) + ")\r\n";
    EXPECT_EQ(*report, "Operation does not use WCS rotate with part 'none'5x hub" + hub +
                           "Operation does not use XYZ : 5x hub" + hub +
                           "Duplicate the feature.5x hub" + hub);
}

// A blade machined with RTCP is forced onto "XYZ". Two planes bear that name, one at the origin
// and one raised to Z 100, either of them hidden. A system on any plane "XYZ" the user sees fits;
// a new one comes from a shown plane, and from a hidden one only when no plane of the name is
// shown.
TEST_F(WcsRunTest, AForcedSurfaceTakesASystemOnAShownXyzPlane) {
    struct Case {
        const char *name;
        bool raisedFirst; // the plane at Z 100 comes before the one at the origin
        bool raisedShown; // the plane at Z 100 is visible
        bool originShown; // the plane at the origin is visible
        bool systemMade;  // system 201 "XYZ" lies at the origin, without rotation
        double expectZ;   // where the blade's system lies
    } cases[] = {
        {"hidden plane second", false, false, true, true, 0},
        {"hidden plane first", true, false, true, true, 0},
        {"both shown", false, true, true, true, 0},
        {"both shown, the raised one first", true, true, true, true, 0},
        {"hidden plane second, no system", false, false, true, false, 0},
        {"hidden plane first, no system", true, false, true, false, 0},
        {"only hidden planes, no system", false, false, false, false, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocBuilder b;
        const int32_t second = b.plane("XYZ", {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        const int32_t origin = c.raisedFirst ? second : b.xyz;
        const int32_t raised = c.raisedFirst ? b.xyz : second;
        b.d.findWorkPlane(raised)->origin = {0, 0, 100};
        b.d.findWorkPlane(raised)->visible = c.raisedShown;
        b.d.findWorkPlane(origin)->visible = c.originShown;
        const int32_t tilted =
            b.plane("Tilted", {1, 0, 0}, {0, 0.707106781186548, 0.707106781186548},
                    {0, -0.707106781186548, 0.707106781186548}, {0, 0, 30});
        const int32_t blade = b.feature(kFreeform, "Blade", tilted);
        b.op("5-axis blade", blade, 290, 1900, {{3200, "RTCP", korven::Variant(true)}});
        const int32_t made = c.systemMade ? b.wcs("XYZ", origin, 0) : 0;
        open(b);

        olvek::CreateWorkCoordinates();

        const int32_t system = data().findGraphic(blade)->wcs.workCoordinate;
        if (c.systemMade) {
            EXPECT_EQ(system, made);
        }
        const auto *w = hostsim::findWorkCoordinate(data(), system);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->name, "XYZ");
        EXPECT_EQ(w->rotateType, 0);
        EXPECT_EQ(w->matrix.originZ, c.expectZ);
        EXPECT_EQ(data().workCoordinates.size(), 1u);
        // On "XYZ" without rotation: nothing to report.
        EXPECT_TRUE(olvek::gWcsReport.empty()) << olvek::gWcsReport;
    }
}

// A simultaneous feature whose system cannot have the main orientation: a blade on a plane turned
// 45 degrees about X, or forced onto "XYZ" in a lathe document. Every run reports the orientation
// and takes the system the first run made; a system of the user's on the plane with rotation is
// neither taken nor changed.
TEST_F(WcsRunTest, ASimultaneousFeatureKeepsTheSystemAnEarlierRunMade) {
    const struct {
        const char *name;
        int32_t machineType;
        const char *forceXyz;
        const char *system;
        const char *orientation;
    } cases[] = {
        {"milling, on its tilted plane", 2, "1", "Tilted", "XYZ"},
        {"lathe, forced onto XYZ", 1, "2", "XYZ", "YZX"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setting("ForceSimultanXYZ", c.forceXyz);
        DocBuilder b(c.machineType);
        const double s = 0.707106781186548;
        const int32_t tilted = b.plane("Tilted", {1, 0, 0}, {0, s, s}, {0, -s, s}, {0, 0, 30});
        const int32_t blade = b.feature(kFreeform, "Blade", tilted);
        const int32_t op = b.op("Blade", blade, 290, 1950, {{3410, "Sim", korven::Variant(true)}});
        b.wcs("Users", tilted, 1, 55, 2);
        open(b);

        for (int run = 1; run <= 3; ++run) {
            SCOPED_TRACE(run);
            auto report = expectReport();
            olvek::CreateWorkCoordinates();
            EXPECT_EQ(*report, std::string("Operation does not use ") + c.orientation +
                                   " : Blade (" + std::to_string(op) + ")\r\n");
            EXPECT_EQ(wcsNames(), (std::vector<std::string>{"Users", c.system}));
            EXPECT_EQ(wcsOfFeature(blade), c.system);
        }
        EXPECT_EQ(wcsNamed(c.system).rotateType, 0);
        EXPECT_EQ(wcsNamed("Users").rotateType, 1);
        EXPECT_EQ(wcsNamed("Users").standardNumber, 55);
        EXPECT_TRUE(ui->allAnswered());
    }
}

// What a system gives the machine besides where it lies.
struct Settings {
    int32_t rotateType = -1, standard = 0, additional = 0;
    double clearance = 0;
    bool operator==(const Settings &) const = default;
    friend std::ostream &operator<<(std::ostream &out, const Settings &v) {
        return out << "rotation " << v.rotateType << ", G" << v.standard << "." << v.additional
                   << ", clearance " << v.clearance;
    }
};

// A 3-axis pocket and a 5-axis blade on one plane, tilted or not, the machine's clearance 25. The
// blade never takes the system the pocket holds, nor the pocket the blade's: each keeps its
// clearance and numbers, and the result is the same whichever operation comes first. A system
// the user left on the plane stays as it is, tilted or level, though on a level one it fits the
// blade (without rotation, on the main axes).
TEST_F(WcsRunTest, ASimultaneousFeatureLeavesTheSystemsOfOthersAlone) {
    const struct {
        const char *name;
        std::vector<std::pair<std::string, std::string>> settings;
        bool pocketHoldsUsers; // else the user's system is on the plane, held by no feature
        Settings pocket;
    } cases[] = {
        {"template, rotation none, clearance 5",
         {{"WCS_Mode", "1"}, {"RotateType", "0"}, {"RotaryClearance", "5"}},
         false,
         {0, 54, 1, 5}},
        // The numbers a new system has: the blade's system matches the template.
        {"template, rotation none, clearance 5, G54.0",
         {{"WCS_Mode", "1"},
          {"RotateType", "0"},
          {"RotaryClearance", "5"},
          {"NumberAdditional", "0"}},
         false,
         {0, 54, 0, 5}},
        {"original, the user's system on the pocket", {{"WCS_Mode", "2"}}, true, {0, 56, 0, 50}},
    };
    const double s = 0.707106781186548;
    for (const auto &c : cases)
        for (bool tilted : {true, false})
            for (bool pocketFirst : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (tilted ? ", tilted" : ", level") +
                             (pocketFirst ? ", pocket first" : ", blade first"));
                DocBuilder b;
                b.d.millSetup.wcs.rotaryClearance = 25;
                const int32_t plane =
                    tilted ? b.plane("Tilted", {1, 0, 0}, {0, s, s}, {0, -s, s}, {0, 0, 30})
                           : b.top();
                const int32_t g56 = b.wcs("G56", plane, 0, 56, 0);
                hostsim::findWorkCoordinate(b.d, g56)->rotaryClearance = 50;
                const int32_t pocket =
                    b.feature(kChain, "Pocket", plane, c.pocketHoldsUsers ? g56 : 0);
                const int32_t surface = b.feature(kFreeform, "Blade", plane);
                auto pocketOp = [&] { b.op("Pocket", pocket); };
                auto bladeOp = [&] { b.op("Blade", surface, 290, 1900); };
                if (pocketFirst) {
                    pocketOp();
                    bladeOp();
                } else {
                    bladeOp();
                    pocketOp();
                }
                open(b);
                olvek::gIniFile->setSectionName("WCS_SETTINGS");
                olvek::gIniFile->DeleteSection();
                for (const auto &[key, value] : c.settings)
                    setting(key, value);

                const Settings users{0, 56, 0, 50};
                const Settings blade{0, 54, 0, 25};
                for (int run = 1; run <= 2; ++run) {
                    SCOPED_TRACE(run);
                    expectReport();
                    olvek::CreateWorkCoordinates();
                    auto held = [&](int32_t feature) {
                        const auto *w = hostsim::findWorkCoordinate(
                            data(), data().findGraphic(feature)->wcs.workCoordinate);
                        return w ? Settings{w->rotateType, w->standardNumber, w->additionalNumber,
                                            w->rotaryClearance}
                                 : Settings{};
                    };
                    EXPECT_NE(data().findGraphic(pocket)->wcs.workCoordinate,
                              data().findGraphic(surface)->wcs.workCoordinate);
                    EXPECT_EQ(held(pocket), c.pocket);
                    EXPECT_EQ(held(surface), blade);
                    const auto *g = hostsim::findWorkCoordinate(data(), g56);
                    EXPECT_EQ((Settings{g->rotateType, g->standardNumber, g->additionalNumber,
                                        g->rotaryClearance}),
                              users);
                    EXPECT_EQ(data().workCoordinates.size(), c.pocketHoldsUsers ? 2u : 3u);
                }
                EXPECT_TRUE(ui->allAnswered());
            }
}

// A blade forced onto "XYZ" in a document without a plane of that name ("xyz" written otherwise
// is another name): the message says that plane is what is missing, not the blade's own, in the
// user's language.
TEST_F(WcsRunTest, AForcedSurfaceWithoutAnXyzPlaneIsToldSo) {
    const std::pair<int16_t, const char *> languages[] = {
        {2, "Error! Please check plane of feature: Blade (forced onto the work plane \"XYZ\", "
            "which the document lacks)"},
        {1, "Fehler beim Ausführen. Bitte prüfen Sie Ebene in Feature: Blade (auf die "
            "Arbeitsebene \"XYZ\" gezwungen, die das Dokument nicht hat)"}};
    for (const auto &[language, message] : languages)
        for (const char *base : {"Base", "xyz"}) {
            SCOPED_TRACE(std::string(base) + " in language " + std::to_string(language));
            olvek::gLanguage = language;
            DocBuilder b;
            b.d.findWorkPlane(b.xyz)->name = base;
            const double s = 0.707106781186548;
            const int32_t tilted = b.plane("Tilted", {1, 0, 0}, {0, s, s}, {0, -s, s}, {0, 0, 30});
            const int32_t blade = b.feature(kFreeform, "Blade", tilted);
            b.op("5-axis blade", blade, 290, 1900, {{3200, "RTCP", korven::Variant(true)}});
            open(b);
            ui->expectMsgBox(platform::vbOK, message);
            expectReport();

            olvek::CreateWorkCoordinates();

            EXPECT_TRUE(ui->allAnswered());
            EXPECT_EQ(wcsOfFeature(blade), "");
            EXPECT_TRUE(data().workCoordinates.empty());
        }
}

TEST_F(WcsRunTest, SimultaneousRulesByTechnology) {
    using P = hostsim::TechParameter;
    struct Case {
        const char *name;
        int32_t operationType;
        std::vector<P> params;
        bool simultaneous;
    } cases[] = {
        {"always", 2115, {}, true},
        {"by switch 3410", 1960, {{3410, "", korven::Variant(true)}}, true},
        {"by switch 6837 = 1", 1960, {{6837, "", korven::Variant(1)}}, true},
        {"by switch 6630 = 3", 2124, {{6630, "", korven::Variant(3)}}, true},
        {"by switch, all off", 1960, {{3410, "", korven::Variant(false)}}, false},
        {"by tilt, 1225 = 0", 2050, {{1225, "", korven::Variant(0)}, {3200, "", 1}}, false},
        {"by tilt, 1225 = 5 with 3200",
         2050,
         {{1225, "", 5}, {3200, "", korven::Variant(1)}},
         true},
        {"by tilt, 1225 = 5 without 3200", 2050, {{1225, "", 5}, {3200, "", 0}}, false},
        {"other type", 1000, {{3410, "", korven::Variant(true)}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocBuilder b;
        b.op("Op", 0, 1, c.operationType, c.params);
        open(b);
        auto technology = doc->Operations()->Item(1)->Technology();
        EXPECT_EQ(olvek::IsSimultaneousTechnology(technology), c.simultaneous);
    }
}

TEST_F(WcsRunTest, RotationNamesNameNewSystemsWithUseNameofPlane2) {
    DocBuilder b;
    const int32_t side = b.plane("Side", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    const int32_t chain = b.feature(kChain, "Groove", side);
    const int32_t op = b.op("Groove op", chain);
    b.operation(op).wcs.rotaryAxes = {"C", "B"};
    b.operation(op).wcs.rotaryAngle1 = 0;
    b.operation(op).wcs.rotaryAngle2 = kHalfPi;
    const int32_t onlyC = b.feature(kChain, "Flat", side);
    const int32_t op2 = b.op("Flat op", onlyC);
    b.operation(op2).wcs.rotaryAxes = {"C"};
    b.operation(op2).wcs.rotaryAngle1 = kHalfPi;
    open(b);
    setting("UseNameofPlane", "2");

    olvek::CreateWorkCoordinates();

    // The first operation made "C0B90"; the second, another rotation on the same plane, finds
    // that system matching and renames it after its own rotation.
    EXPECT_EQ(wcsOfFeature(chain), "C90");
    EXPECT_EQ(wcsOfFeature(onlyC), "C90");
    EXPECT_EQ(wcsNames(), std::vector<std::string>{"C90"});
    EXPECT_EQ(olvek::gRotationName, "C90");
}

TEST_F(WcsRunTest, IndexedEngravingIsReported) {
    DocBuilder b(1);
    const int32_t yzx = b.plane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    const int32_t text = b.feature(kChain, "Text", yzx, b.wcs("YZX", yzx));
    // The run puts this one onto the system of its plane, which is not "YZX".
    const int32_t other = b.feature(kChain, "Text 2", b.xyz, b.wcs("Tilted", b.xyz));
    const int32_t onYzx = b.op("Engrave", text, 705);
    b.operation(onYzx).wcs.axes = {{"X", 0}, {"C", 90}};
    const int32_t onOther = b.op("Engrave 2", other, 705);
    b.operation(onOther).wcs.axes = {{"X", 0}, {"B", 0.00002}};
    const int32_t flat = b.op("Engrave flat", text, 705);
    b.operation(flat).wcs.axes = {{"X", 0}, {"B", 0.000001}};
    open(b);
    auto report = expectReport();

    olvek::CreateWorkCoordinates();

    EXPECT_EQ(*report, "Error: Engraving is indexed and use WCS: YZX : Engrave (" +
                           std::to_string(onYzx) + ")\r\n" +
                           "Warning: Engraving is indexed please check WCS  : Engrave 2 (" +
                           std::to_string(onOther) + ")\r\n");
}

} // namespace
} // namespace wcstest
