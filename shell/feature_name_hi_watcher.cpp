/*
 * Keeps a selection set in step with the active document's current group and marks the names of
 * the features in it. The constructor binds the group and creates a set named after the current
 * time. OnAdd puts each named feature, or an operation through its feature, into the set and
 * appends the marker. OnChanged walks the set backwards and takes out, unmarking, every item the
 * group no longer holds. RemoveAllMarkers and RestoreMarkers share one walk over the set with
 * errors ignored, to unmark everything or to mark again what is still selected.
 */
#include "shell/feature_name_hi_watcher.h"

#include "korven/document.h"
#include "korven/host_error.h"
#include "korven/operations.h"
#include "platform/clock.h"
#include "shell/public_document.h"

namespace olvek {

using korven::Obj;

namespace {

inline constexpr const char *kDefaultMarker = " (selected)";

// A set name of its own: two watchers started within one second share the time stamp, so
// the second gets a counter.
std::string newHighlightSetName() {
    const std::string base = "HighlightedSelections @" + platform::nowText();
    std::string name = base;
    // Example: with "HighlightedSelections @T" taken, the loop tries "HighlightedSelections @T
    // (2)", then "(3)", until SelectionSetExists says no.
    for (int n = 2; SelectionSetExists(name); ++n)
        name = base + " (" + std::to_string(n) + ")";
    return name;
}

// Where the marker ends the name: the length of the name less the marker, or npos when the name
// does not end with it.
std::size_t markerCut(const std::string &name, const std::string &marker) {
    const std::size_t p = name.rfind(marker);
    if (p == std::string::npos || marker.size() > name.size())
        return std::string::npos;
    // rfind finds the last occurrence: for "Pocket (selected)" and the default marker, p is 6,
    // which is 17 - 11, so the cut is 6. A marker found earlier in the name gives npos.
    return p == name.size() - marker.size() ? p : std::string::npos;
}

} // namespace

clsFeatureNameHI::clsFeatureNameHI() {
    const korven::Ref<korven::IDocument> docRef = ActiveDocument();
    korven::IDocument &doc = Obj(docRef);
    Group.bind(doc.Group());
    HighlightSet = Obj(doc.SelectionSets()).Add(newHighlightSetName());
    Marker = kDefaultMarker;
}

void clsFeatureNameHI::SetMarker(const std::string &text) {
    Marker = text.empty() ? kDefaultMarker : text;
}

void clsFeatureNameHI::OnAdd(const std::vector<korven::Ref<korven::IUnknown>> &objects,
                             const korven::Ref<korven::IDigitizeInfo> &) {
    Group_OnAdd(objects);
}

void clsFeatureNameHI::OnChanged() {
    Group_OnChanged();
}

void clsFeatureNameHI::Group_OnAdd(const std::vector<korven::Ref<korven::IUnknown>> &objects) {
    for (const auto &object : objects) {
        korven::Ref<korven::IFeature> feature;
        korven::Ref<korven::IOperation> operation;
        // A directly picked feature is added and marked even when already held. AppendMarker
        // leaves a name that already ends with the marker as it is, so it never gets two markers.
        if (TryGetNamedObject(object, feature)) {
            Obj(HighlightSet).Add(feature, korven::Variant());
            AppendMarker(feature);
        } else if (TryGetOperationFeature(object, operation, feature) &&
                   !Obj(HighlightSet).Contains(feature)) {
            // An operation is added as itself, and only when its feature is not yet in the set.
            HighlightSet->Add(operation, korven::Variant());
            AppendMarker(feature);
        }
    }
}

void clsFeatureNameHI::Group_OnChanged() {
    // The set is 1-based and walked from the last item down. Remove(n) then shifts only items
    // already visited.
    for (int32_t n = Obj(HighlightSet).Count(); n >= 1; --n) {
        auto item = HighlightSet->Item(n);
        // Items still in the group stay held and marked.
        if (Obj(Group.get()).Contains(item))
            continue;
        korven::Ref<korven::IFeature> feature;
        korven::Ref<korven::IOperation> operation;
        if (TryGetNamedObject(item, feature)) {
            HighlightSet->Remove(n);
            RemoveMarker(feature);
        } else if (TryGetOperation(item, operation)) {
            HighlightSet->Remove(n);
            // Only the rename ignores errors: a feature that cannot be read ends the handler.
            RemoveMarker(Obj(operation).Feature());
        }
    }
}

void clsFeatureNameHI::AppendMarker(const korven::Ref<korven::IFeature> &feature) {
    korven::resumeNext([&] {
        if (!feature)
            return;
        const std::string name = feature->Name();
        if (markerCut(name, Marker) == std::string::npos)
            feature->setName(name + Marker);
    });
}

void clsFeatureNameHI::RemoveMarker(const korven::Ref<korven::IFeature> &feature) {
    korven::resumeNext([&] {
        if (!feature)
            return;
        const std::string name = feature->Name();
        const std::size_t cut = markerCut(name, Marker);
        // Only a name that ends with the marker is cut back. A rename that dropped or moved the
        // marker is left alone.
        if (cut != std::string::npos)
            feature->setName(name.substr(0, cut));
    });
}

template <class F> void clsFeatureNameHI::ForEachHeldFeature(bool onlySelected, F &&action) {
    int32_t count = 0;
    // Every host call in the walk is wrapped, so a failing item is skipped and the walk goes on. A
    // set that cannot be read counts as empty.
    korven::resumeNext([&] { count = HighlightSet ? HighlightSet->Count() : 0; });
    for (int32_t n = 1; n <= count; ++n) {
        korven::Ref<korven::IUnknown> item;
        korven::resumeNext([&] { item = Obj(HighlightSet).Item(n); });
        if (!item)
            continue;
        // A failing Contains counts as not selected.
        if (onlySelected &&
            !korven::valueOr(false, [&] { return Obj(Group.get()).Contains(item); }))
            continue;
        korven::Ref<korven::IFeature> feature;
        korven::Ref<korven::IOperation> operation;
        if (TryGetNamedObject(item, feature)) {
            action(feature);
        } else if (TryGetOperation(item, operation)) {
            korven::Ref<korven::IFeature> machined;
            korven::resumeNext([&] { machined = Obj(operation).Feature(); });
            // action may get a null feature when the operation's feature cannot be read.
            // AppendMarker and RemoveMarker return on null.
            action(machined);
        }
    }
}

void clsFeatureNameHI::RemoveAllMarkers() {
    ForEachHeldFeature(false, [this](const korven::Ref<korven::IFeature> &f) { RemoveMarker(f); });
}

void clsFeatureNameHI::RestoreMarkers() {
    ForEachHeldFeature(true, [this](const korven::Ref<korven::IFeature> &f) { AppendMarker(f); });
}

} // namespace olvek
