// The drawn elements made from the curves of solid edges, kind by kind, transient or added to
// the document, and what is left when a host call fails on the way.
#include "geometry_tools/geometry_tools.h"
#include "geometry_tools/mod_face_feature.h"
#include "host_sim/doc_geometry.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/solid_faces.h"
#include "korven/application.h"
#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/drawn_objects.h"
#include "korven/host_classes.h"
#include "korven/simulation_parts.h"
#include "tests/geometry_tools/geometry_tool_fixture.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

namespace {

using geotest::GeometryToolTest;
using hostsim::Xyz;
using korven::Obj;
using korven::Ref;

constexpr double kRoot2 = 1.4142135623730951;
constexpr double kHalfRoot2 = 0.7071067811865476;

// A geometric element of a kind of its own, with no element of that kind behind it.
class BareGeometry : public korven::IGeometry {
public:
    explicit BareGeometry(int32_t kind) : kind_(kind) {}
    int32_t GeometryType() override { return kind_; }
    Ref<korven::IGeometry> Clone() override { return std::make_shared<BareGeometry>(kind_); }

private:
    int32_t kind_;
};

// The geometric elements, made by the host's own classes on a core of their own, so that a
// case can make their members fail apart from the document's.
struct Curves {
    std::shared_ptr<hostsim::HostCore> core = std::make_shared<hostsim::HostCore>();

    Ref<korven::IGeometry> point(Xyz p) { return std::make_shared<hostsim::SimGeoPoint>(core, p); }
    Ref<korven::IGeometry> line(Xyz through, Xyz along) {
        auto l = korven::createObject<korven::IGeoLine>(korven::kClassGeoLine);
        auto p = korven::createObject<korven::IGeoPoint>(korven::kClassGeoPoint);
        p->SetXYZ(through.x, through.y, through.z);
        auto d = korven::createObject<korven::IVector>(korven::kClassVector);
        d->SetXYZ(along.x, along.y, along.z);
        l->setPoint(p);
        l->setDirection(d);
        return korven::query<korven::IGeometry>(l);
    }
    Ref<korven::IGeometry> segment(Xyz a, Xyz b) {
        return hostsim::makeCurve(core,
                                  hostsim::geo::Segment{hostsim::toPoint(a), hostsim::toPoint(b)});
    }
    Ref<korven::IGeometry> arc(Xyz centre, double radius, Xyz u, Xyz v, double start, double end) {
        return hostsim::makeCurve(core, hostsim::geo::Arc{hostsim::toPoint(centre), radius,
                                                          hostsim::toVec(u), hostsim::toVec(v),
                                                          start, end});
    }
    // A full circle from its centre and the point where its angles start.
    Ref<korven::IGeometry> circle(Xyz centre, Xyz start, Xyz normal) {
        hostsim::BrepEdge e;
        e.kind = "circle";
        e.curve.arc = true;
        e.curve.center = centre;
        e.curve.start = e.curve.end = start;
        e.curve.normal = normal;
        return hostsim::edgeGeometry(core, e);
    }
    Ref<korven::IGeometry> ellipse(Xyz centre, Xyz u, Xyz v, double major, double minor,
                                   std::optional<std::pair<double, double>> part = {}) {
        hostsim::BrepEdge e;
        e.kind = part ? "ellipticArc" : "ellipse";
        hostsim::EdgeCurve c;
        c.center = centre;
        c.u = u;
        c.v = v;
        c.major = major;
        c.minor = minor;
        c.first = part ? part->first : 0;
        c.last = part ? part->second : 2 * M_PI;
        e.whole = c;
        return hostsim::edgeGeometry(core, e);
    }
    // The quarter of the circle of radius 5 about the z axis at z = 10, as a rational B-spline.
    Ref<korven::IGeometry> quarterSpline() {
        hostsim::BrepEdge e;
        e.kind = "spline";
        hostsim::EdgeCurve c;
        c.degree = 2;
        c.poles = {{5, 0, 10}, {5, 5, 10}, {0, 5, 10}};
        c.weights = {1, kHalfRoot2, 1};
        c.knots = {0, 1};
        c.multiplicities = {3, 3};
        c.first = 0;
        c.last = 1;
        e.whole = c;
        return hostsim::edgeGeometry(core, e);
    }
};

// A drawn element as the Part's table gives it: a is the point, the line's point, the segment's
// start or the centre; b the line's unit direction or the segment's end.
struct Made {
    enum Kind { Point, Line, Segment, Circle, Arc } kind;
    Xyz a{}, b{};
    double radius = 0;
    Xyz u{}, v{};
    double start = 0, end = 0;
};

Made madePoint(Xyz p) {
    return {Made::Point, p};
}
Made madeLine(Xyz p, Xyz d) {
    return {Made::Line, p, d};
}
Made madeSegment(Xyz a, Xyz b) {
    return {Made::Segment, a, b};
}
Made madeCircle(Xyz c, double r, Xyz u, Xyz v) {
    return {Made::Circle, c, {}, r, u, v};
}
Made madeArc(Xyz c, double r, Xyz u, Xyz v, double start, double end) {
    return {Made::Arc, c, {}, r, u, v, start, end};
}

void expectNear(Xyz got, Xyz want, const char *what) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
    EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}

void expectMade(const Ref<korven::IUnknown> &got, const Made &want) {
    ASSERT_TRUE(got);
    switch (want.kind) {
    case Made::Point: {
        auto p = korven::query<korven::IPoint>(got);
        ASSERT_TRUE(p);
        expectNear({p->X(), p->Y(), p->Z()}, want.a, "point");
        return;
    }
    case Made::Line: {
        auto l = korven::query<korven::ILine>(got);
        ASSERT_TRUE(l);
        expectNear({l->X(), l->Y(), l->Z()}, want.a, "point");
        expectNear({l->DirectionX(), l->DirectionY(), l->DirectionZ()}, want.b, "direction");
        return;
    }
    case Made::Segment: {
        auto s = korven::query<korven::ISegment>(got);
        ASSERT_TRUE(s);
        expectNear({s->StartX(), s->StartY(), s->StartZ()}, want.a, "start");
        expectNear({s->EndX(), s->EndY(), s->EndZ()}, want.b, "end");
        return;
    }
    case Made::Circle: {
        auto c = korven::query<korven::ICircle>(got);
        ASSERT_TRUE(c);
        auto centre = c->CenterPoint();
        expectNear({centre->X(), centre->Y(), centre->Z()}, want.a, "centre");
        EXPECT_NEAR(c->Radius(), want.radius, 1e-9);
        expectNear({c->Ux(), c->Uy(), c->Uz()}, want.u, "U");
        expectNear({c->Vx(), c->Vy(), c->Vz()}, want.v, "V");
        return;
    }
    case Made::Arc: {
        auto a = korven::query<korven::IArc>(got);
        ASSERT_TRUE(a);
        auto centre = a->CenterPoint();
        expectNear({centre->X(), centre->Y(), centre->Z()}, want.a, "centre");
        EXPECT_NEAR(a->Radius(), want.radius, 1e-9);
        expectNear({a->Ux(), a->Uy(), a->Uz()}, want.u, "U");
        expectNear({a->Vx(), a->Vy(), a->Vz()}, want.v, "V");
        EXPECT_NEAR(a->StartAngle(), want.start, 1e-9);
        EXPECT_NEAR(a->EndAngle(), want.end, 1e-9);
        return;
    }
    }
}

class FaceConverters : public GeometryToolTest {
protected:
    Curves curves;
    void SetUp() override {
        GeometryToolTest::SetUp();
        openJson(R"({"machineType": 2})");
    }
    std::size_t drawn() { return doc->data().graphics.size(); }
};

struct Case {
    const char *name;
    std::function<Ref<korven::IGeometry>(Curves &)> curve;
    std::vector<Made> made; // nothing: the kind gives no element
};

// Each kind once made transient and once added to the document: the same values, and only the
// second adds anything.
TEST_F(FaceConverters, EachKindGivesTheElementsOfItsTable) {
    const Case cases[] = {
        {"a point",
         [](Curves &c) {
             return c.point({1.5, -2, 3});
         },
         {madePoint({1.5, -2, 3})}},
        {"a line: its point and direction",
         [](Curves &c) {
             return c.line({1, 2, 3}, {0, 0, 2});
         },
         {madeLine({1, 2, 3}, {0, 0, 1})}},
        {"a segment",
         [](Curves &c) {
             return c.segment({0, 0, 0}, {10, 5, 0});
         },
         {madeSegment({0, 0, 0}, {10, 5, 0})}},
        {"a circle whose axes are turned a quarter",
         [](Curves &c) {
             return c.circle({5, 5, 0}, {5, 8, 0}, {0, 0, 1});
         },
         {madeCircle({5, 5, 0}, 3, {0, 1, 0}, {-1, 0, 0})}},
        {"an arc over half a turn keeps its long way round",
         [](Curves &c) {
             return c.arc({0, 0, 0}, 4, {1, 0, 0}, {0, 1, 0}, 0.25, 4.0);
         },
         {madeArc({0, 0, 0}, 4, {1, 0, 0}, {0, 1, 0}, 0.25, 4.0)}},
        {"an arc standing upright takes its angles in its own plane",
         [](Curves &c) {
             return c.arc({2, 0, 0}, 1.5, {0, 0, 1}, {0, 1, 0}, 1.0, 2.5);
         },
         {madeArc({2, 0, 0}, 1.5, {0, 0, 1}, {0, 1, 0}, 1.0, 2.5)}},
        {"an ellipse: a circle of the major radius, V shortened by minor / major",
         [](Curves &c) {
             return c.ellipse({10, 0, 0}, {1, 0, 0}, {0, 1, 0}, 8, 2);
         },
         {madeCircle({10, 0, 0}, 8, {1, 0, 0}, {0, 0.25, 0})}},
        {"a tilted ellipse whose radii are 5 sqrt 2 and 5",
         [](Curves &c) {
             return c.ellipse({0, 0, 10}, {kHalfRoot2, 0, kHalfRoot2}, {0, 1, 0}, 5 * kRoot2, 5);
         },
         {madeCircle({0, 0, 10}, 5 * kRoot2, {kHalfRoot2, 0, kHalfRoot2}, {0, kHalfRoot2, 0})}},
        {"a round ellipse keeps its V whole",
         [](Curves &c) {
             return c.ellipse({0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, 3, 3);
         },
         {madeCircle({0, 0, 0}, 3, {0, 1, 0}, {-1, 0, 0})}},
        {"a part of an ellipse over half a turn: an arc with its angles",
         [](Curves &c) {
             return c.ellipse({0, 0, 10}, {0, 1, 0}, {-1, 0, 0}, 6, 3, std::pair{0.5, 3.75});
         },
         {madeArc({0, 0, 10}, 6, {0, 1, 0}, {-0.5, 0, 0}, 0.5, 3.75)}},
    };
    for (const Case &c : cases) {
        for (bool transient : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (transient ? ", transient" : ", drawn"));
            const std::size_t before = drawn();
            const auto got = olvek::ConvertGeometry(c.curve(curves), transient);
            ASSERT_EQ(got.size(), c.made.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                expectMade(got[i], c.made[i]);
            EXPECT_EQ(drawn() - before, transient ? 0u : c.made.size());
            EXPECT_TRUE(host->core().errors().empty());
        }
    }
}

TEST_F(FaceConverters, KindsWithoutConverterGiveNothing) {
    // 2, 8 and 9 (a chain) have no converter; neither has a kind the host does not know, nor a
    // kind whose element lacks the interface of its kind.
    for (int32_t kind : {0, 2, 8, 9, 12, -1, 1, 3, 4, 5, 6, 7, 10, 11}) {
        SCOPED_TRACE(kind);
        const std::size_t before = drawn();
        EXPECT_TRUE(olvek::ConvertGeometry(std::make_shared<BareGeometry>(kind), false).empty());
        EXPECT_EQ(drawn(), before);
    }
    EXPECT_TRUE(olvek::ConvertGeometry(nullptr, true).empty());
    EXPECT_EQ(olvek::ConvertEllipse(nullptr, true), nullptr);
    EXPECT_TRUE(olvek::ConvertSpline(nullptr, 0.01, true).empty());
}

// A free-form curve gives one element per piece of the host's approximation within the host's
// tolerance, in the host's order: here segments along the quarter circle.
TEST_F(FaceConverters, AFreeFormCurveGivesItsPieces) {
    const double tolerance = Obj(host->Configuration()).ApproximationTolerance();
    for (double tol : {tolerance, 0.05}) {
        SCOPED_TRACE(tol);
        Obj(host->Configuration()).setApproximationTolerance(tol);
        std::vector<Ref<korven::IGeometry>> pieces;
        korven::query<korven::IGeoSpline>(curves.quarterSpline())
            ->Approximate(true, tol, 0, pieces);
        ASSERT_GT(pieces.size(), 2u);
        for (bool transient : {true, false}) {
            const std::size_t before = drawn();
            const auto got = olvek::ConvertGeometry(curves.quarterSpline(), transient);
            ASSERT_EQ(got.size(), pieces.size());
            Xyz from{5, 0, 10};
            for (std::size_t i = 0; i < got.size(); ++i) {
                auto piece = korven::query<korven::IGeoSegment>(pieces[i]);
                ASSERT_TRUE(piece);
                const auto p = piece->EndPoint();
                const Xyz to{p->X(), p->Y(), p->Z()};
                expectMade(got[i], madeSegment(from, to));
                EXPECT_NEAR(std::hypot(to.x, to.y), 5, 1e-9);
                from = to;
            }
            expectNear(from, {0, 5, 10}, "the last piece's end");
            EXPECT_EQ(drawn() - before, transient ? 0u : pieces.size());
        }
    }
}

// A free-form curve whose pieces the test gives, recording what it was asked.
class GivenSpline : public korven::IGeoSpline, public korven::IGeometry {
public:
    explicit GivenSpline(std::vector<Ref<korven::IGeometry>> pieces) : pieces_(std::move(pieces)) {}
    void Approximate(bool flag, double tolerance, int32_t option,
                     std::vector<Ref<korven::IGeometry>> &pieces) override {
        asked.push_back({flag, tolerance, option});
        pieces = pieces_;
    }
    int32_t GeometryType() override { return korven::krvGeometryTypeSpline; }
    Ref<korven::IGeometry> Clone() override { return std::make_shared<GivenSpline>(pieces_); }
    std::vector<std::tuple<bool, double, int32_t>> asked;

private:
    std::vector<Ref<korven::IGeometry>> pieces_;
};

// The host is asked with True, its approximation tolerance and 0; a missing piece leaves its
// place empty, a piece of a kind without converter empties the whole curve.
TEST_F(FaceConverters, APieceThatIsMissingLeavesItsPlace) {
    Obj(host->Configuration()).setApproximationTolerance(0.02);
    auto spline = std::make_shared<GivenSpline>(std::vector<Ref<korven::IGeometry>>{
        curves.segment({0, 0, 0}, {1, 0, 0}), nullptr,
        curves.arc({2, 0, 0}, 1, {1, 0, 0}, {0, 1, 0}, M_PI, 1.5 * M_PI)});
    const auto got = olvek::ConvertGeometry(spline, true);
    ASSERT_EQ(spline->asked.size(), 1u);
    EXPECT_EQ(spline->asked[0], std::make_tuple(true, 0.02, int32_t{0}));
    ASSERT_EQ(got.size(), 3u);
    expectMade(got[0], madeSegment({0, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(got[1], nullptr);
    expectMade(got[2], madeArc({2, 0, 0}, 1, {1, 0, 0}, {0, 1, 0}, M_PI, 1.5 * M_PI));

    auto odd = std::make_shared<GivenSpline>(std::vector<Ref<korven::IGeometry>>{
        curves.segment({0, 0, 0}, {1, 0, 0}), std::make_shared<BareGeometry>(8)});
    EXPECT_TRUE(olvek::ConvertGeometry(odd, true).empty());
    auto none = std::make_shared<GivenSpline>(std::vector<Ref<korven::IGeometry>>{});
    EXPECT_TRUE(olvek::ConvertGeometry(none, true).empty());
}

// Each failing host call skips its step and the next runs: a step that makes the element
// leaves nothing, a step that sets a value leaves the element as it was made.
TEST_F(FaceConverters, FailingHostCallsSkipTheirStep) {
    struct Failure {
        const char *name;
        std::function<Ref<korven::IGeometry>(Curves &)> curve;
        const char *documentMember; // made to fail on the document's host, or ""
        int skip;                   // calls let through first
        const char *curveMember;    // made to fail on the geometric element, or ""
        bool transient;
        std::vector<Made> made;
        const char *skipped = ""; // a member whose step must not run
    };
    auto ellipse = [](Curves &c) { return c.ellipse({10, 0, 0}, {1, 0, 0}, {0, 1, 0}, 8, 2); };
    auto ellipticArc = [](Curves &c) {
        return c.ellipse({0, 0, 10}, {0, 1, 0}, {-1, 0, 0}, 6, 3, std::pair{0.5, 3.75});
    };
    auto upright = [](Curves &c) { return c.arc({2, 0, 0}, 1.5, {0, 0, 1}, {0, 1, 0}, 1.0, 2.5); };
    auto turned = [](Curves &c) { return c.circle({5, 5, 0}, {5, 8, 0}, {0, 0, 1}); };
    auto spline = [](Curves &c) { return c.quarterSpline(); };
    const Failure cases[] = {
        {"the kind cannot be read", ellipse, "", 0, "IGeometry.GeometryType", true, {}},
        {"no centre can be made", turned, "IDocument.GetPoint", 0, "", true, {}},
        {"no centre for a drawn circle either", turned, "IDocument.GetPoint", 0, "", false, {}},
        {"no transient circle", ellipse, "IDocument.GetCircle", 0, "", true, {}},
        {"no drawn circle", ellipse, "ICircles.Add", 0, "", false, {}},
        {"no transient arc", upright, "IDocument.GetArc", 0, "", true, {}},
        {"no drawn arc", upright, "IArcs.Add", 0, "", false, {}},
        {"no transient point",
         [](Curves &c) {
             return c.point({1, 2, 3});
         },
         "IDocument.GetPoint",
         0,
         "",
         true,
         {}},
        {"no drawn point",
         [](Curves &c) {
             return c.point({1, 2, 3});
         },
         "IPoints.Add",
         0,
         "",
         false,
         {}},
        {"no drawn line",
         [](Curves &c) {
             return c.line({1, 2, 3}, {0, 0, 2});
         },
         "ILines.Add",
         0,
         "",
         false,
         {}},
        {"no transient line",
         [](Curves &c) {
             return c.line({1, 2, 3}, {0, 0, 2});
         },
         "IDocument.GetLine",
         0,
         "",
         true,
         {}},
        {"no drawn segment",
         [](Curves &c) {
             return c.segment({0, 0, 0}, {10, 5, 0});
         },
         "ISegments.Add",
         0,
         "",
         false,
         {}},
        {"the line's direction cannot be read",
         [](Curves &c) {
             return c.line({1, 2, 3}, {0, 0, 2});
         },
         "IGeoLine.Direction",
         0,
         "",
         true,
         {}},
        {"the arc's start angle cannot be read: no arc",
         upright,
         "",
         0,
         "IGeoArc.StartAngle",
         true,
         {}},
        {"the ellipse's major radius cannot be read: no circle",
         ellipse,
         "",
         0,
         "IGeoEllipse.MajorRadius",
         true,
         {}},
        {"the part's end angle cannot be read: no arc",
         ellipticArc,
         "",
         0,
         "IGeoEllipticArc.EndAngle",
         false,
         {}},
        // The ratio cannot be had: V stays the circle's own, the active plane's Y.
        {"the minor radius cannot be read: V left as made",
         ellipse,
         "",
         0,
         "IGeoEllipse.MinorRadius",
         true,
         {madeCircle({10, 0, 0}, 8, {1, 0, 0}, {0, 1, 0})},
         "ICircle.V"},
        // Ux stays the plane's 1; Uy, Uz and V are still set.
        {"Ux cannot be set: the later steps still run",
         turned,
         "ICircle.Ux",
         0,
         "",
         true,
         {madeCircle({5, 5, 0}, 3, {1, 1, 0}, {-1, 0, 0})}},
        // Turned into its plane by the axes, the arc keeps the angles it was made with.
        {"the angles cannot be set again",
         upright,
         "IArc.StartAngle",
         0,
         "",
         true,
         {madeArc({2, 0, 0}, 1.5, {0, 0, 1}, {0, 1, 0}, 1.0, 2.5)}},
        {"the host cannot approximate", spline, "", 0, "IGeoSpline.Approximate", true, {}},
        // A tolerance of 0, which the host refuses.
        {"the tolerance cannot be read",
         spline,
         "IConfiguration.ApproximationTolerance",
         0,
         "",
         true,
         {}},
        {"a piece gives no element: the whole curve gives none",
         spline,
         "IDocument.GetSegment",
         1,
         "",
         true,
         {}},
    };
    for (const Failure &c : cases) {
        SCOPED_TRACE(c.name);
        const auto element = c.curve(curves);
        if (*c.documentMember)
            host->core().failOn(c.documentMember, hostsim::kErrHostFail, "", c.skip);
        if (*c.curveMember) {
            curves.core->failOn(c.curveMember);
            // The line's members live on the document's host, which creates it.
            host->core().failOn(c.curveMember);
        }
        const std::size_t before = drawn();
        host->core().setRecording(true);
        host->core().clearCalls();
        const auto got = olvek::ConvertGeometry(element, c.transient);
        if (*c.skipped) {
            EXPECT_EQ(countCalls(c.skipped), 0);
        }
        host->core().clearFailures();
        curves.core->clearFailures();
        ASSERT_EQ(got.size(), c.made.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            expectMade(got[i], c.made[i]);
        EXPECT_EQ(drawn() - before, c.transient ? 0u : c.made.size());
        EXPECT_TRUE(host->core().errors().empty());
    }
}

} // namespace

namespace {

std::string exampleText(const std::string &name) {
    std::ifstream in(std::string(OLVEK_EXAMPLES_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Command 15 on faces bounded by an ellipse and by a B-spline (cut_cylinders.json): the
// slanted top's ellipse gives a closed chain of arcs on it, the quarter round's top one
// closed chain of its two sides and the B-spline's pieces on the rim.
TEST_F(FaceConverters, CurvedEdgesBecomeBoundaryFeatures) {
    struct Selection {
        const char *name;
        std::vector<int32_t> faces;
        std::vector<std::size_t> chainSizes; // 0: as many as the B-spline's pieces and two
    };
    const Selection cases[] = {
        {"the slanted top", {105}, {1}},
        {"the quarter round's top", {211}, {0}},
        {"both", {105, 211}, {1, 0}},
    };
    for (const Selection &c : cases) {
        SCOPED_TRACE(c.name);
        openJson(exampleText("cut_cylinders.json"));
        doc->select(c.faces);
        olvek::CreateFaceBoundaryFeatures();
        const auto chains = doc->data().graphicsOfType(korven::krvGraphicTypeFeatureChain);
        ASSERT_EQ(chains.size(), c.chainSizes.size());
        for (std::size_t k = 0; k < chains.size(); ++k) {
            const auto &chain = doc->data().graphics[chains[k]].chain;
            if (c.chainSizes[k] == 1) {
                // On the cylinder of radius 5 and in the cut's plane z = x + 10, within the
                // host's approximation tolerance.
                ASSERT_GT(chain.size(), 1u);
                expectNear(chain.front().start, chain.back().end, "closed");
                for (const auto &e : chain) {
                    EXPECT_TRUE(e.arc);
                    const auto piece = hostsim::toPiece(e);
                    for (double t : {0.0, 0.25, 0.5, 0.75}) {
                        const auto p = hostsim::geo::pointAt(piece, t);
                        EXPECT_NEAR(std::hypot(p.x, p.y), 5, 1e-3);
                        EXPECT_NEAR((p.z - p.x - 10) * kHalfRoot2, 0, 1e-3);
                    }
                }
                continue;
            }
            ASSERT_GT(chain.size(), 4u);
            int onRim = 0;
            for (const auto &e : chain) {
                EXPECT_FALSE(e.arc);
                EXPECT_NEAR(e.start.z, 10, 1e-9);
                const double r = std::hypot(e.start.x - 20, e.start.y);
                onRim += std::abs(r - 5) < 1e-9;
            }
            // The rim's pieces start on it; so does the side that leaves it.
            EXPECT_EQ(onRim, static_cast<int>(chain.size()) - 1);
            expectNear(chain.back().end, chain.front().start, "closed");
        }
        EXPECT_TRUE(doc->selection().empty());
        EXPECT_TRUE(ui->messageBoxes().empty());
        EXPECT_TRUE(host->core().errors().empty());
    }
}

// Edges whose curves cannot be read add nothing; the host is still asked, with what is left,
// and what it made of part of the boundary is taken away again, the failure shown.
TEST_F(FaceConverters, EdgesWhoseCurvesCannotBeReadAddNothing) {
    struct Failing {
        const char *name;
        int skip; // curves read before the failure
        const char *asked;
        bool madeSome;
    };
    const Failing cases[] = {
        {"every curve: the host gets an empty list", 0, "(0 elements)", false},
        {"all but the first side: the host gets that side", 1, "(1 elements)", true},
    };
    for (const Failing &c : cases) {
        SCOPED_TRACE(c.name);
        openJson(exampleText("cut_cylinders.json"));
        doc->select({211});
        host->core().failOn("ISolidEdge.Geometry", hostsim::kErrHostFail, "no curve", c.skip);
        host->core().setRecording(true);
        host->core().clearCalls();
        if (!c.madeSome)
            ui->expectMsgBox(platform::vbOK, "Unable to create bounding features");
        ui->expectMsgBox(platform::vbOK, "no curve");
        olvek::CreateFaceBoundaryFeatures();
        host->core().clearFailures();
        std::vector<std::string> asked;
        for (const auto &call : host->core().calls())
            if (call.rfind("IFeatureRecognition.CreateFeaturesFromElements", 0) == 0)
                asked.push_back(call);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find(c.asked), std::string::npos) << asked[0];
        EXPECT_EQ(countCalls("IGraphicObjects.RemoveById"), c.madeSome ? 1 : 0);
        EXPECT_TRUE(doc->data().graphicsOfType(korven::krvGraphicTypeFeatureChain).empty());
        EXPECT_EQ(countCalls("IDocument.Refresh"), 2);
        EXPECT_TRUE(doc->selection().empty());
        EXPECT_TRUE(host->core().errors().empty());
    }
}

} // namespace
