#include "machine_sim/simulation_limit.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/simulation.h"
#include "korven/technology.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/commands.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <string>

namespace olvek {

using namespace korven;

bool gSimuAxisLimit = false;
bool gCheckSimulationSF = false;
bool gCheckNCFileSF = false;
bool gCheckMoveP0 = false;

namespace {

constexpr int32_t kSpeedFeedZeroText = 94;
constexpr int32_t kAxisLimitText = 1000;

struct SpeedFeedGroup {
    int32_t speed;
    int32_t feed1;
    int32_t feed2;
};

constexpr SpeedFeedGroup kGroup1{krvTechParamSpeed, krvTechParamFeed1, krvTechParamFeed2};
constexpr SpeedFeedGroup kGroup2{krvTechParamSpeedB, krvTechParamFeedB1, krvTechParamFeedB2};
constexpr SpeedFeedGroup kGroup3{krvTechParamSpeedC, krvTechParamFeedC1, krvTechParamFeedC2};

Variant ParameterValue(const Ref<ITechnology> &technology, int32_t number) {
    auto parameter = Obj(technology).Item(Variant(std::to_string(number)));
    return Obj(parameter).Value();
}

// A group's switch: its default when the parameter is absent, otherwise whether its value is
// True. Asking for it or reading it may fail; either failure leads to reading it as on.
bool SwitchIsOn(const Ref<ITechnology> &technology, int32_t number, bool absentDefault) {
    if (!holdsOnError([&] { return Obj(technology).Exists(Variant(int16_t(number))); }))
        return absentDefault;
    return holdsOnError([&] { return ParameterValue(technology, number) == Variant(true); });
}

// False when the parameter is there and 0 (an integer or a real 0), or cannot be read.
bool IsNotZero(const Ref<ITechnology> &technology, int32_t number) {
    if (!holdsOnError([&] { return Obj(technology).Exists(Variant(int16_t(number))); }))
        return true;
    return !holdsOnError([&] { return ParameterValue(technology, number) == Variant(int32_t{0}); });
}

void CheckGroup(const Ref<ITechnology> &technology, const SpeedFeedGroup &group, bool &speedOk,
                bool &feedOk) {
    if (!IsNotZero(technology, group.speed))
        speedOk = false;
    if (!IsNotZero(technology, group.feed1))
        feedOk = false;
    if (!IsNotZero(technology, group.feed2))
        feedOk = false;
}

Ref<ISimulation> ActiveSimulation() {
    return Obj(ActiveDocument()).Simulation();
}

} // namespace

void CheckAllOperationsSpeedFeed() {
    auto operations = Obj(ActiveDocument()).Operations();
    // 32 bits: documents with more than 32,767 operations are checked to the end.
    const int32_t count = Obj(operations).Count();
    for (int32_t i = 1; i <= count; ++i)
        CheckOperationSpeedFeed(operations->Item(Variant(i)));
}

void CheckOperationSpeedFeed(const Ref<IOperation> &operation) {
    Ref<ITechnology> technology;
    resumeNext([&] { technology = Obj(operation).Technology(); });
    bool speedOk = true;
    bool feedOk = true;
    const bool group1 = SwitchIsOn(technology, krvTechParamUseSpeedFeed, true);
    const bool group2 = SwitchIsOn(technology, krvTechParamUseSpeedFeedB, false);
    const bool group3c2 = SwitchIsOn(technology, krvTechParamUseSpeedFeedC2, false);
    const bool group3c1 = SwitchIsOn(technology, krvTechParamUseSpeedFeedC1, false);
    if (group1)
        CheckGroup(technology, kGroup1, speedOk, feedOk);
    if (group2)
        CheckGroup(technology, kGroup2, speedOk, feedOk);
    if (group3c1 || group3c2)
        CheckGroup(technology, kGroup3, speedOk, feedOk);
    if (speedOk && feedOk)
        return;
    // Before NC output no simulation runs and the stop fails; the user is told all the same.
    resumeNext([&] { Obj(ActiveSimulation()).Stop(); });
    resumeNext([&] {
        platform::MsgBox(GetText(kSpeedFeedZeroText) + Obj(operation).Name(), platform::vbOKOnly);
    });
}

clsSimulationLimit::clsSimulationLimit() {
    auto simulation = ActiveSimulation();
    if (!Obj(simulation).MachineOff())
        MyCustomSim.bind(simulation->MachineSimulation());
}

void clsSimulationLimit::MyCustomSim_OnAxisLimitsExceeded(const Ref<ISimComponent> &axis,
                                                          double position) {
    const std::string text =
        GetText(kAxisLimitText) + Obj(axis).Name() + " " + platform::realToUserText(position);
    platform::MsgBox(text, platform::vbOKOnly);
    Obj(ActiveSimulation()).Stop();
}

} // namespace olvek
