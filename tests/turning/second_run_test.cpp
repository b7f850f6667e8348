// Command 19 run again on a profile: the features, centre hole and copies an earlier run made for
// it are replaced, in the same one step of undo; the user's own, another profile's and those an
// operation machines stay; a run that fails while replacing leaves the document as it was.
#include "tests/turning/whole_run_fixture.h"

#include "korven/graphics.h"

#include <algorithm>
#include <map>

using namespace korven;
using hostsim::Xyz;
using turntest::Part;

namespace {

// A tube X -80 to 0, diameter 40 bored to 20, and another drawn apart from it: X -300 to -240,
// diameter 30 bored to 12. Each bar gets a centre hole.
const std::vector<Xyz> kTube = {{-80, 10, 0}, {-80, 20, 0}, {0, 20, 0}, {0, 10, 0}};
const std::vector<Xyz> kOtherTube = {{-300, 6, 0}, {-300, 15, 0}, {-240, 15, 0}, {-240, 6, 0}};

class SecondRun : public turntest::WholeRunTest {
protected:
    // The run on the part of that key, which ends with the message when one is given.
    void runOn(int32_t pick, const std::string &told = {}) {
        ui->expectPick(pick);
        if (!told.empty())
            ui->expectMsgBox(platform::vbOK, told);
        olvek::TurningFeatureCommand();
    }

    static std::string at(const Xyz &p) { return "(" + number(p.x) + "," + number(p.y) + ")"; }
    // Every feature chain and point-to-point feature of the document, named, with where it
    // lies, sorted: what the user sees in the feature list.
    std::vector<std::string> catalogue() {
        std::vector<std::string> out;
        for (const auto &g : doc->data().graphics) {
            std::string line = g.name;
            if (g.type == krvGraphicTypeFeatureChain) {
                for (const auto &e : g.chain)
                    line += " " + at(e.start);
                if (!g.chain.empty())
                    line += " " + at(g.chain.back().end);
            } else if (g.type == krvGraphicTypePtopFeature) {
                for (const Xyz &p : g.points)
                    line += " " + at(p);
                line += " D" + number(g.diameter) + " deep " + number(g.depth);
            } else {
                continue;
            }
            out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::map<std::string, int> namesOf(const std::vector<std::string> &lines) {
        std::map<std::string, int> names;
        for (const std::string &line : lines)
            ++names[line.substr(0, line.find(" ("))];
        return names;
    }
    std::vector<int32_t> keysNamed(const std::string &name) {
        std::vector<int32_t> keys;
        for (const auto &g : doc->data().graphics)
            if (g.name == name)
                keys.push_back(g.key);
        return keys;
    }
    bool has(int32_t key) { return doc->data().findGraphic(key) != nullptr; }
    // The keys of the feature chains and point-to-point features but the drawn profiles: what
    // the command has made so far.
    std::vector<int32_t> madeKeys(std::initializer_list<int32_t> profiles) {
        std::vector<int32_t> keys;
        for (const auto &g : doc->data().graphics)
            if ((g.type == krvGraphicTypeFeatureChain || g.type == krvGraphicTypePtopFeature) &&
                std::find(profiles.begin(), profiles.end(), g.key) == profiles.end())
                keys.push_back(g.key);
        return keys;
    }
};

// Each way of the command run twice: what the first run made is there once, as a first run
// makes it; a reversed spindle turns the part round each run, so its third run gives the first
// one's document. One undo takes the second run back.
TEST_F(SecondRun, ReplacesWhatTheFirstRunMadeForTheProfile) {
    struct Row {
        const char *name;
        Part part;
        int16_t orientation;
        bool shift;
    };
    const Row rows[] = {
        {"ABarWithItsCentreHole", Part::Tube, 0, false},
        {"ABarWithShiftHeld", Part::Tube, 0, true},
        {"AReversedSpindle", Part::Tube, 2, false},
        {"AGroovedShaft", Part::Shaft, 0, false},
        {"AForging", Part::Forging, 0, false},
        {"AForgingOnAReversedSpindle", Part::Forging, 3, false},
        {"ASolidsProfile", Part::Solid, 0, false},
        {"ASolidOnAReversedSpindle", Part::Solid, 2, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        ui->setKeyDown(kShift, r.shift);
        const int32_t pick = openLathe(r.part, r.orientation);
        runOn(pick);
        const auto first = catalogue();
        const auto afterFirst = doc->data();
        ASSERT_GT(first.size(), 3u);
        runOn(pick);
        const auto second = catalogue();
        EXPECT_EQ(namesOf(second), namesOf(first));
        if (r.orientation == 0) {
            EXPECT_EQ(second, first);
        }
        ASSERT_TRUE(doc->undo());
        EXPECT_TRUE(doc->data() == afterFirst) << "one undo gives back the first run's document";
        runOn(pick);
        runOn(pick);
        EXPECT_EQ(catalogue(), first);
        TearDown();
    }
}

// A ring drawn as one circle yields no feature, but its bar still gets a centre hole: run again,
// it has one hole, and each run says it found nothing.
TEST_F(SecondRun, ReplacesTheCentreHoleOfARunThatFoundNoFeature) {
    b.data = support::TwoSpindleLathe();
    b.data.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    const int32_t ring = b.chain("Ring", {hostsim::circle({-10, 30, 0}, 10)});
    open();
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        runOn(ring, "No turning feature was found in the profile.");
        EXPECT_EQ(namesOf(catalogue()),
                  (std::map<std::string, int>{{"Center Hole", 1}, {"Ring", 1}}));
    }
}

// A run in another language names its features in that one: they are still the run's own.
TEST_F(SecondRun, ReplacesTheFeaturesOfARunInAnotherLanguage) {
    const int32_t pick = openLathe(Part::Tube, 0);
    runOn(pick);
    const auto english = catalogue();
    ASSERT_TRUE(doc->undo());
    olvek::gLanguage = 1;
    runOn(pick);
    ASSERT_EQ(namesOf(catalogue()).count("210 - AD - Rechts - HS"), 1u);
    olvek::gLanguage = 2;
    runOn(pick);
    EXPECT_EQ(catalogue(), english);
}

// What the user has made of a feature of the first run is the user's: it stays as the user left
// it, beside the second run's features, and the first run's others are replaced. One that an
// operation machines stays too, and the run says so.
TEST_F(SecondRun, KeepsWhatTheUserMadeOfAFeature) {
    const std::string groove = "211 - OD - Right - Sub";
    struct Row {
        const char *name;
        std::function<void(int32_t)> edit;
        std::string told; // the message of the second run, or none
    };
    auto property = [this](int32_t key) {
        return query<IProperties>(
            query<IGraphicObject>(chainOf(key))->Properties()->Item(Variant("CAD Feature")));
    };
    const Row rows[] = {
        {"Renamed", [this](int32_t key) { query<IFeature>(chainOf(key))->setName("Groove"); }, ""},
        {"ItsSideChanged",
         [&](int32_t key) { property(key)->Item(Variant("Side"))->setValue(Variant("Left")); }, ""},
        {"APropertyAddedToItsSet",
         [&](int32_t key) {
             property(key)->Add("Tool", "Tool", krvPropertyTypeString, Variant("T12"));
         },
         ""},
        {"APropertySetOfItsOwn",
         [this](int32_t key) {
             query<IGraphicObject>(chainOf(key))
                 ->Properties()
                 ->Add("Mine", "Mine", krvPropertySetKind30, Variant());
         },
         ""},
        {"MovedOffTheProfile",
         [this](int32_t key) {
             for (auto &e : doc->data().findGraphic(key)->chain)
                 for (Xyz *p : {&e.start, &e.end, &e.center})
                     p->y += 5;
         },
         "These features of an earlier run lie on no part's outline any more (an outline was "
         "changed since, or the features were moved), so they stay as they are: 211 - OD - "
         "Right - Sub"},
        {"MachinedByAnOperation",
         [this](int32_t key) { doc->data().addOperation("Groove", {}, key); },
         "These features of an earlier run on this profile stay beside the new ones, because "
         "operations machine them: 211 - OD - Right - Sub"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        const int32_t pick = openLathe(Part::Shaft, 0);
        runOn(pick);
        const auto first = catalogue();
        const auto firstKeys = madeKeys({pick});
        ASSERT_EQ(keysNamed(groove).size(), 1u);
        const int32_t edited = keysNamed(groove).front();
        r.edit(edited);
        const hostsim::GraphicData asEdited = *doc->data().findGraphic(edited);
        runOn(pick, r.told);
        ASSERT_TRUE(has(edited));
        EXPECT_TRUE(*doc->data().findGraphic(edited) == asEdited);
        for (int32_t key : firstKeys)
            EXPECT_EQ(has(key), key == edited) << "key " << key;
        // Beside it, the second run's own are the first run's again.
        const auto second = catalogue();
        EXPECT_EQ(second.size(), first.size() + 1);
        for (const std::string &line : first)
            EXPECT_NE(std::find(second.begin(), second.end(), line), second.end()) << line;
        TearDown();
    }
}

// The profile edited between two runs: what the first run made that lies on the edited profile
// is replaced; what lies on it no more cannot be told from a feature the user moved, so it stays
// as it was and the run names it. Beside it the document holds what one run on the edited
// profile gives.
TEST_F(SecondRun, NamesWhatItLeavesOfTheRunBeforeTheProfileWasEdited) {
    // Moves the points of the picked profile that the test selects by where they lie.
    using Edit = std::function<void(Xyz &)>;
    struct Row {
        const char *name;
        Part part;
        int16_t orientation;
        Edit edit;
        std::vector<std::string> stranded; // named by the second run
    };
    // The faces now run from the wider bore, the outside stays where it was.
    const Edit widenTheBore = [](Xyz &p) {
        if (p.y == 10)
            p.y = 12;
    };
    const std::vector<std::string> offTheWiderBore = {"110 - Face - Right - Main",
                                                      "310 - ID - Right - Main",
                                                      "410 - Face - Left - Main", "Center Hole"};
    const Row rows[] = {
        {"ATubesBoreWidened", Part::Tube, 0, widenTheBore, offTheWiderBore},
        {"ATubesBoreWidenedOnAReversedSpindle", Part::Tube, 2, widenTheBore, offTheWiderBore},
        // The outside and the bore grow along the old ones; the old left face and the old
        // hole's depth are gone.
        {"ATubeMadeLonger",
         Part::Tube,
         0,
         [](Xyz &p) {
             if (p.x == -80)
                 p.x = -90;
         },
         {"410 - Face - Left - Main", "Center Hole"}},
        {"AShaftsGrooveMoved",
         Part::Shaft,
         0,
         [](Xyz &p) {
             if (p.x == -40 || p.x == -30)
                 p.x -= 5;
         },
         {"210 - OD - Right - Main", "211 - OD - Right - Sub"}},
        {"AShaftTurnedDown",
         Part::Shaft,
         0,
         [](Xyz &p) {
             if (p.y == 20)
                 p.y = 18;
         },
         {"110 - Face - Right - Main", "210 - OD - Right - Main", "211 - OD - Right - Sub",
          "410 - Face - Left - Main"}},
    };
    auto editProfile = [this](int32_t key, const Edit &edit) {
        for (auto &e : doc->data().findGraphic(key)->chain)
            for (Xyz *p : {&e.start, &e.end, &e.center})
                edit(*p);
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // One run on the edited profile.
        SetUp();
        int32_t pick = openLathe(r.part, r.orientation);
        editProfile(pick, r.edit);
        runOn(pick);
        const auto alone = catalogue();
        TearDown();

        SetUp();
        auto person = answerAnything();
        pick = openLathe(r.part, r.orientation);
        runOn(pick);
        const auto first = catalogue();
        editProfile(pick, r.edit);
        person->shown.clear();
        runOn(pick);
        ASSERT_EQ(person->shown.size(), 1u);
        const std::string &told = person->shown[0];
        EXPECT_EQ(told.rfind("These features of an earlier run lie on no part's outline", 0), 0u)
            << told;
        std::vector<std::string> named;
        for (std::size_t at = told.rfind(": ") + 2, end = 0; at <= told.size(); at = end + 2) {
            end = std::min(told.find(", ", at), told.size());
            named.push_back(told.substr(at, end - at));
        }
        std::sort(named.begin(), named.end());
        EXPECT_EQ(named, r.stranded);
        // Beside the one run's work, the first run's features that it named, as they were.
        auto expected = alone;
        for (const std::string &line : first)
            if (std::binary_search(r.stranded.begin(), r.stranded.end(),
                                   line.substr(0, line.find(" ("))))
                expected.push_back(line);
        std::sort(expected.begin(), expected.end());
        const auto second = catalogue();
        // A reversed spindle turned the document round once more than one run does.
        if (r.orientation == 0) {
            EXPECT_EQ(second, expected);
        }
        EXPECT_EQ(namesOf(second), namesOf(expected));
        TearDown();
    }
}

// A run on one profile leaves another profile's features and centre hole, wherever the runs
// have moved both.
TEST_F(SecondRun, KeepsTheFeaturesOfAnotherProfile) {
    b.data = support::TwoSpindleLathe();
    b.data.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    const int32_t tube = b.chain("Tube", hostsim::polygon(kTube));
    const int32_t other = b.chain("Other tube", hostsim::polygon(kOtherTube));
    open();
    runOn(tube);
    const auto tubes = madeKeys({tube, other});
    ASSERT_EQ(tubes.size(), 5u); // four features and the centre hole
    runOn(other);
    std::vector<int32_t> others;
    for (int32_t key : madeKeys({tube, other}))
        if (std::find(tubes.begin(), tubes.end(), key) == tubes.end())
            others.push_back(key);
    EXPECT_EQ(others.size(), 5u);
    for (int32_t key : tubes)
        EXPECT_TRUE(has(key)) << "key " << key;
    // The first profile again: its own are replaced, the other's stay.
    runOn(tube);
    for (int32_t key : tubes)
        EXPECT_FALSE(has(key)) << "key " << key;
    for (int32_t key : others)
        EXPECT_TRUE(has(key)) << "key " << key;
    EXPECT_EQ(madeKeys({tube, other}).size(), 10u);
}

// A second run made to fail at each host call in turn, the replacement's own included: whenever
// it says it failed, the document is the one the first run left, with nothing more to undo.
TEST_F(SecondRun, AFailureAtAnyCallLeavesTheFirstRunsDocument) {
    struct Run {
        const char *name;
        Part part;
        int16_t orientation;
    };
    const Run runs[] = {{"Tube", Part::Tube, 0},
                        {"TubeOnAReversedSpindle", Part::Tube, 3},
                        {"Forging", Part::Forging, 2},
                        {"Solid", Part::Solid, 0}};
    // After the first run, with an operation on one of its features.
    auto prepare = [&](const Run &r) {
        const int32_t pick = openLathe(r.part, r.orientation);
        runOn(pick);
        for (const auto &g : doc->data().graphics)
            if (g.name == "210 - OD - Right - Main") {
                doc->data().addOperation("Rough", {}, g.key);
                break;
            }
        return pick;
    };
    for (const Run &r : runs) {
        SCOPED_TRACE(r.name);
        SetUp();
        answerAnything();
        const int32_t pick = prepare(r);
        host->core().clearCalls();
        runOn(pick);
        const std::vector<std::string> members = membersCalled();
        TearDown();
        // The replacement's own calls are among them; only the tube has a centre hole, which
        // a reversed spindle's mirror moves point by point.
        for (const char *replacing :
             {"IFeatureChains.Remove", "IPtopFeatures.Remove", "IOperation.Feature",
              "IProperties.Count", "IPtopFeature.Remove"}) {
            const std::string member = replacing;
            if ((r.part == Part::Tube || member != "IPtopFeatures.Remove") &&
                ((r.part == Part::Tube && r.orientation != 0) || member != "IPtopFeature.Remove")) {
                EXPECT_NE(std::find(members.begin(), members.end(), replacing), members.end())
                    << replacing;
            }
        }
        const FailedCalls calls = failEachCall(
            members, [&] { return prepare(r); },
            [&](const hostsim::DocumentData &before, std::size_t undoSteps) {
                EXPECT_TRUE(doc->data() == before);
                EXPECT_EQ(doc->undoSteps(), undoSteps);
            });
        if (HasFailure())
            return;
        EXPECT_GT(calls.failed * 2, calls.runs);
    }
}

} // namespace
