// The machine model's sections of the document format (examples/README.md):
//   "machineModel": {"machineOff", "frames": [names],
//                    "assemblies": [{"name", "parent", "frame", "referenceFrame", "position",
//                                    "components": [{"name", "axis", "value", "visible",
//                                                    "limits": [lower, upper], "carries"}]}],
//                    "displayItems": [{"name", "active", "visible", "shift",
//                                      "childrenA": [items], "childrenB": [items]}],
//                    "lathe": {"mst1", "turretArrangement", "spindles", "turrets", "parts"},
//                    "mill": {"stations", "unitAssembly", "parts"},
//                    "tools": [{"toolId", "station", "turret", "type", "parameters"}]},
//   "syncLists": [{"entries": [{"kind", "operation": key, "value", "number", "text"}]}],
// and in each operation "moves" and "fixedAxes": [{"axis", "value"}] and the technology's
// "text".
#include "host_sim/document.h"
#include "host_sim/host_core.h"
#include "host_sim/machine_model.h"

#include <cmath>
#include <map>

namespace hostsim {

namespace {

// Raises a host error of kind kErrHostInvalidArg whose message starts with "Invalid document: ".
// Every reader below reports through it and passes a path such as
// machineModel.assemblies[2].components[0].limits, so the faulty value can be found in the file.
[[noreturn]] void bad(const std::string &what) {
    raiseHostError(kErrHostInvalidArg, "Invalid document: " + what);
}

// Reads an optional member. A missing name yields fallback, but a present value of the wrong kind
// raises instead of falling back. A bool needs a JSON boolean, a string needs a JSON string, and
// int32_t needs an integer within the 32-bit range. Any other T, double here, takes any JSON
// number, integers included. For example "number": 3000000000 is an integer yet fails the range
// test, while "value": 2 is accepted as 2.0.
template <class T> T field(const Json &j, const char *name, T fallback, const std::string &where) {
    if (!j.contains(name))
        return fallback;
    const Json &v = j.at(name);
    const std::string at = where + "." + name;
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean())
            bad(at + " is not true or false");
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string())
            bad(at + " is not a text");
    } else if constexpr (std::is_same_v<T, int32_t>) {
        // Both range tests read the value as int64_t before it is narrowed, so a value beyond the
        // 32-bit limits is rejected here.
        if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
            bad(at + " is not a whole number");
    } else if (!v.is_number()) {
        bad(at + " is not a number");
    }
    return v.get<T>();
}

// Returns the same value it checked, so a caller can validate and bind in one step, as in const
// Json &o = object(...).
const Json &object(const Json &j, const std::string &where) {
    if (!j.is_object())
        bad(where + " is not an object");
    return j;
}

// The list under name (an empty one when missing).
const Json &list(const Json &j, const char *name, const std::string &where) {
    // One static empty array serves every missing list. Returning it by reference lets callers
    // loop over zero elements without testing for absence.
    static const Json empty = Json::array();
    if (!j.contains(name))
        return empty;
    if (!j.at(name).is_array())
        bad(where + "." + name + " is not a list");
    return j.at(name);
}

// A missing member gives fallback; a present one is parsed by xyzFromJson with its full path for
// error messages.
Xyz xyz(const Json &j, const char *name, Xyz fallback, const std::string &where) {
    return j.contains(name) ? xyzFromJson(j.at(name), where + "." + name) : fallback;
}

Json xyzJson(Xyz p) {
    return Json::array({p.x, p.y, p.z});
}

// Every element must be a string. A single non-string element rejects the whole list rather than
// being skipped.
std::vector<std::string> names(const Json &j, const char *name, const std::string &where) {
    std::vector<std::string> result;
    for (const auto &n : list(j, name, where)) {
        if (!n.is_string())
            bad(where + "." + name + " holds a name that is not a text");
        result.push_back(n.get<std::string>());
    }
    return result;
}

SimComponentData componentFromJson(const Json &j, const std::string &at) {
    object(j, at);
    SimComponentData c;
    c.name = field<std::string>(j, "name", "", at);
    c.axis = xyz(j, "axis", c.axis, at);
    c.value = field<double>(j, "value", 0, at);
    c.visible = field<bool>(j, "visible", true, at);
    c.carries = field<std::string>(j, "carries", "", at);
    // The limits must be exactly two numbers with the lower one not above the upper, so [5, 2] or
    // [1] is rejected. Without the member both bounds stay at -kNoLimit and kNoLimit, that is,
    // unbounded.
    if (j.contains("limits")) {
        const Json &l = j.at("limits");
        if (!l.is_array() || l.size() != 2 || !l[0].is_number() || !l[1].is_number() ||
            l[0].get<double>() > l[1].get<double>())
            bad(at + ".limits is not a lower and an upper limit");
        c.lower = l[0].get<double>();
        c.upper = l[1].get<double>();
    }
    return c;
}

// Writes sparsely. name, axis and value are always written, visible only when false, limits only
// when at least one bound is finite, and carries only when not empty. The omitted members take the
// same defaults in componentFromJson.
Json componentToJson(const SimComponentData &c) {
    Json j = Json{{"name", c.name}, {"axis", xyzJson(c.axis)}, {"value", c.value}};
    if (!c.visible)
        j["visible"] = false;
    if (std::isfinite(c.lower) || std::isfinite(c.upper))
        j["limits"] = Json::array({c.lower, c.upper});
    if (!c.carries.empty())
        j["carries"] = c.carries;
    return j;
}

// depth is 0 for the top-level items and grows by one per level. Items may sit up to 32 levels
// below a top item; the 33rd level is rejected.
DisplayItemData displayItemFromJson(const Json &j, const std::string &at, int depth) {
    object(j, at);
    if (depth > 32)
        bad(at + " is nested too deeply");
    DisplayItemData item;
    item.name = field<std::string>(j, "name", "", at);
    item.active = field<bool>(j, "active", true, at);
    item.visible = field<bool>(j, "visible", true, at);
    item.shift = xyz(j, "shift", {}, at);
    // An item is a group when either children member is present, even as an empty list, so
    // {"name": "g", "childrenA": []} becomes an empty group. displayItemToJson writes both lists
    // for every group, which keeps the flag across a save and a load.
    item.group = j.contains("childrenA") || j.contains("childrenB");
    const Json &a = list(j, "childrenA", at);
    for (std::size_t i = 0; i < a.size(); ++i)
        item.childrenA.push_back(
            displayItemFromJson(a[i], at + ".childrenA[" + std::to_string(i) + "]", depth + 1));
    const Json &b = list(j, "childrenB", at);
    for (std::size_t i = 0; i < b.size(); ++i)
        item.childrenB.push_back(
            displayItemFromJson(b[i], at + ".childrenB[" + std::to_string(i) + "]", depth + 1));
    return item;
}

Json displayItemToJson(const DisplayItemData &item) {
    Json j = Json{{"name", item.name}};
    if (!item.active)
        j["active"] = false;
    if (!item.visible)
        j["visible"] = false;
    // The shift is written only when it is not the zero vector, matching the {} fallback used when
    // reading.
    if (item.shift != Xyz{})
        j["shift"] = xyzJson(item.shift);
    if (item.group) {
        j["childrenA"] = Json::array();
        for (const auto &c : item.childrenA)
            j["childrenA"].push_back(displayItemToJson(c));
        j["childrenB"] = Json::array();
        for (const auto &c : item.childrenB)
            j["childrenB"].push_back(displayItemToJson(c));
    }
    return j;
}

// A missing member yields an empty unit with no components, no axes and position 0; a present one
// must be an object. Each axis defaults to type 1 and direction 1, the same defaults as
// SetupAxisData.
UnitAssemblyData unitFromJson(const Json &j, const char *name, const std::string &where) {
    UnitAssemblyData u;
    if (!j.contains(name))
        return u;
    const std::string at = where + "." + name;
    const Json &o = object(j.at(name), at);
    u.components = names(o, "components", at);
    u.position = field<double>(o, "position", 0, at);
    const Json &axes = list(o, "axes", at);
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const std::string ax = at + ".axes[" + std::to_string(i) + "]";
        object(axes[i], ax);
        u.axes.push_back({field<std::string>(axes[i], "name", "", ax),
                          field<int32_t>(axes[i], "type", 1, ax),
                          field<double>(axes[i], "direction", 1, ax)});
    }
    return u;
}

// components and axes are always written, even when empty, while position is written only when it
// is not zero. Callers use unitIsEmpty to leave out a unit that holds nothing.
Json unitToJson(const UnitAssemblyData &u) {
    Json axes = Json::array();
    for (const auto &a : u.axes)
        axes.push_back(Json{{"name", a.name}, {"type", a.type}, {"direction", a.direction}});
    Json j = Json{{"components", u.components}, {"axes", std::move(axes)}};
    if (u.position != 0)
        j["position"] = u.position;
    return j;
}

// True when the unit equals a default-constructed one; the writers use it to omit an assembly
// member.
bool unitIsEmpty(const UnitAssemblyData &u) {
    return u.components.empty() && u.axes.empty() && u.position == 0;
}

// Each station must be an object, and a missing angle or position defaults to 0.
std::vector<StationData> stationsFromJson(const Json &j, const std::string &where) {
    std::vector<StationData> result;
    const Json &l = list(j, "stations", where);
    for (std::size_t i = 0; i < l.size(); ++i) {
        const std::string at = where + ".stations[" + std::to_string(i) + "]";
        object(l[i], at);
        result.push_back(
            {field<double>(l[i], "angle", 0, at), field<double>(l[i], "position", 0, at)});
    }
    return result;
}

Json stationsToJson(const std::vector<StationData> &stations) {
    Json l = Json::array();
    for (const auto &s : stations)
        l.push_back(Json{{"angle", s.angle}, {"position", s.position}});
    return l;
}

// Turrets are read before spindles, so that each spindle's carrier can be checked against the
// number of turrets already read.
void latheFromJson(const Json &j, LatheModelData &lathe, const std::string &at) {
    object(j, at);
    lathe.mst1 = field<std::string>(j, "mst1", "", at);
    lathe.turretArrangement = field<int32_t>(j, "turretArrangement", 0, at);
    lathe.parts = names(j, "parts", at);
    const Json &turrets = list(j, "turrets", at);
    for (std::size_t i = 0; i < turrets.size(); ++i) {
        const std::string t = at + ".turrets[" + std::to_string(i) + "]";
        object(turrets[i], t);
        TurretData turret;
        turret.name = field<std::string>(turrets[i], "name", "", t);
        // A turret without a number takes its position counted from 1, so the third turret in the
        // list gets 3.
        turret.number = field<int32_t>(turrets[i], "number", static_cast<int32_t>(i + 1), t);
        turret.type = field<int32_t>(turrets[i], "type", 0, t);
        turret.stations = stationsFromJson(turrets[i], t);
        turret.assembly = unitFromJson(turrets[i], "assembly", t);
        lathe.turrets.push_back(std::move(turret));
    }
    const Json &spindles = list(j, "spindles", at);
    for (std::size_t i = 0; i < spindles.size(); ++i) {
        const std::string s = at + ".spindles[" + std::to_string(i) + "]";
        object(spindles[i], s);
        SpindleModelData spindle;
        spindle.name = field<std::string>(spindles[i], "name", "", s);
        spindle.type = field<int32_t>(spindles[i], "type", 1, s);
        spindle.carrier = field<int32_t>(spindles[i], "carrier", 0, s);
        spindle.station = field<int32_t>(spindles[i], "station", 0, s);
        spindle.position = field<double>(spindles[i], "position", 0, s);
        spindle.rotaryAxisName = field<std::string>(spindles[i], "rotaryAxisName", "", s);
        spindle.assembly = unitFromJson(spindles[i], "assembly", s);
        // Carrier 0 means no carrier, and 1 up to the turret count picks a turret; with two
        // turrets, 3 or -1 is rejected. The station number is not checked here;
        // SimSpindle::Station checks it when it is used.
        if (spindle.carrier < 0 || spindle.carrier > static_cast<int32_t>(lathe.turrets.size()))
            bad(s + ".carrier names no turret");
        lathe.spindles.push_back(std::move(spindle));
    }
}

// turretArrangement, spindles and turrets are written even when zero or empty. Each spindle always
// gets its name and type. Its other members are written only when they differ from the reading
// defaults.
Json latheToJson(const LatheModelData &lathe) {
    Json j = Json::object();
    if (!lathe.mst1.empty())
        j["mst1"] = lathe.mst1;
    j["turretArrangement"] = lathe.turretArrangement;
    Json spindles = Json::array();
    for (const auto &s : lathe.spindles) {
        Json o = Json{{"name", s.name}, {"type", s.type}};
        if (s.carrier)
            o["carrier"] = s.carrier;
        if (s.station)
            o["station"] = s.station;
        if (s.position != 0)
            o["position"] = s.position;
        if (!s.rotaryAxisName.empty())
            o["rotaryAxisName"] = s.rotaryAxisName;
        if (!unitIsEmpty(s.assembly))
            o["assembly"] = unitToJson(s.assembly);
        spindles.push_back(std::move(o));
    }
    j["spindles"] = std::move(spindles);
    Json turrets = Json::array();
    for (const auto &t : lathe.turrets) {
        Json o = Json{{"name", t.name}, {"number", t.number}, {"type", t.type}};
        o["stations"] = stationsToJson(t.stations);
        if (!unitIsEmpty(t.assembly))
            o["assembly"] = unitToJson(t.assembly);
        turrets.push_back(std::move(o));
    }
    j["turrets"] = std::move(turrets);
    if (!lathe.parts.empty())
        j["parts"] = lathe.parts;
    return j;
}

// Tests the same five members latheToJson writes; a lathe for which this holds is left out of the
// document.
bool latheIsEmpty(const LatheModelData &l) {
    return l.mst1.empty() && l.turretArrangement == 0 && l.spindles.empty() && l.turrets.empty() &&
           l.parts.empty();
}

// A tool's type and parameters are stored in its technology. station and turret default to 0.
ToolData toolFromJson(const Json &j, const std::string &at) {
    object(j, at);
    ToolData t;
    t.toolId = field<std::string>(j, "toolId", "", at);
    t.station = field<int32_t>(j, "station", 0, at);
    t.turret = field<int32_t>(j, "turret", 0, at);
    t.technology.type = field<int32_t>(j, "type", 0, at);
    const Json &params = list(j, "parameters", at);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const std::string p = at + ".parameters[" + std::to_string(i) + "]";
        t.technology.parameters.push_back(parameterFromJson(params[i], p, false));
    }
    return t;
}

// type is written only when it is not 0, and parameters only when there are some, matching the
// reading defaults.
Json toolToJson(const ToolData &t) {
    Json params = Json::array();
    for (const auto &p : t.technology.parameters)
        params.push_back(parameterToJson(p));
    Json j = Json{{"toolId", t.toolId}, {"station", t.station}, {"turret", t.turret}};
    if (t.technology.type)
        j["type"] = t.technology.type;
    if (!params.empty())
        j["parameters"] = std::move(params);
    return j;
}

// Assemblies, display items, tools and lathe entries are appended to what the model already holds.
// A missing lathe or mill member leaves that part of the model as it was.
void modelFromJson(const Json &m, DocumentData &d) {
    const std::string at = "machineModel";
    object(m, at);
    MachineModelData &model = d.machineModel;
    model.machineOff = field<bool>(m, "machineOff", false, at);
    model.frames = names(m, "frames", at);
    const Json &assemblies = list(m, "assemblies", at);
    for (std::size_t i = 0; i < assemblies.size(); ++i) {
        const std::string a = at + ".assemblies[" + std::to_string(i) + "]";
        const Json &o = object(assemblies[i], a);
        SimAssemblyData assembly;
        assembly.name = field<std::string>(o, "name", "", a);
        assembly.parent = field<std::string>(o, "parent", "", a);
        assembly.frame = field<std::string>(o, "frame", "", a);
        assembly.referenceFrame = field<std::string>(o, "referenceFrame", "", a);
        assembly.position = xyz(o, "position", {}, a);
        const Json &components = list(o, "components", a);
        for (std::size_t c = 0; c < components.size(); ++c)
            assembly.components.push_back(
                componentFromJson(components[c], a + ".components[" + std::to_string(c) + "]"));
        model.assemblies.push_back(std::move(assembly));
    }
    const Json &items = list(m, "displayItems", at);
    for (std::size_t i = 0; i < items.size(); ++i)
        model.displayItems.push_back(
            displayItemFromJson(items[i], at + ".displayItems[" + std::to_string(i) + "]", 0));
    if (m.contains("lathe"))
        latheFromJson(m.at("lathe"), model.lathe, at + ".lathe");
    if (m.contains("mill")) {
        const Json &mill = object(m.at("mill"), at + ".mill");
        model.mill.stations = stationsFromJson(mill, at + ".mill");
        model.mill.unitAssembly = unitFromJson(mill, "unitAssembly", at + ".mill");
        model.mill.parts = names(mill, "parts", at + ".mill");
    }
    const Json &tools = list(m, "tools", at);
    for (std::size_t i = 0; i < tools.size(); ++i)
        model.tools.push_back(toolFromJson(tools[i], at + ".tools[" + std::to_string(i) + "]"));
    // A spindle the model describes has an orientation too (0 unless the setup gives one).
    auto &orientations = d.latheSetup.wcs.spindles;
    // The orientation list is only ever grown: with three model spindles and one orientation, two
    // zeros are added. This keeps SimSpindle's first check, which is against the orientation
    // count, from failing for a spindle that has a model.
    if (orientations.size() < model.lathe.spindles.size())
        orientations.resize(model.lathe.spindles.size(), 0);
}

// Operations as the file names them (their saved keys) to their keys in the document.
std::map<int64_t, int32_t> savedOperationKeys(const Json &j, const DocumentData &d) {
    // Pairs the file's operations with the document's operations by position, up to the shorter
    // list. An operation without an integer key adds nothing, and for a repeated saved key emplace
    // keeps the first pairing. For example, if the file's first operation has key 17 and the
    // document's first operation has key 3, the map holds 17 to 3.
    std::map<int64_t, int32_t> keys;
    if (!j.contains("operations") || !j.at("operations").is_array())
        return keys;
    const Json &ops = j.at("operations");
    for (std::size_t i = 0; i < ops.size() && i < d.operations.size(); ++i)
        if (ops[i].contains("key") && ops[i].at("key").is_number_integer())
            keys.emplace(ops[i].at("key").get<int64_t>(), d.operations[i].key);
    return keys;
}

void syncListsFromJson(const Json &l, const Json &j, DocumentData &d) {
    if (!l.is_array())
        bad("syncLists is not a list");
    // The map is built from the operations already in d, so those must be read before the sync
    // lists.
    const auto keys = savedOperationKeys(j, d);
    for (std::size_t i = 0; i < l.size(); ++i) {
        const std::string at = "syncLists[" + std::to_string(i) + "]";
        object(l[i], at);
        SyncListData synced;
        const Json &entries = list(l[i], "entries", at);
        for (std::size_t e = 0; e < entries.size(); ++e) {
            const std::string en = at + ".entries[" + std::to_string(e) + "]";
            object(entries[e], en);
            SyncEntryData entry;
            entry.kind = field<int32_t>(entries[e], "kind", 0, en);
            entry.value = field<int32_t>(entries[e], "value", 0, en);
            entry.number = field<int32_t>(entries[e], "number", 0, en);
            entry.text = field<std::string>(entries[e], "text", "", en);
            const int32_t saved = field<int32_t>(entries[e], "operation", 0, en);
            // Operation 0 ties the entry to no operation and is stored as 0. Any other value must
            // be a saved key found in the map and is replaced by the document's key, so 17 becomes
            // 3 in the example above.
            if (saved) {
                auto it = keys.find(saved);
                if (it == keys.end())
                    bad(en + ".operation names no operation of the document");
                entry.operation = it->second;
            }
            synced.entries.push_back(std::move(entry));
        }
        d.syncLists.push_back(std::move(synced));
    }
}

} // namespace

// The two section names are removed from otherSections before they are read here. The sync lists
// are read after the model. The operation loop then adds moves, fixed axes and technology text to
// operations already present in d, pairing them with the file's operations by position.
void machineModelFromJson(const Json &j, DocumentData &d) {
    d.otherSections.erase("machineModel");
    d.otherSections.erase("syncLists");
    if (j.contains("machineModel"))
        modelFromJson(j.at("machineModel"), d);
    if (j.contains("syncLists"))
        syncListsFromJson(j.at("syncLists"), j, d);
    const Json &ops = list(j, "operations", "document");
    for (std::size_t i = 0; i < ops.size() && i < d.operations.size(); ++i) {
        const std::string at = "operations[" + std::to_string(i) + "]";
        OperationData &op = d.operations[i];
        const Json &moves = list(ops[i], "moves", at);
        for (std::size_t m = 0; m < moves.size(); ++m) {
            const std::string mv = at + ".moves[" + std::to_string(m) + "]";
            object(moves[m], mv);
            // Unlike most members, axis and value have no defaults here: an entry that lacks
            // either one is rejected.
            if (!moves[m].contains("axis") || !moves[m].contains("value"))
                bad(mv + " needs an axis and a value");
            op.moves.push_back({field<std::string>(moves[m], "axis", "", mv),
                                field<double>(moves[m], "value", 0, mv)});
        }
        const Json &fixed = list(ops[i], "fixedAxes", at);
        for (std::size_t f = 0; f < fixed.size(); ++f) {
            const std::string fx = at + ".fixedAxes[" + std::to_string(f) + "]";
            object(fixed[f], fx);
            if (!fixed[f].contains("axis") || !fixed[f].contains("value"))
                bad(fx + " needs an axis and a value");
            op.fixedAxes.emplace_back(field<std::string>(fixed[f], "axis", "", fx),
                                      field<double>(fixed[f], "value", 0, fx));
        }
        // A technology member that is not an object is ignored here rather than rejected.
        if (ops[i].contains("technology") && ops[i].at("technology").is_object())
            op.technology.text =
                field<std::string>(ops[i].at("technology"), "text", "", at + ".technology");
    }
}

// Adds to a document JSON that already holds the rest. It fills in the existing operations by
// position, and adds the machineModel and syncLists sections only when they hold something.
void machineModelToJson(const DocumentData &d, Json &j) {
    if (j.contains("operations")) {
        Json &ops = j["operations"];
        // Operations are matched by position with d.operations, up to the shorter list. Technology
        // text, fixed axes and moves are written only when not empty, so an operation without them
        // reads back with empty values.
        for (std::size_t i = 0; i < ops.size() && i < d.operations.size(); ++i) {
            const OperationData &op = d.operations[i];
            if (!op.technology.text.empty())
                ops[i]["technology"]["text"] = op.technology.text;
            if (!op.fixedAxes.empty()) {
                Json fixed = Json::array();
                for (const auto &[axis, value] : op.fixedAxes)
                    fixed.push_back(Json{{"axis", axis}, {"value", value}});
                ops[i]["fixedAxes"] = std::move(fixed);
            }
            if (op.moves.empty())
                continue;
            Json moves = Json::array();
            for (const auto &m : op.moves)
                moves.push_back(Json{{"axis", m.axis}, {"value", m.value}});
            ops[i]["moves"] = std::move(moves);
        }
    }
    const MachineModelData &model = d.machineModel;
    // The section is written only if some part differs from a default model. A model with nothing
    // set leaves no machineModel member at all.
    const bool hasModel = model.machineOff || !model.frames.empty() || !model.assemblies.empty() ||
                          !model.displayItems.empty() || !latheIsEmpty(model.lathe) ||
                          !model.mill.stations.empty() || !unitIsEmpty(model.mill.unitAssembly) ||
                          !model.mill.parts.empty() || !model.tools.empty();
    if (hasModel) {
        Json m = Json::object();
        if (model.machineOff)
            m["machineOff"] = true;
        // Once the section is written, frames and assemblies are always present, while the other
        // members are left out when empty.
        m["frames"] = model.frames;
        Json assemblies = Json::array();
        for (const auto &a : model.assemblies) {
            Json o = Json{{"name", a.name}};
            if (!a.parent.empty())
                o["parent"] = a.parent;
            if (!a.frame.empty())
                o["frame"] = a.frame;
            if (!a.referenceFrame.empty())
                o["referenceFrame"] = a.referenceFrame;
            if (a.position != Xyz{})
                o["position"] = xyzJson(a.position);
            Json components = Json::array();
            for (const auto &c : a.components)
                components.push_back(componentToJson(c));
            o["components"] = std::move(components);
            assemblies.push_back(std::move(o));
        }
        m["assemblies"] = std::move(assemblies);
        if (!model.displayItems.empty()) {
            Json items = Json::array();
            for (const auto &item : model.displayItems)
                items.push_back(displayItemToJson(item));
            m["displayItems"] = std::move(items);
        }
        if (!latheIsEmpty(model.lathe))
            m["lathe"] = latheToJson(model.lathe);
        // The mill is written when any of its three parts holds something. Its stations and
        // unitAssembly are then always written, and its parts only when not empty.
        if (!model.mill.stations.empty() || !unitIsEmpty(model.mill.unitAssembly) ||
            !model.mill.parts.empty()) {
            Json mill = Json{{"stations", stationsToJson(model.mill.stations)},
                             {"unitAssembly", unitToJson(model.mill.unitAssembly)}};
            if (!model.mill.parts.empty())
                mill["parts"] = model.mill.parts;
            m["mill"] = std::move(mill);
        }
        if (!model.tools.empty()) {
            Json tools = Json::array();
            for (const auto &t : model.tools)
                tools.push_back(toolToJson(t));
            m["tools"] = std::move(tools);
        }
        j["machineModel"] = std::move(m);
    }
    if (!d.syncLists.empty()) {
        Json lists = Json::array();
        for (const auto &l : d.syncLists) {
            Json entries = Json::array();
            for (const auto &e : l.entries) {
                Json o = Json{{"kind", e.kind}};
                // value and number are always written. operation is omitted for 0 and text when
                // empty, matching the 0 and empty defaults used when reading.
                if (e.operation)
                    o["operation"] = e.operation;
                o["value"] = e.value;
                o["number"] = e.number;
                if (!e.text.empty())
                    o["text"] = e.text;
                entries.push_back(std::move(o));
            }
            lists.push_back(Json{{"entries", std::move(entries)}});
        }
        j["syncLists"] = std::move(lists);
    }
}

// Formats the run state through machineModelToJson on a scratch document that holds only the run's
// assemblies and display items, then lifts those two lists out. When both lists are empty no
// machineModel section is made, and the result is an empty object. The assemblies list appears
// whenever there is at least one assembly; the display items appear only when there are some.
Json machineStateToJson(SimDocument &doc) {
    const MachineRunState state = doc.machineState();
    DocumentData shown;
    shown.machineModel.assemblies = state.assemblies;
    shown.machineModel.displayItems = state.displayItems;
    Json j;
    machineModelToJson(shown, j);
    Json out = Json::object();
    if (j.contains("machineModel"))
        for (const char *key : {"assemblies", "displayItems"})
            if (j["machineModel"].contains(key))
                out[key] = j["machineModel"][key];
    return out;
}

} // namespace hostsim
