// The chamfer by angle the host cannot build, made as a line from the neighbour's vertex at the
// typed angle: judged by what the test computes itself (the angle at the vertex, where the line
// meets the offset, what of the offset is kept and what dropped), by the same part drawn
// elsewhere and by the chain run backwards, which must give the same drawing.
#include "chain_tools/offset_corners.h"
#include "host_sim/window_picture.h"
#include "tests/chain_tools/offset_crossings_fixture.h"

#include <cstdlib>
#include <iostream>
#include <sstream>

namespace offset_test::crossings {
namespace {

// A chain drawn as a pen moves: straight on, or round to the left (positive sweep) or right.
struct Pen {
    double x = 0, y = 0, heading = 0; // degrees
    std::vector<hostsim::ChainElement> chain;

    Pen(double x0, double y0, double heading0) : x(x0), y(y0), heading(heading0) {}
    Pen &turn(double degrees) {
        heading += degrees;
        return *this;
    }
    Pen &line(double length) {
        const double nx = x + length * std::cos(heading * kDegree);
        const double ny = y + length * std::sin(heading * kDegree);
        chain.push_back(segment({x, y, 0}, {nx, ny, 0}));
        x = nx;
        y = ny;
        return *this;
    }
    Pen &arc(double radius, double sweep) {
        const double side = sweep > 0 ? 90 : -90;
        const double cx = x + radius * std::cos((heading + side) * kDegree);
        const double cy = y + radius * std::sin((heading + side) * kDegree);
        const double from = std::atan2(y - cy, x - cx), to = from + sweep * kDegree;
        const double nx = cx + radius * std::cos(to), ny = cy + radius * std::sin(to);
        chain.push_back(hostsim::arc({cx, cy, 0}, {x, y, 0}, {nx, ny, 0}, sweep > 0 ? kCcw : kCw));
        x = nx;
        y = ny;
        heading += sweep;
        return *this;
    }
};

struct LineCase {
    std::string name;
    std::vector<hostsim::ChainElement> chain;
    int32_t first, last; // the stretch, elements from 1
    bool right;
    double distance;
    bool start; // the corner before the stretch, else the one after it
    double value, degrees;
    bool lookAhead = false;
    int16_t mode = olvek::eCornerChamferAngle;
};

// The same part run backwards: the stretch, the offset's side and the corner's end swap.
LineCase Backwards(LineCase c) {
    std::reverse(c.chain.begin(), c.chain.end());
    for (auto &e : c.chain) {
        std::swap(e.start, e.end);
        e.normal.z = -e.normal.z;
    }
    const auto n = static_cast<int32_t>(c.chain.size());
    const int32_t first = n + 1 - c.last, last = n + 1 - c.first;
    c.first = first;
    c.last = last;
    c.right = !c.right;
    c.start = !c.start;
    c.name += " backwards";
    return c;
}

geo::Point3 P3(Xyz p) {
    return {p.x, p.y, p.z};
}

// A point drawn at `at` back where the case draws it.
geo::Point3 Unplaced(geo::Point3 p, const Placement &at) {
    const double c = std::cos(at.degrees * kDegree), s = std::sin(at.degrees * kDegree);
    const double x = p.x - at.dx, y = p.y - at.dy;
    const double ux = x * c + y * s, uy = -x * s + y * c;
    return {at.mirror ? -ux : ux, uy, p.z};
}

geo::Piece Unplaced(const geo::Piece &piece, const Placement &at) {
    const auto a = Unplaced(geo::startPoint(piece), at), e = Unplaced(geo::endPoint(piece), at);
    if (std::holds_alternative<geo::Segment>(piece))
        return geo::Segment{a, e};
    return *geo::arcThrough(a, Unplaced(geo::pointAt(piece, 0.5), at), e);
}

std::vector<geo::Piece> Unplaced(const std::vector<geo::Piece> &run, const Placement &at) {
    std::vector<geo::Piece> out;
    for (const auto &p : run)
        out.push_back(Unplaced(p, at));
    return out;
}

std::vector<geo::Piece> Reversed(const std::vector<geo::Piece> &run) {
    std::vector<geo::Piece> out;
    for (auto it = run.rbegin(); it != run.rend(); ++it)
        out.push_back(geo::reversed(*it));
    return out;
}

geo::Piece PieceOf(const hostsim::ChainElement &e) {
    if (!e.arc)
        return geo::Segment{P3(e.start), P3(e.end)};
    return *geo::arcFromCentre(P3(e.center), P3(e.start), P3(e.end),
                               {0, 0, e.normal.z > 0 ? 1.0 : -1.0});
}

bool Same(const std::vector<geo::Piece> &a, const std::vector<geo::Piece> &b, double tol) {
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (geo::distance(geo::startPoint(a[k]), geo::startPoint(b[k])) > tol ||
            geo::distance(geo::endPoint(a[k]), geo::endPoint(b[k])) > tol ||
            geo::distance(geo::pointAt(a[k], 0.5), geo::pointAt(b[k], 0.5)) > tol)
            return false;
    return true;
}

struct Outcome {
    bool built = false;
    olvek::CornerRefusal why = olvek::CornerRefusal::None; // where refused
    std::vector<geo::Piece> written;                       // as the case draws it
    std::vector<geo::Piece> offset; // the host's offset, as the case draws it
};

// What the test finds in a written corner, the corner taken to the start (a corner after the
// stretch read backwards).
struct Judged {
    bool atVertex = false; // a line leaves the neighbour's vertex: the fallback was taken
    double angle = NAN;    // degrees between the neighbour's line carried on and the line
    double turn = NAN;     // the corner's turn from the neighbour into the stretch, signed
    double lineTurn = NAN; // the line's turn from the neighbour, signed
    double reach = NAN;    // the line's length
    double meetsAt = NAN;  // where it meets the offset: its distance to the part
    double dropped = 0;    // of the host's offset
    std::string expected;  // where none was written: a line the test finds sound, if any
    std::vector<std::string> faults;
};

constexpr double kTol = 1e-6;

// A line from the vertex p at `degrees` from the neighbour's way r, turned the corner's way (or,
// at an outside corner, against it up to square), that first meets the host's offset h (its
// first element, a line, carried back) with every element before it wholly across the line, and
// whose contour (the part up to the vertex, the line, the offset on from there) crosses nothing
// and turns back by less than 170 degrees where the line meets the offset: the corner the test
// calls sound. Empty where there is none.
std::string SoundLine(const std::vector<geo::Piece> &stretch, const geo::Piece &neighbour,
                      const std::vector<geo::Piece> &h, geo::Point3 p, geo::Vec3 r, double turn,
                      double degrees) {
    if (h.empty())
        return "";
    const geo::Point3 q = geo::startPoint(h.front());
    const double offsetSide = r.x * (q.y - p.y) - r.y * (q.x - p.x);
    const double way = std::abs(turn) > 1e-6 ? (turn > 0 ? 1 : -1) : (offsetSide > 0 ? 1 : -1);
    const bool outside = std::abs(turn) > 1e-6 && way * offsetSide < 0;
    std::vector<double> turns{way * degrees};
    if (outside && degrees <= 90)
        turns.push_back(-way * degrees);
    for (const double t : turns) {
        const double a = std::atan2(r.y, r.x) + t * kDegree;
        const geo::Vec3 d{std::cos(a), std::sin(a), 0};
        const geo::Segment ray{p, {p.x + 1000 * d.x, p.y + 1000 * d.y, 0}};
        // The nearest meeting ahead.
        std::optional<std::pair<std::size_t, geo::Point3>> meet;
        const auto consider = [&](std::size_t k, geo::Point3 m) {
            if (geo::distance(m, p) > 1e-9 &&
                (!meet || geo::distance(m, p) < geo::distance(meet->second, p)))
                meet = std::make_pair(k, m);
        };
        for (std::size_t k = 0; k < h.size(); ++k)
            for (const auto &m : geo::intersect(geo::Piece(ray), h[k]))
                consider(k, m.point);
        if (std::holds_alternative<geo::Segment>(h.front())) {
            const geo::Point3 a0 = geo::startPoint(h.front()), a1 = geo::endPoint(h.front());
            const geo::Segment back{{a0.x - 1000 * (a1.x - a0.x), a0.y - 1000 * (a1.y - a0.y), 0},
                                    a0};
            for (const auto &m : geo::intersect(geo::Piece(ray), geo::Piece(back)))
                consider(0, m.point);
        }
        if (!meet)
            continue;
        const auto [at, x] = *meet;
        const double tx = geo::parameterAt(h[at], x);
        const geo::Vec3 on = geo::tangentAt(h[at], std::clamp(tx, 0.0, 1.0));
        const double keptSide = d.x * on.y - d.y * on.x;
        bool across = true;
        for (std::size_t k = 0; k < at && across; ++k)
            for (int i = 0; i <= 20 && across; ++i) {
                const geo::Point3 m = geo::pointAt(h[k], i / 20.0);
                across = (d.x * (m.y - x.y) - d.y * (m.x - x.x)) * keptSide < 0;
            }
        if (!across)
            continue;
        std::vector<geo::Piece> run;
        run.push_back(neighbour);
        run.push_back(geo::Segment{p, x});
        geo::Piece first = h[at];
        if (tx < 1) {
            if (auto cut = geo::trimmed(h[at], std::min(tx, 0.0) < 0 ? 0.0 : tx, 1.0))
                first = *cut;
            if (tx < 0)
                first = geo::Segment{x, geo::endPoint(h[at])};
        }
        run.push_back(first);
        for (std::size_t k = at + 1; k < h.size(); ++k)
            run.push_back(h[k]);
        const geo::Vec3 into = geo::startTangent(first);
        if (d.x * into.x + d.y * into.y < std::cos(170 * kDegree))
            continue;
        bool crosses = false;
        for (std::size_t i = 0; i < run.size() && !crosses; ++i)
            for (std::size_t k = i + 1; k < run.size() && !crosses; ++k)
                for (const auto &m : geo::intersect(run[i], run[k]))
                    if (!(k == i + 1 && geo::distance(m.point, geo::endPoint(run[i])) < 1e-6))
                        crosses = true;
        for (const auto &e : stretch)
            for (const auto &m : geo::intersect(run[1], e))
                if (geo::distance(m.point, p) > 1e-6)
                    crosses = true;
        if (crosses)
            continue;
        return "a sound line turns " + num(t) + " to (" + num(x.x) + "," + num(x.y) + ")";
    }
    return "";
}

class ChamferLine : public OffsetCrossings {
protected:
    Outcome drive(const LineCase &c, const Placement &at, const std::string &picture = "") {
        TearDown();
        SetUp();
        std::vector<hostsim::ChainElement> chain = c.chain;
        for (auto &e : chain) {
            e.start = Placed(e.start, at);
            e.end = Placed(e.end, at);
            e.center = Placed(e.center, at);
            if (at.mirror)
                e.normal.z = -e.normal.z;
        }
        contour = b.chain("probe", chain);
        b.data.findGraphic(contour)->wcs.workPlane = b.data.addWorkPlane("Top");
        open();
        show();
        ui->expectPickElement(contour, c.first);
        ui->expectPickElement(contour, c.last);
        click(form->btn_Offset);
        click(c.right != at.mirror ? form->opt_OffsetRight : form->opt_OffsetLeft);
        set(form->chk_Blend, "0");
        set(form->chk_Collision, c.lookAhead ? "1" : "0");
        set(form->txt_Offset, num(c.distance));
        click(form->btn_DoOffset);
        click(c.start ? form->btn_Start : form->btn_End);
        Outcome out;
        out.built = olvek::BuildCorner(c.start ? olvek::CornerSide::Start : olvek::CornerSide::End,
                                       c.mode, c.value, c.degrees);
        out.why = olvek::CornerRefusedFor();
        out.written = Unplaced(written(), at);
        out.offset = Unplaced(ChainPieces({modOffset.gOffsetResult}), at);
        if (!picture.empty()) {
            hostsim::PictureSettings white{600, 800, 0xFFFFFF, false};
            (void)hostsim::writePicture(doc->data(), white, hostsim::PictureFormat::Png, picture);
        }
        return out;
    }

    static Judged judge(const LineCase &c, const Outcome &o) {
        Judged j;
        std::vector<geo::Piece> part;
        for (const auto &e : c.chain)
            part.push_back(PieceOf(e));
        std::vector<geo::Piece> stretch(part.begin() + c.first - 1, part.begin() + c.last);
        // Everything read as a start corner.
        std::vector<geo::Piece> w = o.written, h = o.offset;
        geo::Piece neighbour = part[static_cast<std::size_t>(c.first - 2 + (c.start ? 0 : 2))];
        geo::Point3 p = geo::startPoint(stretch.front());
        geo::Piece own = stretch.front();
        if (!c.start) {
            w = Reversed(w);
            h = Reversed(h);
            neighbour = geo::reversed(neighbour);
            stretch = Reversed(stretch);
            p = geo::startPoint(stretch.front());
            own = stretch.front();
        }
        const geo::Vec3 r = geo::endTangent(neighbour), s = geo::startTangent(own);
        j.turn = std::atan2(r.x * s.y - r.y * s.x, r.x * s.x + r.y * s.y) / kDegree;
        std::size_t line = w.size();
        for (std::size_t k = 1; k < w.size(); ++k)
            if (std::holds_alternative<geo::Segment>(w[k]) &&
                geo::distance(geo::startPoint(w[k]), p) < kTol &&
                geo::distance(geo::endPoint(w[k - 1]), p) < kTol)
                line = k;
        if (line == w.size()) {
            j.expected = SoundLine(stretch, neighbour, h, p, r, j.turn, c.degrees);
            return j;
        }
        j.atVertex = true;
        const geo::Point3 x = geo::endPoint(w[line]);
        const geo::Vec3 d = geo::startTangent(w[line]);
        j.lineTurn = std::atan2(r.x * d.y - r.y * d.x, r.x * d.x + r.y * d.y) / kDegree;
        j.angle = std::abs(j.lineTurn);
        j.reach = geo::distance(p, x);
        std::vector<geo::Piece> kept(part.begin(), part.end());
        j.meetsAt = Nearest(part, x);
        const auto fault = [&](const std::string &what) { j.faults.push_back(what); };
        if (std::abs(j.angle - c.degrees) > 1e-6)
            fault("the line leaves the vertex at " + num(j.angle) + " degrees");
        // The neighbour kept whole up to the vertex.
        if (line == 0 || !Same({w[line - 1]}, {neighbour}, kTol))
            fault("the neighbour is not kept whole up to the vertex");
        // The line crosses no element of the part but at the vertex.
        for (const auto &e : part)
            for (const auto &m : geo::intersect(w[line], e))
                if (geo::distance(m.point, p) > kTol)
                    fault("the line crosses the part at (" + num(m.point.x) + "," + num(m.point.y) +
                          ")");
        // Where it meets the host's offset (its first element carried on back).
        std::size_t at = h.size();
        for (std::size_t k = 0; k < h.size() && at == h.size(); ++k)
            if (geo::project(h[k], x).distance < kTol)
                at = k;
        if (at == h.size() && !h.empty() && ToCarrier(h.front(), x) < kTol)
            at = 0;
        if (at == h.size()) {
            fault("the line ends off the offset");
            return j;
        }
        // The line meets the offset where it first reaches it from the vertex: it passes through
        // none of it on the way.
        for (std::size_t k = 0; k < h.size(); ++k)
            for (const auto &m : geo::intersect(w[line], h[k]))
                if (geo::distance(m.point, x) > 1e-4) {
                    fault("the line passes through the offset at (" + num(m.point.x) + "," +
                          num(m.point.y) + ") before meeting it");
                    k = h.size() - 1;
                    break;
                }
        // What follows the line is the host's offset from there on, and all of it.
        const double tx = geo::parameterAt(h[at], x);
        const auto after = [&](std::size_t k, double t) { return k > at || (k == at && t > tx); };
        const std::vector<geo::Piece> rest(w.begin() + static_cast<std::ptrdiff_t>(line) + 1,
                                           w.end());
        constexpr int kSamples = 40;
        for (std::size_t k = 0; k < h.size(); ++k)
            for (int i = 0; i <= kSamples; ++i) {
                const double t = static_cast<double>(i) / kSamples;
                const geo::Point3 q = geo::pointAt(h[k], t);
                if (after(k, t)) {
                    if (Nearest(rest, q) > kTol) {
                        fault("the offset at (" + num(q.x) + "," + num(q.y) + ") is lost");
                        k = h.size() - 1;
                        break;
                    }
                    continue;
                }
                // An element dropped whole lies across the line from the offset it meets (the
                // one it meets is cut where the line reaches it, and only touched, may lie on
                // one side).
                const geo::Vec3 on = geo::tangentAt(h[at], std::clamp(tx, 0.0, 1.0));
                const double keptSide = d.x * on.y - d.y * on.x;
                const double side = d.x * (q.y - x.y) - d.y * (q.x - x.x);
                if (k < at && side * keptSide > 0 && std::abs(side) > 1e-4) {
                    fault("the offset at (" + num(q.x) + "," + num(q.y) +
                          ") is dropped on the kept side of the line");
                    k = h.size() - 1;
                    break;
                }
            }
        for (std::size_t k = 0; k < h.size(); ++k)
            if (k < at)
                j.dropped += geo::length(h[k]);
        if (tx > 0)
            j.dropped += tx * geo::length(h[at]);
        for (const auto &e : rest)
            for (int i = 0; i <= kSamples; ++i) {
                const geo::Point3 q = geo::pointAt(e, static_cast<double>(i) / kSamples);
                if (Nearest(h, q) > kTol && ToCarrier(h[at], q) > kTol) {
                    fault("(" + num(q.x) + "," + num(q.y) + ") is written off the offset");
                    break;
                }
            }
        return j;
    }

    static std::string Describe(const Outcome &o, const Judged &j) {
        std::ostringstream s;
        s << (o.built ? "built" : "refused");
        if (!o.built)
            s << (o.why == olvek::CornerRefusal::TooFar       ? " (too far)"
                  : o.why == olvek::CornerRefusal::OffsetLost ? " (offset lost)"
                                                              : "");
        if (o.built) {
            s << (j.atVertex ? " line" : " host's chamfer") << " turn " << num(j.turn);
            if (j.atVertex)
                s << " line turns " << num(j.lineTurn) << " reach " << num(j.reach) << " meets at "
                  << num(j.meetsAt) << " from the part, dropped " << num(j.dropped);
        }
        for (const auto &f : j.faults)
            s << "; " << f;
        if (!j.expected.empty())
            s << "; " << j.expected;
        return s.str();
    }

    // The case wherever it is drawn and run backwards: one drawing, sound where written.
    // Returns the outcome as drawn.
    Outcome check(const LineCase &c) {
        SCOPED_TRACE(c.name);
        const char *pictures = std::getenv("CHAMFER_LINE_PICTURES");
        const Outcome drawn =
            drive(c, kPlacements[0], pictures ? std::string(pictures) + "/" + c.name + ".png" : "");
        const Judged j = judge(c, drawn);
        if (std::getenv("CHAMFER_LINE_LOG"))
            std::cout << c.name << ": " << Describe(drawn, j) << "\n";
        if (drawn.built)
            ExpectOneRun(drawn.written);
        EXPECT_TRUE(j.faults.empty()) << Describe(drawn, j);
        for (const Placement &at : kPlacements) {
            SCOPED_TRACE(at.name);
            const Outcome o = drive(c, at);
            EXPECT_EQ(o.built, drawn.built);
            EXPECT_TRUE(Same(o.written, drawn.written, 1e-6)) << Text(o.written) << "\n"
                                                              << Text(drawn.written);
        }
        const LineCase back = Backwards(c);
        const Outcome o = drive(back, kPlacements[0]);
        EXPECT_EQ(o.built, drawn.built) << "backwards";
        EXPECT_TRUE(Same(Reversed(o.written), drawn.written, 1e-6))
            << "backwards\n"
            << Text(Reversed(o.written)) << "\n"
            << Text(drawn.written);
        return drawn;
    }
};

// A neighbour along x into the vertex at the origin, the stretch one line turned by `bend`
// (left positive) up to the chain's end, so that run backwards only the corner after the stretch
// is to be made.
LineCase Bend(double bend, double degrees, bool right, double value = 100) {
    Pen pen(-20, 0, 0);
    pen.line(20).turn(bend).line(20);
    std::ostringstream name;
    name << "bend " << bend << " angle " << degrees << (right ? " right" : " left");
    return {name.str(), pen.chain, 2, 2, right, 1, true, value, degrees};
}

// Bends from shallow to nearly back on itself, each way, with angles about the turn, on both
// sides of the stretch: every corner written is a line from the vertex at the typed angle that
// meets the offset without losing any of it, the same wherever drawn and however run.
TEST_F(ChamferLine, BendsWithAnglesAboutTheTurn) {
    for (const double bend : {1.0, 10.0, 45.0, 90.0, 135.0, 179.0})
        for (const double sign : {1.0, -1.0})
            for (const double delta : {-0.5, 0.0, 0.5})
                for (const bool right : {false, true})
                    check(Bend(sign * bend, std::clamp(bend + delta, 0.5, 179.5), right));
}

// Every angle across the half turn, at shallow, square and sharp bends.
TEST_F(ChamferLine, BendsAcrossTheHalfTurn) {
    for (const double bend : {10.0, 45.0, 90.0, 135.0})
        for (const double sign : {1.0, -1.0})
            for (double degrees = 5; degrees < 180; degrees += 10)
                for (const bool right : {false, true})
                    check(Bend(sign * bend, degrees, right));
}

// A chain drawn by the pen from the origin heading along x, its stretch from element `first` to
// the last, the corner at its start.
LineCase Drawn(const std::string &name, const Pen &pen, int32_t first, bool right, double degrees,
               double value = 100) {
    std::ostringstream text;
    text << name << " angle " << degrees << (right ? " right" : " left");
    return {text.str(), pen.chain, first,  static_cast<int32_t>(pen.chain.size()), right, 1,
            true,       value,     degrees};
}

// Arcs as the neighbour and as the stretch's first element, each way round: the line leaves the
// vertex at the angle from the neighbour's tangent, and where it crosses an offset circle twice
// it meets the crossing nearer the vertex.
TEST_F(ChamferLine, ArcsAsNeighbourAndAsStretch) {
    for (const double neighbourSweep : {0.0, 60.0, -60.0})
        for (const double bend : {0.0, 30.0, -30.0, 100.0, -100.0})
            for (const double stretchSweep : {0.0, 90.0, -90.0})
                for (double degrees = 10; degrees < 180; degrees += 20)
                    for (const bool right : {false, true}) {
                        if (neighbourSweep == 0 && stretchSweep == 0)
                            continue;
                        Pen pen(-5, -5, 20);
                        if (neighbourSweep == 0)
                            pen.line(10);
                        else
                            pen.arc(8, neighbourSweep);
                        pen.turn(bend);
                        if (stretchSweep == 0)
                            pen.line(10);
                        else
                            pen.arc(6, stretchSweep);
                        std::ostringstream name;
                        name << "neighbour " << neighbourSweep << " bend " << bend << " stretch "
                             << stretchSweep;
                        check(Drawn(name.str(), pen, 2, right, degrees));
                    }
}

// The stretch a round of 6 turning left from the vertex at the origin, its offset on the left
// one of 5 about (0, 6), seen from the vertex within asin(5/6) of straight up; the neighbour, a
// line or a round, runs into the vertex bent by `bend` from the stretch. The line heads at
// `towards` degrees from the x axis.
LineCase RoundAfter(double neighbourSweep, double bend, double towards) {
    // The neighbour drawn backwards from the vertex, so that the stretch starts at the origin
    // heading along x whatever the neighbour.
    Pen back(0, 0, 180 - bend);
    if (neighbourSweep == 0)
        back.line(10);
    else
        back.arc(8, neighbourSweep);
    for (auto &e : back.chain) {
        std::swap(e.start, e.end);
        e.normal.z = -e.normal.z;
    }
    Pen pen(0, 0, 0);
    pen.chain = back.chain;
    pen.arc(6, 120).line(4);
    const geo::Vec3 r = geo::endTangent(PieceOf(pen.chain.front()));
    const double degrees = std::abs(towards - std::atan2(r.y, r.x) / kDegree);
    std::ostringstream name;
    name << "round neighbour " << neighbourSweep << " bend " << bend << " towards " << towards;
    return Drawn(name.str(), pen, 2, false, degrees);
}

const double kTangent = std::asin(5.0 / 6.0) / kDegree;

// The line crosses the offset arc twice, touches or misses it: it stops at the crossing nearer
// the vertex at either end of the stretch, or the corner is refused.
TEST_F(ChamferLine, OffsetArcCrossedTwiceOrTouched) {
    for (const double neighbourSweep : {0.0, 40.0, -40.0})
        for (const double bend : {0.0, 20.0, -20.0})
            for (const double off : {-10.0, -1.0, -0.01, 0.0, 0.01, 1.0, 10.0, 30.0}) {
                const LineCase c = RoundAfter(neighbourSweep, bend, 90 - kTangent + off);
                if (c.degrees <= 0 || c.degrees >= 180)
                    continue;
                check(c);
            }
}

// At an outside corner short of the turn, the line turned the corner's way heads towards the
// offset arc's start but misses its circle, which bends away, while the line turned against the
// turn crosses or touches it: that line is made, as at a straight offset.
TEST_F(ChamferLine, AgainstTheTurnWhereTheCornersWayMissesTheCircle) {
    for (const double neighbourSweep : {0.0, 40.0, -40.0})
        for (const double off : {0.0, 0.01, 1.0}) {
            const LineCase c = RoundAfter(neighbourSweep, -20, 90 - kTangent + off);
            EXPECT_TRUE(check(c).built) << c.name;
        }
    Pen pen(-5, -5, 20);
    pen.line(10).turn(30).arc(6, -90);
    const LineCase c = Drawn("round inside", pen, 2, true, 10);
    const Outcome o = check(c);
    EXPECT_TRUE(o.built) << c.name;
    EXPECT_LT(judge(c, o).lineTurn, 0) << c.name;
}

const char *const kLineMeetsShallowly =
    "The chamfer's line would meet the offset so shallowly that the contour would turn back on "
    "itself there. Please choose another angle, \"connect\" or another element.";

// A line that meets the offset's circle only behind the arc's start, near where it touches the
// circle, would get the arc carried back round to it, heading back along the line: the contour
// turning back on itself where they meet (a cusp), at either end of the stretch. Refused, and the
// wizard says why. Carried back by 34 degrees to a line that touches the circle, the arc and the
// line bound a sliver as long as the line; carried back by 12 degrees to a line that crosses the
// circle steeply (at 35 degrees), the corner is sound and written: what is wrong is the meeting
// at a graze, not the arc being carried back.
TEST_F(ChamferLine, OffsetArcCarriedBackToTheLineTurnsBack) {
    // The offset circle's point carried back by `back` degrees behind the arc's start (0, 1), seen
    // from the vertex at the origin.
    const auto towardsCarriedBack = [](double back) {
        return std::atan2(6 - 5 * std::cos(back * kDegree), -5 * std::sin(back * kDegree)) /
               kDegree;
    };
    for (const double neighbourSweep : {0.0, 40.0, -40.0})
        for (const double bend : {0.0, 20.0}) {
            for (const double off : {-1.0, -0.01, 0.0}) {
                const LineCase c = RoundAfter(neighbourSweep, bend, 90 + kTangent + off);
                if (c.degrees <= 0 || c.degrees >= 180)
                    continue;
                const Outcome o = check(c);
                EXPECT_FALSE(o.built) << c.name;
                EXPECT_EQ(o.why, olvek::CornerRefusal::LineMeetsShallowly) << c.name;
            }
            const LineCase steep = RoundAfter(neighbourSweep, bend, towardsCarriedBack(12));
            EXPECT_TRUE(check(steep).built) << steep.name;
        }
    // What the wizard says, at the start and, run backwards, at the end (nothing lies before the
    // stretch then). The angle is typed to a few decimals: the line crosses the circle.
    const LineCase c = RoundAfter(0, 20, 90 + kTangent - 0.5);
    for (const LineCase &at : {c, Backwards(c)}) {
        Offsetting r{at.name.c_str(), at.chain, at.first, at.last, at.right,           "1",
                     false,           false,    {},       {},      kLineMeetsShallowly};
        (at.start ? r.start : r.end) = {Kind::ChamferAngle, at.value, at.degrees};
        expectRefused(r);
    }
}

// The offset of the stretch's second element runs through the vertex: the first element, as
// long as the distance, turns square into the second, whose offset starts at its own corner.
TEST_F(ChamferLine, OffsetThroughTheVertex) {
    for (const double bend : {0.0, 30.0, -30.0})
        for (double degrees = 10; degrees < 180; degrees += 20) {
            Pen pen(-10, 0, 0);
            pen.line(10).turn(bend).line(1).turn(90).line(10);
            std::ostringstream name;
            name << "through the vertex bend " << bend;
            check(Drawn(name.str(), pen, 2, false, degrees));
        }
}

// Short elements at the stretch's start, turning either way, that the line passes over or
// through: an element's offset is dropped only where it lies wholly across the line.
TEST_F(ChamferLine, ShortElementsUnderTheLine) {
    for (const double a : {0.5, 1.5})
        for (const double t1 : {-40.0, 40.0})
            for (const double second : {0.5, 1.5})
                for (const double t2 : {-40.0, 40.0})
                    for (const double bend : {30.0, -30.0, 100.0, -100.0})
                        for (double degrees = 10; degrees < 180; degrees += 40)
                            for (const bool right : {false, true}) {
                                Pen pen(-10, 0, 0);
                                pen.line(10).turn(bend).line(a).turn(t1).line(second).turn(t2).line(
                                    10);
                                std::ostringstream name;
                                name << "short " << a << " turn " << t1 << " " << second << " turn "
                                     << t2 << " bend " << bend;
                                check(Drawn(name.str(), pen, 2, right, degrees));
                            }
}

// The line meets the offset of the stretch's second element, the first element's offset lying
// wholly across it: written, though the neighbour's own trim meets the second element's line
// only past its far end, for the line, not the neighbour, is what meets the offset. Judged by the
// neighbour's trim, it was refused; judged by the line's without more, contours were written
// whose kept offset crossed the neighbour the line stands for, and spikes where the line, turned
// against a sharp corner, met only the offset carried back behind its start: the table's other
// cases keep those out.
TEST_F(ChamferLine, LineReachesAnElementTheNeighboursTrimPasses) {
    Pen pen(-10, 0, 0);
    pen.line(10).turn(30).line(0.5).turn(-40).line(0.5).turn(-40).line(10);
    const LineCase c = Drawn("second element", pen, 2, false, 50);
    const Outcome o = check(c);
    ASSERT_TRUE(o.built);
    const Judged j = judge(c, o);
    EXPECT_NEAR(j.reach, std::hypot(0.980774, 1.16884), 1e-4);
}

// Past offset elements one and a half to three times as long as the distance, at an inside
// corner, the line would run beside that element's own edge of the part, nearer its far end than
// the distance (0.52 from it where the edge is 2 long and the line leaves at 45 degrees): the
// offset asked for there is lost, not cut off by the corner. Refused.
TEST_F(ChamferLine, LineRunningBesideTheEdgeWhoseOffsetItPassesIsRefused) {
    const struct {
        double bend, length, nextTurn, degrees;
    } edges[] = {{-30, 2, 60, 45}, {-30, 3, 60, 45}, {-20, 1.5, 60, 45}, {-45, 2, 90, 60}};
    for (const auto &k : edges) {
        Pen pen(-10, 0, 0);
        pen.line(10).turn(k.bend).line(k.length).turn(k.nextTurn).line(5);
        std::ostringstream name;
        name << "beside a passed edge " << k.length << " bend " << k.bend;
        const LineCase c = Drawn(name.str(), pen, 2, true, k.degrees);
        EXPECT_FALSE(check(c).built) << c.name;
    }
}

// Into a sharp inside corner from an arc shorter than the distance, the line turned against the
// corner meets only the offset arc carried back behind its start: a spike past the vertex, the
// contour coming round the other way from the chain's turn there once the turn from the
// neighbour into the line is counted. Refused, and the wizard says why.
TEST_F(ChamferLine, LineFromAShortArcIntoASharpCornerMakesNoSpike) {
    const char *const turnsBack =
        "The corner would bring the contour back round on itself where the chain turns back. "
        "Please choose \"connect\" or another element.";
    const Offsetting spike{
        "line against a sharp corner",
        {Arc({-42.1898, -49.5385, 0}, {-42.1022, -49.6137, 0}, {-42.0744, -49.542, 0}, kCcw),
         Arc({-46.033, -51.8089, 0}, {-42.0744, -49.542, 0}, {-41.4714, -51.773, 0}, kCw),
         segment({-41.4714, -51.773, 0}, {-41.5283, -51.7738, 0}),
         segment({-41.5283, -51.7738, 0}, {-41.7359, -51.8748, 0})},
        2,
        2,
        true,
        "0.3",
        true,
        false,
        {Kind::ChamferAngle, 0.6, 60},
        {},
        turnsBack};
    expectRefused(spike);
}

// A short element at the stretch's start, then one turning back by 120 to 150 degrees beside
// the neighbour: the line, meeting the first offset element, would leave the offset of the second
// crossing the neighbour it stands for, which the contour keeps whole. Refused; whatever is
// written joins into one run that crosses nothing.
TEST_F(ChamferLine, KeptOffsetCrossingTheNeighbourIsNoCorner) {
    const struct { double turn, length, back; } shapes[] = {{60, 0.3, 150}, {90, 0.5, 120}};
    for (const auto &k : shapes)
        for (const double degrees : {10.0, 30.0, 60.0}) {
            Pen pen(-10, 0, 0);
            pen.line(10).turn(k.turn).line(k.length).turn(k.back).line(4);
            check(Drawn("turned back " + num(k.back) + " beside the neighbour", pen, 2, true,
                        degrees));
        }
}

// The same with Look Ahead: what is written keeps the offset's distance beside the line.
TEST_F(ChamferLine, WithLookAhead) {
    for (const double bend : {10.0, -10.0, 45.0, -45.0, 100.0, -100.0})
        for (double degrees = 5; degrees < 180; degrees += 20)
            for (const bool right : {false, true}) {
                LineCase c = Bend(bend, degrees, right);
                c.lookAhead = true;
                c.name += " look ahead";
                check(c);
                Pen pen(-10, 0, 0);
                pen.line(10).turn(bend).line(0.5).turn(40).line(1.5).turn(-40).line(10);
                LineCase s = Drawn("short look ahead bend " + num(bend), pen, 2, right, degrees);
                s.lookAhead = true;
                check(s);
            }
}

// At an outside corner a line turned against the corner's turn meets the offset where the line
// turned the corner's way misses it: past the turn, and at the turn itself, where that runs along
// the offset's line (not along an arc's start whose circle it still meets). The chamfer's length,
// just past the neighbour's, plays no part.
TEST_F(ChamferLine, AgainstTheTurnWhereTheCornersWayMisses) {
    const struct {
        double bend, degrees;
    } cases[] = {{10, 15},  {10, 85}, {45, 55}, {45, 90},  {-10, 15},
                 {-45, 60}, {10, 10}, {45, 45}, {-45, 45}, {60, 60}};
    for (const auto &k : cases) {
        const LineCase c = Bend(k.bend, k.degrees, k.bend > 0, 26);
        const Outcome o = check(c);
        EXPECT_TRUE(o.built) << c.name;
        EXPECT_LT(judge(c, o).lineTurn * k.bend, 0) << c.name;
    }
    // The stretch a round of 6 after a bend of 30: offset inside it, the line along its start
    // misses its circle; outside it, meets it.
    const struct {
        double sweep, degrees;
        bool against;
    } rounds[] = {{-90, 30, true}, {90, 30, false}};
    for (const auto &k : rounds) {
        Pen pen(-5, -5, 20);
        pen.line(10).turn(30).arc(6, k.sweep);
        const LineCase c = Drawn("round " + num(k.sweep), pen, 2, true, k.degrees);
        const Outcome o = check(c);
        EXPECT_TRUE(o.built) << c.name;
        EXPECT_EQ(judge(c, o).lineTurn < 0, k.against) << c.name;
    }
}

// Past square to the neighbour, a line turned against an outside corner's turn leans back over the
// neighbour and meets the offset carried back towards it, D / sin(angle + bend) from the vertex.
// Where that is near the part (the cases here within one and a half distances) the corner is
// sound and written, at either end of the stretch; a long thin spike (at a 10 degree bend and 165
// degrees, 11.5 times the distance back along the neighbour) is refused as lying too far from the
// part.
TEST_F(ChamferLine, AgainstTheTurnPastSquareIsWrittenNearThePartOnly) {
    const struct {
        double bend, degrees;
        bool written;
    } cases[] = {{-20, 100, true}, {10, 95, true},   {45, 91, true},
                 {10, 165, false}, {45, 125, false}, {-45, 125, false}};
    for (const auto &k : cases) {
        const LineCase c = Bend(k.bend, k.degrees, k.bend > 0, 26);
        const Outcome o = check(c);
        ASSERT_EQ(o.built, k.written) << c.name;
        if (!k.written) {
            EXPECT_EQ(o.why, olvek::CornerRefusal::TooFar) << c.name;
            continue;
        }
        const Judged j = judge(c, o);
        EXPECT_LT(j.lineTurn * k.bend, 0) << c.name;
        EXPECT_NEAR(j.reach, 1 / std::sin((k.degrees + std::abs(k.bend)) * kDegree), 1e-6)
            << c.name;
    }
}

} // namespace
} // namespace offset_test::crossings
