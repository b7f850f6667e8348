// Command 19 run again and again on parts drawn end to end: whatever the order of the runs, the
// spindle they turn on, a part moved or edited between them, each run takes away only what its
// own part's earlier runs made, and names every earlier feature or centre hole it leaves.
#include "tests/turning/whole_run_fixture.h"

#include "host_sim/document_data.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <random>
#include <regex>

using namespace korven;
using hostsim::Xyz;
using turntest::Corner;

namespace {

// The messages that name what a run leaves, up to the list of names.
const char *const kSharedText =
    "These features lie on this profile and on another part's outline as well, so they stay "
    "beside the new ones: ";
const char *const kMachinedText = "These features of an earlier run on this profile stay beside "
                                  "the new ones, because operations machine them: ";
const char *const kStrandedText =
    "These features of an earlier run lie on no part's outline any more (an outline was changed "
    "since, or the features were moved), so they stay as they are: ";

class RerunLimits : public turntest::WholeRunTest {
protected:
    // The lathe of the other whole-run tests with the parts drawn as closed profiles; their keys.
    std::vector<int32_t> openParts(const std::vector<std::vector<Xyz>> &parts,
                                   int16_t orientation) {
        layLathe(orientation);
        std::vector<int32_t> keys;
        for (std::size_t i = 0; i < parts.size(); ++i)
            keys.push_back(b.chain("Part" + std::to_string(i + 1), hostsim::polygon(parts[i])));
        open();
        return keys;
    }

    // One run on the part, on a spindle turned as given; the messages it showed.
    std::vector<std::string> runOn(int32_t key, int16_t orientation) {
        doc->data().latheSetup.wcs.spindles[0] = orientation;
        auto person = answerAnything();
        ui->expectPick(key);
        olvek::TurningFeatureCommand();
        return person->shown;
    }

    struct Chain {
        int32_t key;
        std::string name;
        std::vector<Corner> corners;
    };
    struct Hole {
        int32_t key;
        std::string name;
        double x, y, z, diameter, depth;
        int points;
        double wx = 0; // the normal of its plane along the axis
    };
    static bool featureName(const std::string &name) {
        static const std::regex made(R"(^[1-9][0-9]* - (OD|ID|Face) - (Right|Left) - (Main|Sub)$)");
        return std::regex_match(name, made);
    }
    std::vector<Chain> chains() {
        std::vector<Chain> out;
        auto all = host->ActiveDocument()->FeatureChains();
        for (int32_t i = 1; i <= all->Count(); ++i) {
            auto chain = all->Item(Variant(i));
            const turntest::Feature f{query<IFeature>(chain)->Name(),
                                      pointsOf(query<IGraphicObject>(chain)->ChainGeometry())};
            out.push_back({query<IGraphicObject>(chain)->Key(), f.name, turntest::cornersOf(f)});
        }
        return out;
    }
    std::vector<Chain> features() {
        auto all = chains();
        std::erase_if(all, [](const Chain &c) { return !featureName(c.name); });
        return all;
    }
    std::vector<Hole> holes() {
        std::vector<Hole> out;
        auto all = host->ActiveDocument()->PtopFeatures();
        for (int32_t i = 1; i <= all->Count(); ++i) {
            auto hole = all->Item(Variant(i));
            Hole h{query<IGraphicObject>(hole)->Key(),
                   query<IFeature>(hole)->Name(),
                   0,
                   0,
                   0,
                   hole->Diameter(),
                   hole->Depth(),
                   hole->Count()};
            if (h.points > 0) {
                auto p = hole->Item(1);
                h.x = p->X();
                h.y = p->Y();
                h.z = p->Z();
            }
            try {
                h.wx = hole->WorkPlane()->Wx();
            } catch (const korven::HostError &) {
            }
            out.push_back(h);
        }
        return out;
    }
    std::vector<Corner> outlineOf(int32_t key) {
        const turntest::Feature f{"", pointsOf(geometryOf(key))};
        return turntest::cornersOf(f);
    }

    // The point lies on the closed outline: on one of its sides.
    static bool onOutline(Corner p, const std::vector<Corner> &outline) {
        for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
            const Corner a = outline[i], b = outline[i + 1];
            const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            if (std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) <= 1e-6)
                return true;
        }
        return false;
    }
    // Every side of the chain lies on the outline: its ends and middle.
    static bool liesOn(const std::vector<Corner> &chain, const std::vector<Corner> &outline) {
        if (chain.size() < 2)
            return false;
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            const Corner a = chain[i], b = chain[i + 1];
            if (!onOutline(a, outline) || !onOutline(b, outline) ||
                !onOutline({(a.x + b.x) / 2, (a.y + b.y) / 2}, outline))
                return false;
        }
        return true;
    }
    struct Extent {
        double zmin, zmax, rmin;
    };
    static Extent extentOf(const std::vector<Corner> &outline) {
        Extent e{1e9, -1e9, 1e9};
        for (const Corner &c : outline) {
            e.zmin = std::min(e.zmin, c.x);
            e.zmax = std::max(e.zmax, c.x);
            e.rmin = std::min(e.rmin, c.y);
        }
        return e;
    }
    static bool near(double a, double b) { return std::abs(a - b) <= 1e-6; }
    // A centre hole at an end of the part, as wide as its bore and as deep as it is long.
    static bool holeOf(const Hole &h, const Extent &e) {
        return h.points == 1 && near(h.y, 0) && near(h.z, 0) &&
               (near(h.x, e.zmin) || near(h.x, e.zmax)) && near(h.diameter, 2 * e.rmin) &&
               near(h.depth, e.zmax - e.zmin);
    }

    // ... and drilled into the part: its plane faces out of the part at the end it sits at.
    static bool drilledInto(const Hole &h, const Extent &e) {
        return holeOf(h, e) &&
               ((near(h.x, e.zmax) && h.wx > 0.5) || (near(h.x, e.zmin) && h.wx < -0.5));
    }

    // The names the run's messages list, each message's list split at its commas.
    static std::multiset<std::string> named(const std::vector<std::string> &shown,
                                            std::vector<std::string> *lists = nullptr) {
        std::multiset<std::string> out;
        for (const std::string &text : shown)
            for (const char *prefix : {kSharedText, kMachinedText, kStrandedText})
                if (text.rfind(prefix, 0) == 0) {
                    std::string list = text.substr(std::string(prefix).size());
                    if (lists)
                        lists->push_back(list);
                    std::size_t at = 0;
                    while (true) {
                        const std::size_t comma = list.find(", ", at);
                        out.insert(list.substr(at, comma - at));
                        if (comma == std::string::npos)
                            break;
                        at = comma + 2;
                    }
                }
        return out;
    }

    static std::string str(const std::multiset<std::string> &names) {
        std::string out;
        for (const auto &n : names)
            out += "[" + n + "] ";
        return out;
    }
};

// Three parts end to end: a shaft, a tube that shares the shaft's face, a thinner tube that
// shares the first tube's face; the two tubes have one bore and one length, so that a hole at
// the faces they share is a centre hole of either.
const std::vector<std::vector<Xyz>> kThreeParts = {
    {{-150, 0, 0}, {-150, 20, 0}, {-100, 20, 0}, {-100, 0, 0}},
    {{-100, 8, 0}, {-100, 20, 0}, {-50, 20, 0}, {-50, 8, 0}},
    {{-50, 8, 0}, {-50, 15, 0}, {0, 15, 0}, {0, 8, 0}},
};

// One step of a sequence: the part run on, the spindle's orientation, the machine.
struct Step {
    int part;
    int16_t orientation;
    bool slidingHead = false;
};

// Runs the steps in turn and judges each run by what the test itself knows of who made what:
// a run takes away only what its own part's runs made; every earlier feature it leaves on its
// part's outline, or on no part's outline, is named once in its messages, and nothing else is;
// every centre hole a run made sits at an end of its own part, as wide as its bore and as deep
// as it is long.
class RerunSequence : public RerunLimits {
protected:
    void play(const std::vector<std::vector<Xyz>> &parts, const std::vector<Step> &steps) {
        const auto keys = openParts(parts, steps.front().orientation);
        std::map<int32_t, int> owner; // feature or hole key -> part whose run made it
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const Step &step = steps[s];
            SCOPED_TRACE("step " + std::to_string(s) + ": part " + std::to_string(step.part) +
                         " orientation " + std::to_string(step.orientation) +
                         (step.slidingHead ? " sliding head" : ""));
            doc->data().latheSetup.stock.machineName =
                step.slidingHead ? "Star SR-20R" : "Lathe 200";
            const auto featuresBefore = features();
            const auto holesBefore = holes();
            std::vector<std::vector<Corner>> outlines;
            for (int32_t key : keys)
                outlines.push_back(outlineOf(key));
            const auto shown = runOn(keys[static_cast<std::size_t>(step.part)], step.orientation);
            ASSERT_FALSE(std::any_of(shown.begin(), shown.end(), [](const std::string &t) {
                return t.rfind("Turning feature recognition failed", 0) == 0;
            })) << shown.back();
            const auto featuresAfter = features();
            const auto holesAfter = holes();
            auto present = [](const auto &list, int32_t key) {
                return std::any_of(list.begin(), list.end(),
                                   [&](const auto &x) { return x.key == key; });
            };
            // Where a point of the document before the run lies after it: turned round and
            // moved with the origin.
            const Extent was = extentOf(outlines[static_cast<std::size_t>(step.part)]);
            const Extent is = extentOf(outlineOf(keys[static_cast<std::size_t>(step.part)]));
            const double turn = step.orientation >= 2 ? -1 : 1;
            const double shift = is.zmax - (turn > 0 ? was.zmax : -was.zmin);
            auto moved = [&](double x) { return turn * x + shift; };
            // An identical one in its place, made by this run: nothing of the user's is lost
            // when one of two that nothing tells apart goes.
            auto madeAlike = [&](const Chain &f) {
                return std::any_of(featuresAfter.begin(), featuresAfter.end(), [&](const Chain &n) {
                    if (present(featuresBefore, n.key) || n.name != f.name ||
                        n.corners.size() != f.corners.size())
                        return false;
                    return liesOn(n.corners, [&] {
                        std::vector<Corner> m;
                        for (const Corner &c : f.corners)
                            m.push_back({moved(c.x), c.y});
                        return m;
                    }());
                });
            };
            auto drilledAlike = [&](const Hole &h) {
                return std::any_of(holesAfter.begin(), holesAfter.end(), [&](const Hole &n) {
                    return !present(holesBefore, n.key) && near(n.x, moved(h.x)) &&
                           near(n.diameter, h.diameter) && near(n.depth, h.depth) &&
                           near(n.wx, turn * h.wx);
                });
            };
            std::multiset<std::string> expected;
            const auto &mine = outlines[static_cast<std::size_t>(step.part)];
            for (const Chain &f : featuresBefore) {
                const bool onMine = liesOn(f.corners, mine);
                const bool onAny = std::any_of(outlines.begin(), outlines.end(),
                                               [&](const auto &o) { return liesOn(f.corners, o); });
                if (!present(featuresAfter, f.key)) {
                    EXPECT_TRUE(owner[f.key] == step.part || madeAlike(f))
                        << "removed " << f.name << " of part " << owner[f.key];
                    continue;
                }
                if (onMine || !onAny)
                    expected.insert(f.name);
            }
            for (const Hole &h : holesBefore) {
                const bool mineToo = holeOf(h, extentOf(mine));
                const bool anyFits =
                    std::any_of(outlines.begin(), outlines.end(),
                                [&](const auto &o) { return holeOf(h, extentOf(o)); });
                if (!present(holesAfter, h.key)) {
                    EXPECT_TRUE(owner[h.key] == step.part || drilledAlike(h))
                        << "removed the hole of part " << owner[h.key];
                    continue;
                }
                if (h.name == "Center Hole" && h.points == 1 && (mineToo || !anyFits))
                    expected.insert(h.name);
            }
            EXPECT_EQ(str(named(shown)), str(expected));
            for (const Chain &f : featuresAfter)
                if (!present(featuresBefore, f.key))
                    owner[f.key] = step.part;
            for (const Hole &h : holesAfter)
                if (!present(holesBefore, h.key))
                    owner[h.key] = step.part;
            for (const Hole &h : holesAfter) {
                const int part = owner[h.key];
                EXPECT_TRUE(
                    drilledInto(h, extentOf(outlineOf(keys[static_cast<std::size_t>(part)]))))
                    << "the hole at X " << h.x << " facing " << h.wx
                    << " is drilled into no end of part " << part;
            }
            if (HasFailure()) {
                for (const auto &st : steps)
                    std::cout << "  step part " << st.part << " o " << st.orientation << "\n";
                for (const auto &h : holesBefore)
                    std::cout << "  before: hole " << h.key << " (part " << owner[h.key] << ") x "
                              << h.x << "\n";
                for (const auto &o : outlines)
                    std::cout << "  before: part " << o[0].x << " " << o[2].x << "\n";
                for (const auto &t : shown)
                    std::cout << "  said: " << t << "\n";
                for (const Chain &c : chains()) {
                    std::cout << "  " << c.key << " " << c.name << " (part " << owner[c.key]
                              << "):";
                    for (const auto &p : c.corners)
                        std::cout << " (" << p.x << "," << p.y << ")";
                    std::cout << "\n";
                }
                for (const auto &h : holesAfter)
                    std::cout << "  hole " << h.key << " (part " << owner[h.key] << ") x " << h.x
                              << " facing " << h.wx << "\n";
                return;
            }
        }
    }
};

// Two shafts of one diameter end to end, and a tube beside them: faces that coincide whole.
const std::vector<std::vector<Xyz>> kEqualShafts = {
    {{-100, 0, 0}, {-100, 20, 0}, {-50, 20, 0}, {-50, 0, 0}},
    {{-50, 0, 0}, {-50, 20, 0}, {0, 20, 0}, {0, 0, 0}},
    {{0, 8, 0}, {0, 20, 0}, {50, 20, 0}, {50, 8, 0}},
};

TEST_F(RerunSequence, RandomOrdersSpindlesAndMachines) {
    struct Row {
        const char *name;
        const std::vector<std::vector<Xyz>> *parts;
        unsigned seed;
    };
    const Row rows[] = {{"three parts", &kThreeParts, 1},   {"three parts", &kThreeParts, 2},
                        {"three parts", &kThreeParts, 3},   {"equal shafts", &kEqualShafts, 4},
                        {"equal shafts", &kEqualShafts, 5}, {"equal shafts", &kEqualShafts, 6}};
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.name) + " seed " + std::to_string(r.seed));
        std::mt19937 random(r.seed);
        std::vector<Step> steps;
        for (int i = 0; i < 8; ++i)
            steps.push_back({static_cast<int>(random() % 3), static_cast<int16_t>(random() % 4),
                             random() % 4 == 0});
        SetUp();
        play(*r.parts, steps);
        TearDown();
        if (HasFailure())
            return;
    }
}

TEST_F(RerunSequence, OnePartThreeTimes) {
    struct Row {
        const char *name;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"middle tube, normal", {{1, 0}, {1, 0}, {1, 0}}},
        {"middle tube, reversed", {{1, 2}, {1, 2}, {1, 2}}},
        {"middle tube, reversed then normal", {{1, 2}, {1, 0}, {1, 2}}},
        {"end tube, reversed", {{2, 2}, {2, 2}, {2, 2}}},
        {"each part reversed", {{0, 2}, {1, 2}, {2, 2}, {0, 2}, {1, 2}, {2, 2}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        play(kThreeParts, r.steps);
        TearDown();
    }
}

} // namespace
