// The faults of a written chain: its joints, its meetings, the stretch it passes and the
// clearance it keeps.
#include "tests/chain_tools/offset_random_judge.h"

#include <algorithm>
#include <cmath>

namespace offset_random {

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
    // The part's elements meeting each other, or the host's offset elements meeting each other
    // (without Look Ahead its offset may loop), were so before any corner. An offset element
    // crossing the kept part is the contour crossing itself, whether or not the host's offset
    // crossed it there already.
    const auto ofPart = [&](const El *s) {
        return s >= beside.data() && s < beside.data() + beside.size();
    };
    const auto inInput = [&](std::size_t p, std::size_t q, V x) {
        for (const El *sp : sources[p])
            for (const El *sq : sources[q])
                if (sp != sq && ofPart(sp) == ofPart(sq) && sp->distance(x) <= kOn &&
                    sq->distance(x) <= kOn)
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
    // the element's line or circle, or at its ends, is its own extension or its joint. The
    // offset crossing it already is no excuse: given up, nothing of the part stands between.
    for (const El &b : beside) {
        if (std::any_of(written.begin(), written.end(), [&](const El &w) {
                return Carries(b, w, kJoint) && LengthOn(w, {b}, kJoint) > kJoint;
            }))
            continue;
        for (std::size_t i = 0; i < n; ++i) {
            if (Carries(b, written[i], kJoint))
                continue;
            for (const V x : Meetings(written[i], b)) {
                if (Len(x - b.a) <= kJoint || Len(x - b.b) <= kJoint)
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

} // namespace offset_random
