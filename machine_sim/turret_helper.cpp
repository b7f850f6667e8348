/*
 * Checks whether the active lathe machine suits a turret helper, binds the helper to the
 * document's simulation, and answers the lookups its subclasses need: an operation's tool by id,
 * re-fixing a named axis, a model component by name, and whether an operation's tool and
 * technology both carry the value 2 in parameters 856 and 793. GetOpTool and FindComponentByName
 * wrap each host call in resumeNext or valueOr, so a failing call leaves its default (null, 0,
 * empty, false) and the search goes on. SubSpindleOperationComponent, LatheSetup and
 * Spindle2Station let host errors reach the caller. Component lookups go through the simulation
 * bound by Bind.
 */
#include "machine_sim/turret_helper.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/work_coordinates.h"
#include "machine_sim/nc_machine_base.h"
#include "platform/text.h"
#include "shell/public_document.h"

namespace olvek {

using namespace korven;

namespace {

// GetOpTool looks this up by number, and SubSpindleOperationComponent looks it up by its decimal
// text.
constexpr int32_t kToolIdParameter = 498; // krvTechParamToolId

} // namespace

// Any machine type other than lathe returns false before the setup is read. For example, with
// keyword "AB", an MST1 of "ab-12" becomes "AB-12" and matches, while "A" is shorter than the
// keyword and fails the compare.
bool clsTurretHelper::MachineMatches(const std::string &keyword) {
    auto document = ActiveDocument();
    if (Obj(document).MachineType() != krvMachiningModeLathe)
        return false;
    auto setup = document->LatheMachineSetup();
    // Keywords are plain letters, so comparing bytes compares the first characters.
    if (platform::upperText(Obj(setup).MST1()).compare(0, keyword.size(), keyword) != 0)
        return false;
    auto spindles = setup->Spindles();
    // There must be exactly two spindles; collections count from 1, so item 2 is the second
    // spindle.
    if (Obj(spindles).Count() != 2)
        return false;
    return Obj(spindles->Item(Variant(int32_t{2}))).SpindleType() == krvSpindleTypeOnTurret;
}

void clsTurretHelper::Bind() {
    MySimul.bind(Obj(ActiveDocument()).Simulation());
}

Ref<ITool> clsTurretHelper::GetOpTool(const Ref<ITechnology> &techop) {
    std::string toolId;
    int32_t count = 0;
    resumeNext([&] { count = Obj(techop).Count(); });
    for (int32_t i = 1; i <= count; ++i) {
        Ref<ITechnologyParameter> parameter;
        resumeNext([&] { parameter = techop->Item(Variant(i)); });
        // A parameter whose Number cannot be read is skipped like one with another number, and a
        // Value that cannot be read lets the search go on to later parameters.
        if (holdsOnError([&] { return Obj(parameter).Number() != kToolIdParameter; }))
            continue;
        if (valueOr(false, [&] {
                toolId = parameter->Value().cstr();
                return true;
            }))
            break;
    }
    Ref<ITool> result;
    Ref<ITools> tools;
    resumeNext([&] { tools = Obj(ActiveDocument()).Tools(); });
    int32_t toolCount = 0;
    resumeNext([&] { toolCount = Obj(tools).Count(); });
    // There is no break, so a later tool with the same id replaces an earlier one and the last
    // match wins.
    for (int32_t i = 1; i <= toolCount; ++i) {
        Ref<ITool> tool;
        resumeNext([&] { tool = tools->Item(Variant(i)); });
        if (valueOr(false, [&] { return Obj(tool).ToolId() == toolId; }))
            result = tool;
    }
    return result;
}

bool clsTurretHelper::Set_FixAxis(const Ref<IOperation> &op, const std::string &AxisName,
                                  double AxisValue) {
    bool changed = false;
    for (const auto &axis : FixedAxesNamed(op, AxisName)) {
        // Removing and adding again puts AxisValue in place of the old fixed value.
        op->RemoveFixedAxis(axis);
        op->AddFixedAxis(axis, Variant(int32_t{0}), AxisValue);
        changed = true;
    }
    return changed;
}

Ref<ISimComponent> clsTurretHelper::FindComponentByName(const std::string &name) {
    Ref<ISimAssemblies> assemblies;
    // A failure anywhere leaves its count at 0, so the loops find nothing and nullptr is returned.
    resumeNext([&] { assemblies = Obj(Obj(MySimul.get()).MachineSimulation()).Assemblies(); });
    int32_t count = 0;
    resumeNext([&] { count = Obj(assemblies).Count(); });
    for (int32_t i = 1; i <= count; ++i) {
        Ref<ISimComponents> components;
        resumeNext([&] { components = Obj(assemblies->Item(Variant(i))).Components(); });
        int32_t componentCount = 0;
        resumeNext([&] { componentCount = Obj(components).Count(); });
        for (int32_t j = 1; j <= componentCount; ++j) {
            Ref<ISimComponent> component;
            resumeNext([&] { component = components->Item(j); });
            if (valueOr(false, [&] { return Obj(component).Name() == name; }))
                return component;
        }
    }
    return nullptr;
}

Ref<ISimComponent> clsTurretHelper::SubSpindleOperationComponent(const Ref<IOperation> &operation,
                                                                 const std::string &componentName) {
    auto component = FindComponentByName(componentName);
    if (!component)
        return nullptr;
    auto technology = Obj(operation).Technology();
    // The existence test uses the decimal text "498" as its key.
    if (!Obj(technology).Exists(Variant(std::to_string(kToolIdParameter))))
        return nullptr;
    // The tool is viewed as a technology; when GetOpTool finds none or the view is not supported,
    // the result is null.
    auto tool = query<ITechnology>(GetOpTool(technology));
    if (!tool)
        return nullptr;
    // Both are read, so that a missing parameter reaches the host either way.
    const bool turret2 = Obj(tool->Item(Variant("856"))).Value() == Variant(int32_t{2});
    const bool subSpindle = Obj(technology->Item(Variant("793"))).Value() == Variant(int32_t{2});
    return turret2 && subSpindle ? component : nullptr;
}

Ref<ILatheSetup> clsTurretHelper::LatheSetup() {
    return Obj(ActiveDocument()).LatheMachineSetup();
}

Ref<IStation> clsTurretHelper::Spindle2Station() {
    // No error guard here: a missing second spindle or station reaches the caller as a host error.
    return Obj(Obj(Obj(LatheSetup()).Spindles()).Item(Variant(int32_t{2}))).Station();
}

void clsTurretHelper::Redraw() {
    Obj(ActiveDocument()).Refresh();
}

} // namespace olvek
