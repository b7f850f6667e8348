// The turning work coordinates: the settings file, one plane and system per spindle, the
// "Spindle" markers and the assignment of the turning operations' features.
#include "tests/wcs_stock/wcs_fixture.h"

#include "korven/host_error.h"

namespace {

using namespace wcstest;

// Path of the turning settings file; the test machine maps it to a real file through machine.real,
// which is how the file's existence and text are checked.
constexpr const char *kWcsIni = "C:\\Korven\\USER\\WCS.ini";
// Default technology type for operations made with LatheDoc::turn.
constexpr int32_t kTurning = 144; // a turning technology type
// An operation of this technology type with no feature takes the main spindle's system even when
// its "Spindle" value is 2, as the cut-off operation in the marker test shows.
constexpr int32_t kLatheSpindle1 = 207;

// A lathe document: planes "XYZ" and "YZX", the spindles' orientations and a part length.
struct LatheDoc : DocBuilder {
    // Key of the "YZX" plane, set in the constructor; most features in these tests lie on it.
    int32_t yzx = 0;
    // The size of the spindle list gives the spindle count and each entry that spindle's
    // orientation. The default part length of 100 is why spindle 2's origin comes out at -100 in
    // the tests that keep it.
    explicit LatheDoc(std::vector<int16_t> spindles = {0, 0}, double partLength = 100)
        : DocBuilder(1) {
        // These axes match the ones expected for the spindle planes "G54" and "G55" when they are
        // not reversed: u (0,1,0), v (0,0,1), w (1,0,0).
        yzx = plane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        d.latheSetup.wcs.spindles = std::move(spindles);
        d.latheSetup.wcs.partLength = partLength;
    }
    int32_t turn(const std::string &name, int32_t feature, int32_t spindle,
                 int32_t techType = kTurning) {
        // Property 793 "Spindle" on the operation carries the spindle number that the run reads to
        // pick the operation's system. The operation's key is returned.
        return op(name, feature, techType, 0, {{793, "Spindle", korven::Variant(spindle)}});
    }
};

class WcsTurningTest : public WcsFixture {
protected:
    // Settings are read right after opening, so the globals hold the file's values or the defaults
    // before a test overrides some of them.
    void load(LatheDoc &b) {
        open(b);
        olvek::ReadTurningWcSettings();
    }
    // The name must match exactly, so a plane named "g54" is not found under "G54". The first
    // match wins, and nullptr means no such plane.
    const hostsim::WorkPlaneData *planeNamed(const std::string &name) {
        for (const auto &p : data().workPlanes)
            if (p.name == name)
                return &p;
        return nullptr;
    }
    // The "Spindle" marker of a drawn object; nothing when it has none.
    const hostsim::PropertyData *marker(int32_t key) {
        // Returns the first "Spindle" property in the object's list.
        for (const auto &p : data().findGraphic(key)->properties)
            if (p.name == "Spindle")
                return &p;
        return nullptr;
    }
    // Empty when the operation's work coordinate key matches no system in the document.
    std::string wcsOfOperation(int32_t key) {
        auto *w =
            hostsim::findWorkCoordinate(data(), data().findOperation(key)->wcs.workCoordinate);
        return w ? w->name : std::string();
    }
};

// --- The settings file

struct ReadCase {
    // Also used as the suffix of the instantiated test's name.
    const char *name;
    // When a file is given, it is written before the document is loaded.
    const char *file; // nullptr: no file
    // Expected names of the systems for spindles 1 and 2.
    std::string name1, name2;
    // Expected standard numbers for both spindles and additional number for spindle 1.
    int16_t standard1, standard2, additional1;
    // Expected Z offset of spindle 1; spindle 2's offset is never taken from the file.
    double zOffset1;
    int16_t zOrient;
};

class TurningSettingsRead : public WcsTurningTest,
                            public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TurningSettingsRead, FillsTheGlobals) {
    const ReadCase &c = GetParam();
    if (c.file)
        machine.write(kWcsIni, c.file);
    // Spindle 2 has orientation 2, and a part length of 80 gives spindle 2 the offset -80.
    LatheDoc b({0, 2}, 80);
    load(b);
    // Two entries in the spindle list give a count of 2, and the arrays are indexed from 1.
    EXPECT_EQ(olvek::gSpindleCount, 2);
    EXPECT_EQ(olvek::gSpindleOrientation[2], 2);
    EXPECT_EQ(olvek::gTurnWcName[1], c.name1);
    EXPECT_EQ(olvek::gTurnWcName[2], c.name2);
    EXPECT_EQ(olvek::gTurnWcStandardNumber[1], c.standard1);
    EXPECT_EQ(olvek::gTurnWcStandardNumber[2], c.standard2);
    EXPECT_EQ(olvek::gTurnWcAdditionalNumber[1], c.additional1);
    EXPECT_DOUBLE_EQ(olvek::gTurnWcZOffset[1], c.zOffset1);
    // The sub-spindle follows the part, whatever the file says.
    EXPECT_DOUBLE_EQ(olvek::gTurnWcZOffset[2], -80);
    EXPECT_EQ(olvek::gTurnWcZOrient, c.zOrient);
    // Reading never makes the file.
    EXPECT_EQ(std::filesystem::exists(machine.real(kWcsIni)), c.file != nullptr);
}

// NoFile gives the defaults G54/G55, 54/55, 0 and 0. AllKeys shows ZOFF2=999 being dropped for
// -80. WholeOffset reads 12 as 12.0. MissingKeys changes only spindle 2's name and leaves every
// other key at its default.
INSTANTIATE_TEST_SUITE_P(
    Files, TurningSettingsRead,
    ::testing::Values(ReadCase{"NoFile", nullptr, "G54", "G55", 54, 55, 0, 0, 0},
                      ReadCase{"AllKeys",
                               "[Param_Turn]\r\nStandard=Main\r\nStandardNR=56\r\nStandardAdd=2\r\n"
                               "ZOFF1=12.5\r\nStandard2=Sub\r\nStandardNR2=57\r\nStandardAdd2=3\r\n"
                               "ZOFF2=999\r\nZOrient=1\r\n",
                               "Main", "Sub", 56, 57, 2, 12.5, 1},
                      // A file of an older version holds whole offsets.
                      ReadCase{"WholeOffset", "[Param_Turn]\r\nZOFF1=12\r\n", "G54", "G55", 54, 55,
                               0, 12, 0},
                      ReadCase{"MissingKeys", "[Param_Turn]\r\nStandard2=Back\r\n", "G54", "Back",
                               54, 55, 0, 0, 0}),
    [](const auto &c) { return std::string(c.param.name); });

// With true, the run writes every key but leaves the document untouched.
TEST_F(WcsTurningTest, WritesEveryKeyWithRealOffsetsEvenWhenIgnored) {
    LatheDoc b;
    load(b);
    // A fractional offset checks that ZOFF1 is written as 12.5 and not rounded.
    olvek::gTurnWcZOffset[1] = 12.5;
    olvek::gTurnWcZOffset[2] = -100;
    olvek::CreateTurningWorkCoordinates(true);
    // ZOFF2 is written although reading replaces it with the part-length offset.
    EXPECT_EQ(machine.read(kWcsIni), "[Param_Turn]\r\nStandard=G54\r\nStandardNR=54\r\n"
                                     "StandardAdd=0\r\nZOFF1=12.5\r\nStandard2=G55\r\n"
                                     "StandardNR2=55\r\nStandardAdd2=0\r\nZOFF2=-100\r\n"
                                     "ZOrient=0\r\n");
    // Ignored: nothing in the document changes.
    EXPECT_EQ(wcsNames(), std::vector<std::string>{});
    EXPECT_EQ(planeNamed("G54"), nullptr);
    // Reading back what was written gives the same offset, so writing and reading agree.
    olvek::ReadTurningWcSettings();
    EXPECT_DOUBLE_EQ(olvek::gTurnWcZOffset[1], 12.5);
}

TEST_F(WcsTurningTest, AFileThatCannotBeMadeStopsBeforeTheDocument) {
    LatheDoc b;
    load(b);
    // Removing the folder makes writing the settings file fail.
    std::filesystem::remove_all(machine.real("C:\\Korven\\USER"));
    // The file error reaches the caller as a HostError before any system is made.
    EXPECT_THROW(olvek::CreateTurningWorkCoordinates(false), korven::HostError);
    EXPECT_EQ(wcsNames(), std::vector<std::string>{});
}

// --- Planes and systems

struct FrameCase {
    const char *name;
    // One of 1 or 2 together with a zOrient of 1 reverses spindle 2; every other combination
    // leaves it as "YZX".
    int16_t orientation; // of spindle 2
    int16_t zOrient;
    // With s = -1 and a part length of 120, the origin is (120,0,0), v is (0,0,-1) and w is
    // (-1,0,0), while u stays (0,1,0).
    double s; // +1: the "YZX" axes; -1: half a turn about U
};

class TurningFrames : public WcsTurningTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(TurningFrames, SpindleTwoFollowsItsOrientationWhenAsked) {
    const FrameCase &c = GetParam();
    LatheDoc b({0, c.orientation}, 120);
    load(b);
    olvek::gTurnWcZOrient = c.zOrient;
    // Values other than the defaults show that the numbers from the globals reach the system.
    olvek::gTurnWcStandardNumber[2] = 59;
    olvek::gTurnWcAdditionalNumber[2] = 4;
    olvek::CreateTurningWorkCoordinates(false);

    const auto *plane = planeNamed("G55");
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->origin, (Xyz{c.s * -120, 0, 0}));
    EXPECT_EQ(plane->u, (Xyz{0, 1, 0}));
    EXPECT_EQ(plane->v, (Xyz{0, 0, c.s}));
    EXPECT_EQ(plane->w, (Xyz{c.s, 0, 0}));
    EXPECT_FALSE(plane->planeFlag);
    const auto &w = wcsNamed("G55");
    // The system's matrix is built from the plane's origin and axes.
    EXPECT_EQ(w.matrix, hostsim::planeFrame(*plane));
    EXPECT_EQ(w.standardNumber, 59);
    EXPECT_EQ(w.additionalNumber, 4);
    EXPECT_EQ(w.rotateType, 0);
    // The main spindle is never reversed here.
    EXPECT_EQ(planeNamed("G54")->w, (Xyz{1, 0, 0}));
}

// Reversed2Followed and Reversed1Followed reverse spindle 2. Reversed2NotFollowed has zOrient 0.
// Orientation3 and Orientation0 are not reversing orientations.
INSTANTIATE_TEST_SUITE_P(Orientations, TurningFrames,
                         ::testing::Values(FrameCase{"Reversed2Followed", 2, 1, -1},
                                           FrameCase{"Reversed1Followed", 1, 1, -1},
                                           FrameCase{"Reversed2NotFollowed", 2, 0, 1},
                                           FrameCase{"Orientation3", 3, 1, 1},
                                           FrameCase{"Orientation0", 0, 1, 1}),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(WcsTurningTest, ASecondRunUpdatesTheSameObjectsInPlace) {
    LatheDoc b;
    // The user's "g55" gets nonzero shift and auxiliary values so the test can see them reset when
    // the run takes this system for spindle 2.
    const int32_t old = b.wcs("g55", b.yzx, 1, 70, 9);
    hostsim::findWorkCoordinate(b.d, old)->shiftX = 5;
    hostsim::findWorkCoordinate(b.d, old)->auxiliaryValue = 3;
    load(b);
    // Spindle 2's name is set to "g55" so the run finds and reuses this system instead of making a
    // new one.
    olvek::gTurnWcName[2] = "g55"; // the name as the document has it
    olvek::CreateTurningWorkCoordinates(false);
    // Plane count after the first run; the second run must add none.
    const auto planes = data().workPlanes.size();
    olvek::gTurnWcZOffset[1] = 7;
    olvek::CreateTurningWorkCoordinates(false);

    EXPECT_EQ(data().workPlanes.size(), planes);
    // "g55" existed before the run and so comes first, followed by the "G54" the run made.
    EXPECT_EQ(wcsNames(), (std::vector<std::string>{"g55", "G54"}));
    // The second run moves the existing G54 plane and its system's origin to the new offset of 7.
    EXPECT_EQ(planeNamed("G54")->origin, (Xyz{7, 0, 0}));
    EXPECT_DOUBLE_EQ(wcsNamed("G54").matrix.originX, 7);
    const auto &reused = wcsNamed("g55");
    // A reused system gets its numbers from the settings, 55 and 0, and loses its shift and
    // auxiliary values.
    EXPECT_EQ(reused.standardNumber, 55);
    EXPECT_EQ(reused.additionalNumber, 0);
    EXPECT_EQ(reused.shiftX, 0);
    EXPECT_EQ(reused.auxiliaryValue, 0);
}

TEST_F(WcsTurningTest, OneSpindleMakesOnlyTheMainSpindlesSystem) {
    // The single spindle means "G55" is never made.
    LatheDoc b({0});
    // A feature turned on spindle 2, which does not exist here, keeps its own system "Old" and
    // gets no marker.
    const int32_t back = b.feature(kChain, "Back face", b.yzx, b.wcs("Old", b.yzx));
    const int32_t face = b.feature(kChain, "Face", b.yzx);
    b.turn("Back op", back, 2);
    b.turn("Face op", face, 1);
    load(b);
    olvek::CreateTurningWorkCoordinates(false);
    EXPECT_EQ(wcsNames(), (std::vector<std::string>{"Old", "G54"}));
    EXPECT_EQ(planeNamed("G55"), nullptr);
    EXPECT_EQ(wcsOfFeature(back), "Old");
    EXPECT_EQ(marker(back), nullptr);
    EXPECT_EQ(wcsOfFeature(face), "G54");
}

// --- Markers and assignments

TEST_F(WcsTurningTest, TurningFeaturesGetTheirSpindlesSystemAndMarker) {
    LatheDoc b;
    const int32_t chain = b.feature(kChain, "Outer", b.yzx);
    const int32_t ptop = b.feature(kPtop, "Holes", b.yzx);
    // A set with no members still takes its spindle's system.
    const int32_t set = b.feature(kSet, "Grooves", b.yzx, 0, 0, {});
    // The set built with 9 in that argument gets neither a system nor a marker.
    const int32_t set9 = b.feature(kSet, "Set 9", b.yzx, 0, 9, {});
    const int32_t milled = b.feature(kChain, "Flat", b.yzx);
    const int32_t hidden = b.feature(kChain, "Hidden", b.yzx);
    b.turn("Outer op", chain, 1);
    b.turn("Holes op", ptop, 2);
    b.turn("Grooves op", set, 2);
    b.turn("Set 9 op", set9, 2);
    // Not a turning technology type, so its feature is left alone despite the "Spindle" property.
    b.op("Flat op", milled, 1, 0, {{793, "Spindle", korven::Variant(int32_t{1})}});
    const int32_t suppressed = b.turn("Hidden op", hidden, 1);
    // Operations whose work coordinate is suppressed are skipped, so "Hidden" gets no system and
    // no marker.
    b.operation(suppressed).wcs.suppressed = true;
    // With no feature, the system is set on the operation itself.
    const int32_t cutOff = b.turn("Cut-off", 0, 2, kLatheSpindle1);
    const int32_t plain = b.turn("Sub op", 0, 2);
    // A stale marker of value 2.0 from an earlier run; the run must replace it with 1.0.
    b.d.addProperty(b.d.findGraphic(chain)->properties, "Spindle", 5, 2.0);
    load(b);

    olvek::CreateTurningWorkCoordinates(false);

    EXPECT_EQ(wcsOfFeature(chain), "G54");
    EXPECT_EQ(wcsOfFeature(ptop), "G55");
    EXPECT_EQ(wcsOfFeature(set), "G55");
    EXPECT_EQ(wcsOfFeature(set9), "");
    EXPECT_EQ(wcsOfFeature(milled), "");
    EXPECT_EQ(wcsOfFeature(hidden), "");
    EXPECT_EQ(wcsOfOperation(cutOff), "G54");
    EXPECT_EQ(wcsOfOperation(plain), "G55");
    // The marker left by an earlier run was removed first, so no clash was shown.
    ASSERT_NE(marker(chain), nullptr);
    EXPECT_EQ(marker(chain)->value, korven::Variant(1.0));
    EXPECT_EQ(marker(chain)->caption, "Spindle");
    // The marker is read-only.
    EXPECT_TRUE(marker(chain)->readOnly);
    EXPECT_EQ(marker(ptop)->value, korven::Variant(2.0));
    EXPECT_EQ(marker(set9), nullptr);
    EXPECT_EQ(marker(hidden), nullptr);
}

// When one feature is turned on both spindles, a message box is shown, and the marker and system
// follow the operation handled last, here spindle 2's.
TEST_F(WcsTurningTest, AFeatureOnBothSpindlesIsReportedAndTheLastOperationWins) {
    LatheDoc b;
    const int32_t chain = b.feature(kChain, "Bore", b.yzx);
    b.turn("Bore main", chain, 1);
    b.turn("Bore sub", chain, 2);
    load(b);
    ui->expectMsgBox(platform::vbOK, "Bore is used on both spindles\r\nDuplicate the feature.");
    olvek::CreateTurningWorkCoordinates(false);
    EXPECT_EQ(marker(chain)->value, korven::Variant(2.0));
    EXPECT_EQ(wcsOfFeature(chain), "G55");
}

// A turned chain inside a dictating set leaves the chain on "Old" and gives the set the spindle's
// system. A point-to-point feature is reported instead.
TEST_F(WcsTurningTest, ASetThatDictatesTakesTheSystemForTheFeatureItHeads) {
    LatheDoc b;
    const int32_t chain = b.feature(kChain, "Contour", b.yzx, b.wcs("Old", b.yzx));
    const int32_t ptop = b.feature(kPtop, "Drill", b.yzx);
    const int32_t chainSet = b.feature(kSet, "Contour set", b.yzx, 0, 0, {chain});
    const int32_t ptopSet = b.feature(kSet, "Drill set", b.yzx, 0, 0, {ptop});
    b.d.findGraphic(chainSet)->wcs.dictatesMembers = true;
    b.d.findGraphic(ptopSet)->wcs.dictatesMembers = true;
    b.turn("Contour op", chain, 2);
    b.turn("Drill op", ptop, 1);
    load(b);
    // Only the point-to-point feature is reported: no enclosing set is tried for it.
    ui->expectMsgBox(platform::vbOK, "can not be modified\r\nDrill\r\n\r\nManually change");
    olvek::CreateTurningWorkCoordinates(false);
    EXPECT_EQ(wcsOfFeature(chain), "Old");
    EXPECT_EQ(wcsOfFeature(chainSet), "G55");
    // The set holding the point-to-point feature is not touched.
    EXPECT_EQ(wcsOfFeature(ptopSet), "");
    ASSERT_EQ(ui->messageBoxes().size(), 1u);
    EXPECT_EQ(ui->messageBoxes()[0].title, "Turning Work Coordinates");
    // The report is shown with the exclamation icon.
    EXPECT_EQ(ui->messageBoxes()[0].buttons, platform::vbExclamation);
}

// Names are matched without regard to case, so the existing "g54" plane and system are moved and
// renumbered instead of new ones being made.
TEST_F(WcsTurningTest, APlaneAndSystemNamedInAnotherCaseAreTaken) {
    LatheDoc b({0});
    const int32_t plane = b.plane("g54", {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    const int32_t system = b.wcs("g54", plane, 1, 60);
    const int32_t face = b.feature(kChain, "Face", b.yzx);
    b.turn("Face op", face, 1);
    load(b);
    olvek::gTurnWcZOffset[1] = 12;
    olvek::CreateTurningWorkCoordinates(false);

    // No second plane or system: "g54" serves the name "G54" and lies on the spindle.
    EXPECT_EQ(planeNamed("G54"), nullptr);
    // The offset of 12 moves the plane's origin, and w is set to the spindle axis (1,0,0).
    EXPECT_EQ(planeNamed("g54")->origin, (Xyz{12, 0, 0}));
    EXPECT_EQ(planeNamed("g54")->w, (Xyz{1, 0, 0}));
    EXPECT_EQ(wcsNames(), std::vector<std::string>{"g54"});
    EXPECT_DOUBLE_EQ(hostsim::findWorkCoordinate(data(), system)->matrix.originX, 12);
    // The standard number is replaced by the setting, 54, in place of 60.
    EXPECT_EQ(hostsim::findWorkCoordinate(data(), system)->standardNumber, 54);
    EXPECT_EQ(wcsOfFeature(face), "g54");
}

// A name the host fails to read once, while the spindles look for their plane and system: the
// object is never taken for the one named; the host's own look-up by name decides.
struct UnreadNameCase {
    const char *name;
    // Host member whose read fails once.
    const char *failing;
    // Number of reads that pass before the one that fails, counted in the order given in the
    // instantiation's comments.
    int skip;     // reads of that member let through first
    int spindle;  // whose plane or system is not set; 0: every one is
    bool g54Made; // the plane and system "G54" exist before the run
    // Expected message text; empty means no box may be shown.
    const char *message;
    int16_t language = 2; // the user's language: 1 German, 2 English
};

class TurningUnreadNames : public WcsTurningTest,
                           public ::testing::WithParamInterface<UnreadNameCase> {};

TEST_P(TurningUnreadNames, NeverOverwriteAnotherPlaneOrSystem) {
    const UnreadNameCase &c = GetParam();
    LatheDoc b;
    // The user's plane and system, each carrying a feature of its own.
    const Xyz sideOrigin{-40, 0, 0};
    // The user's plane lies across the spindle axis, with w (0,0,-1) and origin (-40,0,0), so any
    // overwrite would show up in its axes or origin.
    const int32_t side = b.plane("Side", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, sideOrigin);
    const int32_t old = b.wcs("Old", side, 1, 60);
    const int32_t holes = b.feature(kChain, "Cross holes", side, old);
    const int32_t face = b.feature(kChain, "Face", b.yzx, old);
    const int32_t back = b.feature(kChain, "Back face", b.yzx, old);
    b.op("Drill cross holes", holes);
    b.turn("Face op", face, 1);
    b.turn("Back op", back, 2);
    if (c.g54Made)
        b.wcs("G54", b.plane("G54", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {9, 0, 0}));
    load(b);
    olvek::gLanguage = c.language;
    // Matrix of "Old" before the run, compared afterwards to show the system was not rewritten.
    const korven::WcsFrame oldFrame = hostsim::findWorkCoordinate(data(), old)->matrix;
    if (*c.message) {
        ui->expectMsgBox(platform::vbOK, c.message);
    }
    olvek::gTurnWcZOffset[1] = 2.5;
    // Arms a single failure of the member's read after c.skip reads have passed.
    host->core().failOn(c.failing, hostsim::kErrHostFail, "", c.skip, 1);

    olvek::CreateTurningWorkCoordinates(false);
    EXPECT_FALSE(host->core().failing()); // the read did fail

    const auto *sidePlane = data().findWorkPlane(side);
    EXPECT_EQ(sidePlane->name, "Side");
    EXPECT_EQ(sidePlane->origin, sideOrigin);
    EXPECT_EQ(sidePlane->w, (Xyz{0, 0, -1}));
    const auto *oldSystem = hostsim::findWorkCoordinate(data(), old);
    EXPECT_EQ(oldSystem->name, "Old");
    EXPECT_EQ(oldSystem->matrix, oldFrame);
    EXPECT_EQ(oldSystem->standardNumber, 60);
    EXPECT_EQ(wcsOfFeature(holes), "Old");
    // A failed plane-name read loses the spindle's plane; a failed system-name read loses only its
    // system.
    const bool planeLost = std::string(c.failing) == "IWorkPlane.Name";
    const auto systems = wcsNames();
    for (int spindle : {1, 2}) {
        SCOPED_TRACE(spindle);
        const std::string name = spindle == 1 ? "G54" : "G55";
        const bool lost = spindle == c.spindle;
        const auto *plane = planeNamed(name);
        // A spindle's plane is missing only when that spindle was the one hit and its plane read
        // failed.
        ASSERT_EQ(plane == nullptr, lost && planeLost);
        if (plane) {
            // Spindle 1 takes the offset of 2.5, and spindle 2 takes -100 from the default part
            // length of 100.
            EXPECT_EQ(plane->origin, (Xyz{spindle == 1 ? 2.5 : -100, 0, 0}));
        }
        const bool systemLost = lost && !planeLost;
        EXPECT_EQ(std::count(systems.begin(), systems.end(), name), systemLost ? 0 : 1);
        // Without the spindle's system its features keep theirs.
        EXPECT_EQ(wcsOfFeature(spindle == 1 ? face : back), systemLost ? "Old" : name);
    }
    // Exactly one box is shown when a message is expected, and none otherwise.
    ASSERT_EQ(ui->messageBoxes().size(), *c.message ? 1u : 0u);
    if (*c.message) {
        EXPECT_EQ(ui->messageBoxes()[0].title, "Turning Work Coordinates");
    }
}

// Skip values count reads in the orders listed below. With "G54" made beforehand, OwnPlane and
// OwnSystem fail the read of G54's own name, yet the run still finds it by name, so no message
// appears and no extra object is made.
INSTANTIATE_TEST_SUITE_P(
    FailingReads, TurningUnreadNames,
    ::testing::Values(
        // Planes XYZ, YZX, Side for spindle 1; the same and G54 for spindle 2.
        UnreadNameCase{"PlaneSpindle1", "IWorkPlane.Name", 2, 1, false,
                       "The work plane G54 of spindle 1 could not be set"},
        UnreadNameCase{"PlaneSpindle2", "IWorkPlane.Name", 5, 2, false,
                       "The work plane G55 of spindle 2 could not be set"},
        // Systems: Old for spindle 1; Old and G54 for spindle 2.
        UnreadNameCase{"SystemSpindle1", "IWorkCoordinate.Name", 0, 1, false,
                       "The work coordinate system G54 of spindle 1 could not be set"},
        UnreadNameCase{"SystemSpindle2", "IWorkCoordinate.Name", 1, 2, false,
                       "The work coordinate system G55 of spindle 2 could not be set"},
        // The same in the user's language.
        UnreadNameCase{"PlaneSpindle2German", "IWorkPlane.Name", 5, 2, false,
                       "Die Arbeitsebene G55 der Spindel 2 konnte nicht gesetzt werden", 1},
        UnreadNameCase{"SystemSpindle1German", "IWorkCoordinate.Name", 0, 1, false,
                       "Das Arbeitskoordinatensystem G54 der Spindel 1 konnte nicht gesetzt werden",
                       1},
        // The plane and system named G54 themselves: the host finds them by their name.
        UnreadNameCase{"OwnPlane", "IWorkPlane.Name", 3, 0, true, ""},
        UnreadNameCase{"OwnSystem", "IWorkCoordinate.Name", 1, 0, true, ""}),
    [](const auto &c) { return std::string(c.param.name); });

// One read of a system's name fails, at each place in turn: a feature that holds its spindle's
// system afterwards is never listed as one whose system could not be modified, and one listed
// does not hold it.
TEST_F(WcsTurningTest, OneFailingNameReadNeverListsAFeatureThatTookItsSystem) {
    // Answers OK to every box and records each prompt, so any number of reports can pass without
    // set expectations.
    struct AnswerAll : platform::UnattendedUiDriver {
        int32_t messageBox(const platform::MessageBoxRequest &request) override {
            prompts.push_back(request.prompt);
            return platform::vbOK;
        }
        std::vector<std::string> prompts;
    };
    // Counts the runs in which the armed failure actually fired.
    int failed = 0;
    // Each round fails a later read of a system name, until a run needs fewer reads than skip.
    for (int skip = 0;; ++skip) {
        SCOPED_TRACE(skip);
        LatheDoc b;
        const int32_t old = b.wcs("Old", b.yzx);
        // Each feature starts on "Old" and is paired with the system its spindle should give it.
        const struct {
            int32_t key;
            const char *name;
            const char *system;
        } features[] = {
            {b.feature(kChain, "Face", b.yzx, old), "Face", "G54"},
            {b.feature(kPtop, "Drill", b.yzx, old), "Drill", "G54"},
            {b.feature(kSet, "Grooves", b.yzx, old), "Grooves", "G55"},
            {b.feature(kChain, "Back", b.yzx, old), "Back", "G55"},
        };
        for (const auto &f : features)
            b.turn(std::string(f.name) + " op", f.key, f.system == std::string("G54") ? 1 : 2);
        load(b);
        auto answers = std::make_shared<AnswerAll>();
        // The recording driver replaces the fixture's UI only for this run; the fixture's UI is
        // restored right after.
        platform::setUiDriver(answers);
        host->core().failOn("IWorkCoordinate.Name", hostsim::kErrHostFail, "", skip, 1);

        olvek::CreateTurningWorkCoordinates(false);
        platform::setUiDriver(ui);
        // A failure still pending means it never fired, so every later skip would pass too.
        if (host->core().failing()) {
            host->core().clearFailures();
            break; // every read of the run was let through
        }
        ++failed;
        std::string listed;
        for (const auto &prompt : answers->prompts)
            if (prompt.find("can not be modified") != std::string::npos)
                listed += prompt;
        for (const auto &f : features) {
            // Holding the system and being listed must exclude each other, and a feature that is
            // neither must still be on "Old".
            const bool holds = wcsOfFeature(f.key) == f.system;
            const bool isListed =
                listed.find("\r\n" + std::string(f.name) + "\r\n") != std::string::npos;
            EXPECT_FALSE(holds && isListed) << f.name << " took " << f.system;
            EXPECT_FALSE(!holds && !isListed && wcsOfFeature(f.key) != "Old") << f.name;
        }
    }
    // At least five distinct failing positions were exercised.
    EXPECT_GT(failed, 4);
}

TEST_F(WcsTurningTest, SetsThatHoldEachOtherEndTheClimb) {
    LatheDoc b;
    // Built past the loader, which refuses such sets: each set heads the other and dictates
    // its system, so neither takes one.
    const int32_t old = b.wcs("Old", b.yzx);
    // "First" and "Second" are made members of each other below, and "Self" a member of itself.
    const int32_t first = b.feature(kSet, "First", b.yzx, old, 0, {});
    const int32_t second = b.feature(kSet, "Second", b.yzx, old, 0, {first});
    // A set that heads itself, and is dictated by the set around it.
    const int32_t self = b.feature(kSet, "Self", b.yzx, old, 0, {});
    const int32_t outer = b.feature(kSet, "Outer", b.yzx, old, 0, {self});
    // Each set now heads the other.
    b.d.findGraphic(first)->wcs.members = {second};
    b.d.findGraphic(self)->wcs.members = {self};
    // All four sets dictate their members, so a turned member sends the run climbing to the set
    // that heads it.
    for (int32_t set : {first, second, self, outer})
        b.d.findGraphic(set)->wcs.dictatesMembers = true;
    // Climbing from "First" loops between the two sets without reaching a system, so "First" is
    // reported.
    b.turn("First op", first, 1);
    // Climbing from "Self" reaches "Outer", which takes G55.
    b.turn("Self op", self, 2);
    load(b);
    ui->expectMsgBox(platform::vbOK, "can not be modified\r\nFirst\r\n\r\nManually change");

    olvek::CreateTurningWorkCoordinates(false);

    EXPECT_EQ(wcsOfFeature(first), "Old");
    EXPECT_EQ(wcsOfFeature(second), "Old");
    // The climb from the set that heads itself reaches the set around it once.
    EXPECT_EQ(wcsOfFeature(self), "Old");
    EXPECT_EQ(wcsOfFeature(outer), "G55");
}

TEST_F(WcsTurningTest, AnEmptyNameStopsAfterTheSpindlesBeforeIt) {
    LatheDoc b;
    const int32_t chain = b.feature(kChain, "Face", b.yzx);
    b.turn("Face op", chain, 1);
    // A stale marker that must survive, since the run stops before markers are handled.
    b.d.addProperty(b.d.findGraphic(chain)->properties, "Spindle", 5, 2.0);
    load(b);
    // An empty name for spindle 2 makes the run show a message and stop after spindle 1.
    olvek::gTurnWcName[2] = "";
    ui->expectMsgBox(platform::vbOK, "Type a valid WC Name");
    olvek::CreateTurningWorkCoordinates(false);
    // Only spindle 1's system exists, and even the spindle-1 feature gets no system, because
    // assignment comes after all spindles.
    EXPECT_EQ(wcsNames(), std::vector<std::string>{"G54"});
    EXPECT_EQ(wcsOfFeature(chain), "");
    EXPECT_NE(marker(chain), nullptr);
    // The settings file is written with the empty name before the run stops.
    EXPECT_NE(machine.read(kWcsIni).find("Standard2=\r\n"), std::string::npos);
}

} // namespace
