// Command 19 that fails part way: whatever step fails, the run says why and the document is the
// one the user had before it (stock, part length, machine placement, layers, sets, chains, the
// simulation's parts); a run that ends well is one step of undo.
#include "tests/turning/whole_run_fixture.h"

#include <algorithm>
#include <sstream>

using namespace korven;
using turntest::Part;

namespace {

class FailedRun : public turntest::WholeRunTest {
protected:
    // What the user would look for first, one line each, so that a difference reads plainly.
    static std::string summary(const hostsim::DocumentData &d) {
        std::ostringstream out;
        const auto &s = d.latheSetup.stock;
        out << "stock: type " << s.type << ", diameter " << s.diameter << ", inner "
            << s.innerDiameter << ", length " << s.length << ", offset " << s.zOffset
            << ", outline of " << s.profile.size() << "\npart length "
            << d.latheSetup.wcs.partLength << ", assembly at " << s.assemblyPosition
            << "\nspindles at";
        for (const auto &spindle : d.machineModel.lathe.spindles)
            out << " " << spindle.position;
        out << "\nlayers:";
        for (const auto &layer : d.layers)
            out << " \"" << layer.name << "\"";
        out << "\nsets:";
        for (const auto &set : d.selectionSets)
            out << " \"" << set.name << "\"";
        out << "\nobjects:";
        for (const auto &g : d.graphics)
            out << " " << g.type << ":\"" << g.name << "\"";
        out << "\nsimulation parts: " << d.simulation.parts.size() << ", display tolerance "
            << d.displayTolerance << "\n";
        return out.str();
    }
    void expectAsBefore(const hostsim::DocumentData &before) {
        EXPECT_EQ(summary(doc->data()), summary(before));
        EXPECT_TRUE(doc->data() == before) << "the document changed beyond its summary";
    }

    // A run down each way of the command: a bar with its centre hole, mirrored; a forging; a
    // solid's profile.
    struct Run {
        const char *name;
        Part part;
        int16_t orientation;
    };
    static constexpr Run kRuns[] = {{"TubeOnAReversedSpindle", Part::Tube, 2},
                                    {"Forging", Part::Forging, 0},
                                    {"Solid", Part::Solid, 0}};
};

TEST_F(FailedRun, LeavesTheDocumentAsItWas) {
    struct Row {
        const char *name;
        Part part;
        int16_t orientation;
        const char *failing; // the host member made to fail, or none
        int skip;            // calls of it let through first
        std::string shown;   // in the message, after "Turning feature recognition failed: "
        bool machineModel = true;
    };
    const std::string method = "Method '";
    const Row rows[] = {
        // The bar is half set when the spindle's position is wanted.
        {"NoMachineModel", Part::Shaft, 0, nullptr, 0, "The spindle has no machine model", false},
        {"NoMachineModelReversed", Part::Shaft, 2, nullptr, 0, "The spindle has no machine model",
         false},
        {"PlacingTheMachine", Part::Shaft, 0, "IMachineAssembly.Position", 0, method},
        {"AddingTheCentreHole", Part::Tube, 0, "IPtopFeatures.Add", 0, method},
        {"TracingTheStock", Part::Shaft, 0, "ISpindle.StockProfile", 0, method},
        {"TheThirdFeature", Part::Shaft, 0, "IFeatureChains.Add", 2, method},
        {"Mirroring", Part::Shaft, 2, "ISelectionSet.Mirror", 0, method},
        {"SettingTheOrigin", Part::Shaft, 2, "IDocument.SetOrigin", 0, method},
        // The display tolerance doubled for the redraw is not set back.
        {"RedrawingAtTheEnd", Part::Shaft, 0, "IDisplaySettings.DisplayTolerance", 2, method},
        // The forging's outline is the stock and named when the first feature fails.
        {"AfterTheForging", Part::Forging, 0, "IFeatureChains.Add", 0, method},
        // The solid's profile chain is made when the bar is traced.
        {"AfterTheSolidsProfile", Part::Solid, 0, "ISpindle.StockProfile", 1, method},
        // Told by the user's solid, not by the loan the simulation had of it.
        {"ASolidBesideTheAxis", Part::SolidBesideTheAxis, 0, nullptr, 0,
         "the solid \"Shaft\" does not lie on the turning axis"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        const int32_t pick = openLathe(r.part, r.orientation, r.machineModel);
        const auto before = doc->data();
        const std::size_t undoSteps = doc->undoSteps();
        if (r.failing)
            host->core().failOn(r.failing, hostsim::kErrHostFail, "", r.skip, 1);
        ui->expectPick(pick);
        ui->expectMsgBox(platform::vbOK, "Turning feature recognition failed: ");
        olvek::TurningFeatureCommand();
        host->core().clearFailures();
        ASSERT_FALSE(ui->messageBoxes().empty());
        EXPECT_NE(ui->messageBoxes().back().prompt.find(r.shown), std::string::npos)
            << ui->messageBoxes().back().prompt;
        expectAsBefore(before);
        EXPECT_EQ(doc->undoSteps(), undoSteps) << "a failed run leaves nothing to undo";
        TearDown();
    }
}

// A run whose block the host will neither keep nor take back says that it stays open, after
// what failed: the user's next work would fall into it.
TEST_F(FailedRun, ABlockTheHostWillNotCloseIsSaid) {
    struct Row {
        const char *name;
        const char *failing; // a member of the run made to fail once, or none
        int refusals;        // of IDocument.EndTransaction: a keep and two roll-backs at most
        const char *first;   // the message before the one that the block stays open
    };
    const Row rows[] = {
        {"the roll-back of a failed run", "IMachineAssembly.Position", 2,
         "Turning feature recognition failed: "},
        {"the keep and the roll-back of a run", nullptr, 3, "refused"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        const int32_t pick = openLathe(Part::Shaft, 0);
        if (r.failing)
            host->core().failOn(r.failing, hostsim::kErrHostFail, "", 0, 1);
        host->core().failOn("IDocument.EndTransaction", hostsim::kErrHostFail, "refused", 0,
                            r.refusals);
        ui->expectPick(pick);
        ui->expectMsgBox(platform::vbOK, r.first);
        ui->expectMsgBox(platform::vbOK,
                         "The edit block could not be closed and stays open in the document.");
        olvek::TurningFeatureCommand();
        host->core().clearFailures();
        ASSERT_GE(ui->messageBoxes().size(), 2u);
        EXPECT_NE(ui->messageBoxes().end()[-2].prompt.find(r.first), std::string::npos);
        EXPECT_EQ(ui->messageBoxes().back().prompt,
                  "The edit block could not be closed and stays open in the document.");
        EXPECT_EQ(doc->openTransactions(), 1);
        doc->EndTransaction(false);
        TearDown();
    }
}

// Every host call of a run made to fail in turn: whenever the run says it failed, the document
// is the one before it, whichever call it was.
TEST_F(FailedRun, AFailureAtAnyCallLeavesTheDocumentAsItWas) {
    for (const Run &r : kRuns) {
        SCOPED_TRACE(r.name);
        // The members the run calls, in order, from a run that ends well.
        SetUp();
        const int32_t pick = openLathe(r.part, r.orientation);
        host->core().clearCalls();
        ui->expectPick(pick);
        olvek::TurningFeatureCommand();
        const std::vector<std::string> members = membersCalled();
        TearDown();
        ASSERT_GT(members.size(), 100u);

        const FailedCalls calls = failEachCall(
            members, [&] { return openLathe(r.part, r.orientation); },
            [&](const hostsim::DocumentData &before, std::size_t undoSteps) {
                expectAsBefore(before);
                EXPECT_EQ(doc->undoSteps(), undoSteps);
            });
        if (HasFailure())
            return;
        // Most calls cannot fail without ending the run.
        EXPECT_GT(calls.failed * 2, calls.runs);
    }
}

// The same runs without a failure change the document, and one undo takes all of it back.
TEST_F(FailedRun, ARunThatEndsWellIsOneStepOfUndo) {
    for (const Run &r : kRuns) {
        SCOPED_TRACE(r.name);
        SetUp();
        const int32_t pick = openLathe(r.part, r.orientation);
        const auto before = doc->data();
        const int32_t chains = featureChainCount();
        ui->expectPick(pick);
        olvek::TurningFeatureCommand();
        EXPECT_GT(featureChainCount(), chains);
        EXPECT_NE(summary(doc->data()), summary(before));
        ASSERT_TRUE(doc->undo());
        expectAsBefore(before);
        TearDown();
    }
}

} // namespace
