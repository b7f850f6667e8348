/*
 * Zeroes the main spindle's rotary axis of milling operations before NC output on a machine that
 * passes the "MachineWithoutC" check. Nothing is recorded, so the old angles are lost.
 */
#include "machine_sim/cls_machine_without_c.h"

#include "korven/document.h"
#include "korven/machine_setup.h"
#include "nc_output/nc_output.h"
#include "platform/number_format.h"
#include "shell/public_document.h"
#include "wcs_stock/wcs_stock.h"

namespace olvek {

using namespace korven;

namespace {

constexpr const char *kKeyword = "MachineWithoutC";

} // namespace

bool clsMachineWithoutC::checkMachineWithoutC() {
    return LatheMst1Contains(kKeyword, std::string(" Check ") + kKeyword);
}

void clsMachineWithoutC::doNCInit() {
    if (!checkMachineWithoutC())
        return;
    TraceLine(" NC convert");
    auto document = ActiveDocument();
    auto spindles = Obj(Obj(document).LatheMachineSetup()).Spindles();
    // Without a main spindle no operation uses its rotary axis.
    if (Obj(spindles).Count() < 1)
        return;
    // Spindle 1's rotary axis name is read once and matched against every operation.
    const std::string rotaryAxis = Obj(spindles->Item(Variant(int32_t{1}))).RotaryAxisName();
    ForEachActiveOperation([&](const Ref<IOperation> &operation, const std::string &name) {
        if (IsTurningTechnology(operation->Technology()))
            return;
        TraceLine("   is milling");
        if (!HasOrdinaryFeature(operation))
            return;
        Ref<IMachineAxis> axis;
        // HasRotaryAxis fills axis when the operation has that rotary axis; operations without it
        // are left alone.
        if (!HasRotaryAxis(operation, rotaryAxis, axis))
            return;
        const double value = operation->AxisValue(axis);
        // Axes already at 0 are skipped, so the trace lists only the operations that changed.
        if (value == 0)
            return;
        operation->setAxisValue(axis, 0);
        TraceLine("   Set " + name + " : " + rotaryAxis + " : " + platform::realToUserText(value) +
                  " to 0");
    });
}

} // namespace olvek
