// What NC output prepares and the document's NC code output: the document's name, part
// properties and summary, the application mode, operation measures, feature radii and
// diameters, program names, spindle angles, and INCCode. The document format's keys:
//   "partProperties": [properties], "summary": {"author", "company", "title", "notes"},
//   per operation "measure", per feature chain "radius", per point-to-point feature "diameter",
//   per machine setup "programName", and the lathe's "programs": [names], "spindleAngles".
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "host_sim/drawn_objects.h"
#include "host_sim/nc_settings.h"
#include "host_sim/simulation_parts.h"
#include "korven/constants.h"

#include <filesystem>

namespace hostsim {

namespace {

// Marked [[noreturn]], so value-returning callers need no return after calling it. Every read
// fault in this file becomes kErrHostInvalidArg with the "Invalid document: " prefix.
[[noreturn]] void bad(const std::string &what) {
    raiseHostError(kErrHostInvalidArg, "Invalid document: " + what);
}

// A missing key reads as an empty text. A key that is present but not a string raises with its
// path, for example "summary.author is not a text".
std::string text(const Json &j, const char *name, const std::string &at) {
    if (!j.contains(name))
        return {};
    if (!j.at(name).is_string())
        bad(at + "." + name + " is not a text");
    return j.at(name).get<std::string>();
}

// A missing key reads as 0. Because the writer below skips zero values, a saved 0 and an absent
// key load the same way.
double number(const Json &j, const char *name, const std::string &at) {
    if (!j.contains(name))
        return 0;
    if (!j.at(name).is_number())
        bad(at + "." + name + " is not a number");
    return j.at(name).get<double>();
}

// Unlike text and number, this also returns null when j is not an object. Callers can therefore
// pass any element without checking its type first.
const Json *list(const Json &j, const char *name, const std::string &at) {
    if (!j.is_object() || !j.contains(name))
        return nullptr;
    if (!j.at(name).is_array())
        bad(at + "." + name + " is not a list");
    return &j.at(name);
}

// A setup that is not an object is skipped without error. programName is always overwritten, and
// becomes empty if absent. Programs and angles are appended to what m already holds. If an element
// has the wrong type, the call raises after the earlier elements have already been pushed.
void setupFromJson(const Json &j, MachineSetupData &m, const std::string &at) {
    if (!j.is_object())
        return;
    m.programName = text(j, "programName", at);
    if (const Json *programs = list(j, "programs", at))
        for (const auto &p : *programs) {
            if (!p.is_string())
                bad(at + ".programs holds a name that is not a text");
            m.programs.push_back(p.get<std::string>());
        }
    if (const Json *angles = list(j, "spindleAngles", at))
        for (const auto &a : *angles) {
            if (!a.is_number())
                bad(at + ".spindleAngles holds a value that is not a number");
            m.spindleAngles.push_back(a.get<double>());
        }
}

// Decides whether ncOutputToJson writes this setup at all.
bool setupHasData(const MachineSetupData &m) {
    return !m.programName.empty() || !m.programs.empty() || !m.spindleAngles.empty();
}

// Only non-empty members become keys, so an empty setup adds nothing under its name.
void setupToJson(const MachineSetupData &m, Json &j) {
    if (!m.programName.empty())
        j["programName"] = m.programName;
    if (!m.programs.empty())
        j["programs"] = m.programs;
    if (!m.spindleAngles.empty())
        j["spindleAngles"] = m.spindleAngles;
}

} // namespace

// Operations and graphics are matched by position, up to the shorter of the JSON list and d's
// list. So d.operations and d.graphics must already be filled, or nothing is read into them. For
// example, with 3 JSON operations and 2 in d, the third is ignored. A machineSetup that is not an
// object is skipped rather than raised.
void ncOutputFromJson(const Json &j, DocumentData &d) {
    // Drops any copies of these two sections from otherSections, since this function reads them
    // into their own fields.
    d.otherSections.erase("partProperties");
    d.otherSections.erase("summary");
    if (const Json *props = list(j, "partProperties", "document"))
        d.partProperties = propertiesFromJson(*props, "partProperties");
    if (j.contains("summary")) {
        const Json &s = j.at("summary");
        if (!s.is_object())
            bad("summary is not an object");
        // Any summary field that is missing reads as an empty text.
        d.summary = {text(s, "author", "summary"), text(s, "company", "summary"),
                     text(s, "title", "summary"), text(s, "notes", "summary")};
    }
    if (const Json *ops = list(j, "operations", "document"))
        for (std::size_t i = 0; i < ops->size() && i < d.operations.size(); ++i)
            d.operations[i].measure =
                number((*ops)[i], "measure", "operations[" + std::to_string(i) + "]");
    if (const Json *graphics = list(j, "graphics", "document"))
        for (std::size_t i = 0; i < graphics->size() && i < d.graphics.size(); ++i) {
            const std::string at = "graphics[" + std::to_string(i) + "]";
            // Each graphic gets both values, and an absent key gives 0. A chain's graphic thus
            // usually holds diameter 0 and a point-to-point feature's graphic radius 0.
            d.graphics[i].radius = number((*graphics)[i], "radius", at);
            d.graphics[i].diameter = number((*graphics)[i], "diameter", at);
        }
    if (j.contains("machineSetup") && j.at("machineSetup").is_object()) {
        const Json &m = j.at("machineSetup");
        if (m.contains("mill"))
            setupFromJson(m.at("mill"), d.millSetup, "machineSetup.mill");
        if (m.contains("lathe"))
            setupFromJson(m.at("lathe"), d.latheSetup, "machineSetup.lathe");
        if (m.contains("other"))
            setupFromJson(m.at("other"), d.otherSetup, "machineSetup.other");
    }
}

// Adds to j rather than building it. "operations" and "graphics" must already be arrays in j, and
// their elements gain "measure", "radius" or "diameter" by position. Zero values are left out, and
// they read back as 0.
void ncOutputToJson(const DocumentData &d, Json &j) {
    if (!d.partProperties.empty())
        j["partProperties"] = propertiesToJson(d.partProperties);
    const SummaryData &s = d.summary;
    // Writes all four fields as soon as any one of them is non-empty.
    if (!s.author.empty() || !s.company.empty() || !s.title.empty() || !s.notes.empty())
        j["summary"] = Json{
            {"author", s.author}, {"company", s.company}, {"title", s.title}, {"notes", s.notes}};
    // contains is checked first because j["operations"] on a non-const Json could create the key.
    if (j.contains("operations"))
        for (std::size_t i = 0; i < d.operations.size() && i < j["operations"].size(); ++i)
            if (d.operations[i].measure != 0)
                j["operations"][i]["measure"] = d.operations[i].measure;
    if (j.contains("graphics"))
        for (std::size_t i = 0; i < d.graphics.size() && i < j["graphics"].size(); ++i) {
            if (d.graphics[i].radius != 0)
                j["graphics"][i]["radius"] = d.graphics[i].radius;
            if (d.graphics[i].diameter != 0)
                j["graphics"][i]["diameter"] = d.graphics[i].diameter;
        }
    // A setup that holds only its program is saved as well.
    const std::pair<const char *, const MachineSetupData *> setups[] = {
        {"mill", &d.millSetup}, {"lathe", &d.latheSetup}, {"other", &d.otherSetup}};
    // "machineSetup" is created only once some setup holds data. Its "type" is set only when
    // absent, so a type already in j is kept.
    for (const auto &[name, setup] : setups) {
        if (!setupHasData(*setup))
            continue;
        Json &m = j["machineSetup"];
        if (!m.contains("type"))
            m["type"] = d.machineSetupType;
        setupToJson(*setup, m[name]);
    }
}

// --- the document

std::string SimDocument::Name() {
    core_->enter("IDocument.Name");
    checkOpen();
    // When there is no separator, find_last_of gives npos, and npos + 1 wraps to 0, returning the
    // whole name. For example, "C:\\parts\\a.vnc" gives "a.vnc".
    return fullName_.substr(fullName_.find_last_of("\\/") + 1);
}

korven::Ref<korven::IProperties> SimDocument::Properties() {
    core_->enter("IDocument.Properties");
    checkOpen();
    // Each call makes a new properties object for owner 0 of the part-properties kind.
    return std::make_shared<SimProperties>(core_, weak_from_this(),
                                           PropertyOwner{0, kPartPropertiesOwner});
}

korven::Ref<korven::ISummaryInfo> SimDocument::SummaryInfo() {
    core_->enter("IDocument.SummaryInfo");
    checkOpen();
    return std::make_shared<SimSummaryInfo>(core_, weak_from_this());
}

korven::Ref<korven::INCCode> SimDocument::NCCode() {
    core_->enter("IDocument.NCCode");
    checkOpen();
    // Cached so that one NC code object, with its chosen operations, is returned on every call.
    if (!ncCode_)
        ncCode_ = std::make_shared<SimNCCode>(core_, weak_from_this());
    return ncCode_;
}

std::string SimSummaryInfo::Author() {
    core_->enter("ISummaryInfo.Author");
    return data().summary.author;
}

std::string SimSummaryInfo::Company() {
    core_->enter("ISummaryInfo.Company");
    return data().summary.company;
}

std::string SimSummaryInfo::Title() {
    core_->enter("ISummaryInfo.Title");
    return data().summary.title;
}

std::string SimSummaryInfo::Notes() {
    core_->enter("ISummaryInfo.Notes");
    return data().summary.notes;
}

int32_t SimApplication::ApplicationMode() {
    core_->enter("IApplication.ApplicationMode");
    return applicationMode_;
}

double SimOperation::Measure() {
    core_->enter("IOperation.Measure");
    return data().measure;
}

double SimFeatureChainObject::Radius() {
    core_->enter("IFeatureChain.Radius");
    return graphic().radius;
}

double SimPtopFeatureObject::Diameter() {
    core_->enter("IPtopFeature.Diameter");
    return graphic().diameter;
}

double SimSpindle::Angle() {
    core_->enter("ISpindle.Angle");
    const auto &d = data().latheSetup;
    // The index is checked against the lathe's spindles, but the angle list may be shorter. An
    // index past the angles gives 0.
    if (index_ >= d.wcs.spindles.size())
        raiseHostError(kErrHostFail, "The spindle no longer exists");
    return index_ < d.spindleAngles.size() ? d.spindleAngles[index_] : 0;
}

// --- program names

std::string SimSetupBase::programNameOf(const char *member) {
    core_->enter(member);
    // kind_ picks which machine setup's program name is read.
    return data().machineSetup(kind_)->programName;
}

void SimSetupBase::putProgramName(const char *member, const std::string &value) {
    core_->enterPut(member, logText(value));
    data().machineSetup(kind_)->programName = value;
}

korven::Ref<korven::IPrograms> SimLatheSetup::Programs() {
    core_->enter("ILatheSetup.Programs");
    data();
    return std::make_shared<SimPrograms>(core_, document_);
}

int32_t SimPrograms::Count() {
    core_->enter("IPrograms.Count");
    return static_cast<int32_t>(data().latheSetup.programs.size());
}

korven::Ref<korven::IProgram> SimPrograms::Item(const korven::Variant &index) {
    core_->enter("IPrograms.Item", index);
    // The index is 1-based. A non-numeric index becomes 0 and raises, and so does a fraction such
    // as 2.5, which fails the whole-number check. With 3 programs, index 3 yields SimProgram index
    // 2.
    const double i = index.isNumeric() ? index.asDouble() : 0;
    const auto n = data().latheSetup.programs.size();
    if (i < 1 || i > static_cast<double>(n) || i != static_cast<double>(static_cast<int64_t>(i)))
        raiseHostError(kErrHostInvalidArg, "IPrograms.Item: no program " + index.asText());
    return std::make_shared<SimProgram>(core_, document_, static_cast<std::size_t>(i) - 1);
}

// Returns a reference into the document's list, so setName writes in place. The index is rechecked
// on every call because the list may have shrunk since Item.
std::string &SimProgram::name() const {
    auto &programs = data().latheSetup.programs;
    if (index_ >= programs.size())
        raiseHostError(kErrHostFail, "The program no longer exists");
    return programs[index_];
}

std::string SimProgram::Name() {
    core_->enter("IProgram.Name");
    return name();
}

void SimProgram::setName(const std::string &value) {
    core_->enterPut("IProgram.Name", logText(value));
    name() = value;
}

// --- NC code output

void SimNCCode::SelectOperations(const std::vector<korven::Variant> &operations) {
    core_->enter("INCCode.SelectOperations", std::to_string(operations.size()));
    DocumentData &d = data();
    std::vector<int32_t> keys;
    // Elements are read from index 1 on; element 0 is neither checked nor kept. Keys gather in a
    // local vector, so a bad element raises and leaves the previous choice unchanged.
    for (std::size_t i = 1; i < operations.size(); ++i) {
        const int32_t key =
            operations[i].isObject() ? keyOfObject(operations[i].object()) : int32_t{0};
        if (!key || !d.findOperation(key))
            raiseHostError(kErrHostInvalidArg, "INCCode.SelectOperations: element " +
                                                   std::to_string(i) + " is no operation");
        keys.push_back(key);
    }
    chosen_ = std::move(keys);
}

void SimNCCode::SelectAllOperations() {
    core_->enter("INCCode.SelectAllOperations");
    // Takes the keys present now; operations added later are not chosen.
    chosen_.clear();
    for (const auto &op : data().operations)
        chosen_.push_back(op.key);
}

void SimNCCode::Run(const std::string &postFile, const std::string &ncFile,
                    const korven::Variant &option) {
    core_->enter("INCCode.Run", Quoted{postFile}, Quoted{ncFile}, option);
    SimDocument &document = doc();
    std::error_code ec;
    // The post must resolve to an existing regular file. The error_code overload makes a
    // filesystem error count as "not found" instead of throwing.
    if (postFile.empty() || !std::filesystem::is_regular_file(core_->resolve(postFile), ec))
        raiseHostError(korven::kErrFileNotFound, "Post processor not found: " + postFile);
    if (ncFile.empty())
        raiseHostError(kErrHostInvalidArg, "INCCode.Run: no NC file given");
    // Chosen operations deleted since selection are dropped without notice. The call raises only
    // when none remain.
    std::vector<int32_t> keys;
    for (int32_t key : chosen_)
        if (document.data().findOperation(key))
            keys.push_back(key);
    if (keys.empty())
        raiseHostError(kErrHostFail, "INCCode.Run: no operation chosen");
    const std::string post = postFile.substr(postFile.find_last_of("\\/") + 1);
    std::string out =
        "%\n(POST " + post + ")\n(DOCUMENT " + documentBaseName(document.fullName()) + ")\n";
    auto operations = document.operations();
    int index = 0;
    // index counts output operations from 1, and "(1)", "(2)" and so on are appended to the logged
    // event names.
    for (int32_t key : keys) {
        auto op = document.operation(key);
        const std::string n = "(" + std::to_string(++index) + ")";
        core_->raise(operations->sinks(), "IOperationsEvents.BeforeClfileOutput" + n,
                     [&](auto &s) { s.BeforeClfileOutput(op); });
        // The operation is looked up again after BeforeClfileOutput, because a handler may have
        // changed or deleted it. The text then uses its parameters as they stand. A deleted
        // operation adds no text, but AfterClfileOutput is still raised.
        if (const OperationData *data = document.data().findOperation(key))
            out += ncOperationText(index, *data);
        core_->raise(operations->sinks(), "IOperationsEvents.AfterClfileOutput" + n,
                     [&](auto &s) { s.AfterClfileOutput(op); });
    }
    // The program always ends with M30 and the closing "%".
    core_->writeFile(ncFile, out + "M30\n%\n");
}

} // namespace hostsim
