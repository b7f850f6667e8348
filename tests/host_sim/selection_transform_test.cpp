// Scaling and turning a selection set (points, arcs, lines, hole features, solids; solids checked
// against the kernel itself), and the graphics window as a window of the screen with its view.
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include "host_sim/doc_geometry.h"
#include "host_sim/document.h"
#include "host_sim/solid_shape.h"
#include "korven/constants.h"
#include "korven/drawn_objects.h"
#include "korven/geometry.h"
#include "korven/selection.h"
#include "platform/ui/windows.h"

#include <gtest/gtest.h>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Ellipse.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

using namespace korven;
using hostsim::Xyz;

namespace {

// Pi to 15 digits, about 3e-15 short of the true value, which is far inside the 1e-9 tolerances
// used with it.
constexpr double kPi = 3.14159265358979;

// Compares each coordinate within 1e-9 and tags any failure with what.
void expectNear(Xyz got, Xyz want, const std::string &what) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
    EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}

// The document is assembled in built and only becomes live when open() serialises it into a new
// host; host and doc stay null until then. Tests that loop reset built and reopen, so cases don't
// share state.
struct Transformed : ::testing::Test {
    support::TempMachine machine;
    support::DocumentBuilder built;
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;

    // Adds a point graphic to the builder. The returned key is the same one the opened document
    // uses, since the tests look it up with graphic().
    int32_t point(Xyz p) {
        const int32_t key = built.data.addGraphic(krvGraphicTypePoint);
        built.data.findGraphic(key)->points = {p};
        return key;
    }
    int32_t circle(Xyz c, double r) {
        const int32_t key = built.data.addGraphic(krvGraphicTypeCircle);
        built.data.findGraphic(key)->chain = {hostsim::circle(c, r)};
        return key;
    }
    // Anything added to built after this call is not seen by the host.
    void open() {
        host = support::makeHost({.document = built.json()});
        doc = host->document();
    }
    // A set of every drawn object.
    Ref<ISelectionSet> all() {
        // Takes only the graphics present at the time of the call, so objects must be added before
        // it to be transformed.
        auto set = doc->SelectionSets()->Add("All");
        for (const auto &g : doc->data().graphics)
            set->Add(doc->objectByKey(g.key));
        return set;
    }
    // Dereferences without a check, so the key must exist. The reference shows the transforms as
    // they change the data in place.
    hostsim::GraphicData &graphic(int32_t key) { return *doc->data().findGraphic(key); }
    // The segment's direction from a to b sets which way a positive angle turns, as the two X
    // cases show.
    Ref<IUnknown> axis(Xyz a, Xyz b) {
        return doc->GetSegment(doc->GetPoint(a.x, a.y, a.z), doc->GetPoint(b.x, b.y, b.z));
    }
};

// A point through each kind of transform: the sense of a turn is the right hand's.
TEST_F(Transformed, PointsFollowTheRightHandAndTheFactor) {
    struct Case {
        const char *name;
        std::function<void(Transformed &, ISelectionSet &)> apply;
        Xyz from, to;
    };
    // A point as the centre means the line through it along Z. For example, (2, 1, 5) is (1, 0)
    // away from (1, 1); turned, that becomes (0, 1), giving (1, 2, 5) with Z kept.
    const Case cases[] = {
        {"about +X a quarter turn takes +Y to +Z",
         [](Transformed &t, ISelectionSet &s) {
             // By the right hand about +X, Y turns into Z, so (1, 2, 0) goes to (1, 0, 2).
             s.Rotate(t.axis({0, 0, 0}, {5, 0, 0}), kPi / 2, 0);
         },
         {1, 2, 0},
         {1, 0, 2}},
        {"about -X the other way",
         [](Transformed &t, ISelectionSet &s) {
             // Reversing the segment reverses the turn, so (1, 2, 0) goes to (1, 0, -2).
             s.Rotate(t.axis({5, 0, 0}, {0, 0, 0}), kPi / 2, 0);
         },
         {1, 2, 0},
         {1, 0, -2}},
        {"about a point: the line through it along Z",
         [](Transformed &t, ISelectionSet &s) { s.Rotate(t.doc->GetPoint(1, 1, 7), kPi / 2, 0); },
         {2, 1, 5},
         {1, 2, 5}},
        {"a half turn about X puts -Y on +Y",
         [](Transformed &t, ISelectionSet &s) {
             // sin(kPi) is about 3e-15 rather than 0, so Z comes out near 0, within the tolerance.
             s.Rotate(t.axis({0, 0, 0}, {5, 0, 0}), kPi, 0);
         },
         {4, -3, 0},
         {4, 3, 0}},
        {"scaled about a point off the origin",
         [](Transformed &t, ISelectionSet &s) { s.Scale(t.doc->GetPoint(1, 1, 1), 2.5, false); },
         {2, 3, 1},
         {3.5, 6, 1}},
        {"a negative factor reflects through the point",
         [](Transformed &t, ISelectionSet &s) { s.Scale(t.doc->GetPoint(1, 1, 1), -1, false); },
         {2, 3, 1},
         {0, -1, 1}},
    };
    // Scaling by 2.5 about (1, 1, 1) takes (2, 3, 1) to (1 + 2.5, 1 + 5, 1) = (3.5, 6, 1); scaling
    // by -1 takes it to (0, -1, 1). Each case gets a fresh builder and host, so transforms do not
    // add up.
    for (const Case &c : cases) {
        built = support::DocumentBuilder();
        const int32_t p = point(c.from);
        open();
        auto set = all();
        c.apply(*this, *set);
        expectNear(graphic(p).points[0], c.to, c.name);
    }
}

TEST_F(Transformed, ArcsKeepTheirShapeAndHoleDiametersScale) {
    // A unit circle centred on the X axis, plus a hole of diameter 6 at (1, 1, 0).
    const int32_t ring = circle({3, 0, 0}, 1);
    const int32_t hole = built.data.addGraphic(krvGraphicTypePtopFeature);
    built.data.findGraphic(hole)->points = {{1, 1, 0}};
    built.data.findGraphic(hole)->diameter = 6;
    open();
    auto set = all();
    // A quarter turn about +X moves the hole point to (1, 0, 1). Scaling by -2 about the origin
    // then takes it to (-2, 0, -2), and the diameter grows by the factor's size, from 6 to 12.
    set->Rotate(axis({0, 0, 0}, {1, 0, 0}), kPi / 2, 0);
    const auto &c = graphic(ring).chain[0];
    expectNear(c.center, {3, 0, 0}, "centre on the axis stays");
    expectNear(c.normal, {0, -1, 0}, "+Z turns to -Y");
    EXPECT_NEAR(hostsim::length(c.start - c.center), 1, 1e-9);
    // The radius becomes 2: it follows the size of the factor, not its sign.
    set->Scale(doc->GetPoint(0, 0, 0), -2, false);
    EXPECT_NEAR(hostsim::length(graphic(ring).chain[0].start - graphic(ring).chain[0].center), 2,
                1e-9);
    expectNear(graphic(ring).chain[0].normal, {0, -1, 0}, "a point reflection keeps the sense");
    EXPECT_DOUBLE_EQ(graphic(hole).diameter, 12);
    expectNear(graphic(hole).points[0], {-2, 0, -2}, "hole point");
}

// A zero factor, a NaN factor, a zero-length axis and an infinite angle are each refused, and the
// point keeps its place after all four.
TEST_F(Transformed, RefusesWhatHasNoValueAndChangesNothing) {
    const int32_t p = point({1, 2, 3});
    open();
    auto set = all();
    EXPECT_THROW(set->Scale(doc->GetPoint(0, 0, 0), 0, false), HostError);
    EXPECT_THROW(set->Scale(doc->GetPoint(0, 0, 0), std::nan(""), false), HostError);
    EXPECT_THROW(set->Rotate(axis({1, 1, 1}, {1, 1, 1}), 1, 0), HostError);
    EXPECT_THROW(set->Rotate(doc->GetPoint(0, 0, 0), INFINITY, 0), HostError);
    expectNear(graphic(p).points[0], {1, 2, 3}, "untouched");
}

// The kernel itself, given the same box and the same transform, is the oracle: the volume and
// the centre of mass agree, also after the document is saved and read again.
TEST_F(Transformed, SolidsAgreeWithTheKernel) {
    struct Case {
        const char *name;
        bool scale;
        gp_Trsf trsf;
    };
    gp_Trsf turn, grow;
    // These are the same rotation and scale the host is asked for below: 0.7 radians about the X
    // axis through the origin, and a factor of 1.5 about (1, 2, 3).
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 0.7);
    grow.SetScale(gp_Pnt(1, 2, 3), 1.5);
    for (const Case &c : {Case{"turned about X", false, turn}, Case{"scaled", true, grow}}) {
        built = support::DocumentBuilder();
        const int32_t box = built.box("Block", {0, 0, 0}, {10, 4, 2});
        open();
        // Copied before the transform so the face handles can be compared afterwards; the count
        // and every handle must stay the same.
        const auto facesBefore = graphic(box).solid.faces;
        auto set = all();
        if (c.scale)
            set->Scale(doc->GetPoint(1, 2, 3), 1.5, false);
        else
            set->Rotate(axis({0, 0, 0}, {3, 0, 0}), 0.7, 0);
        // The kernel transforms a copy of the same 10 x 4 x 2 box. Its volume is 80, or 80 x 1.5^3
        // = 270 when scaled.
        const TopoDS_Shape want =
            BRepBuilderAPI_Transform(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(10, 4, 2)).Shape(),
                                     c.trsf, true)
                .Shape();
        auto props = [](const TopoDS_Shape &s) {
            // With unit density, the mass is the volume.
            GProp_GProps g;
            BRepGProp::VolumeProperties(s, g);
            return g;
        };
        const GProp_GProps w = props(want);
        // The volume must be within 1e-6 of the kernel's, and the centre of mass within 1e-9.
        auto check = [&](const hostsim::SolidData &s, const std::string &when) {
            const GProp_GProps g = props(s.shape->shape);
            EXPECT_NEAR(g.Mass(), w.Mass(), 1e-6) << c.name << when;
            EXPECT_NEAR(g.CentreOfMass().Distance(w.CentreOfMass()), 0, 1e-9) << c.name << when;
        };
        check(graphic(box).solid, "");
        ASSERT_EQ(graphic(box).solid.faces.size(), facesBefore.size());
        for (std::size_t i = 0; i < facesBefore.size(); ++i)
            EXPECT_EQ(graphic(box).solid.faces[i].handle, facesBefore[i].handle) << c.name;
        // Moved afterwards, and read back from what is saved.
        set->Translate(1, 0, 0, 0);
        // The solid must come through documentToJson and documentFromJson intact.
        auto again = hostsim::documentFromJson(hostsim::documentToJson(doc->data()));
        gp_Trsf shift;
        shift.SetTranslation(gp_Vec(1, 0, 0));
        const GProp_GProps moved = props(BRepBuilderAPI_Transform(want, shift, true).Shape());
        ASSERT_TRUE(again.findGraphic(box)) << c.name;
        const GProp_GProps back = props(again.findGraphic(box)->solid.shape->shape);
        EXPECT_NEAR(back.Mass(), w.Mass(), 1e-6) << c.name;
        EXPECT_NEAR(back.CentreOfMass().Distance(moved.CentreOfMass()), 0, 1e-9) << c.name;
    }
}

// Arcs and circles the host made with their axes, from each source, scaled: the radius grows by
// the factor once, the length and the ends are the scaled arc's.
TEST_F(Transformed, ScaledArcsStayArcsWhereverTheirAxesCameFrom) {
    // Every case makes the same arc, on the circle of radius 4 about (3, -2, 0) from angle 0.5 to
    // 2, and scales it about (1, 2, 0).
    const Xyz centre{3, -2, 0}, fixed{1, 2, 0};
    const double r = 4, a = 0.5, b = 2.0;
    auto on = [&](double t) { return centre + Xyz{std::cos(t), std::sin(t), 0} * r; };
    auto scaled = [&](Xyz p, double f) { return fixed + (p - fixed) * f; };
    auto xyz = [](const Ref<IGeoPoint> &p) { return Xyz{p->X(), p->Y(), p->Z()}; };
    struct Case {
        const char *name;
        bool full;
        // Makes the arc or circle, the document's last object; the curve to measure afterwards
        // where the object is one.
        std::function<Ref<ICurve>(Transformed &)> make;
    };
    const Case cases[] = {
        {"IArcs.Add", false,
         [&](Transformed &t) {
             auto arc = t.doc->Arcs()->Add(t.doc->GetPoint(centre.x, centre.y, 0), r, a, b);
             return query<ICurve>(arc);
         }},
        {"ICircles.Add", true,
         [&](Transformed &t) {
             return query<ICurve>(t.doc->Circles()->Add(t.doc->GetPoint(centre.x, centre.y, 0), r));
         }},
        {"IDocument.GetArc in a feature chain", false,
         [&](Transformed &t) {
             const Xyz s = on(a);
             auto chain = t.doc->FeatureChains()->Add(t.doc->GetPoint(s.x, s.y, s.z));
             chain->Add(t.doc->GetArc(t.doc->GetPoint(centre.x, centre.y, 0), r, a, b));
             return query<ICurve>(chain->Item(1));
         }},
        {"read with its axes u and v", false,
         [&](Transformed &t) {
             // Returns the first element of the saved chain, the arc built below with explicit U
             // and V axes. Nothing new is added, so it is also the document's last object.
             auto chain = t.doc->FeatureChains()->Item(1);
             return query<ICurve>(chain->Item(1));
         }},
    };
    for (const Case &c : cases)
        for (const double f : {2.0, 0.5}) {
            SCOPED_TRACE(std::string(c.name) + " scaled by " + std::to_string(f));
            built = support::DocumentBuilder();
            // The saved arc has the same centre, radius and ends as the other cases, with its axes
            // set, so every case describes the same curve.
            hostsim::ChainElement saved = hostsim::arc(centre, on(a), on(b));
            saved.axisU = Xyz{1, 0, 0};
            saved.axisV = Xyz{0, 1, 0};
            built.chain("Saved", {saved});
            open();
            const Ref<ICurve> curve = c.make(*this);
            auto set = doc->SelectionSets()->Add("Scaled");
            // The set is collected after make, so the newly made object is scaled too.
            for (const auto &g : doc->data().graphics)
                set->Add(doc->objectByKey(g.key));
            set->Scale(doc->GetPoint(fixed.x, fixed.y, fixed.z), f, false);
            // For f = 2 the arc's length is 2 x 4 x 1.5 = 12. A circle sweeps 2 pi and both starts
            // and ends at angle 0.
            const double sweep = c.full ? 2 * kPi : b - a;
            const Xyz start = c.full ? on(0) : on(a), end = c.full ? on(0) : on(b);
            // As the host draws it.
            const hostsim::ChainElement &e = doc->data().graphics.back().chain.at(0);
            double drawn = 0;
            // Sums the lengths of the host's drawn pieces at tolerance 1e-9.
            for (const auto &piece : hostsim::hostPieces(e, 1e-9))
                drawn += hostsim::geo::length(piece);
            EXPECT_NEAR(drawn, f * r * sweep, 1e-6);
            expectNear(hostsim::drawnEnds(e).first, scaled(start, f), "drawn start");
            expectNear(hostsim::drawnEnds(e).second, scaled(end, f), "drawn end");
            // As it measures itself.
            if (curve) {
                EXPECT_NEAR(curve->Length(), f * r * sweep, 1e-6);
                expectNear(xyz(curve->ExtremityPoint(krvCurveExtremityStart)), scaled(start, f),
                           "start");
                expectNear(xyz(curve->ExtremityPoint(krvCurveExtremityEnd)), scaled(end, f), "end");
            }
            // Read back from what is saved, it is still that arc.
            const auto again = hostsim::documentFromJson(hostsim::documentToJson(doc->data()));
            // After the round trip, no element may have turned into an ellipse.
            for (const auto &g : again.graphics)
                for (const auto &element : g.chain)
                    EXPECT_FALSE(hostsim::hostEllipseOf(element)) << "saved as an ellipse";
        }
}

// A true ellipse, an arc whose axes carry the proportion 10 : 4, scaled stays that ellipse
// scaled once; mirrored it is the mirror image of the same ellipse.
TEST_F(Transformed, AnEllipseArcScaledOrMirroredStaysItsEllipse) {
    // U of length 1 and V of length 0.4, with radius 10, give an ellipse of radii 10 and 4.
    const Xyz centre{3, -2, 0}, u{1, 0, 0}, v{0, 0.4, 0};
    const double r = 10, a = 0.2, b = 1.9;
    auto on = [&](double t) { return centre + u * (r * std::cos(t)) + v * (r * std::sin(t)); };
    auto xyz = [](const Ref<IGeoPoint> &p) { return Xyz{p->X(), p->Y(), p->Z()}; };
    // The length of the ellipse of radii 10 and 4 from a to b, by the kernel.
    const opencascade::handle<Geom_Ellipse> oracle =
        new Geom_Ellipse(gp_Ax2(gp_Pnt(3, -2, 0), gp_Dir(0, 0, 1)), 10, 4);
    // The kernel's length of that ellipse between parameters 0.2 and 1.9, computed to 1e-12, is
    // the value every case is measured against.
    const double length = GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(oracle, a, b), 1e-12);
    struct Case {
        const char *name;
        std::function<void(Transformed &, ISelectionSet &)> apply;
        std::function<Xyz(Xyz)> point;
        bool swapsEnds; // a drawn arc mirrored runs from the image of its end
        // The factor on length: the absolute value of a scale factor, so -2 gives 2, and 1 for a
        // mirror.
        double size;
    };
    const Xyz fixed{1, 2, 0};
    const Case cases[] = {
        {"scaled by 2",
         [&](Transformed &t, ISelectionSet &s) { s.Scale(t.doc->GetPoint(1, 2, 0), 2, false); },
         [&](Xyz p) { return fixed + (p - fixed) * 2; }, false, 2},
        {"scaled by 0.5",
         [&](Transformed &t, ISelectionSet &s) { s.Scale(t.doc->GetPoint(1, 2, 0), 0.5, false); },
         [&](Xyz p) { return fixed + (p - fixed) * 0.5; }, false, 0.5},
        {"scaled by -2 through the point",
         [&](Transformed &t, ISelectionSet &s) { s.Scale(t.doc->GetPoint(1, 2, 0), -2, false); },
         [&](Xyz p) { return fixed + (p - fixed) * -2; }, false, 2},
        {"mirrored about x = 20",
         [&](Transformed &t, ISelectionSet &s) {
             s.Mirror(t.doc->GetLine(t.doc->GetPoint(20, 0, 0), 0, 1, 0), 0, false);
         },
         [&](Xyz p) {
             // A mirror in the line x = 20 running along Y sends x to 40 - x.
             return Xyz{40 - p.x, p.y, p.z};
         },
         true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        built = support::DocumentBuilder();
        open();
        auto arc = doc->Arcs()->Add(doc->GetPoint(centre.x, centre.y, centre.z), r, a, b);
        // Setting Vy to 0.4 shortens the V axis, which makes the arc an ellipse; the angles are
        // then set after it.
        arc->setVy(v.y);
        arc->setStartAngle(a);
        arc->setEndAngle(b);
        auto curve = query<ICurve>(arc);
        ASSERT_NEAR(curve->Length(), length, 1e-9) << "the ellipse as set";
        auto set = all();
        c.apply(*this, *set);
        EXPECT_NEAR(curve->Length(), c.size * length, 1e-6);
        // A mirror reverses the drawn direction, so the start is the image of the end at b.
        const Xyz start = c.point(c.swapsEnds ? on(b) : on(a));
        const Xyz end = c.point(c.swapsEnds ? on(a) : on(b));
        expectNear(xyz(curve->ExtremityPoint(krvCurveExtremityStart)), start, "start");
        expectNear(xyz(curve->ExtremityPoint(krvCurveExtremityEnd)), end, "end");
        // The middle is taken at parameter (0.2 + 1.9) / 2 = 1.05 of the ellipse and mapped
        // through the same transform.
        expectNear(xyz(curve->ExtremityPoint(krvCurveExtremityMiddle)), c.point(on((a + b) / 2)),
                   "middle");
    }
}

// The graphics window lies on the screen at its place: the screen position turns into the
// window's client position and back into the model through the document's view.
TEST_F(Transformed, TheGraphicsWindowIsOnTheScreenWithTheDocumentsView) {
    // A view of scale 2 centred on (10, 20, 0), which the window reads back below.
    built.data.otherSections["view"] = {{"scale", 2.0}, {"center", {10, 20, 0}}};
    open();
    auto window = doc->Windows()->ActiveWindow();
    const auto hWnd = window->hWnd();
    const platform::Rect r = hostsim::kGraphicsScreenRect;
    // The rectangle includes its left and top edges but not its right edge, so r.right and r.left
    // - 1 both miss the window.
    EXPECT_EQ(platform::windowFromPoint({r.left, r.top}), hWnd);
    EXPECT_EQ(platform::windowFromPoint({r.right, r.top}), 0) << "right edge is outside";
    EXPECT_EQ(platform::windowFromPoint({r.left - 1, r.top}), 0);
    platform::Point p{r.left + 5, r.top + 7};
    // Screen to client subtracts the window's top-left corner: (left + 5, top + 7) becomes (5, 7).
    ASSERT_TRUE(platform::screenToClient(hWnd, p));
    EXPECT_EQ(p, (platform::Point{5, 7}));
    platform::Rect client;
    ASSERT_TRUE(platform::getClientRect(hWnd, client));
    // The client area is exactly as wide as the screen rectangle.
    EXPECT_EQ(client.right, r.right - r.left);
    EXPECT_DOUBLE_EQ(window->ViewScale(), 2.0);
    EXPECT_DOUBLE_EQ(window->ViewCenter()->X(), 10);
    EXPECT_DOUBLE_EQ(window->ViewCenter()->Y(), 20);
    EXPECT_DOUBLE_EQ(window->ViewOrientation()->YAxis()->Y(), 1);
    host->closeDocument();
    EXPECT_EQ(platform::windowFromPoint({r.left, r.top}), 0) << "a closed document's window goes";
}

} // namespace
