// The offset wizard's corners driven through its boxes, judged by what a machinist checks on the
// written chain: it runs end to end from the contour's start to the offset's end, nothing of it
// crosses the contour, the offset keeps its distance, a chamfer by angle made against its own
// line leaves the neighbour's vertex at the typed angle, and the same part drawn elsewhere (another
// work plane, turned, mirrored, 10,000 away, or run the other way round) gets the same corner.
#include "chain_tools/frm_offset.h"
#include "chain_tools/offset_state.h"
#include "host_sim/geometry/curve.h"
#include "host_sim/geometry/intersect.h"
#include "tests/chain_tools/chain_run.h"
#include "tests/chain_tools/offset_wizard_fixture.h"
#include "tests/support/scripted_ui_driver.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace offset_test;
namespace geo = hostsim::geo;

const double kPi = std::acos(-1.0);

struct P2 {
    double x = 0, y = 0;
};

// A contour element in the part's own plane: a segment, or an arc about c from a to b.
struct Elem {
    bool arc = false;
    P2 a, b, c;
    bool ccw = true;
};
Elem Seg(P2 a, P2 b) {
    return {false, a, b, {}, true};
}
Elem ArcAbout(P2 c, double r, double fromDeg, double toDeg) {
    const double f = fromDeg * kPi / 180, t = toDeg * kPi / 180;
    return {true,
            {c.x + r * std::cos(f), c.y + r * std::sin(f)},
            {c.x + r * std::cos(t), c.y + r * std::sin(t)},
            c,
            toDeg > fromDeg};
}

geo::Piece PieceOf(const Elem &e) {
    const geo::Point3 a{e.a.x, e.a.y, 0}, b{e.b.x, e.b.y, 0};
    if (!e.arc)
        return geo::Segment{a, b};
    const double r = std::hypot(e.a.x - e.c.x, e.a.y - e.c.y);
    const double a0 = std::atan2(e.a.y - e.c.y, e.a.x - e.c.x);
    double sweep = std::atan2(e.b.y - e.c.y, e.b.x - e.c.x) - a0;
    if (e.ccw)
        while (sweep <= 0)
            sweep += 2 * kPi;
    else
        while (sweep >= 0)
            sweep -= 2 * kPi;
    const double m = a0 + sweep / 2;
    return *geo::arcThrough(a, {e.c.x + r * std::cos(m), e.c.y + r * std::sin(m), 0}, b);
}

// Where the part is drawn: its work plane, and how it is turned, mirrored and moved in it.
struct Placement {
    const char *name;
    const char *plane;
    Xyz o, u, v;
    double turnDeg = 0;
    bool mirror = false;
    double dx = 0, dy = 0;

    Xyz w() const { return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x}; }
    Xyz place(P2 p) const {
        const double y0 = mirror ? -p.y : p.y;
        const double t = turnDeg * kPi / 180;
        const double x = p.x * std::cos(t) - y0 * std::sin(t) + dx;
        const double y = p.x * std::sin(t) + y0 * std::cos(t) + dy;
        return {o.x + u.x * x + v.x * y, o.y + u.y * x + v.y * y, o.z + u.z * x + v.z * y};
    }
    P2 back(geo::Point3 q) const {
        const double d[3] = {q.x - o.x, q.y - o.y, q.z - o.z};
        const double x = d[0] * u.x + d[1] * u.y + d[2] * u.z - dx;
        const double y = d[0] * v.x + d[1] * v.y + d[2] * v.z - dy;
        const double t = -turnDeg * kPi / 180;
        const double px = x * std::cos(t) - y * std::sin(t), py = x * std::sin(t) + y * std::cos(t);
        return {px, mirror ? -py : py};
    }
    // How far the part lies from the plane's origin: the rounding its coordinates carry.
    double tolerance() const {
        return 1e-7 * (1 + std::hypot(dx, dy) + std::hypot(o.x, o.y, o.z)) + 1e-7;
    }
};

const double kS = std::sqrt(0.5);
const Placement kPlacements[] = {
    {"top", "Top", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    {"turned 37.3 and moved 10,000",
     "Top",
     {0, 0, 0},
     {1, 0, 0},
     {0, 1, 0},
     37.3,
     false,
     10000,
     -10000},
    {"mirrored, turned 201.7", "Top", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 201.7, true, -3, 7},
    {"plane facing down", "Under", {0, 0, 0}, {1, 0, 0}, {0, -1, 0}, 11, false, 0, 0},
    {"front plane", "Front", {0, 5, 0}, {1, 0, 0}, {0, 0, 1}, -63, false, 2, 1},
    {"slanted plane far off",
     "Slant",
     {10000, -10000, 5000},
     {0.6, 0, 0.8},
     {0, 1, 0},
     123.4,
     true,
     0,
     0},
    {"oblique plane", "Oblique", {-7, 3, 2}, {kS, kS, 0}, {-0.5, 0.5, kS}, 0, false, 0, 0},
};

// A written piece brought back into the part's own plane.
struct Written {
    bool arc = false;
    P2 a, m, b;
};

geo::Piece PieceOf(const Written &w) {
    const geo::Point3 a{w.a.x, w.a.y, 0}, m{w.m.x, w.m.y, 0}, b{w.b.x, w.b.y, 0};
    if (w.arc)
        if (const auto arc = geo::arcThrough(a, m, b))
            return *arc;
    return geo::Segment{a, b};
}

std::string Show(const std::vector<Written> &run) {
    std::ostringstream s;
    s.precision(6);
    for (const auto &w : run)
        s << "(" << w.a.x << "," << w.a.y << ")" << (w.arc ? "~" : ">") << "(" << w.b.x << ","
          << w.b.y << ") ";
    return s.str();
}

std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.12g", v);
    return text;
}

enum class Kind { Trim, Fillet, ChamferAngle, ChamferDistance };

struct Corner {
    Kind kind;
    double value1 = 0, value2 = 0;
    // Whether the corner at the other end of the part run backwards is the same: not a chamfer
    // by angle the host makes, whose angle it measures from the element before the corner.
    bool bothEnds = true;
};

std::string Describe(const Corner &c) {
    switch (c.kind) {
    case Kind::Trim:
        return "trim";
    case Kind::Fillet:
        return "fillet " + Number(c.value1);
    case Kind::ChamferAngle:
        return "chamfer " + Number(c.value1) + " at " + Number(c.value2) + " deg";
    default:
        return "chamfer " + Number(c.value1) + "/" + Number(c.value2);
    }
}

// A contour whose last elements, first .. its end, are offset; the start corner joins them to
// the elements before.
struct Part {
    std::string name;
    std::vector<Elem> contour;
    int32_t first = 0;
    bool right = false;
    double distance = 1;
};

std::vector<Written> Contour(const Part &part) {
    std::vector<Written> run;
    for (const Elem &e : part.contour) {
        const auto piece = PieceOf(e);
        const auto m = geo::pointAt(piece, 0.5);
        run.push_back({e.arc, e.a, {m.x, m.y}, e.b});
    }
    return run;
}

// The same part run the other way round: its stretch comes first and the end corner joins it.
std::vector<Elem> Reversed(const std::vector<Elem> &c) {
    std::vector<Elem> r;
    for (auto it = c.rbegin(); it != c.rend(); ++it)
        r.push_back({it->arc, it->b, it->a, it->c, !it->ccw});
    return r;
}
std::vector<Written> Reversed(const std::vector<Written> &run) {
    std::vector<Written> r;
    for (auto it = run.rbegin(); it != run.rend(); ++it)
        r.push_back({it->arc, it->b, it->m, it->a});
    return r;
}

// Every message box is answered OK and kept: which corners are refused is what is looked at.
class AnyAnswer : public support::ScriptedUiDriver {
public:
    std::vector<std::string> said;
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        said.push_back(request.prompt);
        return platform::vbOK;
    }
};

struct Outcome {
    bool built = false;
    std::vector<Written> run; // the finished copy, in the part's own plane
    std::string said;
};

class OffsetFallbackProbe : public OffsetWizardFixture {
protected:
    std::shared_ptr<AnyAnswer> answers;

    void SetUp() override {
        OffsetWizardFixture::SetUp();
        answers = std::make_shared<AnyAnswer>();
        ui = answers;
        platform::setUiDriver(ui);
    }

    // The wizard on the part as placed: the area picked, offset, the one corner there is made
    // (the start corner, or the end corner when `endSide`), and the result finished into a copy.
    Outcome Run(const Part &part, const Placement &at, const Corner &corner, bool endSide) {
        TearDown();
        b = support::DocumentBuilder();
        SetUp();
        const std::vector<Elem> local = endSide ? Reversed(part.contour) : part.contour;
        const auto n = static_cast<int32_t>(local.size());
        const int32_t first = endSide ? 1 : part.first;
        const int32_t last = endSide ? n - part.first + 1 : n;
        std::vector<hostsim::ChainElement> elements;
        const Xyz w = at.w();
        for (const Elem &e : local) {
            if (!e.arc) {
                elements.push_back(hostsim::segment(at.place(e.a), at.place(e.b)));
                continue;
            }
            const bool ccw = e.ccw != at.mirror;
            elements.push_back(hostsim::arc(at.place(e.c), at.place(e.a), at.place(e.b),
                                            ccw ? w : Xyz{-w.x, -w.y, -w.z}));
        }
        const int32_t contour = b.chain("Contour", elements);
        b.data.findGraphic(contour)->wcs.workPlane =
            b.data.addWorkPlane(at.plane, at.u, at.v, w, at.o);
        open();
        show();
        Outcome out;
        ui->expectPickElement(contour, first);
        ui->expectPickElement(contour, last);
        click(form->btn_Offset);
        // Run backwards, the left of the way becomes its right; mirrored likewise.
        const bool right = (part.right != endSide) != at.mirror;
        click(right ? form->opt_OffsetRight : form->opt_OffsetLeft);
        set(form->chk_Blend, "0");
        set(form->chk_Collision, "0");
        set(form->txt_Offset, Number(part.distance));
        click(form->btn_DoOffset);
        if (!(endSide ? form->btn_End : form->btn_Start).Enabled()) {
            for (const auto &s : answers->said)
                out.said += s + "; ";
            ADD_FAILURE() << part.name << ", " << at.name << (endSide ? ", end" : ", start")
                          << ": no corner step after the offset: " << out.said << " "
                          << ::testing::PrintToString(ui->log());
            return out;
        }
        const bool start = !endSide;
        click(start ? form->btn_Start : form->btn_End);
        platform::OptionButton *options[] = {start ? &form->opt_TrimS : &form->opt_TrimE,
                                             start ? &form->opt_FilletS : &form->opt_FilletE,
                                             start ? &form->opt_ChamAS : &form->opt_ChamAE,
                                             start ? &form->opt_ChamDS : &form->opt_ChamDE};
        click(*options[static_cast<int>(corner.kind)]);
        if (corner.kind != Kind::Trim)
            set(start ? form->txt_Value1S : form->txt_Value1E, Number(corner.value1));
        if (corner.kind == Kind::ChamferAngle || corner.kind == Kind::ChamferDistance)
            set(start ? form->txt_Value2S : form->txt_Value2E, Number(corner.value2));
        answers->said.clear();
        click(start ? form->btn_DoStart : form->btn_DoEnd);
        for (const auto &s : answers->said)
            out.said += s + "; ";
        out.built = form->btn_Finish.Enabled();
        if (!out.built)
            return out;
        click(form->btn_Finish);
        click(form->Opt_Copy);
        set(form->txt_FeatureName, "Written");
        click(form->btn_DoFinish);
        Ref<korven::IFeatureChain> written;
        auto chains = doc->FeatureChains();
        for (int32_t i = 1; i <= chains->Count(); ++i) {
            auto c = chains->Item(korven::Variant(i));
            if (korven::query<korven::IFeature>(c)->Name() == "Written")
                written = c;
        }
        EXPECT_TRUE(written) << "no copy written";
        for (const auto &piece : ChainPieces({written})) {
            out.run.push_back({std::holds_alternative<geo::Arc>(piece),
                               at.back(geo::startPoint(piece)), at.back(geo::pointAt(piece, 0.5)),
                               at.back(geo::endPoint(piece))});
        }
        if (endSide)
            out.run = Reversed(out.run);
        return out;
    }
};

double Apart(P2 a, P2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Whether two runs are the same pieces within the tolerance.
bool SameRun(const std::vector<Written> &a, const std::vector<Written> &b, double tolerance) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].arc != b[i].arc || Apart(a[i].a, b[i].a) > tolerance ||
            Apart(a[i].m, b[i].m) > tolerance || Apart(a[i].b, b[i].b) > tolerance)
            return false;
    return true;
}

double DistanceTo(const std::vector<geo::Piece> &pieces, geo::Point3 p) {
    double nearest = HUGE_VAL;
    for (const auto &piece : pieces) {
        // Nearest point by dense sampling refined by the host's projection of the piece.
        nearest = std::min(nearest, geo::project(piece, p).distance);
    }
    return nearest;
}

// What is wrong with a written run, as a machinist sees it; empty when it is sound. `angle`
// (degrees) where the corner is a chamfer made against a line leaving the neighbour's vertex.
std::string Judge(const Part &part, const std::vector<Written> &run, double angle) {
    std::ostringstream fault;
    std::vector<geo::Piece> contour, before, stretch;
    for (std::size_t i = 0; i < part.contour.size(); ++i) {
        contour.push_back(PieceOf(part.contour[i]));
        (static_cast<int32_t>(i) + 1 < part.first ? before : stretch).push_back(contour.back());
    }
    std::vector<geo::Piece> pieces;
    for (const auto &w : run)
        pieces.push_back(PieceOf(w));
    const double d = part.distance;
    if (pieces.empty())
        return "nothing written";
    // From the contour's start, joined end to end.
    if (geo::distance(geo::startPoint(pieces.front()), geo::startPoint(contour.front())) > 1e-6)
        fault << "does not start where the contour does; ";
    for (std::size_t k = 1; k < pieces.size(); ++k)
        if (geo::distance(geo::endPoint(pieces[k - 1]), geo::startPoint(pieces[k])) > 1e-6)
            fault << "gap after piece " << k << "; ";
    // The pieces of the contour kept come first and lie on the part before the stretch.
    std::size_t kept = 0;
    const auto samples = [](const geo::Piece &p) {
        std::vector<geo::Point3> s;
        for (int k = 0; k <= 16; ++k)
            s.push_back(geo::pointAt(p, k / 16.0));
        return s;
    };
    while (kept < pieces.size()) {
        bool on = true;
        for (const auto &q : samples(pieces[kept]))
            on = on && DistanceTo(before, q) < 1e-7;
        if (!on)
            break;
        ++kept;
    }
    // Whether the piece lies on the element's line or circle (a neighbour extended).
    const auto onCarrier = [&](const geo::Piece &piece, const geo::Piece &element) {
        for (const auto &q : samples(piece)) {
            double off = 0;
            if (const auto *arc = std::get_if<geo::Arc>(&element))
                off = std::abs(geo::distance(q, arc->centre) - arc->radius);
            else {
                const auto &seg = std::get<geo::Segment>(element);
                const double dx = seg.end.x - seg.start.x, dy = seg.end.y - seg.start.y;
                off = std::abs(dx * (q.y - seg.start.y) - dy * (q.x - seg.start.x)) /
                      std::hypot(dx, dy);
            }
            if (off > 1e-7)
                return false;
        }
        return true;
    };
    for (std::size_t k = kept; k < pieces.size(); ++k) {
        const auto s = samples(pieces[k]);
        // Nothing after the kept part runs along or crosses the contour but at its own ends; a
        // piece on an element's line or circle runs on from it and meets it, and the elements
        // joined to it, at its ends.
        std::vector<geo::Piece> others;
        std::vector<geo::Point3> allowed{geo::startPoint(pieces[k]), geo::endPoint(pieces[k])};
        for (const auto &c : contour) {
            if (onCarrier(pieces[k], c)) {
                allowed.push_back(geo::startPoint(c));
                allowed.push_back(geo::endPoint(c));
            } else {
                others.push_back(c);
            }
        }
        const auto isAllowed = [&](geo::Point3 q) {
            for (const auto &a : allowed)
                if (geo::distance(q, a) <= 1e-6)
                    return true;
            return false;
        };
        for (std::size_t j = 1; j + 1 < s.size(); ++j)
            if (!others.empty() && DistanceTo(others, s[j]) < 1e-7 && !isAllowed(s[j])) {
                fault << "piece " << k + 1 << " touches the contour inside; ";
                break;
            }
        for (const auto &c : others)
            for (const auto &x : geo::intersect(pieces[k], c))
                if (!isAllowed(x.point))
                    fault << "piece " << k + 1 << " crosses the contour at (" << x.point.x << ","
                          << x.point.y << "); ";
        // Past the chamfer's line, nothing comes nearer the stretch than the distance.
        if (angle > 0 && k > kept)
            for (const auto &q : s)
                if (DistanceTo(stretch, q) < d - 1e-6) {
                    fault << "piece " << k + 1 << " comes within " << DistanceTo(stretch, q)
                          << " of the stretch; ";
                    break;
                }
    }
    // The end of the run is the offset's end, d from the stretch's end.
    if (std::abs(DistanceTo(stretch, geo::endPoint(pieces.back())) - d) > 1e-6)
        fault << "does not end on the offset; ";
    if (angle > 0 && kept > 0 && kept < pieces.size()) {
        // The chamfer's line leaves the last kept piece's end at the angle typed.
        const auto &line = pieces[kept];
        const geo::Vec3 along = geo::endTangent(pieces[kept - 1]);
        if (!std::holds_alternative<geo::Segment>(line)) {
            fault << "the chamfer is no line; ";
        } else {
            const geo::Vec3 to = geo::startTangent(line);
            const double turned = std::atan2(std::abs(along.x * to.y - along.y * to.x),
                                             along.x * to.x + along.y * to.y) *
                                  180 / kPi;
            if (std::abs(turned - angle) > 1e-6)
                fault << "the chamfer leaves at " << turned << " deg, not " << angle << "; ";
        }
    }
    return fault.str();
}

// What is wrong with a chamfer by angle made against its line: the neighbour is kept whole, and
// the line leaves its end, the vertex, at the angle typed, turned from the way the neighbour runs
// there, and ends where the offset goes on.
std::string LineFault(const Part &part, const std::vector<Written> &run, double angle) {
    std::ostringstream fault;
    const auto n = static_cast<std::size_t>(part.first - 1);
    if (run.size() < n + 2)
        return "too few pieces";
    for (std::size_t i = 0; i < n; ++i)
        if (!SameRun({run[i]}, {Contour(part)[i]}, 1e-8))
            fault << "neighbour piece " << i + 1 << " not kept as it was; ";
    const geo::Piece neighbour = PieceOf(part.contour[n - 1]), line = PieceOf(run[n]);
    if (!std::holds_alternative<geo::Segment>(line))
        return fault.str() + "the chamfer is no line";
    const geo::Vec3 along = geo::endTangent(neighbour), to = geo::startTangent(line);
    const double turned =
        std::atan2(std::abs(along.x * to.y - along.y * to.x), along.x * to.x + along.y * to.y) *
        180 / kPi;
    if (std::abs(turned - angle) > 1e-6)
        fault << "the line leaves at " << turned << " deg; ";
    if (geo::distance(geo::startPoint(line), geo::endPoint(neighbour)) > 1e-8)
        fault << "the line does not leave the vertex; ";
    if (geo::distance(geo::endPoint(line), geo::startPoint(PieceOf(run[n + 1]))) > 1e-6)
        fault << "the offset does not go on where the line ends; ";
    return fault.str();
}

// The stretch's first element from the vertex (0,0), the neighbour arriving there along +x
// (a segment, or an arc) or, where `bend` is given, a segment turned by it.
std::vector<Part> Parts() {
    std::vector<Part> parts;
    // The stretch goes on with a segment turned 40 degrees from its last element, so that the
    // area spans its plane whatever plane it is drawn in.
    const auto add = [&](std::string name, std::vector<Elem> c, int32_t first) {
        const Elem &e = c.back();
        double tx = e.b.x - e.a.x, ty = e.b.y - e.a.y;
        if (e.arc) {
            const double sign = e.ccw ? 1 : -1;
            tx = -sign * (e.b.y - e.c.y);
            ty = sign * (e.b.x - e.c.x);
        }
        const double l = std::hypot(tx, ty), t = -40 * kPi / 180;
        const double ux = tx / l, uy = ty / l;
        c.push_back(Seg(e.b, {e.b.x + 6 * (ux * std::cos(t) - uy * std::sin(t)),
                              e.b.y + 6 * (ux * std::sin(t) + uy * std::cos(t))}));
        for (const bool right : {false, true})
            parts.push_back({name + (right ? ", right" : ", left"), c, first, right, 1});
    };
    const Elem line = Seg({-10, 0}, {0, 0});
    const Elem arcIn = ArcAbout({0, 8}, 8, 220, 270);  // arrives along +x, bulging down
    const Elem arcOut = ArcAbout({0, -8}, 8, 140, 90); // arrives along +x, bulging up
    for (const double bend : {90.0, 45.0, 12.0, -60.0, 150.0}) {
        const double t = bend * kPi / 180;
        const P2 e{10 * std::cos(t), 10 * std::sin(t)};
        add("line, line at " + Number(bend), {line, Seg({0, 0}, e)}, 2);
        add("arc below, line at " + Number(bend), {arcIn, Seg({0, 0}, e)}, 2);
        add("arc above, line at " + Number(bend), {arcOut, Seg({0, 0}, e)}, 2);
    }
    add("line, arc up", {line, ArcAbout({-3, 4}, 5, -53.130102354155978, 40)}, 2);
    add("line, arc down", {line, ArcAbout({3, 4}, 5, 233.13010235415598, 300)}, 2);
    add("arc, arc", {arcIn, ArcAbout({4, 3}, 5, 216.86989764584402, 330)}, 2);
    return parts;
}

const double kAngles[] = {1, 5, 15, 30, 45, 60, 75, 89, 90, 91, 105, 120, 135, 150, 165, 175, 179};

enum class Compare { Placements, Ends };

// Each part with each corner: judged where the part lies on "Top", then run in the placements
// given (start side), or on "Top" at the other end with the part run backwards; the faults found,
// one line each.
class SweepProbe : public OffsetFallbackProbe {
protected:
    int built = 0, runs = 0;
    std::vector<std::string> faults;

    void Sweep(const std::vector<Part> &parts, const std::vector<Corner> &corners,
               const std::vector<const Placement *> &placements, bool ends, bool judge) {
        for (const Part &part : parts)
            for (const Corner &corner : corners) {
                const std::string label = part.name + ", " + Describe(corner);
                const Outcome base = Run(part, kPlacements[0], corner, false);
                ++runs;
                // A chamfer by angle longer than anything near the corner is made against its line.
                const double angle =
                    corner.kind == Kind::ChamferAngle && corner.value1 >= 50 ? corner.value2 : 0;
                if (base.built)
                    ++built;
                if (base.built && judge) {
                    if (const std::string why = Judge(part, base.run, angle); !why.empty())
                        faults.push_back(label + ": " + why + Show(base.run) + " from " +
                                         Show(Contour(part)) + " d " + Number(part.distance) +
                                         (part.right ? " right" : " left"));
                }
                const auto compare = [&](const Placement &at, bool endSide) {
                    const Outcome o = Run(part, at, corner, endSide);
                    const std::string where =
                        label + (endSide ? ", end" : ", start") + ", " + at.name;
                    if (o.built != base.built)
                        faults.push_back(where + ": " + (o.built ? "written" : "refused") + " (" +
                                         o.said + ") where the first is " +
                                         (base.built ? "written" : "refused"));
                    else if (o.built && !SameRun(o.run, base.run, at.tolerance()))
                        faults.push_back(where + ":\n    " + Show(o.run) + "\n    " +
                                         Show(base.run));
                };
                for (const Placement *at : placements)
                    compare(*at, false);
                if (ends && corner.bothEnds)
                    compare(kPlacements[0], true);
            }
    }
    void Report(const char *what) {
        std::printf("%s: %d of %d written, %zu faults\n", what, built, runs, faults.size());
        for (const auto &f : faults)
            ADD_FAILURE() << f;
    }
};

std::vector<Corner> AngleFallbacks() {
    std::vector<Corner> corners;
    for (const double angle : kAngles)
        corners.push_back({Kind::ChamferAngle, 50, angle});
    return corners;
}

// A chamfer by angle longer than the neighbour: the host cannot make it, and the corner is made
// against a line from the neighbour's vertex at that angle. Same corner wherever the part lies in
// a plane parallel to the world's XY, turned, mirrored, facing down or 10,000 away.
TEST_F(SweepProbe, ChamferByAngleAgainstItsLineAlikeTurnedMirroredMoved) {
    Sweep(Parts(), AngleFallbacks(), {&kPlacements[1], &kPlacements[2], &kPlacements[3]}, false,
          false);
    Report("chamfer by angle against its line, placements");
    EXPECT_GT(built, runs / 4);
}

// Written at either end of a part mirrored and turned, the line leaves the neighbour's vertex at
// the angle typed.
TEST_F(OffsetFallbackProbe, ChamferByAngleAgainstItsLineLeavesAtTheAngle) {
    int built = 0;
    for (const Part &part : Parts())
        for (const double angle : kAngles)
            for (const bool endSide : {false, true}) {
                const Outcome o =
                    Run(part, kPlacements[2], {Kind::ChamferAngle, 50, angle}, endSide);
                if (!o.built)
                    continue;
                ++built;
                EXPECT_EQ(LineFault(part, o.run, angle), "")
                    << part.name << " at " << angle << (endSide ? ", end: " : ", start: ")
                    << Show(o.run);
            }
    EXPECT_GT(built, 400);
}

// At an outside corner (the stretch turns right by `bend`, the offset lies on its left) an angle
// past the corner's turn, turned the way the corner turns, would point the line into the part,
// away from the offset: it turns the other way, up towards the offset, and meets it; past square,
// leaning back over the neighbour, where it meets it near the part. At either end, a plain line or
// a bulging arc as the neighbour.
TEST_F(OffsetFallbackProbe, ChamferByAngleAgainstItsLineAtAnOutsideCornerHeadsForTheOffset) {
    for (const double bend : {12.0, 30.0, 45.0})
        for (const double angle : {bend + 5, 60.0, 90.0, 100.0})
            for (const bool arcIn : {false, true})
                for (const bool endSide : {false, true}) {
                    const double t = -bend * kPi / 180, u = t - 40 * kPi / 180;
                    const P2 e{10 * std::cos(t), 10 * std::sin(t)};
                    const Part part{"outside " + Number(bend),
                                    {arcIn ? ArcAbout({0, -8}, 8, 140, 90) : Seg({-10, 0}, {0, 0}),
                                     Seg({0, 0}, e),
                                     Seg(e, {e.x + 6 * std::cos(u), e.y + 6 * std::sin(u)})},
                                    2,
                                    false,
                                    0.7};
                    const Outcome o =
                        Run(part, kPlacements[0], {Kind::ChamferAngle, 50, angle}, endSide);
                    const std::string where = part.name + (arcIn ? ", arc" : ", line") + " at " +
                                              Number(angle) + (endSide ? ", end" : ", start");
                    ASSERT_TRUE(o.built) << where << ": " << o.said;
                    EXPECT_EQ(LineFault(part, o.run, angle), "") << where << ": " << Show(o.run);
                    EXPECT_EQ(Judge(part, o.run, angle), "") << where << ": " << Show(o.run);
                    EXPECT_GT(o.run[1].b.y, 0) << where << ": " << Show(o.run);
                }
}

// Written, it runs end to end, crosses nothing of the contour, keeps the offset's distance past
// the line, and the line leaves the neighbour's end at the angle typed.
TEST_F(SweepProbe, ChamferByAngleAgainstItsLineIsSound) {
    Sweep(Parts(), AngleFallbacks(), {}, false, true);
    Report("chamfer by angle against its line, judged");
}

// The same in work planes that stand upright or slant: the corner is judged in the part's own
// plane, and a stretch's offset lies in it.
TEST_F(SweepProbe, ChamferByAngleAgainstItsLineAlikeInSlantedPlanes) {
    Sweep(Parts(), AngleFallbacks(), {&kPlacements[4], &kPlacements[5], &kPlacements[6]}, false,
          false);
    Report("chamfer by angle against its line, slanted planes");
}

// A plain trim, fillet and chamfer in upright and slanted planes.
TEST_F(SweepProbe, PlainCornersAlikeInSlantedPlanes) {
    Sweep(Parts(), {{Kind::Trim}, {Kind::Fillet, 0.5}, {Kind::ChamferDistance, 0.5, 0.5}},
          {&kPlacements[4], &kPlacements[5], &kPlacements[6]}, false, false);
    Report("plain corners, slanted planes");
}

// The start corner of a part and the end corner of the part run backwards are one corner.
TEST_F(SweepProbe, ChamferByAngleAgainstItsLineAlikeAtBothEnds) {
    Sweep(Parts(), AngleFallbacks(), {}, true, false);
    Report("chamfer by angle against its line, both ends");
}

// The chamfer's angle box takes nothing at or beyond none or half a turn: said, nothing built.
TEST_F(OffsetFallbackProbe, ChamferAngleOutsideTheBoxIsSaid) {
    const Part part = Parts().front();
    for (const char *angle : {"0", "180", "-30", "180.5", "-0"}) {
        for (const bool endSide : {false, true}) {
            const Outcome o =
                Run(part, kPlacements[0], {Kind::ChamferAngle, 0.5, std::atof(angle)}, endSide);
            EXPECT_FALSE(o.built) << angle;
            EXPECT_NE(o.said.find("Invalid input: angle"), std::string::npos)
                << angle << ": " << o.said;
            // The working chain is the offset as it was: nothing of a corner in it.
            EXPECT_EQ(olvek::modOffset.gOffsetChain->Count(),
                      olvek::modOffset.gOffsetResult->Count())
                << angle;
        }
    }
}

// Random parts round a vertex at (0,0): a neighbour (segment or arc) arriving there and a stretch
// (segment or arc, then a segment) leaving it, any side, any distance; the corners the host's
// crossing may leave unsound, so that the other crossing of an arc is tried. Whatever is written is
// sound, the same wherever the part lies and at either end.
std::vector<Part> RandomParts(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto between = [&](double a, double b) { return a + (b - a) * unit(random); };
    std::vector<Part> parts;
    for (int i = 0; i < count; ++i) {
        const double in = between(-kPi, kPi), out = in + between(-2.8, 2.8);
        Elem neighbour, own;
        if (unit(random) < 0.7) { // an arc arriving along `in`
            const double r = between(2, 15), sweep = between(0.3, 2.5);
            const bool ccw = unit(random) < 0.5;
            const double sign = ccw ? 1 : -1;
            const P2 c{-sign * std::sin(in) * -r, sign * std::cos(in) * r};
            const double end = std::atan2(-c.y, -c.x);
            neighbour = ArcAbout(c, r, (end - sign * sweep) * 180 / kPi, end * 180 / kPi);
        } else {
            const double l = between(3, 12);
            neighbour = Seg({-l * std::cos(in), -l * std::sin(in)}, {0, 0});
        }
        if (unit(random) < 0.6) { // an arc leaving along `out`
            const double r = between(2, 15), sweep = between(0.3, 2.0);
            const bool ccw = unit(random) < 0.5;
            const double sign = ccw ? 1 : -1;
            const P2 c{-sign * std::sin(out) * r, sign * std::cos(out) * r};
            const double start = std::atan2(-c.y, -c.x);
            own = ArcAbout(c, r, start * 180 / kPi, (start + sign * sweep) * 180 / kPi);
        } else {
            const double l = between(3, 12);
            own = Seg({0, 0}, {l * std::cos(out), l * std::sin(out)});
        }
        Part part{"random " + std::to_string(seed) + "/" + std::to_string(i),
                  {neighbour, own},
                  2,
                  unit(random) < 0.5,
                  between(0.2, 3)};
        const Elem &e = part.contour.back();
        double tx = e.b.x - e.a.x, ty = e.b.y - e.a.y;
        if (e.arc) {
            const double sign = e.ccw ? 1 : -1;
            tx = -sign * (e.b.y - e.c.y);
            ty = sign * (e.b.x - e.c.x);
        }
        const double l = std::hypot(tx, ty), t = between(-1.5, 1.5);
        part.contour.push_back(Seg(e.b, {e.b.x + 6 * (tx * std::cos(t) - ty * std::sin(t)) / l,
                                         e.b.y + 6 * (tx * std::sin(t) + ty * std::cos(t)) / l}));
        // A contour that crosses itself has no side to offset to.
        bool crosses = false;
        for (std::size_t a = 0; a < part.contour.size(); ++a)
            for (std::size_t b = a + 1; b < part.contour.size(); ++b)
                for (const auto &x :
                     geo::intersect(PieceOf(part.contour[a]), PieceOf(part.contour[b])))
                    crosses =
                        crosses || b != a + 1 ||
                        geo::distance(x.point, geo::endPoint(PieceOf(part.contour[a]))) > 1e-9;
        if (!crosses)
            parts.push_back(part);
    }
    return parts;
}

class RandomCornerProbe : public SweepProbe, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomCornerProbe, WrittenCornersAreSoundAndAlike) {
    for (const Part &part : RandomParts(GetParam(), 16)) {
        const double d = part.distance;
        Sweep({part},
              {{Kind::Trim},
               {Kind::Fillet, d},
               {Kind::ChamferDistance, d, d},
               {Kind::ChamferAngle, d, 40, false},
               {Kind::ChamferAngle, 100, 60}},
              {&kPlacements[1], &kPlacements[2]}, true, true);
    }
    Report("random corners");
}

// How much of the part before the stretch a written run keeps, along it.
double KeptLength(const Part &part, const std::vector<Written> &run) {
    std::vector<geo::Piece> before;
    double whole = 0;
    for (int32_t i = 0; i + 1 < part.first; ++i) {
        before.push_back(PieceOf(part.contour[static_cast<std::size_t>(i)]));
        whole += geo::length(before.back());
    }
    // Along each piece from the start, the share of it that lies on that part (a neighbour
    // extended lies on it up to the vertex), as far as the pieces stay on it.
    double kept = 0;
    for (const auto &w : run) {
        const geo::Piece piece = PieceOf(w);
        constexpr int kSteps = 1024;
        int on = 0;
        while (on <= kSteps &&
               DistanceTo(before, geo::pointAt(piece, on / static_cast<double>(kSteps))) < 1e-7)
            ++on;
        kept += geo::length(piece) * std::max(0, on - 1) / kSteps;
        if (on <= kSteps)
            break;
    }
    return std::min(kept, whole);
}

Part RandomPart(unsigned seed, const std::string &name) {
    for (const Part &part : RandomParts(seed, 16))
        if (part.name == name)
            return part;
    ADD_FAILURE() << "no part " << name;
    return {};
}

// A chamfer gives up no more of the neighbour than the trim of the same elements does, and its
// own length: one made at the far crossing of the offset's line with the neighbour's circle
// swaps nearly all of the neighbour arc for a chord of its circle.
TEST_F(SweepProbe, ChamferAtTheOtherCrossingGivesUpNoMoreThanItsLength) {
    const Part part = RandomPart(47, "random 47/15");
    const double d = part.distance;
    const Outcome trim = Run(part, kPlacements[0], {Kind::Trim}, false);
    ASSERT_TRUE(trim.built);
    for (const Corner &corner : {Corner{Kind::ChamferAngle, d, 40, false},
                                 Corner{Kind::ChamferDistance, d, d}, Corner{Kind::Fillet, d}}) {
        const Outcome o = Run(part, kPlacements[0], corner, false);
        if (o.built) {
            EXPECT_GE(KeptLength(part, o.run), KeptLength(part, trim.run) - d - 1e-6)
                << Describe(corner) << ": " << Show(o.run) << " from " << Show(Contour(part));
        }
    }
}

// A chamfer by angle against its line where the offset beyond the line crosses the neighbour
// the line stands in for (the neighbour arc is kept whole): refused, or written sound.
TEST_F(SweepProbe, ChamferByAngleAgainstItsLineKeepsTheNeighbourUncrossed) {
    Part arcBelow;
    for (const Part &part : Parts())
        if (part.name == "arc below, line at 150, left")
            arcBelow = part;
    ASSERT_FALSE(arcBelow.contour.empty());
    for (const double angle : {150.0, 165.0, 175.0, 179.0})
        for (const bool endSide : {false, true}) {
            const Outcome o =
                Run(arcBelow, kPlacements[0], {Kind::ChamferAngle, 50, angle}, endSide);
            if (o.built) {
                EXPECT_EQ(Judge(arcBelow, o.run, angle), "")
                    << angle << (endSide ? ", end: " : ", start: ") << Show(o.run);
            }
        }
}

// The chamfer's line passes under the offset of the stretch's short first element, between it
// and the stretch: that offset would be dropped and the next one carried back to the line, within
// 0.4 of the stretch where 1.39 is asked. Refused, saying the offset is lost, or written sound.
TEST_F(SweepProbe, ChamferByAngleAgainstItsLineDropsNoOffsetElement) {
    const Part part = RandomPart(23, "random 23/0");
    for (const bool endSide : {false, true}) {
        const Outcome o = Run(part, kPlacements[0], {Kind::ChamferAngle, 100, 60}, endSide);
        if (o.built) {
            EXPECT_EQ(Judge(part, o.run, 60), "") << (endSide ? "end: " : "start: ") << Show(o.run)
                                                  << " from " << Show(Contour(part));
        } else {
            EXPECT_NE(o.said.find("would lose the offset"), std::string::npos)
                << (endSide ? "end: " : "start: ") << o.said;
        }
    }
}

// A chamfer of 80 on an offset of 8 inside a closed part, where the neighbour arc gives way to a
// short element before it: the line from that element's end runs out 16.7 and the offset is
// carried back 14 to meet it, a spike beside the part. The host's offset of the stretch crosses
// the arc, which the corner gives up: what is kept of it lies outside the part. At either end.
TEST_F(OffsetFallbackProbe, ChamferByAngleAgainstItsLineMakesNoSpike) {
    const auto arc = [](P2 from, P2 to, P2 centre) { return Elem{true, from, to, centre, false}; };
    const Part part{
        "spike",
        {arc({36.933, -7.83987}, {47.2741, 7.92585}, {49.1985, -4.61082}),
         Seg({47.2741, 7.92585}, {47.2106, 7.93786}), Seg({47.2106, 7.93786}, {36.6453, 18.5224}),
         Seg({36.6453, 18.5224}, {32.4379, 12.1211}), Seg({32.4379, 12.1211}, {32.4165, 12.126}),
         arc({32.4165, 12.126}, {26.7664, -5.17394}, {18.8205, 6.99378}),
         Seg({26.7664, -5.17394}, {26.7705, -5.18139}),
         Seg({26.7705, -5.18139}, {31.3263, -6.8924}), Seg({31.3263, -6.8924}, {36.6989, -7.9677}),
         Seg({36.6989, -7.9677}, {36.933, -7.83987})},
        7,
        false,
        8};
    for (const bool endSide : {false, true}) {
        const Outcome o = Run(part, kPlacements[0], {Kind::ChamferAngle, 80, 30}, endSide);
        EXPECT_FALSE(o.built) << (endSide ? "end: " : "start: ") << Show(o.run);
        if (!endSide) {
            EXPECT_NE(o.said.find("too far from the part"), std::string::npos) << o.said;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCornerProbe, ::testing::Values(11u, 47u, 89u, 101u, 131u));

} // namespace
