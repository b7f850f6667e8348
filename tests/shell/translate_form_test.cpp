// Forms replace their design-time captions by table texts named by their Tags.
#include "platform/ui/form.h"
#include "shell/globals.h"
#include "shell/texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace olvek;

namespace {

constexpr int16_t kGerman = 1, kEnglish = 2, kFrench = 3, kItalian = 4;

// A dialog holding every kind of control the translation treats, each with a design caption
// "design" and a Tag chosen per case.
class frmSample : public platform::Form {
public:
    // Every caption, tab, item and text starts as "design" or a known item, so any change shows a
    // translation. The Tags cover the accepted and refused forms of an id.
    frmSample() : Form("frmSample") {
        setCaption("design");
        for (auto *c : std::vector<platform::Label *>{&lblNoTag, &lblZero, &lblWord, &lblNoText,
                                                      &lblBeyond, &lblOverflow, &lblAfterFailure,
                                                      &lblLeadingBlanks, &lblTrailingText})
            c->setCaption("design");
        fra.setCaption("design");
        cmdOk.setCaption("design");
        chk.setCaption("design");
        opt.setCaption("design");
        txt.setText("design");

        lblNoTag.setTag("");
        lblZero.setTag("0");
        lblWord.setTag("abc");
        lblNoText.setTag("11"); // an id in range without a text
        lblBeyond.setTag("2001");
        // A number too large for a 32-bit id, which must leave the caption alone.
        lblOverflow.setTag("99999999999");
        lblAfterFailure.setTag("18");
        // Blanks before the number and text after it; both labels still expect text 18.
        lblLeadingBlanks.setTag("  18");
        lblTrailingText.setTag("18abc");
        fra.setTag("6");
        cmdOk.setTag("19");
        chk.setTag("25");
        opt.setTag("6");
        txt.setTag("19");

        // Tab i takes text Tag + i, so these three tabs read texts 5, 6 and 7.
        tabs.setTabs(3);
        tabs.setTag("5");
        tabsWord.setTabs(2);
        tabsWord.setTag("5x");
        for (auto *t : {&tabs, &tabsWord})
            for (int16_t i = 0; i < t->Tabs(); ++i)
                t->setTabCaption(i, "design");

        for (auto *c :
             {&cboTranslated, &cboBlanks, &cboZero, &cboEmptyTag, &cboWord, &cboStartsBelow})
            for (const char *item : {"one", "two", "three"})
                c->AddItem(item);
        cboTranslated.setTag("5");
        cboTranslated.setListIndex(1);
        // Blanks around a list Tag are accepted, but a trailing word like "5x" is not.
        cboBlanks.setTag(" 5 ");
        cboZero.setTag("0");
        cboEmptyTag.setTag("");
        cboWord.setTag("5x");
        cboStartsBelow.setTag("-1"); // ids -1 (out of range), 0 (none) and 1
        // Has a valid Tag but no items, so translation must not add any.
        cboNoItems.setTag("5");
        lst.AddItem("one");
        // A list box is not a kind that translation changes, whatever its Tag.
        lst.setTag("5");
    }

    platform::Label lblNoTag{*this, "lblNoTag"};
    platform::Label lblZero{*this, "lblZero"};
    platform::Label lblWord{*this, "lblWord"};
    platform::Label lblNoText{*this, "lblNoText"};
    platform::Label lblBeyond{*this, "lblBeyond"};
    platform::Label lblOverflow{*this, "lblOverflow"};
    platform::Label lblAfterFailure{*this, "lblAfterFailure"};
    platform::Label lblLeadingBlanks{*this, "lblLeadingBlanks"};
    platform::Label lblTrailingText{*this, "lblTrailingText"};
    platform::Frame fra{*this, "fra"};
    platform::CommandButton cmdOk{fra, "cmdOk"}; // inside the frame
    platform::CheckBox chk{*this, "chk"};
    platform::OptionButton opt{fra, "opt", 0}; // an element of a control array
    platform::TextBox txt{*this, "txt"};
    platform::SSTab tabs{*this, "tabs"};
    platform::SSTab tabsWord{*this, "tabsWord"};
    platform::ComboBox cboTranslated{*this, "cboTranslated"};
    platform::ComboBox cboBlanks{*this, "cboBlanks"};
    platform::ComboBox cboZero{*this, "cboZero"};
    platform::ComboBox cboEmptyTag{*this, "cboEmptyTag"};
    platform::ComboBox cboWord{*this, "cboWord"};
    platform::ComboBox cboStartsBelow{*this, "cboStartsBelow"};
    platform::ComboBox cboNoItems{*this, "cboNoItems"};
    platform::ListBox lst{*this, "lst"};
};

// Collects the items in index order, so comparisons catch a changed count or order.
std::vector<std::string> itemsOf(const platform::ListControl &list) {
    std::vector<std::string> items;
    for (int32_t i = 0; i < list.ListCount(); ++i)
        items.push_back(list.List(i));
    return items;
}

std::vector<std::string> tabsOf(const platform::SSTab &tabs) {
    std::vector<std::string> captions;
    for (int16_t i = 0; i < tabs.Tabs(); ++i)
        captions.push_back(tabs.TabCaption(i));
    return captions;
}

// Texts 5 to 7, 18, 19 and 25 in one language.
struct LanguageCase {
    const char *name;
    int16_t language;
    const char *menu5, *menu6, *menu7;
    const char *close18;
    const char *ok19;
    const char *masks25;
};

const LanguageCase kLanguageCases[] = {
    {"German", kGerman, "&Extras", "&Ansicht", "Symbolleis&ten...", "Ende", "Ok", "Masken"},
    {"English", kEnglish, "&Tools", "&View", "&Toolbars...", "close", "Ok", "Masks"},
    {"French", kFrench, "&Outils", "&Vue", "&Barres d'Outils", "Fermer", "Ok", "Masques"},
    {"Italian", kItalian, "&Strumenti", "&Visualizza", "Barre S&trumenti:", "Chiudi", "OK",
     "Maschere"},
};

// Lets gtest print a case by its language name in failure messages.
void PrintTo(const LanguageCase &lc, std::ostream *os) {
    *os << lc.name;
}

class TranslateFormTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    // The language is set before the table is filled, matching what TranslateForm finds after a
    // connection.
    void SetUp() override {
        ResetAllGlobals();
        gLanguage = GetParam().language;
        FillTextTable();
    }
    void TearDown() override { ResetAllGlobals(); }
};

// The form's own Tag of 18 names its caption, and captions inside the frame and the control array
// are reached too.
TEST_P(TranslateFormTest, TranslatesByTagInTheCurrentLanguage) {
    const LanguageCase &lc = GetParam();
    frmSample form;
    form.setTag("18");
    TranslateForm(form);

    EXPECT_EQ(form.Caption(), lc.close18);
    EXPECT_EQ(form.fra.Caption(), lc.menu6);
    EXPECT_EQ(form.cmdOk.Caption(), lc.ok19);
    EXPECT_EQ(form.chk.Caption(), lc.masks25);
    EXPECT_EQ(form.opt.Caption(), lc.menu6);
    // The number at the start of a caption's Tag is its id.
    EXPECT_EQ(form.lblLeadingBlanks.Caption(), lc.close18);
    EXPECT_EQ(form.lblTrailingText.Caption(), lc.close18);
    // A failed lookup just before does not keep the next control from its text.
    EXPECT_EQ(form.lblAfterFailure.Caption(), lc.close18);

    // Tab i and item i take the id Tag + i.
    EXPECT_EQ(tabsOf(form.tabs), (std::vector<std::string>{lc.menu5, lc.menu6, lc.menu7}));
    std::vector<std::string> translated{lc.menu5, lc.menu6, lc.menu7};
    EXPECT_EQ(itemsOf(form.cboTranslated), translated);
    EXPECT_EQ(itemsOf(form.cboBlanks), translated);
    // Items keep their number and the selection its place.
    EXPECT_EQ(form.cboTranslated.ListIndex(), 1);
    // Id -1 fails and id 0 is none; the third item still gets text 1.
    EXPECT_EQ(itemsOf(form.cboStartsBelow),
              (std::vector<std::string>{"one", "two", "Olvek-Tools"}));
}

// An empty text, a non-number, 0, an id out of range or an overflowing number all keep the design
// caption rather than blanking it.
TEST_P(TranslateFormTest, KeepsWhatIsNotMarkedForTranslation) {
    frmSample form;
    TranslateForm(form);

    EXPECT_EQ(form.Caption(), "design") << "a form without Tag keeps its caption";
    for (const platform::Label *label : {&form.lblNoTag, &form.lblZero, &form.lblWord,
                                         &form.lblNoText, &form.lblBeyond, &form.lblOverflow})
        EXPECT_EQ(label->Caption(), "design") << label->Name() << " Tag \"" << label->Tag() << '"';

    const std::vector<std::string> design{"one", "two", "three"};
    EXPECT_EQ(itemsOf(form.cboZero), design);
    EXPECT_EQ(itemsOf(form.cboEmptyTag), design);
    EXPECT_EQ(itemsOf(form.cboWord), design) << "a list Tag must be a number as a whole";
    EXPECT_EQ(form.cboNoItems.ListCount(), 0) << "no items are added";
    EXPECT_EQ(tabsOf(form.tabsWord), (std::vector<std::string>{"design", "design"}));
    // Kinds without captions are left alone whatever their Tag.
    EXPECT_EQ(form.txt.Text(), "design");
    EXPECT_EQ(itemsOf(form.lst), std::vector<std::string>{"one"});
}

// The case name becomes the test name suffix, such as
// Languages/TranslateFormTest.TranslatesByTagInTheCurrentLanguage/German.
INSTANTIATE_TEST_SUITE_P(Languages, TranslateFormTest, ::testing::ValuesIn(kLanguageCases),
                         [](const auto &param) { return std::string(param.param.name); });

// With gLanguage 0 and no filled table, every lookup gives an empty text, so the form, buttons,
// lists and tabs keep their design texts even with valid Tags.
TEST(TranslateFormBeforeConnection, KeepsEveryDesignCaption) {
    ResetAllGlobals();
    frmSample form;
    form.setTag("18");
    TranslateForm(form);
    EXPECT_EQ(form.Caption(), "design");
    EXPECT_EQ(form.cmdOk.Caption(), "design");
    EXPECT_EQ(itemsOf(form.cboTranslated), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(tabsOf(form.tabs), (std::vector<std::string>(3, "design")));
}

} // namespace
