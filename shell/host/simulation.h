#pragma once
// The simulation of a document and its events.
#include "shell/host/events.h"
#include "shell/host/operations.h"

namespace korven {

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
};

} // namespace korven
