// The turning silhouette of solids the kernel reads inside out, or in part so, of outlines that lie
// on the bound of the solid, and of kernel steps that fail or give nothing, judged against the
// outline each simple solid has: at each position along the axis, from the nearest to the farthest
// radius its material reaches at some angle.
// Before the kernel's headers, whose Handle macro would take ISolidEntity.Handle.
#include "host_sim/solid_shape.h"

#include "host_sim/doc_geometry.h"
#include "host_sim/solid_model.h"

#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using hostsim::ChainElement;
using hostsim::Json;
using hostsim::SolidData;
using hostsim::Xyz;

namespace {

using Corners = std::vector<std::pair<double, double>>;
using Chains = std::vector<std::vector<ChainElement>>;

// Builds simple solids from JSON text (cylinders, boxes, cuts and fuses), or from kernel shapes
// turned inside out wholly, face by face, or gathered into a compound. It traces each one's
// turning silhouette about an axis and reduces every chain to its sorted corners, as distance
// along the axis and distance from it. The result is then compared, within a tolerance, with the
// bands the simple solid should give. The failure test sets a kernel-step filter with
// hostsim::failKernelSteps before a solid is measured and traced, and clears it straight after, so
// no other trace runs with a step failing.
SolidData solid(const std::string &json) {
    int32_t keys = 0;
    return hostsim::solidFromJson(Json::parse(json), "solid", keys, {});
}

// Only the shape is set and measured; every other field of SolidData keeps its default.
SolidData ofShape(const TopoDS_Shape &shape) {
    SolidData s;
    s.shape = hostsim::measuredShape(shape);
    return s;
}

// The same solid, measured afresh (nothing traced of it yet).
SolidData fresh(const SolidData &s) {
    // Tests trace fresh(whole) rather than whole, so each reference outline comes from a SolidData
    // of its own.
    return ofShape(s.shape->shape);
}

// Reversed() turns the orientation of the whole shape, so every face faces into the material while
// the geometry stays the same.
SolidData insideOut(const SolidData &s) {
    return ofShape(s.shape->shape.Reversed());
}

// The solid rebuilt with the faces at the given positions facing into its material.
SolidData someFacesReversed(const SolidData &s, const std::vector<int> &which) {
    // Faces are numbered in TopExp_Explorer order. Indices in `which` that no face reaches are
    // ignored.
    BRep_Builder b;
    TopoDS_Shell shell;
    // Every face goes into this one shell, whatever shell it came from. A tube's faces therefore
    // end up in a single shell too.
    b.MakeShell(shell);
    int n = 0;
    // n advances with Next(), so it always matches the position of x.Current() in the explorer's
    // order.
    for (TopExp_Explorer x(s.shape->shape, TopAbs_FACE); x.More(); x.Next(), ++n) {
        const bool flip = std::find(which.begin(), which.end(), n) != which.end();
        b.Add(shell, flip ? x.Current().Reversed() : x.Current());
    }
    TopoDS_Solid out;
    b.MakeSolid(out);
    b.Add(out, shell);
    return ofShape(out);
}

SolidData compoundOf(const std::vector<TopoDS_Shape> &shapes) {
    // A compound keeps each member's own orientation, so a normal solid and an inside-out one can
    // sit side by side.
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    for (const auto &s : shapes)
        b.Add(c, s);
    return ofShape(c);
}

std::string cylinder(Xyz base, Xyz axis, double radius, double height) {
    // %.17g prints each double with enough digits to parse back to the same value. The height is
    // measured along `axis` from `base`.
    char text[300];
    std::snprintf(text, sizeof text,
                  R"({"cylinder": {"base": [%.17g, %.17g, %.17g], "axis": [%.17g, %.17g, %.17g],
                     "radius": %.17g, "height": %.17g}})",
                  base.x, base.y, base.z, axis.x, axis.y, axis.z, radius, height);
    return text;
}

std::string box(Xyz lo, Xyz hi) {
    // An axis-aligned box between the min and max corners.
    char text[200];
    std::snprintf(text, sizeof text,
                  R"({"box": {"min": [%.17g, %.17g, %.17g], "max": [%.17g, %.17g, %.17g]}})", lo.x,
                  lo.y, lo.z, hi.x, hi.y, hi.z);
    return text;
}

std::string cut(const std::string &a, const std::string &b) {
    // The material of a with b taken away.
    return R"({"cut": [)" + a + ", " + b + "]}";
}

std::string fuse(const std::vector<std::string> &parts) {
    // The parts are joined with commas. An empty list gives an empty fuse.
    std::string out = R"({"fuse": [)";
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? ", " : "") + parts[i];
    return out + "]}";
}

// A place and a direction for the turning axis.
struct Axis {
    // origin and along place the turning axis. side is the direction passed to turningSilhouette
    // with it.
    Xyz origin, along, side;
};
// The X axis through the origin, with +Y as its side.
const Axis kX{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// Each chain's corners as (distance along the axis, distance from it), sorted.
std::vector<Corners> cornersOf(const Chains &chains, const Axis &a) {
    // Only each element's start point is used, so an arc adds just its start. Sorting the corners
    // within each chain, and then the chains, makes the result independent of where and in what
    // order tracing began. For example, the point (10, 3, 4) on kX gives (10, 5).
    std::vector<Corners> out;
    for (const auto &chain : chains) {
        Corners c;
        for (const auto &e : chain) {
            const Xyz d = e.start - a.origin;
            const double x = hostsim::dot(d, a.along);
            const Xyz across = d - a.along * x;
            c.emplace_back(x, std::sqrt(hostsim::dot(across, across)));
        }
        std::sort(c.begin(), c.end());
        out.push_back(c);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string text(const std::vector<Corners> &cs) {
    // Chains print in brackets, one (x, r) pair per corner. With no chains at all it prints
    // "nothing".
    std::string out;
    for (const auto &c : cs) {
        out += "[";
        for (const auto &[x, r] : c)
            out += " (" + std::to_string(x) + ", " + std::to_string(r) + ")";
        out += " ]";
    }
    return out.empty() ? "nothing" : out;
}

// Both sides must hold the same number of chains, and each chain the same number of corners. The
// corners are paired by index, so both must already be sorted as cornersOf leaves them.
bool same(const std::vector<Corners> &a, const std::vector<Corners> &b, double tolerance) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (std::size_t k = 0; k < a[i].size(); ++k)
            if (std::abs(a[i][k].first - b[i][k].first) > tolerance ||
                std::abs(a[i][k].second - b[i][k].second) > tolerance)
                return false;
    }
    return true;
}

// The outline of a solid turned about the axis from x0 to x1 between radii r0 and r1.
Corners band(double x0, double x1, double r0, double r1) {
    // For example, band(0, 60, 8, 20) sorts to (0, 8), (0, 20), (60, 8), (60, 20). With r0 = 0 two
    // of the corners lie on the axis.
    Corners c{{x0, r0}, {x0, r1}, {x1, r0}, {x1, r1}};
    std::sort(c.begin(), c.end());
    return c;
}

std::vector<Corners> silhouetteCorners(const SolidData &s, const Axis &a) {
    // This traces the silhouette of s as given. Callers pass fresh() or insideOut() when they need
    // a separately measured solid.
    return cornersOf(hostsim::turningSilhouette(s, a.origin, a.along, a.side).chains, a);
}

struct Case {
    const char *name;
    SolidData solid;
    Axis axis;
    std::vector<Corners> outline;
};

// A box with half side 12 has its edges 12 sqrt 2 (about 16.97) from the X axis.
const double kSquareCorner = 12 * std::sqrt(2.0);
// The box spans y 10 to 20 and z -5 to 5. Its farthest edge lies at hypot(20, 5) from the axis,
// and its nearest point is y = 10, z = 0, at radius 10.
const double kBesideReach = std::hypot(20.0, 5.0);

std::vector<Case> boundCases() {
    // Solids 1e5 away from the origin. The expected bands are measured from the axis origin, so
    // they match the bands near the origin.
    const Xyz far{1e5, -1e5, 1e5};
    const Xyz slant = hostsim::unit({1, 2, 2});
    const Axis farX{far, {1, 0, 0}, {0, 1, 0}};
    // unit(1, 2, 2) and unit(2, -2, 1) have the dot product (2 - 4 + 2) / 9 = 0, so side is square
    // to the slanted axis.
    const Axis farSlant{far, slant, hostsim::unit({2, -2, 1})};
    return {
        {"a square bar, its corners on the bound's corner radius",
         solid(box({0, -12, -12}, {60, 12, 12})),
         kX,
         {band(0, 60, 0, kSquareCorner)}},
        {"a thin disc",
         solid(cylinder({0, 0, 0}, {1, 0, 0}, 50, 0.01)),
         kX,
         {band(0, 0.01, 0, 50)}},
        {"a long thin shaft",
         solid(cylinder({-1000, 0, 0}, {1, 0, 0}, 0.5, 2000)),
         kX,
         {band(-1000, 1000, 0, 0.5)}},
        {"a bar far from the origin",
         solid(cylinder(far, {1, 0, 0}, 20, 60)),
         farX,
         {band(0, 60, 0, 20)}},
        {"a tube far from the origin on a slanted axis",
         solid(cut(cylinder(far, slant, 20, 60), cylinder(far - slant, slant, 8, 62))),
         farSlant,
         {band(0, 60, 8, 20)}},
        {"a bar beside the axis",
         solid(box({0, 10, -5}, {60, 20, 5})),
         kX,
         {band(0, 60, 10, kBesideReach)}},
        {"a tube",
         solid(cut(cylinder({0, 0, 0}, {1, 0, 0}, 20, 60), cylinder({-1, 0, 0}, {1, 0, 0}, 8, 62))),
         kX,
         {band(0, 60, 8, 20)}},
        {"a thin ring",
         solid(
             cut(cylinder({0, 0, 0}, {1, 0, 0}, 20, 2), cylinder({-1, 0, 0}, {1, 0, 0}, 19.9, 4))),
         kX,
         {band(0, 2, 19.9, 20)}},
    };
}

// An outline that lies on the solid's bound, wherever the solid lies, is its outline.
TEST(TurnedOutlineRighted, OutlinesOnTheBoundAreTraced) {
    // The silhouette is traced a second time only to print the message when the check fails.
    for (const Case &c : boundCases())
        EXPECT_TRUE(same(silhouetteCorners(c.solid, c.axis), c.outline, 1e-6))
            << c.name << ": " << text(silhouetteCorners(c.solid, c.axis)) << " instead of "
            << text(c.outline);
}

// Inside out, each is the same part.
TEST(TurnedOutlineRighted, InsideOutSolidsShowThePartTheyBound) {
    for (const Case &c : boundCases()) {
        // Turned inside out, the solid must give the same corners as the expected outline.
        const SolidData turned = insideOut(c.solid);
        EXPECT_TRUE(same(silhouetteCorners(turned, c.axis), c.outline, 1e-6))
            << c.name << " inside out: " << text(silhouetteCorners(turned, c.axis))
            << " instead of " << text(c.outline);
        // The half section inside out is judged against the half section of the same solid
        // measured afresh, not against the outline.
        EXPECT_TRUE(same(cornersOf(hostsim::halfSection(insideOut(c.solid), c.axis.origin,
                                                        c.axis.along, c.axis.side),
                                   c.axis),
                         cornersOf(hostsim::halfSection(fresh(c.solid), c.axis.origin, c.axis.along,
                                                        c.axis.side),
                                   c.axis),
                         1e-6))
            << c.name << ": the half section inside out";
    }
}

// A bar and an inside-out bar apart along the axis: two pieces, each its own.
TEST(TurnedOutlineRighted, CompoundOfANormalAndAnInsideOutSolid) {
    const SolidData left = solid(cylinder({0, 0, 0}, {1, 0, 0}, 10, 30));
    const SolidData right = solid(cylinder({50, 0, 0}, {1, 0, 0}, 15, 30));
    // same() pairs the chains in order, so the expected list is sorted the way cornersOf sorts.
    std::vector<Corners> outline{band(0, 30, 0, 10), band(50, 80, 0, 15)};
    std::sort(outline.begin(), outline.end());
    for (const bool leftOut : {false, true}) {
        // In each pass exactly one of the two bars is inside out: the left one in the second pass,
        // the right one in the first.
        const SolidData both =
            compoundOf({leftOut ? left.shape->shape.Reversed() : left.shape->shape,
                        leftOut ? right.shape->shape : right.shape->shape.Reversed()});
        EXPECT_TRUE(same(silhouetteCorners(both, kX), outline, 1e-6))
            << (leftOut ? "left" : "right") << " inside out: " << text(silhouetteCorners(both, kX));
    }
}

// A solid whose faces face partly into and partly out of its material still bounds the part: its
// outline is the part's.
TEST(TurnedOutlineRighted, SomeFacesReversedGiveThePart) {
    const std::pair<const char *, std::string> parts[] = {
        {"a square bar", box({0, -12, -12}, {60, 12, 12})},
        {"a tube",
         cut(cylinder({0, 0, 0}, {1, 0, 0}, 20, 60), cylinder({-1, 0, 0}, {1, 0, 0}, 8, 62))},
        {"a bar beside the axis", box({0, 10, -5}, {60, 20, 5})},
    };
    for (const auto &[name, json] : parts) {
        const SolidData whole = solid(json);
        const auto outline = silhouetteCorners(fresh(whole), kX);
        const auto section =
            cornersOf(hostsim::halfSection(fresh(whole), kX.origin, kX.along, kX.side), kX);
        // Faces are counted on the original solid. The same count and order index the faces that
        // someFacesReversed turns.
        int faces = 0;
        for (TopExp_Explorer x(whole.shape->shape, TopAbs_FACE); x.More(); x.Next())
            ++faces;
        for (int f = 0; f < faces; ++f)
            for (const bool allBut : {false, true}) {
                std::vector<int> which;
                // With allBut false only face f is turned. With allBut true every face except f
                // is.
                for (int g = 0; g < faces; ++g)
                    if ((g == f) != allBut)
                        which.push_back(g);
                const SolidData broken = someFacesReversed(whole, which);
                const auto got = silhouetteCorners(broken, kX);
                EXPECT_TRUE(same(got, outline, 1e-6))
                    << name << (allBut ? ", all faces but " : ", face ") << f
                    << " reversed: " << text(got) << " instead of " << text(outline);
                const auto cut =
                    cornersOf(hostsim::halfSection(broken, kX.origin, kX.along, kX.side), kX);
                // The half section may come out empty, but when it does not it must be the part's
                // own.
                EXPECT_TRUE(cut.empty() || same(cut, section, 1e-6))
                    << name << (allBut ? ", all faces but " : ", face ") << f
                    << " reversed, its half section: " << text(cut) << " instead of "
                    << text(section);
            }
    }
}

// A shaft stepped down from diameter 40 to 24 over X 0 to 300, ending in a square bar of side 16
// from 300 to 320: most of its faces lie away from the square.
std::string steppedSquareEnd() {
    // The radii step down 20, 18, 16, 14 and 12, each step 50 long except the last, which is 100
    // long and ends at 300. The square's edges lie 8 sqrt 2 (about 11.31) from the axis, below the
    // last radius of 12.
    return fuse({cylinder({0, 0, 0}, {1, 0, 0}, 20, 50), cylinder({50, 0, 0}, {1, 0, 0}, 18, 50),
                 cylinder({100, 0, 0}, {1, 0, 0}, 16, 50), cylinder({150, 0, 0}, {1, 0, 0}, 14, 50),
                 cylinder({200, 0, 0}, {1, 0, 0}, 12, 100), box({300, -8, -8}, {320, 8, 8})});
}

// Every kernel step of the silhouette, failing or done with nothing, gives the outline traced
// without the failure or none; never another.
TEST(TurnedOutlineRighted, KernelStepsFailingGiveTheOutlineOrNothing) {
    const std::string bar = cylinder({0, 0, 0}, {1, 0, 0}, 20, 100);
    const std::vector<std::pair<const char *, std::string>> parts = {
        {"crossing holes along Y and Z", cut(cut(bar, cylinder({50, -30, 0}, {0, 1, 0}, 12, 60)),
                                             cylinder({50, 0, -30}, {0, 0, 1}, 12, 60))},
        {"a hole along Y", cut(bar, cylinder({50, -30, 0}, {0, 1, 0}, 3, 60))},
        {"a keyway on +Y", cut(bar, box({40, 16, -3}, {60, 21, 3}))},
        {"a stepped shaft with a hole at its thin end",
         cut(fuse({cylinder({0, 0, 0}, {1, 0, 0}, 20, 100),
                   cylinder({100, 0, 0}, {1, 0, 0}, 15, 100),
                   cylinder({200, 0, 0}, {1, 0, 0}, 10, 100)}),
             cylinder({250, 0, -30}, {0, 0, 1}, 2, 60))},
        {"a bar beside the axis", box({0, 10, -5}, {60, 20, 5})},
        {"a square bar", box({0, -12, -12}, {60, 12, 12})},
        {"a square bar with a hole along Y",
         cut(box({0, -12, -12}, {60, 12, 12}), cylinder({30, -30, 0}, {0, 1, 0}, 3, 60))},
        {"a stepped shaft with a square end", steppedSquareEnd()},
        {"a tube", cut(bar, cylinder({-1, 0, 0}, {1, 0, 0}, 8, 102))},
        {"a thin ring",
         cut(cylinder({0, 0, 0}, {1, 0, 0}, 20, 2), cylinder({-1, 0, 0}, {1, 0, 0}, 19.9, 4))},
    };
    const char *steps[] = {
        "half section",          "stretches cut out",    "section across the axis",
        "union of the sections", "union above the axis", "outline"};
    for (const auto &[name, json] : parts) {
        const SolidData whole = solid(json);
        const auto outline = silhouetteCorners(fresh(whole), kX);
        // A part whose trace gives no chains would make the got.empty() branch below pass
        // trivially.
        EXPECT_FALSE(outline.empty()) << name;
        for (const bool inverted : {false, true})
            for (const char *step : steps)
                for (const std::string &failure :
                     {std::string(step), std::string(step) + ", giving nothing"}) {
                    // The filter must be in place before the solid is measured and traced. It is
                    // cleared before any check, so a failing expectation never leaves it set.
                    hostsim::failKernelSteps([&](const std::string &s) { return s == failure; });
                    const SolidData s = inverted ? insideOut(whole) : fresh(whole);
                    const auto got = silhouetteCorners(s, kX);
                    hostsim::failKernelSteps({});
                    // Any failing step may drop the outline entirely, but may never change it.
                    EXPECT_TRUE(got.empty() || same(got, outline, 1e-6))
                        << name << (inverted ? " inside out" : "") << ", " << failure << ": "
                        << text(got) << " instead of " << text(outline);
                    // Its square end is traced through every step, none of which may be left out.
                    if (std::string(name) == "a stepped shaft with a square end") {
                        // For this part every listed step, failing or giving nothing, must leave
                        // no outline at all.
                        EXPECT_TRUE(got.empty()) << name << ", " << failure << ": " << text(got);
                    }
                }
    }
}

// The outlines the failure table judges against are the parts' own.
TEST(TurnedOutlineRighted, CrossFeaturedPartsShowTheTurnedOutline) {
    const std::string bar = cylinder({0, 0, 0}, {1, 0, 0}, 20, 100);
    const std::pair<const char *, std::string> parts[] = {
        {"crossing holes along Y and Z", cut(cut(bar, cylinder({50, -30, 0}, {0, 1, 0}, 12, 60)),
                                             cylinder({50, 0, -30}, {0, 0, 1}, 12, 60))},
        {"a keyway on +Y", cut(bar, box({40, 16, -3}, {60, 21, 3}))},
        {"a stepped shaft with a square end", steppedSquareEnd()},
    };
    // The square of side 16 reaches 8 sqrt 2 from the axis.
    const double corner = 8 * std::sqrt(2.0);
    // The outlines follow the order of parts. The stepped shaft's outline drops at x = 300 from
    // radius 12 to the square's edge at 8 sqrt 2, then ends at 320.
    const std::vector<Corners> outlines[] = {
        {band(0, 100, 0, 20)},
        {band(0, 100, 0, 20)},
        {{{0, 0},
          {0, 20},
          {50, 18},
          {50, 20},
          {100, 16},
          {100, 18},
          {150, 14},
          {150, 16},
          {200, 12},
          {200, 14},
          {300, corner},
          {300, 12},
          {320, 0},
          {320, corner}}},
    };
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        const auto &[name, json] = parts[i];
        const SolidData s = solid(json);
        // Each part, read normally and then inside out, must give its listed outline.
        EXPECT_TRUE(same(silhouetteCorners(s, kX), outlines[i], 1e-6))
            << name << ": " << text(silhouetteCorners(s, kX));
        EXPECT_TRUE(same(silhouetteCorners(insideOut(s), kX), outlines[i], 1e-6))
            << name << " inside out: " << text(silhouetteCorners(insideOut(s), kX));
    }
}

} // namespace
