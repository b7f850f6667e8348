// Turning profiles: clockwise orientation, arcs cut at their quadrants, the pieces off the stock
// and the six walks of each piece.
#include "turning/mod_tf_feature.h"
#include "turning/earlier_run.h"
#include "turning/mod_lumora.h"

#include "korven/application.h"
#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "korven/machine_setup.h"
#include "korven/selection.h"
#include "korven/simulation_parts.h"
#include "korven/work_coordinates.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "turning/mod_tf_lathe_turning_profile.h"
#include "turning/mod_tf_recog.h"
#include "turning/turning.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>

namespace olvek {

using korven::IChainGeometry;
using korven::IGeoPoint;
using korven::Obj;
using korven::query;
using korven::Ref;

namespace {

constexpr double kXTolerance = 0.00001;
constexpr double kQuadrantTolerance = 0.00001;

// Numbers and indices are 16-bit: one out of range is an overflow (6), never a wrapped number.
int16_t Int16(double value) {
    return korven::roundToInteger(value);
}

Ref<korven::IChainUtility> ChainUtility() {
    return korven::createObject<korven::IChainUtility>(korven::kClassChainUtility);
}

Ref<korven::IGeometryUtility> GeometryUtility() {
    return korven::createObject<korven::IGeometryUtility>(korven::kClassGeometryUtility);
}

Ref<IGeoPoint> NewPoint(double x, double y, double z) {
    auto p = korven::createObject<IGeoPoint>(korven::kClassGeoPoint);
    p->SetXYZ(x, y, z);
    return p;
}

// A reference that must hold an object: an empty one raises as a member call on it would.
template <class T> Ref<T> Held(Ref<T> object) {
    Obj(object);
    return object;
}

Ref<IChainGeometry> CloneChain(const Ref<IChainGeometry> &chain) {
    return Held(query<IChainGeometry>(Obj(query<korven::IChainBase>(chain)).Clone()));
}

// An empty chain of the same kind.
Ref<IChainGeometry> EmptyChainLike(const Ref<IChainGeometry> &chain) {
    auto empty = CloneChain(chain);
    empty->Clear();
    return empty;
}

Ref<korven::ICurve> CurveOf(const Ref<IChainGeometry> &chain, int32_t index) {
    return Held(Obj(Obj(chain).Item(index)).Curve());
}

Ref<IGeoPoint> CurvePoint(const Ref<korven::ICurve> &curve, int32_t which) {
    return Held(Obj(curve).ExtremityPoint(which));
}

void RemoveFeatureChain(const Ref<korven::IFeatureChain> &chain) {
    Obj(Obj(ActiveDocument()).FeatureChains())
        .Remove(korven::Variant(Obj(query<korven::IGraphicObject>(chain)).Key()));
}

// BuildRecessChain into a given empty chain.
Ref<IChainGeometry> RecessChainInto(const Ref<IChainGeometry> &recess,
                                    const Ref<IChainGeometry> &chain, int32_t first, int32_t last,
                                    const Ref<IGeoPoint> &end);

// One kind of walk of a piece; the table's order is the one for a piece nearer the right end.
struct WalkKind {
    int32_t sideText;
    int32_t kindText;
    bool largestX;
    bool plusX;
    bool reversed;
    double dx, dy;
    bool turnFlag;
    int16_t offset;
};

constexpr std::array<WalkKind, 6> kWalkKinds{{
    {657, 659, true, true, true, -1, 0, false, 200},  // Right OD
    {658, 659, false, true, false, 1, 0, true, 500},  // Left OD
    {657, 660, true, false, false, -1, 0, true, 300}, // Right ID
    {658, 660, false, false, true, 1, 0, false, 600}, // Left ID
    {657, 661, true, true, false, 0, -1, true, 100},  // Right Face
    {658, 661, false, true, true, 0, -1, false, 400}, // Left Face
}};

} // namespace

int16_t PieceBase(int16_t count, int16_t index) {
    return Int16((count - index) * 10.0);
}

bool RecognizeTurningFeatures(const Ref<IChainGeometry> &profile, const StockTrace &stock) {
    auto split = OrientProfileClockwise(profile);
    SplitArcsAtQuadrants(split);
    const auto pieces = SplitOffStockPieces(split, stock);
    if (pieces.empty())
        korven::raiseError(korven::kErrSubscriptOutOfRange);
    const PartEnds ends{ChainMinX(split), ChainMaxX(split), stock};
    const int16_t n = Int16(static_cast<double>(pieces.size()));
    bool made = false;
    for (int16_t i = 0; i < n; ++i) {
        const auto &piece = pieces[static_cast<std::size_t>(i)];
        if (RecognizePiece(piece, PieceNearMaxX(piece, split), PieceBase(n, i), ends))
            made = true;
    }
    return made;
}

Ref<IChainGeometry> OrientProfileClockwise(const Ref<IChainGeometry> &profile) {
    auto copy = CloneChain(profile);
    auto utility = ChainUtility();
    if (utility->Direction(copy) != korven::krvChainDirectionClockwise)
        return Held(utility->Reverse(copy));
    return copy;
}

void SplitArcsAtQuadrants(Ref<IChainGeometry> &chain) {
    auto utility = ChainUtility();
    // Counter-clockwise while it is cut, whatever the turn of each arc in it.
    if (utility->Direction(chain) != korven::krvChainDirectionCounterClockwise)
        chain = Held(utility->Reverse(chain));
    // From the end, so that the indices still to come stay valid.
    for (int32_t i = Obj(chain).Count(); i >= 1; --i) {
        if (!SegmentIsArc(chain, i))
            continue;
        int16_t count = 0;
        const auto points = ArcQuadrantPoints(query<korven::IGeoArc>(CurveOf(chain, i)), count);
        ReplaceArcByPieces(chain, i, count, points);
    }
    chain = Held(utility->Reverse(chain));
}

std::vector<Ref<IGeoPoint>> ArcQuadrantPoints(const Ref<korven::IGeoArc> &arc, int16_t &count) {
    auto curve = query<korven::ICurve>(arc);
    auto start = CurvePoint(curve, korven::krvCurveExtremityStart);
    auto end = CurvePoint(curve, korven::krvCurveExtremityEnd);
    auto centre = Held(Obj(arc).CenterPoint());
    const double cx = centre->X(), cy = centre->Y(), r = arc->Radius();
    std::vector<Ref<IGeoPoint>> inner;
    for (const auto &[x, y] : {std::pair{cx + r, cy}, std::pair{cx - r, cy}, std::pair{cx, cy + r},
                               std::pair{cx, cy - r}}) {
        Ref<IGeoPoint> projected;
        if (!Obj(curve).ProjectPoint(NewPoint(x, y, 0), kQuadrantTolerance, kQuadrantTolerance,
                                     projected))
            continue;
        if (Obj(projected).IsCoincident(start) || Obj(projected).IsCoincident(end))
            continue;
        inner.push_back(projected);
    }
    count = static_cast<int16_t>(inner.size());
    // Neighbours swapped until in order along the arc; equal places keep their order.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (std::size_t k = 1; k < inner.size(); ++k) {
            if (curve->ParameterAtPoint(inner[k - 1]) > curve->ParameterAtPoint(inner[k])) {
                std::swap(inner[k - 1], inner[k]);
                swapped = true;
            }
        }
    }
    std::vector<Ref<IGeoPoint>> points{start};
    points.insert(points.end(), inner.begin(), inner.end());
    points.push_back(end);
    return points;
}

void ReplaceArcByPieces(const Ref<IChainGeometry> &chain, int32_t index, int16_t count,
                        const std::vector<Ref<IGeoPoint>> &points) {
    auto &target = Obj(chain);
    for (int16_t k = 0; k < count; ++k)
        target.Insert(index, Obj(target.Item(index)).Copy());
    auto utility = GeometryUtility();
    for (int16_t k = 0; k <= count; ++k) {
        auto segment = Held(target.Item(index + k));
        auto curve = Held(segment->Curve());
        const auto &from = points.at(static_cast<std::size_t>(k));
        const auto &to = points.at(static_cast<std::size_t>(k) + 1);
        segment->setCurve(utility->TrimCurve(curve, MidPointBetween(curve, from, to),
                                             query<korven::IGeometry>(from), from,
                                             query<korven::IGeometry>(to), to));
    }
}

std::vector<Ref<IChainGeometry>> SplitOffStockPieces(const Ref<IChainGeometry> &profile,
                                                     const StockTrace &stock) {
    Ref<IChainGeometry> chain;
    if (!StartProfileOnStock(profile, stock, chain))
        chain = profile;
    std::vector<Ref<IChainGeometry>> pieces;
    // Copies of an empty chain cost nothing, copies of the profile its length.
    const auto blank = EmptyChainLike(chain);
    Ref<IChainGeometry> run;
    const int32_t n = Obj(chain).Count();
    for (int32_t i = 1; i <= n; ++i) {
        auto curve = CurveOf(chain, i);
        auto from = CurvePoint(curve, korven::krvCurveExtremityStart);
        auto middle = CurvePoint(curve, korven::krvCurveExtremityMiddle);
        auto to = CurvePoint(curve, korven::krvCurveExtremityEnd);
        // An element of no length (a corner drawn twice) is no surface and has no direction to
        // walk in.
        if (Obj(from).IsCoincident(to) && from->IsCoincident(middle))
            continue;
        const bool onStock =
            PointOnStock(from, stock) && PointOnStock(middle, stock) && PointOnStock(to, stock);
        if (onStock) {
            run = nullptr;
            continue;
        }
        if (!run) {
            run = CloneChain(blank);
            pieces.push_back(run);
        }
        run->Add(Obj(chain->Item(i)).Copy());
    }
    return pieces;
}

bool PointOnStock(const Ref<IGeoPoint> &point, const StockTrace &stock) {
    const int32_t n = Obj(stock.chain).Count();
    // Where the point lies against the stock as it was traced.
    const auto traced =
        stock.shift == 0 ? point : NewPoint(Obj(point).X() - stock.shift, point->Y(), point->Z());
    for (int32_t i = 1; i <= n; ++i) {
        Ref<IGeoPoint> projected;
        if (CurveOf(stock.chain, i)
                ->ProjectPoint(traced, kStockTolerance, kStockTolerance, projected))
            return true;
    }
    return false;
}

bool StartProfileOnStock(const Ref<IChainGeometry> &profile, const StockTrace &stock,
                         Ref<IChainGeometry> &started) {
    const int32_t n = Obj(profile).Count();
    for (int32_t i = 1; i <= n; ++i) {
        auto start = CurvePoint(CurveOf(profile, i), korven::krvCurveExtremityStart);
        if (PointOnStock(start, stock))
            return RestartChainAt(profile, start, started);
    }
    return false;
}

bool RestartChainAt(const Ref<IChainGeometry> &chain, const Ref<IGeoPoint> &point,
                    Ref<IChainGeometry> &restarted) {
    auto &source = Obj(chain);
    const int32_t n = source.Count();
    int32_t first = 0;
    for (int32_t i = 1; i <= n && first == 0; ++i) {
        if (Obj(point).IsCoincident(CurvePoint(CurveOf(chain, i), korven::krvCurveExtremityStart)))
            first = i;
    }
    if (first == 0)
        return false;
    if (first == 1) {
        restarted = CloneChain(chain);
        return true;
    }
    auto made = EmptyChainLike(chain);
    AppendSegmentCopies(Int16(first), Int16(n), chain, made);
    if (source.IsClosed())
        AppendSegmentCopies(1, Int16(first - 1), chain, made);
    restarted = made;
    return true;
}

bool SegmentIsArc(const Ref<IChainGeometry> &chain, int32_t index) {
    return Obj(query<korven::IGeometry>(CurveOf(chain, index))).GeometryType() ==
           korven::krvGeometryTypeArc;
}

namespace {

// The largest X (direction 1) or the smallest (-1) of the chain's start and segment ends, a new
// one taken only when it lies beyond the one held by more than the X tolerance.
double ChainExtremeX(const Ref<IChainGeometry> &chain, double direction) {
    double x = Obj(Obj(chain).ExtremityPoint(korven::krvCurveExtremityStart)).X();
    const int32_t n = chain->Count();
    for (int32_t i = 1; i <= n; ++i) {
        const double end = CurvePoint(CurveOf(chain, i), korven::krvCurveExtremityEnd)->X();
        if ((end - x) * direction > kXTolerance)
            x = end;
    }
    return x;
}

} // namespace

double ChainMaxX(const Ref<IChainGeometry> &chain) {
    return ChainExtremeX(chain, 1);
}

double ChainMinX(const Ref<IChainGeometry> &chain) {
    return ChainExtremeX(chain, -1);
}

bool PieceNearMaxX(const Ref<IChainGeometry> &piece, const Ref<IChainGeometry> &profile) {
    // Distances that differ by no more than a drawing's noise are equal, and equal counts as
    // right.
    return std::abs(ChainMinX(profile) - ChainMinX(piece)) >=
           std::abs(ChainMaxX(profile) - ChainMaxX(piece)) - kXTolerance;
}

namespace {

bool OnEndFace(double x, double endX) {
    return std::abs(x - endX) <= kXTolerance;
}

// Where a face at the part's end begins when the outside next to it is stock that needs no
// turning (a bar of the part's own diameter): the piece starts at the right face's outer end and
// ends at the left face's. Nothing otherwise.
Ref<IGeoPoint> FaceEndOnStock(const Ref<IChainGeometry> &piece, bool right, const PartEnds &ends) {
    if (!ends.stock)
        return nullptr;
    auto point = Held(Obj(piece).ExtremityPoint(right ? korven::krvCurveExtremityStart
                                                      : korven::krvCurveExtremityEnd));
    if (!OnEndFace(point->X(), right ? ends.right : ends.left) || !PointOnStock(point, ends.stock))
        return nullptr;
    return point;
}

// A piece that leaves the stock's surface away from the part's ends and comes back to it at the
// same radius without reaching an end face: a groove in a bar of the part's own diameter. A piece
// that reaches an end face runs round that end (and round the bore of a sleeve), outside, face
// and bore together.
bool GrooveInStock(const Ref<IChainGeometry> &piece, const PartEnds &ends) {
    if (!ends.stock)
        return false;
    auto first = Held(Obj(piece).ExtremityPoint(korven::krvCurveExtremityStart));
    auto last = Held(piece->ExtremityPoint(korven::krvCurveExtremityEnd));
    const double y = first->Y();
    if (y <= kXTolerance || std::abs(last->Y() - y) > kXTolerance || first->IsCoincident(last))
        return false;
    auto onAnEndFace = [&](double x) {
        return OnEndFace(x, ends.left) || OnEndFace(x, ends.right);
    };
    if (onAnEndFace(first->X()))
        return false;
    const int32_t n = piece->Count();
    for (int32_t i = 1; i <= n; ++i)
        if (onAnEndFace(CurvePoint(CurveOf(piece, i), korven::krvCurveExtremityEnd)->X()))
            return false;
    return PointOnStock(first, ends.stock) && PointOnStock(last, ends.stock);
}

// A walk chain that ends on the stock away from the axis ends where its piece does, at the
// contour reaching the stock's surface: its last segment lies ahead of the walk (a shoulder up to
// the bar), not on the way back round to where the walk began.
bool EndsOnStockOffAxis(const Ref<IChainGeometry> &walk, const PartEnds &ends) {
    if (!ends.stock)
        return false;
    auto end = Held(Obj(walk).ExtremityPoint(korven::krvCurveExtremityEnd));
    return end->Y() > kXTolerance && PointOnStock(end, ends.stock);
}

// Marks the segments that lie in a groove of an end face: a run that leaves the face inwards and
// comes back to it without reaching the axis or the other end (a bore does one or the other).
std::vector<bool> InFaceGroove(const Ref<IChainGeometry> &piece, const PartEnds &ends) {
    const int32_t n = Obj(piece).Count();
    const auto count = static_cast<std::size_t>(n);
    std::vector<double> x0(count), y0(count), x1(count), y1(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto curve = CurveOf(piece, static_cast<int32_t>(i) + 1);
        auto from = CurvePoint(curve, korven::krvCurveExtremityStart);
        auto to = CurvePoint(curve, korven::krvCurveExtremityEnd);
        x0[i] = from->X(), y0[i] = from->Y(), x1[i] = to->X(), y1[i] = to->Y();
    }
    std::vector<bool> grooved(count, false);
    if (count == 0)
        return grooved;
    // A piece that goes all the way round may hold a groove across its start.
    const bool round = std::abs(x1[count - 1] - x0[0]) <= kXTolerance &&
                       std::abs(y1[count - 1] - y0[0]) <= kXTolerance;
    const std::array<std::pair<double, double>, 2> faces{
        {{ends.right, ends.left}, {ends.left, ends.right}}};
    for (const auto &[face, other] : faces) {
        const double inwards = face == ends.right ? -1 : 1;
        for (std::size_t i = 0; i < count; ++i) {
            if (!OnEndFace(x0[i], face) || y0[i] <= kXTolerance ||
                (x1[i] - face) * inwards <= kXTolerance)
                continue;
            const std::size_t reach = round ? count : count - i;
            for (std::size_t k = 0; k < reach; ++k) {
                const std::size_t j = (i + k) % count;
                if (y1[j] <= kXTolerance || OnEndFace(x1[j], other))
                    break;
                if (OnEndFace(x1[j], face)) {
                    for (std::size_t m = 0; m <= k; ++m)
                        grooved[(i + m) % count] = true;
                    break;
                }
            }
        }
    }
    return grooved;
}

// Where an outside walk comes in from the bar: the end of the piece that the walk source begins
// with, when it lies on the stock off the axis and the contour only falls from there to the
// walk's start point (a shoulder, taper or chamfer that rises to the bar). A walk over the bar
// comes down that shoulder and is turned away by it, as on a lathe whose bar is larger; one begun
// at its foot would walk the stretch that the other side's walk holds and leave the shoulder out.
Ref<IGeoPoint> BarAboveStart(const Ref<IChainGeometry> &source, const Ref<IGeoPoint> &start,
                             const PartEnds &ends) {
    if (!ends.stock)
        return nullptr;
    auto bar = Held(Obj(source).ExtremityPoint(korven::krvCurveExtremityStart));
    if (bar->Y() <= kXTolerance || !PointOnStock(bar, ends.stock))
        return nullptr;
    const int32_t n = source->Count();
    for (int32_t i = 1; i <= n; ++i) {
        auto curve = CurveOf(source, i);
        auto from = CurvePoint(curve, korven::krvCurveExtremityStart);
        if (from->IsCoincident(start))
            return bar;
        if (CurvePoint(curve, korven::krvCurveExtremityEnd)->Y() > from->Y() - kXTolerance)
            return nullptr;
    }
    return nullptr;
}

constexpr int32_t kRightText = 657;
constexpr int32_t kOutsideText = 659;
constexpr int32_t kInsideText = 660;
constexpr int32_t kFaceText = 661;
constexpr int32_t kSubText = 656;

} // namespace

// A segment is known by its ends, either way round, and its middle, on a grid finer than any
// drawing's tolerance; the walks copy and turn segments but never move them.
class HeldSegments {
public:
    bool holds(const Ref<korven::ICurve> &curve) const { return held_.count(keyOf(curve)) > 0; }
    void take(const Ref<korven::ICurve> &curve) { held_.insert(keyOf(curve)); }

private:
    using Key = std::array<long long, 6>;
    static Key keyOf(const Ref<korven::ICurve> &curve) {
        auto grid = [](double v) { return std::llround(v * 1e6); };
        auto at = [&](int32_t which) {
            auto p = CurvePoint(curve, which);
            return std::pair{grid(p->X()), grid(p->Y())};
        };
        auto a = at(korven::krvCurveExtremityStart), b = at(korven::krvCurveExtremityEnd);
        const auto m = at(korven::krvCurveExtremityMiddle);
        if (b < a)
            std::swap(a, b);
        return {a.first, a.second, b.first, b.second, m.first, m.second};
    }
    std::set<Key> held_;
};

bool RecognizePiece(const Ref<IChainGeometry> &piece, bool rightEndFirst, int16_t base,
                    const PartEnds &ends) {
    if (GrooveInStock(piece, ends)) {
        // Walked from the right, as the outside's recesses are.
        CreateTurningFeature(Held(ChainUtility()->Reverse(piece)), GetText(kRightText),
                             GetText(kSubText), GetText(kOutsideText), Int16(base + 201.0));
        return true;
    }
    auto copy = CloneChain(piece);
    // Outside and inside walks do not start in a groove of an end face.
    const auto grooved = InFaceGroove(piece, ends);
    HeldSegments held;
    // Shared by the six kinds: the start point carries over as the one to beat, and the end of
    // the first walk of an outside or inside pair is where the second one stops.
    Ref<IGeoPoint> start;
    Ref<IGeoPoint> end;
    constexpr std::array<int, 6> rightFirst{0, 1, 2, 3, 4, 5};
    constexpr std::array<int, 6> leftFirst{1, 0, 3, 2, 4, 5};
    const auto &order = rightEndFirst ? rightFirst : leftFirst;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const WalkKind &kind = kWalkKinds[static_cast<std::size_t>(order[k])];
        Ref<IChainGeometry> walk;
        // A face runs down to the axis; a walk that began along the axis would take the whole
        // piece.
        bool ready = false;
        if (kind.kindText == kFaceText) {
            if (auto faceEnd = FaceEndOnStock(piece, kind.largestX, ends))
                ready =
                    PrepareWalkChain(copy, faceEnd, kind.reversed, walk) && !SegmentOnAxis(walk, 1);
        }
        if (!ready) {
            if (!FindStartPoint(piece, kind.largestX, kind.plusX, start, &grooved))
                continue;
            // A bore is machined from the side it opens to: from an end only where it reaches
            // that end's face.
            if (kind.kindText == kInsideText &&
                !OnEndFace(start->X(), kind.largestX ? ends.right : ends.left))
                continue;
            Ref<IGeoPoint> from = start;
            if (kind.kindText == kOutsideText) {
                const auto source = kind.reversed ? Held(ChainUtility()->Reverse(copy)) : copy;
                if (auto bar = BarAboveStart(source, start, ends))
                    from = bar;
            }
            if (!PrepareWalkChain(copy, from, kind.reversed, walk))
                continue;
            if (kind.kindText == kFaceText && SegmentOnAxis(walk, 1))
                continue;
        }
        auto direction = korven::createObject<korven::IVector>(korven::kClassVector);
        direction->SetXYZ(kind.dx, kind.dy, 0);
        // The second walk of a pair stops where an earlier walk of the piece ended; before any
        // walk has made a chain there is no such place to stop at.
        const bool secondOfPair = k == 1 || k == 3;
        const bool stop = secondOfPair && end != nullptr;
        const Ref<IGeoPoint> stopPoint = stop ? end : nullptr;
        WalkFeatureChain(Int16(base + kind.offset), walk, direction, kind.turnFlag,
                         GetText(kind.sideText), GetText(kind.kindText), end, stop, stopPoint,
                         &held, EndsOnStockOffAxis(walk, ends));
    }
    return end != nullptr;
}

bool FindStartPoint(const Ref<IChainGeometry> &piece, bool wantLargestX, bool plusX,
                    Ref<IGeoPoint> &start, const std::vector<bool> *skipped) {
    const int32_t n = Obj(piece).Count();
    bool haveReference = false;
    double reference = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (skipped && skipped->at(static_cast<std::size_t>(i) - 1))
            continue;
        auto curve = CurveOf(piece, i);
        auto from = CurvePoint(curve, korven::krvCurveExtremityStart);
        auto to = CurvePoint(curve, korven::krvCurveExtremityEnd);
        const double run = to->X() - from->X();
        if (plusX ? !(run > kXTolerance) : !(run < -kXTolerance))
            continue;
        // The right-hand end of the segment, or its left-hand end.
        const auto &candidate = (wantLargestX == plusX) ? to : from;
        if (!haveReference) {
            reference = CurvePoint(curve, korven::krvCurveExtremityMiddle)->X();
            haveReference = true;
        }
        const double x = candidate->X();
        if (std::abs(x - reference) < kXTolerance && start) {
            const double y = candidate->Y(), held = start->Y();
            if (plusX ? y > held : y < held)
                start = candidate;
        }
        if (wantLargestX ? x - reference > kXTolerance : reference - x > kXTolerance) {
            reference = x;
            start = candidate;
        }
    }
    return haveReference && start != nullptr;
}

bool PrepareWalkChain(const Ref<IChainGeometry> &copy, const Ref<IGeoPoint> &start, bool reverse,
                      Ref<IChainGeometry> &walk) {
    auto source = reverse ? Held(ChainUtility()->Reverse(copy)) : CloneChain(copy);
    return RestartChainAt(source, start, walk);
}

// --- walks

void WalkFeatureChain(int16_t number, const Ref<IChainGeometry> &walk,
                      const Ref<korven::IVector> &direction, bool turnFlag, const std::string &side,
                      const std::string &kind, Ref<IGeoPoint> &endPoint, bool stop,
                      const Ref<IGeoPoint> &stopPoint, HeldSegments *held, bool lastAhead) {
    const auto blank = EmptyChainLike(walk);
    auto main = CloneChain(blank);
    std::vector<Ref<IChainGeometry>> recesses;
    const int32_t n = Obj(walk).Count();
    // A surface lies in one main feature: the walk ends where an earlier one has been.
    auto heldFrom = [&](int32_t first, int32_t last) {
        for (int32_t k = first; held && k <= last; ++k)
            if (held->holds(CurveOf(walk, k)))
                return true;
        return false;
    };
    int32_t i = 1;
    while (i <= n) {
        if (heldFrom(i, i))
            break;
        if (SegmentAdvances(walk, i, direction, turnFlag)) {
            if (SegmentOnAxis(walk, i))
                break;
            if (stop && Obj(stopPoint).IsCoincident(
                            CurvePoint(CurveOf(walk, i), korven::krvCurveExtremityStart)))
                break;
            main->Add(Obj(walk->Item(i)).Copy());
            ++i;
            continue;
        }
        Ref<IGeoPoint> meeting;
        int32_t met = 0;
        if (!FindRecessEnd(walk, i, direction, meeting, met, lastAhead) || heldFrom(i + 1, met))
            break;
        // The whole recess belongs to the main feature as well.
        AppendSegmentCopies(Int16(i), Int16(met), walk, main);
        recesses.push_back(RecessChainInto(CloneChain(blank), walk, i, met, meeting));
        i = met + 1;
    }
    CreateTurningFeature(main, side, GetText(655), kind, number);
    const int32_t taken = main->Count();
    if (taken > 0)
        endPoint = Held(main->ExtremityPoint(korven::krvCurveExtremityEnd));
    for (int32_t k = 1; held && k <= taken; ++k)
        held->take(CurveOf(main, k));
    for (std::size_t c = 0; c < recesses.size(); ++c)
        CreateTurningFeature(recesses[c], side, GetText(656), kind,
                             Int16(number + static_cast<double>(c + 1)));
}

bool SegmentAdvances(const Ref<IChainGeometry> &chain, int32_t index,
                     const Ref<korven::IVector> &direction, bool turnFlag) {
    auto along = korven::createObject<korven::IVector>(korven::kClassVector);
    along->SetXYZ(Obj(direction).X(), direction->Y(), direction->Z());
    along->Normalize();
    auto curve = CurveOf(chain, index);
    auto from = CurvePoint(curve, korven::krvCurveExtremityStart);
    auto to = CurvePoint(curve, korven::krvCurveExtremityEnd);
    auto chord = korven::createObject<korven::IVector>(korven::kClassVector);
    chord->SetXYZ(to->X() - from->X(), to->Y() - from->Y(), 0);
    const double angle = GeometryUtility()->AngleBetween(along, chord);
    if (std::abs(angle) < kXTolerance)
        return true;
    return angle > 0 ? turnFlag : !turnFlag;
}

bool SegmentOnAxis(const Ref<IChainGeometry> &chain, int32_t index) {
    auto curve = CurveOf(chain, index);
    return CurvePoint(curve, korven::krvCurveExtremityStart)->Y() == 0 &&
           CurvePoint(curve, korven::krvCurveExtremityEnd)->Y() == 0;
}

bool FindRecessEnd(const Ref<IChainGeometry> &chain, int32_t index,
                   const Ref<korven::IVector> &direction, Ref<IGeoPoint> &meeting, int32_t &met,
                   bool lastAhead) {
    auto origin = CurvePoint(CurveOf(chain, index), korven::krvCurveExtremityStart);
    auto line = korven::createObject<korven::IGeoLine>(korven::kClassGeoLine);
    line->setPoint(origin);
    line->setDirection(direction);
    const int32_t n = Obj(chain).Count() - (lastAhead ? 0 : 1);
    for (int32_t k = index + 1; k <= n; ++k) {
        if (RayMeetsCurve(line, CurveOf(chain, k), origin, meeting)) {
            met = k;
            return true;
        }
    }
    return false;
}

bool RayMeetsCurve(const Ref<korven::IGeoLine> &line, const Ref<korven::ICurve> &curve,
                   const Ref<IGeoPoint> &origin, Ref<IGeoPoint> &meeting) {
    std::vector<Ref<IGeoPoint>> points;
    korven::resumeNext([&] {
        points = GeometryUtility()->Intersect(query<korven::IGeometry>(line),
                                              query<korven::IGeometry>(curve));
    });
    auto direction = Held(Obj(line).Direction());
    const double dx = direction->X(), dy = direction->Y();
    const double length = std::hypot(dx, dy);
    const double ox = Obj(origin).X(), oy = origin->Y();
    auto along = [&](const Ref<IGeoPoint> &p) {
        return ((Obj(p).X() - ox) * dx + (p->Y() - oy) * dy) / length;
    };
    // The line runs both ways, but the walk goes one: what lies behind it (the way round to where
    // the walk began, an end face of the part) ends no recess.
    std::erase_if(points, [&](const Ref<IGeoPoint> &p) { return !p || along(p) <= kXTolerance; });
    if (points.empty()) {
        // A corner drawn a hair off the line meets it all the same.
        auto end = CurvePoint(curve, korven::krvCurveExtremityEnd);
        const double t = along(end);
        if (t > kXTolerance &&
            end->IsCoincident(NewPoint(ox + t * dx / length, oy + t * dy / length, end->Z())))
            points.push_back(end);
    }
    if (points.empty())
        return false;
    meeting = NearestIntersection(static_cast<int32_t>(points.size()), points, origin);
    return true;
}

Ref<IGeoPoint> NearestIntersection(int32_t count, const std::vector<Ref<IGeoPoint>> &points,
                                   const Ref<IGeoPoint> &origin) {
    if (count == 1)
        return points.at(0);
    if (count != 2)
        return nullptr;
    auto distance = [&](const Ref<IGeoPoint> &p) {
        const double dx = Obj(p).X() - Obj(origin).X(), dy = p->Y() - origin->Y(),
                     dz = p->Z() - origin->Z();
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    return distance(points.at(0)) <= distance(points.at(1)) ? points[0] : points[1];
}

Ref<IChainGeometry> BuildRecessChain(const Ref<IChainGeometry> &chain, int32_t first, int32_t last,
                                     const Ref<IGeoPoint> &end) {
    return RecessChainInto(EmptyChainLike(chain), chain, first, last, end);
}

namespace {

Ref<IChainGeometry> RecessChainInto(const Ref<IChainGeometry> &recess,
                                    const Ref<IChainGeometry> &chain, int32_t first, int32_t last,
                                    const Ref<IGeoPoint> &end) {
    AppendSegmentCopies(Int16(first), Int16(last), chain, recess);
    auto segment = Held(recess->Item(recess->Count()));
    auto curve = Held(segment->Curve());
    auto start = CurvePoint(curve, korven::krvCurveExtremityStart);
    segment->setCurve(GeometryUtility()->TrimCurve(curve, MidPointBetween(curve, start, end),
                                                   query<korven::IGeometry>(start), start,
                                                   query<korven::IGeometry>(end), end));
    return recess;
}

} // namespace

void AppendSegmentCopies(int16_t first, int16_t last, const Ref<IChainGeometry> &source,
                         const Ref<IChainGeometry> &target) {
    for (int32_t k = first; k <= last; ++k) {
        auto copy = Obj(Obj(source).Item(k)).Copy();
        if (copy)
            Obj(target).Add(copy);
    }
}

Ref<IGeoPoint> MidPointBetween(const Ref<korven::ICurve> &curve, const Ref<IGeoPoint> &first,
                               const Ref<IGeoPoint> &second) {
    const int32_t type = Obj(query<korven::IGeometry>(curve)).GeometryType();
    if (type != korven::krvGeometryTypeSegment && type != korven::krvGeometryTypeArc)
        return nullptr;
    return curve->PointAtParameter(
        (curve->ParameterAtPoint(first) + curve->ParameterAtPoint(second)) / 2);
}

// --- features

void CreateTurningFeature(const Ref<IChainGeometry> &chain, const std::string &side,
                          const std::string &role, const std::string &kind, int16_t number) {
    const int32_t n = Obj(chain).Count();
    if (n == 0)
        return;
    auto start = Held(chain->ExtremityPoint(korven::krvCurveExtremityStart));
    auto &document = Obj(ActiveDocument());
    auto feature = Held(
        Obj(document.FeatureChains()).Add(document.GetPoint(start->X(), start->Y(), start->Z())));
    // A feature is made whole or not at all: one without its segments, name, colour or
    // properties would pass for a recognised one.
    try {
        auto &geometry = Obj(query<IChainGeometry>(feature));
        for (int32_t i = 1; i <= n; ++i)
            geometry.Add(Obj(chain->Item(i)).Copy());
        const std::string separator = GetText(653);
        Obj(query<korven::IFeature>(feature))
            .setName(std::to_string(number) + separator + kind + separator + side + separator +
                     role);
        auto configuration = Obj(HostAppGlobal()).Configuration();
        Obj(query<korven::IGraphicObject>(feature))
            .setColor(Obj(Obj(configuration).CFeatureChains()).Color());
        AddCadFeatureProperties(feature, side, role, kind);
    } catch (...) {
        korven::resumeNext([&] { RemoveFeatureChain(feature); });
        throw;
    }
}

void AddCadFeatureProperties(const Ref<korven::IFeatureChain> &chain, const std::string &side,
                             const std::string &role, const std::string &kind) {
    auto set = query<korven::IProperties>(
        Obj(Obj(query<korven::IGraphicObject>(chain)).Properties())
            .Add("CAD Feature", "CAD Feature", korven::krvPropertySetKind30, korven::Variant()));
    auto &list = Obj(set);
    list.Add("Type of Work", "Type of Work", korven::krvPropertyTypeString, korven::Variant(kind));
    list.Add("Side", "Side", korven::krvPropertyTypeString, korven::Variant(side));
    list.Add("Description", "Description", korven::krvPropertyTypeString, korven::Variant(role));
}

// --- the command

namespace {

constexpr int kVirtualKeyShift = 16;
constexpr int32_t kNoFeatureText = 1761;
constexpr const char *kTempSet = "Temp";

} // namespace

void TurningFeatureCommand() {
    if (!HasActiveDocument())
        return;
    auto &document = Obj(ActiveDocument());
    if (document.MachineType() != korven::krvMachiningModeLathe) {
        platform::MsgBox(GetText(664), platform::vbExclamation | platform::vbOKOnly);
        return;
    }
    // A machine setup that runs a job of its own instead of the recognition is told apart here.
    if (IsDemonstrationSetup(Obj(document.LatheMachineSetup()).MST1())) {
        RunDemonstrationJob();
        return;
    }
    RecognizeTurningPart();
}

namespace {

// The run from the part's profile on: the stock, the features in place of an earlier run's, the
// mirror and the origin. stockChain holds the traced stock while it is in the document.
void RecognizeProfile(korven::IDocument &document, const Ref<korven::IFeatureChain> &profileChain,
                      bool profileMade, const EarlierRun &earlier, bool shift,
                      Ref<korven::IFeatureChain> &stockChain) {
    const auto profileObjectRef = query<korven::IGraphicObject>(profileChain);
    auto &profileObject = Obj(profileObjectRef);
    auto profile = Held(profileObject.ChainGeometry());
    const bool forging = SetForgingStock(profile);
    if (!forging)
        SetDefaultBarStock(profile);
    document.Update();
    auto lathe = Held(document.LatheMachineSetup());
    auto spindle = Held(Obj(lathe->Spindles()).Item(1));
    stockChain = Held(spindle->StockProfile());
    document.Update();
    auto traced = Held(Obj(query<korven::IGraphicObject>(stockChain)).ChainGeometry());
    // The bar is laid out from the origin (its face at the offset, along a turned-round
    // spindle's own axis), which goes to the part's right end only below. A forging, or a
    // part the spindle holds in the simulation, is traced where it lies.
    double dmax = 0, dmin = 0, zmin = 0, zmax = 0;
    GetProfileExtents(profile, dmax, dmin, zmin, zmax);
    const bool barAtOrigin =
        !forging &&
        std::abs(ChainMaxX(traced) - std::abs(lathe->StockZOffset())) <= kStockTolerance;
    const bool made = RecognizeTurningFeatures(profile, {traced, barAtOrigin ? zmax : 0});
    RemoveFeatureChain(stockChain);
    stockChain = nullptr;
    const int32_t orientation = spindle->Orientation();
    const bool mirrored = orientation == korven::krvSpindleOrientation2 ||
                          orientation == korven::krvSpindleOrientation3;
    // A run that does not turn its part round drills its centre hole into the part as drawn.
    if (!made || !mirrored)
        earlier.LeaveCentreHoleUnturned(document);
    // Once the new ones are made: a profile recognised again has one set of features, as a
    // first run gives it.
    const auto kept = earlier.Replace(
        document, {profile, profileObject.Key(), profileMade, dmin, zmin, zmax, mirrored});
    // Ends as a profile without pieces does, but a run that makes nothing must say so.
    if (!made) {
        platform::MsgBox(GetText(kNoFeatureText), platform::vbOKOnly);
        kept.Tell();
        return;
    }
    if (mirrored) {
        MirrorPartForSpindle();
        earlier.TurnCentreHolesRound(document);
    }
    const double drawnRightEnd = zmax;
    GetProfileExtents(profile, dmax, dmin, zmin, zmax);
    if (shift) {
        DebugPrint("Turn Recog Zmin:  " + platform::realToUserText(zmin));
        document.SetOrigin(document.GetPoint(zmin, 0, 0));
        // Measured from where the part's right end as drawn now lies (a mirror turned it to
        // the left), as for a part drawn with that end at X 0. A zero is stored as zero, not
        // as the minus zero the mirrored end gives.
        const double offset = DrawnLength(zmin, mirrored ? -drawnRightEnd : drawnRightEnd);
        lathe->setStockZOffset(offset == 0 ? 0.0 : offset);
    } else {
        DebugPrint("Turn Recog Zmax:  " + platform::realToUserText(zmax));
        document.SetOrigin(document.GetPoint(zmax, 0, 0));
    }
    document.Update();
    document.Refresh();
    auto display = Held(document.DisplaySettings());
    const double tolerance = display->DisplayTolerance();
    display->setDisplayTolerance(2 * tolerance);
    document.Refresh();
    display->setDisplayTolerance(tolerance);
    document.Refresh();
    kept.Tell();
}

} // namespace

void RecognizeTurningPart() {
    Ref<korven::IDocument> document;
    auto told = [](const korven::HostError &error) {
        platform::MsgBox(GetText(1760) + error.description(), platform::vbOKOnly);
    };
    try {
        const bool shift = platform::getAsyncKeyState(kVirtualKeyShift) != 0;
        document = Held(ActiveDocument());
        Ref<korven::IUnknown> picked;
        int32_t type = 0;
        try {
            document->Pick(GetText(663),
                           {korven::krvGraphicTypeSolid, korven::krvGraphicTypeFeatureChain},
                           picked);
            type = Obj(query<korven::IGraphicObject>(picked)).GraphicObjectType();
        } catch (const korven::HostError &) {
            return; // the pick was cancelled
        }
        Ref<korven::IFeatureChain> profileChain;
        if (type == korven::krvGraphicTypeFeatureChain) {
            profileChain = Held(query<korven::IFeatureChain>(picked));
            if (!profileChain->IsClosed()) {
                platform::MsgBox(GetText(665), platform::vbOKOnly);
                return;
            }
        }
        // All that the run changes is one edit block, so that a run that fails leaves the
        // document as the user had it: the stock, the part length, the layer and sets it adds.
        InEditBlock(
            *document,
            [&] {
                Ref<korven::IFeatureChain> stockChain;
                try {
                    const EarlierRun earlier(*document);
                    const bool profileMade = !profileChain;
                    if (profileMade)
                        profileChain = Held(ProfileFromSolid(Held(query<korven::ISolid>(picked))));
                    RecognizeProfile(*document, profileChain, profileMade, earlier, shift,
                                     stockChain);
                } catch (const korven::HostError &) {
                    // The stock chain is only a measure of the stock; it never stays.
                    if (stockChain)
                        korven::resumeNext([&] { RemoveFeatureChain(stockChain); });
                    throw;
                }
            },
            told);
    } catch (const korven::HostError &error) {
        told(error); // the block could not be opened
    }
}

void MirrorPartForSpindle() {
    auto &document = Obj(ActiveDocument());
    // The host hands out fresh collection objects, so each is held while it is used.
    const auto setsRef = document.SelectionSets();
    auto &sets = Obj(setsRef);
    Ref<korven::ISelectionSet> set;
    korven::resumeNext([&] { set = sets.Item(korven::Variant(kTempSet)); });
    if (!set)
        set = sets.Add(kTempSet);
    auto &members = Obj(set);
    const auto solidsRef = document.Solids();
    auto &solids = Obj(solidsRef);
    for (int32_t i = 1; i <= solids.Count(); ++i)
        members.Add(solids.Item(korven::Variant(i)));
    const auto chainsRef = document.FeatureChains();
    auto &chains = Obj(chainsRef);
    for (int32_t i = 1; i <= chains.Count(); ++i)
        members.Add(chains.Item(korven::Variant(i)));
    // The forging's own pieces go with the part, so that a later run finds its outline there.
    AddStockLayerObjects(members, true);
    members.Mirror(document.GetLine(document.GetPoint(0, 0, 0), 0, 1, 0), 0, false);
}

} // namespace olvek
