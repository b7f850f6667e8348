// A generated table of grooves at the corners of turned parts, outside and inside, wherever the
// part is drawn, its cylinder or shoulder sometimes drawn in two pieces in line, with the side
// boxes sometimes ticked against the picks. Each groove is judged by its profile as drawn from
// the table of the groove's points: one that lies on the part is built, stays on it and closes
// on it; one that leaves the part is refused, and nothing is drawn. A second part of the table
// varies what a drawing holds besides: the part drawn as loose segments on a layer, segments
// of the stock or of other layers in line with the cylinder or the shoulder, shoulders that
// lean and cylinders that taper (no DIN groove fits there: refused by name), and grooves deeper
// than their radius.
#include "geometry_tools/frm_freistich.h"
#include "geometry_tools/geometry_tools.h"
#include "tests/geometry_tools/groove_fixture.h"

#include "host_sim/document_data.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

namespace groovetest {
namespace {

struct Xy {
    double x = 0, y = 0;
};

// A closed outline of the part's material; its edges run from each corner to the next.
using Outline = std::vector<Xy>;

double DistanceToEdge(Xy p, Xy a, Xy b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

bool OnBoundary(const Outline &o, Xy p, double tolerance = 1e-6) {
    for (std::size_t i = 0; i < o.size(); ++i)
        if (DistanceToEdge(p, o[i], o[(i + 1) % o.size()]) <= tolerance)
            return true;
    return false;
}

// In the material or on its boundary.
bool InMaterial(const Outline &o, Xy p) {
    if (OnBoundary(o, p))
        return true;
    bool inside = false;
    for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++)
        if ((o[i].y > p.y) != (o[j].y > p.y) &&
            p.x < (o[j].x - o[i].x) * (p.y - o[i].y) / (o[j].y - o[i].y) + o[i].x)
            inside = !inside;
    return inside;
}

struct Values {
    double W, T, R, A1, T2, A2;
};

// The ends of the groove's elements from its table of points, from the run-out flank's end on
// the cylinder to the end on the shoulder line, turned to the chosen side of the corner. (A
// fillet larger than the depth passes a little outside the part near the corner, as the form
// has it: the ends are what is judged.)
std::vector<Xy> ProfilePoints(Xy corner, int form, const Values &v, bool inside, bool subSpindle) {
    const double deg = 3.1415926 / 180;
    const double beta = (90 - v.A1) * deg;
    const double L =
        v.R * std::sin(beta) * std::tan(beta) + v.R * std::cos(beta) + (v.T - v.R) * std::tan(beta);
    const double back = form == 1 ? v.T2 : 0;
    const Xy c3{v.R - back, v.R - v.T}, c7{v.W - L, v.R - v.T};
    const double shoulderEnd = (form == 1 ? 180 - v.A2 : 180) * deg;
    std::vector<Xy> line{{v.W, 0},
                         {c7.x + v.R * std::cos(beta), c7.y - v.R * std::sin(beta)},
                         {c7.x, -v.T},
                         {c3.x, -v.T},
                         {c3.x + v.R * std::cos(shoulderEnd), c3.y + v.R * std::sin(shoulderEnd)}};
    if (form == 1) {
        const double gamma = v.A2 * deg;
        const double U = v.T2 - (v.R - v.R * std::cos(gamma));
        line.push_back({0, v.R - v.T + v.R * std::sin(gamma) + U / std::tan(gamma)});
    }
    // Ending below the corner, the groove runs on up the shoulder to it, as DIN 76 draws it.
    if (form == 2 || line.back().y < -1e-9)
        line.push_back({0, 0});
    const bool below = corner.y < 0;
    for (Xy &p : line) {
        if (inside != below)
            p.y = -p.y;
        if (subSpindle)
            p.x = -p.x;
        p = {corner.x + p.x, corner.y + p.y};
    }
    return line;
}

// The rows of the built-in DIN 509 table: width, depth, radius, plunge angle, face depth and
// face angle.
const Values kRows[] = {{0.5, 0.1, 0.1, 15, 0.1, 8}, {1, 0.1, 0.2, 15, 0.1, 8},
                        {2, 0.2, 0.4, 15, 0.1, 8},   {2, 0.2, 0.6, 15, 0.1, 8},
                        {2.5, 0.3, 0.8, 15, 0.2, 8}, {4, 0.4, 1.2, 15, 0.3, 8},
                        {4, 0.4, 1, 15, 0.3, 8}};

// A drawn segment besides the part's outline, as placed, on a layer ("" the default one).
struct Extra {
    Xy a, b;
    std::string layer;
};

struct Case {
    bool outside = true;
    Outline outline; // as placed
    Xy corner;
    Xy cylinderNext;         // the cylinder's next corner from the corner, as placed
    bool mainSpindle = true; // the cylinder runs from the corner towards +X
    int form = 0;
    Values values{};
    bool cylinderFirst = true, flipID = false, flipGS = false;
    // The part drawn as loose segments on partLayer, else as one feature chain.
    bool segments = false;
    std::string partLayer;
    std::vector<Extra> extras;
    // The shoulder leans, or the cylinder tapers, by this slope.
    double lean = 0, taper = 0;
};

constexpr const char *kStockLayer = "Stock";

std::string Describe(const Case &c) {
    std::string d = c.outside ? "outside" : "inside";
    d += ", form " + std::to_string(c.form) + ", corner " + text({c.corner.x, c.corner.y}) +
         ", outline";
    for (Xy p : c.outline)
        d += " " + text({p.x, p.y});
    char values[160];
    std::snprintf(values, sizeof values, ", W %g T %g R %g A1 %g T2 %g A2 %g%s%s%s", c.values.W,
                  c.values.T, c.values.R, c.values.A1, c.values.T2, c.values.A2,
                  c.cylinderFirst ? "" : ", shoulder picked first", c.flipID ? ", ID flipped" : "",
                  c.flipGS ? ", Subspindle flipped" : "");
    d += values;
    if (c.segments)
        d += ", segments on layer \"" + c.partLayer + "\"";
    for (const Extra &e : c.extras)
        d += ", on \"" + e.layer + "\" " + text({e.a.x, e.a.y}) + "-" + text({e.b.x, e.b.y});
    if (c.lean != 0 || c.taper != 0)
        d += ", shoulder lean " + std::to_string(c.lean) + ", taper " + std::to_string(c.taper);
    return d;
}

class Uniform {
public:
    explicit Uniform(uint32_t seed) : random_(seed) {}
    double operator()(double from, double to) {
        return from + (to - from) * (static_cast<double>(random_()) / 4294967296.0);
    }
    bool chance(double p) { return (*this)(0, 1) < p; }

private:
    std::mt19937 random_;
};

// A case of the table; varied, it also draws what the second part of the table varies (after
// the draws of the first part, so that its cases stay as they were).
Case Generate(Uniform &u, bool varied = false) {
    Case c;
    c.outside = u.chance(0.75);
    const double r = u.chance(0.15) ? u(0.2, 3) : u(3, 40);
    double h = u.chance(0.3) ? u(0.05, 1) : u(1, 12);
    if (!c.outside)
        h = std::min(h, 0.8 * r);
    const double length = u.chance(0.3) ? u(0.5, 4) : u(4, 40);
    const double x0 = 100;
    if (varied) {
        // Leaning back from the cylinder or over it, up to 60 degrees; tapering either way.
        if (u.chance(0.2))
            c.lean = (u.chance(0.5) ? -1 : 1) * std::tan(u(2, 60) * 3.14159265358979 / 180);
        if (u.chance(0.15))
            c.taper = (u.chance(0.5) ? -1 : 1) * u(0.005, 0.15);
        // A lean over the cylinder stays short of its end, a taper short of the axis.
        c.lean = std::max(c.lean, -0.8 * length / h);
        if (r + c.taper * length < 0.1)
            c.taper = -c.taper;
    }
    // Away from the corner, the shoulder's point at height t (0 to 1) and the cylinder's at
    // length t; the shoulder leans back from the cylinder for a positive lean.
    const double rise = c.outside ? h : -h;
    const auto shoulderAt = [&](double t) { return Xy{x0 - c.lean * h * t, r + rise * t}; };
    const auto cylinderAt = [&](double t) { return Xy{x0 + length * t, r + c.taper * length * t}; };
    // The part runs 10 to the left of the corner; the cylinder from it to the right.
    std::vector<Xy> shoulder, cylinder;
    shoulder = {shoulderAt(1)};
    if (u.chance(0.15))
        shoulder.push_back(shoulderAt(u(0.05, 0.95)));
    shoulder.push_back({x0, r});
    cylinder = {};
    if (u.chance(0.3))
        cylinder.push_back(cylinderAt(u(0.05, 0.95)));
    cylinder.push_back(cylinderAt(1));
    const Xy cylinderEnd = cylinder.back();
    Outline o;
    const double far = c.outside ? 0 : r + 20;
    o.push_back({shoulderAt(1).x - 10, c.outside ? 0 : r - h});
    if (c.outside)
        o.push_back({shoulderAt(1).x - 10, r + h});
    o.insert(o.end(), shoulder.begin(), shoulder.end());
    o.insert(o.end(), cylinder.begin(), cylinder.end());
    o.push_back({cylinderEnd.x, far});
    if (!c.outside)
        o.push_back({shoulderAt(1).x - 10, far});

    c.form = static_cast<int>(u(0, 3));
    if (c.form == 2) {
        const double R = u(0.2, 1.5);
        c.values = {u(7.5, 12), R + u(0.1, 1.5), R, 30, 0, 0};
    } else {
        c.values = kRows[static_cast<int>(u(0, 7))];
        if (u.chance(0.3))
            c.values.W *= u(1, 25);
    }
    c.cylinderFirst = u.chance(0.95);
    c.flipID = u.chance(0.08);
    c.flipGS = u.chance(0.08);

    // Where the part is drawn: moved along the axis, turned end for end, below the axis.
    const double shift = u(-500, 500);
    const bool turned = u.chance(0.5), belowAxis = u.chance(0.5);

    if (varied) {
        // Deeper than the radius: form E's fillet, or form F's face flank with a small face
        // depth, ends below the corner. A deeper groove wants a wider run-out.
        if (c.form != 2 && u.chance(0.3)) {
            c.values.T = c.values.R + u(0.05, 0.8);
            c.values.W *= u(1, 6);
            if (c.form == 1)
                c.values.T2 = u(0.01, 0.1);
        }
        c.segments = u.chance(0.6);
        const double layer = u(0, 1);
        c.partLayer = !c.segments ? "" : layer < 0.05 ? kStockLayer : layer < 0.5 ? "" : "Contour";
        // Segments in line with the cylinder or the shoulder, from a point on it out past its
        // far end, on a layer that is not the part's.
        const int extras = static_cast<int>(u(0, 3));
        for (int i = 0; i < extras; ++i) {
            const char *layers[] = {kStockLayer, "Construction", "", "stock"};
            std::string on = layers[static_cast<int>(u(0, 4))];
            if (platform::equalNoCase(on, c.partLayer))
                on = "Construction";
            if (u.chance(0.5))
                c.extras.push_back({shoulderAt(u(0, 1)), shoulderAt(u(1.2, 4)), on});
            else
                c.extras.push_back({cylinderAt(u(0, 1)), cylinderAt(u(1.2, 3)), on});
        }
    }

    const auto place = [&](Xy p) {
        return Xy{(turned ? -p.x : p.x) + shift, belowAxis ? -p.y : p.y};
    };
    for (Xy &p : o)
        p = place(p);
    if (turned != belowAxis)
        std::reverse(o.begin(), o.end());
    for (Extra &e : c.extras)
        e = {place(e.a), place(e.b), e.layer};
    c.outline = o;
    c.corner = place({x0, r});
    c.cylinderNext = place(cylinder.front());
    c.mainSpindle = !turned;
    return c;
}

// The text the command refuses the case's picks with before the dialog opens, or nothing: a
// part picked on the stock's layer, then a corner that is not square.
std::string RefusedAtThePicks(const Case &c) {
    if (c.segments && platform::equalNoCase(c.partLayer, kStockLayer))
        return "The picked segment lies on the stock's layer";
    if (c.taper != 0)
        return "The cylinder at this corner does not run parallel to the axis";
    if (c.lean != 0)
        return "The shoulder at this corner is not square to the axis";
    return "";
}

// Answers every message box with OK, as the groove dialog's messages have only that button:
// whether one comes is what the table judges.
class AnsweringUi : public support::ScriptedUiDriver {
public:
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        ScriptedUiDriver::expectMsgBox(platform::vbOK);
        return ScriptedUiDriver::messageBox(request);
    }
};

class GrooveTable : public GrooveTest {
protected:
    void SetUp() override {
        ui = std::make_shared<AnsweringUi>();
        GrooveTest::SetUp();
    }
    // Runs the command on the case: the corner picked as two elements of the part's chain (or
    // two of its segments), the boxes ticked as the case says, OK; when the case is refused at
    // the picks, no dialog is looked for. The message shown, or nothing; the groove's pieces
    // into groove.
    std::string run(const Case &c, bool dialog, std::vector<Piece> &groove) {
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
        std::vector<Xyz> corners;
        for (Xy p : c.outline)
            corners.push_back({p.x, p.y});
        const auto onLayer = [&](int32_t key, const std::string &layer) {
            if (layer.empty())
                return;
            int32_t found = b.data.layerNamed(layer);
            if (found == 0)
                found = b.data.addLayer(layer);
            b.data.findGraphic(key)->layer = found;
        };
        // Element n runs from corner n - 1 to corner n, as in the chain.
        std::vector<int32_t> elements;
        int32_t chain = 0;
        if (c.segments) {
            elements.push_back(0);
            for (std::size_t i = 1; i <= corners.size(); ++i) {
                elements.push_back(segment(corners[i - 1], corners[i % corners.size()]));
                onLayer(elements.back(), c.partLayer);
            }
        } else {
            chain = b.chain("Part", hostsim::polygon(corners));
        }
        for (const Extra &e : c.extras)
            onLayer(segment({e.a.x, e.a.y}, {e.b.x, e.b.y}), e.layer);
        open();
        const std::size_t before = pieces().size();
        const auto index = [&](Xy p) {
            for (std::size_t i = 0; i < c.outline.size(); ++i)
                if (near({c.outline[i].x, c.outline[i].y}, {p.x, p.y}))
                    return static_cast<int32_t>(i);
            return -1;
        };
        // The element that ends at the corner, and the one that starts there.
        const int32_t at = index(c.corner);
        const int32_t count = static_cast<int32_t>(c.outline.size());
        const int32_t ending = at == 0 ? count : at, starting = at + 1;
        const Xy next = c.outline[static_cast<std::size_t>(starting % count)];
        const bool startingIsCylinder =
            near({next.x, next.y}, {c.cylinderNext.x, c.cylinderNext.y});
        const int32_t cylinder = startingIsCylinder ? starting : ending;
        const int32_t shoulder = startingIsCylinder ? ending : starting;
        const int32_t first = c.cylinderFirst ? cylinder : shoulder;
        const int32_t second = c.cylinderFirst ? shoulder : cylinder;
        if (c.segments) {
            ui->expectPick(elements.at(static_cast<std::size_t>(first)));
            ui->expectPick(elements.at(static_cast<std::size_t>(second)));
        } else {
            ui->expectPick(chain);
            ui->expectPickElement(chain, first);
            ui->expectPickElement(chain, second);
        }
        if (dialog) {
            auto &answer = ui->expectForm("frmFreistich")
                               .click(c.form == 0   ? "optFormE"
                                      : c.form == 1 ? "optFormF"
                                                    : "optForm76");
            answer.run([&c](platform::Form &form) {
                auto &f = dynamic_cast<olvek::frmFreistich &>(form);
                // The command ticks the boxes from the picks; the person may tick against them.
                if (c.flipID)
                    f.chk_ID.setValue(1 - f.chk_ID.Value());
                if (c.flipGS)
                    f.chk_GS.setValue(1 - f.chk_GS.Value());
                choices = {f.chk_ID.Value() == 1, f.chk_GS.Value() == 1};
            });
            const Values &v = c.values;
            std::map<std::string, double> boxes{
                {"txt_Width", v.W}, {"txt_Depth", v.T}, {"txt_Radius", v.R}, {"txt_Angle1", v.A1}};
            if (c.form == 1) {
                boxes["txt_Depth2"] = v.T2;
                boxes["txt_Angle2"] = v.A2;
            }
            for (const auto &[box, value] : boxes) {
                char typed[32];
                std::snprintf(typed, sizeof typed, "%.6f", value);
                answer.set(box, typed);
            }
            answer.click("btnOk");
        }
        const std::size_t shown = ui->messageBoxes().size();
        olvek::ReliefGrooveCommand();
        const auto all = pieces();
        groove.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        return ui->messageBoxes().size() > shown ? ui->messageBoxes().back().prompt : "";
    }
    static inline std::array<bool, 2> choices{};
};

TEST_F(GrooveTable, AGrooveIsBuiltExactlyWhereItLiesOnThePart) {
    Uniform u(76), v(82);
    std::map<std::string, int> built, refused;
    std::ofstream outcomes;
    if (const char *path = std::getenv("GROOVE_TABLE_OUTCOMES"))
        outcomes.open(path);
    constexpr int kCases = 1500, kVaried = 600;
    for (int n = 0; n < kCases + kVaried; ++n) {
        const bool varied = n >= kCases;
        const Case c = varied ? Generate(v, true) : Generate(u);
        const std::string row = varied ? "v" + std::to_string(n - kCases) : std::to_string(n);
        SCOPED_TRACE("case " + row + ": " + Describe(c));
        const std::string early = RefusedAtThePicks(c);
        std::vector<Piece> drawn;
        const std::string message = run(c, early.empty(), drawn);
        if (outcomes)
            outcomes << row << ' ' << (drawn.empty() ? message : "built") << '\n';
        if (!early.empty()) {
            // Refused by name before the dialog opens.
            EXPECT_TRUE(drawn.empty());
            EXPECT_EQ(message.substr(0, early.size()), early);
            refused[early]++;
            continue;
        }
        const auto [inside, subSpindle] = choices;
        const auto profile = ProfilePoints(c.corner, c.form, c.values, inside, subSpindle);
        // A bottom that runs from the run-out fillet away from the shoulder turns the profile
        // back on itself: the width is too small for the depth at that plunge angle.
        const auto unturned = ProfilePoints({0, 1}, c.form, c.values, false, false);
        const bool oneWay = unturned[2].x >= unturned[3].x;
        bool fits = oneWay && OnBoundary(c.outline, profile.front()) &&
                    OnBoundary(c.outline, profile.back());
        for (Xy p : profile)
            fits = fits && InMaterial(c.outline, p);
        EXPECT_EQ(drawn.empty(), !fits) << message;
        EXPECT_EQ(message.empty(), !drawn.empty()) << message;
        for (const Piece &piece : drawn)
            for (Xyz p : {piece.a, piece.b})
                EXPECT_TRUE(InMaterial(c.outline, {p.x, p.y})) << text(p);
        // One path that closes on the part at both its ends.
        if (!drawn.empty()) {
            const auto ends = FreeEnds(drawn);
            EXPECT_EQ(ends.size(), 2u);
            for (Xyz e : ends)
                EXPECT_TRUE(OnBoundary(c.outline, {e.x, e.y})) << text(e);
        }
        // A box ticked against the picks is named, where the values make a groove, with what
        // the picks give and, where the shoulder came first, the order that sets the boxes.
        const std::string named = message.substr(0, message.find('\n'));
        auto says = [&](const char *what) { return message.find(what) != std::string::npos; };
        if (!oneWay) {
        } else if (inside == c.outside) {
            EXPECT_EQ(named, " Invalid parameter: ID");
            EXPECT_TRUE(says(c.outside ? "an outside corner" : "an inside corner")) << message;
            EXPECT_EQ(says("The shoulder was picked first"), !c.cylinderFirst) << message;
        } else if (subSpindle == c.mainSpindle) {
            EXPECT_EQ(named, " Invalid parameter: Subspindle");
            EXPECT_TRUE(says(c.mainSpindle ? "main spindle's side" : "sub-spindle's side"))
                << message;
        }
        (drawn.empty() ? refused : built)[message.empty() ? "built" : message]++;
    }
    // Both kinds of outcome are well represented.
    EXPECT_GT(built["built"], 500);
    EXPECT_GT(refused.size(), 4u);
    for (const auto &[message, count] : refused)
        std::printf("refused %4d %s\n", count, message.c_str());
    std::printf("built   %4d\n", built["built"]);
}

} // namespace
} // namespace groovetest
