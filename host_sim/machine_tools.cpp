/*
 * Exposes the document's machine-model tools and synchronisation lists as korven collection and
 * item objects. The collection objects hold only the document and hand out item objects that keep
 * an index into the document's vectors. Each item looks up its record through tool() or list() on
 * every call, so it reads the document as it stands then, not a copy. Every public method logs its
 * call on the core before it reads anything. toolOfOperation links an operation to a tool by
 * matching the operation's tool Id parameter against each tool's toolId.
 */
#include "host_sim/machine_model.h"

#include "host_sim/addin_services.h"
#include "host_sim/document.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/machine_items.h"
#include "host_sim/work_coordinates.h"
#include "korven/constants.h"

#include <cmath>

namespace hostsim {

using korven::Ref;
using namespace machine_items;

// --- tools

namespace {

class SimTools : public korven::ITools, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override {
        core_->enter("ITools.Count");
        return static_cast<int32_t>(data().machineModel.tools.size());
    }
    // indexOf turns the Variant into a position checked against the current tool count and names
    // "ITools.Item" in its error; the new item keeps only that position.
    Ref<korven::ITool> Item(const korven::Variant &index) override {
        core_->enter("ITools.Item", logText(index));
        return std::make_shared<SimTool>(
            core_, document_, indexOf(index, data().machineModel.tools.size(), "ITools.Item"));
    }
};

} // namespace

// Every accessor goes through here, so an item reads whatever tool sits at index_ in the current
// list.
ToolData &SimTool::tool() const {
    return at(data().machineModel.tools, index_, "tool");
}

std::string SimTool::ToolId() {
    core_->enter("ITool.ToolId");
    return tool().toolId;
}

int32_t SimTool::Station() {
    core_->enter("ITool.Station");
    return tool().station;
}

int32_t SimTool::Turret() {
    core_->enter("ITool.Turret");
    return tool().turret;
}

int32_t SimTool::TechnologyType() {
    core_->enter("ITechnology.TechnologyType");
    return tool().technology.type;
}

// ToolId, TurretId and StationId are answered from the tool's own fields before the technology
// list is searched, so a technology parameter with one of those names is never reached. For
// example, Item("TurretId") on a tool with turret 2 yields a parameter holding 2, built without a
// link back to the tool.
Ref<korven::ITechnologyParameter> SimTool::Item(const korven::Variant &number) {
    core_->enter("ITechnology.Item", logText(number));
    const ToolData &t = tool();
    const std::string name = number.asText();
    if (name == "ToolId")
        return std::make_shared<SimTechnologyParameter>(
            core_, TechParameter{0, name, korven::Variant(t.toolId)});
    if (name == "TurretId")
        return std::make_shared<SimTechnologyParameter>(
            core_, TechParameter{0, name, korven::Variant(t.turret)});
    if (name == "StationId")
        return std::make_shared<SimTechnologyParameter>(
            core_, TechParameter{0, name, korven::Variant(t.station)});
    // Only parameters found in the tool's technology are given the tool itself through
    // shared_from_this.
    if (const TechParameter *p = t.technology.item(number))
        return std::make_shared<SimTechnologyParameter>(core_, shared_from_this(), *p);
    raiseHostError(kErrHostInvalidArg, "ITechnology.Item: no parameter " + name);
}

// The sinks are keyed by position, e.g. "tool 3" for index 3, so they follow the slot in the list
// rather than the tool Id.
korven::EventSinks<korven::ITechnologyEvents> &SimTool::modifySinks() {
    return doc().technologyUtility().modifySinks("tool " + std::to_string(index_));
}

Ref<korven::ITools> SimDocument::Tools() {
    core_->enter("IDocument.Tools");
    checkOpen();
    return std::make_shared<SimTools>(core_, weak_from_this());
}

// Gives the first tool whose toolId equals the operation's tool Id parameter read as text. It
// gives null when the operation has no such parameter or when no tool matches.
Ref<korven::ITool> toolOfOperation(const std::shared_ptr<HostCore> &core,
                                   const std::shared_ptr<SimDocument> &doc,
                                   const OperationData &operation) {
    const TechParameter *id = operation.technology.find(korven::krvTechParamToolId);
    if (!id)
        return nullptr;
    const std::string toolId = id->value.asText();
    const auto &tools = doc->data().machineModel.tools;
    for (std::size_t i = 0; i < tools.size(); ++i)
        if (tools[i].toolId == toolId)
            return std::make_shared<SimTool>(core, doc, i);
    return nullptr;
}

// --- synchronisation lists

namespace {

class SimSyncLists : public korven::ISyncLists, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override {
        core_->enter("ISyncLists.Count");
        return static_cast<int32_t>(data().syncLists.size());
    }
    Ref<korven::ISyncList> Item(const korven::Variant &index) override {
        core_->enter("ISyncLists.Item", logText(index));
        return std::make_shared<SimSyncList>(
            core_, document_, indexOf(index, data().syncLists.size(), "ISyncLists.Item"));
    }
};

} // namespace

SyncListData &SimSyncList::list() const {
    return at(data().syncLists, index_, "synchronisation list");
}

// Builds a fresh vector on each call. An entry's Operation is filled only when its key is nonzero
// and the operation is still found in the data, so an entry naming a deleted operation comes back
// without one instead of failing.
std::vector<korven::SyncEntry> SimSyncList::Entries() {
    core_->enter("ISyncList.Entries");
    const SyncListData &l = list();
    std::vector<korven::SyncEntry> result;
    result.reserve(l.entries.size());
    for (const auto &e : l.entries) {
        korven::SyncEntry entry;
        entry.Kind = e.kind;
        if (e.operation && data().findOperation(e.operation))
            entry.Operation = doc().operation(e.operation);
        entry.Value = e.value;
        entry.Number = e.number;
        entry.Text = e.text;
        result.push_back(std::move(entry));
    }
    return result;
}

// All entries are checked and converted before l.entries is replaced, so a rejected entry leaves
// the old list unchanged. An operation must be a SimOperation, must be the document's own object
// for its key and must still be in the data.
void SimSyncList::setEntries(const std::vector<korven::SyncEntry> &value) {
    core_->enterPut("ISyncList.Entries", std::to_string(value.size()) + " entries");
    SyncListData &l = list();
    std::vector<SyncEntryData> entries;
    entries.reserve(value.size());
    for (const auto &e : value) {
        // The second field is the operation key; 0 stands for an entry with no operation.
        SyncEntryData d{e.Kind, 0, e.Value, e.Number, e.Text};
        if (e.Operation) {
            auto op = std::dynamic_pointer_cast<SimOperation>(e.Operation);
            if (!op || op != doc().operation(op->key()) || !data().findOperation(op->key()))
                raiseHostError(kErrHostInvalidArg,
                               "ISyncList.Entries: an entry names no operation of the document");
            d.operation = op->key();
        }
        entries.push_back(std::move(d));
    }
    l.entries = std::move(entries);
}

Ref<korven::ISyncLists> SimDocument::SyncLists() {
    core_->enter("IDocument.SyncLists");
    checkOpen();
    return std::make_shared<SimSyncLists>(core_, weak_from_this());
}

} // namespace hostsim
