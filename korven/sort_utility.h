#pragma once
// The host maker's sort library: orders points (the start points of operations) in place.
#include "korven/ref.h"

#include <cstdint>
#include <vector>

namespace korven {

inline constexpr const char *kClassSortUtility = "KrvSortUtility.SortUtility";

// The corner a horizontal or vertical zigzag starts from.
enum KrvSortCorner : int32_t {
    krvSortCornerLowerLeft = 0,
    krvSortCornerLowerRight = 1,
    krvSortCornerUpperRight = 2,
    krvSortCornerUpperLeft = 3,
};

// 32 bytes, as the library exchanges it; the caller leaves the reserved fields zero.
struct SortRecord {
    double X = 0;
    double Y = 0;
    int32_t Key = 0;
    int32_t Reserved[3] = {0, 0, 0};
};

// Every method reorders the records in place and keeps records that compare equal in the order
// they came in; the records themselves are not changed. A method that cannot sort (an argument
// out of range) fails with E_INVALIDARG and leaves the records as they were.
class ISortUtility : public virtual IUnknown {
public:
    // The host publishes no identifier for this interface.
    static constexpr const char *IID = "";

    // Nearest neighbour: the record at position startPos (from 0) comes first, then each time
    // the record nearest to the one placed last.
    virtual void SortShortestWay(std::vector<SortRecord> &records, int32_t startPos) = 0;
    // By distance to (x, y): nearest first when nearToFar, farthest first otherwise.
    virtual void SortByReference(std::vector<SortRecord> &records, double x, double y,
                                 bool nearToFar) = 0;
    // By X when xWise, by Y otherwise: smallest first when smallToBig.
    virtual void SortByCoordinate(std::vector<SortRecord> &records, bool xWise,
                                  bool smallToBig) = 0;
    // Rows: bands of height bandWidth in Y from the corner's side, each band run along X, the
    // first from the corner's side, the next back, and so on.
    virtual void SortZigZagHorizontal(std::vector<SortRecord> &records, double bandWidth,
                                      int32_t corner) = 0;
    // Columns: bands of width bandWidth in X from the corner's side, each run along Y.
    virtual void SortZigZagVertical(std::vector<SortRecord> &records, double bandWidth,
                                    int32_t corner) = 0;
    // Bands of width bandWidth across V1 (stacked along V1 from the smallest position on it),
    // each run along V2, the first in V2's direction, the next against it, and so on.
    virtual void SortZigZagVector(std::vector<SortRecord> &records, double bandWidth, double xV1,
                                  double yV1, double xV2, double yV2) = 0;
};

} // namespace korven
