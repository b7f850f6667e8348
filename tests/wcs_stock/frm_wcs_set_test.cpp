// Command 16: the origin-and-stock dialog and its stock builders.
#include "host_sim/document_data.h"
#include "tests/wcs_stock/stock_fixture.h"
#include "wcs_stock/frm_wcs_set.h"

#include "tests/support/typed_numbers.h"

namespace stocktest {
namespace {

using olvek::BoxNumber;
using olvek::ShowFastStockDialog;

// Fixture for the origin-and-stock dialog tests: it reads back stored settings and snapshots the
// form's controls, so each test can check what the dialog showed and what it saved.
class OriginStockDialog : public StockFixture {
protected:
    std::string setting(const std::string &key) {
        olvek::gIniFile->setSectionName("Allgemein");
        return olvek::gIniFile->GetString(key, "<none>");
    }
    // The form's controls as they stood when it closed.
    std::function<void(platform::Form &)> keep(std::map<std::string, std::string> &texts) {
        // The map is captured by reference and filled only when the scripted UI runs the closure.
        // The caller's map must therefore live until ShowFastStockDialog returns.
        return [&texts](platform::Form &f) {
            // The cast throws std::bad_cast if the scripted form is not a frm_WCSSet, which ends
            // the test at once instead of letting it read the wrong controls.
            auto &form = dynamic_cast<olvek::frm_WCSSet &>(f);
            for (auto *box : {&form.txt_XBox, &form.txt_YBox, &form.txt_ZBox, &form.txt_XStock,
                              &form.txt_YStock, &form.txt_ZStock, &form.txt_X, &form.txt_X2,
                              &form.txt_TolStock, &form.txt_TolTarget})
                texts[box->Name()] = box->Text();
            // Option buttons and visibility flags are stored as "1"/"0" so they can be compared
            // like the text boxes. createStock keeps the check box's value through std::to_string,
            // so a checked box reads "1".
            texts["extrusion"] = form.opt_Extrusion.Value() ? "1" : "0";
            texts["onStock"] = form.opt_OriginOnStock.Value() ? "1" : "0";
            texts["createStock"] = std::to_string(form.chk_CreateStock.Value());
            texts["tolTargetEnabled"] = form.txt_TolTarget.Enabled() ? "1" : "0";
            texts["stockFrameVisible"] = form.frame_SimuSolid.Visible() ? "1" : "0";
            texts["txt_X visible"] = form.txt_X.Visible() ? "1" : "0";
        };
    }
};

// Which solid the dialog opens on, for each mix of document solids and selection. A message is
// shown instead of the dialog only when the choice is ambiguous.
TEST_F(OriginStockDialog, SelectionRules) {
    {
        SCOPED_TRACE("nothing selected, two solids");
        StockDoc b;
        b.box({0, 0, 0}, {1, 1, 1});
        b.box({0, 0, 0}, {2, 2, 2});
        open(b);
        // With two solids and an empty selection there is no way to choose, so only the message is
        // expected and no form is scripted.
        ui->expectMsgBox(platform::vbOK, "Please select solid(s) first.");
        ShowFastStockDialog();
    }
    {
        SCOPED_TRACE("a selection without a solid, two solids: told, and the selection stays");
        StockDoc b;
        b.box({0, 0, 0}, {1, 1, 1});
        b.box({0, 0, 0}, {2, 2, 2});
        const int32_t chain = b.d.addFeatureChain("C", hostsim::polygon({{0, 0}, {1, 0}, {1, 1}}));
        open(b);
        doc->select({chain});
        ui->expectMsgBox(platform::vbOK, "Please select solid(s) first.");
        ShowFastStockDialog();
        // The message alone answers the script. The non-solid selection is left untouched for the
        // user, and screen updating is turned back on after the early return.
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_EQ(doc->selection().size(), 1u);
        EXPECT_TRUE(host->screenUpdating());
    }
    {
        // What a command run before leaves selected (plunge points leave their new features).
        SCOPED_TRACE("a selection without a solid, one solid: the dialog opens on that solid");
        StockDoc b;
        b.box({0, 0, 0}, {40, 30, 10});
        const int32_t chain = b.d.addFeatureChain("C", hostsim::polygon({{0, 0}, {1, 0}, {1, 1}}));
        open(b);
        doc->select({chain});
        std::map<std::string, std::string> texts;
        ui->expectForm("frm_WCSSet").run(keep(texts)).click("btn_cancel");
        ShowFastStockDialog();
        EXPECT_TRUE(ui->allAnswered());
        // The box sizes are shown with a leading space, e.g. " 40" for the 40-long solid, even
        // though a feature chain was selected.
        EXPECT_EQ(texts["txt_XBox"], " 40");
        EXPECT_EQ(texts["txt_YBox"], " 30");
    }
    {
        SCOPED_TRACE("one solid, nothing selected: the dialog opens on it");
        StockDoc b;
        b.box({0, 0, 0}, {100, 50.123456, 20});
        open(b);
        std::map<std::string, std::string> texts;
        ui->expectForm("frm_WCSSet").run(keep(texts)).click("btn_cancel");
        ShowFastStockDialog();
        EXPECT_EQ(texts["txt_XBox"], " 100");
        // Sizes are rounded for display: 50.123456 shows as " 50.12346". The empty selection stays
        // empty, because the one solid is used without being selected.
        EXPECT_EQ(texts["txt_YBox"], " 50.12346");
        EXPECT_TRUE(doc->selection().empty());
    }
    {
        // Both boxes start at the origin. Only the second one, 30 long in X, decides the shown
        // size, so the first 10-long box must be ignored.
        SCOPED_TRACE("two solids selected: the last one counts");
        StockDoc b;
        const int32_t first = b.box({0, 0, 0}, {10, 10, 10});
        const int32_t second = b.box({0, 0, 0}, {30, 20, 5});
        open(b);
        doc->select({first, second});
        std::map<std::string, std::string> texts;
        ui->expectForm("frm_WCSSet").run(keep(texts)).click("btn_cancel");
        ShowFastStockDialog();
        EXPECT_EQ(texts["txt_XBox"], " 30");
    }
}

// Every character an allowance or tolerance box leaves out is said, one message each; what the
// box takes goes on as typed.
TEST_F(OriginStockDialog, ACharacterTheBoxRefusesIsSaid) {
    // Each row gives the text typed, what the box holds afterwards, and how many characters were
    // refused. For example, "1e9" loses only the "e", leaving "19" and one message. "abc" loses
    // all three characters, so the "0" set just before stays. "2,5" has its comma taken as a point
    // with no message.
    const struct {
        const char *typed;
        const char *shown; // the box as left
        std::size_t refused;
    } cases[] = {
        {"\xe2\x88\x92"
         "5",
         "5", 1}, // a typographic minus
        {"-5", "5", 1},
        {"1r5", "15", 1},
        {"1e9", "19", 1},
        {"abc", "0", 3},
        {"2,5", "2.5", 0},
        {"0.25", "0.25", 0},
    };
    // Each box is named in the refusal, as OK names it.
    const std::map<std::string, std::string> names{
        {"txt_X", "X v"}, {"txt_Y2", "Y ^"}, {"txt_Z", "Z v"}, {"txt_Z2", "Z ^"}};
    // Every case runs on each of four allowance boxes, so a rule kept by one box but not another
    // shows up with the box's name in the trace.
    for (const auto &c : cases)
        for (const char *box : {"txt_X", "txt_Y2", "txt_Z", "txt_Z2"}) {
            const std::string name = std::string(box) + " " + c.typed;
            StockDoc b;
            b.box({0, 0, 0}, {10, 10, 10});
            open(b);
            std::string left;
            ui->expectForm("frm_WCSSet")
                .set(box, "0")
                .set(box, c.typed)
                .run([&](platform::Form &f) {
                    // The text is read inside the form's run step, before Cancel closes the form
                    // and its controls are gone.
                    left = dynamic_cast<platform::TextBox &>(*f.findControl(box)).Text();
                })
                .click("btn_cancel");
            // One expected message per refused character; the message is prefixed with the box's
            // display name from the names map.
            for (std::size_t n = 0; n < c.refused; ++n)
                ui->expectMsgBox(platform::vbOK,
                                 names.at(box) +
                                     ": Only digits and a point can be typed in this box");
            // Messages counted before the dialog opens, so the difference afterwards is exactly
            // what this case produced.
            const std::size_t shown = ui->messageBoxes().size();
            ShowFastStockDialog();
            EXPECT_EQ(left, c.shown) << name;
            EXPECT_EQ(ui->messageBoxes().size() - shown, c.refused) << name;
            EXPECT_TRUE(ui->allAnswered()) << name;
            // TearDown then SetUp resets the fixture between iterations, so settings or forms left
            // by one case do not leak into the next.
            TearDown();
            SetUp();
        }
}

// An empty settings file yields the defaults, and values typed before Cancel are still saved. A
// second opening then shows them again.
TEST_F(OriginStockDialog, DefaultsWithAnEmptySettingsFileAndCancelKeepsWhatWasTyped) {
    StockDoc b;
    b.box({0, 0, 0}, {10, 10, 10});
    open(b);
    std::map<std::string, std::string> texts;
    // The work-coordinate dialog left another section selected.
    olvek::gIniFile->setSectionName("WCS_SETTINGS");
    // keep runs before the two set steps, so texts holds the defaults the form opened with, not
    // the typed values.
    ui->expectForm("frm_WCSSet")
        .run(keep(texts))
        .set("txt_X", "1,5")
        .set("txt_X2", "-3")
        .click("btn_cancel");
    // Only the minus of "-3" is refused, so exactly one message is expected. The comma of "1,5" is
    // taken as a point without one.
    ui->expectMsgBox(platform::vbOK, "Only digits and a point can be typed in this box");
    ShowFastStockDialog();

    // Defaults: allowance 0 below and 2 above, origin on the stock, no stock made, the stock frame
    // hidden, the target tolerance box disabled, tolerances 0.1 and 0.01.
    EXPECT_EQ(texts["txt_X"], "0");
    EXPECT_EQ(texts["txt_X2"], "2");
    EXPECT_EQ(texts["onStock"], "1");
    EXPECT_EQ(texts["createStock"], "0");
    EXPECT_EQ(texts["stockFrameVisible"], "0");
    EXPECT_EQ(texts["tolTargetEnabled"], "0");
    EXPECT_EQ(texts["txt_TolStock"], "0.1");
    EXPECT_EQ(texts["txt_TolTarget"], "0.01");
    // The solid of 10 on each side with the allowances 0 below and 2 above.
    EXPECT_EQ(texts["txt_XStock"], " 12");
    EXPECT_EQ(texts["txt_YStock"], " 12");
    EXPECT_EQ(texts["txt_ZStock"], " 12");
    // The typed values are saved even though Cancel was clicked: "1,5" is stored as "1.5" and "-3"
    // as "3". CreateStock and StockType get their defaults written as well.
    EXPECT_EQ(setting("StockOffsetX"), "1.5");
    EXPECT_EQ(setting("StockOffsetX2"), "3");
    EXPECT_EQ(setting("CreateStock"), "0");
    EXPECT_EQ(setting("StockType"), "1");

    ui->expectForm("frm_WCSSet").run(keep(texts)).click("btn_cancel");
    // The other section is selected again, so the stored "1.5" has to be read from the right
    // section regardless of what was selected before.
    olvek::gIniFile->setSectionName("WCS_SETTINGS");
    ShowFastStockDialog();
    EXPECT_EQ(texts["txt_X"], "1.5");
}

// OK takes from each box a number within its range, pasted or typed, and refuses anything else
// by the box's name with its range: the dialog stays open, no stock is made, and the box's
// setting keeps what it held ("1..5" is no 1).
TEST_F(OriginStockDialog, EveryNumberBoxTakesANumberWithinItsRange) {
    // A simulation tolerance of a tenth of a millimetre is the default; one above 10 would
    // simulate no part's shape.
    constexpr support::BoxRange kToleranceRange{0, 10};
    // Each row names a box, the name it has in messages, the setting it saves to, and its allowed
    // range as given to takenBy and as written in the refusal text.
    const struct {
        const char *box, *name, *key;
        support::BoxRange range;
        const char *limits;
    } fields[] = {{"txt_X", "X v", "StockOffsetX", support::kAllowanceRange, "0 to 1000000"},
                  {"txt_Z2", "Z ^", "StockOffsetZ2", support::kAllowanceRange, "0 to 1000000"},
                  {"txt_TolStock", "Tolerance Stock", "TolStock", kToleranceRange, "0 to 10"},
                  {"txt_TolTarget", "Tolerance Target", "TolTarget", kToleranceRange, "0 to 10"}};
    // Every field is tried with every string from typedNumbers. takenBy decides, from the same
    // range, whether OK should accept the string and what number it becomes.
    for (const auto &field : fields)
        for (const auto &typed : support::typedNumbers()) {
            SCOPED_TRACE(std::string(field.box) + " \"" + typed.text.substr(0, 20) + "\"");
            StockDoc b;
            const int32_t solid = b.box({0, 0, 0}, {10, 10, 10});
            open(b);
            // The setting is preset to "1", so a refused value can be seen to leave the stored
            // setting as it was.
            putSetting(field.key, "1");
            // The origin is not moved, so the solid stays at 0..10 and the stock's corners show
            // the allowances directly. The target box is checked so the target tolerance is used
            // too.
            const auto taken = support::takenBy(typed, field.range);
            auto &form = ui->expectForm("frm_WCSSet")
                             .click("opt_OriginNotUsed")
                             .set("chk_CreateStock", "1")
                             .set("chk_AddTarget", "1")
                             .run([&](platform::Form &f) {
                                 // The text is put into the box directly, not typed character by
                                 // character, so it skips the keystroke filter and OK's own range
                                 // check is what gets tested.
                                 dynamic_cast<platform::TextBox &>(*f.findControl(field.box))
                                     .setText(typed.text);
                             })
                             .click("btn_Ok");
            if (!taken) {
                // On refusal the form must still be visible after OK. Cancel is scripted as the
                // next step of the same form, and the range message is expected.
                form.run([](platform::Form &f) { EXPECT_TRUE(f.Visible()); }).click("btn_cancel");
                ui->expectMsgBox(platform::vbOK,
                                 std::string(field.name) + ": a number from " + field.limits);
            }
            ShowFastStockDialog();
            EXPECT_TRUE(ui->allAnswered());
            const auto *stock = part(std::to_string(solid));
            if (!taken) {
                EXPECT_EQ(stock, nullptr);
                EXPECT_EQ(setting(field.key), "1");
                // A refused value makes no stock and changes no setting, so there is nothing more
                // to measure.
                continue;
            }
            ASSERT_NE(stock, nullptr);
            const auto made = box(*stock);
            if (std::string(field.box) == "txt_X") {
                // The lower X allowance sets how far the stock reaches below the solid: with 3
                // taken, min.x is -3.
                EXPECT_NEAR(made.min.x, -*taken, 1e-9);
            } else if (std::string(field.box) == "txt_Z2") {
                // The upper Z allowance adds to the solid's top at 10: with 2 taken, max.z is 12.
                EXPECT_NEAR(made.max.z, 10 + *taken, 1e-9);
            } else if (*taken > 0) {
                // Part 1 is the stock and part 2 the target. A tolerance is checked only when
                // above 0, because 0 is not carried over as typed: a stock tolerance typed as 0
                // ends as 0.1 in BlockStockWithTargetThenKeptOnTheSameRun.
                const auto *tolerated =
                    part(std::to_string(solid), std::string(field.box) == "txt_TolStock" ? 1 : 2);
                ASSERT_NE(tolerated, nullptr);
                EXPECT_EQ(tolerated->tolerance, *taken);
            }
        }
}

// For an extruded part the lower X allowance box is hidden, and only the side allowance X2 is
// used, on both sides.
TEST_F(OriginStockDialog, ExtrusionSizesUseTheOneSideAllowance) {
    StockDoc b;
    const int32_t solid = b.plate(0, 20);
    hostsim::addExtrudedPart(b.d, std::to_string(solid), 1,
                             hostsim::polygon({{0, 0}, {1, 0}, {1, 1}}), 20, 0);
    open(b);
    putSetting("StockOffsetX", "7");
    putSetting("StockOffsetX2", "3");
    putSetting("StockOffsetZ", "1");
    putSetting("StockOffsetZ2", "2");
    std::map<std::string, std::string> texts;
    ui->expectForm("frm_WCSSet").run(keep(texts)).click("btn_cancel");
    ShowFastStockDialog();
    EXPECT_EQ(texts["extrusion"], "1");
    EXPECT_EQ(texts["txt_X visible"], "0");
    // Plate of 100 by 60 by 20: X 100 + 2·3 = 106, Y 60 + 2·3 = 66, Z 20 + 1 + 2 = 23. The 7 in
    // StockOffsetX has no effect.
    EXPECT_EQ(texts["txt_XStock"], " 106");
    EXPECT_EQ(texts["txt_YStock"], " 66");
    EXPECT_EQ(texts["txt_ZStock"], " 23");
}

// The extrusion option is picked from the extruded part already stored on the solid, without
// clicking it, and the default allowances give the whole stock size.
TEST_F(OriginStockDialog, StoredExtrusionWithDefaultAllowancesShowsTheWholeStock) {
    StockDoc b;
    const int32_t solid = b.plate(0, 20);
    hostsim::addExtrudedPart(b.d, std::to_string(solid), 1,
                             hostsim::polygon({{0, 0}, {1, 0}, {1, 1}}), 20, 0);
    open(b);
    std::map<std::string, std::string> texts;
    ui->expectForm("frm_WCSSet").run(keep(texts)).click("btn_cancel");
    ShowFastStockDialog();
    // The plate is 100 by 60 by 20; the side allowance 2 counts on both sides, Z gets 0 and 2.
    EXPECT_EQ(texts["extrusion"], "1");
    EXPECT_EQ(texts["txt_XStock"], " 104");
    EXPECT_EQ(texts["txt_YStock"], " 64");
    EXPECT_EQ(texts["txt_ZStock"], " 22");
}

TEST_F(OriginStockDialog, TheTwentySevenOriginPoints) {
    // Solid from (10, 20, 30) to (40, 60, 90); on stock with low allowances 1, 2, 3 and high 4,
    // 5, 6 the box runs from (9, 18, 27) to (44, 65, 96).
    for (const bool onStock : {true, false}) {
        // a and bb are the low and high corners the origin points are taken from: the stock box
        // when onStock, else the solid itself.
        const Xyz a = onStock ? Xyz{9, 18, 27} : Xyz{10, 20, 30};
        const Xyz bb = onStock ? Xyz{44, 65, 96} : Xyz{40, 60, 90};
        // Each of the 27 option buttons is clicked in turn. All six allowances are stored first,
        // so the stock box differs from the solid's on every side.
        for (int16_t k = 0; k <= 26; ++k) {
            SCOPED_TRACE((onStock ? "on stock, point " : "on solid, point ") + std::to_string(k));
            StockDoc b;
            const int32_t solid = b.box({10, 20, 30}, {40, 60, 90});
            open(b);
            for (auto [key, value] : {std::pair{"StockOffsetX", "1"},
                                      {"StockOffsetY", "2"},
                                      {"StockOffsetZ", "3"},
                                      {"StockOffsetX2", "4"},
                                      {"StockOffsetY2", "5"},
                                      {"StockOffsetZ2", "6"}})
                putSetting(key, value);
            ui->expectForm("frm_WCSSet")
                .click(onStock ? "opt_OriginOnStock" : "opt_OriginOnSolid")
                .click("opt_WCS(" + std::to_string(k) + ")")
                .click("btn_Ok");
            ShowFastStockDialog();
            // k = level·9 + row·3 + column. The column runs along X from low to high, the row
            // along Y from high to low, and the level along Z from high to low. For k = 17 on
            // stock: level 1, row 2, column 2, giving x 44, y 18 and z (27 + 96) / 2 = 61.5.
            const int level = k / 9, row = k % 9 / 3, column = k % 3;
            const Xyz point{column == 0   ? a.x
                            : column == 1 ? (a.x + bb.x) / 2
                                          : bb.x,
                            row == 0   ? bb.y
                            : row == 1 ? (a.y + bb.y) / 2
                                       : a.y,
                            level == 0   ? bb.z
                            : level == 1 ? (a.z + bb.z) / 2
                                         : a.z};
            // The points the layout names, on the stock's box.
            const std::map<int, Xyz> named{{0, {9, 65, 96}},
                                           {13, {26.5, 41.5, 61.5}},
                                           {17, {44, 18, 61.5}},
                                           {24, {9, 18, 27}},
                                           {26, {44, 18, 27}}};
            // For the named indices the hand-written point must match the formula; this
            // cross-checks the formula against the layout.
            const Xyz expected = onStock && named.contains(k) ? named.at(k) : point;
            const Xyz lower = lowerCorner(solid);
            // Moving the origin to point p shifts the solid by -p. For k = 24 on stock, p = (9,
            // 18, 27) and the lower corner goes from (10, 20, 30) to (1, 2, 3).
            EXPECT_NEAR(lower.x, 10 - expected.x, 1e-9);
            EXPECT_NEAR(lower.y, 20 - expected.y, 1e-9);
            EXPECT_NEAR(lower.z, 30 - expected.z, 1e-9);
        }
    }
}

TEST_F(OriginStockDialog, OriginButtonsSitOnTheirPointsInTheirColours) {
    // A bare form, built without ShowFastStockDialog or a document, is enough to check the layout
    // of the buttons.
    olvek::frm_WCSSet form;
    // Each place as the user reads it, for the points the layout names.
    const std::pair<int16_t, const char *> places[] = {
        {0, "X- Y+ Z+"}, {13, "X0 Y0 Z0"}, {17, "X+ Y- Z0"}, {24, "X- Y- Z-"}, {26, "X+ Y- Z-"}};
    for (const auto &[index, place] : places)
        EXPECT_EQ(form.opt_WCS(index).ToolTipText(), place);
    // Light green on top, light red in the middle, light blue at the bottom (0x00BBGGRR).
    EXPECT_EQ(form.opt_WCS(0).BackColor(), 0x80FF80);
    EXPECT_EQ(form.opt_WCS(13).BackColor(), 0x8080FF);
    EXPECT_EQ(form.opt_WCS(26).BackColor(), 0xFF8080);
    // Index 27 exists beyond the 27 points 0..26 and is hidden, with a colour of its own.
    EXPECT_EQ(form.opt_WCS(27).BackColor(), 0x0000FF);
    EXPECT_FALSE(form.opt_WCS(27).Visible());

    // Centres are compared rather than corners, so buttons of different sizes are ordered by where
    // they point.
    auto centre = [&](int16_t i) {
        const auto &b = form.opt_WCS(i);
        return std::pair{b.Left() + b.Width() / 2, b.Top() + b.Height() / 2};
    };
    for (int16_t i = 0; i <= 26; ++i) {
        SCOPED_TRACE(i);
        const auto &b = form.opt_WCS(i);
        // On the picture.
        EXPECT_GE(b.Left(), form.Image1.Left());
        EXPECT_GE(b.Top(), form.Image1.Top());
        EXPECT_LE(b.Left() + b.Width(), form.Image1.Left() + form.Image1.Width());
        EXPECT_LE(b.Top() + b.Height(), form.Image1.Top() + form.Image1.Height());
        const auto [x, y] = centre(i);
        // Larger X to the right; lower Z further down; larger Y further back (up and right).
        if (i % 3 < 2) {
            EXPECT_GT(centre(i + 1).first, x);
        }
        if (i < 18) {
            EXPECT_GT(centre(i + 9).second, y);
        }
        // The row before (i - 3) has larger Y, so it is drawn further back: to the right and
        // higher up.
        if (i % 9 >= 3) {
            EXPECT_GT(centre(i - 3).first, x);
            EXPECT_LT(centre(i - 3).second, y);
        }
        // No two points share a place.
        for (int16_t j = 0; j < i; ++j)
            EXPECT_NE(centre(j), centre(i));
    }
}

// "Not used" keeps the origin, and the stock is built around the solid where it lies: (10, 20, 30)
// to (40 + 2, 60 + 2, 90 + 2) with the default allowances.
TEST_F(OriginStockDialog, NotSetLeavesTheOriginAndStillMakesTheStock) {
    StockDoc b;
    const int32_t solid = b.box({10, 20, 30}, {40, 60, 90});
    open(b);
    ui->expectForm("frm_WCSSet")
        .click("opt_OriginNotUsed")
        .set("chk_CreateStock", "1")
        .click("btn_Ok");
    ShowFastStockDialog();
    EXPECT_EQ(lowerCorner(solid), (Xyz{10, 20, 30}));
    const auto *stock = part(std::to_string(solid));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->point1, (Xyz{10, 20, 30}));
    EXPECT_EQ(stock->point2, (Xyz{42, 62, 92}));
}

// The origin move and the stock are one edit block: one undo takes both back.
TEST_F(OriginStockDialog, OneUndoTakesTheOriginMoveAndTheStockBack) {
    StockDoc b;
    const int32_t solid = b.box({10, 20, 30}, {40, 60, 90});
    open(b);
    // A full copy of the document data, compared after the undo to prove that both changes are
    // taken back.
    const hostsim::DocumentData before = doc->data();
    ui->expectForm("frm_WCSSet").set("chk_CreateStock", "1").click("btn_Ok");
    ShowFastStockDialog();
    ASSERT_NE(part(std::to_string(solid)), nullptr);
    ASSERT_FALSE(doc->data() == before);
    // No edit block is left open, and exactly one undo step was recorded for the origin move and
    // the stock together.
    EXPECT_EQ(doc->openTransactions(), 0);
    ASSERT_EQ(doc->undoSteps(), 1u);
    host->RunCommand(korven::krvCommandUndo);
    EXPECT_TRUE(doc->data() == before);
    EXPECT_EQ(part(std::to_string(solid)), nullptr);
}

// Block stock and target get the document's simulation colours and tolerances. A second identical
// run keeps the existing stock instead of making a new one.
TEST_F(OriginStockDialog, BlockStockWithTargetThenKeptOnTheSameRun) {
    StockDoc b;
    const int32_t solid = b.box({0, 0, 0}, {100, 50, 20}, "Other");
    open(b);
    data().simulation.stockColor = 11;
    data().simulation.targetColor = 22;
    auto answer = [&] {
        ui->expectForm("frm_WCSSet")
            .click("opt_OriginNotUsed")
            .set("chk_CreateStock", "1")
            .set("chk_AddTarget", "1")
            .set("txt_TolStock", "0")
            .set("txt_TolTarget", "0.005")
            .click("btn_Ok");
    };
    answer();
    ShowFastStockDialog();

    const auto *stock = part(std::to_string(solid));
    const auto *target = part(std::to_string(solid), 2);
    ASSERT_NE(stock, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->linked, stock->key);
    // The stock tolerance typed as 0 ends as 0.1, while the target keeps its typed 0.005.
    EXPECT_DOUBLE_EQ(stock->tolerance, 0.1);
    EXPECT_DOUBLE_EQ(target->tolerance, 0.005);
    EXPECT_EQ(stock->color, 11);
    EXPECT_EQ(target->color, 22);
    EXPECT_TRUE(stock->transparent);
    EXPECT_FALSE(target->transparent);
    // The display tolerance is set exactly once, as recorded in the host's call log.
    EXPECT_EQ(count("IDisplaySettings.DisplayTolerance = 0.02"), 1);

    const int32_t first = stock->key;
    // The call log is cleared, so the checks below count only calls made by the second run.
    host->core().clearCalls();
    answer();
    ShowFastStockDialog();
    // Same key, still only two parts, and no document refresh: nothing was rebuilt on the second
    // run.
    EXPECT_EQ(part(std::to_string(solid))->key, first);
    EXPECT_EQ(parts().size(), 2u);
    EXPECT_EQ(count("IDocument.Refresh"), 0);
}

TEST_F(OriginStockDialog, BlockCornersComparedWithinTheTolerance) {
    // The expected block is -2..12 in Z. A stored top of 12.000009 still counts as equal and is
    // kept, while 12.00002 differs enough for the block to be replaced.
    for (const auto &[shift, replaced] : {std::pair{0.000009, false}, {0.00002, true}}) {
        SCOPED_TRACE(shift);
        StockDoc b;
        const int32_t solid = b.box({0, 0, 0}, {10, 10, 10});
        const int32_t old = hostsim::addBlockPart(b.d, std::to_string(solid), 1, {-2, -2, -2},
                                                  {12, 12, 12 + shift});
        open(b);
        putSetting("StockOffsetX", "2");
        putSetting("StockOffsetY", "2");
        putSetting("StockOffsetZ", "2");
        ui->expectForm("frm_WCSSet")
            .click("opt_OriginNotUsed")
            .set("chk_CreateStock", "1")
            .click("btn_Ok");
        ShowFastStockDialog();
        EXPECT_EQ(part(std::to_string(solid))->key != old, replaced);
    }
}

TEST_F(OriginStockDialog, ExtrusionReplacesABlockAndMovesItsTarget) {
    StockDoc b;
    const int32_t solid = b.plate(0, 20);
    const int32_t old =
        hostsim::addBlockPart(b.d, std::to_string(solid), 1, {-1, -1, -1}, {101, 61, 21});
    // A target (part 2) linked to the old block; the test checks that it is moved over to the new
    // extruded stock.
    hostsim::addSolidPart(b.d, std::to_string(solid), 2, solid, old);
    open(b);
    putSetting("StockOffsetX2", "3");
    putSetting("StockOffsetZ2", "1");
    putSetting("StockOffsetZ", "2");
    ui->expectForm("frm_WCSSet")
        .click("opt_OriginNotUsed")
        .set("chk_CreateStock", "1")
        .click("opt_Extrusion")
        .click("btn_Ok");
    ShowFastStockDialog();

    const auto *stock = part(std::to_string(solid));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->stockType, korven::krvSimStockTypeExtrusion);
    EXPECT_EQ(part(std::to_string(solid), 2)->linked, stock->key);
    const auto extent = box(*stock);
    // With the extrusion, X reaches out by the side allowance 3, and Z runs from -2 to 20 + 1 =
    // 21.
    EXPECT_NEAR(extent.min.x, -3, 1e-9);
    EXPECT_NEAR(extent.min.z, -2, 1e-9);
    EXPECT_NEAR(extent.max.z, 21, 1e-9);
    // No part named sslold remains after the replacement.
    EXPECT_EQ(part("sslold"), nullptr);
}

// A second run keeps the extruded stock only when side, top and bottom allowances are all
// unchanged; any one change replaces it.
TEST_F(OriginStockDialog, ExtrusionKeptUnlessItsOutlineOrHeightChanged) {
    struct Case {
        const char *name;
        const char *side, *top, *bottom;
        bool replaced;
    };
    const Case cases[] = {
        {"same allowances", "3", "1", "2", false},
        {"side", "4", "1", "2", true},
        {"top only", "3", "2", "2", true},
        {"bottom only", "3", "1", "0", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StockDoc b;
        const int32_t solid = b.plate(0, 20);
        open(b);
        auto run = [&](const char *side, const char *top, const char *bottom) {
            putSetting("StockOffsetX2", side);
            putSetting("StockOffsetZ2", top);
            putSetting("StockOffsetZ", bottom);
            ui->expectForm("frm_WCSSet")
                .click("opt_OriginNotUsed")
                .set("chk_CreateStock", "1")
                .click("opt_Extrusion")
                .click("btn_Ok");
            ShowFastStockDialog();
        };
        run("3", "1", "2");
        const int32_t first = part(std::to_string(solid))->key;
        run(c.side, c.top, c.bottom);
        const auto *stock = part(std::to_string(solid));
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(stock->key != first, c.replaced);
        // Whether kept or replaced, the stock's Z range always matches the second run's
        // allowances: from -bottom to 20 + top.
        EXPECT_NEAR(box(*stock).min.z, -BoxNumber(c.bottom), 1e-9);
        EXPECT_NEAR(box(*stock).max.z, 20 + BoxNumber(c.top), 1e-9);
    }
}

TEST_F(OriginStockDialog, ExtrusionFollowsThePartMovedSideways) {
    struct Case {
        const char *name;
        Xyz move;
        bool replaced;
    };
    const Case cases[] = {
        {"moved less than 0.00001", {0.000009, -0.000009, 0}, false},
        {"moved along X", {10, 0, 0}, true},
        {"moved along Y by 0.00002", {0, 0.00002, 0}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StockDoc b;
        const int32_t solid = b.plate(0, 20);
        open(b);
        putSetting("StockOffsetX2", "3");
        auto run = [&] {
            ui->expectForm("frm_WCSSet")
                .click("opt_OriginNotUsed")
                .set("chk_CreateStock", "1")
                .click("opt_Extrusion")
                .click("btn_Ok");
            ShowFastStockDialog();
        };
        run();
        const int32_t first = part(std::to_string(solid))->key;
        moveSolid(solid, c.move);
        run();
        const auto *stock = part(std::to_string(solid));
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(stock->key != first, c.replaced);
    }
}

// Each case makes one host call fail during the replacement. The old stock must never be lost or
// left unlinked from its target.
TEST_F(OriginStockDialog, FailedReplacementLosesNoStockNorLink) {
    struct Case {
        const char *failing;
        bool extrusion;
        // A failure on the tolerance comes after the new stock exists, so that case counts as
        // replaced without any message.
        bool replaced; // the new stock was made, only a value on it failed
    };
    const Case cases[] = {
        {"ISimulation.AddBlockSolid", false, false},
        {"ISimulation.AddExtrudedSolid", true, false},
        {"ISimulationSolid.Tolerance", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing);
        StockDoc b;
        const int32_t solid = b.plate(0, 20);
        // The old block is deliberately different from what the dialog will build, so a
        // replacement is always attempted.
        const int32_t old =
            hostsim::addBlockPart(b.d, std::to_string(solid), 1, {-9, -9, -9}, {109, 69, 29});
        hostsim::addSolidPart(b.d, "Target", 2, solid, old);
        open(b);
        host->core().failOn(c.failing);
        auto &form =
            ui->expectForm("frm_WCSSet").click("opt_OriginNotUsed").set("chk_CreateStock", "1");
        if (c.extrusion)
            form.click("opt_Extrusion");
        form.click("btn_Ok");
        // A stock that could not be made is told, and the dialog stays up for the user to cancel.
        if (!c.replaced) {
            form.click("btn_cancel");
            ui->expectMsgBox(platform::vbOK, "failed");
        }
        ShowFastStockDialog();
        host->core().clearFailures();
        EXPECT_TRUE(ui->allAnswered());

        const auto *stock = part(std::to_string(solid));
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(stock->key != old, c.replaced);
        // The target follows whichever stock remains, and exactly one part of kind 1 exists
        // afterwards, so no duplicate or orphaned stock is left.
        EXPECT_EQ(part("Target", 2)->linked, stock->key);
        EXPECT_EQ(part("sslold"), nullptr);
        EXPECT_EQ(std::count_if(parts().begin(), parts().end(),
                                [](const auto &p) { return p.kind == 1; }),
                  1);
    }
}

// Without the document's simulation there is nothing to add the stock to: nothing is made, not
// even the outline drawn for it, and the user is told.
TEST_F(OriginStockDialog, WithoutTheSimulationNeitherStockNorTargetIsMade) {
    StockDoc b;
    b.plate(0, 20);
    open(b);
    const std::string before = hostsim::documentToJson(data());
    // With the simulation unavailable, OK shows "not set" and the form stays open until it is
    // cancelled.
    host->core().failOn("IDocument.Simulation");
    ui->expectForm("frm_WCSSet")
        .click("opt_OriginNotUsed")
        .set("chk_CreateStock", "1")
        .click("opt_Extrusion")
        .set("chk_AddTarget", "1")
        .click("btn_Ok")
        .click("btn_cancel");
    ui->expectMsgBox(platform::vbOK, "not set");
    ShowFastStockDialog();
    host->core().clearFailures();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_TRUE(parts().empty());
    // The JSON of the whole document is unchanged: no outline or partial part was written.
    EXPECT_EQ(hostsim::documentToJson(data()), before);
}

TEST_F(OriginStockDialog, AFailingHostCallIsShownAndTheDialogStaysOpen) {
    StockDoc b;
    const int32_t solid = b.box({0, 0, 0}, {10, 10, 10});
    open(b);
    // The host's own error text is passed through to the user unchanged.
    host->core().failOn("ISimulation.AddBlockSolid", hostsim::kErrHostFail, "No stock today");
    ui->expectForm("frm_WCSSet")
        .click("opt_OriginNotUsed")
        .set("chk_CreateStock", "1")
        .click("btn_Ok")
        .click("btn_cancel");
    ui->expectMsgBox(platform::vbOK, "No stock today");
    ShowFastStockDialog();
    EXPECT_EQ(part(std::to_string(solid)), nullptr);
    // The CreateStock choice is saved even though the stock could not be made.
    EXPECT_EQ(setting("CreateStock"), "1");
}

// A solid whose size cannot be read opens no dialog on sizes that are not its own: the user is
// told why, and the selection stays for the next try.
TEST_F(OriginStockDialog, ASolidThatCannotBeMeasuredIsToldAndStaysSelected) {
    // Each of the three calls used to measure the solid is made to fail in turn.
    for (const char *failing : {"IWorkPlane.Ux", "ISolid.Body", "ISolidBody.GetBoundingBox"}) {
        SCOPED_TRACE(failing);
        StockDoc b;
        const int32_t solid = b.box({0, 0, 0}, {10, 10, 10});
        open(b);
        doc->select({solid});
        host->core().failOn(failing, hostsim::kErrHostFail, "No size today");
        ui->expectMsgBox(platform::vbOK, "The selected solid could not be read: No size today");
        ShowFastStockDialog();
        host->core().clearFailures();
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_EQ(doc->selection().keys(), std::vector<int32_t>{solid});
        EXPECT_TRUE(host->screenUpdating());
        // No frm_WCSSet is left loaded, so the dialog was never opened on sizes that were not the
        // solid's own.
        EXPECT_EQ(platform::findLoadedForm("frm_WCSSet"), nullptr);
    }
}

// The origin moves only with the stock it was moved for: a stock the host refuses takes the
// move back, and the document is as it was, no edit block left open.
TEST_F(OriginStockDialog, ARefusedStockTakesTheOriginMoveBack) {
    // Both the block and the extrusion builder are refused by the host. The default origin option
    // is left as it is, so an origin move is attempted before the stock fails.
    for (const bool extrusion : {false, true}) {
        SCOPED_TRACE(extrusion ? "extrusion" : "block");
        StockDoc b;
        const int32_t solid = b.box({10, 20, 30}, {40, 60, 90});
        open(b);
        const std::string before = hostsim::documentToJson(data());
        host->core().failOn(extrusion ? "ISimulation.AddExtrudedSolid"
                                      : "ISimulation.AddBlockSolid",
                            hostsim::kErrHostFail, "No stock today");
        auto &form = ui->expectForm("frm_WCSSet").set("chk_CreateStock", "1");
        if (extrusion)
            form.click("opt_Extrusion");
        form.click("btn_Ok").click("btn_cancel");
        ui->expectMsgBox(platform::vbOK, "No stock today");
        ShowFastStockDialog();
        host->core().clearFailures();
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_EQ(lowerCorner(solid), (Xyz{10, 20, 30}));
        EXPECT_EQ(part(std::to_string(solid)), nullptr);
        // The document matches its JSON from before, with the solid back at (10, 20, 30) and no
        // edit block open, so the origin move was taken back together with the refused stock.
        EXPECT_EQ(hostsim::documentToJson(data()), before);
        EXPECT_EQ(doc->openTransactions(), 0);
    }
}

} // namespace
} // namespace stocktest
