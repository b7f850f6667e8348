// Process files: technologies stored in a file, loaded by the technology utility and turned into
// operations on a feature.
#include "host_sim/doc_objects.h"
#include "host_sim/document.h"
#include "host_sim/lathe_stock.h"
#include "host_sim/technology.h"

#include <fstream>
#include <sstream>

namespace hostsim {

// Expects a JSON object with a "technologies" array and converts each entry in order. Each entry's
// errors are labelled with its place, such as "p.json: technologies[2]". An empty array gives an
// empty list.
std::vector<TechnologyData> processFromJson(const std::string &text, const std::string &where) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::exception &) {
        raiseHostError(kErrHostInvalidArg, where + " is not a process file");
    }
    if (!j.is_object() || !j.contains("technologies") || !j.at("technologies").is_array())
        raiseHostError(kErrHostInvalidArg, where + " holds no list of technologies");
    std::vector<TechnologyData> out;
    const Json &list = j.at("technologies");
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back(
            technologyOfJson(list[i], where + ": technologies[" + std::to_string(i) + "]"));
    return out;
}

void SimTechnologyUtility::LoadProcess(
    const std::string &path, std::vector<korven::Ref<korven::ITechnology>> &technologies) {
    core_->enter("ITechnologyUtility.LoadProcess", korven::Variant(path));
    // Binary mode hands the file's bytes to the parser unchanged.
    std::ifstream in(core_->resolve(path), std::ios::binary);
    if (!in)
        raiseHostError(korven::kErrFileNotFound, "File not found: " + path);
    std::ostringstream text;
    text << in.rdbuf();
    // Technologies are collected locally and moved out only after every entry has converted, so
    // technologies is replaced only as a whole.
    std::vector<korven::Ref<korven::ITechnology>> loaded;
    for (TechnologyData &t : processFromJson(text.str(), path))
        loaded.push_back(makeOwnTechnology(core_, std::move(t)));
    technologies = std::move(loaded);
}

korven::Ref<korven::IOperation>
SimOperations::Add(const korven::Ref<korven::ITechnology> &technology,
                   const korven::Ref<korven::IUnknown> &feature, const korven::Variant &option) {
    // The technology and the feature are logged as placeholders rather than their contents.
    core_->enter("IOperations.Add", "<technology>, <feature>", option);
    auto doc = document_.lock();
    if (!doc)
        raiseHostError(kErrHostFail, "The document no longer exists");
    doc->checkOpen();
    // Only technologies made by this host are accepted, and a tool's technology type is refused.
    auto source = std::dynamic_pointer_cast<SimTechnologyBase>(technology);
    if (!source)
        raiseHostError(kErrHostInvalidArg, "IOperations.Add: no technology of this host given");
    if (isToolTechnologyType(source->technology().type))
        raiseHostError(kErrHostInvalidArg, "IOperations.Add: a tool's technology is no operation");
    DocumentData &d = doc->data();
    // The feature must be a drawn graphic of this document whose record says it is a feature.
    const GraphicData *g = d.findGraphic(keyOfObject(feature));
    if (!g || !g->isFeature())
        raiseHostError(kErrHostInvalidArg, "IOperations.Add: no feature of the document given");
    // The name is numbered from the count before adding. With 3 operations the new one is
    // "Operation 4"; it is tied to the feature's key.
    const int32_t key = d.addOperation("Operation " + std::to_string(d.operations.size() + 1),
                                       source->technology(), g->key);
    return doc->operation(key);
}

} // namespace hostsim
