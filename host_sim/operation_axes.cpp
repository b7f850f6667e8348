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

std::string axisName(const Ref<korven::IMachineAxis> &axis, const char *member) {
    if (!axis)
        raiseHostError(kErrHostInvalidArg, std::string(member) + ": no axis");
    return axis->Name();
}

auto fixedNamed(std::vector<std::pair<std::string, double>> &fixed, const std::string &name) {
    return std::find_if(fixed.begin(), fixed.end(), [&](const auto &f) { return f.first == name; });
}

} // namespace

// --- parameters

const TechParameter &SimTechnologyParameter::parameter() const {
    if (!live_)
        return parameter_;
    const TechParameter *p = live_();
    if (!p)
        raiseHostError(kErrHostFail, "The technology parameter no longer exists");
    return *p;
}

void SimTechnologyParameter::setValue(const korven::Variant &value) {
    core_->enterPut("ITechnologyParameter.Value", value);
    if (!live_)
        korven::raiseError(438); // no such member
    TechParameter *p = live_();
    if (!p)
        raiseHostError(kErrHostFail, "The technology parameter no longer exists");
    p->value = value;
}

int32_t SimTechnologyParameter::Number() {
    core_->enter("ITechnologyParameter.Number");
    return parameter().number;
}

Ref<korven::ITechnologyParameter>
SimOperationTechnology::liveParameter(const TechParameter &parameter) {
    auto live = [document = document_, operation = operation_, number = parameter.number,
                 name = parameter.name]() -> TechParameter * {
        auto doc = document.lock();
        OperationData *op = doc ? doc->data().findOperation(operation) : nullptr;
        if (!op)
            return nullptr;
        for (auto &p : op->technology.parameters)
            if (number ? p.number == number : p.name == name)
                return &p;
        return nullptr;
    };
    return std::make_shared<SimTechnologyParameter>(core_, parameter, live);
}

int32_t SimOperationTechnology::Count() {
    core_->enter("ITechnology.Count");
    return static_cast<int32_t>(technology().parameters.size());
}

Ref<korven::ITechnologyParameter> SimOperationTechnology::Add(int32_t number, int32_t parameterType,
                                                              const std::string &caption) {
    core_->enter("ITechnology.Add", number, parameterType, caption);
    TechnologyData &t = technology();
    if (number <= 0)
        raiseHostError(kErrHostInvalidArg,
                       "ITechnology.Add: no parameter number " + std::to_string(number));
    if (t.find(number))
        raiseHostError(kErrHostInvalidArg,
                       "ITechnology.Add: parameter " + std::to_string(number) + " exists already");
    // A text parameter starts empty, any other at 0.
    const korven::Variant value = parameterType == korven::krvTechnologyCodeString
                                      ? korven::Variant(std::string())
                                      : korven::Variant(int32_t{0});
    t.parameters.push_back({number, caption, value});
    return liveParameter(t.parameters.back());
}

void SimOperationTechnology::Remove(const korven::Variant &number) {
    core_->enter("ITechnology.Remove", logText(number));
    TechnologyData &t = technology();
    // A number, or its text, names the parameter's number; another text its name.
    const TechParameter *p =
        number.isNumeric() ? t.find(number.asLong()) : t.item(korven::Variant(number.asText()));
    if (!p)
        raiseHostError(kErrHostInvalidArg, "ITechnology.Remove: no parameter " + number.asText());
    t.parameters.erase(t.parameters.begin() + (p - t.parameters.data()));
}

// --- axes

void SimOperation::setAxisValue(const Ref<korven::IMachineAxis> &axis, double value) {
    core_->enterPut("IOperation.AxisValue", value);
    const std::string name = axisName(axis, "IOperation.AxisValue");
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
    if (index < 1 || index > static_cast<int32_t>(fixed.size()))
        raiseHostError(kErrHostInvalidArg,
                       "IOperation.FixedAxis: no fixed axis " + std::to_string(index));
    return std::make_shared<SimMachineAxis>(core_,
                                            fixed[static_cast<std::size_t>(index) - 1].first);
}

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
