// The offset wizard's corners on chains of their own, run through its buttons: where the two
// corner elements' lines or circles cross twice, where the chosen neighbour never meets the
// offset element, and where a corner would pass through the stretch it replaces. What a run
// writes is read from the chains the finish joins: the kept part before the stretch, the working
// chain, the kept part after it.
#include "chain_tools/offset_state.h"
#include "host_sim/document_data.h"
#include "tests/chain_tools/chain_run.h"
#include "tests/chain_tools/chain_text.h"
#include "tests/chain_tools/offset_wizard_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace offset_test;
using hostsim::arc;
using hostsim::segment;
using olvek::modOffset;
namespace geo = hostsim::geo;

const Xyz kCcw{0, 0, 1}, kCw{0, 0, -1};
const Xyz kJoint{NAN, NAN, NAN};

// An arc from start to end about the point nearest the given centre that lies as far from both:
// the centres below are rounded to three decimals.
hostsim::ChainElement Arc(Xyz centre, Xyz start, Xyz end, Xyz normal) {
    const double mx = (start.x + end.x) / 2, my = (start.y + end.y) / 2;
    const double dx = end.y - start.y, dy = start.x - end.x; // across the chord
    const double t = ((centre.x - mx) * dx + (centre.y - my) * dy) / (dx * dx + dy * dy);
    return arc({mx + dx * t, my + dy * t, 0}, start, end, normal);
}
constexpr double kDegree = 3.14159265358979323846 / 180;
// The chains' points are given to three decimals, and so are the results; a short element's
// direction, carried on far, moves a corner by up to about 0.01, and an arc's turn is given in
// whole degrees.
constexpr double kNear = 0.01;
constexpr double kNearDegrees = 0.5;

enum class Kind { None, Trim, Fillet, ChamferAngle, ChamferDistances };

struct Corner {
    Kind kind = Kind::None;
    double value = 0, value2 = 0;
};

// One element of what is written: a segment (radius 0) or an arc of that radius, from start to
// end (kJoint: where the one before ends), turning through `sweep` degrees where that is not 0.
struct Element {
    Xyz start, end;
    double radius = 0;
    double sweep = 0;
};

const char *const kCannotBeMade = "The corner cannot be made with these elements and values.";
const char *const kTooFar = "The corner would lie too far from the part. Please choose another "
                            "value, \"connect\" or another element.";
const char *const kOffsetLost = "The corner would lose the offset of an element of the stretch. "
                                "Please choose \"connect\", a chamfer or another element.";
// A chamfer refused for that points to no chamfer.
const char *const kChamferOffsetLost =
    "The corner would lose the offset of an element of the stretch. Please choose another value, "
    "\"connect\" or another element.";

struct Offsetting {
    const char *name;
    std::vector<hostsim::ChainElement> chain;
    int32_t first, last;
    bool right;
    const char *distance;
    bool blend, lookAhead;
    Corner start, end;
    // What a refusal says.
    const char *refusal = kCannotBeMade;
};

class OffsetCrossings : public OffsetWizardFixture {
protected:
    int32_t contour = 0;

    void corner(bool startSide, const Corner &c) {
        if (c.kind == Kind::None)
            return;
        auto &f = *form;
        click(startSide ? f.btn_Start : f.btn_End);
        if (c.kind == Kind::Fillet) {
            click(startSide ? f.opt_FilletS : f.opt_FilletE);
            set(startSide ? f.txt_Value1S : f.txt_Value1E, num(c.value));
        } else if (c.kind == Kind::ChamferAngle || c.kind == Kind::ChamferDistances) {
            click(c.kind == Kind::ChamferAngle ? (startSide ? f.opt_ChamAS : f.opt_ChamAE)
                                               : (startSide ? f.opt_ChamDS : f.opt_ChamDE));
            set(startSide ? f.txt_Value1S : f.txt_Value1E, num(c.value));
            set(startSide ? f.txt_Value2S : f.txt_Value2E, num(c.value2));
        } else {
            click(startSide ? f.opt_TrimS : f.opt_TrimE);
        }
        click(startSide ? f.btn_DoStart : f.btn_DoEnd);
    }
    // The run up to its corners; a corner refused shows a message with the refusal's text.
    void run(const Offsetting &r, const std::string &refusal = "") {
        contour = b.chain(r.name, r.chain);
        b.data.findGraphic(contour)->wcs.workPlane = b.data.addWorkPlane("Top");
        open();
        show();
        ui->expectPickElement(contour, r.first);
        ui->expectPickElement(contour, r.last);
        click(form->btn_Offset);
        click(r.right ? form->opt_OffsetRight : form->opt_OffsetLeft);
        set(form->chk_Blend, r.blend ? "1" : "0");
        set(form->chk_Collision, r.lookAhead ? "1" : "0");
        set(form->txt_Offset, r.distance);
        click(form->btn_DoOffset);
        if (!refusal.empty())
            ui->expectMsgBox(platform::vbOK, refusal);
        corner(true, r.start);
        corner(false, r.end);
    }
    // What the finish would join.
    std::vector<geo::Piece> written() {
        return ChainPieces(
            {modOffset.gOffsetBeforeKept, modOffset.gOffsetChain, modOffset.gOffsetAfterKept});
    }
    // Each run on a fresh document, wherever the part is drawn; its last corner is refused, and
    // what follows it stays disabled.
    void expectRefused(const Offsetting &c);
};

std::string Text(const geo::Piece &p) {
    const geo::Point3 a = geo::startPoint(p), e = geo::endPoint(p);
    std::string text = "(" + num(a.x) + "," + num(a.y) + ")>(" + num(e.x) + "," + num(e.y) + ")";
    if (const auto *arc = std::get_if<geo::Arc>(&p))
        text += "r" + num(arc->radius) + " " + num(geo::arcSweep(*arc) / kDegree) + "deg";
    return text;
}

std::string Text(const std::vector<geo::Piece> &run) {
    std::string text;
    for (const auto &p : run)
        text += (text.empty() ? "" : " ") + Text(p);
    return text;
}

// The run as drawn somewhere else: moved, turned about the origin, or mirrored in the y axis
// (which turns each arc the other way and the offset to the other side).
struct Placement {
    const char *name;
    double dx, dy, degrees;
    bool mirror;
};
const Placement kPlacements[] = {{"as drawn", 0, 0, 0, false},
                                 {"moved", 1000.25, -250, 0, false},
                                 {"turned", 0, 0, 37, false},
                                 {"mirrored", 0, 0, 0, true}};

Xyz Placed(Xyz p, const Placement &at) {
    const double c = std::cos(at.degrees * kDegree), s = std::sin(at.degrees * kDegree);
    const double x = at.mirror ? -p.x : p.x;
    return {x * c - p.y * s + at.dx, x * s + p.y * c + at.dy, p.z};
}

Offsetting Placed(Offsetting r, const Placement &at) {
    for (auto &e : r.chain) {
        e.start = Placed(e.start, at);
        e.end = Placed(e.end, at);
        e.center = Placed(e.center, at);
        if (at.mirror)
            e.normal.z = -e.normal.z;
    }
    r.right = r.right != at.mirror;
    return r;
}

void OffsetCrossings::expectRefused(const Offsetting &c) {
    SCOPED_TRACE(c.name);
    for (const Placement &at : kPlacements) {
        SCOPED_TRACE(at.name);
        TearDown();
        SetUp();
        run(Placed(c, at), c.refusal);
        EXPECT_TRUE(ui->allAnswered()) << Text(written());
        EXPECT_EQ(form->btn_End.Enabled(), c.end.kind != Kind::None);
        EXPECT_FALSE(form->btn_Finish.Enabled());
    }
}

bool Matches(const geo::Piece &p, const Element &e) {
    const auto near = [](geo::Point3 a, Xyz b) {
        return std::isnan(b.x) || std::hypot(a.x - b.x, a.y - b.y) <= kNear;
    };
    if (!near(geo::startPoint(p), e.start) || !near(geo::endPoint(p), e.end))
        return false;
    const auto *arc = std::get_if<geo::Arc>(&p);
    if ((arc != nullptr) != (e.radius > 0))
        return false;
    if (!arc)
        return true;
    return std::abs(arc->radius - e.radius) <= kNear &&
           (e.sweep == 0 ||
            std::abs(std::abs(geo::arcSweep(*arc)) / kDegree - e.sweep) <= kNearDegrees);
}

// Where the elements follow one another in the run; the run's size where they do not.
std::size_t Find(const std::vector<geo::Piece> &run, const std::vector<Element> &elements) {
    for (std::size_t at = 0; at + elements.size() <= run.size(); ++at) {
        bool all = true;
        for (std::size_t k = 0; all && k < elements.size(); ++k)
            all = Matches(run[at + k], elements[k]);
        if (all)
            return at;
    }
    return run.size();
}

bool Holds(const std::vector<geo::Piece> &run, const std::vector<Element> &elements) {
    return Find(run, elements) < run.size();
}

struct Sound {
    Offsetting run;
    std::vector<Element> written; // consecutive elements of what is written
    bool closed = false;          // what is written closes on itself
};

// Where the two elements' lines or circles cross twice, the corner that the other crossing gives
// is made where the first lies beyond an element's far end or leaves no room for the corner.
TEST_F(OffsetCrossings, TheOtherCrossingGivesTheCorner) {
    const Sound cases[] = {
        // A short convex arc offset outwards: its circle (r 2.363) meets the arc before it once
        // just past its own end and once far back round; the corner is the one far back.
        {{"short convex arc",
          {Arc({0, 11.155, 0}, {0, 0, 0}, {10.461, 7.282, 0}, kCcw),
           Arc({24.242, 2.179, 0}, {10.461, 7.282, 0}, {28.848, 16.134, 0}, kCw),
           Arc({28.873, 16.496, 0}, {28.848, 16.134, 0}, {29.007, 16.159, 0}, kCcw),
           segment({29.007, 16.159, 0}, {35.855, 14.479, 0}),
           segment({35.855, 14.479, 0}, {36.827, 14.241, 0})},
          3,
          3,
          true,
          "2",
          true,
          true,
          {Kind::Trim},
          {Kind::Trim}},
         {{{10.461, 7.282, 0}, {26.519, 16.697, 0}, 14.696},
          {{26.519, 16.697, 0}, {31.080, 15.650, 0}, 2.363, 163.9},
          {{31.080, 15.650, 0}, {35.855, 14.479, 0}}}},
        // A fillet of 0.5 between the offset segment and the arc after the stretch, the arc taken
        // back 54 degrees from its start at -80.455 degrees about its centre (96.924 degrees to
        // 150.924).
        {{"fillet",
          {Arc({5.256, 0.002, 0}, {0, 0, 0}, {2.541, -4.498, 0}, kCcw),
           segment({2.541, -4.498, 0}, {11.176, -7.977, 0}),
           segment({11.176, -7.977, 0}, {17.278, -5.071, 0}),
           Arc({16.827, -2.389, 0}, {17.278, -5.071, 0}, {19.435, -1.618, 0}, kCcw)},
          1,
          3,
          false,
          "2",
          false,
          false,
          {},
          {Kind::Fillet, 0.5}},
         {{{14.365, -4.243, 0}, kJoint, 0.5}, {kJoint, {19.435, -1.618, 0}, 2.72, 150.924}}},
    };
    for (const Sound &c : cases) {
        SCOPED_TRACE(c.run.name);
        TearDown();
        SetUp();
        run(c.run);
        const auto pieces = written();
        EXPECT_TRUE(Holds(pieces, c.written)) << Text(pieces);
        ExpectOneRun(pieces);
    }
}

// Where the chosen neighbour never meets the offset element, the element beyond it takes the
// corner. The arc 2's circle never reaches the offset of the segment 3 (right 5), but the segment
// 1 meets it at (7.279, 0): the start trim is made there.
TEST_F(OffsetCrossings, ANeighbourThatNeverMeetsTheOffsetGivesWay) {
    run({"never meets",
         {segment({0, 0, 0}, {11.639, 0, 0}),
          Arc({11.639, -4.557, 0}, {11.639, 0, 0}, {13.605, -0.446, 0}, kCw),
          segment({13.605, -0.446, 0}, {4.233, -10.859, 0}),
          segment({4.233, -10.859, 0}, {4.227, -10.851, 0}),
          Arc({2.688, -11.300, 0}, {4.227, -10.851, 0}, {4.191, -10.743, 0}, kCcw)},
         3,
         3,
         true,
         "5",
         true,
         true,
         {Kind::Trim},
         {}});
    const auto pieces = written();
    EXPECT_TRUE(Holds(pieces, {{{0, 0, 0}, {7.279, 0, 0}}, {{7.279, 0, 0}, kJoint}}))
        << Text(pieces);
    ExpectOneRun(pieces);
}

// Where neither the chosen neighbour nor the element beyond it meets the first offset element,
// the chosen neighbour is tried with the next one. The arc 2 (round (4, 2)) never reaches the
// offset of the segment 3 (right 5, along y = -5), nor does the segment 1, parallel to it, and
// the segment 1 would reach the offset of the segment 4 only across the stretch; the arc,
// carried on round its circle below the stretch, meets that offset at (4.899, -2.381).
TEST_F(OffsetCrossings, TheChosenNeighbourMeetsTheNextOffsetElement) {
    run({"next offset element",
         {segment({-3.873, 4.236, 0}, {0.127, 4.236, 0}),
          Arc({4, 2, 0}, {0.127, 4.236, 0}, {0, 0, 0}, kCcw), segment({0, 0, 0}, {0.5, 0, 0}),
          segment({0.5, 0, 0}, {8, 12.990, 0}), segment({8, 12.990, 0}, {8, 20, 0})},
         3,
         4,
         true,
         "5",
         false,
         false,
         {Kind::Trim},
         {}});
    EXPECT_TRUE(form->btn_End.Enabled());
    const auto pieces = written();
    EXPECT_TRUE(Holds(pieces, {{{-3.873, 4.236, 0}, {0.127, 4.236, 0}},
                               {{0.127, 4.236, 0}, {4.899, -2.381, 0}, std::sqrt(20.0)},
                               {{4.899, -2.381, 0}, {12.330, 10.490, 0}}}))
        << Text(pieces);
    ExpectOneRun(pieces);
}

// Where the chosen pair meets but its corner cannot be made, the element beyond the neighbour
// takes it. The short segment 3 crosses the offset of the segment 4 (right 5) only 0.11 from its
// far end, too near for a chamfer of 0.2 along it; the segment 2, carried on to the offset's
// line at (-35.211, -16.556), takes the chamfer.
TEST_F(OffsetCrossings, ACornerTheChosenPairCannotMakeGivesWay) {
    run({"chamfer too long",
         {segment({-18.8567, -5.2918, 0}, {-26.8203, -23.035, 0}),
          segment({-26.8203, -23.035, 0}, {-34.9196, -16.7813, 0}),
          segment({-34.9196, -16.7813, 0}, {-40.4506, -17.8781, 0}),
          segment({-40.4506, -17.8781, 0}, {-52.4461, -1.63489, 0}),
          segment({-52.4461, -1.63489, 0}, {-39.7456, 7.19285, 0}),
          segment({-39.7456, 7.19285, 0}, {-23.8943, 3.34666, 0}),
          segment({-23.8943, 3.34666, 0}, {-18.8567, -5.2918, 0})},
         4,
         5,
         true,
         "5",
         false,
         true,
         {Kind::ChamferDistances, 0.2, 0.5},
         {}});
    EXPECT_TRUE(form->btn_End.Enabled());
    const auto pieces = written();
    EXPECT_TRUE(Holds(pieces, {{{-26.820, -23.035, 0}, {-35.053, -16.678, 0}},
                               {{-35.053, -16.678, 0}, {-35.508, -16.154, 0}},
                               {{-35.508, -16.154, 0}, kJoint}}))
        << Text(pieces);
    ExpectOneRun(pieces);
}

// The start corner sees only the chain before the stretch; the end corner holds what it added
// against the part after the stretch: the start corner's pieces, and its extension of the offset
// element. Where that crosses the end corner, or an element it keeps whole, the end corner is
// refused.
TEST_F(OffsetCrossings, AnEndCornerNeverCrossesWhatTheStartCornerAdded) {
    const char *const kCannot = "The corner cannot be made with these elements and values.";
    const struct {
        Offsetting run;
        const char *refusal;
    } cases[] = {
        // The arc 3 offset 5 outwards: the 0.17 segment 2 gives way, and the 0.008 segment 1
        // carried on to the offset's circle runs 4.8 across the arc 8, which the end trim keeps.
        {{"start extension across the last arc",
          {segment({-24.2726, -11.507, 0}, {-24.2679, -11.5009, 0}),
           segment({-24.2679, -11.5009, 0}, {-24.2704, -11.6716, 0}),
           Arc({-25.5773, -16.1736, 0}, {-24.2704, -11.6716, 0}, {-20.9521, -15.4096, 0}, kCw),
           segment({-20.9521, -15.4096, 0}, {-23.6382, -13.4818, 0}),
           Arc({-19.549, -7.7841, 0}, {-23.6382, -13.4818, 0}, {-26.0132, -10.5042, 0}, kCw),
           Arc({-25.7907, -10.6057, 0}, {-26.0132, -10.5042, 0}, {-25.7985, -10.3612, 0}, kCw),
           segment({-25.7985, -10.3612, 0}, {-25.4752, -10.5922, 0}),
           Arc({-22.0841, -5.84598, 0}, {-25.4752, -10.5922, 0}, {-16.9816, -8.6728, 0}, kCcw)},
          3,
          3,
          false,
          "5",
          false,
          false,
          {Kind::ChamferAngle, 0.2, 45},
          {Kind::Trim}},
         kCannot},
        // The segment 2 and the tiny arc 3 offset 0.7 to the right: the host keeps one segment,
        // which the start trim carries back to the segment 1, across the segment 4 just after
        // its start. The end chamfer at 45 degrees, which the host cannot make, extends it on.
        {{"start extension across the last segment",
          {segment({-46.5333, 34.2771, 0}, {-50.4476, 35.6829, 0}),
           segment({-50.4476, 35.6829, 0}, {-50.4419, 35.8354, 0}),
           Arc({-50.4044, 35.7793, 0}, {-50.4419, 35.8354, 0}, {-50.411, 35.8465, 0}, kCw),
           segment({-50.411, 35.8465, 0}, {-36.6877, 31.2881, 0})},
          2,
          3,
          true,
          "0.7",
          true,
          false,
          {Kind::Trim},
          {Kind::ChamferAngle, 0.5, 45}},
         kCannot},
        // The arc 2 and the segment 3 offset 1.5 to the right: the start chamfer carries the
        // segment 1 on 1.4 across the segment 7 of the part after the stretch, and no end
        // element changes that.
        {{"start chamfer across a far segment",
          {segment({21.9833, 33.1727, 0}, {23.356, 31.6965, 0}),
           Arc({40.4483, 22.9411, 0}, {23.356, 31.6965, 0}, {34.2146, 41.1055, 0}, kCw),
           segment({34.2146, 41.1055, 0}, {34.3204, 41.1164, 0}),
           Arc({32.9476, 39.0346, 0}, {34.3204, 41.1164, 0}, {33.455, 36.5931, 0}, kCw),
           segment({33.455, 36.5931, 0}, {33.3604, 36.6006, 0}),
           segment({33.3604, 36.6006, 0}, {33.3461, 36.6018, 0}),
           segment({33.3461, 36.6018, 0}, {23.2868, 31.4017, 0}),
           segment({23.2868, 31.4017, 0}, {21.5777, 22.8099, 0}),
           segment({21.5777, 22.8099, 0}, {30.9557, 21.4946, 0})},
          2,
          3,
          true,
          "1.5",
          false,
          false,
          {Kind::ChamferDistances, 0.2, 0.5},
          {Kind::Fillet, 1}},
         "The corner lies beyond the far end of the chosen element, and the element after it "
         "cannot take it either. Please choose another element with \"change endelement\"."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.run.name);
        TearDown();
        // A refusal a row missed stays unanswered there, not in the next row's questions.
        ui = std::make_shared<support::ScriptedUiDriver>();
        SetUp();
        run(c.run, c.refusal);
        EXPECT_TRUE(ui->allAnswered()) << Text(written());
        EXPECT_TRUE(form->btn_End.Enabled());
        EXPECT_FALSE(form->btn_Finish.Enabled()) << Text(written());
    }
}

// Where no element meets the offset element, the refusal says which button picks another. The
// offset of the lower segment (right 5) runs along y = 3: the arc's circle stays below y = 0 and
// the first segment runs beside it.
TEST_F(OffsetCrossings, WhereNoElementMeetsTheOffsetAnotherIsAskedFor) {
    run({"nothing meets",
         {segment({0, 0, 0}, {10, 0, 0}), arc({10, -2, 0}, {10, 0, 0}, {12, -2, 0}, kCw),
          segment({12, -2, 0}, {0, -2, 0})},
         3,
         3,
         true,
         "5",
         false,
         false,
         {Kind::Trim},
         {}},
        "do not meet");
    EXPECT_EQ(ui->messageBoxes().back().prompt,
              "The chosen element and the offset stretch do not meet. Please choose another "
              "element with \"change startelement\".");
    EXPECT_FALSE(form->btn_End.Enabled() || form->btn_Finish.Enabled());
}

// A corner never passes through the stretch it replaces. The stretch is the segment 4 and the
// small arc 5, offset 2 to the right with Look Ahead and rounded by 0.5 at both ends: at the end
// the segment 6 taken back from its start to (-8.464, 8.968) would cross the segment 4 at
// (-10.168, 8.023). No element lies beyond the segment 6, so the end corner is refused; the
// start corner stands.
TEST_F(OffsetCrossings, ACornerNeverCrossesTheStretchItReplaces) {
    run({"through the stretch",
         {Arc({0.375, 12.305, 0}, {0, 0, 0}, {12.669, 11.656, 0}, kCcw),
          segment({12.669, 11.656, 0}, {-0.418, 8.083, 0}),
          segment({-0.418, 8.083, 0}, {-7.394, 6.179, 0}),
          segment({-7.394, 6.179, 0}, {-10.254, 8.081, 0}),
          Arc({-11.157, 8.411, 0}, {-10.254, 8.081, 0}, {-10.319, 7.939, 0}, kCw),
          segment({-10.319, 7.939, 0}, {-19.392, 2.909, 0})},
         4,
         5,
         true,
         "2",
         false,
         true,
         {Kind::Fillet, 0.5},
         {Kind::Fillet, 0.5}},
        "The corner cannot be made with these elements and values.");
    EXPECT_TRUE(form->btn_End.Enabled());
    EXPECT_FALSE(form->btn_Finish.Enabled());
    const auto pieces = written();
    const geo::Piece stretch = geo::Segment{{-7.394, 6.179, 0}, {-10.254, 8.081, 0}};
    // Only the segment 3 may reach the stretch, at its start.
    for (const auto &p : pieces)
        for (const auto &x : geo::intersect(p, stretch))
            EXPECT_LE(geo::distance(x.point, geo::Point3{-7.394, 6.179, 0}), kNear)
                << Text(p) << " meets the stretch in " << Text(pieces);
}

// A corner may touch the stretch where the neighbour joins it. At a corner of 60 degrees the
// fillet of 0.2 between the offset of 0.3 and the neighbour reaches the neighbour just at that
// joint, so that it touches the stretch's end: the corner is sound, the fillet tangent to both.
TEST_F(OffsetCrossings, AFilletMayReachTheNeighbourWhereItJoinsTheStretch) {
    struct Touching {
        Offsetting run;
        bool closed;
        std::vector<Element> written; // the offset element, the fillet, the neighbour
    };
    const Touching cases[] = {
        {{"60 degrees",
          {segment({0, 10, 0}, {0, 0, 0}), segment({0, 0, 0}, {8.660254, 5, 0})},
          1,
          1,
          true,
          "0.3",
          false,
          true,
          {},
          {Kind::Fillet, 0.2}},
         false,
         {{{-0.3, 10, 0}, {-0.3, 0.173, 0}},
          {kJoint, {0, 0, 0}, 0.2, 120},
          {kJoint, {8.660, 5, 0}}}},
        {{"60 degrees at the start",
          {segment({8.660254, 5, 0}, {0, 0, 0}), segment({0, 0, 0}, {0, 10, 0})},
          2,
          2,
          false,
          "0.3",
          false,
          true,
          {Kind::Fillet, 0.2},
          {}},
         false,
         {{{8.660, 5, 0}, {0, 0, 0}},
          {kJoint, {-0.3, 0.173, 0}, 0.2, 120},
          {kJoint, {-0.3, 10, 0}}}},
        // Round a closed chain, whose one element left is split between both corners; the start
        // corner is a trim past the short segment 5.
        {{"one element left",
          {segment({5.55521, 22.0785, 0}, {2.1806, 22.8134, 0}),
           Arc({-7.99957, 17.4418, 0}, {2.1806, 22.8134, 0}, {-9.23833, 28.8854, 0}, kCcw),
           segment({-9.23833, 28.8854, 0}, {-4.3854, 0.914788, 0}),
           segment({-4.3854, 0.914788, 0}, {10.7972, 13.6506, 0}),
           segment({10.7972, 13.6506, 0}, {10.8204, 13.6915, 0}),
           segment({10.8204, 13.6915, 0}, {5.55521, 22.0785, 0})},
          5,
          3,
          true,
          "0.3",
          false,
          true,
          {Kind::Trim},
          {Kind::Fillet, 0.2}},
         true,
         {{{-9.588, 29.145, 0}, {-4.711, 1.034, 0}},
          {kJoint, {-4.385, 0.915, 0}, 0.2, 120},
          {kJoint, {3.206, 7.283, 0}}}},
    };
    for (const Touching &c : cases) {
        SCOPED_TRACE(c.run.name);
        TearDown();
        SetUp();
        run(c.run);
        EXPECT_TRUE(form->btn_Finish.Enabled());
        const auto pieces = written();
        const std::size_t at = Find(pieces, c.written);
        if (at == pieces.size()) {
            ADD_FAILURE() << Text(pieces);
            continue;
        }
        for (const std::size_t k : {at, at + 1})
            EXPECT_GT(geo::dot(geo::endTangent(pieces[k]), geo::startTangent(pieces[k + 1])),
                      1 - 1e-6)
                << "the fillet is not tangent at " << k + 1 << " in " << Text(pieces);
        ExpectOneRun(pieces, c.closed);
    }
}

// At an inside corner with Look Ahead, where a short element at the joint is given up, the
// neighbour's extension starts at the stretch's end vertex, and may pass it as near as the part
// itself is there: the corner is the one the user asked for, wherever the part is drawn. So too
// where the neighbour runs nearly in line with a short element at the joint: the corner cuts the
// element's offset off, or lies over it, and runs beside the element only near the joint.
TEST_F(OffsetCrossings, ANeighbourMayPassTheStretchsEndWhereItJoinedIt) {
    const Sound cases[] = {
        // The 0.29 arc 7 joins the arc 6 at the stretch's end; the trim gives it up and carries
        // the segment 8 back 0.57 to the offset arc, passing the stretch's end at 0.03 to 0.14.
        {{"past a short arc",
          {segment({0, 0, 0}, {7.847, 0, 0}), segment({7.847, 0, 0}, {10.374, 4.135, 0}),
           segment({10.374, 4.135, 0}, {16.505, 5.138, 0}),
           Arc({17.117, 5.103, 0}, {16.505, 5.138, 0}, {16.510, 5.187, 0}, kCw),
           segment({16.510, 5.187, 0}, {13.209, 9.167, 0}),
           Arc({15.863, 3.031, 0}, {13.209, 9.167, 0}, {20.258, 8.067, 0}, kCw),
           Arc({20.910, 8.815, 0}, {20.258, 8.067, 0}, {20.496, 7.913, 0}, kCcw),
           segment({20.496, 7.913, 0}, {29.329, 7.246, 0})},
          5,
          6,
          true,
          "0.3",
          true,
          true,
          {Kind::Trim},
          {Kind::Trim}},
         {{kJoint, {19.925, 7.957, 0}, 6.384}, {{19.925, 7.957, 0}, {29.329, 7.246, 0}}}},
        // At the start: the 0.21 segment 7 before the stretch's arc 8 gives way, and the 0.0075
        // segment 6 carried on 0.39 to the fillet of 2 passes the stretch's first corner, nearer
        // than 0.7 but no nearer than the segment 7 given up.
        {{"past a short segment, at the start",
          {segment({24.2052, -39.0622, 0}, {26.7201, -30.9297, 0}),
           Arc({33.0531, -32.8881, 0}, {26.7201, -30.9297, 0}, {33.4502, -26.271, 0}, kCw),
           Arc({33.4578, -26.2665, 0}, {33.4502, -26.271, 0}, {33.4622, -26.2741, 0}, kCcw),
           segment({33.4622, -26.2741, 0}, {38.7401, -32.027, 0}),
           segment({38.7401, -32.027, 0}, {27.0406, -34.4444, 0}),
           segment({27.0406, -34.4444, 0}, {27.042, -34.4518, 0}),
           segment({27.042, -34.4518, 0}, {27.2527, -34.4703, 0}),
           Arc({31.6839, -31.011, 0}, {27.2527, -34.4703, 0}, {30.7873, -36.5607, 0}, kCcw),
           Arc({34.4432, -39.9751, 0}, {30.7873, -36.5607, 0}, {30.6647, -43.2532, 0}, kCcw)},
          8,
          9,
          true,
          "0.7",
          true,
          true,
          {Kind::Fillet, 2},
          {}},
         {{{27.041, -34.444, 0}, {27.114, -34.831, 0}},
          {kJoint, {27.873, -36.055, 0}, 2},
          {kJoint, {29.593, -36.977, 0}, 6.322}}},
        // The 0.34 segment 4 runs on 3 degrees from the segment 3 before it; the neighbour meets
        // the round of tool blend past it, and the chamfer from it leaves the segment 4's offset
        // behind its line: cut off by the corner, as a chamfer does.
        {{"in line with a short segment, at the start",
          {segment({-34.1074, 2.20564, 0}, {-29.5851, -5.61638, 0}),
           segment({-29.5851, -5.61638, 0}, {-31.562, -12.111, 0}),
           segment({-31.562, -12.111, 0}, {-36.5016, -18.6395, 0}),
           segment({-36.5016, -18.6395, 0}, {-36.7208, -18.8958, 0}),
           Arc({-44.1488, -15.8799, 0}, {-36.7208, -18.8958, 0}, {-44.2225, -7.86338, 0}, kCcw),
           segment({-44.2225, -7.86338, 0}, {-51.0862, -5.50569, 0}),
           segment({-51.0862, -5.50569, 0}, {-51.0946, -5.49602, 0}),
           segment({-51.0946, -5.49602, 0}, {-34.1074, 2.20564, 0})},
          4,
          6,
          false,
          "0.3",
          false,
          true,
          {Kind::ChamferDistances, 0.2, 0.5},
          {Kind::Trim}},
         {{{-31.562, -12.111, 0}, {-36.4035, -18.5098, 0}},
          {kJoint, {-36.5142, -19.1133, 0}},
          {kJoint, {-36.9988, -18.783, 0}, 0.3}},
         true},
        // The segments 8 and 9 (0.005 and 2.9 long) run on 8 degrees from the arc 7's end: the
        // trim carries the segment 9 back to the arc's offset, past the segment 8, whose 0.46
        // offset lies beyond its line.
        {{"in line with a short segment, at the end",
          {Arc({-14.0908, 16.2029, 0}, {-11.9165, 17.2783, 0}, {-12.0743, 14.8546, 0}, kCw),
           segment({-12.0743, 14.8546, 0}, {-4.74696, 16.0244, 0}),
           Arc({-6.67886, 28.1253, 0}, {-4.74696, 16.0244, 0}, {0.0532825, 17.8861, 0}, kCcw),
           segment({0.0532825, 17.8861, 0}, {1.32855, 28.2685, 0}),
           segment({1.32855, 28.2685, 0}, {12.3012, 22.3546, 0}),
           segment({12.3012, 22.3546, 0}, {12.3647, 22.3929, 0}),
           Arc({11.1303, 25.3795, 0}, {12.3647, 22.3929, 0}, {12.6006, 28.2573, 0}, kCcw),
           segment({12.6006, 28.2573, 0}, {12.595, 28.3068, 0}),
           segment({12.595, 28.3068, 0}, {12.379, 31.2006, 0})},
          4,
          8,
          false,
          "0.7",
          false,
          true,
          {Kind::Fillet, 2},
          {Kind::Trim}},
         {{{0.758689, 29.3708, 0}, {12.3152, 23.1422, 0}},
          {kJoint, {12.6631, 27.3944, 0}, 2.5317},
          {kJoint, {12.379, 31.2006, 0}}}},
        // Round a closed chain: the 0.04 segment 14 at the stretch's end runs on 18 degrees from
        // the segment 1 after it, whose trim with the segment 13's offset cuts the segment 14's
        // 0.12 offset off.
        {{"in line with a short segment, round a closed chain",
          {segment({27.822, 36.0348, 0}, {28.815, 31.0306, 0}),
           segment({28.815, 31.0306, 0}, {28.8115, 31.019, 0}),
           segment({28.8115, 31.019, 0}, {27.7139, 24.9119, 0}),
           Arc({27.7146, 24.8807, 0}, {27.7139, 24.9119, 0}, {27.6879, 24.8971, 0}, kCcw),
           Arc({28.1243, 17.9544, 0}, {27.6879, 24.8971, 0}, {22.1463, 21.5116, 0}, kCcw),
           Arc({24.3543, 42.0724, 0}, {22.1463, 21.5116, 0}, {7.4745, 30.1269, 0}, kCw),
           segment({7.4745, 30.1269, 0}, {10.0331, 41.6779, 0}),
           Arc({10.0385, 41.6741, 0}, {10.0331, 41.6779, 0}, {10.0439, 41.6778, 0}, kCw),
           Arc({14.0896, 48.7681, 0}, {10.0439, 41.6778, 0}, {21.6892, 45.7872, 0}, kCcw),
           segment({21.6892, 45.7872, 0}, {21.7043, 45.7412, 0}),
           Arc({30.8215, 57.8704, 0}, {21.7043, 45.7412, 0}, {29.7921, 42.7316, 0}, kCcw),
           segment({29.7921, 42.7316, 0}, {29.8035, 42.726, 0}),
           segment({29.8035, 42.726, 0}, {27.8139, 36.0888, 0}),
           segment({27.8139, 36.0888, 0}, {27.822, 36.0348, 0})},
          4,
          14,
          true,
          "0.3",
          false,
          true,
          {Kind::ChamferAngle, 0.2, 45},
          {Kind::Trim}},
         {{{29.4109, 42.4611, 0}, {27.6876, 36.7121, 0}}, {kJoint, {28.815, 31.0306, 0}}},
         true},
        // Offset 8 round a closed chain with tool blend: the fillet of 0.5 at the end joins the
        // offset round the 0.01 segment 6 to the segment 7, under which the segment 6's own
        // offset lies.
        {{"in line with a short segment, a fillet",
          {segment({-37.1817, 10.5572, 0}, {-37.3608, 11.0083, 0}),
           segment({-37.3608, 11.0083, 0}, {-58.4523, 6.49452, 0}),
           segment({-58.4523, 6.49452, 0}, {-58.9439, 6.45462, 0}),
           segment({-58.9439, 6.45462, 0}, {-56.2151, -5.28488, 0}),
           Arc({-60.8365, -12.6535, 0}, {-56.2151, -5.28488, 0}, {-52.1663, -13.3481, 0}, kCw),
           segment({-52.1663, -13.3481, 0}, {-52.156, -13.3482, 0}),
           segment({-52.156, -13.3482, 0}, {-44.238, -12.2983, 0}),
           segment({-44.238, -12.2983, 0}, {-37.1398, -3.07636, 0}),
           Arc({-31.2286, 3.75867, 0}, {-37.1398, -3.07636, 0}, {-37.1817, 10.5572, 0}, kCw)},
          9,
          6,
          true,
          "8",
          true,
          true,
          {Kind::ChamferAngle, 0.2, 7.58576},
          {Kind::Fillet, 0.5}},
         {{{-60.1408, -12.7093, 0}, {-60.1493, -13.8701, 0}, 8},
          {kJoint, {-59.5846, -14.3332, 0}, 0.5},
          {kJoint, {-44.238, -12.2983, 0}}},
         true},
        // Offset 3: the segment 6 runs on 2 degrees from the stretch's last segment 5, and gives
        // way; the fillet of 6 from the segment 4's offset to the segment 7 lies over the segment
        // 5's 4 long offset and passes the stretch's end 1.8 away.
        {{"in line with the last segment, a large fillet",
          {Arc({2.3357, 34.9762, 0}, {20.061, 47.9815, 0}, {23.7631, 30.0576, 0}, kCw),
           segment({23.7631, 30.0576, 0}, {15.9411, 27.8147, 0}),
           segment({15.9411, 27.8147, 0}, {15.9356, 27.8153, 0}),
           segment({15.9356, 27.8153, 0}, {15.6003, 19.9034, 0}),
           segment({15.6003, 19.9034, 0}, {8.07984, 22.3129, 0}),
           segment({8.07984, 22.3129, 0}, {2.57947, 24.2602, 0}),
           segment({2.57947, 24.2602, 0}, {0.954258, 29.2778, 0}),
           segment({0.954258, 29.2778, 0}, {-1.00267, 36.4322, 0}),
           segment({-1.00267, 36.4322, 0}, {-0.806566, 36.448, 0}),
           segment({-0.806566, 36.448, 0}, {20.061, 47.9815, 0})},
          10,
          5,
          true,
          "3",
          false,
          true,
          {Kind::Trim},
          {Kind::Fillet, 6}},
         {{{13.074, 31.1453, 0}, {13.0156, 29.7654, 0}},
          {kJoint, {1.31289, 28.1706, 0}, 6},
          {kJoint, {0.954258, 29.2778, 0}}},
         true},
        // Offset 5: the 0.01 segment 8 at the start runs on 10 degrees from the segment 7 before
        // it; the segment 7 carried on to the segment 9's offset cuts the segment 8's off.
        {{"in line with a short segment, a chamfer",
          {segment({19.1763, 36.827, 0}, {18.7699, 40.9501, 0}),
           Arc({13.1145, 56.4917, 0}, {18.7699, 40.9501, 0}, {3.90973, 42.7513, 0}, kCw),
           segment({3.90973, 42.7513, 0}, {5.94803, 29.0644, 0}),
           Arc({5.98399, 29.0094, 0}, {5.94803, 29.0644, 0}, {6.01297, 29.0684, 0}, kCw),
           Arc({10.1813, 33.2689, 0}, {6.01297, 29.0684, 0}, {9.9939, 27.3542, 0}, kCcw),
           Arc({11.6469, 26.1949, 0}, {9.9939, 27.3542, 0}, {12.3978, 28.0691, 0}, kCw),
           segment({12.3978, 28.0691, 0}, {19.142, 24.5754, 0}),
           segment({19.142, 24.5754, 0}, {19.1521, 24.5723, 0}),
           segment({19.1521, 24.5723, 0}, {24.5128, 27.9169, 0}),
           segment({24.5128, 27.9169, 0}, {19.1763, 36.827, 0})},
          8,
          2,
          true,
          "5",
          false,
          true,
          {Kind::ChamferDistances, 0.5, 0.2},
          {Kind::Trim}},
         {{{12.3978, 28.0691, 0}, {23.867, 22.1276, 0}},
          {kJoint, {24.4806, 22.0035, 0}},
          {kJoint, {31.325, 26.2738, 0}}},
         true},
    };
    for (const Sound &c : cases)
        for (const Placement &at : kPlacements) {
            SCOPED_TRACE(std::string(c.run.name) + ", " + at.name);
            TearDown();
            SetUp();
            run(Placed(c.run, at));
            EXPECT_TRUE(form->btn_Finish.Enabled());
            std::vector<Element> expected = c.written;
            for (Element &e : expected)
                for (Xyz *p : {&e.start, &e.end})
                    if (!std::isnan(p->x))
                        *p = Placed(*p, at);
            const auto pieces = written();
            EXPECT_TRUE(Holds(pieces, expected)) << Text(pieces);
            ExpectOneRun(pieces, c.closed);
        }
}

// With Look Ahead, an offset element that a corner carries on past where the host's offset
// ended, at a short element the host dropped, keeps the distance from the stretch (less a
// twentieth): passing the stretch's corner nearer, the corner is refused, at the start in the
// first case, at the end in the second, saying the offset would be lost.
TEST_F(OffsetCrossings, AnOffsetExtendedPastAShortElementKeepsTheClearance) {
    const Offsetting cases[] = {
        // The host's offset of the segment 2 ends at the 0.12 segment 1, which it drops; the
        // start corner carries it on to the segment 6 at a slant and passes the stretch's first
        // corner 0.663 away, where 0.7 was asked.
        {"at the start",
         {segment({-1.92349, -15.3806, 0}, {-2.02212, -15.3175, 0}),
          segment({-2.02212, -15.3175, 0}, {-7.84658, -13.8344, 0}),
          segment({-7.84658, -13.8344, 0}, {-8.73411, -20.9905, 0}),
          segment({-8.73411, -20.9905, 0}, {-8.76407, -21.018, 0}),
          segment({-8.76407, -21.018, 0}, {19.166, -23.7779, 0}),
          segment({19.166, -23.7779, 0}, {-1.92349, -15.3806, 0})},
         1,
         2,
         false,
         "0.7",
         true,
         true,
         {Kind::ChamferDistances, 1, 1},
         {},
         kChamferOffsetLost},
        // The offset of the segment 2 ends at the 0.025 segment 3; the end trim carries it on
        // down to the segment 4 and passes the stretch's last corner 0.280 away, where 0.3 was
        // asked.
        {"at the end",
         {segment({59.8176, 31.9649, 0}, {44.0265, 43.415, 0}),
          segment({44.0265, 43.415, 0}, {39.2143, 30.3264, 0}),
          segment({39.2143, 30.3264, 0}, {39.2282, 30.3051, 0}),
          segment({39.2282, 30.3051, 0}, {40.6719, 26.3985, 0}),
          segment({40.6719, 26.3985, 0}, {32.9545, 20.2511, 0}),
          segment({32.9545, 20.2511, 0}, {35.2843, 14.3947, 0}),
          Arc({63.5993, 0.771397, 0}, {35.2843, 14.3947, 0}, {59.8176, 31.9649, 0}, kCw)},
         7,
         3,
         false,
         "0.3",
         true,
         true,
         {Kind::Fillet, 0.5},
         {Kind::Trim},
         kOffsetLost},
    };
    for (const Offsetting &c : cases)
        expectRefused(c);
}

// With Look Ahead, where the offset element gives way, the neighbour carried on past its joint
// never runs along the stretch: the offset asked for would be lost there. Such a corner is
// refused, not handed to the element beyond, which only finds the same line or a dome.
TEST_F(OffsetCrossings, ANeighbourNeverRunsAlongTheStretchWhoseOffsetWasDropped) {
    const Offsetting cases[] = {
        // The arc 4 is tangent to the arc 3 where it joins the stretch's end. The trim with the
        // arc 3's offset lies behind that offset's start, so that element gives way, and the arc
        // 4 carried back 45 degrees to the segment 2's offset would hug the arc 3 all along it,
        // within 0.03 of it where 0.3 was asked.
        {"a tangent arc",
         {segment({28.9467, 3.69694, 0}, {25.7143, -6.53994, 0}),
          segment({25.7143, -6.53994, 0}, {26.7112, -8.79694, 0}),
          Arc({22.409, 6.27352, 0}, {26.7112, -8.79694, 0}, {36.3781, -0.832241, 0}, kCcw),
          Arc({21.6953, 6.63653, 0}, {36.3781, -0.832241, 0}, {37.9703, 4.08869, 0}, kCcw),
          segment({37.9703, 4.08869, 0}, {47.3313, 11.9975, 0}),
          Arc({43.9897, 9.07568, 0}, {47.3313, 11.9975, 0}, {41.1482, 12.4858, 0}, kCcw)},
         1,
         3,
         true,
         "0.3",
         false,
         true,
         {},
         {Kind::Trim},
         kOffsetLost},
        // The segment 3 runs on in the line of the stretch's segment 4. Where the segment 4's
        // offset gives way, the segment 3 carried back over the whole segment 4 would lie on it.
        {"a segment in line",
         {segment({31.9309, 18.4012, 0}, {31.6604, 4.14358, 0}),
          Arc({20.2973, 5.20312, 0}, {31.6604, 4.14358, 0}, {24.6435, -5.3493, 0}, kCw),
          segment({24.6435, -5.3493, 0}, {24.5147, -5.32925, 0}),
          segment({24.5147, -5.32925, 0}, {13.0199, 0.827907, 0}),
          segment({13.0199, 0.827907, 0}, {6.55507, 4.4381, 0}),
          segment({6.55507, 4.4381, 0}, {6.77655, 4.86638, 0}),
          Arc({-14.3545, 20.4263, 0}, {6.77655, 4.86638, 0}, {11.8741, 19.5941, 0}, kCcw),
          Arc({15.8224, 18.0934, 0}, {11.8741, 19.5941, 0}, {16.9587, 22.1615, 0}, kCw),
          segment({16.9587, 22.1615, 0}, {24.5015, 23.2891, 0}),
          segment({24.5015, 23.2891, 0}, {31.9329, 18.4096, 0}),
          segment({31.9329, 18.4096, 0}, {31.9309, 18.4012, 0})},
         8,
         4,
         false,
         "0.3",
         false,
         true,
         {Kind::Trim},
         {Kind::Trim},
         kOffsetLost},
    };
    for (const Offsetting &c : cases)
        expectRefused(c);
}

// A corner never crosses an element of the chain beside the stretch that it gives up wholly: the
// contour would leave the part's side there.
TEST_F(OffsetCrossings, ACornerNeverCrossesAnElementItGivesUp) {
    const Offsetting cases[] = {
        // The short segment 4 offset 0.3 to the left: its line misses the arc 3 and meets the
        // arc 2 past it, straight through the arc 3.
        {"through the arc given up",
         {Arc({-7.2314, 10.3769, 0}, {-7.22863, 6.8378, 0}, {-10.4455, 8.89534, 0}, kCw),
          Arc({-18.1913, 10.5749, 0}, {-10.4455, 8.89534, 0}, {-15.9056, 18.164, 0}, kCcw),
          Arc({-14.681, 34.1345, 0}, {-15.9056, 18.164, 0}, {-27.8869, 25.0702, 0}, kCw),
          segment({-27.8869, 25.0702, 0}, {-27.9093, 25.1028, 0}),
          segment({-27.9093, 25.1028, 0}, {-37.7637, 28.719, 0}),
          segment({-37.7637, 28.719, 0}, {-37.6967, 28.795, 0})},
         4,
         4,
         false,
         "0.3",
         true,
         true,
         {Kind::Trim},
         {}},
        // The segments 2 to 5 offset 0.7 to the right: past the segment 6 the offset's round
        // would run on to the arc 7's circle, across the segment 6.
        {"across the segment given up",
         {segment({-17.2463, 44.7891, 0}, {-17.4803, 44.7373, 0}),
          segment({-17.4803, 44.7373, 0}, {-19.0518, 34.3595, 0}),
          Arc({-16.0553, 37.1043, 0}, {-19.0518, 34.3595, 0}, {-12.4094, 35.3097, 0}, kCcw),
          segment({-12.4094, 35.3097, 0}, {-12.3904, 35.3199, 0}),
          segment({-12.3904, 35.3199, 0}, {-12.38, 35.34, 0}),
          segment({-12.38, 35.34, 0}, {-7.09254, 45.4838, 0}),
          Arc({-19.2373, 51.8142, 0}, {-7.09254, 45.4838, 0}, {-7.29648, 58.5214, 0}, kCcw),
          Arc({-7.29236, 58.5407, 0}, {-7.29648, 58.5214, 0}, {-7.30359, 58.5568, 0}, kCw)},
         2,
         5,
         true,
         "0.7",
         true,
         false,
         {Kind::Trim},
         {Kind::Trim}},
    };
    for (const Offsetting &c : cases)
        expectRefused(c);
}

// A corner lies near the part the result keeps: the stretch and the neighbour it cuts back. A
// trim at a shallow bend extends the offset 1/sin(bend) back along the neighbour, past four
// times the distance below 14.5 degrees, yet never farther than the distance from the chain; a
// large fillet in an acute inside corner touches the neighbour 1/sin(angle) + R/tan(angle/2)
// from the vertex; a trim at a sharp outside turn carries the neighbour on past the stretch's
// start and the offset element back to its tip; a neighbour carried on past a short element at
// the stretch's start passes over that element's far vertex as the part does. Each is written,
// wherever the part is drawn.
TEST_F(OffsetCrossings, CornersBesideTheNeighbourTheyCutBackAreWritten) {
    std::vector<Sound> cases;
    std::vector<std::string> names;
    // The neighbour along y = 0 into the bend at the origin, the stretch 20 long at the bend's
    // angle, offset 1 to the left: the offset line meets y = 0 at x = -1/sin(bend), and the
    // corner cuts the neighbour back by its own length beyond that.
    for (const double degrees : {3.0, 6.0, 10.0, 12.0})
        for (const bool lookAhead : {false, true})
            for (const Corner &c : {Corner{Kind::Trim}, Corner{Kind::Fillet, 0.5},
                                    Corner{Kind::ChamferDistances, 0.5, 0.5}}) {
                const double a = degrees * kDegree;
                const double meet = -1 / std::sin(a);
                const double back = c.kind == Kind::Fillet             ? 0.5 * std::tan(a / 2)
                                    : c.kind == Kind::ChamferDistances ? 0.5
                                                                       : 0;
                names.push_back("bend " + num(degrees) + (lookAhead ? " look ahead " : " ") +
                                std::to_string(static_cast<int>(c.kind)));
                cases.push_back({{"",
                                  {segment({-20, 0, 0}, {0, 0, 0}),
                                   segment({0, 0, 0}, {20 * std::cos(a), 20 * std::sin(a), 0}),
                                   segment({20 * std::cos(a), 20 * std::sin(a), 0},
                                           {20 * std::cos(a), -10, 0})},
                                  2,
                                  2,
                                  false,
                                  "1",
                                  false,
                                  lookAhead,
                                  c,
                                  {}},
                                 {{{-20, 0, 0}, {meet - back, 0, 0}}}});
            }
    // The neighbour coming down at the angle into the origin, the stretch along y = 0 offset 1 up
    // into the corner, a fillet of radius R: its centre lies R above the offset line.
    const std::pair<double, double> acute[] = {{15, 4}, {20, 4}, {20, 6}, {30, 4}, {30, 5},
                                               {30, 8}, {45, 5}, {45, 8}, {60, 8}};
    for (const auto &[degrees, radius] : acute) {
        const double a = degrees * kDegree;
        const double along = 1 / std::sin(a) + radius / std::tan(a / 2);
        names.push_back("acute " + num(degrees) + " fillet " + num(radius));
        cases.push_back({{"",
                          {segment({40 * std::cos(a), 40 * std::sin(a), 0}, {0, 0, 0}),
                           segment({0, 0, 0}, {60, 0, 0}), segment({60, 0, 0}, {60, -10, 0})},
                          2,
                          2,
                          false,
                          "1",
                          false,
                          false,
                          {Kind::Fillet, radius},
                          {}},
                         {{{40 * std::cos(a), 40 * std::sin(a), 0},
                           {along * std::cos(a), along * std::sin(a), 0}},
                          {kJoint, {1 / std::tan(a) + radius / std::tan(a / 2), 1, 0}, radius}}});
    }
    // At a turn of 161 degrees the neighbour carried on past the stretch's start is a spike of
    // 2.7 times the distance; the offset element leaves from its tip.
    names.push_back("spike");
    cases.push_back(
        {{"",
          {segment({-46.0005, -1.86375, 0}, {-50.5703, -5.49115, 0}),
           segment({-50.5703, -5.49115, 0}, {-41.8379, -2.87216, 0}),
           segment({-41.8379, -2.87216, 0}, {-49.3068, 3.51415, 0}),
           segment({-49.3068, 3.51415, 0}, {-54.4446, 9.45996, 0})},
          2,
          2,
          true,
          "0.3",
          true,
          true,
          {Kind::Trim},
          {}},
         {{{-46.0005, -1.86375, 0}, {-51.2045, -5.99456, 0}}, {kJoint, {-41.7517, -3.15951, 0}}}});
    // The 0.1 segment 6 at the start of the stretch offset 0.3 with tool blend and Look Ahead:
    // the segment 5 carried on 0.43 past it, over its far vertex, meets the segment 7's offset
    // and is rounded there by 0.5.
    names.push_back("past a short element");
    cases.push_back(
        {{"",
          {segment({0.0937, -14.9057, 0}, {-7.3286, -7.1462, 0}),
           segment({-7.3286, -7.1462, 0}, {-7.9316, -6.3562, 0}),
           segment({-7.9316, -6.3562, 0}, {-16.4215, 7.7796, 0}),
           segment({-16.4215, 7.7796, 0}, {-15.9365, 8.6216, 0}),
           segment({-15.9365, 8.6216, 0}, {4.6723, 8.3079, 0}),
           segment({4.6723, 8.3079, 0}, {4.7631, 8.2783, 0}),
           segment({4.7631, 8.2783, 0}, {13.1332, 2.372, 0}),
           segment({13.1332, 2.372, 0}, {13.1746, 2.0982, 0}),
           segment({13.1746, 2.0982, 0}, {0.0937, -14.9057, 0})},
          6,
          7,
          false,
          "0.3",
          true,
          true,
          {Kind::Fillet, 0.5},
          {}},
         {{{-15.9365, 8.6216, 0}, {5.0996, 8.3014, 0}}, {kJoint, {5.3803, 8.2100, 0}, 0.5}}});
    // The 3 long segment 3 after the stretch turns 4 degrees off the arc 2's end, and its line
    // meets the arc's offset (right 0.7) only past its far end: it gives way, and the chamfer by
    // angle, made against a line through the arc 4's start at 60 degrees from the arc's tangent
    // carried back past it, carries the offset arc on beside the segment 3 to there. Its
    // farthest point from the stretch, 2.6, lies 0.5 from the arc 4 the result keeps.
    names.push_back("a chamfer's line beside a neighbour given up");
    cases.push_back(
        {{"",
          {Arc({-28.6521, 1.48226, 0}, {-38.1226, -2.18581, 0}, {-34.4134, 9.84598, 0}, kCw),
           Arc({-49.0943, 9.08178, 0}, {-34.4134, 9.84598, 0}, {-35.5296, 14.7485, 0}, kCcw),
           segment({-35.5296, 14.7485, 0}, {-36.4636, 17.5755, 0}),
           Arc({-80.1961, 21.995, 0}, {-36.4636, 17.5755, 0}, {-37.5054, 32.4625, 0}, kCcw)},
          1,
          2,
          true,
          "0.7",
          true,
          true,
          {},
          {Kind::ChamferAngle, 1.4, 60}},
         {{{-33.7143, 9.88237, 0}, {-36.0599, 17.2847, 0}, 15.4008},
          {kJoint, {-36.4636, 17.5755, 0}},
          {kJoint, {-37.5054, 32.4625, 0}, 43.955}}});
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(names[k]);
        cases[k].run.name = names[k].c_str();
        for (const Placement &at : kPlacements) {
            SCOPED_TRACE(at.name);
            TearDown();
            SetUp();
            run(Placed(cases[k].run, at));
            EXPECT_TRUE(ui->allAnswered());
            EXPECT_TRUE(form->btn_End.Enabled());
            std::vector<Element> expected = cases[k].written;
            for (Element &e : expected) {
                if (!std::isnan(e.start.x))
                    e.start = Placed(e.start, at);
                e.end = Placed(e.end, at);
            }
            const auto pieces = written();
            EXPECT_TRUE(Holds(pieces, expected)) << Text(pieces);
            ExpectOneRun(pieces);
        }
    }
}

// Where the neighbour runs within a few degrees of the stretch's first (last) element, no trim
// exists: carried on to the next offset element, the neighbour would drop the element's offset
// whole and run beside the element nearer than the distance. The floor 4 long offset 1 up into
// the wall after it, the neighbour turning 0.5 to 10 degrees from it, at the start and, the chain
// run the other way, at the end: each refused, saying the offset would be lost.
TEST_F(OffsetCrossings, NoOffsetDroppedBesideANeighbourNearlyInLine) {
    std::vector<std::string> names;
    std::vector<Offsetting> cases;
    for (const double degrees : {0.5, 2.0, 5.0, 10.0})
        for (const bool atEnd : {false, true}) {
            const double a = degrees * kDegree;
            std::vector<Xyz> points{{-10 * std::cos(a), -10 * std::sin(a), 0},
                                    {0, 0, 0},
                                    {4, 0, 0},
                                    {4, 10, 0},
                                    {14, 10, 0}};
            if (atEnd)
                std::reverse(points.begin(), points.end());
            std::vector<hostsim::ChainElement> chain;
            for (std::size_t k = 1; k < points.size(); ++k)
                chain.push_back(segment(points[k - 1], points[k]));
            names.push_back(num(degrees) + (atEnd ? " at the end" : " at the start"));
            cases.push_back({"",
                             chain,
                             2,
                             3,
                             atEnd,
                             "1",
                             false,
                             false,
                             {Kind::Trim},
                             atEnd ? Corner{Kind::Trim} : Corner{},
                             kOffsetLost});
        }
    for (std::size_t k = 0; k < cases.size(); ++k) {
        cases[k].name = names[k].c_str();
        expectRefused(cases[k]);
    }
}

// A corner made with another element than the chosen pair, or at the other crossing, stays
// beside the stretch it joins and keeps some of its offset. Where the only one left lands far
// away, the corner is refused: at the start in the first, second and last cases, at the end in
// the third.
TEST_F(OffsetCrossings, ACornerFarFromItsStretchIsRefused) {
    const Offsetting cases[] = {
        // The 0.5 segment 3, offset 0.3 to the left, is tangent to the arc 2, whose circle the
        // offset never meets; the segment 1 crosses the offset's line 60 away.
        {"far along a tangent",
         {segment({0, 0, 0}, {5.9955, -12.2592, 0}),
          Arc({2.3163, -3.8075, 0}, {5.9955, -12.2592, 0}, {-5.3023, -8.9963, 0}, kCw),
          segment({-5.3023, -8.9963, 0}, {-5.5838, -8.583, 0}),
          Arc({-8.6191, -10.6502, 0}, {-5.5838, -8.583, 0}, {-9.242, -7.031, 0}, kCcw),
          Arc({-22.4133, -4.6532, 0}, {-9.242, -7.031, 0}, {-34.0686, -11.2328, 0}, kCw)},
         3,
         3,
         false,
         "0.3",
         false,
         false,
         {Kind::Trim},
         {},
         kTooFar},
        // The segments 8 and 9 offset 5 to the right, round a closed chain: at the end, past the
        // arc 1, the segment 2 meets the offset's line 100 away; already at the start the short
        // segment 7 runs within 2 degrees of the segment 8, so that no trim exists there and the
        // corner would lose the segment 8's offset.
        {"far past an arc",
         {Arc({12.986, 5.576, 0}, {14.554, -2.037, 0}, {9.557, 12.552, 0}, kCcw),
          segment({9.557, 12.552, 0}, {-2.172, 9.208, 0}),
          segment({-2.172, 9.208, 0}, {-2.19, 9.199, 0}),
          segment({-2.19, 9.199, 0}, {-7.695, 5.43, 0}),
          segment({-7.695, 5.43, 0}, {-11.42, -5.62, 0}),
          Arc({-8.037, -8.734, 0}, {-11.42, -5.62, 0}, {-3.9, -10.741, 0}, kCcw),
          segment({-3.9, -10.741, 0}, {4.998, -6.965, 0}),
          segment({4.998, -6.965, 0}, {5.359, -6.795, 0}),
          segment({5.359, -6.795, 0}, {14.554, -2.037, 0})},
         8,
         9,
         true,
         "5",
         true,
         false,
         {Kind::Trim},
         {},
         kOffsetLost},
        // A hairpin: the 0.5 segment offset 1 to the right, with Look Ahead, runs back to the arc
        // before it. The start corner cuts the arc back beside the offset, within the distance of
        // it, across the hairpin's other leg, which the start corner does not see; the end
        // corner, where the segment after the hairpin's tip crosses its line before the offset
        // begins, would be a chord across the hairpin that keeps none of the offset.
        {"hairpin",
         {Arc({3.434, -6.756, 0}, {0, 0, 0}, {10.102, -3.153, 0}, kCw),
          segment({10.102, -3.153, 0}, {10.475, -3.486, 0}),
          segment({10.475, -3.486, 0}, {10.319, -3.611, 0}),
          segment({10.319, -3.611, 0}, {0.924, -4.770, 0}),
          Arc({-0.102, 3.541, 0}, {0.924, -4.770, 0}, {-4.692, -3.462, 0}, kCw),
          segment({-4.692, -3.462, 0}, {-4.734, -3.435, 0})},
         2,
         2,
         true,
         "1",
         true,
         true,
         {Kind::Trim},
         {Kind::Trim},
         kOffsetLost},
        // The segment 2 and the arc 3 offset 8 to the right, into a closed chain 21 across: the
        // start corner would carry the offset line back 19.8 to the segment 1's line, far from
        // the stretch, wherever the chain is drawn or turned.
        {"extended at both ends",
         {segment({49.544, -24.6032, 0}, {37.9534, -38.1891, 0}),
          segment({37.9534, -38.1891, 0}, {44.3088, -34.8007, 0}),
          Arc({52.5748, -38.0227, 0}, {44.3088, -34.8007, 0}, {57.2188, -30.4634, 0}, kCw),
          segment({57.2188, -30.4634, 0}, {57.0631, -30.1196, 0}),
          segment({57.0631, -30.1196, 0}, {49.544, -24.6032, 0})},
         2,
         3,
         true,
         "8",
         true,
         false,
         {Kind::ChamferDistances, 0.5, 0.5},
         {},
         kTooFar},
    };
    for (const Offsetting &c : cases)
        expectRefused(c);
}

// A corner may not lose the offset asked for, nor land far from the stretch: measured from the
// picked elements themselves, not from a hull that the offset widens.
TEST_F(OffsetCrossings, ACornerThatLosesTheOffsetOrLandsFarIsRefused) {
    const Offsetting cases[] = {
        // Arcs 1 to 5 offset 5 to the left: the segment 10 would be extended 31 down to the
        // offset of the segment 6, 23 below the part, cutting away the offset of arcs 1 to 3.
        {"extended far below the part",
         {Arc({6.038, -15.938, 0}, {11.315, -12.633, 0}, {-0.169, -15.438, 0}, kCcw),
          Arc({-5.643, -14.284, 0}, {-0.169, -15.438, 0}, {-10.730, -11.955, 0}, kCw),
          segment({-10.730, -11.955, 0}, {-11.468, -11.373, 0}),
          segment({-11.468, -11.373, 0}, {-17.318, -1.903, 0}),
          Arc({-15.261, 4.642, 0}, {-17.318, -1.903, 0}, {-14.379, 11.447, 0}, kCcw),
          segment({-14.379, 11.447, 0}, {0.444, 17.413, 0}),
          segment({0.444, 17.413, 0}, {10.878, 7.888, 0}),
          segment({10.878, 7.888, 0}, {10.951, 7.820, 0}),
          segment({10.951, 7.820, 0}, {15.892, 3.078, 0}),
          segment({15.892, 3.078, 0}, {11.315, -12.633, 0})},
         1,
         6,
         false,
         "5",
         true,
         false,
         {Kind::Trim},
         {},
         kTooFar},
        // Arcs 5 to 7 offset 0.3 to the left with chamfers of 0.2: at the end the segment 8 would
        // give way and the segment 9 be extended by 20 through the part, about 5 from the chain.
        {"extended through the part",
         {segment({0, 0, 0}, {13.106, -3.235, 0}),
          segment({13.106, -3.235, 0}, {26.749, -6.602, 0}),
          segment({26.749, -6.602, 0}, {34.701, -8.564, 0}),
          segment({34.701, -8.564, 0}, {35.104, -8.860, 0}),
          Arc({22.139, -3.131, 0}, {35.104, -8.860, 0}, {17.098, 10.117, 0}, kCcw),
          Arc({11.922, 23.721, 0}, {17.098, 10.117, 0}, {7.544, 9.840, 0}, kCw),
          Arc({0.833, 11.002, 0}, {7.544, 9.840, 0}, {-2.252, 17.074, 0}, kCcw),
          segment({-2.252, 17.074, 0}, {-13.143, 8.433, 0}),
          segment({-13.143, 8.433, 0}, {-16.864, 7.260, 0})},
         5,
         7,
         false,
         "0.3",
         false,
         false,
         {Kind::ChamferDistances, 0.2, 0.2},
         {Kind::ChamferDistances, 0.2, 0.2},
         kTooFar},
        // Arcs 4 to the segment 7 offset 3 to the right: at the start the segment 3 would be
        // paired with the offset of the segment 5 and replace the whole 15.4 offset of the arc 4
        // by a chord 1.6 to 5.8 from it.
        {"the offset of an arc dropped whole",
         {segment({2.574, -8.487, 0}, {-10.567, -11.033, 0}),
          segment({-10.567, -11.033, 0}, {-13.708, 5.350, 0}),
          segment({-13.708, 5.350, 0}, {-12.985, 6.745, 0}),
          Arc({-4.611, 8.030, 0}, {-12.985, 6.745, 0}, {1.873, 13.482, 0}, kCw),
          segment({1.873, 13.482, 0}, {3.670, 13.432, 0}),
          segment({3.670, 13.432, 0}, {18.062, 5.908, 0}),
          segment({18.062, 5.908, 0}, {18.186, 4.797, 0}),
          Arc({11.368, -3.005, 0}, {18.186, 4.797, 0}, {2.574, -8.487, 0}, kCcw)},
         4,
         7,
         true,
         "3",
         false,
         false,
         {Kind::Trim},
         {},
         kOffsetLost},
        // The same with a chamfer: the message does not offer one.
        {"the offset of an arc dropped whole by a chamfer",
         {segment({2.574, -8.487, 0}, {-10.567, -11.033, 0}),
          segment({-10.567, -11.033, 0}, {-13.708, 5.350, 0}),
          segment({-13.708, 5.350, 0}, {-12.985, 6.745, 0}),
          Arc({-4.611, 8.030, 0}, {-12.985, 6.745, 0}, {1.873, 13.482, 0}, kCw),
          segment({1.873, 13.482, 0}, {3.670, 13.432, 0}),
          segment({3.670, 13.432, 0}, {18.062, 5.908, 0}),
          segment({18.062, 5.908, 0}, {18.186, 4.797, 0}),
          Arc({11.368, -3.005, 0}, {18.186, 4.797, 0}, {2.574, -8.487, 0}, kCcw)},
         4,
         7,
         true,
         "3",
         false,
         false,
         {Kind::ChamferDistances, 0.5, 0.5},
         {},
         kChamferOffsetLost},
        // Elements 3 to 1 offset 3 to the right with Look Ahead: a corner would make a triangle 12
        // above the part. Before that, where the first offset elements give way, the third one
        // extended to the trim would pass nearer the stretch than the distance: the offset is
        // lost, as without Look Ahead.
        {"a triangle above the part",
         {segment({12.151, -0.651, 0}, {12.129, -0.294, 0}),
          segment({12.129, -0.294, 0}, {7.043, 8.425, 0}),
          Arc({3.773, 8.601, 0}, {7.043, 8.425, 0}, {0.511, 8.315, 0}, kCw),
          segment({0.511, 8.315, 0}, {-13.400, 12.429, 0}),
          segment({-13.400, 12.429, 0}, {-13.591, 12.286, 0}),
          Arc({-13.483, 5.400, 0}, {-13.591, 12.286, 0}, {-13.517, -1.486, 0}, kCcw),
          segment({-13.517, -1.486, 0}, {-6.208, -7.031, 0}),
          Arc({-1.751, -9.758, 0}, {-6.208, -7.031, 0}, {1.975, -13.422, 0}, kCw),
          segment({1.975, -13.422, 0}, {7.308, -11.156, 0}),
          segment({7.308, -11.156, 0}, {7.964, -10.500, 0}),
          segment({7.964, -10.500, 0}, {12.151, -0.651, 0})},
         3,
         1,
         true,
         "3",
         false,
         true,
         {Kind::Trim},
         {},
         kOffsetLost},
        // The tiny arc 4 offset 3 to the right: the segment 3 cannot take the start chamfer, and
        // the arc 2, carried on past the stretch to take it, would put it 14 from the stretch,
        // across the segment 5.
        {"a chamfer carried far past the stretch",
         {Arc({50.0931, -33.6517, 0}, {24.2338, -36.0735, 0}, {29.4468, -49.4092, 0}, kCcw),
          Arc({37.9713, -54.6232, 0}, {29.4468, -49.4092, 0}, {30.3633, -61.1019, 0}, kCcw),
          segment({30.3633, -61.1019, 0}, {44.9331, -59.371, 0}),
          Arc({44.949, -59.3844, 0}, {44.9331, -59.371, 0}, {44.9286, -59.3884, 0}, kCcw),
          segment({44.9286, -59.3884, 0}, {47.8494, -57.2588, 0}),
          Arc({52.4567, -54.8982, 0}, {47.8494, -57.2588, 0}, {51.1175, -49.8977, 0}, kCw)},
         4,
         4,
         true,
         "3",
         false,
         false,
         {Kind::ChamferDistances, 0.5, 0.5},
         {},
         kTooFar},
        // The floor (0,0)..(4,0) offset 1 up: the neighbour before it rises 2 degrees and meets
        // the floor's offset 28.6 out, past the wall. No trim exists; carried on to the wall's
        // offset it would drop the floor's whole and run 0 to 0.1 above the floor.
        {"a floor beside a neighbour nearly in line",
         {segment({-9.994, -0.349, 0}, {0, 0, 0}), segment({0, 0, 0}, {4, 0, 0}),
          segment({4, 0, 0}, {4, 10, 0}), segment({4, 10, 0}, {14, 10, 0})},
         2,
         3,
         false,
         "1",
         false,
         false,
         {Kind::Trim},
         {},
         kOffsetLost},
        // The segments 3 and the arc 4 offset 1 to the right with blend and Look Ahead, rounded by
        // 1: the segment 2 runs within a tenth of a degree of the segment 3, so no corner of the
        // two exists, and carried on to the arc's offset it would lose the segment's.
        {"a neighbour in line with the stretch",
         {Arc({0.5442, -4.5346, 0}, {0, 0, 0}, {3.9849, -1.5313, 0}, kCw),
          segment({3.9849, -1.5313, 0}, {6.1477, -4.4971, 0}),
          segment({6.1477, -4.4971, 0}, {9.5864, -9.2123, 0}),
          Arc({11.3350, -13.0394, 0}, {9.5864, -9.2123, 0}, {9.8803, -16.9875, 0}, kCcw),
          Arc({10.1288, -16.3129, 0}, {9.8803, -16.9875, 0}, {10.0497, -17.0274, 0}, kCcw),
          segment({10.0497, -17.0274, 0}, {18.9080, -15.5558, 0}),
          segment({18.9080, -15.5558, 0}, {23.3914, -8.0265, 0})},
         3,
         4,
         true,
         "1",
         true,
         true,
         {Kind::Fillet, 1},
         {},
         kOffsetLost},
        // The 0.002 segment 3 offset 2 to the left: the trims would keep none of its offset.
        {"none of the offset kept",
         {segment({0, 0, 0}, {-0.095, -6.848, 0}), segment({-0.095, -6.848, 0}, {4.972, -6.440, 0}),
          segment({4.972, -6.440, 0}, {4.972, -6.442, 0}),
          Arc({11.348, -7.966, 0}, {4.972, -6.442, 0}, {6.725, -12.615, 0}, kCcw)},
         3,
         3,
         false,
         "2",
         false,
         false,
         {Kind::Trim},
         {Kind::Trim}},
    };
    for (const Offsetting &c : cases)
        expectRefused(c);
}

} // namespace
