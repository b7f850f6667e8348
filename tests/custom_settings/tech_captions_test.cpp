// The post's custom parameters on the technology pages: captions, hiding, the key priority and
// the parameters that the definitions add.
#include "tests/custom_settings/definitions_fixture.h"

#include "host_sim/document.h"
#include "host_sim/technology.h"
#include "korven/document.h"
#include "korven/host_error.h"
#include "korven/operations.h"
#include "shell/connect.h"

namespace cstest {
namespace {

using hostsim::TechnologyData;
using korven::Variant;

// Each open writes the post file from the text lines and blocks, opens a document that uses it,
// and creates a new captions object for that document.
class TechCaptions : public DefinitionsTest {
protected:
    std::vector<std::string> blocks;
    std::unique_ptr<olvek::clsCustomTechCaptionsPP> captions;

    // Writes the post with the texts 40 to 49 ("Text 40" ...) and the blocks, and opens a
    // document that uses it with these operation technologies and tools.
    void open(std::vector<TechnologyData> operations, std::vector<TechnologyData> tools = {}) {
        // Each line is one block wrapped in "++" and ended with CRLF. Block "Lang40|Text 40"
        // provides text 40 for the OPSETs to reference.
        std::string post;
        for (int id = 40; id <= 49; ++id)
            post += "++Lang" + std::to_string(id) + "|Text " + std::to_string(id) + "++\r\n";
        for (const auto &b : blocks)
            post += "++" + b + "++\r\n";
        machine.write("C:\\Korven\\Post\\P.pst", post);
        support::DocumentBuilder b;
        b.data.millSetup.ncSettings = {{{"P.pst"}, true, "", "", ""}};
        for (auto &t : operations)
            b.data.addOperation("Op", std::move(t));
        for (auto &t : tools)
            b.data.machineModel.tools.push_back({"T", 1, 0, std::move(t)});
        openDocument(b);
        captions = std::make_unique<olvek::clsCustomTechCaptionsPP>();
    }
    // A missing parameter throws with its number, so the test fails on that number instead of
    // reading a null.
    const hostsim::TechParameter &p(const TechnologyData &t, int32_t number) {
        const auto *found = t.find(number);
        if (!found)
            throw std::runtime_error("no parameter " + std::to_string(number));
        return *found;
    }
    // The visible parameters of a range, with their captions.
    std::vector<std::string> visible(const TechnologyData &t, int32_t from, int32_t to) {
        // Lists "number caption" for each visible parameter in the range, in the technology's
        // order.
        std::vector<std::string> result;
        for (const auto &q : t.parameters)
            if (q.number >= from && q.number <= to && !q.hidden)
                result.push_back(std::to_string(q.number) + " " + q.shownCaption());
        return result;
    }
};

// Custom n of the operation range is parameter 630+n: Custom3 shows as 633 "Text 40" and Custom7
// as 637 "Text 41". The other 38 of 631 to 670 are hidden.
TEST_F(TechCaptions, DefinedNumbersShowAndTheRestOfTheRangeHides) {
    blocks = {"OPSET|Custom3|283|40|R|0", "OPSET|Custom7|283 ALL|41|R|0"};
    open({hostsim::standardTechnology(283), hostsim::standardTechnology(283)});
    utility().edit(technology(1));
    EXPECT_EQ(visible(data(1), 631, 670), (std::vector<std::string>{"633 Text 40", "637 Text 41"}));
    // The range 1800 to 1809 stays fully visible, with numbered CLText captions.
    EXPECT_EQ(visible(data(1), 1800, 1809).size(), 10u);
    EXPECT_EQ(p(data(1), 1805).shownCaption(), "CLText6");

    // Without any OPSET of the range every parameter shows its numbered caption.
    blocks = {"OPSET|Custom3|1|40|R|0"};
    open({hostsim::standardTechnology(283)});
    // Hidden beforehand, this parameter is shown again, which makes the count 40.
    data(1).parameters[5].hidden = true;
    utility().edit(technology(1));
    const auto shown = visible(data(1), 631, 670);
    ASSERT_EQ(shown.size(), 40u);
    EXPECT_EQ(shown.front(), "631 CL1");
    EXPECT_EQ(shown.back(), "670 CL40");
}

TEST_F(TechCaptions, TheMostSpecificKeyWinsWhateverTheOrder) {
    // The keys run from the general to the specific. The subtype key "173_2" is chosen by the
    // value 2 of parameter 211.
    blocks = {"OPSET|Custom1|ALL|41|R|0", "OPSET|Custom1|173|42|R|0", "OPSET|Custom1|173_2|43|R|0"};
    auto t = hostsim::standardTechnology(173);
    t.parameters[0].value = Variant(int32_t{2}); // 211
    open({t});
    utility().edit(technology(1));
    EXPECT_EQ(p(data(1), 631).shownCaption(), "Text 43");
    // There is no "173_3" block, so value 3 falls back to the type key 173.
    utility().modify(technology(1), 211, Variant(int32_t{3}));
    EXPECT_EQ(p(data(1), 631).shownCaption(), "Text 42");

    // A subtype technology without its variant parameter goes by its type.
    auto without = hostsim::standardTechnology(173);
    // Removes parameter 211, so the subtype cannot be read.
    without.parameters.erase(without.parameters.begin());
    open({without});
    utility().edit(technology(1));
    EXPECT_TRUE(host->core().errors().empty());
    EXPECT_EQ(p(data(1), 631).shownCaption(), "Text 42");
}

TEST_F(TechCaptions, StandardCaptionsAndThePatternList) {
    // Caption214 lists texts 44 and 45, indexed by the parameter's value.
    blocks = {"OPSET|Caption214|ALL|40|I|0|44,45", "OPSET|Caption221|ALL|46|R|0",
              "OPSET|Custom1|ALL|41|R|0"};
    auto t = hostsim::standardTechnology(1);
    t.parameters[3].caption = "Changed"; // 498
    open({t});
    utility().edit(technology(1));
    // 498 gets its standard caption back even though the technology changed it.
    EXPECT_EQ(p(data(1), 498).shownCaption(), "Tool ID");
    EXPECT_EQ(p(data(1), 221).shownCaption(), "Text 46");
    EXPECT_EQ(p(data(1), 214).shownCaption(), "Text 44") << "value 0 takes the first text";
    utility().modify(technology(1), 214, Variant(int32_t{1}));
    EXPECT_EQ(p(data(1), 214).shownCaption(), "Text 45");
    utility().modify(technology(1), 214, Variant(int32_t{5}));
    EXPECT_EQ(p(data(1), 214).shownCaption(), "Text 40") << "past the list: the OPSET's caption";
}

TEST_F(TechCaptions, ToolsMatchTheirTypeOrToolNeverAll) {
    // Tools match TOOL keys only. Custom2 of the tool range is 1752, while the ALL block for
    // Custom3 leaves the tool untouched.
    blocks = {"OPSET|Custom2|TOOL|40|R|0", "OPSET|Custom3|ALL|41|R|0",
              "OPSET|AddCust4450|TOOL ALL|42|R|0"};
    open({}, {hostsim::standardTechnology(1001)});
    utility().edit(tool(1));
    const auto &t = host->document()->data().machineModel.tools[0].technology;
    EXPECT_EQ(visible(t, 1751, 1760), (std::vector<std::string>{"1752 Text 40"}));
    EXPECT_FALSE(t.find(4450)) << "tools get no added parameters";
}

TEST_F(TechCaptions, AddedParametersKeepTheirValueAndFollowTheDefinition) {
    blocks = {"OPSET|AddCust4445|ALL|40|R|0", "OPSET|AddCust4446|ALL|41|O|1",
              "OPSET|AddCust4960|ALL|42|I|7", "OPSET|AddCust4444|ALL|43|S|abc",
              "OPSET|AddCust4997|ALL|44|O|1"};
    auto t = hostsim::standardTechnology(1);
    // An existing 4445 held as a whole-number parameter with text "12,5". The add must retype it
    // and keep its value as 12.5.
    hostsim::TechParameter old(4445, "", Variant("12,5"));
    old.caption = "Old";
    old.type = 3;
    t.parameters.push_back(old);
    open({t});
    // Clears the call log, so only the Add calls of AddNotExistingCL are counted.
    host->core().clearCalls();
    captions->AddNotExistingCL();
    const auto &d = data(1);
    EXPECT_EQ(p(d, 4445).type, 2);
    EXPECT_EQ(p(d, 4445).shownCaption(), "Text 40");
    EXPECT_EQ(p(d, 4445).value, Variant(12.5));
    EXPECT_EQ(p(d, 4445).mode, 1);
    EXPECT_EQ(p(d, 4446).type, 4);
    EXPECT_EQ(p(d, 4446).value, Variant(true)) << "an on/off value is a Boolean";
    // Whole-number code 4960 becomes text "7", and on/off 4997 becomes text "True". From 4950 on,
    // the mode is 0 instead of 1.
    EXPECT_EQ(p(d, 4960).type, 3) << "codes from 4950 are texts";
    EXPECT_EQ(p(d, 4960).value, Variant("7"));
    EXPECT_EQ(p(d, 4960).mode, 0);
    EXPECT_EQ(p(d, 4444).value, Variant("abc"));
    EXPECT_EQ(p(d, 4997).value, Variant("True"));
    std::vector<std::string> adds;
    for (const auto &c : host->core().calls())
        if (c.rfind("ITechnology.Add(", 0) == 0)
            adds.push_back(c.substr(16, 4));
    EXPECT_EQ(adds, (std::vector<std::string>{"4446", "4445", "4444", "4960", "4997"}));

    // A post without OPSETs reloads the collections and adds nothing.
    blocks = {"Group1|0|G", "MSS1|R|R|1|40|0"};
    open({hostsim::standardTechnology(1)});
    captions->AddNotExistingCL();
    // MSS1 being present proves the collections were reloaded from the new post.
    EXPECT_TRUE(olvek::gCustomSettings->Contains("MSS1"));
    EXPECT_EQ(data(1).parameters.size(), hostsim::standardTechnology(1).parameters.size());
}

// An on/off value that the host gives back as a Boolean survives every later reload: the
// technology page opened again, the next NC output.
TEST_F(TechCaptions, OnOffValuesSurviveBeingAddedAgain) {
    blocks = {"OPSET|AddCust4446|ALL|41|O|1", "OPSET|AddCust4447|ALL|41|O|0",
              "OPSET|AddCust4996|ALL|44|O|1", "OPSET|AddCust4997|ALL|44|O|0"};
    open({hostsim::standardTechnology(1)});
    const struct {
        int32_t code;
        Variant value;
    } cases[] = {{4446, Variant(true)},
                 {4447, Variant(false)},
                 {4996, Variant("True")},
                 {4997, Variant("False")}};
    // Passes 1 and 3 add again and pass 2 reopens the page. Codes below 4950 must stay Booleans,
    // and codes from 4950 on must stay texts.
    for (int reload = 1; reload <= 3; ++reload) {
        if (reload == 2)
            utility().edit(technology(1));
        else
            captions->AddNotExistingCL();
        for (const auto &c : cases)
            EXPECT_EQ(p(data(1), c.code).value, c.value) << c.code << " after reload " << reload;
    }
}

TEST_F(TechCaptions, NothingAfterShutdownOrOnAVendorSetup) {
    blocks = {"OPSET|Custom1|ALL|41|R|0"};
    open({hostsim::standardTechnology(1)});
    utility().edit(technology(1));
    // After shutdown the OPSETs are released, and a later modify neither reports errors nor resets
    // the edited caption.
    utility().shutdown();
    EXPECT_FALSE(olvek::gOpSets);
    data(1).parameters[4].caption = "Edited";
    utility().modify(technology(1), 211, Variant(int32_t{1}));
    EXPECT_TRUE(host->core().errors().empty());
    EXPECT_EQ(p(data(1), 631).shownCaption(), "Edited");

    // The vendor setup is the document's own: its page is left alone.
    host->document()->data().millSetup.components = {"Base", "MachineCover_Left"};
    utility().edit(technology(1));
    EXPECT_FALSE(olvek::gOpSets);
    EXPECT_EQ(p(data(1), 631).shownCaption(), "Edited");
}

// What the last host command found on another document does not silence this one's page.
TEST_F(TechCaptions, AVendorSetupFoundOnAnotherDocumentLeavesThisOneCaptioned) {
    blocks = {"OPSET|Custom1|ALL|41|R|0"};
    open({hostsim::standardTechnology(1)});
    // Set as if a host command had found a vendor setup on another document. The edit checks this
    // document and still captions it.
    olvek::gVendorMachineSetup = true;
    utility().edit(technology(1));
    EXPECT_TRUE(olvek::gOpSets);
    EXPECT_EQ(p(data(1), 631).shownCaption(), "Text 41");
}

TEST_F(TechCaptions, FailingHostCallsReachTheHost) {
    blocks = {"OPSET|Custom1|ALL|41|R|0"};
    open({hostsim::standardTechnology(1)});
    // During edit the failure is caught and reported to the host as one error. The direct call
    // below lets the HostError through.
    host->core().failOn("ITechnologyUtility.DefaultTechnology");
    utility().edit(technology(1));
    ASSERT_EQ(host->core().errors().size(), 1u);
    EXPECT_THROW(captions->SetStandardCaptions(technology(1)), korven::HostError);
}

} // namespace
} // namespace cstest
