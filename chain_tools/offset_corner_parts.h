#pragma once
// What the offset wizard's corners share between building a corner and judging it: the side a
// corner is made on, its two elements, the pieces the host makes of them, and which element makes
// a corner unsound.
#include "chain_tools/offset_corners.h"
#include "chain_tools/offset_state.h"
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/geometry.h"
#include "platform/com.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace olvek::offset_corner {

// What tells the two corners apart. The part is the piece of the picked chain the corner joins
// (before the stretch at the start, after it at the end); its element index meets the stretch;
// the kept chain is what stays of the part beside the corner; the source is what the working
// chain is rebuilt from.
struct Side {
    CornerSide which;
    korven::Ref<korven::IFeatureChain> &part;
    korven::Ref<korven::IFeatureChain> &kept;
    int32_t &index;
    korven::Ref<korven::IFeatureChain> &source;
    int32_t keptColor;
    bool start() const { return which == CornerSide::Start; }
};

inline int32_t CountOf(const korven::Ref<korven::IFeatureChain> &chain) {
    return korven::Obj(chain).Count();
}

// The two elements of a corner, F first along the chain and S after it, each with the point
// that says which part of it to keep and its far point (its end away from the corner); the index
// in the side's part of the one of them that belongs to it (the neighbour), and the index in the
// side's source of the offset element (the stretch's first at the start, its last at the end).
struct CornerElements {
    korven::Ref<korven::IGeometry> f, s;
    korven::Ref<korven::IGeoPoint> onF, onS;
    korven::Ref<korven::IPoint> farF, farS;
    korven::Ref<korven::IPoint> nearF, nearS; // F's end and S's start
    int32_t index = 0;
    int32_t own = 0;
    // A chamfer by angle's line standing in for the neighbour leans back over it: the chamfer's
    // length typed tells nothing of how far it reaches.
    bool lineLeansBack = false;
};

// The host's pieces of a corner: F cut back or extended, S likewise, and the corner's own (a
// fillet's arc, a chamfer's segment; none of a trim).
enum CornerPiece : std::size_t { PieceF = 0, PieceS = 1, PieceCorner = 2 };
using Pieces = std::vector<korven::Ref<korven::IGeometry>>;
// The order the pieces take in the contour.
inline constexpr CornerPiece kWriteOrder[] = {PieceF, PieceCorner, PieceS};

// Which of the corner's two elements makes it unsound, F or S; both where it is the corner's own
// piece, or where each is to blame.
struct Unsound {
    bool f = false, s = false;
    explicit operator bool() const { return f || s; }
    void blame(CornerPiece piece) {
        f = f || piece != PieceS;
        s = s || piece != PieceF;
    }
};

// The working chains a corner is built into and shown on.
Side SideOf(CornerSide which);
void Refresh();
korven::Ref<korven::IGraphicObject> ElementOf(const korven::Ref<korven::IFeatureChain> &chain,
                                              int32_t index);
// Elements first .. last of from, appended to chain (made at the first one's start when needed).
void AppendElements(korven::Ref<korven::IFeatureChain> &chain,
                    const korven::Ref<korven::IFeatureChain> &from, int32_t first, int32_t last);
korven::Ref<korven::IFeatureChain> NewChainAt(const korven::Ref<korven::IPoint> &start);
void ColorCorner(const Side &side);
korven::Ref<korven::IGraphicObject> MakeMarker(const korven::Ref<korven::IGraphicObject> &element,
                                               int32_t weight);
// A transient segment between two points of the document.
korven::Ref<korven::ISegment> TransientSegment(const korven::Ref<korven::IPoint> &from,
                                               const korven::Ref<korven::IPoint> &to);

// How many elements at the front of the snapshot the start corner made (its pieces or its
// connecting segment): the end corner may drop offset elements from the snapshot's end, never
// these.
extern int32_t gSnapshotCornerElements;

} // namespace olvek::offset_corner
