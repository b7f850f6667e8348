#pragma once
// Module modTF_Feature: turning features from a closed part profile in the XY plane (X along the
// turning axis, Y the radius). The profile is oriented clockwise, its arcs are cut at their
// quadrant points, the segments that lie on the stock are cut away, and each remaining piece is
// walked six ways (outside, inside and face, from the right and from the left); each walk makes
// a named feature chain and one more for each recess it steps over.
#include "korven/features.h"
#include "korven/geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace olvek {

// -- the command --

// One edit block: kept when the run ends, rolled back when a host call fails, whose error is
// then shown.
void RecognizeTurningPart();
// Mirrors every solid and feature chain of the document about the Y axis through the selection
// set "Temp" (found or made, not emptied, left in the document).
void MirrorPartForSpindle();

// -- splitting and classification --

// The stock as the spindle traced it, standing shift further along the axis: a bar is traced
// from the document's origin, where the part's right end goes only after the recognition.
struct StockTrace {
    StockTrace(std::nullptr_t = nullptr) {}
    StockTrace(korven::Ref<korven::IChainGeometry> traced, double along = 0)
        : chain(std::move(traced)), shift(along) {}
    explicit operator bool() const { return chain != nullptr; }
    korven::Ref<korven::IChainGeometry> chain;
    double shift = 0;
};
// Creates the features of every piece of the profile that does not lie on the stock. Raises
// when no piece is left; false when the pieces yield no feature.
bool RecognizeTurningFeatures(const korven::Ref<korven::IChainGeometry> &profile,
                              const StockTrace &stock);
// What a piece is recognised against: the part's end faces (the smallest and the largest X of
// its profile) and the stock.
struct PartEnds {
    double left = 0;
    double right = 0;
    StockTrace stock;
};
// The base number of piece index (from 0) of count pieces: the first piece gets the highest.
// Overflow (6) beyond a 16-bit number.
int16_t PieceBase(int16_t count, int16_t index);
// A clockwise copy of the profile.
korven::Ref<korven::IChainGeometry>
OrientProfileClockwise(const korven::Ref<korven::IChainGeometry> &profile);
// Cuts every arc of the chain at the quadrant points inside it; the chain comes back clockwise.
void SplitArcsAtQuadrants(korven::Ref<korven::IChainGeometry> &chain);
// The arc's start, the quadrant points inside it by their place along the arc, and its end;
// count is the number of inner points (0 to 4).
std::vector<korven::Ref<korven::IGeoPoint>>
ArcQuadrantPoints(const korven::Ref<korven::IGeoArc> &arc, int16_t &count);
// Replaces the segment at index (an arc) by count + 1 arcs between the points.
void ReplaceArcByPieces(const korven::Ref<korven::IChainGeometry> &chain, int32_t index,
                        int16_t count, const std::vector<korven::Ref<korven::IGeoPoint>> &points);
// The runs of segments that do not lie on the stock, as new chains in profile order.
std::vector<korven::Ref<korven::IChainGeometry>>
SplitOffStockPieces(const korven::Ref<korven::IChainGeometry> &profile, const StockTrace &stock);
// The point lies within 0.0001 of a segment of the stock.
bool PointOnStock(const korven::Ref<korven::IGeoPoint> &point, const StockTrace &stock);
// started: the profile restarted at its first segment that starts on the stock.
bool StartProfileOnStock(const korven::Ref<korven::IChainGeometry> &profile,
                         const StockTrace &stock, korven::Ref<korven::IChainGeometry> &started);
// restarted: a new chain from the first segment that starts at point (a closed chain goes on
// round to the segment before it, an open one loses the segments before it).
bool RestartChainAt(const korven::Ref<korven::IChainGeometry> &chain,
                    const korven::Ref<korven::IGeoPoint> &point,
                    korven::Ref<korven::IChainGeometry> &restarted);
bool SegmentIsArc(const korven::Ref<korven::IChainGeometry> &chain, int32_t index);
double ChainMaxX(const korven::Ref<korven::IChainGeometry> &chain);
double ChainMinX(const korven::Ref<korven::IChainGeometry> &chain);
// The piece reaches at least as near the profile's right end as its left end.
bool PieceNearMaxX(const korven::Ref<korven::IChainGeometry> &piece,
                   const korven::Ref<korven::IChainGeometry> &profile);
// The six walks of a piece; true when they made a feature. An inside walk is made only from an
// end face that the bore reaches, and no walk starts in a groove of an end face (the face's
// recess) or makes a second feature over a surface an earlier one holds. A piece that leaves
// the stock's surface and comes back to it at the same radius is a groove in it: one recess.
bool RecognizePiece(const korven::Ref<korven::IChainGeometry> &piece, bool rightEndFirst,
                    int16_t base, const PartEnds &ends);
// start: the extreme end of the segments that run in +X (plusX) or -X, those marked skipped (by
// their place, from 0) left out; it keeps the point the variable holds unless a candidate beats
// it.
bool FindStartPoint(const korven::Ref<korven::IChainGeometry> &piece, bool wantLargestX, bool plusX,
                    korven::Ref<korven::IGeoPoint> &start,
                    const std::vector<bool> *skipped = nullptr);
bool PrepareWalkChain(const korven::Ref<korven::IChainGeometry> &copy,
                      const korven::Ref<korven::IGeoPoint> &start, bool reverse,
                      korven::Ref<korven::IChainGeometry> &walk);

// -- walks, recesses and names --

// The segments the main features of a piece hold so far.
class HeldSegments;
// endPoint receives the end of the main feature when the walk makes one. With stop set the walk
// ends before a segment that starts at stopPoint; with held, before a segment held already, and
// what it takes is held from then on. lastAhead: a recess may end in the walk chain's last
// segment.
void WalkFeatureChain(int16_t number, const korven::Ref<korven::IChainGeometry> &walk,
                      const korven::Ref<korven::IVector> &direction, bool turnFlag,
                      const std::string &side, const std::string &kind,
                      korven::Ref<korven::IGeoPoint> &endPoint, bool stop,
                      const korven::Ref<korven::IGeoPoint> &stopPoint, HeldSegments *held = nullptr,
                      bool lastAhead = false);
// The segment's chord runs along the direction or turns the way the flag accepts
// (counter-clockwise when True).
bool SegmentAdvances(const korven::Ref<korven::IChainGeometry> &chain, int32_t index,
                     const korven::Ref<korven::IVector> &direction, bool turnFlag);
bool SegmentOnAxis(const korven::Ref<korven::IChainGeometry> &chain, int32_t index);
// Where the contour after the segment at index first meets the line through its start along the
// direction again, ahead of that start. The chain's last segment is tried only with lastAhead: in
// a chain that runs round to its start it is the way back, behind the walk.
bool FindRecessEnd(const korven::Ref<korven::IChainGeometry> &chain, int32_t index,
                   const korven::Ref<korven::IVector> &direction,
                   korven::Ref<korven::IGeoPoint> &meeting, int32_t &met, bool lastAhead = false);
// The meeting of the curve with the line ahead of origin along the line's direction, the nearest
// of two; a curve whose end lies on the line within the host's coincidence meets it there.
bool RayMeetsCurve(const korven::Ref<korven::IGeoLine> &line,
                   const korven::Ref<korven::ICurve> &curve,
                   const korven::Ref<korven::IGeoPoint> &origin,
                   korven::Ref<korven::IGeoPoint> &meeting);
// Of one or two points the one nearer to origin (the first on a tie); nothing otherwise.
korven::Ref<korven::IGeoPoint>
NearestIntersection(int32_t count, const std::vector<korven::Ref<korven::IGeoPoint>> &points,
                    const korven::Ref<korven::IGeoPoint> &origin);
// Copies of the segments first to last, the last one ending at end.
korven::Ref<korven::IChainGeometry>
BuildRecessChain(const korven::Ref<korven::IChainGeometry> &chain, int32_t first, int32_t last,
                 const korven::Ref<korven::IGeoPoint> &end);
void AppendSegmentCopies(int16_t first, int16_t last,
                         const korven::Ref<korven::IChainGeometry> &source,
                         const korven::Ref<korven::IChainGeometry> &target);
// The point of a segment or an arc halfway, along it, between two of its points; nothing for
// another curve.
korven::Ref<korven::IGeoPoint> MidPointBetween(const korven::Ref<korven::ICurve> &curve,
                                               const korven::Ref<korven::IGeoPoint> &first,
                                               const korven::Ref<korven::IGeoPoint> &second);
// A feature chain of the document through copies of the chain's segments, named
// "number - kind - side - role"; nothing for an empty chain.
void CreateTurningFeature(const korven::Ref<korven::IChainGeometry> &chain, const std::string &side,
                          const std::string &role, const std::string &kind, int16_t number);
void AddCadFeatureProperties(const korven::Ref<korven::IFeatureChain> &chain,
                             const std::string &side, const std::string &role,
                             const std::string &kind);

} // namespace olvek
