// The custom machine-setup dialog of command 27: what it loads, the fallback settings without
// definitions, and its buttons.
#include "tests/custom_settings/setup_dialog_fixture.h"

#include "host_sim/simulation_parts.h"
#include "korven/constants.h"
#include "korven/features.h"
#include "platform/ui/user_actions.h"
#include "platform/ui/windows.h"
#include "shell/registry_setting.h"
#include "tests/fuzz/fuzz_person.h"

#include <algorithm>
#include <map>
#include <set>

namespace cstest {
namespace {

using olvek::frm_CustMachineSetup;

// A post with the setting CL4450 (a String list whose default is entry 3), MSS1 and the
// description CL4948.
Texts demoPost(Texts more = {}) {
    // Entries 21 to 23 read A, B and C, so the default 2, counted from zero, shows C; MSS1 is a
    // real with default 1.5 and CL4948 a text with an empty default.
    Texts blocks = {"Lang1|Main",         "Lang11|Mode",     "Lang12|Depth",
                    "Lang13|Description", "Lang21|A",        "Lang22|B",
                    "Lang23|C",           "Group1|0|Main",   "CL4450|L|S|1|11|2|21,22,23",
                    "MSS1|R|R|1|12|1.5",  "CL4948|T|S|1|13|"};
    blocks.insert(blocks.end(), more.begin(), more.end());
    return blocks;
}

// The host calls of a log by member, each with the number of calls of its member before it.
std::vector<std::pair<std::string, int>> membersInTurn(const std::vector<std::string> &log) {
    // Members and counts are what failOn needs: the pair ("IProperties.Item", 2) names the third
    // call of that member.
    std::vector<std::pair<std::string, int>> calls;
    std::map<std::string, int> seen;
    for (const auto &call : log) {
        // UI events in the log are not host calls and stay out of the count.
        if (call.starts_with("event "))
            continue;
        // A missing '(' or " = " gives npos, the largest value, so min picks whichever mark is
        // present; with neither the whole entry is the member.
        const std::string member = call.substr(0, std::min(call.find('('), call.find(" = ")));
        // seen[member]++ yields the count before this call, then raises it.
        calls.emplace_back(member, seen[member]++);
    }
    return calls;
}

class SetupDialog : public SetupDialogTest {
protected:
    hostsim::DocumentData &data() { return host->document()->data(); }
    // Finds a stored property of machine setup 1 by name; nullptr when none has it, which the
    // tests read as "not stored".
    const hostsim::PropertyData *property(const std::string &name) {
        for (const auto &p : data().machineSetup(1)->properties)
            if (p.name == name)
                return &p;
        return nullptr;
    }
    // True when any call in the core's log contains fragment; clearCalls empties the log.
    bool called(const std::string &fragment) {
        const auto &calls = host->core().calls();
        return std::any_of(calls.begin(), calls.end(), [&](const std::string &c) {
            return c.find(fragment) != std::string::npos;
        });
    }
    // Script steps receive plain Forms; the cast throws std::bad_cast if the form is another kind.
    static frm_CustMachineSetup &setup(platform::Form &f) {
        return dynamic_cast<frm_CustMachineSetup &>(f);
    }
    // Holds or releases Shift in the simulated UI, read by the dialog when it opens and when a
    // button is clicked.
    void shift(bool down) { ui.setKeyDown(platform::VK_SHIFT, down); }
};

// The stored 4.25 replaces the MSS1 default 1.5 on the page. The description is shown up to its
// second bar with each bar as a blank, so "Mill | V3.01 | ..." shows "Mill   V3.01  ".
// PostVersion0's fields are joined with CR LF, and of BLOCKD and BLOCKC the later, BLOCKC, sets
// mode 2.
TEST_F(SetupDialog, LoadShowsThePostAndTheStoredValues) {
    builder = [](support::DocumentBuilder &b) {
        b.data.millSetup.mss[0] = 4.25;
        b.property(0, "AdditionalCustomSetting_CL4948", korven::krvPropertyTypeString,
                   korven::Variant("Mill | V3.01 | 20261214 | Anna"));
    };
    post(demoPost({"PostVersion0|Demo post|built 2026|by Anna", "PostVersion1|BLOCKD|X|BLOCKC"}));
    dialog([](frm_CustMachineSetup &d) {
        EXPECT_EQ(d.Caption(), "Customsettings for postprocessor");
        EXPECT_EQ(d.lbl_PostName.Caption(), "Postprocessor: Demo.pst");
        EXPECT_TRUE(d.lbl_Post.Enabled());
        EXPECT_EQ(d.txt_Version.Text(), "Demo post\r\nbuilt 2026\r\nby Anna");
        EXPECT_EQ(d.txt_MachineSetup.Text(), "Mill   V3.01  ");
        EXPECT_EQ(d.BlockformMode, 2) << "the later word wins";
        EXPECT_TRUE(d.btn_Blockform.Visible());
        EXPECT_TRUE(d.btn_EMSsetting.Visible());
        EXPECT_EQ(page(d), (Texts{"Mode: [C]", "Depth: 4.25", "Description: " + value("CL4948")}));
    }).click("btn_cancel");
    olvek::ShowCustMachineSetup();
    EXPECT_TRUE(ui.allAnswered());
}

// BLOCKC sets mode 2 and BLOCKD mode 1, whichever comes later; lowercase is not recognised and
// mode 0 hides the button. Without PostVersion0 the version box stays empty; "a|b|c" is cut after
// its second bar and shows "a b ".
TEST_F(SetupDialog, BlockformWordsAndDescriptionForms) {
    struct Case {
        Texts blocks;
        const char *description;
        int16_t mode;
        const char *shown;
    };
    const Case cases[] = {
        {{"PostVersion1|BLOCKC|BLOCKD"}, "Mill", 1, "Mill"},
        {{"PostVersion1|blockc"}, "Mill | V3.01", 0, "Mill   V3.01"},
        {{}, "a|b|c", 0, "a b "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        builder = [&](support::DocumentBuilder &b) {
            b.property(0, "AdditionalCustomSetting_CL4948", korven::krvPropertyTypeString,
                       korven::Variant(c.description));
        };
        post(demoPost(c.blocks));
        dialog([&](frm_CustMachineSetup &d) {
            EXPECT_EQ(d.BlockformMode, c.mode);
            EXPECT_EQ(d.btn_Blockform.Visible(), c.mode != 0);
            EXPECT_EQ(d.txt_Version.Text(), "");
            EXPECT_EQ(d.txt_MachineSetup.Text(), c.shown);
        }).click("btn_cancel");
        olvek::ShowCustMachineSetup();
    }
}

// A post the NC settings name that is not in the post folder is said by its path, rather than
// the post's name left blank; the fallback settings are offered all the same.
TEST_F(SetupDialog, AMissingPostIsNamed) {
    builder = [](support::DocumentBuilder &b) {
        b.data.latheSetup.ncSettings = {{{"Gone.pst"}, true, "", "", ""}};
    };
    // The NC settings name Gone.pst but the post folder has no such file; the label is disabled
    // while the fallback tree still has nodes.
    post({}, 2, 2);
    dialog([&](frm_CustMachineSetup &d) {
        EXPECT_EQ(d.lbl_PostName.Caption(), "Postprocessor: C:\\Korven\\Post\\Gone.pst does not "
                                            "exist (the NC settings name it)");
        EXPECT_FALSE(d.lbl_Post.Enabled());
        EXPECT_GT(d.TViewGroup.NodeCount(), 0);
    }).click("btn_cancel");
    olvek::ShowCustMachineSetup();
    EXPECT_TRUE(ui.allAnswered());
}

// Without definitions the custom numbers and texts of the machine setup can still be edited,
// captioned like the host's own custom parameters.
TEST_F(SetupDialog, FallbackSettingsByMachiningMode) {
    // Without definitions, mode 1 with setup kind 2 gives the groups CL, CL2 and CLText and twenty
    // numbers, mode 2 ten numbers without CL2, and mode 3 nothing at all.
    struct Case {
        int32_t mode;
        int32_t setupKind;
        Texts groups;
        int numbers;
    };
    const Case cases[] = {
        {1, 2, {"CL", "CL2", "CLText"}, 20},
        {2, 1, {"CL", "CLText"}, 10},
        {3, 1, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        builder = [](support::DocumentBuilder &b) {
            // Index 10 of mss is MSS11 and index 2 of mst the third text, CLText3; both setups get
            // the text so the row shows whichever one the case reads.
            b.data.latheSetup.mss[10] = 11.5;
            b.data.latheSetup.mst[2] = "third";
            b.data.millSetup.mst[2] = "third";
        };
        post({}, c.mode, c.setupKind);
        dialog([&](frm_CustMachineSetup &d) {
            Texts groups;
            for (const auto *node : d.TViewGroup.Roots())
                groups.push_back(node->Text);
            EXPECT_EQ(groups, c.groups);
            EXPECT_FALSE(d.lbl_Post.Enabled());
            EXPECT_EQ(d.lbl_PostName.Caption(), "Postprocessor: none named in the NC settings");
            EXPECT_FALSE(d.btn_Blockform.Visible());
            int numbers = 0;
            for (int i = 1; i <= 20; ++i)
                numbers += olvek::gCustomSettings->Contains("MSS" + std::to_string(i));
            EXPECT_EQ(numbers, c.numbers);
            if (c.numbers == 0) {
                EXPECT_EQ(d.TViewGroup.NodeCount(), 0);
                EXPECT_EQ(page(d), Texts{});
                return;
            }
            EXPECT_EQ(page(d).front(), "CL1: 0");
            // MSS10 still belongs to group 1, while MSS11, present only in the twenty-number case,
            // is in group 2.
            EXPECT_EQ(olvek::gCustomSettings->Item("MSS10")->Group(), "1");
            EXPECT_EQ(olvek::gCustomSettings->Item("MST1")->ValueType(), olvek::eTypOfValue::eText);
            // Selecting CLText shows the ten text settings, the third with the stored text.
            ASSERT_TRUE(platform::userSetValue(d, d.TViewGroup, "CLText").ok());
            const Texts rows = page(d);
            ASSERT_EQ(rows.size(), 10u);
            EXPECT_EQ(rows[2], "CLText3: third");
        }).click("btn_cancel");
        olvek::ShowCustMachineSetup();
        // Only the twenty-number case has MSS11, whose value comes from the stored 11.5.
        if (c.numbers == 20) {
            EXPECT_EQ(olvek::gCustomSettings->Item("MSS11")->Group(), "2");
            EXPECT_EQ(value("MSS11"), "11.5");
        }
    }
}

// Definitions made before the fallback are kept: MSS2 stays an integer with default 3 and group 1
// keeps its caption, while missing numbers are added as reals, twenty in all.
TEST_F(SetupDialog, FallbackKeepsSettingsThatExist) {
    post({}, 2);
    olvek::NewCustomSettingCollections();
    ASSERT_TRUE(define("Lang1|Mine"));
    ASSERT_TRUE(define("Group1|0|Mine"));
    ASSERT_TRUE(define("MSS2|I|I|1|1|3"));
    auto form = platform::makeForm<frm_CustMachineSetup>();
    form->CreateFallbackSettings();
    EXPECT_EQ(olvek::gCustomGroups->Item("G1")->CurLangStr(), "Mine");
    EXPECT_EQ(olvek::gCustomSettings->Item("MSS2")->ValueType(), olvek::eTypOfValue::eInt);
    EXPECT_EQ(value("MSS2"), "3");
    EXPECT_EQ(olvek::gCustomSettings->Item("MSS3")->ValueType(), olvek::eTypOfValue::eReal);
    EXPECT_EQ(olvek::gCustomSettings->Count(), 20);
}

TEST_F(SetupDialog, SaveStoresAndCancelOrCloseBoxDoNot) {
    post(demoPost());
    // Cancel, then the close box: nothing reaches the machine setup.
    dialog([](frm_CustMachineSetup &) {}).set("cmb_CSet(1)", "B").click("btn_cancel");
    olvek::ShowCustMachineSetup();
    dialog([](frm_CustMachineSetup &) {}).set("CuSet_txt(2)", "8").closeBox();
    olvek::ShowCustMachineSetup();
    EXPECT_FALSE(property("AdditionalCustomSetting_CL4450"));
    EXPECT_EQ(data().millSetup.mss[0], 0);

    // Enter saves like OK: the chosen entry is stored as the text B in a new property, and "8,5"
    // reaches the setup as 8.5.
    dialog([](frm_CustMachineSetup &) {})
        .set("cmb_CSet(1)", "B")
        .set("CuSet_txt(2)", "8,5")
        .pressEnter();
    olvek::ShowCustMachineSetup();
    ASSERT_TRUE(property("AdditionalCustomSetting_CL4450"));
    EXPECT_EQ(property("AdditionalCustomSetting_CL4450")->value.asText(), "B");
    EXPECT_EQ(data().millSetup.mss[0], 8.5);
    // Loaded again, the page shows what was saved.
    dialog([](frm_CustMachineSetup &d) {
        EXPECT_EQ(page(d), (Texts{"Mode: [B]", "Depth: 8.5", "Description: "}));
    }).pressEscape();
    olvek::ShowCustMachineSetup();
}

TEST_F(SetupDialog, DefaultRestoresTheDefinitionsUntilSave) {
    builder = [](support::DocumentBuilder &b) { b.data.millSetup.mss[0] = 9; };
    // CL4451 has default entry 1 of values 10,20 and shows B; CL4452 has default "5:7" and shows
    // 5. MSS1 first shows the stored 9.
    post(demoPost({"CL4451|LNV|R|1|11|1|21,22|10,20", "CL4452|I|I|1:2|12|5:7"}));
    dialog([](frm_CustMachineSetup &d) {
        EXPECT_EQ(page(d),
                  (Texts{"Mode: [C]", "Depth: 9", "Description: ", "Mode: [B]", "Depth: 5"}));
        EXPECT_EQ(value("CL4451"), "20") << "an untouched list holds its default entry's value";
    })
        .click("btn_Default")
        .run([](platform::Form &f) {
            // Default puts back the definitions' defaults on the page and in the settings: MSS1
            // returns to 1.5, the others already held theirs.
            EXPECT_EQ(page(setup(f)),
                      (Texts{"Mode: [C]", "Depth: 1.5", "Description: ", "Mode: [B]", "Depth: 5"}));
            EXPECT_EQ(value("CL4450"), "C");
            EXPECT_EQ(value("CL4451"), "20");
        })
        .click("btn_cancel");
    olvek::ShowCustMachineSetup();
    EXPECT_EQ(data().millSetup.mss[0], 9) << "nothing stored without Save";
}

// Reset writes at once, since its effect remains after Cancel, while the page stays unchanged.
// Without Shift only the AdditionalCustomSetting_ properties go; with Shift PostOption goes too
// and the custom number is cleared to 0.
TEST_F(SetupDialog, ResetWithAndWithoutShift) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        builder = [](support::DocumentBuilder &b) {
            b.data.millSetup.mss[1] = 3;
            b.property(0, "AdditionalCustomSetting_CL4450", korven::krvPropertyTypeString,
                       korven::Variant("B"));
            b.property(0, "PostOption", korven::krvPropertyTypeString, korven::Variant("x"));
        };
        post(demoPost());
        dialog([](frm_CustMachineSetup &) {})
            .run([&](platform::Form &) { shift(full); })
            .click("btn_Reset")
            .run([&](platform::Form &f) {
                shift(false);
                EXPECT_EQ(page(setup(f))[0], "Mode: [B]") << "the page stays as it was";
            })
            .click("btn_cancel");
        olvek::ShowCustMachineSetup();
        EXPECT_FALSE(property("AdditionalCustomSetting_CL4450"));
        EXPECT_EQ(property("PostOption") != nullptr, !full);
        EXPECT_EQ(data().millSetup.mss[1], full ? 0 : 3);
    }
}

// Even with WCAutoRun set to 1, opening and cancelling the dialog starts no host transaction.
TEST_F(SetupDialog, OpeningPreparesTheOutputButMakesNoWorkCoordinates) {
    olvek::SaveRegSetting("WCAutoRun", "1");
    post(demoPost());
    host->core().clearCalls();
    dialog([](frm_CustMachineSetup &) {}).click("btn_cancel");
    olvek::ShowCustMachineSetup();
    EXPECT_FALSE(called("BeginTransaction"));
}

// With a MachineCover component in the mill setup, opening without Shift shows no form, while with
// Shift the dialog opens; with no document, nothing shows and no answer is used.
TEST_F(SetupDialog, VendorSetupOnlyWithShiftAndNothingWithoutADocument) {
    builder = [](support::DocumentBuilder &b) { b.data.millSetup.components = {"MachineCover"}; };
    post(demoPost());
    olvek::ShowCustMachineSetup(); // no form is expected
    shift(true);
    dialog([](frm_CustMachineSetup &) {}).click("btn_cancel");
    olvek::ShowCustMachineSetup();
    EXPECT_TRUE(ui.allAnswered());
    host->closeDocument();
    olvek::ShowCustMachineSetup();
    shift(false);
}

// IMillSetup.MSS1 fails until clearFailures, so OK cannot store and the dialog stays open;
// clearing before Cancel lets it close.
TEST_F(SetupDialog, HostErrorsAreReported) {
    post(demoPost());
    // In a button: the message, and the dialog stays open.
    dialog([this](frm_CustMachineSetup &) {
        host->core().failOn("IMillSetup.MSS1", hostsim::kErrHostFail, "no field");
    })
        .click("btn_Ok")
        .run([this](platform::Form &f) {
            EXPECT_TRUE(f.Visible());
            host->core().clearFailures();
        })
        .click("btn_cancel");
    ui.expectMsgBox(platform::vbOK, "no field");
    olvek::ShowCustMachineSetup();
    // While it loads: the message, and it does not open.
    host->core().failOn("IConfiguration.FileDir", hostsim::kErrHostFail, "no folder");
    // A failure while the post folder is read stops the load: one message and no loaded form.
    ui.expectMsgBox(platform::vbOK, "no folder");
    olvek::ShowCustMachineSetup();
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_FALSE(platform::findLoadedForm("frm_CustMachineSetup"));
}

// The preparation fails (the stock's source chain is gone): the user is told, and the dialog
// still opens with the definitions and the stored values.
TEST_F(SetupDialog, AFailingPreparationIsReportedAndTheDialogStillOpens) {
    int32_t chain = 0;
    builder = [&](support::DocumentBuilder &b) {
        chain = b.rectangle("Outline", 0, 0, 40, 30);
        hostsim::addExtrudedPart(b.data, "Lost", 1, b.data.findGraphic(chain)->chain, 10, 0, chain);
        b.data.millSetup.wcs.mst10 = "B=2";
        b.data.millSetup.mss[0] = 4.25;
        b.property(0, "AdditionalCustomSetting_CL4450", korven::krvPropertyTypeString,
                   korven::Variant("B"));
    };
    post(demoPost({"PostVersion1|BLOCKC"}));
    // The chain is removed after the document is built, so the part Lost has no source when the
    // dialog prepares; its message comes before the dialog.
    host->document()->FeatureChains()->Remove(korven::Variant(chain));
    ui.expectMsgBox(platform::vbOK, "\"Lost\"");
    dialog([](frm_CustMachineSetup &d) {
        EXPECT_TRUE(d.lbl_Post.Enabled());
        EXPECT_EQ(page(d), (Texts{"Mode: [B]", "Depth: 4.25", "Description: "}));
    }).click("btn_cancel");
    olvek::ShowCustMachineSetup();
    EXPECT_TRUE(ui.allAnswered());
}

// Whichever host call of the dialog's load is refused once, no stored setting is lost: a load
// that cannot read the stored settings does not open the dialog, and a dialog that opens saves
// them as they were. The user saves whenever the dialog opens.
TEST_F(SetupDialog, EachCallOfTheLoadRefusedOnceLosesNoStoredSetting) {
    builder = [](support::DocumentBuilder &b) {
        b.data.millSetup.mss[0] = 4.25;
        b.property(0, "AdditionalCustomSetting_CL4450", korven::krvPropertyTypeString,
                   korven::Variant("B"));
        b.property(0, "AdditionalCustomSetting_CL4451", korven::krvPropertyTypeDouble,
                   korven::Variant(3.0));
        b.property(0, "PostOption", korven::krvPropertyTypeString, korven::Variant("x"));
        b.property(0, "AdditionalCustomSetting_CL4905", korven::krvPropertyTypeString,
                   korven::Variant("Fanuc"));
        b.property(0, "AdditionalCustomSetting_CL4948", korven::krvPropertyTypeString,
                   korven::Variant("Mill | V1"));
    };
    // A text of MSS1 and each property's name, type and value, for comparing the setup before and
    // after.
    const auto stored = [this] {
        std::string text = "MSS1=" + std::to_string(data().millSetup.mss[0]);
        for (const auto &p : data().millSetup.properties)
            text += " " + p.name + "/" + std::to_string(p.type) + "=" + p.value.asText();
        return text;
    };
    post(demoPost());
    const std::string before = stored();
    // OK with nothing changed must leave everything as stored, otherwise no refused call could be
    // expected to keep the settings equal to before.
    dialog([](frm_CustMachineSetup &) {}).click("btn_Ok");
    olvek::ShowCustMachineSetup();
    ASSERT_EQ(stored(), before) << "saved unchanged, the settings stay as they were";
    // The load's calls, each with the number of calls of its member before it.
    auto &core = host->core();
    // Only a cancelled load is recorded, so the list holds the load's calls and none of a save.
    core.setRecording(true);
    core.clearCalls();
    dialog([](frm_CustMachineSetup &) {}).click("btn_cancel");
    olvek::ShowCustMachineSetup();
    core.setRecording(false);
    const auto calls = membersInTurn(core.calls());
    ASSERT_GT(calls.size(), 20u);

    // Answers every message with OK and saves the dialog whenever it opens.
    struct SavingUser : fuzz::ClosingPerson {
        int opened = 0;
        Texts messages;
        // If OK leaves the dialog open, as after a refused store, Cancel closes it so the round
        // can end.
        void showModal(platform::Form &form) override {
            ++opened;
            auto &d = dynamic_cast<frm_CustMachineSetup &>(form);
            platform::userClick(d, d.btn_Ok);
            if (d.Visible())
                platform::userClick(d, d.btn_cancel);
        }
        int32_t messageBox(const platform::MessageBoxRequest &request) override {
            messages.push_back(request.prompt);
            return platform::vbOK;
        }
    };
    // Where the dialog reads its stored settings: the last reading of the property list, the
    // document and setup asked for just before it, the first property read after it.
    std::set<std::size_t> readingStored;
    // calls.size() stands for not found until a Properties call is seen; the loop keeps the last
    // one.
    std::size_t list = calls.size();
    for (std::size_t k = 0; k < calls.size(); ++k)
        if (calls[k].first == "IMillSetup.Properties")
            list = k;
    ASSERT_LT(list, calls.size());
    readingStored.insert(list);
    // k-- > 0 walks back from list minus one down to 0 without wrapping below zero.
    for (const char *member : {"IApplication.ActiveDocument", "IDocument.MillMachineSetup"})
        for (std::size_t k = list; k-- > 0;)
            if (calls[k].first == member) {
                readingStored.insert(k);
                break;
            }
    for (std::size_t k = list; k < calls.size(); ++k)
        if (calls[k].first == "IProperties.Item") {
            readingStored.insert(k);
            break;
        }
    // Four distinct indices show that each of the four members was found.
    ASSERT_EQ(readingStored.size(), 4u);
    for (std::size_t k = 0; k < calls.size(); ++k) {
        const auto &[member, skip] = calls[k];
        SCOPED_TRACE(member + " #" + std::to_string(skip));
        // Each round posts again and gets its own user, so no state carries over from the round
        // before.
        post(demoPost());
        auto user = std::make_shared<SavingUser>();
        platform::setUiDriver(user);
        // The skip earlier calls of the member pass and the next one fails once.
        core.failOn(member, hostsim::kErrHostFail, "refused", skip, 1);
        bool told = false;
        try {
            olvek::ShowCustMachineSetup();
        } catch (const korven::HostError &) {
            told = true;
        }
        core.clearFailures();
        // Gives back the fixture's ui; the no-op deleter keeps the shared pointer from deleting
        // the fixture's member.
        platform::setUiDriver(
            std::shared_ptr<platform::UiDriver>(&ui, [](platform::UiDriver *) {}));
        EXPECT_EQ(stored(), before);
        // A refused call must show somewhere: as a thrown host error, as a message, or by the
        // dialog opening and saving once.
        EXPECT_TRUE(told || !user->messages.empty() || user->opened == 1);
        // Refusing a read of the stored settings must keep the dialog shut with the single message
        // "refused", since saving then would write settings never read.
        if (readingStored.count(k)) {
            EXPECT_EQ(user->opened, 0) << "the stored settings were not read";
            EXPECT_EQ(user->messages, Texts{"refused"});
        }
    }
}

// Whichever host call of the Save is refused once, every stored setting stays: with its old
// value or the one saved, in the type it had or the one of its dialog entry (CL4451, stored as
// a whole number, is saved as a real).
TEST_F(SetupDialog, EachCallOfTheSaveRefusedOnceLosesNoStoredSetting) {
    builder = [](support::DocumentBuilder &b) {
        b.property(0, "AdditionalCustomSetting_CL4450", korven::krvPropertyTypeString,
                   korven::Variant("B"));
        b.property(0, "AdditionalCustomSetting_CL4451", korven::krvPropertyTypeLong,
                   korven::Variant(int32_t{3}));
        b.property(0, "PostOption", korven::krvPropertyTypeString, korven::Variant("x"));
        b.property(0, "AdditionalCustomSetting_CL4905", korven::krvPropertyTypeString,
                   korven::Variant("Fanuc"));
        b.property(0, "AdditionalCustomSetting_CL4452", korven::krvPropertyTypeDouble,
                   korven::Variant(1.5));
        b.property(0, "AdditionalCustomSetting_CL4948", korven::krvPropertyTypeString,
                   korven::Variant("Mill | V1"));
    };
    // The stored settings by name with their values, and with their types.
    const auto stored = [this](bool withTypes) {
        // std::map orders by name, so the text ignores the order the save leaves properties in;
        // without types it accepts a property saved under a new type.
        std::map<std::string, std::string> byName;
        for (const auto &p : data().millSetup.properties)
            byName[p.name] =
                (withTypes ? std::to_string(p.type) + "=" : std::string()) + p.value.asText();
        std::string text;
        for (const auto &[name, value] : byName)
            text += name + "/" + value + " ";
        return text;
    };
    // Saves the dialog whenever it opens, doing first what the test asks; answers OK.
    struct SavingUser : fuzz::ClosingPerson {
        // Runs inside the modal call, after the load, so what it starts covers only the Save.
        std::function<void()> beforeSave;
        void showModal(platform::Form &form) override {
            auto &d = dynamic_cast<frm_CustMachineSetup &>(form);
            beforeSave();
            platform::userClick(d, d.btn_Ok);
        }
        int32_t messageBox(const platform::MessageBoxRequest &) override { return platform::vbOK; }
    };
    auto &core = host->core();
    // Each save posts again, installs its own user and swallows a HostError so the store can still
    // be checked, then clears failures and stops recording that beforeSave may have started.
    const auto save = [&](std::function<void()> beforeSave) {
        post(demoPost());
        auto user = std::make_shared<SavingUser>();
        user->beforeSave = std::move(beforeSave);
        platform::setUiDriver(user);
        try {
            olvek::ShowCustMachineSetup();
        } catch (const korven::HostError &) {
        }
        core.clearFailures();
        core.setRecording(false);
        platform::setUiDriver(
            std::shared_ptr<platform::UiDriver>(&ui, [](platform::UiDriver *) {}));
    };
    post(demoPost());
    const std::string before = stored(false);
    save([] {});
    const std::string saved = stored(true);
    ASSERT_EQ(stored(false), before);
    // The first save gives CL4451, stored as a whole number, the type code 5 of its dialog entry,
    // while its value text stays 3.
    ASSERT_NE(saved.find("CL4451/5=3"), std::string::npos) << saved;
    // The Save's calls, each with the number of calls of its member before it.
    save([&] {
        core.setRecording(true);
        core.clearCalls();
    });
    const auto calls = membersInTurn(core.calls());
    ASSERT_GT(calls.size(), 20u);
    for (const auto &call : calls) {
        const std::string &member = call.first;
        const int skip = call.second;
        SCOPED_TRACE(member + " #" + std::to_string(skip));
        // failOn is set inside the modal call, so the load passes and only the Save meets the
        // refused call.
        save([&] { core.failOn(member, hostsim::kErrHostFail, "refused", skip, 1); });
        EXPECT_EQ(stored(false), before);
    }
}

// The first OK has fields too short and is refused with one message naming each field and its
// required length; the second passes and the four fields are stored joined by " | ", the version
// after a V.
TEST_F(SetupDialog, ExtendedSettingsFromTheButton) {
    post(demoPost());
    dialog([](frm_CustMachineSetup &) {}).click("btn_EMSsetting").click("btn_cancel");
    ui.expectForm("frm_EMSSettings")
        .set("txt_Name", "ab")
        .set("txt_Version", "1.0")
        .set("txt_date", "2026")
        .set("txt_Author", "Anna")
        .click("btn_ok")
        .set("txt_Name", "abc")
        .set("txt_Version", "1.00")
        .set("txt_date", "20261214")
        .click("btn_ok");
    ui.expectMsgBox(platform::vbOK, " Please Set Name (3)\r\n Please Set Version (4)\r\n Please "
                                    "Set Date (8)\r\n");
    olvek::ShowCustMachineSetup();
    EXPECT_TRUE(ui.allAnswered());
    ASSERT_TRUE(property("AdditionalCustomSetting_CL4948"));
    EXPECT_EQ(property("AdditionalCustomSetting_CL4948")->value.asText(),
              "abc | V1.00 | 20261214 | Anna");
}

// The post's option word chooses where the stock box goes: BLOCKC into the CL settings, BLOCKD
// into the custom numbers; the page shows the new values at once.
TEST_F(SetupDialog, BlockformFillsTheStockBoxIntoTheSettings) {
    struct Case {
        const char *word;
        Texts rows;
    };
    const Case cases[] = {
        {"BLOCKC", {"Depth: 0", "X: 5", "Y: 6", "Z: 7", "X: 10", "Y: 20", "Z: 30"}},
        {"BLOCKD", {"Depth: 5", "X: 0", "Y: 0", "Z: 0", "X: 0", "Y: 0", "Z: 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        builder = [](support::DocumentBuilder &b) {
            // Stock box from 5,6,7 to 10,20,30. BLOCKC fills the six CL settings with 5, 6, 7, 10,
            // 20 and 30; BLOCKD leaves them 0 and MSS1 shows 5. Editing a row to 99 then pressing
            // Default restores the filled values, so the fill becomes the defaults.
            hostsim::addBlockPart(b.data, "Stock", 1, {5, 6, 7}, {10, 20, 30});
        };
        post({"Lang1|Main", "Lang12|Depth", "Lang14|X", "Lang15|Y", "Lang16|Z", "Group1|0|Main",
              "MSS1|R|R|1|12|0", "CL4444|R|R|1|14|0", "CL4445|R|R|1|15|0", "CL4446|R|R|1|16|0",
              "CL4447|R|R|1|14|0", "CL4448|R|R|1|15|0", "CL4449|R|R|1|16|0",
              std::string("PostVersion1|") + c.word});
        dialog([](frm_CustMachineSetup &d) { EXPECT_EQ(page(d)[1], "X: 0"); })
            .click("btn_Blockform")
            .run([&](platform::Form &f) { EXPECT_EQ(page(setup(f)), c.rows); })
            .set("CuSet_txt(1)", "99")
            .click("btn_Default")
            .run([&](platform::Form &f) { EXPECT_EQ(page(setup(f)), c.rows); })
            .click("btn_cancel");
        olvek::ShowCustMachineSetup();
    }
}

TEST_F(SetupDialog, BlockformWithALostSourceChainReportsIt) {
    int32_t chain = 0;
    builder = [&](support::DocumentBuilder &b) {
        chain = b.rectangle("Outline", 0, 0, 40, 30);
        hostsim::addExtrudedPart(b.data, "Lost", 1, b.data.findGraphic(chain)->chain, 10, 0, chain);
    };
    post(demoPost({"PostVersion1|BLOCKC"}));
    dialog([&](frm_CustMachineSetup &) {
        // The chain goes while the dialog is open, so only the Blockform click meets the lost
        // source; the dialog reports the part and stays open.
        host->document()->FeatureChains()->Remove(korven::Variant(chain));
    })
        .click("btn_Blockform")
        .run([](platform::Form &f) { EXPECT_TRUE(f.Visible()); })
        .click("btn_cancel");
    ui.expectMsgBox(platform::vbOK, "\"Lost\"");
    olvek::ShowCustMachineSetup();
    EXPECT_TRUE(ui.allAnswered());
}

} // namespace
} // namespace cstest
