#pragma once
// The offset tool's steps around its corners: choosing the area (two picks split one feature
// chain into the working chains before, in and after the area), offsetting the area, writing
// the result into the picked chain or a copy, and removing everything the tool made.
//
// Each step works on modOffset (chain_tools/offset_state.h) and the active document. A host error
// during a step goes to the caller (the wizard shows it) after the step has put its own work
// away, as each routine says.

#include <cstdint>
#include <string>

namespace olvek {

// Asks for the first and the last element of the area on one feature chain, hides the chain
// and makes gOffsetBefore, gOffsetArea and gOffsetAfter (red, green, blue, line type 2). A
// previous run is cleaned up first. Cancelled picks, picks on two objects (a message) or on a
// point-to-point feature build nothing. An error of the split is raised after the cleanup, so
// that the picked chain is back where it was.
void SelectOffsetArea();

// Offsets gOffsetArea by the host and keeps the result hidden as gOffsetResult and visible as
// gOffsetChain (green, line type 0); the chains and markers of an earlier offset or corner in
// this run are deleted and both corner indices are 0. lookAhead is the check box value (0 or 1).
// False, with the document as it was before, when there is no area chain or the offset leaves
// nothing; a host error is raised with the offset's own chains deleted.
bool OffsetSelectedArea(double distance, bool leftSide, bool blend, int16_t lookAhead);

// Writes gOffsetBeforeKept, gOffsetChain and gOffsetAfterKept, joined, into the picked chain or
// (asCopy) into a copy of it made through the selection set "CopyFeature", names that chain when
// name is not empty, then runs CleanupOffset. Does nothing without an offset chain. Raises:
// - before the clean-up, every working object still held, when a host call of writing, copying
//   or naming fails or the copy does not come about;
// - after the clean-up, nothing held any more, when the picked chain cannot be put back on its
//   layer.
// Working objects and the hidden layer that the host will not remove raise nothing: the clean-up
// tells them. On either raise the caller rolls its edit block back and holds again the work that
// the roll-back brings back.
void FinishOffset(const std::string &name, bool asCopy);

// Puts the picked chain back on its layer and deletes every working chain, the offset chains,
// the snapshot, the markers and the layer "HideFCMain"; every reference of modOffset is Nothing
// afterwards. A working object that no read reaches any more (deleted by hand while the wizard
// was open) is passed over; one the host will not remove is told in a message once the rest is
// done, and stays in the document. A failure to restore the picked chain is raised once the rest
// is done.
void CleanupOffset();

} // namespace olvek
