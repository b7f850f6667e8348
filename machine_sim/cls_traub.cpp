#include "machine_sim/cls_traub.h"

#include "korven/constants.h"
#include "korven/host_error.h"
#include "korven/work_coordinates.h"

namespace olvek {

using namespace korven;

namespace {

constexpr const char *kKeyword = "TRAUB_SUBT3";

} // namespace

clsTraub::clsTraub() {
    if (!MachineMatches(kKeyword))
        return;
    auto turrets = Obj(LatheSetup()).Turrets();
    // Without a turret 2 there is no tool axis to follow.
    if (Obj(turrets).Count() < 2)
        return;
    auto axes = Obj(Obj(turrets->Item(Variant(int32_t{2}))).Assembly()).Axes();
    const int32_t count = Obj(axes).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto axis = axes->Item(i);
        if (Obj(axis).AxisType() != krvAxisTypeToolRotation)
            continue;
        ToolAxisName = axis->Name(); // the last one names the component
    }
    if (!ToolAxisName.empty())
        Bind();
}

clsTraub::~clsTraub() {
    MySimul.reset();
}

// The same tests as the index unit's, but nothing is moved for these operations yet.
void clsTraub::MySimul_OnSimulateOperation(const Ref<IOperation> &operation) {
    if (!SubSpindleOperationComponent(operation, ToolAxisName))
        return;
    Redraw();
}

void clsTraub::MySimul_OnSimulateTool(const Ref<ITool> &tool) {
    auto component = FindComponentByName(ToolAxisName);
    if (!component)
        return;
    auto technology = query<ITechnology>(tool);
    if (Obj(Obj(technology).Item(Variant("856"))).Value() != Variant(int32_t{3}))
        return;
    auto stations = Obj(Obj(Obj(LatheSetup()).Turrets()).Item(Variant(int32_t{3}))).Stations();
    auto station = Obj(stations).Item(Obj(technology->Item(Variant("857"))).Value());
    component->setValue(Obj(station).Angle());
    Redraw();
}

} // namespace olvek
