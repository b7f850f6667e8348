#pragma once
// The demonstration job that command 19 runs in place of the recognition for one machine setup,
// and the pieces of it that find where the turning profile is cut.
#include "korven/features.h"
#include "korven/geometry.h"
#include "korven/simulation_parts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace olvek {

// The two cutting lines of the profile; the first later holds the facing and profile segments.
extern korven::Ref<korven::ISegment> gDemoFirstCut;
extern korven::Ref<korven::ISegment> gDemoSecondCut;

// The job: the planes, boundary and freeform features, the roughing and facing chains cut from
// the solid's profile, and the hole feature, all under fixed names. Only a message when the
// document has no solid.
void RunDemonstrationJob();
// The planes, the boundary features and the features made from the solid's faces.
void BuildDemonstrationFeatures();
// True when the lathe setup's custom text names the machine the job is for.
bool IsDemonstrationSetup(const std::string &customText);

// Index of the point farthest from the origin, the first of equals; -1 for no points.
int16_t IndexOfFarthestPoint(const std::vector<korven::Ref<korven::IGeoPoint>> &points);
double DemoGeoPointDistance(const korven::Ref<korven::IGeoPoint> &a,
                            const korven::Ref<korven::IGeoPoint> &b);
double DemoPointDistance(const korven::Ref<korven::IPoint> &a,
                         const korven::Ref<korven::IPoint> &b);
// Breaks the profile where the two cuts cross it farthest from the origin. p: the element that
// starts at the first cut, q: the element that ends at the second; True when both were found.
bool FindProfileSplit(const korven::Ref<korven::IFeatureChain> &profile, int32_t &p, int32_t &q);

} // namespace olvek
