#include "geometry_tools/mod_freistich.h"

#include "geometry_tools/frm_freistich.h"
#include "geometry_tools/geometry_tools.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "korven/simulation_parts.h"
#include "platform/text.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public.h"
#include "shell/texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace olvek {

using korven::Obj;
using korven::Ref;

bool gGrooveOD = true;
bool gGrooveHS = true;

namespace {

constexpr int32_t kPickCornerText = 753;
constexpr int32_t kPickSecondGeometryText = 754;
constexpr int32_t kPickFirstElementText = 755;
constexpr int32_t kPickSecondElementText = 756;
constexpr int32_t kNoCornerText = 757;
constexpr int32_t kStockLayerText = 666;
constexpr int32_t kPickOnStockText = 1860;
constexpr int32_t kChainOnStockText = 1890;
constexpr int32_t kCylinderNotAlongAxisText = 1861;
constexpr int32_t kShoulderNotSquareText = 1862;

// The largest angle, against the axis or square to it, of a line meant to run along the axis or
// square to it: 0.1 degrees. The shallowest taper a turned part carries (a taper pin's 1:50 on
// the diameter) leans 0.57 degrees, a draft at least a quarter of a degree.
const double kSquareSlope = std::sin(0.1 * 3.14159265358979 / 180);
// How far across its course a line meant to be square may always end, however short it is and
// whatever that angle allows: a contour exported to three decimals rounds each end by up to half
// a thousandth, so its two ends may differ by 0.001 across a line drawn square; plus the 1e-5
// within which two lengths are taken as equal. A taper of 0.5 degrees or more still shows above
// this from 0.12 mm of length on; a shorter element cannot tell it from the rounding.
constexpr double kExportRounding = 0.001 + kNearlyEqualTolerance;

// The same object seen through another interface; a type mismatch when it has none.
template <class T, class U> Ref<T> castTo(const Ref<U> &object) {
    auto cast = korven::query<T>(object);
    if (!object)
        korven::raiseError(korven::kErrObjectNotSet);
    if (!cast)
        korven::raiseError(korven::kErrTypeMismatch);
    return cast;
}

// A picked element, with the feature chain it belongs to (none for a drawn segment).
struct PickedElement {
    Ref<korven::IUnknown> element;
    Ref<korven::IFeatureChain> chain;
};

// One element of a feature chain the user picks.
PickedElement PickFeatureElement(korven::IDocument &doc, int32_t promptText) {
    int32_t index = 0;
    Ref<korven::IUnknown> picked;
    doc.PickElement(GetText(promptText), index, {korven::krvGraphicTypeFeatureChain}, picked);
    auto chain = castTo<korven::IFeatureChain>(picked);
    return {Obj(chain).Item(korven::Variant(index)), chain};
}

// The points where the two elements meet, as the host gives them; its failure goes to the
// caller.
std::vector<Ref<korven::IGeoPoint>> IntersectionOf(const Ref<korven::IGeometry> &first,
                                                   const Ref<korven::IGeometry> &second) {
    auto utility = korven::createObject<korven::IGeometryUtility>(korven::kClassGeometryUtility);
    return Obj(utility).Intersect(first, second);
}

// The end of the curve farther from the corner; a tie takes the end point.
Ref<korven::IGeoPoint> FarEnd(const Ref<korven::IGeoPoint> &corner,
                              const Ref<korven::ICurve> &curve) {
    auto start = Obj(curve).ExtremityPoint(korven::krvCurveExtremityStart);
    auto end = curve->ExtremityPoint(korven::krvCurveExtremityEnd);
    return GetDistance(corner, end) >= GetDistance(corner, start) ? end : start;
}

using Xy = std::array<double, 2>;

// Where two picked elements meet, and how far the part runs from there along each: to the far
// end of the element, carried on through the pieces that continue it in line. Or the text that
// says why no groove is offered at these picks.
struct PickedCorner {
    Ref<korven::IGeoPoint> corner;
    std::vector<Xy> ends;
    int32_t refusal = 0;
};

bool IsSegment(const Ref<korven::IUnknown> &element) {
    auto drawn = korven::query<korven::IGraphicObject>(element);
    return drawn && drawn->GraphicObjectType() == korven::krvGraphicTypeSegment;
}

std::array<Xy, 2> EndsOf(const Ref<korven::IUnknown> &segment) {
    auto curve = castTo<korven::ICurve>(segment);
    auto start = Obj(curve).ExtremityPoint(korven::krvCurveExtremityStart);
    auto end = curve->ExtremityPoint(korven::krvCurveExtremityEnd);
    return {Xy{Obj(start).X(), start->Y()}, Xy{Obj(end).X(), end->Y()}};
}

// The name of the object's layer; empty for the document's default layer, which has no name.
std::string LayerNameOf(const Ref<korven::IUnknown> &object) {
    auto layer = castTo<korven::IGraphicObject>(object)->Layer();
    return layer ? Obj(layer).Name() : std::string();
}

// Whether the pick lies on the stock's layer (its feature chain's, for an element of one): it
// shows the bar, and the part's contour cannot be told from it. Layer names are told apart
// without regard to case, as the host does.
bool OnStockLayer(const PickedElement &picked) {
    return platform::equalNoCase(
        LayerNameOf(picked.chain ? Ref<korven::IUnknown>(picked.chain) : picked.element),
        GetText(kStockLayerText));
}

// The straight pieces of the part's contour that may carry a picked element on: the segments of
// its feature chain, or for a drawn segment the drawn segments on its layer.
std::vector<std::array<Xy, 2>> StraightPieces(korven::IDocument &doc, const PickedElement &picked) {
    std::vector<std::array<Xy, 2>> pieces;
    if (picked.chain) {
        const int32_t count = picked.chain->Count();
        for (int32_t i = 1; i <= count; ++i) {
            auto element = picked.chain->Item(korven::Variant(i));
            if (IsSegment(element))
                pieces.push_back(EndsOf(element));
        }
        return pieces;
    }
    const std::string layer = LayerNameOf(picked.element);
    auto segments = doc.Segments();
    const int32_t count = Obj(segments).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto segment = segments->Item(korven::Variant(i));
        if (platform::equalNoCase(LayerNameOf(segment), layer))
            pieces.push_back(EndsOf(segment));
    }
    return pieces;
}

// The far end moved on along the line from the corner through it, over every piece on that line
// that touches or overlaps the stretch reached so far.
Xy CarriedOn(Xy corner, Xy far, const std::vector<std::array<Xy, 2>> &pieces) {
    const double dx = far[0] - corner[0], dy = far[1] - corner[1];
    const double length = std::hypot(dx, dy);
    if (!(length > kNearlyEqualTolerance))
        return far;
    const double ux = dx / length, uy = dy / length;
    std::vector<std::array<double, 2>> along;
    for (const auto &piece : pieces) {
        std::array<double, 2> t{};
        bool inLine = true;
        for (int k = 0; k < 2; ++k) {
            const double px = piece[k][0] - corner[0], py = piece[k][1] - corner[1];
            inLine = inLine && std::abs(px * uy - py * ux) <= kNearlyEqualTolerance;
            t[k] = px * ux + py * uy;
        }
        if (inLine)
            along.push_back({std::min(t[0], t[1]), std::max(t[0], t[1])});
    }
    std::sort(along.begin(), along.end());
    double reach = length;
    for (const auto &[from, to] : along)
        if (from <= reach + kNearlyEqualTolerance && to > reach)
            reach = to;
    return {corner[0] + ux * reach, corner[1] + uy * reach};
}

enum class Course { AlongAxis, SquareToAxis, Other };

// How a straight element runs from the corner to its far end; a curved one runs neither along
// the axis nor square to it.
Course CourseOf(bool straight, Xy corner, Xy far) {
    const double dx = far[0] - corner[0], dy = far[1] - corner[1];
    const double length = std::hypot(dx, dy);
    if (!straight || !(length > kNearlyEqualTolerance))
        return Course::Other;
    const double across = std::max(kSquareSlope * length, kExportRounding);
    if (std::abs(dy) <= across)
        return Course::AlongAxis;
    if (std::abs(dx) <= across)
        return Course::SquareToAxis;
    return Course::Other;
}

// The DIN grooves are cut at a square corner: a cylinder along the axis and a shoulder square
// to it. Otherwise the text that names what is not so, whichever element was picked first: the
// cylinder when neither runs along the axis.
int32_t NotSquare(Course first, Course second) {
    if ((first == Course::AlongAxis && second == Course::SquareToAxis) ||
        (first == Course::SquareToAxis && second == Course::AlongAxis))
        return 0;
    if (first != Course::AlongAxis && second != Course::AlongAxis)
        return kCylinderNotAlongAxisText;
    return kShoulderNotSquareText;
}

// The corner where the two picked elements meet; nothing when they do not meet, or when a host
// call fails on the way: that failure is kept, so that the person learns of it rather than of
// elements that do not meet.
PickedCorner CornerOf(korven::IDocument &doc, const PickedElement &first,
                      const PickedElement &second, std::optional<korven::HostError> &failure) {
    const auto a = castTo<korven::IGeometry>(first.element);
    const auto b = castTo<korven::IGeometry>(second.element);
    const auto curveA = castTo<korven::ICurve>(first.element);
    const auto curveB = castTo<korven::ICurve>(second.element);
    try {
        const auto points = IntersectionOf(a, b);
        if (points.empty())
            return {};
        Ref<korven::IGeoPoint> corner = points[0];
        GetCornerSides(corner, curveA, curveB, gGrooveOD, gGrooveHS);
        PickedCorner picked{corner, {}};
        const Xy at{Obj(corner).X(), corner->Y()};
        std::vector<Course> courses;
        for (const auto &[element, curve] :
             {std::pair{&first, curveA}, std::pair{&second, curveB}}) {
            if (OnStockLayer(*element))
                return {nullptr, {}, element->chain ? kChainOnStockText : kPickOnStockText};
            auto far = FarEnd(corner, curve);
            Xy end{Obj(far).X(), far->Y()};
            const bool straight = IsSegment(element->element);
            courses.push_back(CourseOf(straight, at, end));
            if (straight)
                end = CarriedOn(at, end, StraightPieces(doc, *element));
            picked.ends.push_back(end);
        }
        if (const int32_t refusal = NotSquare(courses[0], courses[1]))
            return {nullptr, {}, refusal};
        return picked;
    } catch (const korven::HostError &e) {
        failure = e;
        return {};
    }
}

} // namespace

void ReliefGrooveCommand() {
    gGrooveOD = true;
    gGrooveHS = true;
    int16_t InputT = 0;
    Ref<korven::IGeoPoint> corner;
    PickedCorner picked;
    // Two elements were picked, but they do not meet, the host failed to tell where, or they
    // take no groove.
    bool noCorner = false;
    std::optional<korven::HostError> failure;
    // Until the dialog opens, any failure (a cancelled pick included) just ends the command.
    try {
        auto doc = Obj(gHostApp).ActiveDocument();
        Ref<korven::IUnknown> element;
        auto first =
            Obj(doc).PickWithPosition(GetText(kPickCornerText), kGroovePickFilter, element);
        if (!element) {
            auto object = castTo<korven::IGraphicObject>(first);
            if (object->GraphicObjectType() == korven::krvGraphicTypePoint) {
                corner = castTo<korven::IGeoPoint>(first);
                InputT = 1;
            }
            if (object->GraphicObjectType() == korven::krvGraphicTypeSegment) {
                Ref<korven::IUnknown> second;
                doc->Pick(GetText(kPickSecondGeometryText), {korven::krvGraphicTypeSegment},
                          second);
                picked = CornerOf(*doc, {first, nullptr}, {second, nullptr}, failure);
                InputT = picked.corner ? 2 : 0;
                noCorner = !picked.corner;
            }
            if (object->GraphicObjectType() == korven::krvGraphicTypeFeatureChain) {
                auto firstElement = PickFeatureElement(*doc, kPickFirstElementText);
                auto second = PickFeatureElement(*doc, kPickSecondElementText);
                picked = CornerOf(*doc, firstElement, second, failure);
                InputT = picked.corner ? 3 : 0;
                noCorner = !picked.corner;
            }
        } else {
            auto second = PickFeatureElement(*doc, kPickSecondElementText);
            picked = CornerOf(*doc, {element, korven::query<korven::IFeatureChain>(first)}, second,
                              failure);
            InputT = picked.corner ? 3 : 0;
            noCorner = !picked.corner;
        }
        if (picked.corner)
            corner = picked.corner;
    } catch (const korven::HostError &) {
        return;
    }
    if (failure)
        platform::MsgBox(failure->description(), platform::vbOKOnly);
    else if (picked.refusal != 0)
        platform::MsgBox(GetText(picked.refusal), platform::vbOKOnly);
    else if (noCorner)
        platform::MsgBox(GetText(kNoCornerText), platform::vbOKOnly);
    if (InputT == 0)
        return;
    auto form = platform::makeForm<frmFreistich>();
    form->Load();
    if (picked.corner)
        form->SetPickedEnds(picked.ends);
    if (form->InitForm(corner, InputT, gGrooveOD, gGrooveHS))
        form->Show(platform::vbModal);
}

bool GetIntersection(const Ref<korven::IGeometry> &first, const Ref<korven::IGeometry> &second,
                     std::vector<Ref<korven::IGeoPoint>> &points) {
    try {
        points = IntersectionOf(first, second);
        return true;
    } catch (const korven::HostError &) {
        return false;
    }
}

void GetCornerSides(const Ref<korven::IGeoPoint> &corner, const Ref<korven::ICurve> &first,
                    const Ref<korven::ICurve> &second, bool &OD, bool &HS) {
    auto f1 = FarEnd(corner, first);
    auto f2 = FarEnd(corner, second);
    HS = Obj(f1).X() > Obj(f2).X();
    OD = std::fabs(f2->Y()) > std::fabs(f1->Y());
}

double GetDistance(const Ref<korven::IGeoPoint> &a, const Ref<korven::IGeoPoint> &b) {
    const double dx = Obj(a).X() - Obj(b).X();
    const double dy = a->Y() - b->Y();
    const double dz = a->Z() - b->Z();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace olvek
