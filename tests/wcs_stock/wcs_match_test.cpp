// Which work coordinate system a feature's plane gets: reused by name, reused and renamed, or
// new; with the settings each mode gives, the unique names and the host's own naming.
#include "wcs_fixture.h"

namespace wcstest {
namespace {

using korven::Ref;

class WcsMatchTest : public WcsFixture {};

// One row per mode: the settings written to WCS_SETTINGS, the system already on plane Top, and
// what SetWc must return.
struct ModeCase {
    const char *name;
    std::vector<std::pair<std::string, std::string>> settings;
    // The system already on plane Top: name, rotation type, standard and additional number.
    std::string existingName;
    int32_t existingRotate, existingStandard, existingAdditional;
    bool simultaneous;
    // What SetWc returns.
    std::string expectName;
    int32_t expectRotate, expectStandard, expectAdditional;
    double expectClearance;
    std::size_t expectCount; // systems in the document afterwards ("XYZ", "Prev", ...)
};

TEST_F(WcsMatchTest, ModesChooseReuseRenameOrNew) {
    const ModeCase cases[] = {
        {"mode 0 reuses the system named after the plane",
         {},
         "Top",
         1,
         60,
         2,
         false,
         "Top",
         1,
         60,
         2,
         250,
         3},
        {"mode 0 renames a matching system on the plane",
         {},
         "G54",
         1,
         54,
         0,
         false,
         "Top",
         1,
         54,
         0,
         250,
         3},
        {"mode 0 makes a new system when the rotation type differs",
         {},
         "Top",
         2,
         54,
         0,
         false,
         "Top (1)",
         1,
         54,
         0,
         250,
         4},
        {"mode 1 makes a new system for another standard number",
         {{"WCS_Mode", "1"}, {"NumberStandard", "55"}},
         "Top",
         1,
         54,
         1,
         false,
         "Top (1)",
         1,
         55,
         1,
         401,
         4},
        {"mode 1 takes clearance and numbers from the section",
         {{"WCS_Mode", "1"}, {"RotaryClearance", "12.5mm"}, {"RotateType", "2"}},
         "Top",
         2,
         54,
         1,
         false,
         "Top",
         2,
         54,
         1,
         12.5,
         3},
        {"mode 2 matches and copies the previous system",
         {{"WCS_Mode", "2"}},
         "Top",
         2,
         56,
         3,
         false,
         "Top",
         2,
         56,
         3,
         77,
         3},
        {"mode 3 uses a set per-machine key and the plain ones",
         {{"WCS_Mode", "3"}, {"M5_RotateType", "2"}, {"M5_RotaryClearance", "9999"}},
         "Top",
         2,
         54,
         1,
         false,
         "Top",
         2,
         54,
         1,
         401,
         3},
        {"mode 3 per-machine numbers win",
         {{"WCS_Mode", "3"}, {"M5_NumberStandard", "57"}, {"M5_RotaryClearance", "300"}},
         "Top",
         1,
         57,
         1,
         false,
         "Top",
         1,
         57,
         1,
         300,
         3},
        {"another mode never matches and sets nothing",
         {{"WCS_Mode", "7"}},
         "Top",
         1,
         54,
         0,
         false,
         "Top (1)",
         1,
         54,
         0,
         0,
         4},
        // It fits, but no 5-axis surface holds it: the user's, whose clearance stays.
        {"simultaneous: a system without rotation on XYZ axes is left to its user",
         {{"WCS_Mode", "1"}},
         "Top",
         0,
         54,
         0,
         true,
         "Top (1)",
         0,
         54,
         0,
         250,
         4},
        {"simultaneous: a rotating system is not",
         {},
         "Top",
         1,
         54,
         0,
         true,
         "Top (1)",
         0,
         54,
         0,
         250,
         4},
    };
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with three systems: "XYZ"; "Prev" with rotation 2, numbers 56/3 and
        // clearance 77, passed as the previous system; and the case's system on Top. So
        // expectCount 4 means SetWc made a new system and 3 means it reused one. For example,
        // NumberStandard 55 against an existing 54 gives a new "Top (1)" with standard 55.
        DocBuilder b;
        const int32_t top = b.top();
        b.wcs("XYZ", b.xyz);
        const int32_t prev = b.wcs("Prev", b.xyz, 2, 56, 3);
        b.d.workCoordinates.back().rotaryClearance = 77;
        b.wcs(c.existingName, top, c.existingRotate, c.existingStandard, c.existingAdditional);
        // "M5" is the machine name behind the mode 3 keys with the "M5_" prefix. The setup
        // clearance of 250 is what mode 0 results show.
        b.d.millSetup.wcs.mst10 = "M5";
        b.d.millSetup.wcs.rotaryClearance = 250;
        open(b);
        olvek::gIniFile->setSectionName("WCS_SETTINGS");
        // The ini keeps its contents across iterations, so each case clears the section before
        // writing its own settings.
        olvek::gIniFile->DeleteSection();
        for (const auto &[key, value] : c.settings)
            setting(key, value);

        auto previous = doc->WorkCoordinates()->Item(korven::Variant("Prev"));
        // Makes sure lookup by name gives the system the builder made, so the mode 2 copy of 56/3
        // and clearance 77 comes from it.
        ASSERT_EQ(hostsim::workCoordinateKey(previous), prev);
        auto wcs = olvek::SetWc(previous, "Top", c.simultaneous);

        EXPECT_EQ(wcs->Name(), c.expectName);
        EXPECT_EQ(wcs->RotateType(), c.expectRotate);
        EXPECT_EQ(wcs->StandardNumber(), c.expectStandard);
        EXPECT_EQ(wcs->AdditionalNumber(), c.expectAdditional);
        EXPECT_EQ(wcs->RotaryClearance(), c.expectClearance);
        EXPECT_EQ(data().workCoordinates.size(), c.expectCount);
    }
}

TEST_F(WcsMatchTest, PassOneWantsTheExactNameAndPassTwoKeepsANameHoldingIt) {
    DocBuilder b;
    const int32_t top = b.top();
    b.wcs("Other", top);
    b.wcs("Top (1)", top);
    b.wcs("Top", top);
    open(b);
    // Pass 1 takes "Top" over the earlier systems on the same plane.
    EXPECT_EQ(olvek::SetWc(nullptr, "Top", false)->Name(), "Top");

    // Removing "Top" leaves "Other" and "Top (1)", both on Top and neither with the exact name, so
    // pass 2 decides.
    data().workCoordinates.pop_back();
    // Pass 2 takes the first matching one, "Other", and renames it: "Top" is free again.
    EXPECT_EQ(olvek::SetWc(nullptr, "Top", false)->Name(), "Top");
    // The renamed "Other" stays first, ahead of "Top (1)".
    EXPECT_EQ(wcsNames(), (std::vector<std::string>{"Top", "Top (1)"}));

    // "Top (1)" holds the wanted name, so it keeps its own.
    data().workCoordinates.erase(data().workCoordinates.begin());
    EXPECT_EQ(olvek::SetWc(nullptr, "Top", false)->Name(), "Top (1)");
}

TEST_F(WcsMatchTest, RenamingAvoidsATakenNameAndUseNameofPlane3KeepsNames) {
    DocBuilder b;
    const int32_t top = b.top();
    // "G54" matches on plane Top, but "Top" already belongs to a system on XYZ, so the rename goes
    // to "Top (1)".
    b.wcs("G54", top);
    b.wcs("Top", b.xyz); // the name is taken, but not on plane Top
    open(b);
    EXPECT_EQ(olvek::SetWc(nullptr, "Top", false)->Name(), "Top (1)");

    // The first system is the one just renamed. With gKeepWcsName set, a match keeps its own name.
    data().workCoordinates.front().name = "G54";
    olvek::gKeepWcsName = true;
    EXPECT_EQ(olvek::SetWc(nullptr, "Top", false)->Name(), "G54");
}

TEST_F(WcsMatchTest, AFrameOffByANanometreIsNotReused) {
    DocBuilder b;
    const int32_t top = b.top();
    b.wcs("Top", top);
    // Frames are compared exactly: a 1e-9 change in origin Z rules out reuse, and a new "Top (1)"
    // is made.
    b.d.workCoordinates.back().matrix.originZ += 1e-9;
    open(b);
    EXPECT_EQ(olvek::SetWc(nullptr, "Top", false)->Name(), "Top (1)");
}

TEST_F(WcsMatchTest, EveryPlaneOfTheNameIsSearchedForTheSystemsFrame) {
    // Two planes share the name: a hidden one first, then one elsewhere that the system sits on.
    DocBuilder b;
    const int32_t hidden = b.top();
    b.d.findWorkPlane(hidden)->visible = false;
    const int32_t lower = b.plane("Top", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 20});
    b.wcs("Top", lower);
    open(b);
    // The hidden "Top" at Z 50 comes first. Finding the plane at Z 20 shows that every plane with
    // the name is checked against the frame, and the "top" lookup shows the name must match in
    // case too.
    const korven::WcsFrame onLower = hostsim::planeFrame(*data().findWorkPlane(lower));
    auto plane = olvek::FindPlaneByFrame(onLower, "Top");
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->Z(), 20);
    EXPECT_FALSE(olvek::FindPlaneByFrame(onLower, "top"));
    EXPECT_EQ(olvek::SetWc(nullptr, "Top", false)->Name(), "Top");
    EXPECT_EQ(data().workCoordinates.size(), 1u);
}

TEST_F(WcsMatchTest, AShiftedSystemIsFoundOnItsPlane) {
    DocBuilder b;
    const int32_t top = b.top();
    b.wcs("Top", top);
    // Shift values are kept apart from the frame, so a shifted system still matches its plane and
    // no new one is made.
    b.d.workCoordinates.back().shiftX = 10;
    b.d.workCoordinates.back().shiftZ = -3;
    open(b);
    EXPECT_EQ(olvek::SetWc(nullptr, "Top", false)->Name(), "Top");
    EXPECT_EQ(data().workCoordinates.size(), 1u);
}

TEST_F(WcsMatchTest, UniqueNamesUseTheStartAndEndCharacters) {
    DocBuilder b;
    const int32_t front = b.front();
    b.wcs("Front", front);
    b.wcs("Front (1)", front);
    open(b);
    // With the default characters, "Front" and "Front (1)" are taken, so the next is "Front (2)".
    // A start of "_" and an empty end give "Front_1". The name check is case-sensitive.
    EXPECT_EQ(olvek::UniqueWcsName("Rear"), "Rear");
    EXPECT_EQ(olvek::UniqueWcsName("Front"), "Front (2)");
    setting("WCS_StartChar", "_");
    setting("WCS_EndChar", "");
    EXPECT_EQ(olvek::UniqueWcsName("Front"), "Front_1");
    EXPECT_FALSE(olvek::WcsNameExists("front"));
}

TEST_F(WcsMatchTest, ANewSystemLiesOnItsPlaneAndTheActivePlaneStays) {
    DocBuilder b;
    const int32_t front = b.front();
    open(b);
    auto wcs = olvek::SetWc(nullptr, "Front", false);
    EXPECT_EQ(wcs->Name(), "Front");
    const korven::WcsFrame m = wcs->Matrix();
    // The new system's frame equals its plane's frame. Rotation type 1 and the active plane going
    // back to XYZ both come from creation.
    EXPECT_EQ(m, hostsim::planeFrame(*data().findWorkPlane(front)));
    EXPECT_EQ(data().activeWorkPlane, b.xyz);
    EXPECT_EQ(wcs->RotateType(), 1);
}

TEST_F(WcsMatchTest, AHostThatRenamesTheNewSystemIsReported) {
    DocBuilder b;
    // A 35-character plane name: the host cuts the new system's name to kWcsNameLength. SetWc
    // reports this in the message box and still returns the system.
    const std::string longName(35, 'P');
    b.plane(longName, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 0, 0});
    open(b);
    ui->expectMsgBox(platform::vbOK, "Error: Cant create WorkCoordinate from Plane :" + longName +
                                         " Please check all features manually");
    auto wcs = olvek::SetWc(nullptr, longName, false);
    EXPECT_EQ(wcs->Name(), longName.substr(0, hostsim::kWcsNameLength));
}

TEST_F(WcsMatchTest, AFailedCreationActivatesThePreviousPlaneAgain) {
    struct Case {
        const char *failing;
        int skip;           // calls let through before the failure
        bool renamedByHost; // the plane's name is too long, so the system is looked up by name
    };
    const Case cases[] = {
        {"IDocument.Update", 0, false},
        {"IDocument.Refresh", 0, false},
        // The two passes over the systems count them first; the unique name counts next.
        {"IWorkCoordinates.Count", 2, false},
        {"IWorkCoordinates.Add", 0, false},
        {"IWorkCoordinates.Item", 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing);
        DocBuilder b;
        const std::string name = c.renamedByHost ? std::string(35, 'F') : "Front";
        b.plane(name, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
        open(b);
        // The host fails the named call after c.skip successful calls. Each failure must throw out
        // of SetWc and still leave XYZ active.
        host->core().failOn(c.failing, hostsim::kErrHostFail, "", c.skip);
        EXPECT_THROW(olvek::SetWc(nullptr, name, false), korven::HostError);
        host->core().clearFailures();
        EXPECT_EQ(data().activeWorkPlane, b.xyz);
    }
    // No plane has this name, so SetWc throws.
    EXPECT_THROW(olvek::SetWc(nullptr, "Nowhere", false), korven::HostError);
}

TEST_F(WcsMatchTest, OrientationTestsAreExact) {
    korven::WcsFrame xyz;
    EXPECT_TRUE(olvek::IsXyzOrientation(xyz));
    xyz.originX = 5;
    // Negative zero compares equal to zero, and the origin is not part of the orientation test.
    xyz.xAxisY = -0.0;
    EXPECT_TRUE(olvek::IsXyzOrientation(xyz));
    // A difference of 1e-15 on one axis is enough to fail: there is no tolerance.
    xyz.zAxisZ = 1 - 1e-15;
    EXPECT_FALSE(olvek::IsXyzOrientation(xyz));
    // A frame with its axes in Y, Z, X order passes only the YZX test.
    const korven::WcsFrame yzx{0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
    EXPECT_TRUE(olvek::IsYzxOrientation(yzx));
    EXPECT_FALSE(olvek::IsXyzOrientation(yzx));
}

} // namespace
} // namespace wcstest
