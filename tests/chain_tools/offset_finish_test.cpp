// The offset step, the finish and the cleanup of the offset tool: the host's offset with the
// wizard's options, a second offset in the same run, writing the joined result into the picked
// chain or a copy, failures that leave the work undone, and everything temporary removed.
#include "chain_tools/offset_area.h"
#include "chain_tools/offset_geometry.h"
#include "korven/host_error.h"
#include "korven/selection.h"
#include "shell/public_document.h"
#include "tests/chain_tools/offset_fixture.h"

#include <algorithm>

namespace {

using namespace offset_test;
using korven::query;

using Piece = std::pair<Xyz, Xyz>;

std::vector<Piece> piecesOf(const Ref<korven::IFeatureChain> &chain) {
    std::vector<Piece> result;
    for (int32_t i = 1; chain && i <= chain->Count(); ++i) {
        auto element = query<korven::ISegment>(chain->Item(korven::Variant(i)));
        result.push_back({xyz(element->Extremity(korven::krvExtremityStart)),
                          xyz(element->Extremity(korven::krvExtremityEnd))});
    }
    return result;
}

::testing::AssertionResult samePieces(const std::vector<Piece> &got,
                                      const std::vector<Piece> &expected) {
    if (got.size() != expected.size())
        return ::testing::AssertionFailure()
               << got.size() << " pieces, expected " << expected.size();
    for (std::size_t i = 0; i < got.size(); ++i)
        if (!near(got[i].first, expected[i].first, 1e-6) ||
            !near(got[i].second, expected[i].second, 1e-6))
            return ::testing::AssertionFailure() << "piece " << i + 1 << " differs";
    return ::testing::AssertionSuccess();
}

class OffsetFinishTest : public OffsetFixture {
protected:
    int32_t key = 0;

    // An open chain: a segment, a quarter arc of radius 10 about (10, 10), a segment.
    void SetUp() override {
        OffsetFixture::SetUp();
        b.data.addLayer("Contours");
        const int32_t plane = b.data.addWorkPlane("XYZ");
        key = b.chain("Contour", {hostsim::segment({0, 0, 0}, {10, 0, 0}),
                                  hostsim::arc({10, 10, 0}, {10, 0, 0}, {20, 10, 0}),
                                  hostsim::segment({20, 10, 0}, {20, 20, 0})});
        auto *g = b.data.findGraphic(key);
        g->wcs.workPlane = plane;
        g->layer = b.data.layerNamed("Contours");
        open();
    }
    void selectArea(int32_t first, int32_t last) {
        ui->expectPickElement(key, first);
        ui->expectPickElement(key, last);
        olvek::SelectOffsetArea();
    }
    std::vector<std::string> callsOf(const std::string &member) {
        std::vector<std::string> found;
        for (const auto &c : host->core().calls())
            if (c.rfind(member, 0) == 0)
                found.push_back(c);
        return found;
    }
    int32_t chainCount() { return doc->FeatureChains()->Count(); }
    // A fresh host and document, for the next row of a table.
    void fresh() {
        TearDown();
        b = support::DocumentBuilder();
        SetUp();
    }
    // What corner steps leave for the finish: the before-part up to the arc, joined to the
    // offset arc by a straight piece, and the same behind it.
    void keepPartsAroundTheOffset() {
        auto &s = olvek::modOffset;
        s.gOffsetBeforeKept = chainThrough({{0, 0, 0}, {10, 0, 0}, {10, 2, 0}});
        s.gOffsetAfterKept = chainThrough({{18, 10, 0}, {20, 10, 0}, {20, 20, 0}});
    }
    // Every kind of working object at once: the area step's chains, an offset, the kept parts, a
    // marker and a snapshot.
    void everyWorkingObject() {
        selectArea(2, 2);
        ASSERT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
        keepPartsAroundTheOffset();
        auto &s = olvek::modOffset;
        s.gOffsetMarkerIn = olvek::CopyGraphicObject(s.gOffsetChain->Item(korven::Variant(1)));
        s.gOffsetStartSnapshot = chainThrough({{10, 2, 0}, {18, 10, 0}});
    }
    // A new chain of straight pieces through the points.
    Ref<korven::IFeatureChain> chainThrough(const std::vector<Xyz> &points) {
        auto &d = *doc;
        auto at = [&](Xyz p) { return d.GetPoint(p.x, p.y, p.z); };
        auto chain = d.FeatureChains()->Add(at(points[0]));
        for (std::size_t i = 1; i < points.size(); ++i)
            chain->Add(d.GetSegment(at(points[i - 1]), at(points[i])));
        return chain;
    }
    const std::vector<Piece> joined = {{{0, 0, 0}, {10, 0, 0}},
                                       {{10, 0, 0}, {10, 2, 0}},
                                       {{10, 2, 0}, {18, 10, 0}},
                                       {{18, 10, 0}, {20, 10, 0}},
                                       {{20, 10, 0}, {20, 20, 0}}};
    const std::vector<Piece> original = {
        {{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {20, 10, 0}}, {{20, 10, 0}, {20, 20, 0}}};

    void expectAllReferencesNothing() {
        const auto &s = olvek::modOffset;
        EXPECT_FALSE(s.gOffsetOriginal || s.gOffsetBefore || s.gOffsetArea || s.gOffsetAfter ||
                     s.gOffsetResult || s.gOffsetStartSnapshot || s.gOffsetBeforeKept ||
                     s.gOffsetChain || s.gOffsetAfterKept || s.gOffsetMarkerIn ||
                     s.gOffsetMarkerOut);
    }
};

// The wizard's side, blend and look-ahead reach the host's offset as its codes; the arc is
// offset towards or away from its centre.
TEST_F(OffsetFinishTest, TheOffsetTakesTheWizardsOptions) {
    const struct {
        bool left, blend;
        int16_t lookAhead;
        const char *call;
        Xyz start, end;
    } cases[] = {
        {true, false, 0, "ISelectionSet.Offset(2, 1, False, 2, True)", {10, 2, 0}, {18, 10, 0}},
        {false, true, 1, "ISelectionSet.Offset(2, 2, True, 1, True)", {10, -2, 0}, {22, 10, 0}},
    };
    selectArea(2, 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        host->core().clearCalls();
        ASSERT_TRUE(olvek::OffsetSelectedArea(2, c.left, c.blend, c.lookAhead));
        EXPECT_EQ(callsOf("ISelectionSet.Offset"), std::vector<std::string>{c.call});
        EXPECT_TRUE(samePieces(piecesOf(olvek::modOffset.gOffsetChain), {{c.start, c.end}}));
    }
}

// The host's result stays hidden and untouched; the offset chain beside it is green and solid;
// the area chain stays as it was; the indices start again at 0.
TEST_F(OffsetFinishTest, TheResultIsHiddenAndItsCopyShown) {
    selectArea(2, 2);
    auto &s = olvek::modOffset;
    s.gOffsetStartIndex = 3;
    s.gOffsetEndIndex = 2;
    const int32_t chains = chainCount();
    ASSERT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
    auto result = query<korven::IGraphicObject>(s.gOffsetResult);
    auto shown = query<korven::IGraphicObject>(s.gOffsetChain);
    ASSERT_TRUE(result && shown);
    EXPECT_EQ(result->Layer()->Name(), "HideFCMain");
    EXPECT_EQ(shown->Layer(), nullptr);
    EXPECT_EQ(shown->Color(), 65280);
    EXPECT_EQ(shown->LineType(), 0);
    EXPECT_TRUE(samePieces(piecesOf(s.gOffsetResult), piecesOf(s.gOffsetChain)));
    auto area = query<korven::IGraphicObject>(s.gOffsetArea);
    EXPECT_EQ(area->Color(), 65280);
    EXPECT_EQ(area->LineType(), 2);
    EXPECT_TRUE(samePieces(piecesOf(s.gOffsetArea), {{{10, 0, 0}, {20, 10, 0}}}));
    EXPECT_EQ(s.gOffsetStartIndex, 0);
    EXPECT_EQ(s.gOffsetEndIndex, 0);
    EXPECT_EQ(chainCount(), chains + 2);
    // The set the host offsets through is left naming nothing the tool later deletes.
    const hostsim::SelectionSetData *set = storedSet("FeatureMain");
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->members.empty());
}

// A second offset in the run replaces everything the first one and its corners made.
TEST_F(OffsetFinishTest, ASecondOffsetReplacesTheFirstAndItsCorners) {
    selectArea(2, 2);
    const int32_t chains = chainCount();
    ASSERT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
    auto &s = olvek::modOffset;
    const int32_t firstResult = query<korven::IGraphicObject>(s.gOffsetResult)->Key();
    // What corner steps would have made on the first offset.
    s.gOffsetStartSnapshot = chainThrough({{10, 2, 0}, {18, 10, 0}});
    keepPartsAroundTheOffset();
    s.gOffsetMarkerIn = olvek::CopyGraphicObject(s.gOffsetChain->Item(korven::Variant(1)));
    s.gOffsetMarkerOut = olvek::CopyGraphicObject(s.gOffsetChain->Item(korven::Variant(1)));
    ASSERT_EQ(doc->Arcs()->Count(), 2);

    ASSERT_TRUE(olvek::OffsetSelectedArea(4, true, false, 0));
    EXPECT_EQ(chainCount(), chains + 2);
    EXPECT_NE(query<korven::IGraphicObject>(s.gOffsetResult)->Key(), firstResult);
    EXPECT_TRUE(samePieces(piecesOf(s.gOffsetChain), {{{10, 4, 0}, {16, 10, 0}}}));
    EXPECT_FALSE(s.gOffsetStartSnapshot || s.gOffsetBeforeKept || s.gOffsetAfterKept ||
                 s.gOffsetMarkerIn || s.gOffsetMarkerOut);
    EXPECT_EQ(doc->Arcs()->Count(), 0);
}

// Without an area chain (the area step was cancelled) the offset does nothing and says so.
TEST_F(OffsetFinishTest, NoAreaNoOffset) {
    ui->expectPickCancel();
    olvek::SelectOffsetArea();
    host->core().clearCalls();
    EXPECT_FALSE(olvek::OffsetSelectedArea(2, true, false, 0));
    EXPECT_TRUE(callsOf("ISelectionSet").empty());
    EXPECT_EQ(chainCount(), 1);
}

// A failing offset leaves the document with no offset chain of its own; a host offset that
// cannot be made changes nothing.
TEST_F(OffsetFinishTest, AFailingOffsetLeavesNoChainOfItsOwn) {
    const struct {
        const char *name;
        double distance;
        const char *failing;
    } cases[] = {
        {"the arc collapses", 12, nullptr},
        {"hiding the result fails", 2, "IProperty.ReadOnly"},
        {"copying the result fails", 2, "IFeatureChain.Add"},
    };
    selectArea(2, 2);
    const int32_t chains = chainCount();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failing)
            host->core().failOn(c.failing);
        EXPECT_THROW(olvek::OffsetSelectedArea(c.distance, true, false, 0), korven::HostError);
        host->core().clearFailures();
        EXPECT_EQ(chainCount(), chains);
        EXPECT_FALSE(olvek::modOffset.gOffsetChain || olvek::modOffset.gOffsetResult);
    }
    // The wizard stays usable: the same area offsets once the input is sound.
    EXPECT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
}

// The finish writes the kept parts and the offset chain, joined, into the picked chain, which
// goes back to its layer, named anew when a name is given; everything temporary goes.
TEST_F(OffsetFinishTest, FinishAsMoveRewritesThePickedChain) {
    for (const std::string name : {"", "Moved"}) {
        SCOPED_TRACE(name);
        fresh();
        selectArea(2, 2);
        ASSERT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
        keepPartsAroundTheOffset();
        olvek::FinishOffset(name, false);
        auto picked = chain(key);
        EXPECT_TRUE(samePieces(piecesOf(picked), joined));
        EXPECT_EQ(query<korven::IFeature>(picked)->Name(), name.empty() ? "Contour" : name);
        EXPECT_EQ(object(key)->Layer()->Name(), "Contours");
        EXPECT_FALSE(olvek::HasAttribute(object(key), "OriginalLayer"));
        EXPECT_FALSE(olvek::LayerExists("HideFCMain"));
        EXPECT_EQ(chainCount(), 1);
        expectAllReferencesNothing();
    }
}

// As a copy: the copy made through "CopyFeature" takes the name and the joined geometry, the
// picked chain keeps its own and goes back to its layer; the set stays, empty.
TEST_F(OffsetFinishTest, FinishAsCopyLeavesThePickedChainAlone) {
    selectArea(2, 2);
    ASSERT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
    keepPartsAroundTheOffset();
    olvek::FinishOffset("Contour_copy", true);
    ASSERT_EQ(chainCount(), 2);
    EXPECT_TRUE(samePieces(piecesOf(chain(key)), original));
    EXPECT_EQ(query<korven::IFeature>(chain(key))->Name(), "Contour");
    EXPECT_EQ(object(key)->Layer()->Name(), "Contours");
    auto copy = doc->FeatureChains()->Item(korven::Variant(2));
    EXPECT_EQ(query<korven::IFeature>(copy)->Name(), "Contour_copy");
    EXPECT_TRUE(samePieces(piecesOf(copy), joined));
    EXPECT_EQ(olvek::GetOrCreateSelectionSet("CopyFeature")->Count(), 0);
    EXPECT_TRUE(olvek::SelectionSetExists("FeatureMain"));
    EXPECT_FALSE(olvek::LayerExists("HideFCMain"));
    expectAllReferencesNothing();
}

// The copy starts clean: on the picked chain's layer without the note of the layer the picked
// chain came from, so a later run on the copy puts it back where the user has put it since.
TEST_F(OffsetFinishTest, TheCopyStartsClean) {
    selectArea(2, 2);
    ASSERT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
    keepPartsAroundTheOffset();
    olvek::FinishOffset("Contour_copy", true);
    auto copy = query<korven::IGraphicObject>(doc->FeatureChains()->Item(korven::Variant(2)));
    EXPECT_FALSE(olvek::HasAttribute(copy, "OriginalLayer"));
    ASSERT_TRUE(copy->Layer());
    EXPECT_EQ(copy->Layer()->Name(), "Contours");
    copy->setLayer(olvek::GetOrCreateLayer("Copies"));
    ui->expectPickElement(copy->Key(), 1);
    ui->expectPickElement(copy->Key(), 1);
    olvek::SelectOffsetArea();
    ASSERT_TRUE(olvek::modOffset.gOffsetOriginal);
    olvek::CleanupOffset();
    ASSERT_TRUE(copy->Layer());
    EXPECT_EQ(copy->Layer()->Name(), "Copies");
    EXPECT_EQ(object(key)->Layer()->Name(), "Contours");
}

// The area was the whole chain: the result is the offset chain alone.
TEST_F(OffsetFinishTest, AWholeChainAreaFinishesAsTheOffsetAlone) {
    selectArea(1, 3);
    ASSERT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
    const auto offset = piecesOf(olvek::modOffset.gOffsetChain);
    olvek::FinishOffset("", false);
    EXPECT_TRUE(samePieces(piecesOf(chain(key)), offset));
    EXPECT_TRUE(samePieces(
        offset, {{{0, 2, 0}, {10, 2, 0}}, {{10, 2, 0}, {18, 10, 0}}, {{18, 10, 0}, {18, 20, 0}}}));
}

// A finish that fails raises before anything is cleaned up, so the caller's rollback brings the
// picked chain back whole and the work stays ready for another try. A copy that does not come
// about (the picked chain was deleted meanwhile) is such a failure.
TEST_F(OffsetFinishTest, AFailingFinishLeavesTheWorkForAnotherTry) {
    const struct {
        const char *name;
        bool asCopy;
        const char *failing;
        int skip;
    } cases[] = {
        {"joining fails halfway", false, "IChainGeometry.Add", 2},
        {"naming fails", false, "IChainBase.Name", 0},
        {"the copy fails", true, "ISelectionSet.Translate", 0},
        {"the copy's join fails", true, "IChainGeometry.Add", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        selectArea(2, 2);
        ASSERT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
        keepPartsAroundTheOffset();
        const int32_t chains = chainCount();
        doc->BeginTransaction();
        host->core().failOn(c.failing, hostsim::kErrHostFail, "", c.skip);
        EXPECT_THROW(olvek::FinishOffset("Named", c.asCopy), korven::HostError);
        host->core().clearFailures();
        doc->EndTransaction(false);
        EXPECT_TRUE(samePieces(piecesOf(chain(key)), original));
        EXPECT_EQ(query<korven::IFeature>(chain(key))->Name(), "Contour");
        EXPECT_EQ(chainCount(), chains);
        EXPECT_EQ(olvek::GetOrCreateSelectionSet("CopyFeature")->Count(), 0);
        // Still held: the finish can run again.
        olvek::FinishOffset("", false);
        EXPECT_TRUE(samePieces(piecesOf(chain(key)), joined));
        EXPECT_EQ(chainCount(), 1);
    }
}

TEST_F(OffsetFinishTest, ACopyThatDoesNotComeAboutIsAFailure) {
    selectArea(2, 2);
    ASSERT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
    keepPartsAroundTheOffset();
    doc->FeatureChains()->Remove(korven::Variant(key));
    const int32_t chains = chainCount();
    EXPECT_THROW(olvek::FinishOffset("Contour_copy", true), korven::HostError);
    EXPECT_EQ(chainCount(), chains);
    EXPECT_TRUE(olvek::modOffset.gOffsetChain);
    EXPECT_EQ(olvek::GetOrCreateSelectionSet("CopyFeature")->Count(), 0);
}

// Members someone else left in "CopyFeature" are not copied along.
TEST_F(OffsetFinishTest, TheCopySetIsEmptiedBeforeUse) {
    auto strayChain = chainThrough({{50, 50, 0}, {60, 50, 0}});
    olvek::GetOrCreateSelectionSet("CopyFeature")->Add(strayChain);
    selectArea(2, 2);
    ASSERT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
    keepPartsAroundTheOffset();
    olvek::FinishOffset("Contour_copy", true);
    EXPECT_EQ(chainCount(), 3); // the picked chain, the stray one, the copy
    auto copy = doc->FeatureChains()->Item(korven::Variant(3));
    EXPECT_EQ(query<korven::IFeature>(copy)->Name(), "Contour_copy");
    EXPECT_TRUE(samePieces(piecesOf(copy), joined));
}

// Without an offset chain there is nothing to finish.
TEST_F(OffsetFinishTest, NoOffsetNothingToFinish) {
    selectArea(2, 2);
    host->core().clearCalls();
    olvek::FinishOffset("Named", true);
    olvek::FinishOffset("Named", false);
    EXPECT_TRUE(callsOf("IChainGeometry").empty());
    EXPECT_TRUE(callsOf("ISelectionSet").empty());
    EXPECT_EQ(chainCount(), 4);
}

// The cleanup: twice in a row harmless, a working chain deleted by hand passed over, every
// reference Nothing, the hidden layer gone.
TEST_F(OffsetFinishTest, CleanupRemovesWhatTheToolMade) {
    everyWorkingObject();
    auto &s = olvek::modOffset;
    doc->FeatureChains()->Remove(
        korven::Variant(query<korven::IGraphicObject>(s.gOffsetBefore)->Key()));
    olvek::CleanupOffset();
    EXPECT_EQ(chainCount(), 1);
    EXPECT_EQ(doc->Arcs()->Count(), 0);
    EXPECT_EQ(object(key)->Layer()->Name(), "Contours");
    EXPECT_FALSE(olvek::LayerExists("HideFCMain"));
    expectAllReferencesNothing();
    olvek::CleanupOffset();
    EXPECT_EQ(chainCount(), 1);
    EXPECT_EQ(object(key)->Layer()->Name(), "Contours");
}

// The host refuses once to remove one of the working objects as the finish cleans up (every
// position in turn): the finish stands, every other object goes, and the one left in the
// document is told with the host's reason.
TEST_F(OffsetFinishTest, AWorkingObjectTheHostWillNotRemoveIsToldAndTheRestGo) {
    struct Row {
        const char *member;
        int skip;
    };
    std::vector<Row> rows;
    // The area step's three chains, the kept parts, the offset chain, its source and a snapshot.
    for (int skip = 0; skip < 8; ++skip)
        rows.push_back({"IFeatureChains.Remove", skip});
    rows.push_back({"IGraphicObjects.RemoveById", 0});
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.member) + " " + std::to_string(row.skip));
        fresh();
        everyWorkingObject();
        const int32_t drawn = doc->GraphicObjects()->Count();
        host->core().failOn(row.member, 5, "the host keeps it", row.skip, 1);
        ui->expectMsgBox(platform::vbOK, "could not be removed and stay in the document: 1\r\n"
                                         "the host keeps it");
        olvek::FinishOffset("", false);
        host->core().clearFailures();
        ASSERT_FALSE(ui->messageBoxes().empty());
        EXPECT_EQ(ui->messageBoxes().back().title, "Error");
        EXPECT_TRUE(samePieces(piecesOf(chain(key)), joined));
        EXPECT_EQ(object(key)->Layer()->Name(), "Contours");
        EXPECT_FALSE(olvek::LayerExists("HideFCMain"));
        // The picked chain and the one object left.
        EXPECT_EQ(doc->GraphicObjects()->Count(), 2) << "of " << drawn;
        expectAllReferencesNothing();
    }
}

// The host refuses to read a working chain as the finish cleans up, as the chain is removed and
// once or twice more: the chain is not gone for that, and is told as left in the document. A
// chain deleted by hand, which no read reaches, is passed over.
TEST_F(OffsetFinishTest, AWorkingChainTheHostWillNotReadIsNotTakenForGone) {
    const struct {
        bool deletedByHand;
        int refusals;
    } rows[] = {{false, 2}, {false, 3}, {true, 2}};
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.deletedByHand ? "deleted by hand, " : "kept by the host, ") +
                     std::to_string(row.refusals) + " reads refused");
        fresh();
        selectArea(2, 2);
        ASSERT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
        keepPartsAroundTheOffset();
        const int32_t before = query<korven::IGraphicObject>(olvek::modOffset.gOffsetBefore)->Key();
        if (row.deletedByHand)
            doc->FeatureChains()->Remove(korven::Variant(before));
        host->core().failOn("IGraphicObject.Key", 5, "the host says no", 0, row.refusals);
        if (!row.deletedByHand)
            ui->expectMsgBox(platform::vbOK, "could not be removed and stay in the document: 1\r\n"
                                             "the host says no");
        olvek::FinishOffset("", false);
        host->core().clearFailures();
        EXPECT_TRUE(samePieces(piecesOf(chain(key)), joined));
        EXPECT_EQ(chainCount(), row.deletedByHand ? 1 : 2);
        EXPECT_EQ(doc->data().findGraphic(before) != nullptr, !row.deletedByHand);
        expectAllReferencesNothing();
    }
}

// A picked chain that cannot be put back is reported once everything else is removed.
TEST_F(OffsetFinishTest, AFailedRestoreIsRaisedAfterTheRest) {
    selectArea(2, 2);
    ASSERT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
    host->core().failOn("IProperties.Remove");
    EXPECT_THROW(olvek::CleanupOffset(), korven::HostError);
    host->core().clearFailures();
    EXPECT_EQ(chainCount(), 1);
    EXPECT_FALSE(olvek::LayerExists("HideFCMain"));
    expectAllReferencesNothing();
}

// The tool's own messages come in the user's language: the working objects and the hidden layer
// that stay.
TEST_F(OffsetFinishTest, ItsMessagesComeInTheUsersLanguage) {
    olvek::gLanguage = 1; // German
    selectArea(2, 2);
    ASSERT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
    host->core().failOn("IFeatureChains.Remove", 5, "nein");
    host->core().failOn("ILayers.Remove", 5, "nein");
    ui->expectMsgBox(platform::vbOK, "Arbeitsobjekte des Offset-Werkzeugs, die nicht entfernt "
                                     "werden konnten und im Dokument bleiben: 5\r\nnein");
    ui->expectMsgBox(platform::vbOK, "Der Layer \"HideFCMain\" des Offset-Werkzeugs konnte nicht "
                                     "entfernt werden und bleibt im Dokument.\r\nnein");
    olvek::CleanupOffset();
    host->core().clearFailures();
}

// The add-in's reset releases the tool's state with the rest of its globals.
TEST_F(OffsetFinishTest, TheGlobalsResetReleasesTheToolState) {
    selectArea(2, 2);
    ASSERT_TRUE(olvek::OffsetSelectedArea(2, true, false, 0));
    olvek::modOffset.gOffsetEndIndex = 4;
    olvek::ResetAllGlobals();
    expectAllReferencesNothing();
    EXPECT_EQ(olvek::modOffset.gOffsetEndIndex, 0);
    EXPECT_EQ(olvek::modOffset.gOffsetHideLayer, "");
    olvek::gHostApp = host;
}

} // namespace
