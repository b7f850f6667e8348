// The work coordinate run over a document: which operations take part, what each kind of
// feature gets, the plane check, the report and the edit block.
#include "wcs_run_fixture.h"

#include <algorithm>

namespace wcstest {
namespace {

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
