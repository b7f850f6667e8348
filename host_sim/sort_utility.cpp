#include "host_sim/sort_utility.h"

#include "host_sim/geometry/tolerance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace hostsim {

using korven::SortRecord;

namespace {

// Orders the records stably by key (a pair compared in order).
template <class Key> void stableSortBy(std::vector<SortRecord> &records, Key key) {
    using K = decltype(key(records.front()));
    std::vector<std::pair<K, std::size_t>> keyed;
    keyed.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        keyed.emplace_back(key(records[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<SortRecord> sorted;
    sorted.reserve(records.size());
    for (const auto &k : keyed)
        sorted.push_back(records[k.second]);
    records = std::move(sorted);
}

void checkBandWidth(const char *member, double bandWidth) {
    if (!(bandWidth > 0) || !std::isfinite(bandWidth))
        raiseHostError(kErrHostInvalidArg, std::string(member) + ": the band width " +
                                               korven::realToText(bandWidth) + " is not above 0");
}

void checkCorner(const char *member, int32_t corner) {
    if (corner < korven::krvSortCornerLowerLeft || corner > korven::krvSortCornerUpperLeft)
        raiseHostError(kErrHostInvalidArg,
                       std::string(member) + ": no corner " + std::to_string(corner));
}

// Zigzag over bands: across(r) is the position across the bands, along(r) the position along
// them, both growing away from where the run starts.
template <class Across, class Along>
void zigzag(std::vector<SortRecord> &records, double bandWidth, Across across, Along along) {
    if (records.empty())
        return;
    double first = std::numeric_limits<double>::infinity();
    for (const auto &r : records)
        first = std::min(first, across(r));
    stableSortBy(records, [&](const SortRecord &r) {
        const double band = std::floor((across(r) - first + geo::kJoinEps) / bandWidth);
        // Even bands run forwards, odd ones back.
        const bool back = std::fmod(band, 2.0) != 0;
        return std::pair<double, double>(band, back ? -along(r) : along(r));
    });
}

// +1 or -1: the sign that makes positions grow away from the corner's side.
double fromLeft(int32_t corner) {
    return corner == korven::krvSortCornerLowerLeft || corner == korven::krvSortCornerUpperLeft
               ? 1
               : -1;
}

double fromBelow(int32_t corner) {
    return corner == korven::krvSortCornerLowerLeft || corner == korven::krvSortCornerLowerRight
               ? 1
               : -1;
}

} // namespace

void SimSortUtility::SortShortestWay(std::vector<SortRecord> &records, int32_t startPos) {
    core_->enter("ISortUtility.SortShortestWay", static_cast<int32_t>(records.size()), startPos);
    if (records.empty() && startPos == 0)
        return;
    if (startPos < 0 || static_cast<std::size_t>(startPos) >= records.size())
        raiseHostError(kErrHostInvalidArg,
                       "ISortUtility.SortShortestWay: no record at " + std::to_string(startPos));
    std::vector<SortRecord> left = records;
    std::vector<SortRecord> way;
    way.reserve(records.size());
    way.push_back(left[static_cast<std::size_t>(startPos)]);
    left.erase(left.begin() + startPos);
    // The records not yet placed stay in their order, so that the first of equally near ones
    // is found first.
    while (!left.empty()) {
        const SortRecord &last = way.back();
        std::size_t nearest = 0;
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < left.size(); ++i) {
            const double dx = left[i].X - last.X, dy = left[i].Y - last.Y;
            const double d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        way.push_back(left[nearest]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(nearest));
    }
    records = std::move(way);
}

void SimSortUtility::SortByReference(std::vector<SortRecord> &records, double x, double y,
                                     bool nearToFar) {
    core_->enter("ISortUtility.SortByReference", static_cast<int32_t>(records.size()), x, y,
                 nearToFar);
    const double sign = nearToFar ? 1 : -1;
    stableSortBy(records, [&](const SortRecord &r) { return sign * std::hypot(r.X - x, r.Y - y); });
}

void SimSortUtility::SortByCoordinate(std::vector<SortRecord> &records, bool xWise,
                                      bool smallToBig) {
    core_->enter("ISortUtility.SortByCoordinate", static_cast<int32_t>(records.size()), xWise,
                 smallToBig);
    const double sign = smallToBig ? 1 : -1;
    stableSortBy(records, [&](const SortRecord &r) { return sign * (xWise ? r.X : r.Y); });
}

void SimSortUtility::SortZigZagHorizontal(std::vector<SortRecord> &records, double bandWidth,
                                          int32_t corner) {
    constexpr const char *member = "ISortUtility.SortZigZagHorizontal";
    core_->enter(member, static_cast<int32_t>(records.size()), bandWidth, corner);
    checkBandWidth(member, bandWidth);
    checkCorner(member, corner);
    const double up = fromBelow(corner), right = fromLeft(corner);
    zigzag(
        records, bandWidth, [&](const SortRecord &r) { return up * r.Y; },
        [&](const SortRecord &r) { return right * r.X; });
}

void SimSortUtility::SortZigZagVertical(std::vector<SortRecord> &records, double bandWidth,
                                        int32_t corner) {
    constexpr const char *member = "ISortUtility.SortZigZagVertical";
    core_->enter(member, static_cast<int32_t>(records.size()), bandWidth, corner);
    checkBandWidth(member, bandWidth);
    checkCorner(member, corner);
    const double up = fromBelow(corner), right = fromLeft(corner);
    zigzag(
        records, bandWidth, [&](const SortRecord &r) { return right * r.X; },
        [&](const SortRecord &r) { return up * r.Y; });
}

void SimSortUtility::SortZigZagVector(std::vector<SortRecord> &records, double bandWidth,
                                      double xV1, double yV1, double xV2, double yV2) {
    constexpr const char *member = "ISortUtility.SortZigZagVector";
    core_->enter(member, static_cast<int32_t>(records.size()), bandWidth, xV1, yV1, xV2, yV2);
    checkBandWidth(member, bandWidth);
    const double l1 = std::hypot(xV1, yV1), l2 = std::hypot(xV2, yV2);
    if (!(l1 > geo::kLengthEps) || !(l2 > geo::kLengthEps))
        raiseHostError(kErrHostInvalidArg, std::string(member) + ": a direction has no length");
    zigzag(
        records, bandWidth, [&](const SortRecord &r) { return (r.X * xV1 + r.Y * yV1) / l1; },
        [&](const SortRecord &r) { return (r.X * xV2 + r.Y * yV2) / l2; });
}

} // namespace hostsim
