#pragma once
// The computed toolpath of an operation, read record by record.
#include "korven/ref.h"

#include <cstdint>

namespace korven {

// ToolpathRecord kinds. The two kinds of each pair of moves are read alike.
enum KrvToolpathRecord : int32_t {
    krvToolpathRecordLine1 = 10,
    krvToolpathRecordLine2 = 11,
    krvToolpathRecordArc1 = 12,
    krvToolpathRecordArc2 = 13,
    krvToolpathRecordStartPoint = 902,
    krvToolpathRecordEndPoint = 903,
};

// One record: its kind and its geometry (an IGeoSegment for a line, an IGeoArc for an arc, an
// IGeoPoint for the start and the end point), a copy that belongs to no document.
struct ToolpathRecord {
    int32_t Kind = 0;
    Ref<IUnknown> Geometry;
};

class IToolpathRecords : public virtual IUnknown {
public:
    // The host publishes no identifier for this interface.
    static constexpr const char *IID = "";

    virtual int32_t Count() = 0;
    // Records count from 1, in toolpath order; fails for an index out of range.
    virtual void Item(int32_t index, ToolpathRecord &record) = 0;
};

} // namespace korven
