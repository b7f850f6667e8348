// Plunge-milling points: the spacing along each stretch of a toolpath, the end that earns a point
// of its own, the turn towards the operation's start, and a run that fails or is cancelled.
#include "chain_tools/chain_tools.h"
#include "chain_tools/plunge_mill.h"
#include "host_sim/application.h"
#include "korven/constants.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/selection.h"
#include "korven/simulation_parts.h"
#include "shell/globals.h"
#include "shell/texts.h"
#include "tests/chain_tools/chain_tool_fixture.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"
#include "tests/support/typed_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using hostsim::Xyz;

hostsim::ChainElement line(Xyz from, Xyz to) {
    hostsim::ChainElement e;
    e.start = from;
    e.end = to;
    return e;
}

struct Feature {
    std::string name;
    std::vector<Xyz> points;
};

class PlungeMillTest : public chaintest::ChainToolTest {
protected:
    int32_t operation = 0;

    // An operation whose toolpath starts at start (unless none) and moves along lines.
    void toolpath(std::optional<Xyz> start, const std::vector<std::pair<Xyz, Xyz>> &lines) {
        operation = b.operation("Pocket", b.rectangle("Contour", 0, 0, 50, 50));
        auto &records = b.data.operations.back().toolpath;
        if (start)
            records.push_back({korven::krvToolpathRecordStartPoint, {}, start});
        for (const auto &[from, to] : lines)
            records.push_back({korven::krvToolpathRecordLine1, line(from, to), {}});
        doc = host->openDocumentData(b.data, "C:\\Korven\\Parts\\part.json");
    }
    std::vector<Feature> features() {
        std::vector<Feature> result;
        auto all = doc->PtopFeatures();
        for (int32_t i = 1; i <= all->Count(); ++i) {
            auto f = all->Item(korven::Variant(i));
            Feature got{korven::query<korven::IFeature>(f)->Name(), {}};
            for (int32_t k = 1; k <= f->Count(); ++k) {
                auto p = f->Item(k);
                got.points.push_back({p->X(), p->Y(), p->Z()});
            }
            result.push_back(got);
        }
        return result;
    }
    void run(double spacing, const std::string &stem = "PlungeMill") {
        ui->expectPick(operation);
        olvek::CreatePlungePoints(spacing, stem);
    }
};

TEST_F(PlungeMillTest, PointsEverySpacingAndTheEndWhenEnoughIsLeft) {
    const struct {
        double length;
        std::vector<double> at;
    } cases[] = {
        {12, {0, 5, 10, 12}},
        {10, {0, 5, 10}},
        {10.005, {0, 5, 10}},
        {3, {0, 3}},
    };
    for (const auto &c : cases) {
        SetUp();
        b = support::DocumentBuilder();
        toolpath(Xyz{0, 0, 0}, {{{0, 0, 0}, {c.length, 0, 0}}});
        run(5);
        const auto got = features();
        ASSERT_EQ(got.size(), 1u) << c.length;
        std::vector<double> at;
        for (const auto &p : got[0].points)
            at.push_back(p.x);
        EXPECT_EQ(at, c.at) << c.length;
        EXPECT_EQ(got[0].name, "PlungeMill_1");
    }
}

// Two stretches that do not meet: one feature each; the one whose end lies nearer to the
// operation's start begins there.
TEST_F(PlungeMillTest, EachStretchGetsAFeatureTurnedTowardsTheStart) {
    toolpath(Xyz{12, 1, 0},
             {{{0, 0, 0}, {6, 0, 0}}, {{6, 0, 0}, {12, 0, 0}}, {{0, 20, 0}, {0, 28, 0}}});
    run(5, "");
    const auto got = features();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].name, "_1");
    EXPECT_EQ(got[0].points, (std::vector<Xyz>{{12, 0, 0}, {10, 0, 0}, {5, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(got[1].name, "_2");
    EXPECT_EQ(got[1].points, (std::vector<Xyz>{{0, 20, 0}, {0, 25, 0}, {0, 28, 0}}));
    // The rebuilt pieces, their chains and the set that carried them are gone, the features are
    // the group.
    EXPECT_EQ(doc->Segments()->Count(), 0);
    EXPECT_EQ(doc->FeatureChains()->Count(), 1); // the operation's own
    EXPECT_EQ(doc->Group()->Count(), 2);
    EXPECT_EQ(doc->SelectionSets()->Count(), 0);
    EXPECT_FALSE(host->Busy());
}

// The chains made from the toolpath go by key, since a name may also be a chain of the user's;
// a second run at once finds the set's name free again.
TEST_F(PlungeMillTest, ChainsGoByKeyAndASecondRunWorks) {
    toolpath(Xyz{0, 0, 0}, {{{0, 0, 0}, {12, 0, 0}}, {{0, 20, 0}, {0, 28, 0}}});
    run(5);
    run(5);
    EXPECT_EQ(features().size(), 4u);
    EXPECT_EQ(doc->FeatureChains()->Count(), 1);
    EXPECT_EQ(doc->SelectionSets()->Count(), 0);
    EXPECT_TRUE(host->core().errors().empty());
    int removed = 0;
    for (const auto &call : host->core().calls())
        if (call.rfind("IFeatureChains.Remove(", 0) == 0) {
            ++removed;
            const char first = call[std::string("IFeatureChains.Remove(").size()];
            EXPECT_TRUE(first >= '0' && first <= '9') << call;
        }
    EXPECT_EQ(removed, 4);
}

// Without a start record the distance test cannot be made: the run is taken back whole.
TEST_F(PlungeMillTest, AToolpathWithoutStartLeavesNothing) {
    toolpath(std::nullopt, {{{0, 0, 0}, {12, 0, 0}}});
    run(5);
    EXPECT_TRUE(features().empty());
    EXPECT_EQ(doc->Segments()->Count(), 0);
    EXPECT_EQ(doc->FeatureChains()->Count(), 1);
    EXPECT_FALSE(host->Busy());
    EXPECT_TRUE(host->core().errors().empty());
}

// A spacing far below the toolpath's length would never end (a sum of tiny spacings stops
// growing) or make millions of points: the run is refused with the limit named, and taken back.
TEST_F(PlungeMillTest, ASpacingGivingTooManyPointsIsRefused) {
    const std::string message = "Too many points for this spacing. The most one run makes is " +
                                std::to_string(olvek::kPlungeMaxPoints) + ".";
    for (const double spacing :
         {1e-20, 1e-6, 20.0 / static_cast<double>(olvek::kPlungeMaxPoints + 10)}) {
        SetUp();
        b = support::DocumentBuilder();
        toolpath(Xyz{0, 0, 0}, {{{0, 0, 0}, {20, 0, 0}}});
        ui->expectPick(operation);
        ui->expectMsgBox(platform::vbOK, message);
        olvek::CreatePlungePoints(spacing, "PlungeMill");
        EXPECT_TRUE(ui->allAnswered()) << spacing;
        EXPECT_TRUE(features().empty()) << spacing;
        EXPECT_EQ(doc->Segments()->Count(), 0);
        EXPECT_EQ(doc->FeatureChains()->Count(), 1);
        EXPECT_EQ(doc->SelectionSets()->Count(), 0);
        EXPECT_FALSE(host->Busy());
    }
}

// The points of all stretches count together.
TEST_F(PlungeMillTest, ThePointsOfEveryStretchCountTowardsTheLimit) {
    // Each stretch alone stays below the limit.
    const double spacing = 10.0 / static_cast<double>(olvek::kPlungeMaxPoints / 2 + 10);
    toolpath(Xyz{0, 0, 0}, {{{0, 0, 0}, {10, 0, 0}}, {{0, 20, 0}, {10, 20, 0}}});
    ui->expectPick(operation);
    ui->expectMsgBox(platform::vbOK,
                     "Too many points for this spacing. The most one run makes is " +
                         std::to_string(olvek::kPlungeMaxPoints) + ".");
    olvek::CreatePlungePoints(spacing, "PlungeMill");
    EXPECT_TRUE(features().empty());
}

TEST_F(PlungeMillTest, ACancelledPickChangesNothing) {
    toolpath(Xyz{0, 0, 0}, {{{0, 0, 0}, {12, 0, 0}}});
    ui->expectPickCancel();
    olvek::CreatePlungePoints(5, "PlungeMill");
    EXPECT_TRUE(features().empty());
    const auto &calls = host->core().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "IDocument.BeginTransaction"), 0);
}

// The dialog reads the spacing with a decimal comma and refuses what is not above 0.
TEST_F(PlungeMillTest, TheDialogReadsTheSpacingAndRefusesNone) {
    toolpath(Xyz{0, 0, 0}, {{{0, 0, 0}, {5, 0, 0}}});
    ui->expectForm("frmPlungeMill").set("txt_Distance", "2,5").click("btn_Ok");
    ui->expectPick(operation);
    olvek::PlungeMillCommand();
    auto got = features();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].points.size(), 3u); // 0, 2.5 and 5

    ui->expectForm("frmPlungeMill").set("txt_Distance", "0").click("btn_Ok");
    ui->expectMsgBox(platform::vbOK, "Please input offset");
    olvek::PlungeMillCommand();
    ui->expectForm("frmPlungeMill").click("btn_Cancel");
    olvek::PlungeMillCommand();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(features().size(), 1u);
}

// The spacing box takes a length the geometry can use and refuses anything else by its name:
// nothing is picked or made.
TEST_F(PlungeMillTest, TheSpacingBoxTakesALengthWithinItsRange) {
    toolpath(Xyz{0, 0, 0}, {{{0, 0, 0}, {5, 0, 0}}});
    for (const auto &typed : support::typedNumbers()) {
        SCOPED_TRACE("\"" + typed.text.substr(0, 20) + "\"");
        ui->expectForm("frmPlungeMill").set("txt_Distance", typed.text).click("btn_Ok");
        if (support::takenBy(typed, support::kLengthRange))
            ui->expectPickCancel();
        else
            ui->expectMsgBox(platform::vbOK, "Please input offset: Offset in mm: a number from");
        olvek::PlungeMillCommand();
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_TRUE(features().empty());
    }
}

} // namespace
