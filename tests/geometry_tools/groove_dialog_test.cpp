// The relief groove dialog: the saved form and table switch, the groove tables of the settings
// file and the built-in one, the row chosen for the corner's diameter, typed values, and what
// closing the dialog saves.
#include "geometry_tools/frm_freistich.h"
#include "tests/geometry_tools/groove_fixture.h"

#include "platform/ui/form.h"

namespace groovetest {
namespace {

using olvek::frmFreistich;

class GrooveDialog : public GrooveTest {
protected:
    std::shared_ptr<frmFreistich> dialog(double cornerY = 5, bool OD = true, bool HS = true) {
        auto form = platform::makeForm<frmFreistich>();
        form->Load();
        EXPECT_TRUE(form->InitForm(geoPoint(10, cornerY), 1, OD, HS));
        return form;
    }
    // What [Groove_DIN] holds, one "key=value" line each.
    std::string saved() {
        olvek::gIniFile->setSectionName("Groove_DIN");
        return "Form=" + std::to_string(olvek::gIniFile->GetInt("Form", -9)) +
               "\nExtendedTable=" + std::to_string(olvek::gIniFile->GetInt("ExtendedTable", -9)) +
               "\n";
    }
    static std::vector<std::string> boxes(const frmFreistich &f) {
        return {f.txt_Angle1.Text(), f.txt_Width.Text(),  f.txt_Depth.Text(),
                f.txt_Radius.Text(), f.txt_Depth2.Text(), f.txt_Angle2.Text()};
    }
};

TEST_F(GrooveDialog, WithoutSettingsItOffersFormFAndTheBuiltInTableAtTheCornersRow) {
    auto f = dialog();
    EXPECT_TRUE(f->optFormF.Value());
    EXPECT_EQ(f->FormType, 1);
    EXPECT_EQ(f->chk_ExtendedTable.Value(), 0);
    ASSERT_EQ(f->cmbTable.ListCount(), 8);
    EXPECT_EQ(f->cmbTable.List(0), "bis 1.6 Reihe 2");
    EXPECT_EQ(f->cmbTable.List(7), "Benutzerdefiniert");
    // The corner at Y = 5 lies on a diameter of 10: "über 3 bis 18 Reihe 1".
    EXPECT_EQ(f->cmbTable.ListIndex(), 2);
    EXPECT_EQ(boxes(*f), (std::vector<std::string>{" 15", " 2", " .2", " .4", " .1", " 8"}));
    EXPECT_EQ(f->Caption(), "Relief grooves");
    EXPECT_EQ(f->chk_ExtendedTable.Caption(), "increased resistance");

    f->cmbTable.setListIndex(7);
    EXPECT_EQ(boxes(*f), std::vector<std::string>(6, " 0"));
}

// The built-in table's row by the corner's diameter: the first whose limit lies above it.
TEST_F(GrooveDialog, TheBuiltInTablePreselectsTheRowOfTheCornersDiameter) {
    struct Case {
        double y;
        int32_t row;
        const char *name;
    };
    const Case cases[] = {
        {0.5, 0, "bis 1.6 Reihe 2"},
        {1.5, 2, "über 3 bis 18 Reihe 1"}, // a diameter of 3 is not below the limit 3
        {-4, 2, "über 3 bis 18 Reihe 1"},
        {9, 4, "über 18 bis 80 Reihe 1"},
        {45, 5, "über 80 Reihe 1"},
    };
    for (const Case &c : cases) {
        auto f = dialog(c.y);
        EXPECT_EQ(f->cmbTable.ListIndex(), c.row) << c.y;
        EXPECT_EQ(f->cmbTable.Text(), c.name) << c.y;
        EXPECT_FALSE(f->txt_Width.Text().empty()) << c.y;
        f->Unload();
    }
}

TEST_F(GrooveDialog, InitFormFollowsTheSavedFormAndTableSwitch) {
    struct Case {
        const char *name;
        const char *settings;
        int32_t formType;
        int16_t extended;
        bool extendedEnabled, faceValues;
    } cases[] = {
        {"form E", "[Groove_DIN]\nForm=0\nExtendedTable=1\n", 0, 1, true, false},
        {"form F", "[Groove_DIN]\nForm=1\n", 1, 0, true, true},
        // The switch keeps its state while DIN 76 has no use for it.
        {"DIN 76", "[Groove_DIN]\nForm=2\nExtendedTable=1\n", 2, 1, false, false},
        // Values no option or box stands for read as the defaults.
        {"form 7", "[Groove_DIN]\nForm=7\nExtendedTable=2\n", 1, 0, true, true},
        {"form -1", "[Groove_DIN]\nForm=-1\nExtendedTable=-1\n", 1, 0, true, true},
        {"too large", "[Groove_DIN]\nForm=99999\nExtendedTable=70000\n", 1, 0, true, true},
        {"not a number", "[Groove_DIN]\nForm=E\n", 0, 0, true, false},
    };
    for (const Case &c : cases) {
        writeIni(c.settings);
        auto f = dialog();
        const platform::OptionButton *options[] = {&f->optFormE, &f->optFormF, &f->optForm76};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(options[i]->Value(), i == c.formType) << c.name << " option " << i;
        EXPECT_EQ(f->FormType, c.formType) << c.name;
        EXPECT_EQ(f->chk_ExtendedTable.Value(), c.extended) << c.name;
        EXPECT_EQ(f->chk_ExtendedTable.Enabled(), c.extendedEnabled) << c.name;
        EXPECT_EQ(f->txt_Depth2.Visible(), c.faceValues) << c.name;
        EXPECT_EQ(f->lbl_Angle2.Visible(), c.faceValues) << c.name;
        f->Unload();
    }
}

TEST_F(GrooveDialog, TheTableSectionFollowsTheFormAndTheBoxes) {
    std::string settings;
    for (const char *suffix : {"509E_N", "509E_E", "509F_N", "509F_E", "76_O", "76_I"})
        settings += std::string("[Groove_DIN_Table_") + suffix +
                    "]\nCount=1\nDescription_1=" + suffix +
                    "\nParameter_1=15,2,0.2,0.4,0.1,8,100\n";
    struct Case {
        int form, extended;
        bool OD;
        const char *section;
    } cases[] = {
        {0, 0, true, "509E_N"}, {0, 1, true, "509E_E"}, {1, 0, false, "509F_N"},
        {1, 1, true, "509F_E"}, {2, 1, true, "76_O"},   {2, 0, false, "76_I"},
    };
    for (const Case &c : cases) {
        writeIni(settings + "[Groove_DIN]\nForm=" + std::to_string(c.form) +
                 "\nExtendedTable=" + std::to_string(c.extended) + "\n");
        auto f = dialog(5, c.OD);
        ASSERT_EQ(f->cmbTable.ListCount(), 1) << c.section;
        EXPECT_EQ(f->cmbTable.List(0), c.section);
        EXPECT_EQ(f->cmbTable.ListIndex(), 0) << c.section;
        f->Unload();
    }

    // For DIN 76 "ID" switches the section at once.
    writeIni(settings + "[Groove_DIN]\nForm=2\n");
    auto f = dialog();
    f->chk_ID.setValue(1);
    EXPECT_EQ(f->cmbTable.List(0), "76_I");
    f->chk_ID.setValue(0);
    EXPECT_EQ(f->cmbTable.List(0), "76_O");
    f->Unload();

    // Without either DIN 76 section the built-in rows are offered.
    writeIni("[Groove_DIN]\nForm=2\n");
    f = dialog();
    EXPECT_EQ(f->cmbTable.ListCount(), 8);
    f->chk_ID.setValue(1);
    EXPECT_EQ(f->cmbTable.List(2), "über 3 bis 18 Reihe 1");
}

TEST_F(GrooveDialog, TheRowIsTheFirstWhoseLimitLiesAboveTheDiameter) {
    writeIni("[Groove_DIN]\nForm=0\n"
             "[Groove_DIN_Table_509E_N]\nCount=3\n"
             "Description_1=A\nParameter_1=15,1,0.1,0.1,0.1,8,3\n"
             "Description_2=B\nParameter_2=15,2,0.2,0.2,0.1,8,18\n"
             "Description_3=C\nParameter_3=15,3,0.3,0.3,0.1,8,80\n");
    struct Case {
        double y;
        int row;
        const char *width;
    } cases[] = {
        {1, 0, " 1"},   // diameter 2
        {1.5, 1, " 2"}, // diameter 3 is not below the limit 3
        {50, 2, " 3"},  // no limit above 100: the last row
        {-1, 0, " 1"},  // a corner below the axis has the same diameter
    };
    for (const Case &c : cases) {
        auto f = dialog(c.y);
        EXPECT_EQ(f->cmbTable.ListIndex(), c.row) << c.y;
        EXPECT_EQ(f->txt_Width.Text(), c.width) << c.y;
        f->Unload();
    }
}

TEST_F(GrooveDialog, ParameterLinesAreReadColumnByColumn) {
    struct Case {
        const char *line; // nullptr: no Parameter_1 key
        olvek::GrooveRow row;
    } cases[] = {
        {"15, 2, 0.2", {15, 2, 0.2, 15, 15, 8, 8}},
        // A decimal comma splits the value and shifts the rest.
        {"15, 2, 0,2, 0.4, 0.1, 8", {15, 2, 15, 2, 0.4, 0.1, 8}},
        {" 10 , 3.5 ,x, 1E-1, 0.3,12,50,99", {10, 3.5, 15, 0.1, 0.3, 12, 50}},
        {"-1,-2,-3,-4,-5,-6,-7", {-1, -2, -3, -4, -5, -6, -7}},
        {nullptr, {15, 15, 15, 15, 15, 8, 8}},
    };
    for (const Case &c : cases) {
        writeIni(std::string("[Groove_DIN]\nForm=0\n[Groove_DIN_Table_509E_N]\nCount=1\n") +
                 (c.line ? std::string("Parameter_1=") + c.line + "\n" : ""));
        auto f = dialog(1);
        ASSERT_EQ(f->GrooveTable.size(), 1u);
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_DOUBLE_EQ(f->GrooveTable[0][i], c.row[i])
                << (c.line ? c.line : "none") << " column " << i;
        EXPECT_EQ(f->cmbTable.List(0), "empty ini file");
        f->Unload();
    }
}

// Rows are found as the settings functions find a key: without regard to case, the first of
// a name, one pair of quotes removed, a long value cut at 254 characters; a row of another section
// or a commented one is missing.
TEST_F(GrooveDialog, RowKeysAreFoundAsTheSettingsFunctionsFindThem) {
    const std::string longName(300, 'x');
    struct Case {
        const char *name;
        std::string section; // the lines of [Groove_DIN_Table_509E_N] after Count=1
        std::string description;
        olvek::GrooveRow row;
    } cases[] = {
        {"case",
         "description_1=A\nPARAMETER_1=10,1,0.1,0.1,0.1,8,3\n",
         "A",
         {10, 1, 0.1, 0.1, 0.1, 8, 3}},
        {"first of two",
         "Description_1=A\nDescription_1=B\nParameter_1=10\nParameter_1=20\n",
         "A",
         {10, 15, 15, 15, 15, 8, 8}},
        {"quotes",
         "Description_1=\"A, B\"\nParameter_1='10,2'\n",
         "A, B",
         {10, 2, 15, 15, 15, 8, 8}},
        {"blanks",
         "  Description_1  =  A B  \n Parameter_1 = 10 , 2 \n",
         "A B",
         {10, 2, 15, 15, 15, 8, 8}},
        {"long",
         "Description_1=" + longName + "\nParameter_1=10" + std::string(260, ' ') + ",2\n",
         std::string(254, 'x'),
         {10, 15, 15, 15, 15, 8, 8}},
        {"commented",
         ";Description_1=A\n;Parameter_1=10\n",
         "empty ini file",
         {15, 15, 15, 15, 15, 8, 8}},
        {"other section",
         "[Groove_DIN_Table_509F_N]\nDescription_1=A\nParameter_1=10\n",
         "empty ini file",
         {15, 15, 15, 15, 15, 8, 8}},
        // The file holds Windows-1252.
        {"umlaut",
         "Description_1=\xFC"
         "ber 3\nParameter_1=10\n",
         "über 3",
         {10, 15, 15, 15, 15, 8, 8}},
    };
    for (const Case &c : cases) {
        writeIni("[Groove_DIN]\nForm=0\n[Groove_DIN_Table_509E_N]\nCount=1\n" + c.section);
        auto f = dialog(1);
        ASSERT_EQ(f->cmbTable.ListCount(), 1) << c.name;
        EXPECT_EQ(f->cmbTable.List(0), c.description) << c.name;
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_DOUBLE_EQ(f->GrooveTable[0][i], c.row[i]) << c.name << " column " << i;
        f->Unload();
    }
}

TEST_F(GrooveDialog, ACountBelowOneOrOutOfRangeGivesTheBuiltInTable) {
    for (const char *count : {"0", "-2", "40000", "many"}) {
        writeIni(std::string("[Groove_DIN]\nForm=0\n[Groove_DIN_Table_509E_N]\nCount=") + count +
                 "\nDescription_1=A\nParameter_1=15,1,0.1,0.1,0.1,8,3\n");
        auto f = dialog();
        EXPECT_EQ(f->cmbTable.ListCount(), 8) << count;
        EXPECT_EQ(f->cmbTable.ListIndex(), 2) << count;
        f->Unload();
    }
}

TEST_F(GrooveDialog, ATypedCommaBecomesAPointInTheValueBoxes) {
    auto f = dialog();
    auto &answer = ui->expectForm("frmFreistich");
    for (const char *box :
         {"txt_Radius", "txt_Depth", "txt_Width", "txt_Angle1", "txt_Depth2", "txt_Angle2"})
        answer.set(box, "0,5x");
    answer
        .run([](platform::Form &form) {
            auto &g = dynamic_cast<frmFreistich &>(form);
            for (const auto &text : boxes(g))
                EXPECT_EQ(text, "0.5x");
        })
        .click("btn_Cancel");
    f->Show(platform::vbModal);
    EXPECT_FALSE(f->Loaded());
}

TEST_F(GrooveDialog, ClosingSavesTheFormAndTheTableSwitch) {
    struct Case {
        const char *option;
        const char *extended;
        std::string saved;
    } cases[] = {
        {"optFormE", "0", "Form=0\nExtendedTable=0\n"},
        {"optFormF", "1", "Form=1\nExtendedTable=1\n"},
        {"optForm76", "1", "Form=2\nExtendedTable=1\n"}, // kept while disabled
    };
    for (const Case &c : cases) {
        writeIni("");
        auto f = dialog();
        ui->expectForm("frmFreistich")
            .set("chk_ExtendedTable", c.extended)
            .click(c.option)
            .click("btn_Cancel");
        f->Show(platform::vbModal);
        EXPECT_EQ(saved(), c.saved) << c.option;
    }
    // The close box saves as well, and nothing is built.
    writeIni("");
    auto f = dialog();
    ui->expectForm("frmFreistich").click("optForm76").closeBox();
    f->Show(platform::vbModal);
    EXPECT_EQ(saved(), "Form=2\nExtendedTable=0\n");
}

} // namespace
} // namespace groovetest
