// Technologies as the simulated host gives them: parameter lookup, typed values, added and
// removed parameters, the technology-page events, and the setups' custom fields.
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "host_sim/technology.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/machine_setup.h"
#include "korven/operations.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

using namespace korven;

namespace {

// Each test gets its own temporary machine and simulated host; doc stays empty until open() is
// called, so technology() must come after open().
class Technologies : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    std::shared_ptr<hostsim::SimDocument> doc;

    void open(const hostsim::DocumentData &d) { doc = host->openDocumentData(d, "part.json"); }
    // Fetches the operation anew on every call, so each call can give a separate object for the
    // same technology; the default 1 is a whole number and so picks the first operation by
    // position.
    Ref<ITechnology> technology(int op = 1) {
        return doc->Operations()->Item(Variant(op))->Technology();
    }
};

// One "Face" operation with the standard type-1 technology plus a parameter numbered 0, named
// "CustomSetting1" and holding 4.0, that can only be found by its name.
hostsim::DocumentData oneOperation() {
    hostsim::DocumentData d;
    auto t = hostsim::standardTechnology(1);
    hostsim::TechParameter named(0, "CustomSetting1", Variant(4.0));
    t.parameters.push_back(named);
    d.addOperation("Face", t);
    return d;
}

// Item reads a whole number as a 1-based position and a digit string as a parameter number; any
// other string is matched by caption or name. Exists reads a whole number as a parameter number:
// 631 passes though the count is only 15.
TEST_F(Technologies, ItemByPositionNumberTextCaptionOrName) {
    open(oneOperation());
    auto t = technology();
    // The 15 includes the added CustomSetting1.
    EXPECT_EQ(t->Count(), 15);
    EXPECT_EQ(t->Item(Variant(int32_t{1}))->Number(), 211) << "a whole number is a position";
    EXPECT_EQ(t->Item(Variant("221"))->Caption(), "Pocket Radius");
    EXPECT_EQ(t->Item(Variant("Pocket Radius"))->Number(), 221);
    EXPECT_EQ(t->Item(Variant("CustomSetting1"))->Value(), Variant(4.0));
    // Position 16 is one past Count(), and "793" names no parameter, so both lookups throw.
    EXPECT_THROW(t->Item(Variant(int32_t{16})), HostError);
    EXPECT_THROW(t->Item(Variant("793")), HostError);
    EXPECT_TRUE(t->Exists(Variant(int32_t{631})));
    EXPECT_TRUE(t->Exists(Variant("640")));
    EXPECT_FALSE(t->Exists(Variant(int32_t{641})));
}

// Each row adds a new parameter of its type, sets the given value and checks the stored value's
// variant type as well as its value.
TEST_F(Technologies, ValuesTakeTheParameterType) {
    open(oneOperation());
    auto t = technology();
    struct Row {
        int32_t type;
        Variant given, stored;
    };
    // Types as the rows show them: 1 whole number, 2 real, 3 text, 4 on/off; 2.5 rounds to 2, not
    // 3.
    const Row rows[] = {
        {1, Variant(2.5), Variant(int32_t{2})}, // halves to even
        {1, Variant("7"), Variant(int32_t{7})},
        {2, Variant("12.5"), Variant(12.5)},
        {2, Variant(int32_t{3}), Variant(3.0)},
        {3, Variant(1.5), Variant("1.5")},
        {3, Variant(true), Variant("True")},
        // An on/off parameter is a Boolean: any non-zero reads back True (-1), as the add-in's
        // switches compare it; the add-in itself writes 1.
        {4, Variant(int32_t{1}), Variant(true)},
        {4, Variant(-1.0), Variant(true)},
        {4, Variant(0.5), Variant(true)},
        {4, Variant("2"), Variant(true)},
        {4, Variant(false), Variant(false)},
        {4, Variant(int32_t{0}), Variant(false)},
    };
    // Row i gets number 4444 + i, so 4450 is the seventh row, the first on/off row, given 1.
    int32_t number = 4444;
    for (const auto &r : rows) {
        auto p = t->Add(number, r.type, "P");
        p->setValue(r.given);
        EXPECT_EQ(p->Value().type(), r.stored.type()) << number;
        EXPECT_EQ(p->Value(), r.stored) << number;
        EXPECT_EQ(p->ParameterType(), r.type);
        ++number;
    }
    // An on/off value reads back as a number of -1, not the 1 it was given.
    EXPECT_EQ(t->Item(Variant("4450"))->Value().asDouble(), -1.0) << "True is -1";
    EXPECT_EQ(t->Item(Variant("4450"))->Value().clng(), -1);
    // 4444 is a whole-number parameter and "abc" does not convert to one.
    EXPECT_THROW(t->Item(Variant("4444"))->setValue(Variant("abc")), HostError);
    // An existing number can't be added again, and 5 is not a known type.
    EXPECT_THROW(t->Add(4444, 2, "again"), HostError);
    EXPECT_THROW(t->Add(4500, 5, "no such type"), HostError);
    t->Remove(4444);
    EXPECT_FALSE(t->Exists(Variant(int32_t{4444})));
    // Removing a number that is already gone throws.
    EXPECT_THROW(t->Remove(4444), HostError);

    // 631 is a standard parameter; each setter writes straight into the document data.
    auto p = t->Item(Variant("631"));
    p->setCaption("Depth");
    p->setHidden(true);
    p->setMode(1);
    // A reference into the live data, so it shows the setters' changes without opening the
    // document again.
    const auto &saved = doc->data().operations[0].technology;
    EXPECT_EQ(saved.find(631)->caption, "Depth");
    EXPECT_TRUE(saved.find(631)->hidden);
    EXPECT_EQ(saved.find(631)->mode, 1);
    // What a document saves, it loads again.
    auto again = hostsim::documentFromJson(hostsim::documentToJson(doc->data()));
    // The reload keeps type 2 as well as the edited fields.
    const auto *loaded = again.operations[0].technology.find(631);
    EXPECT_EQ(loaded->caption, "Depth");
    EXPECT_TRUE(loaded->hidden);
    EXPECT_EQ(loaded->type, 2);
    EXPECT_EQ(again.operations[0].technology.find(4450)->value, Variant(true));
}

TEST_F(Technologies, UtilityCaptionsToolTypesAndEvents) {
    auto d = oneOperation();
    // Tool T1 carries a technology of type 1001, which IsToolType then recognizes; 173 is not
    // recognized.
    d.machineModel.tools.push_back({"T1", 1, 0, hostsim::standardTechnology(1001)});
    open(d);
    auto utility = doc->TechnologyUtility();
    EXPECT_TRUE(utility->IsToolType(1001));
    EXPECT_FALSE(utility->IsToolType(173));
    auto custom = utility->DefaultTechnology(283, krvUnitMetric);
    EXPECT_EQ(custom->Item(Variant("670"))->Caption(), "CL40");
    EXPECT_EQ(custom->Item(Variant("1809"))->Caption(), "CLText10");
    EXPECT_EQ(utility->DefaultTechnology(1001, krvUnitInch)->Item(Variant("1751"))->Caption(),
              "CL1");

    // Records each event in the order it arrives, so the final check also checks the order.
    struct Sink : ITechnologyUtilityEvents, ITechnologyEvents {
        std::vector<std::string> seen;
        void OnEdit(const Ref<ITechnology> &t) override {
            seen.push_back("edit " + std::to_string(t->TechnologyType()));
        }
        void OnShutdown() override { seen.push_back("shutdown"); }
        void OnModify(int32_t number) override { seen.push_back(std::to_string(number)); }
    } sink;
    EventBinding<ITechnologyUtility, ITechnologyUtilityEvents> u(&sink);
    EventBinding<ITechnology, ITechnologyEvents> t(&sink);
    u.bind(utility);
    t.bind(technology()); // a modification through another object of it reaches the sink
    // Fires OnEdit with the technology's type, 1.
    doc->technologyUtility().edit(technology());
    doc->technologyUtility().modify(technology(), 211, Variant(int32_t{3}));
    // The tool's technology is not bound, so this change to 1751 is not recorded.
    doc->technologyUtility().modify(query<ITechnology>(doc->Tools()->Item(Variant(int32_t{1}))),
                                    1751, Variant(1.0));
    EXPECT_EQ(technology()->Item(Variant("211"))->Value(), Variant(int32_t{3}));
    // Closing the document is what fires OnShutdown.
    host->closeDocument();
    EXPECT_EQ(sink.seen, (std::vector<std::string>{"edit 1", "211", "shutdown"}));
}

// MSS and MST numbers start at 1 and map to index number-1 of the mss and mst arrays. The mill
// accepts numbers up to 10; the lathe accepts MSS numbers up to 20 and MST numbers up to 10.
TEST_F(Technologies, SetupCustomFieldsAndComponentNames) {
    hostsim::DocumentData d;
    d.latheSetup.wcs.mst10 = "L10";
    d.machineModel.lathe.mst1 = "INDEX";
    d.millSetup.components = {"MachineCover"};
    open(d);
    auto mill = doc->MillMachineSetup();
    auto lathe = doc->LatheMachineSetup();
    mill->setMSS(10, 2.5);
    lathe->setMSS(20, -1);
    mill->setMST(3, "text");
    EXPECT_EQ(mill->MSS(10), 2.5);
    EXPECT_EQ(lathe->MSS(20), -1);
    EXPECT_EQ(mill->MST(3), "text");
    EXPECT_EQ(lathe->MST(10), "L10") << "the tenth text is MST10";
    // The lathe's MST1 comes from the machine model's lathe entry.
    EXPECT_EQ(lathe->MST(1), "INDEX") << "the lathe's first text is the machine model's";
    EXPECT_THROW(mill->MSS(11), HostError);
    EXPECT_THROW(lathe->MST(11), HostError);
    // Component positions start at 1, so Item(1) renames components[0].
    mill->MachineAssembly()->Components()->Item(1)->setName("Machine");
    EXPECT_EQ(doc->data().millSetup.components[0], "Machine");
    auto again = hostsim::documentFromJson(hostsim::documentToJson(doc->data()));
    EXPECT_EQ(again.millSetup.mss[9], 2.5);
    EXPECT_EQ(again.latheSetup.mss[19], -1);
    EXPECT_EQ(again.millSetup.mst[2], "text");
    // Setup fields written as JSON arrays under machineSetup load as 0-based arrays, so mss[1]
    // holds the second value.
    const auto fields = hostsim::documentFromJson(
        R"({"machineSetup": {"type": 2, "lathe": {"mss": [1, 2], "mst": ["a", "b"]}}})");
    EXPECT_EQ(fields.latheSetup.mss[1], 2);
    EXPECT_EQ(fields.latheSetup.mst[1], "b");
}

} // namespace
