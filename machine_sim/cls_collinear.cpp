#include "machine_sim/cls_collinear.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/machine_setup.h"
#include "nc_output/nc_output.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/public_document.h"

namespace olvek {

using namespace korven;

namespace {

constexpr const char *kKeyword = "COLLASUBP";
constexpr int16_t kSubSpindle = 2;

// A value fixed anew, written to the trace; the trace never stops the shift.
void TraceShift(const Ref<IOperation> &operation, double from, double to) {
    if (!gDebugMode)
        return;
    resumeNext([&] {
        DebugPrint("Coll Simu offset Op" + Obj(operation).Name() + " key: " +
                   std::to_string(operation->Key()) + " value: " + platform::realToUserText(from) +
                   " -> " + platform::realToUserText(to));
    });
}

} // namespace

bool clsCollinear::checkUseCollinear() {
    auto document = ActiveDocument();
    if (Obj(document).MachineType() != krvMachiningModeLathe)
        return false;
    auto setup = document->LatheMachineSetup();
    if (platform::upperText(Obj(setup).MST1()).find(kKeyword) == std::string::npos)
        return false;
    TraceLine(" Check Spindle 2 = Subspindle with Z Sub axis");
    CollAxisName.clear();
    CollAxisIndex = 0;
    auto spindles = setup->Spindles();
    if (Obj(spindles).Count() != 2)
        return false;
    auto spindle = spindles->Item(Variant(int32_t{2}));
    if (Obj(spindle).SpindleType() != krvSpindleTypeSub)
        return false;
    TraceLine("SPindle 2 is subspindle) ");
    auto assembly = spindle->Assembly();
    auto axes = Obj(assembly).Axes();
    const int32_t count = Obj(axes).Count();
    bool found = false;
    for (int32_t j = 1; j <= count; ++j) {
        auto axis = axes->Item(j);
        // Exactly 1.0: a collinear axis that runs the other way is not the sub axis.
        if (Obj(axis).AxisType() != krvAxisTypeCollinear || axis->Direction() != 1.0)
            continue;
        CollAxisIndex = roundToInteger(j);
        CollAxisName = axis->Name();
        CollOffset = spindle->Position() - assembly->Position();
        found = true;
        TraceLine(" Spindle2 CollAxis= " + CollAxisName +
                  " Offset : " + platform::realToUserText(CollOffset));
    }
    return found;
}

void clsCollinear::doCollAxisSimu(bool &enable) {
    if (!enable) {
        ShiftBack();
        return;
    }
    if (!checkUseCollinear())
        return;
    TraceLine("doCollAxisSimu");
    ForEachActiveOperation([&](const Ref<IOperation> &operation, const std::string &) {
        auto technology = operation->Technology();
        if (Obj(Obj(technology).Item(Variant("SpindleID"))).Value().cint() != kSubSpindle)
            return;
        TraceLine("   on Spindle 2");
        if (!HasOrdinaryFeature(operation))
            return;
        for (const auto &axis : FixedAxesNamed(operation, CollAxisName)) {
            const double value = operation->RemoveFixedAxis(axis);
            const double shiftedValue = value + CollOffset;
            // Recorded before it is fixed anew, so that the end pass gives the axis its value
            // back even when fixing it anew fails.
            shifted_.push_back({operation, axis, value, shiftedValue});
            operation->AddFixedAxis(axis, Variant(int32_t{0}), shiftedValue);
            TraceShift(operation, value, shiftedValue);
        }
    });
}

// Gives each axis this object shifted its value from before, whatever the machine says now: the
// operations a failed begin pass never reached, or that a changed machine would now match, keep
// their values. One call puts a value back: the host gives an axis that is still fixed the new
// value where it is, and fixes one that a failure left free again. The trace follows the
// operations as the begin pass wrote it.
void clsCollinear::ShiftBack() {
    if (shifted_.empty())
        return;
    if (gDebugMode)
        resumeNext([&] { checkUseCollinear(); });
    TraceLine("doCollAxisSimu");
    std::vector<bool> done(shifted_.size(), false);
    std::vector<bool> tried(shifted_.size(), false);
    const auto takeBack = [&](std::size_t i) {
        tried[i] = true;
        const AxisChange &s = shifted_[i];
        Obj(s.operation).AddFixedAxis(s.axis, Variant(int32_t{0}), s.value);
        done[i] = true;
        TraceShift(s.operation, s.changedTo, s.value);
    };
    // The walk only orders the trace: what it cannot take back is tried once more after it.
    resumeNext([&] {
        const RecordedChanges recorded(shifted_);
        ForEachActiveOperation([&](const Ref<IOperation> &operation, const std::string &) {
            bool traced = false;
            for (std::size_t i : recorded.Of(operation)) {
                if (tried[i])
                    continue;
                if (!traced)
                    TraceLine("   on Spindle 2");
                traced = true;
                resumeNext([&] { takeBack(i); });
            }
        });
    });
    // Each value on its own; the first that cannot be taken back is reported once all were
    // tried, and what is left can still be taken back by a later call.
    EveryStep steps;
    for (std::size_t i = 0; i < shifted_.size(); ++i)
        if (!done[i])
            steps.run([&] { takeBack(i); });
    std::vector<AxisChange> left;
    for (std::size_t i = 0; i < shifted_.size(); ++i)
        if (!done[i])
            left.push_back(shifted_[i]);
    shifted_ = std::move(left);
    steps.rethrowFirst();
}

} // namespace olvek
