#pragma once
// The offset tool's shared state. The wizard stays open while the user works in the host, so the
// working chains, markers and corner indices live here between the user's actions.
#include "korven/features.h"
#include "korven/graphics.h"

#include <cstdint>
#include <string>

namespace olvek {

struct OffsetToolState {
    // The picked chain, hidden while the tool works.
    korven::Ref<korven::IFeatureChain> gOffsetOriginal;
    // Working chains of the area step: the picked chain's elements before, in and after the area.
    korven::Ref<korven::IFeatureChain> gOffsetBefore;
    korven::Ref<korven::IFeatureChain> gOffsetArea;
    korven::Ref<korven::IFeatureChain> gOffsetAfter;
    // What the host's offset made, kept untouched on the hidden layer.
    korven::Ref<korven::IFeatureChain> gOffsetResult;
    // The working chain as the start corner left it ("TempS", hidden): the end corner's source.
    korven::Ref<korven::IFeatureChain> gOffsetStartSnapshot;
    // The before- and after-chains cut back at their corners.
    korven::Ref<korven::IFeatureChain> gOffsetBeforeKept;
    // The visible offset chain that the corner steps rebuild.
    korven::Ref<korven::IFeatureChain> gOffsetChain;
    korven::Ref<korven::IFeatureChain> gOffsetAfterKept;
    // Copies marking the elements that run into and out of the corner being adjusted.
    korven::Ref<korven::IGraphicObject> gOffsetMarkerIn;
    korven::Ref<korven::IGraphicObject> gOffsetMarkerOut;
    // 1-based elements of gOffsetBefore and gOffsetAfter that meet the offset chain; 0 after
    // each offset step.
    int32_t gOffsetStartIndex = 0;
    int32_t gOffsetEndIndex = 0;
    // The last offset's distance and whether Look Ahead kept it clear of the stretch: a corner
    // that extends an offset element keeps that clearance too.
    double gOffsetDistance = 0;
    bool gOffsetLookAhead = false;
    // Display constants, assigned by each run of the command.
    int32_t gOffsetColorBefore = 0;
    int32_t gOffsetColorArea = 0;
    int32_t gOffsetColorAfter = 0;
    int32_t gOffsetLineTypeOffset = 0;
    int32_t gOffsetLineTypeWork = 0;
    int32_t gOffsetColorMarker = 0;
    int32_t gOffsetMarkerWeight = 0;
    std::string gOffsetHideLayer;

    // Lets go of every chain and marker without touching the document they belong to.
    void forgetObjects();
};

// The state of modOffset, as long as the add-in is loaded.
extern OffsetToolState modOffset;

} // namespace olvek
