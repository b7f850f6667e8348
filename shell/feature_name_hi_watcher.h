#pragma once
// The watcher of the document's current group that marks the names of selected features.
#include "korven/graphics.h"
#include "korven/selection.h"

#include <string>

namespace olvek {

class clsFeatureNameHI : public korven::IGroupEvents {
public:
    // Binds the active document's current group and creates the watcher's selection set; fails
    // when either cannot be had.
    clsFeatureNameHI();
    // Only unbinds: it may run after the document was closed or the host has gone.
    ~clsFeatureNameHI() override = default;
    clsFeatureNameHI(const clsFeatureNameHI &) = delete;
    clsFeatureNameHI &operator=(const clsFeatureNameHI &) = delete;

    // An empty text gives the default " (selected)".
    void SetMarker(const std::string &text);
    // Takes the marker off every feature the watcher holds, itself or through an operation,
    // with errors ignored.
    void RemoveAllMarkers();
    // Marks again the features of what the watcher holds that are still selected, with errors
    // ignored.
    void RestoreMarkers();

    const korven::Ref<korven::ISelectionSet> &highlightSet() const { return HighlightSet; }
    const std::string &marker() const { return Marker; }

    // IGroupEvents
    void OnAdd(const std::vector<korven::Ref<korven::IUnknown>> &objects,
               const korven::Ref<korven::IDigitizeInfo> &digitizeInfo) override;
    void OnChanged() override;

private:
    void Group_OnAdd(const std::vector<korven::Ref<korven::IUnknown>> &objects);
    void Group_OnChanged();
    void AppendMarker(const korven::Ref<korven::IFeature> &feature);
    void RemoveMarker(const korven::Ref<korven::IFeature> &feature);
    // The features of what the watcher holds: held as themselves or through an operation.
    template <class F> void ForEachHeldFeature(bool onlySelected, F &&action);

    korven::EventBinding<korven::IGroup, korven::IGroupEvents> Group{this};
    korven::Ref<korven::ISelectionSet> HighlightSet;
    std::string Marker;
};

} // namespace olvek
