#pragma once
// An open host document and its events.
#include "shell/host/events.h"
#include "shell/host/ref.h"
#include "shell/host/variant.h"

#include <cstdint>
#include <string>

namespace korven {

class IOperations;
class ISimulation;

class IDocumentEvents {
public:
    virtual ~IDocumentEvents() = default;
    virtual void AfterDocumentPrint() {}
    virtual void AfterDocumentSave() {}
    virtual void BeforeDocumentClose() {}
    virtual void BeforeDocumentPrint() {}
    virtual void BeforeDocumentSave() {}
    virtual void OnDocumentMerge(const std::string &fileName) { (void)fileName; }
    // A left click in the graphics, at the point clicked.
    virtual void OnLeftMouseClick(double x, double y, double z) { (void)x, (void)y, (void)z; }
};

class IDocument : public virtual IEventSource<IDocumentEvents> {
public:
    static constexpr const char *IID = "{E8F73F35-CA98-41CE-8EE7-570E9365EBF8}";

    virtual Ref<IOperations> Operations() = 0;
    virtual Ref<ISimulation> Simulation() = 0;
    // The machining mode, a KrvMachiningMode code.
    virtual int32_t MachineType() = 0;
    // The document's file; empty for a document that was never saved.
    virtual std::string FullName() = 0;
    // Redraws the graphics.
    virtual void Refresh(const Variant &argument1 = {}, const Variant &argument2 = {}) = 0;
    // An edit block. EndTransaction(False) rolls the document back to its state at the matching
    // BeginTransaction; blocks nest, and an outermost block closed with True is one undo step.
    virtual void BeginTransaction() = 0;
    virtual void EndTransaction(bool keepChanges) = 0;
};

} // namespace korven
