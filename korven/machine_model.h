#pragma once
// The machine model of a running simulation: assemblies of components that move along or about
// their axes, the model's frames, and the display items that show or hide pieces of the machine.
#include "korven/events.h"
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>

namespace korven {

class IGeoPoint;
class IVector;
class ISimAssembly;

class ISimFrame : public virtual IUnknown {
public:
    static constexpr const char *IID = "{7B466AFE-ED48-4B31-AC72-57CA94B219BF}";

    virtual std::string Name() = 0;
};

// Counted from 1.
class ISimFrameList : public virtual IUnknown {
public:
    static constexpr const char *IID = "{2EE1CAFC-FAD9-4702-91FF-7A6217E4CE0A}";

    virtual int32_t Count() = 0;
    virtual Ref<ISimFrame> Item(int32_t index) = 0;
};

// A movable piece of the machine. Value is its position along its axis (a length, or radians
// for a rotary one); the host reports a value outside [LowerLimit, UpperLimit] through
// IMachineSimulationEvents::OnAxisLimitsExceeded.
class ISimComponent : public virtual IUnknown {
public:
    static constexpr const char *IID = "{BC1B2C3F-DAD7-4F18-8BC0-BF1292CA0912}";

    virtual std::string Name() = 0;
    // A new vector along the component's axis.
    virtual Ref<IVector> Axis() = 0;
    // The assembly the component carries; fails when it carries none.
    virtual Ref<ISimAssembly> Assembly() = 0;
    virtual double Value() = 0;
    virtual void setValue(double value) = 0;
    virtual bool Visible() = 0;
    virtual void setVisible(bool value) = 0;
    virtual double LowerLimit() = 0;
    virtual double UpperLimit() = 0;
};

// Counted from 1.
class ISimComponents : public virtual IUnknown {
public:
    static constexpr const char *IID = "{711E4B06-285C-4D56-B9D0-93AB6EDEF7BD}";

    virtual int32_t Count() = 0;
    virtual Ref<ISimComponent> Item(int32_t index) = 0;
};

class ISimAssembly : public virtual IUnknown {
public:
    static constexpr const char *IID = "{04C76302-751E-4C85-A7AC-D9BFC28389BB}";

    virtual std::string Name() = 0;
    virtual Ref<ISimComponents> Components() = 0;
};

// Where an assembly sits: hung on a parent assembly, or placed in a frame of the model at a
// position measured in its reference frame. The same object as its ISimAssembly.
class ISimPlacement : public virtual IUnknown {
public:
    static constexpr const char *IID = "{3E1DA3A8-5CAF-43EB-A291-54D9E95ECDD9}";

    // Nothing for an assembly that hangs on no other.
    virtual Ref<ISimAssembly> Parent() = 0;
    virtual void setParent(const Ref<ISimAssembly> &value) = 0;
    virtual Ref<ISimFrame> Frame() = 0;
    virtual void setFrame(const Ref<ISimFrame> &value) = 0;
    virtual Ref<ISimFrame> ReferenceFrame() = 0;
    virtual void setReferenceFrame(const Ref<ISimFrame> &value) = 0;
    // A new point; the host's late-bound members x, Y and z are its X, Y and Z.
    virtual Ref<IGeoPoint> Position() = 0;
    virtual void setPosition(const Ref<IGeoPoint> &value) = 0;
};

// All assemblies of the model in the host's order: by position from 1 or by name (exact).
class ISimAssemblies : public virtual IUnknown {
public:
    static constexpr const char *IID = "{826F44F7-D1FE-475D-8F87-B1FF728068C7}";

    virtual int32_t Count() = 0;
    virtual Ref<ISimAssembly> Item(const Variant &index) = 0;
};

// An entry of a display list. The same object is its ISimDisplayItem and ISimDisplayShift, and a
// group's also its ISimDisplayGroup.
class ISimDisplayEntry : public virtual IUnknown {
public:
    static constexpr const char *IID = "{18AB5EF2-DFEE-4F44-9D90-18A53E635BE9}";
};

class ISimDisplayItem : public virtual IUnknown {
public:
    static constexpr const char *IID = "{C29729AA-719F-49F7-8003-ADF1F10D4733}";

    virtual std::string Name() = 0;
    // The item is drawn only while both are on.
    virtual bool Active() = 0;
    virtual void setActive(bool value) = 0;
    virtual bool Visible() = 0;
    virtual void setVisible(bool value) = 0;
};

class ISimDisplayShift : public virtual IUnknown {
public:
    static constexpr const char *IID = "{D8231494-4C79-4B43-BD0C-2BD1C6EE9F2B}";

    // Moves the item by the vector, on top of earlier shifts; the vector is copied.
    virtual void Shift(const Ref<IVector> &by) = 0;
};

// Counted from 1; the items are ISimDisplayEntry objects.
class ISimDisplayList : public virtual IUnknown {
public:
    static constexpr const char *IID = "{2F480B98-2267-4A03-8776-3CCB03CC64F4}";

    virtual int32_t Count() = 0;
    virtual Ref<ISimDisplayEntry> Item(int32_t index) = 0;
};

class ISimDisplayListA : public virtual IUnknown {
public:
    static constexpr const char *IID = "{AACF9F86-9194-4809-9C8F-9D1BEB9A57E0}";

    virtual int32_t Count() = 0;
    virtual Ref<ISimDisplayEntry> Item(int32_t index) = 0;
};

class ISimDisplayListB : public virtual IUnknown {
public:
    static constexpr const char *IID = "{E8AFC5E6-40FE-4ED0-B926-B2E990893D3C}";

    virtual int32_t Count() = 0;
    virtual Ref<ISimDisplayEntry> Item(int32_t index) = 0;
};

// A display item that holds two lists of further items.
class ISimDisplayGroup : public virtual IUnknown {
public:
    static constexpr const char *IID = "{498DAD5C-A1B1-4F6B-8AA2-96920C0FB406}";

    virtual Ref<ISimDisplayListA> ChildrenA() = 0;
    virtual Ref<ISimDisplayListB> ChildrenB() = 0;
};

// The items of one name, counted from 1.
class ISimDisplayItems : public virtual IUnknown {
public:
    static constexpr const char *IID = "{50F5AC84-D768-4E4D-AEB4-B3CF360B8EB4}";

    virtual int32_t Count() = 0;
    virtual Ref<ISimDisplayItem> Item(int32_t index) = 0;
};

class IMachineSimulationEvents {
public:
    virtual ~IMachineSimulationEvents() = default;
    // A component was driven outside its limits to position.
    virtual void OnAxisLimitsExceeded(const Ref<ISimComponent> &axis, double position) {
        (void)axis, (void)position;
    }
};

class IMachineSimulation : public virtual IEventSource<IMachineSimulationEvents> {
public:
    static constexpr const char *IID = "{69FEBB4B-1812-4EE2-933E-A43722BA7C34}";

    virtual Ref<ISimAssemblies> Assemblies() = 0;
};

// The same object as its IMachineSimulation.
class ISimMachineModel : public virtual IUnknown {
public:
    static constexpr const char *IID = "{D63D76FC-A722-4ECC-9314-997B48096BBC}";

    virtual Ref<ISimFrameList> Frames() = 0;
    // Every display item, groups' children after their group.
    virtual Ref<ISimDisplayList> ItemList() = 0;
    // The items named exactly so; none gives an empty collection.
    virtual Ref<ISimDisplayItems> ItemsByName(const std::string &name) = 0;
};

} // namespace korven
