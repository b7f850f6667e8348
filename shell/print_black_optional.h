#pragma once
// Prints all graphics in black while the option is on.
#include "korven/graphics.h"
#include "korven/selection.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace olvek {

extern bool gPrintBlack;
// This print's recolouring was kept as one undo step, which the step after printing takes back.
extern bool gPrintBlackUndoPending;
// Each object this print recoloured, with the colour it had before (nothing where that colour
// could not be read), to put back when the undo after printing is refused.
extern std::vector<std::pair<korven::Ref<korven::IGraphicObject>, std::optional<int32_t>>>
    gPrintBlackColours;

// Before printing, when the switch is on: recolours every drawn object black in one edit block.
void PrintBlackBefore();
// After printing: takes the recolouring of this print back, if it was kept, whatever the switch
// says by now. When the host refuses the undo, the noted colours are put back one by one; an
// object whose colour was not noted, or cannot be put back, is told, with the Undo that restores
// it.
void PrintBlackAfter();
void PrintBlackRecolour();
// The selection set "PrintBlackTemp", created when missing, emptied.
korven::Ref<korven::ISelectionSet> GetPrintBlackSet();

} // namespace olvek
