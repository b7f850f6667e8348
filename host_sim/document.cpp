#include "host_sim/document.h"

namespace hostsim {

// --- SimOperation

OperationData &SimOperation::data() {
    auto doc = document_.lock();
    if (!doc)
        raiseHostError(kErrHostFail, "The document of the operation no longer exists");
    doc->checkOpen();
    OperationData *op = doc->data().findOperation(key_);
    if (!op)
        raiseHostError(kErrHostFail, "The operation no longer exists");
    return *op;
}

std::string SimOperation::Name() {
    core_->enter("IOperation.Name");
    return data().name;
}

bool SimOperation::Rebuild() {
    core_->enter("IOperation.Rebuild");
    return data().rebuild;
}

void SimOperation::setRebuild(bool value) {
    core_->enterPut("IOperation.Rebuild", logText(value));
    data().rebuild = value;
}

void SimOperation::Mark() {
    core_->enter("IOperation.Mark");
    data().marked = true;
}

// --- SimOperations

int32_t SimOperations::Count() {
    core_->enter("IOperations.Count");
    auto doc = document_.lock();
    if (!doc)
        raiseHostError(kErrHostFail, "The document no longer exists");
    doc->checkOpen();
    return static_cast<int32_t>(doc->data().operations.size());
}

korven::Ref<korven::IOperation> SimOperations::Item(const korven::Variant &index) {
    core_->enter("IOperations.Item", logText(index));
    auto doc = document_.lock();
    if (!doc)
        raiseHostError(kErrHostFail, "The document no longer exists");
    doc->checkOpen();
    if (!index.isNumeric())
        raiseHostError(kErrHostInvalidArg, "IOperations.Item: the index is not a number");
    const double i = index.asDouble();
    const auto &ops = doc->data().operations;
    if (i < 1 || i > static_cast<double>(ops.size()) || i != static_cast<int32_t>(i))
        raiseHostError(kErrHostInvalidArg, "IOperations.Item: no operation " + index.asText());
    return doc->operation(ops[static_cast<std::size_t>(i) - 1].key);
}

// --- SimSimulation

void SimSimulation::run(const std::vector<korven::Ref<korven::IOperation>> &operations) {
    running_ = true;
    stopRequested_ = false;
    core_->raise(sinks_, "ISimulationEvents.OnBegin", [](auto &s) { s.OnBegin(); });
    core_->raise(sinks_, "ISimulationEvents.AfterBegin", [](auto &s) { s.AfterBegin(); });
    bool override = false;
    core_->raise(sinks_, "ISimulationEvents.OnPlay", [&](auto &s) { s.OnPlay(override); });
    bool stopped = override;
    for (std::size_t i = 0; i < operations.size() && !stopped; ++i) {
        const auto &op = operations[i];
        const std::string n = "(" + std::to_string(i + 1) + ")";
        core_->raise(sinks_, "ISimulationEvents.OnSimulateOperation" + n,
                     [&](auto &s) { s.OnSimulateOperation(op); });
        core_->raise(sinks_, "ISimulationEvents.OnOperationStart" + n,
                     [&](auto &s) { s.OnOperationStart(op); });
        core_->raise(sinks_, "ISimulationEvents.OnOperationEnd" + n,
                     [&](auto &s) { s.OnOperationEnd(op); });
        if (stopRequested_) {
            bool stopOverride = false;
            core_->raise(sinks_, "ISimulationEvents.OnStop",
                         [&](auto &s) { s.OnStop(stopOverride); });
            stopped = true;
        }
    }
    if (!stopped)
        core_->raise(sinks_, "ISimulationEvents.OnComplete", [](auto &s) { s.OnComplete(); });
    core_->raise(sinks_, "ISimulationEvents.OnEnd", [](auto &s) { s.OnEnd(); });
    running_ = false;
    stopRequested_ = false;
}

// --- SimDocument

std::shared_ptr<SimDocument> SimDocument::create(std::shared_ptr<HostCore> core, DocumentData data,
                                                 std::string fullName) {
    std::shared_ptr<SimDocument> doc(new SimDocument(core, std::move(data), std::move(fullName)));
    doc->operations_ = std::make_shared<SimOperations>(core, doc);
    doc->simulation_ = std::make_shared<SimSimulation>(core);
    return doc;
}

void SimDocument::checkOpen() const {
    if (closed_)
        raiseHostError(kErrHostFail, "The document is closed");
}

korven::Ref<korven::IOperations> SimDocument::Operations() {
    core_->enter("IDocument.Operations");
    checkOpen();
    return operations_;
}

korven::Ref<korven::ISimulation> SimDocument::Simulation() {
    core_->enter("IDocument.Simulation");
    checkOpen();
    return simulation_;
}

int32_t SimDocument::MachineType() {
    core_->enter("IDocument.MachineType");
    checkOpen();
    return data_.machineType;
}

std::string SimDocument::FullName() {
    core_->enter("IDocument.FullName");
    checkOpen();
    return fullName_;
}

void SimDocument::Refresh(const korven::Variant &argument1, const korven::Variant &argument2) {
    core_->enter("IDocument.Refresh", logText(argument1) + ", " + logText(argument2));
    checkOpen();
    ++refreshCount_;
}

void SimDocument::BeginTransaction() {
    core_->enter("IDocument.BeginTransaction");
    checkOpen();
    open_.push_back(data_);
}

void SimDocument::EndTransaction(bool keepChanges) {
    core_->enter("IDocument.EndTransaction", logText(keepChanges));
    checkOpen();
    if (open_.empty())
        raiseHostError(kErrHostFail, "EndTransaction without BeginTransaction");
    DocumentData before = std::move(open_.back());
    open_.pop_back();
    if (!keepChanges)
        data_ = std::move(before);
    else if (open_.empty())
        undo_.push_back(std::move(before));
}

bool SimDocument::undo() {
    if (undo_.empty())
        return false;
    data_ = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

korven::Ref<SimOperation> SimDocument::operation(int32_t key) {
    auto &slot = handles_[key];
    if (auto existing = slot.lock())
        return existing;
    auto made = std::make_shared<SimOperation>(core_, weak_from_this(), key);
    slot = made;
    return made;
}

std::vector<korven::Ref<korven::IOperation>> SimDocument::operationList() {
    std::vector<korven::Ref<korven::IOperation>> result;
    for (const auto &op : data_.operations)
        result.push_back(operation(op.key));
    return result;
}

} // namespace hostsim
