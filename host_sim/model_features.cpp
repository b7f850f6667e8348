// The CAD model's feature tree of a document: its objects, and its JSON section
// "modelFeatures".
#include "host_sim/model_features.h"

#include "host_sim/document.h"
#include "host_sim/solid_faces.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>

namespace hostsim {

using korven::Ref;

namespace {

// A feature is found again by its path of positions from the top level, so that it reads the
// document as it stands.
using Path = std::vector<std::size_t>;

// Follows the path one level at a time from the top-level list. For {2, 0} it takes the third top
// feature and then that feature's first sub-feature. Any position past the end of its level gives
// null, and so does an empty path, because f is never set.
const ModelFeatureData *featureAt(const DocumentData &d, const Path &path) {
    const std::vector<ModelFeatureData> *level = &d.modelFeatures;
    const ModelFeatureData *f = nullptr;
    for (std::size_t i : path) {
        if (i >= level->size())
            return nullptr;
        f = &(*level)[i];
        level = &f->sub;
    }
    return f;
}

// Visits depth-first, each feature before its sub-features. at holds the current path during each
// visit and is restored afterwards, so a caller starts at with the path of the level it passes in.
// For a top list with A (subs B and C) followed by D, the visits are A {0}, B {0,0}, C {0,1} and D
// {1}.
void walk(const std::vector<ModelFeatureData> &level, Path &at,
          const std::function<void(const ModelFeatureData &, const Path &)> &visit) {
    for (std::size_t i = 0; i < level.size(); ++i) {
        at.push_back(i);
        visit(level[i], at);
        walk(level[i].sub, at, visit);
        at.pop_back();
    }
}

class SimModelFeatures;

// Keeps a path rather than a pointer, so each accessor finds the feature again in the current data
// and raises once the path no longer leads to one.
class SimModelFeature : public korven::IModelFeature, public DocumentBound {
public:
    SimModelFeature(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document, Path path)
        : DocumentBound(std::move(core), std::move(document)), path_(std::move(path)) {}
    std::string TypeName() override {
        core_->enter("IModelFeature.TypeName");
        return feature().typeName;
    }
    std::string Name() override {
        core_->enter("IModelFeature.Name");
        return feature().name;
    }
    std::string DisplayName() override {
        core_->enter("IModelFeature.DisplayName");
        return feature().displayName;
    }
    Ref<korven::IModelFeatures> SubFeatures() override;
    bool IsPattern() override {
        core_->enter("IModelFeature.IsPattern");
        return feature().isPattern;
    }
    // A handle is kept only while findFace still finds it in the document, so faces that are gone
    // drop out of the list.
    Ref<korven::ISolidFaces> Faces() override {
        core_->enter("IModelFeature.Faces");
        std::vector<int32_t> faces;
        for (int32_t h : feature().faces)
            if (findFace(data(), h))
                faces.push_back(h);
        return faceList(core_, document_, std::move(faces));
    }
    const Path &path() const { return path_; }

private:
    const ModelFeatureData &feature() const {
        const ModelFeatureData *f = featureAt(data(), path_);
        if (!f)
            raiseHostError(kErrHostFail, "The model feature no longer exists");
        return *f;
    }
    Path path_;
};

class SimModelFeatures : public korven::IModelFeatures, public DocumentBound {
public:
    SimModelFeatures(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                     std::vector<Path> features)
        : DocumentBound(std::move(core), std::move(document)), features_(std::move(features)) {}
    int32_t Count() override {
        core_->enter("IModelFeatures.Count");
        return static_cast<int32_t>(features_.size());
    }
    // Counts from 1, so index 1 is features_[0].
    Ref<korven::IModelFeature> Item(int32_t index) override {
        core_->enter("IModelFeatures.Item", index);
        if (index < 1 || index > static_cast<int32_t>(features_.size()))
            raiseHostError(kErrHostInvalidArg,
                           "IModelFeatures.Item: no feature " + std::to_string(index));
        return std::make_shared<SimModelFeature>(core_, document_, features_[index - 1]);
    }
    // Each face's handle maps to the visit numbers of the features that own it. Sorting those
    // numbers returns the owners in walk order. The adjacent-duplicate check skips repeated visit
    // numbers, and seen keeps each path once even when overlapping start paths reach it twice. A
    // face without a positive key, or with no owner in this list, adds nothing.
    Ref<korven::IModelFeatures>
    FeaturesOfFaces(std::vector<Ref<korven::ISolidFace>> &faces) override {
        core_->enter("IModelFeatures.FeaturesOfFaces", std::to_string(faces.size()) + " faces");
        const Owners &owners = ownersOfFaces();
        // The owners in the order of the walk, each once.
        std::vector<std::size_t> visits;
        for (const auto &f : faces)
            if (int32_t h = keyOfSolidPart(f); h > 0)
                if (auto it = owners.byFace.find(h); it != owners.byFace.end())
                    visits.insert(visits.end(), it->second.begin(), it->second.end());
        std::sort(visits.begin(), visits.end());
        std::vector<Path> found;
        std::set<Path> seen;
        for (std::size_t v = 0; v < visits.size(); ++v)
            if ((v == 0 || visits[v] != visits[v - 1]) &&
                seen.insert(owners.order[visits[v]]).second)
                found.push_back(owners.order[visits[v]]);
        return std::make_shared<SimModelFeatures>(core_, document_, std::move(found));
    }
    // Only checks that the argument is a SimModelFeatures; nothing of it is kept, but setting the
    // flag lets Evaluate run.
    void AttachTree(const Ref<korven::IModelFeatures> &tree) override {
        core_->enter("IModelFeatures.AttachTree");
        if (!std::dynamic_pointer_cast<SimModelFeatures>(tree))
            raiseHostError(kErrHostInvalidArg, "IModelFeatures.AttachTree: no feature tree given");
        attached_ = true;
    }
    // For each pattern feature in the list as it stood at the call, adds its direct sub-features
    // and every feature anywhere in the tree whose name is in its repeats, skipping paths already
    // present. Paths added here are not expanded again in the same call. For example, a pattern at
    // {0} with two subs and repeats ["Hole1"] matching the feature at {3} adds {0,0}, {0,1} and
    // {3}.
    void Evaluate() override {
        core_->enter("IModelFeatures.Evaluate");
        if (!attached_)
            raiseHostError(kErrHostFail, "IModelFeatures.Evaluate: no tree is attached");
        DocumentData &d = data();
        // The cached owners describe the old list, so they are dropped before features_ grows.
        owners_.reset();
        const std::vector<Path> owners = features_;
        auto add = [&](const Path &p) {
            if (std::find(features_.begin(), features_.end(), p) == features_.end())
                features_.push_back(p);
        };
        for (const Path &p : owners) {
            const ModelFeatureData *f = featureAt(d, p);
            if (!f || !f->isPattern)
                continue;
            for (std::size_t i = 0; i < f->sub.size(); ++i) {
                Path sub = p;
                sub.push_back(i);
                add(sub);
            }
            Path at;
            walk(d.modelFeatures, at, [&](const ModelFeatureData &g, const Path &where) {
                if (std::find(f->repeats.begin(), f->repeats.end(), g.name) != f->repeats.end())
                    add(where);
            });
        }
    }

private:
    // The features of the list and the levels below each, in the order of a walk, and for each
    // face the visits of the features that own it: read once for all the questions asked of
    // this list, so that asking for the owners of a few faces costs those faces alone.
    struct Owners {
        std::vector<Path> order;
        std::unordered_map<int32_t, std::vector<std::size_t>> byFace;
    };
    // Built at first use and kept until Evaluate resets it. For each start path it walks that
    // feature and everything below it, and each visit is numbered by its position in order. A
    // start path that no longer resolves is skipped. Overlapping start paths give the same path
    // several visit numbers, which FeaturesOfFaces folds back into one.
    const Owners &ownersOfFaces() {
        if (owners_)
            return *owners_;
        owners_.emplace();
        DocumentData &d = data();
        auto note = [&](const ModelFeatureData &f, const Path &p) {
            for (int32_t h : f.faces) {
                auto &visits = owners_->byFace[h];
                // order.size() is the number of the current visit, so a handle listed twice in one
                // feature is noted only once for it.
                if (visits.empty() || visits.back() != owners_->order.size())
                    visits.push_back(owners_->order.size());
            }
            owners_->order.push_back(p);
        };
        for (const Path &start : features_) {
            const ModelFeatureData *top = featureAt(d, start);
            if (!top)
                continue;
            Path at = start;
            note(*top, at);
            walk(top->sub, at, note);
        }
        return *owners_;
    }

    std::vector<Path> features_;
    bool attached_ = false;
    std::optional<Owners> owners_;
};

// The paths come from the current number of sub-features, and the call raises if this feature is
// gone.
Ref<korven::IModelFeatures> SimModelFeature::SubFeatures() {
    core_->enter("IModelFeature.SubFeatures");
    std::vector<Path> subs;
    for (std::size_t i = 0; i < feature().sub.size(); ++i) {
        Path p = path_;
        p.push_back(i);
        subs.push_back(std::move(p));
    }
    return std::make_shared<SimModelFeatures>(core_, document_, std::move(subs));
}

// Every parse error goes through here, with the "Invalid document: " prefix and the place in the
// JSON, such as "modelFeatures[0].features[1]".
[[noreturn]] void bad(const std::string &what) {
    raiseHostError(kErrHostInvalidArg, "Invalid document: " + what);
}

// A missing key gives an empty text, while a value that is present but not a string raises.
std::string text(const Json &j, const char *key, const std::string &at) {
    if (!j.contains(key))
        return {};
    if (!j.at(key).is_string())
        bad(at + "." + key + " is not a text");
    return j.at(key).get<std::string>();
}

// A face as a handle, or as [solid key, face Id] (the face's position in the solid, from 1).
int32_t faceFromJson(const Json &f, DocumentData &d, const std::string &at) {
    // A plain integer is taken as a handle without a check. For [5, 2] the result is the handle of
    // the second face of graphic 5. An Id of 0, an Id past the face count, or an unknown graphic
    // key raises.
    if (f.is_number_integer())
        return f.get<int32_t>();
    if (f.is_array() && f.size() == 2 && f[0].is_number_integer() && f[1].is_number_integer()) {
        const GraphicData *g = d.findGraphic(f[0].get<int32_t>());
        const int32_t id = f[1].get<int32_t>();
        if (g && id >= 1 && id <= static_cast<int32_t>(g->solid.faces.size()))
            return g->solid.faces[static_cast<std::size_t>(id - 1)].handle;
        bad(at + ".faces names a face that no solid has");
    }
    bad(at + ".faces holds something that is neither a face's handle nor [solid, face]");
}

// at names the place used in errors, and sub-features are read recursively under "at.features[i]".
// displayName falls back to name when the key is absent.
ModelFeatureData featureFromJson(const Json &j, DocumentData &d, const std::string &at) {
    if (!j.is_object())
        bad(at + " is not an object");
    ModelFeatureData f;
    f.typeName = text(j, "type", at);
    f.name = text(j, "name", at);
    f.displayName = j.contains("displayName") ? text(j, "displayName", at) : f.name;
    if (j.contains("pattern")) {
        if (!j.at("pattern").is_boolean())
            bad(at + ".pattern is not true or false");
        f.isPattern = j.at("pattern").get<bool>();
    }
    for (const char *key : {"faces", "repeats", "features"})
        if (j.contains(key) && !j.at(key).is_array())
            bad(at + "." + key + " is not a list");
    for (const auto &h : j.value("faces", Json::array()))
        f.faces.push_back(faceFromJson(h, d, at));
    for (const auto &r : j.value("repeats", Json::array())) {
        if (!r.is_string())
            bad(at + ".repeats holds something that is not a name");
        f.repeats.push_back(r.get<std::string>());
    }
    const Json subs = j.value("features", Json::array());
    for (std::size_t i = 0; i < subs.size(); ++i)
        f.sub.push_back(featureFromJson(subs[i], d, at + ".features[" + std::to_string(i) + "]"));
    return f;
}

// A face as [solid key, face Id] while a solid has it, else as its handle.
Json faceToJson(const DocumentData &d, int32_t handle) {
    // The first graphic whose solid holds the handle gives [key, position from 1], the reverse of
    // faceFromJson. A handle that no solid holds is written as the bare number.
    for (const auto &g : d.graphics)
        for (std::size_t i = 0; i < g.solid.faces.size(); ++i)
            if (g.solid.faces[i].handle == handle)
                return Json::array({g.key, static_cast<int32_t>(i) + 1});
    return handle;
}

// Writes only what differs from the defaults that featureFromJson assumes: displayName only when
// it differs from name, pattern only when true, and lists only when not empty.
Json featureToJson(const DocumentData &d, const ModelFeatureData &f) {
    Json j = Json{{"type", f.typeName}, {"name", f.name}};
    if (f.displayName != f.name)
        j["displayName"] = f.displayName;
    if (f.isPattern)
        j["pattern"] = true;
    if (!f.faces.empty()) {
        Json faces = Json::array();
        for (int32_t h : f.faces)
            faces.push_back(faceToJson(d, h));
        j["faces"] = std::move(faces);
    }
    if (!f.repeats.empty())
        j["repeats"] = f.repeats;
    if (!f.sub.empty()) {
        Json subs = Json::array();
        for (const auto &s : f.sub)
            subs.push_back(featureToJson(d, s));
        j["features"] = std::move(subs);
    }
    return j;
}

} // namespace

// Gives one path per top-level feature: {0}, {1} and so on.
Ref<korven::IModelFeatures> SimDocument::ModelFeatures() {
    core_->enter("IDocument.ModelFeatures");
    checkOpen();
    std::vector<Path> top;
    for (std::size_t i = 0; i < data_.modelFeatures.size(); ++i)
        top.push_back({i});
    return std::make_shared<SimModelFeatures>(core_, weak_from_this(), std::move(top));
}

// Graphic items are read for graphics matched by position, up to the shorter of the two lists, and
// entries without "items" are skipped. A role defaults to 1. The tree is read after the graphics,
// because a face given as [solid, face] is resolved through the solids in d.graphics.
void modelFeaturesFromJson(const Json &j, DocumentData &d) {
    d.modelFeatures.clear();
    if (j.contains("graphics") && j.at("graphics").is_array())
        for (std::size_t i = 0; i < d.graphics.size() && i < j.at("graphics").size(); ++i) {
            const Json &g = j.at("graphics")[i];
            const std::string at = "graphics[" + std::to_string(i) + "].items";
            if (!g.is_object() || !g.contains("items"))
                continue;
            if (!g.at("items").is_array())
                bad(at + " is not a list");
            for (const auto &item : g.at("items")) {
                if (!item.is_object() || !item.contains("item") ||
                    !item.at("item").is_number_integer() ||
                    (item.contains("role") && !item.at("role").is_number_integer()))
                    bad(at + " holds an item without a whole-number item and role");
                d.graphics[i].freeformItems.push_back(
                    {item.at("item").get<int32_t>(), item.value("role", 1)});
            }
        }
    // Drops any copy held in otherSections, so the section is held only as the parsed tree.
    d.otherSections.erase("modelFeatures");
    if (!j.contains("modelFeatures"))
        return;
    const Json &list = j.at("modelFeatures");
    if (!list.is_array())
        bad("modelFeatures is not a list");
    for (std::size_t i = 0; i < list.size(); ++i)
        d.modelFeatures.push_back(
            featureFromJson(list[i], d, "modelFeatures[" + std::to_string(i) + "]"));
}

// Adds items only to graphics already written into j, and only where a graphic has items. The
// section is left out when the tree is empty, and modelFeaturesFromJson then reads no features.
void modelFeaturesToJson(const DocumentData &d, Json &j) {
    if (j.contains("graphics"))
        for (std::size_t i = 0; i < d.graphics.size() && i < j["graphics"].size(); ++i)
            if (!d.graphics[i].freeformItems.empty()) {
                Json items = Json::array();
                for (const auto &item : d.graphics[i].freeformItems)
                    items.push_back(Json{{"item", item.item}, {"role", item.role}});
                j["graphics"][i]["items"] = std::move(items);
            }
    if (d.modelFeatures.empty())
        return;
    Json list = Json::array();
    for (const auto &f : d.modelFeatures)
        list.push_back(featureToJson(d, f));
    j["modelFeatures"] = std::move(list);
}

} // namespace hostsim
