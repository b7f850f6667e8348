// Runs of command 19 again and beside one another: where the centre hole's plane faces on every
// spindle, machine and set of planes, what an earlier run's holes, solid profiles and forging
// outlines become when another part or solid lies near.
#include "tests/turning/whole_run_fixture.h"

#include "host_sim/document.h"
#include "korven/features.h"
#include "korven/simulation_parts.h"
#include "korven/solids.h"
#include "korven/work_planes.h"
#include "turning/mod_tf_lathe_turning_profile.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace turntest {
namespace {

using hostsim::Xyz;

constexpr double kAlong = 1e-9;

// A set of work planes the document holds, each with its normal.
struct Plane {
    const char *name;
    Xyz w;
};
Xyz tilted(Xyz w, double angle) { // about Z
    return {w.x * std::cos(angle) - w.y * std::sin(angle),
            w.x * std::sin(angle) + w.y * std::cos(angle), w.z};
}

struct HoleCase {
    const char *label;
    int16_t orientation;
    const char *machine;
    std::vector<Plane> planes;
    double shift; // where the tube is drawn along the axis
};

std::ostream &operator<<(std::ostream &out, const HoleCase &c) {
    return out << c.label;
}

class EarlierRunBeside : public WholeRunTest {
protected:
    void addPlane(const Plane &p) {
        // u and v across w, so that the plane is a plane whatever way w points.
        const Xyz u = std::abs(p.w.z) > 0.9 ? Xyz{1, 0, 0} : Xyz{-p.w.y, p.w.x, 0};
        const Xyz v{p.w.y * u.z - p.w.z * u.y, p.w.z * u.x - p.w.x * u.z,
                    p.w.x * u.y - p.w.y * u.x};
        b.data.addWorkPlane(p.name, u, v, p.w);
    }
    // The lathe with only these planes and a tube from X shift-80 to shift, bored to Ø20.
    int32_t openTube(const HoleCase &c) {
        layLathe(c.orientation);
        b.data.workPlanes.clear();
        b.data.latheSetup.stock.machineName = c.machine;
        for (const Plane &p : c.planes)
            addPlane(p);
        const double s = c.shift;
        const int32_t tube = b.chain(
            "Tube", hostsim::polygon({{s - 80, 10, 0}, {s - 80, 20, 0}, {s, 20, 0}, {s, 10, 0}}));
        open();
        return tube;
    }
    // The run's centre holes.
    std::vector<korven::Ref<korven::IPtopFeature>> holes() {
        std::vector<korven::Ref<korven::IPtopFeature>> out;
        auto all = host->ActiveDocument()->PtopFeatures();
        for (int32_t i = 1; i <= all->Count(); ++i)
            out.push_back(all->Item(korven::Variant(i)));
        return out;
    }
    std::pair<double, double> stretchOf(int32_t chain) {
        auto g = geometryOf(chain);
        double lo = 1e300, hi = -1e300;
        for (int32_t i = 1; i <= g->Count(); ++i) {
            const double x = g->Item(i)->Curve()->ExtremityPoint(1)->X();
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        return {lo, hi};
    }
    // The hole lies at an end of the part as it now lies and its plane faces out of the part
    // there along the axis, so that it is drilled into the part.
    void expectDrilledInto(const korven::Ref<korven::IPtopFeature> &hole, int32_t part,
                           double bore = 20) {
        const auto [lo, hi] = stretchOf(part);
        const double x = hole->Item(1)->X();
        auto plane = hole->WorkPlane();
        const bool right = std::abs(x - hi) < 1e-6, left = std::abs(x - lo) < 1e-6;
        EXPECT_TRUE(right || left) << "hole at X " << x << ", part " << lo << ".." << hi;
        EXPECT_NEAR(std::abs(plane->Wx()), 1, 1e-6) << plane->Name();
        EXPECT_GT(plane->Wx() * (right ? 1 : -1), 0) << plane->Name() << " at X " << x;
        EXPECT_NEAR(hole->Depth(), 80, 1e-9);
        EXPECT_NEAR(hole->Diameter(), bore, 1e-9);
    }
    bool saidItFailed(const AnyMessage &person) { return person.saidItFailed(); }
};

// The way a plane must face to drill the hole into its part: +X on an upright spindle (the hole
// at the right end), -X on a reversed one (the part turned round).
double wayWanted(int16_t orientation) {
    return orientation >= 2 ? -1 : 1;
}
bool facesWay(const Plane &p, double way) {
    return std::abs(p.w.x - way) <= 1e-6 && std::abs(p.w.y) <= 1e-6 && std::abs(p.w.z) <= 1e-6;
}

class CentreHolePlanes : public EarlierRunBeside, public ::testing::WithParamInterface<HoleCase> {};

// Whatever the spindle, the machine and the planes' names and ways, the hole goes on a plane
// that drills it into the part, or the run says so and leaves the document as it was, without
// an undo step; a run that went through is taken back by one undo.
TEST_P(CentreHolePlanes, DrilledIntoThePartOrRefusedWithNothingChanged) {
    const HoleCase &c = GetParam();
    auto person = answerAnything();
    const int32_t tube = openTube(c);
    const auto before = doc->data();
    const std::size_t steps = doc->undoSteps();
    ui->expectPick(tube);
    olvek::TurningFeatureCommand();
    bool any = false;
    for (const Plane &p : c.planes)
        any = any || facesWay(p, wayWanted(c.orientation));
    if (!any) {
        ASSERT_TRUE(saidItFailed(*person));
        // The plane of the spindle's name: missing, or there and facing another way.
        const std::string wanted = c.orientation >= 2 ? "Front Face" : "YZX";
        const bool there = std::any_of(c.planes.begin(), c.planes.end(),
                                       [&](const Plane &p) { return p.name == wanted; });
        const std::string &said = person->shown.back();
        EXPECT_NE(said.find(there ? "faces another way" : "has no work plane"), std::string::npos)
            << said;
        EXPECT_NE(said.find('"' + wanted + '"'), std::string::npos) << said;
        EXPECT_TRUE(doc->data() == before);
        EXPECT_EQ(doc->undoSteps(), steps);
        return;
    }
    ASSERT_FALSE(saidItFailed(*person)) << person->shown.back();
    const auto made = holes();
    ASSERT_EQ(made.size(), 1u);
    expectDrilledInto(made[0], tube);
    EXPECT_TRUE(doc->undo());
    EXPECT_TRUE(doc->data() == before);
}

const Plane kYzx{"YZX", {1, 0, 0}};
const Plane kFront{"Front Face", {-1, 0, 0}};
const Plane kYzxAway{"YZX", {-1, 0, 0}};
const Plane kFrontAway{"Front Face", {1, 0, 0}};
const Plane kRight{"Right", {1, 0, 0}};
const Plane kLeft{"Left", {-1, 0, 0}};
const Plane kTop{"Top", {0, 0, 1}};
// Normals as an exchange file to six decimals leaves them.
const Plane kYzxTilted{"YZX", tilted({1, 0, 0}, 1e-8)};
const Plane kFrontTilted{"Front Face", tilted({-1, 0, 0}, -1e-8)};
// A plane of that name across the axis at a steep angle drills nothing along it.
const Plane kYzxSteep{"YZX", tilted({1, 0, 0}, 80 * std::numbers::pi / 180)};
const Plane kFrontSteep{"Front Face", tilted({-1, 0, 0}, 80 * std::numbers::pi / 180)};

std::vector<HoleCase> holeCases() {
    const std::vector<std::pair<const char *, std::vector<Plane>>> sets = {
        {"both", {kYzx, kFront}},
        {"swapped", {kYzxAway, kFrontAway}},
        {"yzxOnly", {kYzx}},
        {"frontOnly", {kFront}},
        {"otherNames", {kTop, kLeft, kRight}},
        {"namedAwayOthersRight", {kYzxAway, kFrontAway, kRight, kLeft}},
        {"tilted", {kYzxTilted, kFrontTilted}},
        {"none", {kTop}},
        {"steepNamedThenRight", {kYzxSteep, kFrontSteep, kTop, kRight, kLeft}},
        {"steepOnly", {kYzxSteep, kFrontSteep}},
    };
    std::vector<HoleCase> out;
    static std::vector<std::string> labels;
    labels.reserve(200);
    for (int16_t orientation : {0, 1, 2, 3})
        for (const char *machine : {"Lathe 200", "Star SR-20R"})
            for (const auto &[name, planes] : sets)
                for (double shift : {0.0, 130.0}) {
                    labels.push_back("o" + std::to_string(orientation) + "_" +
                                     (machine[0] == 'S' ? "star_" : "lathe_") + name +
                                     (shift == 0 ? "" : "_moved"));
                    out.push_back({labels.back().c_str(), orientation, machine, planes, shift});
                }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EverySpindleMachineAndPlanes, CentreHolePlanes,
                         ::testing::ValuesIn(holeCases()),
                         [](const auto &name) { return std::string(name.param.label); });

// Solids and outlines for the runs again.
class BesideEarlierRuns : public EarlierRunBeside {
protected:
    int count(const std::string &name) {
        int n = 0;
        auto chains = host->ActiveDocument()->FeatureChains();
        for (int32_t i = 1; i <= chains->Count(); ++i)
            n += korven::query<korven::IFeature>(chains->Item(korven::Variant(i)))->Name() == name;
        return n;
    }
};

const std::string kChangedCopies = "These profiles that earlier runs made from a solid";

// The solid edited since the last run: the profile made then differs from the new one and is
// told as this solid's changed copy, also when other solids lie in the document away from it.
// A solid only lies where the copy does when its material comes into the copy's stretch within
// the copy's reach from the axis, however near its box comes.
struct AwayCase {
    const char *label;
    const char *other; // a solid elsewhere, or nothing
    // Told as this solid's copy: no other solid's material may lie where it does.
    bool thisOnes = true;
};
std::ostream &operator<<(std::ostream &out, const AwayCase &c) {
    return out << c.label;
}
class ChangedCopyWithSolidsAway : public BesideEarlierRuns,
                                  public ::testing::WithParamInterface<AwayCase> {};

TEST_P(ChangedCopyWithSolidsAway, IsToldAsThisSolidsCopy) {
    const int32_t part = openLathe(Part::Solid, 0);
    run(part);
    ASSERT_EQ(count(" Part"), 1);
    reopen([&](hostsim::DocumentData &d) {
        d.findGraphic(part)->solid = solid(shaft(17));
        if (GetParam().other[0])
            d.addSolid("Other", solid(GetParam().other));
    });
    const auto shown = run(part);
    EXPECT_EQ(told(shown, kChangedCopies), GetParam().thisOnes);
    EXPECT_EQ(count(" Part"), 2);
}

// The same on a reversed spindle: the solid is edited and the block drawn where the solid lies
// after the first run.
TEST_F(BesideEarlierRuns, AChangedCopyOnAReversedSpindleIsToldBesideABlock) {
    const int32_t part = openLathe(Part::Solid, 2);
    run(part);
    const double from = firstSolidStretch().first;
    reopen([&](hostsim::DocumentData &d) {
        d.findGraphic(part)->solid = solid(shaft(17, from));
        d.addSolid("Block", solid(R"({"box": {"min": [)" + std::to_string(from + 10) +
                                  R"(, 60, -20], "max": [)" + std::to_string(from + 110) +
                                  R"(, 100, 20]}})"));
    });
    EXPECT_TRUE(told(run(part), kChangedCopies));
    EXPECT_EQ(count(" Part"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Away, ChangedCopyWithSolidsAway,
    ::testing::Values(
        AwayCase{"alone", ""},
        // A second shaft where this one lies: the copy may be its.
        AwayCase{"twinThere", R"({"cylinder": {"base": [-130, 0, 0], "axis": [1, 0, 0],
                                  "radius": 20, "height": 130}})",
                 false},
        // A block reaching into the part's stretch from the side.
        AwayCase{"blockReachingIn", R"({"box": {"min": [-120, 15, -5], "max": [-20, 60, 5]}})",
                 false},
        // A block beside the part, across the axis from nothing it turns.
        AwayCase{"blockBeside", R"({"box": {"min": [-120, 60, -20], "max": [-20, 100, 20]}})"},
        // A bar lying beside the part, parallel to it.
        AwayCase{"barBeside", R"({"cylinder": {"base": [-130, 80, 0], "axis": [1, 0, 0],
                                  "radius": 15, "height": 130}})"},
        // Another part on the axis beyond this one's end.
        AwayCase{"beyondTheEnd", R"({"cylinder": {"base": [10, 0, 0], "axis": [1, 0, 0],
                                     "radius": 20, "height": 50}})"},
        // A sleeve round the whole part, its bore clear of the copy, its ends beyond it.
        AwayCase{"sleeveClearRound", R"({"cut": [{"cylinder": {"base": [-200, 0, 0],
                                         "axis": [1, 0, 0], "radius": 50, "height": 300}},
                                         {"cylinder": {"base": [-201, 0, 0], "axis": [1, 0, 0],
                                         "radius": 40, "height": 302}}]})"},
        // A ring whose bore reaches into the copy.
        AwayCase{"ringBoreReachingIn", R"({"cut": [{"cylinder": {"base": [-100, 0, 0],
                                           "axis": [1, 0, 0], "radius": 50, "height": 40}},
                                           {"cylinder": {"base": [-101, 0, 0],
                                           "axis": [1, 0, 0], "radius": 15, "height": 42}}]})",
                 false},
        // A bar holding the whole part: its material is all round the copy, its faces far off.
        AwayCase{"barHoldingIt", R"({"cylinder": {"base": [-200, 0, 0], "axis": [1, 0, 0],
                                     "radius": 50, "height": 300}})",
                 false},
        // A cup over the part: its bore clear of the copy, its bottom beyond the copy's end.
        AwayCase{"cupOverIt", R"({"cut": [{"cylinder": {"base": [-200, 0, 0], "axis": [1, 0, 0],
                                  "radius": 50, "height": 300}},
                                  {"cylinder": {"base": [-150, 0, 0], "axis": [1, 0, 0],
                                  "radius": 30, "height": 251}}]})"},
        // A cup whose bottom fills the axis over part of the copy's stretch.
        AwayCase{"cupBottomInIt", R"({"cut": [{"cylinder": {"base": [-200, 0, 0],
                                      "axis": [1, 0, 0], "radius": 50, "height": 300}},
                                      {"cylinder": {"base": [-60, 0, 0], "axis": [1, 0, 0],
                                      "radius": 30, "height": 161}}]})",
                 false}),
    [](const auto &name) { return std::string(name.param.label); });

// The keys of the document's point-to-point features.
std::vector<int32_t> holeKeys(const hostsim::DocumentData &d) {
    std::vector<int32_t> keys;
    for (const auto &g : d.graphics)
        if (g.type == korven::krvGraphicTypePtopFeature)
            keys.push_back(g.key);
    return keys;
}

// A ring round the part, its bore clear of the part's old copy, lies where no copy of its own
// could: the copy is still this solid's.
TEST_F(BesideEarlierRuns, AChangedCopyInsideARingIsToldAsThisSolidsCopy) {
    const int32_t part = openLathe(Part::Solid, 0);
    run(part);
    reopen([&](hostsim::DocumentData &d) {
        d.findGraphic(part)->solid = solid(shaft(17));
        d.addSolid("Ring", solid(R"({"cut": [{"cylinder": {"base": [-100, 0, 0], "axis": [1, 0, 0],
                                                         "radius": 50, "height": 40}},
                                           {"cylinder": {"base": [-101, 0, 0], "axis": [1, 0, 0],
                                                         "radius": 40, "height": 42}}]})"));
    });
    EXPECT_TRUE(told(run(part), kChangedCopies));
}

// A hole whose plane is lost (a document read without it) is in the way of no run: one that
// turns its part round beside it, or one that names it among others of its name. A read of its
// plane that the host fails still refuses the run, with the document as it was.
class LostHolePlane : public BesideEarlierRuns {
protected:
    // prepare opens the document and gives the part to run on; the run goes through, and
    // again with each read of a hole's plane failing in turn it is refused with nothing changed.
    void expectEachFailingPlaneReadRefused(const std::function<int32_t()> &prepare) {
        const int32_t pick = prepare();
        host->core().clearCalls();
        run(pick);
        const auto members = membersCalled();
        const auto reads = std::count(members.begin(), members.end(), kPlaneRead);
        EXPECT_GT(reads, 0);
        for (int skip = 0; skip < reads; ++skip) {
            SCOPED_TRACE("plane read " + std::to_string(skip + 1));
            TearDown();
            SetUp();
            const int32_t again = prepare();
            auto person = answerAnything();
            const auto before = doc->data();
            const std::size_t steps = doc->undoSteps();
            host->core().failOn(kPlaneRead, hostsim::kErrHostFail, "", skip, 1);
            ui->expectPick(again);
            olvek::TurningFeatureCommand();
            host->core().clearFailures();
            EXPECT_TRUE(person->saidItFailed());
            EXPECT_TRUE(doc->data() == before);
            EXPECT_EQ(doc->undoSteps(), steps);
        }
    }
    static constexpr const char *kPlaneRead = "IPtopFeature.WorkPlane";
};

TEST_F(LostHolePlane, AHoleWithoutItsPlaneStaysOutOfTheWayOfAReversedRunBeside) {
    int32_t tube = 0, shaft = 0;
    const auto prepare = [&] {
        tube = openLathe(Part::Tube, 0);
        run(tube);
        reopen([&](hostsim::DocumentData &d) {
            ASSERT_EQ(holeKeys(d).size(), 1u);
            d.findGraphic(holeKeys(d)[0])->wcs.workPlane = 0;
            d.latheSetup.wcs.spindles = {2, 2};
            shaft = d.addFeatureChain(
                "Pin", hostsim::polygon({{100, 0, 0}, {100, 15, 0}, {160, 15, 0}, {160, 0, 0}}));
        });
        return shaft;
    };
    prepare();
    ASSERT_NEAR(holes()[0]->Item(1)->X(), stretchOf(tube).second, 1e-6);
    const auto shown = run(shaft);
    EXPECT_FALSE(told(shown, "Turning feature recognition failed"));
    const auto left = holes();
    ASSERT_EQ(left.size(), 1u);
    // Turned round with its part: at its other end as drawn, still without a plane.
    EXPECT_NEAR(left[0]->Item(1)->X(), stretchOf(tube).first, 1e-6);
    EXPECT_EQ(left[0]->WorkPlane(), nullptr);
    TearDown();
    SetUp();
    expectEachFailingPlaneReadRefused(prepare);
}

TEST_F(LostHolePlane, TwoStrandedHolesOneWithoutItsPlaneAreToldApart) {
    const auto prepare = [&] {
        const int32_t tube = openLathe(Part::Tube, 0);
        run(tube);
        int32_t other = 0;
        reopen([&](hostsim::DocumentData &d) {
            other = d.addFeatureChain(
                "Sleeve",
                hostsim::polygon({{100, 10, 0}, {100, 20, 0}, {180, 20, 0}, {180, 10, 0}}));
        });
        run(other);
        reopen([&](hostsim::DocumentData &d) {
            ASSERT_EQ(holeKeys(d).size(), 2u);
            d.findGraphic(holeKeys(d)[0])->wcs.workPlane = 0;
            // Both bores widened since: neither hole belongs to a part any more.
            for (int32_t key : {tube, other})
                for (auto &e : d.findGraphic(key)->chain)
                    for (Xyz *p : {&e.start, &e.end})
                        if (p->y == 10)
                            p->y = 12;
        });
        return tube;
    };
    const auto shown = run(prepare());
    EXPECT_FALSE(told(shown, "Turning feature recognition failed"));
    const std::string stranded = "These features of an earlier run lie on no part's outline";
    ASSERT_TRUE(told(shown, stranded));
    // Each told where it lies; the one with a plane with it, the other without.
    const std::string &said =
        *std::find_if(shown.begin(), shown.end(),
                      [&](const std::string &text) { return text.rfind(stranded, 0) == 0; });
    EXPECT_NE(said.find("X 0 \u00d8 20,"), std::string::npos) << said;
    EXPECT_NE(said.find("X 180 \u00d8 20 \""), std::string::npos) << said;
    TearDown();
    SetUp();
    expectEachFailingPlaneReadRefused(prepare);
}

// A forging outline: loose segments through the corners on the layer "Stock".
void drawOutline(hostsim::DocumentData &d, const std::vector<Xyz> &corners) {
    if (!d.layerNamed("Stock"))
        d.addLayer("Stock");
    for (const auto &e : hostsim::polygon(corners)) {
        d.addGraphic(korven::krvGraphicTypeSegment);
        d.graphics.back().chain = {e};
        d.graphics.back().layer = d.layerNamed("Stock");
    }
}
// The loose objects of the stock layer go to the default layer: the outline is put aside.
void putOutlinesAside(hostsim::DocumentData &d) {
    for (auto &g : d.graphics)
        if (g.type == korven::krvGraphicTypeSegment && g.layer == d.layerNamed("Stock"))
            g.layer = 0;
}

// The forging outline of the part drawn again: it takes the place of the one the run before took.
// Another part's forging beside, however near, stays. A reversed spindle turns the document round
// at each run, so what is drawn between runs is drawn where the part then lies.
TEST_F(BesideEarlierRuns, AnEditedOutlineReplacesTheOldOneAndAnotherPartsStays) {
    for (int16_t orientation : {int16_t{0}, int16_t{2}}) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        SetUp();
        double sign = 1;
        auto runOn = [&](int32_t pick) {
            run(pick);
            if (orientation >= 2)
                sign = -sign;
        };
        auto at = [&](std::vector<Xyz> corners) {
            for (Xyz &c : corners)
                c.x *= sign;
            return corners;
        };
        const int32_t shaft = openLathe(Part::Forging, orientation);
        runOn(shaft);
        ASSERT_EQ(count(" Forging"), 1);
        reopen([&](hostsim::DocumentData &d) {
            putOutlinesAside(d);
            drawOutline(d, at({{2, 0, 0}, {2, 23, 0}, {-104, 23, 0}, {-104, 0, 0}}));
        });
        runOn(shaft);
        EXPECT_EQ(count(" Forging"), 1);
        // A collar cut off the same bar right after the shaft, with its own forging.
        int32_t collar = 0;
        reopen([&](hostsim::DocumentData &d) {
            putOutlinesAside(d);
            collar = d.addFeatureChain(
                "Collar", hostsim::polygon(at({{0, 0, 0}, {0, 25, 0}, {60, 25, 0}, {60, 0, 0}})));
            drawOutline(d, at({{62, 0, 0}, {62, 27, 0}, {-2, 27, 0}, {-2, 0, 0}}));
        });
        runOn(collar);
        EXPECT_EQ(count(" Forging"), 2);
        TearDown();
    }
    SetUp();
}

// A hole whose plane is lost is read for nothing it need not tell: the run again on its part
// replaces it, and one its part no longer has stays, named alone.
TEST_F(BesideEarlierRuns, AHoleWithoutItsPlaneIsReplacedOrKeptWithoutReadingIt) {
    for (bool widened : {false, true}) {
        SCOPED_TRACE(widened ? "bore widened" : "as it was");
        SetUp();
        const int32_t tube = openLathe(Part::Tube, 0);
        run(tube);
        reopen([&](hostsim::DocumentData &d) {
            ASSERT_EQ(holeKeys(d).size(), 1u);
            d.findGraphic(holeKeys(d)[0])->wcs.workPlane = 0;
            if (widened)
                for (auto &e : d.findGraphic(tube)->chain)
                    for (Xyz *p : {&e.start, &e.end})
                        if (p->y == 10)
                            p->y = 12;
        });
        const auto shown = run(tube);
        EXPECT_EQ(told(shown, "These features of an earlier run lie on no part's outline"),
                  widened);
        const auto left = holes();
        ASSERT_EQ(left.size(), widened ? 2u : 1u);
        expectDrilledInto(left.back(), tube, widened ? 24 : 20);
        TearDown();
    }
    SetUp();
}

// Runs again and again on a reversed spindle whose planes carry other names: after each the one
// hole is drilled into the part as it lies, and each undo gives back the document of the run
// before.
TEST_F(BesideEarlierRuns, EachRunAgainKeepsOneHoleDrilledInAndUndoesToTheOneBefore) {
    for (int16_t orientation : {int16_t{0}, int16_t{2}}) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        SetUp();
        const int32_t tube = openTube({"", orientation, "Lathe 200", {kTop, kLeft, kRight}, 40});
        std::vector<hostsim::DocumentData> states{doc->data()};
        for (int k = 0; k < 3; ++k) {
            run(tube);
            const auto made = holes();
            ASSERT_EQ(made.size(), 1u);
            expectDrilledInto(made[0], tube);
            states.push_back(doc->data());
        }
        for (int k = 3; k > 0; --k) {
            EXPECT_TRUE(doc->undo());
            EXPECT_TRUE(doc->data() == states[static_cast<std::size_t>(k - 1)]) << k;
        }
        TearDown();
    }
}

// A run again that fails at any host call, on a reversed spindle, with an earlier run's hole
// (planes found by their way alone) or forging to replace: the document as it was, no undo step.
TEST_F(BesideEarlierRuns, ARunAgainThatFailsAnywhereChangesNothing) {
    for (bool forging : {false, true}) {
        SCOPED_TRACE(forging ? "forging" : "tube");
        const auto prepare = [&] {
            const int32_t part = forging
                                     ? openLathe(Part::Forging, 2)
                                     : openTube({"", 2, "Lathe 200", {kTop, kLeft, kRight}, 40});
            ui->expectPick(part);
            olvek::TurningFeatureCommand();
            return part;
        };
        SetUp();
        answerAnything();
        const int32_t part = prepare();
        host->core().clearCalls();
        run(part);
        const auto members = membersCalled();
        TearDown();
        const auto result = failEachCall(
            members, prepare, [&](const hostsim::DocumentData &before, std::size_t steps) {
                EXPECT_TRUE(doc->data() == before);
                EXPECT_EQ(doc->undoSteps(), steps);
            });
        EXPECT_GT(result.failed, 10);
    }
    SetUp();
}

// A run again on an edited solid beside a block that fails at any host call (the solids' boxes
// read among them): the document as it was, no undo step.
TEST_F(BesideEarlierRuns, ARunAgainOnAnEditedSolidThatFailsAnywhereChangesNothing) {
    const auto prepare = [&] {
        const int32_t part = openLathe(Part::Solid, 0);
        ui->expectPick(part);
        olvek::TurningFeatureCommand();
        reopen([&](hostsim::DocumentData &d) {
            d.findGraphic(part)->solid = solid(shaft(17));
            d.addSolid("Block",
                       solid(R"({"box": {"min": [-120, 60, -20], "max": [-20, 100, 20]}})"));
        });
        return part;
    };
    answerAnything();
    const int32_t part = prepare();
    host->core().clearCalls();
    EXPECT_TRUE(told(run(part), kChangedCopies));
    const auto members = membersCalled();
    EXPECT_NE(std::find(members.begin(), members.end(), "ISolidBody.GetBoundingBox"),
              members.end());
    TearDown();
    const auto result =
        failEachCall(members, prepare, [&](const hostsim::DocumentData &before, std::size_t steps) {
            EXPECT_TRUE(doc->data() == before);
            EXPECT_EQ(doc->undoSteps(), steps);
        });
    EXPECT_GT(result.failed, 10) << result.runs << " runs of " << members.size();
    SetUp();
}

} // namespace
} // namespace turntest
