// The document's NC code output and what NC output prepares of the host: chosen operations,
// the events around each, the written file, and the members read for the post values.
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "korven/constants.h"
#include "korven/nc_settings.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

namespace {

using korven::Variant;

// Fixture that is also the operations event sink: binding routes the host's before and after
// output events to the two overrides below, which log them and put a parameter on the operation
// while it is written.
class NcCode : public ::testing::Test, private korven::IOperationsEvents {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    std::shared_ptr<hostsim::SimDocument> doc;
    // Filled as "before <name>" and "after <name>" in the order the host raises the events.
    std::vector<std::string> events;
    // Receives nothing until SetUp binds it to the document's operations.
    korven::EventBinding<korven::IOperations, korven::IOperationsEvents> binding{this};

    // Opens Face, Drill and Pocket at positions 1 to 3, then binds the events, which needs the
    // opened document; the post file written last is the one Run looks up.
    void SetUp() override {
        doc = host->openDocumentText(support::millDocument({"Face", "Drill", "Pocket"}),
                                     "C:\\Korven\\Parts\\Part1.prj");
        binding.bind(doc->Operations());
        machine.write("C:\\Korven\\Post\\mill.pst", "post");
    }
    korven::Ref<korven::IOperation> op(int32_t i) { return doc->Operations()->Item(Variant(i)); }
    // An empty Variant first, then the operations at the given positions in the given order:
    // chosen({3, 1}) gives {empty, Pocket, Face}.
    std::vector<Variant> chosen(std::initializer_list<int32_t> positions) {
        std::vector<Variant> list{Variant()};
        for (int32_t p : positions)
            list.emplace_back(op(p));
        return list;
    }
    // During output each operation carries a parameter the add-in put there.
    void BeforeClfileOutput(const korven::Ref<korven::IOperation> &o) override {
        // The parameter added here is in place while this operation is written, so its output
        // carries "(4412 4412 = 7)".
        events.push_back("before " + o->Name());
        o->Technology()->Add(4412, 2, "4412");
        o->Technology()->Item(Variant("4412"))->setValue(Variant(7));
    }
    void AfterClfileOutput(const korven::Ref<korven::IOperation> &o) override {
        events.push_back("after " + o->Name());
        // Removing it again leaves no 4412 on any operation once Run is over.
        o->Technology()->Remove(Variant(4412));
    }
};

TEST_F(NcCode, RunWritesTheChosenOperationsAsTheyStandDuringOutput) {
    auto nc = doc->NCCode();
    nc->SelectOperations(chosen({3, 1}));
    // The post path has a doubled separator; the run still finds mill.pst, and the header names it
    // without its folder.
    nc->Run("C:\\Korven\\Post\\\\mill.pst", "C:\\Korven\\NC\\Part1_T1.nc", Variant(0));
    EXPECT_EQ(events, (std::vector<std::string>{"before Pocket", "after Pocket", "before Face",
                                                "after Face"}));
    const std::string text = machine.read("C:\\Korven\\NC\\Part1_T1.nc");
    // Output numbers follow the chosen order, so Pocket, third in the document, is OPERATION 1;
    // the document name is Part1 without .prj.
    EXPECT_EQ(text.find("%\n(POST mill.pst)\n(DOCUMENT Part1)\n(OPERATION 1 Pocket)"), 0u) << text;
    EXPECT_NE(text.find("(OPERATION 2 Face)"), std::string::npos);
    EXPECT_EQ(text.find("Drill"), std::string::npos);
    EXPECT_NE(text.find("(4412 4412 = 7)"), std::string::npos);
    // operations[0] is Face in document order; the after-event has taken its parameter out again.
    EXPECT_FALSE(doc->data().operations[0].technology.find(4412));
    EXPECT_EQ(host->writtenFiles().back(), "C:\\Korven\\NC\\Part1_T1.nc");

    // SelectAllOperations replaces the earlier choice: three operations, two events each.
    events.clear();
    nc->SelectAllOperations();
    nc->Run("C:\\Korven\\Post\\mill.pst", "C:\\Korven\\NC\\all.nc");
    EXPECT_EQ(events.size(), 6u);
}

TEST_F(NcCode, RunRefusesAMissingPostAnEmptyPathAndNothingChosen) {
    auto nc = doc->NCCode();
    EXPECT_THROW(nc->Run("C:\\Korven\\Post\\mill.pst", "C:\\Korven\\NC\\a.nc"),
                 korven::HostError); // nothing chosen
    nc->SelectOperations(chosen({1}));
    EXPECT_THROW(nc->Run("C:\\Korven\\Post\\none.pst", "C:\\Korven\\NC\\a.nc"), korven::HostError);
    EXPECT_THROW(nc->Run("C:\\Korven\\Post\\mill.pst", ""), korven::HostError);
    // A name in place of an operation object is refused when selecting.
    EXPECT_THROW(nc->SelectOperations({Variant(), Variant("Face")}), korven::HostError);
    // No refused run raised an event or wrote a file.
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(host->writtenFiles().empty());
    // failOn makes the named host call fail, so a run that would otherwise succeed throws.
    host->core().failOn("INCCode.Run");
    EXPECT_THROW(nc->Run("C:\\Korven\\Post\\mill.pst", "C:\\Korven\\NC\\a.nc"), korven::HostError);
}

// Operations join and leave the current group through IGraphicObject.Grouped.
TEST_F(NcCode, OperationsAreGroupedAsDrawnObjects) {
    auto face = std::dynamic_pointer_cast<korven::IGraphicObject>(op(1));
    EXPECT_FALSE(face->Grouped());
    face->setGrouped(true);
    EXPECT_TRUE(face->Grouped());
    // Grouping puts the operation's key into the document's selection.
    EXPECT_EQ(doc->selection(), std::vector<int32_t>{face->Key()});
    face->setGrouped(false);
    EXPECT_TRUE(doc->selection().empty());
}

TEST_F(NcCode, DocumentAndFeaturesGiveWhatThePostValuesRead) {
    const char *json = R"({"machineType": 1,
      "partProperties": [{"name": "TLQ_PartName", "type": 8, "value": "Shaft"}],
      "summary": {"author": "Ann", "company": "Olvek", "title": "T", "notes": "N"},
      "operations": [{"key": 1, "name": "Rough", "measure": 2.5,
                      "technology": {"type": 100, "parameters": []}}],
      "graphics": [{"key": 2, "type": 7, "name": "Holes", "points": [[0,0,0]], "diameter": 10}],
      "machineSetup": {"type": 2, "lathe": {"properties": [], "programName": "P",
          "programs": ["O1", "O2"], "spindles": [0, 1],
          "spindleAngles": [1.5]}}})";
    auto lathe = host->openDocumentText(json, "C:\\Korven\\Parts\\Shaft.rev.prj");
    // Both extensions stay in the name.
    EXPECT_EQ(lathe->Name(), "Shaft.rev.prj");
    EXPECT_EQ(lathe->Properties()->Item(Variant("TLQ_PartName"))->Value().asText(), "Shaft");
    EXPECT_EQ(lathe->SummaryInfo()->Company(), "Olvek");
    EXPECT_EQ(lathe->Operations()->Item(Variant(1))->Measure(), 2.5);
    EXPECT_EQ(lathe->PtopFeatures()->Item(Variant(1))->Diameter(), 10);
    auto setup = lathe->LatheMachineSetup();
    EXPECT_EQ(setup->ProgramName(), "P");
    // Renaming program 2 writes through to the document data, replacing O2.
    setup->Programs()->Item(Variant(2))->setName("Shaft");
    EXPECT_EQ(lathe->data().latheSetup.programs, (std::vector<std::string>{"O1", "Shaft"}));
    EXPECT_EQ(setup->Spindles()->Item(Variant(1))->Angle(), 1.5);
    // Two spindles but only one angle in the JSON: the second spindle reads 0.
    EXPECT_EQ(setup->Spindles()->Item(Variant(2))->Angle(), 0);
    EXPECT_EQ(host->ApplicationMode(), 1);
    const std::string saved = hostsim::documentToJson(lathe->data());
    for (const char *key : {"\"partProperties\"", "\"summary\"", "\"measure\"", "\"diameter\"",
                            "\"programs\"", "\"spindleAngles\""})
        EXPECT_NE(saved.find(key), std::string::npos) << key;
    EXPECT_TRUE(lathe->data().warnings.empty())
        << (lathe->data().warnings.empty() ? "" : lathe->data().warnings.front());
}

} // namespace

namespace {

// The document's own properties are the add-in's place for a mark kept with the document: one
// added by code keeps its value and flags through a save and a load, and an undo takes it back
// with the edit block that made or changed it, and only with that one.
TEST_F(NcCode, ADocumentsOwnPropertyIsSavedLoadedAndUndoneWithItsEdit) {
    auto lathe = host->openDocumentText(R"({"machineType": 1})", "C:\\Korven\\Parts\\Mark.prj");
    auto added =
        lathe->Properties()->Add("Mark", "Mark", korven::krvPropertyTypeString, Variant("3:G54"));
    added->setReadOnly(true);
    added->setVisible(false);
    auto value = [&] {
        auto p = host->document()->Properties()->ItemOrNothing(Variant("Mark"));
        return p ? p->Value().asText() : std::string("<none>");
    };

    lathe->BeginTransaction();
    lathe->Properties()->Item(Variant("Mark"))->setValue(Variant("3:G54 2:T1"));
    lathe->EndTransaction(true);
    EXPECT_EQ(value(), "3:G54 2:T1");
    // Saved after the edit and before the undo, so the file holds "3:G54 2:T1".
    host->saveDocument();
    ASSERT_TRUE(lathe->undo());
    EXPECT_EQ(value(), "3:G54");
    EXPECT_FALSE(lathe->undo()); // added outside a block: no undo step of its own
    EXPECT_EQ(value(), "3:G54");

    // The reload shows the saved value, not the undone one, along with the type and flags set by
    // code.
    auto loaded = host->openDocument("C:\\Korven\\Parts\\Mark.prj");
    EXPECT_EQ(value(), "3:G54 2:T1");
    auto mark = loaded->Properties()->Item(Variant("Mark"));
    EXPECT_EQ(mark->Type(), korven::krvPropertyTypeString);
    EXPECT_TRUE(mark->ReadOnly());
    EXPECT_FALSE(mark->Visible());

    loaded->BeginTransaction();
    loaded->Properties()->Remove(Variant("Mark"));
    loaded->EndTransaction(true);
    EXPECT_EQ(value(), "<none>");
    // Undoing the removal block restores the property with the value it had.
    ASSERT_TRUE(loaded->undo());
    EXPECT_EQ(value(), "3:G54 2:T1");
}

} // namespace
