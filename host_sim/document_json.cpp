/*
 * Converts the host document between JSON text and DocumentData in both directions.
 * documentFromJson first screens the raw text for bad UTF-8 and deep nesting, then parses it. It
 * reads each known section through small field readers that refuse wrong types with a path such as
 * operations[2].technology, and hands the other sections to readers in other files. After reading,
 * keys are made unique across operations, drawn objects, layers, work planes and selection sets,
 * drawn objects' layer names become layer keys, and properties get ids from d.newKey().
 * documentToJson writes the same sections back, leaves out values that loading would assume
 * anyway, and copies unread sections through.
 */
#include "host_sim/document_data.h"
#include "host_sim/model_features.h"

#include "host_sim/doc_geometry.h"
#include "host_sim/host_core.h"
#include "host_sim/lathe_stock.h"
#include "host_sim/machine_model.h"
#include "host_sim/simulation_parts.h"
#include "host_sim/solid_model.h"
#include "host_sim/technology.h"
#include "host_sim/work_coordinates.h"
#include "korven/constants.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace hostsim {

// Scans in list order, so when two parameters share a number the first one wins; returns nullptr
// when none matches. The pointer points into parameters.
const TechParameter *TechnologyData::find(int32_t number) const {
    for (const auto &p : parameters)
        if (p.number == number)
            return &p;
    return nullptr;
}

// Keys of zero or below never name an operation, so they give nullptr without a lookup; a positive
// key that is absent is left to operations.find.
OperationData *DocumentData::findOperation(int32_t key) {
    return key > 0 ? operations.find(key) : nullptr; // keys count from 1
}

// Hands out keys by raising lastKey in place. At INT32_MAX it raises a host error instead of
// wrapping to a negative key, so the counter is unchanged on failure. Example: lastKey 41 returns
// 42 and leaves lastKey at 42.
int32_t nextKey(int32_t &lastKey) {
    if (lastKey == INT32_MAX)
        raiseHostError(kErrHostFail, "The document has no free key left (its highest key is " +
                                         std::to_string(INT32_MAX) + ")");
    return ++lastKey;
}

// Cuts a UTF-8 text after its first n code points without splitting one: each step moves past one
// byte and then past every continuation byte (10xxxxxx). Example: "héllo" with n = 2 takes h, then
// both bytes of é, and returns the first three bytes, "hé". n = 0 or an empty text gives an empty
// result; an n past the end gives the whole text.
std::string firstCharacters(const std::string &utf8, std::size_t n) {
    std::size_t end = 0;
    for (std::size_t count = 0; end < utf8.size() && count < n; ++count) {
        ++end;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            ++end;
    }
    return utf8.substr(0, end);
}

// The key comes from newKey before the operation is stored. The returned key is read back from the
// stored copy because op has been moved from.
int32_t DocumentData::addOperation(std::string name, TechnologyData technology, int32_t feature) {
    OperationData op;
    op.key = newKey();
    op.name = std::move(name);
    op.technology = std::move(technology);
    op.feature = feature;
    operations.push_back(std::move(op));
    return operations.back().key;
}

namespace {

// Every refusal by the reader goes through here, so all its messages start with "Invalid document:
// " and carry kErrHostInvalidArg; it never returns.
[[noreturn]] void badDocument(const std::string &what) {
    raiseHostError(kErrHostInvalidArg, "Invalid document: " + what);
}

// Deeper than any document of this host nests; a file nested deeper is refused before it is
// parsed, so that no copy, scan or save of it can exhaust the stack.
constexpr int kMaxNesting = 256;

// Refuses a text that is not UTF-8 or nests too deep, naming the line.
void checkText(const std::string &text) {
    // Scans the raw bytes once, before the JSON parser sees them. Multi-byte sequences are
    // validated here, and brackets are counted only outside strings, so that a name such as "[[["
    // adds nothing to the depth.
    int line = 1, depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // The lead byte gives the length: 110xxxxx two bytes, 1110xxxx three, 11110xxx four; a
            // lone continuation byte or 0xF8 and above gives 0 and fails. Example: C0 80 decodes
            // to 0, below least[2] = 0x80, so this overlong form is refused; ED A0 80 decodes to
            // 0xD800, a surrogate, and is refused too.
            std::size_t len = (c & 0xE0) == 0xC0   ? 2
                              : (c & 0xF0) == 0xE0 ? 3
                              : (c & 0xF8) == 0xF0 ? 4
                                                   : 0;
            uint32_t cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
            bool ok = len != 0 && i + len <= text.size();
            for (std::size_t k = 1; ok && k < len; ++k) {
                const auto cc = static_cast<unsigned char>(text[i + k]);
                ok = (cc & 0xC0) == 0x80;
                cp = cp << 6 | (cc & 0x3F);
            }
            // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8 either.
            static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            if (!ok || cp < least[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
                badDocument("the file is not UTF-8 text (line " + std::to_string(line) + ")");
            // Skips the continuation bytes just checked; the loop's own increment moves past the
            // last one. A multi-byte character holds no newline, quote or bracket, so the skip
            // loses no count.
            i += len - 1;
            continue;
        }
        if (c == '\n')
            ++line;
        // A backslash skips the byte after it, so an escaped quote does not end the string.
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting)
                badDocument("lists and objects nest deeper than " + std::to_string(kMaxNesting) +
                            " levels (line " + std::to_string(line) + ")");
        } else if (c == ']' || c == '}') {
            // Depth is checked only on opening. Closing brackets just lower it, and the parser
            // later refuses text whose brackets do not balance.
            --depth;
        }
    }
}

// The library's message without its tag ("[json.exception.parse_error.101] ").
std::string untagged(const nlohmann::json::exception &e) {
    // Strips everything through the first "] " when the message starts with '['. A message that
    // does not start with '[' or has no "] " is returned whole.
    std::string m = e.what();
    if (!m.empty() && m.front() == '[') {
        if (auto end = m.find("] "); end != std::string::npos)
            m.erase(0, end + 2);
    }
    return m;
}

// A missing field gives fallback, but a present one must be a JSON integer that fits int32_t. Both
// 2.0 and null are refused as not whole, and 3000000000 as out of range. The message path joins
// where and name, e.g. operations[0].key.
int32_t intField(const Json &j, const char *name, int32_t fallback, const std::string &where) {
    if (!j.contains(name))
        return fallback;
    const Json &v = j.at(name);
    if (!v.is_number_integer())
        badDocument(where + "." + name + " is not a whole number");
    auto n = v.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX)
        badDocument(where + "." + name + " is out of range");
    return static_cast<int32_t>(n);
}

// A missing field gives an empty text, which the property reader treats as no name. Any present
// value that is not a string, null included, is refused.
std::string textField(const Json &j, const char *name, const std::string &where) {
    if (!j.contains(name))
        return {};
    if (!j.at(name).is_string())
        badDocument(where + "." + name + " is not a text");
    return j.at(name).get<std::string>();
}

// A missing field reads as false, and a present one must be a JSON Boolean, so 0, 1 or "true" are
// refused. Callers that want true as the default test contains first, as layers and properties do
// with visible.
bool boolField(const Json &j, const char *name, const std::string &where) {
    if (!j.contains(name))
        return false;
    if (!j.at(name).is_boolean())
        badDocument(where + "." + name + " is not true or false");
    return j.at(name).get<bool>();
}

// The highest "key" anywhere in the sections this host keeps unread, so new keys stay unique.
int32_t highestKey(const Json &j) {
    // Walks objects and lists recursively. Numbers under other names are ignored, and a key or
    // handle that is not an integer is searched like any other value. The result is never below 0,
    // and a value above INT32_MAX counts as INT32_MAX, so narrowing back to int32_t is exact.
    int32_t best = 0;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if ((it.key() == "key" || it.key() == "handle") && it.value().is_number_integer())
                best = std::max<int64_t>(best,
                                         std::min<int64_t>(it.value().get<int64_t>(), INT32_MAX));
            else
                best = std::max(best, highestKey(it.value()));
        }
    } else if (j.is_array()) {
        for (const auto &e : j)
            best = std::max(best, highestKey(e));
    }
    return best;
}

// Only type and parameters are read here. type defaults to 0, and a missing parameters list leaves
// the technology with none. Each parameter goes through parameterFromJson with its own path, e.g.
// operations[1].technology.parameters[3].
TechnologyData technologyFromJson(const Json &j, const std::string &where) {
    TechnologyData t;
    if (!j.is_object())
        badDocument(where + " is not an object");
    t.type = intField(j, "type", 0, where);
    if (!j.contains("parameters"))
        return t;
    const Json &params = j.at("parameters");
    if (!params.is_array())
        badDocument(where + ".parameters is not a list");
    for (std::size_t i = 0; i < params.size(); ++i) {
        const std::string at = where + ".parameters[" + std::to_string(i) + "]";
        TechParameter tp = parameterFromJson(params[i], at);
        t.parameters.push_back(std::move(tp));
    }
    return t;
}

// Always writes three coordinates, so a point read as [x, y] is written back with z = 0.
Json xyzToJson(const Xyz &p) {
    return Json::array({p.x, p.y, p.z});
}

} // namespace

// Makes the file-local reader available to other files without changing what it accepts.
TechnologyData technologyOfJson(const Json &j, const std::string &where) {
    return technologyFromJson(j, where);
}

namespace {

// Integers and floating numbers are both accepted and returned as double; a missing field gives
// fallback.
double realField(const Json &j, const char *name, double fallback, const std::string &where) {
    if (!j.contains(name))
        return fallback;
    if (!j.at(name).is_number())
        badDocument(where + "." + name + " is not a number");
    return j.at(name).get<double>();
}

// A missing field gives fallback. A present one must be a valid point, which xyzFromJson checks
// under the path where.name.
Xyz xyzField(const Json &j, const char *name, Xyz fallback, const std::string &where) {
    return j.contains(name) ? xyzFromJson(j.at(name), where + "." + name) : fallback;
}

const Json &listField(const Json &j, const char *name, const std::string &where) {
    // A missing list reads as this static empty array, so callers can loop over the result without
    // testing and the reference stays valid. A present value that is not a list is refused.
    static const Json empty = Json::array();
    if (!j.contains(name))
        return empty;
    if (!j.at(name).is_array())
        badDocument(where + "." + name + " is not a list");
    return j.at(name);
}

void requireObject(const Json &j, const std::string &where) {
    if (!j.is_object())
        badDocument(where + " is not an object");
}

} // namespace

// Integer and Long both go through asLong, so both are saved as JSON integers. Any other variant
// type, an empty one included, is saved as null, which valueFromJson reads back as an empty
// Variant.
Json valueToJson(const korven::Variant &v) {
    using T = korven::Variant::Type;
    switch (v.type()) {
    case T::Boolean:
        return v.asBool();
    case T::Integer:
    case T::Long:
        return v.asLong();
    case T::Double:
        return v.asDouble();
    case T::String:
        return v.asText();
    default:
        return nullptr;
    }
}

korven::Variant valueFromJson(const Json &j, const std::string &where) {
    if (j.is_boolean())
        return korven::Variant(j.get<bool>());
    // Integers that fit int32_t become Integer variants, and wider ones become doubles. So
    // 3000000000 loads as a Double and is written again as a floating number.
    if (j.is_number_integer()) {
        auto n = j.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX)
            return korven::Variant(static_cast<double>(n));
        return korven::Variant(static_cast<int32_t>(n));
    }
    if (j.is_number())
        return korven::Variant(j.get<double>());
    if (j.is_string())
        return korven::Variant(j.get<std::string>());
    if (j.is_null())
        return korven::Variant();
    badDocument(where + " is neither a number, a text nor a Boolean");
}

// Takes two or three numbers, and a missing z stays 0. Example: [1, 2] gives (1, 2, 0), while [1],
// [1, 2, 3, 4] and [1, "2"] are refused.
Xyz xyzFromJson(const Json &j, const std::string &where) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
        badDocument(where + " is not a point [x, y] or [x, y, z]");
    double c[3] = {0, 0, 0};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            badDocument(where + " holds a coordinate that is not a number");
        c[i] = j[i].get<double>();
    }
    return {c[0], c[1], c[2]};
}

ChainElement elementFromJson(const Json &j, const std::string &where) {
    requireObject(j, where);
    // Tests for line, then arc, then circle, so an object holding several of them is read as the
    // first one found and the others are ignored.
    if (j.contains("line")) {
        const Json &l = j.at("line");
        if (!l.is_array() || l.size() != 2)
            badDocument(where + ".line is not a pair of points");
        return segment(xyzFromJson(l[0], where + ".line[0]"),
                       xyzFromJson(l[1], where + ".line[1]"));
    }
    if (j.contains("arc")) {
        const Json &a = j.at("arc");
        const std::string at = where + ".arc";
        requireObject(a, at);
        // center, start and end must be present, because xyzField would otherwise quietly use the
        // origin; only normal has a default, +Z.
        for (const char *k : {"center", "start", "end"})
            if (!a.contains(k))
                badDocument(at + " has no " + k);
        ChainElement e = arc(xyzField(a, "center", {}, at), xyzField(a, "start", {}, at),
                             xyzField(a, "end", {}, at), xyzField(a, "normal", {0, 0, 1}, at));
        // A given zero normal is refused, since the arc needs a plane; the default +Z always
        // passes.
        if (length(e.normal) < geo::kLengthEps)
            badDocument(at + ".normal is the zero vector");
        // u and v are set only when at least one of them is given, the other defaulting to the X
        // or Y axis. Without either, axisU and axisV stay empty, and elementToJson then writes
        // neither.
        if (a.contains("u") || a.contains("v")) {
            e.axisU = xyzField(a, "u", {1, 0, 0}, at);
            e.axisV = xyzField(a, "v", {0, 1, 0}, at);
            e.angleZero = unit(*e.axisU);
        }
        return e;
    }
    if (j.contains("circle")) {
        const Json &c = j.at("circle");
        const std::string at = where + ".circle";
        requireObject(c, at);
        // A missing radius falls back to 0 and is therefore refused with the same message as a
        // negative one.
        const double r = realField(c, "radius", 0, at);
        if (r <= 0)
            badDocument(at + ".radius is not positive");
        return circle(xyzField(c, "center", {}, at), r, xyzField(c, "normal", {0, 0, 1}, at));
    }
    badDocument(where + " is neither a line, an arc nor a circle");
}

// Writes only the line and arc forms: an element with the arc flag set is written under "arc" with
// center, start, end and normal. The normal is written even when it is the default +Z, and u and v
// are written only as a pair.
Json elementToJson(const ChainElement &e) {
    if (!e.arc)
        return Json{{"line", Json::array({xyzToJson(e.start), xyzToJson(e.end)})}};
    Json a = Json{{"center", xyzToJson(e.center)},
                  {"start", xyzToJson(e.start)},
                  {"end", xyzToJson(e.end)},
                  {"normal", xyzToJson(e.normal)}};
    if (e.axisU && e.axisV) {
        a["u"] = xyzToJson(*e.axisU);
        a["v"] = xyzToJson(*e.axisV);
    }
    return Json{{"arc", std::move(a)}};
}

// list must already be a list, as listField makes sure. Each element's path is where[i], e.g.
// graphics[2].chain[0].
std::vector<ChainElement> chainFromJson(const Json &list, const std::string &where) {
    std::vector<ChainElement> chain;
    for (std::size_t i = 0; i < list.size(); ++i)
        chain.push_back(elementFromJson(list[i], where + "[" + std::to_string(i) + "]"));
    return chain;
}

namespace {

Json chainToJson(const std::vector<ChainElement> &chain) {
    Json list = Json::array();
    for (const auto &e : chain)
        list.push_back(elementToJson(e));
    return list;
}

} // namespace

// Reads a property list recursively: a property of the list type (krvPropertySetKind30) holds its
// own nested list. How deep this nests is bounded by the limit checkText applied to the raw text.
std::vector<PropertyData> propertiesFromJson(const Json &list, const std::string &where) {
    std::vector<PropertyData> result;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const Json &p = list[i];
        requireObject(p, at);
        PropertyData d;
        d.name = textField(p, "name", at);
        if (d.name.empty())
            badDocument(at + " has no name");
        // A missing caption copies the name, and propertiesToJson leaves out a caption equal to
        // the name, so the two stay in step.
        d.caption = p.contains("caption") ? textField(p, "caption", at) : d.name;
        // A missing type means 8. Any value other than the five listed is refused before the
        // property's value is read.
        d.type = intField(p, "type", 8, at);
        if (d.type != 3 && d.type != 5 && d.type != 8 && d.type != 11 && d.type != 30)
            badDocument(at + ".type is not 3, 5, 8, 11 or 30");
        // Only the list type may hold "properties". For it, a missing list reads as empty; for any
        // other type, a present list is refused.
        if (d.type == korven::krvPropertySetKind30)
            d.list = propertiesFromJson(listField(p, "properties", at), at + ".properties");
        else if (p.contains("properties"))
            badDocument(at + " holds properties but is no property list (type 30)");
        d.value =
            p.contains("value") ? valueFromJson(p.at("value"), at + ".value") : korven::Variant();
        // readOnly keeps the PropertyData default when it is absent. visible defaults to true, so
        // only an explicit false hides a property.
        if (p.contains("readOnly")) {
            if (!p.at("readOnly").is_boolean())
                badDocument(at + ".readOnly is not true or false");
            d.readOnly = p.at("readOnly").get<bool>();
        }
        d.visible = !p.contains("visible") || boolField(p, "visible", at);
        result.push_back(std::move(d));
    }
    return result;
}

// Inverse of propertiesFromJson. name, type and value are always written, value as null for an
// empty variant. caption, readOnly and visible appear only when they differ from what loading
// would assume.
Json propertiesToJson(const std::vector<PropertyData> &list) {
    Json result = Json::array();
    for (const auto &p : list) {
        Json j = Json{{"name", p.name}};
        if (p.caption != p.name)
            j["caption"] = p.caption;
        j["type"] = p.type;
        j["value"] = valueToJson(p.value);
        if (p.readOnly)
            j["readOnly"] = true;
        if (!p.visible)
            j["visible"] = false;
        if (p.type == korven::krvPropertySetKind30)
            j["properties"] = propertiesToJson(p.list);
        result.push_back(std::move(j));
    }
    return result;
}

namespace {

// Reads one of the mill, lathe or other setups. mss and mst are fixed-size arrays: the file may
// give fewer entries, leaving the rest at their defaults, but never more than the array holds.
MachineSetupData setupFromJson(const Json &j, const std::string &where) {
    requireObject(j, where);
    MachineSetupData m;
    m.properties = propertiesFromJson(listField(j, "properties", where), where + ".properties");
    for (const auto &c : listField(j, "components", where)) {
        if (!c.is_string())
            badDocument(where + ".components holds a name that is not a text");
        m.components.push_back(c.get<std::string>());
    }
    // index counts entries only to build paths such as machineSetup.mill.ncSettings[1]. In each
    // entry, missing texts stay empty and active stays false.
    int index = 0;
    for (const auto &e : listField(j, "ncSettings", where)) {
        const std::string at = where + ".ncSettings[" + std::to_string(index++) + "]";
        requireObject(e, at);
        NcSettingsData n;
        for (const auto &f : listField(e, "postFiles", at)) {
            if (!f.is_string())
                badDocument(at + ".postFiles holds a name that is not a text");
            n.postFiles.push_back(f.get<std::string>());
        }
        n.active = boolField(e, "active", at);
        n.outputDirectory = textField(e, "outputDirectory", at);
        n.fileName = textField(e, "fileName", at);
        n.fileExtension = textField(e, "fileExtension", at);
        m.ncSettings.push_back(std::move(n));
    }
    const Json &numbers = listField(j, "mss", where);
    if (numbers.size() > m.mss.size())
        badDocument(where + ".mss holds more than 20 numbers");
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (!numbers[i].is_number())
            badDocument(where + ".mss holds a value that is not a number");
        m.mss[i] = numbers[i].get<double>();
    }
    const Json &texts = listField(j, "mst", where);
    if (texts.size() > m.mst.size())
        badDocument(where + ".mst holds more than 10 texts");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i].is_string())
            badDocument(where + ".mst holds a value that is not a text");
        // The tenth text is the one that "mst10" names as well.
        (i == 9 ? m.wcs.mst10 : m.mst[i]) = texts[i].get<std::string>();
    }
    return m;
}

// Properties are always written. components, ncSettings, mss and mst are written only when
// something in them is set, and mss is written whole once any of its numbers is non-zero.
Json setupToJson(const MachineSetupData &m) {
    Json j = Json{{"properties", propertiesToJson(m.properties)}};
    if (!m.components.empty())
        j["components"] = m.components;
    if (!m.ncSettings.empty()) {
        Json list = Json::array();
        for (const auto &n : m.ncSettings)
            list.push_back(Json{{"postFiles", n.postFiles},
                                {"active", n.active},
                                {"outputDirectory", n.outputDirectory},
                                {"fileName", n.fileName},
                                {"fileExtension", n.fileExtension}});
        j["ncSettings"] = std::move(list);
    }
    if (std::any_of(m.mss.begin(), m.mss.end(), [](double v) { return v != 0; }))
        j["mss"] = m.mss;
    if (std::any_of(m.mst.begin(), m.mst.end(), [](const std::string &t) { return !t.empty(); }))
        j["mst"] = Json(std::vector<std::string>(m.mst.begin(), m.mst.begin() + 9));
    return j;
}

// A drawn point or line has its point, a segment, arc or circle its one element of that kind.
void checkDrawnGeometry(GraphicData &g, const std::string &at) {
    // Also normalizes a line's direction in place, so later code gets a unit vector. Types not
    // listed here, such as solids and feature chains, pass unchecked.
    switch (g.type) {
    case korven::krvGraphicTypePoint:
    case korven::krvGraphicTypeLine:
        if (g.points.size() != 1)
            badDocument(at + ": a point or a line has one point in \"points\"");
        if (g.type == korven::krvGraphicTypeLine) {
            if (length(g.direction) < geo::kLengthEps)
                badDocument(at + ".direction is the zero vector");
            g.direction = unit(g.direction);
        }
        return;
    case korven::krvGraphicTypeSegment:
    case korven::krvGraphicTypeArc:
    case korven::krvGraphicTypeCircle: {
        // fits needs exactly one chain element. Its arc flag is clear for a segment and set for an
        // arc or circle, and a circle's element must also end where it starts, within
        // geo::kLengthEps.
        const bool fits = g.chain.size() == 1 &&
                          (g.type == korven::krvGraphicTypeSegment) == !g.chain.front().arc &&
                          (g.type != korven::krvGraphicTypeCircle ||
                           length(g.chain.front().end - g.chain.front().start) < geo::kLengthEps);
        if (!fits)
            badDocument(at + ": a segment, arc or circle has one element of its kind in \"chain\"");
        return;
    }
    default:
        return;
    }
}

// Every key and handle the document holds, so that new ones stay unique.
void keepKeysUnique(DocumentData &d) {
    // Starts from the current lastKey so the counter never goes down. It then takes the highest of
    // every item key, every solid edge and face handle, and every key or handle in the unread
    // sections. Example: lastKey 10, an operation key 15 and a face handle 22 give 22.
    int32_t highest = d.lastKey;
    auto see = [&](int32_t k) { highest = std::max(highest, k); };
    for (const auto &o : d.operations)
        see(o.key);
    for (const auto &g : d.graphics) {
        see(g.key);
        for (const auto &e : g.solid.edges)
            see(e.handle);
        for (const auto &f : g.solid.faces)
            see(f.handle);
    }
    for (const auto &l : d.layers)
        see(l.key);
    for (const auto &p : d.workPlanes)
        see(p.key);
    for (const auto &s : d.selectionSets)
        see(s.key);
    d.lastKey = std::max(highest, highestKey(d.otherSections));
}

// Gives a new key to every item without one or with one already used; a key used twice is named
// with both its owners.
template <class List, class Get>
void renumber(DocumentData &d, List &list, const char *kind, std::map<int32_t, std::string> &seen,
              Get key) {
    // seen is shared across all calls, so keys must be unique across kinds, not only within one.
    // The first owner of a key keeps it, and later owners move to a new key. Example: operation
    // "A" and layer "B" both hold key 5; operations are renumbered first, so A keeps 5 and B gets
    // d.newKey() and a warning naming both.
    for (auto &item : list) {
        int32_t &k = key(item);
        const std::string owner = std::string(kind) + " \"" + item.name + "\"";
        // Keys of 0 or below count as none and get a new key without a warning; negative operation
        // keys have been refused earlier.
        if (k > 0) {
            auto first = seen.find(k);
            if (first == seen.end()) {
                seen.emplace(k, owner);
                continue;
            }
            const int32_t repeated = k;
            k = d.newKey();
            d.warnings.push_back("key " + std::to_string(repeated) + " is used by " +
                                 first->second + " and by " + owner + ", which gets key " +
                                 std::to_string(k));
        } else {
            k = d.newKey();
        }
        // New keys are recorded too, so a later item claiming one of them is moved as well.
        seen.emplace(k, owner);
    }
}

// The keys each kind of object may hold; others are named in a warning and not kept.
void warnUnknownKeys(const Json &j, const std::vector<const char *> &known, const std::string &at,
                     DocumentData &d) {
    // Only warns. The readers look up known names only, so the unknown entry is simply not read.
    // Values that are not objects are left to the readers, which refuse them.
    if (!j.is_object())
        return;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char *k) { return it.key() == k; }))
            d.warnings.push_back(at + " has the unknown key \"" + it.key() + "\" (not kept)");
}

void warnUnknownKeys(const Json &doc, DocumentData &d) {
    // each walks parent[list] when it is present and a list, warns for every item, then calls
    // inner on that item. Paths are built as at + list + [i], e.g.
    // operations[0].technology.parameters[2].
    auto each = [&](const Json &parent, const char *list, const std::string &at,
                    const std::vector<const char *> &known, auto &&inner) {
        if (!parent.is_object() || !parent.contains(list) || !parent.at(list).is_array())
            return;
        const Json &items = parent.at(list);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string here = at + list + "[" + std::to_string(i) + "]";
            warnUnknownKeys(items[i], known, here, d);
            inner(items[i], here);
        }
    };
    auto nothing = [](const Json &, const std::string &) {};
    const std::vector<const char *> property = {"name",     "caption", "type",      "value",
                                                "readOnly", "visible", "properties"};
    auto properties = [&](const Json &o, const std::string &at) {
        each(o, "properties", at + ".", property, nothing);
    };
    // Operations descend into their properties and into technology and its parameters. Only one
    // level of properties is checked; keys in deeper nested property lists are not.
    each(doc, "operations", "",
         {"key", "name", "technology", "feature", "rebuild", "rebuildFlag", "marked",
          "workCoordinate", "suppressed", "axes", "rotaryAxes", "rotaryAngles", "moves",
          "fixedAxes", "properties", "toolpath", "measure"},
         [&](const Json &o, const std::string &at) {
             properties(o, at);
             if (!o.is_object() || !o.contains("technology"))
                 return;
             warnUnknownKeys(o.at("technology"), {"type", "parameters", "operationType", "text"},
                             at + ".technology", d);
             each(o.at("technology"), "parameters", at + ".technology.",
                  {"number", "name", "caption", "type", "value", "hidden"}, nothing);
         });
    each(doc, "layers", "", {"key", "name", "visible", "number"}, nothing);
    each(doc, "workPlanes", "", {"key", "name", "origin", "u", "v", "w", "visible", "planeFlag"},
         nothing);
    each(doc, "graphics", "",
         {"key",
          "type",
          "name",
          "color",
          "layer",
          "properties",
          "chain",
          "solid",
          "depth",
          "workPlane",
          "workCoordinate",
          "featureType",
          "members",
          "dictatesMembers",
          "lineType",
          "lineWeight",
          "points",
          "direction",
          "radius",
          "diameter",
          "items"},
         properties);
    each(doc, "selectionSets", "", {"key", "name", "members"}, nothing);
    each(doc, "workCoordinates", "",
         {"key", "name", "origin", "x", "y", "z", "shift", "standardNumber", "additionalNumber",
          "rotaryClearance", "rotateType", "auxiliaryValue"},
         nothing);
    // The setup object and each of mill, lathe and other are checked only when present and
    // objects; the setup readers refuse anything else.
    if (doc.contains("machineSetup") && doc.at("machineSetup").is_object()) {
        const Json &m = doc.at("machineSetup");
        warnUnknownKeys(m, {"type", "mill", "lathe", "other"}, "machineSetup", d);
        for (const char *setup : {"mill", "lathe", "other"})
            if (m.contains(setup)) {
                const std::string at = std::string("machineSetup.") + setup;
                warnUnknownKeys(m.at(setup),
                                {"properties", "components", "ncSettings", "mss", "mst", "mst10",
                                 "rotaryClearance", "partLength", "spindles", "programName",
                                 "programs", "spindleAngles", "stock", "machineName",
                                 "assemblyPosition"},
                                at, d);
                properties(m.at(setup), at);
            }
    }
    // simulation is read elsewhere; only its own keys and those of its parts are checked here.
    if (doc.contains("simulation") && doc.at("simulation").is_object()) {
        const Json &sim = doc.at("simulation");
        warnUnknownKeys(
            sim, {"solidColor", "stockColor", "targetColor", "displayMode", "parts", "enabled"},
            "simulation", d);
        each(sim, "parts", "simulation.",
             {"key", "name", "kind", "block", "cylinder", "extrusion", "solid", "linked", "color",
              "displayMode", "transparent", "tolerance", "revolutionAxis", "stlFile", "spindle"},
             nothing);
    }
}

// A plane's axes must be of some length and at right angles to each other.
bool orthogonalAxes(const Xyz &u, const Xyz &v, const Xyz &w) {
    // Lengths are checked first, since a near-zero axis would pass every dot-product test. The
    // tolerance scales with both lengths, so it bounds the cosine of the angle between two axes.
    // Example: u = (1, 0, 0) and v = (0.01, 1, 0) give u·v = 0.01, against a limit of about 1e-6,
    // so they are refused.
    auto dot = [](const Xyz &a, const Xyz &b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const double lu = std::sqrt(dot(u, u)), lv = std::sqrt(dot(v, v)), lw = std::sqrt(dot(w, w));
    constexpr double kTolerance = 1e-6;
    if (lu < kTolerance || lv < kTolerance || lw < kTolerance)
        return false;
    return std::abs(dot(u, v)) <= kTolerance * lu * lv &&
           std::abs(dot(u, w)) <= kTolerance * lu * lw &&
           std::abs(dot(v, w)) <= kTolerance * lv * lw;
}

} // namespace

// Reads a whole document or raises a host error. Things it repairs instead, such as duplicate
// keys, unknown keys and missing layers, are collected in d.warnings. folder is passed only to
// solidFromJson.
DocumentData documentFromJson(const std::string &text, const std::string &folder) {
    checkText(text);
    Json j;
    try {
        j = Json::parse(text);
    } catch (const nlohmann::json::out_of_range &e) {
        badDocument("a number is out of range (" + untagged(e) + ")");
    } catch (const nlohmann::json::exception &e) {
        badDocument("not JSON (" + untagged(e) + ")");
    }
    if (!j.is_object())
        badDocument("the document is not a JSON object");
    DocumentData d;
    // Each fallback is the value already in d, so a missing field keeps the DocumentData default.
    d.machineType = intField(j, "machineType", d.machineType, "document");
    d.unit = intField(j, "unit", d.unit, "document");
    const Json &ops = listField(j, "operations", "document");
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const std::string at = "operations[" + std::to_string(i) + "]";
        const Json &o = ops[i];
        requireObject(o, at);
        OperationData op;
        // A missing key reads as 0, which renumber later replaces. A negative key is refused only
        // after the operation's other fields have been read.
        op.key = intField(o, "key", 0, at);
        op.name = textField(o, "name", at);
        if (o.contains("technology"))
            op.technology = technologyFromJson(o.at("technology"), at + ".technology");
        op.feature = intField(o, "feature", 0, at);
        op.rebuild = boolField(o, "rebuild", at);
        op.rebuildFlag = boolField(o, "rebuildFlag", at);
        op.marked = boolField(o, "marked", at);
        op.properties = propertiesFromJson(listField(o, "properties", at), at + ".properties");
        if (op.key < 0)
            badDocument(at + ".key is negative");
        d.operations.push_back(std::move(op));
    }
    for (const auto &l : listField(j, "layers", "document")) {
        requireObject(l, "layers[]");
        // Without a number a layer gets the highest in use plus 1, the first layer 0.
        int32_t next = 0;
        // Example: with layers numbered 0 and 5 already read, the next layer without a number gets
        // 6, not 2.
        for (const auto &before : d.layers)
            next = std::max(next, before.number + 1);
        d.layers.push_back({intField(l, "key", 0, "layers[]"), textField(l, "name", "layers[]"),
                            !l.contains("visible") || boolField(l, "visible", "layers[]"),
                            intField(l, "number", next, "layers[]")});
        // Compares the new layer with every earlier one, so a number used twice is refused, naming
        // the later layer.
        for (std::size_t i = 0; i + 1 < d.layers.size(); ++i)
            if (d.layers[i].number == d.layers.back().number)
                badDocument("layers[] \"" + d.layers.back().name + "\": the number " +
                            std::to_string(d.layers.back().number) + " is taken");
    }
    const Json &planes = listField(j, "workPlanes", "document");
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const std::string at = "workPlanes[" + std::to_string(i) + "]";
        const Json &p = planes[i];
        requireObject(p, at);
        WorkPlaneData w;
        w.key = intField(p, "key", 0, at);
        w.name = textField(p, "name", at);
        w.origin = xyzField(p, "origin", {}, at);
        // Any axis missing from the file keeps the WorkPlaneData default before all three are
        // tested together.
        w.u = xyzField(p, "u", w.u, at);
        w.v = xyzField(p, "v", w.v, at);
        w.w = xyzField(p, "w", w.w, at);
        if (!orthogonalAxes(w.u, w.v, w.w))
            badDocument(at + " \"" + w.name +
                        "\": its axes u, v and w must be of some length and at right angles");
        d.workPlanes.push_back(std::move(w));
    }
    // Read as a plain number; it is not checked against the work planes read above.
    d.activeWorkPlane = intField(j, "activeWorkPlane", 0, "document");
    // Keys first, so that solids built from primitives get handles above them.
    d.lastKey = highestKey(j);
    const Json &graphics = listField(j, "graphics", "document");
    std::vector<std::string> layerNames; // of the drawn objects, in order
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        const std::string at = "graphics[" + std::to_string(i) + "]";
        const Json &g = graphics[i];
        requireObject(g, at);
        GraphicData o;
        o.key = intField(g, "key", 0, at);
        o.type = intField(g, "type", 0, at);
        o.name = textField(g, "name", at);
        o.color = intField(g, "color", o.color, at);
        // Names are collected in graphics order and matched to layer keys only after renumbering,
        // when the layer keys are final.
        layerNames.push_back(textField(g, "layer", at));
        o.properties = propertiesFromJson(listField(g, "properties", at), at + ".properties");
        o.chain = chainFromJson(listField(g, "chain", at), at + ".chain");
        o.depth = realField(g, "depth", 0, at);
        o.lineType = intField(g, "lineType", o.lineType, at);
        o.lineWeight = intField(g, "lineWeight", o.lineWeight, at);
        for (const auto &p : listField(g, "points", at))
            o.points.push_back(xyzFromJson(p, at + ".points[]"));
        o.direction = xyzField(g, "direction", o.direction, at);
        // solidFromJson gets d.lastKey, which is already above every key and handle in the file,
        // and the folder.
        if (g.contains("solid"))
            o.solid = solidFromJson(g.at("solid"), at + ".solid", d.lastKey, folder);
        // A missing or zero type is inferred: solid first, then chain, otherwise point. A point
        // then needs exactly one entry in points, or checkDrawnGeometry refuses it.
        if (o.type == 0)
            o.type = g.contains("solid")   ? korven::krvGraphicTypeSolid
                     : g.contains("chain") ? korven::krvGraphicTypeFeatureChain
                                           : korven::krvGraphicTypePoint;
        checkDrawnGeometry(o, at);
        d.graphics.push_back(std::move(o));
    }
    const Json &sets = listField(j, "selectionSets", "document");
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const std::string at = "selectionSets[" + std::to_string(i) + "]";
        requireObject(sets[i], at);
        SelectionSetData set;
        set.key = intField(sets[i], "key", 0, at);
        set.name = textField(sets[i], "name", at);
        // Each member must be an integer in int32_t range. Members are kept as read and are not
        // checked against existing keys.
        for (const auto &m : listField(sets[i], "members", at)) {
            if (!m.is_number_integer() || m.get<int64_t>() < INT32_MIN ||
                m.get<int64_t>() > INT32_MAX)
                badDocument(at + ".members holds a key that is not a whole number");
            set.members.push_back(m.get<int32_t>());
        }
        d.selectionSets.push_back(std::move(set));
    }
    if (j.contains("machineSetup")) {
        const Json &m = j.at("machineSetup");
        requireObject(m, "machineSetup");
        d.machineSetupType = intField(m, "type", d.machineSetupType, "machineSetup");
        if (m.contains("mill"))
            d.millSetup = setupFromJson(m.at("mill"), "machineSetup.mill");
        if (m.contains("lathe"))
            d.latheSetup = setupFromJson(m.at("lathe"), "machineSetup.lathe");
        if (m.contains("other"))
            d.otherSetup = setupFromJson(m.at("other"), "machineSetup.other");
    }
    // Top-level sections outside this list are kept whole in otherSections. That includes the
    // sections the readers at the end take up, such as workCoordinates and simulation.
    static const char *known[] = {"machineType", "unit",          "operations",
                                  "layers",      "workPlanes",    "activeWorkPlane",
                                  "graphics",    "selectionSets", "machineSetup"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
            d.otherSections[it.key()] = it.value();
    }
    // Runs after every reader that sets keys and before renumber, so new keys start above every
    // key and handle found, the unread sections included.
    keepKeysUnique(d);
    warnUnknownKeys(j, d);
    // Items without a key, or sharing one, get a key of their own.
    std::map<int32_t, std::string> seen;
    // The order of kinds decides who keeps a shared key: operations, then drawn objects, layers,
    // work planes and selection sets.
    renumber(d, d.operations, "operation", seen,
             [](OperationData &o) -> int32_t & { return o.key; });
    // operations is told of the change right after its keys were rewritten in place.
    d.operations.keysChanged();
    renumber(d, d.graphics, "drawn object", seen,
             [](GraphicData &g) -> int32_t & { return g.key; });
    renumber(d, d.layers, "layer", seen, [](LayerData &l) -> int32_t & { return l.key; });
    renumber(d, d.workPlanes, "work plane", seen,
             [](WorkPlaneData &w) -> int32_t & { return w.key; });
    renumber(d, d.selectionSets, "selection set", seen,
             [](SelectionSetData &s) -> int32_t & { return s.key; });
    // Names are matched in lower case, and emplace keeps the first layer with a given name. So of
    // two layers named "Base" and "base", the earlier one wins.
    std::unordered_map<std::string, int32_t> layerKeys;
    for (const auto &l : d.layers)
        layerKeys.emplace(platform::lowerText(l.name), l.key);
    // layerNames[i] belongs to d.graphics[i]; neither list has been reordered since they were
    // filled. An empty name leaves the graphic's layer unchanged without a warning.
    for (std::size_t i = 0; i < layerNames.size(); ++i) {
        if (layerNames[i].empty())
            continue;
        const auto it = layerKeys.find(platform::lowerText(layerNames[i]));
        if (it != layerKeys.end())
            d.graphics[i].layer = it->second;
        else
            d.warnings.push_back("graphics[" + std::to_string(i) + "] lies on the layer \"" +
                                 layerNames[i] +
                                 "\", which the document lacks (on the default layer instead)");
    }
    // Property ids are the host's own and never saved.
    auto number = [&d](std::vector<PropertyData> &list, auto &self) -> void {
        for (auto &p : list) {
            p.id = d.newKey();
            self(p.list, self);
        }
    };
    for (auto &g : d.graphics)
        number(g.properties, number);
    for (auto &o : d.operations)
        number(o.properties, number);
    for (auto *m : {&d.millSetup, &d.latheSetup, &d.otherSetup})
        number(m->properties, number);
    // partProperties are numbered only after ncOutputFromJson has run, and the readers after that
    // see keys that are already final.
    ncOutputFromJson(j, d); // host_sim/nc_code.cpp
    number(d.partProperties, number);
    workCoordinatesFromJson(j, d);
    simulationFromJson(j, d);    // host_sim/simulation_parts_json.cpp
    machineModelFromJson(j, d);  // host_sim/machine_model_json.cpp
    latheStockFromJson(j, d);    // host_sim/lathe_stock.cpp
    toolpathsFromJson(j, d);     // host_sim/toolpath.cpp
    modelFeaturesFromJson(j, d); // host_sim/model_features.cpp
    return d;
}

// Always writes machineType, unit and operations, and other sections only when they hold
// something. Fields equal to what documentFromJson would assume are left out.
std::string documentToJson(const DocumentData &d) {
    Json j = Json::object();
    j["machineType"] = d.machineType;
    j["unit"] = d.unit;
    Json ops = Json::array();
    for (const auto &op : d.operations) {
        Json o = Json::object();
        o["key"] = op.key;
        o["name"] = op.name;
        Json params = Json::array();
        for (const auto &p : op.technology.parameters)
            params.push_back(parameterToJson(p));
        // Technology is always written with type and parameters, even when it has none.
        o["technology"] = Json{{"type", op.technology.type}, {"parameters", std::move(params)}};
        // A feature of 0 and false flags are left out; loading reads them back as 0 and false.
        if (op.feature)
            o["feature"] = op.feature;
        if (op.rebuild)
            o["rebuild"] = true;
        if (op.rebuildFlag)
            o["rebuildFlag"] = true;
        if (op.marked)
            o["marked"] = true;
        if (!op.properties.empty())
            o["properties"] = propertiesToJson(op.properties);
        ops.push_back(std::move(o));
    }
    j["operations"] = std::move(ops);
    std::unordered_map<int32_t, std::string> layerNames;
    for (const auto &l : d.layers)
        layerNames.emplace(l.key, l.name);
    if (!d.layers.empty()) {
        Json layers = Json::array();
        int32_t next = 0; // the number loading gives a layer without one
        for (const auto &l : d.layers) {
            layers.push_back(Json{{"key", l.key}, {"name", l.name}});
            // number is written only where it differs from what loading would assign, following
            // the same highest-plus-one rule. Example: numbers 0, 1 and 5 write only "number": 5
            // on the third layer, and loading gives the first two 0 and 1 again.
            if (l.number != next)
                layers.back()["number"] = l.number;
            next = std::max(next, l.number + 1);
            if (!l.visible)
                layers.back()["visible"] = false;
        }
        j["layers"] = std::move(layers);
    }
    if (!d.workPlanes.empty()) {
        Json planes = Json::array();
        for (const auto &p : d.workPlanes)
            planes.push_back(Json{{"key", p.key},
                                  {"name", p.name},
                                  {"origin", xyzToJson(p.origin)},
                                  {"u", xyzToJson(p.u)},
                                  {"v", xyzToJson(p.v)},
                                  {"w", xyzToJson(p.w)}});
        j["workPlanes"] = std::move(planes);
    }
    if (d.activeWorkPlane)
        j["activeWorkPlane"] = d.activeWorkPlane;
    if (!d.graphics.empty()) {
        Json graphics = Json::array();
        for (const auto &g : d.graphics) {
            // key, type and color are always written; name is written only when not empty.
            Json o = Json{{"key", g.key}, {"type", g.type}};
            if (!g.name.empty())
                o["name"] = g.name;
            o["color"] = g.color;
            // The layer is written by name, as loading expects. A graphic whose layer key matches
            // no layer is written without one.
            if (const auto it = layerNames.find(g.layer); it != layerNames.end())
                o["layer"] = it->second;
            if (!g.properties.empty())
                o["properties"] = propertiesToJson(g.properties);
            if (!g.chain.empty())
                o["chain"] = chainToJson(g.chain);
            if (g.depth != 0)
                o["depth"] = g.depth;
            // lineType and lineWeight are compared with a default-built GraphicData, so only
            // values that differ are written.
            if (g.lineType != GraphicData{}.lineType)
                o["lineType"] = g.lineType;
            if (g.lineWeight != GraphicData{}.lineWeight)
                o["lineWeight"] = g.lineWeight;
            if (!g.points.empty()) {
                Json points = Json::array();
                for (const auto &p : g.points)
                    points.push_back(xyzToJson(p));
                o["points"] = std::move(points);
            }
            // direction is written only for lines, the one type whose direction loading checks and
            // normalizes.
            if (g.type == korven::krvGraphicTypeLine)
                o["direction"] = xyzToJson(g.direction);
            // A solid is written when it has faces or a primitive description.
            if (!g.solid.faces.empty() || !g.solid.primitive.is_null())
                o["solid"] = solidToJson(g.solid);
            graphics.push_back(std::move(o));
        }
        j["graphics"] = std::move(graphics);
    }
    if (!d.selectionSets.empty()) {
        Json sets = Json::array();
        for (const auto &s : d.selectionSets)
            sets.push_back(Json{{"key", s.key}, {"name", s.name}, {"members", s.members.keys()}});
        j["selectionSets"] = std::move(sets);
    }
    // fields tests the mss and mst arrays. Together with the list tests below, it decides whether
    // any setup holds content; when one does, all three setups are written together.
    auto fields = [](const MachineSetupData &m) {
        return std::any_of(m.mss.begin(), m.mss.end(), [](double v) { return v != 0; }) ||
               std::any_of(m.mst.begin(), m.mst.end(),
                           [](const std::string &t) { return !t.empty(); });
    };
    const bool setups = fields(d.millSetup) || fields(d.latheSetup) ||
                        !d.millSetup.properties.empty() || !d.millSetup.components.empty() ||
                        !d.latheSetup.properties.empty() || !d.latheSetup.components.empty() ||
                        !d.otherSetup.properties.empty() || !d.millSetup.ncSettings.empty() ||
                        !d.latheSetup.ncSettings.empty() || !d.otherSetup.ncSettings.empty();
    // The machineSetup section is also written when only its type differs from 1, then without
    // setups.
    if (d.machineSetupType != 1 || setups) {
        Json m = Json{{"type", d.machineSetupType}};
        if (setups) {
            m["mill"] = setupToJson(d.millSetup);
            m["lathe"] = setupToJson(d.latheSetup);
            m["other"] = setupToJson(d.otherSetup);
        }
        j["machineSetup"] = std::move(m);
    }
    workCoordinatesToJson(d, j);
    toolpathsToJson(d, j);
    ncOutputToJson(d, j);
    // simulation is written only when it has parts or is disabled; an enabled simulation without
    // parts is left out.
    if (!d.simulation.parts.empty() || !d.simulation.enabled)
        j["simulation"] = simulationToJson(d);
    machineModelToJson(d, j);
    latheStockToJson(d, j);
    modelFeaturesToJson(d, j);
    // Unread top-level sections are copied back last, after every section written above.
    for (auto it = d.otherSections.begin(); it != d.otherSections.end(); ++it)
        j[it.key()] = it.value();
    // A text that is not UTF-8 is saved with replacement characters rather than not at all.
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace hostsim
