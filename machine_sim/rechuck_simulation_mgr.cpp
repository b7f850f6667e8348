/*
 * Drives the rechuck display of lathe simulations through module globals. RechuckSimulationBegin
 * fills them once per simulation and RechuckSimulateOperation reads them for each operation. The
 * begin step finds, in the machine model, the axis components named after spindle 1 and after
 * spindle 2 or its carrier. The operation step hides the second component unless a handling
 * operation hands over; for the custom rechuck setting it moves the first component in timed steps
 * and shifts the spindle's part placement. The bar-feed part rewrites the document's sync lists so
 * that waiting entries of bar-feed operations point at the previous operation of their channel.
 */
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

#include <unordered_map>
#include <utility>
#include <vector>

namespace olvek {

using namespace korven;

bool gRechuck = false;
Ref<IMachineSimulation> gRechuckMachine;
Ref<ISimComponent> gRechuckMainComponent;
Ref<ISimComponent> gRechuckSubComponent;

namespace {

constexpr const char *kRootPrefix = "Root";
// CustomSetting1 value that marks a lathe custom operation as a rechuck in RechuckOperationOn.
constexpr int32_t kRechuckSetting = 20;
// kRechuckSteps and kRechuckStepMs split the rechuck move into 10 increments with a 50 ms pause
// after each, so the move takes about half a second plus the refreshes.
constexpr int kRechuckSteps = 10;
constexpr int64_t kRechuckStepMs = 50;

// Reads the value of the technology's parameter called name, with no guard of its own; callers
// that must tolerate a missing parameter wrap it, as ParameterOrEmpty does.
Variant ParameterValue(const Ref<ITechnology> &technology, const std::string &name) {
    return Obj(Obj(technology).Item(Variant(name))).Value();
}

// Spindles of the active document's lathe machine setup, read anew on every call.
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
    // The forward test comes first, so with eitherWay a component parallel to (x, y, z) is
    // accepted without building the reversed vector.
    if (valueOr(false, [&] { return Obj(direction).IsParallel(axis, tolerance); }))
        return true;
    if (!eitherWay)
        return false;
    return valueOr(false, [&] {
        // A fresh vector is reversed rather than direction, which the caller reuses for every
        // component it tests.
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
    // The tolerance is read outside the try below, so a failure to read it reaches the caller
    // instead of yielding no component.
    const double tolerance = Obj(Obj(HostAppGlobal()).Configuration()).ApproximationTolerance();
    Ref<IVector> direction;
    // The direction is built once and serves every component tested in the walk.
    resumeNext([&] { direction = NewVector(x, y, z); });
    auto matches = [&](const Ref<ISimComponent> &component) {
        return AxisMatches(component, direction, tolerance, x, y, z, eitherWay);
    };
    try {
        auto assemblies = Obj(machine).Assemblies();
        const int32_t count = Obj(assemblies).Count();
        // Host collections count from 1. Every assembly with the given name is searched in
        // collection order, depth-first: a component is tested before those below it, down to the
        // third level, so a matching top-level component wins over a deeper one.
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
        // Any host error during the walk ends the search with no component, even if a later
        // assembly would have matched.
        return nullptr;
    }
    return nullptr;
}

} // namespace

void RechuckBeginOn(const Ref<IMachineSimulation> &machine, Ref<ISimComponent> &mainComponent,
                    Ref<ISimComponent> &subComponent) {
    Ref<ISpindles> spindles;
    // Each lookup runs under resumeNext, so a missing setup or spindle leaves mainComponent unset
    // and the check below stops the work.
    resumeNext([&] { spindles = LatheSpindles(); });
    resumeNext([&] {
        const std::string name = Obj(Obj(spindles).Item(Variant(int32_t{1}))).Name();
        // The assembly searched is Root plus the spindle's name (for a spindle named Main,
        // RootMain), and the component must turn about the Z axis in either sense.
        mainComponent = FindAxisComponentIn(machine, kRootPrefix + name, 0, 0, 1, true);
    });
    // Without the main component no sub component is sought, so subComponent stays as the caller
    // passed it.
    if (!mainComponent)
        return;
    // A lathe with a single spindle has no second part to find.
    if (!holdsOnError([&] { return Obj(spindles).Count() > 1; }))
        return;
    std::string name;
    resumeNext([&] {
        auto spindle2 = Obj(spindles).Item(Variant(int32_t{2}));
        const int32_t type = Obj(spindle2).SpindleType();
        // A sub spindle is looked up by its own name and a spindle on a turret by the name of its
        // carrier; any other type leaves name empty.
        if (type == krvSpindleTypeSub)
            name = spindle2->Name();
        else if (type == krvSpindleTypeOnTurret)
            name = Obj(spindle2->Carrier()).Name();
    });
    // Also reached when spindle 2 could not be read, since the failed step leaves name empty.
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
    // Assigned only after the reset, so if MachineSimulation fails the globals stay empty rather
    // than pointing at the former model.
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
    // The sub part is hidden at the start of every operation and shown again only by the handover
    // test below, so it stays visible just for operations that qualify.
    if (subComponent)
        subComponent->setVisible(false);
    if (Obj(technology).TechnologyType() == krvTechTypeLatheHandling) {
        const Variant spindle = ParameterValue(technology, "793");
        const Variant handover = ParameterValue(technology, "778");
        // Shown only when parameter 793 equals 1 and parameter 778 equals 2, both compared as
        // 32-bit integer variants.
        if (spindle == Variant(int32_t{1}) && handover == Variant(int32_t{2}) && subComponent)
            subComponent->setVisible(true);
    }
    const int32_t type = technology->TechnologyType();
    const Variant setting = ParameterValue(technology, "CustomSetting1");
    // Only a lathe custom operation whose CustomSetting1 equals 20 is a rechuck; every other
    // operation ends here after the visibility step.
    if (type != krvTechTypeLatheCustom || !(setting == Variant(kRechuckSetting)))
        return;
    // Without the part's component there is nothing to move.
    if (!mainComponent)
        return;

    Ref<ISimFrame> frame;
    Ref<ISpindle> spindle;
    Ref<ISimPlacement> placement;
    try {
        // Frame 1 of the machine model becomes the placement's frame before the move and its
        // reference frame after it.
        frame = Obj(Obj(query<ISimMachineModel>(machine)).Frames()).Item(1);
        spindle = Obj(LatheSpindles()).Item(Variant(int32_t{1}));
        // The part placement is the assembly named exactly after spindle 1, without the Root
        // prefix used for the axis component.
        placement =
            query<ISimPlacement>(Obj(Obj(machine).Assemblies()).Item(Variant(Obj(spindle).Name())));
    } catch (const HostError &) {
        // A model without frames or without the spindle's part assembly has nothing to move.
        return;
    }
    Obj(placement).setParent(nullptr);
    placement->setFrame(frame);
    const int16_t orientation = spindle->Orientation();
    // Orientations 0 and 1 lower the spindle value and raise the part's Z; any other orientation
    // does the reverse.
    const bool plus =
        orientation != krvSpindleOrientation0 && orientation != krvSpindleOrientation1;
    auto document = ActiveDocument();
    for (int step = 0; step < kRechuckSteps; ++step) {
        const double value = mainComponent->Value();
        // CustomSetting2 is re-read in each step and split evenly: with 30, each of the 10 steps
        // adds or subtracts 3, so the value ends 30 from where it began.
        const double part = ParameterValue(technology, "CustomSetting2").cdbl() / kRechuckSteps;
        mainComponent->setValue(plus ? value + part : value - part);
        platform::sleepMs(kRechuckStepMs);
        // The refresh after each pause lets every intermediate position be drawn.
        Obj(document).Refresh();
    }
    placement->setReferenceFrame(frame);
    auto point = createObject<IGeoPoint>(kClassGeoPoint);
    auto position = placement->Position();
    point->setX(Obj(position).X());
    point->setY(position->Y());
    const double distance = ParameterValue(technology, "CustomSetting2").cdbl();
    // The placement shifts by the whole CustomSetting2 against the spindle's direction: with plus
    // and 30, a Z of 100 becomes 70, while X and Y are kept.
    point->setZ(plus ? position->Z() - distance : position->Z() + distance);
    placement->setPosition(point);
}

void RechuckSimulateOperation(const Ref<IOperation> &operation) {
    RechuckOperationOn(gRechuckMachine, gRechuckMainComponent, gRechuckSubComponent, operation);
}

// --- bar feed

namespace {

// Operations are identified by their graphic key, which is what the sync-list entries are matched
// on.
int32_t OperationKey(const Ref<IOperation> &operation) {
    return Obj(query<IGraphicObject>(operation)).Key();
}

// A parameter that the technology lacks reads as empty.
Variant ParameterOrEmpty(const Ref<ITechnology> &technology, const std::string &name) {
    return valueOr(Variant(), [&] { return ParameterValue(technology, name); });
}

// A lathe handling operation with BarFeedType 1 and parameter 793 equal to 1; a missing parameter
// reads empty and never equals 1.
bool IsBarFeedOperation(const Ref<IOperation> &operation) {
    auto technology = Obj(operation).Technology();
    return Obj(technology).TechnologyType() == krvTechTypeLatheHandling &&
           ParameterOrEmpty(technology, "BarFeedType") == Variant(int32_t{1}) &&
           ParameterOrEmpty(technology, "793") == Variant(int32_t{1});
}

} // namespace

namespace {

// Relinks the waiting entries (kind 1) of the operations at the given positions, in that order,
// each to the previous operation of its channel. The operations and the sync lists are read once
// and each operation's entries and the numbers already given are looked up, so a document with
// many operations and lists is walked a fixed number of times; the outcome is that of relinking
// one operation after the other, each seeing what the ones before it wrote.
void RelinkWaitingEntries(const std::vector<Ref<IOperation>> &operations,
                          const std::vector<std::size_t> &positions) {
    // With no positions, the lists are not even read.
    if (positions.empty())
        return;
    auto document = ActiveDocument();
    const auto lists = items<ISyncList>(Obj(Obj(document).SyncLists()));
    std::vector<std::vector<SyncEntry>> entries;
    entries.reserve(lists.size());
    // Each list's entries are copied once; all edits are made on these copies, and only lists that
    // changed are written back.
    for (const auto &list : lists)
        entries.push_back(Obj(list).Entries());

    // Where each operation's waiting entries stand, in list order; the numbers that each
    // operation's entries of kind 2 already carry.
    std::unordered_map<int32_t, std::vector<std::pair<std::size_t, std::size_t>>> waiting;
    std::unordered_map<int32_t, int32_t> highestNumber;
    auto countNumber = [&](int32_t key, int32_t number) {
        // try_emplace stores the first number seen and later calls keep the larger, so the map
        // holds each operation's highest kind-2 number.
        auto [it, added] = highestNumber.try_emplace(key, number);
        if (!added && number > it->second)
            it->second = number;
    };
    for (std::size_t l = 0; l < entries.size(); ++l)
        for (std::size_t e = 0; e < entries[l].size(); ++e) {
            const SyncEntry &entry = entries[l][e];
            if (!entry.Operation)
                continue;
            if (entry.Kind == krvSyncType1)
                waiting[OperationKey(entry.Operation)].emplace_back(l, e);
            else if (entry.Kind == krvSyncType2)
                countNumber(OperationKey(entry.Operation), entry.Number);
        }

    // The previous operation of a channel, found by one walk that only moves forward.
    std::unordered_map<int32_t, std::size_t> lastOfChannel; // channel -> position from 1
    std::size_t walked = 0;
    // Positions must come in ascending order: walked only moves forward, so a smaller later
    // position would see channels of operations after it. Positions are stored counting from 1 so
    // that 0 can mean none. Example: channels A, B, A at 0, 1, 2 and position 2; the walk records
    // A at 1 and B at 2 and returns 1, meaning operations[0].
    auto previousOf = [&](std::size_t position) -> std::size_t {
        const int32_t channel = GetChannelKey(Obj(operations[position]).Technology());
        for (; walked < position; ++walked)
            lastOfChannel[GetChannelKey(Obj(operations[walked]).Technology())] = walked + 1;
        auto it = lastOfChannel.find(channel);
        return it == lastOfChannel.end() ? 0 : it->second;
    };

    std::vector<bool> changed(lists.size(), false);
    for (std::size_t position : positions) {
        auto found = waiting.find(OperationKey(operations[position]));
        if (found == waiting.end())
            continue;
        const std::size_t previous = previousOf(position);
        // The first operation of its channel has nothing to wait for: its entries stay.
        if (previous == 0)
            continue;
        const auto &target = operations[previous - 1];
        const int32_t targetKey = OperationKey(target);
        for (auto [l, e] : found->second) {
            SyncEntry &entry = entries[l][e];
            entry.Operation = target;
            entry.Kind = krvSyncType2;
            auto numbered = highestNumber.find(targetKey);
            // The new number follows the target's highest: if the target already carries 3 the
            // entry gets 4, and if it carries none the entry gets 0. countNumber then raises the
            // maximum, so a second relinked entry gets 5 (or 1).
            entry.Number = numbered == highestNumber.end() ? 0 : numbered->second + 1;
            countNumber(targetKey, entry.Number);
            changed[l] = true;
        }
    }
    for (std::size_t l = 0; l < lists.size(); ++l)
        if (changed[l])
            lists[l]->setEntries(entries[l]);
}

} // namespace

void ResyncBarFeedOperations() {
    // Positions are zero-based and collected in document order, which RelinkWaitingEntries relies
    // on.
    const auto operations = items<IOperation>(Obj(Obj(ActiveDocument()).Operations()));
    std::vector<std::size_t> barFeed;
    for (std::size_t i = 0; i < operations.size(); ++i)
        if (IsBarFeedOperation(operations[i]))
            barFeed.push_back(i);
    RelinkWaitingEntries(operations, barFeed);
}

void RelinkBarFeedEntries(const Ref<IOperation> &operation) {
    const auto operations = items<IOperation>(Obj(Obj(ActiveDocument()).Operations()));
    const int32_t key = OperationKey(operation);
    // Only the first operation with the same graphic key is relinked; an operation not found in
    // the document changes nothing.
    for (std::size_t i = 0; i < operations.size(); ++i)
        if (OperationKey(operations[i]) == key) {
            RelinkWaitingEntries(operations, {i});
            return;
        }
}

int32_t GetChannelKey(const Ref<ITechnology> &technology) {
    const int32_t arrangement = Obj(Obj(ActiveDocument()).LatheMachineSetup()).TurretArrangement();
    const char *parameter = nullptr;
    // The channel parameter depends on the turret arrangement: 793 for arrangement 0, 792 for 1
    // and 797 for 3; every other arrangement puts all operations on channel 0.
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
    // ParameterValue is not guarded here, unlike ParameterOrEmpty; the value is converted with
    // clng.
    return ParameterValue(technology, parameter).clng();
}

} // namespace olvek
