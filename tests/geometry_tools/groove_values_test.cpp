// Values the groove dialog refuses before anything is drawn: a number no real can hold, a width
// whose run-out leaves the picked cylinder, and a face depth whose flank leaves the picked
// shoulder, wherever the part lies and whichever way its shoulder faces.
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
using Place = std::function<Xyz(Xyz)>;

class GrooveValues : public GrooveTest {
protected:
    // Draws the outline with place applied to its corners, picks its elements first and second
    // as the cylinder and the shoulder, and confirms the dialog in form with the values; the
    // side boxes stay as the command set them.
    void build(const std::vector<Xyz> &outline, const Place &place, int32_t first, int32_t second,
               const char *form, const Values &values, const char *message = nullptr) {
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
        std::vector<Xyz> corners;
        for (Xyz p : outline)
            corners.push_back(place(p));
        const int32_t chain = b.chain("Shaft", hostsim::polygon(corners));
        open();
        host->core().clearCalls();
        ui->expectPick(chain);
        ui->expectPickElement(chain, first);
        ui->expectPickElement(chain, second);
        auto &answer = ui->expectForm("frmFreistich").click(form);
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
    struct Where {
        const char *name;
        Place place;
    } places[] = {
        {"as drawn", [](Xyz p) { return p; }},
        {"moved along and away from the axis",
         [](Xyz p) {
             return Xyz{p.x + 250, p.y + 40};
         }},
        // The shoulder faces the other way: the groove lies on the sub-spindle side.
        {"turned end for end",
         [](Xyz p) {
             return Xyz{-p.x, p.y};
         }},
        {"below the axis",
         [](Xyz p) {
             return Xyz{p.x, -p.y};
         }},
        {"turned and below",
         [](Xyz p) {
             return Xyz{-p.x + 7, -p.y};
         }},
    };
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

} // namespace
} // namespace groovetest
