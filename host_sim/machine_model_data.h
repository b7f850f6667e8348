#pragma once
// The content behind the simulation's machine model, the machine elements of the setups, the
// tools and the synchronisation lists, as plain values (snapshotted with the document). Part of
// document_data.h, which includes it where Xyz and TechParameter are known.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace hostsim {

inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();

struct SimComponentData {
    std::string name;
    Xyz axis{0, 0, 1};
    double value = 0;
    bool visible = true;
    double lower = -kNoLimit, upper = kNoLimit;
    std::string carries; // the name of the assembly the component carries; empty for none
    friend bool operator==(const SimComponentData &, const SimComponentData &) = default;
};

struct SimAssemblyData {
    std::string name;
    std::vector<SimComponentData> components;
    std::string parent; // names of an assembly and of frames; empty for none
    std::string frame;
    std::string referenceFrame;
    Xyz position;
    friend bool operator==(const SimAssemblyData &, const SimAssemblyData &) = default;
};

// A display item; one with children is a group.
struct DisplayItemData {
    std::string name;
    bool active = true;
    bool visible = true;
    Xyz shift;
    bool group = false;
    std::vector<DisplayItemData> childrenA, childrenB;
    friend bool operator==(const DisplayItemData &, const DisplayItemData &) = default;
};

struct SetupAxisData {
    std::string name;
    int32_t type = 1; // KrvAxisType
    double direction = 1;
    friend bool operator==(const SetupAxisData &, const SetupAxisData &) = default;
};

// The model assembly of a turret, a spindle or a mill unit.
struct UnitAssemblyData {
    std::vector<std::string> components;
    std::vector<SetupAxisData> axes;
    double position = 0;
    friend bool operator==(const UnitAssemblyData &, const UnitAssemblyData &) = default;
};

struct StationData {
    double angle = 0; // radians
    double position = 0;
    friend bool operator==(const StationData &, const StationData &) = default;
};

struct TurretData {
    std::string name;
    int32_t number = 0;
    int32_t type = 0; // KrvTurretType
    std::vector<StationData> stations;
    UnitAssemblyData assembly;
    friend bool operator==(const TurretData &, const TurretData &) = default;
};

// A spindle's data beyond its orientation (which the setup keeps with the work coordinates).
struct SpindleModelData {
    std::string name;
    int32_t type = 1;    // KrvSpindleType
    int32_t carrier = 0; // position of the carrying turret from 1; 0 for none
    int32_t station = 0; // position of its station on that turret from 1; 0 for none
    double position = 0;
    std::string rotaryAxisName;
    UnitAssemblyData assembly;
    friend bool operator==(const SpindleModelData &, const SpindleModelData &) = default;
};

struct LatheModelData {
    std::string mst1;
    int32_t turretArrangement = 0; // KrvTurretArrangement
    std::vector<SpindleModelData> spindles;
    std::vector<TurretData> turrets;
    std::vector<std::string> parts;
    friend bool operator==(const LatheModelData &, const LatheModelData &) = default;
};

struct MillModelData {
    std::vector<StationData> stations;
    UnitAssemblyData unitAssembly;
    std::vector<std::string> parts;
    friend bool operator==(const MillModelData &, const MillModelData &) = default;
};

struct ToolData {
    std::string toolId;
    int32_t station = 0;
    int32_t turret = 0;
    TechnologyData technology; // its type and parameters
    friend bool operator==(const ToolData &, const ToolData &) = default;
};

struct MachineModelData {
    bool machineOff = false;
    std::vector<std::string> frames;
    std::vector<SimAssemblyData> assemblies;
    std::vector<DisplayItemData> displayItems;
    LatheModelData lathe;
    MillModelData mill;
    std::vector<ToolData> tools;

    // The first assembly of that exact name; nothing when none.
    SimAssemblyData *findAssembly(const std::string &name);
    int32_t frameIndex(const std::string &name) const; // from 1; 0 for none
    friend bool operator==(const MachineModelData &, const MachineModelData &) = default;
};

// The part of the machine model a simulation run changes, and references to it.
struct MachineRunData {
    std::vector<SimAssemblyData> assemblies;
    std::vector<DisplayItemData> displayItems;
};
struct MachineRunState {
    std::vector<SimAssemblyData> &assemblies;
    std::vector<DisplayItemData> &displayItems;
};

struct SyncEntryData {
    int32_t kind = 0;
    int32_t operation = 0; // key; 0 for none
    int32_t value = 0;
    int32_t number = 0;
    std::string text;
    friend bool operator==(const SyncEntryData &, const SyncEntryData &) = default;
};

struct SyncListData {
    std::vector<SyncEntryData> entries;
    friend bool operator==(const SyncListData &, const SyncListData &) = default;
};

} // namespace hostsim
