/*
 * Runs a document's host side: the document owns its DocumentData and hands out handle objects
 * that hold only a key and a weak reference back, and look up their content on each call. Most
 * public members log the call through core_ and then call checkOpen, so a closed document raises
 * before anything is read or changed. Transactions keep whole copies of the data on a stack, and a
 * kept outermost transaction becomes an undo step. Handles are cached per key in weak maps, so
 * asking twice gives the same object while any caller still holds it. Selection changes are
 * reported to the group's event sinks.
 */
#include "host_sim/document.h"
#include "host_sim/drawn_objects.h"
#include "host_sim/solid_faces.h"
#include "host_sim/work_coordinates.h"

#include "korven/constants.h"

#include <algorithm>

namespace hostsim {

// --- SimOperation

OperationData &SimOperation::data() {
    // Each call locks the document and looks the key up again, so a rollback or undo that removed
    // the operation raises here instead of leaving a stale reference.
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

// Returns nothing when the operation has no feature key (0) or that drawn object is gone; the cast
// also yields nothing if the object made for the key is not an IFeature.
korven::Ref<korven::IFeature> SimOperation::Feature() {
    core_->enter("IOperation.Feature");
    const int32_t feature = data().feature;
    auto doc = document_.lock();
    if (!feature || !doc->data().findGraphic(feature))
        return nullptr;
    return std::dynamic_pointer_cast<korven::IFeature>(doc->graphic(feature));
}

bool SimOperation::RebuildFlag() {
    core_->enter("IOperation.RebuildFlag");
    return data().rebuildFlag;
}

void SimOperation::setRebuildFlag(bool value) {
    core_->enterPut("IOperation.RebuildFlag", logText(value));
    data().rebuildFlag = value;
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

// The index is 1-based and must be a whole number: with three operations, 2.0 gives ops[1], while
// 0, 4 and 2.5 all raise.
korven::Ref<korven::IOperation> SimOperations::Item(const korven::Variant &index) {
    core_->enter("IOperations.Item", index);
    auto doc = document_.lock();
    if (!doc)
        raiseHostError(kErrHostFail, "The document no longer exists");
    doc->checkOpen();
    if (!index.isNumeric())
        raiseHostError(kErrHostInvalidArg, "IOperations.Item: the index is not a number");
    const double i = index.asDouble();
    const auto &ops = doc->data().operations;
    // The range is tested before the cast, so the cast to int32_t only ever sees values from 1 to
    // the count.
    if (i < 1 || i > static_cast<double>(ops.size()) || i != static_cast<int32_t>(i))
        raiseHostError(kErrHostInvalidArg, "IOperations.Item: no operation " + index.asText());
    return doc->operation(ops[static_cast<std::size_t>(i) - 1].key);
}

// --- SimSimulation: its run is in host_sim/machine_model.cpp

// --- SimDocument

std::shared_ptr<SimDocument> SimDocument::create(std::shared_ptr<HostCore> core, DocumentData data,
                                                 std::string fullName) {
    // The document must already be owned by a shared_ptr before its members are built, because
    // they keep a weak reference to it and later handles are made with weak_from_this.
    std::shared_ptr<SimDocument> doc(new SimDocument(core, std::move(data), std::move(fullName)));
    doc->operations_ = std::make_shared<SimOperations>(core, doc);
    doc->simulation_ = std::make_shared<SimSimulation>(core, doc);
    doc->group_ = std::make_shared<SimGroup>(core, doc);
    doc->millSetup_ = std::make_shared<SimMillSetup>(core, doc);
    doc->latheSetup_ = std::make_shared<SimLatheSetup>(core, doc);
    doc->otherSetup_ = std::make_shared<SimOtherSetup>(core, doc);
    doc->techUtility_ = std::make_shared<SimTechnologyUtility>(core);
    return doc;
}

// Every public member calls this after logging, so each one fails the same way once the document
// is closed.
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

int32_t SimDocument::Unit() {
    core_->enter("IDocument.Unit");
    checkOpen();
    return data_.unit;
}

std::string SimDocument::FullName() {
    core_->enter("IDocument.FullName");
    checkOpen();
    return fullName_;
}

void SimDocument::setFullName(const std::string &value) {
    core_->enterPut("IDocument.FullName", logText(value));
    checkOpen();
    fullName_ = value;
}

// Only counts the calls; nothing is redrawn.
void SimDocument::Update() {
    core_->enter("IDocument.Update");
    checkOpen();
    ++updateCount_;
}

void SimDocument::MergeFile(const std::string &path, int16_t mode) {
    core_->enter("IDocument.MergeFile", logText(path) + ", " + std::to_string(mode));
    checkOpen();
    merge(path);
}

// A fresh collection object is made on each call, because the collections keep no content and read
// the document when used.
korven::Ref<korven::IGraphicObjects> SimDocument::GraphicObjects() {
    core_->enter("IDocument.GraphicObjects");
    checkOpen();
    return std::make_shared<SimGraphicObjects>(core_, weak_from_this());
}

korven::Ref<korven::IGroup> SimDocument::Group() {
    core_->enter("IDocument.Group");
    checkOpen();
    return group_;
}

korven::Ref<korven::ISelectionSets> SimDocument::SelectionSets() {
    core_->enter("IDocument.SelectionSets");
    checkOpen();
    return std::make_shared<SimSelectionSets>(core_, weak_from_this());
}

korven::Ref<korven::ILayers> SimDocument::Layers() {
    core_->enter("IDocument.Layers");
    checkOpen();
    return std::make_shared<SimLayers>(core_, weak_from_this());
}

korven::Ref<korven::IWorkPlanes> SimDocument::WorkPlanes() {
    core_->enter("IDocument.WorkPlanes");
    checkOpen();
    return std::make_shared<SimWorkPlanes>(core_, weak_from_this());
}

korven::Ref<korven::ITechnologyUtility> SimDocument::TechnologyUtility() {
    core_->enter("IDocument.TechnologyUtility");
    checkOpen();
    return techUtility_;
}

int32_t SimDocument::MachineSetupType() {
    core_->enter("IDocument.MachineSetupType");
    checkOpen();
    return data_.machineSetupType;
}

korven::Ref<korven::IMillSetup> SimDocument::MillMachineSetup() {
    core_->enter("IDocument.MillMachineSetup");
    checkOpen();
    return millSetup_;
}

korven::Ref<korven::ILatheSetup> SimDocument::LatheMachineSetup() {
    core_->enter("IDocument.LatheMachineSetup");
    checkOpen();
    return latheSetup_;
}

korven::Ref<korven::IOtherMachineSetup> SimDocument::OtherMachineSetup() {
    core_->enter("IDocument.OtherMachineSetup");
    checkOpen();
    return otherSetup_;
}

// Like Update, this only counts the calls; the two arguments are just logged.
void SimDocument::Refresh(const korven::Variant &argument1, const korven::Variant &argument2) {
    core_->enter("IDocument.Refresh", logText(argument1) + ", " + logText(argument2));
    checkOpen();
    ++refreshCount_;
}

// Pushes a full copy of the data as it stands; transactions may nest, each one pushing its own
// copy.
void SimDocument::BeginTransaction() {
    core_->enter("IDocument.BeginTransaction");
    checkOpen();
    open_.push_back(data_);
}

// Closes the innermost transaction. Discarding restores its copy. Keeping it adds an undo step
// only when it was the outermost, so kept inner changes fold into the enclosing one. For example,
// Begin, Begin, End(true), End(false) also loses the inner changes, because the outer copy
// predates them.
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

// Returns false when there is nothing to undo; the undone state is not kept, so it cannot be
// redone.
bool SimDocument::undo() {
    if (undo_.empty())
        return false;
    data_ = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

// Returns the live handle for the key if a caller still holds one, otherwise makes one; the map
// slot stays even after its handle expires and is reused next time.
korven::Ref<SimOperation> SimDocument::operation(int32_t key) {
    auto &slot = handles_[key];
    if (auto existing = slot.lock())
        return existing;
    auto made = std::make_shared<SimOperation>(core_, weak_from_this(), key);
    slot = made;
    return made;
}

namespace {

// The same handle cache as operation, for any handle type, with the construction passed in.
template <class T, class Make>
korven::Ref<T> cached(std::map<int32_t, std::weak_ptr<T>> &handles, int32_t key, Make make) {
    auto &slot = handles[key];
    if (auto existing = slot.lock())
        return existing;
    korven::Ref<T> made = make();
    slot = made;
    return made;
}

} // namespace

// The kind of handle is chosen once, when it is made: first any drawn-object class for the type,
// then features and feature sets, then a plain SimFeature for a feature that matched nothing, then
// solids. A key with no graphic data, or an unmatched type, gets a plain SimGraphicObject.
korven::Ref<SimGraphicObject> SimDocument::graphic(int32_t key) {
    return cached(graphicHandles_, key, [&]() -> korven::Ref<SimGraphicObject> {
        const GraphicData *g = data_.findGraphic(key);
        if (g)
            if (auto drawn = makeDrawnObject(core_, weak_from_this(), key, g->type))
                return drawn;
        if (g && (g->isFeature() || g->type == korven::krvGraphicTypeFeatureSet))
            return makeFeatureObject(core_, weak_from_this(), key, g->type);
        if (g && g->isFeature())
            return std::make_shared<SimFeature>(core_, weak_from_this(), key);
        if (g && g->type == korven::krvGraphicTypeSolid)
            return std::make_shared<SimSolid>(core_, weak_from_this(), key);
        return std::make_shared<SimGraphicObject>(core_, weak_from_this(), key);
    });
}

korven::Ref<SimLayer> SimDocument::layer(int32_t key) {
    return cached(layerHandles_, key,
                  [&] { return std::make_shared<SimLayer>(core_, weak_from_this(), key); });
}

korven::Ref<SimWorkPlane> SimDocument::workPlane(int32_t key) {
    return cached(planeHandles_, key,
                  [&] { return std::make_shared<SimWorkPlane>(core_, weak_from_this(), key); });
}

korven::Ref<SimSelectionSet> SimDocument::selectionSet(int32_t key) {
    return cached(setHandles_, key,
                  [&] { return std::make_shared<SimSelectionSet>(core_, weak_from_this(), key); });
}

// Graphics are tried before operations and then solid parts; the last may return nothing, which
// select treats as an unknown key.
korven::Ref<korven::IUnknown> SimDocument::objectByKey(int32_t key) {
    if (data_.findGraphic(key))
        return graphic(key);
    if (data_.findOperation(key))
        return operation(key);
    return solidPartObject(core_, weak_from_this(), key);
}

// Keys already selected are skipped, so selecting the same key twice adds it once; events are
// raised only when something new was added, OnAdd with the new objects followed by OnChanged.
void SimDocument::select(const std::vector<int32_t> &keys) {
    checkOpen();
    std::vector<korven::Ref<korven::IUnknown>> added;
    for (int32_t key : keys) {
        auto object = objectByKey(key);
        if (!object)
            raiseHostError(kErrHostInvalidArg, "No object with key " + std::to_string(key));
        if (selection_.contains(key))
            continue;
        selection_.push_back(key);
        added.push_back(object);
    }
    if (added.empty())
        return;
    auto info = std::make_shared<SimDigitizeInfo>();
    core_->raise(group_->sinks(), "IGroupEvents.OnAdd", [&](auto &s) { s.OnAdd(added, info); });
    core_->raise(group_->sinks(), "IGroupEvents.OnChanged", [](auto &s) { s.OnChanged(); });
}

// Removes every selected key found in the list and raises OnChanged only when the selection
// shrank.
void SimDocument::deselect(const std::vector<int32_t> &keys) {
    checkOpen();
    const auto before = selection_.size();
    erase_if(selection_,
             [&](int32_t k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); });
    if (selection_.size() != before)
        core_->raise(group_->sinks(), "IGroupEvents.OnChanged", [](auto &s) { s.OnChanged(); });
}

void SimDocument::clearSelection() {
    // Passes a copy because deselect erases from selection_ while searching the list it was given.
    deselect(std::vector<int32_t>(selection_));
}

// In document order, giving the same cached handles that Item gives.
std::vector<korven::Ref<korven::IOperation>> SimDocument::operationList() {
    std::vector<korven::Ref<korven::IOperation>> result;
    for (const auto &op : data_.operations)
        result.push_back(operation(op.key));
    return result;
}

} // namespace hostsim
