/*
 * Finds machine components by name across the active setup's component groups and sets the
 * simulation display items that carry those names. ShowMatchingComponents walks the groups through
 * ForEachComponentGroup, tests each name with ComponentNameMatches and passes each match to
 * SetDisplayItemState. HasPropertyListLike stands apart and searches an object's property names.
 */
#include "machine_sim/component_lookup.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_classes.h"
#include "korven/machine_setup.h"
#include "platform/text.h"
#include "shell/public_document.h"

#include <unordered_set>

namespace olvek {

using namespace korven;

namespace {

constexpr const char *kDisAtStart = "_DisAtStart";

// Calls visit with each component group of the active setup, in the order they are searched;
// each group is asked for when its turn comes.
template <class Visit> void ForEachComponentGroup(Visit visit) {
    auto document = ActiveDocument();
    // A mill setup searches its unit assembly, then parts, then machine assembly. A lathe searches
    // parts, each spindle's assembly, each turret's assembly, then the machine assembly. Any other
    // setup type visits nothing.
    switch (Obj(document).MachineSetupType()) {
    case krvMachineSetupTypeMill: {
        auto setup = document->MillMachineSetup();
        visit(Obj(Obj(setup).UnitAssembly()).Components());
        visit(Obj(setup->Parts()).Components());
        visit(Obj(setup->MachineAssembly()).Components());
        break;
    }
    case krvMachineSetupTypeLathe: {
        auto setup = document->LatheMachineSetup();
        visit(Obj(Obj(setup).Parts()).Components());
        auto spindles = setup->Spindles();
        const int32_t spindleCount = Obj(spindles).Count();
        for (int32_t i = 1; i <= spindleCount; ++i)
            visit(Obj(Obj(spindles->Item(Variant(i))).Assembly()).Components());
        auto turrets = setup->Turrets();
        const int32_t turretCount = Obj(turrets).Count();
        for (int32_t i = 1; i <= turretCount; ++i)
            visit(Obj(Obj(turrets->Item(Variant(i))).Assembly()).Components());
        visit(Obj(setup->MachineAssembly()).Components());
        break;
    }
    default:
        break;
    }
}

} // namespace

bool ComponentNameMatches(const std::string &componentName, const std::string &pattern,
                          int32_t mode) {
    // An empty name or pattern, or a mode outside eMatchExact to eMatchStartsWith, never matches.
    if (componentName.empty() || pattern.empty() || mode < eMatchExact || mode > eMatchStartsWith)
        return false;
    // eMatchExact alone compares with case; the other modes compare the upper-cased texts.
    if (mode == eMatchExact)
        return componentName == pattern;
    const std::string name = platform::upperText(componentName);
    const std::string wanted = platform::upperText(pattern);
    switch (mode) {
    case eMatchNoCase:
        return name == wanted;
    case eMatchContains:
        return name.find(wanted) != std::string::npos;
    case eMatchEndsWith:
        // A name no longer than the pattern must equal it; otherwise its tail is compared, so
        // "Spindle_DisAtStart" ends with "_disatstart".
        return name.size() <= wanted.size()
                   ? name == wanted
                   : name.compare(name.size() - wanted.size(), wanted.size(), wanted) == 0;
    default:
        // Any other mode in range is a prefix test, with the same rule for short names.
        return name.size() <= wanted.size() ? name == wanted
                                            : name.compare(0, wanted.size(), wanted) == 0;
    }
}

bool SetDisplayItemState(const std::string &name, bool visible, const Ref<IVector> &shift,
                         const Ref<IMachineSimulation> &machine) {
    auto items = Obj(query<ISimMachineModel>(machine)).ItemList();
    const int32_t count = Obj(items).Count();
    bool found = false;
    for (int32_t i = 1; i <= count; ++i) {
        auto entry = items->Item(i);
        auto item = query<ISimDisplayItem>(entry);
        // Every display item with this exact name is set and shifted, not just the first; active
        // and visible take the same flag.
        if (Obj(item).Name() != name)
            continue;
        item->setActive(visible);
        item->setVisible(visible);
        Obj(query<ISimDisplayShift>(entry)).Shift(shift);
        found = true;
    }
    return found;
}

bool ShowMatchingComponents(const std::string &pattern, bool visible, const Ref<IVector> &shift,
                            int32_t mode, const Ref<IMachineSimulation> &machine) {
    bool changed = false;
    // A component listed in several groups names the same display items: they are set once,
    // or a shift would be applied once per listing.
    std::unordered_set<std::string> done;
    ForEachComponentGroup([&](const Ref<IMachineComponents> &group) {
        const int32_t count = Obj(group).Count();
        for (int32_t i = 1; i <= count; ++i) {
            const std::string name = Obj(group->Item(i)).Name();
            if (ComponentNameMatches(name, pattern, mode) && done.insert(name).second &&
                SetDisplayItemState(name, visible, shift, machine))
                changed = true;
        }
    });
    return changed;
}

void HideDisAtStartComponents(const Ref<IMachineSimulation> &machine) {
    auto none = createObject<IVector>(kClassVector);
    none->SetXYZ(0, 0, 0);
    // Contains ignores case, so every component whose name holds "_DisAtStart" in any case is
    // hidden and deactivated, with a zero shift.
    ShowMatchingComponents(kDisAtStart, false, none, eMatchContains, machine);
}

bool HasPropertyListLike(const Ref<IGraphicObject> &object, const std::string &text) {
    auto properties = Obj(object).Properties();
    bool found = false;
    // Walked from the last property down; an index whose lookup fails is skipped and the walk goes
    // on.
    for (int32_t i = Obj(properties).Count(); i >= 1; --i) {
        Ref<IProperty> property;
        resumeNext([&] { property = properties->Item(Variant(i)); });
        if (!property)
            continue;
        const std::string name = property->Name();
        // The search is case-sensitive and does not stop at the first hit; an empty text matches
        // every non-empty name.
        if (!name.empty() && name.find(text) != std::string::npos)
            found = true;
    }
    return found;
}

} // namespace olvek
