/*
 * Prepares turret 1's milling operations for NC output on a machine that passes the "Index-T1"
 * check, and undoes this afterwards. doNCInit sets prepared_ and records in turned_ each axis it
 * zeroes. UndoNCInit depends on both, so it restores nothing unless a doNCInit ran first.
 */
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
    prepared_ = true;
    TraceLine(" NC convert");
    ForEachActiveOperation([&](const Ref<IOperation> &operation, const std::string &name) {
        auto technology = operation->Technology();
        const int16_t turretId = GetTurretId(technology);
        // Every operation visited gets "0" before the tests, so the operations skipped below also
        // carry it.
        Give4949(technology, "0");
        if (!OnTurret1(turretId, "   "))
            return;
        if (IsTurningTechnology(technology))
            return;
        TraceLine("   is milling");
        if (!HasOrdinaryFeature(operation))
            return;
        const double value = operation->AxisValue(ToolAxis);
        // The attribute keeps the angle the axis had, and it is written even when that angle is 0.
        auto attribute = GetOrCreateObjectAttribute(query<IGraphicObject>(operation), "TypeOfIndex",
                                                    krvPropertyTypeString);
        Obj(attribute).setValue(Variant(platform::realToPointText(value)));
        // Only a non-zero angle is zeroed and recorded, so turned_ lists just the axes this pass
        // moved.
        if (value != 0) {
            operation->setAxisValue(ToolAxis, 0);
            turned_.push_back({operation, ToolAxis, value});
            TraceLine("   Set " + name + " : " + ToolAxisName + " : " +
                      platform::realToUserText(value) + " to 0");
        }
        // 4949 gets the angle from before the zeroing: an axis at DegToRad(90) goes out as
        // DegreesText of that angle while the axis itself reads 0.
        Give4949(technology, DegreesText(value));
    });
}

// Only what this object turned goes back, and only where the axis is still at 0.
void clsIndexG200::UndoNCInit() {
    // Without a preparation there is nothing to put back; the check runs again for its
    // message boxes.
    if (!prepared_) {
        checkIndexG200();
        return;
    }
    UndoTurned(true, [&](const Ref<IOperation> &operation) {
        auto technology = Obj(operation).Technology();
        if (OnTurret1(GetTurretId(technology), "   ") && !IsTurningTechnology(technology))
            TraceLine("   is milling");
    });
}

} // namespace olvek
