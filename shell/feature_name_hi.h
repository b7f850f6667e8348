#pragma once
// Marks the names of the features the user has selected while the option is on.
#include "shell/host/ref.h"

#include <memory>
#include <string>

namespace olvek {

class clsFeatureNameHI;

extern bool gFeatureNameHI;
extern std::string gFeatureHIExtension;
extern std::shared_ptr<clsFeatureNameHI> gFeatureNameWatcher;

void StartFeatureNameHighlight();
void StopFeatureNameHighlight();

} // namespace olvek
