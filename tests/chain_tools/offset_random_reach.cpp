// How far a corner reaches, and what it consumes of the host's offset.
#include "tests/chain_tools/offset_random_judge.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace offset_random {

namespace {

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
// from the tangent at the crossing by half the arc's turn up to it, asin(chord / 2R), and so do
// the angles of the triangle: each arc widens the corner by that much. The reach is tried again
// until it stops growing: round a tight arc each try widens the corner by much of the last.
double OwnReach(const Corner &c, double inside, const El &from, const El &to, V x) {
    switch (c.kind) {
    case Kind::Fillet:
        return FilletReach(c.value1, inside, from, to, x);
    case Kind::ChamferDistance:
        return std::max(c.value1, c.value2);
    case Kind::ChamferAngle:
        break;
    default:
        return 0;
    }
    // The cut leaves its point on `from` at the angle, leaning on by the arc's turn.
    const double fromBend = from.arc ? c.value1 / from.r / 2 : 0.0;
    const double lean = c.value2 * kPi / 180 + fromBend;
    const auto toBend = [&](double chord) {
        return to.arc ? std::asin(std::min(1.0, chord / (2 * to.r))) : 0.0;
    };
    // Each try reaches farther than the last, the triangle closing more slowly; the bend is at
    // most a quarter turn, so the reach stops growing or the triangle never closes.
    for (double reach = 0;;) {
        const double closes = inside + lean + fromBend + toBend(reach);
        if (closes >= kPi)
            return 1e300;
        const double next = std::max(c.value1, c.value1 * std::sin(lean) / std::sin(closes));
        if (next - reach <= kOn)
            return next;
        reach = next;
    }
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
    // What keeps any of an offset element runs along its own line or circle: the next one carried
    // back past their joint touches it there, tangent to it, and keeps none of it.
    const auto keeps = [&](const El &o) {
        std::vector<El> along;
        for (const El &w : written)
            if (Carries(o, w, kJoint))
                along.push_back(w);
        return LengthOn(o, along) > kOn;
    };
    std::optional<El> own;
    for (std::size_t k = 0; k < offset.size(); ++k) {
        const El &o = offset[atStart ? k : offset.size() - 1 - k];
        if (keeps(o)) {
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

} // namespace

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
                // Coordinates to three decimals, as exchange files give them, cannot tell apart
                // paths nearer than 0.001: the offset runs on there.
                if (std::any_of(written.begin(), written.end(),
                                [&](const El &w) { return w.distance(p) <= 0.001; }))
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

} // namespace offset_random
