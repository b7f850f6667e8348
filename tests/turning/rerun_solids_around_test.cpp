// Command 19 run again on a solid edited since its last run, with another solid of any shape
// around it, through it or beside it, on every spindle and machine layout: the old profile is
// named as the solid's own unless the other solid's material lies where it does, and one undo
// takes the run back.
#include "tests/turning/whole_run_fixture.h"

#include "host_sim/document_data.h"
#include "host_sim/solid_model.h"
#include "korven/constants.h"
#include "turning/turning.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace turntest {
namespace {

using hostsim::Xyz;

const char *const kCopies = "These profiles that earlier runs made from a solid lie where this "
                            "one does but differ from it";

std::string num(double v) {
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
}

std::string xyz(double x, double y, double z) {
    std::ostringstream out;
    out << "[" << num(x) << ", " << num(y) << ", " << num(z) << "]";
    return out.str();
}

// A solid cylinder about the turning axis from X left to right.
std::string rod(double left, double right, double radius) {
    std::ostringstream out;
    out << R"({"cylinder": {"base": )" << xyz(left, 0, 0) << R"(, "axis": [1, 0, 0], "radius": )"
        << num(radius) << R"(, "height": )" << num(right - left) << "}}";
    return out.str();
}

// The solid with a bore of that radius through it from X left to right.
std::string bored(const std::string &solid, double left, double right, double bore) {
    return R"({"cut": [)" + solid + ", " + rod(left - 1, right + 1, bore) + "]}";
}

class Beside : public WholeRunTest {
protected:
    std::shared_ptr<AnyMessage> person;

    std::vector<std::string> run(int32_t pick, int16_t orientation) {
        doc->data().latheSetup.wcs.spindles[0] = orientation;
        person = answerAnything();
        ui->expectPick(pick);
        olvek::TurningFeatureCommand();
        return person->shown;
    }
    static bool said(const std::vector<std::string> &shown, const std::string &start) {
        return std::any_of(shown.begin(), shown.end(),
                           [&](const std::string &s) { return s.rfind(start, 0) == 0; });
    }
    static bool failed(const std::vector<std::string> &shown) {
        return said(shown, "Turning feature recognition failed: ");
    }
    static std::string joined(const std::vector<std::string> &shown) {
        std::string out;
        for (const auto &s : shown)
            out += s + "\n";
        return out;
    }
    // The solid of that shape, its faces and edges keyed within the document.
    static hostsim::SolidData solidIn(hostsim::DocumentData &data, const std::string &json) {
        int32_t keys = data.lastKey;
        auto solid = hostsim::solidFromJson(hostsim::Json::parse(json), "s", keys, "");
        data.lastKey = std::max(data.lastKey, keys);
        return solid;
    }
    // The solid drawn in the document; its key.
    static int32_t draw(hostsim::DocumentData &data, const std::string &name,
                        const std::string &json) {
        return data.addSolid(name, solidIn(data, json));
    }
    // The solid of that key drawn anew in its place with another shape, under its key.
    void reshape(int32_t key, const std::string &json) {
        auto redrawn = *doc->data().findGraphic(key);
        redrawn.solid = solidIn(doc->data(), json);
        std::erase_if(doc->data().graphics, [&](const auto &g) { return g.key == key; });
        doc->data().graphics.push_back(std::move(redrawn));
    }
    // Where the chain of that name lies along the axis.
    std::pair<double, double> stretchOf(const std::string &name) {
        double lo = 1e300, hi = -1e300;
        for (const auto &g : doc->data().graphics)
            if (g.type == korven::krvGraphicTypeFeatureChain && g.name == name)
                for (const auto &e : g.chain) {
                    lo = std::min({lo, e.start.x, e.end.x});
                    hi = std::max({hi, e.start.x, e.end.x});
                }
        return {lo, hi};
    }
    // The document is as it was; where not, the first lines of its text that differ.
    void expectAsBefore(const hostsim::DocumentData &before) {
        if (doc->data() == before)
            return;
        std::istringstream was(hostsim::documentToJson(before)),
            now(hostsim::documentToJson(doc->data()));
        std::string wasLine, nowLine, told;
        for (int line = 1, shown = 0;
             shown < 6 && std::getline(was, wasLine) && std::getline(now, nowLine); ++line)
            if (wasLine != nowLine) {
                told += std::to_string(line) + ": " + wasLine + "\n    now " + nowLine + "\n";
                ++shown;
            }
        ADD_FAILURE() << "the document changed:\n" << told;
    }
};

// Another solid around or beside a solid shaft edited since its first run (thinned from radius
// 20 to 18): the old profile is named as this solid's changed copy unless the other solid's
// material comes within it (nearer to the axis than radius 20 along its stretch). A ring, a
// square or hexagon nut, a washer, ball or bead whose bore is clear of it leaves it this solid's,
// whatever the shape of its outside or bore; one whose material reaches into it, or a shaft
// overlapping its end, may have made it. On a reversed spindle and off the origin alike.
TEST_F(Beside, AnotherSolidCountsOnlyWhereItsMaterialComesIntoTheOldProfile) {
    struct Other {
        const char *what;
        // The other solid, about the middle m of the old profile, whose ends are lo and hi.
        std::function<std::string(double m, double lo, double hi)> solid;
        bool named; // the old profile named as this solid's
    };
    auto ring = [](double bore) {
        return [bore](double m, double, double) {
            return bored(rod(m - 10, m + 10, 35), m - 10, m + 10, bore);
        };
    };
    auto squareNut = [](double bore) {
        return [bore](double m, double, double) {
            return bored(R"({"box": {"min": )" + xyz(m - 10, -35, -35) + R"(, "max": )" +
                             xyz(m + 10, 35, 35) + "}}",
                         m - 10, m + 10, bore);
        };
    };
    // A hexagon 60 across its flats, a corner up.
    auto hexNut = [](double bore) {
        return [bore](double m, double, double) {
            std::string profile;
            const double corner = 30 / std::cos(std::acos(-1.0) / 6);
            for (int k = 0; k < 6; ++k) {
                const double from = std::acos(-1.0) / 3 * k, to = std::acos(-1.0) / 3 * (k + 1);
                profile += std::string(k ? ", " : "") + R"({"line": [)" +
                           xyz(m - 10, corner * std::sin(from), corner * std::cos(from)) + ", " +
                           xyz(m - 10, corner * std::sin(to), corner * std::cos(to)) + "]}";
            }
            return bored(R"({"extrusion": {"profile": [)" + profile +
                             R"(], "direction": [20, 0, 0]}})",
                         m - 10, m + 10, bore);
        };
    };
    // A washer whose outside is a cone from radius 40 down to 30.
    auto conicalWasher = [](double bore) {
        return [bore](double m, double, double) {
            return bored(R"({"cone": {"base": )" + xyz(m - 10, 0, 0) +
                             R"(, "axis": [1, 0, 0], "radius1": 40, "radius2": 30, "height": 20}})",
                         m - 10, m + 10, bore);
        };
    };
    // A sleeve whose bore tapers from radius bore at its left end to bore + 2 at its right.
    auto taperedSleeve = [](double bore) {
        return [bore](double m, double, double) {
            return R"({"cut": [)" + rod(m - 10, m + 10, 35) + R"(, {"cone": {"base": )" +
                   xyz(m - 11, 0, 0) + R"(, "axis": [1, 0, 0], "radius1": )" + num(bore - 0.1) +
                   R"(, "radius2": )" + num(bore + 2.1) + R"(, "height": 22}}]})";
        };
    };
    // A ball of radius 40 about the axis with a bore.
    auto ball = [](double bore) {
        return [bore](double m, double, double) {
            const std::string half = R"({"revolution": {"origin": )" + xyz(m, 0, 0) +
                                     R"(, "axis": [1, 0, 0], "profile": [{"arc": {"center": )" +
                                     xyz(m, 0, 0) + R"(, "start": )" + xyz(m + 40, 0, 0) +
                                     R"(, "end": )" + xyz(m - 40, 0, 0) + R"(}}, {"line": [)" +
                                     xyz(m - 40, 0, 0) + ", " + xyz(m + 40, 0, 0) + "]}]}}";
            return bored(half, m - 41, m + 41, bore);
        };
    };
    // A ring whose bore's edges are rounded to radius 2.
    auto roundedRing = [](double bore) {
        return [bore](double m, double, double) {
            auto line = [](double x0, double y0, double x1, double y1) {
                return R"({"line": [)" + xyz(x0, y0, 0) + ", " + xyz(x1, y1, 0) + "]}";
            };
            auto round = [](double cx, double cy, double x0, double y0, double x1, double y1) {
                return R"({"arc": {"center": )" + xyz(cx, cy, 0) + R"(, "start": )" +
                       xyz(x0, y0, 0) + R"(, "end": )" + xyz(x1, y1, 0) +
                       R"(, "normal": [0, 0, -1]}})";
            };
            const double r = bore;
            return R"({"revolution": {"origin": [0, 0, 0], "axis": [1, 0, 0], "profile": [)" +
                   line(m - 10, r + 2, m - 10, 35) + ", " + line(m - 10, 35, m + 10, 35) + ", " +
                   line(m + 10, 35, m + 10, r + 2) + ", " +
                   round(m + 8, r + 2, m + 10, r + 2, m + 8, r) + ", " + line(m + 8, r, m - 8, r) +
                   ", " + round(m - 8, r + 2, m - 8, r, m - 10, r + 2) + "]}}";
        };
    };
    // A bead: a circle of radius 5 turned about the axis, its centre at radius 5 + inner.
    auto bead = [](double inner) {
        return [inner](double m, double, double) {
            return R"({"revolution": {"origin": [0, 0, 0], "axis": [1, 0, 0], "profile": [)"
                   R"({"circle": {"center": )" +
                   xyz(m, inner + 5, 0) + R"(, "radius": 5}}]}})";
        };
    };
    const Other others[] = {
        {"nothing else", nullptr, true},
        {"a round ring clear of it", ring(25), true},
        {"a round ring whose bore reaches into it", ring(19), false},
        {"a sleeve sitting on it", ring(20), true},
        {"a square nut clear of it", squareNut(25), true},
        {"a square nut whose bore reaches into it", squareNut(19), false},
        {"a hexagon nut clear of it", hexNut(25), true},
        {"a hexagon nut whose bore reaches into it", hexNut(19), false},
        {"a conical washer clear of it", conicalWasher(25), true},
        {"a conical washer whose bore reaches into it", conicalWasher(19), false},
        {"a sleeve tapered clear of it", taperedSleeve(25), true},
        {"a sleeve tapered into it", taperedSleeve(19), false},
        {"a bored ball clear of it", ball(25), true},
        {"a bored ball whose bore reaches into it", ball(19), false},
        {"a ring with rounded edges clear of it", roundedRing(25), true},
        {"a ring with rounded edges reaching into it", roundedRing(19), false},
        {"a bead clear of it", bead(25), true},
        {"a bead reaching into it", bead(19), false},
        {"a pin across beside it",
         [](double m, double, double) {
             return R"({"cylinder": {"base": )" + xyz(m, -40, 30) +
                    R"(, "axis": [0, 1, 0], "radius": 5, "height": 80}})";
         },
         true},
        {"a pin across through it",
         [](double m, double, double) {
             return R"({"cylinder": {"base": )" + xyz(m, -40, 10) +
                    R"(, "axis": [0, 1, 0], "radius": 5, "height": 80}})";
         },
         false},
        {"a shaft overlapping its far end",
         [](double, double, double hi) { return rod(hi - 2, hi + 50, 20); }, false},
        {"a shaft against its far end",
         [](double, double, double hi) { return rod(hi, hi + 50, 20); }, true},
    };
    struct Layout {
        const char *what;
        int16_t orientation;
        const char *machine;
        double left; // where the shaft is drawn from; it is 100 long
    };
    const Layout layouts[] = {
        {"main spindle", 0, "Lathe 200", -100},
        {"reversed spindle", 2, "Lathe 200", -100},
        {"reversed the other way, off the origin", 3, "Lathe 200", 40},
        {"sliding headstock, off the origin", 0, "Star SR-20R", 40},
    };
    // One row: the first run, the edit, the other solid drawn, the run again.
    auto row = [&](const Layout &layout, const Other &other) {
        layLathe(layout.orientation);
        b.data.latheSetup.stock.machineName = layout.machine;
        const int32_t shaft = draw(b.data, "Shaft", rod(layout.left, layout.left + 100, 20));
        open();
        ASSERT_FALSE(failed(run(shaft, layout.orientation)));
        const auto [lo, hi] = stretchOf(" Part");
        ASSERT_NEAR(hi - lo, 100, 1e-6);
        reshape(shaft, rod(lo, hi, 18));
        if (other.solid)
            draw(doc->data(), "Other", other.solid((lo + hi) / 2, lo, hi));
        const auto before = doc->data();
        const std::size_t steps = doc->undoSteps();
        const auto shown = run(shaft, layout.orientation);
        ASSERT_FALSE(failed(shown)) << joined(shown);
        EXPECT_EQ(said(shown, kCopies), other.named) << joined(shown);
        EXPECT_EQ(doc->undoSteps(), steps + 1);
        ASSERT_TRUE(doc->undo());
        expectAsBefore(before);
    };
    for (const Layout &layout : layouts)
        for (const Other &other : others) {
            SCOPED_TRACE(std::string(layout.what) + ": " + other.what);
            SetUp();
            row(layout, other);
            TearDown();
        }
}

// A bushing (a solid tube, bore radius 10) thinned from radius 20 to 18 since its first run, and
// a shaft through its bore with a collar beyond it: the old profile is the bushing's unless the
// shaft's material comes into it, outside radius 10.
TEST_F(Beside, AShaftThroughTheBoreCountsOnlyWhereItComesIntoTheOldProfile) {
    struct Row {
        const char *what;
        double shaft; // the shaft's radius through the bore; none when 0
        bool named;
    };
    const Row rows[] = {
        {"nothing else", 0, true},
        {"a shaft clear of the bore", 8, true},
        {"a shaft the bore sits on", 10, true},
        {"a shaft reaching into it", 12, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        layLathe(0);
        const int32_t bushing = draw(b.data, "Bushing", bored(rod(-100, 0, 20), -100, 0, 10));
        open();
        ASSERT_FALSE(failed(run(bushing, 0)));
        reshape(bushing, bored(rod(-100, 0, 18), -100, 0, 10));
        if (row.shaft > 0)
            draw(doc->data(), "Shaft",
                 R"({"fuse": [)" + rod(-130, 30, row.shaft) + ", " + rod(5, 20, 30) + "]}");
        const auto shown = run(bushing, 0);
        ASSERT_FALSE(failed(shown)) << joined(shown);
        EXPECT_EQ(said(shown, kCopies), row.named) << joined(shown);
        TearDown();
    }
}

// Two tubes drawn apart, each bored to its own width, run on one after the other, their bores
// narrowed since, so that their inside features and centre holes lie on no part: a run on a
// third part, which puts the origin at that part's end and on a reversed spindle turns
// everything round, names them, two of a name each with where it lies. Each place told is where
// that feature or hole lies once the run is done, when the user reads it.
TEST_F(Beside, WhatARunLeavesIsToldWhereItLiesAfterTheRun) {
    const std::string stranded = "These features of an earlier run lie on no part's outline any "
                                 "more (an outline was changed since, or the features were "
                                 "moved), so they stay as they are: ";
    for (int16_t orientation : {0, 2}) {
        SCOPED_TRACE(orientation);
        SetUp();
        layLathe(0);
        const int32_t tubes[] = {
            b.chain("A",
                    hostsim::polygon({{-200, 8, 0}, {-200, 20, 0}, {-150, 20, 0}, {-150, 8, 0}})),
            b.chain("B", hostsim::polygon({{-100, 5, 0}, {-100, 15, 0}, {0, 15, 0}, {0, 5, 0}}))};
        const int32_t shaft =
            b.chain("C", hostsim::polygon({{50, 0, 0}, {50, 10, 0}, {90, 10, 0}, {90, 0, 0}}));
        open();
        for (int32_t tube : tubes) {
            ASSERT_FALSE(failed(run(tube, 0)));
            for (auto &e : doc->data().findGraphic(tube)->chain)
                for (Xyz *p : {&e.start, &e.end})
                    if (p->y < 10)
                        p->y -= 1;
        }
        const auto shown = run(shaft, orientation);
        ASSERT_FALSE(failed(shown)) << joined(shown);
        std::vector<std::string> told;
        for (const auto &message : shown)
            if (message.rfind(stranded, 0) == 0)
                for (std::size_t at = stranded.size(), comma = 0; comma != std::string::npos;
                     at = comma + 2) {
                    comma = message.find(", ", at);
                    told.push_back(message.substr(at, comma - at));
                }
        // Where each lies now, as the document holds it.
        std::vector<std::string> lying;
        for (const auto &g : doc->data().graphics) {
            if (g.name == "310 - ID - Right - Main") {
                double lo = 1e300, hi = -1e300, y = 0;
                for (const auto &e : g.chain) {
                    lo = std::min({lo, e.start.x, e.end.x});
                    hi = std::max({hi, e.start.x, e.end.x});
                    y = e.start.y;
                }
                lying.push_back(g.name + " at X " + num(lo) + "\u2026" + num(hi) + " Y " + num(y));
            } else if (g.name == "Center Hole") {
                const auto *plane = doc->data().findWorkPlane(g.wcs.workPlane);
                lying.push_back(g.name + " at X " + num(g.points.at(0).x) + " \u00d8 " +
                                num(g.diameter) + " \"" + (plane ? plane->name : "") + "\"");
            }
        }
        std::sort(told.begin(), told.end());
        std::sort(lying.begin(), lying.end());
        EXPECT_EQ(told, lying);
        TearDown();
    }
}

} // namespace
} // namespace turntest
