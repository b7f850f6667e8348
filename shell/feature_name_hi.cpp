/*
 * Keeps at most one feature-name watcher, held in gFeatureNameWatcher. Starting always ends the
 * previous watcher first. The remove and restore pair acts only on whichever watcher is running.
 */
#include "shell/feature_name_hi.h"

#include "korven/document.h"
#include "shell/feature_name_hi_watcher.h"
#include "shell/globals.h"

namespace olvek {

bool gFeatureNameHI = false;
std::string gFeatureHIExtension;
std::shared_ptr<clsFeatureNameHI> gFeatureNameWatcher;

namespace {

// Names left marked would stay altered in the document, so the marks go before the watcher.
void EndWatcher() {
    // Moving the watcher out empties the global before its marks come off.
    auto watcher = std::move(gFeatureNameWatcher);
    gFeatureNameWatcher.reset();
    if (watcher)
        watcher->RemoveAllMarkers();
}

} // namespace

void StartFeatureNameHighlight() {
    EndWatcher();
    // With no active document no watcher is made, so the remove and restore calls do nothing.
    if (!gHostApp || !gHostApp->ActiveDocument())
        return;
    auto watcher = std::make_shared<clsFeatureNameHI>();
    watcher->SetMarker(gFeatureHIExtension);
    gFeatureNameWatcher = std::move(watcher);
}

void StopFeatureNameHighlight() {
    EndWatcher();
}

void RemoveFeatureNameMarkers() {
    if (gFeatureNameWatcher)
        gFeatureNameWatcher->RemoveAllMarkers();
}

void RestoreFeatureNameMarkers() {
    if (gFeatureNameWatcher)
        gFeatureNameWatcher->RestoreMarkers();
}

void ReleaseFeatureNameHighlight() {
    gFeatureNameWatcher.reset();
    gFeatureNameHI = false;
    gFeatureHIExtension.clear();
}

} // namespace olvek
