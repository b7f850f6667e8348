// Corners where the chain nearly turns back on itself, offset into the sliver between the
// neighbour and the stretch: the trim, fillet and chamfer there are worked out here from the
// meeting angle alone and must be written as worked out, at either end of the stretch, the
// chain drawn anywhere, turned either way or run backwards.
#include "tests/chain_tools/offset_crossings_fixture.h"
#include "tests/support/scripted_ui_driver.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace offset_test;
using namespace offset_test::crossings;

constexpr double kPi = 3.14159265358979323846;

struct Pt {
    double x, y;
};
Pt operator+(Pt a, Pt b) {
    return {a.x + b.x, a.y + b.y};
}
Pt operator*(double k, Pt a) {
    return {k * a.x, k * a.y};
}
Xyz At(Pt p) {
    return {p.x, p.y, 0};
}

// What the corner is asked for, and the elements that one expects between the neighbour's far
// end and the offset stretch's far end.
struct Case {
    const char *name;
    double turnDegrees; // the chain's turn at the vertex, + to the left
    double distance;
    Corner corner;
};

// The neighbour with the offset stretch that the corner joins: the other end is not joined yet.
class CorneredRun : public OffsetCrossings {
protected:
    std::vector<geo::Piece> Cornered(bool startSide) {
        return startSide ? ChainPieces({modOffset.gOffsetBeforeKept, modOffset.gOffsetChain})
                         : ChainPieces({modOffset.gOffsetChain, modOffset.gOffsetAfterKept});
    }
};

class OffsetReversal : public CorneredRun {
protected:
    // The chain: a neighbour along the x axis into the vertex at the origin, the stretch leaving
    // it at the turn, a short element after. The offset goes into the sliver between the two.
    static constexpr double kLength = 60;

    struct Layout {
        Offsetting run;
        std::vector<Element> written; // from the neighbour's far end, in the chain's direction
    };

    static Layout Lay(const Case &c) {
        const double phi = c.turnDegrees * kDegree, d = c.distance;
        const double alpha = kPi - std::abs(phi); // the sliver's angle at the vertex
        const double side = phi > 0 ? 1 : -1;     // the sliver lies left of a left turn
        const Pt u{std::cos(phi), std::sin(phi)};
        const Pt n = side * Pt{-u.y, u.x}; // towards the sliver, across the stretch
        const Pt far = kLength * u;
        Layout l;
        l.run = Offsetting{c.name,
                           {segment({-kLength, 0, 0}, {0, 0, 0}), segment({0, 0, 0}, At(far))},
                           2,
                           2,
                           /*right=*/phi < 0,
                           "",
                           false,
                           false,
                           c.corner,
                           {}};
        // Where the offset line meets the neighbour's: D / sin(alpha) back from the vertex.
        const Pt x{-d / std::sin(alpha), 0};
        const Pt offsetEnd = far + d * n;
        const Pt begin{-kLength, 0};
        const Pt back{-1, 0};
        switch (c.corner.kind) {
        case Kind::Trim:
            l.written = {{At(begin), At(x)}, {At(x), At(offsetEnd)}};
            break;
        case Kind::Fillet: {
            // Tangent to both lines, R / tan(alpha / 2) from their meeting.
            const double t = c.corner.value / std::tan(alpha / 2);
            const Pt t1 = x + t * back, t2 = x + t * u;
            l.written = {{At(begin), At(t1)},
                         {At(t1), At(t2), c.corner.value, std::abs(c.turnDegrees)},
                         {At(t2), At(offsetEnd)}};
            break;
        }
        case Kind::ChamferDistances: {
            const Pt c1 = x + c.corner.value * back, c2 = x + c.corner.value2 * u;
            l.written = {{At(begin), At(c1)}, {At(c1), At(c2)}, {At(c2), At(offsetEnd)}};
            break;
        }
        default:
            break;
        }
        return l;
    }

    // The same chain run backwards: the corner at its end, the offset on the other side.
    static Layout Backwards(Layout l) {
        auto &chain = l.run.chain;
        std::vector<hostsim::ChainElement> back;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            back.push_back(segment(it->end, it->start));
        chain = back;
        l.run.right = !l.run.right;
        l.run.first = l.run.last = 1;
        std::swap(l.run.start, l.run.end);
        std::vector<Element> written;
        for (auto it = l.written.rbegin(); it != l.written.rend(); ++it)
            written.push_back({it->end, it->start, it->radius, it->sweep});
        l.written = written;
        return l;
    }

    void expect(const Case &c, const Layout &l) {
        const std::string distance = num(c.distance);
        Offsetting r = l.run;
        r.distance = distance.c_str();
        const bool startSide = r.start.kind != Kind::None;
        for (const Placement &at : kPlacements) {
            SCOPED_TRACE(at.name);
            TearDown();
            SetUp();
            run(Placed(r, at));
            EXPECT_TRUE(ui->allAnswered());
            std::vector<Element> expected = l.written;
            for (Element &e : expected) {
                e.start = Placed(e.start, at);
                e.end = Placed(e.end, at);
            }
            const auto pieces = Cornered(startSide);
            EXPECT_TRUE(Holds(pieces, expected)) << Text(pieces);
            ExpectOneRun(pieces);
        }
    }
};

const Case kCases[] = {
    {"trim 150", 150, 1, {Kind::Trim}},
    {"trim 165", 165, 1, {Kind::Trim}},
    {"trim 170", 170, 1, {Kind::Trim}},
    {"trim 175", 175, 1, {Kind::Trim}},
    {"trim 177", 177, 1, {Kind::Trim}},
    {"trim right 172", -172, 1, {Kind::Trim}},
    {"trim small D 176", 176, 0.3, {Kind::Trim}},
    {"fillet 0.5 at 150", 150, 1, {Kind::Fillet, 0.5}},
    {"fillet 2 at 160", 160, 1, {Kind::Fillet, 2}},
    {"fillet 0.5 at 170", 170, 1, {Kind::Fillet, 0.5}},
    {"fillet 0.5 at 175", 175, 1, {Kind::Fillet, 0.5}},
    {"fillet 1 right at 168", -168, 1, {Kind::Fillet, 1}},
    {"fillet 0.2 small D at 177", 177, 0.3, {Kind::Fillet, 0.2}},
    {"chamfer 0.5 at 150", 150, 1, {Kind::ChamferDistances, 0.5, 0.5}},
    {"chamfer 1 at 170", 170, 1, {Kind::ChamferDistances, 1, 1}},
    {"chamfer 0.5 right at 175", -175, 1, {Kind::ChamferDistances, 0.5, 0.5}},
};

TEST_F(OffsetReversal, SliverCornersAreWrittenAtTheStart) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        expect(c, Lay(c));
    }
}

TEST_F(OffsetReversal, SliverCornersAreWrittenAtTheEnd) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        expect(c, Backwards(Lay(c)));
    }
}

hostsim::ChainElement Reversed(const hostsim::ChainElement &e) {
    hostsim::ChainElement r = e;
    std::swap(r.start, r.end);
    if (r.arc)
        r.normal.z = -r.normal.z;
    return r;
}

inline Xyz Unplaced(Xyz p, const Placement &at) {
    const double c = std::cos(at.degrees * kDegree), s = std::sin(at.degrees * kDegree);
    const double x = p.x - at.dx, y = p.y - at.dy;
    const double rx = x * c + y * s, ry = -x * s + y * c;
    return {at.mirror ? -rx : rx, ry, 0};
}

// The written run as drawn before placing, in the direction the chain first ran: each element's
// ends, and its radius (0 for a line).
std::vector<double> Shape(const std::vector<geo::Piece> &pieces, const Placement &at,
                          bool backwards) {
    std::vector<std::vector<double>> parts;
    for (const auto &p : pieces) {
        Xyz a = Unplaced({geo::startPoint(p).x, geo::startPoint(p).y, 0}, at);
        Xyz e = Unplaced({geo::endPoint(p).x, geo::endPoint(p).y, 0}, at);
        if (backwards)
            std::swap(a, e);
        const auto *arc = std::get_if<geo::Arc>(&p);
        parts.push_back({a.x, a.y, e.x, e.y, arc ? arc->radius : 0});
    }
    if (backwards)
        std::reverse(parts.begin(), parts.end());
    std::vector<double> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::string Describe(const std::vector<double> &shape) {
    std::string text;
    for (std::size_t k = 0; k < shape.size(); k += 5)
        text += "(" + num(shape[k]) + "," + num(shape[k + 1]) + ")>(" + num(shape[k + 2]) + "," +
                num(shape[k + 3]) + ")" + (shape[k + 4] > 0 ? "r" + num(shape[k + 4]) : "") + " ";
    return text;
}

bool Same(const std::vector<double> &a, const std::vector<double> &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::abs(a[k] - b[k]) > 1e-4)
            return false;
    return true;
}

// A short element at the vertex, half way round the turn, is given up: the neighbour before it
// is trimmed where the offset meets it, as where the chain turns at one point.
TEST_F(OffsetReversal, ShortElementAtTheVertexIsGivenUpForTheTrim) {
    struct Short {
        double turnDegrees, size;
    };
    for (const Short &c : {Short{160, 0.05}, Short{170, 0.2}, Short{-170, 0.05}, Short{175, 0.3}}) {
        SCOPED_TRACE(num(c.turnDegrees) + " after " + num(c.size));
        const double phi = c.turnDegrees * kDegree, side = phi > 0 ? 1 : -1;
        const Pt u{std::cos(phi), std::sin(phi)}, n = side * Pt{-u.y, u.x};
        const Pt corner = c.size * Pt{std::cos(phi / 2), std::sin(phi / 2)};
        const Pt far = corner + kLength * u;
        // The offset line meets the neighbour's, y = 0.
        const Pt from = corner + n;
        const Pt x{from.x - from.y * u.x / u.y, 0};
        Layout l;
        l.run = Offsetting{"short at the vertex",
                           {segment({-kLength, 0, 0}, {0, 0, 0}), segment({0, 0, 0}, At(corner)),
                            segment(At(corner), At(far))},
                           3,
                           3,
                           phi < 0,
                           "",
                           false,
                           false,
                           {Kind::Trim},
                           {}};
        l.written = {{{-kLength, 0, 0}, At(x)}, {At(x), At(far + n)}};
        expect(Case{"", c.turnDegrees, 1, {Kind::Trim}}, l);
    }
}

// The neighbour an arc that bends the way the chain turns, the stretch leaving its end along a
// chord of its circle: the offset meets the circle inside the segment the chord cuts off, and
// the trim is written at the crossing nearer the vertex.
TEST_F(OffsetReversal, ArcNeighbourBendingIntoTheTurnIsTrimmed) {
    for (const double turnDegrees : {150.0, 165.0, 172.0, -160.0}) {
        SCOPED_TRACE(num(turnDegrees));
        const double phi = turnDegrees * kDegree, side = phi > 0 ? 1 : -1;
        const double alpha = kPi - std::abs(phi);
        // The segment three times as deep as the distance; the arc stops short of the chord's
        // other end (at twice alpha round the circle) so that the chain does not cross itself.
        const double radius = 3 / (1 - std::cos(alpha)), sweep = 1.8 * alpha;
        const Pt u{std::cos(phi), std::sin(phi)}, n = side * Pt{-u.y, u.x};
        const Pt centre{0, side * radius};
        const double at = -side * (kPi / 2 + sweep);
        const Pt start = centre + radius * Pt{std::cos(at), std::sin(at)};
        const Pt far = kLength * u;
        // The offset line P + t u meets the circle where |P + t u - C| = r; the nearer root.
        const Pt q = n + (-1) * centre;
        const double half = q.x * u.x + q.y * u.y, c = q.x * q.x + q.y * q.y - radius * radius;
        const Pt x = n + (-half - std::sqrt(half * half - c)) * u;
        Layout l;
        l.run = Offsetting{"arc neighbour",
                           {arc(At(centre), At(start), {0, 0, 0}, side > 0 ? kCcw : kCw),
                            segment({0, 0, 0}, At(far))},
                           2,
                           2,
                           phi < 0,
                           "",
                           false,
                           false,
                           {Kind::Trim},
                           {}};
        l.written = {{At(start), At(x), radius}, {At(x), At(far + n)}};
        expect(Case{"", turnDegrees, 1, {Kind::Trim}}, l);
    }
}

// A closed sliver of a part, its sharp end turned: the trim, fillet and chamfer inside it are
// written as on an open chain.
TEST_F(OffsetReversal, SliverCornersOfAClosedPartAreWritten) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        Layout l = Lay(c);
        const Xyz far = l.run.chain[1].end;
        l.run.chain.push_back(segment(far, {-kLength, 0, 0}));
        expect(c, l);
    }
}

// Random chains of lines with a near-reversal or a sharp turn at the stretch's start, each
// corner played where the chain is drawn and moved, turned and mirrored, and at the other end of
// the chain run backwards: the outcome is the same everywhere, and what is written is one run.
class OffsetReversalRandom : public CorneredRun {
protected:
    struct Outcome {
        std::string refusal; // the message shown; empty where the corner is written
        std::vector<geo::Piece> pieces;
    };

    // One corner on a fresh document; whether it is refused is not known beforehand.
    Outcome play(const Offsetting &r, bool startSide) {
        TearDown();
        SetUp();
        const std::size_t shown = ui->messageBoxes().size();
        // Up to the offset, without its corners.
        Offsetting offset = r;
        offset.start = offset.end = {};
        run(offset);
        Outcome o;
        if (ui->messageBoxes().size() > shown) {
            o.refusal = "offset: " + ui->messageBoxes().back().prompt;
            return o;
        }
        ui->expectMsgBox(platform::vbOK);
        corner(startSide, startSide ? r.start : r.end);
        if (ui->messageBoxes().size() > shown) {
            o.refusal = ui->messageBoxes().back().prompt;
            // The end's own button is named where the start's is.
            for (const auto &[end, start] :
                 {std::pair<std::string, std::string>{"endelement", "startelement"},
                  {"element after it", "element before it"},
                  {"element after the offset area", "element in front of the offset area"}})
                for (std::size_t at; (at = o.refusal.find(end)) != std::string::npos;)
                    o.refusal.replace(at, end.size(), start);
            return o;
        }
        o.pieces = Cornered(startSide);
        // Takes the answer queued above, unused where nothing was refused.
        platform::MsgBox("written", platform::vbOKOnly, "");
        return o;
    }

    // The corner at the stretch's start where the chain is drawn and placed elsewhere, and at its
    // end with the chain run backwards: the same refusal everywhere, or the same run written.
    void SameEverywhere(const Offsetting &r, const std::string &what) {
        std::optional<Outcome> first;
        std::vector<double> firstShape;
        for (const bool backwards : {false, true}) {
            Offsetting played = r;
            if (backwards) {
                std::vector<hostsim::ChainElement> back;
                for (auto it = r.chain.rbegin(); it != r.chain.rend(); ++it)
                    back.push_back(Reversed(*it));
                played.chain = back;
                played.right = !r.right;
                played.first = played.last = 1;
                std::swap(played.start, played.end);
            }
            for (const Placement &at : kPlacements) {
                SCOPED_TRACE(std::string(at.name) + (backwards ? " backwards" : ""));
                const Outcome o = play(Placed(played, at), !backwards);
                if (getenv("R89F") && !backwards && at.mirror == false && at.dx == 0 &&
                    at.degrees == 0)
                    fprintf(stderr, "PROBE %s | %s\n", what.c_str(),
                            o.refusal.empty() ? Describe(Shape(o.pieces, at, backwards)).c_str()
                                              : o.refusal.c_str());
                if (o.refusal.rfind("offset: ", 0) == 0)
                    continue;
                const std::vector<double> shape = Shape(o.pieces, at, backwards);
                if (o.refusal.empty())
                    ExpectOneRun(o.pieces);
                if (!first) {
                    first = o;
                    firstShape = shape;
                    continue;
                }
                EXPECT_EQ(o.refusal, first->refusal) << what;
                if (o.refusal.empty() && first->refusal.empty()) {
                    EXPECT_TRUE(Same(shape, firstShape)) << what << "\n"
                                                         << Describe(shape) << "\n"
                                                         << Describe(firstShape);
                }
            }
        }
    }
};

TEST_F(OffsetReversalRandom, OutcomeDoesNotDependOnPlaceOrDirection) {
    std::mt19937 random(89);
    const auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    int judged = 0;
    for (int k = 0; k < 48; ++k) {
        SCOPED_TRACE("run " + std::to_string(k));
        const double turn = (k % 2 ? 1 : -1) * uniform(120, 179) * kDegree;
        const double heading = uniform(-kPi, kPi);
        const double lenF = uniform(3, 30), lenS = uniform(3, 30);
        const Pt v{uniform(-5, 5), uniform(-5, 5)};
        const Pt uF{std::cos(heading), std::sin(heading)};
        const Pt uS{std::cos(heading + turn), std::sin(heading + turn)};
        const Pt a = v + (-lenF) * uF, e = v + lenS * uS;
        const double d = std::round(uniform(0.2, 2) * 1000) / 1000;
        const std::string distance = num(d);
        Corner corner;
        switch ((k / 2) % 4) {
        case 0:
            corner = {Kind::Trim};
            break;
        case 1:
            corner = {Kind::Fillet, std::round(uniform(0.1, 2) * d * 100) / 100};
            break;
        case 2: {
            const double c = std::round(uniform(0.1, 2) * d * 100) / 100;
            corner = {Kind::ChamferDistances, c, c};
            break;
        }
        default:
            corner = {Kind::Fillet, std::round(uniform(2, 10) * d * 100) / 100};
            break;
        }
        const bool right = (k / 8) % 2 == 1;
        Offsetting r{"random", {segment(At(a), At(v)), segment(At(v), At(e))},
                     2,        2,
                     right,    distance.c_str(),
                     false,    (k / 16) % 2 == 1,
                     corner,   {}};
        SameEverywhere(r, "turn " + num(turn / kDegree) + " D " + distance + " value " +
                              num(corner.value));
        // Offset into the sliver, the corner worked out from the meeting angle alone; where it
        // fits on both elements with room to spare it must be written so.
        if ((turn > 0) == right)
            continue;
        const double alpha = kPi - std::abs(turn);
        const double side = turn > 0 ? 1 : -1;
        const Pt n = side * Pt{-uS.y, uS.x};
        const Pt x = v + (-d / std::sin(alpha)) * uF;
        const double along = d / std::tan(alpha); // of the offset, from its start to x
        const double t = corner.kind == Kind::Fillet ? corner.value / std::tan(alpha / 2)
                         : corner.kind == Kind::Trim ? 0
                                                     : corner.value;
        if (d / std::sin(alpha) + t > lenF - 0.5 || along + t > lenS - 0.5)
            continue;
        const Pt offsetEnd = e + d * n, t1 = x + (-t) * uF, t2 = x + t * uS;
        std::vector<Element> expected;
        if (corner.kind == Kind::Trim)
            expected = {{At(a), At(x)}, {At(x), At(offsetEnd)}};
        else
            expected = {{At(a), At(t1)},
                        {At(t1), At(t2), corner.kind == Kind::Fillet ? corner.value : 0},
                        {At(t2), At(offsetEnd)}};
        ++judged;
        TearDown();
        SetUp();
        run(r);
        const auto pieces = Cornered(true);
        EXPECT_TRUE(Holds(pieces, expected))
            << "turn " << turn / kDegree << " D " << distance << ": " << Text(pieces);
    }
    // The sliver's corners fit often enough that the table judges some.
    EXPECT_GE(judged, 5);
}

// A line nearly tangent to an arc stretch at their joint, the offset to either side and the
// trim asked: both crossings of the line with the offset's circle lie near the joint, one behind
// it and one ahead; wherever the part is drawn and whichever way it runs, the same one is taken.
TEST_F(OffsetReversalRandom, NearlyTangentNeighbourOfAnArcIsTrimmedAlike) {
    struct Tangent {
        double radius, distance, degrees; // the line's angle off the tangent, + away from the arc
        bool inwards, lookAhead;
        Kind kind;
    };
    const Tangent cases[] = {
        {5, 1, 0, false, false, Kind::Trim},
        {5, 1, 3, false, false, Kind::Trim},
        {5, 1, -3, false, false, Kind::Trim},
        {5, 1, -3, true, false, Kind::Trim},
        {5, 0.5, -8, true, false, Kind::Trim},
        {20, 2, 1, false, true, Kind::Trim},
        {20, 2, -1, false, true, Kind::Trim},
        {3, 1, -15, true, true, Kind::Trim},
        {5, 1, 2, false, false, Kind::Fillet},
        {5, 1, -3, true, false, Kind::Fillet},
        {5, 1, 3, false, false, Kind::ChamferDistances},
    };
    for (const Tangent &t : cases) {
        // The arc turns left from the origin heading +x about (0, R) through 60 degrees; the line
        // comes into the origin at the given angle off +x.
        const double a = t.degrees * kDegree;
        const Pt end{t.radius * std::sin(60 * kDegree), t.radius * (1 - std::cos(60 * kDegree))};
        const Pt from = -8 * Pt{std::cos(-a), std::sin(-a)};
        const std::string distance = num(t.distance);
        Corner corner{t.kind, 0.5, 0.5};
        Offsetting r{
            "tangent",
            {segment(At(from), {0, 0, 0}), arc({0, t.radius, 0}, {0, 0, 0}, At(end), kCcw)},
            2,
            2,
            /*right=*/!t.inwards,
            distance.c_str(),
            false,
            t.lookAhead,
            corner,
            {}};
        SameEverywhere(r, "R " + num(t.radius) + " D " + distance + " angle " + num(t.degrees) +
                              (t.inwards ? " inwards" : " outwards"));
    }
}

// The other way round: an arc neighbour nearly tangent to a line stretch, and two arcs.
TEST_F(OffsetReversalRandom, NearlyTangentArcNeighbourOfALineIsTrimmedAlike) {
    struct Tangent {
        double radius, distance, degrees, stretchRadius;
        bool right;
    };
    const Tangent cases[] = {
        {5, 1, 0, 0, false}, {5, 1, 3, 0, false},  {5, 1, -3, 0, false}, {5, 1, 3, 0, true},
        {5, 1, -3, 0, true}, {20, 2, 1, 0, false}, {20, 2, -1, 0, true}, {5, 1, 2, 8, false},
        {5, 1, -2, 8, true}, {5, 1, 2, -8, false}, {5, 1, -2, -8, true},
    };
    for (const Tangent &t : cases) {
        // The arc ends at the origin heading +x, turning left about (0, R); the stretch leaves at
        // the given angle, a line or an arc of the given radius (+ left, - right).
        const double a = t.degrees * kDegree;
        const Pt start{-t.radius * std::sin(60 * kDegree), t.radius * (1 - std::cos(60 * kDegree))};
        const Pt u{std::cos(a), std::sin(a)};
        hostsim::ChainElement stretch = segment({0, 0, 0}, At(10 * u));
        if (t.stretchRadius != 0) {
            const double r = std::abs(t.stretchRadius), s = t.stretchRadius > 0 ? 1 : -1;
            const Pt centre = r * Pt{-s * u.y, s * u.x};
            const double to = std::atan2(-centre.y, -centre.x) + s * 50 * kDegree;
            stretch = arc(At(centre), {0, 0, 0}, At(centre + r * Pt{std::cos(to), std::sin(to)}),
                          s > 0 ? kCcw : kCw);
        }
        const std::string distance = num(t.distance);
        Offsetting r{"arc tangent",
                     {arc({0, t.radius, 0}, At(start), {0, 0, 0}, kCcw), stretch},
                     2,
                     2,
                     t.right,
                     distance.c_str(),
                     false,
                     false,
                     {Kind::Trim},
                     {}};
        SameEverywhere(r, "R " + num(t.radius) + " D " + distance + " angle " + num(t.degrees) +
                              " stretch " + num(t.stretchRadius) + (t.right ? " right" : " left"));
    }
}

// A line into an arc stretch with a slight turn the other way than the arc, the arc offset to
// the outside, which is the inside of that turn: the offset's circle is carried back until it
// meets the line, which is cut there, as at any inside corner.
TEST_F(OffsetReversal, LineTurningSlightlyIntoAnArcOffsetOutwardsIsTrimmed) {
    struct Tangent {
        double radius, distance, degrees;
    };
    for (const Tangent &t : {Tangent{5, 1, 3}, Tangent{5, 0.5, 5}, Tangent{10, 1, 2}}) {
        SCOPED_TRACE(num(t.degrees));
        // The arc turns left from the origin heading +x about (0, R); the line comes into the
        // origin from below, rising at the given angle, so the chain turns right there.
        const double a = t.degrees * kDegree, sweep = 60 * kDegree;
        const Pt d{std::cos(a), std::sin(a)}, centre{0, t.radius};
        const Pt from = -8 * d;
        const Pt end = centre + t.radius * Pt{std::sin(sweep), -std::cos(sweep)};
        const double outer = t.radius + t.distance;
        // The line s d meets the offset's circle where s^2 - 2 s (d.C) + |C|^2 - r^2 = 0: behind.
        const double half = d.y * t.radius;
        const Pt x = (half - std::sqrt(half * half - t.radius * t.radius + outer * outer)) * d;
        const Pt offsetEnd = centre + outer * Pt{std::sin(sweep), -std::cos(sweep)};
        Layout l;
        l.run =
            Offsetting{"line into an arc",
                       {segment(At(from), {0, 0, 0}), arc(At(centre), {0, 0, 0}, At(end), kCcw)},
                       2,
                       2,
                       true,
                       "",
                       false,
                       false,
                       {Kind::Trim},
                       {}};
        l.written = {{At(from), At(x)}, {At(x), At(offsetEnd), outer}};
        expect(Case{"", -t.degrees, t.distance, {Kind::Trim}}, l);
    }
}

} // namespace
