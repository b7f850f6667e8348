#pragma once
// Technologies (the parameters of an operation or a tool) and the document's technology
// utility.
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>

namespace korven {

class ITechnologyParameter : public virtual IUnknown {
public:
    static constexpr const char *IID = "{BC3D30D9-F9A8-48E4-A413-3482D9C08677}";

    virtual std::string Caption() = 0;
    virtual Variant Value() = 0;
    // Only the parameters of an operation's technology take a value or give their number.
    virtual void setValue(const Variant & /*value*/) { raiseError(438); }
    virtual int32_t Number() { raiseError(438); }
};

class ITechnology : public virtual IUnknown {
public:
    static constexpr const char *IID = "{CD4C0B39-1EAB-4B28-9E17-A937DECE1934}";

    virtual int32_t TechnologyType() = 0;
    // By position from 1 (a number), by parameter number (its text) or by name; fails when there
    // is none.
    virtual Ref<ITechnologyParameter> Item(const Variant &number) = 0;
    // The parameters of an operation's technology can be counted, added and removed (a number,
    // or its text).
    virtual int32_t Count() { raiseError(438); }
    virtual Ref<ITechnologyParameter> Add(int32_t /*number*/, int32_t /*parameterType*/,
                                          const std::string & /*caption*/) {
        raiseError(438);
    }
    virtual void Remove(const Variant & /*number*/) { raiseError(438); }
    // A KrvOperationType code. A technology without one fails with 438 (no such member).
    virtual int32_t OperationType() { raiseError(438); }
    // Whether the technology holds the parameter of that number.
    virtual bool Exists(const Variant &number) {
        try {
            return Item(number) != nullptr;
        } catch (const HostError &) {
            return false;
        }
    }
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

class ITechnologyUtility : public virtual IUnknown {
public:
    static constexpr const char *IID = "{32C8660C-E4B5-4FCF-92A8-1CBCA50B3641}";
};

} // namespace korven
