// The corner a groove is cut at, as the picks show it: only the part's own contour carries a
// picked segment on (never the stock's, nor another layer's segments in line with it), a pick on
// the stock's layer is refused, loose or in a chain, and only a square corner, its cylinder along
// the axis and its shoulder square to it, takes a groove.
#include "geometry_tools/frm_freistich.h"
#include "geometry_tools/geometry_tools.h"
#include "tests/geometry_tools/groove_fixture.h"

#include "host_sim/document_data.h"
#include "platform/ui/ui_driver.h"

#include <cmath>
#include <map>
#include <string>

namespace groovetest {
namespace {

using Values = std::map<std::string, std::string>;

constexpr const char *kStockPickMessage = "The picked segment lies on the stock's layer";
constexpr const char *kStockElementMessage =
    "The picked element belongs to a feature chain on the stock's layer";

// A drawn segment from a to c on a layer; "" is the document's default layer.
struct Drawn {
    Xyz a, c;
    std::string layer;
};

class GrooveCorner : public GrooveTest {
protected:
    int32_t segmentOn(const Drawn &d, const Place &place) {
        const int32_t key = segment(place(d.a), place(d.c));
        if (!d.layer.empty()) {
            int32_t layer = b.data.layerNamed(d.layer);
            if (layer == 0)
                layer = b.data.addLayer(d.layer);
            b.data.findGraphic(key)->layer = layer;
        }
        return key;
    }
    // Draws the segments where place puts them, picks segments first and second and, when the
    // dialog opens, confirms it in form E with the values.
    void run(const std::vector<Drawn> &drawn, const Place &place, std::size_t first,
             std::size_t second, const Values &values, const std::string &message,
             bool dialog = true) {
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
        std::vector<int32_t> keys;
        for (const Drawn &d : drawn)
            keys.push_back(segmentOn(d, place));
        open();
        ui->expectPick(keys.at(first));
        ui->expectPick(keys.at(second));
        answer(values, message, dialog);
    }
    // The same with the outline drawn as one feature chain, whose element n runs from corner
    // n - 1 to corner n, on a layer ("" the default one).
    void runChain(const std::vector<Xyz> &outline, const Place &place, int32_t first,
                  int32_t second, const Values &values, const std::string &message,
                  bool dialog = true, const std::string &layer = {}) {
        const int32_t chain = openOutline(outline, place, "Part", layer);
        ui->expectPick(chain);
        ui->expectPickElement(chain, first);
        ui->expectPickElement(chain, second);
        answer(values, message, dialog);
    }
    // The outline opened as one feature chain where place puts it; the picks ready for its
    // cylinder (element 4), then its shoulder (element 3).
    void pickCylinderThenShoulder(const std::vector<Xyz> &outline, const Place &place) {
        const int32_t chain = openOutline(outline, place);
        ui->expectPick(chain);
        ui->expectPickElement(chain, 4);
        ui->expectPickElement(chain, 3);
    }
    void answer(const Values &values, const std::string &message, bool dialog) {
        if (dialog) {
            auto &answer = ui->expectForm("frmFreistich").click("optFormE");
            for (const auto &[box, value] : values)
                answer.set(box, value);
            answer.click("btnOk");
        }
        if (!message.empty())
            ui->expectMsgBox(platform::vbOK, message);
        olvek::ReliefGrooveCommand();
        EXPECT_TRUE(ui->allAnswered());
        // A case the command gets wrong leaves nothing to the next one.
        ui = std::make_shared<support::ScriptedUiDriver>();
        platform::setUiDriver(ui);
    }
};

// The row for a 30 mm diameter in form E, 8 wide.
const Values kWide{
    {"txt_Width", "8"}, {"txt_Depth", "0.3"}, {"txt_Radius", "0.8"}, {"txt_Angle1", "15"}};
const Values kRow{
    {"txt_Width", "2.5"}, {"txt_Depth", "0.3"}, {"txt_Radius", "0.8"}, {"txt_Angle1", "15"}};

// A collar up to Y 25, the shoulder (40, 25) to (40, 15) (segment 2) and a cylinder only 3 long
// (segment 3) to its end face at X 43; a bar outline along Y 15 from X 18 to 53 (segment 5).
std::vector<Drawn> ShortCylinder(const std::string &part, const std::string &bar) {
    return {{{20, 0}, {20, 25}, part},  {{20, 25}, {40, 25}, part}, {{40, 25}, {40, 15}, part},
            {{40, 15}, {43, 15}, part}, {{43, 15}, {43, 0}, part},  {{18, 15}, {53, 15}, bar}};
}

// A shoulder 0.2 high (segment 2) at a 20 mm cylinder (segment 3), where form E's shoulder
// fillet rises 0.5 above the corner; a bar outline up the shoulder's line to Y 14 (segment 5).
std::vector<Drawn> LowShoulder(const std::string &part, const std::string &bar) {
    return {{{300, 0}, {300, 10.2}, part},  {{300, 10.2}, {340, 10.2}, part},
            {{340, 10.2}, {340, 10}, part}, {{340, 10}, {360, 10}, part},
            {{360, 10}, {360, 0}, part},    {{340, 10}, {340, 14}, bar}};
}

TEST_F(GrooveCorner, OnlyThePartsOwnSegmentsCarryAPickedSegmentOn) {
    struct Case {
        const char *name;
        std::vector<Drawn> drawn;
        Values values;
        const char *field; // nothing: the groove is built
    } cases[] = {
        {"a bar outline on the stock's layer", ShortCylinder("", "Stock"), kWide, "Width"},
        {"the stock's layer written otherwise", ShortCylinder("Contour", "STOCK"), kWide, "Width"},
        {"a construction line", ShortCylinder("", "Construction"), kWide, "Width"},
        {"a line on the default layer", ShortCylinder("Contour", ""), kWide, "Width"},
        {"a piece on the part's own layer", ShortCylinder("Contour", "contour"), kWide, nullptr},
        {"a groove on the short cylinder", ShortCylinder("", "Stock"), kRow, nullptr},
        {"a low shoulder beside the stock", LowShoulder("", "Stock"), kRow, "Radius"},
        {"a low shoulder beside another layer", LowShoulder("Part", ""), kRow, "Radius"},
    };
    for (const Where &where : kPlaces)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(where.name) + ", " + c.name);
            const std::string message =
                c.field ? std::string(" Invalid parameter: ") + c.field : std::string();
            run(c.drawn, where.place, 3, 2, c.values, message);
            EXPECT_EQ(pieces().size(), c.drawn.size() + (c.field ? 0 : 4));
        }
}

// Picks on the stock's layer show the bar, not the part: no groove is offered.
TEST_F(GrooveCorner, SegmentsPickedOnTheStocksLayerAreRefused) {
    for (const Where &where : kPlaces)
        for (const char *layer : {"Stock", "stock"}) {
            SCOPED_TRACE(std::string(where.name) + ", " + layer);
            const auto drawn = ShortCylinder(layer, "Part");
            run(drawn, where.place, 3, 2, kRow, kStockPickMessage, false);
            EXPECT_EQ(pieces().size(), drawn.size());
        }
}

// A feature chain on the stock's layer is an outline of the bar, not of the part: its elements
// are refused as the stock's segments are, whichever is picked first. On another layer the same
// chain takes the groove.
TEST_F(GrooveCorner, ElementsOfAChainOnTheStocksLayerAreRefused) {
    const std::vector<Xyz> outline{{0, 0}, {0, 25}, {40, 25}, {40, 15}, {80, 15}, {80, 0}};
    struct Case {
        const char *layer;
        bool refused;
    } cases[] = {{"Stock", true}, {"STOCK", true}, {"Contour", false}};
    for (const Where &where : kPlaces)
        for (const Case &c : cases)
            for (const bool cylinderFirst : {true, false}) {
                SCOPED_TRACE(std::string(where.name) + ", " + c.layer +
                             (cylinderFirst ? "" : ", shoulder first"));
                // Picked shoulder first, the side boxes come the other way round.
                const std::string message = c.refused       ? kStockElementMessage
                                            : cylinderFirst ? std::string()
                                                            : " Invalid parameter: ID";
                runChain(outline, where.place, cylinderFirst ? 4 : 3, cylinderFirst ? 3 : 4, kRow,
                         message, !c.refused, c.layer);
                EXPECT_EQ(pieces().size(), message.empty() ? 4u : 0u);
            }
}

// The corners of examples/groove_lathe.json's 10 mm shoulder at (40, 15), with the shoulder
// (element 3) or the cylinder (element 4) drawn otherwise.
std::vector<Xyz> Outline(Xyz shoulderTop, Xyz cylinderEnd) {
    return {{0, 0}, {0, shoulderTop.y}, shoulderTop, {40, 15}, cylinderEnd, {cylinderEnd.x, 0}};
}

TEST_F(GrooveCorner, OnlyASquareCornerTakesAGroove) {
    const std::string cylinder = "The cylinder at this corner does not run parallel to the axis";
    const std::string shoulder = "The shoulder at this corner is not square to the axis";
    struct Case {
        const char *name;
        std::vector<Xyz> outline;
        int32_t cylinder, shoulder; // elements of the outline
        const std::string *refusal; // nothing: the corner takes the groove
    } cases[] = {
        {"square", Outline({40, 25}, {80, 15}), 4, 3, nullptr},
        // A slope no drawing means to give: left by the drawing, or by a contour exported to
        // three decimals (1 um over the 40 mm cylinder, over a 1 mm shoulder).
        {"square as drawn", Outline({40, 25}, {80, 15.0000001}), 4, 3, nullptr},
        {"a cylinder exported to three decimals", Outline({40, 25}, {80, 15.001}), 4, 3, nullptr},
        {"a short shoulder exported to three decimals", Outline({40.001, 16}, {80, 15}), 4, 3,
         nullptr},
        // The shallowest real tapers: a taper pin's 1:50 on the diameter, a quarter-degree draft.
        {"a cylinder tapering 1:50", Outline({40, 25}, {80, 15.4}), 4, 3, &cylinder},
        {"a shoulder with a quarter-degree draft", Outline({40.0436, 25}, {80, 15}), 4, 3,
         &shoulder},
        {"a shoulder leaning 30 degrees", Outline({37.1132, 20}, {80, 15}), 4, 3, &shoulder},
        {"a shoulder leaning 60 degrees", Outline({31.3397, 20}, {80, 15}), 4, 3, &shoulder},
        {"a shoulder leaning over the cylinder", Outline({42.8868, 20}, {80, 15}), 4, 3, &shoulder},
        {"a cylinder tapering up", Outline({40, 25}, {80, 17}), 4, 3, &cylinder},
        {"a cylinder tapering down", Outline({40, 25}, {80, 13}), 4, 3, &cylinder},
        {"both slanted", Outline({37.1132, 20}, {80, 17}), 4, 3, &cylinder},
        {"an inside shoulder leaning",
         {{0, 10}, {38, 10}, {40, 15}, {80, 15}, {80, 30}, {0, 30}},
         3,
         2,
         &shoulder},
    };
    for (const Where &where : kPlaces)
        for (const Case &c : cases)
            for (const bool chain : {false, true})
                for (const bool cylinderFirst : {true, false}) {
                    SCOPED_TRACE(std::string(where.name) + ", " + c.name +
                                 (chain ? ", chain" : ", segments") +
                                 (cylinderFirst ? "" : ", shoulder first"));
                    const int32_t first = cylinderFirst ? c.cylinder : c.shoulder;
                    const int32_t second = cylinderFirst ? c.shoulder : c.cylinder;
                    // Picked shoulder first, the side boxes come the other way round, and the
                    // refusal says what the picks give and which comes first.
                    const std::string message =
                        c.refusal       ? *c.refusal
                        : cylinderFirst ? std::string()
                                        : " Invalid parameter: ID\nThe picked shoulder rises from "
                                          "the corner away from the axis: an outside corner, "
                                          "where \"ID\" stays unticked.\nThe shoulder was picked "
                                          "first: pick the cylinder first, then the shoulder";
                    if (chain) {
                        runChain(c.outline, where.place, first, second, kRow, message, !c.refusal);
                    } else {
                        std::vector<Drawn> drawn;
                        for (std::size_t i = 0; i < c.outline.size(); ++i)
                            drawn.push_back(
                                {c.outline[i], c.outline[(i + 1) % c.outline.size()], ""});
                        // The segment i runs as the chain's element i + 1.
                        run(drawn, where.place, static_cast<std::size_t>(first - 1),
                            static_cast<std::size_t>(second - 1), kRow, message, !c.refusal);
                    }
                    const std::size_t drawnPieces = chain ? 0 : c.outline.size();
                    EXPECT_EQ(pieces().size(), drawnPieces + (message.empty() ? 4 : 0));
                }
}

// However short the cylinder or the shoulder, an end 1 um off square (a contour exported to three
// decimals rounds each end by up to half a thousandth) leaves the corner square: the groove's
// dialog opens. A real taper of half a degree or more is refused at every length, the cylinder's
// and the shoulder's alike.
TEST_F(GrooveCorner, SquareAllowsTheExportsRoundingButNoRealTaper) {
    const double kDegree = 3.14159265358979 / 180;
    struct Leaning {
        const char *name;
        double off;   // across the element's course at its far end, for its length
        double angle; // or leaning by this angle (degrees)
        bool square;
    } leanings[] = {
        {"0.5 um off", 0.0005, 0, true},
        {"1 um off", 0.001, 0, true},
        {"0.5 um off the other way", -0.0005, 0, true},
        {"1 um off the other way", -0.001, 0, true},
        {"a 0.5 degree taper", 0, 0.5, false},
        {"a 0.5 degree taper the other way", 0, -0.5, false},
        {"a 1:50 taper pin", 0, 0.573, false},
        {"a 1 degree taper", 0, 1, false},
        {"a 5 degree taper", 0, 5, false},
        {"a 5 degree taper the other way", 0, -5, false},
    };
    const std::string refusals[] = {"The cylinder at this corner does not run parallel to the axis",
                                    "The shoulder at this corner is not square to the axis"};
    for (const Where &where : kPlaces)
        for (const double length : {0.2, 0.3, 0.57, 1.0, 5.0, 10.0, 40.0, 80.0})
            for (const Leaning &l : leanings)
                for (const bool leaningCylinder : {true, false}) {
                    SCOPED_TRACE(std::string(where.name) + ", " +
                                 (leaningCylinder ? "cylinder " : "shoulder ") +
                                 std::to_string(length) + " mm, " + l.name);
                    const double across =
                        l.angle != 0 ? length * std::sin(l.angle * kDegree) : l.off;
                    const double along =
                        l.angle != 0 ? length * std::cos(l.angle * kDegree) : length;
                    // The other element square, 40 long or 10 high.
                    const auto outline = leaningCylinder
                                             ? Outline({40, 25}, {40 + along, 15 + across})
                                             : Outline({40 + across, 15 + along}, {80, 15});
                    pickCylinderThenShoulder(outline, where.place);
                    if (l.square)
                        ui->expectForm("frmFreistich").click("btn_Cancel");
                    else
                        ui->expectMsgBox(platform::vbOK, refusals[leaningCylinder ? 0 : 1]);
                    olvek::ReliefGrooveCommand();
                    EXPECT_TRUE(ui->allAnswered());
                    EXPECT_TRUE(pieces().empty());
                    ui = std::make_shared<support::ScriptedUiDriver>();
                    platform::setUiDriver(ui);
                }
}

// A shoulder rounded into the collar by a 10 mm arc meets the cylinder upright, but it is no
// square shoulder: a relief groove does not belong there.
TEST_F(GrooveCorner, ARoundedShoulderIsNotSquare) {
    for (const Where &where : kPlaces)
        for (const bool cylinderFirst : {true, false}) {
            SCOPED_TRACE(std::string(where.name) + (cylinderFirst ? "" : ", shoulder first"));
            b = support::DocumentBuilder(korven::krvMachiningModeLathe);
            const auto at = [&](double x, double y) { return where.place({x, y}); };
            // A placing that mirrors the drawing turns the arc the other way round.
            const Xyz o = at(0, 0), ux = at(1, 0), uy = at(0, 1);
            const double turn =
                (ux.x - o.x) * (uy.y - o.y) - (ux.y - o.y) * (uy.x - o.x) > 0 ? -1 : 1;
            const int32_t chain = b.chain(
                "Part",
                {hostsim::segment(at(0, 0), at(0, 25)), hostsim::segment(at(0, 25), at(30, 25)),
                 hostsim::arc(at(30, 15), at(30, 25), at(40, 15), {0, 0, turn}),
                 hostsim::segment(at(40, 15), at(80, 15)), hostsim::segment(at(80, 15), at(80, 0)),
                 hostsim::segment(at(80, 0), at(0, 0))});
            const auto rounding = hostsim::hostArcOf(b.data.findGraphic(chain)->chain.at(2));
            EXPECT_NEAR((rounding.endAngle - rounding.startAngle) / kDegree, 90, 1e-9);
            open();
            ui->expectPick(chain);
            ui->expectPickElement(chain, cylinderFirst ? 4 : 3);
            ui->expectPickElement(chain, cylinderFirst ? 3 : 4);
            ui->expectMsgBox(platform::vbOK,
                             "The shoulder at this corner is not square to the axis");
            olvek::ReliefGrooveCommand();
            EXPECT_TRUE(ui->allAnswered());
            ui = std::make_shared<support::ScriptedUiDriver>();
        }
}

// Deeper than its radius, form E's shoulder fillet ends below the corner, and so may form F's
// face flank: the groove runs on up the shoulder to the corner, so that it closes on the part.
TEST_F(GrooveCorner, AGrooveEndingBelowTheCornerRunsUpTheShoulderToIt) {
    const Values formE{
        {"txt_Width", "4"}, {"txt_Depth", "0.5"}, {"txt_Radius", "0.2"}, {"txt_Angle1", "15"}};
    Values formF = formE;
    // The face flank ends 0.07 below the corner.
    formF.insert({{"txt_Depth2", "0.03"}, {"txt_Angle2", "8"}});
    struct Case {
        const char *name;
        const char *form;
        const Values &values;
        std::size_t pieces;
    } cases[] = {
        {"form E", "optFormE", formE, 5},
        {"form F", "optFormF", formF, 6},
        {"DIN 76", "optForm76", formE, 5},
    };
    const auto part = Outline({40, 25}, {80, 15});
    for (const Where &where : kPlaces)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(where.name) + ", " + c.name);
            pickCylinderThenShoulder(part, where.place);
            auto &answer = ui->expectForm("frmFreistich").click(c.form);
            for (const auto &[box, value] : c.values)
                answer.set(box, value);
            answer.set("chk_Feature", "1");
            answer.click("btnOk");
            olvek::ReliefGrooveCommand();
            const auto drawn = pieces();
            EXPECT_EQ(drawn.size(), c.pieces);
            // The feature chain follows the groove up to the corner too.
            ASSERT_EQ(chains().size(), 2u);
            EXPECT_EQ(chains()[1]->chain.size(), c.pieces);
            // One path from the run-out's end on the cylinder to the corner.
            const auto ends = FreeEnds(drawn);
            ASSERT_EQ(ends.size(), 2u);
            const Xyz corner = where.place({40, 15}), runOut = where.place({44, 15});
            EXPECT_TRUE((near(ends[0], corner) && near(ends[1], runOut)) ||
                        (near(ends[1], corner) && near(ends[0], runOut)))
                << text(ends[0]) << " " << text(ends[1]);
        }
}

} // namespace
} // namespace groovetest
