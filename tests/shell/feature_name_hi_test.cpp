// Selected-feature naming through the events of the document's current group.
#include "shell/feature_name_hi.h"
#include "shell/feature_name_hi_watcher.h"

#include "korven/document.h"
#include "korven/host_error.h"
#include "platform/clock.h"
#include "shell/globals.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

using namespace korven;
using namespace olvek;

namespace {

class FeatureNaming : public ::testing::Test {
protected:
    void SetUp() override {
        contour = built.rectangle("Contour1", 0, 0, 1, 1);
        pocket = built.rectangle("Pocket", 0, 0, 1, 1);
        op1 = built.operation("Rough", contour);
        op2 = built.operation("Finish", contour);
        loose = built.operation("Loose");
        host = support::makeHost({.document = built.json()});
        gHostApp = host;
        doc = host->document();
    }
    void TearDown() override { ResetAllGlobals(); }

    std::string name(int32_t key) { return doc->data().findGraphic(key)->name; }

    support::TempMachine machine;
    support::DocumentBuilder built;
    int32_t contour = 0, pocket = 0, op1 = 0, op2 = 0, loose = 0;
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;
};

TEST_F(FeatureNaming, SelectingMarksAndDeselectingRestores) {
    struct Case {
        const char *extension;
        const char *marked;
    };
    const Case cases[] = {
        {"", "Contour1 (selected)"},
        {"(*****)", "Contour1(*****)"},
    };
    for (const auto &c : cases) {
        gFeatureHIExtension = c.extension;
        StartFeatureNameHighlight();
        doc->select({contour});
        EXPECT_EQ(name(contour), c.marked);
        doc->deselect({contour});
        EXPECT_EQ(name(contour), "Contour1");
    }
}

TEST_F(FeatureNaming, OperationsMarkTheirFeatureOnce) {
    StartFeatureNameHighlight();
    auto set = gFeatureNameWatcher->highlightSet();
    doc->select({op1, op2, loose});
    EXPECT_EQ(name(contour), "Contour1 (selected)");
    EXPECT_EQ(set->Count(), 2); // both operations, not the one without a feature
    // Deselecting one of them takes the marker off although the other is still selected.
    doc->deselect({op1});
    EXPECT_EQ(name(contour), "Contour1");
    EXPECT_EQ(set->Count(), 1);

    // A feature held as itself keeps an operation on it out of the set.
    doc->clearSelection();
    doc->select({contour});
    doc->select({op1});
    EXPECT_EQ(set->Count(), 1);
    EXPECT_EQ(name(contour), "Contour1 (selected)");
}

TEST_F(FeatureNaming, OnlyAFinalMarkerCounts) {
    doc->data().findGraphic(contour)->name = "A (selected) B";
    StartFeatureNameHighlight();
    doc->select({contour});
    EXPECT_EQ(name(contour), "A (selected) B (selected)");
    doc->deselect({contour});
    EXPECT_EQ(name(contour), "A (selected) B");
    // A name that ends with the marker already gets no second one.
    doc->data().findGraphic(pocket)->name = "Pocket (selected)";
    doc->select({pocket});
    EXPECT_EQ(name(pocket), "Pocket (selected)");
}

TEST_F(FeatureNaming, StopAndRestartTakeTheMarksOff) {
    StartFeatureNameHighlight();
    doc->select({contour, op1});
    doc->select({pocket});
    StopFeatureNameHighlight();
    EXPECT_EQ(gFeatureNameWatcher, nullptr);
    EXPECT_EQ(name(contour), "Contour1");
    EXPECT_EQ(name(pocket), "Pocket");
    doc->clearSelection();
    doc->select({contour}); // no watcher: no marker
    EXPECT_EQ(name(contour), "Contour1");

    StartFeatureNameHighlight();
    doc->select({pocket});
    // A failing rename is skipped, and the restart goes on.
    host->core().failOn("IFeature.Name");
    StartFeatureNameHighlight();
    host->core().clearFailures();
    EXPECT_NE(gFeatureNameWatcher, nullptr);
    EXPECT_EQ(name(pocket), "Pocket (selected)");
}

TEST_F(FeatureNaming, HandlersLetAFailingHostCallReachTheHost) {
    StartFeatureNameHighlight();
    auto set = gFeatureNameWatcher->highlightSet();
    doc->select({op1});
    // The operation is let go before its feature is asked for; a feature that cannot be read
    // keeps its marker, and the error ends the handler.
    host->core().failOn("IOperation.Feature");
    doc->deselect({op1});
    host->core().clearFailures();
    ASSERT_EQ(host->core().errors().size(), 1u);
    EXPECT_EQ(set->Count(), 0);
    EXPECT_EQ(name(contour), "Contour1 (selected)");

    // A rename that fails is only skipped.
    host->core().failOn("IFeature.Name");
    doc->select({pocket});
    host->core().clearFailures();
    EXPECT_EQ(host->core().errors().size(), 1u);
    EXPECT_EQ(name(pocket), "Pocket");
    EXPECT_EQ(set->Count(), 1);
}

TEST_F(FeatureNaming, RestartAfterTheDocumentWasClosed) {
    StartFeatureNameHighlight();
    doc->select({contour});
    host->closeDocument();
    // The event routing restarts the watcher for the next document; the old one's document is
    // gone, so taking its marks off is skipped.
    auto next = host->openDocumentText(built.json(), "C:\\next.krv");
    EXPECT_NO_THROW(StartFeatureNameHighlight());
    ASSERT_NE(gFeatureNameWatcher, nullptr);
    next->select({pocket});
    EXPECT_EQ(next->data().findGraphic(pocket)->name, "Pocket (selected)");
    EXPECT_NO_THROW(StopFeatureNameHighlight());
    EXPECT_EQ(next->data().findGraphic(pocket)->name, "Pocket");
}

TEST_F(FeatureNaming, StartsWithinOneSecondGetSetsOfTheirOwn) {
    platform::setNow({2024, 3, 5, 14, 7, 9});
    StartFeatureNameHighlight();
    StartFeatureNameHighlight();
    StartFeatureNameHighlight();
    const auto &sets = doc->data().selectionSets;
    ASSERT_EQ(sets.size(), 3u);
    const std::string stamp = "HighlightedSelections @" + platform::nowText();
    EXPECT_EQ(sets[0].name, stamp);
    EXPECT_EQ(sets[1].name, stamp + " (2)");
    EXPECT_EQ(sets[2].name, stamp + " (3)");
}

TEST_F(FeatureNaming, NoDocumentNoWatcherAndFailuresReachTheCaller) {
    host->closeDocument();
    StartFeatureNameHighlight();
    EXPECT_EQ(gFeatureNameWatcher, nullptr);
    host->newDocument();
    host->core().failOn("ISelectionSets.Add");
    EXPECT_THROW(StartFeatureNameHighlight(), HostError);
    EXPECT_EQ(gFeatureNameWatcher, nullptr);
    host->core().clearFailures();
    StartFeatureNameHighlight();
    // Closing the document leaves the watcher; releasing it then only unbinds.
    host->closeDocument();
    EXPECT_NE(gFeatureNameWatcher, nullptr);
    gFeatureNameWatcher.reset();
}

} // namespace
