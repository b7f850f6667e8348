#pragma once
// Plane geometry of the offset random table and its judgement: points, segments and arcs, where
// they meet, and how finely that is measured. It knows nothing of the wizard or the host.
#include "tests/chain_tools/chain_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace offset_random {

using offset_test::num;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kOn = 1e-7;    // a point this near an element lies on it
inline constexpr double kJoint = 1e-6; // ends this near are joined
inline constexpr int kSamples = 64;

struct V {
    double x = 0, y = 0;
};
inline V operator+(V a, V b) {
    return {a.x + b.x, a.y + b.y};
}
inline V operator-(V a, V b) {
    return {a.x - b.x, a.y - b.y};
}
inline V operator*(V a, double k) {
    return {a.x * k, a.y * k};
}
inline double Dot(V a, V b) {
    return a.x * b.x + a.y * b.y;
}
inline double Cross(V a, V b) {
    return a.x * b.y - a.y * b.x;
}
inline double Len(V a) {
    return std::hypot(a.x, a.y);
}
inline V Dir(double angle) {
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

inline El Segment(V a, V b) {
    El e;
    e.a = a;
    e.b = b;
    return e;
}

inline El Arc(V c, double r, double a0, double sw) {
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

inline std::string Text(V p) {
    return "(" + num(p.x) + "," + num(p.y) + ")";
}

inline std::string Text(const El &e) {
    if (!e.arc)
        return "L" + Text(e.a) + ">" + Text(e.b);
    return "A" + Text(e.a) + ">" + Text(e.b) + " c" + Text(e.c) + (e.sw > 0 ? " ccw" : " cw");
}

inline std::string Text(const std::vector<El> &chain) {
    std::string text;
    for (const El &e : chain)
        text += (text.empty() ? "" : " ") + Text(e);
    return text;
}

// Where the lines or circles of two elements meet.
inline std::vector<V> CarrierMeetings(const El &p, const El &q) {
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
inline std::vector<V> Meetings(const El &p, const El &q) {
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
inline std::vector<V> MeetingsApart(const std::vector<El> &chain, bool closed, std::size_t p,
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
inline bool Carries(const El &carrier, const El &e, double within = kOn) {
    if (carrier.arc != e.arc)
        return false;
    for (const double t : {0.0, 0.5, 1.0})
        if (carrier.carrierDistance(e.at(t)) > within)
            return false;
    return true;
}

// The length of e that lies on one of the elements.
inline double LengthOn(const El &e, const std::vector<El> &on, double within = kOn) {
    int count = 0;
    for (int k = 0; k < kSamples; ++k) {
        const V p = e.at((k + 0.5) / kSamples);
        count +=
            std::any_of(on.begin(), on.end(), [&](const El &s) { return s.distance(p) <= within; });
    }
    return e.length() * count / kSamples;
}

// Whether e lies on carrier's line or circle offset by the distance.
inline bool OffsetCarrier(const El &carrier, const El &e, double distance) {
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

// A chain that neither crosses nor touches itself and never turns sharper than maxTurn.
inline bool Simple(const std::vector<El> &chain, bool closed, double maxTurn) {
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

} // namespace offset_random
