/*
 * Builds hostsim document data for mill and lathe setups: components are placed in the unit,
 * spindles, turrets, further parts or machine assembly, display items are named after them, and
 * technologies are given by number. FixtureSim adds look-ups on the opened document's machine
 * state to MachineSimFixture. It finds display items by name through nested children, reads their
 * shown state and counts refresh calls in the host's call log. Tests first build data with these
 * functions, open it through the fixture, and then query the resulting state through FixtureSim.
 */
#pragma once
// Mill and lathe setups with machine components and display items, for the fixture, station and
// turret helpers of the simulation.
#include "host_sim/document_data.h"
#include "korven/geometry.h"
#include "korven/host_classes.h"
#include "tests/machine_sim/machine_sim_fixture.h"

#include <string>
#include <vector>

namespace machinesimtest {

// Only the name is set; every other field keeps DisplayItemData's defaults.
inline hostsim::DisplayItemData DisplayItem(const std::string &name) {
    hostsim::DisplayItemData item;
    item.name = name;
    return item;
}

// Display items named like the components, one each.
inline std::vector<hostsim::DisplayItemData> DisplayItems(const std::vector<std::string> &names) {
    std::vector<hostsim::DisplayItemData> items;
    for (const auto &n : names)
        items.push_back(DisplayItem(n));
    return items;
}

// A mill setup with that many tool stations; components in its unit, its further parts and its
// machine assembly.
inline hostsim::DocumentData MillSetup(int stations, std::vector<std::string> unit = {},
                                       std::vector<std::string> parts = {},
                                       std::vector<std::string> machine = {}) {
    hostsim::DocumentData d;
    d.machineType = 2;
    d.machineSetupType = 1;
    // Each station is default-constructed; only the count matters here.
    d.machineModel.mill.stations.resize(static_cast<std::size_t>(stations));
    d.machineModel.mill.unitAssembly.components = std::move(unit);
    d.machineModel.mill.parts = std::move(parts);
    d.millSetup.components = std::move(machine);
    return d;
}

inline hostsim::TurretData Turret(int32_t number, int32_t type, int stations,
                                  std::vector<std::string> components = {}) {
    hostsim::TurretData t;
    // The name is "T" plus the number, so number 3 gives "T3".
    t.name = "T" + std::to_string(number);
    t.number = number;
    t.type = type;
    t.stations.resize(static_cast<std::size_t>(stations));
    t.assembly.components = std::move(components);
    return t;
}

// A lathe setup with spindles (each holding its components) and turrets.
inline hostsim::DocumentData LatheSetup(std::vector<std::vector<std::string>> spindles,
                                        std::vector<hostsim::TurretData> turrets,
                                        std::vector<std::string> parts = {},
                                        std::vector<std::string> machine = {}) {
    hostsim::DocumentData d;
    d.machineType = 1;
    d.machineSetupType = 2;
    // Each spindle adds a 0 to the setup's spindle list and a model spindle named S1, S2 and so
    // on. The first spindle has type 1 and all later ones type 2, so {{}, {}} gives S1 of type 1
    // and S2 of type 2.
    for (std::size_t i = 0; i < spindles.size(); ++i) {
        d.latheSetup.wcs.spindles.push_back(0);
        hostsim::SpindleModelData s;
        s.name = "S" + std::to_string(i + 1);
        s.type = i == 0 ? 1 : 2;
        s.assembly.components = std::move(spindles[i]);
        d.machineModel.lathe.spindles.push_back(std::move(s));
    }
    d.machineModel.lathe.turrets = std::move(turrets);
    d.machineModel.lathe.parts = std::move(parts);
    d.latheSetup.components = std::move(machine);
    return d;
}

// A technology of type with the parameters given by number.
inline hostsim::TechnologyData Tech(int32_t type,
                                    std::vector<std::pair<int32_t, Variant>> parameters = {}) {
    hostsim::TechnologyData t;
    t.type = type;
    // Each parameter gets an empty caption and keeps its number and value in the order given.
    for (auto &[number, value] : parameters)
        t.parameters.push_back({number, "", std::move(value)});
    return t;
}

// The text is the definition text that the parser reads for custom technologies.
inline hostsim::TechnologyData CustomTech(int32_t type, std::string text) {
    hostsim::TechnologyData t = Tech(type);
    t.text = std::move(text);
    return t;
}

class FixtureSim : public MachineSimFixture {
protected:
    korven::Ref<korven::IMachineSimulation> model() {
        return doc->Simulation()->MachineSimulation();
    }
    korven::Ref<korven::IVector> vector(double x, double y, double z) {
        auto v = korven::createObject<korven::IVector>(korven::kClassVector);
        v->SetXYZ(x, y, z);
        return v;
    }
    // The display items of that name, wherever they are in the model.
    std::vector<hostsim::DisplayItemData *> items(const std::string &name) {
        std::vector<hostsim::DisplayItemData *> found;
        collect(doc->machineState().displayItems, name, found);
        return found;
    }
    // On a missing name, this records a non-fatal failure and returns a single static default
    // item. The test goes on, and writes to that item are kept between calls.
    hostsim::DisplayItemData &item(const std::string &name) {
        auto found = items(name);
        if (found.empty()) {
            ADD_FAILURE() << "no display item " << name;
            static hostsim::DisplayItemData none;
            return none;
        }
        return *found.front();
    }
    int refreshes() const {
        const auto &calls = host->core().calls();
        // rfind with position 0 is a prefix test; every recorded call whose text starts with
        // IDocument.Refresh counts once.
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const auto &c) {
            return c.rfind("IDocument.Refresh", 0) == 0;
        }));
    }
    std::vector<bool> visibility(const std::vector<std::string> &names) {
        std::vector<bool> result;
        for (const auto &n : names)
            result.push_back(shown(n));
        return result;
    }
    // Shown: both switches on; hidden: both off.
    bool shown(const std::string &name) {
        auto &i = item(name);
        EXPECT_EQ(i.active, i.visible) << name;
        return i.visible;
    }

private:
    // Visits each item before its childrenA and then its childrenB, so found lists outer items
    // before nested ones.
    static void collect(std::vector<hostsim::DisplayItemData> &list, const std::string &name,
                        std::vector<hostsim::DisplayItemData *> &found) {
        for (auto &i : list) {
            if (i.name == name)
                found.push_back(&i);
            collect(i.childrenA, name, found);
            collect(i.childrenB, name, found);
        }
    }
};

} // namespace machinesimtest
