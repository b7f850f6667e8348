/*
 * Gives add-ins the document's machine model: its frames, a tree of display items, and assemblies
 * with their components. It also runs the simulation, raising events and driving components with
 * each operation's axis moves. The objects hold positions or paths, not references, and look them
 * up again on every call, so an item that has gone raises "no longer exists" instead of giving
 * stale data. Display items and assemblies are reached through machineState(). Before
 * beginMachineRun this returns the document's own lists; after it, the lists kept for the run.
 */
#include "host_sim/machine_model.h"

#include "host_sim/addin_services.h"
#include "host_sim/document.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/machine_items.h"
#include "host_sim/work_coordinates.h"
#include "korven/constants.h"

#include <cmath>

namespace hostsim {

using korven::Ref;
using namespace machine_items;

namespace {

// --- the machine model's frames and display items

class SimFrame : public korven::ISimFrame, public DocumentBound {
public:
    SimFrame(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document, std::size_t index)
        : DocumentBound(std::move(core), std::move(document)), index_(index) {}
    std::string Name() override {
        core_->enter("ISimFrame.Name");
        // The index is checked again on each call, so a frame removed since the object was made
        // raises "The frame no longer exists".
        return at(data().machineModel.frames, index_, "frame");
    }
    // Gives the same name without logging a call, for frameName when an assembly's frame is set.
    std::string name() const { return at(data().machineModel.frames, index_, "frame"); }

private:
    // Position from 0 in the model's frames.
    std::size_t index_;
};

class SimFrameList : public korven::ISimFrameList, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override {
        core_->enter("ISimFrameList.Count");
        return static_cast<int32_t>(data().machineModel.frames.size());
    }
    Ref<korven::ISimFrame> Item(int32_t index) override {
        core_->enter("ISimFrameList.Item", std::to_string(index));
        // Add-in positions start at 1: Item(1) gives index 0, and Item(0) or Item(Count + 1)
        // raises an invalid argument.
        const std::size_t i =
            indexOf(index, data().machineModel.frames.size(), "ISimFrameList.Item");
        return std::make_shared<SimFrame>(core_, document_, i);
    }
};

// The way from the model's top list to one display item: at each step the list ('T' the top
// list, 'A' or 'B' a group's children) and the position in it.
struct DisplayStep {
    // findItem reads the first step from the top list whatever this letter is; on later steps 'A'
    // picks childrenA and any other letter childrenB.
    char list;
    std::size_t index;
};
using DisplayPath = std::vector<DisplayStep>;

// Walks the path from the current top list, e.g. {T,0},{A,2} gives top[0].childrenA[2]; gives null
// as soon as a position lies past its list's end.
DisplayItemData *findItem(SimDocument &d, const DisplayPath &path) {
    std::vector<DisplayItemData> *list = &d.machineState().displayItems;
    DisplayItemData *item = nullptr;
    for (const auto &step : path) {
        // Only from the second step on does the list come from the item reached so far.
        if (item)
            list = step.list == 'A' ? &item->childrenA : &item->childrenB;
        if (step.index >= list->size())
            return nullptr;
        item = &(*list)[step.index];
    }
    return item;
}

// Every item below the list, each group followed by its children A, then B.
void collect(const std::vector<DisplayItemData> &list, char which, DisplayPath prefix,
             std::vector<DisplayPath> &out) {
    // Pre-order: top [G (A: [x], B: [y]), z] gives the paths T0, T0/A0, T0/B0, T1.
    for (std::size_t i = 0; i < list.size(); ++i) {
        DisplayPath path = prefix;
        path.push_back({which, i});
        out.push_back(path);
        collect(list[i].childrenA, 'A', path, out);
        collect(list[i].childrenB, 'B', path, out);
    }
}

// One object answers all four interfaces for the item at path_; the group members raise when the
// item is no group.
class SimDisplayEntry : public korven::ISimDisplayEntry,
                        public korven::ISimDisplayItem,
                        public korven::ISimDisplayShift,
                        public korven::ISimDisplayGroup,
                        public DocumentBound {
public:
    SimDisplayEntry(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                    DisplayPath path)
        : DocumentBound(std::move(core), std::move(document)), path_(std::move(path)) {}
    std::string Name() override {
        core_->enter("ISimDisplayItem.Name");
        return item().name;
    }
    bool Active() override {
        core_->enter("ISimDisplayItem.Active");
        return item().active;
    }
    void setActive(bool value) override {
        core_->enterPut("ISimDisplayItem.Active", logText(value));
        item().active = value;
    }
    bool Visible() override {
        core_->enter("ISimDisplayItem.Visible");
        return item().visible;
    }
    void setVisible(bool value) override {
        core_->enterPut("ISimDisplayItem.Visible", logText(value));
        item().visible = value;
    }
    // Adds to the item's shift rather than replacing it: (1,0,0) shifted by (0,2,0) becomes
    // (1,2,0). A null vector raises before anything changes.
    void Shift(const Ref<korven::IVector> &by) override {
        core_->enter("ISimDisplayShift.Shift");
        if (!by)
            raiseHostError(kErrHostInvalidArg, "ISimDisplayShift.Shift: no vector");
        const Xyz v{by->X(), by->Y(), by->Z()};
        auto &shift = item().shift;
        shift = {shift.x + v.x, shift.y + v.y, shift.z + v.z};
    }
    Ref<korven::ISimDisplayListA> ChildrenA() override;
    Ref<korven::ISimDisplayListB> ChildrenB() override;

private:
    // Resolved through machineState() on each call, so the same path reaches the document's item
    // before a run and the run's item during one.
    DisplayItemData &item() const {
        DisplayItemData *i = findItem(doc(), path_);
        if (!i)
            gone("display item");
        return *i;
    }
    DisplayItemData &group(const char *member) const {
        DisplayItemData &i = item();
        if (!i.group)
            raiseHostError(kErrHostFail, std::string(member) + ": the item is no group");
        return i;
    }
    DisplayPath path_;
};

class SimDisplayList : public korven::ISimDisplayList,
                       public korven::ISimDisplayListA,
                       public korven::ISimDisplayListB,
                       public DocumentBound {
public:
    // paths_ is fixed when the list is made, so Count and Item do not follow items added or
    // removed later. member_ names the list in logs and errors.
    SimDisplayList(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                   std::vector<DisplayPath> paths, std::string member)
        : DocumentBound(std::move(core), std::move(document)), paths_(std::move(paths)),
          member_(std::move(member)) {}
    int32_t Count() override {
        core_->enter(member_ + ".Count");
        // The result of data() is not used; the call comes before the count is given.
        data();
        return static_cast<int32_t>(paths_.size());
    }
    Ref<korven::ISimDisplayEntry> Item(int32_t index) override {
        core_->enter(member_ + ".Item", std::to_string(index));
        data();
        // The path is looked up only when the returned entry is used, so a removed item raises
        // there, not here.
        const std::size_t i = indexOf(index, paths_.size(), member_ + ".Item");
        return std::make_shared<SimDisplayEntry>(core_, document_, paths_[i]);
    }

private:
    std::vector<DisplayPath> paths_;
    std::string member_;
};

// Holds the paths ItemsByName found, in tree order.
class SimDisplayItems : public korven::ISimDisplayItems, public DocumentBound {
public:
    SimDisplayItems(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                    std::vector<DisplayPath> paths)
        : DocumentBound(std::move(core), std::move(document)), paths_(std::move(paths)) {}
    int32_t Count() override {
        core_->enter("ISimDisplayItems.Count");
        data();
        return static_cast<int32_t>(paths_.size());
    }
    Ref<korven::ISimDisplayItem> Item(int32_t index) override {
        core_->enter("ISimDisplayItems.Item", std::to_string(index));
        data();
        const std::size_t i = indexOf(index, paths_.size(), "ISimDisplayItems.Item");
        return std::make_shared<SimDisplayEntry>(core_, document_, paths_[i]);
    }

private:
    std::vector<DisplayPath> paths_;
};

// Only the group's direct A children, each path being this item's path plus {'A', i}. A plain item
// raises through group().
Ref<korven::ISimDisplayListA> SimDisplayEntry::ChildrenA() {
    core_->enter("ISimDisplayGroup.ChildrenA");
    std::vector<DisplayPath> paths;
    const auto &children = group("ISimDisplayGroup.ChildrenA").childrenA;
    for (std::size_t i = 0; i < children.size(); ++i) {
        paths.push_back(path_);
        paths.back().push_back({'A', i});
    }
    return std::make_shared<SimDisplayList>(core_, document_, std::move(paths), "ISimDisplayListA");
}

// Same as ChildrenA, for the B children.
Ref<korven::ISimDisplayListB> SimDisplayEntry::ChildrenB() {
    core_->enter("ISimDisplayGroup.ChildrenB");
    std::vector<DisplayPath> paths;
    const auto &children = group("ISimDisplayGroup.ChildrenB").childrenB;
    for (std::size_t i = 0; i < children.size(); ++i) {
        paths.push_back(path_);
        paths.back().push_back({'B', i});
    }
    return std::make_shared<SimDisplayList>(core_, document_, std::move(paths), "ISimDisplayListB");
}

class SimAssemblies : public korven::ISimAssemblies, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override {
        core_->enter("ISimAssemblies.Count");
        return static_cast<int32_t>(doc().machineState().assemblies.size());
    }
    // A text index is always taken as a name, so "2" looks for an assembly named "2". The first
    // assembly with that name wins, and no match raises. Any other index is a position from 1.
    Ref<korven::ISimAssembly> Item(const korven::Variant &index) override {
        core_->enter("ISimAssemblies.Item", logText(index));
        auto &list = doc().machineState().assemblies;
        if (index.isText()) {
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].name == index.asText())
                    return std::make_shared<SimAssembly>(core_, document_, i);
            raiseHostError(kErrHostInvalidArg,
                           "ISimAssemblies.Item: no assembly named \"" + index.asText() + "\"");
        }
        return std::make_shared<SimAssembly>(core_, document_,
                                             indexOf(index, list.size(), "ISimAssemblies.Item"));
    }
};

// Components of the assembly at assembly_, found again on every call.
class SimSimComponents : public korven::ISimComponents, public DocumentBound {
public:
    SimSimComponents(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                     std::size_t assembly)
        : DocumentBound(std::move(core), std::move(document)), assembly_(assembly) {}
    int32_t Count() override {
        core_->enter("ISimComponents.Count");
        return static_cast<int32_t>(components().size());
    }
    Ref<korven::ISimComponent> Item(int32_t index) override {
        core_->enter("ISimComponents.Item", std::to_string(index));
        const std::size_t i = indexOf(index, components().size(), "ISimComponents.Item");
        return std::make_shared<SimComponent>(core_, document_, assembly_, i);
    }

private:
    std::vector<SimComponentData> &components() const {
        return at(doc().machineState().assemblies, assembly_, "assembly").components;
    }
    std::size_t assembly_;
};

// Gives the list's size as "not found", which callers compare against.
std::size_t assemblyIndex(SimDocument &d, const std::string &name) {
    auto &list = d.machineState().assemblies;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return i;
    return list.size();
}

} // namespace

// --- MachineModelData

SimAssemblyData *MachineModelData::findAssembly(const std::string &name) {
    // Searches the document model's assemblies, not the run's; gives the first match or null.
    for (auto &a : assemblies)
        if (a.name == name)
            return &a;
    return nullptr;
}

// Position from 1, so 0 can mean "no such frame"; the first of equal names wins.
int32_t MachineModelData::frameIndex(const std::string &name) const {
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i] == name)
            return static_cast<int32_t>(i + 1);
    return 0;
}

// --- the machine model

Ref<korven::ISimAssemblies> SimMachineModel::Assemblies() {
    core_->enter("IMachineSimulation.Assemblies");
    data();
    return std::make_shared<SimAssemblies>(core_, document_);
}

Ref<korven::ISimFrameList> SimMachineModel::Frames() {
    core_->enter("ISimMachineModel.Frames");
    data();
    return std::make_shared<SimFrameList>(core_, document_);
}

Ref<korven::ISimDisplayList> SimMachineModel::ItemList() {
    core_->enter("ISimMachineModel.ItemList");
    std::vector<DisplayPath> paths;
    // The whole tree flattened in pre-order, groups before their children.
    collect(doc().machineState().displayItems, 'T', {}, paths);
    return std::make_shared<SimDisplayList>(core_, document_, std::move(paths), "ISimDisplayList");
}

Ref<korven::ISimDisplayItems> SimMachineModel::ItemsByName(const std::string &name) {
    core_->enter("ISimMachineModel.ItemsByName", logText(name));
    std::vector<DisplayPath> all, named;
    SimDocument &d = doc();
    collect(d.machineState().displayItems, 'T', {}, all);
    // These paths were just collected from the same tree, so findItem finds each of them.
    for (auto &path : all)
        if (findItem(d, path)->name == name)
            named.push_back(std::move(path));
    return std::make_shared<SimDisplayItems>(core_, document_, std::move(named));
}

// Searches assemblies and components in order and acts only on the first component named
// move.axis.
void SimMachineModel::move(const AxisMove &move) {
    auto &assemblies = doc().machineState().assemblies;
    for (std::size_t a = 0; a < assemblies.size(); ++a) {
        auto &components = assemblies[a].components;
        for (std::size_t c = 0; c < components.size(); ++c) {
            SimComponentData &component = components[c];
            if (component.name != move.axis)
                continue;
            // The value is stored even outside the limits. With lower -100, upper 100 and value
            // 120, the component holds 120 and OnAxisLimitsExceeded carries 120. A value equal to
            // a limit raises nothing.
            component.value = move.value;
            if (move.value < component.lower || move.value > component.upper) {
                Ref<korven::ISimComponent> axis =
                    std::make_shared<SimComponent>(core_, document_, a, c);
                core_->raise(sinks_,
                             "IMachineSimulationEvents.OnAxisLimitsExceeded(" + move.axis + ", " +
                                 real(move.value) + ")",
                             [&](auto &s) { s.OnAxisLimitsExceeded(axis, move.value); });
            }
            // Later components with the same name are left as they are.
            return;
        }
    }
}

// --- assemblies and placements

SimAssemblyData &SimAssembly::assembly() const {
    return at(doc().machineState().assemblies, index_, "assembly");
}

std::string SimAssembly::Name() {
    core_->enter("ISimAssembly.Name");
    return assembly().name;
}

Ref<korven::ISimComponents> SimAssembly::Components() {
    core_->enter("ISimAssembly.Components");
    // Called only so that a removed assembly raises here rather than when the component list is
    // used.
    assembly();
    return std::make_shared<SimSimComponents>(core_, document_, index_);
}

Ref<korven::ISimAssembly> SimAssembly::Parent() {
    core_->enter("ISimPlacement.Parent");
    // The parent is kept as a name: empty, or naming no assembly, gives null.
    const std::string parent = assembly().parent;
    if (parent.empty())
        return nullptr;
    const std::size_t i = assemblyIndex(doc(), parent);
    if (i == doc().machineState().assemblies.size())
        return nullptr;
    return std::make_shared<SimAssembly>(core_, document_, i);
}

void SimAssembly::setParent(const Ref<korven::ISimAssembly> &value) {
    core_->enterPut("ISimPlacement.Parent", value ? "an assembly" : "Nothing");
    SimAssemblyData &self = assembly();
    if (!value) {
        self.parent.clear();
        return;
    }
    // Only the host's own assembly objects are accepted; any other implementation raises an
    // invalid argument.
    auto other = std::dynamic_pointer_cast<SimAssembly>(value);
    if (!other)
        raiseHostError(kErrHostInvalidArg, "ISimPlacement.Parent: not an assembly of the model");
    if (other->index_ == index_)
        raiseHostError(kErrHostInvalidArg, "ISimPlacement.Parent: an assembly cannot hold itself");
    // Stored by name, so renaming or removing the parent later changes what Parent() finds.
    self.parent = other->assembly().name;
}

Ref<korven::ISimFrame> SimAssembly::Frame() {
    core_->enter("ISimPlacement.Frame");
    // Frames are kept by name. frameIndex gives 0 for an unknown name, which yields null here.
    const int32_t i = data().machineModel.frameIndex(assembly().frame);
    if (!i)
        return nullptr;
    return std::make_shared<SimFrame>(core_, document_, static_cast<std::size_t>(i - 1));
}

namespace {

// Null gives an empty name, which clears the frame; an object that is not the host's own frame
// raises.
std::string frameName(const Ref<korven::ISimFrame> &value, const char *member) {
    if (!value)
        return {};
    auto frame = std::dynamic_pointer_cast<SimFrame>(value);
    if (!frame)
        raiseHostError(kErrHostInvalidArg, std::string(member) + ": not a frame of the model");
    return frame->name();
}

} // namespace

void SimAssembly::setFrame(const Ref<korven::ISimFrame> &value) {
    core_->enterPut("ISimPlacement.Frame", value ? "a frame" : "Nothing");
    // The frame is checked before the assembly, so a foreign frame raises even when the assembly
    // is gone.
    std::string name = frameName(value, "ISimPlacement.Frame");
    assembly().frame = std::move(name);
}

Ref<korven::ISimFrame> SimAssembly::ReferenceFrame() {
    core_->enter("ISimPlacement.ReferenceFrame");
    const int32_t i = data().machineModel.frameIndex(assembly().referenceFrame);
    if (!i)
        return nullptr;
    return std::make_shared<SimFrame>(core_, document_, static_cast<std::size_t>(i - 1));
}

void SimAssembly::setReferenceFrame(const Ref<korven::ISimFrame> &value) {
    core_->enterPut("ISimPlacement.ReferenceFrame", value ? "a frame" : "Nothing");
    std::string name = frameName(value, "ISimPlacement.ReferenceFrame");
    assembly().referenceFrame = std::move(name);
}

Ref<korven::IGeoPoint> SimAssembly::Position() {
    core_->enter("ISimPlacement.Position");
    return std::make_shared<SimGeoPoint>(core_, assembly().position);
}

// The null check comes before logging, and the point is read first, so the log shows the new
// coordinates.
void SimAssembly::setPosition(const Ref<korven::IGeoPoint> &value) {
    if (!value)
        raiseHostError(kErrHostInvalidArg, "ISimPlacement.Position: no point");
    const Xyz p{value->X(), value->Y(), value->Z()};
    core_->enterPut("ISimPlacement.Position",
                    "(" + real(p.x) + ", " + real(p.y) + ", " + real(p.z) + ")");
    assembly().position = p;
}

// --- components

SimComponentData &SimComponent::component() const {
    // Both levels are checked, so a removed assembly and a removed component each raise with their
    // own name.
    auto &assembly = at(doc().machineState().assemblies, assembly_, "assembly");
    return at(assembly.components, index_, "component");
}

std::string SimComponent::Name() {
    core_->enter("ISimComponent.Name");
    return component().name;
}

Ref<korven::IVector> SimComponent::Axis() {
    core_->enter("ISimComponent.Axis");
    return std::make_shared<SimVector>(core_, component().axis);
}

// Follows the component's carries name; an empty name or one that matches no assembly raises
// rather than giving null.
Ref<korven::ISimAssembly> SimComponent::Assembly() {
    core_->enter("ISimComponent.Assembly");
    const std::string carries = component().carries;
    const std::size_t i = assemblyIndex(doc(), carries);
    if (carries.empty() || i == doc().machineState().assemblies.size())
        raiseHostError(kErrHostFail, "ISimComponent.Assembly: the component carries no assembly");
    return std::make_shared<SimAssembly>(core_, document_, i);
}

double SimComponent::Value() {
    core_->enter("ISimComponent.Value");
    return component().value;
}

void SimComponent::setValue(double value) {
    core_->enterPut("ISimComponent.Value", real(value));
    component().value = value;
}

bool SimComponent::Visible() {
    core_->enter("ISimComponent.Visible");
    return component().visible;
}

void SimComponent::setVisible(bool value) {
    core_->enterPut("ISimComponent.Visible", logText(value));
    component().visible = value;
}

double SimComponent::LowerLimit() {
    core_->enter("ISimComponent.LowerLimit");
    return component().lower;
}

double SimComponent::UpperLimit() {
    core_->enter("ISimComponent.UpperLimit");
    return component().upper;
}

// --- the simulation's run

MachineRunState SimDocument::machineState() {
    // While a run's state exists, every machine object reads and writes it; otherwise the document
    // model's lists.
    if (machineRun_)
        return {machineRun_->assemblies, machineRun_->displayItems};
    return {data_.machineModel.assemblies, data_.machineModel.displayItems};
}

void SimDocument::beginMachineRun() {
    // From here on, machineState answers from machineRun_, built from the model's assemblies and
    // display items as they stand now.
    machineRun_ = MachineRunData{data_.machineModel.assemblies, data_.machineModel.displayItems};
}

// Only sets a flag; run checks it after each event and each axis move. Calling it outside a run
// raises.
void SimSimulation::Stop() {
    core_->enter("ISimulation.Stop");
    if (!running_)
        raiseHostError(kErrHostFail, "ISimulation.Stop: no simulation is running");
    stopRequested_ = true;
}

bool SimSimulation::MachineOff() {
    core_->enter("ISimulation.MachineOff");
    auto doc = document_.lock();
    if (!doc)
        raiseHostError(kErrHostFail, "The document no longer exists");
    doc->checkOpen();
    return doc->data().machineModel.machineOff;
}

// Made once and handed out again on later calls, so sinks advised on it stay advised, and run
// drives the same object.
Ref<korven::IMachineSimulation> SimSimulation::MachineSimulation() {
    core_->enter("ISimulation.MachineSimulation");
    auto doc = document_.lock();
    if (!doc)
        raiseHostError(kErrHostFail, "The document no longer exists");
    doc->checkOpen();
    if (!machine_)
        machine_ = std::make_shared<SimMachineModel>(core_, document_);
    return machine_;
}

void SimSimulation::run(const std::vector<Ref<korven::IOperation>> &operations) {
    running_ = true;
    stopRequested_ = false;
    // A gone or closed document gets no run state; the events are raised all the same.
    if (auto doc = document_.lock(); doc && !doc->closed())
        doc->beginMachineRun();
    // Raises one event; false once a stop was asked for.
    auto step = [&](const std::string &event, auto deliver) {
        // A sink that calls Stop during this event makes step give false, so every later event of
        // the run is skipped.
        core_->raise(sinks_, event, deliver);
        return !stopRequested_;
    };
    // && short-circuits: a stop in OnBegin keeps AfterBegin from being raised.
    bool going = step("ISimulationEvents.OnBegin", [](auto &s) { s.OnBegin(); }) &&
                 step("ISimulationEvents.AfterBegin", [](auto &s) { s.AfterBegin(); });
    // A sink setting override to true in OnPlay skips every operation and OnComplete; OnEnd is
    // still raised.
    bool override = false;
    going = going && step("ISimulationEvents.OnPlay", [&](auto &s) { s.OnPlay(override); }) &&
            !override;
    auto doc = document_.lock();
    // Last tool id seen. With operations using T1, T1, T2, OnSimulateTool is raised before the
    // first and the third.
    std::string tool;
    for (std::size_t i = 0; i < operations.size() && going; ++i) {
        const auto &op = operations[i];
        const std::string n = "(" + std::to_string(i + 1) + ")";
        going = step("ISimulationEvents.OnSimulateOperation" + n,
                     [&](auto &s) { s.OnSimulateOperation(op); });
        // Only the host's own operations found in an open document give data; others still get
        // their operation events but no tool event and no moves.
        const auto sim = std::dynamic_pointer_cast<SimOperation>(op);
        const OperationData *data =
            doc && sim && !doc->closed() ? doc->data().findOperation(sim->key()) : nullptr;
        if (going && data) {
            const TechParameter *id = data->technology.find(korven::krvTechParamToolId);
            if (id && id->value.asText() != tool) {
                // The id is remembered even when no tool object results, so it is not looked up
                // again for the next operation using it.
                tool = id->value.asText();
                if (auto t = toolOfOperation(core_, doc, *data))
                    going = step("ISimulationEvents.OnSimulateTool(" + tool + ")",
                                 [&](auto &s) { s.OnSimulateTool(t); });
            }
        }
        going = going && step("ISimulationEvents.OnOperationStart" + n,
                              [&](auto &s) { s.OnOperationStart(op); });
        // When the model reports the machine off, no axis moves are made, but the operation events
        // still come.
        if (going && data && !doc->data().machineModel.machineOff) {
            // A copy of the moves, so the loop does not depend on data while limit events run sink
            // code.
            const std::vector<AxisMove> moves = data->moves;
            if (!machine_)
                machine_ = std::make_shared<SimMachineModel>(core_, document_);
            // A local reference keeps the model alive for the whole loop.
            auto machine = machine_;
            for (std::size_t m = 0; m < moves.size() && going; ++m) {
                machine->move(moves[m]);
                going = !stopRequested_;
            }
        }
        going = going && step("ISimulationEvents.OnOperationEnd" + n,
                              [&](auto &s) { s.OnOperationEnd(op); });
    }
    // A stop gives OnStop (stopOverride is not read afterwards); an OnPlay override without a stop
    // gives neither OnStop nor OnComplete; otherwise OnComplete.
    if (stopRequested_) {
        bool stopOverride = false;
        core_->raise(sinks_, "ISimulationEvents.OnStop", [&](auto &s) { s.OnStop(stopOverride); });
    } else if (!override) {
        core_->raise(sinks_, "ISimulationEvents.OnComplete", [](auto &s) { s.OnComplete(); });
    }
    core_->raise(sinks_, "ISimulationEvents.OnEnd", [](auto &s) { s.OnEnd(); });
    // Reset after the last event, so Stop now raises and the next run starts without a pending
    // stop.
    running_ = false;
    stopRequested_ = false;
}

} // namespace hostsim
