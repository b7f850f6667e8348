#pragma once
// The machine setups of a document and the components of their machine models.
#include "korven/host_error.h"
#include "korven/ref.h"

#include <cstdint>
#include <string>

namespace korven {

class INcSettingsList;
class IProperties;
class ISpindles;

class IMachineComponent : public virtual IUnknown {
public:
    static constexpr const char *IID = "{AF8092ED-7B6E-40CD-B9FB-D2CE9F8B7A22}";

    virtual std::string Name() = 0;
};

class IMachineComponents : public virtual IUnknown {
public:
    static constexpr const char *IID = "{B0910AFE-8C7F-41DE-8A0C-E3DFA09C8B23}";

    virtual int32_t Count() = 0;
    virtual Ref<IMachineComponent> Item(int32_t index) = 0;
};

class IMachineAssembly : public virtual IUnknown {
public:
    static constexpr const char *IID = "{C1A21B0F-9D80-42EF-9B1D-F4E0B1AD9C24}";

    virtual Ref<IMachineComponents> Components() = 0;
};

class IMillSetup : public virtual IUnknown {
public:
    static constexpr const char *IID = "{D2B32C10-AE91-43F0-AC2E-05F1C2BEAD25}";

    virtual Ref<IProperties> Properties() = 0;
    virtual Ref<IMachineAssembly> MachineAssembly() = 0;
    // The custom text field 10 (the machine's name in the work coordinate settings) and the
    // clearance for rotary moves. A setup that lacks them fails with 438 (no such member).
    virtual std::string MST10() { raiseError(438); }
    virtual double RotaryClearance() { raiseError(438); }
    virtual Ref<INcSettingsList> NcSettingsList() { raiseError(438); }
};

class ILatheSetup : public virtual IUnknown {
public:
    static constexpr const char *IID = "{E3C43D21-BFA2-4401-BD3F-1602D3CFBE26}";

    virtual Ref<IProperties> Properties() = 0;
    virtual Ref<IMachineAssembly> MachineAssembly() = 0;
    // As IMillSetup's, and the spindles and the length of the part. A setup that lacks them
    // fails with 438 (no such member).
    virtual std::string MST10() { raiseError(438); }
    virtual double RotaryClearance() { raiseError(438); }
    virtual Ref<ISpindles> Spindles() { raiseError(438); }
    virtual double PartLength() { raiseError(438); }
    virtual Ref<INcSettingsList> NcSettingsList() { raiseError(438); }
};

class IOtherMachineSetup : public virtual IUnknown {
public:
    static constexpr const char *IID = "{C8EB4EF7-F11B-43C3-B4BC-B11B8AB8EACC}";

    virtual Ref<IProperties> Properties() = 0;
    virtual Ref<INcSettingsList> NcSettingsList() { raiseError(438); }
};

} // namespace korven
