// Command 19 run again: the centre holes earlier runs made are drilled into their parts whatever
// the order of the runs, the spindle they turn on, or the work planes the document has; what a
// run leaves is named so that the user can tell each one apart; the profile of a solid edited
// between runs leaves nothing of the run before without a word.
#include "tests/turning/whole_run_fixture.h"

#include "host_sim/document_data.h"
#include "host_sim/solid_model.h"
#include "korven/graphics.h"
#include "korven/work_planes.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <random>
#include <set>

using namespace korven;
using hostsim::Xyz;

namespace {

const char *const kNoPlane = "cannot be put on a work plane from which it is drilled into its part";
const char *const kStranded =
    "These features of an earlier run lie on no part's outline any more (an outline was changed "
    "since, or the features were moved), so they stay as they are: ";
const char *const kMachined = "These features of an earlier run on this profile stay beside "
                              "the new ones, because operations machine them: ";
const char *const kShared = "These features lie on this profile and on another part's outline "
                            "as well, so they stay beside the new ones: ";
const char *const kCopies =
    "These profiles that earlier runs made from a solid lie where this one does but differ from "
    "it (the solid was changed since, or another solid lies there), so they stay as they are, "
    "with what lies on them alone: ";

// A shaft, a tube sharing its face, a thinner tube sharing the tube's face, all end to end; the
// tubes have bores of their own width, so that each centre hole tells its part.
const std::vector<std::vector<Xyz>> kThreeParts = {
    {{-150, 0, 0}, {-150, 20, 0}, {-100, 20, 0}, {-100, 0, 0}},
    {{-100, 8, 0}, {-100, 20, 0}, {-50, 20, 0}, {-50, 8, 0}},
    {{-50, 5, 0}, {-50, 15, 0}, {0, 15, 0}, {0, 5, 0}},
};

class RerunHoles : public turntest::WholeRunTest {
protected:
    struct Hole {
        int32_t key;
        std::string name;
        double x, diameter, depth, wx;
    };
    struct Span {
        double zmin, zmax, rmin;
    };

    // The parts drawn as closed profiles (a part given as one point is a ring: a circle about
    // it of radius 10), on the lathe with the planes named; their keys.
    std::vector<int32_t> openParts(const std::vector<std::vector<Xyz>> &parts, int16_t orientation,
                                   const std::set<std::string> &without = {},
                                   const std::vector<std::pair<std::string, double>> &extra = {}) {
        layLathe(orientation);
        for (const auto &[name, wx] : extra)
            b.data.addWorkPlane(name, {0, wx, 0}, {0, 0, 1}, {wx, 0, 0});
        std::vector<int32_t> keys;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::string name = "Part" + std::to_string(i + 1);
            if (parts[i].empty()) {
                int32_t last = b.data.lastKey;
                auto solid = hostsim::solidFromJson(hostsim::Json::parse(cylinder(-250, 120, 20)),
                                                    "s", last, "");
                b.data.lastKey = std::max(b.data.lastKey, last);
                keys.push_back(b.data.addSolid(name, std::move(solid)));
            } else {
                keys.push_back(parts[i].size() == 1
                                   ? b.chain(name, {hostsim::circle(parts[i][0], 10)})
                                   : b.chain(name, hostsim::polygon(parts[i])));
            }
        }
        open();
        std::erase_if(doc->data().workPlanes,
                      [&](const auto &plane) { return without.contains(plane.name); });
        return keys;
    }
    // A solid cylinder on the axis from X left, as long and of the radius given.
    static std::string cylinder(double left, double length, double radius) {
        return R"({"cylinder": {"base": [)" + number(left) +
               R"(, 0, 0], "axis": [1, 0, 0], "radius": )" + number(radius) + R"(, "height": )" +
               number(length) + "}}";
    }
    // The solid of that key drawn anew in its place with another shape. Drawn again with its
    // key: the host's index of faces follows the list of objects.
    void reshape(int32_t key, const std::string &json) {
        int32_t last = doc->data().lastKey;
        auto edited = hostsim::solidFromJson(hostsim::Json::parse(json), "s", last, "");
        doc->data().lastKey = std::max(doc->data().lastKey, last);
        auto &graphics = doc->data().graphics;
        auto redrawn = *doc->data().findGraphic(key);
        redrawn.solid = std::move(edited);
        std::erase_if(graphics, [&](const auto &g) { return g.key == key; });
        graphics.push_back(std::move(redrawn));
    }
    // One run on the part on a spindle turned as given: the messages it showed.
    std::vector<std::string> runOn(int32_t key, int16_t orientation) {
        doc->data().latheSetup.wcs.spindles[0] = orientation;
        auto person = answerAnything();
        ui->expectPick(key);
        olvek::TurningFeatureCommand();
        return person->shown;
    }
    std::vector<Hole> holes() {
        std::vector<Hole> out;
        auto all = host->ActiveDocument()->PtopFeatures();
        for (int32_t i = 1; i <= all->Count(); ++i) {
            auto hole = all->Item(Variant(i));
            EXPECT_EQ(hole->Count(), 1);
            out.push_back({query<IGraphicObject>(hole)->Key(), query<IFeature>(hole)->Name(),
                           hole->Item(1)->X(), hole->Diameter(), hole->Depth(),
                           hole->WorkPlane()->Wx()});
        }
        return out;
    }
    // Where the part's profile lies now: its ends along the axis and its smallest radius.
    Span spanOf(int32_t key) {
        const auto &chain = doc->data().findGraphic(key)->chain;
        Span s{1e9, -1e9, 1e9};
        for (const auto &e : chain) {
            if (e.arc && e.start == e.end) { // a circle
                const double radius = std::hypot(e.start.x - e.center.x, e.start.y - e.center.y);
                s = {e.center.x - radius, e.center.x + radius, e.center.y - radius};
                continue;
            }
            for (const Xyz &p : {e.start, e.end}) {
                s.zmin = std::min(s.zmin, p.x);
                s.zmax = std::max(s.zmax, p.x);
                s.rmin = std::min(s.rmin, p.y);
            }
        }
        return s;
    }
    static bool near(double a, double b) { return std::abs(a - b) <= 1e-6; }
    // The hole sits at an end of the part, as wide as its bore and as deep as it is long, and
    // its plane faces out of the part there, so that it is drilled into it.
    static bool drilledInto(const Hole &h, const Span &s) {
        return near(h.diameter, 2 * s.rmin) && near(h.depth, s.zmax - s.zmin) &&
               ((near(h.x, s.zmax) && h.wx > 0.5) || (near(h.x, s.zmin) && h.wx < -0.5));
    }
    // Every centre hole is drilled into the part whose bore it has.
    void expectHolesDrilledIn(const std::vector<int32_t> &parts) {
        for (const Hole &h : holes()) {
            const auto part = std::find_if(parts.begin(), parts.end(), [&](int32_t key) {
                return near(h.diameter, 2 * spanOf(key).rmin);
            });
            ASSERT_NE(part, parts.end()) << "a hole of diameter " << h.diameter;
            const Span s = spanOf(*part);
            EXPECT_TRUE(drilledInto(h, s)) << "the hole at X " << h.x << " facing " << h.wx
                                           << " of the part from X " << s.zmin << " to " << s.zmax;
        }
    }
    static bool said(const std::vector<std::string> &shown, const char *fragment) {
        return std::any_of(shown.begin(), shown.end(), [&](const std::string &text) {
            return text.find(fragment) != std::string::npos;
        });
    }
    // The entries of the message that begins so, as listed.
    static std::vector<std::string> listed(const std::vector<std::string> &shown,
                                           const char *prefix) {
        std::vector<std::string> out;
        for (const std::string &text : shown)
            if (text.rfind(prefix, 0) == 0) {
                const std::string list = text.substr(std::string(prefix).size());
                for (std::size_t at = 0, comma = 0; comma != std::string::npos; at = comma + 2) {
                    comma = list.find(", ", at);
                    out.push_back(list.substr(at, comma - at));
                }
            }
        return out;
    }
    // The names the messages of what a run leaves list: an entry told with where it lies is
    // its name, one told with a number that many times its name.
    static std::multiset<std::string> namedBy(const std::vector<std::string> &shown) {
        std::multiset<std::string> out;
        for (const char *prefix : {kStranded, kMachined, kShared, kCopies})
            for (const std::string &entry : listed(shown, prefix)) {
                int times = 1;
                if (const auto open = entry.rfind(" (");
                    open != std::string::npos && entry.ends_with(" times)"))
                    times = std::stoi(entry.substr(open + 2));
                for (int k = 0; k < times; ++k)
                    out.insert(entry.substr(0, entry.find(" at ")));
            }
        return out;
    }
};

// A reversed spindle turns earlier centre holes round with their parts onto a plane facing the
// other way: one of another name when the runs' own is missing; none at all, and the run says
// which hole and which plane, and leaves the document as it was.
TEST_F(RerunHoles, AHoleTurnedRoundWithoutThePlaneItNeeds) {
    struct Row {
        const char *name;
        std::set<std::string> without;
        std::vector<std::pair<std::string, double>> extra; // planes and the X of their normal
        int16_t first;                                     // the spindle of the tube's run
        bool refused;
    };
    const Row rows[] = {
        {"NoYZXAndNoneFacingThatWay", {"YZX"}, {}, 2, true},
        {"NoYZXButARearPlane", {"YZX"}, {{"Rear", 1}}, 2, false},
        {"NoFrontFaceAndNoneFacingThatWay", {"Front Face"}, {}, 0, true},
        {"NoFrontFaceButASpindleFace", {"Front Face"}, {{"Spindle Face", -1}}, 0, false},
        {"BothPlanes", {}, {}, 2, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        const auto keys = openParts(kThreeParts, r.first, r.without, r.extra);
        auto shown = runOn(keys[1], r.first);
        ASSERT_FALSE(said(shown, "failed")) << shown.front();
        expectHolesDrilledIn(keys);
        // The shaft, which has no hole of its own, on the reversed spindle.
        doc->data().latheSetup.wcs.spindles[0] = 2;
        const auto before = doc->data();
        const std::size_t undoSteps = doc->undoSteps();
        shown = runOn(keys[0], 2);
        if (r.refused) {
            EXPECT_TRUE(said(shown, kNoPlane) &&
                        said(shown, (r.first == 2 ? "\"YZX\"" : "\"Front Face\"")) &&
                        said(shown, "Center Hole"))
                << (shown.empty() ? "nothing said" : shown.front());
            EXPECT_TRUE(doc->data() == before) << "the document changed";
            EXPECT_EQ(doc->undoSteps(), undoSteps);
        } else {
            EXPECT_FALSE(said(shown, "failed")) << shown.front();
            expectHolesDrilledIn(keys);
        }
        TearDown();
    }
}

// A run that finds no feature leaves its part as drawn, also on a reversed spindle: its centre
// hole is drilled into it from there, and a later run that turns the document round turns the
// hole with it.
TEST_F(RerunHoles, AFeaturelessRunOnAReversedSpindle) {
    // A ring (no feature, a hole of diameter 40) and a tube (diameter 16), apart.
    const std::vector<std::vector<Xyz>> parts = {
        {{-200, 30, 0}}, {{-100, 8, 0}, {-100, 20, 0}, {-50, 20, 0}, {-50, 8, 0}}};
    const std::vector<std::vector<std::pair<int, int16_t>>> sequences = {
        {{0, 2}},         {{0, 3}, {0, 2}},         {{0, 2}, {1, 2}},
        {{0, 0}, {1, 2}}, {{1, 2}, {0, 2}, {1, 3}}, {{0, 2}, {1, 0}, {0, 2}, {1, 2}},
    };
    for (const auto &sequence : sequences) {
        std::string label = "runs";
        for (const auto &[part, orientation] : sequence)
            label += " " + std::to_string(part) + "/" + std::to_string(orientation);
        SCOPED_TRACE(label);
        SetUp();
        const auto keys = openParts(parts, sequence.front().second);
        for (const auto &[part, orientation] : sequence) {
            const auto shown = runOn(keys[static_cast<std::size_t>(part)], orientation);
            ASSERT_FALSE(said(shown, "failed")) << shown.front();
            EXPECT_EQ(said(shown, "No turning feature was found"), part == 0);
            expectHolesDrilledIn(keys);
        }
        TearDown();
        if (HasFailure())
            return;
    }
}

// Two alike in name in one list are told apart by where they lie; two that lie alike as well
// are one entry with their number. Nothing is listed twice.
TEST_F(RerunHoles, WhatARunLeavesIsToldApart) {
    // Widens the tube's bore to the radius.
    auto widen = [this](int32_t key, double from, double to) {
        for (auto &e : doc->data().findGraphic(key)->chain)
            for (Xyz *p : {&e.start, &e.end})
                if (near(p->y, from))
                    p->y = to;
    };
    auto machineIt = [this](const std::string &feature) {
        for (const auto &g : doc->data().graphics)
            if (g.name == feature &&
                std::none_of(doc->data().operations.begin(), doc->data().operations.end(),
                             [&](const auto &o) { return o.feature == g.key; }))
                return static_cast<void>(doc->data().addOperation("Rough", {}, g.key));
    };
    const std::vector<std::vector<Xyz>> tube = {
        {{-80, 10, 0}, {-80, 20, 0}, {0, 20, 0}, {0, 10, 0}}};
    {
        SCOPED_TRACE("the bore widened twice");
        const auto keys = openParts(tube, 0);
        runOn(keys[0], 0);
        widen(keys[0], 10, 12);
        runOn(keys[0], 0);
        widen(keys[0], 12, 14);
        const auto shown = runOn(keys[0], 0);
        auto entries = listed(shown, kStranded);
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries,
                  (std::vector<std::string>{"110 - Face - Right - Main at X 0 Y 10\u202620",
                                            "110 - Face - Right - Main at X 0 Y 12\u202620",
                                            "310 - ID - Right - Main at X -80\u20260 Y 10",
                                            "310 - ID - Right - Main at X -80\u20260 Y 12",
                                            "410 - Face - Left - Main at X -80 Y 10\u202620",
                                            "410 - Face - Left - Main at X -80 Y 12\u202620",
                                            "Center Hole at X 0 \u00d8 20 \"YZX\"",
                                            "Center Hole at X 0 \u00d8 24 \"YZX\""}));
        TearDown();
    }
    {
        SCOPED_TRACE("a feature machined, made again and machined again");
        SetUp();
        const auto keys = openParts(tube, 0);
        runOn(keys[0], 0);
        machineIt("210 - OD - Right - Main");
        EXPECT_EQ(listed(runOn(keys[0], 0), kMachined),
                  (std::vector<std::string>{"210 - OD - Right - Main"}));
        machineIt("210 - OD - Right - Main");
        EXPECT_EQ(
            listed(runOn(keys[0], 0), kMachined),
            (std::vector<std::string>{"210 - OD - Right - Main at X -80\u20260 Y 20 (2 times)"}));
        TearDown();
    }
}

// A solid edited between two runs: its new profile's features replace what was made alike; the
// copy of its old profile stays, named with what lies on it alone, so that nothing of the first
// run stays without a word.
TEST_F(RerunHoles, ASolidEditedBetweenRuns) {
    struct Row {
        const char *name;
        const char *edited; // the solid after the edit
        int16_t orientation;
    };
    const char *turnedDown = R"({"cylinder": {"base": [-130, 0, 0], "axis": [1, 0, 0],
                                              "radius": 15, "height": 130}})";
    const char *longer = R"({"cylinder": {"base": [-150, 0, 0], "axis": [1, 0, 0],
                                          "radius": 20, "height": 150}})";
    const Row rows[] = {{"TurnedDown", turnedDown, 0},
                        {"MadeLonger", longer, 0},
                        {"TurnedDownOnAReversedSpindle", turnedDown, 2}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        const int32_t solid = openLathe(turntest::Part::Solid, r.orientation);
        runOn(solid, r.orientation);
        std::map<int32_t, std::string> first;
        for (const auto &g : doc->data().graphics)
            if (g.type == krvGraphicTypeFeatureChain)
                first[g.key] = g.name;
        // The solid edited where it lies now: a reversed spindle turned it round in place.
        reshape(solid, r.edited);
        const auto shown = runOn(solid, r.orientation);
        ASSERT_FALSE(said(shown, "failed")) << shown.front();
        // Everything of the first run that stays is named, and by one message only.
        const auto named = namedBy(shown);
        std::multiset<std::string> stayed;
        for (const auto &[key, name] : first)
            if (doc->data().findGraphic(key))
                stayed.insert(name);
        EXPECT_EQ(named, stayed);
        EXPECT_TRUE(stayed.contains(" Part")) << "the copy of the old profile stays";
        EXPECT_FALSE(listed(shown, kCopies).empty());
        TearDown();
    }
}

// Three parts run in random orders on a spindle turned at random, in documents with both of the
// runs' planes, without one (and then with another facing that way, or none); now and then the
// solid reshaped, or the tube's bore widened (the holes made for it before are left where they
// were). Whatever the order: a run that fails says so, leaves the document as it was, and fails
// only for a plane the document lacks; after any other run every centre hole is drilled into
// its part; no message lists one entry twice; and what earlier runs on the solid made stays
// only when a message names it.
TEST_F(RerunHoles, RandomOrdersOfRuns) {
    struct Layout {
        const char *name;
        std::vector<std::vector<Xyz>> parts; // an empty one: a solid cylinder
    };
    const Layout layouts[] = {
        {"shaft and tubes end to end", kThreeParts},
        {"ring, tube and solid apart",
         {{{-300, 30, 0}}, {{-100, 8, 0}, {-100, 20, 0}, {-50, 20, 0}, {-50, 8, 0}}, {}}},
    };
    struct Planes {
        const char *name;
        std::set<std::string> without;
        std::vector<std::pair<std::string, double>> extra;
    };
    const Planes planeSets[] = {
        {"both planes", {}, {}},
        {"no YZX", {"YZX"}, {}},
        {"no YZX but Rear", {"YZX"}, {{"Rear", 1}}},
        {"no Front Face", {"Front Face"}, {}},
        {"no Front Face but Spindle Face", {"Front Face"}, {{"Spindle Face", -1}}}};
    int runs = 0, refused = 0, edits = 0;
    long toldApart = 0;
    for (unsigned seed = 1; seed <= 6; ++seed)
        for (const Layout &layout : layouts)
            for (const Planes &planes : planeSets) {
                SCOPED_TRACE(std::string(layout.name) + ", " + planes.name + ", seed " +
                             std::to_string(seed));
                std::mt19937 random(seed);
                SetUp();
                const auto keys = openParts(layout.parts, 0, planes.without, planes.extra);
                const auto solidAt = std::find_if(layout.parts.begin(), layout.parts.end(),
                                                  [](const auto &p) { return p.empty(); });
                const bool withSolid = solidAt != layout.parts.end();
                const int32_t solid =
                    withSolid ? keys[static_cast<std::size_t>(solidAt - layout.parts.begin())] : 0;
                // Where the solid lies along the axis, followed through the runs' turns.
                double left = -250, right = -130;
                std::set<int32_t> fromSolid; // what runs on the solid made
                // The part whose run made each centre hole; those of a part edited since.
                std::map<int32_t, std::size_t> owner;
                std::set<int32_t> leftBehind;
                double bore = 8; // the tube's
                std::string steps;
                for (int step = 0; step < 8; ++step) {
                    const auto part = static_cast<std::size_t>(random() % 3);
                    const auto orientation = static_cast<int16_t>(random() % 4);
                    if (withSolid && random() % 3 == 0) {
                        const double length = random() % 2 ? 120 : 140;
                        left = right - length;
                        reshape(solid, cylinder(left, length, random() % 2 ? 20 : 15));
                        steps += " edit";
                        ++edits;
                    }
                    if (random() % 4 == 0) {
                        for (auto &e : doc->data().findGraphic(keys[1])->chain)
                            for (Xyz *p : {&e.start, &e.end})
                                if (near(p->y, bore))
                                    p->y = bore + 1;
                        bore += 1;
                        for (const auto &[key, by] : owner)
                            if (by == 1)
                                leftBehind.insert(key);
                        steps += " widen";
                        ++edits;
                    }
                    steps += " " + std::to_string(part) + "/" + std::to_string(orientation);
                    SCOPED_TRACE("runs" + steps);
                    if (withSolid) {
                        const auto box = hostsim::solidBox(doc->data().findGraphic(solid)->solid,
                                                           hostsim::geo::Frame{});
                        ASSERT_TRUE(box && near(box->min.x, left) && near(box->max.x, right))
                            << "the solid is not where the test has it";
                    }
                    doc->data().latheSetup.wcs.spindles[0] = orientation;
                    const auto before = doc->data();
                    const std::size_t undoSteps = doc->undoSteps();
                    const auto tube = doc->data().findGraphic(keys[1])->chain[1];
                    const auto shown = runOn(keys[part], orientation);
                    ++runs;
                    for (const char *prefix : {kStranded, kMachined, kShared, kCopies}) {
                        const auto entries = listed(shown, prefix);
                        const std::set<std::string> distinct(entries.begin(), entries.end());
                        EXPECT_EQ(distinct.size(), entries.size()) << prefix;
                        toldApart +=
                            std::count_if(entries.begin(), entries.end(), [](const auto &e) {
                                return e.find(" at ") != std::string::npos;
                            });
                    }
                    if (said(shown, "failed")) {
                        ++refused;
                        EXPECT_FALSE(planes.without.empty()) << shown.back();
                        EXPECT_TRUE(said(shown, kNoPlane) ||
                                    said(shown, ("\"" + *planes.without.begin() + "\"").c_str()))
                            << shown.back();
                        EXPECT_TRUE(doc->data() == before) << "the document changed";
                        EXPECT_EQ(doc->undoSteps(), undoSteps);
                        continue;
                    }
                    std::set<int32_t> beforeKeys;
                    for (const auto &g : before.graphics)
                        beforeKeys.insert(g.key);
                    for (const Hole &h : holes()) {
                        if (!beforeKeys.contains(h.key))
                            owner[h.key] = part;
                        ASSERT_TRUE(owner.contains(h.key));
                        if (leftBehind.contains(h.key))
                            continue;
                        const Span at = spanOf(keys[owner[h.key]]);
                        EXPECT_TRUE(drilledInto(h, at))
                            << "the hole at X " << h.x << " facing " << h.wx << " of part "
                            << owner[h.key] << " from X " << at.zmin << " to " << at.zmax;
                    }
                    if (withSolid && keys[part] == solid) {
                        auto named = namedBy(shown);
                        for (int32_t key : fromSolid)
                            if (const auto *g = doc->data().findGraphic(key)) {
                                EXPECT_TRUE(named.contains(g->name)) << g->name << " stays unnamed";
                                if (named.contains(g->name))
                                    named.erase(named.find(g->name));
                            }
                        for (const auto &g : doc->data().graphics)
                            if (!beforeKeys.contains(g.key) && g.key != solid)
                                fromSolid.insert(g.key);
                    }
                    // The document turned round and moved with the run: the tube's outside
                    // tells how.
                    const auto now = doc->data().findGraphic(keys[1])->chain[1];
                    const double turn = (now.end.x - now.start.x) / (tube.end.x - tube.start.x);
                    const double shift = now.start.x - turn * tube.start.x;
                    const double to0 = turn * left + shift, to1 = turn * right + shift;
                    left = std::min(to0, to1);
                    right = std::max(to0, to1);
                    if (HasFailure())
                        break;
                }
                TearDown();
                if (HasFailure())
                    return;
            }
    std::cout << runs << " runs, " << refused << " refused, " << edits << " parts edited, "
              << toldApart << " entries told with where they lie\n";
    EXPECT_GT(refused, 0);
    EXPECT_GT(edits, 0);
    EXPECT_GT(toldApart, 0);
}

} // namespace
