#pragma once
// The machine setups of a document and the components of their machine models.
#include "korven/host_error.h"
#include "korven/ref.h"

#include <cstdint>
#include <string>

namespace korven {

class IProperties;
class ISpindles;

class IMachineComponent : public virtual IUnknown {
public:
    static constexpr const char *IID = "{F56A49CA-0746-4467-B6EE-205D99372990}";

    virtual std::string Name() = 0;
};

class IMachineComponents : public virtual IUnknown {
public:
    static constexpr const char *IID = "{BC498B57-B5B6-4E6C-B02C-F2E1394E460D}";

    virtual int32_t Count() = 0;
    virtual Ref<IMachineComponent> Item(int32_t index) = 0;
};

class IMachineAssembly : public virtual IUnknown {
public:
    static constexpr const char *IID = "{EC2A94BB-45AE-4355-B703-08B1B224411A}";

    virtual Ref<IMachineComponents> Components() = 0;
};

class IMillSetup : public virtual IUnknown {
public:
    static constexpr const char *IID = "{2E0B5F80-83EF-4583-815C-AD241E98B19A}";

    virtual Ref<IProperties> Properties() = 0;
    virtual Ref<IMachineAssembly> MachineAssembly() = 0;
    // The custom text field 10 (the machine's name in the work coordinate settings) and the
    // clearance for rotary moves. A setup that lacks them fails with 438 (no such member).
    virtual std::string MST10() { raiseError(438); }
    virtual double RotaryClearance() { raiseError(438); }
};

class ILatheSetup : public virtual IUnknown {
public:
    static constexpr const char *IID = "{BFFBB58D-B8F5-4794-A3EF-216222C64C92}";

    virtual Ref<IProperties> Properties() = 0;
    virtual Ref<IMachineAssembly> MachineAssembly() = 0;
    // As IMillSetup's, and the spindles and the length of the part. A setup that lacks them
    // fails with 438 (no such member).
    virtual std::string MST10() { raiseError(438); }
    virtual double RotaryClearance() { raiseError(438); }
    virtual Ref<ISpindles> Spindles() { raiseError(438); }
    virtual double PartLength() { raiseError(438); }
};

class IOtherMachineSetup : public virtual IUnknown {
public:
    static constexpr const char *IID = "{C8EB4EF7-F11B-43C3-B4BC-B11B8AB8EACC}";

    virtual Ref<IProperties> Properties() = 0;
};

} // namespace korven
