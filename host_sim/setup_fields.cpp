// The custom numbers and texts of the mill and lathe setups, and renaming a machine component.
#include "host_sim/doc_objects.h"
#include "host_sim/document.h"

namespace hostsim {

namespace {

int32_t numberCount(int32_t kind) {
    return kind == 2 ? 20 : 10;
}

void checkField(const char *member, int32_t n, int32_t count) {
    if (n < 1 || n > count)
        raiseHostError(438, std::string(member) + std::to_string(n) + ": no such member");
}

std::string &textField(DocumentData &d, int32_t kind, int32_t n) {
    MachineSetupData &setup = *d.machineSetup(kind);
    if (n == 10)
        return setup.wcs.mst10;
    return setup.mst[static_cast<std::size_t>(n - 1)];
}

// The lathe setup's first text is also the machine model's keywords (machineModel.lathe.mst1 of
// a document); a text given there counts when the field itself is empty.
bool isLatheKeywords(int32_t kind, int32_t n) {
    return kind == 2 && n == 1;
}

} // namespace

double SimSetupBase::fieldNumber(const char *member, int32_t n) {
    core_->enter(std::string(member) + std::to_string(n));
    checkField(member, n, numberCount(kind_));
    return data().machineSetup(kind_)->mss[static_cast<std::size_t>(n - 1)];
}

void SimSetupBase::setFieldNumber(const char *member, int32_t n, double value) {
    core_->enterPut(std::string(member) + std::to_string(n), value);
    checkField(member, n, numberCount(kind_));
    data().machineSetup(kind_)->mss[static_cast<std::size_t>(n - 1)] = value;
}

std::string SimSetupBase::fieldText(const char *member, int32_t n) {
    core_->enter(std::string(member) + std::to_string(n));
    checkField(member, n, 10);
    DocumentData &d = data();
    if (isLatheKeywords(kind_, n) && textField(d, kind_, n).empty())
        return d.machineModel.lathe.mst1;
    return textField(d, kind_, n);
}

void SimSetupBase::setFieldText(const char *member, int32_t n, const std::string &value) {
    core_->enterPut(std::string(member) + std::to_string(n), value);
    checkField(member, n, 10);
    DocumentData &d = data();
    textField(d, kind_, n) = value;
    if (isLatheKeywords(kind_, n))
        d.machineModel.lathe.mst1 = value;
}

void SimMachineComponent::setName(const std::string &value) {
    core_->enterPut("IMachineComponent.Name", value);
    auto &components = data().machineSetup(kind_)->components;
    if (index_ >= components.size())
        raiseHostError(kErrHostFail, "The machine component no longer exists");
    components[index_] = value;
}

} // namespace hostsim
