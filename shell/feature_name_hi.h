#pragma once
// Marks the names of the features the user has selected while the option is on.
#include "korven/ref.h"

#include <memory>
#include <string>

namespace olvek {

class clsFeatureNameHI;

extern bool gFeatureNameHI;
extern std::string gFeatureHIExtension;
extern std::shared_ptr<clsFeatureNameHI> gFeatureNameWatcher;

// Ends a running watcher (taking its marks off) and, when a document is active, starts a new one
// with the marker gFeatureHIExtension.
void StartFeatureNameHighlight();
// Ends the watcher, taking its marks off the names of the features it holds.
void StopFeatureNameHighlight();

// A saved document keeps the names as the user gave them: the marks come off before the host
// writes the file and go back on the features still selected afterwards.
void RemoveFeatureNameMarkers();
void RestoreFeatureNameMarkers();

// Drops the watcher without touching the document, and clears the switches: for a fresh state
// of the add-in, when the document may be gone.
void ReleaseFeatureNameHighlight();

} // namespace olvek
