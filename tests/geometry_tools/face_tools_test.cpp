// Face colour, boundary features from solid faces and hole features from the CAD feature tree,
// on solids the kernel builds.
#include "geometry_tools/geometry_tools.h"
#include "geometry_tools/mod_auto_create_hole_fx.h"
#include "geometry_tools/mod_face_feature.h"
#include "host_sim/solid_faces.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/selection.h"
#include "tests/geometry_tools/geometry_tool_fixture.h"

#include <cmath>
#include <map>

namespace {

using geotest::GeometryToolTest;
using korven::Obj;
using korven::Ref;

// A plate 100 x 60 x 20 with a through hole of radius 5 at (30, 30) and a blind hole of radius
// 4, 12 deep from the top, at (70, 30); a segment beside it (key 2).
const char *kPlate = R"({"machineType": 2, "graphics": [
  {"key": 1, "type": 10, "name": "Plate", "solid": {"cut": [
    {"box": {"min": [0, 0, 0], "max": [100, 60, 20]}},
    {"cylinder": {"base": [30, 30, -1], "radius": 5, "height": 22}},
    {"cylinder": {"base": [70, 30, 8], "radius": 4, "height": 13}}]}},
  {"key": 2, "type": 4, "color": 3, "chain": [{"line": [[0, -10, 0], [50, -10, 0]]}]}]})";

// Fixture for the solid-face commands: the helpers look faces up by their geometry on the plate
// with key 1, so the tests work on whatever handles the loaded solid carries, and they read back
// colours, feature chains and message boxes.
class FaceTools : public GeometryToolTest {
public:
    hostsim::SimDocument &document() { return *doc; }
    hostsim::GraphicData &plate() { return *doc->data().findGraphic(1); }
    // The handle of the plate's first face of that surface whose normal or axis is along z
    // with the sign given (0: any) and, for a cylinder, of that radius.
    int32_t face(const std::string &surface, double nz, double radius = 0) {
        // nz == 0 and radius == 0 mean any. For a signed plane the origin must also sit at z 20
        // (nz > 0) or z 0 (nz < 0). On kPlate, face("plane", 1) therefore gives the top at z 20
        // and not the blind hole's floor at z 8, which also looks up.
        for (const auto &f : plate().solid.faces)
            if (f.surface == surface && (nz == 0 || std::abs(f.normal.z - nz) < 1e-9) &&
                (radius == 0 || std::abs(f.radius - radius) < 1e-9) &&
                (surface != "plane" || nz == 0 || std::abs(f.origin.z - (nz > 0 ? 20 : 0)) < 1e-9))
                return f.handle;
        // A non-fatal failure lets the case go on with handle 0, so one missing face does not
        // abort the remaining cases of a table.
        ADD_FAILURE() << "no such face";
        return 0;
    }
    // The face looking up at height z.
    int32_t floorAt(double z) {
        // On kPlate only two up-facing planes exist, the top at 20 and the blind hole's floor at
        // 8, so floorAt(8) is that floor.
        for (const auto &f : plate().solid.faces)
            if (f.surface == "plane" && std::abs(f.normal.z - 1) < 1e-9 &&
                std::abs(f.origin.z - z) < 1e-9)
                return f.handle;
        ADD_FAILURE() << "no floor at " << z;
        return 0;
    }
    int32_t sideFace(double nx, double ny) {
        // Only x and y of the normal are compared: sideFace(0, -1) is the front face at y 0, whose
        // normal is (0, -1, 0).
        for (const auto &f : plate().solid.faces)
            if (f.surface == "plane" && std::abs(f.normal.x - nx) < 1e-9 &&
                std::abs(f.normal.y - ny) < 1e-9)
                return f.handle;
        ADD_FAILURE() << "no such side";
        return 0;
    }
    int32_t colorOf(int32_t handle) {
        // A face that no colour was given to reads -1 here, which the colour cases use for
        // "unchanged".
        auto f = hostsim::findFace(doc->data(), handle);
        return f->face().color;
    }
    std::vector<int32_t> chains() {
        std::vector<int32_t> out;
        // One entry per feature-chain graphic, its element count, in document order; callers sort
        // because the command's chain order is not fixed.
        for (std::size_t p : doc->data().graphicsOfType(korven::krvGraphicTypeFeatureChain))
            out.push_back(static_cast<int32_t>(doc->data().graphics[p].chain.size()));
        return out;
    }
    std::string lastMessage() {
        // An empty string when no box has been shown.
        return ui->messageBoxes().empty() ? "" : ui->messageBoxes().back().prompt;
    }
};

// --- face colour

TEST_F(FaceTools, ColourGoesToTheSelectedFacesOnly) {
    // Each case selects the top and the through-hole wall, segment 2, or both. It feeds the colour
    // dialog an answer or a cancel, then checks the colour both faces end with and how many
    // refreshes the command made.
    struct Case {
        const char *name;
        bool faces, segment;
        std::optional<uint32_t> answer; // nothing: cancel
        int32_t faceColor;              // -1: unchanged
        int refreshes;
    };
    const Case cases[] = {
        {"two faces and a segment, red", true, true, 255, 255, 1},
        {"two faces, blue", true, false, 16711680, 16711680, 1},
        {"a segment only", false, true, 255, -1, 1},
        {"cancelled", true, true, std::nullopt, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reloading per case keeps a colour set by an earlier case from leaking into the next.
        openJson(kPlate);
        const int32_t top = face("plane", 1), hole = face("cylinder", 0, 5);
        std::vector<int32_t> keys;
        if (c.faces)
            keys = {top, hole};
        if (c.segment)
            keys.push_back(2);
        doc->select(keys);
        // The dialog's answer is queued before the command runs, since the command opens the
        // dialog itself.
        if (c.answer)
            ui->expectColor(*c.answer);
        else
            ui->expectColorCancel();
        const int before = doc->refreshCount();
        olvek::ChangeFaceColor();
        // In the segment-only case the dialog is answered with 255, yet both faces stay at -1
        // because neither was selected. A refresh is still counted.
        EXPECT_EQ(colorOf(top), c.faceColor);
        EXPECT_EQ(colorOf(hole), c.faceColor);
        // Segment 2 keeps the colour 3 from the JSON in every case: only faces take the colour.
        EXPECT_EQ(doc->data().findGraphic(2)->color, 3);
        EXPECT_EQ(doc->refreshCount() - before, c.refreshes);
        // The dialog is shown even when only a segment is selected. It opens on the main window
        // with flags 2 and starts from colour 0.
        ASSERT_FALSE(ui->colorDialogs().empty());
        EXPECT_EQ(ui->colorDialogs().back().owner, hostsim::kMainWindowHandle);
        EXPECT_EQ(ui->colorDialogs().back().flags, 2);
        EXPECT_EQ(ui->colorDialogs().back().color, 0u);
    }
}

// Without a selection, and again after the document is closed, the command shows the same prompt,
// opens no dialog and records no host error.
TEST_F(FaceTools, ColourWithoutSelectionOrDocumentAsksNothing) {
    openJson(kPlate);
    ui->expectMsgBox(platform::vbOK, "Please select Solid surface first!");
    olvek::ChangeFaceColor();
    host->closeDocument();
    ui->expectMsgBox(platform::vbOK, "Please select Solid surface first!");
    olvek::ChangeFaceColor();
    EXPECT_TRUE(ui->colorDialogs().empty());
    EXPECT_TRUE(host->core().errors().empty());
}

// --- boundary features

TEST_F(FaceTools, FreeEdgesBecomeFeatures) {
    // select is a function because face handles are only known once the document is loaded in each
    // case.
    struct Case {
        const char *name;
        std::function<std::vector<int32_t>(FaceTools &)> select;
        std::vector<int32_t> chainSizes; // the chains made, by their number of elements
        const char *message;             // "" for none
    };
    // Traces on kPlate follow. The top has a rectangle of 4 edges and one circle per hole, giving
    // {4, 1, 1}. Top and front share one edge, leaving 3 + 3 = 6 in one chain. The blind hole's
    // wall and floor share the lower circle and hold the seam twice, leaving only the rim. The
    // bottom sees only the through hole, giving {4, 1}.
    const Case cases[] = {
        {"the top with a through hole and a blind hole: every edge of its three loops",
         [](FaceTools &t) { return std::vector<int32_t>{t.face("plane", 1)}; },
         {4, 1, 1},
         ""},
        {"top and front meet along one edge, which is left out",
         [](FaceTools &t) {
             return std::vector<int32_t>{t.face("plane", 1), t.sideFace(0, -1)};
         },
         {6, 1, 1},
         ""},
        {"the through hole's wall: its two circles; the seam its loop holds twice bounds nothing",
         [](FaceTools &t) { return std::vector<int32_t>{t.face("cylinder", 0, 5)}; },
         {1, 1},
         ""},
        {"the blind hole's wall and bottom: the rim alone",
         [](FaceTools &t) {
             return std::vector<int32_t>{t.face("cylinder", 0, 4), t.floorAt(8)};
         },
         {1},
         ""},
        {"a face among other objects counts alone",
         [](FaceTools &t) {
             return std::vector<int32_t>{2, t.face("plane", -1)};
         },
         {4, 1},
         ""},
        {"no face among the selection",
         [](FaceTools &) { return std::vector<int32_t>{2}; },
         {},
         "No faces are selected"},
    };
    // Each case reloads the plate so that chains from an earlier case are not counted.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openJson(kPlate);
        doc->select(c.select(*this));
        // Only a non-empty message is expected as a box.
        if (*c.message)
            ui->expectMsgBox(platform::vbOK, c.message);
        olvek::CreateFaceBoundaryFeatures();
        auto sizes = chains();
        // Both lists are sorted descending so that the comparison ignores the order in which
        // chains are made.
        std::sort(sizes.begin(), sizes.end(), std::greater<>());
        auto want = c.chainSizes;
        std::sort(want.begin(), want.end(), std::greater<>());
        EXPECT_EQ(sizes, want);
        // The selection is cleared after the command in every case except when no face was
        // selected, where it is kept.
        EXPECT_EQ(doc->selection().empty(),
                  !*c.message || std::string(c.message) != "No faces are selected");
        EXPECT_FALSE(host->busy());
        EXPECT_TRUE(host->core().errors().empty());
    }
}

// On a closed box every edge lies on two selected faces, so none is free. The command shows its
// error, makes no chain and still clears the selection.
TEST_F(FaceTools, AClosedSolidHasNoFreeEdge) {
    openJson(R"({"graphics": [{"key": 1, "type": 10, "name": "Block",
                 "solid": {"box": {"min": [0, 0, 0], "max": [10, 20, 30]}}}]})");
    std::vector<int32_t> all;
    for (const auto &f : plate().solid.faces)
        all.push_back(f.handle);
    doc->select(all);
    ui->expectMsgBox(platform::vbOK, "Error: No independend edges");
    olvek::CreateFaceBoundaryFeatures();
    EXPECT_TRUE(chains().empty());
    EXPECT_TRUE(doc->selection().empty());
}

// A freeform feature holding the top and the bottom with the roles given is selected. Only its
// role-1 faces are bounded, and the feature counts only when no plain face is selected beside it.
TEST_F(FaceTools, AFreeformFeatureGivesItsRoleOneFaces) {
    struct Case {
        const char *name;
        std::vector<int32_t> roles; // of the top, then the bottom
        bool alsoAFace;
        std::vector<int32_t> chainSizes;
        const char *message;
    };
    // In the third case the feature is ignored and only the radius-4 wall is bounded. With its
    // floor unselected, both of its circles are free, giving {1, 1}.
    const Case cases[] = {
        {"the top with role 1, the bottom with role 2", {1, 2}, false, {4, 1, 1}, ""},
        {"no item of role 1", {2, 2}, false, {}, "No faces are selected"},
        // The blind hole's wall: its two circles, not the seam.
        {"with a face beside it the feature is passed over", {1, 1}, true, {1, 1}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openJson(kPlate);
        // The freeform feature is added to the document before the faces are read, and the faces
        // are then attached to it with their roles.
        auto ff = Obj(doc->FreeformFeatures()).Add();
        const int32_t top = face("plane", 1), bottom = face("plane", -1);
        ff->AddFace(doc->objectByKey(top), c.roles[0]);
        ff->AddFace(doc->objectByKey(bottom), c.roles[1]);
        // The selection key of the feature object itself, not of its faces.
        std::vector<int32_t> keys{hostsim::keyOfObject(ff)};
        if (c.alsoAFace)
            keys.push_back(face("cylinder", 0, 4));
        doc->select(keys);
        if (*c.message)
            ui->expectMsgBox(platform::vbOK, c.message);
        olvek::CreateFaceBoundaryFeatures();
        auto sizes = chains();
        std::sort(sizes.begin(), sizes.end(), std::greater<>());
        // The expected sizes are already written in descending order, so only the made list needs
        // sorting.
        EXPECT_EQ(sizes, c.chainSizes);
    }
}

// A selection that cannot be read is no empty one: commands 14 and 15 show only the failure,
// and change nothing.
TEST_F(FaceTools, ASelectionThatCannotBeReadShowsOnlyTheFailure) {
    // Each case makes one host member fail with the error text given. The command must show that
    // text in exactly one box and leave the document, compared as JSON, as it was.
    struct Case {
        const char *command;
        std::function<void()> run;
        const char *failing;
    };
    const Case cases[] = {
        {"14", [] { olvek::ChangeFaceColor(); }, "IDocument.Group"},
        {"14", [] { olvek::ChangeFaceColor(); }, "IGroup.Count"},
        {"15", [] { olvek::CreateFaceBoundaryFeatures(); }, "IDocument.Group"},
        {"15", [] { olvek::CreateFaceBoundaryFeatures(); }, "IGroup.Count"},
        {"15", [] { olvek::CreateFaceBoundaryFeatures(); }, "IGroup.Item"},
    };
    for (const Case &c : cases) {
        // This name tags the expectations, as the loop has no SCOPED_TRACE.
        const std::string name = std::string(c.command) + ": " + c.failing;
        openJson(kPlate);
        doc->select({face("plane", 1)});
        const std::string before = hostsim::documentToJson(doc->data());
        host->core().failOn(c.failing, hostsim::kErrHostFail, "the host says no");
        ui->expectMsgBox(platform::vbOK, "the host says no");
        // The count is taken before the run, so that exactly one further box is required.
        const std::size_t shown = ui->messageBoxes().size();
        c.run();
        // Failures are cleared before the checks, so that reading the document back is not
        // refused.
        host->core().clearFailures();
        EXPECT_EQ(ui->messageBoxes().size(), shown + 1) << name;
        EXPECT_EQ(lastMessage(), "the host says no") << name;
        EXPECT_EQ(hostsim::documentToJson(doc->data()), before) << name;
    }
}

// When feature recognition fails, the command's own box comes first and the host's description
// second. The selection is still cleared and the busy flag lowered.
TEST_F(FaceTools, NothingMadeGivesItsMessage) {
    openJson(kPlate);
    doc->select({face("plane", 1)});
    host->core().failOn("IFeatureRecognition.CreateFeaturesFromElements", hostsim::kErrHostFail,
                        "no features today");
    ui->expectMsgBox(platform::vbOK, "Unable to create bounding features");
    ui->expectMsgBox(platform::vbOK, "no features today");
    olvek::CreateFaceBoundaryFeatures();
    EXPECT_TRUE(doc->selection().empty());
    EXPECT_FALSE(host->busy());
    EXPECT_TRUE(host->core().errors().empty());
}

} // namespace

namespace {

// A plate with four through holes of radius 3 at x = 20, 40, 60, 80.
const char *kFourHoles = R"({"machineType": 2,
  "workPlanes": [{"key": 90, "name": "Side", "u": [0, 1, 0], "v": [0, 0, 1], "w": [1, 0, 0]},
                 {"key": 91, "name": "Top", "visible": true},
                 {"key": 92, "name": "Hidden", "visible": false}],
  "graphics": [{"key": 1, "type": 10, "name": "Plate", "solid": {"cut": [
    {"box": {"min": [0, 0, 0], "max": [100, 40, 10]}},
    {"cylinder": {"base": [20, 20, -1], "radius": 3, "height": 12}},
    {"cylinder": {"base": [40, 20, -1], "radius": 3, "height": 12}},
    {"cylinder": {"base": [60, 20, -1], "radius": 3, "height": 12}},
    {"cylinder": {"base": [80, 20, -1], "radius": 3, "height": 12}}]}}]})";

using Feature = hostsim::ModelFeatureData;

// Builds one node of a model feature tree with its faces and children. displayName starts as the
// name, and one test overrides it.
Feature feature(std::string type, std::string name, std::vector<int32_t> faces = {},
                std::vector<Feature> sub = {}) {
    Feature f;
    f.typeName = std::move(type);
    f.name = std::move(name);
    f.displayName = f.name;
    f.faces = std::move(faces);
    f.sub = std::move(sub);
    return f;
}

// The same helpers, for kFourHoles and the point-to-point features that AutoCreateHoleFX makes.
class HoleFeatures : public FaceTools {
public:
    // The hole wall at x.
    int32_t wall(double x) {
        // The four walls differ only in the x of their axis origin: 20, 40, 60 or 80.
        for (const auto &f : plate().solid.faces)
            if (f.surface == "cylinder" && std::abs(f.origin.x - x) < 1e-9)
                return f.handle;
        ADD_FAILURE() << "no hole at " << x;
        return 0;
    }
    std::vector<std::string> made() {
        std::vector<std::string> out;
        // The names of the point-to-point features, in document order.
        for (std::size_t p : doc->data().graphicsOfType(korven::krvGraphicTypePtopFeature))
            out.push_back(doc->data().graphics[p].name);
        return out;
    }
};

TEST_F(HoleFeatures, TheWalkGroupsHoleFacesAndNamesTheFeatures) {
    struct Case {
        const char *name;
        std::function<std::vector<Feature>(HoleFeatures &)> tree;
        std::vector<std::string> features; // the names of the features made, in order
    };
    // Case 1 makes two Hole1 features, the nested hole and the CT pattern of it, and one Hole2 for
    // the group. Case 2 makes a second Hole2 from group g and Hole4. Case 3 makes one Hole5 for
    // both spellings and none for the lower-case type name, while the pattern repeating W makes a
    // second W. Case 4 adds nothing for the pattern and makes Cut.
    const Case cases[] = {
        {"folders at depth, a group without its other hole type, a CT pattern of a hole",
         [](HoleFeatures &t) {
             return std::vector<Feature>{
                 feature("SW_FtrFolder", "F1", {},
                         {feature("SW_LibraryFeature", "F2", {},
                                  {feature("CT_SimpleHole", "Hole1", {t.wall(20)})})}),
                 feature("CT_Group", "G", {},
                         {feature("CT_SimpleHole", "Hole2", {t.wall(40)}),
                          feature("SW_HoleWzd", "X", {t.wall(60)})}),
                 feature("CT_LinearPattern", "P", {t.wall(80)},
                         {feature("CT_SimpleHole", "Hole1", {t.wall(20)})})};
         },
         {"Hole1", "Hole1", "Hole2"}},
        {"a second group of a name held joins it, and the hole after it still counts",
         [](HoleFeatures &t) {
             return std::vector<Feature>{
                 feature("CT_Group", "G", {}, {feature("CT_SimpleHole", "Hole2", {t.wall(40)})}),
                 feature("CT_Group", "g", {}, {feature("CT_Thread", "Hole3", {t.wall(60)})}),
                 feature("CT_SimpleHole", "Hole4", {t.wall(80)})};
         },
         {"Hole2", "Hole2", "Hole4"}},
        {"names alike but for case, a type name in other case, an other pattern by owners",
         [](HoleFeatures &t) {
             Feature pattern = feature("SW_LPattern", "LP", {t.wall(80)});
             pattern.isPattern = true;
             pattern.repeats = {"W"};
             return std::vector<Feature>{feature("CT_SimpleHole", "Hole5", {t.wall(20)}),
                                         feature("CT_SimpleHole", "HOLE5", {t.wall(20)}),
                                         feature("ct_simplehole", "Y", {t.wall(40)}),
                                         feature("SW_HoleWzd", "W", {t.wall(60)}), pattern};
         },
         {"Hole5", "W", "W"}},
        {"a CT pattern of a grouped hole adds its faces nowhere, and the walk goes on",
         [](HoleFeatures &t) {
             return std::vector<Feature>{
                 feature("CT_Group", "G", {}, {feature("CT_SimpleHole", "Hole2", {t.wall(40)})}),
                 feature("CT_CircularPattern", "P", {t.wall(80)},
                         {feature("CT_SimpleHole", "Hole2", {t.wall(40)})}),
                 feature("SW_RevCut", "Cut", {t.wall(20)})};
         },
         {"Hole2", "Cut"}},
        {"no hole in the tree", [](HoleFeatures &) { return std::vector<Feature>{}; }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openJson(kFourHoles);
        // The tree is put straight into the document data before the command reads it.
        doc->data().modelFeatures = c.tree(*this);
        const int refreshes = doc->refreshCount();
        const std::size_t steps = doc->undoSteps();
        olvek::AutoCreateHoleFX();
        EXPECT_EQ(made(), c.features);
        // Whatever is made goes into one undo step, and nothing made leaves the undo count as it
        // was.
        EXPECT_EQ(doc->undoSteps() - steps, c.features.empty() ? 0u : 1u) << "one edit block";
        // The hole command makes no refresh and shows no box in any of these cases.
        EXPECT_EQ(doc->refreshCount(), refreshes);
        EXPECT_TRUE(ui->messageBoxes().empty());
        EXPECT_FALSE(host->busy());
        EXPECT_TRUE(host->core().errors().empty());
    }
}

// The holes run along z: of the flagged planes the one whose W lies along z carries them.
TEST_F(HoleFeatures, FeaturesTakeTheFlaggedPlaneAlongTheirAxis) {
    struct Case {
        const char *name;
        std::vector<int32_t> hidden; // planes whose flag is off
        int32_t plane;               // of the features made; 0 for none
    };
    // Plane 90's W is along x. Plane 91 gives no axes and, as the first case expects, lies along
    // the holes' z. Plane 92 is hidden in every case.
    const Case cases[] = {
        {"Side and Top flagged: Top lies along the holes", {92}, 91},
        {"only Side flagged: none lies along them", {91, 92}, 0},
        {"no plane flagged", {90, 91, 92}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openJson(kFourHoles);
        // Every plane's flag is rewritten per case, overriding the JSON's visible values.
        for (auto &p : doc->data().workPlanes)
            p.visible = std::find(c.hidden.begin(), c.hidden.end(), p.key) == c.hidden.end();
        doc->data().modelFeatures = {feature("CT_SimpleHole", "Hole1", {wall(20)})};
        olvek::AutoCreateHoleFX();
        const auto &ptops = doc->data().graphicsOfType(korven::krvGraphicTypePtopFeature);
        ASSERT_EQ(ptops.size(), 1u);
        // 0 means the feature was made without a work plane.
        EXPECT_EQ(doc->data().graphics[ptops[0]].wcs.workPlane, c.plane);
    }
}

// The host refuses to open or to keep the edit block (the keep, and then also the first
// roll-back): nothing is made (or what was made is rolled back), no block stays open, and the
// refusal is shown.
TEST_F(HoleFeatures, AnEditBlockTheHostRefusesIsNotLeftOpen) {
    // Each row names a host member of the edit block and how many of its calls in a row are
    // refused.
    const auto &rows = geotest::kRefusedBlockCalls;
    for (const auto &[member, times] : rows) {
        SCOPED_TRACE(std::string(member) + " x" + std::to_string(times));
        openJson(kFourHoles);
        doc->data().modelFeatures = {feature("CT_SimpleHole", "Hole1", {wall(20)}),
                                     feature("CT_Thread", "Hole2", {wall(40)})};
        const std::string before = hostsim::documentToJson(doc->data());
        // The refusals start at the member's first call (skip 0) and last for the given number of
        // calls.
        host->core().failOn(member, hostsim::kErrHostFail, "the host says no", 0, times);
        ui->expectMsgBox(platform::vbOK, "the host says no");
        olvek::AutoCreateHoleFX();
        host->core().clearFailures();
        // After a refusal no transaction stays open, nothing is made, the document is unchanged as
        // JSON, no undo step exists and busy is lowered.
        EXPECT_EQ(doc->openTransactions(), 0);
        EXPECT_TRUE(made().empty());
        EXPECT_EQ(hostsim::documentToJson(doc->data()), before);
        EXPECT_EQ(doc->undoSteps(), 0u);
        EXPECT_FALSE(host->busy());
    }
}

TEST_F(HoleFeatures, NoDocumentDoesNothing) {
    // No document is opened here, so the command must return without recording a host error.
    olvek::AutoCreateHoleFX();
    EXPECT_TRUE(host->core().errors().empty());
}

// A person who answers every message box with OK and the colour dialog with red, noting what
// the boxes said: which boxes a failing host call leads to differs from call to call.
class NotingUi : public platform::UnattendedUiDriver {
public:
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        // Every prompt is noted, and the box is always answered with OK.
        prompts.push_back(request.prompt);
        return platform::vbOK;
    }
    std::optional<uint32_t> colorDialog(const platform::ColorDialogRequest &) override {
        // The colour dialog is always answered with 255.
        return 255;
    }
    std::vector<std::string> prompts;
};

// The host calls of a run as failOn names them, each with the number of calls of its member
// before it.
std::vector<std::pair<std::string, int>> callPositions(const std::vector<std::string> &calls) {
    // For example, "IGroup.Item(1)" then "IGroup.Item(2)" give ("IGroup.Item", 0) and
    // ("IGroup.Item", 1).
    std::vector<std::pair<std::string, int>> out;
    std::map<std::string, int> seen;
    for (const std::string &call : calls) {
        // A prefix test: recorded events are not host calls and cannot be made to fail.
        if (call.rfind("event ", 0) == 0)
            continue;
        // The member ends at "(" or " = ", whichever comes first. With neither present, npos keeps
        // the whole string.
        const std::string member = call.substr(0, std::min(call.find('('), call.find(" = ")));
        // The post-increment stores the count of earlier calls to this member, which failOn uses
        // as its skip.
        out.emplace_back(member, seen[member]++);
    }
    return out;
}

// Every host call of commands 11, 14 and 15 made to fail in turn: the person is told the
// failure's description once, whatever else the command says, and no feature stays that the
// failing step had begun (a boundary made of part of its edges, point-to-point features without
// the name of their hole). The rest of the command still runs: the busy flag is lowered and the
// edit block closed, unless that very call is the one that fails.
TEST_F(HoleFeatures, AFailingHostCallIsToldOnceAndLeavesNoHalfMadeFeature) {
    // prepare runs again on every reopened document. check must accept both the full result and
    // nothing, since no half-made outcome is allowed.
    struct Command {
        const char *name;
        const char *document;
        std::function<void(HoleFeatures &)> prepare;
        std::function<void()> run;
        std::function<void(HoleFeatures &)> check;
    };
    auto sorted = [](std::vector<int32_t> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    const Command commands[] = {
        {"15: the top of a plate with two holes", kPlate,
         [](HoleFeatures &t) { t.document().select({t.face("plane", 1)}); },
         [] { olvek::CreateFaceBoundaryFeatures(); },
         [&](HoleFeatures &t) {
             // Either no chain or all three, as {1, 1, 4} in ascending order; part of a boundary
             // fails the check.
             const auto made = sorted(t.chains());
             EXPECT_TRUE(made.empty() || made == (std::vector<int32_t>{1, 1, 4}));
         }},
        {"11: three holes, one of them with a pattern", kFourHoles,
         [](HoleFeatures &t) {
             // Two of the four features are Hole1: the plain hole and the hole inside the pattern.
             t.document().data().modelFeatures = {
                 feature("CT_SimpleHole", "Hole1", {t.wall(20)}),
                 feature("CT_LinearPattern", "P", {t.wall(80)},
                         {feature("CT_SimpleHole", "Hole1", {t.wall(20)})}),
                 feature("CT_Thread", "Hole2", {t.wall(40)}),
                 feature("SW_HoleWzd", "Hole3", {t.wall(60)})};
             // Every display name gets a prefix, so a feature without its hole's name shows up in
             // the check below.
             for (auto &f : t.document().data().modelFeatures)
                 f.displayName = "Drill " + f.name;
         },
         [] { olvek::AutoCreateHoleFX(); },
         [](HoleFeatures &t) {
             for (const std::string &name : t.made())
                 EXPECT_EQ(name.rfind("Drill Hole", 0), 0u) << name;
             EXPECT_LE(t.made().size(), 4u);
         }},
        {"14: two faces and a segment", kPlate,
         [](HoleFeatures &t) {
             t.document().select({t.face("plane", 1), t.face("cylinder", 0, 5), 2});
         },
         [] { olvek::ChangeFaceColor(); },
         [](HoleFeatures &t) {
             for (int32_t face : {t.face("plane", 1), t.face("cylinder", 0, 5)})
                 EXPECT_TRUE(t.colorOf(face) == 255 || t.colorOf(face) == -1);
             EXPECT_EQ(t.document().data().findGraphic(2)->color, 3);
         }},
    };
    // This test replaces the fixture's UI so that any sequence of boxes is answered.
    auto noting = std::make_shared<NotingUi>();
    platform::setUiDriver(noting);
    for (const Command &c : commands) {
        SCOPED_TRACE(c.name);
        openJson(c.document);
        c.prepare(*this);
        // A copy of the prepared document, reopened fresh for each failing call.
        const hostsim::DocumentData job = doc->data();
        // One clean, recorded run lists every host call the command makes.
        host->core().setRecording(true);
        host->core().clearCalls();
        c.run();
        const auto positions = callPositions(host->core().calls());
        // More than ten recorded calls are required, so that the sweep has something to cover.
        ASSERT_GT(positions.size(), 10u);
        for (const auto &[member, skip] : positions) {
            const std::string failure = "refused: " + member + " " + std::to_string(skip);
            SCOPED_TRACE(failure);
            // Each failure starts from the same prepared state, not from the previous failure's
            // leftovers.
            doc = host->openDocumentData(job, "C:\\Korven\\Parts\\part.json");
            c.prepare(*this);
            noting->prompts.clear();
            // Only the skip-th call of this member fails, and it fails with a text unique to this
            // position.
            host->core().failOn(member, hostsim::kErrHostFail, failure, skip);
            c.run();
            host->core().clearFailures();
            // The failure's own text must reach the person exactly once, whatever other boxes
            // appear.
            EXPECT_EQ(std::count(noting->prompts.begin(), noting->prompts.end(), failure), 1);
            c.check(*this);
            // When the Busy call itself fails, the flag may stay raised, so that one check is
            // skipped.
            if (member != "IApplication.Busy") {
                EXPECT_FALSE(host->busy());
            }
            // When EndTransaction itself fails, the block may stay open, so that one check is
            // skipped.
            if (member != "IDocument.EndTransaction") {
                EXPECT_EQ(doc->openTransactions(), 0);
            }
            EXPECT_TRUE(host->core().errors().empty());
        }
    }
    // The fixture's own UI driver is put back for the tests that follow.
    platform::setUiDriver(ui);
}

} // namespace
