// Whether points lie on a tube's turned faces (its outside, its bore, its ends) where cross holes
// cut them, judged by the holes themselves: a point on the outside or in the bore lies on the
// face unless a hole takes it away.
#include "host_sim/solid_shape.h"
#include "host_sim/turned_face_points.h"

#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kOutside = 20, kBore = 12, kLength = 100;

// A radial hole from the outside into the bore, stopping short of the axis: where along the
// axis, its direction's angle about it (radians from +Y), its radius.
struct Hole {
    double x, angle, radius;
};

TopoDS_Shape tube(const std::vector<Hole> &holes) {
    const gp_Ax2 along(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0));
    TopTools_ListOfShape args, tools;
    args.Append(BRepPrimAPI_MakeCylinder(along, kOutside, kLength).Shape());
    tools.Append(
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-1, 0, 0), gp_Dir(1, 0, 0)), kBore, kLength + 2)
            .Shape());
    for (const Hole &h : holes) {
        const gp_Dir d(0, std::cos(h.angle), std::sin(h.angle));
        const gp_Pnt from(h.x, kBore / 2 * d.Y(), kBore / 2 * d.Z());
        tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(from, d), h.radius, 2 * kOutside).Shape());
    }
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(args);
    cut.SetTools(tools);
    cut.Build();
    EXPECT_TRUE(cut.IsDone());
    return cut.Shape();
}

// How far the point lies from the hole's wall, inside it when negative. The points asked lie
// beyond the bore, where the hole runs.
double fromWall(const gp_Pnt &p, const Hole &h) {
    const gp_Vec d(0, std::cos(h.angle), std::sin(h.angle));
    const gp_Vec v(gp_Pnt(h.x, 0, 0), p);
    return v.Dot(d) <= 0 ? 1e9 : v.Crossed(d).Magnitude() - h.radius;
}

// Rings of holes, some leaving narrow gaps between them, and points at random on the outside,
// in the bore, on the ends and between: asked twice, in another order the second time, each
// gets the answer the holes give.
TEST(TurnedFacePoints, PointsOnTheTurnedFacesAreThoseNoHoleTakes) {
    std::mt19937 random(8801);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int run = 0; run < 3; ++run) {
        std::vector<Hole> holes;
        for (int ring = 0; ring < 2; ++ring) {
            const int k = 3 + static_cast<int>(unit(random) * 4);
            const double x = 25 + 50 * ring + (unit(random) - 0.5) * 6, turn = unit(random) * M_PI;
            // Neighbours overlap in the bore and at the outside leave from no gap to a tenth of
            // their spacing.
            const double radius = kOutside * std::sin(M_PI / k * (0.9 + 0.12 * unit(random)));
            for (int j = 0; j < k; ++j)
                holes.push_back({x + (unit(random) - 0.5) * 2, turn + 2 * M_PI * j / k,
                                 radius * (1 - 0.03 * unit(random))});
        }
        const TopoDS_Shape shape = tube(holes);
        const auto measured = hostsim::measuredShape(shape);
        ASSERT_TRUE(measured);
        hostsim::turning::TurnedFacePoints points(*measured,
                                                  gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
        struct Asked {
            gp_Pnt p;
            bool expected;
        };
        std::vector<Asked> asked;
        int on = 0, off = 0;
        while (asked.size() < 400) {
            const double x = unit(random) * kLength, a = unit(random) * 2 * M_PI;
            const int where = static_cast<int>(unit(random) * 4);
            gp_Pnt p;
            bool expected = true;
            if (where < 2) {
                const double r = where == 0 ? kOutside : kBore;
                p = gp_Pnt(x, r * std::cos(a), r * std::sin(a));
            } else if (where == 2) {
                // An end face, between the bore and the outside.
                const double r = kBore + unit(random) * (kOutside - kBore);
                p = gp_Pnt(unit(random) < 0.5 ? 0 : kLength, r * std::cos(a), r * std::sin(a));
            } else {
                // Inside the material or in the bore's space: on no face.
                const double r = unit(random) < 0.5 ? (kBore + kOutside) / 2 : kBore / 2;
                p = gp_Pnt(x, r * std::cos(a), r * std::sin(a));
                expected = false;
            }
            bool nearRim = false;
            for (const Hole &h : holes) {
                const double d = fromWall(p, h);
                nearRim = nearRim || std::abs(d) < 1e-2;
                if (d < 0)
                    expected = false;
            }
            if (nearRim)
                continue;
            asked.push_back({p, expected});
            (expected ? on : off)++;
        }
        EXPECT_GT(on, 100) << "run " << run;
        EXPECT_GT(off, 100) << "run " << run;
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t i = 0; i < asked.size(); ++i) {
                const Asked &a = asked[pass == 0 ? i : asked.size() - 1 - i];
                EXPECT_EQ(points.onTurnedFace(a.p), a.expected)
                    << "run " << run << " pass " << pass << " at (" << a.p.X() << ", " << a.p.Y()
                    << ", " << a.p.Z() << ")";
            }
    }
}

} // namespace
