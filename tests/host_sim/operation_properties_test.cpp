// Custom properties of operations, property lists nested in them (kind 30), and the free text of
// custom operations, as the simulated host gives them.
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/technology.h"

#include <gtest/gtest.h>

using namespace korven;

namespace {

class OperationProperties : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    std::shared_ptr<hostsim::SimDocument> doc;

    // Opens the data under a bare file name; doc stays empty until a test calls this.
    void open(const hostsim::DocumentData &d) { doc = host->openDocumentData(d, "part.json"); }
    Ref<IGraphicObject> operation(int32_t position) {
        return query<IGraphicObject>(doc->Operations()->Item(Variant(position)));
    }
};

// A technology with just a type and free text, the rest left at their defaults.
hostsim::TechnologyData Tech(int32_t type, std::string text = {}) {
    hostsim::TechnologyData t;
    t.type = type;
    t.text = std::move(text);
    return t;
}

TEST_F(OperationProperties, AListOfKind30HoldsPropertiesOfItsOwn) {
    hostsim::DocumentData d;
    d.addOperation("Pocket", Tech(5));
    open(d);
    auto properties = operation(1)->Properties();
    EXPECT_EQ(properties->Count(), 0);
    // Kind 30 makes a property list; the int16 value given comes back as an int32 0.
    auto added = properties->Add("Set-SimulationSolid", "Set-SimulationSolid", krvPropertySetKind30,
                                 Variant(int16_t{0}));
    EXPECT_EQ(added->Type(), krvPropertySetKind30);
    EXPECT_EQ(added->Value(), Variant(int32_t{0}));
    // The property is its list; asked for again by name it is the same list.
    auto list = query<IProperties>(properties->Item(Variant("Set-SimulationSolid")));
    ASSERT_TRUE(list);
    list->Add("SetSimuSolid1_Name", "SetSimuSolid1_Name", krvPropertyTypeString, Variant(""))
        ->setValue(Variant("Vice"));
    list->Add("SetSimuSolid1_Enable", "SetSimuSolid1_Enable", krvPropertyTypeLong,
              Variant(int16_t{0}))
        ->setValue(Variant(true));
    EXPECT_EQ(query<IProperties>(added)->Count(), 2);
    EXPECT_EQ(list->Item(Variant(int32_t{1}))->Name(), "SetSimuSolid1_Name");
    // A true put into a Long property reads back as -1.
    EXPECT_EQ(list->Item(Variant("SetSimuSolid1_Enable"))->Value(), Variant(int32_t{-1}));
    EXPECT_THROW(list->Item(Variant("setsimusolid1_name")), HostError); // names with case
    // The entries are the list's, not the operation's; they belong to the operation.
    EXPECT_EQ(properties->Count(), 1);
    // The list's Owner is the operation, matched by key.
    EXPECT_EQ(query<IGraphicObject>(list->Owner())->Key(), operation(1)->Key());
    list->Remove(Variant("SetSimuSolid1_Name"));
    EXPECT_EQ(list->Count(), 1);
    // A removed entry is refused by name afterwards.
    EXPECT_THROW(list->Item(Variant("SetSimuSolid1_Name")), HostError);
    EXPECT_EQ(list->Item(Variant("SetSimuSolid1_Enable"))->Value(), Variant(int32_t{-1}));
    // Removing the list removes its entries with it.
    auto entry = list->Item(Variant(int32_t{1}));
    properties->Remove(Variant("Set-SimulationSolid"));
    EXPECT_EQ(properties->Count(), 0);
    // Objects fetched before the list was removed now throw.
    EXPECT_THROW(list->Count(), HostError);
    EXPECT_THROW(entry->Name(), HostError);
    // Other kinds stay refused; a plain property is no list.
    EXPECT_THROW(properties->Add("X", "X", 4, Variant("")), HostError);
    auto plain = properties->Add("Note", "Note", krvPropertyTypeString, Variant(""));
    // A string property does not answer as IProperties.
    EXPECT_FALSE(query<IProperties>(plain));
}

// A look-up by name finds the first property of that name in the order Item by position gives
// them; a property fetched earlier stays that property while others are added and removed.
TEST_F(OperationProperties, ANameFindsTheFirstOfItsPropertiesInListOrder) {
    hostsim::DocumentData d;
    d.addOperation("Pocket", Tech(5));
    // Three properties: Other, then Twice with type 5, then Twice with type 3.
    auto &list = d.operations[0].properties;
    d.addProperty(list, "Other", 8, Variant("a"));
    d.addProperty(list, "Twice", 5, Variant(1.5));
    d.addProperty(list, "Twice", 3, Variant(int32_t{7}));
    open(d);
    auto properties = operation(1)->Properties();
    // By name the first Twice answers, the same one position 2 gives.
    EXPECT_EQ(properties->Item(Variant("Twice"))->Type(), krvPropertyTypeDouble);
    EXPECT_EQ(properties->Item(Variant(int32_t{2}))->Type(), krvPropertyTypeDouble);
    EXPECT_EQ(properties->Item(Variant(int32_t{3}))->Type(), krvPropertyTypeLong);
    // Position 3 is the second Twice; the object still names and reads it after New is added and
    // Other is removed.
    auto kept = properties->Item(Variant(int32_t{3}));
    properties->Add("New", "New", krvPropertyTypeString, Variant(""));
    properties->Remove(Variant("Other"));
    EXPECT_EQ(kept->Value(), Variant(int32_t{7}));
    EXPECT_EQ(kept->Name(), "Twice");
}

// ItemOrNothing is Item for a caller that ignores a failure: the same property, the same call
// in the log, and nothing (no error) wherever Item fails.
TEST_F(OperationProperties, ItemOrNothingAnswersAsItemWithoutRaising) {
    hostsim::DocumentData d;
    // One part property, and one operation with no properties.
    d.addProperty(d.partProperties, "TLQ_PartName", 8, Variant("Shaft"));
    d.addOperation("Pocket", Tech(5));
    open(d);
    // Each case gives a list, an index, a host call to fail or an empty text, and the value Item
    // should give.
    const struct {
        const char *what;
        Ref<IProperties> list;
        Variant index;
        const char *failing;
        const char *value; // nullptr: Item fails
    } cases[] = {
        {"a part property by name", doc->Properties(), Variant("TLQ_PartName"), "", "Shaft"},
        {"by position", doc->Properties(), Variant(1), "", "Shaft"},
        {"a name compared with case", doc->Properties(), Variant("tlq_partname"), "", nullptr},
        {"a missing name", doc->Properties(), Variant("TLQ_StandardName"), "", nullptr},
        {"past the end", doc->Properties(), Variant(2), "", nullptr},
        {"the host failing", doc->Properties(), Variant("TLQ_PartName"), "IProperties.Item",
         nullptr},
        {"an empty list", operation(1)->Properties(), Variant("TLQ_PartName"), "", nullptr},
    };
    for (const auto &c : cases) {
        // Only cases with a call name arm a failure; it stays armed for both calls and is cleared
        // after them.
        if (*c.failing)
            host->core().failOn(c.failing);
        // The log is cleared before each call so that each call's own entries can be compared.
        host->core().clearCalls();
        Ref<IProperty> quiet = c.list->ItemOrNothing(c.index);
        const auto quietCalls = host->core().calls();
        host->core().clearCalls();
        Ref<IProperty> loud;
        bool raised = false;
        try {
            loud = c.list->Item(c.index);
        } catch (const HostError &) {
            raised = true;
        }
        // Both calls leave the same single entry in the log.
        EXPECT_EQ(quietCalls.size(), 1u) << c.what;
        EXPECT_EQ(quietCalls, host->core().calls()) << c.what;
        host->core().clearFailures();
        // Item throws exactly where the case expects no value, and ItemOrNothing gives nothing in
        // those same cases.
        EXPECT_EQ(raised, c.value == nullptr) << c.what;
        EXPECT_EQ(static_cast<bool>(quiet), c.value != nullptr) << c.what;
        // Values are compared only when both calls found the property.
        if (c.value && quiet && loud) {
            EXPECT_EQ(quiet->Value().asText(), c.value) << c.what;
            EXPECT_EQ(loud->Value().asText(), c.value) << c.what;
        }
    }
}

TEST_F(OperationProperties, ListsAreSavedWithTheOperationAndRolledBack) {
    hostsim::DocumentData d;
    d.addOperation("Drill", Tech(5));
    open(d);
    auto properties = operation(1)->Properties();
    // The kind 30 property is queried as its list straight after Add.
    auto list = query<IProperties>(properties->Add("Set-SimulationSolid", "Set-SimulationSolid",
                                                   krvPropertySetKind30, Variant(int16_t{0})));
    list->Add("SetSimuSolid1_X", "SetSimuSolid1_X", krvPropertyTypeDouble, Variant(int16_t{0}))
        ->setValue(Variant(-5.5));
    const std::string text = hostsim::documentToJson(doc->data());
    EXPECT_NE(text.find("\"properties\""), std::string::npos);
    const hostsim::DocumentData back = hostsim::documentFromJson(text);
    // A reload and a save give the same text, and the nested list comes back with its one entry.
    EXPECT_EQ(hostsim::documentToJson(back), text);
    ASSERT_EQ(back.operations[0].properties.size(), 1u);
    ASSERT_EQ(back.operations[0].properties[0].list.size(), 1u);
    EXPECT_EQ(back.operations[0].properties[0].list[0].value, Variant(-5.5));
    // An edit block that is rolled back takes the list away again.
    doc->BeginTransaction();
    list->Add("SetSimuSolid1_Y", "SetSimuSolid1_Y", krvPropertyTypeDouble, Variant(int16_t{0}));
    // EndTransaction(false) rolls the block back.
    doc->EndTransaction(false);
    // The list object survives the rollback with its one earlier entry.
    EXPECT_EQ(list->Count(), 1);
    EXPECT_THROW(list->Item(Variant("SetSimuSolid1_Y")), HostError);
    // The name is free again after the rollback, and adding it a second time is refused.
    EXPECT_NO_THROW(list->Add("SetSimuSolid1_Y", "Y", krvPropertyTypeDouble, Variant(0.0)));
    EXPECT_THROW(list->Add("SetSimuSolid1_Y", "Y", krvPropertyTypeDouble, Variant(0.0)), HostError);
    // Entries only in a list of kind 30.
    EXPECT_THROW(hostsim::documentFromJson(
                     R"({"operations": [{"name": "A", "properties": [{"name": "P", "type": 8,
                         "value": "", "properties": []}]}]})"),
                 HostError);
}

TEST_F(OperationProperties, CustomOperationsGiveTheirFreeText) {
    hostsim::DocumentData d;
    // The lathe and mill custom types carry free text; the CR LF stays in it.
    d.addOperation("Lathe custom", Tech(krvTechTypeLatheCustom, "Vice = 1\r\nClamp = 0"));
    d.addOperation("Mill custom", Tech(krvTechTypeMillCustom, "Vice2 = 1A"));
    d.addOperation("Contour", Tech(5, "not read"));
    open(d);
    auto technology = [&](int32_t i) { return doc->Operations()->Item(Variant(i))->Technology(); };
    // Each custom technology is read through its own interface.
    EXPECT_EQ(query<ILatheCustomTechnology>(technology(1))->Text(), "Vice = 1\r\nClamp = 0");
    EXPECT_EQ(query<ICustomTechnology>(technology(2))->Text(), "Vice2 = 1A");
    // A type 5 technology still answers as ICustomTechnology, but reading its text is refused, so
    // "not read" never comes out.
    ASSERT_TRUE(query<ICustomTechnology>(technology(3)));
    EXPECT_THROW(query<ICustomTechnology>(technology(3))->Text(), HostError);
}

} // namespace
