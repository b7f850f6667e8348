// What runs of the turning command again keep of earlier runs, and how they name it: lists
// whose entries share a name, and a solid edited between runs, judged by counting what the
// document holds against what the messages name.
#include "tests/turning/whole_run_fixture.h"

#include "host_sim/document_data.h"
#include "host_sim/solid_model.h"
#include "korven/constants.h"
#include "turning/earlier_run.h"
#include "turning/turning.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace turntest {
namespace {

using hostsim::Xyz;

// The English list of a message "…: a, b (2 times), c at X 1 Y 2": each item with its count.
std::map<std::string, int> itemsOf(const std::string &message) {
    std::map<std::string, int> items;
    if (message.empty())
        return items;
    std::string list = message.substr(message.find(": ") + 2);
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t end = std::min(list.find(", ", at), list.size());
        std::string item = list.substr(at, end - at);
        int times = 1;
        const std::size_t open = item.rfind(" (");
        if (open != std::string::npos && item.ends_with(" times)")) {
            times = std::stoi(item.substr(open + 2));
            item = item.substr(0, open);
        }
        items[item] += times;
        at = end + 2;
    }
    return items;
}

class RerunKept : public WholeRunTest {
protected:
    std::shared_ptr<AnyMessage> person;

    std::vector<std::string> run(int32_t pick) {
        person = answerAnything();
        ui->expectPick(pick);
        olvek::TurningFeatureCommand();
        return person->shown;
    }
    static std::string messageStarting(const std::vector<std::string> &shown,
                                       const std::string &start) {
        for (const auto &s : shown)
            if (s.rfind(start, 0) == 0)
                return s;
        return "";
    }
    static hostsim::SolidData tubeSolid(double left, double right, double bore, int32_t &keys) {
        const std::string json =
            R"({"cut": [{"cylinder": {"base": [)" + std::to_string(left) +
            R"(, 0, 0], "axis": [1, 0, 0], "radius": 20, "height": )" +
            std::to_string(right - left) + R"(}}, {"cylinder": {"base": [)" +
            std::to_string(left - 1) + R"(, 0, 0], "axis": [1, 0, 0], "radius": )" +
            std::to_string(bore) + R"(, "height": )" + std::to_string(right - left + 2) + "}}]}";
        return hostsim::solidFromJson(hostsim::Json::parse(json), "s", keys, "");
    }
    int32_t addTube(const std::string &name, double left, double right, double bore) {
        int32_t keys = b.data.lastKey;
        auto solid = tubeSolid(left, right, bore, keys);
        b.data.lastKey = std::max(b.data.lastKey, keys);
        return b.data.addSolid(name, std::move(solid));
    }
    // The solid edited to the shape: the host's solid of the new shape in its place, under a
    // new key (the add-in knows a solid by its shape alone).
    int32_t reshape(int32_t key, double left, double right, double bore) {
        auto &d = doc->data();
        const std::string name = d.findGraphic(key)->name;
        int32_t keys = d.lastKey;
        auto solid = tubeSolid(left, right, bore, keys);
        d.lastKey = std::max(d.lastKey, keys);
        std::erase_if(d.graphics, [&](const hostsim::GraphicData &g) { return g.key == key; });
        return d.addSolid(name, std::move(solid));
    }
    int countNamed(const std::string &name) {
        int n = 0;
        for (const auto &g : doc->data().graphics)
            n += g.name == name;
        return n;
    }
    static bool saidFailed(const std::vector<std::string> &shown) {
        return !messageStarting(shown, "Turning feature recognition failed: ").empty();
    }
};

// The list of each message: a name two entries share is told with where each lies, entries
// alike in both are told once with their number, and a name holding the marks the message is
// filled with stays as it is.
TEST_F(RerunKept, ListsTellSharedNamesApartAndCountAlikeOnes) {
    using Entry = olvek::EarlierRun::Kept::Entry;
    struct Row {
        std::vector<Entry> entries;
        std::string list;
    };
    const Row rows[] = {
        {{{"A", "p"}, {"A", "p"}, {"A", "p"}}, "A at p (3 times)"},
        {{{"A", "p"}, {"A", "q"}}, "A at p, A at q"},
        {{{"A", "p"}, {"B", "p"}}, "A, B"},
        {{{"A", "p"}, {"A", "q"}, {"A", "p"}, {"B", "p"}}, "A at p (2 times), A at q, B"},
        {{{"%1 x %2", "%2"}, {"%1 x %2", "%1"}}, "%1 x %2 at %2, %1 x %2 at %1"},
        {{{"%1", "%2"}}, "%1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.list);
        auto shown = answerAnything();
        olvek::EarlierRun::Kept kept;
        kept.stranded = row.entries;
        kept.Tell();
        ASSERT_EQ(shown->shown.size(), 1u);
        const std::string &message = shown->shown[0];
        EXPECT_EQ(message.substr(message.rfind(": ") + 2), row.list);
        EXPECT_EQ(message.rfind("These features of an earlier run lie on no part's outline", 0),
                  0u);
    }
    // A long list is told whole, each entry once.
    auto shown = answerAnything();
    olvek::EarlierRun::Kept kept;
    for (int i = 0; i < 400; ++i)
        kept.copies.push_back({"F" + std::to_string(i % 200), "X " + std::to_string(i)});
    kept.Tell();
    ASSERT_EQ(shown->shown.size(), 1u);
    const auto items = itemsOf(shown->shown[0]);
    EXPECT_EQ(items.size(), 400u);
    for (const auto &[item, times] : items)
        EXPECT_EQ(times, 1) << item;
}

// Features alike but for the sixth decimal, or alike thrice, left on no part's outline: each is
// told once, those of one name and place with their number, and their count is what stays.
TEST_F(RerunKept, StrandedFeaturesAlikeAreCountedOnce) {
    for (int copies : {2, 3}) {
        SCOPED_TRACE(copies);
        SetUp();
        layLathe(0);
        const int32_t tube =
            b.chain("Tube", hostsim::polygon({{-80, 10, 0}, {-80, 20, 0}, {0, 20, 0}, {0, 10, 0}}));
        open();
        ASSERT_FALSE(saidFailed(run(tube)));
        auto &d = doc->data();
        // Each feature the run made, again (copies - 1) times, each a millionth further along.
        std::vector<hostsim::GraphicData> made;
        for (const auto &g : d.graphics)
            if (g.type == korven::krvGraphicTypeFeatureChain && !g.properties.empty())
                made.push_back(g);
        for (int c = 1; c < copies; ++c)
            for (hostsim::GraphicData g : made) {
                for (auto &e : g.chain) {
                    e.start.x += 1e-6 * c;
                    e.end.x += 1e-6 * c;
                }
                const int32_t key = d.addFeatureChain(g.name, g.chain);
                auto &added = *d.findGraphic(key);
                std::function<void(std::vector<hostsim::PropertyData> &)> renumber =
                    [&](std::vector<hostsim::PropertyData> &list) {
                        for (auto &p : list) {
                            p.id = hostsim::nextKey(d.lastKey);
                            renumber(p.list);
                        }
                    };
                added.properties = g.properties;
                renumber(added.properties);
            }
        // The tube drawn elsewhere: none of them lies on it any more.
        for (auto &e : d.findGraphic(tube)->chain) {
            e.start.y += 50;
            e.end.y += 50;
        }
        const auto shown = run(tube);
        ASSERT_FALSE(saidFailed(shown));
        const auto items =
            itemsOf(messageStarting(shown, "These features of an earlier run lie on no part's"));
        int told = 0;
        for (const auto &[item, times] : items) {
            told += times;
            if (item.rfind("Center Hole", 0) != 0) {
                EXPECT_EQ(times, copies) << item;
            }
        }
        // Every feature stays, and the tube's first hole.
        EXPECT_EQ(told, static_cast<int>(made.size()) * copies + 1);
        EXPECT_EQ(items.size(), made.size() + 1);
        TearDown();
    }
}

// A solid edited between runs, or another solid beside it along the axis: after every run one
// profile of the solid as it is, each other copy of a solid's profile named once by the run
// (with what lies on it alone), every centre hole drilled into one of the profiles, and one undo
// gives the document back.
TEST_F(RerunKept, SolidEditedBetweenRunsKeepsAndNamesItsOldCopies) {
    struct Shape {
        double left, right, bore;
    };
    const Shape original{-80, 0, 10};
    struct Row {
        const char *what;
        std::vector<Shape> shapes; // before each run
        bool second;               // a second solid, run once first, overlaps this one
    };
    const Row rows[] = {
        {"moved partly", {original, {-70, 10, 10}, {-70, 10, 10}}, false},
        {"shortened", {original, {-60, 0, 10}}, false},
        {"bore widened", {original, {-80, 0, 12}, {-80, 0, 12}}, false},
        {"edited back", {original, {-80, 0, 12}, original, original}, false},
        {"unchanged beside another", {original, original, original}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        layLathe(0);
        int32_t solid = addTube("Hub", original.left, original.right, original.bore);
        const int32_t other = row.second ? addTube("Sleeve", -150, -60, 15) : 0;
        open();
        if (other) {
            ASSERT_FALSE(saidFailed(run(other)));
        }
        for (std::size_t k = 0; k < row.shapes.size(); ++k) {
            SCOPED_TRACE(k);
            const Shape &s = row.shapes[k];
            solid = reshape(solid, s.left, s.right, s.bore);
            const auto before = doc->data();
            const auto shown = run(solid);
            ASSERT_FALSE(saidFailed(shown))
                << messageStarting(shown, "Turning feature recognition failed: ");
            // Every " Part" but this run's is a copy that differs from the solid as it is; the
            // other solid's is that solid's, where it lies as well.
            std::vector<int32_t> profiles;
            for (const auto &g : doc->data().graphics)
                if (g.type == korven::krvGraphicTypeFeatureChain && g.name == " Part")
                    profiles.push_back(g.key);
            const auto items = itemsOf(messageStarting(shown, "These profiles that earlier runs"));
            int copiesNamed = 0;
            for (const auto &[item, times] : items) {
                EXPECT_EQ(times, 1) << item;
                copiesNamed += item.rfind(" Part", 0) == 0 ? times : 0;
            }
            EXPECT_EQ(copiesNamed, static_cast<int>(profiles.size()) - 1 - (other ? 1 : 0));
            // Holes: one per profile with a bore at most, each drilled from an end through
            // its profile.
            for (const auto &g : doc->data().graphics) {
                if (g.type != korven::krvGraphicTypePtopFeature)
                    continue;
                const auto *plane = doc->data().findWorkPlane(g.wcs.workPlane);
                ASSERT_NE(plane, nullptr);
                const double from = g.points.at(0).x;
                const double to = from - (plane->w.x > 0 ? 1 : -1) * g.depth;
                bool drilled = false;
                for (int32_t p : profiles) {
                    double lo = 1e300, hi = -1e300, rmin = 1e300;
                    for (const auto &e : doc->data().findGraphic(p)->chain) {
                        lo = std::min({lo, e.start.x, e.end.x});
                        hi = std::max({hi, e.start.x, e.end.x});
                        rmin = std::min({rmin, e.start.y, e.end.y});
                    }
                    drilled = drilled || (std::abs(std::min(from, to) - lo) < 1e-6 &&
                                          std::abs(std::max(from, to) - hi) < 1e-6 &&
                                          std::abs(g.diameter - 2 * rmin) < 1e-6);
                }
                EXPECT_TRUE(drilled) << "hole " << g.key << " from " << from << " to " << to;
            }
            EXPECT_LE(countNamed("Center Hole"), static_cast<int>(profiles.size()));
            // One undo gives the document back; the run again gives what it gave.
            ASSERT_TRUE(doc->undo());
            EXPECT_TRUE(doc->data() == before);
            const auto again = run(solid);
            EXPECT_EQ(itemsOf(messageStarting(again, "These profiles that earlier runs")), items);
            EXPECT_EQ(countNamed(" Part"), static_cast<int>(profiles.size()));
        }
        TearDown();
    }
}

} // namespace
} // namespace turntest
