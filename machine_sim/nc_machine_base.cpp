/*
 * Helpers shared by the machine preparations: the MST1 keyword test, a walk over unsuppressed
 * operations, fixed-axis and rotary-axis lookup, turret ids, and clsTurret1Machine's turret layout
 * check. Give4949 fills given4949_, and turret changes are kept in turned_ as AxisChange records.
 * UndoTurned reverses both from those records. It meets operations through ForEachActiveOperation,
 * matches them to records with RecordedChanges, and clears all records and prepared_ at its end.
 */
#include "machine_sim/nc_machine_base.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/machine_setup.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public.h"
#include "shell/public_document.h"

#include <algorithm>

namespace olvek {

using namespace korven;

namespace {

// The parameter is added by its number but looked up and removed by its text key.
constexpr int32_t kParameter4949 = 4949;
constexpr const char *kParameter4949Text = "4949";
constexpr int32_t kTurretNumber1 = 1;
constexpr int32_t kTurretNumber2 = 2;

void Remove4949(const Ref<ITechnology> &technology) {
    // Tested first, so removal only happens where the parameter exists; a technology met twice
    // does no harm.
    if (Obj(technology).Exists(Variant(kParameter4949Text)))
        technology->Remove(Variant(kParameter4949Text));
}

Variant ParameterValue(const Ref<ITechnology> &technology, const std::string &name) {
    return Obj(Obj(technology).Item(Variant(name))).Value();
}

} // namespace

namespace {

int32_t KeyOrZero(const Ref<IOperation> &operation) {
    // 0 stands for a key that cannot be read; such an operation is then matched by its object
    // only.
    return valueOr(int32_t{0}, [&] { return Obj(operation).Key(); });
}

} // namespace

RecordedChanges::RecordedChanges(const std::vector<AxisChange> &changes) {
    // Each distinct operation object has its key read once; later changes of the same object reuse
    // the cached key, a cached 0 included.
    std::unordered_map<const IOperation *, int32_t> keys;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const IOperation *object = changes[i].operation.get();
        // Positions are pushed in ascending order, so every list in byObject_ and byKey_ stays
        // sorted.
        byObject_[object].push_back(i);
        auto [known, fresh] = keys.try_emplace(object, 0);
        if (fresh)
            known->second = KeyOrZero(changes[i].operation);
        if (known->second != 0)
            byKey_[known->second].push_back(i);
    }
}

std::vector<std::size_t> RecordedChanges::Of(const Ref<IOperation> &operation) const {
    std::vector<std::size_t> found;
    if (const auto same = byObject_.find(operation.get()); same != byObject_.end())
        found = same->second;
    // Without recorded keys the operation's own key is never read.
    if (byKey_.empty())
        return found;
    const int32_t key = KeyOrZero(operation);
    const auto sameKey = key != 0 ? byKey_.find(key) : byKey_.end();
    if (sameKey == byKey_.end())
        return found;
    const std::size_t before = found.size();
    // Example: byObject_ gives {0, 3}, byKey_ gives {0, 3, 5} because the host handed out a new
    // object for the same operation at 5; merging yields {0, 0, 3, 3, 5}, unique leaves {0, 3, 5}.
    found.insert(found.end(), sameKey->second.begin(), sameKey->second.end());
    // With no object entries, the key's list is already sorted and free of repeats, so no merge is
    // needed.
    if (before != 0) {
        std::inplace_merge(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(before),
                           found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }
    return found;
}

void TraceLine(const std::string &text) {
    // A failing trace write is swallowed so the traced work goes on.
    resumeNext([&] { DebugPrint(text); });
}

bool LatheMst1Contains(const std::string &keyword, const std::string &latheTrace) {
    auto document = ActiveDocument();
    // The type is checked before the lathe setup is read, and the trace line is written only for
    // lathe documents.
    if (Obj(document).MachineType() != krvMachiningModeLathe)
        return false;
    TraceLine(latheTrace);
    const std::string mst1 = Obj(document->LatheMachineSetup()).MST1();
    // Both sides are upper-cased, so "MultiSprint" is found in "lathe MULTISPRINT 2".
    return platform::upperText(mst1).find(platform::upperText(keyword)) != std::string::npos;
}

void ForEachActiveOperation(
    const std::function<void(const Ref<IOperation> &, const std::string &)> &visit) {
    auto operations = Obj(ActiveDocument()).Operations();
    const int32_t count = Obj(operations).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto operation = operations->Item(Variant(i));
        const std::string name = Obj(operation).Name();
        TraceLine(" Operation to check: " + name);
        // Suppressed operations still appear in the trace but are never visited.
        if (!operation->Suppressed())
            visit(operation, name);
    }
}

std::vector<Ref<IMachineAxis>> FixedAxesNamed(const Ref<IOperation> &operation,
                                              const std::string &name) {
    std::vector<Ref<IMachineAxis>> result;
    const int32_t count = Obj(operation).FixedAxisCount();
    for (int32_t i = 1; i <= count; ++i) {
        auto axis = operation->FixedAxis(i);
        if (Obj(axis).Name() == name)
            result.push_back(axis);
    }
    return result;
}

int16_t clsNcMachineBase::GetTurretId(const Ref<ITechnology> &techop) {
    try {
        // A HostError reading or converting TurretID falls back to TurretName.
        return ParameterValue(techop, "TurretID").cint();
    } catch (const HostError &byId) {
        try {
            return ParameterValue(techop, "TurretName").cint();
        } catch (const HostError &byName) {
            // The id is the turret's parameter; the name only stands in where the id is missing.
            raiseError(byId.number(), byId.source(),
                       "TurretID: " + byId.description() + "; TurretName: " + byName.description());
        }
    }
}

bool clsNcMachineBase::HasRotaryAxis(const Ref<IOperation> &Operation, const std::string &AxisLabel,
                                     Ref<IMachineAxis> &ReturnAxis) {
    bool found = false;
    for (const auto &axis : Obj(Operation).GetAxes())
        if (Obj(axis).Name() == AxisLabel) {
            ReturnAxis = axis;
            found = true;
        }
    return found;
}

bool clsTurret1Machine::CheckTurret1Machine(const std::string &keyword) {
    if (!LatheMst1Contains(keyword, " Check " + keyword))
        return false;
    TraceLine(" Check Turret1 = upper turret with B Axis and Toolaxis");
    // Cleared so that only this walk's axes can satisfy the final test.
    ToolAxisName.clear();
    BAxisIndex = 0;
    auto turrets = Obj(Obj(ActiveDocument()).LatheMachineSetup()).Turrets();
    const int32_t count = Obj(turrets).Count();
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t number = Obj(turrets->Item(Variant(i))).Number();
        TraceLine("Turret definition ( 1-2) :" + std::to_string(number));
        // The index kept is the turret's 1-based list position; turrets numbered other than 1 or 2
        // are ignored.
        if (number == kTurretNumber1)
            Turret1Index = roundToInteger(i);
        else if (number == kTurretNumber2)
            Turret2Index = roundToInteger(i);
    }
    // Turret number 1 must sit first and number 2 second; only then is turret 1's assembly
    // searched.
    if (Turret2Index == 2 && Turret1Index == 1) {
        auto axes = Obj(Obj(turrets->Item(Variant(int32_t{Turret1Index}))).Assembly()).Axes();
        const int32_t axisCount = Obj(axes).Count();
        for (int32_t j = 1; j <= axisCount; ++j) {
            auto axis = axes->Item(j);
            const int32_t type = Obj(axis).AxisType();
            // The loop does not stop at a match: the last B-type axis gives BAxisIndex and the
            // last tool rotation axis gives ToolAxisName and ToolAxis.
            if (type == krvAxisType3)
                BAxisIndex = roundToInteger(j);
            else if (type == krvAxisTypeToolRotation) {
                ToolAxisName = axis->Name();
                ToolAxis = axis;
            }
        }
    } else {
        platform::MsgBox("Error, turret 1/2 is missing or wrong", platform::vbOKOnly);
    }
    // With a wrong layout neither value is set, so the B-axis message follows the turret message.
    if (!ToolAxisName.empty() && BAxisIndex != 0)
        return true;
    platform::MsgBox("Error wrong Baxis settings on turret1", platform::vbOKOnly);
    return false;
}

void clsTurret1Machine::Set4949(const Ref<ITechnology> &technology, const std::string &text) {
    auto &t = Obj(technology);
    if (!t.Exists(Variant(kParameter4949Text)))
        t.Add(kParameter4949, krvTechnologyCodeString, kParameter4949Text);
    Obj(t.Item(Variant(kParameter4949Text))).setValue(Variant(text));
}

std::string clsTurret1Machine::DegreesText(double radians) {
    // Example: 1.5708 rad is about 90.0002 degrees, which gives "90".
    return std::to_string(roundToLong(RadToDeg(radians)));
}

bool clsTurret1Machine::OnTurret1(int16_t turretId, const char *indent) const {
    // Example with Turret1Index 1 and Turret2Index 2: id 1 gives True, ids 2 and 3 give False.
    if (turretId == Turret2Index || turretId != Turret1Index)
        return false;
    TraceLine(std::string(indent) + "on Turret1");
    return true;
}

void clsTurret1Machine::Give4949(const Ref<ITechnology> &technology, const std::string &text) {
    // Only a direct repeat of the same technology is skipped; one given again after another is
    // recorded twice.
    if (given4949_.empty() || given4949_.back() != technology)
        given4949_.push_back(technology);
    Set4949(technology, text);
}

void clsTurret1Machine::UndoTurned(bool turnedToZero, const OperationTrace &traceTests) {
    TraceLine("Undo NC convert");
    // Each value goes back on its own: one that cannot be read or written leaves the others to
    // be put back and is tried once more after the walk; the first failure is raised once all
    // were tried.
    EveryStep steps;
    // done marks records whose step finished without failure; tried marks those the walk already
    // attempted, so the walk tries none twice.
    std::vector<bool> done(turned_.size(), false);
    std::vector<bool> tried(turned_.size(), false);
    const auto putBack = [&](std::size_t i) {
        tried[i] = true;
        const AxisChange &t = turned_[i];
        steps.run([&] {
            // Example: with turnedToZero true, an axis still at 0 gets its old value back, while
            // an axis now at 12 is left alone but still counts as done.
            if ((Obj(t.operation).AxisValue(t.axis) == 0) == turnedToZero) {
                t.operation->setAxisValue(t.axis, t.value);
                if (gDebugMode)
                    resumeNext([&] {
                        DebugPrint("   Set " + t.operation->Name() + " : " + Obj(t.axis).Name() +
                                   " : " + platform::realToUserText(t.value));
                    });
            }
            // Set even when nothing was restored, so only a failure leaves the record for the
            // retry below.
            done[i] = true;
        });
    };
    // Whether every operation the preparation gave parameter 4949 has lost it again.
    bool allRemoved = false;
    const RecordedChanges recorded(turned_);
    // A failure of the walk itself is caught here, leaving allRemoved false.
    steps.run([&] {
        bool missed = false;
        ForEachActiveOperation([&](const Ref<IOperation> &operation, const std::string &) {
            steps.run([&] {
                try {
                    Remove4949(Obj(operation).Technology());
                } catch (...) {
                    // The failure is noted and rethrown so steps records it; the operation's
                    // values are still put back below.
                    missed = true;
                    throw;
                }
            });
            if (gDebugMode)
                resumeNext([&] { traceTests(operation); });
            // Records are matched by object or by key, since the host may hand out a new object
            // for the same operation.
            for (std::size_t i : recorded.Of(operation))
                if (!tried[i])
                    putBack(i);
        });
        // Reached only when the walk finished without failing.
        allRemoved = !missed;
    });
    // Operations the walk did not reach, or could not take the parameter from.
    if (!allRemoved)
        for (const auto &technology : given4949_)
            steps.run([&] { Remove4949(technology); });
    // A second try for records that failed or that the walk never reached.
    for (std::size_t i = 0; i < turned_.size(); ++i)
        if (!done[i])
            putBack(i);
    // Records and state are cleared even after failures, before the first failure is raised.
    prepared_ = false;
    given4949_.clear();
    turned_.clear();
    steps.rethrowFirst();
}

} // namespace olvek
