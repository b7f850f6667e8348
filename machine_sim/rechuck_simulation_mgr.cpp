#include "machine_sim/rechuck_simulation_mgr.h"

#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/machine_setup.h"
#include "korven/sync_lists.h"
#include "machine_sim/utilities_sync.h"
#include "platform/clock.h"
#include "shell/commands.h"
#include "shell/public_document.h"

#include <vector>

namespace olvek {

using namespace korven;

bool gRechuck = false;
Ref<IMachineSimulation> gRechuckMachine;
Ref<ISimComponent> gRechuckMainComponent;
Ref<ISimComponent> gRechuckSubComponent;

namespace {

constexpr const char *kRootPrefix = "Root";
constexpr int32_t kRechuckSetting = 20;
constexpr int kRechuckSteps = 10;
constexpr int64_t kRechuckStepMs = 50;

Variant ParameterValue(const Ref<ITechnology> &technology, const std::string &name) {
    return Obj(Obj(technology).Item(Variant(name))).Value();
}

Ref<ISpindles> LatheSpindles() {
    return Obj(Obj(ActiveDocument()).LatheMachineSetup()).Spindles();
}

Ref<IVector> NewVector(double x, double y, double z) {
    auto vector = createObject<IVector>(kClassVector);
    vector->SetXYZ(x, y, z);
    return vector;
}

// Whether the component's axis runs along (x, y, z), or its reverse with eitherWay. An axis that
// cannot be read does not.
bool AxisMatches(const Ref<ISimComponent> &component, const Ref<IVector> &direction,
                 double tolerance, double x, double y, double z, bool eitherWay) {
    Ref<IVector> axis;
    try {
        axis = Obj(component).Axis();
    } catch (const HostError &) {
        return false;
    }
    if (valueOr(false, [&] { return Obj(direction).IsParallel(axis, tolerance); }))
        return true;
    if (!eitherWay)
        return false;
    return valueOr(false, [&] {
        auto reversed = NewVector(x, y, z);
        reversed->Reverse();
        return reversed->IsParallel(axis, tolerance);
    });
}

// The components below one, as far as they can be reached; none when it carries no assembly.
std::vector<Ref<ISimComponent>> ComponentsBelow(const Ref<ISimComponent> &component) {
    try {
        return items<ISimComponent>(Obj(Obj(Obj(component).Assembly()).Components()));
    } catch (const HostError &) {
        return {};
    }
}

Ref<ISimComponent> FindAxisComponentIn(const Ref<IMachineSimulation> &machine,
                                       const std::string &name, double x, double y, double z,
                                       bool eitherWay) {
    const double tolerance = Obj(Obj(HostAppGlobal()).Configuration()).ApproximationTolerance();
    Ref<IVector> direction;
    resumeNext([&] { direction = NewVector(x, y, z); });
    auto matches = [&](const Ref<ISimComponent> &component) {
        return AxisMatches(component, direction, tolerance, x, y, z, eitherWay);
    };
    try {
        auto assemblies = Obj(machine).Assemblies();
        const int32_t count = Obj(assemblies).Count();
        for (int32_t i = 1; i <= count; ++i) {
            auto assembly = assemblies->Item(Variant(i));
            if (Obj(assembly).Name() != name)
                continue;
            for (const auto &level1 : items<ISimComponent>(Obj(assembly->Components()))) {
                if (matches(level1))
                    return level1;
                for (const auto &level2 : ComponentsBelow(level1)) {
                    if (matches(level2))
                        return level2;
                    for (const auto &level3 : ComponentsBelow(level2))
                        if (matches(level3))
                            return level3;
                }
            }
        }
    } catch (const HostError &) {
        return nullptr;
    }
    return nullptr;
}

} // namespace

void RechuckBeginOn(const Ref<IMachineSimulation> &machine, Ref<ISimComponent> &mainComponent,
                    Ref<ISimComponent> &subComponent) {
    Ref<ISpindles> spindles;
    resumeNext([&] { spindles = LatheSpindles(); });
    resumeNext([&] {
        const std::string name = Obj(Obj(spindles).Item(Variant(int32_t{1}))).Name();
        mainComponent = FindAxisComponentIn(machine, kRootPrefix + name, 0, 0, 1, true);
    });
    if (!mainComponent)
        return;
    if (!holdsOnError([&] { return Obj(spindles).Count() > 1; }))
        return;
    std::string name;
    resumeNext([&] {
        auto spindle2 = Obj(spindles).Item(Variant(int32_t{2}));
        const int32_t type = Obj(spindle2).SpindleType();
        if (type == krvSpindleTypeSub)
            name = spindle2->Name();
        else if (type == krvSpindleTypeOnTurret)
            name = Obj(spindle2->Carrier()).Name();
    });
    if (name.empty())
        return;
    resumeNext(
        [&] { subComponent = FindAxisComponentIn(machine, kRootPrefix + name, 0, 0, 1, true); });
}

void RechuckSimulationBegin(const Ref<ISimulation> &simulation) {
    // Nothing of a former simulation (or document) may be hidden or moved in this one.
    gRechuckMachine.reset();
    gRechuckMainComponent.reset();
    gRechuckSubComponent.reset();
    gRechuckMachine = Obj(simulation).MachineSimulation();
    RechuckBeginOn(gRechuckMachine, gRechuckMainComponent, gRechuckSubComponent);
}

Ref<ISimComponent> FindAxisComponent(const std::string &name, double x, double y, double z,
                                     bool eitherWay) {
    return FindAxisComponentIn(gRechuckMachine, name, x, y, z, eitherWay);
}

void RechuckOperationOn(const Ref<IMachineSimulation> &machine,
                        const Ref<ISimComponent> &mainComponent,
                        const Ref<ISimComponent> &subComponent, const Ref<IOperation> &operation) {
    auto technology = Obj(operation).Technology();
    if (subComponent)
        subComponent->setVisible(false);
    if (Obj(technology).TechnologyType() == krvTechTypeLatheHandling) {
        const Variant spindle = ParameterValue(technology, "793");
        const Variant handover = ParameterValue(technology, "778");
        if (spindle == Variant(int32_t{1}) && handover == Variant(int32_t{2}) && subComponent)
            subComponent->setVisible(true);
    }
    const int32_t type = technology->TechnologyType();
    const Variant setting = ParameterValue(technology, "CustomSetting1");
    if (type != krvTechTypeLatheCustom || !(setting == Variant(kRechuckSetting)))
        return;
    // Without the part's component there is nothing to move.
    if (!mainComponent)
        return;

    Ref<ISimFrame> frame;
    Ref<ISpindle> spindle;
    Ref<ISimPlacement> placement;
    try {
        frame = Obj(Obj(query<ISimMachineModel>(machine)).Frames()).Item(1);
        spindle = Obj(LatheSpindles()).Item(Variant(int32_t{1}));
        placement =
            query<ISimPlacement>(Obj(Obj(machine).Assemblies()).Item(Variant(Obj(spindle).Name())));
    } catch (const HostError &) {
        // A model without frames or without the spindle's part assembly has nothing to move.
        return;
    }
    Obj(placement).setParent(nullptr);
    placement->setFrame(frame);
    const int16_t orientation = spindle->Orientation();
    const bool plus =
        orientation != krvSpindleOrientation0 && orientation != krvSpindleOrientation1;
    auto document = ActiveDocument();
    for (int step = 0; step < kRechuckSteps; ++step) {
        const double value = mainComponent->Value();
        const double part = ParameterValue(technology, "CustomSetting2").cdbl() / kRechuckSteps;
        mainComponent->setValue(plus ? value + part : value - part);
        platform::sleepMs(kRechuckStepMs);
        Obj(document).Refresh();
    }
    placement->setReferenceFrame(frame);
    auto point = createObject<IGeoPoint>(kClassGeoPoint);
    auto position = placement->Position();
    point->setX(Obj(position).X());
    point->setY(position->Y());
    const double distance = ParameterValue(technology, "CustomSetting2").cdbl();
    point->setZ(plus ? position->Z() - distance : position->Z() + distance);
    placement->setPosition(point);
}

void RechuckSimulateOperation(const Ref<IOperation> &operation) {
    RechuckOperationOn(gRechuckMachine, gRechuckMainComponent, gRechuckSubComponent, operation);
}

// --- bar feed

namespace {

int32_t OperationKey(const Ref<IOperation> &operation) {
    return Obj(query<IGraphicObject>(operation)).Key();
}

// A parameter that the technology lacks reads as empty.
Variant ParameterOrEmpty(const Ref<ITechnology> &technology, const std::string &name) {
    return valueOr(Variant(), [&] { return ParameterValue(technology, name); });
}

bool IsBarFeedOperation(const Ref<IOperation> &operation) {
    auto technology = Obj(operation).Technology();
    return Obj(technology).TechnologyType() == krvTechTypeLatheHandling &&
           ParameterOrEmpty(technology, "BarFeedType") == Variant(int32_t{1}) &&
           ParameterOrEmpty(technology, "793") == Variant(int32_t{1});
}

} // namespace

void ResyncBarFeedOperations() {
    auto operations = Obj(ActiveDocument()).Operations();
    for (const auto &operation : items<IOperation>(Obj(operations)))
        if (IsBarFeedOperation(operation))
            RelinkBarFeedEntries(operation);
}

void RelinkBarFeedEntries(const Ref<IOperation> &operation) {
    auto document = ActiveDocument();
    auto lists = Obj(document).SyncLists();
    const int32_t key = OperationKey(operation);
    for (const auto &list : items<ISyncList>(Obj(lists))) {
        std::vector<SyncEntry> entries = Obj(list).Entries();
        std::vector<std::size_t> relinked;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            SyncEntry &entry = entries[i];
            if (!entry.Operation || OperationKey(entry.Operation) != key ||
                entry.Kind != krvSyncType1)
                continue;
            const int32_t previous = FindPreviousChannelOperation(operation);
            // The first operation of its channel has nothing to wait for: the entry stays.
            if (previous == 0)
                continue;
            entry.Operation = Obj(document->Operations()).Item(Variant(previous));
            entry.Kind = krvSyncType2;
            int32_t lowest = 0;
            int32_t highest = 0;
            bool found = FindMatchingSyncEntries(entry, lowest, highest);
            // The document does not see this copy yet: its entries relinked so far count too.
            for (std::size_t earlier : relinked) {
                if (!SyncEntriesEqual(entries[earlier], entry))
                    continue;
                if (!found || entries[earlier].Number > highest)
                    highest = entries[earlier].Number;
                found = true;
            }
            entry.Number = found ? highest + 1 : 0;
            relinked.push_back(i);
        }
        list->setEntries(entries);
    }
}

int32_t FindPreviousChannelOperation(const Ref<IOperation> &operation) {
    auto operations = Obj(ActiveDocument()).Operations();
    const int32_t count = Obj(operations).Count();
    const int32_t key = OperationKey(operation);
    const int32_t channel = GetChannelKey(Obj(operation).Technology());
    int32_t result = 0;
    for (int32_t i = 1; i <= count; ++i) {
        auto other = operations->Item(Variant(i));
        if (OperationKey(other) == key)
            break;
        if (GetChannelKey(Obj(other).Technology()) == channel)
            result = i;
    }
    return result;
}

int32_t GetChannelKey(const Ref<ITechnology> &technology) {
    const int32_t arrangement = Obj(Obj(ActiveDocument()).LatheMachineSetup()).TurretArrangement();
    const char *parameter = nullptr;
    switch (arrangement) {
    case krvTurretArrangement0:
        parameter = "793";
        break;
    case krvTurretArrangement1:
        parameter = "792";
        break;
    case krvTurretArrangement3:
        parameter = "797";
        break;
    default:
        return 0;
    }
    return ParameterValue(technology, parameter).clng();
}

} // namespace olvek
