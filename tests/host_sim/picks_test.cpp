// Picks in the host's graphics, asked of the person at the keyboard (the test's scripted
// driver): what the host hands out, and which answers it refuses.
#include "host_sim/work_coordinates.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"

#include "korven/constants.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/operations.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace korven;

namespace {

// Builds one document before the host exists: the four-element Contour chain, a Drill operation on
// it, and a point-to-point feature Holes with two points. Members initialise in declaration order,
// so all three are in built when host serialises it.
class Picks : public ::testing::Test {
protected:
    support::TempMachine machine;
    support::DocumentBuilder built;
    int32_t contour = built.rectangle("Contour", 0, 0, 10, 5); // four elements
    int32_t drill = built.operation("Drill", contour);
    // Holes is added straight into the builder's data and given its two points here, because built
    // is serialised only once, when host is initialised below.
    int32_t holes = [this] {
        const int32_t key = hostsim::addFeature(built.data, krvGraphicTypePtopFeature, "Holes", 0);
        built.data.findGraphic(key)->points = {{1, 1, 0}, {2, 1, 0}};
        return key;
    }();
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost({.document = built.json()});
    std::shared_ptr<hostsim::SimDocument> doc = host->document();
    support::ScriptedUiDriver ui;
};

TEST_F(Picks, AnObjectPickHandsOutThePickedObject) {
    // The scripted person answers the next pick with the drill's key.
    ui.expectPick(drill);
    Ref<IUnknown> picked;
    doc->Pick("Select operation to convert", {krvGraphicTypeOperation}, picked);
    auto operation = query<IOperation>(picked);
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->Name(), "Drill");
    ASSERT_EQ(ui.log().size(), 1u);
    // The log records the prompt, the filter as its numeric types, and the key given back.
    EXPECT_EQ(ui.log()[0], "pick \"Select operation to convert\" [8] -> " + std::to_string(drill));
}

TEST_F(Picks, APointPickHandsOutAPointInSpace) {
    ui.expectPickPoint(1.5, -2, 3);
    Ref<IUnknown> picked;
    doc->Pick("select point", {krvGraphicTypePoint}, picked);
    auto point = query<IGeoPoint>(picked);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->X(), 1.5);
    EXPECT_EQ(point->Y(), -2);
    EXPECT_EQ(point->Z(), 3);
    EXPECT_TRUE(query<IPoint>(picked)); // read as a drawn point as well
}

TEST_F(Picks, AnElementPickHandsOutTheFeatureAndThePosition) {
    // Index 3 of the contour's four elements. The index starts at -1 so the test can see that it
    // is overwritten.
    ui.expectPickElement(contour, 3);
    Ref<IUnknown> picked;
    int32_t index = -1;
    doc->PickElement("1.Element", index, {krvGraphicTypeFeatureChain, krvGraphicTypePtopFeature},
                     picked);
    ASSERT_TRUE(picked);
    EXPECT_EQ(query<IGraphicObject>(picked)->Key(), contour);
    EXPECT_EQ(index, 3);
}

TEST_F(Picks, ACancelledPickHandsOutNothing) {
    // One cancel is queued for each of the two picks below.
    ui.expectPickCancel();
    ui.expectPickCancel();
    // picked and index start filled, so the test shows that a cancel clears them: the object to
    // null and the index to 0.
    Ref<IUnknown> picked = doc->objectByKey(drill);
    doc->Pick("select feature", {6, 1001, 4, 3, 5, 1002, 7}, picked);
    EXPECT_FALSE(picked);
    int32_t index = 5;
    picked = doc->objectByKey(drill);
    doc->PickElement("new startelement", index, {krvGraphicTypeFeatureChain}, picked);
    EXPECT_FALSE(picked);
    EXPECT_EQ(index, 0);
}

TEST_F(Picks, TheHostRefusesAnswersOutsideTheFilterOrTheObject) {
    struct Case {
        const char *name;
        std::vector<int32_t> filter;
        bool element;
        hostsim::PickReply reply;
        const char *refusal; // empty: taken
    };
    // Each reply is handed to the host directly. An empty refusal means the host must take the
    // reply; otherwise the refusal text must contain the given words.
    const Case cases[] = {
        {"operation where operations are asked", {8}, false, {drill, 0}, ""},
        {"chain where operations are asked", {8}, false, {contour, 0}, "is of type 6"},
        {"no such key", {6, 8}, false, {999, 0}, "no object with key 999"},
        {"point in space where points are asked", {1}, false, {0, 0, true, 1, 2, 3}, ""},
        {"point in space where chains are asked", {6}, false, {0, 0, true}, "place in space"},
        {"an element where a whole object is asked", {6}, false, {contour, 2}, "whole object"},
        {"element 4 of four", {6}, true, {contour, 4}, ""},
        {"element 5 of four", {6}, true, {contour, 5}, "has 4 elements"},
        {"element 0", {6}, true, {contour, 0}, "counted from 1"},
        {"point 2 of two", {7}, true, {holes, 2}, ""},
        {"point 3 of two", {7}, true, {holes, 3}, "has 2 points"},
        {"element of a type outside the filter", {7}, true, {contour, 1}, "not among 7"},
        {"point in space for an element", {1, 6}, true, {0, 0, true}, "no element"},
    };
    for (const auto &c : cases) {
        // Starts non-empty, so a case where the picker is never called fails the empty-refusal
        // check.
        std::string said = "not asked";
        // The picker is replaced for every case. It records the host's own verdict on the reply
        // and then returns the reply anyway, so the host's check decides, not the picker.
        host->core().setPicker([&](const hostsim::PickQuestion &q) {
            said = q.refusal(c.reply);
            return std::optional<hostsim::PickReply>(c.reply);
        });
        Ref<IUnknown> picked;
        int32_t index = 0;
        if (c.element)
            doc->PickElement("prompt", index, c.filter, picked);
        else
            doc->Pick("prompt", c.filter, picked);
        if (*c.refusal == '\0') {
            EXPECT_EQ(said, "") << c.name;
            EXPECT_TRUE(picked) << c.name;
        } else {
            EXPECT_NE(said.find(c.refusal), std::string::npos) << c.name << ": " << said;
            // Even a picker that ignores the refusal gets nothing past the host.
            EXPECT_FALSE(picked) << c.name;
            // Only element picks write index, and a refused one must leave it at 0.
            EXPECT_EQ(index, 0) << c.name;
        }
    }
}

TEST_F(Picks, TheScriptedPersonFailsTheTestOnAnAnswerTheHostRefuses) {
    Ref<IUnknown> picked;
    // The scripted person reports a refused answer as a non-fatal test failure whose text holds
    // the refusal. The macro checks that exactly one such failure occurs.
    EXPECT_NONFATAL_FAILURE(
        {
            ui.expectPick(contour);
            doc->Pick("Select operation to convert", {krvGraphicTypeOperation}, picked);
        },
        "is of type 6");
    EXPECT_FALSE(picked);
    int32_t index = 0;
    // A whole-object answer to an element pick is refused as well.
    EXPECT_NONFATAL_FAILURE(
        {
            ui.expectPick(contour);
            doc->PickElement("1.Element", index, {krvGraphicTypeFeatureChain}, picked);
        },
        "an element was asked for");
    EXPECT_FALSE(picked);
}

TEST_F(Picks, APickWithNobodyToAnswerFailsAndALostDocumentFails) {
    // An empty picker leaves nobody to answer, so the pick throws instead of returning empty.
    // After closeDocument the held document still exists, but its picks throw too.
    host->core().setPicker({});
    Ref<IUnknown> picked;
    EXPECT_THROW(doc->Pick("select point", {1}, picked), HostError);
    host->closeDocument();
    int32_t index = 0;
    EXPECT_THROW(doc->PickElement("1.Element", index, {6}, picked), HostError);
}

} // namespace
