#pragma once
// The document content behind work coordinate systems: the systems themselves, what a feature,
// an operation and a machine setup hold of them, as plain values (snapshotted by edit blocks).
#include "korven/work_coordinates.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hostsim {

struct WorkCoordinateData {
    int32_t key = 0;
    std::string name;
    korven::WcsFrame matrix; // the plane frame it was made from
    double shiftX = 0, shiftY = 0, shiftZ = 0;
    int32_t standardNumber = 54;
    int32_t additionalNumber = 0;
    double rotaryClearance = 0;
    int32_t rotateType = 1;
    double auxiliaryValue = 0;
    friend bool operator==(const WorkCoordinateData &, const WorkCoordinateData &) = default;
};

// What a feature holds: its plane and system (keys, 0 for none), its type and, for a feature
// set, the keys of its members in order.
struct FeatureWcsData {
    int32_t workPlane = 0;
    int32_t workCoordinate = 0;
    int32_t featureType = 0;
    std::vector<int32_t> members;
    // A set that dictates the system of the feature heading it (its first member): that
    // feature refuses a system of its own.
    bool dictatesMembers = false;
    friend bool operator==(const FeatureWcsData &, const FeatureWcsData &) = default;
};

// What an operation holds: its own system, suppression, the machine axes it moves with their
// values (in the host's order), and its rotary axes (at most two names) with their angles in
// radians.
struct OperationWcsData {
    int32_t workCoordinate = 0;
    bool suppressed = false;
    std::vector<std::pair<std::string, double>> axes;
    std::vector<std::string> rotaryAxes;
    double rotaryAngle1 = 0, rotaryAngle2 = 0;
    friend bool operator==(const OperationWcsData &, const OperationWcsData &) = default;
};

// What a mill or lathe setup holds: the custom field MST10, the rotary clearance, the part
// length and the orientations of its spindles (lathe).
struct SetupWcsData {
    std::string mst10;
    double rotaryClearance = 0;
    double partLength = 0;
    std::vector<int16_t> spindles;
    friend bool operator==(const SetupWcsData &, const SetupWcsData &) = default;
};

} // namespace hostsim
