#pragma once
// Module modSimu_ChangeFixture: finds the machine setup's components by name and shows, hides and
// shifts the display items of the same names in the running simulation's machine model.
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/machine_model.h"

#include <cstdint>
#include <string>

namespace olvek {

// How a component name is compared with a pattern; every mode but the first ignores case.
enum eMatchMode : int32_t {
    eMatchExact = 1,
    eMatchNoCase = 2,
    eMatchContains = 3,
    eMatchEndsWith = 4,
    eMatchStartsWith = 5,
};

// False for an empty name or pattern and for a mode outside 1 to 5.
bool ComponentNameMatches(const std::string &componentName, const std::string &pattern,
                          int32_t mode);

// Sets every display item named exactly so: Active, then Visible, then the shift. True when at
// least one item has that name.
bool SetDisplayItemState(const std::string &name, bool visible,
                         const korven::Ref<korven::IVector> &shift,
                         const korven::Ref<korven::IMachineSimulation> &machine);

// For every component of the active setup whose name matches, sets the display items of that
// name; True when any item was set, and the caller then refreshes the document. Components are
// walked mill: unit, further parts, machine; lathe: further parts, spindles, turrets, machine.
bool ShowMatchingComponents(const std::string &pattern, bool visible,
                            const korven::Ref<korven::IVector> &shift, int32_t mode,
                            const korven::Ref<korven::IMachineSimulation> &machine);

// Hides the items of every component whose name contains "_DisAtStart", in any case.
void HideDisAtStartComponents(const korven::Ref<korven::IMachineSimulation> &machine);

// True when a property name of the object contains text (with case). Items that cannot be
// fetched are passed over; a count that cannot be read fails.
bool HasPropertyListLike(const korven::Ref<korven::IGraphicObject> &object,
                         const std::string &text);

} // namespace olvek
