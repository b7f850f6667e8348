#pragma once
// The operations of a document and the events of their NC output.
#include "korven/events.h"
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korven {

class IFeature;
class IMachineAxis;
class ITechnology;
class IToolpathRecords;
class IWorkCoordinate;

class IOperation : public virtual IUnknown {
public:
    static constexpr const char *IID = "{DD69EDA0-293A-416A-B801-4EAFEC44D434}";

    virtual std::string Name() = 0;
    // The feature the operation machines; nothing when it has none.
    virtual Ref<IFeature> Feature() = 0;
    // Flags the operation for the host's next rebuild of flagged operations.
    virtual bool RebuildFlag() = 0;
    virtual void setRebuildFlag(bool value) = 0;
    // Asks the host to rebuild the operation's toolpath.
    virtual bool Rebuild() = 0;
    virtual void setRebuild(bool value) = 0;
    // Marks the operation as out of date.
    virtual void Mark() = 0;

    // Work coordinates (implemented in host_sim/work_coordinates.cpp).
    virtual Ref<ITechnology> Technology() = 0;
    // The operation's own system; nothing when it has none.
    virtual Ref<IWorkCoordinate> WorkCoordinate() = 0;
    virtual void setWorkCoordinate(const Ref<IWorkCoordinate> &value) = 0;
    virtual bool Suppressed() = 0;
    // The machine axes the operation moves, in the host's order, and the value of one of them.
    virtual std::vector<Ref<IMachineAxis>> GetAxes() = 0;
    virtual double AxisValue(const Ref<IMachineAxis> &axis) = 0;
    // The first and second rotary axis; nothing where the operation has none.
    virtual void GetRotaryAxes(Ref<IMachineAxis> &first, Ref<IMachineAxis> &second) = 0;
    // Radians.
    virtual double RotaryAngle1() = 0;
    virtual double RotaryAngle2() = 0;
    // The computed toolpath (host_sim/toolpath.cpp).
    virtual Ref<IToolpathRecords> ToolpathRecords() { raiseError(438); }
    // A measure of the operation that the host passes on to the post processor
    // (host_sim/nc_code.cpp).
    virtual double Measure() { raiseError(438); }

    // Machine preparation (host_sim/operation_axes.cpp). The key is the operation's key as a
    // drawn object.
    virtual int32_t Key() = 0;
    virtual void setAxisValue(const Ref<IMachineAxis> &axis, double value) = 0;
    // The axes held at one value for the whole operation, counted from 1.
    virtual int32_t FixedAxisCount() = 0;
    virtual Ref<IMachineAxis> FixedAxis(int32_t index) = 0;
    // Frees the axis and gives the value it was held at.
    virtual double RemoveFixedAxis(const Ref<IMachineAxis> &axis) = 0;
    // Holds the axis at value; the host puts a newly fixed axis last. mode is the host's.
    virtual void AddFixedAxis(const Ref<IMachineAxis> &axis, const Variant &mode, double value) = 0;
};

class IOperationsEvents {
public:
    virtual ~IOperationsEvents() = default;
    // Around the NC output of one operation.
    virtual void BeforeClfileOutput(const Ref<IOperation> &operation) { (void)operation; }
    virtual void AfterClfileOutput(const Ref<IOperation> &operation) { (void)operation; }
};

class IOperations : public virtual IEventSource<IOperationsEvents> {
public:
    static constexpr const char *IID = "{FBBA7A9B-5916-46C5-AFAA-18FDCF6B59F2}";

    virtual int32_t Count() = 0;
    // Operations count from 1.
    virtual Ref<IOperation> Item(const Variant &index) = 0;
    // Places the one operation of list directly behind the operation at position (from 1; 0
    // puts it first). option is the host's own and must be 0.
    virtual void Move(std::vector<Ref<IOperation>> & /*list*/, int32_t /*position*/,
                      int32_t /*option*/) {
        raiseError(438);
    }
    // A new last operation made from a copy of technology, machining feature.
    virtual Ref<IOperation> Add(const Ref<ITechnology> & /*technology*/,
                                const Ref<IUnknown> & /*feature*/,
                                const Variant & /*option*/ = {}) {
        raiseError(438);
    }
};

// For Each over a host collection: its items from 1 to Count, read once.
template <class Item, class Collection> std::vector<Ref<Item>> items(Collection &collection) {
    std::vector<Ref<Item>> result;
    const int32_t count = collection.Count();
    for (int32_t i = 1; i <= count; ++i)
        result.push_back(collection.Item(i));
    return result;
}

} // namespace korven
