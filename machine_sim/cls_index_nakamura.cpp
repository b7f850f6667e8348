/*
 * Prepares turret 1's sub-spindle milling operations for NC output on a machine that passes the
 * "Nakamura-T1" check, and undoes this afterwards. doNCInit sets prepared_ and records in turned_
 * each axis it turns. UndoNCInit restores only after such a call, and its callback repeats
 * doNCInit's tests, now only for the trace.
 */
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
    prepared_ = true;
    TraceLine(" ++ NC convert ++");
    ForEachActiveOperation([&](const Ref<IOperation> &operation, const std::string &name) {
        auto technology = operation->Technology();
        const int16_t spindle = Obj(Obj(technology).Item(Variant("SpindleID"))).Value().cint();
        const int16_t turretId = GetTurretId(technology);
        // Set for every operation visited, before the turret, spindle and turning tests, so
        // skipped operations carry "0".
        Give4949(technology, "0");
        if (!OnTurret1(turretId, "       "))
            return;
        if (spindle != kSubSpindle)
            return;
        TraceLine("       on Subspindle");
        if (IsTurningTechnology(technology))
            return;
        TraceLine("       is milling");
        const double value = operation->AxisValue(ToolAxis);
        // Only an axis at exactly 0 is turned, to DegToRad(180), about 3.14159. An axis at any
        // other angle keeps it and is neither recorded nor given a "TypeOfIndex".
        if (value == 0) {
            auto attribute = GetOrCreateObjectAttribute(query<IGraphicObject>(operation),
                                                        "TypeOfIndex", krvPropertyTypeString);
            Obj(attribute).setValue(Variant(platform::realToPointText(value)));
            operation->setAxisValue(ToolAxis, DegToRad(180));
            // The recorded value is the 0 from before the turn.
            turned_.push_back({operation, ToolAxis, value});
            TraceLine("       Set " + name + " : " + ToolAxisName + " : " +
                      platform::realToUserText(value) + " to 180");
        }
        // value is the angle from before the turn, so a turned operation gives 4949
        // DegreesText(0), not 180.
        Give4949(technology, DegreesText(value));
    });
}

// Only what this object turned goes back: a "TypeOfIndex" of "0" left by an earlier output says
// nothing about an axis the user has turned since.
void clsIndexNakamura::UndoNCInit() {
    // Without a preparation there is nothing to put back; the check runs again for its
    // message boxes.
    if (!prepared_) {
        checkIndexNakamura();
        return;
    }
    UndoTurned(false, [&](const Ref<IOperation> &operation) {
        auto technology = Obj(operation).Technology();
        const int16_t spindle = Obj(Obj(technology).Item(Variant("SpindleID"))).Value().cint();
        if (!OnTurret1(GetTurretId(technology), "   ") || spindle != kSubSpindle)
            return;
        TraceLine("       on Subspindle");
        if (!IsTurningTechnology(technology))
            TraceLine("   is milling");
    });
}

} // namespace olvek
