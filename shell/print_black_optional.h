#pragma once
// Prints all graphics in black while the option is on.

namespace olvek {

extern bool gPrintBlack;

void PrintBlackBefore();
void PrintBlackAfter();

} // namespace olvek
