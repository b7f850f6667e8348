// Choosing the offset area: the split of open and closed chains into the working chains before,
// in and after the area (the chain run round from a new start where the area touches the
// closing point), the hidden original, and picks that build nothing.
#include "chain_tools/offset_area.h"
#include "chain_tools/offset_geometry.h"
#include "korven/host_error.h"
#include "shell/public_document.h"
#include "tests/chain_tools/offset_fixture.h"

#include <numbers>

namespace {

using namespace offset_test;
using korven::query;

// An element of the picked chain, whole or one of the halves its midpoint splits it into.
struct Part {
    int32_t element;
    enum Half { Whole, First, Second } half = Whole;
};
using Parts = std::vector<Part>;

Part firstHalf(int32_t element) {
    return {element, Part::First};
}
Part secondHalf(int32_t element) {
    return {element, Part::Second};
}
Parts run(std::initializer_list<int32_t> elements) {
    Parts parts;
    for (int32_t e : elements)
        parts.push_back({e});
    return parts;
}

using Piece = std::pair<Xyz, Xyz>;

// A chain of n elements round a circle of radius 10: every third element an arc of the circle,
// the others chords; closed or open after element count; counterclockwise or clockwise.
class AreaChain {
public:
    AreaChain(int32_t n, int32_t count, bool clockwise = false)
        : n_(n), count_(count), turn_(clockwise ? -1 : 1) {}
    Xyz vertex(int32_t k) const {
        const double a = turn_ * 2 * std::numbers::pi * (k % n_) / n_;
        return {10 * std::cos(a), 10 * std::sin(a), 0};
    }
    bool isArc(int32_t element) const { return element % 3 == 0; }
    Xyz middle(int32_t element) const {
        if (isArc(element)) {
            const double a = turn_ * 2 * std::numbers::pi * (element - 0.5) / n_;
            return {10 * std::cos(a), 10 * std::sin(a), 0};
        }
        const Xyz p = vertex(element - 1), q = vertex(element);
        return {(p.x + q.x) / 2, (p.y + q.y) / 2, 0};
    }
    std::vector<hostsim::ChainElement> elements() const {
        std::vector<hostsim::ChainElement> result;
        for (int32_t i = 1; i <= count_; ++i)
            result.push_back(isArc(i)
                                 ? hostsim::arc({0, 0, 0}, vertex(i - 1), vertex(i), {0, 0, turn_})
                                 : hostsim::segment(vertex(i - 1), vertex(i)));
        return result;
    }
    Piece piece(const Part &part) const {
        const Xyz start = vertex(part.element - 1), end = vertex(part.element);
        switch (part.half) {
        case Part::First:
            return {start, middle(part.element)};
        case Part::Second:
            return {middle(part.element), end};
        default:
            return {start, end};
        }
    }
    std::vector<Piece> pieces(const Parts &parts) const {
        std::vector<Piece> result;
        for (const auto &p : parts)
            result.push_back(piece(p));
        return result;
    }

private:
    int32_t n_, count_;
    double turn_;
};

std::vector<Piece> piecesOf(const Ref<korven::IFeatureChain> &chain) {
    std::vector<Piece> result;
    if (!chain)
        return result;
    for (int32_t i = 1; i <= chain->Count(); ++i) {
        auto element = query<korven::ISegment>(chain->Item(korven::Variant(i)));
        result.push_back({xyz(element->Extremity(korven::krvExtremityStart)),
                          xyz(element->Extremity(korven::krvExtremityEnd))});
    }
    return result;
}

::testing::AssertionResult samePieces(const std::vector<Piece> &got,
                                      const std::vector<Piece> &expected) {
    bool same = got.size() == expected.size();
    for (std::size_t i = 0; same && i < got.size(); ++i)
        same = near(got[i].first, expected[i].first, 1e-6) &&
               near(got[i].second, expected[i].second, 1e-6);
    if (same)
        return ::testing::AssertionSuccess();
    auto text = [](const std::vector<Piece> &pieces) {
        std::string t;
        for (const auto &[a, b] : pieces)
            t += "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")->(" +
                 std::to_string(b.x) + "," + std::to_string(b.y) + ") ";
        return t;
    };
    return ::testing::AssertionFailure() << "got " << text(got) << "expected " << text(expected);
}

class OffsetAreaTest : public OffsetFixture {
protected:
    int32_t plane = 0;

    // A feature chain on the plane "XYZ".
    int32_t placedChain(const std::string &name, std::vector<hostsim::ChainElement> elements) {
        if (!plane)
            plane = b.data.addWorkPlane("XYZ");
        const int32_t key = b.chain(name, std::move(elements));
        b.data.findGraphic(key)->wcs.workPlane = plane;
        return key;
    }
    void pick(int32_t key, int32_t first, int32_t last) {
        ui->expectPickElement(key, first);
        ui->expectPickElement(key, last);
        olvek::SelectOffsetArea();
    }
    int32_t chainCount() { return doc->FeatureChains()->Count(); }
};

// The worked examples: which elements end before, in and after the area, for each way the area
// can lie on an open or a closed chain.
TEST_F(OffsetAreaTest, SplitsTheChainAroundTheArea) {
    const struct {
        const char *name;
        int32_t n;     // elements of the full circle
        int32_t count; // elements of the chain (n: closed)
        int32_t a, b;
        Parts before, area, after;
        bool clockwise = false;
    } cases[] = {
        {"open, picks in reverse", 8, 5, 4, 2, run({1}), run({2, 3, 4}), run({5})},
        {"open, whole chain", 8, 5, 1, 5, {}, run({1, 2, 3, 4, 5}), {}},
        {"closed inside its order", 6, 6, 2, 4, run({1}), run({2, 3, 4}), run({5, 6})},
        {"closed from the first, k = 3", 6, 6, 1, 3, run({6}), run({1, 2, 3}), run({4, 5})},
        {"closed to the last, k = 2", 6, 6, 3, 6, run({2}), run({3, 4, 5, 6}), run({1})},
        {"closed to the last, k = 1",
         6,
         6,
         2,
         6,
         {secondHalf(1)},
         run({2, 3, 4, 5, 6}),
         {firstHalf(1)}},
        {"closed, last pick just before the first", 6, 6, 4, 3, {}, run({1, 2, 3, 4, 5, 6}), {}},
        {"closed from the first, k = 1",
         6,
         6,
         1,
         5,
         {secondHalf(6)},
         run({1, 2, 3, 4, 5}),
         {firstHalf(6)}},
        {"closed over the closing point, k = 1",
         6,
         6,
         5,
         3,
         {secondHalf(4)},
         run({5, 6, 1, 2, 3}),
         {firstHalf(4)}},
        {"closed, first to last", 6, 6, 1, 6, {}, run({1, 2, 3, 4, 5, 6}), {}},
        {"closed over the closing point, k = 4", 6, 6, 6, 1, run({4, 5}), run({6, 1}), run({2, 3})},
        {"closed over the closing point, k = 3", 8, 8, 6, 2, run({4, 5}), run({6, 7, 8, 1, 2}),
         run({3})},
        {"clockwise, closed from the first, k = 1",
         6,
         6,
         1,
         5,
         {secondHalf(6)},
         run({1, 2, 3, 4, 5}),
         {firstHalf(6)},
         true},
        {"clockwise, closed over the closing point, k = 4", 6, 6, 6, 1, run({4, 5}), run({6, 1}),
         run({2, 3}), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        b = support::DocumentBuilder();
        plane = 0;
        const AreaChain shape(c.n, c.count, c.clockwise);
        const int32_t key = placedChain("Contour", shape.elements());
        open();
        pick(key, c.a, c.b);
        auto &s = olvek::modOffset;
        EXPECT_EQ(s.gOffsetBefore == nullptr, c.before.empty());
        EXPECT_EQ(s.gOffsetAfter == nullptr, c.after.empty());
        EXPECT_TRUE(samePieces(piecesOf(s.gOffsetBefore), shape.pieces(c.before)));
        EXPECT_TRUE(samePieces(piecesOf(s.gOffsetArea), shape.pieces(c.area)));
        EXPECT_TRUE(samePieces(piecesOf(s.gOffsetAfter), shape.pieces(c.after)));
        // The picked chain itself is unchanged.
        EXPECT_EQ(chain(key)->Count(), c.count);
        TearDown();
    }
}

// The original goes onto the hidden layer with its own layer noted; the working chains are new
// chains in red, green and blue with line type 2.
TEST_F(OffsetAreaTest, HidesTheOriginalAndColoursTheWorkingChains) {
    b.data.addLayer("Contours");
    const int32_t key = placedChain("Contour", AreaChain(6, 6).elements());
    b.data.findGraphic(key)->layer = b.data.layerNamed("Contours");
    open();
    pick(key, 2, 4);
    EXPECT_EQ(object(key)->Layer()->Name(), "HideFCMain");
    EXPECT_FALSE(object(key)->Layer()->Visible());
    EXPECT_EQ(object(key)->Properties()->Item(korven::Variant("OriginalLayer"))->Value().asText(),
              "Contours");
    auto &s = olvek::modOffset;
    EXPECT_TRUE(olvek::IsSameObject(query<korven::IGraphicObject>(s.gOffsetOriginal), object(key)));
    const struct {
        Ref<korven::IFeatureChain> chain;
        int32_t color;
    } working[] = {{s.gOffsetBefore, 255}, {s.gOffsetArea, 65280}, {s.gOffsetAfter, 16711680}};
    for (const auto &w : working) {
        auto g = query<korven::IGraphicObject>(w.chain);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Color(), w.color);
        EXPECT_EQ(g->LineType(), 2);
        EXPECT_NE(g->Layer() ? g->Layer()->Name() : "", "HideFCMain");
    }
    EXPECT_EQ(chainCount(), 4);
    // The prompts and the types the picks take.
    ASSERT_GE(ui->log().size(), 2u);
    EXPECT_NE(ui->log()[0].find("\"1.Element\" [6, 7]"), std::string::npos) << ui->log()[0];
    EXPECT_NE(ui->log()[1].find("\"last element\" [6, 7]"), std::string::npos) << ui->log()[1];
}

// A curve too small for a working chain is left out when the chain is run round from a new
// start; the chain's own elements of the plain case are taken as they are.
TEST_F(OffsetAreaTest, TinyCurvesAreLeftOutOfRunRoundChains) {
    const std::vector<hostsim::ChainElement> elements = {
        hostsim::segment({0, 0, 0}, {10, 0, 0}),
        hostsim::segment({10, 0, 0}, {10, 10, 0}),
        hostsim::segment({10, 10, 0}, {10.00001, 10, 0}),
        hostsim::segment({10.00001, 10, 0}, {0, 10, 0}),
        hostsim::segment({0, 10, 0}, {0, 0, 0}),
    };
    for (const bool runRound : {true, false}) {
        SCOPED_TRACE(runRound ? "run round" : "own elements");
        SetUp();
        b = support::DocumentBuilder();
        plane = 0;
        const int32_t key = placedChain("Box", elements);
        open();
        if (runRound)
            pick(key, 1, 2); // the after-chain is elements 3 (tiny) and 4
        else
            pick(key, 2, 2);
        const auto after = piecesOf(olvek::modOffset.gOffsetAfter);
        EXPECT_EQ(after.size(), runRound ? 1u : 3u);
        TearDown();
    }
}

// Nothing is built, and an earlier run is cleaned up first, for picks that cannot make an area.
TEST_F(OffsetAreaTest, PicksThatMakeNoAreaBuildNothing) {
    b.data.addLayer("Contours");
    const int32_t key = placedChain("Contour", AreaChain(6, 6).elements());
    b.data.findGraphic(key)->layer = b.data.layerNamed("Contours");
    const int32_t other = placedChain("Other", AreaChain(6, 6).elements());
    const int32_t holes =
        hostsim::addPtopFeature(b.data, "Holes", {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
    open();
    const struct {
        const char *name;
        std::function<void()> answer;
    } cases[] = {
        {"first pick cancelled", [&] { ui->expectPickCancel(); }},
        {"second pick cancelled",
         [&] {
             ui->expectPickElement(key, 1);
             ui->expectPickCancel();
         }},
        {"two chains",
         [&] {
             ui->expectPickElement(key, 1);
             ui->expectPickElement(other, 2);
             ui->expectMsgBox(platform::vbCancel, "Please select elements of ONE feature");
         }},
        {"a point-to-point feature",
         [&] {
             ui->expectPickElement(holes, 1);
             ui->expectPickElement(holes, 3);
         }},
    };
    const int32_t chains = chainCount();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier run holds the chain hidden with its working chains.
        pick(key, 2, 4);
        ASSERT_EQ(chainCount(), chains + 3);
        c.answer();
        olvek::SelectOffsetArea();
        EXPECT_EQ(object(key)->Layer()->Name(), "Contours");
        EXPECT_FALSE(olvek::HasAttribute(object(key), "OriginalLayer"));
        EXPECT_EQ(chainCount(), chains);
        EXPECT_FALSE(olvek::LayerExists("HideFCMain"));
        auto &s = olvek::modOffset;
        EXPECT_FALSE(s.gOffsetOriginal || s.gOffsetBefore || s.gOffsetArea || s.gOffsetAfter);
    }
    const auto &boxes = ui->messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].buttons & 7, platform::vbOKCancel);
}

// A plane that cannot be made active: the fixed message, the chain hidden all the same, no
// working chain.
TEST_F(OffsetAreaTest, APlaneThatCannotBeUsedBuildsNothing) {
    const int32_t key = placedChain("Contour", AreaChain(6, 6).elements());
    const int32_t unplaced = b.chain("Unplaced", AreaChain(6, 6).elements());
    open();
    for (const bool failing : {true, false}) {
        SCOPED_TRACE(failing ? "activation fails" : "no plane");
        const int32_t target = failing ? key : unplaced;
        if (failing)
            host->core().failOn("IWorkPlane.Activate");
        ui->expectPickElement(target, 2);
        ui->expectPickElement(target, 4);
        ui->expectMsgBox(platform::vbOK, "Error. Cant use plane of feature");
        olvek::SelectOffsetArea();
        host->core().clearFailures();
        auto &s = olvek::modOffset;
        EXPECT_TRUE(s.gOffsetOriginal);
        EXPECT_FALSE(s.gOffsetBefore || s.gOffsetArea || s.gOffsetAfter);
        EXPECT_EQ(object(target)->Layer()->Name(), "HideFCMain");
        EXPECT_EQ(chainCount(), 2);
    }
    EXPECT_EQ(ui->messageBoxes().back().title, "");
    EXPECT_EQ(ui->messageBoxes().back().buttons & 7, platform::vbOKOnly);
}

// A host error during the split goes to the caller, with the picked chain back and no piece of
// the split left.
TEST_F(OffsetAreaTest, AFailingSplitIsRaisedWithTheChainRestored) {
    const int32_t key = placedChain("Contour", AreaChain(6, 6).elements());
    open();
    host->core().failOn("IChainUtility.SetStartPoint");
    ui->expectPickElement(key, 1);
    ui->expectPickElement(key, 3);
    EXPECT_THROW(olvek::SelectOffsetArea(), korven::HostError);
    EXPECT_EQ(object(key)->Layer(), nullptr);
    EXPECT_FALSE(olvek::HasAttribute(object(key), "OriginalLayer"));
    EXPECT_EQ(chainCount(), 1);
    auto &s = olvek::modOffset;
    EXPECT_FALSE(s.gOffsetOriginal || s.gOffsetBefore || s.gOffsetArea || s.gOffsetAfter);
}

} // namespace
