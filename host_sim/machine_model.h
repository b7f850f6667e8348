#pragma once
// The simulation's machine model, the machine elements of the setups (turrets, stations,
// assemblies, axes, further parts), the document's tools and its synchronisation lists. Each
// object reads the document's current content, so a rollback shows at once.
#include "host_sim/doc_objects.h"
#include "host_sim/technology.h"
#include "korven/machine_model.h"
#include "korven/machine_setup.h"
#include "korven/sync_lists.h"
#include "korven/technology.h"

#include <functional>
#include <vector>

namespace hostsim {

// How an object finds its piece of the document; null when the piece is gone.
template <class T> using Access = std::function<T *(DocumentData &)>;

class SimMachineModel : public korven::IMachineSimulation,
                        public korven::ISimMachineModel,
                        public DocumentBound {
public:
    using DocumentBound::DocumentBound;

    uint64_t advise(korven::IMachineSimulationEvents *sink) override { return sinks_.advise(sink); }
    void unadvise(uint64_t cookie) override { sinks_.unadvise(cookie); }
    korven::Ref<korven::ISimAssemblies> Assemblies() override;
    korven::Ref<korven::ISimFrameList> Frames() override;
    korven::Ref<korven::ISimDisplayList> ItemList() override;
    korven::Ref<korven::ISimDisplayItems> ItemsByName(const std::string &name) override;

    // The host drives the first component named axis to value; outside its limits it raises
    // OnAxisLimitsExceeded. A move of a component the model lacks does nothing.
    void move(const AxisMove &move);

private:
    korven::EventSinks<korven::IMachineSimulationEvents> sinks_;
};

class SimAssembly : public korven::ISimAssembly,
                    public korven::ISimPlacement,
                    public DocumentBound {
public:
    SimAssembly(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                std::size_t index)
        : DocumentBound(std::move(core), std::move(document)), index_(index) {}
    std::string Name() override;
    korven::Ref<korven::ISimComponents> Components() override;
    korven::Ref<korven::ISimAssembly> Parent() override;
    void setParent(const korven::Ref<korven::ISimAssembly> &value) override;
    korven::Ref<korven::ISimFrame> Frame() override;
    void setFrame(const korven::Ref<korven::ISimFrame> &value) override;
    korven::Ref<korven::ISimFrame> ReferenceFrame() override;
    void setReferenceFrame(const korven::Ref<korven::ISimFrame> &value) override;
    korven::Ref<korven::IGeoPoint> Position() override;
    void setPosition(const korven::Ref<korven::IGeoPoint> &value) override;

private:
    SimAssemblyData &assembly() const;
    std::size_t index_;
};

class SimComponent : public korven::ISimComponent, public DocumentBound {
public:
    SimComponent(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                 std::size_t assembly, std::size_t index)
        : DocumentBound(std::move(core), std::move(document)), assembly_(assembly), index_(index) {}
    std::string Name() override;
    korven::Ref<korven::IVector> Axis() override;
    korven::Ref<korven::ISimAssembly> Assembly() override;
    double Value() override;
    void setValue(double value) override;
    bool Visible() override;
    void setVisible(bool value) override;
    double LowerLimit() override;
    double UpperLimit() override;

private:
    SimComponentData &component() const;
    std::size_t assembly_, index_;
};

class SimSetupAxis : public korven::IMachineAxis, public DocumentBound {
public:
    SimSetupAxis(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                 Access<SetupAxisData> axis)
        : DocumentBound(std::move(core), std::move(document)), axis_(std::move(axis)) {}
    std::string Name() override;
    int32_t AxisType() override;
    double Direction() override;

private:
    SetupAxisData &axis() const;
    Access<SetupAxisData> axis_;
};

// A turret's, a spindle's or a mill unit's model assembly.
class SimUnitAssembly : public korven::IUnitAssembly,
                        public korven::ISpindleAssembly,
                        public DocumentBound {
public:
    SimUnitAssembly(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                    Access<UnitAssemblyData> unit)
        : DocumentBound(std::move(core), std::move(document)), unit_(std::move(unit)) {}
    korven::Ref<korven::IMachineComponents> Components() override;
    korven::Ref<korven::IMachineAxes> Axes() override;
    double Position() override;

private:
    UnitAssemblyData &unit() const;
    Access<UnitAssemblyData> unit_;
};

class SimTurret : public korven::ITurret, public DocumentBound {
public:
    SimTurret(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
              std::size_t index)
        : DocumentBound(std::move(core), std::move(document)), index_(index) {}
    std::string Name() override;
    int32_t Number() override;
    int32_t TurretType() override;
    korven::Ref<korven::IStations> Stations() override;
    korven::Ref<korven::IUnitAssembly> Assembly() override;

private:
    TurretData &turret() const;
    std::size_t index_;
};

class SimTool : public korven::ITool, public SimTechnologyBase, public DocumentBound {
public:
    SimTool(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document, std::size_t index)
        : SimTechnologyBase(core), DocumentBound(std::move(core), std::move(document)),
          index_(index) {}
    std::string ToolId() override;
    int32_t Station() override;
    int32_t Turret() override;
    // The tool's parameters, and "ToolId", "TurretId" and "StationId" by name.
    int32_t TechnologyType() override;
    korven::Ref<korven::ITechnologyParameter> Item(const korven::Variant &number) override;
    TechnologyData &technology() const override { return tool().technology; }
    korven::EventSinks<korven::ITechnologyEvents> &modifySinks() override;

private:
    ToolData &tool() const;
    std::size_t index_;
};

class SimSyncList : public korven::ISyncList, public DocumentBound {
public:
    SimSyncList(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                std::size_t index)
        : DocumentBound(std::move(core), std::move(document)), index_(index) {}
    std::vector<korven::SyncEntry> Entries() override;
    void setEntries(const std::vector<korven::SyncEntry> &value) override;

private:
    SyncListData &list() const;
    std::size_t index_;
};

// The whole tool of an operation: the first of the document's tools whose id is the
// operation's parameter 498; nothing when it has none.
korven::Ref<korven::ITool> toolOfOperation(const std::shared_ptr<HostCore> &core,
                                           const std::shared_ptr<SimDocument> &doc,
                                           const OperationData &operation);

// The document's sections of the machine model ("machineModel", "syncLists" and, in each
// operation, "moves" and the technology's "text"), read after the rest of the document and
// written into it.
void machineModelFromJson(const Json &j, DocumentData &d);
void machineModelToJson(const DocumentData &d, Json &j);
// What the simulation shows of the machine model (SimDocument::machineState): its "assemblies"
// and "displayItems" in the document format.
Json machineStateToJson(SimDocument &doc);

} // namespace hostsim
