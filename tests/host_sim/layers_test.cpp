// Layers: renaming with the objects staying on the layer, the host's layer numbers and how
// documents keep them, positions after a removal.
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include "host_sim/document_data.h"
#include "korven/graphics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace korven;

namespace {

class Layers : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost({.document = R"({
        "machineType": 2,
        "layers": [{"key": 1, "name": "Zero"}, {"key": 2, "name": "Parts", "visible": false},
                   {"key": 3, "name": "Marks", "number": 6}],
        "graphics": [{"key": 10, "type": 1, "layer": "parts", "points": [[1, 0, 0]]},
                     {"key": 11, "type": 1, "points": [[2, 0, 0]]}]})"});
    std::shared_ptr<hostsim::SimDocument> doc = host->document();
    Ref<ILayers> layers = doc->Layers();
};

TEST_F(Layers, ARenamedLayerKeepsItsObjectsAndNamesStayUniqueWithoutCase) {
    auto parts = layers->Item(2);
    parts->setName("Fixtures");
    EXPECT_EQ(layers->Item(2)->Name(), "Fixtures");
    EXPECT_EQ(query<IGraphicObject>(doc->objectByKey(10))->Layer(), parts);
    EXPECT_EQ(query<IGraphicObject>(doc->objectByKey(11))->Layer(), nullptr);
    EXPECT_FALSE(parts->Visible());
    // Another layer's name, in any case, and the empty name are refused; its own in another
    // case is not.
    EXPECT_THROW(parts->setName("MARKS"), HostError);
    EXPECT_THROW(parts->setName(""), HostError);
    EXPECT_EQ(parts->Name(), "Fixtures");
    parts->setName("FIXTURES");
    EXPECT_EQ(query<IGraphicObject>(doc->objectByKey(10))->Layer()->Name(), "FIXTURES");
}

// A name is taken by another layer's without regard to case as the host folds it (the letters
// of the Windows code page, accented ones too); other letters, blanks and accents themselves
// count. Adding and renaming refuse alike, and looking up by name finds what they refuse.
TEST_F(Layers, ANameIsTakenWithoutRegardToCaseAsTheHostFoldsIt) {
    layers->Add("Façade");
    layers->Add("Деталь");
    struct Case {
        const char *name;
        bool taken;
    };
    const Case cases[] = {
        {"Parts", true},   {"PARTS", true},   {"pArTs", true},  {"Parts ", false},
        {" Parts", false}, {"Part", false},   {"Zero", true},   {"FAÇADE", true},
        {"façade", true},  {"Facade", false}, {"Деталь", true}, {"ДЕТАЛЬ", false},
    };
    auto marks = layers->Item(3);
    for (const auto &c : cases) {
        auto refused = [](auto &&change) {
            try {
                change();
                return false;
            } catch (const HostError &) {
                return true;
            }
        };
        EXPECT_EQ(refused([&] { layers->Add(c.name); }), c.taken) << c.name;
        if (!c.taken)
            layers->Remove(c.name);
        EXPECT_EQ(refused([&] { marks->setName(c.name); }), c.taken) << c.name;
        marks->setName("Marks");
        EXPECT_EQ(doc->data().layerNamed(c.name) != 0, c.taken) << c.name;
    }
    EXPECT_EQ(layers->Count(), 5);
}

// The names in use follow every change: a rename frees the old name, a removal its layer's, an
// addition takes its own, and a rollback brings back the names before. A document may hold two
// names equal but for case; then neither layer can be renamed to either.
TEST_F(Layers, NamesInUseFollowRenamesRemovalsAdditionsAndRollbacks) {
    auto parts = layers->Item(2);
    parts->setName("Fixtures");
    EXPECT_THROW(layers->Item(3)->setName("FIXTURES"), HostError);
    auto partsAgain = layers->Add("parts");
    EXPECT_THROW(layers->Add("Parts"), HostError);
    layers->Remove(1);
    EXPECT_THROW(layers->Add("MARKS"), HostError);
    EXPECT_THROW(parts->setName("PARTS"), HostError);
    auto zero = layers->Add("zero");
    EXPECT_EQ(layers->Item("ZERO"), zero);
    EXPECT_EQ(layers->Item("Parts"), partsAgain);

    doc->BeginTransaction();
    parts->setName("Other");
    EXPECT_THROW(layers->Add("OTHER"), HostError);
    layers->Add("Fixtures");
    doc->EndTransaction(false);
    EXPECT_THROW(layers->Add("fixtures"), HostError);
    EXPECT_NO_THROW(layers->Add("other"));

    auto twice = support::makeHost({.document = R"({"layers": [{"key": 1, "name": "A"},
        {"key": 2, "name": "a"}]})"});
    auto both = twice->document()->Layers();
    EXPECT_THROW(both->Item(1)->setName("A"), HostError);
    EXPECT_THROW(both->Item(2)->setName("a"), HostError);
    EXPECT_EQ(twice->document()->data().layerNamed("a"), 1);
}

// An object belongs to its layer, not to a name: renames carry it (also when another layer takes
// the old name), a removal puts it on the default layer for good, and saving writes the layer's
// name as it stands, which loading finds again.
TEST_F(Layers, ObjectsFollowTheirLayerThroughRenamesRemovalAndSaving) {
    auto layerOf = [&](int32_t key) -> std::string {
        auto layer = query<IGraphicObject>(doc->objectByKey(key))->Layer();
        return layer ? layer->Name() : "default";
    };
    auto parts = layers->Item(2);
    parts->setName("Fixtures");
    layers->Item(3)->setName("Parts");
    EXPECT_EQ(layerOf(10), "Fixtures");
    query<IGraphicObject>(doc->objectByKey(11))->setLayer(layers->Item("parts"));

    auto saved = nlohmann::json::parse(hostsim::documentToJson(doc->data()));
    EXPECT_EQ(saved["graphics"][0]["layer"], "Fixtures"); // written "parts" in the document read
    EXPECT_EQ(saved["graphics"][1]["layer"], "Parts");
    auto again = hostsim::documentFromJson(saved.dump());
    const hostsim::LayerData *fixtures = again.findLayer(again.findGraphic(10)->layer);
    ASSERT_NE(fixtures, nullptr);
    EXPECT_EQ(fixtures->name, "Fixtures");
    EXPECT_FALSE(fixtures->visible);
    EXPECT_EQ(again.findGraphic(11)->layer, again.layerNamed("Parts"));

    layers->Remove("Fixtures");
    layers->Add("Fixtures");
    EXPECT_EQ(layerOf(10), "default");
    EXPECT_EQ(
        nlohmann::json::parse(hostsim::documentToJson(doc->data()))["graphics"][0].count("layer"),
        0u);
}

// A drawn object on a layer the document does not list lies on the default layer, and loading
// says so.
TEST(LayerNames, AnObjectOnALayerTheDocumentLacksIsNoted) {
    support::TempMachine machine;
    const auto d = hostsim::documentFromJson(R"({"layers": [{"key": 1, "name": "A"}],
        "graphics": [{"key": 2, "type": 1, "layer": "B", "points": [[0, 0, 0]]},
                     {"key": 3, "type": 1, "layer": "a", "points": [[0, 0, 0]]}]})");
    EXPECT_EQ(d.graphics[0].layer, 0);
    EXPECT_EQ(d.graphics[1].layer, 1);
    EXPECT_EQ(d.warnings,
              (std::vector<std::string>{"graphics[0] lies on the layer \"B\", which the document "
                                        "lacks (on the default layer instead)"}));
}

TEST_F(Layers, NumbersStartAtZeroAndANewLayerTakesTheHighestPlusOne) {
    // Without a number a layer follows the highest before it; given ones are kept.
    EXPECT_EQ(layers->Item(1)->Number(), 0);
    EXPECT_EQ(layers->Item(2)->Number(), 1);
    EXPECT_EQ(layers->Item(3)->Number(), 6);
    EXPECT_EQ(layers->Add("New")->Number(), 7);
    // Removing by position renumbers the positions, not the layers.
    layers->Remove(3);
    EXPECT_EQ(layers->Item(3)->Name(), "New");
    EXPECT_EQ(layers->Item(3)->Number(), 7);
    layers->Remove(3);
    layers->Remove(2);
    EXPECT_EQ(layers->Add("Again")->Number(), 1);
    // A saved document keeps the numbers and reads them back.
    const auto again = hostsim::documentFromJson(hostsim::documentToJson(doc->data()));
    ASSERT_EQ(again.layers.size(), 2u);
    EXPECT_EQ(again.layers[1].number, 1);
}

TEST(LayerNumbers, ANumberTakenTwiceIsNoDocument) {
    support::TempMachine machine;
    EXPECT_THROW(hostsim::documentFromJson(R"({"layers": [{"key": 1, "name": "A"},
                                               {"key": 2, "name": "B", "number": 0}]})"),
                 std::exception);
}

} // namespace
