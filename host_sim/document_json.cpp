#include "host_sim/document_data.h"

#include "host_sim/host_core.h"

#include <algorithm>

namespace hostsim {

const TechParameter *TechnologyData::find(int32_t number) const {
    for (const auto &p : parameters)
        if (p.number == number)
            return &p;
    return nullptr;
}

OperationData *DocumentData::findOperation(int32_t key) {
    for (auto &op : operations)
        if (op.key == key)
            return &op;
    return nullptr;
}

int32_t DocumentData::addOperation(std::string name, TechnologyData technology) {
    OperationData op;
    op.key = newKey();
    op.name = std::move(name);
    op.technology = std::move(technology);
    operations.push_back(std::move(op));
    return operations.back().key;
}

namespace {

[[noreturn]] void badDocument(const std::string &what) {
    raiseHostError(kErrHostInvalidArg, "Invalid document: " + what);
}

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

std::string textField(const Json &j, const char *name, const std::string &where) {
    if (!j.contains(name))
        return {};
    if (!j.at(name).is_string())
        badDocument(where + "." + name + " is not a text");
    return j.at(name).get<std::string>();
}

bool boolField(const Json &j, const char *name, const std::string &where) {
    if (!j.contains(name))
        return false;
    if (!j.at(name).is_boolean())
        badDocument(where + "." + name + " is not true or false");
    return j.at(name).get<bool>();
}

// The highest "key" anywhere in the sections this host keeps unread, so new keys stay unique.
int32_t highestKey(const Json &j) {
    int32_t best = 0;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "key" && it.value().is_number_integer())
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
        const Json &p = params[i];
        if (!p.is_object())
            badDocument(at + " is not an object");
        if (!p.contains("number"))
            badDocument(at + " has no number");
        TechParameter tp;
        tp.number = intField(p, "number", 0, at);
        tp.name = textField(p, "name", at);
        tp.value =
            p.contains("value") ? valueFromJson(p.at("value"), at + ".value") : korven::Variant();
        t.parameters.push_back(std::move(tp));
    }
    return t;
}

} // namespace

DocumentData documentFromJson(const std::string &text) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const nlohmann::json::parse_error &e) {
        badDocument(std::string("not JSON (") + e.what() + ")");
    }
    if (!j.is_object())
        badDocument("the document is not a JSON object");
    DocumentData d;
    d.machineType = intField(j, "machineType", d.machineType, "document");
    d.unit = intField(j, "unit", d.unit, "document");
    int32_t highest = 0;
    if (j.contains("operations")) {
        const Json &ops = j.at("operations");
        if (!ops.is_array())
            badDocument("operations is not a list");
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const std::string at = "operations[" + std::to_string(i) + "]";
            const Json &o = ops[i];
            if (!o.is_object())
                badDocument(at + " is not an object");
            OperationData op;
            op.key = intField(o, "key", 0, at);
            op.name = textField(o, "name", at);
            if (o.contains("technology"))
                op.technology = technologyFromJson(o.at("technology"), at + ".technology");
            op.rebuild = boolField(o, "rebuild", at);
            op.marked = boolField(o, "marked", at);
            if (op.key < 0)
                badDocument(at + ".key is negative");
            highest = std::max(highest, op.key);
            d.operations.push_back(std::move(op));
        }
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string &k = it.key();
        if (k != "machineType" && k != "unit" && k != "operations")
            d.otherSections[k] = it.value();
    }
    d.lastKey = std::max(highest, highestKey(d.otherSections));
    // Operations without a key, or sharing one, get a key of their own.
    std::vector<int32_t> seen;
    for (auto &op : d.operations) {
        if (op.key == 0 || std::find(seen.begin(), seen.end(), op.key) != seen.end())
            op.key = d.newKey();
        seen.push_back(op.key);
    }
    return d;
}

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
        for (const auto &p : op.technology.parameters) {
            Json pj = Json::object();
            pj["number"] = p.number;
            pj["name"] = p.name;
            pj["value"] = valueToJson(p.value);
            params.push_back(std::move(pj));
        }
        o["technology"] = Json{{"type", op.technology.type}, {"parameters", std::move(params)}};
        if (op.rebuild)
            o["rebuild"] = true;
        if (op.marked)
            o["marked"] = true;
        ops.push_back(std::move(o));
    }
    j["operations"] = std::move(ops);
    for (auto it = d.otherSections.begin(); it != d.otherSections.end(); ++it)
        j[it.key()] = it.value();
    return j.dump(2) + "\n";
}

} // namespace hostsim
