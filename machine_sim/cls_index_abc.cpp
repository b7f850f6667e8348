/*
 * Moves the "IndexUpper" component during a simulation on a machine that matches "INDEX ABC". The
 * constructor binds to the simulation only on such a machine. Each handler then sets the component
 * from the sub-spindle's station and redraws.
 */
#include "machine_sim/cls_index_abc.h"

#include "korven/host_error.h"
#include "shell/public.h"

namespace olvek {

using namespace korven;

namespace {

constexpr const char *kKeyword = "INDEX ABC";
constexpr const char *kComponent = "IndexUpper";

} // namespace

clsIndexABC::clsIndexABC() {
    if (MachineMatches(kKeyword))
        Bind();
}

clsIndexABC::~clsIndexABC() {
    MySimul.reset();
}

void clsIndexABC::MySimul_OnSimulateOperation(const Ref<IOperation> &operation) {
    auto component = SubSpindleOperationComponent(operation, kComponent);
    if (!component)
        return;
    auto station = Spindle2Station();
    component->setValue(Obj(station).Angle());
    // X1 is fixed at the negated station position, so a station at 40 puts X1 at -40.
    Set_FixAxis(operation, "X1", -station->Position());
    Redraw();
}

void clsIndexABC::MySimul_OnSimulateTool(const Ref<ITool> &tool) {
    auto component = FindComponentByName(kComponent);
    if (!component)
        return;
    auto technology = query<ITechnology>(tool);
    if (Obj(Obj(technology).Item(Variant("856"))).Value() != Variant(int32_t{3}))
        return;
    const double base = Obj(Spindle2Station()).Angle();
    const Variant station = Obj(technology->Item(Variant("857"))).Value();
    // The tool stations of turret 3 stand at fixed angles beside the sub-spindle's station.
    if (station == Variant(int32_t{1}))
        component->setValue(DegToRad(270) + base);
    else if (station == Variant(int32_t{2}) || station == Variant(int32_t{4}))
        component->setValue(DegToRad(225) + base);
    else if (station == Variant(int32_t{3}) || station == Variant(int32_t{5}))
        component->setValue(DegToRad(180) + base);
    // Redraw also runs when the station is none of 1 to 5 and the component kept its value.
    Redraw();
}

} // namespace olvek
