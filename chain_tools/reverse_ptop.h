#pragma once
// Reversing the orientation of point-to-point features and feature chains, so that they are
// machined from the other side: each moves by its depth against its plane's normal and then lies
// on a plane whose normal points the other way, a visible one that exists or a turned copy of
// its own.
#include "korven/features.h"
#include "korven/work_planes.h"

namespace olvek {

// Command 4: every such feature of the current group, or one picked when the group is empty,
// inside one edit block; any failure takes the whole command back, silently.
void ReversePtopCommand();

// Fail on the first failing step (the command rolls back).
void ReversePtopFeature(const korven::Ref<korven::IPtopFeature> &feature);
void ReverseFeatureChain(const korven::Ref<korven::IFeatureChain> &chain);

// A new plane named after the count of planes plus one and the word for "plane", with the
// flags, origin and axes of plane.
korven::Ref<korven::IWorkPlane> CloneWorkPlane(const korven::Ref<korven::IWorkPlane> &plane);

} // namespace olvek
