// The offset wizard's corners on a generated table of chains: a fixed seed gives open and closed
// chains of segments and arcs, a third of their elements short, offset to either side by several
// distances, with tool blend and Look Ahead on and off, and joined back at both ends by a trim, a
// fillet or a chamfer. Each run goes through the wizard's own buttons, and what it writes into
// the picked chain is judged here with geometry of this file alone:
// - every element starts where the one before it ends (and a closed chain closes);
// - no two elements meet but neighbours at their joint: no crossing, no element running back
//   over another, no end lying on another element;
// - nothing passes through the stretch that the offset replaced, but at its ends, where the rest
//   of the chain joins it, and where an element of the input met it already (the offset
//   crossing it);
// - with Look Ahead on, the offset stretch's elements, where a corner extends them beyond what
//   the host's offset gave, stay at least the distance from the original stretch, less the
//   length of a run of stretch elements the host's offset left without one (`Slack`). The
//   picked chain's own elements beside the stretch may come nearer: they meet the stretch, and
//   a trim extends them through their near end to the corner;
// - what a corner adds (what lies on no element of the chain or of the host's offset) lies no
//   farther from the part the result keeps than the corner's own geometry needs: its trim point,
//   distance / sin(phi) along the neighbour where the two elements it joins cross at phi, and
//   its own shape beyond (a fillet's tangent points, a chamfer's ends: `OwnReach`);
// - every point of the host's offset the result leaves out is consumed by a corner: cut off by
//   the neighbour's line or circle, or under the corner's own shape; and the neighbour carried
//   on never runs nearer than the distance beside a stretch element whose offset the corner
//   dropped whole (away from the joint, which the contour passes itself);
// - no element is extended by more than the chain is across; and with Look Ahead the extension
//   of the chain's own element beside the stretch, once it has left the stretch, never comes
//   back nearer than the distance, but where it passes the stretch's end vertex on its side.
// A meeting that lies on two elements the corners had as input (two elements of the offset that
// cross with Look Ahead off, or the offset crossing a part of the chain beside the stretch) is
// no work of the corners: it is counted, not failed. Nor is a run whose chamfer by angle the host
// could not make: the wizard then trims against a line at that angle from the neighbour, drawn
// from the neighbour's end, which may cross anything.
// Besides, each run is played again with the part turned by 37 degrees: it must write as many
// elements, or be refused, as drawn; and every run is played again
// with the part moved far from the origin: it must come to the same and write the same elements,
// moved. Those properties use none of the numbers below.
// The judgement uses no number of the wizard's: only the table's own (the sharpest turn its
// chains make), and kOn, kJoint and kSamples, which say how finely it measures. Six seeds, each
// kRuns runs; half the corner values are the distance times up to 10, and a third of an open
// chain's turns shallow bends or acute corners.
// The test prints how many runs wrote a result, how many a corner refused, and how many of those
// refusals had a trim there to make: the two corner elements crossing each other; and for each
// way of making a corner (the chosen pair, the other crossing, an element giving way), how many
// corners it wrote and how many refusals had it there to take.
#include "chain_tools/frm_offset.h"
#include "chain_tools/offset_state.h"
#include "host_sim/document_data.h"
#include "host_sim/window_picture.h"
#include "korven/geometry.h"
#include "platform/ui/user_actions.h"
#include "tests/chain_tools/chain_text.h"
#include "tests/chain_tools/offset_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <sstream>

namespace {

using namespace offset_test;
using korven::query;
using olvek::modOffset;

constexpr double kPi = 3.14159265358979323846;
constexpr double kOn = 1e-7;    // a point this near an element lies on it
constexpr double kJoint = 1e-6; // ends this near are joined
// Runs of each seed of the table.
constexpr int kRuns = 200;
// The sharpest turn the table makes between two elements of a chain: 165 degrees.
constexpr double kSharpestMeeting = 15 * kPi / 180;
constexpr int kSamples = 64;

// ---- plane geometry of the checks

struct V {
    double x = 0, y = 0;
};
V operator+(V a, V b) {
    return {a.x + b.x, a.y + b.y};
}
V operator-(V a, V b) {
    return {a.x - b.x, a.y - b.y};
}
V operator*(V a, double k) {
    return {a.x * k, a.y * k};
}
double Dot(V a, V b) {
    return a.x * b.x + a.y * b.y;
}
double Cross(V a, V b) {
    return a.x * b.y - a.y * b.x;
}
double Len(V a) {
    return std::hypot(a.x, a.y);
}
V Dir(double angle) {
    return {std::cos(angle), std::sin(angle)};
}

// A segment from a to b, or an arc round c of radius r from the angle a0 through the signed
// sweep sw (counter-clockwise positive); a and b are then its ends.
struct El {
    bool arc = false;
    V a, b, c;
    double r = 0, a0 = 0, sw = 0;

    V at(double t) const { return arc ? c + Dir(a0 + sw * t) * r : a + (b - a) * t; }
    double length() const { return arc ? std::abs(sw) * r : Len(b - a); }
    V tangentAt(double t) const {
        if (!arc) {
            const V d = b - a;
            return d * (1 / Len(d));
        }
        const V radial = Dir(a0 + sw * t);
        return sw > 0 ? V{-radial.y, radial.x} : V{radial.y, -radial.x};
    }
    // Distance from p to the element itself.
    double distance(V p) const { return Len(p - nearest(p)); }
    // The point of the element nearest p.
    V nearest(V p) const {
        if (!arc) {
            const V d = b - a;
            const double l2 = Dot(d, d);
            return at(l2 > 0 ? std::clamp(Dot(p - a, d) / l2, 0.0, 1.0) : 0.0);
        }
        const double angle = std::atan2(p.y - c.y, p.x - c.x);
        if (onSweep(angle))
            return c + Dir(angle) * r;
        return Len(p - a) <= Len(p - b) ? a : b;
    }
    // Distance from p to the element's line or full circle.
    double carrierDistance(V p) const {
        if (arc)
            return std::abs(Len(p - c) - r);
        const V d = b - a;
        return std::abs(Cross(d, p - a)) / Len(d);
    }
    bool onSweep(double angle) const {
        // The angle's turn from a0 in the sweep's direction, in [0, 2 pi).
        double turn = sw > 0 ? angle - a0 : a0 - angle;
        turn = std::fmod(turn, 2 * kPi);
        if (turn < 0)
            turn += 2 * kPi;
        return turn <= std::abs(sw);
    }
};

El Segment(V a, V b) {
    El e;
    e.a = a;
    e.b = b;
    return e;
}

El Arc(V c, double r, double a0, double sw) {
    El e;
    e.arc = true;
    e.c = c;
    e.r = r;
    e.a0 = a0;
    e.sw = sw;
    e.a = e.at(0);
    e.b = e.at(1);
    return e;
}

std::string Text(V p) {
    return "(" + num(p.x) + "," + num(p.y) + ")";
}

std::string Text(const El &e) {
    if (!e.arc)
        return "L" + Text(e.a) + ">" + Text(e.b);
    return "A" + Text(e.a) + ">" + Text(e.b) + " c" + Text(e.c) + (e.sw > 0 ? " ccw" : " cw");
}

std::string Text(const std::vector<El> &chain) {
    std::string text;
    for (const El &e : chain)
        text += (text.empty() ? "" : " ") + Text(e);
    return text;
}

// Where the lines or circles of two elements meet.
std::vector<V> CarrierMeetings(const El &p, const El &q) {
    std::vector<V> out;
    if (!p.arc && !q.arc) {
        const V d1 = p.b - p.a, d2 = q.b - q.a;
        const double den = Cross(d1, d2);
        if (std::abs(den) <= 1e-12 * Len(d1) * Len(d2))
            return out;
        out.push_back(p.a + d1 * (Cross(q.a - p.a, d2) / den));
        return out;
    }
    if (p.arc != q.arc) {
        const El &line = p.arc ? q : p;
        const El &circle = p.arc ? p : q;
        const V d = (line.b - line.a) * (1 / Len(line.b - line.a));
        const V foot = line.a + d * Dot(circle.c - line.a, d);
        const double h = Len(circle.c - foot);
        if (h > circle.r + kOn)
            return out;
        // A touch is one point: two worked out from a line that touches the circle but for a
        // rounding error would stand apart by the root of it, and the farther from the origin
        // the part lies, the farther.
        if (h >= circle.r - kOn) {
            out.push_back(foot);
            return out;
        }
        const double s = std::sqrt(std::max(0.0, circle.r * circle.r - h * h));
        out.push_back(foot + d * s);
        out.push_back(foot - d * s);
        return out;
    }
    const V between = q.c - p.c;
    const double d = Len(between);
    if (d < 1e-12 || d > p.r + q.r + kOn || d < std::abs(p.r - q.r) - kOn)
        return out;
    const double along = (d * d + p.r * p.r - q.r * q.r) / (2 * d);
    const double h = std::sqrt(std::max(0.0, p.r * p.r - along * along));
    const V u = between * (1 / d);
    const V m = p.c + u * along;
    if (d >= p.r + q.r - kOn || d <= std::abs(p.r - q.r) + kOn) {
        out.push_back(m); // a touch
        return out;
    }
    out.push_back(m + V{-u.y, u.x} * h);
    out.push_back(m - V{-u.y, u.x} * h);
    return out;
}

// The points where two elements meet: crossings, touches, and the ends of either that lie on
// the other (so an overlap shows by its ends).
std::vector<V> Meetings(const El &p, const El &q) {
    std::vector<V> out;
    for (const V x : CarrierMeetings(p, q))
        if (p.distance(x) <= kOn && q.distance(x) <= kOn)
            out.push_back(x);
    for (const V x : {p.a, p.b})
        if (q.distance(x) <= kOn)
            out.push_back(x);
    for (const V x : {q.a, q.b})
        if (p.distance(x) <= kOn)
            out.push_back(x);
    return out;
}

// Where elements p < q of a chain meet, apart from the joints they share (within `joint`).
std::vector<V> MeetingsApart(const std::vector<El> &chain, bool closed, std::size_t p,
                             std::size_t q, double joint) {
    std::vector<V> joints;
    if (q == p + 1)
        joints.push_back(chain[p].b);
    if (closed && p == 0 && q == chain.size() - 1)
        joints.push_back(chain[p].a);
    std::vector<V> out;
    for (const V x : Meetings(chain[p], chain[q]))
        if (std::none_of(joints.begin(), joints.end(), [&](V at) { return Len(x - at) <= joint; }))
            out.push_back(x);
    return out;
}

// The element lies on the line or circle of another.
bool Carries(const El &carrier, const El &e, double within = kOn) {
    if (carrier.arc != e.arc)
        return false;
    for (const double t : {0.0, 0.5, 1.0})
        if (carrier.carrierDistance(e.at(t)) > within)
            return false;
    return true;
}

// The length of e that lies on one of the elements.
double LengthOn(const El &e, const std::vector<El> &on, double within = kOn) {
    int count = 0;
    for (int k = 0; k < kSamples; ++k) {
        const V p = e.at((k + 0.5) / kSamples);
        count +=
            std::any_of(on.begin(), on.end(), [&](const El &s) { return s.distance(p) <= within; });
    }
    return e.length() * count / kSamples;
}

// Whether e lies on carrier's line or circle offset by the distance.
bool OffsetCarrier(const El &carrier, const El &e, double distance) {
    if (carrier.arc != e.arc)
        return false;
    if (carrier.arc)
        return Len(carrier.c - e.c) <= kJoint &&
               std::abs(std::abs(carrier.r - e.r) - distance) <= kJoint;
    for (const V p : {e.a, e.b})
        if (std::abs(carrier.carrierDistance(p) - distance) > kJoint)
            return false;
    return true;
}

enum class Kind { Trim, Fillet, ChamferAngle, ChamferDistance };

struct Corner {
    Kind kind = Kind::Trim;
    double value1 = 0, value2 = 0;
};

// ---- faults of a written chain

// How much nearer than the distance the contour may pass each element of the stretch. Nothing,
// where the host's offset has an element of its own along it: that keeps the distance, and so
// does its extension along its line or circle. Where the host left an element without one (a
// short element, or an arc rounder than the distance, its offset consumed by its neighbours'),
// a contour that keeps the distance from the elements on either side passes it no nearer than
// the distance less the length of that run of elements: each of its points lies within that
// length of an end it shares with an element that has its offset.
std::vector<double> Slack(const std::vector<El> &stretch, const std::vector<El> &offset,
                          double distance) {
    std::vector<bool> has(stretch.size());
    for (std::size_t k = 0; k < stretch.size(); ++k)
        has[k] = std::any_of(offset.begin(), offset.end(),
                             [&](const El &o) { return OffsetCarrier(stretch[k], o, distance); });
    std::vector<double> slack(stretch.size());
    for (std::size_t k = 0; k < stretch.size(); ++k) {
        if (has[k])
            continue;
        std::size_t from = k, to = k;
        while (from > 0 && !has[from - 1])
            --from;
        while (to + 1 < stretch.size() && !has[to + 1])
            ++to;
        for (std::size_t m = from; m <= to; ++m)
            slack[k] += stretch[m].length();
    }
    return slack;
}

struct Judged {
    std::vector<std::string> faults;
    int inputMeetings = 0; // meetings that lay on two elements the corners had as input
};

// The chain written by the wizard, judged against what went in: the picked chain's elements
// beside the stretch (`beside`), the host's offset of the stretch (`offset`), the stretch
// itself and the distance the offset keeps from it everywhere (0: none, for with Look Ahead off
// the host keeps the offset's loops, which come nearer).
Judged Judge(const std::vector<El> &written, bool closed, const std::vector<El> &beside,
             const std::vector<El> &offset, const std::vector<El> &stretch,
             const std::vector<double> &slack, double distance) {
    Judged j;
    const std::size_t n = written.size();
    if (n == 0) {
        j.faults.push_back("nothing written");
        return j;
    }
    for (std::size_t i = 1; i < n; ++i)
        if (Len(written[i - 1].b - written[i].a) > kJoint)
            j.faults.push_back("gap after element " + std::to_string(i));
    if (closed && Len(written.back().b - written.front().a) > kJoint)
        j.faults.push_back("not closed");

    // The input elements each written element lies on the line or circle of.
    std::vector<std::vector<const El *>> sources(n);
    std::vector<bool> onBeside(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        for (const El &s : beside)
            if (Carries(s, written[i])) {
                sources[i].push_back(&s);
                onBeside[i] = true;
            }
        for (const El &s : offset)
            if (Carries(s, written[i]))
                sources[i].push_back(&s);
    }
    const auto inInput = [&](std::size_t p, std::size_t q, V x) {
        for (const El *sp : sources[p])
            for (const El *sq : sources[q])
                if (sp != sq && sp->distance(x) <= kOn && sq->distance(x) <= kOn)
                    return true;
        return false;
    };
    for (std::size_t p = 0; p < n; ++p)
        for (std::size_t q = p + 1; q < n; ++q)
            for (const V x : MeetingsApart(written, closed, p, q, kJoint)) {
                if (inInput(p, q, x)) {
                    ++j.inputMeetings;
                    continue;
                }
                j.faults.push_back("elements " + std::to_string(p + 1) + " and " +
                                   std::to_string(q + 1) + " meet at " + Text(x));
                break;
            }

    // Nothing written passes through the stretch the offset replaced, but at its two ends, where
    // the rest of the chain joins it, and where an element it lies on met the stretch already
    // (the offset crossing it).
    for (std::size_t i = 0; i < n; ++i)
        for (const El &e : stretch)
            for (const V x : Meetings(written[i], e)) {
                if (Len(x - stretch.front().a) <= kJoint || Len(x - stretch.back().b) <= kJoint ||
                    std::any_of(sources[i].begin(), sources[i].end(),
                                [&](const El *s) { return s->distance(x) <= kOn; }))
                    continue;
                j.faults.push_back("element " + std::to_string(i + 1) + " meets the stretch at " +
                                   Text(x));
                break;
            }

    // Nor does anything written cross an element of the chain beside the stretch of which nothing
    // is kept: the contour would leave the part's side there. Of an element kept in part, the
    // corner replaces what it cuts off (a chamfer onto an arc cuts a chord of it). A meeting on
    // the element's line or circle, or at its ends, is its own extension or its joint; one where
    // an element it lies on crossed the chain already is the offset's, not the corners'.
    for (const El &b : beside) {
        if (std::any_of(written.begin(), written.end(), [&](const El &w) {
                return Carries(b, w, kJoint) && LengthOn(w, {b}, kJoint) > kJoint;
            }))
            continue;
        for (std::size_t i = 0; i < n; ++i) {
            if (Carries(b, written[i], kJoint))
                continue;
            for (const V x : Meetings(written[i], b)) {
                if (Len(x - b.a) <= kJoint || Len(x - b.b) <= kJoint ||
                    std::any_of(sources[i].begin(), sources[i].end(),
                                [&](const El *s) { return s->distance(x) <= kOn; }))
                    continue;
                j.faults.push_back("element " + std::to_string(i + 1) +
                                   " crosses the chain's element given up at " + Text(x));
                break;
            }
        }
    }

    // Where a corner extends an element of the offset, the extension keeps the distance: at its
    // samples, and where it passes an end of a stretch element (a straight extension comes
    // nearest a straight stretch at one of those).
    for (std::size_t i = 0; i < n && distance > 0; ++i) {
        if (onBeside[i] || sources[i].empty())
            continue;
        const auto extended = [&](V p) {
            return std::none_of(sources[i].begin(), sources[i].end(),
                                [&](const El *s) { return s->distance(p) <= kOn; });
        };
        std::vector<V> looked;
        for (int k = 0; k <= kSamples; ++k)
            looked.push_back(written[i].at(static_cast<double>(k) / kSamples));
        for (const El &s : stretch)
            for (const V end : {s.a, s.b})
                looked.push_back(written[i].nearest(end));
        for (const V p : looked) {
            if (!extended(p))
                continue;
            double nearest = 1e300, short_ = 1e300;
            for (std::size_t s = 0; s < stretch.size(); ++s) {
                nearest = std::min(nearest, stretch[s].distance(p));
                short_ = std::min(short_, stretch[s].distance(p) + slack[s]);
            }
            if (short_ < distance - kJoint) {
                j.faults.push_back("element " + std::to_string(i + 1) + " comes within " +
                                   num(nearest) + " of the stretch at " + Text(p));
                break;
            }
        }
    }
    return j;
}

// A chain that neither crosses nor touches itself and never turns sharper than maxTurn.
bool Simple(const std::vector<El> &chain, bool closed, double maxTurn) {
    const std::size_t n = chain.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 1 < n || closed) {
            const El &next = chain[(i + 1) % n];
            const double c = Dot(chain[i].tangentAt(1), next.tangentAt(0));
            if (c < std::cos(maxTurn))
                return false;
        }
        for (std::size_t k = i + 1; k < n; ++k)
            if (!MeetingsApart(chain, closed, i, k, 1e-3).empty())
                return false;
    }
    return true;
}

// ---- the generated table

// A fixed stream of numbers, the same with every standard library.
class Numbers {
public:
    explicit Numbers(uint64_t seed) : engine_(seed) {}
    double uniform(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    }
    int between(int lo, int hi) { // lo .. hi, both included
        return lo + static_cast<int>(engine_() % static_cast<uint64_t>(hi - lo + 1));
    }
    bool chance(double p) { return uniform(0, 1) < p; }
    template <class T> const T &oneOf(const std::vector<T> &values) {
        return values[static_cast<std::size_t>(between(0, static_cast<int>(values.size()) - 1))];
    }

private:
    std::mt19937_64 engine_;
};

double ShortLength(Numbers &r) {
    return std::exp(r.uniform(std::log(0.005), std::log(0.5)));
}

// An open chain walked like a pen: each element turns from the one before, then runs straight
// or on an arc.
// In the wide table a sixth of the turns are shallow bends (1 to 12 degrees) and a sixth sharp
// (130 to 165 degrees, an acute corner).
std::vector<El> OpenChain(Numbers &r, bool wide) {
    std::vector<El> chain;
    V p{r.uniform(-50, 50), r.uniform(-50, 50)};
    double heading = r.uniform(0, 2 * kPi);
    const int count = r.between(4, 9);
    for (int i = 0; i < count; ++i) {
        const double u = wide ? r.uniform(0, 1) : 1;
        if (i > 0 && u < 1.0 / 6)
            heading += (r.chance(0.5) ? 1 : -1) * r.uniform(1, 12) * kPi / 180;
        else if (i > 0 && u < 2.0 / 6)
            heading += (r.chance(0.5) ? 1 : -1) * r.uniform(130, 165) * kPi / 180;
        else if (i > 0 && !r.chance(0.15))
            heading += r.uniform(-150, 150) * kPi / 180;
        const double length = r.chance(1.0 / 3) ? ShortLength(r) : r.uniform(2, 15);
        if (r.chance(0.4)) {
            const double sweep = (r.chance(0.5) ? 1 : -1) * r.uniform(15, 150) * kPi / 180;
            const double radius = length / std::abs(sweep);
            const double toCentre = heading + (sweep > 0 ? kPi / 2 : -kPi / 2);
            const V c = p + Dir(toCentre) * radius;
            chain.push_back(Arc(c, radius, toCentre + kPi, sweep));
            heading += sweep;
        } else {
            chain.push_back(Segment(p, p + Dir(heading) * length));
        }
        p = chain.back().b;
    }
    return chain;
}

// The arc from a to b whose sweep is given (counter-clockwise positive).
El ArcThrough(V a, V b, double sweep) {
    const double chord = Len(b - a);
    const double radius = chord / (2 * std::sin(std::abs(sweep) / 2));
    const V m = (a + b) * 0.5;
    const V u = (b - a) * (1 / chord);
    const V left{-u.y, u.x};
    // The centre lies left of the chord for a counter-clockwise sweep under half a turn.
    const double h = std::sqrt(std::max(0.0, radius * radius - chord * chord / 4));
    const V c = m + left * (sweep > 0 ? h : -h);
    return Arc(c, radius, std::atan2(a.y - c.y, a.x - c.x), sweep);
}

// A closed chain round a star of corners; some sides bulge as arcs, and at some corners a short
// element (straight or bent) stands in front of the corner.
std::vector<El> ClosedChain(Numbers &r) {
    const V centre{r.uniform(-50, 50), r.uniform(-50, 50)};
    const int corners = r.between(4, 8);
    std::vector<double> angles;
    while (static_cast<int>(angles.size()) < corners) {
        const double a = r.uniform(0, 2 * kPi);
        bool apart = true;
        for (const double b : angles) {
            const double d = std::abs(std::remainder(a - b, 2 * kPi));
            apart = apart && d > 20 * kPi / 180;
        }
        if (apart)
            angles.push_back(a);
    }
    std::sort(angles.begin(), angles.end());
    std::vector<V> points;
    for (const double a : angles) {
        const V p = centre + Dir(a) * r.uniform(6, 20);
        points.push_back(p);
        if (r.chance(1.0 / 3)) {
            const V towards = Dir(a + kPi / 2 + r.uniform(-1.2, 1.2));
            points.push_back(p + towards * ShortLength(r));
        }
    }
    std::vector<El> chain;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const V a = points[i], b = points[(i + 1) % points.size()];
        const bool isShort = Len(b - a) < 1;
        if (r.chance(isShort ? 0.2 : 0.35))
            chain.push_back(
                ArcThrough(a, b, (r.chance(0.5) ? 1 : -1) * r.uniform(20, 120) * kPi / 180));
        else
            chain.push_back(Segment(a, b));
    }
    if (r.chance(0.5)) {
        std::reverse(chain.begin(), chain.end());
        for (El &e : chain) {
            std::swap(e.a, e.b);
            if (e.arc) {
                e.a0 += e.sw;
                e.sw = -e.sw;
            }
        }
    }
    return chain;
}

hostsim::ChainElement ToHost(const El &e) {
    if (!e.arc)
        return hostsim::segment({e.a.x, e.a.y, 0}, {e.b.x, e.b.y, 0});
    return hostsim::arc({e.c.x, e.c.y, 0}, {e.a.x, e.a.y, 0}, {e.b.x, e.b.y, 0},
                        {0, 0, e.sw > 0 ? 1.0 : -1.0});
}

// An element of a feature chain as the host gives it.
El FromHost(const korven::Ref<korven::IGeometry> &geometry) {
    auto curve = query<korven::ICurve>(geometry);
    const auto point = [&](int32_t which) {
        const Xyz p = xyz(curve->ExtremityPoint(which));
        return V{p.x, p.y};
    };
    const V a = point(korven::krvCurveExtremityStart), b = point(korven::krvCurveExtremityEnd);
    auto arc = query<korven::IGeoArc>(geometry);
    if (!arc)
        return Segment(a, b);
    const V m = point(korven::krvCurveExtremityMiddle);
    const Xyz c3 = xyz(arc->CenterPoint());
    const V c{c3.x, c3.y};
    const double a0 = std::atan2(a.y - c.y, a.x - c.x);
    double ccw = std::atan2(b.y - c.y, b.x - c.x) - a0;
    while (ccw <= 0)
        ccw += 2 * kPi;
    El e = Arc(c, arc->Radius(), a0, ccw);
    if (!e.onSweep(std::atan2(m.y - c.y, m.x - c.x)))
        e = Arc(c, arc->Radius(), a0, ccw - 2 * kPi);
    e.a = a;
    e.b = b;
    return e;
}

std::vector<El> FromHost(const korven::Ref<korven::IFeatureChain> &chain) {
    std::vector<El> out;
    for (int32_t i = 1; chain && i <= chain->Count(); ++i)
        out.push_back(FromHost(chain->ElementGeometry(i)));
    return out;
}

std::string Text(const Corner &c) {
    switch (c.kind) {
    case Kind::Trim:
        return "trim";
    case Kind::Fillet:
        return "fillet " + num(c.value1);
    case Kind::ChamferAngle:
        return "chamfer " + num(c.value1) + " at " + num(c.value2) + " degrees";
    default:
        return "chamfer " + num(c.value1) + " by " + num(c.value2);
    }
}

// A corner of the user's values; in the wide table half of them are the distance times up to 10.
Corner RandomCorner(Numbers &r, bool wide, double distance) {
    const auto value = [&](std::initializer_list<double> small) {
        return wide && r.chance(0.5) ? distance * r.oneOf<double>({0.5, 1, 2, 5, 10})
                                     : r.oneOf<double>(small);
    };
    const double u = r.uniform(0, 1);
    if (u < 0.4)
        return {Kind::Trim};
    if (u < 0.6)
        return {Kind::Fillet, value({0.2, 0.5, 1, 2})};
    if (u < 0.8)
        return {Kind::ChamferAngle, value({0.2, 0.5, 1}), r.oneOf<double>({30, 45, 60})};
    const double first = value({0.2, 0.5, 1});
    return {Kind::ChamferDistance, first, value({0.2, 0.5, 1})};
}

struct Trial {
    std::vector<El> chain;
    bool closed = false;
    int first = 1, last = 1; // the picks, from 1; the area runs forward from first to last
    bool left = true;
    double distance = 1;
    bool blend = false, lookAhead = false;
    Corner start, end;

    // The picked elements, from 0.
    std::vector<std::size_t> area() const {
        std::vector<std::size_t> out;
        const int n = static_cast<int>(chain.size());
        for (int i = first;; i = i % n + 1) {
            out.push_back(static_cast<std::size_t>(i - 1));
            if (i == last)
                break;
        }
        return out;
    }
    std::string describe() const {
        std::ostringstream text;
        text << (closed ? "closed " : "open ") << Text(chain) << "; picks " << first << " and "
             << last << ", " << (left ? "left " : "right ") << num(distance)
             << (blend ? ", blend" : "") << (lookAhead ? ", Look Ahead" : "") << "; start "
             << Text(start) << ", end " << Text(end);
        return text.str();
    }
};

// The run as drawn elsewhere: turned about the origin by `degrees` and moved by `by`.
Trial Placed(Trial run, double degrees, V by) {
    const double turn = degrees * kPi / 180;
    const auto place = [&](V p) {
        return V{p.x * std::cos(turn) - p.y * std::sin(turn),
                 p.x * std::sin(turn) + p.y * std::cos(turn)} +
               by;
    };
    for (El &e : run.chain) {
        e.a = place(e.a);
        e.b = place(e.b);
        e.c = place(e.c);
        e.a0 += turn;
    }
    return run;
}

// The wide table also makes shallow bends, acute corners and corner values up to 10 times the
// distance; the narrow one is the table the older seeds below were found in.
Trial RandomTrial(Numbers &r, bool wide = true) {
    Trial run;
    run.closed = r.chance(0.5);
    do
        run.chain = run.closed ? ClosedChain(r) : OpenChain(r, wide);
    while (!Simple(run.chain, run.closed, kPi - kSharpestMeeting));
    const int n = static_cast<int>(run.chain.size());
    if (run.closed) {
        // Two or more elements outside the area, now and then one (which the area step splits).
        const int size = r.chance(0.1) ? n - 1 : r.between(1, n - 2);
        run.first = r.between(1, n);
        run.last = (run.first + size - 2) % n + 1;
    } else {
        run.first = r.chance(0.1) ? 1 : r.between(2, n - 1);
        run.last = r.chance(0.1) ? n : r.between(std::max(run.first, 2), n - 1);
    }
    run.left = r.chance(0.5);
    run.distance = r.oneOf<double>({0.3, 0.7, 1.5, 3, 5, 8});
    run.blend = r.chance(0.5);
    run.lookAhead = r.chance(0.5);
    run.start = RandomCorner(r, wide, run.distance);
    run.end = RandomCorner(r, wide, run.distance);
    return run;
}

// ---- how far a corner reaches, and what it consumes

// The convex hull round elements, in the plane: how far a point lies beyond it and how far it is
// across do not depend on where the chain is drawn or how it is turned.
struct Hull {
    std::vector<V> points;
    void add(const El &e) {
        const int samples = e.arc ? kSamples : 1;
        for (int k = 0; k <= samples; ++k)
            points.push_back(e.at(static_cast<double>(k) / samples));
    }
    // Counter-clockwise (Andrew's monotone chain).
    std::vector<V> corners() const {
        auto p = points;
        std::sort(p.begin(), p.end(),
                  [](V a, V b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        if (p.size() < 3)
            return p;
        std::vector<V> h(2 * p.size());
        std::size_t k = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            while (k >= 2 && Cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0)
                --k;
            h[k++] = p[i];
        }
        for (std::size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
            while (k >= lower && Cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0)
                --k;
            h[k++] = p[i];
        }
        h.resize(k - 1);
        return h;
    }
    // The greatest distance between two of its points, by trying every pair of corners.
    static double across(const std::vector<V> &h) {
        double best = 0;
        for (std::size_t i = 0; i < h.size(); ++i)
            for (std::size_t j = i + 1; j < h.size(); ++j)
                best = std::max(best, Len(h[i] - h[j]));
        return best;
    }
};

// A corner as the result shows it: the chain's element it carries on (`neighbour`, the one
// nearest the stretch's end of which something is kept) and the offset element it joins
// (`own`, the first (last) of the host's offset of which something is kept), meeting at `x`
// where their lines or circles cross; `phi` the angle their tangents cross at there, `own
// reach` how far the corner's own shape lies from x (a fillet's tangent length, a chamfer's
// lengths), and `kept` a point of the offset the result keeps beyond the corner.
struct CornerShape {
    El neighbour, own;
    V x, kept;
    double phi = 0, ownReach = 0;
    bool chosenPair = false;  // the chain's element at the joint and the host's first (last)
    std::vector<El> passed;   // the chain's elements between the joint and the neighbour
    double droppedLength = 0; // of the stretch's elements from this end whose offset goes
};

// The tangent of an element's line or circle at p.
V CarrierTangent(const El &e, V p) {
    if (!e.arc)
        return e.tangentAt(0);
    const V radial = (p - e.c) * (1 / Len(p - e.c));
    return e.sw > 0 ? V{-radial.y, radial.x} : V{radial.y, -radial.x};
}

// Which side of the element's line or circle p lies on, and how far from it.
double SideOf(const El &e, V p) {
    if (e.arc)
        return Len(p - e.c) - e.r;
    return Cross(e.b - e.a, p - e.a) / Len(e.b - e.a);
}

// The line or circle of an element moved by `by` to its left (a circle: grown by it).
El Parallel(const El &e, double by) {
    if (e.arc) {
        El o = e;
        o.r = e.r + by;
        return o;
    }
    const V d = (e.b - e.a) * (1 / Len(e.b - e.a));
    const V left{-d.y, d.x};
    return Segment(e.a + left * by, e.b + left * by);
}

// The foot of p on an element's line or circle.
V Foot(const El &e, V p) {
    if (e.arc)
        return e.c + (p - e.c) * (e.r / Len(p - e.c));
    const V d = (e.b - e.a) * (1 / Len(e.b - e.a));
    return e.a + d * Dot(p - e.a, d);
}

// How far a fillet of radius r reaches from the crossing x of the lines or circles of `from` and
// `to`: its centre lies r from both, in the corner the contour turns through (its tangent point
// on `from` behind x, on `to` ahead of it); the farther of its tangent points. Where no centre is
// found, two lines' tangent length r / tan(inside / 2).
double FilletReach(double r, double inside, const El &from, const El &to, V x) {
    const V in = CarrierTangent(from, x), out = CarrierTangent(to, x);
    double best = 1e300;
    for (const double sf : {-r, r})
        for (const double st : {-r, r}) {
            if ((from.arc && from.r + sf <= 0) || (to.arc && to.r + st <= 0))
                continue;
            for (const V c : CarrierMeetings(Parallel(from, sf), Parallel(to, st))) {
                const V tf = Foot(from, c), tt = Foot(to, c);
                if (Dot(tf - x, in) > kJoint || Dot(tt - x, out) < -kJoint)
                    continue;
                best = std::min(best, std::max(Len(tf - x), Len(tt - x)));
            }
        }
    return best < 1e300 ? best : r / std::tan(std::max(inside, 1e-9) / 2);
}

// How far from the crossing of its two lines or circles a corner's own shape reaches, where the
// contour turns there through the angle `inside` between the way back along the element it
// comes from (`from`) and the way on along the element it goes to (`to`): a fillet's tangent
// points lie R / tan(inside / 2) from it, a chamfer's ends its lengths; a chamfer by angle
// leaves the element it comes from its length back from the crossing, at that angle to it, and
// meets the other where the triangle they make closes. Along an arc the chord to a point turns
// from the tangent at the crossing by half the arc's turn up to it, and so do the angles of the
// triangle: each arc widens the corner by that much (found by trying the reach again).
double OwnReach(const Corner &c, double inside, const El &from, const El &to, V x) {
    const auto turn = [](const El &e, double along) { return e.arc ? along / e.r : 0.0; };
    double reach = 0;
    for (int round = 0; round < 4; ++round) {
        switch (c.kind) {
        case Kind::Fillet:
            return FilletReach(c.value1, inside, from, to, x);
        case Kind::ChamferDistance:
            return std::max(c.value1, c.value2);
        case Kind::ChamferAngle: {
            // The cut leaves its point on `from` at the angle, leaning on by the arc's turn.
            const double fromBend = turn(from, c.value1) / 2;
            const double lean = c.value2 * kPi / 180 + fromBend;
            const double closes = inside + lean + fromBend + turn(to, reach) / 2;
            reach = std::max(c.value1,
                             closes < kPi ? c.value1 * std::sin(lean) / std::sin(closes) : 1e300);
            break;
        }
        default:
            return 0;
        }
    }
    return reach;
}

// The corner at the stretch's start (end), or none where the result keeps no element of the
// chain before (after) the stretch or nothing of the host's offset, or where the two kept
// elements' lines or circles never meet.
std::optional<CornerShape> ShapeAt(bool atStart, const std::vector<El> &written,
                                   const std::vector<El> &chain, bool closed,
                                   const std::vector<std::size_t> &area,
                                   const std::vector<El> &offset, const Corner &corner,
                                   const std::vector<El> &stretchOf, double distance) {
    const auto n = static_cast<long>(chain.size());
    const auto inArea = [&](long i) {
        return std::find(area.begin(), area.end(), static_cast<std::size_t>(i)) != area.end();
    };
    std::optional<El> neighbour;
    bool atJoint = true;
    std::vector<El> passed;
    const long step = atStart ? -1 : 1;
    for (long i = static_cast<long>(atStart ? area.front() : area.back()) + step;; i += step) {
        if (closed)
            i = (i + n) % n;
        if (i < 0 || i >= n || inArea(i))
            break;
        if (LengthOn(chain[static_cast<std::size_t>(i)], written) > kOn) {
            neighbour = chain[static_cast<std::size_t>(i)];
            break;
        }
        passed.push_back(chain[static_cast<std::size_t>(i)]);
        atJoint = false;
    }
    std::optional<El> own;
    for (std::size_t k = 0; k < offset.size(); ++k) {
        const El &o = offset[atStart ? k : offset.size() - 1 - k];
        if (LengthOn(o, written) > kOn) {
            own = o;
            atJoint = atJoint && k == 0;
            break;
        }
    }
    if (!neighbour || !own)
        return std::nullopt;
    // The point of the offset kept farthest from the corner, of the kept element itself.
    const auto meetings = CarrierMeetings(*neighbour, *own);
    if (meetings.empty())
        return std::nullopt;
    // The crossing the corner was made at: the one nearest where the contour leaves the
    // neighbour's line or circle and where it comes onto the offset element's (the same point at a
    // trim, within the corner's own shape of it otherwise).
    const auto endsOn = [&](const El &carrier, V x) {
        double nearest = 1e300;
        for (const El &w : written)
            if (Carries(carrier, w, kJoint))
                nearest = std::min({nearest, Len(w.a - x), Len(w.b - x)});
        return nearest;
    };
    CornerShape shape{*neighbour, *own, meetings.front(), {}, 0, 0, atJoint, passed};
    double best = 1e300;
    for (const V x : meetings) {
        const double d = endsOn(*neighbour, x) + endsOn(*own, x);
        if (d < best) {
            best = d;
            shape.x = x;
        }
    }
    double farthest = -1;
    for (int k = 0; k <= kSamples; ++k) {
        const V p = own->at(static_cast<double>(k) / kSamples);
        if (std::any_of(written.begin(), written.end(),
                        [&](const El &w) { return w.distance(p) <= kOn; }) &&
            Len(p - shape.x) > farthest) {
            farthest = Len(p - shape.x);
            shape.kept = p;
        }
    }
    // Forward along the contour: from the neighbour onto the offset at the start, from the
    // offset onto the neighbour at the end.
    const V tn = CarrierTangent(*neighbour, shape.x), to = CarrierTangent(*own, shape.x);
    shape.phi = std::asin(std::min(1.0, std::abs(Cross(tn, to))));
    const V in = atStart ? tn : to, out = atStart ? to : tn;
    const double inside = std::acos(std::clamp(Dot(in * -1, out), -1.0, 1.0));
    for (std::size_t k = 0; k < stretchOf.size(); ++k) {
        const El &e = stretchOf[atStart ? k : stretchOf.size() - 1 - k];
        bool kept = false;
        for (const El &o : offset)
            kept = kept || (OffsetCarrier(e, o, distance) && LengthOn(o, written) > kOn);
        if (kept)
            break;
        shape.droppedLength += e.length();
    }
    shape.ownReach =
        OwnReach(corner, inside, atStart ? *neighbour : *own, atStart ? *own : *neighbour, shape.x);
    return shape;
}

// Where a point of an offset element lies along the host's offset: the element's place in it
// and how far along the element (before 0 or past 1 on its line or circle carried on).
double AlongOffset(const std::vector<El> &offset, const El &element, V p) {
    std::size_t index = 0;
    while (index + 1 < offset.size() &&
           (Len(offset[index].a - element.a) > kJoint || Len(offset[index].b - element.b) > kJoint))
        ++index;
    if (!element.arc) {
        const V d = element.b - element.a;
        return index + Dot(p - element.a, d) / Dot(d, d);
    }
    const double angle = std::atan2(p.y - element.c.y, p.x - element.c.x);
    double turn = std::remainder((element.sw > 0 ? angle - element.a0 : element.a0 - angle) -
                                     std::abs(element.sw) / 2,
                                 2 * kPi) +
                  std::abs(element.sw) / 2;
    return index + turn / std::abs(element.sw);
}

// The reach and the consumption of what the corners wrote, judged against the chain and the
// host's offset of its stretch by the corners' own geometry:
// - what a corner added (what lies on no element of the chain or of the host's offset) lies no
//   farther from the part the result keeps (the stretch and the chain's elements of which it
//   keeps some) than its trim point does where the two elements it joins meet at their angle
//   phi, distance / sin(phi) along the neighbour from where that crosses the stretch's line,
//   and its own shape beyond (`OwnReach`);
// - every point of the host's offset the result leaves out is consumed by a corner: it lies
//   beyond the line or circle of the neighbour that corner carries on, on the other side of it
//   from the offset the result keeps there (cut off by the trim), or within the corner's own
//   reach of its trim point (under a fillet or a chamfer). A neighbour nearly in line with the
//   offset that runs on to a later offset element leaves the skipped offset on its kept side;
// - no element is extended by more than the chain is across;
// - with Look Ahead, an extension of the chain's own element beside the stretch, which leaves
//   the stretch at its joint, never comes back nearer the stretch than the distance allows
//   (`Slack`) once it has left it further.
// A chamfer by angle made against a line at that angle (`fallback`) has no neighbour to judge
// the corner by: only the extensions are judged.
std::vector<std::string> JudgeReach(const std::vector<El> &written, const Trial &run,
                                    const std::vector<El> &beside, const std::vector<El> &offset,
                                    const std::vector<El> &stretch,
                                    const std::vector<double> &slack,
                                    const std::vector<El> &afterStart, bool fallback) {
    std::vector<std::string> faults;
    const double distance = run.distance;
    Hull own;
    for (const El &e : run.chain)
        own.add(e);
    const double across = Hull::across(own.corners());
    std::vector<El> keptPart = stretch;
    for (const El &b : beside)
        if (LengthOn(b, written) > kOn)
            keptPart.push_back(b);
    const auto fromKept = [&](V p) {
        double nearest = 1e300;
        for (const El &s : keptPart)
            nearest = std::min(nearest, s.distance(p));
        return nearest;
    };
    const auto area = run.area();
    std::optional<CornerShape> shapes[2];
    if (!fallback)
        for (const bool atStart : {true, false})
            shapes[atStart ? 0 : 1] = ShapeAt(atStart, written, run.chain, run.closed, area, offset,
                                              atStart ? run.start : run.end, stretch, distance);
    // What the corners added: the start corner's where it lies on the working chain as the start
    // corner left it.
    for (std::size_t i = 0; i < written.size(); ++i) {
        for (int k = 0; k <= kSamples; ++k) {
            const V p = written[i].at(static_cast<double>(k) / kSamples);
            const auto on = [&](const El &e) { return e.distance(p) <= kOn; };
            if (std::any_of(run.chain.begin(), run.chain.end(), on) ||
                std::any_of(offset.begin(), offset.end(), on))
                continue;
            const bool atStart = std::any_of(afterStart.begin(), afterStart.end(), on);
            const auto &shape = shapes[atStart ? 0 : 1];
            // The chosen pair carried on to where they cross is the trim itself, wherever that
            // lies (the extension is judged against the chain's size below).
            if (!shape || (shape->chosenPair && (shape->neighbour.carrierDistance(p) <= kOn ||
                                                 shape->own.carrierDistance(p) <= kOn)))
                continue;
            // The chosen pair's trim point lies distance / sin(phi) along the neighbour from the
            // joint where both are lines; where one is an arc, it lies where they cross.
            // Elements the corner passed over to reach its neighbour are the part too: it keeps
            // their side.
            // The neighbour starts that far along them from the joint, and the offset's line
            // or circle lies no farther from it than the distance and that, and the length of
            // the stretch's elements from that end whose offset the result keeps nothing of
            // (the offset element it meets belongs to an element that far from the joint).
            double fromPart = fromKept(p), gap = shape->droppedLength;
            for (const El &e : shape->passed) {
                fromPart = std::min(fromPart, e.distance(p));
                gap += e.length();
            }
            const double trim = std::max((distance + gap) / std::max(std::sin(shape->phi), 1e-12),
                                         shape->chosenPair ? fromKept(shape->x) : 0.0);
            const double need = trim + shape->ownReach;
            if (fromPart > need * (1 + 1e-6) + kJoint) {
                faults.push_back("element " + std::to_string(i + 1) + " lies " + num(fromPart) +
                                 " from the part kept at " + Text(p) + ", where the " +
                                 (atStart ? "start" : "end") + " corner's geometry needs " +
                                 num(need));
                break;
            }
        }
    }
    // A neighbour carried on beside a stretch element whose offset a corner dropped whole runs
    // where that offset was asked for: nearer than the distance to it, at a point of it farther
    // than the distance from the joint (within that of the joint the contour, which passes the
    // joint itself, comes nearer whatever the corner).
    for (const bool atStart : {true, false}) {
        const auto &shape = shapes[atStart ? 0 : 1];
        if (!shape || stretch.empty())
            continue;
        const V joint = atStart ? stretch.front().a : stretch.back().b;
        // The stretch's elements from this end whose offset the result keeps nothing of.
        std::vector<El> dropped;
        for (std::size_t step = 0; step < stretch.size(); ++step) {
            const El &e = stretch[atStart ? step : stretch.size() - 1 - step];
            bool had = false, kept = false;
            for (const El &o : offset)
                if (OffsetCarrier(e, o, distance)) {
                    had = true;
                    kept = kept || LengthOn(o, written) > kOn;
                }
            if (kept)
                break;
            if (had)
                dropped.push_back(e);
        }
        bool runsBeside = false;
        for (std::size_t i = 0; i < written.size() && !runsBeside; ++i)
            for (int k = 0; k <= kSamples && !runsBeside; ++k) {
                const V p = written[i].at(static_cast<double>(k) / kSamples);
                const auto on = [&](const El &e) { return e.distance(p) <= kOn; };
                if (shape->neighbour.carrierDistance(p) > kOn ||
                    std::any_of(run.chain.begin(), run.chain.end(), on) ||
                    std::any_of(offset.begin(), offset.end(), on))
                    continue;
                for (const El &e : dropped) {
                    const V q = e.nearest(p);
                    if (Len(q - joint) > distance && Len(p - q) < distance - kJoint) {
                        faults.push_back("element " + std::to_string(i + 1) + " runs " +
                                         num(Len(p - q)) + " beside the stretch at " + Text(q) +
                                         ", whose offset the " + (atStart ? "start" : "end") +
                                         " corner dropped");
                        runsBeside = true;
                        break;
                    }
                }
            }
    }
    // Every point of the host's offset left out is consumed by a corner.
    if (!fallback) {
        for (std::size_t k = 0; k < offset.size(); ++k) {
            const El &o = offset[k];
            for (int s = 0; s <= kSamples; ++s) {
                const V p = o.at(static_cast<double>(s) / kSamples);
                if (std::any_of(written.begin(), written.end(),
                                [&](const El &w) { return w.distance(p) <= kOn; }))
                    continue;
                const double at = k + static_cast<double>(s) / kSamples;
                bool consumed = false;
                for (const bool atStart : {true, false}) {
                    const auto &c = shapes[atStart ? 0 : 1];
                    if (!c || consumed)
                        continue;
                    if (Len(p - c->x) <= c->ownReach * (1 + 1e-6) + kJoint) {
                        consumed = true;
                        continue;
                    }
                    // Cut off by the trim: beyond the neighbour's line or circle from what is kept,
                    // or behind another crossing of it with the offset, before (after) the corner.
                    const double side = SideOf(c->neighbour, p);
                    // The side the kept offset leaves the corner to: where the offset crosses the
                    // neighbour there, the way it goes on.
                    const V on = CarrierTangent(c->own, c->x) * (atStart ? 1 : -1);
                    const V normal = c->neighbour.arc
                                         ? (c->x - c->neighbour.c) * (1 / c->neighbour.r)
                                         : V{-(c->neighbour.b - c->neighbour.a).y,
                                             (c->neighbour.b - c->neighbour.a).x} *
                                               (1 / c->neighbour.length());
                    const double leaves = Dot(on, normal);
                    const double keptSide =
                        std::abs(leaves) > kOn ? leaves : SideOf(c->neighbour, c->kept);
                    if (side * keptSide < 0 && std::abs(side) > kOn) {
                        consumed = true;
                        continue;
                    }
                    const double corner = AlongOffset(offset, c->own, c->x);
                    for (std::size_t m = 0; m < offset.size() && !consumed; ++m)
                        for (const V cross : CarrierMeetings(c->neighbour, offset[m])) {
                            if (offset[m].distance(cross) > kJoint || Len(cross - c->x) <= kJoint)
                                continue;
                            const double there = AlongOffset(offset, offset[m], cross);
                            consumed = consumed || (atStart ? at <= there && there < corner
                                                            : corner < there && there <= at);
                        }
                }
                if (!consumed) {
                    faults.push_back("drops the offset at " + Text(p) + " of offset element " +
                                     std::to_string(k + 1) + " (" + num(o.length()) +
                                     " long), where no corner consumes it");
                    break;
                }
            }
        }
    }

    for (std::size_t i = 0; i < written.size(); ++i) {
        const El &w = written[i];
        for (const auto *inputs : {&beside, &offset}) {
            std::vector<El> carriers;
            for (const El &s : *inputs)
                if (Carries(s, w))
                    carriers.push_back(s);
            if (carriers.empty())
                continue;
            std::vector<bool> on(kSamples + 1);
            double extension = 0;
            for (int k = 0; k <= kSamples; ++k) {
                const V p = w.at(static_cast<double>(k) / kSamples);
                on[static_cast<std::size_t>(k)] =
                    std::any_of(carriers.begin(), carriers.end(),
                                [&](const El &s) { return s.distance(p) <= kOn; });
            }
            extension = w.length() - LengthOn(w, carriers);
            if (extension > across) {
                faults.push_back("element " + std::to_string(i + 1) + " is extended by " +
                                 num(extension) + ", the chain being " + num(across) + " across");
                break;
            }
            if (!run.lookAhead || inputs != &beside || extension <= kOn)
                continue;
            // Walk the extension away from the element it extends.
            const bool forward = on.front() || (!on.back() && [&] {
                                     double nearStart = 1e300, nearEnd = 1e300;
                                     for (const El &s : carriers) {
                                         nearStart = std::min(nearStart, s.distance(w.a));
                                         nearEnd = std::min(nearEnd, s.distance(w.b));
                                     }
                                     return nearStart <= nearEnd;
                                 }());
            // The stretch's end vertices on the extended element's side, where the chain's
            // element beside the stretch joins it: the part itself passes there, so a point
            // nearest one of them is no part of the walk.
            std::vector<V> vertices;
            for (const El &c : carriers)
                for (const bool start : {true, false}) {
                    const V vertex = start ? stretch.front().a : stretch.back().b;
                    for (const El &b : beside) {
                        const bool joins = Len((start ? b.b : b.a) - vertex) <= kJoint;
                        const bool beyond =
                            start ? Len(c.b - b.a) <= kJoint : Len(c.a - b.b) <= kJoint;
                        const bool same = Len(b.a - c.a) <= kJoint && Len(b.b - c.b) <= kJoint;
                        if (joins && (same || beyond))
                            vertices.push_back(vertex);
                    }
                }
            double furthest = 0;
            for (int step = 0; step <= kSamples; ++step) {
                const int k = forward ? step : kSamples - step;
                if (on[static_cast<std::size_t>(k)])
                    continue;
                const V p = w.at(static_cast<double>(k) / kSamples);
                double nearest = 1e300, short_ = 1e300;
                for (std::size_t s = 0; s < stretch.size(); ++s) {
                    nearest = std::min(nearest, stretch[s].distance(p));
                    short_ = std::min(short_, stretch[s].distance(p) + slack[s]);
                }
                if (std::any_of(vertices.begin(), vertices.end(),
                                [&](const V &v) { return Len(p - v) <= nearest + kJoint; }))
                    continue;
                if (short_ < distance - kJoint && furthest > nearest + kJoint) {
                    faults.push_back("element " + std::to_string(i + 1) + " comes back within " +
                                     num(nearest) + " of the stretch at " + Text(p));
                    break;
                }
                furthest = std::max(furthest, nearest);
            }
        }
    }
    return faults;
}

// ---- the person at the keyboard: picks from a queue, every message answered with OK

class Person : public platform::UiDriver {
public:
    std::deque<platform::PickAnswer> picks;
    std::vector<std::string> messages;

    void showModal(platform::Form &) override { throw std::logic_error("no form expected"); }
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        messages.push_back(request.prompt);
        return platform::vbOK;
    }
    std::optional<std::string> fileDialog(const platform::FileDialogRequest &) override {
        throw std::logic_error("no file dialog expected");
    }
    std::optional<uint32_t> colorDialog(const platform::ColorDialogRequest &) override {
        throw std::logic_error("no colour dialog expected");
    }
    std::optional<platform::PickAnswer> pickObject(const platform::PickRequest &) override {
        throw std::logic_error("no object pick expected");
    }
    std::optional<platform::PickAnswer> pickElement(const platform::PickRequest &) override {
        if (picks.empty())
            return std::nullopt;
        auto answer = picks.front();
        picks.pop_front();
        return answer;
    }
};

// What became of the runs.
struct Tally {
    int runs = 0, written = 0, nothingOffset = 0, refused = 0;
    int avoidable = 0, avoidableTrims = 0; // the two elements cross
    int reachable = 0, reachableTrims = 0; // the offset element, extended, meets the neighbour
    int beyond = 0;     // neither of those, but the element beyond the neighbour crosses it
    int apart = 0;      // the two never meet, but the element beyond reaches the offset element
    int hostMember = 0; // refusals whose message names a member of the host
    int inputMeetings = 0;
    int fallbacks = 0, faultyFallbacks = 0; // runs with a chamfer by angle made as a trim
    std::map<std::string, int> reasons;
    // Corners written by each way of making them, and refused corners where that way was there
    // to take.
    std::map<std::string, int> madeBy, refusedWhere;
    std::map<std::string, int> faultKinds; // written results by the first property they fail
};

// The ways a corner is made, as what it wrote shows: with the chosen neighbour and the offset
// element, at the crossing of their lines or circles nearer the joint or at the other one; or one
// of them, or both, gave way to the element beyond.
constexpr const char *kChosenPair = "the chosen pair";
constexpr const char *kOtherCrossing = "the other crossing";
constexpr const char *kNeighbourGaveWay = "the neighbour gave way";
constexpr const char *kOffsetGaveWay = "the offset element gave way";
constexpr const char *kBothGaveWay = "both gave way";
constexpr const char *kNeverMeet = "the chosen pair never meets";

const char *RuleOf(const El &neighbour, const El &own, V joint, const std::vector<El> &written) {
    const bool neighbourKept = LengthOn(neighbour, written) > kOn;
    const bool ownKept = LengthOn(own, written) > kOn;
    if (!neighbourKept || !ownKept)
        return !neighbourKept && !ownKept ? kBothGaveWay
               : neighbourKept            ? kOffsetGaveWay
                                          : kNeighbourGaveWay;
    const auto crossings = CarrierMeetings(neighbour, own);
    if (crossings.size() < 2)
        return kChosenPair;
    const auto away = [&](V x) {
        double nearest = 1e300;
        for (const El &w : written)
            nearest = std::min(nearest, w.distance(x));
        return nearest;
    };
    const bool first = away(crossings[0]) <= away(crossings[1]);
    const V taken = crossings[first ? 0 : 1], left = crossings[first ? 1 : 0];
    return Len(taken - joint) > Len(left - joint) ? kOtherCrossing : kChosenPair;
}

std::string KindOf(const std::string &fault) {
    for (const auto &[words, kind] :
         {std::pair{" beyond the chain", "extent"}, std::pair{"keeps ", "share kept"},
          std::pair{"is extended by", "extension"}, std::pair{"comes back within", "clearance"},
          std::pair{"comes within", "clearance"}, std::pair{"given up", "given up"},
          std::pair{"runs along", "clearance"}})
        if (fault.find(words) != std::string::npos)
            return kind;
    return "contour";
}

class OffsetCornersAtRandom : public OffsetFixture {
protected:
    std::shared_ptr<Person> person = std::make_shared<Person>();

    void SetUp() override {
        OffsetFixture::SetUp();
        support::HostSetup setup;
        host = support::makeHost(setup);
        olvek::gHostApp = host;
        platform::setUiDriver(person);
    }

    void click(olvek::frmOffset &form, platform::Control &control) {
        const auto outcome = platform::userClick(form, control);
        ASSERT_TRUE(outcome.ok()) << control.Name() << ": " << platform::describe(outcome);
    }

    static void choose(olvek::frmOffset &form, bool startSide, const Corner &c) {
        auto &trim = startSide ? form.opt_TrimS : form.opt_TrimE;
        auto &fillet = startSide ? form.opt_FilletS : form.opt_FilletE;
        auto &angle = startSide ? form.opt_ChamAS : form.opt_ChamAE;
        auto &distances = startSide ? form.opt_ChamDS : form.opt_ChamDE;
        platform::OptionButton *option[] = {&trim, &fillet, &angle, &distances};
        option[static_cast<int>(c.kind)]->setValue(true);
        (startSide ? form.txt_Value1S : form.txt_Value1E).setText(num(c.value1));
        (startSide ? form.txt_Value2S : form.txt_Value2E).setText(num(c.value2));
    }

    // A refused corner: what it said, and whether a trim of its two elements was there to make:
    // their lines or circles meet on both of them, or on the neighbour where the offset element
    // reaches it from its near end (extended there, not beyond its far end).
    void refusal(Tally &tally, const Corner &c, bool startSide, const El &f, const El &s,
                 const std::optional<El> &beyond, const std::optional<El> &next) {
        ++tally.refused;
        const std::string said =
            person->messages.empty() ? "(nothing said)" : person->messages.back();
        const std::size_t second = said.find('\n');
        const std::string member =
            second == std::string::npos ? "" : said.substr(second + 1, said.find(':') - second);
        ++tally.reasons[(c.kind == Kind::Trim ? "trim: " : "other: ") +
                        said.substr(0, std::min(said.find('\r'), std::size_t{60})) +
                        (member.empty() ? "" : " / " + member)];
        tally.hostMember += !member.empty() && member[0] == 'I';
        const El &neighbour = startSide ? f : s;
        const El &stretch = startSide ? s : f;
        bool onBoth = false, onNeighbour = false;
        for (const V x : CarrierMeetings(f, s)) {
            if (neighbour.distance(x) > kJoint)
                continue;
            onBoth = onBoth || stretch.distance(x) <= kJoint;
            const V d = stretch.b - stretch.a;
            const double t = Dot(x - stretch.a, d) / Dot(d, d);
            onNeighbour = onNeighbour || stretch.arc || (startSide ? t <= 1 : t >= 0);
        }
        // The element beyond the neighbour crosses the offset element.
        bool beyondMeets = false;
        for (const V x : beyond ? CarrierMeetings(*beyond, stretch) : std::vector<V>())
            beyondMeets =
                beyondMeets || (beyond->distance(x) <= kJoint && stretch.distance(x) <= kJoint);
        tally.beyond += !onNeighbour && beyondMeets;
        // The two never meet, but the element beyond the neighbour reaches the offset element's
        // line or circle.
        bool beyondReaches = false;
        for (const V x : beyond ? CarrierMeetings(*beyond, stretch) : std::vector<V>())
            beyondReaches = beyondReaches || beyond->distance(x) <= kJoint;
        tally.apart += CarrierMeetings(f, s).empty() && beyondReaches;
        ++tally.refusedWhere[CarrierMeetings(f, s).empty() ? kNeverMeet : kChosenPair];
        if (CarrierMeetings(f, s).size() == 2)
            ++tally.refusedWhere[kOtherCrossing];
        if (beyondReaches)
            ++tally.refusedWhere[kNeighbourGaveWay];
        if (next) {
            bool nextMeets = false;
            for (const V x : CarrierMeetings(neighbour, *next))
                nextMeets = nextMeets || neighbour.distance(x) <= kJoint;
            if (nextMeets)
                ++tally.refusedWhere[kOffsetGaveWay];
        }
        tally.avoidable += onBoth;
        tally.avoidableTrims += onBoth && c.kind == Kind::Trim;
        tally.reachable += onNeighbour;
        tally.reachableTrims += onNeighbour && c.kind == Kind::Trim;
    }

    // A corner a side made, counted by the way what it wrote shows.
    static void made(Tally &tally, std::string &rules, const char *side, const El &neighbour,
                     const El &own, V joint,
                     const std::vector<korven::Ref<korven::IFeatureChain>> &chains) {
        std::vector<El> written;
        for (const auto &c : chains)
            for (const El &e : FromHost(c))
                written.push_back(e);
        const char *rule = RuleOf(neighbour, own, joint, written);
        ++tally.madeBy[rule];
        rules += std::string(" ") + side + " by " + rule;
    }

public:
    // What the last refusal said, shortened.
    std::string said() const {
        const std::string text =
            person->messages.empty() ? "(nothing said)" : person->messages.back();
        return text.substr(0, std::min(text.find('.'), std::size_t{60}));
    }

    // One run through the wizard; the faults of what it wrote. `outcome` says in a line what
    // became of it, `pictured` what there is to draw: the chain, the host's offset, and what was
    // written, which `writtenOut` takes too.
    std::vector<std::string> drive(const Trial &run, Tally &tally, std::string &outcome,
                                   std::string &pictured, std::vector<El> *writtenOut = nullptr) {
        outcome = "nothing offset";
        b = support::DocumentBuilder();
        std::vector<hostsim::ChainElement> elements;
        for (const El &e : run.chain)
            elements.push_back(ToHost(e));
        const int32_t contour = b.chain("Contour", elements);
        b.data.findGraphic(contour)->wcs.workPlane = b.data.addWorkPlane("Top");
        open();
        host->core().clearCalls();
        person->messages.clear();
        olvek::ShowOffsetTool();
        olvek::frmOffset *form = olvek::LoadedOffsetForm();
        if (!form)
            return {"the wizard did not open"};
        std::vector<std::string> faults;
        [&] {
            auto &f = *form;
            person->picks = {{contour, run.first}, {contour, run.last}};
            click(f, f.btn_Offset);
            (run.left ? f.opt_OffsetLeft : f.opt_OffsetRight).setValue(true);
            f.txt_Offset.setText(num(run.distance));
            f.chk_Blend.setValue(static_cast<int16_t>(run.blend));
            f.chk_Collision.setValue(static_cast<int16_t>(run.lookAhead));
            click(f, f.btn_DoOffset);
            if (!f.btn_Start.Enabled() && !f.btn_End.Enabled() && !f.btn_Finish.Enabled()) {
                ++tally.nothingOffset;
                return;
            }
            const std::vector<El> offset = FromHost(modOffset.gOffsetResult);
            std::vector<El> afterStart; // the working chain as the start corner left it
            std::string rules;
            if (f.btn_Start.Enabled()) {
                click(f, f.btn_Start);
                const El before =
                    FromHost(modOffset.gOffsetBefore->ElementGeometry(modOffset.gOffsetStartIndex));
                choose(f, true, run.start);
                click(f, f.btn_DoStart);
                if (!f.btn_End.Enabled() && !f.btn_Finish.Enabled()) {
                    const int32_t index = modOffset.gOffsetStartIndex;
                    refusal(tally, run.start, true, before, offset.front(),
                            index > 1 ? std::optional(FromHost(
                                            modOffset.gOffsetBefore->ElementGeometry(index - 1)))
                                      : std::nullopt,
                            offset.size() > 1 ? std::optional(offset[1]) : std::nullopt);
                    outcome = "start refused: " + said();
                    return;
                }
                made(tally, rules, "start", before, offset.front(), before.b,
                     {modOffset.gOffsetBeforeKept, modOffset.gOffsetChain});
                afterStart = FromHost(modOffset.gOffsetChain);
            }
            if (f.btn_End.Enabled()) {
                click(f, f.btn_End);
                const std::vector<El> stretch = FromHost(modOffset.gOffsetChain);
                const El after = FromHost(modOffset.gOffsetAfter->ElementGeometry(1));
                choose(f, false, run.end);
                click(f, f.btn_DoEnd);
                if (!f.btn_Finish.Enabled()) {
                    refusal(
                        tally, run.end, false, stretch.back(), after,
                        modOffset.gOffsetAfter->Count() > 1
                            ? std::optional(FromHost(modOffset.gOffsetAfter->ElementGeometry(2)))
                            : std::nullopt,
                        stretch.size() > 1 ? std::optional(stretch[stretch.size() - 2])
                                           : std::nullopt);
                    outcome = "end refused: " + said();
                    return;
                }
                made(tally, rules, "end", after, stretch.back(), after.a,
                     {modOffset.gOffsetChain, modOffset.gOffsetAfterKept});
            }
            click(f, f.btn_Finish);
            f.Opt_Original.setValue(true);
            click(f, f.btn_DoFinish);
            ++tally.written;
            // The stretch in its own order, from its first element to its last.
            std::vector<El> beside, stretch;
            const auto area = run.area();
            for (const std::size_t i : area)
                stretch.push_back(run.chain[i]);
            for (std::size_t i = 0; i < run.chain.size(); ++i)
                if (std::find(area.begin(), area.end(), i) == area.end())
                    beside.push_back(run.chain[i]);
            const std::vector<El> written = FromHost(chain(contour));
            if (writtenOut)
                *writtenOut = written;
            const std::vector<double> slack = Slack(stretch, offset, run.distance);
            const Judged judged = Judge(written, run.closed, beside, offset, stretch, slack,
                                        run.lookAhead ? run.distance : 0);
            tally.inputMeetings += judged.inputMeetings;
            faults = judged.faults;
            const auto &calls = host->core().calls();
            const bool fallback =
                std::any_of(calls.begin(), calls.end(), [](const std::string &call) {
                    return call.find("IGeometryUtility.LineAtAngle") != std::string::npos;
                });
            for (const auto &fault :
                 JudgeReach(written, run, beside, offset, stretch, slack, afterStart, fallback))
                faults.push_back(fault);
            if (!faults.empty())
                ++tally.faultKinds[KindOf(faults.front())];
            outcome =
                (faults.empty() ? "written" : "written, faulty: " + faults.front()) + ";" + rules;
            pictured = "  chain: " + Text(run.chain) + "\n  stretch: " + Text(stretch) +
                       "\n  offset: " + Text(offset) + "\n  written: " + Text(written) + "\n";
            if (fallback) {
                // The chamfer by angle the host could not make became a trim against a line at
                // that angle from the neighbour: judged like any other.
                ++tally.fallbacks;
                tally.faultyFallbacks += !faults.empty();
            }
            if (!faults.empty())
                faults.push_back("written: " + Text(written));
        }();
        if (auto *open = olvek::LoadedOffsetForm())
            (void)platform::userCloseBox(*open);
        return faults;
    }
};

// What a run came to, to compare where the part lies: written (sound or faulty), nothing offset,
// or a corner refused with what it said.
std::string Verdict(const std::string &outcome) {
    const std::string head = outcome.substr(0, outcome.find(';'));
    return head.find("refused") != std::string::npos ? head : head.substr(0, head.find(':'));
}

// The run played again moved by `by` came to the same and wrote the same elements, moved.
bool SameMoved(const std::string &outcome, const std::vector<El> &written,
               const std::string &movedOutcome, const std::vector<El> &movedWritten, V by) {
    if (Verdict(outcome) != Verdict(movedOutcome) || written.size() != movedWritten.size())
        return false;
    for (std::size_t k = 0; k < written.size(); ++k) {
        const El &w = written[k], &m = movedWritten[k];
        if (w.arc != m.arc || Len(m.a - by - w.a) > kJoint || Len(m.b - by - w.b) > kJoint)
            return false;
    }
    return true;
}

// What became of the runs, to be quoted.
void Report(const Tally &tally, int faulty) {
    std::printf(
        "Offset corners at random: %d runs\n"
        "  %d wrote a result (%d faulty in all); %d more had a chamfer by angle made "
        "against a line at that angle (%d of those faulty, counted with the others)\n"
        "  %d offsets left nothing\n"
        "  %d refused by a corner: %d avoidable, the two elements crossing (%d of them "
        "trims); %d with the offset element reaching the neighbour from its near end (%d "
        "trims); %d more where the element beyond the neighbour crosses the offset element; %d "
        "where the two never meet but the element beyond reaches the offset element; %d saying a "
        "member of the host\n"
        "  %d meetings lay on two elements the corners had as input\n",
        tally.runs, tally.written - tally.fallbacks, faulty, tally.fallbacks, tally.faultyFallbacks,
        tally.nothingOffset, tally.refused, tally.avoidable, tally.avoidableTrims, tally.reachable,
        tally.reachableTrims, tally.beyond, tally.apart, tally.hostMember, tally.inputMeetings);
    for (const auto &[reason, count] : tally.reasons)
        std::printf("  refused %d times: %s\n", count, reason.c_str());
    for (const char *rule : {kChosenPair, kOtherCrossing, kNeighbourGaveWay, kOffsetGaveWay,
                             kBothGaveWay, kNeverMeet}) {
        const auto count = [rule](const std::map<std::string, int> &counts) {
            const auto found = counts.find(rule);
            return found == counts.end() ? 0 : found->second;
        };
        std::printf("  %s: %d corners written, %d refused where it was there to take\n", rule,
                    count(tally.madeBy), count(tally.refusedWhere));
    }
    for (const auto &[kind, count] : tally.faultKinds)
        std::printf("  %d written results fail first by %s\n", count, kind.c_str());
}

// The table runs kRuns runs from its own seed. OFFSET_RANDOM_SEED and OFFSET_RANDOM_RUNS play
// others, and OFFSET_RANDOM_LOG names a file that takes a line per run (and what to draw of each
// written result), to compare one commit's runs with another's.
TEST_F(OffsetCornersAtRandom, WriteJoinedContoursThatNeverCrossThemselves) {
    const auto setting = [](const char *name, uint64_t otherwise) {
        const char *value = std::getenv(name);
        return value ? std::strtoull(value, nullptr, 10) : otherwise;
    };
    const char *logName = std::getenv("OFFSET_RANDOM_LOG");
    // OFFSET_RANDOM_PICTURES names a folder that takes a picture of what each run of
    // OFFSET_RANDOM_PICTURE_RUNS (" SEED:RUN SEED:RUN ") left in the document.
    const char *pictures = std::getenv("OFFSET_RANDOM_PICTURES");
    const char *pictureRuns = pictures ? std::getenv("OFFSET_RANDOM_PICTURE_RUNS") : nullptr;
    if (!pictureRuns)
        pictures = nullptr;
    std::FILE *log = logName ? std::fopen(logName, "w") : nullptr;
    Tally tally;
    int faulty = 0;
    std::vector<uint64_t> seeds{20261215, 99, 4242, 2027, 7, 31337};
    if (std::getenv("OFFSET_RANDOM_SEED"))
        seeds = {setting("OFFSET_RANDOM_SEED", 0)};
    const int runs = static_cast<int>(setting("OFFSET_RANDOM_RUNS", kRuns));
    int moved = 0;   // runs whose outcome changed where the part is turned
    int shifted = 0; // and where it is moved
    for (const uint64_t seed : seeds) {
        Numbers numbers(seed);
        for (int i = 0; i < runs; ++i) {
            const Trial run = RandomTrial(numbers);
            SCOPED_TRACE("seed " + std::to_string(seed));
            ++tally.runs;
            std::string outcome, pictured;
            std::vector<El> written;
            const auto faults = drive(run, tally, outcome, pictured, &written);
            if (pictures &&
                std::strstr(pictureRuns,
                            (" " + std::to_string(seed) + ":" + std::to_string(i) + " ").c_str())) {
                // What the run left in the document: the result written, or the contour as it was.
                hostsim::PictureSettings white{600, 800, 0xFFFFFF, false};
                (void)hostsim::writePicture(doc->data(), white, hostsim::PictureFormat::Png,
                                            std::string(pictures) + "/" + std::to_string(seed) +
                                                "-" + std::to_string(i) + ".png");
            }
            {
                // What a run writes, or whether it refuses, depends on the part alone, not on how
                // it is turned.
                Tally elsewhere;
                std::string movedOutcome, movedPictured;
                (void)drive(Placed(run, 37, {0, 0}), elsewhere, movedOutcome, movedPictured);
                const auto kind = [](const std::string &text) {
                    return text.substr(0, text.find_first_of(":;"));
                };
                // The elements written: each starts "L(" or "A(".
                const auto count = [](const std::string &text) {
                    std::size_t n = 0;
                    for (auto at = text.find("written: "); at != std::string::npos;
                         at = text.find('(', at + 1))
                        n += at > 0 && (text[at - 1] == 'L' || text[at - 1] == 'A');
                    return n;
                };
                if (kind(outcome) != kind(movedOutcome) ||
                    count(pictured) != count(movedPictured)) {
                    ++moved;
                    ADD_FAILURE() << "run " << i << " turned: " << movedOutcome
                                  << ", where as drawn: " << outcome << "\n  " << run.describe();
                }
            }
            {
                // Nor on where it lies: moved far from the origin, where its coordinates carry a
                // rounding error twenty times larger, it writes the same elements, moved (a chamfer
                // by angle too).
                const V by{1000.25, -250};
                Tally elsewhere;
                std::string movedOutcome, movedPictured;
                std::vector<El> movedWritten;
                (void)drive(Placed(run, 0, by), elsewhere, movedOutcome, movedPictured,
                            &movedWritten);
                if (!SameMoved(outcome, written, movedOutcome, movedWritten, by)) {
                    ++shifted;
                    ADD_FAILURE() << "run " << i << " moved: " << movedOutcome
                                  << ", where as drawn: " << outcome << "\n  " << run.describe();
                }
            }
            if (log)
                std::fprintf(log, "seed %llu run %d: %s\n  %s\n%s",
                             static_cast<unsigned long long>(seed), i, outcome.c_str(),
                             run.describe().c_str(), pictured.c_str());
            if (HasFatalFailure())
                break;
            if (faults.empty())
                continue;
            ++faulty;
            std::string text = "run " + std::to_string(i) + ": " + run.describe();
            for (const auto &f : faults)
                text += "\n  " + f;
            ADD_FAILURE() << text;
        }
    }
    if (log)
        std::fclose(log);
    Report(tally, faulty);
    std::printf("  %d runs came out otherwise turned, %d otherwise moved\n", moved, shifted);
    // A refused corner says what the user can change.
    EXPECT_EQ(tally.hostMember, 0);
}

// Runs of other seeds that once came out otherwise where the part was moved (nearly parallel
// lines, crossings as good as each other): played as drawn and moved, they come to the same.
TEST_F(OffsetCornersAtRandom, ComeToTheSameWhereverThePartLies) {
    struct Case {
        uint64_t seed;
        int run;
        V by;
    };
    const Case cases[] = {{99, 351, {100.25, -25}},        {99, 351, {1000.25, -250}},
                          {99, 84, {1000.25, -250}},       {4242, 49, {1000.25, -250}},
                          {2027, 148, {1000.25, -250}},    {99, 545, {1000.25, -250}},
                          {2027, 335, {12345.67, -9876.5}}};
    for (const Case &c : cases) {
        Numbers numbers(c.seed);
        Trial run;
        for (int i = 0; i <= c.run; ++i)
            run = RandomTrial(numbers, false);
        Tally tally;
        std::string outcome, pictured, movedOutcome, movedPictured;
        std::vector<El> written, movedWritten;
        (void)drive(run, tally, outcome, pictured, &written);
        (void)drive(Placed(run, 0, c.by), tally, movedOutcome, movedPictured, &movedWritten);
        EXPECT_TRUE(SameMoved(outcome, written, movedOutcome, movedWritten, c.by))
            << "seed " << c.seed << " run " << c.run << " moved by " << Text(c.by) << ": "
            << movedOutcome << ", where as drawn: " << outcome << "\n  " << run.describe();
    }
}

} // namespace
