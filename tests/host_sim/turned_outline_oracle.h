// The outline a turned part with cross features should show, worked out here ray by ray: at each
// position along the axis the farthest radius at which some angle about it finds material, and as
// many pieces as runs of positions that hold material at all; the part built as a solid at a pose,
// and its traced silhouette judged against that outline.
#pragma once

#include "host_sim/doc_geometry.h"
#include "host_sim/solid_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace turned_outline {

using hostsim::Json;
using hostsim::Xyz;

constexpr double kDeg = M_PI / 180;

// A cross feature in the part's own frame (x along the axis, angles about it from +y towards
// +z). Material is gone where the position lies within its reach along the axis, the distance
// across its direction (which lies at `angle`) less `offset` within its half width, and the
// distance along that direction above `from`. A drilled hole (`round`) has a circular section of
// radius halfWidth; a milled slot a rectangle, halfLength along the axis.
struct Cross {
    bool round;
    double at, angle, halfWidth;
    double offset = 0, from = -1e9, halfLength = 0;
    double tilt = 0; // a hole leaning towards the axis by this angle (through, round)
};

struct Part {
    std::string name;
    std::vector<std::array<double, 2>> outer; // corners (x, radius) of the turned outline
    double bore;
    std::vector<Cross> cross;
};

inline double outerAt(const Part &p, double x) {
    for (std::size_t i = 1; i < p.outer.size(); ++i)
        if (x <= p.outer[i][0]) {
            const auto &a = p.outer[i - 1], &b = p.outer[i];
            if (b[0] - a[0] <= 0)
                continue;
            return a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0]);
        }
    return p.outer.back()[1];
}

// The farthest radius along the ray at position x and angle phi where material lies: the
// turned body less each cross feature's open interval along the ray; below zero where none.
inline double topAt(const Part &p, double x, double phi) {
    std::array<std::array<double, 2>, 32> cut;
    std::size_t n = 0;
    for (const Cross &c : p.cross) {
        const double dx = x - c.at;
        if (c.tilt != 0) {
            // Distance from the hole's line below its radius: a quadratic in the radius.
            const double s = std::sin(phi - c.angle), co = std::cos(phi - c.angle),
                         st = std::sin(c.tilt), ct = std::cos(c.tilt);
            const double qa = 1 - ct * ct * co * co, qb = -2 * c.offset * s - 2 * dx * st * ct * co,
                         qc = dx * dx * (1 - st * st) + c.offset * c.offset -
                              c.halfWidth * c.halfWidth;
            double lo, hi;
            if (qa < 1e-15) {
                if (std::abs(qb) < 1e-15) {
                    if (qc >= 0)
                        continue;
                    lo = -1e300, hi = 1e300;
                } else if (qb > 0) {
                    lo = -1e300, hi = -qc / qb;
                } else {
                    lo = -qc / qb, hi = 1e300;
                }
            } else {
                const double disc = qb * qb - 4 * qa * qc;
                if (disc <= 0)
                    continue;
                lo = (-qb - std::sqrt(disc)) / (2 * qa);
                hi = (-qb + std::sqrt(disc)) / (2 * qa);
            }
            if (n < cut.size())
                cut[n++] = {lo, hi};
            continue;
        }
        double w;
        if (c.round) {
            if (std::abs(dx) >= c.halfWidth)
                continue;
            w = std::sqrt(c.halfWidth * c.halfWidth - dx * dx);
        } else {
            if (std::abs(dx) >= c.halfLength)
                continue;
            w = c.halfWidth;
        }
        const double s = std::sin(phi - c.angle), co = std::cos(phi - c.angle);
        double lo = -1e300, hi = 1e300;
        if (std::abs(s) < 1e-15) {
            if (std::abs(c.offset) >= w)
                continue;
        } else {
            lo = std::min((c.offset - w) / s, (c.offset + w) / s);
            hi = std::max((c.offset - w) / s, (c.offset + w) / s);
        }
        if (c.from > -1e8) {
            if (co > 0)
                lo = std::max(lo, c.from / co);
            else if (co < 0)
                hi = std::min(hi, c.from / co);
            else if (c.from >= 0)
                continue;
        }
        if (lo < hi && n < cut.size())
            cut[n++] = {lo, hi};
    }
    double top = outerAt(p, x);
    for (bool moved = true; moved;) {
        moved = false;
        for (std::size_t i = 0; i < n; ++i)
            if (cut[i][0] < top && cut[i][1] >= top) {
                top = cut[i][0];
                moved = true;
            }
    }
    return top - p.bore > 1e-12 ? top : -1;
}

constexpr int kRays = 3600; // every 0.1 degrees
// The farthest radius at position x where some angle finds material; below zero where none.
inline double reachAt(const Part &p, double x) {
    double outermost = 0;
    for (const auto &c : p.outer)
        outermost = std::max(outermost, c[1]);
    bool crossed = false;
    for (const Cross &c : p.cross)
        crossed =
            crossed || std::abs(x - c.at) < std::max(c.halfWidth, c.halfLength) / std::cos(c.tilt) +
                                                outermost * std::abs(std::tan(c.tilt));
    if (!crossed)
        return outerAt(p, x);
    const double outer = outerAt(p, x), step = 2 * M_PI / kRays;
    std::vector<double> ray(kRays);
    double top = -1;
    for (int k = 0; k < kRays; ++k) {
        ray[k] = topAt(p, x, step * k);
        top = std::max(top, ray[k]);
        if (top >= outer)
            return top;
    }
    // Where no angle reaches the turned face, the reach peaks at a corner between rays: each
    // ray that rises above its neighbours is searched about more finely, twice.
    const double peak = top;
    for (int k = 0; k < kRays; ++k) {
        if (ray[k] < 0 || ray[k] < ray[(k + 1) % kRays] || ray[k] < ray[(k + kRays - 1) % kRays] ||
            ray[k] < peak - 0.1)
            continue;
        double at = step * k, width = step;
        for (int level = 0; level < 2; ++level) {
            double best = at;
            for (int i = -100; i <= 100; ++i) {
                const double phi = at + width * i / 100;
                if (const double t = topAt(p, x, phi); t > top) {
                    top = t;
                    best = phi;
                }
            }
            at = best;
            width /= 100;
        }
    }
    return top;
}

// Where the part lies: its axis through origin along axis, angle 0 about it along u.
struct Pose {
    Xyz origin, axis, u, v;
    Xyz at(double x, double y, double z) const { return origin + axis * x + u * y + v * z; }
};

// The part's axis through origin along axis, turned by turn about it from a fixed start.
inline Pose turnedPose(Xyz origin, Xyz axis, double turn) {
    const Xyz helper = std::abs(axis.x) < 0.9 ? Xyz{1, 0, 0} : Xyz{0, 1, 0};
    const Xyz u0 = hostsim::unit(hostsim::cross(axis, helper)), v0 = hostsim::cross(axis, u0);
    return {origin, axis, u0 * std::cos(turn) + v0 * std::sin(turn),
            v0 * std::cos(turn) - u0 * std::sin(turn)};
}

inline Json point(Xyz p) {
    return Json::array({p.x, p.y, p.z});
}
inline Json line(Xyz a, Xyz b) {
    return Json{{"line", Json::array({point(a), point(b)})}};
}

inline Json describe(const Part &p, const Pose &at) {
    // The turned body: its outline, then down the right end, along the bore (or the axis) and up
    // the left end.
    std::vector<Xyz> corners;
    for (auto it = p.outer.rbegin(); it != p.outer.rend(); ++it)
        corners.push_back(at.at((*it)[0], (*it)[1], 0));
    corners.push_back(at.at(p.outer.front()[0], p.bore, 0));
    corners.push_back(at.at(p.outer.back()[0], p.bore, 0));
    Json profile = Json::array();
    for (std::size_t i = 0; i < corners.size(); ++i)
        profile.push_back(line(corners[i], corners[(i + 1) % corners.size()]));
    Json body{{"revolution",
               {{"profile", profile}, {"origin", point(at.origin)}, {"axis", point(at.axis)}}}};
    double reach = 0;
    for (const auto &c : p.outer)
        reach = std::max(reach, c[1]);
    const double far = 3 * reach + 10;
    Json list = Json::array({body});
    for (const Cross &c : p.cross) {
        const Xyz d = (at.u * std::cos(c.angle) + at.v * std::sin(c.angle)) * std::cos(c.tilt) +
                      at.axis * std::sin(c.tilt);
        const Xyz across = at.u * -std::sin(c.angle) + at.v * std::cos(c.angle);
        const double from = c.from > -1e8 ? c.from : -far;
        const Xyz base = at.origin + at.axis * c.at + across * c.offset + d * from;
        if (c.round) {
            list.push_back(Json{{"cylinder",
                                 {{"base", point(base)},
                                  {"axis", point(d)},
                                  {"radius", c.halfWidth},
                                  {"height", far - from}}}});
        } else {
            const Xyz a = base + at.axis * -c.halfLength + across * -c.halfWidth,
                      b = base + at.axis * c.halfLength + across * -c.halfWidth,
                      e = base + at.axis * c.halfLength + across * c.halfWidth,
                      f = base + at.axis * -c.halfLength + across * c.halfWidth;
            list.push_back(
                Json{{"extrusion",
                      {{"profile", Json::array({line(a, b), line(b, e), line(e, f), line(f, a)})},
                       {"direction", point(d * (far - from))}}}});
        }
    }
    return p.cross.empty() ? body : Json{{"cut", list}};
}

// The traced outline as points (x along the axis, distance from it), arcs in short pieces.
inline std::vector<std::array<double, 2>>
inAxisFrame(const std::vector<hostsim::ChainElement> &chain, const Pose &at) {
    auto local = [&](Xyz p) -> std::array<double, 2> {
        const Xyz q = p - at.origin;
        const double x = hostsim::dot(q, at.axis);
        return {x, hostsim::length(q - at.axis * x)};
    };
    std::vector<std::array<double, 2>> out;
    for (const auto &e : chain) {
        if (!e.arc) {
            out.push_back(local(e.start));
            continue;
        }
        const Xyz n = hostsim::unit(e.normal), e1 = hostsim::unit(e.start - e.center),
                  e2 = hostsim::cross(n, e1);
        const double r = hostsim::length(e.start - e.center);
        double sweep =
            std::atan2(hostsim::dot(e.end - e.center, e2), hostsim::dot(e.end - e.center, e1));
        if (sweep <= 1e-12)
            sweep += 2 * M_PI;
        for (int k = 0; k < 64; ++k) {
            const double t = sweep * k / 64;
            out.push_back(local(e.center + e1 * (r * std::cos(t)) + e2 * (r * std::sin(t))));
        }
    }
    return out;
}

// Where the outlines cross the line across the axis at x: farthest and nearest.
struct Reach {
    double top = -1, bottom = 1e300;
};
inline Reach tracedAt(const std::vector<std::vector<std::array<double, 2>>> &outlines, double x) {
    Reach r;
    for (const auto &pts : outlines)
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const auto &a = pts[i], &b = pts[(i + 1) % pts.size()];
            if ((a[0] - x) * (b[0] - x) > 0 || a[0] == b[0])
                continue;
            const double y = a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0]);
            r.top = std::max(r.top, y);
            r.bottom = std::min(r.bottom, y);
        }
    return r;
}

struct Verdict {
    int expectedPieces = 0, pieces = 0;
    int wrongTops = 0;
    double worstTop = 0, worstTopAt = 0, tracedTop = 0, expectedTop = 0;
};

// The expected reach is worked out every kGrid along the axis; the outline is read every
// kEvery-th of them and may lie anywhere between the reaches kEvery / 2 on either side (it
// changes steeply where a gap between cross features closes).
constexpr double kGrid = 0.025, kTolerance = 2e-3;
constexpr int kEvery = 4;

inline Verdict judge(const Part &p, const Pose &at, double drawnAt) {
    const Xyz side = at.u * std::cos(drawnAt) + at.v * std::sin(drawnAt);
    int32_t keys = 0;
    const auto solid = hostsim::solidFromJson(describe(p, at), "s", keys, "");
    // The silhouette is asked about the axis through another of its points.
    const auto s = hostsim::turningSilhouette(solid, at.origin + at.axis * 7.25, at.axis, side);
    Verdict v;
    v.pieces = static_cast<int>(s.chains.size());
    std::vector<std::vector<std::array<double, 2>>> outlines;
    for (const auto &c : s.chains)
        outlines.push_back(inAxisFrame(c, at));
    const double x0 = p.outer.front()[0], x1 = p.outer.back()[0];
    std::vector<double> xs, reach;
    for (double x = x0 + kGrid / 2; x < x1; x += kGrid) {
        xs.push_back(x);
        reach.push_back(reachAt(p, x));
        if (reach.back() >= 0 && (reach.size() == 1 || reach[reach.size() - 2] < 0))
            ++v.expectedPieces;
    }
    for (std::size_t i = kEvery / 2; i + kEvery / 2 < xs.size(); i += kEvery) {
        double lo = 1e300, hi = -1;
        for (std::size_t k = i - kEvery / 2; k <= i + kEvery / 2; ++k) {
            lo = std::min(lo, reach[k]);
            hi = std::max(hi, reach[k]);
        }
        const double t = tracedAt(outlines, xs[i]).top;
        const double off = t < lo - kTolerance ? lo - t : t > hi + kTolerance ? t - hi : 0;
        if (off > 0) {
            ++v.wrongTops;
            if (off > v.worstTop) {
                v.worstTop = off;
                v.worstTopAt = xs[i];
                v.tracedTop = t;
                v.expectedTop = hi;
            }
        }
    }
    return v;
}

// Holes through the axis at one position, k of them a half turn apart in all, each so wide that
// gap degrees are left between neighbours at radius (a gap below zero: none, the part is cut).
inline std::vector<Cross> spokes(int k, double radius, double gapDegrees, double at = 0,
                                 double first = 0) {
    const double r = radius * std::sin((180.0 / k - gapDegrees) / 2 * kDeg);
    std::vector<Cross> out;
    for (int i = 0; i < k; ++i)
        out.push_back({true, at, first + M_PI * i / k, r});
    return out;
}

inline void PrintTo(const Part &p, std::ostream *os) {
    *os << p.name;
}

} // namespace turned_outline
