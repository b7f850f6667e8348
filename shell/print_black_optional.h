#pragma once
// Prints all graphics in black while the option is on.
#include "korven/selection.h"

namespace olvek {

extern bool gPrintBlack;
// This print's recolouring was kept as one undo step, which the step after printing takes back.
extern bool gPrintBlackUndoPending;

// Before printing, when the switch is on: recolours every drawn object black in one edit block.
void PrintBlackBefore();
// After printing: takes the recolouring of this print back, if it was kept, whatever the switch
// says by now.
void PrintBlackAfter();
void PrintBlackRecolour();
// The selection set "PrintBlackTemp", created when missing, emptied.
korven::Ref<korven::ISelectionSet> GetPrintBlackSet();

} // namespace olvek
