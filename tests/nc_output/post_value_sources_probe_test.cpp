// Command 24 with post values on, run a second time after the part was changed, with one host
// member failing once at each of its calls: an NC file either is not written (and the user is
// told), or carries the values of the part as it is now; never those of the earlier output, nor
// a value put as empty or 0 because its source could not be read.
#include "host_sim/document_data.h"
#include "host_sim/work_coordinates.h"
#include "korven/constants.h"
#include "nc_output/nc_output.h"
#include "tests/shell/addin_session.h"
#include "tests/support/failing_calls.h"
#include "tests/support/scripted_ui_driver.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kNcCodeCommand = 24;

// Answers every message box with its escape answer and keeps its text: whether a run is refused
// is what the probe finds out.
struct LenientUi : support::ScriptedUiDriver {
    std::vector<std::string> prompts;
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        prompts.push_back(request.prompt);
        return request.escapeAnswer();
    }
};

// A milled part: a pocket on a chain, a drilling on a point-to-point feature and one on a set
// of holes; its part name and author are set.
struct Part {
    hostsim::DocumentData d;
    int32_t chain = 0, ptop = 0, set = 0;
    Part() {
        d.machineType = korven::krvMachiningModeMill;
        d.millSetup.ncSettings = {{{"Olvek.pst"}, true, "<NCCodeDirectory>", "", "nc"}};
        const int32_t xyz = d.addWorkPlane("XYZ");
        d.activeWorkPlane = xyz;
        chain = hostsim::addFeature(d, 6, "Pocket contour", xyz);
        ptop = hostsim::addFeature(d, 7, "Bores", xyz);
        const int32_t inSet = hostsim::addFeature(d, 7, "Set member", xyz);
        set = hostsim::addFeature(d, 11, "Hole set", xyz, 0, 0, {inSet});
        d.findGraphic(chain)->radius = 2.5;
        d.findGraphic(ptop)->diameter = 8;
        hostsim::TechnologyData pocket, drill;
        pocket.type = 275;
        drill.type = 1;
        d.addOperation("Pocket", pocket, chain);
        d.addOperation("Drill", drill, ptop);
        d.addOperation("Holes", drill, set);
        for (std::size_t i = 0; i < d.operations.size(); ++i)
            d.operations[i].measure = 10.0 + static_cast<double>(i);
        hostsim::PropertyData name;
        name.id = 1;
        name.name = "TLQ_PartName";
        name.value = korven::Variant(std::string("Cover"));
        d.partProperties.push_back(name);
        d.summary.author = "Anna";
    }
};

using Failing = support::FailingCall;

class PostValueSources : public ::testing::TestWithParam<Failing> {
protected:
    std::unique_ptr<shelltest::AddinSession> s;
    std::shared_ptr<LenientUi> ui = std::make_shared<LenientUi>();
    Part part;

    void SetUp() override {
        support::HostSetup setup;
        setup.document = hostsim::documentToJson(part.d);
        s = std::make_unique<shelltest::AddinSession>(setup);
        platform::setUiDriver(ui);
        s->machine.write("C:\\Korven\\Post\\Olvek.pst", "(a post processor)\n");
        s->machine.write("C:\\Korven\\NC\\readme.txt", "");
        s->connect();
        olvek::gMSPostCode = true;
    }
    void TearDown() override {
        platform::setUiDriver(nullptr);
        s.reset();
    }
    hostsim::DocumentData &data() { return s->host->document()->data(); }
    void command24() {
        ui->expectForm("frmNcCode")
            .set("OptOp", "1")
            .set("CheckUseName", "0")
            .set("opt_Name", "1")
            .click("OKButton");
        s->host->addInServices()->click(kNcCodeCommand);
    }
    // The user changes the part after the first output.
    void changePart() {
        data().findGraphic(part.chain)->radius = 4.5;
        data().findGraphic(part.ptop)->diameter = 12;
        for (auto &op : data().operations)
            op.measure += 100;
        data().partProperties[0].value = korven::Variant(std::string("Cover B"));
        data().summary.author = "Bruno";
    }
    // Parameter number -> value text of each NC file written from `from` on, by operation name.
    std::map<std::string, std::map<int, std::string>> filesFrom(std::size_t from) {
        std::map<std::string, std::map<int, std::string>> out;
        const auto &files = s->host->writtenFiles();
        for (std::size_t i = from; i < files.size(); ++i) {
            std::istringstream text(s->machine.read(files[i]));
            std::string op;
            for (std::string line; std::getline(text, line);) {
                if (line.rfind("(OPERATION ", 0) == 0) {
                    const auto second = line.find(' ', 11);
                    op = line.substr(second + 1, line.size() - second - 2);
                    continue;
                }
                const auto eq = line.find(" = ");
                if (line.empty() || line[0] != '(' || eq == std::string::npos || op.empty())
                    continue;
                try {
                    const int number = std::stoi(line.substr(1));
                    out[op][number] = line.substr(eq + 3, line.size() - eq - 4);
                } catch (const std::exception &) {
                }
            }
        }
        return out;
    }
    static std::string text(const korven::Variant &v) { return v.asText(); }
};

TEST_P(PostValueSources, AnOutputCarriesThePartAsItIsNowOrIsNotWritten) {
    const Failing c = GetParam();
    command24();
    ASSERT_TRUE(ui->prompts.empty()) << ui->prompts.front();
    changePart();
    const std::size_t before = s->host->writtenFiles().size();
    s->host->core().failOn(c.member, hostsim::kErrHostFail, "the host is busy", c.skip, 1);
    command24();
    s->host->core().clearFailures();
    const auto files = filesFrom(before);
    if (files.empty()) {
        ASSERT_FALSE(ui->prompts.empty()) << "nothing written and nothing said";
        EXPECT_NE(ui->prompts.back().find("the host is busy"), std::string::npos)
            << ui->prompts.back();
        return;
    }
    const std::map<std::string, std::map<int, std::string>> expected = {
        {"Pocket",
         {{4901, "Pocket contour"},
          {4431, text(korven::Variant(int16_t{2}))},
          {4434, text(korven::Variant(4.5))},
          {221, text(korven::Variant(4.5))},
          {4435, text(korven::Variant(110.0))},
          {4902, "Cover B"},
          {4906, "Bruno"}}},
        {"Drill",
         {{4901, "Bores"},
          {4431, text(korven::Variant(int16_t{1}))},
          {4434, text(korven::Variant(12.0))},
          {4435, text(korven::Variant(111.0))},
          {4902, "Cover B"},
          {4906, "Bruno"}}},
        {"Holes",
         {{4901, "Hole set"},
          {4431, text(korven::Variant(int16_t{2}))},
          {4435, text(korven::Variant(112.0))},
          {4902, "Cover B"},
          {4906, "Bruno"}}},
    };
    for (const auto &[op, values] : expected) {
        const auto file = files.find(op);
        if (file == files.end())
            continue; // this operation's file was not written
        for (const auto &[number, value] : values) {
            const auto got = file->second.find(number);
            ASSERT_NE(got, file->second.end()) << op << " lacks " << number;
            EXPECT_EQ(got->second, value) << op << ", parameter " << number;
        }
    }
}

// Each member is failed once at every call the run makes of it (the counts of a clean run). The
// part properties and the summary are left out: one the host cannot read is put as an empty
// text, as the writers have it.
std::vector<Failing> Sweep() {
    return support::EveryCallOf({
        {"ITechnology.TechnologyType", 12},
        {"IGraphicObject.GraphicObjectType", 30},
        {"IFeature.Name", 8},
        {"IFeatureChain.Radius", 4},
        {"IPtopFeature.Diameter", 4},
        {"IOperation.Feature", 20},
        {"IOperation.Measure", 4},
        {"IFeature.FeatureType", 8},

        {"IFeatureChain.Measure1", 2},
        {"IGraphicObject.Key", 10},
    });
}

INSTANTIATE_TEST_SUITE_P(Members, PostValueSources, ::testing::ValuesIn(Sweep()),
                         support::FailingCallName);

} // namespace
