// The groove dialog's OK: the groove's points at the corner and the elements built on them.
#include "geometry_tools/frm_freistich.h"

#include "korven/document.h"
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "korven/selection.h"
#include "korven/work_planes.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/number_box.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace olvek {

using korven::Obj;
using korven::Ref;

namespace {

constexpr const char *kInvalidParameter = " Invalid parameter";
constexpr const char *kGrooveSet = "GrooveSet";
constexpr int32_t kChainColor = 16777215;
constexpr int32_t kPicksOutsideText = 1910;
constexpr int32_t kPicksInsideText = 1911;
constexpr int32_t kPicksMainSpindleText = 1912;
constexpr int32_t kPicksSubSpindleText = 1913;
constexpr int32_t kShoulderPickedFirstText = 1914;
constexpr int32_t kShoulderTooLowText = 1915;

// The number in a box by the rule of typed numbers; nothing for a typo or what no real holds.
std::optional<double> ValueOf(const platform::TextBox &box) {
    return platform::parseBoxReal(box.Text());
}

korven::IGraphicObject &Graphic(const Ref<korven::IUnknown> &object) {
    return Obj(korven::query<korven::IGraphicObject>(object));
}

// The document's plane with the world's axes, whatever its name; none when it has none.
Ref<korven::IWorkPlane> WorldPlane(korven::IDocument &doc) {
    auto planes = doc.WorkPlanes();
    const int32_t count = Obj(planes).Count();
    auto is = [](double value, double wanted) { return std::abs(value - wanted) < 1e-9; };
    for (int32_t i = 1; i <= count; ++i) {
        auto plane = Obj(planes).Item(i);
        korven::IWorkPlane &p = Obj(plane);
        if (is(p.Ux(), 1) && is(p.Uy(), 0) && is(p.Uz(), 0) && is(p.Vx(), 0) && is(p.Vy(), 1) &&
            is(p.Vz(), 0) && is(p.Wx(), 0) && is(p.Wy(), 0) && is(p.Wz(), 1))
            return plane;
    }
    return nullptr;
}

} // namespace

void frmFreistich::btnOk_Click() {
    DoInsert();
    Hide();
    Unload();
}

// The values typed into the dialog: width, depth, radius, plunge angle, face depth, face angle.
struct GrooveValues {
    double W = 0, T = 0, R = 0, A1 = 0, T2 = 0, A2 = 0;
};

namespace {

struct Xy {
    double x = 0, y = 0;
};

// The places of the profile relative to the corner, before any mirror: the cylinder runs from
// the corner towards +X, the shoulder rises from it.
struct Profile {
    double beta = 0, L = 0, U = 0, V = 0, Wf = 0;
    Xy p4, p5, p8, p9, p10;
};

// The groove's angles are computed with this pi, not the full-precision one.
constexpr double kGroovePi = 3.1415926;

Profile ProfileOf(const GrooveValues &v, int32_t formType) {
    const double pi = kGroovePi;
    Profile p;
    p.beta = (pi / 180) * (90 - v.A1);
    p.L = v.R * std::sin(p.beta) * std::tan(p.beta) + v.R * std::cos(p.beta) +
          (v.T - v.R) * std::tan(p.beta);
    if (formType == 1) {
        const double gamma = (pi / 180) * v.A2;
        p.U = v.T2 - (v.R - v.R * std::cos(gamma));
        p.V = v.R * std::sin(gamma);
        p.Wf = p.U / std::tan(gamma);
    }
    const double shoulderX = formType == 1 ? v.R - v.T2 : v.R;
    p.p4 = formType == 1 ? Xy{-p.U, v.R - v.T + p.V} : Xy{0, v.R - v.T};
    p.p5 = {shoulderX, -v.T};
    const Xy p7{v.W - p.L, v.R - v.T};
    p.p8 = {p7.x + v.R * std::cos(p.beta), p7.y - v.R * std::sin(p.beta)};
    p.p9 = {p7.x, p7.y - v.R};
    p.p10 = {0, v.R - v.T + p.V + p.Wf};
    return p;
}

// A length the host can draw; false for NaN too.
bool Positive(double length) {
    return length > 0 && !NearlyEqual(length, 0);
}

} // namespace

const std::string *frmFreistich::InvalidField(const GrooveValues &v) const {
    // Each range below keeps the profile one path that runs from the cylinder down the run-out
    // flank, along the bottom and up to the shoulder without crossing or turning back on itself.
    if (!Positive(v.R))
        return &Label1.Caption();
    if (!Positive(v.T))
        return &Label2.Caption();
    if (!(v.A1 > 0 && v.A1 <= 90))
        return &Label4.Caption();
    const bool formF = FormType == 1;
    if (formF && !(v.A2 > 0 && v.A2 <= 90))
        return &lbl_Angle2.Caption();
    const Profile p = ProfileOf(v, FormType);
    // The run-out fillet stays below the cylinder, so the flank rises to it.
    if (!Positive(-p.p8.y))
        return &Label1.Caption();
    if (!Positive(p.p9.x - p.p5.x))
        return &Label3.Caption();
    // The shoulder piece runs down from the corner to the shoulder fillet.
    if (FormType == 2 && !Positive(-p.p4.y))
        return &Label1.Caption();
    if (formF) {
        // The face flank runs from the shoulder fillet out to the shoulder line...
        if (!Positive(p.U))
            return &lbl_Depth2.Caption();
        // ...and where it meets that line below the cylinder, the run-out flank passes right of it.
        const double flankX = v.W - (0 - p.p10.y) * std::tan(p.beta);
        if (p.p10.y < 0 && !Positive(flankX))
            return &Label3.Caption();
    }
    return nullptr;
}

void frmFreistich::SetPickedEnds(std::vector<std::array<double, 2>> ends) {
    pickedEnds_ = std::move(ends);
}

bool frmFreistich::ShoulderPickedFirst() const {
    if (pickedEnds_.empty())
        return false;
    const double x0 = Obj(P).X(), y0 = P->Y();
    return std::abs(pickedEnds_[0][1] - y0) > std::abs(pickedEnds_[0][0] - x0);
}

const std::string *frmFreistich::OffThePart(const GrooveValues &v, std::string &why) const {
    const double x0 = Obj(P).X(), y0 = P->Y();
    // The mirrors the builder will make: towards smaller X on the sub-spindle side, and the
    // shoulder falling towards the axis where the groove is cut away from it.
    const bool below = y0 < 0, inside = chk_ID.Value() == 1;
    const double alongX = chk_GS.Value() == 1 ? -1 : 1;
    const double alongY = (!inside && below) || (inside && !below) ? -1 : 1;
    // The side boxes follow the picks only in their order: say so where the order was turned.
    auto told = [&](int32_t text) {
        why = GetText(text);
        if (ShoulderPickedFirst())
            why += "\n" + GetText(kShoulderPickedFirstText);
    };
    // How far the part runs along the cylinder and up the shoulder; a corner shown as a point
    // tells neither.
    double reach = HUGE_VAL, rise = HUGE_VAL;
    if (!pickedEnds_.empty()) {
        reach = rise = -HUGE_VAL;
        for (const auto &end : pickedEnds_) {
            reach = std::max(reach, alongX * (end[0] - x0));
            rise = std::max(rise, alongY * (end[1] - y0));
        }
        // The picked part rises from the corner on one side and runs on along it on one side; a
        // groove turned to the other would be cut into the air or into the part's inside.
        if (!Positive(rise)) {
            told(inside ? kPicksOutsideText : kPicksInsideText);
            return &chk_ID.Caption();
        }
        if (!Positive(reach)) {
            told(alongX < 0 ? kPicksMainSpindleText : kPicksSubSpindleText);
            return &chk_GS.Caption();
        }
    }
    const double picked = rise;
    // A corner beyond the range (a point read from a file) leaves no room for the groove either
    // way: no width or depth could keep it within.
    if (!(std::abs(x0) <= kLargestModelValue))
        return &Label3.Caption();
    if (!(std::abs(y0) <= kLargestModelValue))
        return &Label2.Caption();
    // Nothing of the model lies beyond its range, so the part ends there at the latest, also
    // where the picks tell nothing of it: the room from the corner to that edge each way.
    auto room = [](double at, double way) { return kLargestModelValue - way * at; };
    reach = std::min(reach, room(x0, alongX));
    rise = std::min(rise, room(y0, alongY));
    // An outside groove is cut towards the axis, and its bottom stays short of it.
    if (!inside && !Positive(std::abs(y0) - v.T))
        return &Label2.Caption();
    if (v.T > room(y0, -alongY))
        return &Label2.Caption();
    if (v.W > reach + kNearlyEqualTolerance)
        return &Label3.Caption();
    // The highest the groove reaches on the shoulder line: form F's face flank, the shoulder
    // fillet of form E (DIN 76 stays below the corner).
    const Profile p = ProfileOf(v, FormType);
    const double top = FormType == 1 ? p.p10.y : p.p4.y;
    if (top > 0 && top > rise + kNearlyEqualTolerance) {
        // A low step the picks give, such as the wall of a groove already cut there.
        if (picked <= rise)
            why = Filled(kShoulderTooLowText,
                         platform::realToUserText(platform::roundHalfEven(top, 3)),
                         platform::realToUserText(platform::roundHalfEven(picked, 3)));
        return FormType == 1 ? &lbl_Depth2.Caption() : &Label1.Caption();
    }
    // Form F's face flank starts behind the corner, inside the shoulder.
    if (FormType == 1 && p.U > room(x0, -alongX))
        return &lbl_Depth2.Caption();
    return nullptr;
}

void frmFreistich::DoInsert() {
    GrooveValues v;
    struct Box {
        const platform::TextBox &box;
        const platform::Label &label;
        double &value;
    };
    std::vector<Box> boxes{{txt_Width, Label3, v.W},
                           {txt_Depth, Label2, v.T},
                           {txt_Radius, Label1, v.R},
                           {txt_Angle1, Label4, v.A1}};
    if (FormType == 1) {
        boxes.push_back({txt_Angle2, lbl_Angle2, v.A2});
        boxes.push_back({txt_Depth2, lbl_Depth2, v.T2});
    }
    const platform::Label *field = nullptr;
    for (const Box &b : boxes) {
        const auto value = ValueOf(b.box);
        if (!value) {
            field = &b.label;
            break;
        }
        b.value = *value;
    }
    const std::string *wrong = field ? &field->Caption() : InvalidField(v);
    std::string why;
    if (!wrong)
        wrong = OffThePart(v, why);
    if (wrong) {
        platform::MsgBox(std::string(kInvalidParameter) + ": " + *wrong +
                             (why.empty() ? std::string() : "\n" + why),
                         platform::vbOKOnly);
        return;
    }
    const double W = v.W, T = v.T, R = v.R, A1 = v.A1, T2 = v.T2, A2 = v.A2;
    const double pi = kGroovePi;
    const Profile profile = ProfileOf(v, FormType);
    const double beta = profile.beta, L = profile.L, U = profile.U, V = profile.V, Wf = profile.Wf;
    double Startwinkel = (pi / 180) * 270;
    double Endwinkel = (pi / 180) * 180;
    double Startwinkel1 = ((90 - A1) * -1) * (pi / 180);
    double Endwinkel1 = (pi / 180) * -90;
    double Endwinkel2 = (180 - A2) * (pi / 180);

    Ref<korven::IDocument> doc;
    Ref<korven::IWorkPlane> userPlane;
    bool bracketOpen = false, planeSwitched = false;
    try {
        doc = ActiveDocument();
        doc->BeginTransaction();
        bracketOpen = true;
        // The arcs lie in the active plane and the mirrors turn about its normal: the groove is
        // drawn in XY, whichever plane the user works in.
        // Without a plane of the world's axes none is active: the host then draws in the
        // world's frame, and no plane of ours is left in the document.
        userPlane = doc->ActiveWorkPlane();
        doc->setActiveWorkPlane(WorldPlane(*doc));
        planeSwitched = true;
        PointList Punkt;
        auto point = [&](double x, double y) { return Obj(doc).GetPoint(x, y, 0); };
        const double x0 = Obj(P).X(), y0 = P->Y();
        Punkt[1] = point(x0, y0);
        const double x1 = Obj(Punkt[1]).X(), y1 = Punkt[1]->Y();
        Punkt[2] = point(x1 + W, y1);
        const double x2 = Obj(Punkt[2]).X();
        const double shoulderX = FormType == 1 ? x1 + R - T2 : x1 + R;
        Punkt[3] = point(shoulderX, y1 - (T - R));
        Punkt[4] = FormType == 1 ? point(x1 - U, y1 - (T - R) + V) : point(x1, y1 - (T - R));
        Punkt[5] = point(shoulderX, y1 - T);
        Punkt[7] = point(x2 - L, y1 - (T - R));
        const double x7 = Obj(Punkt[7]).X(), y7 = Punkt[7]->Y();
        Punkt[8] = point(x7 + R * std::cos(beta), y7 - R * std::sin(beta));
        Punkt[9] = point(x7, y7 - R);
        double Radius = R;
        switch (FormType) {
        case 2:
            CreateGeometryForm76(Punkt, Radius, Startwinkel, Startwinkel1, Endwinkel, Endwinkel1);
            break;
        case 0:
            CreateGeometryFormE(Punkt, Radius, Startwinkel, Startwinkel1, Endwinkel, Endwinkel1);
            break;
        case 1:
            Punkt[10] = point(x1, y1 - (T - R) + V + Wf);
            CreateGeometryFormF(Punkt, Radius, Startwinkel, Startwinkel1, Endwinkel1, Endwinkel2);
            break;
        default:
            break;
        }
        doc->setActiveWorkPlane(userPlane);
        planeSwitched = false;
        doc->EndTransaction(true);
        bracketOpen = false;
        doc->Refresh();
    } catch (const korven::HostError &error) {
        // Nothing of a groove that failed half-way stays in the document, and the user's plane
        // is active again.
        if (planeSwitched)
            korven::resumeNext([&] { doc->setActiveWorkPlane(userPlane); });
        if (bracketOpen)
            RollBackEditBlock(*doc);
        platform::MsgBox(error.description(), platform::vbOKOnly);
    }
}

namespace {

// Whether the groove's end on the shoulder line, at place end, lies below the corner: the
// groove then runs on up the shoulder to the corner, as DIN 76 draws it, so that the contour
// stays closed.
bool EndsBelowTheCorner(const std::array<Ref<korven::IPoint>, 12> &Punkt, int end) {
    const double y = Obj(Punkt[end]).Y(), y0 = Obj(Punkt[1]).Y();
    return y < y0 && !NearlyEqual(y, y0);
}

} // namespace

void frmFreistich::CreateGeometryFormE(PointList &Punkt, double &Radius, double &Startwinkel,
                                       double &Startwinkel1, double &Endwinkel,
                                       double &Endwinkel1) {
    std::vector<std::array<int, 2>> straights;
    if (EndsBelowTheCorner(Punkt, 4))
        straights.push_back({1, 4});
    BuildGroove(Punkt, Radius, Startwinkel, Endwinkel, Startwinkel1, Endwinkel1, straights);
}

void frmFreistich::CreateGeometryFormF(PointList &Punkt, double &Radius, double &Startwinkel,
                                       double &Startwinkel1, double &Endwinkel1,
                                       double &Endwinkel2) {
    std::vector<std::array<int, 2>> straights{{4, 10}};
    if (EndsBelowTheCorner(Punkt, 10))
        straights.push_back({1, 10});
    BuildGroove(Punkt, Radius, Startwinkel, Endwinkel2, Startwinkel1, Endwinkel1, straights);
}

void frmFreistich::CreateGeometryForm76(PointList &Punkt, double &Radius, double &Startwinkel,
                                        double &Startwinkel1, double &Endwinkel,
                                        double &Endwinkel1) {
    BuildGroove(Punkt, Radius, Startwinkel, Endwinkel, Startwinkel1, Endwinkel1, {{1, 4}});
}

void frmFreistich::BuildGroove(PointList &Punkt, double radius, double shoulderStart,
                               double shoulderEnd, double runOutStart, double runOutEnd,
                               const std::vector<std::array<int, 2>> &straights) {
    auto doc = ActiveDocument();
    const bool below = Obj(Punkt[1]).Y() < 0;

    auto arc = [&](int centre, double start, double end) -> Ref<korven::IUnknown> {
        Ref<korven::IUnknown> made = Obj(Obj(doc).Arcs()).Add(Punkt[centre], radius, start, end);
        Graphic(made).setColor(0);
        return made;
    };
    auto segment = [&](int from, int to) -> Ref<korven::IUnknown> {
        Ref<korven::IUnknown> made = Obj(Obj(doc).Segments()).Add(Punkt[from], Punkt[to]);
        Graphic(made).setColor(0);
        Graphic(made).setLineType(0);
        return made;
    };
    const auto shoulderFillet = arc(3, shoulderStart, shoulderEnd);
    const auto runOutFillet = arc(7, runOutStart, runOutEnd);
    const auto bottom = segment(5, 9);
    const auto runOutFlank = segment(8, 2);
    std::vector<Ref<korven::IUnknown>> elements{shoulderFillet, runOutFillet, bottom, runOutFlank};
    std::vector<Ref<korven::IUnknown>> onTheShoulder;
    for (const auto &[from, to] : straights)
        onTheShoulder.push_back(segment(from, to));
    elements.insert(elements.end(), onTheShoulder.begin(), onTheShoulder.end());

    auto mirror = [&](int16_t dx, int16_t dy) {
        auto set = GetOrCreateSelectionSet(kGrooveSet);
        Obj(set).RemoveAll();
        for (const auto &element : elements)
            set->Add(element, korven::Variant());
        auto line = Obj(doc).GetLine(Punkt[1], dx, dy, 0);
        set->Mirror(line, -1, false);
    };
    const bool inside = chk_ID.Value() == 1;
    if ((!inside && below) || (inside && !below))
        mirror(1, 0);
    const bool subSpindle = chk_GS.Value() == 1;
    if (subSpindle)
        mirror(0, 1);

    if (chk_Feature.Value() != 1)
        return;
    // The chain starts where its first element, the mirrored run-out flank, ends.
    Ref<korven::IPoint> start = Punkt[2];
    if (subSpindle)
        start = doc->GetPoint(2 * Punkt[1]->X() - Obj(Punkt[2]).X(), Punkt[2]->Y(), 0);
    auto chain = Obj(Obj(doc).FeatureChains()).Add(start);
    Graphic(chain).setColor(kChainColor);
    for (const auto &element : {runOutFlank, runOutFillet, bottom, shoulderFillet})
        chain->Add(element);
    for (const auto &element : onTheShoulder)
        chain->Add(element);
}

} // namespace olvek
