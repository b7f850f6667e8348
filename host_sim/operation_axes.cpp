// What a machine preparation changes of an operation: its axis values, its fixed axes and the
// parameters of its technology.
#include "host_sim/document.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/work_coordinates.h"
#include "korven/constants.h"

#include <algorithm>

namespace hostsim {

using korven::Ref;

namespace {

// Raises an invalid-argument error prefixed with the calling member's name when no axis is given.
// Otherwise it returns the axis name, which is the key used to search the operation's axis lists.
std::string axisName(const Ref<korven::IMachineAxis> &axis, const char *member) {
    if (!axis)
        raiseHostError(kErrHostInvalidArg, std::string(member) + ": no axis");
    return axis->Name();
}

// Finds the first fixed-axis pair with this name, or returns end(). AddFixedAxis updates an
// existing entry instead of appending, so it never adds a second entry for the same name.
auto fixedNamed(std::vector<std::pair<std::string, double>> &fixed, const std::string &name) {
    return std::find_if(fixed.begin(), fixed.end(), [&](const auto &f) { return f.first == name; });
}

} // namespace

// --- axes

void SimOperation::setAxisValue(const Ref<korven::IMachineAxis> &axis, double value) {
    // Logging comes before the axis check, so it also runs for a call that is then refused.
    core_->enterPut("IOperation.AxisValue", value);
    const std::string name = axisName(axis, "IOperation.AxisValue");
    // Only an axis already listed for the operation's work coordinates can be set. This setter
    // never adds one, and an unknown name falls through to the error after the loop.
    for (auto &a : data().wcs.axes)
        if (a.first == name) {
            a.second = value;
            return;
        }
    raiseHostError(kErrHostInvalidArg, "IOperation.AxisValue: the operation has no axis " + name);
}

int32_t SimOperation::FixedAxisCount() {
    core_->enter("IOperation.FixedAxisCount");
    return static_cast<int32_t>(data().fixedAxes.size());
}

Ref<korven::IMachineAxis> SimOperation::FixedAxis(int32_t index) {
    core_->enter("IOperation.FixedAxis", index);
    const auto &fixed = data().fixedAxes;
    // Indices are 1-based. With two fixed axes, 1 and 2 are accepted while 0 and 3 raise.
    if (index < 1 || index > static_cast<int32_t>(fixed.size()))
        raiseHostError(kErrHostInvalidArg,
                       "IOperation.FixedAxis: no fixed axis " + std::to_string(index));
    // The returned axis object is built from the stored name alone; the fixed value is not part of
    // it.
    return std::make_shared<SimMachineAxis>(core_,
                                            fixed[static_cast<std::size_t>(index) - 1].first);
}

// Returns the value the axis was fixed at. Every later entry then moves one place forward, so its
// FixedAxis index drops by one.
double SimOperation::RemoveFixedAxis(const Ref<korven::IMachineAxis> &axis) {
    core_->enter("IOperation.RemoveFixedAxis");
    const std::string name = axisName(axis, "IOperation.RemoveFixedAxis");
    auto &fixed = data().fixedAxes;
    auto it = fixedNamed(fixed, name);
    if (it == fixed.end())
        raiseHostError(kErrHostInvalidArg, "IOperation.RemoveFixedAxis: " + name + " is not fixed");
    const double value = it->second;
    fixed.erase(it);
    return value;
}

void SimOperation::AddFixedAxis(const Ref<korven::IMachineAxis> &axis, const korven::Variant &mode,
                                double value) {
    core_->enter("IOperation.AddFixedAxis", logText(mode), value);
    const std::string name = axisName(axis, "IOperation.AddFixedAxis");
    auto &fixed = data().fixedAxes;
    // An axis that is fixed already takes the new value where it is.
    auto it = fixedNamed(fixed, name);
    if (it != fixed.end())
        it->second = value;
    else
        fixed.emplace_back(name, value);
}

} // namespace hostsim
