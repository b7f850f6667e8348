// Values the groove dialog refuses before anything is drawn: a number no real can hold, a width
// whose run-out leaves the picked cylinder, a groove that rises above the picked shoulder or
// crosses the axis, and side boxes ticked against the picks, wherever the part lies and
// whichever way its shoulder faces.
#include "geometry_tools/frm_freistich.h"
#include "geometry_tools/geometry_tools.h"
#include "tests/geometry_tools/groove_fixture.h"

#include "host_sim/document_data.h"
#include "platform/ui/ui_driver.h"
#include "tests/support/typed_numbers.h"

#include <functional>
#include <map>

namespace groovetest {
namespace {

using Values = std::map<std::string, std::string>;

// The side boxes the person turns against what the command set from the picks.
struct Choices {
    bool id = false, subSpindle = false;
};

class GrooveValues : public GrooveTest {
protected:
    // Draws the outline with place applied to its corners, picks its elements first and second
    // as the cylinder and the shoulder, and confirms the dialog in form with the values; the
    // side boxes stay as the command set them.
    void build(const std::vector<Xyz> &outline, const Place &place, int32_t first, int32_t second,
               const char *form, const Values &values, const char *message = nullptr,
               Choices choices = {}) {
        const int32_t chain = openOutline(outline, place, "Shaft");
        host->core().clearCalls();
        ui->expectPick(chain);
        ui->expectPickElement(chain, first);
        ui->expectPickElement(chain, second);
        auto &answer = ui->expectForm("frmFreistich").click(form);
        answer.run([choices](platform::Form &shown) {
            auto &f = dynamic_cast<olvek::frmFreistich &>(shown);
            if (choices.id)
                f.chk_ID.setValue(1 - f.chk_ID.Value());
            if (choices.subSpindle)
                f.chk_GS.setValue(1 - f.chk_GS.Value());
        });
        const bool formF = std::string(form) == "optFormF";
        for (const auto &[box, value] : values)
            if (formF || (box != "txt_Depth2" && box != "txt_Angle2"))
                answer.set(box, value);
        answer.click("btnOk");
        if (message)
            ui->expectMsgBox(platform::vbOK, message);
        olvek::ReliefGrooveCommand();
    }
    bool opened() const {
        const auto &calls = host->core().calls();
        return std::any_of(calls.begin(), calls.end(), [](const std::string &c) {
            return c.rfind("IDocument.BeginTransaction", 0) == 0;
        });
    }
};

// The 10 mm shoulder of examples/groove_lathe.json: cylinder (40, 15) to (80, 15), shoulder up
// to (40, 25); the row for its 30 mm diameter in form F.
const std::vector<Xyz> kLathePart{{0, 0}, {0, 25}, {40, 25}, {40, 15}, {80, 15}, {80, 0}};
const Values kFormF{{"txt_Width", "2.5"}, {"txt_Depth", "0.3"},  {"txt_Radius", "0.8"},
                    {"txt_Angle1", "15"}, {"txt_Depth2", "0.2"}, {"txt_Angle2", "8"}};

// A typo ("12,5.3", "5mm", "1..5", an empty box) and a number no real can hold are refused by the
// box that holds them, before anything is drawn.
TEST_F(GrooveValues, ATypoOrANumberNoRealCanHoldIsRefusedByItsBox) {
    const std::map<std::string, std::string> fields{
        {"txt_Width", "Width"},  {"txt_Depth", "Depth"},       {"txt_Radius", "Radius"},
        {"txt_Angle1", "Angle"}, {"txt_Depth2", "Face depth"}, {"txt_Angle2", "Face angle"}};
    const Place asDrawn = [](Xyz p) { return p; };
    for (const auto &[box, field] : fields)
        for (const auto &typed : support::typedNumbers()) {
            // Numbers are the geometry's to judge.
            if (typed.value)
                continue;
            SCOPED_TRACE(box + " = \"" + typed.text.substr(0, 20) + "\"");
            Values values = kFormF;
            values[box] = typed.text;
            const std::string message = " Invalid parameter: " + field;
            build(kLathePart, asDrawn, 4, 3, "optFormF", values, message.c_str());
            EXPECT_TRUE(pieces().empty());
            EXPECT_FALSE(opened());
        }
}

// The part is kept whole: what the refused groove leaves is saved and read back.
TEST_F(GrooveValues, ARefusedFaceDepthLeavesADocumentThatLoadsAgain) {
    Values values = kFormF;
    values["txt_Depth2"] = "1e400";
    build(
        kLathePart, [](Xyz p) { return p; }, 4, 3, "optFormF", values,
        " Invalid parameter: Face depth");
    const std::string saved = hostsim::documentToJson(doc->data());
    const hostsim::DocumentData again = hostsim::documentFromJson(saved, "");
    EXPECT_EQ(hostsim::documentToJson(again), saved);
    EXPECT_EQ(again.graphics.size(), 1u);
}

// A shaft drawn from its right face: the chamfer (0, 11) to (-1, 12), the 24 mm cylinder from
// X -1 to -30 (element 3) and the 3 mm shoulder up to (-30, 15) (element 4).
const std::vector<Xyz> kShaft{{0, 0},    {0, 11},   {-1, 12},   {-30, 12}, {-30, 15},
                              {-45, 15}, {-45, 20}, {-120, 20}, {-120, 0}};

TEST_F(GrooveValues, TheGrooveStaysOnThePickedElementsWhereverThePartLies) {
    std::vector<Where> places(std::begin(kPlaces), std::end(kPlaces));
    places.push_back({"moved along and away from the axis", [](Xyz p) {
                          return Xyz{p.x + 250, p.y + 40};
                      }});
    struct Case {
        const char *name;
        const char *form;
        Values values;
        const char *field; // nothing: the groove is built
    } cases[] = {
        // The run-out would end at X 5, through the chamfer and past the right face.
        {"width beyond the cylinder", "optFormE", {{"txt_Width", "35"}}, "Width"},
        {"width just beyond the cylinder", "optFormE", {{"txt_Width", "29.01"}}, "Width"},
        {"width up to the chamfer", "optFormE", {{"txt_Width", "29"}}, nullptr},
        // The face flank ends 3.40 above the cylinder, over the 3 mm shoulder.
        {"face depth above the shoulder", "optFormF", {{"txt_Depth2", "0.4"}}, "Face depth"},
        {"face depth within the shoulder", "optFormF", {{"txt_Depth2", "0.3"}}, nullptr},
    };
    for (const Where &where : places)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(where.name) + ", " + c.name);
            Values values = kFormF;
            for (const auto &[box, value] : c.values)
                values[box] = value;
            const std::string message =
                c.field ? std::string(" Invalid parameter: ") + c.field : std::string();
            build(kShaft, where.place, 3, 4, c.form, values, c.field ? message.c_str() : nullptr);
            EXPECT_EQ(opened(), c.field == nullptr);
            EXPECT_EQ(pieces().size(), c.field ? 0u : std::string(c.form) == "optFormF" ? 5u : 4u);
        }
}

TEST_F(GrooveValues, AFaceDepthTypedTenTimesTooLargeIsRefused) {
    for (const char *typed : {"2", "100"}) {
        SCOPED_TRACE(typed);
        Values values = kFormF;
        values["txt_Depth2"] = typed;
        build(
            kLathePart, [](Xyz p) { return p; }, 4, 3, "optFormF", values,
            " Invalid parameter: Face depth");
        EXPECT_TRUE(pieces().empty());
    }
    // The row's own face depth is built.
    build(
        kLathePart, [](Xyz p) { return p; }, 4, 3, "optFormF", kFormF);
    EXPECT_EQ(pieces().size(), 5u);
}

// The rows for a 20 mm and a 30 mm diameter in form E, and a DIN 76 row 2.5 deep.
const Values kRow18To80{
    {"txt_Width", "2.5"}, {"txt_Depth", "0.3"}, {"txt_Radius", "0.8"}, {"txt_Angle1", "15"}};
const Values kDin76{
    {"txt_Width", "8"}, {"txt_Depth", "2.5"}, {"txt_Radius", "1.2"}, {"txt_Angle1", "30"}};

TEST_F(GrooveValues, AGrooveThatWouldLeaveThePartIsRefusedByWhatIsWrong) {
    // A shoulder 0.2 high at a 20 mm cylinder: form E's shoulder fillet rises 0.5 above it.
    const std::vector<Xyz> lowShoulder{{300, 0},  {300, 10.2}, {340, 10.2},
                                       {340, 10}, {360, 10},   {360, 0}};
    const std::vector<Xyz> halfMillimetre{{300, 0},  {300, 10.5}, {340, 10.5},
                                          {340, 10}, {360, 10},   {360, 0}};
    // A 3 mm part under a 12 mm collar.
    const std::vector<Xyz> thin{{200, 0}, {200, 6}, {240, 6}, {240, 1.5}, {260, 1.5}, {260, 0}};
    // The 30 mm cylinder drawn as two pieces in line, the first 1.5 long.
    const std::vector<Xyz> inLine{{0, 0},     {0, 25},  {40, 25}, {40, 15},
                                  {41.5, 15}, {80, 15}, {80, 0}};
    // A bore of 30 mm behind one of 20 mm: an inside corner.
    const std::vector<Xyz> bore{{0, 10}, {40, 10}, {40, 15}, {80, 15}, {80, 30}, {0, 30}};
    struct Case {
        const char *name;
        const std::vector<Xyz> &outline;
        int32_t cylinder, shoulder;
        const char *form;
        Values values;
        Choices choices;
        const char *field; // nothing: the groove is built
        std::size_t pieces;
    } cases[] = {
        {"form E at a shoulder 0.2 high",
         lowShoulder,
         4,
         3,
         "optFormE",
         kRow18To80,
         {},
         "Radius",
         0},
        {"form E at a shoulder 0.5 high",
         halfMillimetre,
         4,
         3,
         "optFormE",
         kRow18To80,
         {},
         nullptr,
         4},
        {"DIN 76 deeper than the radius at its corner",
         thin,
         4,
         3,
         "optForm76",
         kDin76,
         {},
         "Depth",
         0},
        {"DIN 76 short of the axis",
         thin,
         4,
         3,
         "optForm76",
         Values{
             {"txt_Width", "8"}, {"txt_Depth", "1.4"}, {"txt_Radius", "1.2"}, {"txt_Angle1", "30"}},
         {},
         nullptr,
         5},
        {"a cylinder in two pieces in line", inLine, 4, 3, "optFormE", kRow18To80, {}, nullptr, 4},
        {"a width to the far end of the pieces in line",
         inLine,
         4,
         3,
         "optFormE",
         Values{{"txt_Width", "40"},
                {"txt_Depth", "0.3"},
                {"txt_Radius", "0.8"},
                {"txt_Angle1", "15"}},
         {},
         nullptr,
         4},
        {"a width beyond the pieces in line",
         inLine,
         4,
         3,
         "optFormE",
         Values{{"txt_Width", "40.5"},
                {"txt_Depth", "0.3"},
                {"txt_Radius", "0.8"},
                {"txt_Angle1", "15"}},
         {},
         "Width",
         0},
        {"ID ticked at an outside corner",
         kLathePart,
         4,
         3,
         "optFormE",
         kRow18To80,
         {true, false},
         "ID",
         0},
        {"Subspindle ticked against the picks",
         kLathePart,
         4,
         3,
         "optFormE",
         kRow18To80,
         {false, true},
         "Subspindle",
         0},
        {"both ticked against the picks",
         kLathePart,
         4,
         3,
         "optFormF",
         kFormF,
         {true, true},
         "ID",
         0},
        {"an inside groove", bore, 3, 2, "optFormE", kRow18To80, {}, nullptr, 4},
        {"ID unticked at an inside corner",
         bore,
         3,
         2,
         "optFormE",
         kRow18To80,
         {true, false},
         "ID",
         0},
    };
    for (const Where &where : kPlaces)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(where.name) + ", " + c.name);
            const std::string message =
                c.field ? std::string(" Invalid parameter: ") + c.field : std::string();
            build(c.outline, where.place, c.cylinder, c.shoulder, c.form, c.values,
                  c.field ? message.c_str() : nullptr, c.choices);
            EXPECT_EQ(opened(), c.field == nullptr);
            EXPECT_EQ(pieces().size(), c.pieces);
        }
}

// Drawn as loose segments, the cylinder's second piece carries it on too; a corner shown as a
// point still keeps an outside groove short of the axis.
TEST_F(GrooveValues, PiecesInLineAndTheAxisCountForLooseSegmentsAndPoints) {
    struct Case {
        bool segments; // else the corner as a point
        const char *box, *typed;
        const char *message; // nothing: the groove is built
        std::size_t pieces;
    } cases[] = {
        {true, "txt_Width", "2.5", nullptr, 7},
        {true, "txt_Width", "40", nullptr, 7},
        {true, "txt_Width", "40.5", " Invalid parameter: Width", 3},
        {false, "txt_Depth", "2.5", " Invalid parameter: Depth", 0},
        {false, "txt_Depth", "1.5", " Invalid parameter: Depth", 0},
        {false, "txt_Depth", "1.4", nullptr, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " = " + c.typed);
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
        if (c.segments) {
            const int32_t shoulder = segment({40, 25}, {40, 15});
            const int32_t cylinder = segment({40, 15}, {41.5, 15});
            segment({41.5, 15}, {80, 15});
            ui->expectPick(cylinder);
            ui->expectPick(shoulder);
        } else {
            ui->expectPick(point(240, -1.5));
        }
        open();
        Values values = c.segments ? kRow18To80 : kDin76;
        values[c.box] = c.typed;
        auto &answer = ui->expectForm("frmFreistich").click(c.segments ? "optFormE" : "optForm76");
        for (const auto &[box, value] : values)
            answer.set(box, value);
        answer.click("btnOk");
        if (c.message)
            ui->expectMsgBox(platform::vbOK, c.message);
        olvek::ReliefGrooveCommand();
        EXPECT_EQ(pieces().size(), c.pieces);
    }
}

// A corner picked inside a groove already cut: its wall rises only the old groove's depth, so a
// groove that reaches higher up the shoulder line is refused, and the refusal says by how much and
// what to pick instead; wherever the part lies.
TEST_F(GrooveValues, ACornerInsideAnExistingGrooveSaysWhatThePicksGive) {
    // examples/groove_lathe.json's cylinder with a groove 2.5 wide and 0.3 deep cut square at
    // X 60: its wall (element 5) and its bottom (element 6).
    const std::vector<Xyz> grooved{{0, 0},     {0, 25},      {40, 25},   {40, 15}, {60, 15},
                                   {60, 14.7}, {62.5, 14.7}, {62.5, 15}, {80, 15}, {80, 0}};
    struct Case {
        const char *form;
        const char *message;
    } cases[] = {
        {"optFormF", " Invalid parameter: Face depth\nThe groove reaches 1.979 up the shoulder "
                     "line from the corner, but the picked shoulder rises only 0.3 from it"},
        {"optFormE", " Invalid parameter: Radius\nThe groove reaches 0.5 up the shoulder line "
                     "from the corner, but the picked shoulder rises only 0.3 from it"},
    };
    for (const Where &where : kPlaces)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(where.name) + ", " + c.form);
            build(grooved, where.place, 6, 5, c.form, kFormF, c.message);
            EXPECT_TRUE(ui->allAnswered());
            EXPECT_TRUE(pieces().empty());
            EXPECT_FALSE(opened());
        }
}

// A corner shown as a point tells nothing of the part around it; the model's range (a million
// units each way) still bounds every box, so no groove runs off to where no part can be.
TEST_F(GrooveValues, ACornerShownAsAPointIsBoundedByTheModelsRange) {
    struct Case {
        const char *name;
        const char *form;
        Values values;
        bool id;             // ticked: the groove is cut away from the axis
        const char *message; // nothing: the groove is built
    } cases[] = {
        {"a width of ten kilometres", "optFormE", {{"txt_Width", "1e7"}}, false, "Width"},
        {"a width no model holds", "optFormE", {{"txt_Width", "1e300"}}, false, "Width"},
        {"a width to the model's edge", "optFormE", {{"txt_Width", "999990"}}, false, nullptr},
        {"a width just past it", "optFormE", {{"txt_Width", "999990.5"}}, false, "Width"},
        {"an inside groove to beyond the edge",
         "optFormE",
         {{"txt_Depth", "1e6"}, {"txt_Angle1", "90"}},
         true,
         "Depth"},
        {"an inside groove short of it",
         "optFormE",
         {{"txt_Depth", "1000"}, {"txt_Angle1", "90"}},
         true,
         nullptr},
        {"a face depth of ten kilometres",
         "optFormF",
         {{"txt_Depth2", "1e7"}},
         false,
         "Face depth"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
        ui->expectPick(point(10, 15));
        open();
        Values values = kFormF;
        for (const auto &[box, value] : c.values)
            values[box] = value;
        auto &answer = ui->expectForm("frmFreistich").click(c.form);
        if (c.id)
            answer.run([](platform::Form &shown) {
                auto &f = dynamic_cast<olvek::frmFreistich &>(shown);
                f.chk_ID.setValue(1);
            });
        for (const auto &[box, value] : values)
            if (std::string(c.form) == "optFormF" || (box != "txt_Depth2" && box != "txt_Angle2"))
                answer.set(box, value);
        answer.click("btnOk");
        if (c.message)
            ui->expectMsgBox(platform::vbOK, std::string(" Invalid parameter: ") + c.message);
        olvek::ReliefGrooveCommand();
        EXPECT_TRUE(ui->allAnswered());
        const auto made = pieces();
        if (c.message) {
            EXPECT_TRUE(made.empty());
            continue;
        }
        EXPECT_FALSE(made.empty());
        for (const auto &piece : made)
            for (const Xyz &q : {piece.a, piece.b})
                EXPECT_LE(std::max(std::abs(q.x), std::abs(q.y)), 1e6 + 1e-6);
    }
}

} // namespace
} // namespace groovetest
