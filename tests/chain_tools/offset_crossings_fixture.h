#pragma once
// The offset wizard run on a chain of its own through its buttons, up to its corners, and what
// it writes read back: the elements expected in it, and the same run drawn elsewhere.
#include "chain_tools/offset_state.h"
#include "host_sim/document_data.h"
#include "tests/chain_tools/chain_run.h"
#include "tests/chain_tools/chain_text.h"
#include "tests/chain_tools/offset_wizard_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace offset_test::crossings {

using hostsim::arc;
using hostsim::segment;
using olvek::modOffset;
namespace geo = hostsim::geo;

const Xyz kCcw{0, 0, 1}, kCw{0, 0, -1};
const Xyz kJoint{NAN, NAN, NAN};

// An arc from start to end about the point nearest the given centre that lies as far from both:
// the centres below are rounded to three decimals.
inline hostsim::ChainElement Arc(Xyz centre, Xyz start, Xyz end, Xyz normal) {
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
    // Each run on a fresh document, wherever the part is drawn, writes these elements one after
    // another, in one joined run.
    void expectWritten(const Offsetting &r, const std::vector<Element> &elements);
};

inline std::string Text(const geo::Piece &p) {
    const geo::Point3 a = geo::startPoint(p), e = geo::endPoint(p);
    std::string text = "(" + num(a.x) + "," + num(a.y) + ")>(" + num(e.x) + "," + num(e.y) + ")";
    if (const auto *arc = std::get_if<geo::Arc>(&p))
        text += "r" + num(arc->radius) + " " + num(geo::arcSweep(*arc) / kDegree) + "deg";
    return text;
}

inline std::string Text(const std::vector<geo::Piece> &run) {
    std::string text;
    for (const auto &p : run)
        text += (text.empty() ? "" : " ") + Text(p);
    return text;
}

// The distance from p to the nearest piece of a run.
inline double Nearest(const std::vector<geo::Piece> &run, geo::Point3 p) {
    double d = INFINITY;
    for (const auto &piece : run)
        d = std::min(d, geo::project(piece, p).distance);
    return d;
}

// The distance from p to a piece's line or circle.
inline double ToCarrier(const geo::Piece &piece, geo::Point3 p) {
    if (const auto *arc = std::get_if<geo::Arc>(&piece))
        return std::abs(geo::distance(p, arc->centre) - arc->radius);
    const geo::Point3 a = geo::startPoint(piece), e = geo::endPoint(piece);
    const double l = geo::distance(a, e);
    return std::abs((e.x - a.x) * (p.y - a.y) - (e.y - a.y) * (p.x - a.x)) / l;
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

inline Xyz Placed(Xyz p, const Placement &at) {
    const double c = std::cos(at.degrees * kDegree), s = std::sin(at.degrees * kDegree);
    const double x = at.mirror ? -p.x : p.x;
    return {x * c - p.y * s + at.dx, x * s + p.y * c + at.dy, p.z};
}

// The same chain run the other way round: the stretch's start corner becomes its end corner.
template <class Run> Run ReversedRun(Run r) {
    std::reverse(r.chain.begin(), r.chain.end());
    for (auto &e : r.chain) {
        std::swap(e.start, e.end);
        e.normal.z = -e.normal.z;
    }
    const auto n = static_cast<int32_t>(r.chain.size());
    const int32_t first = r.first;
    r.first = n + 1 - r.last;
    r.last = n + 1 - first;
    r.right = !r.right;
    return r;
}

inline Offsetting Placed(Offsetting r, const Placement &at) {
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

inline void OffsetCrossings::expectRefused(const Offsetting &c) {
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

inline bool Matches(const geo::Piece &p, const Element &e) {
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
inline std::size_t Find(const std::vector<geo::Piece> &run, const std::vector<Element> &elements) {
    for (std::size_t at = 0; at + elements.size() <= run.size(); ++at) {
        bool all = true;
        for (std::size_t k = 0; all && k < elements.size(); ++k)
            all = Matches(run[at + k], elements[k]);
        if (all)
            return at;
    }
    return run.size();
}

inline bool Holds(const std::vector<geo::Piece> &run, const std::vector<Element> &elements) {
    return Find(run, elements) < run.size();
}

inline void OffsetCrossings::expectWritten(const Offsetting &r,
                                           const std::vector<Element> &elements) {
    for (const Placement &at : kPlacements) {
        SCOPED_TRACE(at.name);
        TearDown();
        SetUp();
        run(Placed(r, at));
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_TRUE(form->btn_End.Enabled());
        std::vector<Element> expected = elements;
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

struct Sound {
    Offsetting run;
    std::vector<Element> written; // consecutive elements of what is written
    bool closed = false;          // what is written closes on itself
};

} // namespace offset_test::crossings
