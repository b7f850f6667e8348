// Command 19 run again and again on parts drawn end to end: whatever the order of the runs, the
// spindle they turn on, a part moved or edited between them, each run takes away only what its
// own part's earlier runs made, and names every earlier feature or centre hole it leaves.
#include "tests/turning/whole_run_fixture.h"

#include "host_sim/document_data.h"
#include "korven/graphics.h"
#include "turning/mod_tf_feature.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>

using namespace korven;
using hostsim::Xyz;
using turntest::Corner;

namespace {

constexpr int kShiftKey = 16;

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
    std::vector<std::string> runOn(int32_t key, int16_t orientation, bool shift = false) {
        doc->data().latheSetup.wcs.spindles[0] = orientation;
        auto person = answerAnything();
        person->setKeyDown(kShiftKey, shift);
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

    // The names the message that begins so lists, split at its commas: an entry told with
    // where it lies is its name, one told with a number that many times its name.
    static std::multiset<std::string> namedIn(const std::vector<std::string> &shown,
                                              const char *prefix) {
        static const std::regex entry(R"(^(.*?)(?: at .*?)?(?: \(([0-9]+) times\))?$)");
        std::multiset<std::string> out;
        for (const std::string &text : shown)
            if (text.rfind(prefix, 0) == 0) {
                const std::string list = text.substr(std::string(prefix).size());
                std::size_t at = 0;
                while (true) {
                    const std::size_t comma = list.find(", ", at);
                    const std::string item = list.substr(at, comma - at);
                    std::smatch parts;
                    EXPECT_TRUE(std::regex_match(item, parts, entry)) << item;
                    const int times = parts[2].matched ? std::stoi(parts[2].str()) : 1;
                    for (int k = 0; k < times; ++k)
                        out.insert(parts[1].str());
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

// What the user does before a run, to the part run on: moves its profile along the axis, or the
// profile with its features and centre hole; shortens it at its left end; draws a feature and a
// centre hole of his own that look like a run's, away from every part; lets an operation
// machine one of the part's features.
enum class Change { None, MoveProfile, MoveWhole, ShortenLeft, Lookalike, Machine };

// One step of a sequence: the part run on, the spindle's orientation, the machine.
struct Step {
    int part;
    int16_t orientation;
    bool slidingHead = false;
    Change change = Change::None;
    double by = 0;
    bool shift = false; // held: the origin goes to the part's left end
};

// Runs the steps in turn and judges each run by what the test itself knows of who made what:
// a run takes away only what its own part's runs made; every earlier feature it leaves on its
// part's outline, or on no part's outline, is named once in its messages, and nothing else is;
// every centre hole a run made sits at an end of its own part, as wide as its bore and as deep
// as it is long, drilled into it, unless the part was moved or edited without it.
class RerunSequence : public RerunLimits {
protected:
    std::vector<int32_t> keys_;
    std::map<int32_t, int> owner_; // feature or hole key -> part whose run made it
    std::set<int32_t> leftBehind_; // holes whose part was moved or edited without them

    int ownerOf(int32_t key) const {
        const auto it = owner_.find(key);
        return it == owner_.end() ? -1 : it->second;
    }
    static void shift(std::vector<hostsim::ChainElement> &chain, double by) {
        for (auto &e : chain) {
            e.start.x += by;
            e.end.x += by;
            e.center.x += by;
        }
    }
    void change(const Step &step) {
        const int32_t profile = keys_[static_cast<std::size_t>(step.part)];
        const auto outline = outlineOf(profile);
        const Extent e = extentOf(outline);
        auto &data = doc->data();
        switch (step.change) {
        case Change::None:
            return;
        case Change::MoveProfile:
        case Change::ShortenLeft:
            for (const auto &[key, part] : owner_)
                if (part == step.part)
                    leftBehind_.insert(key);
            if (step.change == Change::MoveProfile) {
                shift(data.findGraphic(profile)->chain, step.by);
            } else {
                for (auto &el : data.findGraphic(profile)->chain) {
                    if (near(el.start.x, e.zmin))
                        el.start.x += step.by;
                    if (near(el.end.x, e.zmin))
                        el.end.x += step.by;
                }
            }
            return;
        case Change::MoveWhole: {
            for (const Chain &f : features())
                if (ownerOf(f.key) == step.part && liesOn(f.corners, outline))
                    shift(data.findGraphic(f.key)->chain, step.by);
            for (const Hole &h : holes())
                if (ownerOf(h.key) == step.part && holeOf(h, e))
                    for (auto &point : data.findGraphic(h.key)->points)
                        point.x += step.by;
            shift(data.findGraphic(profile)->chain, step.by);
            return;
        }
        case Change::Lookalike: {
            // Beyond every part's radius, and far beyond its ends on the axis.
            const int32_t mine = data.addFeatureChain(
                "210 - OD - Right - Main", hostsim::polyline({{e.zmax, 40, 0}, {e.zmin, 40, 0}}));
            olvek::AddCadFeatureProperties(chainOf(mine), "Right", "Main", "OD");
            auto document = host->ActiveDocument();
            auto hole = document->PtopFeatures()->Add(document->GetPoint(e.zmax + 300, 0, 0));
            hole->setWorkPlane(document->WorkPlanes()->Item(Variant("YZX")));
            hole->setDiameter(5);
            hole->setDepth(5);
            query<IFeature>(hole)->setName("Center Hole");
            auto set = query<IProperties>(query<IGraphicObject>(hole)->Properties()->Add(
                "CAD Feature", "CAD Feature", krvPropertySetKind30, Variant()));
            set->Add("Description", "Description", krvPropertyTypeString, Variant("Center Hole"));
            return;
        }
        case Change::Machine:
            // One feature of the part and its centre hole, once it has them.
            for (const Chain &f : features())
                if (ownerOf(f.key) == step.part && liesOn(f.corners, outline)) {
                    data.addOperation("Facing " + f.name, {}, f.key);
                    break;
                }
            for (const Hole &h : holes())
                if (ownerOf(h.key) == step.part && holeOf(h, e)) {
                    data.addOperation("Centre drilling", {}, h.key);
                    break;
                }
            return;
        }
    }

    void play(const std::vector<std::vector<Xyz>> &parts, const std::vector<Step> &steps) {
        keys_ = openParts(parts, steps.front().orientation);
        const auto &keys = keys_;
        auto &owner = owner_;
        owner.clear();
        leftBehind_.clear();
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const Step &step = steps[s];
            SCOPED_TRACE("step " + std::to_string(s) + ": part " + std::to_string(step.part) +
                         " orientation " + std::to_string(step.orientation) +
                         (step.slidingHead ? " sliding head" : "") + " change " +
                         std::to_string(static_cast<int>(step.change)));
            change(step);
            doc->data().latheSetup.stock.machineName =
                step.slidingHead ? "Star SR-20R" : "Lathe 200";
            const auto featuresBefore = features();
            const auto holesBefore = holes();
            std::vector<std::vector<Corner>> outlines;
            for (int32_t key : keys)
                outlines.push_back(outlineOf(key));
            const auto shown =
                runOn(keys[static_cast<std::size_t>(step.part)], step.orientation, step.shift);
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
            // An identical one stays in its place, made by this run or an earlier one: nothing
            // of the user's is lost when one of two that nothing tells apart goes.
            auto madeAlike = [&](const Chain &f) {
                return std::any_of(featuresAfter.begin(), featuresAfter.end(), [&](const Chain &n) {
                    std::vector<Corner> m;
                    for (const Corner &c : f.corners)
                        m.push_back({moved(c.x), c.y});
                    return n.key != f.key && n.name == f.name && liesOn(n.corners, m) &&
                           liesOn(m, n.corners);
                });
            };
            auto drilledAlike = [&](const Hole &h) {
                return std::any_of(holesAfter.begin(), holesAfter.end(), [&](const Hole &n) {
                    return n.key != h.key && near(n.x, moved(h.x)) &&
                           near(n.diameter, h.diameter) && near(n.depth, h.depth) &&
                           near(n.wx, turn * h.wx);
                });
            };
            // What each message should name: kept as on another part's outline as well, kept
            // because an operation machines it, kept as on no part's outline.
            std::multiset<std::string> shared, machined, stranded, either;
            std::set<int32_t> machinedKeys;
            for (const auto &operation : doc->data().operations)
                machinedKeys.insert(operation.feature);
            const auto &mine = outlines[static_cast<std::size_t>(step.part)];
            for (const Chain &f : featuresBefore) {
                const bool onMine = liesOn(f.corners, mine);
                const auto on = std::count_if(outlines.begin(), outlines.end(),
                                              [&](const auto &o) { return liesOn(f.corners, o); });
                if (!present(featuresAfter, f.key)) {
                    // One left behind by its part, lying on this part alone, is this part's by
                    // all that can be seen.
                    const bool orphan = ownerOf(f.key) < 0 || leftBehind_.contains(f.key);
                    EXPECT_TRUE(ownerOf(f.key) == step.part || madeAlike(f) ||
                                (orphan && onMine && on == 1))
                        << "removed " << f.name << " of part " << ownerOf(f.key);
                    EXPECT_FALSE(machinedKeys.contains(f.key)) << "removed a machined " << f.name;
                    continue;
                }
                if (on == 0)
                    stranded.insert(f.name);
                else if (onMine && on > 1 && machinedKeys.contains(f.key) && madeAlike(f))
                    either.insert(f.name); // this part's, made again alike, or the other's
                else if (onMine && on > 1)
                    shared.insert(f.name);
                else if (onMine) {
                    EXPECT_TRUE(machinedKeys.contains(f.key)) << "left " << f.name;
                    machined.insert(f.name);
                }
            }
            for (const Hole &h : holesBefore) {
                const bool mineToo = holeOf(h, extentOf(mine));
                const auto fits =
                    std::count_if(outlines.begin(), outlines.end(),
                                  [&](const auto &o) { return holeOf(h, extentOf(o)); });
                if (!present(holesAfter, h.key)) {
                    const bool orphan = ownerOf(h.key) < 0 || leftBehind_.contains(h.key);
                    EXPECT_TRUE(ownerOf(h.key) == step.part || drilledAlike(h) ||
                                (orphan && mineToo && fits == 1))
                        << "removed the hole of part " << ownerOf(h.key);
                    EXPECT_FALSE(machinedKeys.contains(h.key)) << "removed a machined hole";
                    continue;
                }
                if (h.name != "Center Hole" || h.points != 1)
                    continue;
                if (fits == 0)
                    stranded.insert(h.name);
                else if (mineToo && fits > 1 && machinedKeys.contains(h.key))
                    either.insert(h.name); // this part's for the way it is drilled, or not
                else if (mineToo && fits > 1)
                    shared.insert(h.name);
                else if (mineToo) {
                    EXPECT_TRUE(machinedKeys.contains(h.key)) << "left a centre hole";
                    machined.insert(h.name);
                }
            }
            const auto saidShared = namedIn(shown, kSharedText);
            const auto saidMachined = namedIn(shown, kMachinedText);
            EXPECT_TRUE(
                std::includes(saidShared.begin(), saidShared.end(), shared.begin(), shared.end()))
                << str(saidShared) << "against " << str(shared);
            EXPECT_TRUE(std::includes(saidMachined.begin(), saidMachined.end(), machined.begin(),
                                      machined.end()))
                << str(saidMachined) << "against " << str(machined);
            auto said = saidShared;
            said.insert(saidMachined.begin(), saidMachined.end());
            shared.insert(machined.begin(), machined.end());
            shared.insert(either.begin(), either.end());
            EXPECT_EQ(str(said), str(shared));
            EXPECT_EQ(str(namedIn(shown, kStrandedText)), str(stranded));
            for (const Chain &f : featuresAfter)
                if (!present(featuresBefore, f.key))
                    owner[f.key] = step.part;
            for (const Hole &h : holesAfter)
                if (!present(holesBefore, h.key))
                    owner[h.key] = step.part;
            // Copies alike do not pile up: beside what this run made, at most one kept for
            // another part.
            for (const Chain &f : featuresAfter) {
                const auto alike =
                    std::count_if(featuresAfter.begin(), featuresAfter.end(), [&](const Chain &n) {
                        return n.name == f.name && liesOn(n.corners, f.corners) &&
                               liesOn(f.corners, n.corners);
                    });
                EXPECT_LE(alike, 2) << f.name << " made " << alike << " times";
            }
            for (const Hole &h : holesAfter) {
                const auto alike =
                    std::count_if(holesAfter.begin(), holesAfter.end(), [&](const Hole &n) {
                        return near(n.x, h.x) && near(n.diameter, h.diameter) &&
                               near(n.depth, h.depth) && near(n.wx, h.wx);
                    });
                EXPECT_LE(alike, 2)
                    << "a centre hole at X " << h.x << " made " << alike << " times";
            }
            for (const Hole &h : holesAfter) {
                const int part = ownerOf(h.key);
                if (part < 0 || leftBehind_.contains(h.key))
                    continue;
                EXPECT_TRUE(
                    drilledInto(h, extentOf(outlineOf(keys[static_cast<std::size_t>(part)]))))
                    << "the hole at X " << h.x << " facing " << h.wx
                    << " is drilled into no end of part " << part;
            }
            if (HasFailure()) {
                for (const auto &st : steps)
                    std::cout << "  step part " << st.part << " o " << st.orientation << " change "
                              << static_cast<int>(st.change) << " by " << st.by << "\n";
                for (const auto &h : holesBefore)
                    std::cout << "  before: hole " << h.key << " (part " << ownerOf(h.key) << ") x "
                              << h.x << "\n";
                for (const auto &o : outlines)
                    std::cout << "  before: part " << o[0].x << " " << o[2].x << "\n";
                for (const auto &t : shown)
                    std::cout << "  said: " << t << "\n";
                for (const Chain &c : chains()) {
                    std::cout << "  " << c.key << " " << c.name << " (part " << ownerOf(c.key)
                              << "):";
                    for (const auto &p : c.corners)
                        std::cout << " (" << p.x << "," << p.y << ")";
                    std::cout << "\n";
                }
                for (const auto &h : holesAfter)
                    std::cout << "  hole " << h.key << " (part " << ownerOf(h.key) << ") x " << h.x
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
        bool changes;
    };
    std::vector<std::pair<Row, unsigned>> rows;
    for (unsigned seed = 1; seed <= 8; ++seed)
        for (const Row &row :
             {Row{"three parts", &kThreeParts, false}, Row{"equal shafts", &kEqualShafts, false},
              Row{"three parts changed", &kThreeParts, true},
              Row{"equal shafts changed", &kEqualShafts, true}})
            rows.push_back({row, seed});
    for (const auto &[r, seed] : rows) {
        SCOPED_TRACE(std::string(r.name) + " seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::vector<Step> steps;
        for (int i = 0; i < 10; ++i) {
            Step step{static_cast<int>(random() % 3), static_cast<int16_t>(random() % 4),
                      random() % 4 == 0};
            // Now and then the user changes the part first: one of the changes, by one of
            // these lengths (along the axis onto a neighbour, away from every part).
            if (i > 0 && r.changes && random() % 3 == 0) {
                step.change = static_cast<Change>(1 + random() % 5);
                const double lengths[] = {-30, 10, 25, 400};
                step.by = lengths[random() % 4];
            }
            step.shift = random() % 5 == 0;
            steps.push_back(step);
        }
        SetUp();
        play(*r.parts, steps);
        TearDown();
        if (HasFailure())
            return;
    }
}

TEST_F(RerunSequence, ChosenOrdersAndChanges) {
    struct Row {
        const char *name;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"middle tube, normal", {{1, 0}, {1, 0}, {1, 0}}},
        {"middle tube, reversed", {{1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}}},
        {"middle tube, reversed then normal", {{1, 2}, {1, 0}, {1, 2}}},
        {"end tube, reversed", {{2, 2}, {2, 2}, {2, 2}}},
        {"each part reversed", {{0, 2}, {1, 2}, {2, 2}, {0, 2}, {1, 2}, {2, 2}}},
        {"edited, then run twice", {{1, 0}, {1, 0, false, Change::ShortenLeft, 10}, {1, 0}}},
        {"edited, then run twice, reversed",
         {{1, 2}, {1, 2, false, Change::ShortenLeft, 10}, {1, 2}}},
        {"the profile moved alone", {{2, 0}, {2, 0, false, Change::MoveProfile, 30}, {2, 0}}},
        {"the profile moved alone, reversed",
         {{2, 2}, {2, 2, false, Change::MoveProfile, 30}, {2, 2}}},
        {"moved with its features", {{1, 0}, {1, 0, false, Change::MoveWhole, -400}, {1, 0}}},
        {"moved with its features, reversed",
         {{1, 2}, {1, 2, false, Change::MoveWhole, -400}, {1, 2}, {1, 2}}},
        {"the user's own alike", {{0, 0, false, Change::Lookalike}, {0, 2}, {1, 2}, {0, 0}}},
        {"machined", {{1, 0}, {1, 0, false, Change::Machine}, {1, 2}, {1, 2}, {1, 0}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        play(kThreeParts, r.steps);
        TearDown();
    }
}

// A run that turns earlier centre holes round, made to fail at its host calls: the document is
// the one before it, with nothing to undo; run to its end, one undo gives that document back.
class RerunFailure : public RerunLimits {
protected:
    // The middle tube run on the reversed spindle, the thin one on the normal spindle: their
    // holes face opposite ways. Then the spindle reversed again; the part to run on.
    int32_t prepare(int part) {
        const auto keys = openParts(kThreeParts, 2);
        for (const auto &[at, orientation] : {std::pair{1, 2}, std::pair{2, 0}}) {
            doc->data().latheSetup.wcs.spindles[0] = static_cast<int16_t>(orientation);
            ui->expectPick(keys[static_cast<std::size_t>(at)]);
            olvek::TurningFeatureCommand();
        }
        doc->data().latheSetup.wcs.spindles[0] = 2;
        return keys[static_cast<std::size_t>(part)];
    }
    void expectAsBefore(const hostsim::DocumentData &before, std::size_t undoSteps) {
        EXPECT_TRUE(doc->data() == before) << "the document changed";
        EXPECT_EQ(doc->undoSteps(), undoSteps);
    }
};

TEST_F(RerunFailure, AFailureAtAnyCallLeavesTheDocumentAsItWas) {
    // The shaft (no hole of its own) and the middle tube (a hole of its own, and an earlier one
    // at the face it shares with a tube of its bore and length).
    for (int part : {0, 1}) {
        SCOPED_TRACE("part " + std::to_string(part));
        SetUp();
        answerAnything();
        int32_t pick = prepare(part);
        const std::size_t holesBefore = holes().size();
        host->core().clearCalls();
        ui->expectPick(pick);
        olvek::TurningFeatureCommand();
        const std::vector<std::string> members = membersCalled();
        ASSERT_GE(holesBefore, 2u);
        ASSERT_NE(std::find(members.begin(), members.end(), "IPtopFeature.Remove"), members.end());
        TearDown();

        const FailedCalls calls = failEachCall(
            members, [&] { return prepare(part); },
            [&](const hostsim::DocumentData &before, std::size_t undoSteps) {
                expectAsBefore(before, undoSteps);
            });
        if (HasFailure())
            return;
        EXPECT_GT(calls.failed * 2, calls.runs);

        // Every call that turns a hole round, each in turn.
        for (const char *member : {"IPtopFeature.Add", "IPtopFeature.Remove",
                                   "IPtopFeature.WorkPlane", "IWorkPlane.Name", "IPoint.X"}) {
            const auto n = std::count(members.begin(), members.end(), member);
            EXPECT_GT(n, 0) << member;
            for (int skip = 0; skip < n; ++skip) {
                SCOPED_TRACE(std::string(member) + " call " + std::to_string(skip + 1));
                SetUp();
                auto person = answerAnything();
                pick = prepare(part);
                const auto before = doc->data();
                const std::size_t undoSteps = doc->undoSteps();
                host->core().failOn(member, hostsim::kErrHostFail, "", skip, 1);
                ui->expectPick(pick);
                olvek::TurningFeatureCommand();
                host->core().clearFailures();
                EXPECT_TRUE(person->saidItFailed());
                expectAsBefore(before, undoSteps);
                TearDown();
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST_F(RerunFailure, ARunThatTurnsHolesRoundIsOneStepOfUndo) {
    for (int part : {0, 1}) {
        SCOPED_TRACE("part " + std::to_string(part));
        SetUp();
        auto person = answerAnything();
        const int32_t pick = prepare(part);
        const auto before = doc->data();
        const auto holesBefore = holes();
        ui->expectPick(pick);
        olvek::TurningFeatureCommand();
        EXPECT_FALSE(person->saidItFailed());
        // The holes were turned round.
        for (const Hole &h : holesBefore)
            for (const Hole &n : holes()) {
                if (n.key == h.key) {
                    EXPECT_NE(n.wx, h.wx) << "hole " << h.key;
                }
            }
        ASSERT_TRUE(doc->undo());
        EXPECT_TRUE(doc->data() == before) << "one undo leaves the document changed";
        TearDown();
    }
}

// A document without a plane facing the other way cannot have such a hole turned round: the run
// says so and leaves the document as it was.
TEST_F(RerunFailure, WithoutThePlaneTheOtherWayTheRunIsRefused) {
    auto person = answerAnything();
    const auto keys = openParts(kThreeParts, 2);
    std::erase_if(doc->data().workPlanes, [](const auto &p) { return p.name == "YZX"; });
    ui->expectPick(keys[1]);
    olvek::TurningFeatureCommand();
    EXPECT_FALSE(person->saidItFailed());
    const auto before = doc->data();
    const std::size_t undoSteps = doc->undoSteps();
    ui->expectPick(keys[2]);
    olvek::TurningFeatureCommand();
    EXPECT_TRUE(person->saidItFailed());
    expectAsBefore(before, undoSteps);
    EXPECT_EQ(holes().size(), 1u);
}

} // namespace
