#pragma once
// The sort library the host maker ships beside the host (korven::ISortUtility).
#include "host_sim/host_core.h"
#include "korven/sort_utility.h"

#include <memory>

namespace hostsim {

// The rules of each mode are those korven/sort_utility.h states, with these choices of this
// library:
// - distances are in the plane (X, Y); ties keep the order the records came in, in every mode;
// - the shortest way picks among equally near records the one that came first;
// - a zigzag band holds the records whose position across the bands lies in [k w, (k + 1) w)
//   from the smallest one (the corner's side), with kJoinEps of slack, so that a record on a
//   band's border, given with rounded coordinates, falls into the next band;
// - a record whose position is not a finite number, a band width that is not above 0, a direction
// of no length, a corner other than 0 to 3 or a
//   start position outside the records fail with E_INVALIDARG.
class SimSortUtility : public korven::ISortUtility {
public:
    explicit SimSortUtility(std::shared_ptr<HostCore> core) : core_(std::move(core)) {}

    void SortShortestWay(std::vector<korven::SortRecord> &records, int32_t startPos) override;
    void SortByReference(std::vector<korven::SortRecord> &records, double x, double y,
                         bool nearToFar) override;
    void SortByCoordinate(std::vector<korven::SortRecord> &records, bool xWise,
                          bool smallToBig) override;
    void SortZigZagHorizontal(std::vector<korven::SortRecord> &records, double bandWidth,
                              int32_t corner) override;
    void SortZigZagVertical(std::vector<korven::SortRecord> &records, double bandWidth,
                            int32_t corner) override;
    void SortZigZagVector(std::vector<korven::SortRecord> &records, double bandWidth, double xV1,
                          double yV1, double xV2, double yV2) override;

private:
    std::shared_ptr<HostCore> core_;
};

} // namespace hostsim
