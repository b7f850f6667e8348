// Planes through a turning axis in the gaps that cross features leave.
#include "host_sim/turning_planes.h"

#include <functional>
#include <optional>

namespace hostsim::turning {

// Where across a gap between cross features (as a share of it from its start) the plane is laid.
constexpr double kGapShare = 0.382;
// Points taken along each rim to find the gaps between cross features: a rim turns about the
// axis by less than a whole turn in all, so a piece between two of them takes about half a
// degree (360 / 768), and a gap between two rims a degree wide stays open between their pieces.
constexpr int kGapSamplesPerEdge = 768;
// Where across the angles a plane may take at a position the planes tried are laid (shares of
// them from their start): the one that stays clear the longest is kept.
constexpr double kCoverShares[] = {0.2, kGapShare, 0.618, 0.8};

namespace {

// The open arcs of a half turn that none of the angles takes, widest first; an arc past the end
// of the half turn goes round to its start.
std::vector<std::pair<double, double>> freeArcs(std::vector<std::pair<double, double>> taken) {
    std::vector<std::pair<double, double>> out;
    if (taken.empty())
        return std::vector<std::pair<double, double>>{{0, M_PI}};
    std::sort(taken.begin(), taken.end());
    double reached = taken.front().second;
    for (const auto &[a, b] : taken) {
        if (a > reached)
            out.emplace_back(reached, a);
        reached = std::max(reached, b);
    }
    // Round the end of the half turn to its start.
    if (M_PI - reached + taken.front().first > 0)
        out.emplace_back(reached, M_PI + taken.front().first);
    std::sort(out.begin(), out.end(),
              [](const auto &p, const auto &q) { return p.second - p.first > q.second - q.first; });
    return out;
}

// Where two arcs of a half turn overlap; none when they do not.
std::optional<std::pair<double, double>> overlapOf(const std::pair<double, double> &p,
                                                   const std::pair<double, double> &q) {
    if (p.second - p.first >= M_PI)
        return q;
    if (q.second - q.first >= M_PI)
        return p;
    for (const double shift : {-M_PI, 0.0, M_PI}) {
        const double a = std::max(p.first, q.first + shift),
                     b = std::min(p.second, q.second + shift);
        if (a < b)
            return std::pair{a, b};
    }
    return std::nullopt;
}

bool withinArc(double angle, const std::pair<double, double> &arc) {
    if (arc.second - arc.first >= M_PI)
        return true;
    const double a = angle < arc.first ? angle + M_PI : angle;
    return a > arc.first && a < arc.second;
}

// Angles of full planes whose sections reach the turned faces at every position of a stretch
// where some full plane does. Between positions where rims begin or end (xs), taken holds the
// angles the rims there take, bounds included. A full plane that runs from where the solid is
// turned (the stretch's ends, fromStart and fromEnd when they lie within the solid, not past its
// end, where a plane meets nothing) to a position without crossing a rim is still on the turned
// faces there: the arcs clear of rims that such a plane reaches are found from both ends, and the
// planes chosen in them take over from each other where both are clear, so that their sections
// overlap. Where neither end is turned (the stretch runs past both of the solid's ends), the arcs
// on the turned faces are those onFace finds there (the position between xs k and k + 1 and the
// arc), and the arcs they overlap with. Planes in chosen are tried too.
std::vector<double>
coveringPlanes(const std::vector<std::vector<std::pair<double, double>>> &taken,
               const std::vector<double> &chosen, bool fromStart, bool fromEnd,
               const std::function<bool(std::size_t, const std::pair<double, double> &)> &onFace) {
    const std::size_t n = taken.size();
    std::vector<std::vector<std::pair<double, double>>> arcs(n);
    std::vector<std::vector<bool>> reached(n);
    for (std::size_t k = 0; k < n; ++k) {
        arcs[k] = freeArcs(taken[k]);
        reached[k].assign(arcs[k].size(), (k == 0 && fromStart) || (k + 1 == n && fromEnd));
    }
    auto spread = [&](std::size_t from, std::size_t to) {
        bool grew = false;
        for (std::size_t m = 0; m < arcs[to].size(); ++m)
            for (std::size_t l = 0; l < arcs[from].size() && !reached[to][m]; ++l)
                if (reached[from][l] && overlapOf(arcs[from][l], arcs[to][m]))
                    reached[to][m] = grew = true;
        return grew;
    };
    auto spreadAll = [&]() {
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t k = 1; k < n; ++k)
                grew = spread(k - 1, k) || grew;
            for (std::size_t k = n - 1; k-- > 0;)
                grew = spread(k + 1, k) || grew;
        }
    };
    spreadAll();
    bool found = false;
    for (std::size_t k = 0; k < n && !fromStart && !fromEnd; ++k)
        for (std::size_t m = 0; m < arcs[k].size(); ++m)
            if (!reached[k][m] && onFace(k, arcs[k][m]))
                reached[k][m] = found = true;
    if (found)
        spreadAll();
    auto onTurned = [&](double angle, std::size_t k) {
        for (std::size_t m = 0; m < arcs[k].size(); ++m)
            if (reached[k][m] && withinArc(angle, arcs[k][m]))
                return true;
        return false;
    };
    auto runFrom = [&](double angle, std::size_t k) {
        std::size_t end = k;
        while (end < n && onTurned(angle, end))
            ++end;
        return end;
    };
    std::vector<double> out;
    std::optional<double> current;
    for (std::size_t k = 0; k < n; ++k) {
        if (current && onTurned(*current, k))
            continue;
        // A plane that takes over must reach the turned faces where the last one still does.
        const bool takeOver = current.has_value();
        std::vector<double> tries;
        for (double a : chosen)
            tries.push_back(a);
        for (std::size_t m = 0; m < arcs[k].size(); ++m) {
            if (!reached[k][m])
                continue;
            std::vector<std::pair<double, double>> within{arcs[k][m]};
            if (takeOver) {
                within.clear();
                for (std::size_t l = 0; l < arcs[k - 1].size(); ++l)
                    if (reached[k - 1][l])
                        if (const auto o = overlapOf(arcs[k][m], arcs[k - 1][l]))
                            within.push_back(*o);
            }
            for (const auto &[a, b] : within)
                for (const double share : kCoverShares) {
                    const double t = a + share * (b - a);
                    tries.push_back(t >= M_PI ? t - M_PI : t);
                }
        }
        std::optional<double> best;
        std::size_t farthest = k;
        for (const double a : tries) {
            if (takeOver && !onTurned(a, k - 1))
                continue;
            if (const std::size_t end = runFrom(a, k); end > farthest) {
                farthest = end;
                best = a;
            }
        }
        current = best;
        if (best)
            out.push_back(*best);
    }
    return out;
}

} // namespace

std::vector<Asked> planesInGaps(const SolidShape &shape, const gp_Ax1 &axis,
                                const geo::Frame &plane,
                                const std::vector<std::pair<double, double>> &spans,
                                const std::vector<Stretch> &stretches,
                                const std::vector<Unheld> *at, TurnedFacePoints &points) {
    struct Block {
        double from, to, x0, x1;
    };
    std::vector<std::vector<Block>> blocks(spans.size());
    TopTools_IndexedDataMapOfShapeListOfShape faces;
    TopExp::MapShapesAndAncestors(shape.shape, TopAbs_EDGE, TopAbs_FACE, faces);
    for (int n = 1; n <= faces.Extent(); ++n) {
        bool cross = false, turned = false;
        for (const TopoDS_Shape &f : faces(n))
            (sameAtEveryAngle(TopoDS::Face(f), axis) ? turned : cross) = true;
        if (!cross || !turned)
            continue;
        anglesOfEdge(
            TopoDS::Edge(faces.FindKey(n)), axis, plane, false,
            [&](double a, double b, double x0, double x1) {
                for (std::size_t i = 0; i < spans.size(); ++i) {
                    if (stretches[i].traced || x1 < spans[i].first || x0 > spans[i].second)
                        continue;
                    if (b - a >= M_PI) {
                        blocks[i].push_back({0, M_PI, x0, x1});
                        continue;
                    }
                    const double from = a - M_PI * std::floor(a / M_PI), to = from + (b - a);
                    blocks[i].push_back({from, std::min(to, M_PI), x0, x1});
                    if (to > M_PI)
                        blocks[i].push_back({0, to - M_PI, x0, x1});
                }
            },
            kGapSamplesPerEdge);
    }
    // Not the middle of the arc: crossing holes alike on both sides of it meet each other in
    // curves in the plane through it, whose section the kernel finds slowly.
    auto mid = [](const std::pair<double, double> &arc) {
        const double m = arc.first + kGapShare * (arc.second - arc.first);
        return m >= M_PI ? m - M_PI : m;
    };
    std::vector<double> chosen;
    std::vector<Asked> extra;
    // Where along the axis the solid lies: a bound, so a stretch's end past it is past the solid.
    const auto ends = at ? tracing::kernelBox(shape.shape, plane, false) : std::nullopt;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (stretches[i].traced)
            continue;
        const std::vector<Block> &bl = blocks[i];
        std::vector<std::pair<double, double>> all;
        for (const Block &b : bl)
            all.emplace_back(b.from, b.to);
        for (const auto &arc : freeArcs(all))
            if (std::none_of(chosen.begin(), chosen.end(),
                             [&](double a) { return withinArc(a, arc); }))
                chosen.push_back(mid(arc));
        if (!at)
            continue;
        // The positions between which the same angles are taken, and what each stretch of them
        // takes.
        std::vector<double> xs{spans[i].first, spans[i].second};
        for (const Block &b : bl)
            for (double x : {b.x0, b.x1})
                if (x > spans[i].first && x < spans[i].second)
                    xs.push_back(x);
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        const std::size_t n = xs.size() - 1;
        std::vector<std::vector<std::pair<double, double>>> taken(n);
        std::vector<const Block *> byStart;
        for (const Block &b : bl)
            byStart.push_back(&b);
        std::sort(byStart.begin(), byStart.end(),
                  [](const Block *p, const Block *q) { return p->x0 < q->x0; });
        std::vector<const Block *> active;
        std::size_t next = 0;
        for (std::size_t j = 0; j < n; ++j) {
            while (next < byStart.size() && byStart[next]->x0 < xs[j + 1])
                active.push_back(byStart[next++]);
            std::erase_if(active, [&](const Block *b) { return b->x1 <= xs[j]; });
            for (const Block *b : active)
                taken[j].emplace_back(b->from, b->to);
        }
        // True when the probe carried about the axis to the angle, or to the other half of its
        // full plane, lies on a turned face: a plane clear of rims where the probe lies on a
        // turned face passes over that face there, not through a cross feature.
        auto onSolid = [&](const Unheld &u, double angle) {
            for (const double a : {angle, angle + M_PI})
                if (points.onTurnedFace(toGp(toXyz(geo::fromFrame(
                        plane, geo::Point3{u.x, u.radius * std::cos(a), u.radius * std::sin(a)})))))
                    return true;
            return false;
        };
        // Where the rounds have probes of the stretch left, the planes that reach the turned faces
        // at every position where one does: probes alone, a few along each edge, can all be
        // held while a narrow gap between two rims that moves along the stretch is crossed by
        // none of the planes between them. A rim's pieces are taken at both positions they
        // touch, so that one across the axis at a single position parts the arcs on its sides.
        if (ends &&
            std::any_of(at->begin(), at->end(), [&](const Unheld &u) { return u.stretch == i; })) {
            std::vector<std::vector<std::pair<double, double>>> bounded(n);
            for (const Block &b : bl) {
                const auto from = std::lower_bound(xs.begin(), xs.end(), b.x0);
                for (auto k = static_cast<std::size_t>(
                         std::max<std::ptrdiff_t>(from - xs.begin() - 1, 0));
                     k < n && xs[k] <= b.x1; ++k)
                    if (xs[k + 1] >= b.x0)
                        bounded[k].emplace_back(b.from, b.to);
            }
            // The stretch's probes carried about the axis into an arc clear of rims over their
            // position: one that lands on a turned face there shows the arc lies on it.
            std::vector<std::pair<double, double>> along;
            for (const gp_Pnt &p : stretches[i].probes) {
                const geo::Point3 q = geo::toFrame(plane, toPoint(toXyz(p)));
                along.emplace_back(q.x, q.y);
            }
            std::sort(along.begin(), along.end());
            auto onFace = [&](std::size_t k, const std::pair<double, double> &arc) {
                const double a = mid(arc);
                for (auto p =
                         std::lower_bound(along.begin(), along.end(), std::pair{xs[k], -1e300});
                     p != along.end() && p->first <= xs[k + 1]; ++p)
                    if (onSolid(Unheld{p->first, p->second, 0, i}, a))
                        return true;
                return false;
            };
            for (const double a : coveringPlanes(bounded, chosen, spans[i].first > ends->min.x,
                                                 spans[i].second < ends->max.x, onFace)) {
                if (std::find(chosen.begin(), chosen.end(), a) == chosen.end())
                    chosen.push_back(a);
                extra.push_back({a, i});
            }
        }
        auto freeAt = [&](double angle, std::size_t j) {
            return std::none_of(taken[j].begin(), taken[j].end(), [&](const auto &t) {
                return angle >= t.first && angle <= t.second;
            });
        };
        // For the plane at an angle, the first and the last position where it is not free: it
        // runs outside the cross features before the first and after the last.
        auto reach = [&](double angle) {
            std::size_t first = n, last = 0;
            for (std::size_t k = 0; k < n; ++k)
                if (!freeAt(angle, k)) {
                    first = std::min(first, k);
                    last = k;
                }
            return std::pair{first, last};
        };
        auto outside = [](const std::pair<std::size_t, std::size_t> &r, std::size_t j) {
            return j < r.first || j > r.second;
        };
        // The angles so far, of any stretch, with where each is not free.
        std::vector<std::pair<double, std::pair<std::size_t, std::size_t>>> reached;
        for (double a : chosen)
            reached.emplace_back(a, reach(a));
        // The positions from first to last where a plane clear of rims there was seen to pass
        // over the turned faces.
        std::vector<std::pair<std::size_t, std::size_t>> over;
        for (std::size_t j = 0; j < n; ++j) {
            std::vector<const Unheld *> here;
            for (const Unheld &u : *at)
                if (u.stretch == i && u.x >= xs[j] && u.x <= xs[j + 1])
                    here.push_back(&u);
            if (here.empty())
                continue;
            // An angle chosen already (for this stretch or another) that runs outside the cross
            // features here serves this stretch too.
            if (const auto served =
                    std::find_if(reached.begin(), reached.end(),
                                 [&](const auto &r) { return outside(r.second, j); });
                served != reached.end()) {
                extra.push_back({served->first, i});
                continue;
            }
            if (std::any_of(over.begin(), over.end(),
                            [&](const auto &r) { return j >= r.first && j <= r.second; }))
                continue;
            const auto arcs = freeArcs(taken[j]);
            bool found = false;
            for (const auto &arc : arcs)
                if (const auto r = reach(mid(arc)); outside(r, j)) {
                    chosen.push_back(mid(arc));
                    extra.push_back({mid(arc), i});
                    reached.emplace_back(mid(arc), r);
                    found = true;
                    break;
                }
            // Rims on both sides (crossing features overlapping along the axis, each turned
            // between the others): a plane clear of them here that passes over a turned face
            // here, which it then does wherever it stays clear of them.
            for (auto arc = arcs.begin(); !found && arc != arcs.end(); ++arc) {
                const double a = mid(*arc);
                if (std::none_of(here.begin(), here.end(),
                                 [&](const Unheld *u) { return onSolid(*u, a); }))
                    continue;
                std::size_t first = j, last = j;
                while (first > 0 && freeAt(a, first - 1))
                    --first;
                while (last + 1 < n && freeAt(a, last + 1))
                    ++last;
                chosen.push_back(a);
                extra.push_back({a, i});
                over.emplace_back(first, last);
                found = true;
            }
        }
    }
    if (!at)
        for (double a : chosen)
            extra.push_back({a, 0});
    return extra;
}

} // namespace hostsim::turning
