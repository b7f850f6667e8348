// Command 19 run again: what it takes for an earlier run's work and what it leaves, with profiles
// beside each other along the axis, runs in any order, after an undo, and when the host fails
// while the earlier run's objects are read.
#include "tests/turning/turning_command_fixture.h"

#include "host_sim/document_data.h"
#include "host_sim/solid_model.h"
#include "korven/constants.h"
#include "shell/texts.h"
#include "tests/support/lathe_machine.h"
#include "turning/turning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace korven;
using hostsim::Xyz;

namespace {

// A person who answers every message with OK and remembers what it said.
class Answering : public support::ScriptedUiDriver {
public:
    std::vector<std::string> shown;
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        shown.push_back(request.prompt);
        return platform::vbOK;
    }
};

std::vector<Xyz> tube(double left, double right, double bore, double outside) {
    return {{left, bore, 0}, {left, outside, 0}, {right, outside, 0}, {right, bore, 0}};
}

using turntest::kShaft;

struct Layout {
    const char *name;
    int16_t orientation;
    const char *machine;
};
constexpr Layout kLayouts[] = {
    {"Lathe", 0, "Lathe 200"}, {"SlidingHead", 0, "Star SR-20R"}, {"Reversed", 2, "Lathe 200"}};

class RunAgain : public turntest::TurningTest {
protected:
    std::shared_ptr<Answering> person;

    void SetUp() override {
        person = std::make_shared<Answering>();
        ui = person;
        TurningTest::SetUp();
    }

    // A lathe on the layout with the planes a centre hole goes on and the profiles; their keys.
    std::vector<int32_t> openWith(const Layout &layout,
                                  const std::vector<std::vector<Xyz>> &profiles,
                                  bool operationOnTheLast = false,
                                  const std::vector<hostsim::ChainElement> &drawnToo = {}) {
        b.data = support::TwoSpindleLathe();
        b.data.latheSetup.wcs.spindles = {layout.orientation, 2};
        b.data.latheSetup.stock.machineName = layout.machine;
        b.data.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        b.data.addWorkPlane("Front Face", {0, -1, 0}, {0, 0, 1}, {-1, 0, 0});
        std::vector<int32_t> keys;
        for (std::size_t i = 0; i < profiles.size(); ++i)
            keys.push_back(
                b.chain(std::string(1, static_cast<char>('A' + i)), hostsim::polygon(profiles[i])));
        if (!drawnToo.empty())
            keys.push_back(b.chain(std::string(1, static_cast<char>('A' + keys.size())), drawnToo));
        if (operationOnTheLast)
            b.data.addOperation("Contour", {}, keys.back());
        open();
        return keys;
    }
    void runOn(int32_t key, bool shift = false) {
        ui->setKeyDown(kShift, shift);
        ui->expectPick(key);
        olvek::TurningFeatureCommand();
    }

    static std::string at(double v) {
        v = std::round(v * 1e6) / 1e6;
        if (v == 0)
            v = 0;
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
    // Every feature chain ("name: points") and point-to-point feature ("name (x,y,z) d depth"),
    // sorted; x taken as flip - x when flip is given (a reversed spindle's mirror once more).
    std::vector<std::string> contents(std::optional<double> flip = std::nullopt) {
        auto x = [&](double v) { return flip ? *flip - v : v; };
        std::vector<std::string> out;
        for (const auto &g : doc->data().graphics) {
            if (g.type == krvGraphicTypeFeatureChain) {
                std::string text = g.name + ":";
                for (const auto &e : g.chain)
                    text += " (" + at(x(e.start.x)) + "," + at(e.start.y) + ")";
                if (!g.chain.empty())
                    text +=
                        " (" + at(x(g.chain.back().end.x)) + "," + at(g.chain.back().end.y) + ")";
                out.push_back(text);
            } else if (g.type == krvGraphicTypePtopFeature) {
                std::string text = g.name;
                for (const auto &p : g.points)
                    text += " (" + at(x(p.x)) + "," + at(p.y) + "," + at(p.z) + ")";
                out.push_back(text + " d" + at(g.diameter) + " depth" + at(g.depth));
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // How many objects of each name the document holds.
    std::map<std::string, int> namesCounted() {
        std::map<std::string, int> out;
        for (const auto &g : doc->data().graphics)
            if (g.type == krvGraphicTypeFeatureChain || g.type == krvGraphicTypePtopFeature)
                ++out[g.name];
        return out;
    }
    std::string failures() {
        std::string out;
        for (const auto &s : person->shown)
            if (s.find("failed") != std::string::npos)
                out += s + "\n";
        return out;
    }
};

// The document after a sequence of runs, with each profile's name counted, against one where
// each profile was run once, last where it was last: a later run replaces what an earlier run
// made for its own profile and nothing of another's, however the profiles touch.
TEST_F(RunAgain, ASequenceOfRunsLeavesWhatTheLastRunOfEachProfileLeaves) {
    struct Document {
        const char *name;
        std::vector<std::vector<Xyz>> profiles;
    };
    const Document documents[] = {
        // Two like tubes end to end: A's right face is B's left face.
        {"TubesEndToEnd", {tube(-100, 0, 10, 20), tube(0, 100, 10, 20)}},
        // A cylinder against the shaft's left end, its outside in line with the shaft's.
        {"CylinderAgainstTheShaft",
         {kShaft, {{-180, 0, 0}, {-180, 20, 0}, {-100, 20, 0}, {-100, 0, 0}}}},
        // Like tubes apart along one axis.
        {"TubesApart", {tube(-100, 0, 10, 20), tube(-250, -150, 10, 20)}},
        // A sleeve around a shaft: the shaft's outside is the sleeve's bore.
        {"SleeveOnAShaft",
         {{{-100, 0, 0}, {-100, 10, 0}, {0, 10, 0}, {0, 0, 0}}, tube(-80, -20, 10, 20)}},
    };
    const std::vector<std::vector<int>> sequences = {{0, 0},    {0, 1},       {1, 0},
                                                     {0, 1, 0}, {1, 0, 1, 0}, {0, 1, 1}};
    // A reversed spindle turns the whole document round at each run, so a part's features are
    // named by how many runs there were since: that layout is not judged here.
    for (const Document &d : documents)
        for (const Layout &layout : {kLayouts[0], kLayouts[1]})
            for (bool shift : {false, true}) {
                // Each profile alone: the names one run gives it.
                std::map<std::string, int> alone[2];
                for (int p : {0, 1}) {
                    SetUp();
                    const auto keys = openWith(layout, d.profiles);
                    runOn(keys[static_cast<std::size_t>(p)], shift);
                    alone[p] = namesCounted();
                    TearDown();
                }
                for (const auto &sequence : sequences) {
                    std::string label = std::string(d.name) + " on " + layout.name +
                                        (shift ? " with Shift" : "") + ", runs";
                    for (int p : sequence)
                        label += std::string(" ") + static_cast<char>('A' + p);
                    SCOPED_TRACE(label);
                    // Each profile once, in the order of its last run.
                    std::vector<int> once;
                    for (std::size_t i = 0; i < sequence.size(); ++i)
                        if (std::find(sequence.begin() + static_cast<long>(i) + 1, sequence.end(),
                                      sequence[i]) == sequence.end())
                            once.push_back(sequence[i]);
                    SetUp();
                    auto keys = openWith(layout, d.profiles);
                    for (int p : once)
                        runOn(keys[static_cast<std::size_t>(p)], shift);
                    const auto expectedNames = namesCounted();
                    const auto expected = contents();
                    TearDown();

                    SetUp();
                    keys = openWith(layout, d.profiles);
                    for (int p : sequence)
                        runOn(keys[static_cast<std::size_t>(p)], shift);
                    EXPECT_EQ(failures(), "");
                    EXPECT_EQ(namesCounted(), expectedNames);
                    std::map<std::string, int> both = alone[0];
                    for (const auto &[name, n] : alone[1])
                        both[name] += n;
                    // Each profile's picked chain is counted in both runs alone.
                    for (const char *name : {"A", "B"})
                        both[name] = 1;
                    if (once.size() == 2) {
                        EXPECT_EQ(namesCounted(), both);
                    }
                    EXPECT_EQ(contents(), expected);
                    TearDown();
                }
            }
}

// A host call that fails while the run reads and removes what an earlier run left ends the run
// with its message and the document as it was before it, or lets it finish as a run without
// the failure would; never a half-replaced set.
TEST_F(RunAgain, AFailingCallWhileTheEarlierRunIsReadLeavesTheDocumentAsItWas) {
    const char *const members[] = {
        "IFeature.Name",
        "IGraphicObject.Properties",
        "IProperties.Count",
        "IProperties.Item",
        "IProperty.Value",
        "IChainGeometry.Count",
        "IChainGeometry.Item",
        "IChainSegment.Curve",
        "ICurve.ExtremityPoint",
        "IGeoPoint.X",
        "IFeatureChain.IsClosed",
        "IGraphicObject.Key",
        "IGraphicObject.ChainGeometry",
        "IDocument.Operations",
        "IOperations.Count",
        "IOperation.Feature",
        "IDocument.PtopFeatures",
        "IPtopFeatures.Count",
        "IPtopFeatures.Item",
        "IPtopFeature.Count",
        "IPtopFeature.Item",
        "IPtopFeature.Diameter",
        "IPtopFeature.Depth",
        "IPtopFeatures.Remove",
        "IFeatureChains.Count",
        "IFeatureChains.Item",
        "IFeatureChains.Remove",
    };
    // The tube beside another like it, both run once, an operation on the other's outline.
    auto firstRuns = [&] {
        SetUp();
        const auto keys =
            openWith(kLayouts[0], {tube(-100, 0, 10, 20), tube(0, 100, 10, 20)}, true);
        runOn(keys[0]);
        runOn(keys[1]);
        return keys;
    };
    auto keys = firstRuns();
    host->core().setRecording(true);
    runOn(keys[0]);
    host->core().setRecording(false);
    const auto calls = host->core().calls();
    const auto clean = contents();
    ASSERT_EQ(failures(), "");
    TearDown();
    for (const char *member : members) {
        // Where the member is called in the clean run again: every one of its last calls, where
        // the earlier run is read, and some before.
        std::vector<int> at;
        int n = 0;
        for (const auto &call : calls)
            if (call.rfind(std::string(member) + "(", 0) == 0 || call == member ||
                call.rfind(std::string(member) + " =", 0) == 0)
                ++n;
        for (int k = std::max(0, n - 40); k < n; ++k)
            at.push_back(k);
        for (int k = 0; k < n - 40; k += std::max(1, (n - 40) / 8))
            at.push_back(k);
        ASSERT_GT(n, 0) << member << " is never called";
        for (int skip : at) {
            SCOPED_TRACE(std::string(member) + " failing after " + std::to_string(skip) + " of " +
                         std::to_string(n));
            keys = firstRuns();
            const auto before = doc->data();
            const std::size_t steps = doc->undoSteps();
            host->core().failOn(member, hostsim::kErrHostFail, "", skip, 1);
            runOn(keys[0]);
            host->core().clearFailures();
            if (failures().empty()) {
                EXPECT_EQ(contents(), clean);
            } else {
                EXPECT_EQ(doc->data(), before);
                EXPECT_EQ(doc->undoSteps(), steps);
            }
            TearDown();
        }
    }
}

// An undo takes the run again back whole, and a run after it finds the first run's set; the
// outcome does not depend on where along the axis the parts are drawn.
TEST_F(RunAgain, AnUndoneRunAgainAndARunAfterItLeaveOneSetWhereverThePartsAreDrawn) {
    std::vector<std::string> atZero;
    for (double dx : {0.0, 250.0, -37.5, -1000.125}) {
        SCOPED_TRACE("drawn " + at(dx) + " along X");
        auto moved = [&](std::vector<Xyz> corners) {
            for (Xyz &c : corners)
                c.x += dx;
            return corners;
        };
        SetUp();
        const auto keys = openWith(kLayouts[0], {moved(tube(-100, 0, 10, 20)),
                                                 moved(tube(0, 100, 10, 20)), moved(kShaft)});
        runOn(keys[0]);
        runOn(keys[1]);
        const auto afterTwo = doc->data();
        runOn(keys[0]);
        const auto second = contents();
        ASSERT_TRUE(doc->undo());
        EXPECT_EQ(doc->data(), afterTwo);
        runOn(keys[0]);
        EXPECT_EQ(contents(), second);
        EXPECT_EQ(failures(), "");
        if (atZero.empty())
            atZero = second;
        EXPECT_EQ(second, atZero);
        TearDown();
    }
}

// A run after the user switched the language replaces the features named in the one before;
// a chain named like a feature in one language but carrying another's properties is the user's.
TEST_F(RunAgain, ARunInAnotherLanguageReplacesTheSetButNotAChainOfMixedLanguages) {
    SetUp();
    const auto keys = openWith(kLayouts[0], {kShaft});
    runOn(keys[0]);
    const std::size_t english = namesCounted().size();
    olvek::gLanguage = 1;
    olvek::FillTextTable();
    runOn(keys[0]);
    const auto german = namesCounted();
    EXPECT_EQ(german.size(), english);
    for (const auto &[name, n] : german)
        EXPECT_EQ(n, 1) << name;
    EXPECT_EQ(german.count("210 - AD - Rechts - HS"), 1U);
    // The user renames the German main feature in English but leaves its German properties.
    const auto chains = host->ActiveDocument()->FeatureChains();
    for (int32_t i = 1; i <= chains->Count(); ++i) {
        auto feature = query<IFeature>(chains->Item(Variant(i)));
        if (feature->Name() == "210 - AD - Rechts - HS")
            feature->setName("210 - OD - Right - Main");
    }
    olvek::gLanguage = 2;
    olvek::FillTextTable();
    runOn(keys[0]);
    const auto after = namesCounted();
    EXPECT_EQ(after.at("210 - OD - Right - Main"), 2) << "the renamed chain is the user's";
    EXPECT_EQ(after.count("210 - AD - Rechts - HS"), 0U);
    EXPECT_EQ(failures(), "");
    TearDown();
}

// What lies on a face two parts share may be either part's: a run keeps it unless it made it
// again, and names what it kept.
TEST_F(RunAgain, AFeatureOnAFaceTwoPartsShareStaysAndIsNamed) {
    struct Row {
        const char *name;
        Layout layout;
        std::vector<std::vector<Xyz>> profiles;
        std::vector<int> runs;
        std::string said; // by the last run, or nothing
        std::map<std::string, int> left;
    };
    const auto cylinderBeside =
        std::vector<Xyz>{{-180, 0, 0}, {-180, 20, 0}, {-100, 20, 0}, {-100, 0, 0}};
    const std::vector<std::vector<Xyz>> tubesEndToEnd = {tube(-100, 0, 10, 20),
                                                         tube(0, 100, 10, 20)};
    const std::string firstTubesFaceAndHole =
        "These features lie on this profile and on another part's outline as well, so they "
        "stay beside the new ones: 110 - Face - Right - Main, Center Hole";
    const std::map<std::string, int> twoTubesSets = {{"A", 1},
                                                     {"B", 1},
                                                     {"110 - Face - Right - Main", 2},
                                                     {"210 - OD - Right - Main", 2},
                                                     {"310 - ID - Right - Main", 2},
                                                     {"410 - Face - Left - Main", 2},
                                                     {"Center Hole", 2}};
    const Row rows[] = {
        {"TheSecondTubesRunKeepsTheFirstsFaceAndHole",
         kLayouts[0],
         tubesEndToEnd,
         {0, 1},
         firstTubesFaceAndHole,
         twoTubesSets},
        {"ARunAgainBesideAPartNeverRunSaysNothing",
         kLayouts[0],
         {kShaft, cylinderBeside},
         {0, 0},
         "",
         {{"A", 1},
          {"B", 1},
          {"110 - Face - Right - Main", 1},
          {"210 - OD - Right - Main", 1},
          {"211 - OD - Right - Sub", 1},
          {"410 - Face - Left - Main", 1}}},
        // A reversed spindle turns the document round at each run, so that the first tube's
        // face at the shared face is named now as the second's new one is: a name cannot tell
        // whose it is there, and it stays with the first's centre hole, as on an upright one.
        {"OnAReversedSpindleTheSecondTubesRunKeepsTheFirstsFaceAndHole",
         kLayouts[2],
         tubesEndToEnd,
         {0, 1},
         firstTubesFaceAndHole,
         twoTubesSets},
        // The mirror turned the part round: its old face feature at the shared face is named
        // from the other side now and cannot be told from the other part's.
        {"OnAReversedSpindleTheTurnedRoundSharedFaceIsNamed",
         kLayouts[2],
         {kShaft, cylinderBeside},
         {0, 0},
         "These features lie on this profile and on another part's outline as well, so they "
         "stay beside the new ones: 410 - Face - Left - Main",
         {{"A", 1},
          {"B", 1},
          {"110 - Face - Right - Main", 1},
          {"210 - OD - Right - Main", 1},
          {"211 - OD - Right - Sub", 1},
          {"410 - Face - Left - Main", 2}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        const auto keys = openWith(r.layout, r.profiles);
        for (std::size_t i = 0; i < r.runs.size(); ++i) {
            if (i + 1 == r.runs.size())
                person->shown.clear();
            runOn(keys[static_cast<std::size_t>(r.runs[i])]);
        }
        EXPECT_EQ(person->shown,
                  r.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.said});
        EXPECT_EQ(namesCounted(), r.left);
        TearDown();
    }
}

// A part's centre hole lies at an end of it, on the axis, as wide as its bore and as deep as it
// is long, whichever part was run first and however often a reversed spindle has turned the
// document round since; a part run again has one. The ring yields no feature, so its run turns
// nothing round.
TEST_F(RunAgain, ACentreHoleStaysWithItsPartWhateverRanBeforeIt) {
    // Of other bores and lengths, and away from X 0, so that each hole tells its part and end.
    const std::vector<std::vector<Xyz>> tubes = {tube(-150, -50, 10, 20), tube(-400, -250, 6, 20)};
    const std::vector<std::vector<int>> sequences = {{0, 1, 2},    {2, 1, 0},    {0, 2, 1, 0},
                                                     {2, 0, 2, 1}, {1, 1, 0, 2}, {0, 1, 0, 2, 1}};
    for (const Layout &layout : kLayouts)
        for (const auto &sequence : sequences) {
            std::string label = std::string(layout.name) + ", runs";
            for (int p : sequence)
                label += std::string(" ") + static_cast<char>('A' + p);
            SCOPED_TRACE(label);
            SetUp();
            const auto keys = openWith(layout, tubes, false, {hostsim::circle({-600, 30, 0}, 10)});
            for (int p : sequence)
                runOn(keys[static_cast<std::size_t>(p)]);
            EXPECT_EQ(failures(), "");
            // Where each part lies now: its ends along the axis and its bore.
            struct Extent {
                double left = 1e300, right = -1e300, bore = 1e300;
            };
            std::vector<Extent> parts;
            for (int32_t key : keys) {
                Extent e;
                for (const auto &element : doc->data().findGraphic(key)->chain) {
                    const double r = element.arc ? std::hypot(element.start.x - element.center.x,
                                                              element.start.y - element.center.y)
                                                 : 0;
                    const Xyz &p = element.arc ? element.center : element.start;
                    e.left = std::min(e.left, p.x - r);
                    e.right = std::max(e.right, p.x + r);
                    e.bore = std::min(e.bore, p.y - r);
                }
                parts.push_back(e);
            }
            auto near = [](double u, double v) { return std::abs(u - v) < 1e-6; };
            std::vector<int> holes(parts.size(), 0);
            for (const auto &g : doc->data().graphics) {
                if (g.type != krvGraphicTypePtopFeature)
                    continue;
                ASSERT_EQ(g.points.size(), 1u);
                const Xyz &at = g.points[0];
                bool placed = false;
                for (std::size_t i = 0; i < parts.size(); ++i) {
                    const Extent &e = parts[i];
                    if (near(at.y, 0) && near(at.z, 0) &&
                        (near(at.x, e.left) || near(at.x, e.right)) &&
                        near(g.diameter, 2 * e.bore) && near(g.depth, e.right - e.left)) {
                        ++holes[i];
                        placed = true;
                    }
                }
                EXPECT_TRUE(placed) << g.name << " at X " << at.x << ", diameter " << g.diameter
                                    << ", " << g.depth << " deep, lies at no part's end";
            }
            EXPECT_EQ(holes, std::vector<int>(parts.size(), 1));
            TearDown();
        }
}

// A turned solid with a bore, and a tube drawn against its right end: each run on the solid
// makes its profile " Part" and its features afresh in place of the last run's, and a run on the
// tube between them takes nothing of the solid's.
TEST_F(RunAgain, ASolidRunAgainBesideADrawnPartKeepsOneProfileAndOneSet) {
    const char *const bored = R"({"revolution": {"profile": [
        {"line": [[-50, 5], [0, 5]]}, {"line": [[0, 5], [0, 10]]}, {"line": [[0, 10], [-20, 10]]},
        {"line": [[-20, 10], [-20, 15]]}, {"line": [[-20, 15], [-50, 15]]},
        {"line": [[-50, 15], [-50, 5]]}], "origin": [0, 0, 0], "axis": [1, 0, 0]}})";
    for (const Layout &layout : {kLayouts[0], kLayouts[1]})
        for (bool shift : {false, true}) {
            SCOPED_TRACE(std::string(layout.name) + (shift ? " with Shift" : ""));
            SetUp();
            b.data = support::TwoSpindleLathe();
            b.data.latheSetup.stock.machineName = layout.machine;
            b.data.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
            int32_t keys = b.data.lastKey;
            const int32_t solid = b.data.addSolid(
                "Shaft", hostsim::solidFromJson(hostsim::Json::parse(bored), "s", keys, ""));
            b.data.lastKey = std::max(b.data.lastKey, keys);
            const int32_t next = b.chain("Next", hostsim::polygon(tube(0, 40, 5, 10)));
            open();
            runOn(solid, shift);
            const auto once = contents();
            runOn(solid, shift);
            EXPECT_EQ(contents(), once);
            runOn(next, shift);
            const auto withNext = namesCounted();
            runOn(solid, shift);
            EXPECT_EQ(namesCounted(), withNext);
            EXPECT_EQ(namesCounted().at(" Part"), 1);
            EXPECT_EQ(failures(), "");
            TearDown();
        }
}

} // namespace
