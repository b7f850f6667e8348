// The relief groove at the edge of the model's range and at corners that are nearly square: each
// box of the dialog, for a corner picked as a point and one between a drawn cylinder and
// shoulder, on every side of the axis and of the spindles. Either the groove is refused with a
// message and nothing is drawn, or every piece lies inside the range.
#include "geometry_tools/geometry_tools.h"
#include "tests/geometry_tools/groove_fixture.h"

#include "platform/ui/ui_driver.h"

#include <cmath>
#include <map>

namespace groovetest {
namespace {

// The model's range, as README gives it.
constexpr double kRange = 1000000;

struct Outcome {
    std::vector<std::string> messages;
    std::vector<Piece> pieces;
};

// A person who answers OK to every message box and notes its text, for inputs where the test
// cannot know beforehand whether one comes.
class AnswersEveryMessage : public support::ScriptedUiDriver {
public:
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        prompts.push_back(request.prompt);
        return platform::vbOK;
    }
    std::vector<std::string> prompts;
};

class GrooveRange : public GrooveTest {
protected:
    void SetUp() override {
        GrooveTest::SetUp();
        person = std::make_shared<AnswersEveryMessage>();
        ui = person;
        platform::setUiDriver(ui);
    }
    std::shared_ptr<AnswersEveryMessage> person;

    // The dialog in form `form` with the values of "über 3 bis 18 Reihe 1" and the changes,
    // confirmed; the side boxes are set only where given (picks set them otherwise).
    Outcome confirm(const char *form, const std::map<std::string, std::string> &changes,
                    int inside = -1, int sub = -1) {
        std::map<std::string, std::string> values{{"txt_Width", "2"},    {"txt_Depth", "0.2"},
                                                  {"txt_Radius", "0.4"}, {"txt_Angle1", "15"},
                                                  {"txt_Depth2", "0.1"}, {"txt_Angle2", "8"}};
        for (const auto &[box, value] : changes)
            values[box] = value;
        // The face boxes belong to form F alone.
        if (std::string(form) != "optFormF") {
            values.erase("txt_Depth2");
            values.erase("txt_Angle2");
        }
        auto &answer = ui->expectForm("frmFreistich").click(form);
        if (inside >= 0)
            answer.set("chk_ID", std::to_string(inside));
        if (sub >= 0)
            answer.set("chk_GS", std::to_string(sub));
        for (const auto &[box, value] : values)
            answer.set(box, value);
        answer.click("btnOk");
        const std::size_t shown = person->prompts.size();
        const std::size_t before = doc->data().graphics.size();
        olvek::ReliefGrooveCommand();
        Outcome o;
        o.messages.assign(person->prompts.begin() + static_cast<std::ptrdiff_t>(shown),
                          person->prompts.end());
        auto all = pieces();
        o.pieces.assign(all.end() - static_cast<std::ptrdiff_t>(
                                        std::min(all.size(), doc->data().graphics.size() - before)),
                        all.end());
        return o;
    }
    // A corner drawn as a point at (x, y).
    void pointAt(double x, double y) {
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
        const int32_t key = point(x, y);
        open();
        ui->expectPick(key);
    }
    // A corner between a cylinder and a shoulder drawn from it, picked in that order.
    void cornerOf(Xyz corner, Xyz cylinderEnd, Xyz shoulderEnd) {
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
        const int32_t cylinder = segment(corner, cylinderEnd);
        const int32_t shoulder = segment(shoulderEnd, corner);
        open();
        ui->expectPick(cylinder);
        ui->expectPick(shoulder);
    }
    static void expectInRange(const Outcome &o, const std::string &name) {
        for (const Piece &p : o.pieces)
            for (Xyz e : {p.a, p.b, p.arc ? p.centre : p.a})
                EXPECT_TRUE(std::abs(e.x) <= kRange * (1 + 1e-12) &&
                            std::abs(e.y) <= kRange * (1 + 1e-12))
                    << name << ": " << text(e);
    }
};

struct Side {
    const char *name;
    int inside, sub;
};
const Side kSides[] = {{"outside, main spindle", 0, 0},
                       {"outside, sub-spindle", 0, 1},
                       {"inside, main spindle", 1, 0},
                       {"inside, sub-spindle", 1, 1}};
const char *const kForms[] = {"optFormE", "optFormF", "optForm76"};

// Every box, huge and at the range's edge, at corners shown as points near the axis and near
// the range's edges on both sides of the axis: refused with one message and nothing drawn, or
// drawn inside the range.
TEST_F(GrooveRange, EveryBoxAtACornerShownAsAPointStaysInTheRange) {
    const Xyz corners[] = {{10, 5}, {kRange - 10, 5}, {-kRange + 10, -5}};
    const char *const boxes[] = {"txt_Width", "txt_Depth", "txt_Radius", "txt_Depth2"};
    const char *const values[] = {"1000000", "1000000.001", "1e300"};
    for (Xyz corner : corners)
        for (const Side &side : kSides)
            for (const char *form : kForms)
                for (const char *box : boxes)
                    for (const char *value : values) {
                        if (std::string(box) == "txt_Depth2" && std::string(form) != "optFormF")
                            continue;
                        const std::string name = text(corner) + ", " + side.name + ", " + form +
                                                 ", " + box + " = " + value;
                        pointAt(corner.x, corner.y);
                        const Outcome o = confirm(form, {{box, value}}, side.inside, side.sub);
                        if (o.messages.empty()) {
                            EXPECT_FALSE(o.pieces.empty()) << name;
                            expectInRange(o, name);
                        } else {
                            EXPECT_EQ(o.messages.size(), 1u) << name;
                            EXPECT_NE(o.messages[0].find("Invalid parameter"), std::string::npos)
                                << name << ": " << o.messages[0];
                            EXPECT_TRUE(o.pieces.empty()) << name;
                        }
                    }
}

// The width up to the range's edge builds, a thousandth beyond is refused by the width; the
// same for an inside groove's depth, which is cut away from the axis towards the edge.
TEST_F(GrooveRange, TheRangesEdgeBoundsWidthAndDepthExactly) {
    struct Case {
        const char *name;
        Xyz corner;
        Side side;
        const char *box;
        double edge; // the largest value that keeps the groove in the range
    } cases[] = {
        {"width towards +X", {10, 5}, kSides[0], "txt_Width", kRange - 10},
        {"width towards -X", {10, 5}, kSides[1], "txt_Width", kRange + 10},
        {"width towards -X below", {-25, -5}, kSides[3], "txt_Width", kRange - 25},
        {"inside depth up", {10, 5}, kSides[2], "txt_Depth", kRange - 5},
        {"inside depth down", {10, -5}, kSides[2], "txt_Depth", kRange - 5},
    };
    for (const Case &c : cases) {
        char at[32], beyond[32];
        std::snprintf(at, sizeof at, "%.3f", c.edge);
        std::snprintf(beyond, sizeof beyond, "%.3f", c.edge + 0.001);
        std::map<std::string, std::string> deep;
        // A deep groove keeps its bottom with an upright run-out flank.
        if (std::string(c.box) == "txt_Depth")
            deep = {{"txt_Width", "5"}, {"txt_Angle1", "90"}};
        auto with = [&](const char *value) {
            auto changes = deep;
            changes[c.box] = value;
            return changes;
        };
        pointAt(c.corner.x, c.corner.y);
        const Outcome inside = confirm("optFormE", with(at), c.side.inside, c.side.sub);
        EXPECT_TRUE(inside.messages.empty())
            << c.name << ": " << (inside.messages.empty() ? "" : inside.messages[0]);
        EXPECT_FALSE(inside.pieces.empty()) << c.name;
        expectInRange(inside, c.name);
        pointAt(c.corner.x, c.corner.y);
        const Outcome out = confirm("optFormE", with(beyond), c.side.inside, c.side.sub);
        ASSERT_EQ(out.messages.size(), 1u) << c.name;
        EXPECT_TRUE(out.pieces.empty()) << c.name;
    }
}

// A drawn cylinder and shoulder bound the groove by themselves; every box huge is refused, on
// each side of the axis and of the spindles.
TEST_F(GrooveRange, ACylinderAndShoulderRefuseHugeValuesOnEverySide) {
    struct Corner {
        const char *name;
        Xyz corner, cylinderEnd, shoulderEnd;
    } corners[] = {
        {"outside, main", {10, 5}, {30, 5}, {10, 12}},
        {"outside, sub", {10, 5}, {-10, 5}, {10, 12}},
        {"inside, main", {10, 12}, {30, 12}, {10, 5}},
        {"inside, sub", {10, 12}, {-10, 12}, {10, 5}},
        {"outside below, main", {10, -5}, {30, -5}, {10, -12}},
    };
    for (const Corner &c : corners)
        for (const char *box : {"txt_Width", "txt_Depth", "txt_Radius", "txt_Depth2"})
            for (const char *value : {"1000000", "1000000.001", "1e300"}) {
                const std::string name = std::string(c.name) + ", " + box + " = " + value;
                cornerOf(c.corner, c.cylinderEnd, c.shoulderEnd);
                const Outcome o = confirm("optFormF", {{box, value}});
                ASSERT_EQ(o.messages.size(), 1u) << name;
                EXPECT_NE(o.messages[0].find("Invalid parameter"), std::string::npos) << name;
                EXPECT_TRUE(o.pieces.empty()) << name;
            }
}

// Square is judged by an angle of 0.1 degrees: a line leaning a little less is the cylinder or
// shoulder meant, a little more a taper or draft that is refused; turned end for end, below the
// axis and on the sub-spindle side alike. A lean of 1 µm over 40 mm (a contour exported to three
// decimals) is square.
TEST_F(GrooveRange, SquareIsJudgedByTheAngleOnEverySide) {
    const double degree = 3.14159265358979 / 180;
    struct Lean {
        const char *name;
        double cylinder, shoulder; // radians off the axis, off square
        bool square;
    } leans[] = {
        {"cylinder at 0.099 degrees", 0.099 * degree, 0, true},
        {"cylinder at 0.101 degrees", 0.101 * degree, 0, false},
        {"shoulder at 0.099 degrees", 0, 0.099 * degree, true},
        {"shoulder at 0.101 degrees", 0, 0.101 * degree, false},
        {"cylinder 1 µm over 40 mm", std::atan(0.001 / 40), 0, true},
        {"a draft of a quarter degree", 0, 0.25 * degree, false},
        {"a taper pin's 1:50", std::atan(0.01), 0, false},
    };
    // Mirrors of the part: along X, across the axis.
    const double mirrors[][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (const Lean &l : leans)
        for (const auto &m : mirrors) {
            const std::string name =
                std::string(l.name) + " mirrored " + std::to_string(m[0]) + std::to_string(m[1]);
            auto t = [&](double x, double y) { return Xyz{m[0] * x, m[1] * y}; };
            // Cylinder 40 long, shoulder 7 high from the corner (10, 5).
            cornerOf(t(10, 5), t(10 + 40 * std::cos(l.cylinder), 5 + 40 * std::sin(l.cylinder)),
                     t(10 + 7 * std::sin(l.shoulder), 5 + 7 * std::cos(l.shoulder)));
            if (l.square)
                ui->expectForm("frmFreistich").click("btn_Cancel");
            const std::size_t shown = person->prompts.size();
            olvek::ReliefGrooveCommand();
            EXPECT_TRUE(ui->allAnswered()) << name;
            EXPECT_EQ(person->prompts.size(), shown + (l.square ? 0 : 1)) << name;
        }
}

} // namespace
} // namespace groovetest
