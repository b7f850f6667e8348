// Documents: edit blocks and undo, the document events, loading and saving.
#include "tests/host_sim/recorder.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include "korven/constants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

using namespace korven;
using hostsim_test::Recorder;

namespace {

const std::filesystem::path kExamples = std::filesystem::path(OLVEK_EXAMPLES_DIR);

// Reads in binary mode, so the saved copy and the example are compared byte for byte with no
// line-ending translation.
std::string readFile(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lists the operation names in collection order, so a test can check the whole collection in one
// comparison.
std::vector<std::string> names(IOperations &ops) {
    std::vector<std::string> result;
    for (const auto &op : items<IOperation>(ops))
        result.push_back(op->Name());
    return result;
}

// Each test starts from a mill document whose operations are "A" and "B". doc and ops are taken
// from the host once, at construction, so they keep pointing at that first document even after it
// is closed or replaced.
class Documents : public ::testing::Test {
protected:
    // Declared before host, so the temporary machine is built before the host and torn down after
    // it.
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host =
        support::makeHost({.document = support::millDocument({"A", "B"})});
    Ref<IDocument> doc = host->ActiveDocument();
    Ref<IOperations> ops = doc->Operations();
};

TEST_F(Documents, RolledBackEditBlockRestoresTheDocument) {
    auto a = ops->Item(1);
    // The edits go straight to the document data inside the block; the collection and the
    // operation object see them at once.
    doc->BeginTransaction();
    a->setRebuild(true);
    host->document()->data().addOperation("C");
    // Erasing the first operation leaves B, then the added C.
    host->document()->data().operations.erase(host->document()->data().operations.begin());
    EXPECT_EQ(names(*ops), (std::vector<std::string>{"B", "C"}));
    // Passing false rolls the block back: the list, the rebuild flag and the operation behind a
    // return to their state at BeginTransaction.
    doc->EndTransaction(false);

    EXPECT_EQ(names(*ops), (std::vector<std::string>{"A", "B"}));
    // The operation object held across the block sees the restored operation.
    EXPECT_EQ(a->Name(), "A");
    EXPECT_FALSE(a->Rebuild());
    // A rolled-back block records no undo step.
    EXPECT_EQ(host->document()->undoSteps(), 0u);
}

TEST_F(Documents, NestedBlocksAndUndoByCommand9000) {
    doc->BeginTransaction();
    host->document()->data().addOperation("C");
    doc->BeginTransaction();
    host->document()->data().addOperation("D");
    doc->EndTransaction(false); // only the inner block's change goes
    EXPECT_EQ(names(*ops), (std::vector<std::string>{"A", "B", "C"}));
    // Committing the outer block makes a single undo step that holds C only, since D went with the
    // inner rollback.
    doc->EndTransaction(true);
    EXPECT_EQ(host->document()->undoSteps(), 1u);

    // The recorder is bound to the application's events, so the undo shows up as a command run
    // numbered 9000 before and after.
    Recorder rec;
    EventBinding<IApplication, IApplicationEvents> binding(&rec);
    binding.bind(host);
    host->RunCommand(krvCommandUndo);
    EXPECT_EQ(rec.seen,
              (std::vector<std::string>{"BeforeCommandRun 9000", "AfterCommandRun 9000"}));
    EXPECT_EQ(names(*ops), (std::vector<std::string>{"A", "B"}));
    // Nothing more to undo: the command changes nothing.
    host->RunCommand(krvCommandUndo);
    EXPECT_EQ(names(*ops), (std::vector<std::string>{"A", "B"}));
}

// A change made outside any block is no undo step of its own; an undo gives back the document as
// it was when the block began, so a change made before the block stays. A tool whose work is to
// go with one undo opens its block before its first change.
TEST_F(Documents, UndoGivesBackTheStateAtTheBlocksBeginning) {
    // Made outside any block, this change is kept by the later undo and counts as no step.
    host->document()->data().addOperation("C");
    EXPECT_EQ(host->document()->undoSteps(), 0u);
    doc->BeginTransaction();
    host->document()->data().addOperation("D");
    doc->EndTransaction(true);
    ASSERT_EQ(host->document()->undoSteps(), 1u);
    host->RunCommand(krvCommandUndo);
    EXPECT_EQ(names(*ops), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(host->document()->undoSteps(), 0u);
}

TEST_F(Documents, RemovedOperationFailsAndEndWithoutBeginFails) {
    // b refers to the second operation. Removing that operation from the data makes b and any
    // index past the new count of 1 fail. Index 0 fails because items count from 1.
    auto b = ops->Item(2);
    host->document()->data().operations.pop_back();
    EXPECT_THROW(b->Name(), HostError);
    EXPECT_THROW(ops->Item(2), HostError);
    EXPECT_THROW(ops->Item(0), HostError);
    EXPECT_THROW(doc->EndTransaction(true), HostError);
}

TEST_F(Documents, LifecycleEventsInOrder) {
    Recorder rec;
    EventBinding<IApplication, IApplicationEvents> app(&rec);
    EventBinding<IDocument, IDocumentEvents> docEvents(&rec);
    // In the expected list, BeforeDocumentClose appears only for the first close, the one of doc,
    // which docEvents is bound to. Each later open records just the application's
    // AfterDocumentClose before its own open event.
    app.bind(host);
    docEvents.bind(doc);

    // Saving under a path also makes that path the document's full name.
    host->saveDocument("C:\\Korven\\Parts\\saved.json");
    EXPECT_EQ(doc->FullName(), "C:\\Korven\\Parts\\saved.json");
    host->printDocument();
    host->leftClick(1, 2, 3);
    host->newDocument();
    host->openTemplate("C:\\Korven\\Parts\\saved.json");
    host->openDocument("C:\\Korven\\Parts\\saved.json");
    host->quit();

    EXPECT_EQ(rec.seen, (std::vector<std::string>{
                            "BeforeDocumentSave", "AfterDocumentSave", "BeforeDocumentPrint",
                            "AfterDocumentPrint", "OnLeftMouseClick 1 2 3", "BeforeDocumentClose",
                            "AfterDocumentClose", "AfterNewDocumentOpen", "AfterDocumentClose",
                            "AfterTemplateOpen C:\\Korven\\Parts\\saved.json", "AfterDocumentClose",
                            "AfterDocumentOpen C:\\Korven\\Parts\\saved.json", "BeforeQuit"}));
}

TEST_F(Documents, ClosedDocumentFailsAndTemplateHasNoName) {
    // With no document active, references still held to the closed document and its collections
    // raise HostError.
    host->closeDocument();
    EXPECT_EQ(host->ActiveDocument(), nullptr);
    EXPECT_THROW(doc->MachineType(), HostError);
    EXPECT_THROW(ops->Count(), HostError);

    machine.write("C:\\Korven\\t.json", support::millDocument({"T"}));
    // A document made from a template has no file name, so saving it without a path is refused.
    auto made = host->openTemplate("C:\\Korven\\t.json");
    EXPECT_EQ(made->FullName(), "");
    EXPECT_EQ(made->MachineType(), krvMachiningModeMill);
    EXPECT_THROW(host->saveDocument(), HostError);
}

TEST(DocumentFiles, ExampleLoadsAndSavesBackIdentically) {
    support::TempMachine machine;
    auto host = support::makeHost();
    const auto example = kExamples / "milled_plate.json";
    auto doc = host->openDocument(example.string());
    EXPECT_EQ(doc->MachineType(), krvMachiningModeMill);
    // Items count from 1, so Item(3) is the last of the three operations.
    EXPECT_EQ(doc->Operations()->Count(), 3);
    EXPECT_EQ(doc->Operations()->Item(3)->Name(), "Engrave part number");

    const auto copy = machine.root() / "copy.json";
    host->saveDocument(copy.string());
    // Loading and then saving writes back exactly the example's bytes.
    EXPECT_EQ(readFile(copy), readFile(example));
}

TEST(DocumentFiles, UnknownSectionsSurviveAndKeysStayUnique) {
    // The first operation has no key and the second has key 7. The only other key, 9, lives in
    // "solids", a section the loader does not model.
    const std::string text = R"({"machineType": 1, "operations": [{"name": "Face"}, {"key": 7}],
        "solids": [{"key": 9, "kind": "box"}]})";
    hostsim::DocumentData data = hostsim::documentFromJson(text);
    EXPECT_EQ(data.machineType, 1);
    EXPECT_EQ(data.operations[1].key, 7);
    // The missing key becomes 10, one past 9. This shows that keys in sections kept as they stand
    // still count towards the next key.
    EXPECT_EQ(data.operations[0].key, 10); // after every key in the file, sections kept included
    const std::string saved = hostsim::documentToJson(data);
    EXPECT_EQ(hostsim::documentToJson(hostsim::documentFromJson(saved)), saved);
    // The unknown section is written back with its values, in the saver's "name": value spacing.
    EXPECT_NE(saved.find("\"kind\": \"box\""), std::string::npos);
}

// Every case must raise HostError whose text names both the problem and the path and carries none
// of the JSON library's own exception text. The document already open must also stay active.
TEST(DocumentFiles, BadFilesGiveAClearErrorAndKeepTheOpenDocument) {
    support::TempMachine machine;
    auto host = support::makeHost({.document = support::millDocument({"Kept"})});
    struct Case {
        const char *name;
        std::optional<std::string> text; // nothing: no file at all
        const char *message;
    } cases[] = {
        {"missing file", std::nullopt, "File not found"},
        {"not JSON", "{ machineType: 2", "not JSON"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"operations not a list", R"({"operations": {}})", "operations is not a list"},
        {"key of the wrong type", R"({"operations": [{"key": "x"}]})", "key is not a whole number"},
        {"parameter without number",
         R"({"operations": [{"technology": {"parameters": [{"value": 1}]}}]})", "has no number"},
        {"machine type out of range", R"({"machineType": 99999999999})", "out of range"},
        {"number beyond the reals", R"({"unit": 1e400})", "a number is out of range"},
        {"not UTF-8", "{\"operations\": [\n{\"name\": \"\xD8\"}]}", "not UTF-8 text (line 2)"},
        {"overlong UTF-8", "{\"x\": \"\xC0\xAF\"}", "not UTF-8 text"},
        {"nested in a kept section",
         "{\"kept\": " + std::string(20000, '[') + std::string(20000, ']') + "}", "nest deeper"},
        {"member key out of range", R"({"selectionSets": [{"members": [4294967297]}]})",
         "not a whole number"},
        {"plane without an axis",
         R"({"workPlanes": [{"name": "Flat", "u": [1, 0, 0], "v": [0, 0, 0], "w": [0, 0, 1]}]})",
         "workPlanes[0] \"Flat\": its axes"},
        {"plane with slanted axes",
         R"({"workPlanes": [{"name": "Skew", "u": [1, 0, 0], "v": [1, 1, 0], "w": [0, 0, 1]}]})",
         "workPlanes[0] \"Skew\": its axes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("C:\\Korven\\") + c.name + ".json";
        // The "missing file" case writes nothing, so opening meets no file at its path.
        if (c.text)
            machine.write(path, *c.text);
        try {
            host->openDocument(path);
            // Reached only when the bad file opened without raising.
            ADD_FAILURE() << "opened";
        } catch (const HostError &e) {
            EXPECT_NE(e.description().find(c.message), std::string::npos) << e.description();
            EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
            EXPECT_EQ(e.description().find("json.exception"), std::string::npos) << e.description();
        }
        // After each refusal, the earlier document with its "Kept" operation is still the active
        // one.
        EXPECT_EQ(host->ActiveDocument()->Operations()->Item(1)->Name(), "Kept");
    }
}

// The highest key a whole number can hold leaves no key after it: a new item is refused rather
// than given a negative key that would make the saved document unreadable.
TEST(DocumentFiles, NoKeyWrapsRoundToANegativeOne) {
    // 2147483647 is the largest 32-bit signed value, so no key is left after the second operation.
    hostsim::DocumentData data = hostsim::documentFromJson(
        R"({"operations": [{"key": 2147483646, "name": "A"}, {"key": 2147483647, "name": "B"}]})");
    // Both additions are refused rather than wrapping round, and the operation list keeps its two
    // entries.
    EXPECT_THROW(data.addOperation("C"), HostError);
    EXPECT_THROW(data.addLayer("L"), HostError);
    EXPECT_EQ(data.operations.size(), 2u);
    const std::string saved = hostsim::documentToJson(data);
    // A document that has used up its keys still saves and reloads to the same text.
    EXPECT_EQ(hostsim::documentToJson(hostsim::documentFromJson(saved)), saved);
    // Loading itself needs keys for custom properties: such a file is refused, not wrapped.
    EXPECT_THROW(hostsim::documentFromJson(R"({"graphics": [{"key": 2147483647, "type": 6,
        "properties": [{"name": "P", "type": 3, "value": 1}]}]})"),
                 HostError);
}

// A name the host cuts to 31 characters keeps whole characters, so the document still saves and
// loads.
TEST(DocumentFiles, NamesAreCutOnACharacterBoundary) {
    support::TempMachine machine;
    hostsim::DocumentData data;
    // The document gets one work plane, "Top", made active, before the host opens it.
    data.activeWorkPlane = data.addWorkPlane("Top");
    auto host = support::makeHost({.document = hostsim::documentToJson(data)});
    auto systems = host->ActiveDocument()->WorkCoordinates();
    // Thirty x's plus the two-byte Ø make 31 characters in 32 bytes, so "yz" is dropped and Ø
    // stays whole. The limit counts characters, not bytes.
    const std::string thirty(30, 'x');
    auto added = systems->Add(thirty + "\xC3\x98yz"); // ...Øyz
    EXPECT_EQ(added->Name(), thirty + "\xC3\x98");
    // Ø, thirty x's and "abc" are 34 characters. The last three are cut, leaving Ø and the thirty
    // x's.
    added->setName("\xC3\x98" + thirty + "abc");
    EXPECT_EQ(added->Name(), "\xC3\x98" + thirty);
    const auto copy = machine.root() / "cut.json";
    host->saveDocument(copy.string());
    // Reopening the saved copy shows that the cut name is valid text the loader accepts.
    auto reopened = host->openDocument(copy.string());
    EXPECT_EQ(reopened->WorkCoordinates()->Item(1)->Name(), "\xC3\x98" + thirty);
}

// What loading notices without refusing the document: a key used twice, named with both its
// owners, and keys it does not know inside the objects it reads (which are not kept).
TEST(DocumentFiles, RepeatedAndUnknownKeysAreNamed) {
    // Key 7 is held by both an operation and a layer. The warnings expected below list the unknown
    // keys first, then the clash, and the layer is moved to 8, one past the highest key in the
    // file.
    hostsim::DocumentData data = hostsim::documentFromJson(R"({
        "operations": [{"key": 7, "name": "Face", "speed": 3000}],
        "layers": [{"key": 7, "name": "Fixtures"}],
        "workPlanes": [{"key": 2, "name": "Top", "colour": "red"}]})");
    EXPECT_EQ(
        data.warnings,
        (std::vector<std::string>{
            "operations[0] has the unknown key \"speed\" (not kept)",
            "workPlanes[0] has the unknown key \"colour\" (not kept)",
            "key 7 is used by operation \"Face\" and by layer \"Fixtures\", which gets key 8"}));
    EXPECT_EQ(data.layers[0].key, 8);
    // The unknown "speed" value is left out of the saved text.
    EXPECT_EQ(hostsim::documentToJson(data).find("speed"), std::string::npos);
    // The examples hold nothing of the kind.
    for (const char *example : {"milled_plate.json", "wcs_milling.json", "mill_turn.json",
                                "stock_block.json", "stock_plate.json", "rechuck_lathe.json",
                                "fixture_change_mill.json", "multisprint_six_turrets.json"})
        EXPECT_TRUE(hostsim::documentFromJson(readFile(kExamples / example)).warnings.empty())
            << example;
}

} // namespace
