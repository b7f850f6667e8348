// The shared document helpers on the simulated host: named things, attributes, casts, measures,
// the machine setup and the caption prefixes.
#include "shell/attribute_index.h"
#include "shell/public_document.h"
#include "shell/public_measure.h"

#include "host_sim/geometry_objects.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "shell/globals.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

using namespace korven;
using namespace olvek;
using hostsim::Xyz;

namespace {

// Runs call and returns the number of the HostError it raises, or 0 when it returns normally; any
// other exception passes through.
int32_t errorOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const HostError &e) {
        return e.number();
    }
    return 0;
}

// Each test gets a temporary machine and a scripted UI driver for message boxes. open builds a
// host from the builder's JSON and sets gHostApp for the helpers under test; it can be called
// again to replace host and doc. TearDown resets every global, so no host carries into the next
// test.
class DocumentHelpers : public ::testing::Test {
protected:
    void open(const support::DocumentBuilder &b) {
        host = support::makeHost({.document = b.json()});
        gHostApp = host;
        doc = host->document();
    }
    void TearDown() override { ResetAllGlobals(); }

    support::TempMachine machine;
    support::ScriptedUiDriver ui;
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;
};

// --- edit blocks

// A block the host refuses to keep is rolled back and the refusal said; how it ended is told, the
// block still open only when the host refuses the roll-back twice as well.
TEST_F(DocumentHelpers, AnEditBlockEndsKeptRolledBackOrLeftOpen) {
    // How often EndTransaction is refused, the end the helper reports, and how many transactions
    // are still open afterwards.
    struct Row {
        int refusals;
        EditBlockEnd end;
        int open;
    };
    const Row rows[] = {{0, EditBlockEnd::Kept, 0},
                        {1, EditBlockEnd::RolledBack, 0},
                        {2, EditBlockEnd::RolledBack, 0},
                        {3, EditBlockEnd::LeftOpen, 1}};
    // Worked rows: one refusal hits the end, and the roll-back then succeeds; two also refuse the
    // first roll-back attempt, and the next succeeds; three refuse the end and both roll-back
    // attempts, leaving one transaction open.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.refusals);
        open(support::DocumentBuilder());
        doc->BeginTransaction();
        // The set made inside the block survives unless the block is rolled back.
        GetOrCreateSelectionSet("Made");
        if (row.refusals > 0) {
            // The refusal raises error 5 with the host's text, armed for row.refusals calls of
            // EndTransaction.
            host->core().failOn("IDocument.EndTransaction", 5, "the host says no", 0, row.refusals);
            // Each refusing row expects exactly one OK message box showing the host's text;
            // allAnswered checks that it was shown.
            ui.expectMsgBox(platform::vbOK, "the host says no");
        }
        EXPECT_EQ(EndEditBlock(*doc), row.end);
        // Failures are cleared before the checks so that the checks' own host calls are not
        // refused.
        host->core().clearFailures();
        EXPECT_EQ(doc->openTransactions(), row.open);
        EXPECT_EQ(SelectionSetExists("Made"), row.end != EditBlockEnd::RolledBack);
        EXPECT_TRUE(ui.allAnswered());
    }
}

// --- named things

TEST_F(DocumentHelpers, SelectionSetsAreFoundWithCaseAndReturnedAsTheyAre) {
    // Selection set names compare with case: a name differing only in case makes a new set, and an
    // existing set comes back with its members.
    support::DocumentBuilder b;
    int32_t c = b.rectangle("C", 0, 0, 1, 1);
    b.data.addSelectionSet("printblacktemp", {c});
    open(b);
    EXPECT_FALSE(SelectionSetExists("PrintBlackTemp"));
    EXPECT_TRUE(SelectionSetExists("printblacktemp"));
    auto existing = GetOrCreateSelectionSet("printblacktemp");
    EXPECT_EQ(existing->Count(), 1); // not emptied
    GetOrCreateSelectionSet("PrintBlackTemp");
    EXPECT_EQ(doc->data().selectionSets.size(), 2u);
    // The look-up's failure is ignored, the Add's reaches the caller.
    host->core().failOn("ISelectionSets.Add");
    EXPECT_NE(errorOf([] { GetOrCreateSelectionSet("New"); }), 0);
    host->core().failOn("ISelectionSets.Item");
    EXPECT_NE(errorOf([] { SelectionSetExists("x"); }), 0);
}

// Layer names compare without case, also for the non-ASCII letter of the second layer; a found
// layer is returned with its stored name, so only Fixture is added and the count is 3.
TEST_F(DocumentHelpers, LayersIgnoreCaseAndAreNotCreatedTwice) {
    support::DocumentBuilder b;
    b.data.addLayer("Stock");
    b.data.addLayer("Fl\xC3\xA4\x63he"); // Fläche
    open(b);
    EXPECT_TRUE(LayerExists("STOCK"));
    EXPECT_FALSE(LayerExists("Stoc"));
    EXPECT_TRUE(LayerExists("FL\xC3\x84\x43HE"));
    auto layer = GetOrCreateLayer("stock");
    EXPECT_EQ(layer->Name(), "Stock");
    GetOrCreateLayer("Fixture");
    GetOrCreateLayer("FL\xC3\x84\x43HE");
    EXPECT_EQ(doc->data().layers.size(), 3u);
    // Through gHostAppGlobal, taken from gHostApp on first use.
    EXPECT_EQ(gHostAppGlobal, gHostApp);
}

// A standard name gets its axes only when the plane is made. The existing, turned XYZ comes back
// unchanged; the new YZX gets U = (0, 1, 0), V = (0, 0, 1), W = (1, 0, 0); and yzx, not matched
// because case counts, is made with the host's default axes.
TEST_F(DocumentHelpers, StandardWorkPlanesGetTheirAxesOthersTheHostDefaults) {
    support::DocumentBuilder b;
    b.data.addWorkPlane("XYZ", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}); // an existing XYZ, turned
    open(b);
    // Lists the U, V and W components in that order.
    auto axes = [](const Ref<IWorkPlane> &p) {
        return std::vector<double>{p->Ux(), p->Uy(), p->Uz(), p->Vx(), p->Vy(),
                                   p->Vz(), p->Wx(), p->Wy(), p->Wz()};
    };
    EXPECT_EQ(axes(GetOrCreateWorkPlane("XYZ")),
              (std::vector<double>{0, 1, 0, 1, 0, 0, 0, 0, -1})); // unchanged
    EXPECT_EQ(axes(GetOrCreateWorkPlane("YZX")), (std::vector<double>{0, 1, 0, 0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(axes(GetOrCreateWorkPlane("yzx")), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(doc->data().workPlanes.size(), 3u);
}

// On success, the plane is activated, the document updated once and then refreshed with both
// arguments left out; a failure in adding, activating or refreshing gives false instead of an
// error.
TEST_F(DocumentHelpers, ActivateWorkPlaneAnswersFalseOnAnyFailure) {
    open(support::DocumentBuilder());
    host->core().clearCalls();
    EXPECT_TRUE(ActivateWorkPlane("XYZ"));
    const auto &calls = host->core().calls();
    // Index of the first matching call, or calls.size() when there is none.
    auto at = [&](const std::string &c) {
        return std::find(calls.begin(), calls.end(), c) - calls.begin();
    };
    EXPECT_LT(at("IWorkPlane.Activate"), at("IDocument.Update"));
    EXPECT_LT(at("IDocument.Update"), at("IDocument.Refresh(<missing>, <missing>)"));
    EXPECT_EQ(doc->updateCount(), 1);
    // Failures are cleared each round, so only one member fails at a time; Other is not yet in the
    // document, so its Add runs.
    for (const char *member : {"IWorkPlanes.Add", "IWorkPlane.Activate", "IDocument.Refresh"}) {
        host->core().clearFailures();
        host->core().failOn(member);
        EXPECT_FALSE(ActivateWorkPlane("Other")) << member;
    }
}

// --- attributes

TEST_F(DocumentHelpers, AttributeOfAnotherTypeIsMadeAnew) {
    // Names compare with case. The same type keeps the property and its value; another type
    // replaces it with a new one of the asked type, an empty value and the name as caption; a
    // missing name is added with its type's default. Spindle, Depth and Flag make the count 3.
    support::DocumentBuilder b;
    int32_t c = b.rectangle("C", 0, 0, 1, 1);
    b.property(c, "Spindle", krvPropertyTypeLong, Variant(int32_t{2}));
    b.property(c, "Depth", krvPropertyTypeDouble, Variant(4.5));
    open(b);
    auto object = doc->graphic(c);
    EXPECT_TRUE(HasAttribute(object, "Spindle"));
    EXPECT_FALSE(HasAttribute(object, "spindle"));

    auto kept = GetOrCreateObjectAttribute(object, "Depth", krvPropertyTypeDouble);
    EXPECT_EQ(kept->Value().asDouble(), 4.5);
    auto made = GetOrCreateObjectAttribute(object, "Spindle", krvPropertyTypeString);
    EXPECT_EQ(made->Type(), krvPropertyTypeString);
    EXPECT_EQ(made->Value().asText(), "");
    EXPECT_EQ(made->Caption(), "Spindle");
    auto fresh = GetOrCreateObjectAttribute(object, "Flag", krvPropertyTypeBoolean);
    EXPECT_FALSE(fresh->Value().asBool());
    EXPECT_EQ(object->Properties()->Count(), 3);
    // A failing read of the list or Remove reaches the caller as itself, naming the member; a
    // failing look-up only means "missing".
    const struct {
        const char *member, *reaching;
    } refusals[] = {
        {"IGraphicObject.Properties", "Method 'Properties' of object 'IGraphicObject' failed"},
        {"IProperties.Remove", "Method 'Remove' of object 'IProperties' failed"},
    };
    for (const auto &refusal : refusals) {
        host->core().failOn(refusal.member);
        std::string reached = "(nothing)";
        try {
            GetOrCreateObjectAttribute(object, "Depth", krvPropertyTypeString);
        } catch (const HostError &e) {
            reached = e.description();
        }
        host->core().clearFailures();
        EXPECT_EQ(reached, refusal.reaching);
    }
    // A failing look-up counts as missing, so the helper tries to Add Depth as type 5, the double
    // type recorded by the Add for depth below, and the host refuses the name it already has.
    host->core().failOn("IProperties.Item");
    EXPECT_NE(errorOf([&] { GetOrCreateObjectAttribute(object, "Depth", 5); }), 0); // Add: taken
}

// Which calls change the list is fixed by the name, its case and the type found; a name that is
// missing is never asked for by name (on the host that raises an error each time).
TEST_F(DocumentHelpers, AttributeLookUpChangesOnlyWhatTheTypeAsks) {
    // The name and type asked for, and the exact Add and Remove calls expected, in order. depth in
    // lower case is missing, so it is added as a double with 0; Spindle is stored as a long, so
    // asking for a string removes it and adds it again.
    struct Case {
        const char *name;
        int32_t type;
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {"Depth", krvPropertyTypeDouble, {}},
        {"depth", krvPropertyTypeDouble, {R"(IProperties.Add("depth", "depth", 5, 0))"}},
        {"Flag", krvPropertyTypeString, {R"(IProperties.Add("Flag", "Flag", 8, ""))"}},
        {"Spindle",
         krvPropertyTypeString,
         {R"(IProperties.Remove("Spindle"))", R"(IProperties.Add("Spindle", "Spindle", 8, ""))"}},
        // The first property of a name is the one the host finds by that name.
        {"Twice", krvPropertyTypeDouble, {}},
    };
    // Kept outside the loop for the check after it, which reads the last document, the one from
    // the Twice row.
    int32_t object = 0;
    for (const Case &c : cases) {
        support::DocumentBuilder b;
        object = b.rectangle("C", 0, 0, 1, 1);
        b.property(object, "Spindle", krvPropertyTypeLong, Variant(int32_t{2}));
        b.property(object, "Depth", krvPropertyTypeDouble, Variant(4.5));
        b.property(object, "Twice", krvPropertyTypeDouble, Variant(1.5));
        b.property(object, "Twice", krvPropertyTypeLong, Variant(int32_t{7}));
        open(b);
        // Records the helper's host calls so that the changes can be read from the log.
        host->core().setRecording(true);
        auto property = GetOrCreateObjectAttribute(doc->graphic(object), c.name, c.type);
        std::vector<std::string> changes;
        for (const std::string &call : host->core().calls()) {
            if (call.starts_with("IProperties.Add") || call.starts_with("IProperties.Remove"))
                changes.push_back(call);
            // A single expected change is an Add, meaning the name was missing, so no Item by that
            // name may appear.
            if (c.changes.size() == 1) { // added: the name was missing
                EXPECT_NE(call, "IProperties.Item(\"" + std::string(c.name) + "\")");
            }
        }
        EXPECT_EQ(changes, c.changes) << c.name;
        EXPECT_EQ(property->Type(), c.type) << c.name;
        EXPECT_EQ(property->Name(), c.name);
    }
    // Of the two properties named Twice, the double holding 1.5 comes first and is the one
    // returned by name.
    auto twice = doc->graphic(object)->Properties()->Item(Variant(std::string("Twice")));
    EXPECT_EQ(twice->Value().asDouble(), 1.5);
}

// Names added through the index are found by it again, without a second Add.
TEST_F(DocumentHelpers, AttributeIndexFindsWhatItAdded) {
    // The index adds Flag once and finds it again with the value set through it; Depth asked as a
    // string is replaced by an empty text, so two properties remain.
    support::DocumentBuilder b;
    int32_t object = b.rectangle("C", 0, 0, 1, 1);
    b.property(object, "Depth", krvPropertyTypeDouble, Variant(4.5));
    open(b);
    AttributeIndex index(doc->graphic(object)->Properties());
    auto added = index.getOrCreate("Flag", krvPropertyTypeLong);
    added->setValue(Variant(int32_t{3}));
    EXPECT_EQ(index.getOrCreate("Flag", krvPropertyTypeLong)->Value().asLong(), 3);
    EXPECT_EQ(index.getOrCreate("Depth", krvPropertyTypeString)->Value().asText(), "");
    EXPECT_EQ(index.getOrCreate("Depth", krvPropertyTypeString)->Type(), krvPropertyTypeString);
    EXPECT_EQ(doc->graphic(object)->Properties()->Count(), 2);
}

// A trace line is written only with gDebugMode on and only for a match; it holds the object's key,
// two spaces, then the name found and the name asked, ending in CRLF.
TEST_F(DocumentHelpers, AttributesHaveNameTracesEachMatch) {
    support::DocumentBuilder b;
    int32_t c = b.rectangle("C", 0, 0, 1, 1);
    int32_t empty = b.rectangle("E", 0, 0, 1, 1);
    b.property(c, "Spindle", krvPropertyTypeLong, Variant(int32_t{2}));
    open(b);
    gDebugMode = true;
    EXPECT_FALSE(AttributesHaveName(doc->graphic(empty)->Properties(), "Spindle"));
    EXPECT_EQ(host->outputWindow()->text(), "");
    EXPECT_TRUE(AttributesHaveName(doc->graphic(c)->Properties(), "Spindle"));
    EXPECT_EQ(host->outputWindow()->text(),
              "ISCustomProp " + std::to_string(c) + "  Name Spindle=Spindle\r\n");
    // With the window cleared and tracing off, a match must write nothing.
    host->outputWindow()->clear();
    gDebugMode = false;
    EXPECT_TRUE(AttributesHaveName(doc->graphic(c)->Properties(), "Spindle"));
    EXPECT_EQ(host->outputWindow()->text(), "");
}

// Every object carrying Spindle loses it, B without it is passed over, and other properties stay;
// a failing Count of the objects reaches the caller.
TEST_F(DocumentHelpers, RemoveAttributeEverywhereSkipsObjectsWithoutIt) {
    support::DocumentBuilder b;
    int32_t first = b.rectangle("A", 0, 0, 1, 1);
    b.rectangle("B", 0, 0, 1, 1);
    int32_t third = b.rectangle("C", 0, 0, 1, 1);
    // Type 8 is the string type, as the Add for Flag shows in the look-up test.
    b.property(first, "Spindle", 8, Variant("Main"));
    b.property(third, "Spindle", 8, Variant("Sub"));
    b.property(third, "Keep", 8, Variant("x"));
    open(b);
    RemoveAttributeEverywhere("Spindle");
    EXPECT_FALSE(HasAttribute(doc->graphic(first), "Spindle"));
    EXPECT_FALSE(HasAttribute(doc->graphic(third), "Spindle"));
    EXPECT_TRUE(HasAttribute(doc->graphic(third), "Keep"));
    host->core().failOn("IGraphicObjects.Count");
    EXPECT_NE(errorOf([] { RemoveAttributeEverywhere("Keep"); }), 0);
}

// --- casts

TEST_F(DocumentHelpers, CastsSetTheirOutputsAsTheRulesSay) {
    // The output references are set even when the answer is false: an operation without a feature
    // gives the operation and a null feature, a non-operation nulls both, and TryGetNamedObject
    // nulls its output when it fails.
    support::DocumentBuilder b;
    int32_t c = b.rectangle("C", 0, 0, 1, 1);
    int32_t withFeature = b.operation("Rough", c);
    int32_t without = b.operation("Loose");
    open(b);
    Ref<IFeature> feature = query<IFeature>(doc->graphic(c));
    Ref<IOperation> operation;
    EXPECT_TRUE(TryGetOperationFeature(doc->operation(withFeature), operation, feature));
    EXPECT_EQ(feature->Name(), "C");
    EXPECT_FALSE(TryGetOperationFeature(doc->operation(without), operation, feature));
    EXPECT_NE(operation, nullptr);
    EXPECT_EQ(feature, nullptr);
    EXPECT_FALSE(TryGetOperationFeature(doc->graphic(c), operation, feature));
    EXPECT_EQ(operation, nullptr);
    EXPECT_EQ(feature, nullptr);
    EXPECT_TRUE(TryGetNamedObject(doc->graphic(c), feature));
    EXPECT_FALSE(TryGetNamedObject(doc->operation(without), feature));
    EXPECT_EQ(feature, nullptr);
    EXPECT_TRUE(TryGetOperation(doc->operation(without), operation));
    // A failing Feature counts as none.
    host->core().failOn("IOperation.Feature");
    EXPECT_FALSE(TryGetOperationFeature(doc->operation(withFeature), operation, feature));
    EXPECT_NE(GetTechUtility(), nullptr);
}

// --- measures

struct ExtentCase {
    // offset and side are passed on to GetChainExtents; min and max are the expected corners of
    // the box.
    const char *name;
    std::vector<hostsim::ChainElement> chain;
    double offset;
    int32_t side;
    Xyz min, max;
};

TEST_F(DocumentHelpers, ChainExtentsAreTheTrueBoxOfTheChainMeasured) {
    using hostsim::arc;
    using hostsim::circle;
    using hostsim::polygon;
    using hostsim::polyline;
    // Worked examples: the 10 by 5 rectangle offset by 1 to the right grows to (-1, -1) to (11, 6)
    // and shrinks to (1, 1) to (9, 4) to the left; the circle of radius 2 about (3, 4, 1) spans
    // (1, 2, 1) to (5, 6, 1); with normal (0, 1, 0), the unit circle spans x and z while y stays
    // 0.
    const ExtentCase cases[] = {
        {"closed rectangle",
         polygon({{0, 0, 2}, {10, 0, 2}, {10, 5, 2}, {0, 5, 2}}),
         0,
         7,
         {0, 0, 2},
         {10, 5, 2}},
        // The last end point lowers the minimum.
        {"open chain",
         polyline({{0, 0, 0}, {10, 0, 0}, {10, -5, 0}}),
         0,
         0,
         {0, -5, 0},
         {10, 0, 0}},
        // Outside the counterclockwise rectangle: the first point of the chain itself, (0, 0),
        // is not part of the box.
        {"offset outside",
         polygon({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}),
         1,
         krvOffsetSideRight,
         {-1, -1, 0},
         {11, 6, 0}},
        {"offset inside",
         polygon({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}),
         1,
         krvOffsetSideLeft,
         {1, 1, 0},
         {9, 4, 0}},
        // A half circle from (10, 0) over (15, 5) to (20, 0) bulges to y = 5 between its ends.
        {"arc bulge",
         {arc({15, 0, 0}, {20, 0, 0}, {10, 0, 0}), hostsim::segment({10, 0, 0}, {20, 0, 0})},
         0,
         0,
         {10, 0, 0},
         {20, 5, 0}},
        // Half circles of radius 5 about the origin, closed by their chord: the bulge counts on
        // the side the arc runs, whatever angle it starts at.
        {"arc over the right", // (0, -5) over (5, 0) to (0, 5)
         {arc({0, 0, 0}, {0, -5, 0}, {0, 5, 0}), hostsim::segment({0, 5, 0}, {0, -5, 0})},
         0,
         0,
         {0, -5, 0},
         {5, 5, 0}},
        {"arc over the left", // (0, 5) over (-5, 0) to (0, -5)
         {arc({0, 0, 0}, {0, 5, 0}, {0, -5, 0}), hostsim::segment({0, -5, 0}, {0, 5, 0})},
         0,
         0,
         {-5, -5, 0},
         {0, 5, 0}},
        {"clockwise arc", // (5, 0) over (0, -5) to (-5, 0)
         {arc({0, 0, 0}, {5, 0, 0}, {-5, 0, 0}, {0, 0, -1}),
          hostsim::segment({-5, 0, 0}, {5, 0, 0})},
         0,
         0,
         {-5, -5, 0},
         {5, 0, 0}},
        {"full circle", {circle({3, 4, 1}, 2)}, 0, 0, {1, 2, 1}, {5, 6, 1}},
        // A circle standing in the XZ plane.
        {"upright circle", {circle({0, 0, 0}, 1, {0, 1, 0})}, 0, 0, {-1, 0, -1}, {1, 0, 1}},
    };
    // Each chain gets its own document; the 1e-9 tolerance absorbs rounding from arcs and offsets.
    for (const auto &c : cases) {
        support::DocumentBuilder b;
        int32_t key = b.chain(c.name, c.chain);
        open(b);
        Ref<IGeoPoint> lo, hi;
        GetChainExtents(doc->graphic(key), lo, hi, c.offset, c.side);
        EXPECT_NEAR(lo->X(), c.min.x, 1e-9) << c.name;
        EXPECT_NEAR(lo->Y(), c.min.y, 1e-9) << c.name;
        EXPECT_NEAR(lo->Z(), c.min.z, 1e-9) << c.name;
        EXPECT_NEAR(hi->X(), c.max.x, 1e-9) << c.name;
        EXPECT_NEAR(hi->Y(), c.max.y, 1e-9) << c.name;
        EXPECT_NEAR(hi->Z(), c.max.z, 1e-9) << c.name;
    }
}

// Measure failures are not caught: chain extents of a solid raise 438, and failures creating the
// chain utility or reading the bounding box also reach the caller.
TEST_F(DocumentHelpers, MeasuresFailInTheCaller) {
    support::DocumentBuilder b;
    int32_t solid = b.box("Block", {0, 0, 0}, {10, 20, 30});
    int32_t chain = b.rectangle("C", 0, 0, 1, 1);
    open(b);
    Ref<IGeoPoint> lo, hi;
    EXPECT_EQ(errorOf([&] { GetChainExtents(doc->graphic(solid), lo, hi, 0, 0); }), 438);
    host->core().failOn("new Korven.ChainUtility");
    EXPECT_NE(errorOf([&] { GetChainExtents(doc->graphic(chain), lo, hi, 1, 1); }), 0);
    host->core().failOn("ISolidBody.GetBoundingBox");
    EXPECT_NE(errorOf([&] { GetSolidExtents(query<ISolid>(doc->graphic(solid)), lo, hi); }), 0);
}

// With no XYZ plane in the document, one is made for the measure, and the box is read in that
// plane's frame.
TEST_F(DocumentHelpers, SolidExtentsAreMeasuredInTheFrameOfXYZ) {
    support::DocumentBuilder b;
    int32_t solid = b.box("Block", {0, 0, 0}, {10, 20, 30});
    open(b);
    Ref<IGeoPoint> lo, hi;
    GetSolidExtents(query<ISolid>(doc->graphic(solid)), lo, hi);
    EXPECT_EQ(std::vector<double>({lo->X(), lo->Y(), lo->Z(), hi->X(), hi->Y(), hi->Z()}),
              std::vector<double>({0, 0, 0, 10, 20, 30}));
    ASSERT_EQ(doc->data().workPlanes.size(), 1u); // "XYZ" was made for it
    // A plane "XYZ" at another origin and turned moves the box with it.
    auto plane = GetOrCreateWorkPlane("XYZ");
    plane->setX(10);
    plane->setUx(-1);
    plane->setVy(-1);
    GetSolidExtents(query<ISolid>(doc->graphic(solid)), lo, hi);
    EXPECT_EQ(std::vector<double>({lo->X(), lo->Y(), lo->Z(), hi->X(), hi->Y(), hi->Z()}),
              std::vector<double>({0, -20, 0, 10, 0, 30}));
}

// 3 squared plus 4 squared plus 12 squared is 169, whose root is 13.
TEST_F(DocumentHelpers, PointDistance) {
    open(support::DocumentBuilder());
    auto p = createObject<IGeoPoint>(kClassGeoPoint);
    auto q = createObject<IGeoPoint>(kClassGeoPoint);
    q->setX(3), q->setY(4), q->setZ(12);
    EXPECT_EQ(PointDistance(p, q), 13);
}

// --- machine setup and captions

struct VendorCase {
    // kind is the machine setup type, components its component names, property a setup property to
    // add (empty for none), and vendor the expected answer.
    const char *name;
    int32_t kind;
    std::vector<std::string> components;
    const char *property;
    bool vendor;
};

// On a mill, a component name containing MachineCover marks the setup; on a lathe, a property name
// containing the marker text does; both compare with case, and kind 3 is not checked by property.
TEST_F(DocumentHelpers, VendorSetupMarkers) {
    const VendorCase cases[] = {
        {"mill cover", 1, {"Table", "LeftMachineCover"}, "", true},
        {"lathe property", 2, {"Bed"}, "MyMoriSeikiProperties", true},
        {"case matters", 1, {"machinecover"}, "moriseikiproperties", false},
        {"plain mill", 1, {"Table"}, "Owner", false},
        {"other setup ignores properties", 3, {}, "MoriSeikiProperties", false},
    };
    for (const auto &c : cases) {
        support::DocumentBuilder b;
        b.data.machineSetupType = c.kind;
        b.data.machineSetup(c.kind)->components = c.components;
        if (*c.property)
            b.property(0, c.property, 8, Variant(""), c.kind);
        open(b);
        EXPECT_EQ(IsVendorMachineSetup(), c.vendor) << c.name;
    }
}

TEST_F(DocumentHelpers, MachineSetupAttributesShowTheirFailure) {
    support::DocumentBuilder b;
    b.data.machineSetupType = 2;
    b.property(0, "Owner", 8, Variant("x"), 2);
    open(b);
    Ref<IProperties> list;
    GetMachineSetupAttributes(list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Item(1)->Name(), "Owner");
    doc->data().machineSetupType = 9; // a kind it does not know: no list, no message
    // Reset first, so a null afterwards shows that the helper set nothing.
    list.reset();
    GetMachineSetupAttributes(list);
    EXPECT_EQ(list, nullptr);
    // Without a document: the message, then the kind cannot be read.
    host->closeDocument();
    ui.expectMsgBox(platform::vbOK, "Object variable");
    EXPECT_EQ(errorOf([] { IsVendorMachineSetup(); }), 91);
}

// Defaults are CL and CLText. An empty caption falls back to empty with a trailing space, a text
// caption loses its last character (two bytes here), and a failing Item read falls back to
// emptyStr with a trailing space; a failing creation of the lathe technology reaches the caller.
TEST_F(DocumentHelpers, CaptionPrefixesAndTheirFallbacks) {
    open(support::DocumentBuilder());
    EXPECT_EQ(CustomParamCaptionPrefix(), "CL");
    EXPECT_EQ(CustomTextParamCaptionPrefix(), "CLText");
    host->setCustomParameterCaptions("", "Zusatz\xC3\xA4");
    EXPECT_EQ(CustomParamCaptionPrefix(), "empty ");
    EXPECT_EQ(CustomTextParamCaptionPrefix(), "Zusatz"); // the whole last character goes
    host->core().failOn("ITechnology.Item");
    EXPECT_EQ(CustomTextParamCaptionPrefix(), "emptyStr ");
    host->core().failOn("new Korven.LatheCustomTechnology");
    EXPECT_NE(errorOf([] { CustomParamCaptionPrefix(); }), 0);
}

} // namespace
