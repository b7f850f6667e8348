#include "machine_sim/cls_index_g200.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "nc_output/nc_output.h"
#include "platform/number_format.h"
#include "shell/public_document.h"
#include "wcs_stock/wcs_stock.h"

namespace olvek {

using namespace korven;

namespace {

constexpr const char *kKeyword = "Index-T1";

} // namespace

bool clsIndexG200::checkIndexG200() {
    return CheckTurret1Machine(kKeyword);
}

void clsIndexG200::doNCInit() {
    if (!checkIndexG200())
        return;
    DebugPrint(" NC convert");
    auto operations = Obj(ActiveDocument()).Operations();
    const int32_t count = Obj(operations).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto operation = operations->Item(Variant(i));
        const std::string name = Obj(operation).Name();
        DebugPrint(" Operation to check: " + name);
        if (operation->Suppressed())
            continue;
        auto technology = operation->Technology();
        const int16_t turretId = GetTurretId(technology);
        Set4949(technology, "0");
        if (turretId == Turret2Index || turretId != Turret1Index)
            continue;
        DebugPrint("   on Turret1");
        if (IsTurningTechnology(technology))
            continue;
        DebugPrint("   is milling");
        if (!HasOrdinaryFeature(operation))
            continue;
        const double value = operation->AxisValue(ToolAxis);
        auto attribute = GetOrCreateObjectAttribute(query<IGraphicObject>(operation), "TypeOfIndex",
                                                    krvPropertyTypeString);
        Obj(attribute).setValue(Variant(platform::realToPointText(value)));
        if (value != 0) {
            operation->setAxisValue(ToolAxis, 0);
            turned_.push_back({operation, ToolAxis, value});
            DebugPrint("   Set " + name + " : " + ToolAxisName + " : " +
                       platform::realToUserText(value) + " to 0");
        }
        Set4949(technology, DegreesText(value));
    }
}

void clsIndexG200::UndoNCInit() {
    if (!checkIndexG200())
        return;
    DebugPrint("Undo NC convert");
    // Only what this object turned goes back, and only where the axis is still at 0.
    for (const Turned &t : turned_) {
        if (Obj(t.operation).AxisValue(t.axis) != 0)
            continue;
        t.operation->setAxisValue(t.axis, t.before);
        DebugPrint("   Set " + t.operation->Name() + " : " + Obj(t.axis).Name() + " : " +
                   platform::realToUserText(t.before));
    }
    turned_.clear();
    Remove4949Everywhere();
}

} // namespace olvek
