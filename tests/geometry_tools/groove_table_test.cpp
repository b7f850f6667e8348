// A generated table of grooves at the corners of turned parts, outside and inside, wherever the
// part is drawn, its cylinder or shoulder sometimes drawn in two pieces in line, with the side
// boxes sometimes ticked against the picks. Each groove is judged by its profile as drawn from
// the table of the groove's points: one that lies on the part is built and stays on it; one
// that leaves the part is refused, and nothing is drawn.
#include "geometry_tools/frm_freistich.h"
#include "geometry_tools/geometry_tools.h"
#include "tests/geometry_tools/groove_fixture.h"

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
    if (form == 2)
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

struct Case {
    bool outside = true;
    Outline outline; // as placed
    Xy corner;
    bool mainSpindle = true; // the cylinder runs from the corner towards +X
    int form = 0;
    Values values{};
    bool cylinderFirst = true, flipID = false, flipGS = false;
};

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
    return d + values;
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

Case Generate(Uniform &u) {
    Case c;
    c.outside = u.chance(0.75);
    const double r = u.chance(0.15) ? u(0.2, 3) : u(3, 40);
    double h = u.chance(0.3) ? u(0.05, 1) : u(1, 12);
    if (!c.outside)
        h = std::min(h, 0.8 * r);
    const double length = u.chance(0.3) ? u(0.5, 4) : u(4, 40);
    const double x0 = 100;
    // The part runs 10 to the left of the corner; the cylinder from it to the right.
    std::vector<Xy> shoulder, cylinder;
    if (c.outside) {
        shoulder = {{x0, r + h}};
        if (u.chance(0.15))
            shoulder.push_back({x0, r + h * u(0.05, 0.95)});
        shoulder.push_back({x0, r});
    } else {
        shoulder = {{x0, r - h}};
        if (u.chance(0.15))
            shoulder.push_back({x0, r - h * u(0.05, 0.95)});
        shoulder.push_back({x0, r});
    }
    cylinder = {};
    if (u.chance(0.3))
        cylinder.push_back({x0 + length * u(0.05, 0.95), r});
    cylinder.push_back({x0 + length, r});
    Outline o;
    const double far = c.outside ? 0 : r + 20;
    o.push_back({x0 - 10, c.outside ? 0 : r - h});
    if (c.outside)
        o.push_back({x0 - 10, r + h});
    o.insert(o.end(), shoulder.begin(), shoulder.end());
    o.insert(o.end(), cylinder.begin(), cylinder.end());
    o.push_back({x0 + length, far});
    if (!c.outside)
        o.push_back({x0 - 10, far});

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
    for (Xy &p : o)
        p = {(turned ? -p.x : p.x) + shift, belowAxis ? -p.y : p.y};
    if (turned != belowAxis)
        std::reverse(o.begin(), o.end());
    c.outline = o;
    c.corner = {(turned ? -x0 : x0) + shift, belowAxis ? -r : r};
    c.mainSpindle = !turned;
    return c;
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
    // Runs the command on the case: the corner picked as two elements of the part's chain, the
    // boxes ticked as the case says, OK. The message shown, or nothing.
    std::string run(const Case &c) {
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
        std::vector<Xyz> corners;
        for (Xy p : c.outline)
            corners.push_back({p.x, p.y});
        const int32_t chain = b.chain("Part", hostsim::polygon(corners));
        open();
        const auto index = [&](Xy p) {
            for (std::size_t i = 0; i < c.outline.size(); ++i)
                if (near({c.outline[i].x, c.outline[i].y}, {p.x, p.y}))
                    return static_cast<int32_t>(i);
            return -1;
        };
        // The element that ends at the corner, and the one that starts there.
        const int32_t at = index(c.corner);
        const int32_t count = static_cast<int32_t>(c.outline.size());
        const int32_t before = at == 0 ? count : at, after = at + 1;
        // The cylinder is the element whose other end has the corner's Y.
        const Xy next = c.outline[static_cast<std::size_t>(after % count)];
        const bool afterIsCylinder = std::abs(next.y - c.corner.y) < 1e-9;
        const int32_t cylinder = afterIsCylinder ? after : before;
        const int32_t shoulder = afterIsCylinder ? before : after;
        ui->expectPick(chain);
        ui->expectPickElement(chain, c.cylinderFirst ? cylinder : shoulder);
        ui->expectPickElement(chain, c.cylinderFirst ? shoulder : cylinder);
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
        const std::size_t shown = ui->messageBoxes().size();
        olvek::ReliefGrooveCommand();
        return ui->messageBoxes().size() > shown ? ui->messageBoxes().back().prompt : "";
    }
    static inline std::array<bool, 2> choices{};
};

TEST_F(GrooveTable, AGrooveIsBuiltExactlyWhereItLiesOnThePart) {
    Uniform u(76);
    std::map<std::string, int> built, refused;
    std::ofstream outcomes;
    if (const char *path = std::getenv("GROOVE_TABLE_OUTCOMES"))
        outcomes.open(path);
    for (int n = 0; n < 1500; ++n) {
        const Case c = Generate(u);
        SCOPED_TRACE("case " + std::to_string(n) + ": " + Describe(c));
        const std::string message = run(c);
        const auto [inside, subSpindle] = choices;
        const auto profile = ProfilePoints(c.corner, c.form, c.values, inside, subSpindle);
        bool fits = OnBoundary(c.outline, profile.front()) && OnBoundary(c.outline, profile.back());
        for (Xy p : profile)
            fits = fits && InMaterial(c.outline, p);
        const auto drawn = pieces();
        if (outcomes)
            outcomes << n << ' ' << (drawn.empty() ? message : "built") << '\n';
        EXPECT_EQ(drawn.empty(), !fits) << message;
        EXPECT_EQ(message.empty(), !drawn.empty()) << message;
        for (const Piece &piece : drawn)
            for (Xyz p : {piece.a, piece.b})
                EXPECT_TRUE(InMaterial(c.outline, {p.x, p.y})) << text(p);
        // A box ticked against the picks is named.
        if (inside == c.outside) {
            EXPECT_EQ(message, " Invalid parameter: ID");
        } else if (subSpindle == c.mainSpindle) {
            EXPECT_EQ(message, " Invalid parameter: Subspindle");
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
