// The preparation before NC output: block-form markers, program names and the post values in
// each operation's technology.
#include "nc_output/mod_postsettings.h"
#include "platform/clock.h"
#include "shell/version.h"
#include "tests/nc_output/nc_fixture.h"

namespace nctest {
namespace {

using korven::Variant;

class PostValues : public NcFixture {
protected:
    const hostsim::TechParameter *param(std::size_t operation, int32_t number) {
        return data().operations[operation].technology.find(number);
    }
    std::string text(std::size_t operation, int32_t number) {
        const auto *p = param(operation, number);
        return p ? p->value.asText() : "(none)";
    }
    korven::Ref<korven::IOperation> op(int32_t i) { return doc->Operations()->Item(Variant(i)); }
};

TEST_F(PostValues, ProgramNameIsTheDocumentNameBeforeItsLastDot) {
    const struct {
        const char *file;
        const char *program;
    } cases[] = {{"Housing.rev.prj", "Housing.rev"}, {"Plain", "Plain"}, {".prj", ""}};
    for (const auto &c : cases) {
        d.machineType = 1;
        d.latheSetup.programs = {"O1", "O2"};
        doc = host->openDocumentData(d, std::string("C:\\Korven\\Parts\\") + c.file);
        olvek::SetProgramNameFromDocument();
        EXPECT_EQ(data().latheSetup.programName, c.program) << c.file;
        EXPECT_EQ(data().latheSetup.programs, (std::vector<std::string>{c.program, c.program}));
        EXPECT_EQ(data().millSetup.programName, "") << c.file;
    }
    d.machineType = 20;
    doc = host->openDocumentData(d, "C:\\Korven\\Parts\\Mill.prj");
    olvek::SetProgramNameFromDocument();
    EXPECT_EQ(data().millSetup.programName, "Mill");
}

TEST_F(PostValues, GeneralAndFeatureValuesOfEachOperation) {
    const int32_t chain = d.addFeatureChain(
        "Slot", hostsim::polygon({{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}}));
    d.findGraphic(chain)->radius = 3;
    const int32_t holes =
        hostsim::addFeature(d, korven::krvGraphicTypePtopFeature, "Holes", 0, 0, 0);
    d.findGraphic(holes)->diameter = 10;
    const int32_t set9 = hostsim::addFeature(d, korven::krvGraphicTypeFeatureSet, "S9", 0, 0, 9);
    hostsim::TechnologyData pocket;
    pocket.type = 275;
    d.addOperation("Chain", pocket, chain);
    d.addOperation("Drill", pocket, holes);
    d.addOperation("Set", {}, set9);
    d.addOperation("Free", pocket);
    d.operations[0].measure = 7.5;
    d.addProperty(d.partProperties, "TLQ_PartName", 8, Variant("Bracket"));
    d.addProperty(d.partProperties, "TLQ_StandardName", 8, Variant("None"));
    d.addProperty(d.partProperties, "TLQ_PartMaterialClassName", 8, Variant("Steel"));
    // Notes of 150 characters, each of two bytes.
    std::string notes;
    for (int i = 0; i < 150; ++i)
        notes += "\xc3\xa9";
    d.summary = {"Ann", "Olvek", "Plate", notes};
    open();
    platform::setNow({2026, 12, 31, 23, 59, 58, 0});
    olvek::gMSPostCode = true;
    olvek::DoPostOut_CommandRun(0);

    EXPECT_EQ(text(0, 4412), "1");
    EXPECT_EQ(text(0, 4413), "4");
    for (auto [n, v] : {std::pair{4420, "2026"},
                        {4421, "12"},
                        {4422, "31"},
                        {4423, "23"},
                        {4424, "59"},
                        {4425, "58"},
                        {4436, "3"}})
        EXPECT_EQ(text(0, n), v) << n;
    EXPECT_EQ(text(0, 4902), "Bracket");
    EXPECT_EQ(text(0, 4903), "None");
    EXPECT_EQ(text(0, 4904), ""); // the standard "None" hides the material
    EXPECT_EQ(text(0, 4906), "Ann");
    EXPECT_EQ(text(0, 4909), notes.substr(0, 200));
    EXPECT_EQ(text(0, 4910), olvek::VersionText());
    EXPECT_EQ(param(0, 4412)->caption, "4412");
    EXPECT_EQ(param(0, 4412)->type, korven::krvTechnologyCodeReal);
    EXPECT_EQ(param(0, 4436)->type, korven::krvTechnologyCodeInteger);
    EXPECT_EQ(param(0, 4902)->type, korven::krvTechnologyCodeString);
    EXPECT_FALSE(param(0, 4437)); // no spindle angles on a milling document

    // The chain: kind 2, its radius, its measures; the holes: kind 1 and their diameter.
    EXPECT_EQ(text(0, 4901), "Slot");
    EXPECT_EQ(text(0, 4430), std::to_string(chain));
    EXPECT_EQ(text(0, 4431), "2");
    EXPECT_EQ(text(0, 4434), "3");
    EXPECT_EQ(text(0, 4432), "40");
    EXPECT_EQ(text(0, 4433), "30");
    EXPECT_EQ(text(0, 4435), "7.5");
    EXPECT_EQ(text(0, 221), "3");
    EXPECT_EQ(param(0, 221)->caption, "Pocket Radius");
    EXPECT_EQ(text(1, 4431), "1");
    EXPECT_EQ(text(1, 4434), "10");
    EXPECT_EQ(text(1, 221), "5");
    EXPECT_FALSE(param(1, 4432));
    // A feature set of kind 9 gets nothing; no feature: general values and a pocket radius of 0.
    EXPECT_TRUE(data().operations[2].technology.parameters.empty());
    EXPECT_EQ(text(3, 4412), "1");
    EXPECT_FALSE(param(3, 4901));
    EXPECT_EQ(text(3, 221), "0");
}

// The pocket radius reaches parameter 221 whatever the page captions it: the host in another
// language, or a post's own caption. A parameter added here is captioned "Pocket Radius".
TEST_F(PostValues, ThePocketRadiusIsSetOnParameter221WhateverItsCaption) {
    const int32_t chain = d.addFeatureChain(
        "Pocket", hostsim::polygon({{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}}));
    d.findGraphic(chain)->radius = 4;
    const char *const captions[] = {"Pocket Radius", "Taschenradius", "Corner radius (post)"};
    for (const char *caption : captions) {
        hostsim::TechnologyData pocket;
        pocket.type = 275;
        pocket.parameters.push_back({221, "PocketRadius", Variant(9.0)});
        pocket.parameters.back().caption = caption;
        pocket.parameters.back().type = korven::krvTechnologyCodeReal;
        d.addOperation(caption, pocket, chain);
    }
    hostsim::TechnologyData without;
    without.type = 275;
    d.addOperation("Without 221", without, chain);
    open();
    for (int32_t i = 1; i <= 4; ++i)
        olvek::WritePocketRadius(op(i));
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(data().operations[i].name);
        EXPECT_EQ(text(i, 221), "4");
        EXPECT_EQ(param(i, 221)->caption, i < 3 ? captions[i] : "Pocket Radius");
    }
}

TEST_F(PostValues, SwitchesOffTouchNothing) {
    d.addOperation("A");
    open();
    olvek::DoPostOut_CommandRun(0);
    EXPECT_TRUE(data().operations[0].technology.parameters.empty());
    EXPECT_EQ(data().millSetup.programName, "");
}

TEST_F(PostValues, LatheSpindleAnglesInDegrees) {
    d.machineType = 1;
    d.latheSetup.wcs.spindles = {0};
    d.latheSetup.spindleAngles = {3.14159265358979 / 2};
    d.addOperation("Turn");
    open();
    olvek::WriteGeneralPostValues(op(1));
    EXPECT_EQ(text(0, 4437), "90");
    EXPECT_FALSE(param(0, 4438));
}

// A question the host cannot answer is no yes: after a failing Exists nothing is added and the
// failure, naming the parameter, reaches the caller; so does a feature whose kind cannot be read.
TEST_F(PostValues, AFailingTestLeavesItsValueOut) {
    const int32_t holes =
        hostsim::addFeature(d, korven::krvGraphicTypePtopFeature, "Holes", 0, 0, 0);
    d.addOperation("Drill", {}, holes);
    open();
    host->core().failOn("ITechnology.Exists", hostsim::kErrHostFail, "busy");
    try {
        olvek::WriteGeneralPostValues(op(1));
        ADD_FAILURE() << "a post value left out in silence";
    } catch (const korven::HostError &e) {
        EXPECT_EQ(e.description(), "The post value 4412 could not be put into the operation: busy");
    }
    EXPECT_TRUE(data().operations[0].technology.parameters.empty());
    host->core().clearFailures();
    // Whether the feature is an ordinary one cannot be told: an error, and nothing is written.
    host->core().failOn("IGraphicObject.GraphicObjectType", hostsim::kErrHostFail);
    EXPECT_THROW(olvek::WriteFeaturePostValues(op(1)), korven::HostError);
    host->core().clearFailures();
    EXPECT_FALSE(param(0, 4901));
    // Only the writer's own look at the kind fails: the kind is not guessed, and the failure
    // names its parameter.
    host->core().failOn("IGraphicObject.GraphicObjectType", hostsim::kErrHostFail, "busy", 1);
    try {
        olvek::WriteFeaturePostValues(op(1));
        ADD_FAILURE() << "a post value left out in silence";
    } catch (const korven::HostError &e) {
        EXPECT_EQ(e.description(), "The post value 4431 could not be put into the operation: busy");
    }
    host->core().clearFailures();
    EXPECT_FALSE(param(0, 4431));
}

// Part properties that the document lacks, or that the host cannot give, read as empty texts;
// each name is still asked of the host as one call of IProperties.Item.
TEST_F(PostValues, PartPropertiesMissingOrFailingReadEmpty) {
    d.addProperty(d.partProperties, "TLQ_PartName", 8, Variant("Bracket"));
    d.addProperty(d.partProperties, "TLQ_StandardName", 8, Variant("DIN"));
    open();
    const struct {
        const char *name, *failing, *text;
    } cases[] = {
        {"TLQ_PartName", "", "Bracket"},
        {"TLQ_StandardName", "", "DIN"},
        {"TLQ_PartMaterialClassName", "", ""}, // missing
        {"TLQ_PartMaterialConditionName", "", ""},
        {"TLQ_PartName", "IProperties.Item", ""},
        {"TLQ_PartName", "IDocument.Properties", ""},
    };
    for (const auto &c : cases) {
        host->core().clearCalls();
        if (*c.failing)
            host->core().failOn(c.failing);
        EXPECT_EQ(olvek::GetPartProperty(c.name), c.text) << c.name << " " << c.failing;
        host->core().clearFailures();
        const auto &calls = host->core().calls();
        const bool noList = std::string(c.failing) == "IDocument.Properties";
        EXPECT_EQ(std::count(calls.begin(), calls.end(),
                             "IProperties.Item(\"" + std::string(c.name) + "\")"),
                  noList ? 0 : 1)
            << c.name << " " << c.failing;
    }
}

// The store after the reload keeps what the user saved: only the stock values change.
TEST_F(PostValues, BlockFormMarkersStoreOnlyTheStock) {
    d.millSetup.wcs.mst10 = "x B=1 y";
    hostsim::addBlockPart(d, "B", 1, {0, 0, 0}, {10, 20, 30});
    d.millSetup.mss[6] = 42; // the user's own value in MSS7
    d.addOperation("A");
    open();
    olvek::NewCustomSettingCollections();
    setting("MSS7", "0");
    olvek::DoPostOut_CommandRun(0);
    EXPECT_EQ(data().millSetup.mss[3], 10);
    EXPECT_EQ(data().millSetup.mss[5], 30);
    EXPECT_EQ(data().millSetup.mss[6], 42);
}

// How often each routine walks the stock for the markers: the first operation's preparation
// tests MST10 for both markers and MST9 only for "B=1".
TEST_F(PostValues, MarkersSelectTheStockWalks) {
    hostsim::addBlockPart(d, "B", 1, {0, 0, 0}, {10, 20, 30});
    d.addOperation("A");
    const struct {
        const char *mst9, *mst10;
        int document, firstOperation;
    } cases[] = {
        {"B=1", "x B=1 B=2", 2, 3},
        {"B=2", "", 1, 0},
        {"", "", 0, 0},
    };
    for (const auto &c : cases) {
        d.millSetup.mst[8] = c.mst9;
        d.millSetup.wcs.mst10 = c.mst10;
        open();
        olvek::NewCustomSettingCollections();
        host->core().clearCalls();
        olvek::DoPostOut_CommandRun(0);
        EXPECT_EQ(count("ISimulation.Count"), c.document) << c.mst9 << "|" << c.mst10;
        host->core().clearCalls();
        olvek::DoPostOut_CommandRun2(op(1));
        EXPECT_EQ(count("ISimulation.Count"), c.firstOperation) << c.mst9 << "|" << c.mst10;
    }
}

TEST_F(PostValues, MarkersInLowerCaseOrLaterInMst9SelectNothing) {
    hostsim::addBlockPart(d, "B", 1, {0, 0, 0}, {10, 20, 30});
    for (auto [mst9, mst10] : {std::pair{"xB=1", ""}, {"b=1", "b=1"}}) {
        d.millSetup.mst[8] = mst9;
        d.millSetup.wcs.mst10 = mst10;
        open();
        olvek::DoPostOut_CommandRun(0);
        EXPECT_EQ(data().millSetup.mss[5], 0) << mst9;
    }
}

} // namespace
} // namespace nctest
