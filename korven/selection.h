#pragma once
// Groups of objects: the document's current group (what the user has selected) and named
// selection sets.
#include "korven/events.h"
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korven {

// What the host knows about a pick that added objects to a group.
class IDigitizeInfo : public virtual IUnknown {
public:
    static constexpr const char *IID = "{46A3085A-AA36-406F-B44A-B02109E0D2B2}";
};

class IGroupEvents {
public:
    virtual ~IGroupEvents() = default;
    // objects: what was just added (drawn objects or operations), from index 0.
    virtual void OnAdd(const std::vector<Ref<IUnknown>> &objects,
                       const Ref<IDigitizeInfo> &digitizeInfo) {
        (void)objects, (void)digitizeInfo;
    }
    // After the membership changed.
    virtual void OnChanged() {}
};

// Members are drawn objects and operations, counted from 1 in the order they were added.
class IGroup : public virtual IEventSource<IGroupEvents> {
public:
    static constexpr const char *IID = "{BE358234-1792-44C0-A6DC-4AF800AF1268}";

    virtual int32_t Count() = 0;
    virtual Ref<IUnknown> Item(int32_t index) = 0;
    // Adds object unless it is a member already. The second argument is the host's own option.
    virtual void Add(const Ref<IUnknown> &object, const Variant &option = {}) = 0;
    virtual void Remove(int32_t index) = 0;
    virtual bool Contains(const Ref<IUnknown> &object) = 0;
    virtual void RemoveAll() = 0;
    // Deletes every member drawn object from the document (operations stay); the group is then
    // empty.
    virtual void DeleteMembers() { raiseError(438); }
};

class ISelectionSet : public virtual IGroup {
public:
    static constexpr const char *IID = "{DE29E857-A27A-40F9-9961-B094A31C03DF}";

    virtual std::string Name() = 0;
    // Gives every member the colour (0 black). flag is the host's own option.
    virtual void SetColor(int32_t color, bool flag) = 0;

    // Editing the members (host_sim/stock_document.cpp). While AddResults is on, what Offset
    // and Translate make joins the set.
    virtual bool AddResults() { raiseError(438); }
    virtual void setAddResults(bool /*value*/) { raiseError(438); }
    // An offset copy of every member feature chain at distance to side (a KrvOffsetSide code),
    // within the chain's plane; segments move sideways, arcs keep their centres and corners that
    // turn towards the offset side are trimmed. Left and right are as seen from the tip of the
    // feature's work plane's W, where the chain lies parallel to that plane: left of a segment
    // running along U is V, and a chain in line (one segment) is offset within that plane. At
    // corners that open up, blend True puts an arc around the corner, False extends the neighbours
    // until they meet. collision (a KrvOffsetCollision code) krvOffsetCollisionOn cuts away the
    // loops where the offset crosses itself, krvOffsetCollisionOff keeps them. flag is the host's
    // own option. Fails, changing nothing, on an unknown side or collision code, and when a chain
    // cannot be offset.
    virtual void Offset(double /*distance*/, int32_t /*side*/, bool /*blend*/,
                        int32_t /*collision*/, bool /*flag*/) {
        raiseError(438);
    }
    // Moves every member by (dx, dy, dz); copies above 0 makes that many moved copies instead.
    virtual void Translate(double /*dx*/, double /*dy*/, double /*dz*/, int32_t /*copies*/) {
        raiseError(438);
    }
    // Mirrors every member point, segment, arc, circle and feature chain about line (an ILine,
    // drawn or transient) within the plane of the line and the Z axis. copies is read as
    // Translate reads it: 0 or below mirrors the members themselves, above 0 makes that many
    // mirrored copies. A mirrored feature chain keeps its order of elements; a mirrored arc or
    // circle still runs counterclockwise. flag is the host's own option (host_sim/mirror.cpp).
    virtual void Mirror(const Ref<IUnknown> & /*line*/, int32_t /*copies*/, bool /*flag*/) {
        raiseError(438);
    }
    // Scales every member about point (an IPoint) by factor (lengths such as radii and hole
    // diameters by its magnitude); flag is the host's own option. Fails, changing nothing, on a
    // factor of 0 or one that is not finite (host_sim/selection_transform.cpp).
    virtual void Scale(const Ref<IUnknown> & /*point*/, double /*factor*/, bool /*flag*/) {
        raiseError(438);
    }
    // Turns every member by angle (radians, right-handed: about +X a positive angle turns +Y
    // towards +Z) about the line through a point (an IPoint) along Z, or about the line of a
    // segment (an ISegment) from its start towards its end. copies above 0 makes that many
    // copies, each turned once more. Fails on a segment of no length or another object.
    virtual void Rotate(const Ref<IUnknown> & /*axis*/, double /*angle*/, int16_t /*copies*/) {
        raiseError(438);
    }
    // Deletes every member from the document.
    virtual void Delete() { raiseError(438); }
};

// The named selection sets of a document; names are unique and compared with case.
class ISelectionSets : public virtual IUnknown {
public:
    static constexpr const char *IID = "{1055CDA8-5BFD-40DB-A7BA-6AD82A8CEABF}";

    virtual int32_t Count() = 0;
    // By name, or by position from 1.
    virtual Ref<ISelectionSet> Item(const Variant &index) = 0;
    // Fails when the name is empty or taken.
    virtual Ref<ISelectionSet> Add(const std::string &name) = 0;
    // By name or by position; the members stay in the document. Fails when there is none.
    virtual void Remove(const Variant & /*index*/) { raiseError(438); }
};

} // namespace korven
