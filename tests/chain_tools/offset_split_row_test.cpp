// A neighbour cut into a row of pieces shorter than the distance, in line with each other, is the
// same edge to a machinist: the corner made with the row is the one made with the whole element,
// refused where that one is. Rows that begin or end the chain, of lines and of arcs, inner and
// outer corners, every corner kind, Look Ahead on and off.
#include "tests/chain_tools/offset_beside_probe.h"

namespace offset_test::beside_probe {
namespace {

double LengthOf(const ChainElement &e) {
    if (!e.arc)
        return std::hypot(e.end.x - e.start.x, e.end.y - e.start.y);
    return geo::length(PiecesOf({e}).front());
}

// The element cut into n pieces of equal length, in its own direction.
std::vector<ChainElement> Cut(const ChainElement &e, int n) {
    std::vector<ChainElement> out;
    if (!e.arc) {
        for (int k = 0; k < n; ++k) {
            const double t0 = static_cast<double>(k) / n, t1 = static_cast<double>(k + 1) / n;
            out.push_back(Line(
                {e.start.x + t0 * (e.end.x - e.start.x), e.start.y + t0 * (e.end.y - e.start.y), 0},
                {e.start.x + t1 * (e.end.x - e.start.x), e.start.y + t1 * (e.end.y - e.start.y),
                 0}));
        }
        return out;
    }
    const double r = std::hypot(e.start.x - e.center.x, e.start.y - e.center.y);
    const double a0 = std::atan2(e.start.y - e.center.y, e.start.x - e.center.x);
    const double sweep = geo::length(PiecesOf({e}).front()) / r * (e.normal.z > 0 ? 1 : -1);
    for (int k = 0; k < n; ++k)
        out.push_back(ArcOf(e.center, r, a0 + sweep * k / n, sweep / n));
    // The joints exactly shared.
    out.front().start = e.start;
    out.back().end = e.end;
    for (int k = 1; k < n; ++k)
        out[static_cast<std::size_t>(k)].start = out[static_cast<std::size_t>(k - 1)].end;
    return out;
}

// A neighbour before the stretch (0,0)-(20,0) and after it, each a line or an arc; the stretch's
// last element and the wall after it make the end corner.
struct Shape {
    std::string name;
    ChainElement before, after;
    double distance = 1;
    bool left = true;
};

// The neighbour arriving at the origin heading at `heading` degrees, `length` long; an arc where
// `bow` is not 0 (its sweep in degrees, counter-clockwise where positive).
ChainElement Arriving(double heading, double length, double bow) {
    const double h = rad(heading);
    if (bow == 0)
        return Line({-length * std::cos(h), -length * std::sin(h), 0}, {0, 0, 0});
    const double sweep = rad(bow), r = length / std::abs(sweep);
    // The tangent at the end is the heading: the centre lies to the left of it for a
    // counter-clockwise arc.
    const double side = sweep > 0 ? 1 : -1;
    const Xyz centre{-side * r * std::sin(h), side * r * std::cos(h), 0};
    const double aEnd = std::atan2(-centre.y, -centre.x);
    return ArcOf(centre, r, aEnd - sweep, sweep);
}

// The wall after the stretch's end at (20,0), leaving at `heading` degrees.
ChainElement Leaving(double heading, double length, double bow) {
    ChainElement e = Arriving(heading + 180, length, -bow);
    // Run the other way and moved to the stretch's end.
    ChainElement out = Reversed(e);
    for (Xyz *p : {&out.start, &out.end, &out.center})
        p->x += 20;
    return out;
}

struct Split {
    Case whole, cut;
};

Split Build(const Shape &s, int cutBefore, int cutAfter, const CornerSpec &start,
            const CornerSpec &end, bool lookAhead) {
    Split out;
    for (Case *c : {&out.whole, &out.cut}) {
        c->distance = s.distance;
        c->left = s.left;
        c->lookAhead = lookAhead;
        c->start = start;
        c->end = end;
    }
    out.whole.name = s.name;
    out.whole.chain = {s.before, Line({0, 0, 0}, {20, 0, 0}), s.after};
    out.whole.first = out.whole.last = 2;
    out.cut.name = s.name + " cut " + std::to_string(cutBefore) + "/" + std::to_string(cutAfter);
    auto add = [&](const ChainElement &e, int n) {
        for (const auto &piece : n > 1 ? Cut(e, n) : std::vector<ChainElement>{e})
            out.cut.chain.push_back(piece);
    };
    add(s.before, cutBefore);
    out.cut.first = out.cut.last = static_cast<int32_t>(out.cut.chain.size()) + 1;
    out.cut.chain.push_back(Line({0, 0, 0}, {20, 0, 0}));
    add(s.after, cutAfter);
    return out;
}

std::string Spec(const CornerSpec &c) {
    static const char *names[] = {"", "trim", "fillet", "chamfer angle", "chamfer lengths"};
    return std::string(names[c.mode]) +
           (c.mode == olvek::eCornerTrim ? "" : " " + Number(c.value1) + " " + Number(c.value2));
}

class OffsetSplitRow : public OffsetBesideProbe {
public:
    // Plays the whole and the cut neighbour in the variants; counts what differs.
    void compare(const Split &split, const std::vector<Variant> &variants,
                 std::vector<std::string> &faults, int &written) {
        for (const Variant &v : variants) {
            SCOPED_TRACE(split.cut.name + ", " + v.name);
            const Outcome whole = play(split.whole, v);
            const Outcome cut = play(split.cut, v);
            std::ostringstream what;
            what << split.cut.name << " D " << split.cut.distance
                 << (split.cut.lookAhead ? " look ahead" : "") << " start " << Spec(split.cut.start)
                 << " end " << Spec(split.cut.end) << " [" << v.name << "]: whole "
                 << Describe(whole) << " / cut " << Describe(cut);
            if (std::getenv("SPLIT_ROW_DUMP")) {
                for (const Case *c : {&split.whole, &split.cut}) {
                    std::cout << (c == &split.whole ? "whole" : "cut") << " chain:\n";
                    for (const auto &e : c->chain)
                        std::cout << "  " << (e.arc ? "arc " : "line ") << Number(e.start.x) << ","
                                  << Number(e.start.y) << " -> " << Number(e.end.x) << ","
                                  << Number(e.end.y) << " c " << Number(e.center.x) << ","
                                  << Number(e.center.y) << " n " << e.normal.z << "\n";
                }
                for (const Outcome *o : {&whole, &cut}) {
                    std::cout << (o == &whole ? "whole" : "cut") << " result:\n";
                    for (const auto &piece : o->result)
                        std::cout << "  " << (piece.index() ? "arc " : "line ")
                                  << Number(geo::startPoint(piece).x) << ","
                                  << Number(geo::startPoint(piece).y) << " -> "
                                  << Number(geo::endPoint(piece).x) << ","
                                  << Number(geo::endPoint(piece).y) << "\n";
                }
            }
            if (std::getenv("SPLIT_ROW_DUMP"))
                std::cout << what.str() << "\n";
            if (cut.finished) {
                ++written;
                ExpectOneRun(cut.result, split.cut.closed);
            }
            if (whole.finished != cut.finished) {
                faults.push_back(what.str());
                continue;
            }
            if (whole.finished) {
                const double apart = Apart(whole.result, cut.result);
                if (apart > 1e-5)
                    faults.push_back(what.str() + " apart " + Number(apart));
            }
        }
    }
};

// The corners asked for, scaled by the distance.
std::vector<CornerSpec> Corners(double d) {
    return {{olvek::eCornerTrim, 0, 0},
            {olvek::eCornerFillet, 0.4 * d, 0},
            {olvek::eCornerFillet, 2 * d, 0},
            {olvek::eCornerChamferDistance, 0.6 * d, 0.3 * d},
            {olvek::eCornerChamferDistance, 0.3 * d, 0.6 * d},
            {olvek::eCornerChamferAngle, 0.5 * d, 40}};
}

// Whether two elements of the chain, not joined end to start, meet.
bool CrossesItself(const std::vector<ChainElement> &chain) {
    const auto pieces = PiecesOf(chain);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 2; j < pieces.size(); ++j)
            if (!geo::intersect(pieces[i], pieces[j]).empty())
                return true;
    return false;
}

// A fillet or chamfer at an inner corner reaches along the wall past the piece the trim crosses:
// its tangent point or far end lies two or three pieces on.
TEST_F(OffsetSplitRow, AFilletOrChamferReachesAlongTheRowPastTheTrimsPiece) {
    struct Row {
        const char *name;
        double heading, length, bow;
        int pieces;
        CornerSpec corner;
    };
    const CornerSpec trim{olvek::eCornerTrim, 0, 0};
    // D 1, offset left: a wall at 120 degrees crosses the offset 1.155 along, at 90 degrees 1
    // along; a fillet R leaves it R / tan(half the 60 or 90 degrees between) farther on.
    const Row rows[] = {
        {"wall at 120, fillet 1 (tangent 2.89 along, piece 4 of 0.8)",
         120,
         4,
         0,
         5,
         {olvek::eCornerFillet, 1, 0}},
        {"wall at 90, fillet 1.5 (tangent 2.5 along, piece 4 of 0.75)",
         90,
         3,
         0,
         4,
         {olvek::eCornerFillet, 1.5, 0}},
        {"wall at 120, chamfer 2 along it (3.15 along, piece 4 of 0.8)",
         120,
         4,
         0,
         5,
         {olvek::eCornerChamferDistance, 0.5, 2}},
        {"wall at 90, chamfer at 45 degrees, 0.5 (piece 3 of 0.6)",
         90,
         3,
         0,
         5,
         {olvek::eCornerChamferAngle, 0.5, 45}},
        // Crossed 1.05 along, the fillet's tangent point 1.9 along: piece 5 of 0.44.
        {"wall bowed at 100, fillet 0.5", 100, 3.5, 40, 8, {olvek::eCornerFillet, 0.5, 0}},
        {"wall bowed back at 130, fillet 0.8", 130, 3.5, -40, 6, {olvek::eCornerFillet, 0.8, 0}},
    };
    std::vector<std::string> faults;
    int written = 0;
    for (const Row &row : rows) {
        Shape s;
        s.name = row.name;
        s.before = Arriving(-90, 5, 0);
        s.after = Leaving(row.heading, row.length, row.bow);
        for (const bool lookAhead : {false, true}) {
            const std::size_t before = faults.size();
            const int writtenBefore = written;
            compare(Build(s, 1, row.pieces, trim, row.corner, lookAhead), Variants(), faults,
                    written);
            // The whole wall takes the corner: a sound one, which the row must give as well.
            EXPECT_EQ(faults.size(), before) << row.name;
            EXPECT_EQ(written - writtenBefore, static_cast<int>(Variants().size()))
                << row.name << (lookAhead ? ", look ahead" : "");
        }
    }
    for (const auto &f : faults)
        std::cout << f << "\n";
}

TEST_F(OffsetSplitRow, ARowInLineIsTheElementItWasCutFrom) {
    std::mt19937 random(89018);
    const double distances[] = {0.2, 1, 3, 8};
    const double headings[] = {-150, -120, -90, -60, -30, -12, 12, 30, 60, 90, 120, 150};
    std::uniform_int_distribution<int> pickDistance(0, 3), pickHeading(0, 11), pickCut(2, 7),
        pickCorner(0, 5), coin(0, 1), pickBow(0, 2);
    std::uniform_real_distribution<double> rowLength(0.5, 3.5);
    const std::vector<Variant> all = Variants();
    std::vector<std::string> faults;
    int written = 0;
    const int runs = std::getenv("SPLIT_ROW_RUNS") ? std::atoi(std::getenv("SPLIT_ROW_RUNS")) : 400;
    for (int run = 0; run < runs; ++run) {
        const double d = distances[pickDistance(random)];
        const double bows[] = {0, 40, -40};
        Shape s;
        // The row runs from under the distance to a few times it: the part may end before the
        // row has run the distance.
        const double lengthBefore = rowLength(random) * d, lengthAfter = rowLength(random) * d;
        const double hb = headings[pickHeading(random)], ha = headings[pickHeading(random)];
        const double bb = bows[pickBow(random)], ba = bows[pickBow(random)];
        s.before = Arriving(hb, lengthBefore, bb);
        s.after = Leaving(ha, lengthAfter, ba);
        s.distance = d;
        s.left = coin(random) == 1;
        s.name = "run " + std::to_string(run) + ": in " + Number(hb) + " bow " + Number(bb) +
                 " len " + Number(lengthBefore) + ", out " + Number(ha) + " bow " + Number(ba) +
                 " len " + Number(lengthAfter) + (s.left ? " left" : " right");
        // Every piece shorter than the distance.
        const auto pieces = [&](double length) {
            return std::max(pickCut(random), static_cast<int>(std::floor(length / d)) + 1);
        };
        const int cutBefore = pieces(LengthOf(s.before)), cutAfter = pieces(LengthOf(s.after));
        const auto corners = Corners(d);
        const CornerSpec start = corners[static_cast<std::size_t>(pickCorner(random))];
        const CornerSpec end = corners[static_cast<std::size_t>(pickCorner(random))];
        const bool lookAhead = coin(random) == 1;
        const Variant &v = all[static_cast<std::size_t>(run) % all.size()];
        const Split split = Build(s, cutBefore, cutAfter, start, end, lookAhead);
        if (CrossesItself(split.whole.chain))
            continue;
        if (const char *only = std::getenv("SPLIT_ROW_ONLY"); only && std::atoi(only) != run)
            continue;
        compare(split, {v}, faults, written);
    }
    for (const auto &f : faults)
        std::cout << f << "\n";
    std::cout << written << " cut rows written, " << faults.size() << " differ\n";
    EXPECT_TRUE(faults.empty());
}

// Each element of a row after the stretch picked in turn with "change endelement" (before it, run
// the other way): a refusal that says no other element can take the corner holds only where none
// does, one that says none lies beyond only for the part's outermost element.
// A closed part whose sides beside the stretch are cut into rows, the rest of the part split
// round the closing point between the corners' two sides: the same corners as with whole sides.
TEST_F(OffsetSplitRow, AClosedPartsSidesCutIntoRows) {
    std::vector<std::string> faults;
    int written = 0;
    const double slants[][2] = {{0, 0}, {-6, 4}, {5, -7}, {-3, -3}};
    for (const auto &slant : slants)
        for (const double d : {0.5, 1.5, 3.0})
            for (const CornerSpec &corner : Corners(d))
                for (const bool left : {true, false}) {
                    // The stretch runs along the bottom; its offset left lies inside the part.
                    const ChainElement rightSide = Line({20, 0, 0}, {20 + slant[0], 10, 0});
                    const ChainElement top = Line({20 + slant[0], 10, 0}, {slant[1], 10, 0});
                    const ChainElement leftSide = Line({slant[1], 10, 0}, {0, 0, 0});
                    // Each piece shorter than the distance: the sides are under 13 long.
                    const int cut = static_cast<int>(std::ceil(13 / (0.8 * d)));
                    Split split;
                    for (Case *c : {&split.whole, &split.cut}) {
                        c->distance = d;
                        c->left = left;
                        c->closed = true;
                        c->start = c->end = corner;
                        c->first = c->last = 1;
                    }
                    split.whole.name = "closed, slants " + Number(slant[0]) + " " +
                                       Number(slant[1]) + (left ? " left" : " right");
                    split.whole.chain = {Line({0, 0, 0}, {20, 0, 0}), rightSide, top, leftSide};
                    split.cut.name = split.whole.name + " cut";
                    split.cut.chain = {Line({0, 0, 0}, {20, 0, 0})};
                    for (const auto &e : Cut(rightSide, cut))
                        split.cut.chain.push_back(e);
                    split.cut.chain.push_back(top);
                    for (const auto &e : Cut(leftSide, cut))
                        split.cut.chain.push_back(e);
                    compare(split, {Variants()[static_cast<std::size_t>(written) % 8]}, faults,
                            written);
                }
    for (const auto &f : faults)
        std::cout << f << "\n";
    std::cout << written << " cut rows written\n";
    EXPECT_TRUE(faults.empty());
}

// Claims a refusal makes about the other elements of the part.
struct Claims {
    int noOther = 0, noneBeyond = 0, written = 0;
};

// The row after the stretch (0,0)-(20,0), whose neighbour before it falls onto its start, each of
// its elements picked in turn for the end corner; a refusal that says no other element can take
// the corner holds only where none does, one that says none lies beyond only for the outermost.
void PickEach(OffsetSplitRow &t, const std::vector<ChainElement> &row, double d, int16_t mode,
              const Variant &v, const std::string &name, Claims &claims) {
    std::vector<ChainElement> chain{Line({0, 5, 0}, {0, 0, 0}), Line({0, 0, 0}, {20, 0, 0})};
    chain.insert(chain.end(), row.begin(), row.end());
    const int m = static_cast<int>(row.size());
    std::vector<Outcome> picked;
    for (int k = 1; k <= m; ++k) {
        Case c;
        c.name = name + " pick " + std::to_string(k);
        c.chain = chain;
        c.first = c.last = 2;
        c.distance = d;
        c.end = {mode, 0.5 * d, 0};
        c.endElement = k;
        SCOPED_TRACE(c.name + ", " + v.name);
        picked.push_back(t.play(c, v));
        if (std::getenv("SPLIT_ROW_DUMP")) {
            std::cout << c.name << " D " << d << " mode " << mode << ": " << Describe(picked.back())
                      << "\n";
            if (k == 1)
                for (const auto &e : chain)
                    std::cout << "  " << (e.arc ? "arc " : "line ") << Number(e.start.x) << ","
                              << Number(e.start.y) << " -> " << Number(e.end.x) << ","
                              << Number(e.end.y) << " c " << Number(e.center.x) << ","
                              << Number(e.center.y) << " n " << e.normal.z << "\n";
        }
        if (picked.back().finished) {
            ++claims.written;
            ExpectOneRun(picked.back().result);
        }
    }
    for (int k = 1; k <= m; ++k) {
        const Outcome &o = picked[static_cast<std::size_t>(k - 1)];
        const std::string said = o.said.empty() ? "" : o.said.back();
        SCOPED_TRACE(name + " pick " + std::to_string(k) + " of " + std::to_string(m) + ", " +
                     v.name + ": " + said);
        if (said.find("no other element") != std::string::npos) {
            ++claims.noOther;
            for (const Outcome &other : picked)
                EXPECT_FALSE(other.finished) << "another element takes the corner";
        }
        if (said.find("no element lies beyond") != std::string::npos) {
            ++claims.noneBeyond;
            EXPECT_EQ(k, m) << "an element lies beyond";
        }
    }
}

TEST_F(OffsetSplitRow, ARefusalNamesOnlyElementsThatExist) {
    std::mt19937 random(89019);
    std::uniform_real_distribution<double> unit(0, 1);
    const double distances[] = {0.2, 1, 3, 8};
    const std::vector<Variant> all = Variants();
    Claims claims;
    const int runs = std::getenv("SPLIT_ROW_RUNS") ? std::atoi(std::getenv("SPLIT_ROW_RUNS")) : 40;
    for (int run = 0; run < runs; ++run) {
        const double d = distances[run % 4];
        const int m = 2 + static_cast<int>(unit(random) * 6);
        // A row heading towards the offset's side or away from it, turning as it goes.
        double heading = unit(random) < 0.5 ? 90 + 80 * unit(random) : -10 - 160 * unit(random);
        std::vector<ChainElement> row;
        Xyz at{20, 0, 0};
        for (int k = 0; k < m; ++k) {
            const bool last = k == m - 1 && unit(random) < 0.4;
            const double length = (last ? 1.5 + 2.5 * unit(random) : 0.2 + 0.7 * unit(random)) * d;
            const double bow = unit(random) < 0.3 ? 60 * unit(random) - 30 : 0;
            ChainElement e = Arriving(heading, length, bow);
            const Xyz shift{at.x - e.end.x, at.y - e.end.y, 0};
            e = Reversed(e);
            // Moved to end at `at`, then turned half round about it: it leaves `at` heading on.
            for (Xyz *p : {&e.start, &e.end, &e.center}) {
                p->x = 2 * at.x - (p->x + shift.x);
                p->y = 2 * at.y - (p->y + shift.y);
            }
            row.push_back(e);
            at = e.end;
            heading += 80 * unit(random) - 40;
        }
        std::vector<ChainElement> whole{Line({0, 0, 0}, {20, 0, 0})};
        whole.insert(whole.end(), row.begin(), row.end());
        if (CrossesItself(whole))
            continue;
        const int16_t mode = unit(random) < 0.6 ? olvek::eCornerTrim : olvek::eCornerFillet;
        const Variant &v = all[static_cast<std::size_t>(
            std::getenv("SPLIT_ROW_VARIANT") ? std::atoi(std::getenv("SPLIT_ROW_VARIANT"))
                                             : run % static_cast<int>(all.size()))];
        if (const char *only = std::getenv("SPLIT_ROW_ONLY"); only && std::atoi(only) != run)
            continue;
        PickEach(*this, row, d, mode, v, "run " + std::to_string(run), claims);
    }
    std::cout << claims.noOther << " say no other element can, " << claims.noneBeyond
              << " none lies beyond; " << claims.written << " corners written\n";
    EXPECT_GT(claims.noOther, 0);
    EXPECT_GT(claims.noneBeyond, 0);
}

// A short row whose trim crosses the offset twice, each element picked: the written contour never
// crosses itself (trimmed at the first crossing, the kept row would cross the offset again). And
// where the part ends within the distance of the row's second element, though the row from the
// first has run it: the walk from the first element says no other element can take the corner
// only where none does when picked.
TEST_F(OffsetSplitRow, ARowCrossingTheOffsetTwiceOrEndingShort) {
    const auto line = [](double x0, double y0, double x1, double y1) {
        return Line({x0, y0, 0}, {x1, y1, 0});
    };
    const std::vector<ChainElement> twice{
        line(20, 0, 19.8083045388, 0.617727421694),
        line(19.8083045388, 0.617727421694, 19.6104873264, 0.868182421288),
        line(19.6104873264, 0.868182421288, 19.1184252953, 1.2245935286),
        hostsim::arc({18.6316856887, -1.49549919163, 0}, {19.1184252953, 1.2245935286, 0},
                     {18.2813868315, 1.24550620092, 0}),
        line(18.2813868315, 1.24550620092, 17.4179983963, 1.03986267174),
        line(17.4179983963, 1.03986267174, 17.2061407688, 0.804670195269),
        line(17.2061407688, 0.804670195269, 16.9890031074, 0.723682660147)};
    const std::vector<ChainElement> endingShort{
        line(20, 0, 19.3591853732, 0.51546880822),
        line(19.3591853732, 0.51546880822, 18.5018842556, 0.844863907125),
        hostsim::arc({18.0763951221, 4.98610251869, 0}, {18.5018842556, 0.844863907125, 0},
                     {16.5333476367, 1.11959211543, 0}, {0, 0, -1})};
    Claims claims;
    for (const Variant &v : Variants()) {
        PickEach(*this, twice, 1, olvek::eCornerTrim, v, "crossing twice", claims);
        PickEach(*this, endingShort, 3, olvek::eCornerTrim, v, "ending short", claims);
    }
}

// Rows beside the stretch (0,0)-(20,0), offset 1 to the left, that rise over the offset's line
// y = 1 and come back under it, every piece shorter than the distance: trimmed where the row
// leaves that line for good, the contour is the part and the offset alone, never crossing itself,
// and keeps the offset from the wall at x = 0 to that crossing. After the stretch and, run the
// other way, before it; lines, arcs, and a closed part whose side comes back over the line.
TEST_F(OffsetSplitRow, ARowComingBackOverTheOffsetIsTrimmedWhereItLeavesIt) {
    struct Row {
        const char *name;
        std::vector<ChainElement> chain;
        bool closed;
        double along; // where the row leaves y = 1 for good: the offset runs from x = 0 to there
    };
    // Where the segment a-b crosses y = 1.
    const auto crossing = [](Xyz p, Xyz q) { return p.x + (q.x - p.x) * (1 - p.y) / (q.y - p.y); };
    const std::vector<Xyz> lines{{20, 0, 0},   {19.6, 0.5, 0}, {19.2, 1.3, 0}, {18.6, 1.5, 0},
                                 {18, 1.3, 0}, {17.6, 0.6, 0}, {17.2, 0.4, 0}};
    std::vector<ChainElement> lineRow{Line({0, 5, 0}, {0, 0, 0}), Line({0, 0, 0}, {20, 0, 0})};
    for (const auto &e : Polyline(lines))
        lineRow.push_back(e);
    // The circle about (18,-1) through (20,0) and (16,0), radius root 5: it crosses y = 1 at
    // x = 19 and x = 17; cut into six pieces of 0.83.
    const double r = std::sqrt(5.0), from = std::atan2(1.0, 2.0);
    std::vector<ChainElement> arcRow{Line({0, 5, 0}, {0, 0, 0}), Line({0, 0, 0}, {20, 0, 0})};
    for (const auto &e : Cut(ArcOf({18, -1, 0}, r, from, kPi - 2 * from), 6))
        arcRow.push_back(e);
    // Closed: the row's last element goes on up to the top, crossing y = 1 at x = 17.2 last. The
    // top and the wall are drawn in three each, so that the part after the stretch holds the row
    // and that element: the part round the closing point is shared between the two corners.
    std::vector<Xyz> around = lines;
    around.insert(
        around.end(),
        {{17.2, 6, 0}, {11.5, 6, 0}, {5.7, 6, 0}, {0, 6, 0}, {0, 4, 0}, {0, 2, 0}, {0, 0, 0}});
    std::vector<ChainElement> closed{Line({0, 0, 0}, {20, 0, 0})};
    for (const auto &e : Polyline(around))
        closed.push_back(e);
    const Row rows[] = {{"lines", lineRow, false, crossing(lines[4], lines[5])},
                        {"arcs", arcRow, false, 17},
                        {"closed", closed, true, 17.2}};
    for (const Row &row : rows) {
        Case c;
        c.name = row.name;
        c.chain = row.chain;
        c.closed = row.closed;
        c.first = c.last = row.closed ? 1 : 2;
        c.along = row.along;
        for (const Variant &v : Variants()) {
            SCOPED_TRACE(c.name + ", " + v.name);
            const Outcome o = play(c, v);
            ASSERT_TRUE(o.finished) << Describe(o);
            ExpectOneRun(o.result, c.closed);
            const Judged j = Judge(c, o.result);
            // Off the part, only the offset: at the distance from the stretch.
            EXPECT_LE(j.farthest, c.distance + 1e-6);
            EXPECT_GE(j.nearest, c.distance - 1e-6);
            EXPECT_NEAR(j.along, c.along, 1e-2);
        }
    }
}

// The part after the stretch (0,0)-(20,0) crosses the offset's line y = 1, runs back above it and
// crosses it again, each element longer than the distance: the part kept from the neighbour
// crosses the offset again, so the corner gives way on to the element at the second crossing,
// and makes what picking that one makes. Run the other way, the same before the stretch.
TEST_F(OffsetSplitRow, APartCrossingTheOffsetAgainGivesWayToTheElementAtTheCrossing) {
    Case c;
    c.name = "long elements crossing y = 1 at x = 19.5 and 14.57";
    c.chain = Polyline({{0, 5, 0}, {0, 0, 0}, {20, 0, 0}, {19, 2, 0}, {15, 2.5, 0}, {14, -1, 0}});
    c.first = c.last = 2;
    for (const Variant &v : Variants()) {
        SCOPED_TRACE(v.name);
        c.endElement = 0;
        const Outcome walked = play(c, v);
        c.endElement = 3;
        const Outcome picked = play(c, v);
        ASSERT_TRUE(picked.finished) << Describe(picked);
        ExpectOneRun(picked.result);
        ASSERT_TRUE(walked.finished) << Describe(walked);
        EXPECT_TRUE(SameShape(walked.result, picked.result, 1e-6));
    }
}

// A chamfer whose long leg runs along the cut row past the trim's piece, over pieces it gives up,
// and a chamfer by angle the host cannot make, whose line leaves the whole element's end at the
// stretch, not the end of the piece taking the corner: as with the whole.
TEST_F(OffsetSplitRow, ChamfersAlongACutRowAsAlongTheWhole) {
    struct Row {
        Shape shape;
        int cutBefore, cutAfter;
        CornerSpec start, end;
    };
    const Row rows[] = {
        {{"long leg along an arc row", Arriving(-60, 2.97513, -40), Leaving(120, 2.90119, -40), 1,
          true},
         4,
         6,
         {olvek::eCornerChamferDistance, 0.2, 1.5},
         {olvek::eCornerChamferDistance, 0.2, 1.5}},
        {{"chamfer by angle into an inner corner", Arriving(30, 0.662094, 0),
          Leaving(-90, 0.529809, -40), 0.2, false},
         4,
         6,
         {olvek::eCornerChamferAngle, 0.1, 45},
         {olvek::eCornerTrim, 0, 0}},
        // Chamfers by angle past square into inner corners, at either end, of line and arc rows.
        {{"chamfer by angle at 120 from a line row", Arriving(30, 3, 0), Leaving(-90, 3, 0), 0.5,
          false},
         8,
         1,
         {olvek::eCornerChamferAngle, 0.5, 120},
         {olvek::eCornerTrim, 0, 0}},
        {{"chamfer by angle at 150 at both ends of line rows", Arriving(60, 3, 0),
          Leaving(-120, 3, 0), 1, false},
         8,
         8,
         {olvek::eCornerChamferAngle, 0.8, 150},
         {olvek::eCornerChamferAngle, 0.8, 150}},
        {{"chamfer by angle at 120 at both ends of arc rows", Arriving(60, 3, 40),
          Leaving(-120, 3, -40), 1, false},
         8,
         8,
         {olvek::eCornerChamferAngle, 0.8, 120},
         {olvek::eCornerChamferAngle, 0.8, 120}},
        {{"chamfer by angle at 100 at both ends of line rows, offset left", Arriving(-30, 3, 0),
          Leaving(30, 3, 0), 0.5, true},
         8,
         8,
         {olvek::eCornerChamferAngle, 1, 100},
         {olvek::eCornerChamferAngle, 1, 100}},
    };
    std::vector<std::string> faults;
    int written = 0;
    for (const Row &row : rows)
        compare(Build(row.shape, row.cutBefore, row.cutAfter, row.start, row.end, false),
                Variants(), faults, written);
    for (const auto &f : faults)
        std::cout << f << "\n";
    EXPECT_TRUE(faults.empty());
    // The whole element takes each corner: a sound one, which the row must give as well.
    EXPECT_EQ(written, static_cast<int>(std::size(rows) * Variants().size()));
}

} // namespace
} // namespace offset_test::beside_probe
