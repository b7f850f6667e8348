#pragma once
// The simulation of a document and its events.
#include "korven/events.h"
#include "korven/operations.h"
#include "korven/simulation_parts.h"

namespace korven {

class IMachineSimulation;
class ITool;

class ISimulationEvents {
public:
    virtual ~ISimulationEvents() = default;
    virtual void OnBegin() {}
    // After OnBegin, before the first operation.
    virtual void AfterBegin() {}
    // override: a handler that sets it True keeps the simulation from playing (stopping).
    virtual void OnPlay(bool &override) { (void) override; }
    virtual void OnStop(bool &override) { (void) override; }
    virtual void OnComplete() {}
    virtual void OnEnd() {}
    virtual void OnOperationStart(const Ref<IOperation> &operation) { (void)operation; }
    virtual void OnOperationEnd(const Ref<IOperation> &operation) { (void)operation; }
    virtual void OnSimulateOperation(const Ref<IOperation> &operation) { (void)operation; }
    // The tool put into use.
    virtual void OnSimulateTool(const Ref<ITool> &tool) { (void)tool; }
};

class ISimulation : public virtual IEventSource<ISimulationEvents> {
public:
    static constexpr const char *IID = "{409FD9E5-9807-4826-934D-8A668A359468}";

    // The parts (host_sim/simulation_parts.cpp), counted from 1.
    virtual int32_t Count() { raiseError(438); }
    // By position from 1 or by name.
    virtual Ref<ISimulationSolid> Item(const Variant & /*index*/) { raiseError(438); }
    // A block between the corners point1 and point2 (in any order).
    virtual Ref<ISimulationSolid> AddBlockSolid(const std::string & /*name*/, int32_t /*kind*/,
                                                const Ref<IPoint> & /*point1*/,
                                                const Ref<IPoint> & /*point2*/,
                                                const Variant & /*option*/ = {}) {
        raiseError(438);
    }
    // The closed chain extruded along its plane's normal by length, and by bottom the other way.
    virtual Ref<ISimulationSolid> AddExtrudedSolid(const std::string & /*name*/, int32_t /*kind*/,
                                                   const Ref<IFeatureChain> & /*chain*/,
                                                   double /*length*/, double /*bottom*/,
                                                   const Variant & /*option*/ = {}) {
        raiseError(438);
    }
    // A part shaped like a drawn solid; linked is the part it refers to (nothing for none).
    virtual Ref<ISimulationSolid> AddSolid(const std::string & /*name*/, int32_t /*kind*/,
                                           const Ref<ISolid> & /*solid*/,
                                           const Ref<ISimulationSolid> & /*linked*/ = nullptr) {
        raiseError(438);
    }
    // By position from 1 or by name (the first of that name); parts linked to it lose the link.
    virtual void Remove(const Variant & /*index*/) { raiseError(438); }
    // The default colours of new parts, and the display mode of the simulation.
    virtual int32_t SolidColor() { raiseError(438); }
    virtual void setSolidColor(int32_t /*value*/) { raiseError(438); }
    virtual int32_t StockColor() { raiseError(438); }
    virtual void setStockColor(int32_t /*value*/) { raiseError(438); }
    virtual int32_t TargetColor() { raiseError(438); }
    virtual void setTargetColor(int32_t /*value*/) { raiseError(438); }
    virtual int32_t DisplayMode() { raiseError(438); }
    virtual void setDisplayMode(int32_t /*value*/) { raiseError(438); }

    // The run and its machine model (host_sim/machine_model.cpp). Stop ends the run under way
    // after the event being delivered; it fails when no run is under way.
    virtual void Stop() { raiseError(438); }
    // True when the simulation runs without its machine model.
    virtual bool MachineOff() { raiseError(438); }
    virtual Ref<IMachineSimulation> MachineSimulation() { raiseError(438); }
    // The simulation's switch.
    virtual bool Enabled() { raiseError(438); }
    virtual void setEnabled(bool /*value*/) { raiseError(438); }
};

} // namespace korven
