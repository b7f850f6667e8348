// A seeded table of generated turned parts played on every layout, judged by what any turned part
// must give: each surface in a feature, no feature over both end faces, the same features wherever
// the part is drawn and whatever noise its corners carry, and the reversed spindle's features the
// mirror of the main layout's.
#include "tests/turning/turning_test_fixture.h"

#include "host_sim/document_data.h"
#include "tests/support/lathe_machine.h"
#include "turning/turning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <utility>

using namespace korven;
using hostsim::Xyz;
using turntest::Corner;
using turntest::cornersOf;
using turntest::Feature;

namespace {

// A part drawn clockwise from the foot of its left face, from X -length to 0.
struct Part {
    std::string name;
    std::vector<Xyz> corners;
    // Set by generate to the X extent before the corners are shifted, so the corners run from
    // -length to 0 and the left end face lies at X -length.
    double length = 0;
};

// Draws on a grid of 0.5 from the generator's raw output, which the standard fixes (the library's
// distributions it does not).
class Draw {
public:
    explicit Draw(uint32_t seed) : rng_(seed) {}
    // n must be positive, since it is used as a divisor; the result lies in 0 to n - 1.
    int below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    // Rounds from up to the next half, then draws a whole number of halves up to to. For example
    // halves(8, 25) gives 8 + 0.5 * below(35), so 8 to 25; halves(0.5, 1) gives 0.5 or 1. When to
    // is below the rounded from, below(1) returns 0 and the result is that rounded from.
    double halves(double from, double to) {
        const double first = std::ceil(from * 2) / 2;
        return first + 0.5 * below(int((to - first) * 2) + 1);
    }

private:
    std::mt19937 rng_;
};

// The outside as zones of one radius from left to right, joined by shoulders or tapers.
struct Zone {
    double from, to, radius;
    // Outsideof adds to these as it places end chamfers, tapers, shoulder chamfers and feet, so
    // room() is what stays free for later cuts and for a groove.
    double usedLeft = 0, usedRight = 0; // lengths taken by what is cut at its ends
    double room() const { return to - from - usedLeft - usedRight; }
};

// generate picks the shape by index % 8, so the enumerators must stay in this order and match
// kShapeNames one for one; Bore and kBoreNames must match the same way.
enum Shape { Sleeve, CollarRight, CollarLeft, CollarMiddle, StepsUp, StepsDown, Taper, Random };
const char *const kShapeNames[] = {"Sleeve",  "CollarRight", "CollarLeft", "CollarMiddle",
                                   "StepsUp", "StepsDown",   "Taper",      "Random"};
enum Bore { Solid, Through, Stepped, BlindRight, BlindLeft, Grooved };
const char *const kBoreNames[] = {"Solid",      "Through",   "Stepped",
                                  "BlindRight", "BlindLeft", "InnerGroove"};

std::vector<double> radiiOf(Shape shape, Draw &draw) {
    // Draws until count different radii on the 0.5 grid between 8 and 25. Since count is at most 4
    // and there are 35 values, the loop ends.
    auto distinct = [&](int count) {
        std::vector<double> r;
        while (static_cast<int>(r.size()) < count) {
            const double v = draw.halves(8, 25);
            if (std::find(r.begin(), r.end(), v) == r.end())
                r.push_back(v);
        }
        return r;
    };
    std::vector<double> r;
    switch (shape) {
    case Sleeve:
        return distinct(1);
    case CollarRight:
    case CollarLeft:
    case CollarMiddle: {
        // Two or three distinct radii, and the largest becomes the collar. For CollarMiddle with
        // two, the one remaining radius is repeated to give {low, collar, low}; with three, the
        // two others may be swapped first, giving for example {12, 20, 9}.
        r = distinct(2 + draw.below(2));
        std::sort(r.begin(), r.end());
        const double collar = r.back();
        r.pop_back();
        if (draw.chance(50))
            std::reverse(r.begin(), r.end());
        if (shape == CollarRight)
            r.push_back(collar);
        else if (shape == CollarLeft)
            r.insert(r.begin(), collar);
        else {
            // Between two other diameters, which may be the same.
            if (r.size() < 2)
                r.push_back(r.front());
            r.insert(r.begin() + 1, collar);
        }
        return r;
    }
    case StepsUp:
    case StepsDown:
        r = distinct(2 + draw.below(2));
        std::sort(r.begin(), r.end());
        if (shape == StepsDown)
            std::reverse(r.begin(), r.end());
        return r;
    case Taper:
        return distinct(2);
    case Random:
        break;
    }
    // One to four radii. Setting r[k] to r[k-2] only when r[k-2] differs from r[k-1] keeps every
    // pair of neighbours different, because the earlier radii are distinct.
    r = distinct(1 + draw.below(4));
    // Neighbours differ; one radius may come back further along.
    for (std::size_t k = 2; k < r.size(); ++k)
        if (draw.chance(30) && r[k - 2] != r[k - 1])
            r[k] = r[k - 2];
    return r;
}

// Appends the point unless the list ends with it already.
void add(std::vector<Xyz> &to, double x, double y) {
    // Consecutive cuts often meet at the same point, such as a shoulder's foot and the next cut;
    // this keeps the corner lists free of zero-length edges.
    if (to.empty() || to.back().x != x || to.back().y != y)
        to.push_back({x, y, 0});
}

// The outside from the left end's top to the right end's top, X from the left end; length
// receives the part's length.
std::vector<Xyz> outsideOf(Shape shape, Draw &draw, double &length) {
    // One zone per radius, each 8 to 30 long and laid end to end from X 0. The sum of their
    // lengths becomes the part's length.
    const std::vector<double> radii = radiiOf(shape, draw);
    std::vector<Zone> zones;
    double x = 0;
    for (double r : radii) {
        const double zone = draw.halves(8, 30);
        zones.push_back({x, x + zone, r});
        x += zone;
    }
    length = x;
    std::vector<Xyz> outside;
    // An end chamfer is drawn as a 45-degree cut of 0.5 or 1, eating the same length from its zone
    // and the same depth from its radius.
    const double endChamferLeft = draw.chance(30) ? draw.halves(0.5, 1) : 0;
    const double endChamferRight = draw.chance(30) ? draw.halves(0.5, 1) : 0;
    zones.front().usedLeft = endChamferLeft;
    zones.back().usedRight = endChamferRight;
    if (endChamferLeft > 0)
        add(outside, 0, zones.front().radius - endChamferLeft);
    add(outside, endChamferLeft, zones.front().radius);
    for (std::size_t z = 0; z + 1 < zones.size(); ++z) {
        Zone &a = zones[z];
        Zone &b = zones[z + 1];
        const double s = a.to;
        const bool up = b.radius > a.radius;
        const double taper = (shape == Taper || draw.chance(20)) ? draw.halves(2, 8) : 0;
        // A taper goes only where the next zone keeps at least 4 of free length after it.
        // Otherwise the step becomes a square shoulder, so the Taper shape can still come out with
        // a shoulder.
        if (taper > 0 && b.room() - taper >= 4) {
            add(outside, s, a.radius);
            add(outside, s + taper, b.radius);
            b.usedLeft += taper;
            continue;
        }
        // A shoulder: a chamfer on its upper corner, a relief or an undercut at its foot.
        Zone &high = up ? b : a;
        Zone &low = up ? a : b;
        // The chamfer sits on the higher zone's corner and takes from that zone's room; the relief
        // or undercut sits at the foot in the lower zone. This holds whichever way the step goes.
        const double chamfer = draw.chance(30) && high.room() > 4 ? draw.halves(0.5, 1.5) : 0;
        // Each kind has an even chance, so about half the shoulders get a foot, when the lower
        // zone has room for it.
        const int footKind = draw.below(4); // 0, 1: none; 2: relief; 3: undercut
        const double width = draw.halves(2, 4);
        const double depth = draw.halves(0.5, 1.5);
        // A foot needs at least 3 of free length left in the lower zone. With footKind 2 the extra
        // corner makes a square recess; with 3 the foot is a slant from the top of the zone down
        // to the shoulder.
        const bool foot = footKind >= 2 && low.room() - width >= 3;
        if (up) {
            if (foot) {
                add(outside, s - width, a.radius);
                if (footKind == 2)
                    add(outside, s - width, a.radius - depth);
                add(outside, s, a.radius - depth);
                a.usedRight += width;
            } else {
                add(outside, s, a.radius);
            }
            add(outside, s, b.radius - chamfer);
            add(outside, s + chamfer, b.radius);
            b.usedLeft += chamfer;
        } else {
            add(outside, s - chamfer, a.radius);
            add(outside, s, a.radius - chamfer);
            a.usedRight += chamfer;
            if (foot) {
                add(outside, s, b.radius - depth);
                if (footKind == 2)
                    add(outside, s + width, b.radius - depth);
                add(outside, s + width, b.radius);
                b.usedLeft += width;
            } else {
                add(outside, s, b.radius);
            }
        }
    }
    // Grooves in the middle of a zone's free length, at most one per zone.
    const std::vector<Xyz> grooved = std::exchange(outside, {});
    std::size_t next = 0;
    for (const Zone &zone : zones) {
        const double a = zone.from + zone.usedLeft, b = zone.to - zone.usedRight;
        const bool groove = draw.chance(25) && b - a >= 10;
        const double width = draw.halves(2, 4), depth = draw.halves(0.5, 2);
        // Points at or before the free start, with 1e-9 allowing for rounding, come before the
        // groove. The shoulder points of the zone's far end lie at or beyond b, so they follow the
        // groove.
        while (next < grooved.size() && grooved[next].x <= a + 1e-9)
            add(outside, grooved[next].x, grooved[next].y), ++next;
        if (groove) {
            // This centres the groove in the free length, rounded down to the 0.5 grid. With a =
            // 2, b = 20 and width 3 it gives floor(19) / 2 = 9.5, so the groove runs from 9.5 to
            // 12.5 about the centre 11. The 10 of free length that is required leaves at least 3
            // on each side.
            const double g = std::floor((a + b - width)) / 2;
            add(outside, g, zone.radius);
            add(outside, g, zone.radius - depth);
            add(outside, g + width, zone.radius - depth);
            add(outside, g + width, zone.radius);
        }
    }
    while (next < grooved.size())
        add(outside, grooved[next].x, grooved[next].y), ++next;
    if (endChamferRight > 0)
        add(outside, length - endChamferRight, zones.back().radius);
    add(outside, length, zones.back().radius - endChamferRight);
    return outside;
}

// The bore from the right end's face to the left end's, within the outside.
std::vector<Xyz> insideOf(Bore bore, Draw &draw, double length, const std::vector<Xyz> &outside) {
    // The lowest outside point may be a groove bottom, a foot or a chamfer. The bore radius is
    // kept 2 below it, and the inner groove 1.5 below it.
    double lowest = 1e9;
    for (const Xyz &p : outside)
        lowest = std::min(lowest, p.y);
    // The bore, from the right end to the left.
    std::vector<Xyz> inside;
    const double b = draw.halves(2, std::max(2.0, lowest - 2));
    // This is the depth of the blind and stepped bores from their open end, between a fifth and
    // seven tenths of the length.
    const double depth = draw.halves(length * 0.2, length * 0.7);
    const double wallRight = outside.back().y, wallLeft = outside.front().y;
    // A mouth is a 0.5 chamfer at the bore's open end. It is dropped when less than 0.5 of wall
    // would stay between it and that end's outside corner.
    double mouthRight = draw.chance(30) ? 0.5 : 0, mouthLeft = draw.chance(30) ? 0.5 : 0;
    if (wallRight - (b + mouthRight) < 0.5)
        mouthRight = 0;
    if (wallLeft - (b + mouthLeft) < 0.5)
        mouthLeft = 0;
    switch (bore) {
    case Solid:
        add(inside, length, 0);
        add(inside, 0, 0);
        break;
    case Through:
        add(inside, length, b + mouthRight);
        add(inside, length - mouthRight, b);
        add(inside, mouthLeft, b);
        add(inside, 0, b + mouthLeft);
        break;
    case Stepped: {
        const double other = draw.halves(2, std::max(2.0, lowest - 2));
        add(inside, length, b);
        add(inside, length - depth, b);
        add(inside, length - depth, other);
        add(inside, 0, other);
        break;
    }
    case BlindRight:
        add(inside, length, b + mouthRight);
        add(inside, length - mouthRight, b);
        add(inside, length - depth, b);
        add(inside, length - depth, 0);
        add(inside, 0, 0);
        break;
    case BlindLeft:
        add(inside, length, 0);
        add(inside, depth, 0);
        add(inside, depth, b);
        add(inside, mouthLeft, b);
        add(inside, 0, b + mouthLeft);
        break;
    case Grooved: {
        // The inner groove is at most 1.5 deep and leaves 1.5 of wall under the lowest outside
        // point. It is 5 wide and ends at the drawn position. Since that position is at least 0.3
        // * 20 = 6, the groove always begins past the left end.
        const double g = std::min(1.5, lowest - 1.5 - b);
        add(inside, length, b);
        if (g >= 0.5 && length >= 20) {
            const double at = draw.halves(length * 0.3, length * 0.6);
            add(inside, at, b);
            add(inside, at, b + g);
            add(inside, at - 5, b + g);
            add(inside, at - 5, b);
        }
        add(inside, 0, b);
        break;
    }
    }
    return inside;
}

Part generate(int index, Draw &draw) {
    // Cycling the shape by index gives each shape 65 of the 520 parts. The bore is drawn
    // afterwards, so parts with the same shape get different bores.
    const auto shape = static_cast<Shape>(index % 8);
    const auto bore = static_cast<Bore>(draw.below(6));
    double length = 0;
    const std::vector<Xyz> outside = outsideOf(shape, draw, length);
    const std::vector<Xyz> inside = insideOf(bore, draw, length, outside);
    // The profile runs up the left face, along the outside, down the right face and back along
    // the bore to where it began.
    std::vector<Xyz> corners;
    // Every bore ends at X 0, so the profile starts at the foot of the left face: on the axis for
    // solid parts, or at the bore's radius or the top of its mouth.
    corners.push_back({0, inside.back().y, 0});
    for (const Xyz &p : outside)
        add(corners, p.x, p.y);
    for (const Xyz &p : inside)
        add(corners, p.x, p.y);
    // The bore's last point is that start again. The polygon's closing edge joins the ends, so the
    // start is not listed twice.
    if (corners.back().x == corners.front().x && corners.back().y == corners.front().y)
        corners.pop_back();
    for (Xyz &p : corners)
        p.x -= length;
    Part part;
    // For example, "9 CollarRight Through". The name numbers the part and also names the feature
    // chain, so a failing part can be found in the report and in the dump.
    part.name = std::to_string(index) + " " + kShapeNames[shape] + " " + kBoreNames[bore];
    part.corners = std::move(corners);
    part.length = length;
    return part;
}

std::string describe(const std::vector<Xyz> &corners) {
    std::string out;
    for (const Xyz &p : corners) {
        char text[64];
        // %g prints six significant digits, which is the precision that same and holds allow for.
        std::snprintf(text, sizeof text, "%s(%g,%g)", out.empty() ? "" : " ", p.x, p.y);
        out += text;
    }
    return out;
}

// The same features, their corners the same within the six digits they are printed with.
bool same(const std::vector<Feature> &a, const std::vector<Feature> &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        // The features must come in the same order with the same names; their corners are compared
        // one by one.
        const auto p = cornersOf(a[k]), q = cornersOf(b[k]);
        if (a[k].name != b[k].name || p.size() != q.size())
            return false;
        for (std::size_t m = 0; m < p.size(); ++m)
            if (std::abs(p[m].x - q[m].x) > 2e-4 || std::abs(p[m].y - q[m].y) > 2e-4)
                return false;
    }
    return true;
}

// Whether p lies on one of the feature's segments, within the printed coordinates' precision.
bool holds(const Feature &f, Corner p) {
    const auto points = cornersOf(f);
    for (std::size_t k = 1; k < points.size(); ++k) {
        const Corner a = points[k - 1], b = points[k];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        if (l2 == 0)
            continue;
        // This is the parameter of p's projection on the segment, clamped so the nearest point
        // stays between a and b. For a = (0,0), b = (10,0) and p = (12,0.0001), t = 1 and the
        // distance is about 2, so p is not held.
        const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0);
        if (std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y) < 1e-3)
            return true;
    }
    return false;
}

// Whether the feature has a segment on the end face at X.
bool runsOnFace(const Feature &f, double x) {
    // Only a segment that keeps X at x and changes Y counts, so a feature that just touches the
    // face at a corner is not counted.
    const auto points = cornersOf(f);
    for (std::size_t k = 1; k < points.size(); ++k)
        if (std::abs(points[k - 1].x - x) < 1e-6 && std::abs(points[k].x - x) < 1e-6 &&
            std::abs(points[k].y - points[k - 1].y) > 1e-6)
            return true;
    return false;
}

class TurningTable : public turntest::TurningTest {
protected:
    // orientation is copied into the first spindle of the work coordinates; the reversed layout
    // differs from the main lathe only there.
    struct Layout {
        const char *name;
        int16_t orientation;
        const char *machine;
    };
    static constexpr Layout kLathe{"Lathe", 0, "Lathe 200"};
    static constexpr Layout kSlidingHead{"SlidingHead", 0, "Star SR-20R"};
    static constexpr Layout kReversed{"Reversed", 2, "Lathe 200"};

    // The features the command makes of the profile on the layout, and any message it shows.
    std::vector<Feature> run(const std::vector<hostsim::ChainElement> &profile,
                             const Layout &layout, std::string &shown) {
        // Each run builds a fresh document with its own host and person. This keeps the moved,
        // nudged and other-layout runs from seeing features made by earlier runs.
        SetUp();
        b.data = support::TwoSpindleLathe();
        b.data.latheSetup.wcs.spindles = {layout.orientation, 2};
        b.data.latheSetup.stock.machineName = layout.machine;
        b.data.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        b.data.addWorkPlane("Front Face", {0, -1, 0}, {0, 0, 1}, {-1, 0, 0});
        const int32_t part = b.data.addFeatureChain("Part", profile);
        open();
        // The counts taken before the command let only the features and messages of this one
        // command be returned.
        const int32_t before = featureChainCount();
        const std::size_t asked = ui->messageBoxes().size();
        ui->expectPick(part);
        olvek::TurningFeatureCommand();
        auto made = featuresAfter(before);
        shown.clear();
        for (std::size_t k = asked; k < ui->messageBoxes().size(); ++k)
            shown += ui->messageBoxes()[k].prompt;
        TearDown();
        return made;
    }
    std::vector<Feature> run(const std::vector<Xyz> &corners, const Layout &layout,
                             std::string &shown) {
        return run(hostsim::polygon(corners), layout, shown);
    }

    // What is wrong with the features of the part on the layout, one line each.
    static std::vector<std::string> faults(const Part &part, const std::vector<Feature> &made,
                                           bool barIsTheLargestDiameter) {
        std::vector<std::string> out;
        // One fault is given for a part with no features, so a command that makes nothing shows up
        // as a single clear line.
        if (made.empty())
            return {"no feature"};
        double top = 0;
        for (const Xyz &p : part.corners)
            top = std::max(top, p.y);
        const std::size_t n = part.corners.size();
        for (std::size_t k = 0; k < n; ++k) {
            const Xyz a = part.corners[k], b = part.corners[(k + 1) % n];
            // Edges on the axis bound no surface, so they need no feature.
            if (a.y == 0 && b.y == 0)
                continue;
            // On the sliding-head layout, the top diameter is skipped when barIsTheLargestDiameter
            // is set.
            if (barIsTheLargestDiameter && a.y == top && b.y == top)
                continue;
            // Three sample points per edge must each lie on some feature. At most one fault is
            // given per edge, through the break.
            for (double t : {0.1, 0.5, 0.9}) {
                const Corner p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
                if (std::none_of(made.begin(), made.end(),
                                 [&](const Feature &f) { return holds(f, p); })) {
                    out.push_back("no feature holds " + describe({a, b}));
                    break;
                }
            }
        }
        // A feature that has segments on both end faces, at -length and at 0, is reported.
        for (const Feature &f : made)
            if (runsOnFace(f, -part.length) && runsOnFace(f, 0))
                out.push_back("both end faces in " + f.name);
        return out;
    }

    static std::string listed(const std::vector<Feature> &features) {
        std::string out;
        for (const Feature &f : features)
            out += "    " + f.name + ": " + f.points + "\n";
        return out;
    }
};

// These are X shifts of whole, fractional, small and large sizes, both ways. Any of them must
// leave the features unchanged, apart from the shift that same allows for.
constexpr double kMoves[] = {37.5, -250, 0.37, 1000.25, -0.37};

TEST_F(TurningTable, GeneratedPartsKeepTheirFeaturesOnEveryLayout) {
    constexpr int kParts = 520;
    // With one seed and Draw's use of the raw generator, every run and every standard library
    // produce the same 520 parts, so a failure can be reproduced by its part name.
    Draw draw(20261216);
    // OLVEK_TURNING_TABLE names a file that receives every part's features, to compare builds.
    std::ofstream dump;
    if (const char *path = std::getenv("OLVEK_TURNING_TABLE"))
        dump.open(path);
    std::vector<std::string> failed;
    int failing = 0;
    for (int i = 0; i < kParts; ++i) {
        const Part part = generate(i, draw);
        // The draw order here matters: each value taken moves the generator, so adding or
        // reordering draws changes every later part.
        const double dx = kMoves[draw.below(5)];
        // A corner nudged, or the end of the element that reaches it (a gap the host closes):
        // one on the axis stays there.
        const std::size_t corner = static_cast<std::size_t>(draw.below(int(part.corners.size())));
        // A point on the axis is only nudged in X, so it stays on the axis. The nudge of 1e-9
        // either way is far below what same compares.
        const bool alongY = draw.chance(50) && part.corners[corner].y != 0;
        const bool gap = draw.chance(50);
        const double nudge = draw.chance(50) ? 1e-9 : -1e-9;
        std::vector<Xyz> moved = part.corners;
        for (Xyz &p : moved)
            p.x += dx;
        std::vector<Xyz> corners = part.corners;
        (alongY ? corners[corner].y : corners[corner].x) += nudge;
        std::vector<hostsim::ChainElement> nudged = hostsim::polygon(gap ? part.corners : corners);
        // In the gap case the corners stay as drawn and only the end of the element before the
        // corner is moved, the element that ends there. The wrap-around index picks the last
        // element for corner 0.
        if (gap)
            nudged[(corner + nudged.size() - 1) % nudged.size()].end = corners[corner];
        const std::string noise = (gap ? "the end at corner " : "corner ") +
                                  std::to_string(corner) +
                                  (alongY ? " nudged in Y" : " nudged in X");

        std::vector<std::string> wrong;
        std::string text;
        std::vector<Feature> onTheLathe;
        for (const Layout &layout : {kLathe, kSlidingHead, kReversed}) {
            std::string shown;
            const auto made = run(part.corners, layout, shown);
            // The main layout comes before the reversed one in the list, so its features are kept
            // here before the mirror check needs them.
            if (layout.machine == kLathe.machine && layout.orientation == 0)
                onTheLathe = made;
            text += "  " + std::string(layout.name) + (shown.empty() ? "" : " [" + shown + "]") +
                    "\n" + listed(made);
            const std::string on = std::string(" on ") + layout.name;
            // The reversed layout is not checked with faults. Its features must equal the main
            // layout's mirrored about the part's middle through mirroredPart, so any fault there
            // is reported once, for the main layout.
            if (layout.orientation == 2) {
                if (!same(made, mirroredPart(onTheLathe, -part.length)))
                    wrong.push_back("not the mirror of the main layout" + on);
            } else {
                for (const std::string &f :
                     faults(part, made, layout.machine == std::string(kSlidingHead.machine)))
                    wrong.push_back(f + on);
            }
            // Both the moved and the nudged runs are compared with this layout's own features, so
            // they would still match a layout that gives wrong features. The messages they show
            // replace shown and are not reported.
            const auto there = run(moved, layout, shown);
            if (!same(there, made))
                wrong.push_back("changed when moved " + number(dx) + on + ":\n" + listed(there));
            const auto noisy = run(nudged, layout, shown);
            if (!same(noisy, made))
                wrong.push_back("changed with " + noise + on + ":\n" + listed(noisy));
        }
        const std::string head = part.name + ": " + describe(part.corners);
        if (dump.is_open()) {
            dump << head << "\n" << text;
            for (const std::string &w : wrong)
                dump << "  ! " << w << "\n";
        }
        // Every failing part is counted, but the report keeps only the first 20, each with its
        // first fault; the dump file keeps all of them.
        if (!wrong.empty()) {
            ++failing;
            if (failed.size() < 20)
                failed.push_back(head + "\n    " + wrong.front());
        }
    }
    std::string report;
    for (const std::string &f : failed)
        report += f + "\n";
    EXPECT_EQ(failing, 0) << report;
}

} // namespace
