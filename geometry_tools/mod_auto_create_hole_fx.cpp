#include "geometry_tools/mod_auto_create_hole_fx.h"

#include "geometry_tools/geometry_tools.h"
#include "korven/application.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/work_planes.h"
#include "platform/text.h"
#include "shell/globals.h"

#include <algorithm>
#include <array>

namespace olvek {

using korven::Obj;
using korven::Ref;
using korven::resumeNext;

namespace {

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
FaceGroup facesOf(const Ref<korven::IModelFeature> &feature) {
    FaceGroup out;
    Ref<korven::ISolidFaces> faces;
    int32_t count = 0;
    resumeNext([&] { faces = Obj(feature).Faces(); });
    resumeNext([&] { count = Obj(faces).Count(); });
    for (int32_t i = 1; i <= count; ++i) {
        Ref<korven::ISolidFace> face;
        resumeNext([&] { face = Obj(faces).Item(i); });
        if (face)
            out.push_back(face);
    }
    return out;
}

// Appends the pattern's faces to the group of each listed hole that has one.
void addToHoleGroups(const Ref<korven::IModelFeature> &pattern,
                     const Ref<korven::IModelFeatures> &holes, FaceGroupMap &map,
                     bool (*repeats)(const std::string &type)) {
    const int32_t count = Obj(holes).Count();
    for (int32_t i = 1; i <= count; ++i) {
        const auto hole = Obj(holes).Item(i);
        if (!repeats(Obj(hole).TypeName()))
            continue;
        if (FaceGroup *group = map.Find(FeatureKey(hole)))
            AddFeatureFaces(pattern, *group);
    }
}

bool isCtHoleName(const std::string &type) {
    return oneOf(type, kCtHoles);
}
bool isRepeatedHoleName(const std::string &type) {
    return oneOf(type, kRepeatedHoles);
}

void walkLevel(const Ref<korven::IModelFeatures> &level, FaceGroupMap &map) {
    const int32_t count = Obj(level).Count();
    for (int32_t i = 1; i <= count; ++i) {
        const auto feature = Obj(level).Item(i);
        const std::string type = Obj(feature).TypeName();
        if (oneOf(type, kFolders)) {
            CollectHoleFaceGroups(Obj(feature).SubFeatures(), map);
        } else if (type == "CT_Group") {
            FaceGroup group;
            const auto subs = Obj(feature).SubFeatures();
            for (int32_t s = 1; s <= Obj(subs).Count(); ++s) {
                const auto sub = Obj(subs).Item(s);
                if (IsCtHoleType(sub))
                    AddFeatureFaces(sub, group);
            }
            // A second group under a key already held joins it, so that the holes after it on
            // this level are not lost.
            const std::string name = Obj(feature).Name();
            if (!map.Add(name, group)) {
                FaceGroup *held = map.Find(name);
                held->insert(held->end(), group.begin(), group.end());
            }
        } else if (oneOf(type, kCtHoles) || oneOf(type, kOtherHoles) ||
                   oneOf(type, kRevolvedCuts)) {
            AddFeatureFaceGroup(feature, map);
        } else if (oneOf(type, kCtPatterns)) {
            addToHoleGroups(feature, Obj(feature).SubFeatures(), map, isCtHoleName);
        } else if (Obj(feature).IsPattern()) {
            const auto first = Obj(Obj(feature).Faces()).Item(1);
            if (!first)
                continue;
            const auto doc = Obj(gHostApp).ActiveDocument();
            const auto tree = Obj(doc).ModelFeatures();
            std::vector<Ref<korven::ISolidFace>> faces{first};
            const auto owners = Obj(tree).FeaturesOfFaces(faces);
            Obj(owners).AttachTree(tree);
            Obj(owners).Evaluate();
            addToHoleGroups(feature, owners, map, isRepeatedHoleName);
        }
    }
}

} // namespace

bool FaceGroupMap::Add(const std::string &key, FaceGroup group) {
    if (Find(key))
        return false;
    groups_.emplace_back(key, std::move(group));
    return true;
}

FaceGroup *FaceGroupMap::Find(const std::string &key) {
    for (auto &[k, group] : groups_)
        if (platform::equalNoCase(k, key))
            return &group;
    return nullptr;
}

bool IsCtHoleType(const Ref<korven::IModelFeature> &feature) {
    return isCtHoleName(Obj(feature).TypeName());
}

std::string FeatureKey(const Ref<korven::IModelFeature> &feature) {
    if (!feature)
        return {};
    const std::string name = feature->Name();
    const Ref<korven::ISolidFaces> faces = feature->Faces();
    if (!faces || faces->Count() == 0)
        return name;
    return name + std::to_string(Obj(korven::query<korven::ISolidEntity>(faces->Item(1))).Id());
}

void AddFeatureFaces(const Ref<korven::IModelFeature> &feature, FaceGroup &group) {
    const FaceGroup faces = facesOf(feature);
    group.insert(group.end(), faces.begin(), faces.end());
}

void AddFeatureFaceGroup(const Ref<korven::IModelFeature> &feature, FaceGroupMap &map) {
    FaceGroup group = facesOf(feature);
    if (group.empty())
        return;
    resumeNext([&] { map.Add(FeatureKey(feature), std::move(group)); });
}

void CollectHoleFaceGroups(const Ref<korven::IModelFeatures> &level, FaceGroupMap &map) {
    try {
        walkLevel(level, map);
    } catch (const korven::HostError &) {
        // The rest of this level is left; the level above goes on.
    }
}

void AutoCreateHoleFX() {
    FaceGroupMap map;
    Ref<korven::IDocument> doc;
    resumeNext([&] { doc = Obj(gHostApp).ActiveDocument(); });
    Ref<korven::IModelFeatures> tree;
    resumeNext([&] { tree = Obj(doc).ModelFeatures(); });
    if (tree)
        CollectHoleFaceGroups(tree, map);
    if (map.Groups().empty())
        return;
    resumeNext([&] { Obj(gHostApp).setBusy(true); });
    resumeNext([&] { Obj(doc).BeginTransaction(); });
    std::vector<Ref<korven::IWorkPlane>> planes;
    Ref<korven::IWorkPlanes> all;
    int32_t planeCount = 0;
    resumeNext([&] { all = Obj(doc).WorkPlanes(); });
    resumeNext([&] { planeCount = Obj(all).Count(); });
    for (int32_t i = 1; i <= planeCount; ++i) {
        Ref<korven::IWorkPlane> plane;
        bool visible = false;
        resumeNext([&] { plane = Obj(all).Item(i); });
        resumeNext([&] { visible = Obj(plane).Visible(); });
        if (plane && visible)
            planes.push_back(plane);
    }
    for (const auto &[key, group] : map.Groups()) {
        std::vector<Ref<korven::ISolidFace>> faces = group;
        if (faces.empty())
            continue;
        std::vector<Ref<korven::IUnknown>> given(faces.begin(), faces.end());
        std::vector<Ref<korven::IPtopFeature>> made;
        resumeNext(
            [&] { Obj(Obj(doc).FeatureRecognition()).CreatePtopFeatures(given, planes, made); });
        Ref<korven::IModelFeatures> owners;
        resumeNext([&] { owners = Obj(Obj(doc).ModelFeatures()).FeaturesOfFaces(faces); });
        for (const auto &feature : made)
            resumeNext([&] {
                const std::string name = Obj(Obj(owners).Item(1)).DisplayName();
                Obj(korven::query<korven::IFeature>(feature)).setName(name);
            });
    }
    resumeNext([&] { Obj(gHostApp).setBusy(false); });
    resumeNext([&] { Obj(doc).EndTransaction(true); });
}

} // namespace olvek
