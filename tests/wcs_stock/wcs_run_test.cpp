// The work coordinate run over a document: which operations take part, what each kind of
// feature gets, the plane check, the report and the edit block.
#include "wcs_fixture.h"

#include "platform/ui/controls.h"

#include <algorithm>
#include <map>

namespace wcstest {
namespace {

constexpr double kHalfPi = 3.14159265358979 / 2;

class WcsRunTest : public WcsFixture {
protected:
    // Expects the report window and returns what it showed.
    std::shared_ptr<std::string> expectReport() {
        auto text = std::make_shared<std::string>();
        ui->expectForm("frmInfo")
            .run([text](platform::Form &f) {
                EXPECT_EQ(f.Caption(), "Info");
                auto *box = static_cast<platform::TextBox *>(f.findControl("txt_info"));
                *text = box->Text();
                // A long report scrolls both ways.
                EXPECT_TRUE(box->MultiLine());
                EXPECT_EQ(box->ScrollBars(), 3);
            })
            .click("OKButton");
        return text;
    }
};

TEST_F(WcsRunTest, EachKindOfFeatureGetsTheSystemOfItsPlane) {
    DocBuilder b;
    const int32_t top = b.top();
    const int32_t front = b.front();
    const int32_t pocket = b.feature(kChain, "Pocket", top);
    const int32_t holes = b.feature(kPtop, "Holes", front);
    const int32_t surface = b.feature(kFreeform, "Surface", front);
    b.op("Rough pocket", pocket);
    b.op("Drill", holes);
    b.op("Finish", surface);
    b.op("No feature", 0);
    open(b);

    olvek::CreateWorkCoordinates();

    EXPECT_EQ(wcsOfFeature(pocket), "Top");
    EXPECT_EQ(wcsOfFeature(holes), "Front");
    EXPECT_EQ(wcsOfFeature(surface), "Front");
    EXPECT_EQ(wcsNames(), (std::vector<std::string>{"Top", "Front"}));
    EXPECT_EQ(doc->openTransactions(), 0);
    EXPECT_EQ(doc->undoSteps(), 1u);
    EXPECT_TRUE(olvek::gWcsReport.empty());
    // Undo takes the whole run back in one step.
    doc->undo();
    EXPECT_TRUE(data().workCoordinates.empty());
}

TEST_F(WcsRunTest, TurningRotaryFaceAndNonPrimaryOperationsArePassedOver) {
    struct Case {
        const char *name;
        int32_t machineType;
        int32_t techType;
        double rotaryAngle2;
        const char *ownWcs; // the system of the operation's feature before the run
        std::vector<std::pair<std::string, std::string>> settings;
        bool takesPart;
    } cases[] = {
        {"turning type in a lathe document", 1, 242, 0.3, "", {}, false},
        {"turning type in a milling document", 2, 242, 0, "", {}, true},
        {"rotary face with IgnoreRotaryFace",
         1,
         1,
         kHalfPi,
         "",
         {{"IgnoreRotaryFace", "1"}},
         false},
        {"rotary face without the switch", 1, 1, kHalfPi, "", {}, true},
        {"tilted face with the switch", 1, 1, 0.3, "", {{"IgnoreRotaryFace", "1"}}, true},
        {"OnlyPrimWCS on G54", 2, 1, 0, "G54", {{"OnlyPrimWCS", "1"}}, false},
        {"OnlyPrimWCS on XYZ", 2, 1, 0, "XYZ", {{"OnlyPrimWCS", "1"}}, true},
        {"OnlyPrimWCS on XYZ in a lathe document", 1, 1, 0.3, "XYZ", {{"OnlyPrimWCS", "1"}}, false},
        {"OnlyPrimWCS on YZX in a lathe document", 1, 1, 0.3, "YZX", {{"OnlyPrimWCS", "1"}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocBuilder b(c.machineType);
        const int32_t top = b.top();
        const int32_t chain =
            b.feature(kChain, "Contour", top, *c.ownWcs ? b.wcs(c.ownWcs, b.xyz) : 0);
        const int32_t op = b.op("Op", chain, c.techType);
        b.operation(op).wcs.rotaryAngle2 = c.rotaryAngle2;
        open(b);
        olvek::gIniFile->setSectionName("WCS_SETTINGS");
        olvek::gIniFile->DeleteSection();
        for (const auto &[key, value] : c.settings)
            setting(key, value);

        olvek::CreateWorkCoordinates();
        // An operation passed over leaves its feature's system as it was.
        EXPECT_EQ(wcsOfFeature(chain), c.takesPart ? "Top" : c.ownWcs);
    }
}

TEST_F(WcsRunTest, FeatureSetsTakeTheSystemOfTheirMembers) {
    DocBuilder b;
    const int32_t top = b.top();
    const int32_t front = b.front();
    const int32_t holes = b.feature(kPtop, "Holes", front);
    const int32_t slot = b.feature(kChain, "Slot", top);
    const int32_t set = b.feature(kSet, "Set", top, 0, 0, {holes, slot});
    const int32_t frozen = b.feature(kSet, "Frozen", top, 0, 9, {b.feature(kChain, "C", top)});
    const int32_t chainInSet2 = b.feature(kChain, "Rim", front);
    const int32_t set2 = b.feature(kSet, "Type 2", top, 0, 2, {chainInSet2});
    const int32_t ptopInSet2 = b.feature(kPtop, "Bores", top);
    const int32_t set2b = b.feature(kSet, "Type 2 with holes", front, 0, 2, {ptopInSet2});
    b.op("Set op", set);
    b.op("Frozen op", frozen);
    b.op("Rim op", chainInSet2);
    b.op("Bores op", ptopInSet2);
    open(b);

    olvek::CreateWorkCoordinates();

    // Members in order: the point-to-point feature, then the chain, whose system the set keeps.
    EXPECT_EQ(wcsOfFeature(holes), "Front");
    EXPECT_EQ(wcsOfFeature(slot), "Top");
    EXPECT_EQ(wcsOfFeature(set), "Top");
    EXPECT_EQ(wcsOfFeature(frozen), "");
    // A chain gives a set of type 2 its system, a point-to-point feature does not.
    EXPECT_EQ(wcsOfFeature(set2), "Front");
    EXPECT_EQ(wcsOfFeature(ptopInSet2), "Top");
    EXPECT_EQ(wcsOfFeature(set2b), "");
}

TEST_F(WcsRunTest, AFeatureWithoutAPlaneStopsTheRunBeforeAnyChange) {
    DocBuilder b;
    const int32_t top = b.top();
    const int32_t chain = b.feature(kChain, "Pocket", top);
    b.feature(kPtop, "Lost holes", 0);
    b.feature(kFreeform, "Lost surface", 0);
    b.op("Pocket op", chain);
    open(b);
    // Point-to-point features are checked before freeform ones.
    ui->expectMsgBox(platform::vbOK, "Error! Please check plane of feature: Lost holes");

    olvek::CreateWorkCoordinates();

    EXPECT_EQ(wcsOfFeature(chain), "");
    EXPECT_EQ(doc->openTransactions(), 0);
    EXPECT_EQ(doc->undoSteps(), 1u);
}

TEST_F(WcsRunTest, AScanThatFailsShowsTheFeatureAndAFreeformOneEndsThePass) {
    DocBuilder b;
    const int32_t top = b.top();
    const int32_t nameless = b.plane("", {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    const int32_t first = b.feature(kChain, "Blank plane", nameless);
    const int32_t surface = b.feature(kFreeform, "Blank surface", nameless);
    const int32_t last = b.feature(kChain, "Pocket", top);
    b.op("A", first);
    b.op("B", surface);
    b.op("C", last);
    open(b);
    ui->expectMsgBox(platform::vbOK, "Error! Please check plane of feature: Blank plane");
    ui->expectMsgBox(platform::vbOK, "Error! Please check plane of feature: Blank surface");

    olvek::CreateWorkCoordinates();

    EXPECT_EQ(wcsOfFeature(last), "");
    // Refreshed after A only; B ended the pass; the run's own refresh follows.
    EXPECT_EQ(doc->refreshCount(), 2);
}

// "Original WCS" copies the feature's earlier system; a feature that had none is no error and
// gets what the default mode gives it, and the run leaves no system unused.
TEST_F(WcsRunTest, OriginalModeGivesAFeatureWithoutASystemTheDefaultValues) {
    DocBuilder b;
    b.d.millSetup.wcs.rotaryClearance = 300;
    const int32_t top = b.top();
    const int32_t front = b.front();
    const int32_t g57 = b.wcs("G57", top, 2, 57, 3);
    const int32_t pocket = b.feature(kChain, "Pocket", top);
    const int32_t holes = b.feature(kPtop, "Holes", front);
    const int32_t slot = b.feature(kChain, "Slot", front, g57);
    b.op("Pocket op", pocket);
    b.op("Drill", holes);
    b.op("Slot op", slot);
    open(b);
    setting("WCS_Mode", "2");

    olvek::CreateWorkCoordinates();

    EXPECT_TRUE(ui->allAnswered()); // no message
    EXPECT_EQ(wcsOfFeature(pocket), "Top");
    EXPECT_EQ(wcsNamed("Top").rotateType, 1);
    EXPECT_DOUBLE_EQ(wcsNamed("Top").rotaryClearance, 300);
    EXPECT_EQ(wcsOfFeature(holes), "Front");
    EXPECT_EQ(wcsNamed("Front").rotateType, 1);
    // The slot's earlier system gives its values to the system of the slot's plane.
    const std::string slotWcs = wcsOfFeature(slot);
    EXPECT_EQ(wcsNamed(slotWcs).rotateType, 2);
    EXPECT_EQ(wcsNamed(slotWcs).standardNumber, 57);
    EXPECT_EQ(wcsNamed(slotWcs).additionalNumber, 3);
    EXPECT_EQ(wcsNames(), (std::vector<std::string>{"G57", "Top", "Front", slotWcs}));
}

// A feature whose settings cannot be had gets no new system: the feature keeps what it had and
// the document holds no system that no feature uses.
TEST_F(WcsRunTest, NoSystemIsLeftOverWhenTheSettingsFail) {
    const struct {
        const char *mode;
        const char *failing;
    } cases[] = {
        {"0", "IMillSetup.RotaryClearance"},     // the default mode's clearance
        {"2", "IWorkCoordinate.StandardNumber"}, // the original system's numbers
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing);
        DocBuilder b;
        const int32_t top = b.top();
        const int32_t front = b.front();
        const int32_t g57 = b.wcs("G57", front, 2, 57, 3);
        const int32_t pocket = b.feature(kChain, "Pocket", top, g57);
        b.op("Pocket op", pocket);
        open(b);
        setting("WCS_Mode", c.mode);
        host->core().clearFailures();
        host->core().failOn(c.failing);
        ui->expectMsgBox(platform::vbOK, "Error! Please check plane of feature: Pocket");

        olvek::CreateWorkCoordinates();

        EXPECT_TRUE(ui->allAnswered());
        EXPECT_EQ(wcsNames(), std::vector<std::string>{"G57"});
        EXPECT_EQ(wcsOfFeature(pocket), "G57");
        EXPECT_EQ(doc->openTransactions(), 0);
    }
}

// A plane the user hid still carries its features: their system is found again on the next run
// instead of a new one on every simulation.
TEST_F(WcsRunTest, AHiddenPlanesSystemIsFoundAgainOnTheNextRun) {
    DocBuilder b;
    const int32_t hidden = b.plane("Hidden", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {10, 0, 0});
    b.d.findWorkPlane(hidden)->visible = false;
    const int32_t chain = b.feature(kChain, "Side slot", hidden);
    b.op("Slot", chain);
    open(b);

    for (int run = 1; run <= 3; ++run)
        olvek::CreateWorkCoordinates();

    EXPECT_EQ(wcsNames(), std::vector<std::string>{"Hidden"});
    EXPECT_EQ(wcsOfFeature(chain), "Hidden");
}

// An old plane hidden and a new one drawn under the same name: each feature gets a system on
// its own plane, whichever of the two comes first in the document.
TEST_F(WcsRunTest, ASystemIsMatchedWithTheFeaturesOwnPlaneOnly) {
    for (bool hiddenFirst : {true, false}) {
        SCOPED_TRACE(hiddenFirst);
        DocBuilder b;
        auto top = [&](double z) {
            return b.plane("Top", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, z});
        };
        int32_t hidden = 0, shown = 0;
        if (hiddenFirst) {
            hidden = top(30);
            shown = top(50);
        } else {
            shown = top(50);
            hidden = top(30);
        }
        b.d.findWorkPlane(hidden)->visible = false;
        const int32_t old = b.wcs("Top", hidden);
        const int32_t c1 = b.feature(kChain, "C1", shown);
        const int32_t c2 = b.feature(kChain, "C2", hidden);
        b.op("On the new plane", c1);
        b.op("On the old plane", c2);
        open(b);

        olvek::CreateWorkCoordinates();

        const int32_t c1System = data().findGraphic(c1)->wcs.workCoordinate;
        ASSERT_NE(c1System, old);
        const auto *made = hostsim::findWorkCoordinate(data(), c1System);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->matrix.originZ, 50);
        EXPECT_EQ(made->name, "Top (1)");
        EXPECT_EQ(data().findGraphic(c2)->wcs.workCoordinate, old);
        EXPECT_EQ(hostsim::findWorkCoordinate(data(), old)->matrix.originZ, 30);
        EXPECT_EQ(data().workCoordinates.size(), 2u);
    }
}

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

// The list of operations cannot be read, at whichever of its reads the run makes; or the plane
// that was active cannot be made active again after a new system was made from a feature's
// plane. Either stops the run with a message that says so, and the document is as it was, with
// its active plane: no operation left out of the matching or the report, no second system made
// for want of knowing who holds the first.
TEST_F(WcsRunTest, AnOperationListOrActivePlaneThatFailsStopsTheRunAndPutsAllBack) {
    const double s = 0.707106781186548;
    auto build = [&] {
        DocBuilder b;
        b.d.millSetup.wcs.rotaryClearance = 25;
        const int32_t tilted = b.plane("Tilted", {1, 0, 0}, {0, s, s}, {0, -s, s}, {0, 0, 30});
        const int32_t front = b.front();
        const int32_t shared = b.wcs("Tilted", tilted, 0, 54, 1);
        hostsim::findWorkCoordinate(b.d, shared)->rotaryClearance = 5;
        b.op("Pocket", b.feature(kChain, "Pocket", tilted, shared));
        b.op("Blade", b.feature(kFreeform, "Blade", tilted, shared), 290, 1900);
        b.op("Holes", b.feature(kPtop, "Holes", front));
        open(b);
        setting("WCS_Mode", "1");
        setting("RotateType", "0");
        setting("RotaryClearance", "5");
    };
    auto count = [&](const std::string &member) {
        build();
        host->core().setRecording(true);
        host->core().clearCalls();
        expectReport();
        olvek::CreateWorkCoordinates();
        host->core().setRecording(false);
        EXPECT_TRUE(ui->allAnswered());
        // The clean run keeps the kinds apart and gives the holes a system.
        EXPECT_EQ(wcsNames(), (std::vector<std::string>{"Tilted", "Tilted (1)", "Front"}));
        return std::count_if(host->core().calls().begin(), host->core().calls().end(),
                             [&](const std::string &call) { return call.starts_with(member); });
    };
    struct Case {
        const char *member;
        int first, step; // the calls made to fail, one at a time
        const char *message;
    } cases[] = {
        {"IOperations.Item", 0, 1, "The operations of the document could not be read"},
        {"IOperations.Count", 0, 1, "The operations of the document could not be read"},
        // Each new system activates the feature's plane, then the one active before.
        {"IWorkPlane.Activate", 1, 2, "The work plane XYZ could not be made active again"},
    };
    for (const Case &c : cases) {
        const auto calls = static_cast<int>(count(c.member));
        ASSERT_GT(calls, c.first) << c.member;
        for (int skip = c.first; skip < calls; skip += c.step) {
            SCOPED_TRACE(std::string(c.member) + " failing after " + std::to_string(skip));
            build();
            const DocumentData before = data();
            host->core().failOn(c.member, hostsim::kErrHostFail, "", skip, 1);
            ui->expectMsgBox(platform::vbOK, c.message);
            olvek::CreateWorkCoordinates();
            host->core().clearFailures();
            EXPECT_TRUE(ui->allAnswered());
            EXPECT_TRUE(data().workCoordinates == before.workCoordinates);
            EXPECT_TRUE(data().graphics == before.graphics);
            EXPECT_EQ(data().activeWorkPlane, before.activeWorkPlane);
            EXPECT_EQ(doc->openTransactions(), 0);
        }
    }
}

// A value stored in [WCS_SETTINGS] that the dialog's box would refuse (hand-edited, or written
// by another version) is read by the box's rule: the run names its key and stops, and nothing is
// written from it. A clearance keeps being read by its leading number.
TEST_F(WcsRunTest, AStoredValueNoBoxTakesStopsTheRunByItsKey) {
    const struct {
        const char *mode, *key, *value;
    } cases[] = {
        {"1", "NumberStandard", "abc"},     {"1", "NumberStandard", "7.6"},
        {"1", "NumberAdditional", "70000"}, {"1", "RotateType", "5"},
        {"1", "RotaryClearance", "1e400"},  {"1", "RotaryClearance", "abc"},
        {"1", "RotaryClearance", "-2e6"},   {"3", "M5_NumberStandard", "abc"},
        {"3", "M5_RotateType", "3"},        {"3", "M5_RotaryClearance", "1e400"},
        {"3", "NumberStandard", "7.6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        DocBuilder b;
        b.d.millSetup.wcs.mst10 = "M5";
        const int32_t top = b.top();
        const int32_t pocket = b.feature(kChain, "Pocket", top);
        b.op("Pocket", pocket);
        open(b);
        olvek::gIniFile->setSectionName("WCS_SETTINGS");
        olvek::gIniFile->DeleteSection();
        setting("WCS_Mode", c.mode);
        setting(c.key, c.value);
        ui->expectMsgBox(platform::vbOK, std::string("The work coordinate settings hold values "
                                                     "that no box takes: ") +
                                             c.key + "=" + c.value + ".");
        olvek::CreateWorkCoordinates();
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_TRUE(data().workCoordinates.empty());
        EXPECT_EQ(wcsOfFeature(pocket), "");
        EXPECT_EQ(doc->openTransactions(), 0);
    }
}

// The origin moved (as the origin-and-stock dialog moves it) after a run gave a pocket on "XYZ"
// its system "XYZ": the world plane stays at the new origin, the system moved with the part. The
// next run sets the pocket's own system onto the plane again instead of leaving it, unused and
// with the same number, beside a new "XYZ (1)"; a system another plane's feature machines in
// stays where it is.
TEST_F(WcsRunTest, ARunsOwnSystemFollowsItsPlaneAfterTheOriginMoved) {
    for (bool sharedWithTop : {false, true}) {
        SCOPED_TRACE(sharedWithTop ? "also held by a feature on Top" : "held by the pocket alone");
        DocBuilder b;
        const int32_t top = b.top();
        const int32_t pocket = b.feature(kChain, "Pocket", b.xyz);
        b.op("Pocket", pocket);
        open(b);
        olvek::CreateWorkCoordinates();
        ASSERT_EQ(wcsNames(), std::vector<std::string>{"XYZ"});
        const int32_t made = data().findGraphic(pocket)->wcs.workCoordinate;
        int32_t step = 0;
        if (sharedWithTop) {
            hostsim::TechnologyData t;
            t.type = 1;
            step = hostsim::addFeature(data(), kChain, "Step", top, made, 0, {});
            data().addOperation("Step", std::move(t), step);
        }
        doc->SetOrigin(doc->GetPoint(-10, -20, -5));
        ASSERT_EQ(hostsim::findWorkCoordinate(data(), made)->matrix.originX, 10);

        olvek::CreateWorkCoordinates();

        const auto *own = hostsim::findWorkCoordinate(data(), made);
        const auto *held =
            hostsim::findWorkCoordinate(data(), data().findGraphic(pocket)->wcs.workCoordinate);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->name, sharedWithTop ? "XYZ (1)" : "XYZ");
        EXPECT_EQ(held->matrix.originX, 0);
        EXPECT_EQ(held->matrix.originY, 0);
        EXPECT_EQ(held->matrix.originZ, 0);
        if (sharedWithTop) {
            // Not the pocket's alone: it stays where it was.
            EXPECT_EQ(own->matrix.originX, 10);
        } else {
            EXPECT_EQ(held->key, made);
            EXPECT_EQ(wcsNames(), std::vector<std::string>{"XYZ"});
        }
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

// An error in the run, or a block the host will neither keep nor roll back at the first try,
// takes the whole run back, leaves no block open and tells the user the host's reason.
TEST_F(WcsRunTest, AnErrorInTheRunRollsItBack) {
    const std::string runFailed =
        "The work coordinate run failed: busy. The work coordinate systems are left as they were.";
    const struct {
        const char *name, *failing;
        int skip, times; // times 0: every call
        std::string told;
    } cases[] = {
        // The pass refreshes once per operation, ignoring errors; the run's own refresh fails.
        {"the run's refresh", "IDocument.Refresh", 1, 0, runFailed},
        {"the keep and the first roll-back", "IDocument.EndTransaction", 0, 2, "busy"},
        // The plane check's lists of features.
        {"the feature sets", "IDocument.FeatureSets", 0, 1, runFailed},
        {"a chain of the list", "IFeatureChains.Item", 0, 1, runFailed},
        {"the surfaces' count", "IFreeformFeatures.Count", 0, 1, runFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DocBuilder b;
        const int32_t top = b.top();
        const int32_t chain = b.feature(kChain, "Pocket", top);
        b.op("Pocket op", chain);
        open(b);
        host->core().failOn(c.failing, hostsim::kErrHostFail, "busy", c.skip, c.times);
        ui->expectMsgBox(platform::vbOK, c.told);

        olvek::CreateWorkCoordinates();
        host->core().clearFailures();

        EXPECT_TRUE(ui->allAnswered()) << "the user is not told";
        EXPECT_TRUE(data().workCoordinates.empty());
        EXPECT_EQ(wcsOfFeature(chain), "");
        EXPECT_EQ(doc->openTransactions(), 0);
        EXPECT_EQ(doc->undoSteps(), 0u);
    }
}

TEST_F(WcsRunTest, ABracketThatFailsToOpenReachesTheCallerAndIsNotClosed) {
    DocBuilder b;
    open(b);
    host->core().failOn("IDocument.BeginTransaction");
    EXPECT_THROW(olvek::CreateWorkCoordinates(), korven::HostError);
    EXPECT_EQ(doc->openTransactions(), 0);
    for (const auto &call : host->core().calls())
        EXPECT_EQ(call.find("IDocument.EndTransaction"), std::string::npos) << call;
}

TEST_F(WcsRunTest, TheRunLoadsTheTurningValues) {
    DocBuilder b(1);
    b.d.latheSetup.wcs.spindles = {0, 2, 1};
    b.d.latheSetup.wcs.partLength = 120;
    open(b);
    olvek::CreateWorkCoordinates();
    EXPECT_EQ(olvek::gSpindleCount, 2);
    EXPECT_EQ(olvek::gSpindleOrientation[2], 2);
    EXPECT_EQ(olvek::gTurnWcName[1], "G54");
    EXPECT_EQ(olvek::gTurnWcZOffset[2], -120);

    machine.write("C:\\Korven\\USER\\WCS.ini",
                  "[Param_Turn]\r\nStandard=Main\r\nStandardNR=56\r\nZOFF1=12\r\nZOFF2=99\r\n"
                  "ZOrient=1\r\n");
    olvek::ReadTurningWcSettings();
    EXPECT_EQ(olvek::gTurnWcName[1], "Main");
    EXPECT_EQ(olvek::gTurnWcStandardNumber[1], 56);
    EXPECT_EQ(olvek::gTurnWcZOffset[1], 12);
    EXPECT_EQ(olvek::gTurnWcName[2], "G55");
    EXPECT_EQ(olvek::gTurnWcZOffset[2], -120);
    EXPECT_EQ(olvek::gTurnWcZOrient, 1);
}

TEST_F(WcsRunTest, Command5LoadsTheTurningValuesAndShowsTheDialog) {
    DocBuilder b(1);
    b.d.latheSetup.wcs.spindles = {0};
    b.d.latheSetup.wcs.partLength = 80;
    open(b);
    ui->expectForm("frmWCS").click("Cancel_Cmd");
    olvek::ShowWcsDialog();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(olvek::gSpindleCount, 1);
    EXPECT_EQ(olvek::gTurnWcZOffset[2], -80);
}

} // namespace
} // namespace wcstest
