#include "machine_sim/cls_index_nakamura.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "platform/number_format.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "wcs_stock/wcs_stock.h"

namespace olvek {

using namespace korven;

namespace {

constexpr const char *kKeyword = "Nakamura-T1";
constexpr int16_t kSubSpindle = 2;

} // namespace

bool clsIndexNakamura::checkIndexNakamura() {
    return CheckTurret1Machine(kKeyword);
}

void clsIndexNakamura::doNCInit() {
    if (!checkIndexNakamura())
        return;
    DebugPrint(" ++ NC convert ++");
    auto operations = Obj(ActiveDocument()).Operations();
    const int32_t count = Obj(operations).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto operation = operations->Item(Variant(i));
        const std::string name = Obj(operation).Name();
        DebugPrint(" Operation to check: " + name);
        if (operation->Suppressed())
            continue;
        auto technology = operation->Technology();
        const int16_t spindle = Obj(Obj(technology).Item(Variant("SpindleID"))).Value().cint();
        const int16_t turretId = GetTurretId(technology);
        Set4949(technology, "0");
        if (turretId == Turret2Index || turretId != Turret1Index)
            continue;
        DebugPrint("       on Turret1");
        if (spindle != kSubSpindle)
            continue;
        DebugPrint("       on Subspindle");
        if (IsTurningTechnology(technology))
            continue;
        DebugPrint("       is milling");
        const double value = operation->AxisValue(ToolAxis);
        if (value == 0) {
            auto attribute = GetOrCreateObjectAttribute(query<IGraphicObject>(operation),
                                                        "TypeOfIndex", krvPropertyTypeString);
            Obj(attribute).setValue(Variant(platform::realToPointText(value)));
            operation->setAxisValue(ToolAxis, DegToRad(180));
            turned_.push_back({operation, ToolAxis, value});
            DebugPrint("       Set " + name + " : " + ToolAxisName + " : " +
                       platform::realToUserText(value) + " to 180");
        }
        Set4949(technology, DegreesText(value));
    }
}

void clsIndexNakamura::UndoNCInit() {
    if (!checkIndexNakamura())
        return;
    DebugPrint("Undo NC convert");
    // Only what this object turned goes back: a "TypeOfIndex" of "0" left by an earlier output
    // says nothing about an axis the user has turned since.
    for (const Turned &t : turned_) {
        if (Obj(t.operation).AxisValue(t.axis) == 0)
            continue;
        t.operation->setAxisValue(t.axis, t.before);
        DebugPrint("   Set " + t.operation->Name() + " : " + Obj(t.axis).Name() + " : " +
                   platform::realToUserText(t.before));
    }
    turned_.clear();
    Remove4949Everywhere();
}

} // namespace olvek
