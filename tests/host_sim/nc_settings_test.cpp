// The NC settings of the machine setups, the host's folders, the document's unit and the post
// compiler.
#include "host_sim/document_data.h"
#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_classes.h"
#include "korven/machine_setup.h"
#include "korven/nc_settings.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace korven;

namespace {

class NcSettings : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
};

TEST_F(NcSettings, EachSetupKeepsItsEntriesThroughSaving) {
    // The lathe setup has two entries, the mill setup none at all, and the other setup one entry
    // with an empty post list.
    const std::string json = R"({
  "machineType": 1,
  "machineSetup": {
    "type": 2,
    "mill": { "properties": [] },
    "lathe": {
      "properties": [],
      "ncSettings": [
        { "postFiles": ["Lathe.asc", "Lathe.kcm"], "active": false },
        { "postFiles": ["Sub.pst"], "active": true, "outputDirectory": "<DocumentDirectory>",
          "fileName": "<DocumentName>", "fileExtension": "nc" }
      ]
    },
    "other": { "properties": [], "ncSettings": [ { "postFiles": [] } ] }
  }
})";
    auto doc = host->openDocumentText(json, "C:\\Korven\\Parts\\lathe.json");
    // Read through the active document, which is the one just opened.
    auto lathe = host->ActiveDocument()->LatheMachineSetup()->NcSettingsList();
    ASSERT_EQ(lathe->Count(), 2);
    EXPECT_EQ(lathe->Item(1)->PostFiles(), (std::vector<std::string>{"Lathe.asc", "Lathe.kcm"}));
    EXPECT_FALSE(lathe->Item(1)->Active());
    auto second = lathe->Item(2);
    EXPECT_TRUE(second->Active());
    EXPECT_EQ(second->OutputDirectory(), "<DocumentDirectory>");
    EXPECT_EQ(second->FileName(), "<DocumentName>");
    EXPECT_EQ(second->FileExtension(), "nc");
    // Entries count from 1; 0 and anything past the count are refused.
    EXPECT_THROW(lathe->Item(3), HostError);
    EXPECT_THROW(lathe->Item(0), HostError);
    EXPECT_EQ(host->ActiveDocument()->MillMachineSetup()->NcSettingsList()->Count(), 0);
    auto other = host->ActiveDocument()->OtherMachineSetup()->NcSettingsList();
    ASSERT_EQ(other->Count(), 1);
    EXPECT_TRUE(other->Item(1)->PostFiles().empty());

    // A save and a reload keep the entries; index 1 of the vector is the second, active entry.
    const auto reloaded = hostsim::documentFromJson(hostsim::documentToJson(doc->data()));
    ASSERT_EQ(reloaded.latheSetup.ncSettings.size(), 2u);
    EXPECT_EQ(reloaded.latheSetup.ncSettings[1].fileExtension, "nc");
    EXPECT_TRUE(reloaded.latheSetup.ncSettings[1].active);
    EXPECT_EQ(reloaded.otherSetup.ncSettings.size(), 1u);
}

TEST_F(NcSettings, MalformedEntriesAreRefusedWithTheirPlace) {
    // Three faults: a number among the post files, text for active, and an object where a list
    // belongs.
    const char *bad[] = {
        R"({"machineSetup": {"mill": {"ncSettings": [ {"postFiles": [3]} ]}}})",
        R"({"machineSetup": {"mill": {"ncSettings": [ {"active": "yes"} ]}}})",
        R"({"machineSetup": {"mill": {"ncSettings": {"postFiles": []}}}})",
    };
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        try {
            hostsim::documentFromJson(text);
            ADD_FAILURE() << "accepted";
        } catch (const HostError &e) {
            // Each error names the path of the list the fault was found in.
            EXPECT_NE(e.description().find("machineSetup.mill.ncSettings"), std::string::npos)
                << e.description();
        }
    }
}

TEST_F(NcSettings, FoldersUnitAndAnEntryThatIsGone) {
    hostsim::DocumentData d;
    d.unit = krvUnitInch;
    // One active mill entry with Mill.pst and three empty texts.
    d.millSetup.ncSettings.push_back({{"Mill.pst"}, true, "", "", ""});
    auto doc = host->openDocumentData(d, "C:\\Korven\\Parts\\inch.json");
    auto config = host->Configuration();
    // The default folders end with a separator.
    EXPECT_EQ(config->FileDir(krvFileTypePostProcessor), "C:\\Korven\\Post\\");
    EXPECT_EQ(config->FileDir(krvFileTypeNCcode), "C:\\Korven\\NC\\");
    EXPECT_THROW(config->FileDir(13), HostError); // kinds 0 to 12 are known
    // setNcFolder changes what FileDir answers for NC code.
    host->setNcFolder("D:\\Out\\");
    EXPECT_EQ(config->FileDir(krvFileTypeNCcode), "D:\\Out\\");
    EXPECT_EQ(host->ActiveDocument()->Unit(), krvUnitInch);

    // The entry reads the document data each time, so once that list is emptied, the entry fetched
    // before it is refused.
    auto entry = host->ActiveDocument()->MillMachineSetup()->NcSettingsList()->Item(1);
    doc->data().millSetup.ncSettings.clear();
    EXPECT_THROW(entry->PostFiles(), HostError);
}

TEST_F(NcSettings, ThePostCompilerDropsCommentsToTheLineEnd) {
    // The source mixes \r\n and \n endings, a lone # and ## in several places.
    machine.write("C:\\Korven\\Post\\Mill.asc",
                  "A ++x++ ## comment ++y++\r\nB##\nC # one\r\n##\r\nD");
    auto compiler = createObject<IPostCompiler>(kClassPostCompiler);
    compiler->Compile("C:\\Korven\\Post\\Mill.asc", "C:\\Korven\\Mill.pst");
    // ## and everything after it up to the line end is dropped, while the space before it, the
    // line endings and a single # stay: "A ++x++ ## comment ++y++\r\n" becomes "A ++x++ \r\n".
    EXPECT_EQ(machine.read("C:\\Korven\\Mill.pst"), "A ++x++ \r\nB\nC # one\r\n\r\nD");
    // The compile call is logged with both paths quoted.
    EXPECT_NE(std::find(host->core().calls().begin(), host->core().calls().end(),
                        "IPostCompiler.Compile(\"C:\\Korven\\Post\\Mill.asc\", "
                        "\"C:\\Korven\\Mill.pst\")"),
              host->core().calls().end());

    EXPECT_THROW(compiler->Compile("C:\\Korven\\Post\\Missing.asc", "C:\\Korven\\Missing.pst"),
                 HostError);
    // A failed compile leaves no output file behind.
    EXPECT_FALSE(std::filesystem::exists(machine.real("C:\\Korven\\Missing.pst")));
    // A target folder that does not exist is refused.
    EXPECT_THROW(compiler->Compile("C:\\Korven\\Post\\Mill.asc", "C:\\Korven\\NoFolder\\M.pst"),
                 HostError);
    host->core().failOn("IPostCompiler.Compile");
    EXPECT_THROW(compiler->Compile("C:\\Korven\\Post\\Mill.asc", "C:\\Korven\\Mill.pst"),
                 HostError);
    // Failing the object's creation makes createObject throw before any compile.
    host->core().failOn("new Korven.PostCompiler");
    EXPECT_THROW(createObject<IPostCompiler>(kClassPostCompiler), HostError);
}

} // namespace
