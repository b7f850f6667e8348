// Corners one step beside the plain cases, each written contour judged by what a machinist sees of
// it: joined, never crossing itself, no cusp, the chamfer at the angle asked, the same edge drawn
// in pieces taking the same corner, and a refusal that tells the truth about the other elements.
#include "tests/chain_tools/offset_beside_probe.h"

namespace offset_test::beside_probe {
namespace {

// The element cut at the fractions given (each in (0, 1), rising), in its own direction, the
// joints shared exactly.
std::vector<ChainElement> CutAt(const ChainElement &e, const std::vector<double> &at) {
    std::vector<double> t{0};
    t.insert(t.end(), at.begin(), at.end());
    t.push_back(1);
    std::vector<ChainElement> out;
    const double r = std::hypot(e.start.x - e.center.x, e.start.y - e.center.y);
    const double a0 = std::atan2(e.start.y - e.center.y, e.start.x - e.center.x);
    const double sweep =
        e.arc ? geo::length(PiecesOf({e}).front()) / r * (e.normal.z > 0 ? 1 : -1) : 0;
    for (std::size_t k = 0; k + 1 < t.size(); ++k) {
        if (!e.arc) {
            const auto point = [&](double u) {
                return Xyz{e.start.x + u * (e.end.x - e.start.x),
                           e.start.y + u * (e.end.y - e.start.y), 0};
            };
            out.push_back(Line(point(t[k]), point(t[k + 1])));
        } else {
            out.push_back(ArcOf(e.center, r, a0 + sweep * t[k], sweep * (t[k + 1] - t[k])));
        }
    }
    out.front().start = e.start;
    out.back().end = e.end;
    for (std::size_t k = 1; k < out.size(); ++k)
        out[k].start = out[k - 1].end;
    return out;
}

// The written contour's points, each piece in steps short enough that a chord stands for it.
std::vector<geo::Point3> Traced(const std::vector<geo::Piece> &result, std::vector<int> &pieceOf) {
    std::vector<geo::Point3> points;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const int steps = std::holds_alternative<geo::Arc>(result[i]) ? 48 : 1;
        for (int k = i == 0 ? 0 : 1; k <= steps; ++k) {
            points.push_back(geo::pointAt(result[i], static_cast<double>(k) / steps));
            pieceOf.push_back(static_cast<int>(i));
        }
    }
    return points;
}

double Cross(geo::Point3 o, geo::Point3 a, geo::Point3 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether chords ab and cd cross or touch, beyond a hair at their ends.
bool ChordsMeet(geo::Point3 a, geo::Point3 b, geo::Point3 c, geo::Point3 d) {
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    const double hair = 1e-9 * (1 + std::abs(a.x) + std::abs(a.y));
    return ((d1 > hair && d2 < -hair) || (d1 < -hair && d2 > hair)) &&
           ((d3 > hair && d4 < -hair) || (d3 < -hair && d4 > hair));
}

// What a machinist would reject in a written contour; empty where it is sound.
std::string Flaws(const std::vector<geo::Piece> &result, bool closed) {
    std::ostringstream out;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const bool last = i + 1 == result.size();
        if (last && !closed)
            break;
        const auto &next = result[last ? 0 : i + 1];
        if (geo::distance(geo::endPoint(result[i]), geo::startPoint(next)) > 1e-6)
            out << "a gap after element " << i + 1 << "; ";
        // A cusp: the contour heads nearly straight back where two elements join.
        const auto a = geo::endTangent(result[i]), b = geo::startTangent(next);
        if (a.x * b.x + a.y * b.y < -std::cos(rad(1)))
            out << "a cusp after element " << i + 1 << "; ";
    }
    std::vector<int> pieceOf;
    const auto p = Traced(result, pieceOf);
    const std::size_t n = p.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i + 2; j + 1 < n; ++j) {
            if (closed && i == 0 && j + 2 == n)
                continue;
            if (ChordsMeet(p[i], p[i + 1], p[j], p[j + 1])) {
                out << "crosses itself: element " << pieceOf[i + 1] + 1 << " and "
                    << pieceOf[j + 1] + 1 << "; ";
                return out.str();
            }
        }
    return out.str();
}

// As drawn, and mirrored, run the other way (its end corner made as a start corner), turned and
// moved far away.
std::vector<Variant> FewVariants() {
    const auto all = Variants();
    return {all[0], all[5]};
}

class OffsetReviewZ : public OffsetBesideProbe {};

// The case played in each placement, every written contour judged: what is wrong goes to
// `failures`; the outcomes, in the case's own frame, are returned in the placements' order.
std::vector<Outcome> Judged(OffsetBesideProbe &t, const Case &c,
                            std::vector<std::string> &failures) {
    std::vector<Outcome> out;
    for (const Variant &v : FewVariants()) {
        const Outcome o = t.play(c, v);
        if (o.finished) {
            const std::string flaws = Flaws(o.result, c.closed);
            if (!flaws.empty())
                failures.push_back(c.name + " / " + v.name + ": " + flaws);
        }
        out.push_back(o);
    }
    return out;
}

void Report(const std::vector<std::string> &failures, std::size_t tries) {
    std::ostringstream all;
    for (const auto &f : failures)
        all << "\n  " << f;
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << tries << all.str();
}

// The case with its stretch, the one element between two neighbours, cut at the fractions given.
Case InPieces(const Case &whole, const std::vector<double> &at) {
    Case cut = whole;
    cut.chain = {whole.chain[0]};
    for (const auto &piece : CutAt(whole.chain[1], at))
        cut.chain.push_back(piece);
    cut.chain.push_back(whole.chain[2]);
    cut.last = static_cast<int32_t>(cut.chain.size()) - 1;
    return cut;
}

// The same edge drawn whole and in pieces, played in each placement: the same contour written,
// or the same refusal given; what differs goes to `failures`.
void ExpectAlike(const Case &whole, const std::vector<Outcome> &a,
                 const std::vector<Outcome> &inPieces, std::vector<std::string> &failures,
                 std::size_t &tries) {
    for (std::size_t k = 0; k < a.size(); ++k) {
        ++tries;
        const std::string where = whole.name + " / " + FewVariants()[k].name;
        if (a[k].finished != inPieces[k].finished) {
            failures.push_back(where + ": whole " + Describe(a[k]) + ", in pieces " +
                               Describe(inPieces[k]));
        } else if (a[k].finished && Apart(a[k].result, inPieces[k].result) > 1e-5) {
            failures.push_back(where + ": written " +
                               Number(Apart(a[k].result, inPieces[k].result)) + " apart");
        } else if (!a[k].finished && Sideless(a[k].said) != Sideless(inPieces[k].said)) {
            failures.push_back(where + ": whole " + Describe(a[k]) + ", in pieces " +
                               Describe(inPieces[k]));
        }
    }
}

// The stretch's end: the element the chamfer's line meets is the same edge whether it is drawn
// whole or in pieces in line (an arc in pieces on its circle), so the same chamfer is written or
// the same refusal given. The chamfer is longer than the stretch, so the host cannot make it and
// the line from the vertex stands in.
TEST_F(OffsetReviewZ, ChamferLineAgainstAStretchInPiecesIsTheWholeOnes) {
    const ChainElement straight = Line({0, 0, 0}, {20, 0, 0});
    const ChainElement bowed = ArcOf({10, -10, 0}, std::sqrt(200.0), rad(135), rad(-90));
    const std::vector<std::pair<std::string, std::vector<double>>> cuts{
        {"three equal", {1.0 / 3, 2.0 / 3}},
        {"short last", {0.97}},
        {"four unequal", {0.4, 0.7, 0.9}}};
    std::vector<std::string> failures;
    std::size_t tries = 0;
    for (const auto *stretch : {&straight, &bowed})
        for (const double heading : {60.0, 120.0, -60.0, -120.0})
            for (const double angle : {30.0, 60.0, 135.0})
                for (const bool left : {true, false})
                    for (const bool lookAhead : {false, true})
                        for (const auto &[cutName, at] : cuts) {
                            const double h = rad(heading);
                            const Xyz end{20, 0, 0};
                            Case whole;
                            whole.name = std::string(stretch->arc ? "arc" : "line") + " heading " +
                                         Number(heading) + " angle " + Number(angle) +
                                         (left ? " left " : " right ") +
                                         (lookAhead ? "look ahead " : "") + cutName;
                            // Square to the stretch's start, whole or in pieces alike.
                            whole.chain = {
                                Line({0, -8, 0}, {0, 0, 0}), *stretch,
                                Line(end, {end.x + 8 * std::cos(h), 8 * std::sin(h), 0})};
                            whole.first = whole.last = 2;
                            whole.left = left;
                            whole.distance = 1;
                            whole.lookAhead = lookAhead;
                            whole.end = {olvek::eCornerChamferAngle, 25, angle};
                            const auto a = Judged(*this, whole, failures);
                            const auto inPieces = Judged(*this, InPieces(whole, at), failures);
                            ExpectAlike(whole, a, inPieces, failures, tries);
                        }
    Report(failures, tries);
}

// The unsigned angle, in degrees, between two headings.
double AngleBetween(const geo::Vec3 &a, const geo::Vec3 &b) {
    return std::atan2(std::abs(a.x * b.y - a.y * b.x), a.x * b.x + a.y * b.y) * 180 / kPi;
}

// A chamfer by angle at the end of an arc stretch, too long for the host to make, so that its line
// from the vertex meets the offset arc's circle, at every angle and so at grazes: what is written
// is sound, its line at the angle asked from an element it joins, and a refusal says something.
TEST_F(OffsetReviewZ, ChamferLineMeetingAnOffsetArcIsSoundAtEveryAngle) {
    std::vector<std::string> failures;
    std::size_t tries = 0;
    for (const double sweep : {-90.0, 90.0, -40.0, 40.0})
        for (const double heading : {70.0, 110.0, -70.0, -110.0, 160.0})
            for (const bool left : {true, false})
                for (double angle = 5; angle < 180; angle += 10) {
                    // The arc from (0,0) to (20,0), over the top where its sweep is clockwise.
                    const double half = rad(std::abs(sweep)) / 2;
                    const double r = 10 / std::sin(half);
                    const double below = 10 / std::tan(half);
                    const Xyz centre{10, sweep < 0 ? -below : below, 0};
                    const double a0 = std::atan2(-centre.y, -10.0);
                    Case c;
                    c.name = "sweep " + Number(sweep) + " heading " + Number(heading) +
                             (left ? " left" : " right") + " angle " + Number(angle);
                    const double h = rad(heading);
                    c.chain = {Line({-6, -6, 0}, {0, 0, 0}), ArcOf(centre, r, a0, rad(sweep)),
                               Line({20, 0, 0}, {20 + 8 * std::cos(h), 8 * std::sin(h), 0})};
                    c.first = c.last = 2;
                    c.left = left;
                    c.distance = 1.5;
                    c.end = {olvek::eCornerChamferAngle, 60, angle};
                    const auto outcomes = Judged(*this, c, failures);
                    for (std::size_t k = 0; k < outcomes.size(); ++k) {
                        ++tries;
                        const Outcome &o = outcomes[k];
                        const std::string where = c.name + " / " + FewVariants()[k].name;
                        if (!o.finished) {
                            if (o.said.empty())
                                failures.push_back(where + ": refused without a word");
                            continue;
                        }
                        // The chamfer: a segment off the part; the host's leaves the offset at
                        // the angle, the line from the vertex runs into the neighbour at it.
                        const auto part = PiecesOf(c.chain);
                        const auto &res = o.result;
                        for (std::size_t i = 0; i < res.size(); ++i) {
                            if (!std::holds_alternative<geo::Segment>(res[i]) ||
                                DistanceTo(part, geo::pointAt(res[i], 0.5)) < 1e-6)
                                continue;
                            const double into = i > 0 ? AngleBetween(geo::endTangent(res[i - 1]),
                                                                     geo::startTangent(res[i]))
                                                      : -1;
                            const double outOf = i + 1 < res.size()
                                                     ? AngleBetween(geo::endTangent(res[i]),
                                                                    geo::startTangent(res[i + 1]))
                                                     : -1;
                            if (std::abs(into - angle) > 1e-6 && std::abs(outOf - angle) > 1e-6)
                                failures.push_back(where + ": the chamfer turns " + Number(into) +
                                                   " from the offset and " + Number(outOf) +
                                                   " into the neighbour");
                        }
                    }
                }
    Report(failures, tries);
}

// Whether a refusal says that no element of the part but the chosen one can take the corner, that
// the one beyond the chosen one cannot either, or that none lies beyond it.
bool Says(const Outcome &o, const char *words) {
    return std::any_of(o.said.begin(), o.said.end(),
                       [&](const std::string &m) { return m.find(words) != std::string::npos; });
}
bool SaysNoOther(const Outcome &o) {
    return Says(o, "no other element");
}
bool SaysNextCannot(const Outcome &o) {
    return Says(o, "cannot take it either");
}
bool SaysNoneBeyond(const Outcome &o) {
    return Says(o, "no element lies beyond it");
}

// The part after the stretch (0,0)-(20,0) as a row of short elements, lines in line or arcs
// bending on, then a long element or nothing, or the chain closed round to the start. Each element
// of the part is picked in turn: what each refusal says of the others holds when they are picked,
// and what is written is sound.
TEST_F(OffsetReviewZ, RefusalsAlongARowSayTrueOfTheOtherElements) {
    struct Row {
        double piece, bend; // each piece's length (times the distance) and turn (degrees)
        int count;
    };
    const std::vector<Row> rows{{0.3, 0, 3},   {0.8, 0, 2},   {0.4, 25, 3},
                                {0.6, -30, 2}, {0.004, 0, 1}, {0.004, 40, 1}};
    enum class Tail { None, Long, Closed };
    const std::vector<CornerSpec> kinds{{olvek::eCornerTrim, 0, 0},
                                        {olvek::eCornerFillet, 1, 0},
                                        {olvek::eCornerFillet, 10, 0},
                                        {olvek::eCornerChamferAngle, 2, 45}};
    std::vector<std::string> failures;
    std::size_t tries = 0;
    for (const Row &row : rows)
        for (const double heading : {75.0, -100.0})
            for (const Tail tail : {Tail::None, Tail::Long, Tail::Closed})
                for (const double distance : {1.0, 3.0})
                    for (const bool left : {true, false})
                        for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
                            // Look Ahead with the longer distance only, to keep the table short.
                            const bool lookAhead = distance > 1;
                            Case c;
                            c.distance = distance;
                            c.left = left;
                            c.lookAhead = lookAhead;
                            c.closed = tail == Tail::Closed;
                            c.end = kinds[kind];
                            c.end.value1 *= distance;
                            std::ostringstream name;
                            name << "row " << row.count << "x" << row.piece << " bend " << row.bend
                                 << " heading " << heading << " tail " << static_cast<int>(tail)
                                 << " D " << distance << (left ? " left" : " right")
                                 << (lookAhead ? " look ahead" : "") << " kind " << kind;
                            c.name = name.str();
                            Xyz at{0, -8, 0};
                            c.chain.push_back(Line({-8, -8, 0}, at));
                            c.chain.push_back(Line(at, {0, 0, 0}));
                            c.chain.push_back(Line({0, 0, 0}, {20, 0, 0}));
                            c.first = c.last = 3;
                            at = {20, 0, 0};
                            double h = rad(heading);
                            for (int k = 0; k < row.count; ++k) {
                                const double step = row.piece * distance;
                                if (row.bend == 0) {
                                    const Xyz next{at.x + step * std::cos(h),
                                                   at.y + step * std::sin(h), 0};
                                    c.chain.push_back(Line(at, next));
                                    at = next;
                                    continue;
                                }
                                // An arc of that length turning by the bend, tangent on.
                                const double turn = rad(row.bend);
                                const double r = step / std::abs(turn);
                                const double side = turn > 0 ? 1 : -1;
                                const Xyz centre{at.x - side * r * std::sin(h),
                                                 at.y + side * r * std::cos(h), 0};
                                const double a0 = std::atan2(at.y - centre.y, at.x - centre.x);
                                c.chain.push_back(ArcOf(centre, r, a0, turn));
                                c.chain.back().start = at;
                                at = c.chain.back().end;
                                h += turn;
                            }
                            if (tail == Tail::Long) {
                                c.chain.push_back(Line(
                                    at, {at.x + 12 * std::cos(h), at.y + 12 * std::sin(h), 0}));
                            } else if (tail == Tail::Closed) {
                                // Round the far side of the row from the stretch.
                                const double y = heading > 0 ? 14 : -14;
                                c.chain.push_back(Line(at, {heading > 0 ? -8.0 : 28.0, y, 0}));
                                if (heading < 0)
                                    c.chain.push_back(Line({28, y, 0}, {-8, y, 0}));
                                c.chain.push_back(Line({-8, y, 0}, {-8, -8, 0}));
                            }
                            const int32_t after = static_cast<int32_t>(c.chain.size()) - 3;
                            std::vector<std::vector<Outcome>> picked;
                            for (int32_t k = 1; k <= after; ++k) {
                                Case p = c;
                                p.endElement = k;
                                p.name = c.name + " picked " + std::to_string(k);
                                picked.push_back(Judged(*this, p, failures));
                            }
                            for (std::size_t v = 0; v < picked.front().size(); ++v)
                                for (int32_t k = 1; k <= after; ++k) {
                                    ++tries;
                                    const Outcome &o = picked[k - 1][v];
                                    const std::string where = c.name + " picked " +
                                                              std::to_string(k) + " / " +
                                                              FewVariants()[v].name;
                                    if (o.finished || o.refusedAt != 2)
                                        continue;
                                    for (int32_t j = 1; j <= after; ++j)
                                        if (j != k && SaysNoOther(o) && picked[j - 1][v].finished)
                                            failures.push_back(where + ": " + Describe(o) +
                                                               ", but element " +
                                                               std::to_string(j) + " takes it");
                                    // Round a closed contour the part before the stretch lies
                                    // beyond the last element, and cannot take the end corner.
                                    if (SaysNextCannot(o) && k == after && !c.closed)
                                        failures.push_back(where + ": " + Describe(o) +
                                                           ", but there is no next");
                                    if (SaysNextCannot(o) && k < after && picked[k][v].finished)
                                        failures.push_back(where + ": " + Describe(o) +
                                                           ", but the next takes it");
                                    if (SaysNoneBeyond(o) && (k != after || c.closed))
                                        failures.push_back(where + ": " + Describe(o) +
                                                           ", but elements lie beyond");
                                }
                        }
    Report(failures, tries);
}

// A neighbour running into an arc stretch along its tangent, the offset outside the arc: the
// offset's circle meets the neighbour's line behind the vertex and ahead of it, as far each way.
// The arc drawn with a short piece at that end, on its circle, is the same edge and takes the same
// corner; so at either end, the arc turning either way, and a neighbour a little off the tangent,
// into the corner or out of it, whichever crossing the whole arc takes. `ahead`: the corner of the
// neighbour on the tangent is a trim, made at the crossing ahead.
void ExpectTangentNeighbourAlike(OffsetBesideProbe &t, const CornerSpec &corner, bool ahead) {
    std::vector<std::string> failures;
    std::size_t tries = 0;
    for (const double way : {1.0, -1.0}) // clockwise over the top, or counter-clockwise below
        for (const bool atEnd : {false, true})
            for (const double off : {0.0, 3.0, -3.0}) // degrees the neighbour turns out of it
                for (const double sweep : {90.0, 40.0})
                    for (const double distance : {1.0, 2.0})
                        for (const double piece : {0.03, 0.01}) {
                            // From (0,0) to (20,0), bowed away from the offset side.
                            const double half = rad(sweep) / 2;
                            const double r = 10 / std::sin(half);
                            const Xyz centre{10, -way * 10 / std::tan(half), 0};
                            const ChainElement arc =
                                ArcOf(centre, r, std::atan2(-centre.y, -10.0), -way * rad(sweep));
                            // The neighbour's heading: the arc's own at that end, turned so that
                            // the contour turns the arc's way there by `off` (an outside
                            // corner), or back the other way.
                            const double h = way * (atEnd ? -half - rad(off) : half + rad(off));
                            const Xyz u{std::cos(h), std::sin(h), 0};
                            Case whole;
                            whole.name = std::string(way > 0 ? "clockwise" : "counter-clockwise") +
                                         (atEnd ? " end" : " start") + " off " + Number(off) +
                                         " sweep " + Number(sweep) + " D " + Number(distance) +
                                         " piece " + Number(piece);
                            // The other neighbour along the chord, well away from the trim.
                            whole.chain = {atEnd ? Line({-8, 0, 0}, {0, 0, 0})
                                                 : Line({-8 * u.x, -8 * u.y, 0}, {0, 0, 0}),
                                           arc,
                                           atEnd ? Line({20, 0, 0}, {20 + 8 * u.x, 8 * u.y, 0})
                                                 : Line({20, 0, 0}, {28, 0, 0})};
                            whole.first = whole.last = 2;
                            whole.start = whole.end = corner;
                            whole.left = way > 0; // outside the arc
                            whole.distance = distance;
                            // Along the tangent, how far from the vertex the offset circle lies.
                            const double reach =
                                std::sqrt(std::pow(r + distance, 2) - std::pow(r, 2));
                            const geo::Point3 crossing =
                                atEnd ? geo::Point3{20 - reach * u.x, -reach * u.y, 0}
                                      : geo::Point3{reach * u.x, reach * u.y, 0};
                            const auto a = Judged(t, whole, failures);
                            const auto inPieces =
                                Judged(t, InPieces(whole, {atEnd ? 1 - piece : piece}), failures);
                            ExpectAlike(whole, a, inPieces, failures, tries);
                            for (std::size_t k = 0; k < a.size() && ahead && off == 0; ++k) {
                                if (!a[k].finished) {
                                    failures.push_back(whole.name + " / " + FewVariants()[k].name +
                                                       ": " + Describe(a[k]));
                                    continue;
                                }
                                const geo::Point3 trim = atEnd ? geo::startPoint(a[k].result.back())
                                                               : geo::endPoint(a[k].result.front());
                                if (geo::distance(trim, crossing) > 1e-6)
                                    failures.push_back(whole.name + " / " + FewVariants()[k].name +
                                                       ": the trim lies at (" + Number(trim.x) +
                                                       ", " + Number(trim.y) +
                                                       "), not ahead of the vertex");
                            }
                        }
    Report(failures, tries);
}

// The trim is made ahead: the neighbour kept whole and carried on inside the offset's band to the
// circle, everything it adds within the distance of the stretch; behind, most of the neighbour,
// which was not picked, would give way to the offset circle carried back over it.
TEST_F(OffsetReviewZ, TrimOfATangentNeighbourIsTheSameWithTheArcInPieces) {
    ExpectTangentNeighbourAlike(*this, {}, true);
}

TEST_F(OffsetReviewZ, FilletOfATangentNeighbourIsTheSameWithTheArcInPieces) {
    ExpectTangentNeighbourAlike(*this, {olvek::eCornerFillet, 0.5, 0}, false);
}

} // namespace
} // namespace offset_test::beside_probe
