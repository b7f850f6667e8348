// The computed toolpath of an operation: its records as the host hands them out, and their place
// in the document format.
#include "korven/toolpath.h"
#include "host_sim/document.h"
#include "host_sim/geometry_objects.h"

#include <string>

namespace hostsim {

namespace {

// Being noreturn lets callers skip the rest of a branch after a failed check.
[[noreturn]] void badToolpath(const std::string &what) {
    raiseHostError(kErrHostInvalidArg, "Invalid document: " + what);
}

bool isLine(int32_t kind) {
    return kind == korven::krvToolpathRecordLine1 || kind == korven::krvToolpathRecordLine2;
}

bool isArc(int32_t kind) {
    return kind == korven::krvToolpathRecordArc1 || kind == korven::krvToolpathRecordArc2;
}

bool isPoint(int32_t kind) {
    return kind == korven::krvToolpathRecordStartPoint || kind == korven::krvToolpathRecordEndPoint;
}

// A line or arc kind needs exactly its own key and must not have the other one. A start or end
// point kind needs "point". Any other kind may carry an optional point. Any key other than these
// four raises.
ToolpathData recordFromJson(const Json &r, const std::string &at) {
    if (!r.is_object())
        badToolpath(at + " is not an object");
    if (!r.contains("kind") || !r.at("kind").is_number_integer())
        badToolpath(at + ".kind is not a whole number");
    // The kind is read as int64_t so that a value outside the int32_t range can be reported before
    // it is narrowed.
    const auto kind = r.at("kind").get<int64_t>();
    if (kind < INT32_MIN || kind > INT32_MAX)
        badToolpath(at + ".kind is out of range");
    ToolpathData record;
    record.kind = static_cast<int32_t>(kind);
    // The geometry must be the one of the kind, so that a reader of the records finds the
    // interface it expects.
    if (isLine(record.kind) || isArc(record.kind)) {
        const bool line = isLine(record.kind);
        if (!r.contains(line ? "line" : "arc") || r.contains(line ? "arc" : "line"))
            badToolpath(at + " (kind " + std::to_string(kind) + ") needs " +
                        (line ? "a line" : "an arc"));
        // The whole record is passed in, because the line or arc key sits beside "kind" in the
        // same object.
        record.move = elementFromJson(r, at);
    } else if (isPoint(record.kind)) {
        if (!r.contains("point"))
            badToolpath(at + " (kind " + std::to_string(kind) + ") needs a point");
        record.point = xyzFromJson(r.at("point"), at + ".point");
    } else if (r.contains("point")) {
        record.point = xyzFromJson(r.at("point"), at + ".point");
    }
    for (auto it = r.begin(); it != r.end(); ++it)
        if (it.key() != "kind" && it.key() != "line" && it.key() != "arc" && it.key() != "point")
            badToolpath(at + " has the unknown key \"" + it.key() + "\"");
    return record;
}

korven::Ref<korven::IUnknown> geometryOf(const std::shared_ptr<HostCore> &core,
                                         const ToolpathData &record) {
    // The move is checked first. A record with neither a move nor a point gives a null geometry.
    if (record.move)
        return makeCurve(core, toPiece(*record.move));
    if (record.point)
        return std::make_shared<SimGeoPoint>(core, *record.point);
    return nullptr;
}

// The records of one operation, read from the document at every call, so that a rollback shows.
class SimToolpathRecords : public korven::IToolpathRecords {
public:
    SimToolpathRecords(std::shared_ptr<HostCore> core, korven::Ref<SimOperation> operation)
        : core_(std::move(core)), operation_(std::move(operation)) {}

    int32_t Count() override {
        core_->enter("IToolpathRecords.Count");
        return static_cast<int32_t>(operation_->data().toolpath.size());
    }

    // The index is 1-based, so 1 to Count() are valid and anything else raises.
    void Item(int32_t index, korven::ToolpathRecord &record) override {
        core_->enter("IToolpathRecords.Item", index);
        const auto &records = operation_->data().toolpath;
        if (index < 1 || static_cast<std::size_t>(index) > records.size())
            raiseHostError(kErrHostInvalidArg,
                           "IToolpathRecords.Item: no record " + std::to_string(index));
        const ToolpathData &r = records[static_cast<std::size_t>(index) - 1];
        record.Kind = r.kind;
        record.Geometry = geometryOf(core_, r);
    }

private:
    std::shared_ptr<HostCore> core_;
    korven::Ref<SimOperation> operation_;
};

} // namespace

korven::Ref<korven::IToolpathRecords> SimOperation::ToolpathRecords() {
    core_->enter("IOperation.ToolpathRecords");
    // The result is dropped, so whatever data() raises happens before the records object is
    // created.
    data();
    auto doc = document_.lock();
    return std::make_shared<SimToolpathRecords>(core_, doc->operation(key_));
}

void toolpathsFromJson(const Json &j, DocumentData &d) {
    if (!j.contains("operations") || !j.at("operations").is_array())
        return;
    const Json &ops = j.at("operations");
    // Toolpath entries are paired with operations by position. Entries beyond either list are
    // ignored, and records are appended to any that are already there.
    for (std::size_t i = 0; i < ops.size() && i < d.operations.size(); ++i) {
        if (!ops[i].is_object() || !ops[i].contains("toolpath"))
            continue;
        const std::string at = "operations[" + std::to_string(i) + "].toolpath";
        const Json &list = ops[i].at("toolpath");
        if (!list.is_array())
            badToolpath(at + " is not a list");
        for (std::size_t r = 0; r < list.size(); ++r)
            d.operations[i].toolpath.push_back(
                recordFromJson(list[r], at + "[" + std::to_string(r) + "]"));
    }
}

void toolpathsToJson(const DocumentData &d, Json &j) {
    if (!j.contains("operations"))
        return;
    // Nothing is written unless "operations" has already been written into j. An empty toolpath
    // writes no key at all.
    for (std::size_t i = 0; i < d.operations.size() && i < j["operations"].size(); ++i) {
        if (d.operations[i].toolpath.empty())
            continue;
        Json list = Json::array();
        for (const ToolpathData &r : d.operations[i].toolpath) {
            Json o = Json{{"kind", r.kind}};
            if (r.move)
                o.update(elementToJson(*r.move));
            if (r.point)
                o["point"] = Json::array({r.point->x, r.point->y, r.point->z});
            list.push_back(std::move(o));
        }
        j["operations"][i]["toolpath"] = std::move(list);
    }
}

} // namespace hostsim
