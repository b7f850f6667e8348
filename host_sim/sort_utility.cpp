/*
 * Sorts lists of SortRecord in place for the ISortUtility modes. The shortest way is a
 * nearest-neighbour walk that a cell grid speeds up. The other modes order by distance to a point,
 * by one coordinate, or as zigzags over bands. Every mode logs its call through core_->enter and
 * checks its inputs, raising E_INVALIDARG through raiseHostError. Except for the shortest way,
 * each mode reorders through stableSortBy, so records with equal keys keep the order they came in.
 * The three zigzag modes share one routine that takes a projection across the bands and one along
 * them. The horizontal and vertical modes derive those projections from the corner.
 */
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
    // The key is computed once per record and paired with the record's index, rather than being
    // recomputed inside every comparison.
    std::vector<std::pair<K, std::size_t>> keyed;
    keyed.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        keyed.emplace_back(key(records[i]), i);
    // Only the keys are compared, and stable_sort leaves equal keys in index order. Pair keys
    // compare lexicographically, band first.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<SortRecord> sorted;
    sorted.reserve(records.size());
    for (const auto &k : keyed)
        sorted.push_back(records[k.second]);
    records = std::move(sorted);
}

void checkPositions(const char *member, const std::vector<SortRecord> &records) {
    for (const auto &r : records)
        if (!std::isfinite(r.X) || !std::isfinite(r.Y))
            raiseHostError(kErrHostInvalidArg, std::string(member) + ": the record of key " +
                                                   std::to_string(r.Key) +
                                                   " has a position that is not a number");
}

void checkBandWidth(const char *member, double bandWidth) {
    // Written as !(bandWidth > 0) so that a NaN width fails too.
    if (!(bandWidth > 0) || !std::isfinite(bandWidth))
        raiseHostError(kErrHostInvalidArg, std::string(member) + ": the band width " +
                                               korven::realToText(bandWidth) + " is not above 0");
}

void checkCorner(const char *member, int32_t corner) {
    // Accepts only the contiguous range of corner codes from lower left to upper left.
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
    // first is the smallest across position, so band 0 begins at the records' near side.
    double first = std::numeric_limits<double>::infinity();
    for (const auto &r : records)
        first = std::min(first, across(r));
    stableSortBy(records, [&](const SortRecord &r) {
        // For example, with first = 0 and w = 10, a record at 10 gives floor((10 + kJoinEps)/10) =
        // 1. A record at 25 gives band 2.
        const double band = std::floor((across(r) - first + geo::kJoinEps) / bandWidth);
        // Even bands run forwards, odd ones back.
        const bool back = std::fmod(band, 2.0) != 0;
        // Negating along in odd bands makes them run back. For example, band 1 lists its largest
        // along position first.
        return std::pair<double, double>(band, back ? -along(r) : along(r));
    });
}

// +1 or -1: the sign that makes positions grow away from the corner's side.
double fromLeft(int32_t corner) {
    // Right-hand corners get −1, so X is negated and the largest X sorts first.
    return corner == korven::krvSortCornerLowerLeft || corner == korven::krvSortCornerUpperLeft
               ? 1
               : -1;
}

double fromBelow(int32_t corner) {
    return corner == korven::krvSortCornerLowerLeft || corner == korven::krvSortCornerLowerRight
               ? 1
               : -1;
}

// Rows (or columns) of the band width from the corner's side, the first run from its other side.
void zigzagFromCorner(const char *member, std::vector<SortRecord> &records, double bandWidth,
                      int32_t corner, bool rows) {
    checkPositions(member, records);
    checkBandWidth(member, bandWidth);
    checkCorner(member, corner);
    // For an upper corner, up = −1 negates Y so that the bands start at the top.
    const double up = fromBelow(corner), right = fromLeft(corner);
    const auto byY = [up](const SortRecord &r) { return up * r.Y; };
    const auto byX = [right](const SortRecord &r) { return right * r.X; };
    // Rows are bands across Y that run along X. For a lower-left corner the bottom row goes left
    // to right and the next row goes right to left.
    if (rows)
        zigzag(records, bandWidth, byY, byX);
    else
        zigzag(records, bandWidth, byX, byY);
}

// The records not yet placed, in square cells, so that the nearest one is found among the cells
// round a point rather than among all records. Of equally near records the one given first is
// the nearest, as a walk over all of them in their order would find it.
class NearestGrid {
public:
    // The records must be non-empty, outlive the grid and stay unchanged while it is used, since
    // records_ refers to them.
    explicit NearestGrid(const std::vector<SortRecord> &records) : records_(records) {
        double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
        minX_ = minY_ = std::numeric_limits<double>::infinity();
        for (const auto &r : records) {
            minX_ = std::min(minX_, r.X), maxX = std::max(maxX, r.X);
            minY_ = std::min(minY_, r.Y), maxY = std::max(maxY, r.Y);
        }
        // About one record a cell where they are spread evenly.
        const double width = maxX - minX_, height = maxY - minY_;
        const double n = static_cast<double>(records.size());
        cell_ = std::sqrt(
            std::max(width * height, std::max(width, height) * std::max(width, height) / n) / n);
        // All records at one spot give width and height 0 and so a cell of 0; a side of 1 stands
        // in then, and also when the value is not finite.
        if (!(cell_ > 0) || !std::isfinite(cell_))
            cell_ = 1;
        // The +1 ensures at least one column and leaves room for the record at maxX, whose offset
        // divides to a whole number.
        columns_ = static_cast<std::size_t>(width / cell_) + 1;
        rows_ = static_cast<std::size_t>(height / cell_) + 1;
        cells_.resize(columns_ * rows_);
        // Indices go in ascending order, so every cell lists its records in their original order.
        for (std::size_t i = 0; i < records.size(); ++i) // each cell in the records' order
            cells_[cellOf(records[i].X, records[i].Y)].push_back(i);
    }

    // i must still be in the grid. It is found through the same cellOf that placed it.
    void remove(std::size_t i) {
        auto &cell = cells_[cellOf(records_[i].X, records_[i].Y)];
        cell.erase(std::find(cell.begin(), cell.end(), i));
    }

    // The position of the nearest record left; there must be one.
    std::size_t nearest(double x, double y) const {
        // The query's cell is clamped into the grid, so a point outside the records' box starts
        // from the nearest border cell.
        const auto cx = static_cast<std::ptrdiff_t>(column(x));
        const auto cy = static_cast<std::ptrdiff_t>(row(y));
        // records_.size() marks "none found yet". It is also the loser in the index tie-break.
        std::size_t best = records_.size();
        double bestDistance = std::numeric_limits<double>::infinity();
        // With this many rings, the search from any cell can reach every cell.
        const auto rings = static_cast<std::ptrdiff_t>(std::max(columns_, rows_));
        for (std::ptrdiff_t ring = 0; ring <= rings; ++ring) {
            for (std::ptrdiff_t gy = cy - ring; gy <= cy + ring; ++gy) {
                if (gy < 0 || gy >= static_cast<std::ptrdiff_t>(rows_))
                    continue;
                // The top and bottom rows of a ring visit every cell. The rows in between step by
                // 2·ring, so they visit only the two side cells, for example cx − 2 and cx + 2 in
                // ring 2.
                const bool edge = gy == cy - ring || gy == cy + ring;
                for (std::ptrdiff_t gx = cx - ring; gx <= cx + ring; gx += edge ? 1 : 2 * ring) {
                    if (gx >= 0 && gx < static_cast<std::ptrdiff_t>(columns_))
                        for (std::size_t i : cells_[static_cast<std::size_t>(gy) * columns_ +
                                                    static_cast<std::size_t>(gx)]) {
                            const double dx = records_[i].X - x, dy = records_[i].Y - y;
                            const double d = dx * dx + dy * dy;
                            // Equal squared distances go to the smaller index, the record given
                            // first.
                            if (d < bestDistance || (d == bestDistance && i < best))
                                best = i, bestDistance = d;
                        }
                    // Ring 0 is the query's own cell alone.
                    if (ring == 0)
                        break;
                }
            }
            // Records in the rings further out lie at least ring cells away (less a little for
            // a record on a cell's border); only a strictly nearer one is certain.
            const double beyond = (static_cast<double>(ring) - 0.01) * cell_;
            if (best < records_.size() && beyond > 0 && bestDistance < beyond * beyond)
                break;
        }
        return best;
    }

private:
    std::size_t column(double x) const {
        // Positions are clamped at 0 and at the last column, and the cast truncates toward 0.
        return std::min(columns_ - 1, static_cast<std::size_t>(std::max(0.0, (x - minX_) / cell_)));
    }
    std::size_t row(double y) const {
        return std::min(rows_ - 1, static_cast<std::size_t>(std::max(0.0, (y - minY_) / cell_)));
    }
    std::size_t cellOf(double x, double y) const { return row(y) * columns_ + column(x); }

    const std::vector<SortRecord> &records_;
    double minX_, minY_, cell_;
    std::size_t columns_, rows_;
    std::vector<std::vector<std::size_t>> cells_;
};

} // namespace

void SimSortUtility::SortShortestWay(std::vector<SortRecord> &records, int32_t startPos) {
    core_->enter("ISortUtility.SortShortestWay", static_cast<int32_t>(records.size()), startPos);
    checkPositions("ISortUtility.SortShortestWay", records);
    // An empty list with start 0 has nothing to order; any other start on an empty list fails
    // below.
    if (records.empty() && startPos == 0)
        return;
    if (startPos < 0 || static_cast<std::size_t>(startPos) >= records.size())
        raiseHostError(kErrHostInvalidArg,
                       "ISortUtility.SortShortestWay: no record at " + std::to_string(startPos));
    NearestGrid grid(records);
    std::vector<SortRecord> way;
    way.reserve(records.size());
    std::size_t at = static_cast<std::size_t>(startPos);
    // A greedy walk: take the current record, drop it from the grid and go to the nearest one
    // left, until every record is taken.
    for (;;) {
        way.push_back(records[at]);
        grid.remove(at);
        if (way.size() == records.size())
            break;
        // records keeps its original order until the end, so both at and the grid's indices refer
        // to it.
        at = grid.nearest(records[at].X, records[at].Y);
    }
    records = std::move(way);
}

void SimSortUtility::SortByReference(std::vector<SortRecord> &records, double x, double y,
                                     bool nearToFar) {
    core_->enter("ISortUtility.SortByReference", static_cast<int32_t>(records.size()), x, y,
                 nearToFar);
    checkPositions("ISortUtility.SortByReference", records);
    const double sign = nearToFar ? 1 : -1;
    // Far to near negates the distance. Records at equal distance keep their input order either
    // way.
    stableSortBy(records, [&](const SortRecord &r) { return sign * std::hypot(r.X - x, r.Y - y); });
}

void SimSortUtility::SortByCoordinate(std::vector<SortRecord> &records, bool xWise,
                                      bool smallToBig) {
    core_->enter("ISortUtility.SortByCoordinate", static_cast<int32_t>(records.size()), xWise,
                 smallToBig);
    checkPositions("ISortUtility.SortByCoordinate", records);
    const double sign = smallToBig ? 1 : -1;
    // For example, xWise and smallToBig false sort by −Y, so the largest Y comes first.
    stableSortBy(records, [&](const SortRecord &r) { return sign * (xWise ? r.X : r.Y); });
}

void SimSortUtility::SortZigZagHorizontal(std::vector<SortRecord> &records, double bandWidth,
                                          int32_t corner) {
    constexpr const char *member = "ISortUtility.SortZigZagHorizontal";
    core_->enter(member, static_cast<int32_t>(records.size()), bandWidth, corner);
    zigzagFromCorner(member, records, bandWidth, corner, true);
}

void SimSortUtility::SortZigZagVertical(std::vector<SortRecord> &records, double bandWidth,
                                        int32_t corner) {
    constexpr const char *member = "ISortUtility.SortZigZagVertical";
    core_->enter(member, static_cast<int32_t>(records.size()), bandWidth, corner);
    zigzagFromCorner(member, records, bandWidth, corner, false);
}

void SimSortUtility::SortZigZagVector(std::vector<SortRecord> &records, double bandWidth,
                                      double xV1, double yV1, double xV2, double yV2) {
    constexpr const char *member = "ISortUtility.SortZigZagVector";
    core_->enter(member, static_cast<int32_t>(records.size()), bandWidth, xV1, yV1, xV2, yV2);
    checkPositions(member, records);
    checkBandWidth(member, bandWidth);
    // The lengths normalise the two directions so that positions along them are true distances.
    // The band width is then measured along V1.
    const double l1 = std::hypot(xV1, yV1), l2 = std::hypot(xV2, yV2);
    if (!(l1 > geo::kLengthEps) || !(l2 > geo::kLengthEps))
        raiseHostError(kErrHostInvalidArg, std::string(member) + ": a direction has no length");
    // V1 gives the position across the bands and V2 the position along them; the code does not
    // require them to be perpendicular.
    zigzag(
        records, bandWidth, [&](const SortRecord &r) { return (r.X * xV1 + r.Y * yV1) / l1; },
        [&](const SortRecord &r) { return (r.X * xV2 + r.Y * yV2) / l2; });
}

} // namespace hostsim
