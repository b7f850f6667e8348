// The work coordinate sections of the JSON document format.
#include "host_sim/work_coordinates.h"

#include <cmath>
#include <map>
#include <set>

namespace hostsim {

namespace {

// The host's one angle constant, so that degrees read from a document give the radians the
// host would compute itself.
constexpr double kPi = 3.14159265358979;

// Every parse error ends here as a host error of kind kErrHostInvalidArg whose message starts with
// "Invalid document: ". It never returns, so wcsReference and planeReference can end with it
// without a return value.
[[noreturn]] void bad(const std::string &what) {
    raiseHostError(kErrHostInvalidArg, "Invalid document: " + what);
}

// An absent field and a value that is not an object both give null, so callers leave the default
// in place and raise no error.
const Json *field(const Json &j, const char *name) {
    return j.is_object() && j.contains(name) ? &j.at(name) : nullptr;
}

// Accepts integers as well as fractional numbers.
double number(const Json &j, const std::string &where) {
    if (!j.is_number())
        bad(where + " is not a number");
    return j.get<double>();
}

// Rejects any number that is not stored as an integer, then any integer outside int32_t. For
// example, 3000000000 fails the range check, while -5 passes.
int32_t whole(const Json &j, const std::string &where) {
    if (!j.is_number_integer())
        bad(where + " is not a whole number");
    const auto n = j.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX)
        bad(where + " is out of range");
    return static_cast<int32_t>(n);
}

std::string text(const Json &j, const std::string &where) {
    if (!j.is_string())
        bad(where + " is not a text");
    return j.get<std::string>();
}

bool flag(const Json &j, const std::string &where) {
    if (!j.is_boolean())
        bad(where + " is not true or false");
    return j.get<bool>();
}

// Needs exactly three numbers. A bad element reports the whole list's location, without its index.
void triple(const Json &j, const std::string &where, double &x, double &y, double &z) {
    if (!j.is_array() || j.size() != 3)
        bad(where + " is not a list [x, y, z]");
    x = number(j[0], where);
    y = number(j[1], where);
    z = number(j[2], where);
}

Json tripleJson(double x, double y, double z) {
    return Json::array({x, y, z});
}

// Fields that are left out keep the defaults of WorkCoordinateData: standard number 54, rotate
// type 1, zero shifts and the default frame. A missing key stays 0 and is replaced by
// workCoordinatesFromJson.
WorkCoordinateData wcsFromJson(const Json &j, const std::string &at) {
    if (!j.is_object())
        bad(at + " is not an object");
    WorkCoordinateData w;
    korven::WcsFrame &m = w.matrix;
    if (auto *v = field(j, "key"))
        w.key = whole(*v, at + ".key");
    if (auto *v = field(j, "name"))
        w.name = text(*v, at + ".name");
    if (auto *v = field(j, "origin"))
        triple(*v, at + ".origin", m.originX, m.originY, m.originZ);
    if (auto *v = field(j, "x"))
        triple(*v, at + ".x", m.xAxisX, m.xAxisY, m.xAxisZ);
    if (auto *v = field(j, "y"))
        triple(*v, at + ".y", m.yAxisX, m.yAxisY, m.yAxisZ);
    if (auto *v = field(j, "z"))
        triple(*v, at + ".z", m.zAxisX, m.zAxisY, m.zAxisZ);
    if (auto *v = field(j, "shift"))
        triple(*v, at + ".shift", w.shiftX, w.shiftY, w.shiftZ);
    if (auto *v = field(j, "standardNumber"))
        w.standardNumber = whole(*v, at + ".standardNumber");
    if (auto *v = field(j, "additionalNumber"))
        w.additionalNumber = whole(*v, at + ".additionalNumber");
    if (auto *v = field(j, "rotaryClearance"))
        w.rotaryClearance = number(*v, at + ".rotaryClearance");
    if (auto *v = field(j, "rotateType"))
        w.rotateType = whole(*v, at + ".rotateType");
    if (auto *v = field(j, "auxiliaryValue"))
        w.auxiliaryValue = number(*v, at + ".auxiliaryValue");
    return w;
}

// Key, name, frame and the numbered settings are always written. Shift and auxiliary value are
// written only when nonzero, because reading their absence gives zero again.
Json wcsToJson(const WorkCoordinateData &w) {
    const korven::WcsFrame &m = w.matrix;
    Json j = Json{{"key", w.key},
                  {"name", w.name},
                  {"origin", tripleJson(m.originX, m.originY, m.originZ)},
                  {"x", tripleJson(m.xAxisX, m.xAxisY, m.xAxisZ)},
                  {"y", tripleJson(m.yAxisX, m.yAxisY, m.yAxisZ)},
                  {"z", tripleJson(m.zAxisX, m.zAxisY, m.zAxisZ)}};
    if (w.shiftX != 0 || w.shiftY != 0 || w.shiftZ != 0)
        j["shift"] = tripleJson(w.shiftX, w.shiftY, w.shiftZ);
    j["standardNumber"] = w.standardNumber;
    j["additionalNumber"] = w.additionalNumber;
    j["rotaryClearance"] = w.rotaryClearance;
    j["rotateType"] = w.rotateType;
    if (w.auxiliaryValue != 0)
        j["auxiliaryValue"] = w.auxiliaryValue;
    return j;
}

// A reference to a system: its key, or its name (the first system of that name).
int32_t wcsReference(const Json &j, const DocumentData &d, const std::string &at) {
    // A name resolves to the first system in document order that carries it. A number must equal a
    // key already in the list, and that list holds the keys as they stand after
    // workCoordinatesFromJson has renumbered them.
    if (j.is_string()) {
        for (const auto &w : d.workCoordinates)
            if (w.name == j.get<std::string>())
                return w.key;
        bad(at + " names no work coordinate system");
    }
    const int32_t key = whole(j, at);
    for (const auto &w : d.workCoordinates)
        if (w.key == key)
            return key;
    bad(at + " is the key of no work coordinate system");
}

// A reference to a plane: its key, or its name.
int32_t planeReference(const Json &j, const DocumentData &d, const std::string &at) {
    // A string is compared with plane names and anything else with plane keys. whole runs on each
    // comparison, so a non-integer reference fails at the first plane; with no planes at all it
    // fails with the "no work plane" message.
    for (const auto &p : d.workPlanes)
        if (j.is_string() ? p.name == j.get<std::string>() : p.key == whole(j, at))
            return p.key;
    bad(at + " is no work plane of the document");
}

// Fields that are left out keep what the setup already holds. Spindle orientations are appended to
// the list, and each one must be an int32_t integer before it is narrowed to int16_t.
void setupFromJson(const Json &j, SetupWcsData &s, const std::string &at) {
    if (auto *v = field(j, "mst10"))
        s.mst10 = text(*v, at + ".mst10");
    if (auto *v = field(j, "rotaryClearance"))
        s.rotaryClearance = number(*v, at + ".rotaryClearance");
    if (auto *v = field(j, "partLength"))
        s.partLength = number(*v, at + ".partLength");
    if (auto *v = field(j, "spindles")) {
        if (!v->is_array())
            bad(at + ".spindles is not a list");
        for (const auto &o : *v)
            s.spindles.push_back(static_cast<int16_t>(whole(o, at + ".spindles[]")));
    }
}

// Writes only the fields that differ from their defaults, which mirrors setupFromJson.
void setupToJson(const SetupWcsData &s, Json &j) {
    if (!s.mst10.empty())
        j["mst10"] = s.mst10;
    if (s.rotaryClearance != 0)
        j["rotaryClearance"] = s.rotaryClearance;
    if (s.partLength != 0)
        j["partLength"] = s.partLength;
    if (!s.spindles.empty())
        j["spindles"] = s.spindles;
}

// True when any field differs from its default. The writer uses this to decide whether a mill or
// lathe entry, and the machineSetup object itself, appear at all.
bool setupHasData(const SetupWcsData &s) {
    return !s.mst10.empty() || s.rotaryClearance != 0 || s.partLength != 0 || !s.spindles.empty();
}

// A feature set never holds itself, directly or through other sets: the host's sets form a tree.
void rejectFeatureSetCycles(const DocumentData &d) {
    // Only drawn objects that have members count as sets. The map is ordered by key, which makes
    // the walk and the reported set the same on every run.
    std::map<int32_t, const std::vector<int32_t> *> members;
    for (const auto &g : d.graphics)
        if (!g.wcs.members.empty())
            members[g.key] = &g.wcs.members;
    // Open marks a set on the current path and Done marks one whose members have all been
    // explored. Meeting an Open member is a cycle. Meeting a Done member again is not rejected, so
    // a set reached through two parents passes and only true cycles fail.
    enum class Mark { Open, Done };
    std::map<int32_t, Mark> marks;
    for (const auto &[start, unused] : members) {
        (void)unused;
        if (marks.count(start))
            continue;
        // Depth first without recursion: each frame is a set and the next member to visit.
        std::vector<std::pair<int32_t, std::size_t>> stack{{start, 0}};
        marks[start] = Mark::Open;
        while (!stack.empty()) {
            // The binding is a reference, so next++ advances the top frame in place. It is not
            // used after emplace_back, which may move the stack.
            auto &[key, next] = stack.back();
            // Keys that have no member list, such as plain features or unknown keys, finish at
            // once. Example: set 10 holds 20 and set 20 holds 10. Start 10 (Open), push 20 (Open);
            // 20's member 10 is still Open, so the call raises "feature set 10 holds itself".
            const auto *list = members.count(key) ? members.at(key) : nullptr;
            if (!list || next >= list->size()) {
                marks[key] = Mark::Done;
                stack.pop_back();
                continue;
            }
            const int32_t member = (*list)[next++];
            auto seen = marks.find(member);
            if (seen != marks.end()) {
                if (seen->second == Mark::Open)
                    bad("feature set " + std::to_string(member) + " holds itself");
                continue;
            }
            marks[member] = Mark::Open;
            stack.emplace_back(member, 0);
        }
    }
}

} // namespace

// This function parses the workCoordinates section, so any copy of it kept among otherSections is
// dropped. Operations, graphics and planes must already be loaded, because their keys and
// positions are used here.
void workCoordinatesFromJson(const Json &j, DocumentData &d) {
    d.otherSections.erase("workCoordinates");
    // A system may not share a key with an operation, drawn object or plane.
    std::set<int32_t> used;
    for (const auto &o : d.operations)
        used.insert(o.key);
    for (const auto &g : d.graphics)
        used.insert(g.key);
    for (const auto &p : d.workPlanes)
        used.insert(p.key);
    if (auto *list = field(j, "workCoordinates")) {
        if (!list->is_array())
            bad("workCoordinates is not a list");
        for (std::size_t i = 0; i < list->size(); ++i) {
            WorkCoordinateData w =
                wcsFromJson((*list)[i], "workCoordinates[" + std::to_string(i) + "]");
            // lastKey covers every key that was read before newKey is called for any of them.
            d.lastKey = std::max(d.lastKey, w.key);
            d.workCoordinates.push_back(std::move(w));
        }
        // Keys that are missing or taken get a new one.
        for (auto &w : d.workCoordinates) {
            // Earlier systems win a shared key, because each accepted key goes into used. Example:
            // an operation has key 3, and systems have keys 3, 5, 5 and 0. The first 5 is kept,
            // while 3, the second 5 and 0 get new keys.
            if (w.key <= 0 || used.count(w.key))
                w.key = d.newKey();
            used.insert(w.key);
        }
    }
    // Plane entries are matched to the document's planes by position. Entries beyond the shorter
    // of the two lists are ignored; the same holds for operations and graphics below.
    if (auto *planes = field(j, "workPlanes"))
        for (std::size_t i = 0; i < planes->size() && i < d.workPlanes.size(); ++i) {
            if (auto *v = field((*planes)[i], "visible"))
                d.workPlanes[i].visible = flag(*v, "workPlanes[].visible");
            if (auto *v = field((*planes)[i], "planeFlag"))
                d.workPlanes[i].planeFlag = flag(*v, "workPlanes[].planeFlag");
        }
    if (auto *ops = field(j, "operations"))
        for (std::size_t i = 0; i < ops->size() && i < d.operations.size(); ++i) {
            const Json &o = (*ops)[i];
            const std::string at = "operations[" + std::to_string(i) + "]";
            OperationData &op = d.operations[i];
            // Only the operation type is read from the technology object; its other fields are
            // left to the rest of the reader.
            if (auto *t = field(o, "technology"))
                if (auto *v = field(*t, "operationType"))
                    op.technology.operationType = whole(*v, at + ".technology.operationType");
            if (auto *v = field(o, "workCoordinate"))
                op.wcs.workCoordinate = wcsReference(*v, d, at + ".workCoordinate");
            if (auto *v = field(o, "suppressed"))
                op.wcs.suppressed = flag(*v, at + ".suppressed");
            if (auto *v = field(o, "axes")) {
                if (!v->is_object())
                    bad(at + ".axes is not an object of axis values");
                // Each member of the axes object becomes an axis name with its value, appended to
                // whatever the operation already holds.
                for (auto it = v->begin(); it != v->end(); ++it)
                    op.wcs.axes.emplace_back(it.key(), number(it.value(), at + ".axes"));
            }
            if (auto *v = field(o, "rotaryAxes")) {
                if (!v->is_array() || v->size() > 2)
                    bad(at + ".rotaryAxes is not a list of at most two names");
                for (const auto &name : *v)
                    op.wcs.rotaryAxes.push_back(text(name, at + ".rotaryAxes[]"));
            }
            // Degrees in the document, radians for the host.
            if (auto *v = field(o, "rotaryAngles")) {
                if (!v->is_array() || v->size() > 2)
                    bad(at + ".rotaryAngles is not a list of at most two angles");
                if (v->size() > 0)
                    op.wcs.rotaryAngle1 = number((*v)[0], at + ".rotaryAngles") * kPi / 180;
                if (v->size() > 1)
                    op.wcs.rotaryAngle2 = number((*v)[1], at + ".rotaryAngles") * kPi / 180;
            }
        }
    if (auto *graphics = field(j, "graphics"))
        for (std::size_t i = 0; i < graphics->size() && i < d.graphics.size(); ++i) {
            const Json &g = (*graphics)[i];
            const std::string at = "graphics[" + std::to_string(i) + "]";
            FeatureWcsData &f = d.graphics[i].wcs;
            // Plane and system references resolve against lists that are already complete, which
            // is why systems are read before operations and graphics.
            if (auto *v = field(g, "workPlane"))
                f.workPlane = planeReference(*v, d, at + ".workPlane");
            if (auto *v = field(g, "workCoordinate"))
                f.workCoordinate = wcsReference(*v, d, at + ".workCoordinate");
            if (auto *v = field(g, "featureType"))
                f.featureType = whole(*v, at + ".featureType");
            // Member keys are stored as given; whether they name features is not checked here.
            if (auto *v = field(g, "members")) {
                if (!v->is_array())
                    bad(at + ".members is not a list of keys");
                for (const auto &k : *v)
                    f.members.push_back(whole(k, at + ".members[]"));
            }
            if (auto *v = field(g, "dictatesMembers"))
                f.dictatesMembers = flag(*v, at + ".dictatesMembers");
        }
    // Runs only after every drawn object's members are in, because a set can name sets that appear
    // later in the list.
    rejectFeatureSetCycles(d);
    if (auto *m = field(j, "machineSetup")) {
        if (auto *mill = field(*m, "mill"))
            setupFromJson(*mill, d.millSetup.wcs, "machineSetup.mill");
        if (auto *lathe = field(*m, "lathe"))
            setupFromJson(*lathe, d.latheSetup.wcs, "machineSetup.lathe");
    }
}

// Adds fields to a JSON document that already holds the rest. Entries are matched to operations,
// graphics and planes by position, and only entries that exist in j are touched. Each field is
// written only when it differs from what the reader assumes when the field is absent.
void workCoordinatesToJson(const DocumentData &d, Json &j) {
    if (j.contains("operations"))
        for (std::size_t i = 0; i < d.operations.size() && i < j["operations"].size(); ++i) {
            const OperationData &op = d.operations[i];
            Json &o = j["operations"][i];
            if (op.technology.operationType)
                o["technology"]["operationType"] = op.technology.operationType;
            if (op.wcs.workCoordinate)
                o["workCoordinate"] = op.wcs.workCoordinate;
            if (op.wcs.suppressed)
                o["suppressed"] = true;
            if (!op.wcs.axes.empty()) {
                Json axes = Json::object();
                for (const auto &a : op.wcs.axes)
                    axes[a.first] = a.second;
                o["axes"] = std::move(axes);
            }
            if (!op.wcs.rotaryAxes.empty()) {
                // Angles are written only together with rotary axes, always as two entries,
                // converted back to degrees with the same kPi.
                o["rotaryAxes"] = op.wcs.rotaryAxes;
                o["rotaryAngles"] =
                    Json::array({op.wcs.rotaryAngle1 * 180 / kPi, op.wcs.rotaryAngle2 * 180 / kPi});
            }
        }
    if (j.contains("graphics"))
        for (std::size_t i = 0; i < d.graphics.size() && i < j["graphics"].size(); ++i) {
            const FeatureWcsData &f = d.graphics[i].wcs;
            Json &g = j["graphics"][i];
            if (f.workPlane)
                g["workPlane"] = f.workPlane;
            if (f.workCoordinate)
                g["workCoordinate"] = f.workCoordinate;
            if (f.featureType)
                g["featureType"] = f.featureType;
            if (!f.members.empty())
                g["members"] = f.members;
            if (f.dictatesMembers)
                g["dictatesMembers"] = true;
        }
    if (j.contains("workPlanes"))
        for (std::size_t i = 0; i < d.workPlanes.size() && i < j["workPlanes"].size(); ++i) {
            // visible and planeFlag are written only when false.
            if (!d.workPlanes[i].visible)
                j["workPlanes"][i]["visible"] = false;
            if (!d.workPlanes[i].planeFlag)
                j["workPlanes"][i]["planeFlag"] = false;
        }
    if (setupHasData(d.millSetup.wcs) || setupHasData(d.latheSetup.wcs)) {
        Json &m = j["machineSetup"];
        // The machine type is added only when the rest of the writer has not already set it.
        if (!m.contains("type"))
            m["type"] = d.machineSetupType;
        if (setupHasData(d.millSetup.wcs))
            setupToJson(d.millSetup.wcs, m["mill"]);
        if (setupHasData(d.latheSetup.wcs))
            setupToJson(d.latheSetup.wcs, m["lathe"]);
    }
    // When present, the list replaces any workCoordinates entry that j may hold. When no systems
    // exist, nothing is written.
    if (!d.workCoordinates.empty()) {
        Json list = Json::array();
        for (const auto &w : d.workCoordinates)
            list.push_back(wcsToJson(w));
        j["workCoordinates"] = std::move(list);
    }
}

} // namespace hostsim
