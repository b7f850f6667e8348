// The groove built on OK at a picked corner: the points of the three forms, the mirrors to the
// corner's side, the feature chain, and what invalid values and a failing host leave behind.
#include "geometry_tools/geometry_tools.h"
#include "tests/geometry_tools/geometry_tool_fixture.h"
#include "tests/geometry_tools/groove_fixture.h"

#include "platform/ui/ui_driver.h"

#include <algorithm>
#include <functional>
#include <map>

namespace groovetest {
namespace {

// The groove of "über 3 bis 18 Reihe 1" (width 2, depth 0.2, radius 0.4, plunge angle 15; face
// depth 0.1 and face angle 8) at the corner (10, 5), before any mirror.
const Xyz p1{10, 5}, p2{12, 5}, p3{10.4, 5.2}, p4{10, 5.2}, p5{10.4, 4.8};
const Xyz p7{11.200929, 5.2}, p8{11.304457, 4.813630}, p9{11.200929, 4.8};
// Form F moves the shoulder fillet back by the face depth and ends it on the face flank.
const Xyz p3F{10.3, 5.2}, p4F{9.903893, 5.255669}, p5F{10.3, 4.8}, p10{10, 5.939508};

// A work plane of the document, active when the groove is made.
struct Plane {
    const char *name;
    Xyz u, v, w;
};

struct Options {
    const char *form = "optFormE";
    const Plane *plane = nullptr;
    const char *close = "btnOk";
    bool inside = false, subSpindle = false, feature = false;
    // The message box OK brings up, when one is expected (an empty text: any).
    const char *message = nullptr;
    std::map<std::string, std::string> values = {
        {"txt_Width", "2"}, {"txt_Depth", "0.2"}, {"txt_Radius", "0.4"}, {"txt_Angle1", "15"}};
};

class GrooveGeometry : public GrooveTest {
protected:
    // Picks a drawn point at (x, y) as the corner and confirms the dialog with the options.
    void build(double x, double y, const Options &o) {
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
        const int32_t corner = point(x, y);
        if (o.plane)
            userPlane = b.data.activeWorkPlane =
                b.data.addWorkPlane(o.plane->name, o.plane->u, o.plane->v, o.plane->w);
        open();
        host->core().clearCalls();
        ui->expectPick(corner);
        auto &answer = ui->expectForm("frmFreistich").click(o.form);
        answer.set("chk_ID", o.inside ? "1" : "0");
        answer.set("chk_GS", o.subSpindle ? "1" : "0");
        answer.set("chk_Feature", o.feature ? "1" : "0");
        for (const auto &[box, value] : o.values)
            answer.set(box, value);
        answer.run([this](platform::Form &form) { dialogLoaded = form.Loaded(); });
        answer.click(o.close);
        if (o.message)
            ui->expectMsgBox(platform::vbOK, o.message);
        olvek::ReliefGrooveCommand();
        EXPECT_TRUE(dialogLoaded);
        EXPECT_FALSE(platform::findLoadedForm("frmFreistich")); // closed by OK in every case
    }
    bool hasCall(const std::string &member) const {
        const auto &calls = host->core().calls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string &c) { return c.rfind(member, 0) == 0; });
    }
    bool dialogLoaded = false;
    int32_t userPlane = 0;
};

using Transform = std::function<Xyz(Xyz)>;

// The pieces a form makes, after the transform: the shoulder fillet, the run-out fillet, the
// bottom, the run-out flank and the form's third segment.
void expectGroove(const std::vector<Piece> &found, char form, const Transform &t,
                  const std::string &name) {
    const bool f = form == 'F';
    const std::size_t count = form == 'E' ? 4 : 5;
    EXPECT_EQ(found.size(), count) << name;
    EXPECT_TRUE(hasArc(found, t(f ? p3F : p3), 0.4, t(f ? p4F : p4), t(f ? p5F : p5), f ? 98 : 90))
        << name << ": shoulder fillet";
    EXPECT_TRUE(hasArc(found, t(p7), 0.4, t(p9), t(p8), 15)) << name << ": run-out fillet";
    EXPECT_TRUE(hasSegment(found, t(f ? p5F : p5), t(p9))) << name << ": bottom";
    EXPECT_TRUE(hasSegment(found, t(p8), t(p2))) << name << ": run-out flank";
    if (form == 'F') {
        EXPECT_TRUE(hasSegment(found, t(p4F), t(p10))) << name << ": face flank";
    }
}

const Transform kAsBuilt = [](Xyz p) { return p; };

const Plane kYZX{"YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
const Plane kTilted{"Tilted", {1, 0, 0}, {0, 0.6, 0.8}, {0, -0.8, 0.6}};

// From the flank's end on the cylinder, each piece of the groove in the order of its feature
// chain starts where the one before it ends: the pieces as the document holds them, each walked
// from whichever of its ends lies on the path. Where the path ends, into end.
void expectClosedPath(const std::vector<Piece> &found, const std::string &name,
                      Xyz *end = nullptr) {
    ASSERT_GE(found.size(), 4u) << name;
    std::vector<const Piece *> path{&found[3], &found[1], &found[2], &found[0]};
    for (std::size_t i = 4; i < found.size(); ++i)
        path.push_back(&found[i]);
    const Piece &flank = found[3];
    // The flank's end on the run-out fillet is the one it shares with it.
    Xyz at = near(flank.a, found[1].a) || near(flank.a, found[1].b) ? flank.b : flank.a;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Piece &p = *path[i];
        if (near(p.a, at))
            at = p.b;
        else if (near(p.b, at))
            at = p.a;
        else {
            ADD_FAILURE() << name << ": piece " << i << " does not start at " << text(at);
            return;
        }
        EXPECT_NEAR(p.a.z, 0, 1e-9) << name << " piece " << i;
        EXPECT_NEAR(p.b.z, 0, 1e-9) << name << " piece " << i;
        if (p.arc) {
            EXPECT_NEAR(std::abs(p.normal.z), 1, 1e-9) << name << " piece " << i;
        }
    }
    if (end)
        *end = at;
}

TEST_F(GrooveGeometry, EachFormAtTheCornerGivesItsPoints) {
    struct Case {
        const char *option;
        char form;
    } cases[] = {{"optFormE", 'E'}, {"optFormF", 'F'}, {"optForm76", '7'}};
    for (const Case &c : cases) {
        Options o;
        o.form = c.option;
        if (c.form == 'F')
            o.values.insert({{"txt_Depth2", "0.1"}, {"txt_Angle2", "8"}});
        // DIN 76 needs a depth beyond the radius; with an upright flank at x = 12 the run-out
        // fillet touches it and the bottom at 4.4 about (11.6, 4.8).
        if (c.form == '7')
            o.values.insert_or_assign("txt_Depth", "0.6"), o.values["txt_Angle1"] = "90";
        build(10, 5, o);
        if (c.form == '7') {
            const auto found = pieces();
            EXPECT_EQ(found.size(), 5u);
            EXPECT_TRUE(hasArc(found, {10.4, 4.8}, 0.4, {10, 4.8}, {10.4, 4.4}, 90));
            EXPECT_TRUE(hasArc(found, {11.6, 4.8}, 0.4, {11.6, 4.4}, {12, 4.8}, 90));
            EXPECT_TRUE(hasSegment(found, {10.4, 4.4}, {11.6, 4.4})) << "bottom";
            EXPECT_TRUE(hasSegment(found, {12, 4.8}, p2)) << "run-out flank";
            EXPECT_TRUE(hasSegment(found, p1, {10, 4.8})) << "shoulder piece";
        } else {
            expectGroove(pieces(), c.form, kAsBuilt, c.option);
        }
        for (const auto &g : doc->data().graphics) {
            if (g.type == korven::krvGraphicTypePoint)
                continue; // the corner
            EXPECT_EQ(g.color, 0) << c.option;
            EXPECT_EQ(g.lineType, 0) << c.option;
            EXPECT_EQ(g.chain.at(0).start.z, 0);
        }
        EXPECT_EQ(doc->openTransactions(), 0);
    }
}

// The profile's shape, whatever its numbers: a path from the cylinder back to the shoulder,
// the flank tangent to the run-out fillet and rising at the plunge angle, the face flank
// tangent to the shoulder fillet and leaning by the face angle.
TEST_F(GrooveGeometry, TheProfileIsOneTangentPath) {
    Options o;
    o.form = "optFormF";
    o.values.insert({{"txt_Depth2", "0.1"}, {"txt_Angle2", "8"}});
    build(10, 5, o);
    const auto found = pieces();
    ASSERT_EQ(found.size(), 5u);
    const Piece &shoulder = found[0], &runOut = found[1], &bottom = found[2], &flank = found[3],
                &face = found[4];
    EXPECT_NEAR(shoulder.sweep, 98, 1e-5);
    EXPECT_NEAR(runOut.sweep, 15, 1e-5);
    // Neighbours meet: flank - run-out fillet - bottom - shoulder fillet - face flank.
    EXPECT_TRUE(near(flank.a, runOut.b)) << text(flank.a) << text(runOut.b);
    EXPECT_TRUE(near(runOut.a, bottom.b));
    EXPECT_TRUE(near(bottom.a, shoulder.b));
    EXPECT_TRUE(near(shoulder.a, face.a));
    EXPECT_TRUE(near(flank.b, p2));

    auto angle = [](Xyz from, Xyz to) { return std::atan2(to.y - from.y, to.x - from.x); };
    auto perpendicular = [](Xyz d, Xyz r) {
        return std::abs(d.x * r.x + d.y * r.y) / std::hypot(d.x, d.y) / std::hypot(r.x, r.y);
    };
    EXPECT_NEAR(angle(flank.a, flank.b) / kDegree, 15, 1e-5);
    EXPECT_LT(perpendicular(flank.b - flank.a, flank.a - runOut.centre), 1e-9);
    EXPECT_NEAR(bottom.a.y, bottom.b.y, 1e-12);
    EXPECT_NEAR(angle(face.a, face.b) / kDegree, 90 - 8, 1e-5);
    EXPECT_LT(perpendicular(face.b - face.a, face.a - shoulder.centre), 1e-9);
    EXPECT_NEAR(face.b.x, 10, 1e-12); // back on the shoulder line

    // The angles come from pi = 3.1415926.
    std::vector<std::string> arcs;
    for (const auto &call : host->core().calls())
        if (call.rfind("IArcs.Add", 0) == 0)
            arcs.push_back(call);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_NE(arcs[0].find("4.7123889,"), std::string::npos) << arcs[0];
    EXPECT_NE(arcs[1].find("-1.5707963"), std::string::npos) << arcs[1];
}

TEST_F(GrooveGeometry, AnUprightFlankStandsAtTheEndOfTheWidth) {
    Options o;
    o.values["txt_Angle1"] = "90";
    o.values["txt_Depth"] = "0.6";
    build(10, 5, o);
    const auto found = pieces();
    ASSERT_EQ(found.size(), 5u);
    EXPECT_TRUE(near(found[3].a, Xyz{12, 4.8}));
    EXPECT_TRUE(near(found[3].b, p2));
    EXPECT_NEAR(found[1].sweep, 90, 1e-5);
    // Deeper than its radius, the groove runs on up the shoulder to the corner.
    EXPECT_TRUE(hasSegment(found, p1, Xyz{10, 4.8}));
}

TEST_F(GrooveGeometry, TheGrooveIsMirroredToTheCornersSide) {
    auto shifted = [](double y0) { return [y0](Xyz p) { return Xyz{p.x, p.y - 5 + y0}; }; };
    auto aboutY = [](double y0) { return [y0](Xyz p) { return Xyz{p.x, 2 * y0 - p.y}; }; };
    auto aboutX = [](Xyz p) { return Xyz{20 - p.x, p.y}; };
    struct Case {
        const char *name;
        double y;
        bool inside, subSpindle;
        Transform t;
        bool mirrored;
    } cases[] = {
        {"outside below the axis", -5, false, false,
         [=](Xyz p) { return aboutY(-5)(shifted(-5)(p)); }, true},
        {"inside above the axis", 5, true, false, aboutY(5), true},
        {"inside below the axis", -5, true, false, shifted(-5), false},
        {"sub-spindle", 5, false, true, aboutX, true},
        {"inside on the sub-spindle", 5, true, true, [=](Xyz p) { return aboutX(aboutY(5)(p)); },
         true},
    };
    for (const Case &c : cases) {
        Options o;
        o.inside = c.inside;
        o.subSpindle = c.subSpindle;
        build(10, c.y, o);
        expectGroove(pieces(), 'E', c.t, c.name);
        // The set keeps the groove's elements after a mirror.
        EXPECT_EQ(doc->SelectionSets()->Count(), c.mirrored ? 1 : 0) << c.name;
        if (c.mirrored) {
            EXPECT_EQ(doc->SelectionSets()->Item(korven::Variant("GrooveSet"))->Count(), 4);
        }
    }
}

TEST_F(GrooveGeometry, TheFeatureChainRunsFromTheFlankToTheShoulder) {
    auto aboutX = [](Xyz p) { return Xyz{20 - p.x, p.y}; };
    auto aboutY = [](Xyz p) { return Xyz{p.x, 10 - p.y}; };
    struct Case {
        const char *form;
        bool inside, subSpindle;
        std::size_t elements;
        Xyz start, end;
    } cases[] = {
        {"optFormE", false, false, 4, p2, p4},
        {"optForm76", true, true, 5, aboutX(p2), p1},
        {"optFormF", false, true, 5, aboutX(p2), aboutX(p10)},
        {"optFormE", true, false, 4, p2, aboutY(p4)},
    };
    for (const Case &c : cases) {
        Options o;
        o.form = c.form;
        o.inside = c.inside;
        o.subSpindle = c.subSpindle;
        o.feature = true;
        if (std::string(c.form) == "optFormF")
            o.values.insert({{"txt_Depth2", "0.1"}, {"txt_Angle2", "8"}});
        if (std::string(c.form) == "optForm76") // deeper than the radius, flank at 30 degrees
            o.values["txt_Depth"] = "0.6", o.values["txt_Angle1"] = "30";
        build(10, 5, o);
        const auto found = chains();
        ASSERT_EQ(found.size(), 1u) << c.form;
        const auto &chain = found[0]->chain;
        EXPECT_EQ(found[0]->color, 16777215);
        ASSERT_EQ(chain.size(), c.elements) << c.form;
        EXPECT_TRUE(near(chain.front().start, c.start)) << c.form << text(chain.front().start);
        for (std::size_t i = 1; i < chain.size(); ++i)
            EXPECT_TRUE(near(chain[i].start, chain[i - 1].end)) << c.form << " element " << i;
        EXPECT_TRUE(near(chain.back().end, c.end)) << c.form << text(chain.back().end);
    }
}

TEST_F(GrooveGeometry, AZeroValueBuildsNothingAndTheFormIsSavedAllTheSame) {
    struct Case {
        const char *form;
        const char *box;
        const char *value;
        const char *field;
    } cases[] = {
        {"optFormE", "txt_Width", "", "Width"},
        {"optFormE", "txt_Depth", "0", "Depth"},
        {"optForm76", "txt_Radius", "abc", "Radius"},
        {"optForm76", "txt_Angle1", "x5", "Angle"},
        {"optFormF", "txt_Depth2", "", "Face depth"},
        {"optFormF", "txt_Angle2", "0.0", "Face angle"},
    };
    for (const Case &c : cases) {
        Options o;
        o.form = c.form;
        if (std::string(c.form) == "optFormF")
            o.values.insert({{"txt_Depth2", "0.1"}, {"txt_Angle2", "8"}});
        o.values[c.box] = c.value;
        const std::string message = std::string(" Invalid parameter: ") + c.field;
        o.message = message.c_str();
        build(10, 5, o);
        EXPECT_TRUE(pieces().empty()) << c.box;
        EXPECT_FALSE(hasCall("IDocument.BeginTransaction")) << c.box;
        olvek::gIniFile->setSectionName("Groove_DIN");
        const int16_t form = std::string(c.form) == "optFormE"   ? 0
                             : std::string(c.form) == "optFormF" ? 1
                                                                 : 2;
        EXPECT_EQ(olvek::gIniFile->GetInt("Form", -1), form) << c.box;
    }
    EXPECT_EQ(ui->messageBoxes().back().prompt, " Invalid parameter: Face angle");
}

// Values from which no groove can be drawn: each is refused naming its field, before anything
// is built. The other values are those of "über 3 bis 18 Reihe 1" (width 2, depth 0.2, radius
// 0.4, plunge angle 15, face depth 0.1, face angle 8), where the run-out fillet's centre lies
// 0.8 left of the flank's start and the bottom runs from x0 + 0.4 to x0 + 1.2.
TEST_F(GrooveGeometry, ValuesThatMakeNoGrooveAreRefusedByName) {
    struct Case {
        const char *name;
        const char *form;
        std::map<std::string, std::string> values;
        const char *field;
    } cases[] = {
        {"no depth", "optFormE", {{"txt_Depth", "0"}}, "Depth"},
        // It would stand 1 mm out of the material and run back over itself.
        {"depth out of the material", "optFormE", {{"txt_Depth", "-1"}}, "Depth"},
        {"negative radius", "optFormE", {{"txt_Radius", "-0.4"}}, "Radius"},
        {"width below the radius", "optFormE", {{"txt_Width", "0.3"}}, "Width"},
        {"negative width",
         "optForm76",
         {{"txt_Width", "-2"}, {"txt_Depth", "0.6"}, {"txt_Angle1", "30"}},
         "Width"},
        // The two fillets take 0.4 and 0.8 of the width: at 1.1 the bottom runs backwards.
        {"fillets overlap", "optFormE", {{"txt_Width", "1.1"}}, "Width"},
        {"no plunge angle", "optFormE", {{"txt_Angle1", "0"}}, "Angle"},
        {"flank falling", "optFormE", {{"txt_Angle1", "-15"}}, "Angle"},
        {"flank overhanging", "optFormE", {{"txt_Angle1", "91"}}, "Angle"},
        // An upright flank needs the whole quarter of the run-out fillet below the cylinder:
        // a radius of 0.4 rises 0.2 above it and the flank would come back down.
        {"run-out fillet above the cylinder", "optFormE", {{"txt_Angle1", "90"}}, "Radius"},
        // The shoulder fillet would end above the corner, the shoulder piece run back down.
        {"DIN 76 radius above the depth", "optForm76", {}, "Radius"},
        {"DIN 76 radius equal to the depth", "optForm76", {{"txt_Depth", "0.4"}}, "Radius"},
        {"no face depth", "optFormF", {{"txt_Depth2", "0"}}, "Face depth"},
        // Ending at 172 degrees, the fillet's end lies 0.4 (1 - cos 8) = 0.0039 right of its
        // leftmost point: a smaller face depth leaves it right of the shoulder line.
        {"face depth within the fillet", "optFormF", {{"txt_Depth2", "0.003"}}, "Face depth"},
        {"no face angle", "optFormF", {{"txt_Angle2", "0"}}, "Face angle"},
        {"face flank overhanging", "optFormF", {{"txt_Angle2", "91"}}, "Face angle"},
        // A deep, steep groove under the face: the flank, rising at 60 degrees to (x0 + 0.1, y0),
        // would cross the face flank, which meets the shoulder line 1.74 below the cylinder.
        {"flank crossing the face flank",
         "optFormF",
         {{"txt_Width", "0.1"},
          {"txt_Depth", "3"},
          {"txt_Angle1", "60"},
          {"txt_Depth2", "3"},
          {"txt_Angle2", "80"}},
         "Width"},
    };
    for (const Case &c : cases) {
        Options o;
        o.form = c.form;
        o.values.insert({{"txt_Depth2", "0.1"}, {"txt_Angle2", "8"}});
        if (std::string(c.form) != "optFormF")
            o.values.erase("txt_Depth2"), o.values.erase("txt_Angle2");
        for (const auto &[box, value] : c.values)
            o.values[box] = value;
        const std::string message = std::string(" Invalid parameter: ") + c.field;
        o.message = message.c_str();
        build(10, 5, o);
        EXPECT_EQ(ui->messageBoxes().back().prompt, message) << c.name;
        EXPECT_TRUE(pieces().empty()) << c.name;
        EXPECT_FALSE(hasCall("IDocument.BeginTransaction")) << c.name;
    }
}

// The values next to those refused still make a groove.
TEST_F(GrooveGeometry, ValuesAtTheEdgeOfTheRangeBuild) {
    struct Case {
        const char *name;
        const char *form;
        std::map<std::string, std::string> values;
        std::size_t pieces;
    } cases[] = {
        {"fillets apart", "optFormE", {{"txt_Width", "1.3"}}, 4},
        // Form E deeper than its radius runs on up the shoulder to the corner, as DIN 76 does.
        {"deeper than the radius", "optFormE", {{"txt_Depth", "1"}, {"txt_Width", "5"}}, 5},
        {"DIN 76 just deeper than the radius", "optForm76", {{"txt_Depth", "0.41"}}, 5},
        // A half circle: its end lies a whole radius right of its leftmost point.
        {"face flank parallel to the axis",
         "optFormF",
         {{"txt_Angle2", "90"}, {"txt_Depth2", "0.5"}},
         5},
        {"face depth beyond the fillet", "optFormF", {{"txt_Depth2", "0.005"}}, 5},
        {"flank clear of the face flank",
         "optFormF",
         {{"txt_Width", "1.5"},
          {"txt_Depth", "3"},
          {"txt_Angle1", "60"},
          {"txt_Depth2", "3"},
          {"txt_Angle2", "80"}},
         6},
    };
    for (const Case &c : cases) {
        Options o;
        o.form = c.form;
        if (std::string(c.form) == "optFormF")
            o.values.insert({{"txt_Depth2", "0.1"}, {"txt_Angle2", "8"}});
        for (const auto &[box, value] : c.values)
            o.values[box] = value;
        const std::size_t messages = ui->messageBoxes().size();
        build(10, 5, o);
        EXPECT_EQ(pieces().size(), c.pieces) << c.name;
        EXPECT_EQ(ui->messageBoxes().size(), messages) << c.name;
        // The groove closes on the shoulder, at the corner or above it.
        Xyz end;
        expectClosedPath(pieces(), c.name, &end);
        EXPECT_NEAR(end.x, 10, 1e-9) << c.name;
        EXPECT_GT(end.y, 5 - 1e-9) << c.name;
    }
}

TEST_F(GrooveGeometry, AFailingHostCallRollsTheGrooveBack) {
    for (const char *member : {"ISegments.Add", "ISelectionSet.Mirror", "IFeatureChain.Add"}) {
        Options o;
        o.inside = true;
        o.feature = true;
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
        host->core().failOn(member);
        o.message = "";
        build(10, 5, o);
        EXPECT_TRUE(pieces().empty()) << member;
        EXPECT_TRUE(chains().empty()) << member;
        EXPECT_EQ(doc->openTransactions(), 0) << member;
        EXPECT_FALSE(ui->messageBoxes().back().prompt.empty()) << member;
        host->core().clearFailures();
    }
}

// The host refuses to open the groove's edit block, or to close it (the keep, and then also the
// first roll-back): no block stays open, the document is as before, and the refusal is shown.
TEST_F(GrooveGeometry, AnEditBlockTheHostRefusesIsNotLeftOpen) {
    const auto &rows = geotest::kRefusedBlockCalls;
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.member) + " x" + std::to_string(row.times));
        Options o;
        o.feature = true;
        o.message = "the host says no";
        host->core().failOn(row.member, 5, "the host says no", 0, row.times);
        build(10, 5, o);
        host->core().clearFailures();
        EXPECT_EQ(doc->openTransactions(), 0);
        EXPECT_TRUE(pieces().empty());
        EXPECT_TRUE(chains().empty());
        EXPECT_EQ(doc->undoSteps(), 0u);
    }
}

TEST_F(GrooveGeometry, TheGrooveLiesInXYWhateverPlaneIsActive) {
    for (const Plane *plane : {&kYZX, &kTilted})
        for (const char *form : {"optFormE", "optFormF"})
            for (bool inside : {false, true})
                for (bool subSpindle : {false, true}) {
                    Options o;
                    o.form = form;
                    o.plane = plane;
                    o.inside = inside;
                    o.subSpindle = subSpindle;
                    if (std::string(form) == "optFormF")
                        o.values.insert({{"txt_Depth2", "0.1"}, {"txt_Angle2", "8"}});
                    build(10, 5, o);
                    const std::string name = std::string(plane->name) + " " + form +
                                             (inside ? " inside" : " outside") +
                                             (subSpindle ? " sub-spindle" : " main spindle");
                    expectClosedPath(pieces(), name);
                    EXPECT_EQ(doc->data().activeWorkPlane, userPlane) << name;
                    EXPECT_EQ(doc->openTransactions(), 0) << name;
                }
}

// The groove is drawn in the document's plane with the world's axes, whatever its name; a
// plane is added for it only where there is none, and is gone again afterwards.
TEST_F(GrooveGeometry, TheGroovesPlaneIsFoundByItsAxes) {
    struct Case {
        const char *name;
        std::vector<Plane> planes; // the first one active
    };
    const Plane top{"Top", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Plane turnedXYZ{"XYZ", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    const Case cases[] = {
        {"the world's axes under another name", {kYZX, top}},
        {"a plane named XYZ with other axes", {kTilted, turnedXYZ}},
        {"no plane at all", {}},
    };
    for (const Case &c : cases) {
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
        const int32_t corner = point(10, 5);
        for (const Plane &p : c.planes) {
            const int32_t key = b.data.addWorkPlane(p.name, p.u, p.v, p.w);
            if (!b.data.activeWorkPlane)
                b.data.activeWorkPlane = key;
        }
        open();
        const auto planesBefore = doc->data().workPlanes;
        const int32_t active = doc->data().activeWorkPlane;
        ui->expectPick(corner);
        ui->expectForm("frmFreistich")
            .click("optFormE")
            .set("chk_Feature", "1")
            .set("txt_Width", "2")
            .set("txt_Depth", "0.2")
            .set("txt_Radius", "0.4")
            .set("txt_Angle1", "15")
            .click("btnOk");
        olvek::ReliefGrooveCommand();
        expectGroove(pieces(), 'E', kAsBuilt, c.name);
        expectClosedPath(pieces(), c.name);
        EXPECT_EQ(doc->data().workPlanes, planesBefore) << c.name;
        EXPECT_EQ(doc->data().activeWorkPlane, active) << c.name;
        EXPECT_EQ(doc->openTransactions(), 0) << c.name;
        EXPECT_EQ(chains().size(), 1u) << c.name;
    }
}

// However the dialog ends, the plane the user worked in is active afterwards.
TEST_F(GrooveGeometry, TheUsersPlaneIsActiveAgainOnEveryExit) {
    struct Case {
        const char *failing; // nullptr: nothing fails
        const char *close;
        bool built;
    } cases[] = {
        {nullptr, "btnOk", true},
        {nullptr, "btn_Cancel", false},
        {"IArcs.Add", "btnOk", false},
        {"ISelectionSet.Mirror", "btnOk", false},
        {"IFeatureChain.Add", "btnOk", false},
        // The bracket cannot be closed at all: the groove stays, the plane comes back.
        {"IDocument.EndTransaction", "btnOk", true},
    };
    for (const Case &c : cases) {
        const std::string name = c.failing ? c.failing : c.close;
        Options o;
        o.plane = &kTilted;
        o.close = c.close;
        o.inside = true;
        o.subSpindle = true;
        o.feature = true;
        if (c.failing) {
            host->core().failOn(c.failing);
            o.message = "";
        }
        build(10, 5, o);
        host->core().clearFailures();
        EXPECT_EQ(doc->data().activeWorkPlane, userPlane) << name;
        EXPECT_EQ(pieces().size(), c.built ? 4u : 0u) << name;
    }
}

} // namespace
} // namespace groovetest
