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

class FaceTools : public GeometryToolTest {
public:
    hostsim::GraphicData &plate() { return *doc->data().findGraphic(1); }
    // The handle of the plate's first face of that surface whose normal or axis is along z
    // with the sign given (0: any) and, for a cylinder, of that radius.
    int32_t face(const std::string &surface, double nz, double radius = 0) {
        for (const auto &f : plate().solid.faces)
            if (f.surface == surface && (nz == 0 || std::abs(f.normal.z - nz) < 1e-9) &&
                (radius == 0 || std::abs(f.radius - radius) < 1e-9) &&
                (surface != "plane" || nz == 0 || std::abs(f.origin.z - (nz > 0 ? 20 : 0)) < 1e-9))
                return f.handle;
        ADD_FAILURE() << "no such face";
        return 0;
    }
    int32_t sideFace(double nx, double ny) {
        for (const auto &f : plate().solid.faces)
            if (f.surface == "plane" && std::abs(f.normal.x - nx) < 1e-9 &&
                std::abs(f.normal.y - ny) < 1e-9)
                return f.handle;
        ADD_FAILURE() << "no such side";
        return 0;
    }
    int32_t colorOf(int32_t handle) {
        auto f = hostsim::findFace(doc->data(), handle);
        return f->face().color;
    }
    std::vector<int32_t> chains() {
        std::vector<int32_t> out;
        for (std::size_t p : doc->data().graphicsOfType(korven::krvGraphicTypeFeatureChain))
            out.push_back(static_cast<int32_t>(doc->data().graphics[p].chain.size()));
        return out;
    }
    std::string lastMessage() {
        return ui->messageBoxes().empty() ? "" : ui->messageBoxes().back().prompt;
    }
};

// --- face colour

TEST_F(FaceTools, ColourGoesToTheSelectedFacesOnly) {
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
        openJson(kPlate);
        const int32_t top = face("plane", 1), hole = face("cylinder", 0, 5);
        std::vector<int32_t> keys;
        if (c.faces)
            keys = {top, hole};
        if (c.segment)
            keys.push_back(2);
        doc->select(keys);
        if (c.answer)
            ui->expectColor(*c.answer);
        else
            ui->expectColorCancel();
        const int before = doc->refreshCount();
        olvek::ChangeFaceColor();
        EXPECT_EQ(colorOf(top), c.faceColor);
        EXPECT_EQ(colorOf(hole), c.faceColor);
        EXPECT_EQ(doc->data().findGraphic(2)->color, 3);
        EXPECT_EQ(doc->refreshCount() - before, c.refreshes);
        ASSERT_FALSE(ui->colorDialogs().empty());
        EXPECT_EQ(ui->colorDialogs().back().owner, hostsim::kMainWindowHandle);
        EXPECT_EQ(ui->colorDialogs().back().flags, 2);
        EXPECT_EQ(ui->colorDialogs().back().color, 0u);
    }
}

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
    struct Case {
        const char *name;
        std::function<std::vector<int32_t>(FaceTools &)> select;
        std::vector<int32_t> chainSizes; // the chains made, by their number of elements
        const char *message;             // "" for none
    };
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
        {"the through hole's wall holds its seam twice: both circles and the seam twice",
         [](FaceTools &t) { return std::vector<int32_t>{t.face("cylinder", 0, 5)}; },
         {3, 1},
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
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openJson(kPlate);
        doc->select(c.select(*this));
        if (*c.message)
            ui->expectMsgBox(platform::vbOK, c.message);
        olvek::CreateFaceBoundaryFeatures();
        auto sizes = chains();
        std::sort(sizes.begin(), sizes.end(), std::greater<>());
        auto want = c.chainSizes;
        std::sort(want.begin(), want.end(), std::greater<>());
        EXPECT_EQ(sizes, want);
        EXPECT_EQ(doc->selection().empty(),
                  !*c.message || std::string(c.message) != "No faces are selected");
        EXPECT_FALSE(host->busy());
        EXPECT_TRUE(host->core().errors().empty());
    }
}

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

TEST_F(FaceTools, AFreeformFeatureGivesItsRoleOneFaces) {
    struct Case {
        const char *name;
        std::vector<int32_t> roles; // of the top, then the bottom
        bool alsoAFace;
        std::vector<int32_t> chainSizes;
        const char *message;
    };
    const Case cases[] = {
        {"the top with role 1, the bottom with role 2", {1, 2}, false, {4, 1, 1}, ""},
        {"no item of role 1", {2, 2}, false, {}, "No faces are selected"},
        {"with a face beside it the feature is passed over", {1, 1}, true, {3, 1}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openJson(kPlate);
        auto ff = Obj(doc->FreeformFeatures()).Add();
        const int32_t top = face("plane", 1), bottom = face("plane", -1);
        ff->AddFace(doc->objectByKey(top), c.roles[0]);
        ff->AddFace(doc->objectByKey(bottom), c.roles[1]);
        std::vector<int32_t> keys{hostsim::keyOfObject(ff)};
        if (c.alsoAFace)
            keys.push_back(face("cylinder", 0, 4));
        doc->select(keys);
        if (*c.message)
            ui->expectMsgBox(platform::vbOK, c.message);
        olvek::CreateFaceBoundaryFeatures();
        auto sizes = chains();
        std::sort(sizes.begin(), sizes.end(), std::greater<>());
        EXPECT_EQ(sizes, c.chainSizes);
    }
}

TEST_F(FaceTools, NothingMadeGivesItsMessage) {
    openJson(kPlate);
    doc->select({face("plane", 1)});
    host->core().failOn("IFeatureRecognition.CreateFeaturesFromElements");
    ui->expectMsgBox(platform::vbOK, "Unable to create bounding features");
    olvek::CreateFaceBoundaryFeatures();
    EXPECT_TRUE(doc->selection().empty());
    EXPECT_FALSE(host->busy());
    EXPECT_TRUE(host->core().errors().empty());
}

} // namespace
