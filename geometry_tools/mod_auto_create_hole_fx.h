#pragma once
// Command 11: point-to-point features from the holes of the CAD model's feature tree.
#include "korven/ref.h"
#include "korven/solids.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace olvek {

using FaceGroup = std::vector<korven::Ref<korven::ISolidFace>>;

// Face groups by key in the order they were added; keys compared without regard to case.
class FaceGroupMap {
public:
    // False, changing nothing, when the key is present already.
    bool Add(const std::string &key, FaceGroup group);
    // Nothing when the key is not present.
    FaceGroup *Find(const std::string &key);
    const std::vector<std::pair<std::string, FaceGroup>> &Groups() const { return groups_; }

private:
    std::vector<std::pair<std::string, FaceGroup>> groups_;
    std::unordered_map<std::string, std::size_t> positions_; // by the key in capitals
};

// Fills the map from one level of the tree and the levels below it. A failure ends the walk of
// its level only.
void CollectHoleFaceGroups(const korven::Ref<korven::IModelFeatures> &level, FaceGroupMap &map);
// A new group of the feature's faces under its key; dropped when the key is taken.
void AddFeatureFaceGroup(const korven::Ref<korven::IModelFeature> &feature, FaceGroupMap &map);
// Appends the feature's faces to the group.
void AddFeatureFaces(const korven::Ref<korven::IModelFeature> &feature, FaceGroup &group);
// The name followed by the Id of the first face; the name alone without faces; empty for none.
std::string FeatureKey(const korven::Ref<korven::IModelFeature> &feature);
bool IsCtHoleType(const korven::Ref<korven::IModelFeature> &feature);

} // namespace olvek
