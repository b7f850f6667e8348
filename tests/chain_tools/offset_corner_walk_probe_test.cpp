// The end corner where the chosen neighbour ends short of the offset, so that the corner walks on
// to the element beyond it or is refused as beyond; a stretch drawn in pieces against the same
// stretch drawn whole. Each case is played as drawn, mirrored, turned, moved and run backwards
// (which makes it the start corner), and judged by what the test measures itself: the result never
// crosses itself, lies near the part, keeps the offset, and a refusal that says the corner lies
// beyond the chosen element is true of the geometry.
#include "tests/chain_tools/offset_beside_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace offset_test {
namespace {

using namespace beside_probe;

const CornerSpec kKinds[] = {{olvek::eCornerTrim, 0, 0},
                             {olvek::eCornerFillet, 0.3, 0},
                             {olvek::eCornerChamferDistance, 0.3, 0.3},
                             {olvek::eCornerChamferAngle, 0.3, 45}};

std::string KindName(const CornerSpec &k) {
    switch (k.mode) {
    case olvek::eCornerFillet:
        return "fillet";
    case olvek::eCornerChamferDistance:
        return "chamfer by lengths";
    case olvek::eCornerChamferAngle:
        return "chamfer at 45";
    default:
        return "trim";
    }
}

const std::string kBeyond = "The corner lies beyond the far end of the chosen element";

double FarthestFromChain(const Case &c, const std::vector<geo::Piece> &result) {
    const auto all = PiecesOf(c.chain);
    double farthest = 0;
    for (const auto &piece : result)
        for (const Xyz &p : Samples(piece))
            farthest = std::max(farthest, DistanceTo(all, P3(p)));
    return farthest;
}

// Where the chosen end neighbour's line crosses the offset's line, as a fraction of the neighbour
// from its near end; none where they run parallel. The stretch's last element and the neighbour
// are lines here.
std::optional<double> CrossingOnNeighbour(const Case &c) {
    const ChainElement &last = c.chain[static_cast<std::size_t>(c.last - 1)];
    const ChainElement &n = c.chain[static_cast<std::size_t>(c.last)];
    const double lx = last.end.x - last.start.x, ly = last.end.y - last.start.y;
    const double ll = std::hypot(lx, ly);
    const double side = c.left ? 1 : -1;
    // The offset's line: the last stretch element moved the distance to the offset's side.
    const Xyz o{last.start.x - side * ly / ll * c.distance,
                last.start.y + side * lx / ll * c.distance, 0};
    const double nx = n.end.x - n.start.x, ny = n.end.y - n.start.y;
    const double den = nx * ly - ny * lx;
    if (std::abs(den) < 1e-12)
        return std::nullopt;
    return ((o.x - n.start.x) * ly - (o.y - n.start.y) * lx) / den;
}

struct Probe {
    Case c;
    // The corner is made with a line neighbour the test can check "beyond" against.
    bool lineNeighbour = true;
};

// An end corner of the kind on the stretch from element `first` to `last`, judged without the band:
// the corners here carry the part on across it.
Probe EndProbe(std::string name, std::vector<ChainElement> chain, int32_t first, int32_t last,
               const CornerSpec &kind, bool lookAhead) {
    Probe p;
    p.c.name = std::move(name);
    p.c.chain = std::move(chain);
    p.c.first = first;
    p.c.last = last;
    p.c.end = kind;
    p.c.lookAhead = lookAhead;
    p.c.band = false;
    return p;
}

void Play(OffsetBesideProbe &t, const std::vector<Probe> &probes, double farthestAllowed) {
    // A chamfer by angle lays its length along the element before the corner and measures its
    // angle from it: run backwards it is another chamfer, so it is compared only as it lies.
    std::vector<Case> cases, byAngle;
    for (const auto &p : probes)
        (p.c.end.mode == olvek::eCornerChamferAngle ? byAngle : cases).push_back(p.c);
    std::vector<Variant> forwards;
    for (const Variant &v : Variants())
        if (!v.reversed)
            forwards.push_back(v);
    std::vector<std::string> report;
    PlayTable(t, cases, report);
    PlayTable(t, byAngle, report, forwards);
    for (const auto &line : report)
        std::cout << line << "\n";
    for (const Probe &p : probes) {
        const Case &c = p.c;
        SCOPED_TRACE(c.name);
        for (const Variant &v : {Variant{"as drawn", {}, false}, Variant{"reversed", {}, true}}) {
            SCOPED_TRACE(v.name);
            const Outcome o = t.play(c, v);
            if (o.finished) {
                EXPECT_FALSE(Loops(o.result, c.closed)) << "the result crosses itself";
                EXPECT_LE(FarthestFromChain(c, o.result), farthestAllowed * c.distance)
                    << "a written point lies far from the part";
                continue;
            }
            const bool saysBeyond = !o.said.empty() && o.said.front().rfind(kBeyond, 0) == 0;
            if (saysBeyond && p.lineNeighbour) {
                const auto at = CrossingOnNeighbour(c);
                ASSERT_TRUE(at.has_value()) << "said beyond where the neighbour never meets";
                EXPECT_GE(*at, 1 - 1e-9) << "said beyond where the corner lies on the neighbour";
            }
        }
    }
}

// Scaled by `s`: the stretch along the x axis from the origin, a wall down before it, then the
// elements after it.
std::vector<ChainElement> Chain(double s, std::vector<ChainElement> after) {
    std::vector<ChainElement> out{Line({0, -10 * s, 0}, {0, 0, 0}),
                                  Line({0, 0, 0}, {20 * s, 0, 0})};
    out.insert(out.end(), after.begin(), after.end());
    return out;
}

Xyz Sc(double s, Xyz p) {
    return {s * p.x, s * p.y, 0};
}

// The chosen neighbour rises less than the distance from the stretch's end; the element after it
// runs on beside the offset (never meeting it), climbs across it, curves up across it or away, or
// is drawn as a row of pieces on one line that climbs across it only on its last piece.
TEST_F(OffsetBesideProbe, NeighbourEndingShortOfTheOffset) {
    std::vector<Probe> probes;
    for (const double s : {1.0, 0.05, 40.0})
        for (const double h : {0.5, 0.999})
            for (const CornerSpec &kind : kKinds)
                for (const bool lookAhead : {false, true}) {
                    const auto add = [&](const std::string &what, std::vector<ChainElement> after,
                                         bool sound) {
                        Probe p =
                            EndProbe(what + ", rise " + Number(h) + ", scale " + Number(s) + ", " +
                                         KindName(kind) + (lookAhead ? ", look ahead" : ""),
                                     Chain(s, after), 2, 2,
                                     {kind.mode, kind.value1 * s,
                                      kind.mode == olvek::eCornerChamferAngle ? kind.value2
                                                                              : kind.value2 * s},
                                     lookAhead);
                        p.c.distance = s;
                        p.c.sound = sound;
                        probes.push_back(p);
                    };
                    const Xyz top = Sc(s, {20, h, 0});
                    const auto up = Line(Sc(s, {20, 0, 0}), top);
                    add("beside the offset", {up, Line(top, Sc(s, {30, h, 0}))}, false);
                    add("climbing across it", {up, Line(top, Sc(s, {30, h + 2, 0}))}, true);
                    add("climbing in pieces",
                        {up, Line(top, Sc(s, {24, h + 0.2, 0})),
                         Line(Sc(s, {24, h + 0.2, 0}), Sc(s, {28, h + 0.4, 0})),
                         Line(Sc(s, {28, h + 0.4, 0}), Sc(s, {40, h + 1, 0}))},
                        h < 1);
                    add("climbing whole on the line of the pieces",
                        {up, Line(top, Sc(s, {40, h + 1, 0}))}, true);
                    add("an arc curving up across it",
                        {up, ArcOf(Sc(s, {20, h + 5, 0}), 5 * s, -kPi / 2, kPi / 2)}, true);
                    add("an arc curving away",
                        {up, ArcOf(Sc(s, {20, h - 5, 0}), 5 * s, kPi / 2, -kPi / 2)}, false);
                }
    Play(*this, probes, 12);
}

// The chosen neighbour is long but leans so little that the offset's line meets it beyond its far
// end; the element after it is parallel to the offset, climbs across it, or runs on beside it and
// only the one after that climbs. In a closed chain the part after the stretch comes round to the
// wall before it.
TEST_F(OffsetBesideProbe, LongNeighbourLeaningShortOfTheOffset) {
    std::vector<Probe> probes;
    for (const CornerSpec &kind : kKinds)
        for (const bool lookAhead : {false, true})
            for (const bool closed : {false, true}) {
                const auto add = [&](const std::string &what, std::vector<ChainElement> after,
                                     bool sound) {
                    std::vector<ChainElement> chain = Chain(1, after);
                    if (closed) {
                        const Xyz e = chain.back().end;
                        chain.push_back(Line(e, {e.x + 5, e.y, 0}));
                        chain.push_back(Line({e.x + 5, e.y, 0}, {e.x + 5, -10, 0}));
                        chain.push_back(Line({e.x + 5, -10, 0}, {0, -10, 0}));
                    }
                    Probe p =
                        EndProbe(what + ", " + KindName(kind) + (lookAhead ? ", look ahead" : "") +
                                     (closed ? ", closed" : ""),
                                 chain, 2, 2, kind, lookAhead);
                    p.c.closed = closed;
                    p.c.sound = sound;
                    probes.push_back(p);
                };
                const auto lean = Line({20, 0, 0}, {23, 0.5, 0});
                add("parallel after it", {lean, Line({23, 0.5, 0}, {30, 0.5, 0})}, false);
                add("a wall up after it", {lean, Line({23, 0.5, 0}, {23, 5, 0})}, true);
                add("parallel, then a wall up",
                    {lean, Line({23, 0.5, 0}, {30, 0.5, 0}), Line({30, 0.5, 0}, {30, 5, 0})},
                    false);
            }
    Play(*this, probes, 12);
}

// A stretch whose line runs on into a tangent round, the end neighbour leaving the round's end at
// angles that carry it back over the round, staying out of the offset's band: the same outcome
// wherever the part lies and whichever way it runs, and the result never crosses itself.
TEST_F(OffsetBesideProbe, NeighbourLeavingATangentRound) {
    std::vector<Probe> probes;
    for (const double lean : {100.0, 135.0, 160.0})
        for (const CornerSpec &kind : kKinds)
            for (const bool lookAhead : {false, true})
                for (const bool left : {true, false}) {
                    const Xyz n{13 + 6 * std::cos(rad(lean)), 3 + 6 * std::sin(rad(lean)), 0};
                    Probe p = EndProbe("round then a neighbour at " + Number(lean) + ", " +
                                           KindName(kind) + (lookAhead ? ", look ahead" : "") +
                                           (left ? ", inside" : ", outside"),
                                       {Line({0, -10, 0}, {0, 0, 0}), Line({0, 0, 0}, {10, 0, 0}),
                                        ArcOf({10, 3, 0}, 3, -kPi / 2, kPi / 2),
                                        Line({13, 3, 0}, n), Line(n, {n.x, n.y + 10, 0})},
                                       2, 3, kind, lookAhead);
                    p.c.left = left;
                    p.lineNeighbour = false;
                    probes.push_back(p);
                }
    Play(*this, probes, 12);
}

// Pieces of one line or circle against the same edge drawn whole: the corner is the same.
TEST_F(OffsetBesideProbe, StretchInPiecesTakesTheWholeEdgesCorner) {
    int differ = 0;
    for (const CornerSpec &kind : kKinds)
        for (const bool lookAhead : {false, true})
            for (const bool arc : {false, true})
                for (const double lean : {-60.0, -20.0, 20.0, 60.0, 120.0}) {
                    const Xyz n{20 + 5 * std::cos(rad(lean)), 5 * std::sin(rad(lean)), 0};
                    Case whole, pieces;
                    whole.name = std::string(arc ? "arc" : "line") + " stretch, neighbour at " +
                                 Number(lean) + ", " + KindName(kind) +
                                 (lookAhead ? ", look ahead" : "");
                    whole.lookAhead = pieces.lookAhead = lookAhead;
                    whole.end = pieces.end = kind;
                    whole.band = pieces.band = false;
                    const ChainElement wall = Line({0, -10, 0}, {0, 0, 0});
                    // The arc bulges away from the offset's side and ends heading along x.
                    const Xyz c{20, 30, 0};
                    const double r = 30, a0 = -kPi / 2 - std::asin(20.0 / 30);
                    if (arc) {
                        whole.chain = {wall, ArcOf(c, r, a0, -a0 - kPi / 2)};
                        const double step = (-a0 - kPi / 2) / 3;
                        pieces.chain = {wall, ArcOf(c, r, a0, step), ArcOf(c, r, a0 + step, step),
                                        ArcOf(c, r, a0 + 2 * step, step)};
                        // The wall meets the arc's start.
                        const Xyz s{c.x + r * std::cos(a0), c.y + r * std::sin(a0), 0};
                        whole.chain[0] = pieces.chain[0] = Line({s.x, s.y - 10, 0}, s);
                    } else {
                        whole.chain = {wall, Line({0, 0, 0}, {20, 0, 0})};
                        pieces.chain = {wall, Line({0, 0, 0}, {14, 0, 0}),
                                        Line({14, 0, 0}, {19.5, 0, 0}),
                                        Line({19.5, 0, 0}, {20, 0, 0})};
                    }
                    whole.chain.push_back(Line({20, 0, 0}, n));
                    pieces.chain.push_back(Line({20, 0, 0}, n));
                    whole.first = whole.last = 2;
                    pieces.first = 2;
                    pieces.last = static_cast<int32_t>(pieces.chain.size()) - 1;
                    pieces.name = whole.name + ", in pieces";
                    for (const Variant &v :
                         {Variant{"as drawn", {}, false}, Variant{"reversed", {}, true},
                          Variant{"mirrored, turned and moved", {true, 2.1, 4000, -700}, false}}) {
                        SCOPED_TRACE(whole.name + ", " + v.name);
                        const Outcome a = play(whole, v), inPieces = play(pieces, v);
                        EXPECT_EQ(a.finished, inPieces.finished)
                            << Describe(a) << " / " << Describe(inPieces);
                        if (a.finished && inPieces.finished) {
                            const double apart = Apart(a.result, inPieces.result);
                            EXPECT_LT(apart, 1e-6) << "the edge in pieces takes another corner";
                            differ += apart >= 1e-6;
                            for (const Outcome *o : {&a, &inPieces})
                                EXPECT_FALSE(Loops(o->result, false))
                                    << "the result crosses itself";
                        }
                        std::cout << whole.name << ", " << v.name << ": " << Describe(a)
                                  << " / in pieces " << Describe(inPieces) << "\n";
                    }
                }
    std::cout << differ << " differ\n";
}

// The edge after the chosen neighbour drawn as a row of pieces on one line or circle, the corner
// lying on its last piece, against the same edge drawn whole: the corner is the same.
void PlayEdgeInPieces(OffsetBesideProbe &t, bool arc) {
    for (const CornerSpec &kind : kKinds)
        for (const bool lookAhead : {false, true})
            for (const bool shortChosen : {true, false}) {
                // The chosen neighbour: a short rise, or a long one leaning towards the offset.
                const Xyz top = shortChosen ? Xyz{20, 0.5, 0} : Xyz{23, 0.5, 0};
                const ChainElement chosen = Line({20, 0, 0}, top);
                Case whole, pieces;
                whole.name = std::string(arc ? "arc" : "line") + " edge after " +
                             (shortChosen ? "a short rise, " : "a long lean, ") + KindName(kind) +
                             (lookAhead ? ", look ahead" : "");
                pieces.name = whole.name + ", in pieces";
                if (arc) {
                    // Curving up from the top of the chosen one to well across the offset.
                    const Xyz c{top.x, top.y + 12, 0};
                    const double sweep = kPi / 3;
                    whole.chain = Chain(1, {chosen, ArcOf(c, 12, -kPi / 2, sweep)});
                    pieces.chain = Chain(1, {chosen, ArcOf(c, 12, -kPi / 2, sweep / 4),
                                             ArcOf(c, 12, -kPi / 2 + sweep / 4, sweep / 4),
                                             ArcOf(c, 12, -kPi / 2 + sweep / 2, sweep / 2)});
                } else {
                    const Xyz far{top.x + 20, top.y + 1, 0};
                    const auto on = [&](double along) {
                        return Xyz{top.x + along * (far.x - top.x), top.y + along * (far.y - top.y),
                                   0};
                    };
                    whole.chain = Chain(1, {chosen, Line(top, far)});
                    pieces.chain = Chain(1, {chosen, Line(top, on(0.2)), Line(on(0.2), on(0.4)),
                                             Line(on(0.4), far)});
                }
                for (Case *k : {&whole, &pieces}) {
                    k->first = k->last = 2;
                    k->lookAhead = lookAhead;
                    k->end = kind;
                    k->band = false;
                }
                for (const Variant &v :
                     {Variant{"as drawn", {}, false}, Variant{"reversed", {}, true},
                      Variant{"mirrored, turned and moved", {true, 2.1, 4000, -700}, false}}) {
                    SCOPED_TRACE(pieces.name + ", " + v.name);
                    const Outcome a = t.play(whole, v), inPieces = t.play(pieces, v);
                    EXPECT_TRUE(a.finished) << Describe(a);
                    EXPECT_TRUE(inPieces.finished) << Describe(inPieces);
                    if (a.finished && inPieces.finished) {
                        EXPECT_LT(Apart(a.result, inPieces.result), 1e-6)
                            << "the edge in pieces takes another corner";
                    }
                }
            }
}

TEST_F(OffsetBesideProbe, NeighbourInPiecesTakesTheWholeEdgesCorner) {
    PlayEdgeInPieces(*this, false);
}

// After a short rise, the circle of the arc's first piece alone crosses the offset behind the
// stretch's end too, where the whole arc's corner lies ahead, on its third piece.
TEST_F(OffsetBesideProbe, ArcNeighbourInPiecesTakesTheWholeArcsCorner) {
    PlayEdgeInPieces(*this, true);
}

} // namespace
} // namespace offset_test
