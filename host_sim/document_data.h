#pragma once
// The content of a document as plain values: what an edit block snapshots and restores, and
// what is loaded from and saved to JSON.
#include "host_sim/work_coordinates_data.h"
#include "korven/variant.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hostsim {

using Json = nlohmann::ordered_json;

struct TechParameter {
    int32_t number = 0;
    std::string name;
    korven::Variant value; // Long, Double, String or Boolean
};

struct TechnologyData {
    int32_t type = 0;          // technology type
    int32_t operationType = 0; // KrvOperationType
    std::vector<TechParameter> parameters;

    const TechParameter *find(int32_t number) const;
};

struct OperationData {
    int32_t key = 0;
    std::string name;
    TechnologyData technology;
    int32_t feature = 0; // the key of the feature it machines; 0 for none
    OperationWcsData wcs;
    bool rebuild = false;
    bool rebuildFlag = false;
    bool marked = false;
};

// A point or a vector of the document.
struct Xyz {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Xyz &, const Xyz &) = default;
};

// A segment, or an arc that runs counterclockwise about normal from start to end around center;
// an arc whose start and end coincide is a full circle.
struct ChainElement {
    bool arc = false;
    Xyz start, end;
    Xyz center;
    Xyz normal{0, 0, 1};
    // Element properties by code (IProperties.AddByCode).
    std::map<int32_t, korven::Variant> codes;
};

struct PropertyData {
    int32_t id = 0; // unique in the document, so that a property object finds its entry
    std::string name;
    std::string caption;
    int32_t type = 8; // KrvPropertyType
    korven::Variant value;
    bool readOnly = false; // for the user; code may still set the value
};

// A solid's boundary as the kernel gives it: faces with their surface and loops of edge handles,
// edges shared by the faces they bound. Handles are unique in the document; a face's Id is its
// position in the solid, counted from 1.
struct BrepEdge {
    int32_t handle = 0;
    // "line", "circle", "arc", "ellipse", "ellipticArc" or "spline"; a line, circle or arc is
    // exact in curve, any other kind only has its start and end there.
    std::string kind = "line";
    ChainElement curve;
    std::vector<int32_t> faces; // the handles of the faces it bounds
};

struct BrepFace {
    int32_t handle = 0;
    // "plane", "cylinder", "cone", "torus", "sphere" or "other".
    std::string surface = "plane";
    Xyz normal;        // the outward normal of a plane, the axis of any other surface
    Xyz origin;        // a point of a plane, the surface's origin on its axis otherwise
    double radius = 0; // of a cylinder, cone (at its origin), torus (major) or sphere
    std::vector<std::vector<int32_t>> loops; // edge handles, the outer loop first
    int32_t color = -1;                      // its own colour; -1 for the solid's
};

// The kernel's shape of a solid (host_sim/solid_*.cpp); shared by the copies of the solid.
struct SolidShape;

struct SolidData {
    std::vector<BrepFace> faces;
    std::vector<BrepEdge> edges;
    // How the solid was described (a primitive, a boolean, a STEP file), saved back in its place;
    // empty for a solid written as its faces and edges.
    Json primitive;
    std::shared_ptr<const SolidShape> shape;

    const BrepEdge *edge(int32_t handle) const;
};

// A drawn object: geometry, a feature, a solid.
struct GraphicData {
    int32_t key = 0;
    int32_t type = 0; // KrvGraphicType
    std::string name; // the name of a feature or a solid
    int32_t color = 7;
    std::string layer; // empty: the document's default layer
    std::vector<PropertyData> properties;
    std::vector<ChainElement> chain; // of a feature chain
    // A feature chain's start point while it has no element, and its depth.
    std::optional<Xyz> chainStart;
    double depth = 0;
    SolidData solid;    // of a solid
    FeatureWcsData wcs; // of a feature

    bool isFeature() const;
};

struct LayerData {
    int32_t key = 0;
    std::string name;
};

struct WorkPlaneData {
    int32_t key = 0;
    std::string name;
    Xyz origin;
    Xyz u{1, 0, 0}, v{0, 1, 0}, w{0, 0, 1};
    bool visible = true;
    bool planeFlag = true;
};

struct SelectionSetData {
    int32_t key = 0;
    std::string name;
    std::vector<int32_t> members; // keys of drawn objects and operations
};

struct MachineSetupData {
    std::vector<PropertyData> properties;
    std::vector<std::string> components; // the machine model's components (mill and lathe)
    SetupWcsData wcs;
};

// A part of the simulation (host_sim/simulation_parts.cpp), by the shape it was made with.
struct SimulationPartData {
    int32_t key = 0;
    std::string name;
    int32_t kind = 1;                  // KrvSimPartType
    int32_t stockType = 4;             // KrvSimStockType
    Xyz point1, point2;                // block corners as given; cylinder axis ends
    double radius = 0;                 // cylinder
    std::vector<ChainElement> profile; // extrusion: the closed chain, extruded along normal
    Xyz normal{0, 0, 1};
    double length = 0, bottom = 0; // extrusion: along normal, and the other way
    int32_t solid = 0;             // key of the drawn solid of a part made from one
    int32_t linked = 0;            // key of the part it refers to
    int32_t color = 0;
    int32_t displayMode = 0;
    bool transparent = false;
    double tolerance = 0;
};

struct SimulationData {
    std::vector<SimulationPartData> parts;
    int32_t solidColor = 12632256; // grey
    int32_t stockColor = 8421631;  // light red
    int32_t targetColor = 8454016; // light green
    int32_t displayMode = 1;

    SimulationPartData *find(int32_t key);
};

// The key after lastKey, which it becomes; raises HostError when the highest key is taken, rather
// than wrapping round to a negative one.
int32_t nextKey(int32_t &lastKey);

// The first n characters of a UTF-8 text (a name the host cuts to its length), never half of one.
std::string firstCharacters(const std::string &utf8, std::size_t n);

struct DocumentData {
    int32_t machineType = 2;               // KrvMachiningMode
    int32_t unit = 71;                     // KrvUnit
    std::vector<OperationData> operations; // in the host's order
    std::vector<GraphicData> graphics;     // in the host's order
    std::vector<LayerData> layers;
    std::vector<WorkPlaneData> workPlanes;
    int32_t activeWorkPlane = 0; // key; 0 for none
    std::vector<WorkCoordinateData> workCoordinates;
    std::vector<SelectionSetData> selectionSets;
    int32_t machineSetupType = 1; // KrvMachineSetupType
    MachineSetupData millSetup, latheSetup, otherSetup;
    SimulationData simulation;
    double displayTolerance = 0.01;
    // Sections of kinds this host does not model yet, kept as they were read.
    Json otherSections = Json::object();
    // The last key handed out; keys are unique within the document.
    int32_t lastKey = 0;
    // What loading noticed without refusing the document (keys it does not know, repeated keys).
    std::vector<std::string> warnings;

    int32_t newKey() { return nextKey(lastKey); }
    OperationData *findOperation(int32_t key);
    GraphicData *findGraphic(int32_t key);
    LayerData *findLayer(int32_t key);
    WorkPlaneData *findWorkPlane(int32_t key);
    SelectionSetData *findSelectionSet(int32_t key);
    // The setup of a KrvMachineSetupType; nothing for another code.
    MachineSetupData *machineSetup(int32_t kind);
    // Appends an operation with a new key and returns that key.
    int32_t addOperation(std::string name, TechnologyData technology = {}, int32_t feature = 0);

    // Builders; each returns the new key.
    int32_t addLayer(std::string name);
    int32_t addWorkPlane(std::string name, Xyz u = {1, 0, 0}, Xyz v = {0, 1, 0}, Xyz w = {0, 0, 1},
                         Xyz origin = {});
    int32_t addFeatureChain(std::string name, std::vector<ChainElement> chain);
    // A drawn object without a chain or a solid (a point, a line, a point-to-point feature).
    int32_t addGraphic(int32_t type, std::string name = {});
    int32_t addSolid(std::string name, SolidData solid);
    int32_t addSelectionSet(std::string name, std::vector<int32_t> members = {});
    // Appends a custom property with a new id to list (of a drawn object or a machine setup).
    int32_t addProperty(std::vector<PropertyData> &list, std::string name, int32_t type,
                        korven::Variant value);
};

// Chains and solids for builders.
ChainElement segment(Xyz start, Xyz end);
ChainElement arc(Xyz center, Xyz start, Xyz end, Xyz normal = {0, 0, 1});
ChainElement circle(Xyz center, double radius, Xyz normal = {0, 0, 1});
// A closed chain through the corners, in order.
std::vector<ChainElement> polygon(const std::vector<Xyz> &corners);
// An open chain through the points, in order.
std::vector<ChainElement> polyline(const std::vector<Xyz> &points);
// Solids built on the kernel with new edge and face handles from lastKey (host_sim/solid_model.h
// has the other shapes).
SolidData makeBox(Xyz minimum, Xyz maximum, int32_t &lastKey);
SolidData makeCylinder(Xyz baseCenter, Xyz axis, double radius, double height, int32_t &lastKey);
// The closed chain swept along direction (its length is the height).
SolidData makeExtrusion(const std::vector<ChainElement> &profile, Xyz direction, int32_t &lastKey);

// JSON text of a document and back. Reading raises HostError with a message naming what is
// wrong (not JSON, a section of the wrong kind, a value of the wrong type).
std::string documentToJson(const DocumentData &data);
// Points and chain elements of the document format; reading raises as documentFromJson does.
Xyz xyzFromJson(const Json &j, const std::string &where);
ChainElement elementFromJson(const Json &j, const std::string &where);
Json elementToJson(const ChainElement &e);
std::vector<ChainElement> chainFromJson(const Json &list, const std::string &where);

// folder is where the STEP files of its solids are (empty: the current folder).
DocumentData documentFromJson(const std::string &text, const std::string &folder = {});

} // namespace hostsim
