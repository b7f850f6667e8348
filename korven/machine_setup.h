#pragma once
// The machine setups of a document and the components of their machine models.
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"
#include "korven/work_coordinates.h"

#include <cstdint>
#include <string>

namespace korven {

class IFeatureChain;
class IMachineAxes;
class INcSettingsList;
class IProperties;
class ISpindles;
class IStations;
class ITurrets;

class IMachineComponent : public virtual IUnknown {
public:
    static constexpr const char *IID = "{F56A49CA-0746-4467-B6EE-205D99372990}";

    virtual std::string Name() = 0;
    virtual void setName(const std::string & /*value*/) { raiseError(438); }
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
    // Where the machine model is placed along the turning axis.
    virtual double Position() { raiseError(438); }
    virtual void setPosition(double /*value*/) { raiseError(438); }
};

// The axes of a unit or spindle assembly, counted from 1 (IMachineAxis: korven/work_coordinates.h).
class IMachineAxes : public virtual IUnknown {
public:
    static constexpr const char *IID = "{9098CCF7-8A0C-4F9D-8276-644BA9112216}";

    virtual int32_t Count() = 0;
    virtual Ref<IMachineAxis> Item(int32_t index) = 0;
};

// The model assembly of a turret or of a mill setup's unit.
class IUnitAssembly : public virtual IUnknown {
public:
    static constexpr const char *IID = "{443BE697-DE58-4413-847C-BC3A9F9A6E94}";

    virtual Ref<IMachineComponents> Components() = 0;
    virtual Ref<IMachineAxes> Axes() = 0;
};

// The model assembly of a spindle; Position is where the model places it along its axis.
class ISpindleAssembly : public virtual IUnknown {
public:
    static constexpr const char *IID = "{35B25FF2-990F-4788-9C9C-171E13212C8E}";

    virtual Ref<IMachineComponents> Components() = 0;
    virtual Ref<IMachineAxes> Axes() = 0;
    virtual double Position() = 0;
};

// A tool place: its angle on the turret (radians) and its position (a length).
class IStation : public virtual IUnknown {
public:
    static constexpr const char *IID = "{032CBEF9-A88E-4CB2-A326-E1B8E1CAB33A}";

    virtual double Angle() = 0;
    virtual double Position() = 0;
};

// Counted from 1.
class IStations : public virtual IUnknown {
public:
    static constexpr const char *IID = "{5F98EC29-7850-46D4-B86F-3B8BE8C3D8E0}";

    virtual int32_t Count() = 0;
    virtual Ref<IStation> Item(const Variant &index) = 0;
};

class ITurret : public virtual IUnknown {
public:
    static constexpr const char *IID = "{DE765D15-7D0E-4ADD-BA67-A12F8475492D}";

    virtual std::string Name() = 0;
    virtual int32_t Number() = 0;
    // A KrvTurretType code.
    virtual int32_t TurretType() = 0;
    virtual Ref<IStations> Stations() = 0;
    virtual Ref<IUnitAssembly> Assembly() = 0;
};

// Counted from 1.
class ITurrets : public virtual IUnknown {
public:
    static constexpr const char *IID = "{91E140DE-00E2-469D-B294-D8795244878F}";

    virtual int32_t Count() = 0;
    virtual Ref<ITurret> Item(const Variant &index) = 0;
};

// The further parts of a setup's machine model (fixtures, vices, covers).
class ILatheSetupParts : public virtual IUnknown {
public:
    static constexpr const char *IID = "{555D9A67-2D56-419C-8416-78EF2B472007}";

    virtual Ref<IMachineComponents> Components() = 0;
};

class IMillSetupParts : public virtual IUnknown {
public:
    static constexpr const char *IID = "{B480F720-CFDD-41CD-8F5A-A109764C0872}";

    virtual Ref<IMachineComponents> Components() = 0;
};

// A tool of the document; the same object is an ITechnology with the tool's parameters.
class ITool : public virtual IUnknown {
public:
    static constexpr const char *IID = "{CEBCFC53-F992-4CD6-946F-C2E6ED9FEC91}";

    virtual std::string ToolId() = 0;
    virtual int32_t Station() = 0;
    virtual int32_t Turret() = 0;
};

// The document's tools, counted from 1.
class ITools : public virtual IUnknown {
public:
    // The host publishes no identifier for this interface.
    static constexpr const char *IID = "";

    virtual int32_t Count() = 0;
    virtual Ref<ITool> Item(const Variant &index) = 0;
};

// One NC program of a lathe setup.
class IProgram : public virtual IUnknown {
public:
    static constexpr const char *IID = "{6A2B9C71-0D3E-4F58-8B1C-2E7D4A9F1C03}";

    virtual std::string Name() = 0;
    virtual void setName(const std::string &value) = 0;
};

// Counted from 1.
class IPrograms : public virtual IUnknown {
public:
    static constexpr const char *IID = "{2C8E4F15-9B7A-4D21-A6E3-5F0B1D8C7E42}";

    virtual int32_t Count() = 0;
    virtual Ref<IProgram> Item(const Variant &index) = 0;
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
    virtual Ref<IStations> Stations() { raiseError(438); }
    virtual Ref<IUnitAssembly> UnitAssembly() { raiseError(438); }
    virtual Ref<IMillSetupParts> Parts() { raiseError(438); }
    virtual Ref<INcSettingsList> NcSettingsList() { raiseError(438); }
    // The custom numbers MSS1 to MSS10 and texts MST1 to MST10, by their number n; another n
    // fails with 438 (no such member).
    virtual double MSS(int32_t /*n*/) { raiseError(438); }
    virtual void setMSS(int32_t /*n*/, double /*value*/) { raiseError(438); }
    virtual std::string MST(int32_t /*n*/) { raiseError(438); }
    virtual void setMST(int32_t /*n*/, const std::string & /*value*/) { raiseError(438); }
    // The NC program's name.
    virtual std::string ProgramName() { raiseError(438); }
    virtual void setProgramName(const std::string & /*value*/) { raiseError(438); }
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
    // The first custom text, where machine keywords are written.
    virtual std::string MST1() { raiseError(438); }
    virtual Ref<ITurrets> Turrets() { raiseError(438); }
    // A KrvTurretArrangement code.
    virtual int32_t TurretArrangement() { raiseError(438); }
    virtual Ref<ILatheSetupParts> Parts() { raiseError(438); }
    virtual Ref<INcSettingsList> NcSettingsList() { raiseError(438); }
    // The NC programs of the setup (one per channel).
    virtual Ref<IPrograms> Programs() { raiseError(438); }
    // The custom numbers MSS1 to MSS20 and texts MST1 to MST10, by their number n; another n
    // fails with 438 (no such member).
    virtual double MSS(int32_t /*n*/) { raiseError(438); }
    virtual void setMSS(int32_t /*n*/, double /*value*/) { raiseError(438); }
    virtual std::string MST(int32_t /*n*/) { raiseError(438); }
    virtual void setMST(int32_t /*n*/, const std::string & /*value*/) { raiseError(438); }
    // The NC program's name.
    virtual std::string ProgramName() { raiseError(438); }
    virtual void setProgramName(const std::string & /*value*/) { raiseError(438); }
    virtual void setPartLength(double /*value*/) { raiseError(438); }
    // The stock of the main spindle: a KrvLatheStockType, the bar's outer and inner diameter,
    // its length and where its face stands on the turning axis; a profile stock takes its
    // outline from a closed feature chain. MachineName is the machine model's name.
    virtual int32_t StockType() { raiseError(438); }
    virtual void setStockType(int32_t /*value*/) { raiseError(438); }
    virtual double StockDiameter() { raiseError(438); }
    virtual void setStockDiameter(double /*value*/) { raiseError(438); }
    virtual double StockInnerDiameter() { raiseError(438); }
    virtual void setStockInnerDiameter(double /*value*/) { raiseError(438); }
    virtual double StockLength() { raiseError(438); }
    virtual void setStockLength(double /*value*/) { raiseError(438); }
    virtual double StockZOffset() { raiseError(438); }
    virtual void setStockZOffset(double /*value*/) { raiseError(438); }
    virtual void setStockProfile(const Ref<IFeatureChain> & /*value*/) { raiseError(438); }
    virtual std::string MachineName() { raiseError(438); }
};

class IOtherMachineSetup : public virtual IUnknown {
public:
    static constexpr const char *IID = "{C8EB4EF7-F11B-43C3-B4BC-B11B8AB8EACC}";

    virtual Ref<IProperties> Properties() = 0;
    virtual Ref<INcSettingsList> NcSettingsList() { raiseError(438); }
};

} // namespace korven
