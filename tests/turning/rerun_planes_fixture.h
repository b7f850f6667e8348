#pragma once
// A lathe document with several parts and the axis-facing planes as the user drew them, run on
// again and again: each centre hole is judged by where it is drilled against its part as the
// part now lies.
#include "tests/turning/whole_run_fixture.h"

#include "host_sim/document_data.h"
#include "korven/constants.h"
#include "korven/simulation_parts.h"
#include "turning/turning.h"

#include <cmath>
#include <string>
#include <vector>

namespace turntest {

using hostsim::Xyz;

struct Plane {
    std::string name;
    Xyz w;
};

// The axis-facing planes a lathe document is given, as the user may have drawn them.
const Plane kYzx{"YZX", {1, 0, 0}};
const Plane kFront{"Front Face", {-1, 0, 0}};

class RerunPlanes : public WholeRunTest {
protected:
    std::shared_ptr<AnyMessage> person;

    // A lathe with spindle 1 in the orientation and these planes; nothing drawn yet.
    void lay(int16_t orientation, const std::vector<Plane> &planes,
             const std::string &machineName = "Lathe 200") {
        layLathe(orientation);
        b.data.workPlanes.clear();
        b.data.latheSetup.stock.machineName = machineName;
        for (const Plane &p : planes) {
            // Any frame with that normal: the hole's drilling reads the normal alone.
            const double n = std::hypot(p.w.y, p.w.z);
            const Xyz u = n > 0.5 ? Xyz{1, 0, 0} : Xyz{-p.w.y, p.w.x, 0};
            b.data.addWorkPlane(p.name, u, {0, 0, 1}, p.w);
        }
    }
    // A tube drawn from X left to right, bored to radius 10, radius 20.
    int32_t tube(const std::string &name, double left, double right) {
        return b.chain(
            name, hostsim::polygon({{left, 10, 0}, {left, 20, 0}, {right, 20, 0}, {right, 10, 0}}));
    }
    // A shaft reaching the axis, which gets no centre hole.
    int32_t shaft(const std::string &name, double left, double right) {
        return b.chain(name, hostsim::polygon({{left, 0, 0},
                                               {left, 15, 0},
                                               {(left + right) / 2, 15, 0},
                                               {(left + right) / 2, 25, 0},
                                               {right, 25, 0},
                                               {right, 0, 0}}));
    }
    void setOrientation(int16_t orientation) {
        doc->data().latheSetup.wcs.spindles[0] = orientation;
    }
    // Runs the command on the pick; the messages it showed.
    std::vector<std::string> run(int32_t pick) {
        person = answerAnything();
        ui->expectPick(pick);
        olvek::TurningFeatureCommand();
        return person->shown;
    }

    struct Extent {
        double zmin = 0, zmax = 0, rmin = 0;
    };
    Extent extentOf(int32_t key) {
        const hostsim::GraphicData *g = doc->data().findGraphic(key);
        Extent e{1e300, -1e300, 1e300};
        for (const auto &el : g->chain) {
            // The tests' only arcs are whole circles.
            const double r =
                el.arc ? std::hypot(el.start.x - el.center.x, el.start.y - el.center.y) : 0;
            if (el.arc) {
                e.zmin = std::min(e.zmin, el.center.x - r);
                e.zmax = std::max(e.zmax, el.center.x + r);
                e.rmin = std::min(e.rmin, el.center.y - r);
            }
            for (const Xyz &p : {el.start, el.end}) {
                e.zmin = std::min(e.zmin, p.x);
                e.zmax = std::max(e.zmax, p.x);
                e.rmin = std::min(e.rmin, p.y);
            }
        }
        return e;
    }
    static bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

    // Every centre hole in the document is drilled from an end of one of the parts through it:
    // the stretch from its point against its plane's normal, as deep as it is, is the part's
    // whole length, and it is as wide as the part's bore. The holes' count is returned.
    int judgeHoles(const std::vector<int32_t> &parts) {
        int holes = 0;
        for (const auto &g : doc->data().graphics) {
            if (g.type != korven::krvGraphicTypePtopFeature || g.name != "Center Hole")
                continue;
            ++holes;
            SCOPED_TRACE("hole " + std::to_string(g.key));
            const hostsim::WorkPlaneData *plane = doc->data().findWorkPlane(g.wcs.workPlane);
            if (!plane || g.points.size() != 1 || std::abs(plane->w.x) < 0.5) {
                ADD_FAILURE() << "no plane along the axis, or not one point";
                continue;
            }
            const double from = g.points[0].x;
            const double to = from - (plane->w.x > 0 ? 1 : -1) * g.depth;
            bool drilled = false;
            for (int32_t part : parts) {
                const Extent e = extentOf(part);
                drilled =
                    drilled || (near(std::min(from, to), e.zmin) &&
                                near(std::max(from, to), e.zmax) && near(g.diameter, 2 * e.rmin));
            }
            EXPECT_TRUE(drilled) << "from X " << from << " to " << to << " on \"" << plane->name
                                 << "\"";
        }
        return holes;
    }
    std::string planeOfHoleAt(double x) {
        for (const auto &g : doc->data().graphics)
            if (g.type == korven::krvGraphicTypePtopFeature && g.points.size() == 1 &&
                near(g.points[0].x, x))
                if (const auto *plane = doc->data().findWorkPlane(g.wcs.workPlane))
                    return plane->name;
        return "";
    }
    static bool saidFailed(const std::vector<std::string> &shown) {
        for (const auto &s : shown)
            if (s.rfind("Turning feature recognition failed: ", 0) == 0)
                return true;
        return false;
    }
};

} // namespace turntest
