#pragma once
// The two corners of the offset tool: where the part of the chain before the offset stretch
// meets the stretch's first element (start), and where its last element meets the part after
// it (end). Each corner is a trim, a fillet, a chamfer by angle or by two distances, or a
// straight connecting segment. Every corner starts again from its side's source: the host's
// untouched offset result on the start side, the snapshot "TempS" (the stretch with its start
// corner) on the end side; so trying one option after another leaves only the last.
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/geometry.h"

#include <cstdint>
#include <vector>

namespace olvek {

enum eCornerMode : int16_t {
    eCornerTrim = 1,
    eCornerFillet = 2,
    eCornerChamferAngle = 3,
    eCornerChamferDistance = 4,
};

enum class CornerSide { Start, End };

// Line weight of the two markers a corner step starts with.
inline constexpr int32_t kCornerMarkerWeight = 4;
// Length of the auxiliary line of a chamfer by angle that the host cannot build.
inline constexpr double kChamferAuxLength = 1000;

// One routine per side, the side given. The named twins below call them.
//
// BuildCorner: the corner of that kind (value2 is the chamfer angle in degrees); False, with
// the working chain back as its source left it, where it is refused. Each pair of elements
// tried, F (before the corner) and S (after it), comes to one of these:
// - built;
// - cannot be made: the host cannot build it, or its pieces would leave a gap. Where the two
//   elements' lines or circles cross twice and the host's crossing lies at or beyond an
//   element's far end, or the corner cannot be made there, it is tried at the other crossing.
//   Two elements that never meet, or whose corner cannot be made at either crossing, give way:
//   the neighbour to the element beyond it, else the offset element to the next one, tried with
//   the chosen neighbour first;
// - F or S gives way to the next element on its side: a corner at or beyond the far end of the
//   element, or one that would cross, touch or run back over another element of the contour or
//   the stretch it replaces, or (after an offset with Look Ahead) extend the offset element
//   nearer the stretch than the distance, or the neighbour back nearer it once it has left it
//   (but for the stretch's end, where the chosen neighbour joined it), or that lands far from the
//   stretch or loses the offset (what it adds farther from the picked elements than a few times
//   the distance and its own radius or chamfer length, an element extended by more than the
//   chain is across, the offset of a stretch element dropped whole where it is longer than
//   the distance and a half, or less than a fifth of the host's offset left): the element that
//   makes it so gives way. The offset of the stretch's first (last) element may go where the
//   chosen neighbour meets it only at or beyond its far end, but for a neighbour shorter than
//   the distance that would be carried on along the stretch: it gives way first. The neighbour
//   gives way to the one element beyond it, and on through a row of elements shorter than the
//   distance, where the chosen one is short as well, and on along the pieces of an edge drawn
//   on one line or circle, as along the whole edge; where the part ends before the row has run
//   the distance, an element there takes the corner only where the corner keeps to it (nothing
//   carried on, no chamfer's line at an angle to it); and the part the corner keeps beside the
//   stretch crosses no offset it keeps, though the host's offset crossed it already: the neighbour
//   gives way on to the element of the part at that crossing, whatever rules out those between,
//   and past it where that one's corner keeps another crossing;
// - refused: a corner that both elements make unsound (its own piece does, F's and S's pieces
//   meet, or each fails a check), one for which no element is left to take, at the end one that
//   leaves what the start corner kept or made crossing the offset, and (after an
//   offset with Look Ahead) one whose offset element gave way, or keeps less than a tenth of the
//   host's, while the neighbour carried on past their joint runs along the stretch for three
//   quarters of the distance or more: giving way further only finds the same line or a dome
//   over the stretch.
// A row of short elements drawn on one line or circle is the edge it was cut from: a chamfer by
// angle the host cannot make with one of them is tried on the next, and past the last its line
// leaves the edge's end at the stretch, as it would the whole edge's.
// The stretch's offset drawn in pieces on one line or circle is the edge it was cut from as well:
// of two crossings with the neighbour's line or circle the corner takes the one the whole edge
// would, a piece it lies past giving way to the next.
// A chamfer by angle the host cannot make, refused so, is tried once more against its line from the
// chosen neighbour's vertex, which stands in for the neighbour: the line passes each offset element
// it meets only past the element's far end and meets the next, judged as any corner.
// Any other error of the host goes to the caller, the working chain reset as for a refusal.
// ConnectCorner:
// a straight segment between the two open ends; False when the two elements meet. ShowCorner:
// opens the side: the working chain from its source and yellow markers on the two elements
// that meet. ChangeCornerElement: the user picks another element of the side's part to meet
// the offset stretch. ResetCorner: the working chain from the side's source, without the
// side's kept part.
bool BuildCorner(CornerSide side, int16_t mode, double value1, double value2);
// True when the last BuildCorner was refused because the corner lies at or beyond the far end of
// the chosen element and of the element beyond it (or there is none, or those beyond never meet
// the offset): another element is needed.
// Short of that, a corner beyond the chosen element is made with the element beyond it. Not where
// the chosen element gave way for a reason CornerRefusedFor tells.
bool CornerBeyondElement();
// With CornerBeyondElement: the corner tried every element of the side's part, so none is left
// to choose instead.
bool CornerNoOtherElement();
// True when the last BuildCorner was refused because the chosen element and the offset element
// never meet, and no element it tried instead did: another element is needed.
bool CornerElementsApart();
// Why the last corner a check refused was unsound, where the user's choice can mend it: what it
// adds lies too far from the part (a smaller value, connect or another element may do), or it
// drops or loses the offset asked for, or (after an offset with Look Ahead) comes nearer the
// stretch than the distance (connect, a chamfer or another element may do), or (at the end) it
// crosses what the start corner added (another start corner or end element may do). None for any
// other refusal: a corner that crosses the contour, the stretch or what it gives up. TooShort: it
// would carry an element shorter than the distance far along the stretch (another element or
// connect may do); TooShortNothingBeyond: so, and no element beyond it gives a direction either
// (connect may do). TurnsBack: it would bring the contour round on itself where the chain turns
// back (connect or another element may do). LineMeetsShallowly: a chamfer by angle's line meets
// the offset so shallowly, the offset heading back along it, that the contour turns back on
// itself there (another angle, connect or another element may do). CrossesOffsetAgain: the part
// beside the stretch that it keeps crosses the offset it keeps, past the corner (another element
// may do).
enum class CornerRefusal {
    None,
    TooFar,
    OffsetLost,
    TooShort,
    CrossesStartCorner,
    TooShortNothingBeyond,
    TurnsBack,
    LineMeetsShallowly,
    CrossesOffsetAgain
};
CornerRefusal CornerRefusedFor();
bool ConnectCorner(CornerSide side);
void ShowCorner(CornerSide side);
void ChangeCornerElement(CornerSide side);
void ResetCorner(CornerSide side);

inline bool BuildStartCorner(int16_t mode, double value1, double value2) {
    return BuildCorner(CornerSide::Start, mode, value1, value2);
}
inline bool BuildEndCorner(int16_t mode, double value1, double value2) {
    return BuildCorner(CornerSide::End, mode, value1, value2);
}
inline bool ConnectStart() {
    return ConnectCorner(CornerSide::Start);
}
inline bool ConnectEnd() {
    return ConnectCorner(CornerSide::End);
}
inline void ShowStartCorner() {
    ShowCorner(CornerSide::Start);
}
inline void ShowEndCorner() {
    ShowCorner(CornerSide::End);
}
inline void ChangeStartElement() {
    ChangeCornerElement(CornerSide::Start);
}
inline void ChangeEndElement() {
    ChangeCornerElement(CornerSide::End);
}
inline void ResetStartCorner() {
    ResetCorner(CornerSide::Start);
}
inline void ResetEndCorner() {
    ResetCorner(CornerSide::End);
}

// The working chain copied into the hidden snapshot "TempS", the end side's source.
void SnapshotOffsetChain();
// Appends pieces[index] to the working chain as a transient segment or arc, creating the chain
// at startPoint when there is none; a piece of size kOffsetMinSize or less is left out.
void AppendCornerPiece(int32_t index, const std::vector<korven::Ref<korven::IGeometry>> &pieces,
                       const korven::Ref<korven::IPoint> &startPoint);

bool StartTrim();
bool StartFillet(double radius);
bool StartChamferAngle(double distance, double angle);
bool StartChamferDistance(double distance1, double distance2);
bool EndTrim();
bool EndFillet(double radius);
bool EndChamferAngle(double distance, double angle);
bool EndChamferDistance(double distance1, double distance2);

} // namespace olvek
