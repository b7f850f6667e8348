#pragma once
// Technologies (the parameters of an operation or a tool) and the document's technology
// utility.
#include "korven/events.h"
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korven {

class ITechnologyParameter : public virtual IUnknown {
public:
    static constexpr const char *IID = "{BC3D30D9-F9A8-48E4-A413-3482D9C08677}";

    virtual std::string Caption() = 0;
    virtual Variant Value() = 0;
    // A parameter that the host cannot change fails with 438 (no such member).
    virtual int32_t Number() { raiseError(438); }
    // A KrvTechnologyCode; 0 when the host gives the parameter no type.
    virtual int32_t ParameterType() { raiseError(438); }
    // The host converts the value to the parameter's type.
    virtual void setValue(const Variant & /*value*/) { raiseError(438); }
    virtual void setCaption(const std::string & /*value*/) { raiseError(438); }
    virtual bool Hidden() { raiseError(438); }
    virtual void setHidden(bool /*value*/) { raiseError(438); }
    // The host's own display mode of the parameter.
    virtual void setMode(int32_t /*value*/) { raiseError(438); }
};

class ITechnologyEvents {
public:
    virtual ~ITechnologyEvents() = default;
    // The user changed the parameter of that number on the technology page.
    virtual void OnModify(int32_t number) { (void)number; }
};

class ITechnology : public virtual IEventSource<ITechnologyEvents> {
public:
    static constexpr const char *IID = "{CD4C0B39-1EAB-4B28-9E17-A937DECE1934}";

    virtual int32_t TechnologyType() = 0;
    // A whole number is the position (1 to Count); a text is the parameter number in decimal,
    // else a caption, else a name. Fails when there is none.
    virtual Ref<ITechnologyParameter> Item(const Variant &index) = 0;
    // A KrvOperationType code. A technology without one fails with 438 (no such member).
    virtual int32_t OperationType() { raiseError(438); }
    // Whether the technology holds the parameter of that number (a number or its text).
    virtual bool Exists(const Variant &number) {
        try {
            return Item(Variant(number.asText())) != nullptr;
        } catch (const HostError &) {
            return false;
        }
    }
    virtual int32_t Count() { raiseError(438); }
    // Adds a parameter of that number, KrvTechnologyCode and caption; returns it.
    virtual Ref<ITechnologyParameter> Add(int32_t /*number*/, int32_t /*parameterType*/,
                                          const std::string & /*caption*/) {
        raiseError(438);
    }
    // By number (a number or its text), else by name.
    virtual void Remove(const Variant & /*number*/) { raiseError(438); }
    // A technology without events fails to bind with 438.
    uint64_t advise(ITechnologyEvents * /*sink*/) override { raiseError(438); }
    void unadvise(uint64_t /*cookie*/) override {}
};

// The technology of the host's custom lathe operation (type krvTechTypeLatheCustom), a creatable
// class (kClassLatheCustomTechnology); the object is an ITechnology too.
class ILatheCustomTechnology : public virtual IUnknown {
public:
    static constexpr const char *IID = "{2DCD3B1B-62EF-4227-BC9C-30758EE905D7}";

    // The operation's free text.
    virtual std::string Text() { raiseError(438); }
};

// The technology of the host's custom milling operation (type krvTechTypeMillCustom).
class ICustomTechnology : public virtual IUnknown {
public:
    static constexpr const char *IID = "{82ACD52B-41EA-45D3-B912-5B5C1979633A}";

    virtual std::string Text() = 0;
};

class ITechnologyUtilityEvents {
public:
    virtual ~ITechnologyUtilityEvents() = default;
    // The user opens a technology's page for editing.
    virtual void OnEdit(const Ref<ITechnology> &technology) { (void)technology; }
    // The utility shuts down with its document.
    virtual void OnShutdown() {}
};

class ITechnologyUtility : public virtual IEventSource<ITechnologyUtilityEvents> {
public:
    static constexpr const char *IID = "{32C8660C-E4B5-4FCF-92A8-1CBCA50B3641}";

    // A new technology of that type with the host's standard parameters and captions for a
    // document of that KrvUnit.
    virtual Ref<ITechnology> DefaultTechnology(int32_t /*type*/, int32_t /*unit*/) {
        raiseError(438);
    }
    // Whether the technology type is a tool's.
    virtual bool IsToolType(int32_t /*type*/) { raiseError(438); }
    // The technologies of the process file at path, in the file's order.
    virtual void LoadProcess(const std::string & /*path*/,
                             std::vector<Ref<ITechnology>> & /*technologies*/) {
        raiseError(438);
    }
    uint64_t advise(ITechnologyUtilityEvents * /*sink*/) override { raiseError(438); }
    void unadvise(uint64_t /*cookie*/) override {}
};

} // namespace korven
