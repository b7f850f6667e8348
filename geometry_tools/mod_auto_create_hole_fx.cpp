/*
 * Builds point-to-point features from the holes found in the active document's feature tree.
 * AutoCreateHoleFX reads the tree once and walks it with collect and walkLevel into a FaceGroupMap
 * of face groups, one per hole feature or per group feature. Then, inside one edit block, it calls
 * makeGroupFeatures for each non-empty group, along with the flagged work planes. Every host call
 * runs through one HostFailures: a failure skips its step or the rest of its level while the
 * command goes on, and the first failure is shown at the end. The public wrappers run the same
 * helpers with a HostFailures of their own, whose failures are never shown.
 */
#include "geometry_tools/mod_auto_create_hole_fx.h"

#include "geometry_tools/geometry_tools.h"
#include "geometry_tools/host_failures.h"
#include "korven/application.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/work_planes.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/public_document.h"

#include <algorithm>
#include <array>

namespace olvek {

using korven::Obj;
using korven::Ref;

namespace {

// True only when the type equals one of the names exactly; unlike the map's keys, this comparison
// is case-sensitive.
template <std::size_t N>
bool oneOf(const std::string &type, const std::array<const char *, N> &names) {
    return std::any_of(names.begin(), names.end(), [&](const char *n) { return type == n; });
}

constexpr std::array<const char *, 2> kFolders{"SW_FtrFolder", "SW_LibraryFeature"};
constexpr std::array<const char *, 7> kCtHoles{
    "CT_BottomHole",      "CT_SimpleHole",  "CT_CounterboredHole",
    "CT_CountersunkHole", "CT_TaperedHole", "CT_CounterdrilledHole",
    "CT_Thread"};
constexpr std::array<const char *, 3> kOtherHoles{"SW_HoleWzd", "SE_igHoleFeatureObject",
                                                  "Inv_kHoleFeatureObject"};
constexpr std::array<const char *, 2> kRevolvedCuts{"SW_RevCut", "CT_RevolveCut"};
constexpr std::array<const char *, 3> kCtPatterns{"CT_LinearPattern", "CT_CircularPattern",
                                                  "CT_Mirror"};
// The holes an other pattern can repeat.
constexpr std::array<const char *, 4> kRepeatedHoles{
    "SE_igHoleFeatureObject", "Inv_kHoleFeatureObject", "SW_RevCut", "SW_HoleWzd"};

// The faces of the feature; none when they cannot be read.
FaceGroup facesOf(const Ref<korven::IModelFeature> &feature, HostFailures &failures) {
    FaceGroup out;
    Ref<korven::ISolidFaces> faces;
    int32_t count = 0;
    // Each read is its own step: a failed read leaves faces null or count 0, so the loop does not
    // run and the group comes back empty.
    failures.run([&] { faces = Obj(feature).Faces(); });
    failures.run([&] { count = Obj(faces).Count(); });
    for (int32_t i = 1; i <= count; ++i) {
        Ref<korven::ISolidFace> face;
        failures.run([&] { face = Obj(faces).Item(i); });
        // A face that failed to read is left out rather than stored as an empty reference.
        if (face)
            out.push_back(face);
    }
    return out;
}

void addFeatureFaces(const Ref<korven::IModelFeature> &feature, FaceGroup &group,
                     HostFailures &failures) {
    const FaceGroup faces = facesOf(feature, failures);
    group.insert(group.end(), faces.begin(), faces.end());
}

void addFeatureFaceGroup(const Ref<korven::IModelFeature> &feature, FaceGroupMap &map,
                         HostFailures &failures) {
    FaceGroup group = facesOf(feature, failures);
    // A feature without readable faces gets no group, so its key stays free.
    if (group.empty())
        return;
    // FeatureKey calls the host as well, so it runs inside the step; a key already taken makes Add
    // return false, and the group is dropped without counting as a failure.
    failures.run([&] { map.Add(FeatureKey(feature), std::move(group)); });
}

// Appends the pattern's faces to the group of each listed hole that has one.
void addToHoleGroups(const Ref<korven::IModelFeature> &pattern,
                     const Ref<korven::IModelFeatures> &holes, FaceGroupMap &map,
                     bool (*repeats)(const std::string &type), HostFailures &failures) {
    // These reads are not wrapped in run, so a host error here ends the whole level in collect.
    const int32_t count = Obj(holes).Count();
    for (int32_t i = 1; i <= count; ++i) {
        const auto hole = Obj(holes).Item(i);
        if (!repeats(Obj(hole).TypeName()))
            continue;
        // Only holes already grouped, on this level or an earlier one, receive the pattern's
        // faces; a pattern walked before its hole adds nothing.
        if (FaceGroup *group = map.Find(FeatureKey(hole)))
            addFeatureFaces(pattern, *group, failures);
    }
}

bool isCtHoleName(const std::string &type) {
    return oneOf(type, kCtHoles);
}
bool isRepeatedHoleName(const std::string &type) {
    return oneOf(type, kRepeatedHoles);
}

// Declared ahead because folders make walkLevel and collect call each other.
void collect(const Ref<korven::IModelFeatures> &level, FaceGroupMap &map, HostFailures &failures);

void walkLevel(const Ref<korven::IModelFeatures> &level, FaceGroupMap &map,
               HostFailures &failures) {
    const int32_t count = Obj(level).Count();
    for (int32_t i = 1; i <= count; ++i) {
        const auto feature = Obj(level).Item(i);
        const std::string type = Obj(feature).TypeName();
        if (oneOf(type, kFolders)) {
            // A folder is walked as a level of its own, so a failure inside it ends only that
            // folder.
            collect(Obj(feature).SubFeatures(), map, failures);
        } else if (type == "CT_Group") {
            FaceGroup group;
            const auto subs = Obj(feature).SubFeatures();
            for (int32_t s = 1; s <= Obj(subs).Count(); ++s) {
                const auto sub = Obj(subs).Item(s);
                // Only members of a recognised hole type add faces; other members are passed over.
                if (IsCtHoleType(sub))
                    addFeatureFaces(sub, group, failures);
            }
            // A second group under a key already held joins it, so that the holes after it on
            // this level are not lost.
            const std::string name = Obj(feature).Name();
            // The group is keyed by its plain name, not by FeatureKey, and it is added even when
            // empty; empty groups are skipped later.
            if (!map.Add(name, group)) {
                FaceGroup *held = map.Find(name);
                held->insert(held->end(), group.begin(), group.end());
            }
        } else if (oneOf(type, kCtHoles) || oneOf(type, kOtherHoles) ||
                   oneOf(type, kRevolvedCuts)) {
            addFeatureFaceGroup(feature, map, failures);
        } else if (oneOf(type, kCtPatterns)) {
            addToHoleGroups(feature, Obj(feature).SubFeatures(), map, isCtHoleName, failures);
        } else if (Obj(feature).IsPattern()) {
            // A pattern with a null first face is skipped.
            const auto first = Obj(Obj(feature).Faces()).Item(1);
            if (!first)
                continue;
            const auto doc = Obj(gHostApp).ActiveDocument();
            const auto tree = Obj(doc).ModelFeatures();
            std::vector<Ref<korven::ISolidFace>> faces{first};
            // The owners of that one face are looked up in the active document's tree, attached to
            // it and evaluated before the holes among them are matched.
            const auto owners = Obj(tree).FeaturesOfFaces(faces);
            Obj(owners).AttachTree(tree);
            Obj(owners).Evaluate();
            addToHoleGroups(feature, owners, map, isRepeatedHoleName, failures);
        }
    }
}

void collect(const Ref<korven::IModelFeatures> &level, FaceGroupMap &map, HostFailures &failures) {
    try {
        // Reads of the level are not wrapped individually, so any host error from them lands here.
        walkLevel(level, map, failures);
    } catch (const korven::HostError &e) {
        // The rest of this level is left; the level above goes on.
        failures.keep(e);
    }
}

// The work planes whose flag is set, in the document's order.
std::vector<Ref<korven::IWorkPlane>> flaggedPlanes(const Ref<korven::IDocument> &doc,
                                                   HostFailures &failures) {
    std::vector<Ref<korven::IWorkPlane>> planes;
    Ref<korven::IWorkPlanes> all;
    int32_t count = 0;
    failures.run([&] { all = Obj(doc).WorkPlanes(); });
    failures.run([&] { count = Obj(all).Count(); });
    for (int32_t i = 1; i <= count; ++i) {
        Ref<korven::IWorkPlane> plane;
        bool visible = false;
        failures.run([&] { plane = Obj(all).Item(i); });
        // When either read fails, visible stays false and the plane is left out.
        failures.run([&] { visible = Obj(plane).Visible(); });
        if (plane && visible)
            planes.push_back(plane);
    }
    return planes;
}

// The point-to-point features of one group, named after the first owner of its faces. A
// failure on the way takes away what the group made, which would otherwise stand unnamed or
// incomplete among the others.
void makeGroupFeatures(const Ref<korven::IDocument> &doc, const Ref<korven::IModelFeatures> &tree,
                       const FaceGroup &group, std::vector<Ref<korven::IWorkPlane>> &planes,
                       HostFailures &failures) {
    // Any growth of this count by the end means some step of this group failed.
    const std::size_t before = failures.count();
    std::vector<Ref<korven::ISolidFace>> faces = group;
    // The faces are passed to the creation call as plain references.
    std::vector<Ref<korven::IUnknown>> given(faces.begin(), faces.end());
    std::vector<Ref<korven::IPtopFeature>> made;
    failures.run(
        [&] { Obj(Obj(doc).FeatureRecognition()).CreatePtopFeatures(given, planes, made); });
    Ref<korven::IModelFeatures> owners;
    int32_t ownerCount = 0;
    failures.run([&] { owners = Obj(tree).FeaturesOfFaces(faces); });
    failures.run([&] { ownerCount = Obj(owners).Count(); });
    // Without an owner the features keep the names the host gave them.
    if (ownerCount > 0)
        for (const auto &feature : made)
            failures.run([&] {
                // Every made feature takes the display name of the first owner, which is read
                // again for each one.
                const std::string name = Obj(Obj(owners).Item(1)).DisplayName();
                Obj(korven::query<korven::IFeature>(feature)).setName(name);
            });
    // Nothing failed, so the made features stay.
    if (failures.count() == before)
        return;
    std::vector<Ref<korven::IGraphicObject>> objects;
    // Only made features that are also graphic objects can be removed.
    for (const auto &feature : made)
        if (auto object = korven::query<korven::IGraphicObject>(feature))
            objects.push_back(object);
    RemoveMadeObjects(doc, objects, failures);
}

} // namespace

bool FaceGroupMap::Add(const std::string &key, FaceGroup group) {
    // The lookup key is stored in capitals, so "h1" and "H1" clash; the stored group keeps the key
    // as it was given, and positions_ records its index in groups_.
    if (!positions_.try_emplace(platform::upperText(key), groups_.size()).second)
        return false;
    groups_.emplace_back(key, std::move(group));
    return true;
}

FaceGroup *FaceGroupMap::Find(const std::string &key) {
    const auto it = positions_.find(platform::upperText(key));
    return it == positions_.end() ? nullptr : &groups_[it->second].second;
}

bool IsCtHoleType(const Ref<korven::IModelFeature> &feature) {
    return isCtHoleName(Obj(feature).TypeName());
}

std::string FeatureKey(const Ref<korven::IModelFeature> &feature) {
    // A null feature gives an empty key.
    if (!feature)
        return {};
    const std::string name = feature->Name();
    const Ref<korven::ISolidFaces> faces = feature->Faces();
    if (!faces || faces->Count() == 0)
        return name;
    // For example, a feature named Hole1 whose first face has Id 42 gives "Hole142". These calls
    // are not wrapped, so a host error propagates to the caller.
    return name + std::to_string(Obj(korven::query<korven::ISolidEntity>(faces->Item(1))).Id());
}

void AddFeatureFaces(const Ref<korven::IModelFeature> &feature, FaceGroup &group) {
    // Failures are caught here and never shown to the person.
    HostFailures passedOver;
    addFeatureFaces(feature, group, passedOver);
}

void AddFeatureFaceGroup(const Ref<korven::IModelFeature> &feature, FaceGroupMap &map) {
    HostFailures passedOver;
    addFeatureFaceGroup(feature, map, passedOver);
}

void CollectHoleFaceGroups(const Ref<korven::IModelFeatures> &level, FaceGroupMap &map) {
    HostFailures passedOver;
    collect(level, map, passedOver);
}

void AutoCreateHoleFX() {
    HostFailures failures;
    FaceGroupMap map;
    Ref<korven::IDocument> doc;
    // A failure here leaves doc null; the next read then fails too, and tree stays null.
    failures.run([&] { doc = Obj(gHostApp).ActiveDocument(); });
    // One tree serves the walk and the owners' searches, so that the host reads it once.
    Ref<korven::IModelFeatures> tree;
    failures.run([&] { tree = Obj(doc).ModelFeatures(); });
    // Without a tree nothing is collected, and only the failures are reported.
    if (tree)
        collect(tree, map, failures);
    if (map.Groups().empty()) {
        failures.tell();
        return;
    }
    // The busy flag is set before the block and cleared after it, even when the block did not
    // open.
    failures.run([&] { Obj(gHostApp).setBusy(true); });
    // Features made outside a block would not be one step of the undo list: none are made.
    const bool open = failures.run([&] { Obj(doc).BeginTransaction(); });
    // With no block, no features are made, and only the busy flag is reset.
    if (open) {
        auto planes = flaggedPlanes(doc, failures);
        for (const auto &[key, group] : map.Groups())
            if (!group.empty())
                makeGroupFeatures(doc, tree, group, planes, failures);
    }
    failures.run([&] { Obj(gHostApp).setBusy(false); });
    // A block the host will not keep is rolled back rather than left open.
    if (open && !failures.run([&] { Obj(doc).EndTransaction(true); }))
        RollBackEditBlock(Obj(doc));
    failures.tell();
}

} // namespace olvek
