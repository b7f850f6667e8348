// The profile manager as a user works it: its list and buttons, the questions, the name prompt,
// and a save that fails half-way.
#include "profiles/frm_toolbar.h"
#include "profiles/frm_toolbar_name.h"

#include "platform/ui/user_actions.h"
#include "tests/profiles/profile_fixture.h"

#include <gtest/gtest.h>

using namespace profiletest;

namespace {

// Opens the dialog through command 9 and lets run act in it before it is closed.
void withDialog(ProfileSession &p, std::function<void(olvek::frmToolbar &)> run) {
    // The script is queued before the command fires, so it is waiting when the form opens during
    // click(9); run acts on the open form first, then Cancel closes it.
    p.ui()
        .expectForm("frmToolbar")
        .run([run](platform::Form &f) { run(dynamic_cast<olvek::frmToolbar &>(f)); })
        .click("btn_Cancel");
    p.s->host->addInServices()->click(9);
}

// Queues the answer for the name prompt that the next New click opens, so it must come before that
// click; the answer fills txt_Name and presses Ok.
void typeName(ProfileSession &p, const std::string &name) {
    p.ui().expectForm("frmToolbarName").set("txt_Name", name).click("btn_Ok");
}

// Reads cmb_Profil in list order from index 0 to ListCount-1; a list with no entries gives an
// empty vector.
std::vector<std::string> listed(olvek::frmToolbar &f) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < f.cmb_Profil.ListCount(); ++i)
        names.push_back(f.cmb_Profil.List(i));
    return names;
}

// With no profile key the list is empty, so Load, Save and Delete are disabled and only New is
// enabled.
TEST(ProfileDialog, OpensWithItsListAndVersionAndNoProfileDisablesThreeButtons) {
    ProfileSession p;
    withDialog(p, [](olvek::frmToolbar &f) {
        EXPECT_EQ(f.Caption(), "Profile manager");
        EXPECT_EQ(f.lblVersion.Caption(), "Version:  1. 0. 0");
        EXPECT_EQ(f.chk_Config.Value(), 0);
        EXPECT_FALSE(f.btn_Load.Enabled());
        EXPECT_FALSE(f.btn_Save.Enabled());
        EXPECT_FALSE(f.btn_delete.Enabled());
        EXPECT_TRUE(f.btn_New.Enabled());
    });
    writeRegistryText(kProfiles + "B\\Toolbars", "Toolbar1-Name", "Standard");
    // Written after B, yet A comes first in the list below; a key holding one root value with
    // empty text still counts as a profile.
    writeRegistryText(kProfiles + "A", "x", "");
    withDialog(p, [](olvek::frmToolbar &f) {
        EXPECT_EQ(listed(f), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(f.cmb_Profil.Text(), "A");
        EXPECT_TRUE(f.btn_Load.Enabled());
        EXPECT_TRUE(f.btn_delete.Enabled());
    });
    // After Cancel the form is unloaded, not only hidden.
    EXPECT_FALSE(platform::findLoadedForm("frmToolbar"));
}

TEST(ProfileDialog, NewSavesLayoutAndConfigurationAndThePromptKeepsItsText) {
    ProfileSession p;
    withDialog(p, [&](olvek::frmToolbar &f) {
        f.chk_Config.setValue(1);
        typeName(p, "Work");
        platform::userClick(f, f.btn_New);
        EXPECT_EQ(listed(f), std::vector<std::string>{"Work"});
        // Cancel gives no name; the prompt still holds what was typed before.
        p.ui()
            .expectForm("frmToolbarName")
            .run([](platform::Form &prompt) {
                EXPECT_EQ(dynamic_cast<olvek::frmToolbarName &>(prompt).txt_Name.Text(), "Work");
            })
            .click("btn_Cancel");
        platform::userClick(f, f.btn_New);
    });
    EXPECT_TRUE(registryText(kProfiles + "Work\\Toolbars", "Toolbar1-Name"));
    EXPECT_TRUE(registryText(kProfiles + "Work\\CArcs", "Color"));
    EXPECT_EQ(registrySubKeys(kProfiles), std::vector<std::string>{"Work"});
}

TEST(ProfileDialog, RefusesANameWithABackslashAndSavesNothing) {
    ProfileSession p;
    withDialog(p, [&](olvek::frmToolbar &f) {
        typeName(p, "A\\B");
        p.ui().expectMsgBox(platform::vbOK, "must not contain a backslash");
        platform::userClick(f, f.btn_New);
        EXPECT_TRUE(listed(f).empty());
    });
    // Had the name reached the registry, its backslash would have made a key A with B below it, so
    // the missing A shows nothing was written.
    EXPECT_FALSE(registryKeyExists(kProfiles + "A"));
}

// Blanks around a name are dropped; a name of blanks alone, or none, is told and the prompt stays
// for another name or for Cancel: nothing is saved.
TEST(ProfileDialog, ANewNameIsTakenWithoutTheBlanksAroundIt) {
    const struct {
        const char *typed;
        std::vector<std::string> saved;
    } cases[] = {
        {"   ", {}}, {" \t ", {}}, {"", {}}, {"  Work  ", {"Work"}}, {"Day shift ", {"Day shift"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ProfileSession p;
        withDialog(p, [&](olvek::frmToolbar &f) {
            // The prompt's script is kept so that the blank cases can queue more steps on the same
            // prompt after its Ok.
            auto &prompt =
                p.ui().expectForm("frmToolbarName").set("txt_Name", c.typed).click("btn_Ok");
            if (c.saved.empty()) {
                // After Ok on a blank name the prompt is still shown, and only Cancel closes it.
                prompt.run([](platform::Form &form) { EXPECT_TRUE(form.Visible()); })
                    .click("btn_Cancel");
                p.ui().expectMsgBox(platform::vbOK, "A profile name must not be blank.");
            }
            platform::userClick(f, f.btn_New);
            EXPECT_EQ(listed(f), c.saved);
        });
        EXPECT_EQ(registrySubKeys(kProfiles), c.saved);
        // A blank name gives exactly one message box and a valid name gives none.
        EXPECT_EQ(p.ui().messageBoxes().size(), c.saved.empty() ? 1u : 0u);
    }
}

TEST(ProfileDialog, NewWithTheNameOfAProfileAsksBeforeReplacingIt) {
    ProfileSession p;
    // The stored key is spelled Work; the name typed below is WORK.
    writeRegistryText(kProfiles + "Work\\CArcs", "Color", "255");
    withDialog(p, [&](olvek::frmToolbar &f) {
        typeName(p, "WORK");
        // The typed WORK is found as the existing profile despite its case, and the question
        // quotes the typed spelling; No keeps the old profile, so Color stays 255.
        p.ui().expectMsgBox(platform::vbNo, "Profil: WORKoverwrite?");
        platform::userClick(f, f.btn_New);
    });
    EXPECT_EQ(registryText(kProfiles + "Work\\CArcs", "Color"), "255");

    withDialog(p, [&](olvek::frmToolbar &f) {
        typeName(p, "WORK");
        p.ui().expectMsgBox(platform::vbYes, "Profil: WORKoverwrite?");
        platform::userClick(f, f.btn_New);
    });
    // Yes replaces the profile whole: the configuration box is unchecked, so the old CArcs value
    // is gone and only the new layout is there.
    EXPECT_FALSE(registryText(kProfiles + "Work\\CArcs", "Color"));
    EXPECT_TRUE(registryText(kProfiles + "Work\\Toolbars", "Toolbar1-Name"));
}

TEST(ProfileDialog, SaveAndDeleteAskFirst) {
    // Language 4 makes the questions German, as the expected texts show.
    ProfileSession p(/*German*/ 4);
    writeRegistryText(kProfiles + "A\\CArcs", "Color", "255");
    withDialog(p, [&](olvek::frmToolbar &f) {
        p.ui().expectMsgBox(platform::vbNo, "Profil: A überschreiben?");
        platform::userClick(f, f.btn_Save);
        p.ui().expectMsgBox(platform::vbNo, "Profil: A löschen?");
        platform::userClick(f, f.btn_delete);
        // Only the second Delete, answered Yes, removes A; the list is then empty and Load is
        // disabled again.
        p.ui().expectMsgBox(platform::vbYes, "Profil: A löschen?");
        platform::userClick(f, f.btn_delete);
        EXPECT_TRUE(listed(f).empty());
        EXPECT_FALSE(f.btn_Load.Enabled());
    });
    EXPECT_FALSE(registryKeyExists(kProfiles + "A"));
    // The mask 7 keeps the button bits of each box's style, so every question must have offered
    // Yes and No.
    for (const auto &box : p.ui().messageBoxes())
        EXPECT_EQ(box.buttons & 7, platform::vbYesNo);
}

// A profile the registry will not delete (a key below it the user may not write) is named as
// not deleted and stays listed, whole.
TEST(ProfileDialog, ADeleteTheRegistryRefusesIsTold) {
    ProfileSession p;
    writeRegistryText(kProfiles + "A\\CArcs", "Color", "255");
    writeRegistryText(kProfiles + "A\\Toolbars", "Toolbar1-Name", "Standard");
    writeRegistryText(kProfiles + "B\\CArcs", "Color", "255");
    // A read-only CArcs below A makes the registry refuse to delete A.
    ASSERT_TRUE(
        platform::setKeyReadOnly(platform::HKEY_CURRENT_USER, kProfiles + "A\\CArcs", true));
    withDialog(p, [&](olvek::frmToolbar &f) {
        ASSERT_EQ(listed(f), (std::vector<std::string>{"A", "B"}));
        p.ui().expectMsgBox(platform::vbYes, "Profil: Adelete?");
        // Answering Yes to the question is followed by a notice that names A as not deleted.
        p.ui().expectMsgBox(platform::vbOK, "This profile could not be deleted: A");
        platform::userClick(f, f.btn_delete);
        EXPECT_EQ(listed(f), (std::vector<std::string>{"A", "B"}));
        f.cmb_Profil.setListIndex(1);
        p.ui().expectMsgBox(platform::vbYes, "Profil: Bdelete?");
        platform::userClick(f, f.btn_delete);
        EXPECT_EQ(listed(f), std::vector<std::string>{"A"});
    });
    // Three boxes in all: two questions and the single notice for A.
    EXPECT_EQ(p.ui().messageBoxes().size(), 3u);
    EXPECT_TRUE(registryKeyExists(kProfiles + "A\\CArcs"));
    // The Toolbars key beside the protected CArcs is still there as well, so nothing of A was
    // removed.
    EXPECT_EQ(registryText(kProfiles + "A\\Toolbars", "Toolbar1-Name"), "Standard");
}

// n times "ä": two bytes in UTF-8, one character of a key's name.
std::string umlauts(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "\xC3\xA4";
    return text;
}

TEST(ProfileDialog, ListsProfilesOfAnyLengthAndRefusesNamesLongerThanAKeyName) {
    ProfileSession p;
    // A key name of 255 characters, which the dialog still lists.
    const std::string longest(255, 'x');
    writeRegistryText(kProfiles + "B\\Toolbars", "Toolbar1-Name", "Standard");
    writeRegistryText(kProfiles + longest + "\\Toolbars", "Toolbar1-Name", "Standard");
    const std::vector<std::string> stored = {"B", longest};
    struct Refused {
        std::string name;
        const char *message;
    };
    // Both names run to 256 characters: 256 y's, and 200 z's with 56 two-byte characters, 312
    // bytes; the second case shows the limit is counted in characters, not bytes.
    const Refused refused[] = {
        {std::string(256, 'y'), "A profile name may have at most 255 characters."},
        {std::string(200, 'z') + umlauts(56), "at most 255 characters"},
    };
    withDialog(p, [&](olvek::frmToolbar &f) {
        EXPECT_EQ(listed(f), stored);
        EXPECT_TRUE(f.btn_Load.Enabled());
        for (const Refused &r : refused) {
            typeName(p, r.name);
            p.ui().expectMsgBox(platform::vbOK, r.message);
            platform::userClick(f, f.btn_New);
            EXPECT_EQ(listed(f), stored);
        }
        // The longest name a key may have is saved and listed.
        typeName(p, umlauts(255));
        platform::userClick(f, f.btn_New);
        EXPECT_EQ(listed(f), (std::vector<std::string>{"B", longest, umlauts(255)}));
    });
    // Three keys: B, the 255 x's and the 255-character name saved above.
    EXPECT_EQ(registrySubKeys(kProfiles).size(), 3u);
}

TEST(ProfileDialog, ARefusedDockPositionSkipsItsToolbarAndTheRestLoads) {
    ProfileSession p;
    p.config().putValueText("CArcs", "Color", "255");
    withDialog(p, [&](olvek::frmToolbar &f) {
        f.chk_Config.setValue(1);
        typeName(p, "A");
        platform::userClick(f, f.btn_New);
    });
    const std::string layout = kProfiles + "A\\Toolbars";
    const std::pair<const char *, const char *> entries[] = {
        {"Machining", "5"}, {"Geometry", "-1"}, {"Standard", "1"}};
    int i = 0;
    for (const auto &[name, position] : entries) {
        const std::string n = "Toolbar" + std::to_string(++i);
        writeRegistryText(layout, n + "-Name", name);
        writeRegistryText(layout, n + "-Position", position);
    }
    // A fourth entry with a blank name, which must not add a line to the message.
    writeRegistryText(layout, "Toolbar4-Name", "");
    // A value the load does not take; the message lists it under the values that were not loaded.
    writeRegistryText(kProfiles + "A\\CArcs", "LineWeight", "heavy");
    p.config().putValueText("CArcs", "Color", "1");
    // All three are shown first, so being hidden afterwards can only come from the load.
    for (const char *name : {"Machining", "Geometry", "Standard"})
        p.bar(name)->setVisible(true);
    withDialog(p, [&](olvek::frmToolbar &f) {
        f.chk_Config.setValue(1);
        p.ui().expectMsgBox(platform::vbOK, "not loaded");
        platform::userClick(f, f.btn_Load);
        ASSERT_EQ(p.ui().messageBoxes().size(), 1u);
        // The load has hidden the toolbars it could not place: the message says so of them, and
        // that the values kept their settings.
        EXPECT_EQ(p.ui().messageBoxes()[0].prompt,
                  "These toolbars of the profile could not be placed as saved and stay hidden:"
                  "\nToolbars\\Machining\nToolbars\\Geometry\n\n"
                  "These values of the profile were not loaded; the settings stay as they "
                  "were:\nCArcs\\LineWeight");
        // Without the configuration the toolbars are named all the same.
        f.chk_Config.setValue(0);
        p.ui().expectMsgBox(platform::vbOK,
                            "stay hidden:\nToolbars\\Machining\nToolbars\\Geometry");
        platform::userClick(f, f.btn_Load);
        EXPECT_EQ(p.ui().messageBoxes()[1].prompt.find("not loaded"), std::string::npos);
    });
    EXPECT_FALSE(p.bar("Machining")->visible());
    EXPECT_FALSE(p.bar("Geometry")->visible());
    EXPECT_TRUE(p.bar("Standard")->visible());
    EXPECT_EQ(p.bar("Standard")->position(), 1);
    // Color is still 255 from the first load: the second load, without the configuration, did not
    // touch it.
    EXPECT_EQ(p.config().valueText("CArcs", "Color"), "255");
}

TEST(ProfileDialog, AToolbarNameTheRegistryCannotHoldIsNotSavedAndNamed) {
    ProfileSession p;
    // A bar whose name holds characters the registry cannot store; placing it gives it a layout
    // value to save.
    p.s->host->commandBars()->Add("\xCE\xA9 bar");
    p.bar("\xCE\xA9 bar")->place(1, 5, 5);
    p.bar("Machining")->place(1, 0, 0);
    withDialog(p, [&](olvek::frmToolbar &f) {
        typeName(p, "A");
        // The message names that bar's value as not saved, while the save of the rest of the
        // layout goes on.
        p.ui().expectMsgBox(platform::vbOK,
                            "These values hold characters that the registry cannot store and "
                            "were not saved:\nToolbars\\\xCE\xA9 bar");
        platform::userClick(f, f.btn_New);
    });
    // No saved value contains '?', so the bar's name was not written with its characters replaced.
    for (const auto &v : registryValues(kProfiles + "A\\Toolbars"))
        EXPECT_EQ(v.text.find('?'), std::string::npos) << v.name;
}

// One way to make a save fail: what labels the case, message is a part of the prompt the user must
// see, and fail arms the failure once the dialog is open.
struct FailedSave {
    const char *what;
    const char *message;
    std::function<void(ProfileSession &)> fail;
};

TEST(ProfileDialog, ASaveThatFailsPutsTheOldProfileBackAndStaysOpen) {
    // The two write cases differ only in how many value writes go through before one fails; the
    // labels say which part of the profile the failure falls in.
    const FailedSave cases[] = {
        {"a registry write of the layout", "Failed to set registry value",
         [](ProfileSession &) { platform::failValueWriteAfter(2); }},
        {"a registry write of the configuration", "Failed to set registry value",
         [](ProfileSession &) { platform::failValueWriteAfter(100); }},
        {"a configuration getter", "no prefix",
         [](ProfileSession &p) {
             p.s->host->core().failOn("IConfigDimension.Prefix", hostsim::kErrHostFail,
                                      "no prefix");
         }},
    };
    for (const FailedSave &c : cases) {
        ProfileSession p;
        writeRegistryText(kProfiles + "A\\Toolbars", "Toolbar1-Name", "Machining");
        writeRegistryText(kProfiles + "A\\FileDir", "krvFileTypeDNC", "%DNC%\\x\\",
                          platform::REG_EXPAND_SZ);
        // The profile holds a root value, a layout key and a REG_EXPAND_SZ value, and each is
        // snapshotted below so types are compared too.
        writeRegistryText(kProfiles + "A", "ApproximationMaxRadius", "5");
        const auto root = registryValues(kProfiles + "A");
        const auto layout = registryValues(kProfiles + "A\\Toolbars");
        const auto locations = registryValues(kProfiles + "A\\FileDir");
        withDialog(p, [&](olvek::frmToolbar &f) {
            f.chk_Config.setValue(1);
            // Armed only now, so opening the dialog and listing the profiles run before anything
            // fails.
            c.fail(p);
            p.ui().expectMsgBox(platform::vbYes, "overwrite?");
            p.ui().expectMsgBox(platform::vbOK, c.message);
            platform::userClick(f, f.btn_Save);
            // After the failure the dialog stays open, so the user can try again or cancel.
            EXPECT_TRUE(f.Visible()) << c.what;
        });
        // Compares values in enumeration order by name, type and text.
        auto same = [](const std::vector<RegistryValue> &a, const std::vector<RegistryValue> &b) {
            if (a.size() != b.size())
                return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].text != b[i].text)
                    return false;
            return true;
        };
        EXPECT_TRUE(same(registryValues(kProfiles + "A"), root)) << c.what;
        EXPECT_TRUE(same(registryValues(kProfiles + "A\\Toolbars"), layout)) << c.what;
        EXPECT_TRUE(same(registryValues(kProfiles + "A\\FileDir"), locations)) << c.what;
        // No key was added or left behind, and with the value checks above the old profile is back
        // as it was, the expandable type included.
        EXPECT_EQ(registrySubKeys(kProfiles + "A"),
                  (std::vector<std::string>{"FileDir", "Toolbars"}))
            << c.what;
    }
}

TEST(ProfileDialog, LoadWithConfigurationSetsValuesAndChecksLocations) {
    ProfileSession p;
    // The state to be saved: Color 255 and Machining hidden.
    p.config().putValueText("CArcs", "Color", "255");
    p.bar("Machining")->setVisible(false);
    withDialog(p, [&](olvek::frmToolbar &f) {
        f.chk_Config.setValue(1);
        typeName(p, "A");
        platform::userClick(f, f.btn_New);
        // Both are changed after the save, so the load has to bring each back.
        p.config().putValueText("CArcs", "Color", "1");
        p.bar("Machining")->setVisible(true);
        platform::userClick(f, f.btn_Load);
    });
    EXPECT_EQ(p.config().valueText("CArcs", "Color"), "255");
    EXPECT_FALSE(p.bar("Machining")->visible());
}

} // namespace
