// The simulation section of the document format:
//   "simulation": {"solidColor", "stockColor", "targetColor", "displayMode",
//                  "parts": [{"key", "name", "kind", "block": {"corner1", "corner2"}
//                             | "cylinder": {"end1", "end2", "radius", "innerSize"}
//                             | "extrusion": {"profile": chain, "length", "bottom",
//                                             "source", "offset", "offsetSide"}
//                             | "solid": key of a drawn solid,
//                             "linked": key of a part, "color", "displayMode",
//                             "transparent", "tolerance", "revolutionAxis": [start, end],
//                             "stlFile"}]}
#include "host_sim/doc_geometry.h"
#include "host_sim/simulation_parts.h"
#include "korven/constants.h"

#include <map>

namespace hostsim {

namespace {

// Never returns: it raises a host invalid-argument error whose message starts with "Invalid
// document: ". Callers can therefore use it as the last step of a branch.
[[noreturn]] void bad(const std::string &what) {
    raiseHostError(kErrHostInvalidArg, "Invalid document: " + what);
}

// Writes a point as the array [x, y, z], the form that xyzFromJson reads back.
Json xyz(Xyz p) {
    return Json::array({p.x, p.y, p.z});
}

// The member is required, and a missing one raises an error. The where text builds the path shown
// in messages, such as "simulation.parts[2].block has no corner1".
Xyz xyzOf(const Json &j, const char *name, const std::string &where) {
    if (!j.contains(name))
        bad(where + " has no " + name);
    return xyzFromJson(j.at(name), where + "." + name);
}

// A missing member gives the fallback, but a member of the wrong JSON type raises an error rather
// than falling back. For every numeric T only is_number is checked, so a fractional value passes
// the check for an integer field.
template <class T> T field(const Json &j, const char *name, T fallback, const std::string &where) {
    if (!j.contains(name))
        return fallback;
    const Json &v = j.at(name);
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean())
            bad(where + "." + name + " is not true or false");
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string())
            bad(where + "." + name + " is not a text");
    } else if (!v.is_number()) {
        bad(where + "." + name + " is not a number");
    }
    return v.get<T>();
}

// Each chain element becomes an object with a single member: "arc" holding centre, start, end and
// normal, or "line" holding an array of its two end points.
Json profileToJson(const std::vector<ChainElement> &chain) {
    Json list = Json::array();
    for (const auto &e : chain)
        list.push_back(e.arc ? Json{{"arc", Json{{"center", xyz(e.center)},
                                                 {"start", xyz(e.start)},
                                                 {"end", xyz(e.end)},
                                                 {"normal", xyz(e.normal)}}}}
                             : Json{{"line", Json::array({xyz(e.start), xyz(e.end)})}});
    return list;
}

// Reads the form written by profileToJson back into a chain, in order. An empty list gives an
// empty chain.
std::vector<ChainElement> profileFromJson(const Json &list, const std::string &where) {
    if (!list.is_array())
        bad(where + " is not a list");
    std::vector<ChainElement> chain;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const Json &e = list[i];
        // A line must be an array of exactly two points. Anything else that is not an arc object
        // falls through to the error below.
        if (e.contains("line") && e.at("line").is_array() && e.at("line").size() == 2) {
            // Wraps the two points as members "a" and "b" so xyzOf can read them and report a bad
            // point under the element's path.
            const Json pair{{"a", e.at("line")[0]}, {"b", e.at("line")[1]}};
            chain.push_back(segment(xyzOf(pair, "a", at), xyzOf(pair, "b", at)));
        } else if (e.contains("arc") && e.at("arc").is_object()) {
            const Json &a = e.at("arc");
            chain.push_back(arc(xyzOf(a, "center", at), xyzOf(a, "start", at), xyzOf(a, "end", at),
                                a.contains("normal") ? xyzOf(a, "normal", at) : Xyz{0, 0, 1}));
        } else {
            bad(at + " is neither a line nor an arc");
        }
    }
    return chain;
}

} // namespace

// The four top-level fields are always written. Each part gets key, name and kind, one geometry
// member chosen by stock type, and then its display fields.
Json simulationToJson(const DocumentData &d) {
    const SimulationData &s = d.simulation;
    Json j = Json{{"solidColor", s.solidColor},
                  {"stockColor", s.stockColor},
                  {"targetColor", s.targetColor},
                  {"displayMode", s.displayMode}};
    // "enabled" is written only when false. On reading, an absent member keeps whatever value the
    // document already had.
    if (!s.enabled)
        j["enabled"] = false;
    Json parts = Json::array();
    for (const auto &p : s.parts) {
        Json o = Json{{"key", p.key}, {"name", p.name}, {"kind", p.kind}};
        // Block, cylinder and extrusion carry their own geometry. Any other stock type is written
        // as the key of a drawn solid.
        switch (p.stockType) {
        case korven::krvSimStockTypeBlock:
            o["block"] = Json{{"corner1", xyz(p.point1)}, {"corner2", xyz(p.point2)}};
            break;
        case korven::krvSimStockTypeCylinder:
            o["cylinder"] =
                Json{{"end1", xyz(p.point1)}, {"end2", xyz(p.point2)}, {"radius", p.radius}};
            // Written only when nonzero. The reader defaults it to 0, so leaving it out does not
            // change the value.
            if (p.innerSize != 0)
                o["cylinder"]["innerSize"] = p.innerSize;
            break;
        case korven::krvSimStockTypeExtrusion:
            o["extrusion"] = Json{
                {"profile", profileToJson(p.profile)}, {"length", p.length}, {"bottom", p.bottom}};
            // The source key is written only when nonzero, matching the reader's default of 0.
            if (p.source)
                o["extrusion"]["source"] = p.source;
            // The two offset values are written together whenever either is nonzero, because the
            // reader defaults both to 0.
            if (p.offset != 0 || p.offsetSide != 0) {
                o["extrusion"]["offset"] = p.offset;
                o["extrusion"]["offsetSide"] = p.offsetSide;
            }
            break;
        default:
            o["solid"] = p.solid;
            break;
        }
        // A link of 0 means no link and is left out. The reader maps a missing link back to 0.
        if (p.linked)
            o["linked"] = p.linked;
        o["color"] = p.color;
        o["displayMode"] = p.displayMode;
        o["transparent"] = p.transparent;
        o["tolerance"] = p.tolerance;
        if (p.revolutionAxis)
            o["revolutionAxis"] =
                Json::array({xyz(p.revolutionAxis->first), xyz(p.revolutionAxis->second)});
        if (!p.stlFile.empty())
            o["stlFile"] = p.stlFile;
        if (p.spindle)
            o["spindle"] = p.spindle;
        parts.push_back(std::move(o));
    }
    j["parts"] = std::move(parts);
    return j;
}

// Any entry kept under "simulation" in otherSections is removed first, even when the section is
// absent. With no section, d.simulation is left as it is. Top-level fields fall back to their
// current values.
void simulationFromJson(const Json &j, DocumentData &d) {
    d.otherSections.erase("simulation");
    if (!j.contains("simulation"))
        return;
    const Json &s = j.at("simulation");
    if (!s.is_object())
        bad("simulation is not an object");
    SimulationData &sim = d.simulation;
    sim.solidColor = field<int32_t>(s, "solidColor", sim.solidColor, "simulation");
    sim.stockColor = field<int32_t>(s, "stockColor", sim.stockColor, "simulation");
    sim.targetColor = field<int32_t>(s, "targetColor", sim.targetColor, "simulation");
    sim.displayMode = field<int32_t>(s, "displayMode", sim.displayMode, "simulation");
    sim.enabled = field<bool>(s, "enabled", sim.enabled, "simulation");
    // Without a parts list, the existing parts stay untouched.
    if (!s.contains("parts"))
        return;
    if (!s.at("parts").is_array())
        bad("simulation.parts is not a list");
    // Parts get keys of their own; links given by the saved keys are carried over.
    std::map<int32_t, int32_t> newKeys;
    // Holds one saved link per part, in list order, so entry i belongs to d.simulation.parts[i] in
    // the pass below.
    std::vector<int32_t> savedLinks;
    for (std::size_t i = 0; i < s.at("parts").size(); ++i) {
        const Json &o = s.at("parts")[i];
        const std::string at = "simulation.parts[" + std::to_string(i) + "]";
        if (!o.is_object())
            bad(at + " is not an object");
        const std::string name = field<std::string>(o, "name", "", at);
        // A part with no kind is treated as stock.
        const int32_t kind = field<int32_t>(o, "kind", korven::krvSimPartTypeStock, at);
        int32_t key = 0;
        // The geometry is chosen by the first member present, in the order block, cylinder,
        // extrusion. A part with none of them becomes a solid part, whose key is 0 when "solid" is
        // missing.
        if (o.contains("block")) {
            const Json &b = o.at("block");
            key = addBlockPart(d, name, kind, xyzOf(b, "corner1", at + ".block"),
                               xyzOf(b, "corner2", at + ".block"));
        } else if (o.contains("cylinder")) {
            const Json &c = o.at("cylinder");
            const double r = field<double>(c, "radius", 0, at + ".cylinder");
            // The negated test rejects zero, negative values and NaN alike.
            if (!(r > 0))
                bad(at + ".cylinder.radius is not positive");
            key = addCylinderPart(d, name, kind, xyzOf(c, "end1", at + ".cylinder"),
                                  xyzOf(c, "end2", at + ".cylinder"), r);
            // The add call takes no inner size, so it is set afterwards on the part just appended.
            d.simulation.parts.back().innerSize =
                field<double>(c, "innerSize", 0, at + ".cylinder");
        } else if (o.contains("extrusion")) {
            const Json &e = o.at("extrusion");
            if (!e.contains("profile"))
                bad(at + ".extrusion has no profile");
            key = addExtrudedPart(d, name, kind,
                                  profileFromJson(e.at("profile"), at + ".extrusion.profile"),
                                  field<double>(e, "length", 0, at + ".extrusion"),
                                  field<double>(e, "bottom", 0, at + ".extrusion"),
                                  field<int32_t>(e, "source", 0, at + ".extrusion"));
            // Offset and side are also set after the add call, on the part it appended.
            SimulationPartData &x = d.simulation.parts.back();
            x.offset = field<double>(e, "offset", 0, at + ".extrusion");
            x.offsetSide = field<int32_t>(e, "offsetSide", 0, at + ".extrusion");
        } else {
            key = addSolidPart(d, name, kind, field<int32_t>(o, "solid", 0, at));
        }
        newKeys[field<int32_t>(o, "key", 0, at)] = key;
        savedLinks.push_back(field<int32_t>(o, "linked", 0, at));
        // The display fields fall back to the values the add call gave the part. stlFile and
        // spindle instead reset to empty and 0 when absent.
        SimulationPartData &p = d.simulation.parts.back();
        p.color = field<int32_t>(o, "color", p.color, at);
        p.displayMode = field<int32_t>(o, "displayMode", p.displayMode, at);
        p.transparent = field<bool>(o, "transparent", p.transparent, at);
        p.tolerance = field<double>(o, "tolerance", p.tolerance, at);
        p.stlFile = field<std::string>(o, "stlFile", "", at);
        p.spindle = field<int32_t>(o, "spindle", 0, at);
        if (o.contains("revolutionAxis")) {
            const Json &a = o.at("revolutionAxis");
            // Must be an array of exactly two points: a start and an end.
            if (!a.is_array() || a.size() != 2)
                bad(at + ".revolutionAxis is not a pair of points");
            p.revolutionAxis = std::pair{xyzFromJson(a[0], at + ".revolutionAxis[0]"),
                                         xyzFromJson(a[1], at + ".revolutionAxis[1]")};
        }
    }
    // Runs after every part exists, so a link may name a part listed later. For example, saved
    // keys 7 and 9 given new keys 1 and 2, with the first part linked to 9, gives parts[0].linked
    // = 2. A link of 0, or to a key no part had, becomes 0.
    for (std::size_t i = 0; i < savedLinks.size(); ++i) {
        auto it = newKeys.find(savedLinks[i]);
        d.simulation.parts[i].linked = savedLinks[i] && it != newKeys.end() ? it->second : 0;
    }
}

} // namespace hostsim
