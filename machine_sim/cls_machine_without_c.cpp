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
    DebugPrint(" NC convert");
    auto document = ActiveDocument();
    const std::string rotaryAxis =
        Obj(Obj(Obj(Obj(document).LatheMachineSetup()).Spindles()).Item(Variant(int32_t{1})))
            .RotaryAxisName();
    auto operations = Obj(document).Operations();
    const int32_t count = Obj(operations).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto operation = operations->Item(Variant(i));
        const std::string name = Obj(operation).Name();
        DebugPrint(" Operation to check: " + name);
        if (operation->Suppressed())
            continue;
        if (IsTurningTechnology(operation->Technology()))
            continue;
        DebugPrint("   is milling");
        if (!HasOrdinaryFeature(operation))
            continue;
        Ref<IMachineAxis> axis;
        if (!HasRotaryAxis(operation, rotaryAxis, axis))
            continue;
        const double value = operation->AxisValue(axis);
        if (value == 0)
            continue;
        operation->setAxisValue(axis, 0);
        DebugPrint("   Set " + name + " : " + rotaryAxis + " : " + platform::realToUserText(value) +
                   " to 0");
    }
}

} // namespace olvek
