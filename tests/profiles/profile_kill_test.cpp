// A profile save or delete that the process does not live through: whenever it dies, the
// registry it leaves holds the old profile or the new one (none, for a delete), whole, and no
// temporary file stays behind once the registry is opened again. The process is killed right after
// each step by which the save or delete changes the disk, one after another, so every instant of
// the save is played, each time alike.
#include "profiles/frm_toolbar.h"

#include "platform/files.h"
#include "platform/ui/user_actions.h"
#include "tests/profiles/profile_fixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace profiletest;
namespace fs = std::filesystem;

namespace {

// Every value below the key, with the path of its key, in the registry's order.
void dump(const std::string &path, std::vector<std::string> &out) {
    for (const auto &v : registryValues(path))
        out.push_back(path + "\t" + v.name + "\t" + std::to_string(v.type) + "\t" + v.text);
    for (const auto &sub : registrySubKeys(path))
        dump(path + "\\" + sub, out);
}

std::vector<std::string> profileA() {
    std::vector<std::string> values;
    dump(kProfiles + "A", values);
    return values;
}

// Saves over the profile A with its configuration, as the user does.
void saveA(ProfileSession &p) {
    p.ui()
        .expectForm("frmToolbar")
        .run([&](platform::Form &form) {
            auto &f = dynamic_cast<olvek::frmToolbar &>(form);
            f.chk_Config.setValue(1);
            p.ui().expectMsgBox(platform::vbYes, "overwrite?");
            platform::userClick(f, f.btn_Save);
        })
        .click("btn_Cancel");
    p.s->host->addInServices()->click(9);
}

// Old: four toolbars and one set of values; new: three toolbars and others.
void hostAsOld(ProfileSession &p) {
    for (const char *name : {"Standard", "Geometry", "Machining"})
        p.bar(name)->setVisible(true);
    p.config().putValueText("CArcs", "Color", "1");
    p.config().putValueText("Configuration", "GridDx", "0.25");
}

void hostAsNew(ProfileSession &p) {
    p.bar("Machining")->setVisible(false);
    p.config().putValueText("CArcs", "Color", "2");
    p.config().putValueText("Configuration", "GridDx", "0.5");
}

TEST(ProfileSaveKilled, LeavesTheOldOrTheNewProfileWholeAndNoTemporaryFile) {
    ProfileSession p;
    const fs::path data = p.s->machine.root() / "registry-data";
    fs::create_directories(data);
    if (!support::MakesUnnamedFiles(data))
        GTEST_SKIP() << "the file system makes no unnamed files: a kill may leave a temporary";
    platform::resetRegistry(data);
    writeRegistryText(kProfiles + "A\\Toolbars", "Toolbar1-Name", "Standard"); // to be listed
    hostAsNew(p);
    saveA(p);
    const auto newProfile = profileA();
    hostAsOld(p);
    saveA(p);
    const auto oldProfile = profileA();
    ASSERT_NE(oldProfile, newProfile);
    const auto hiveFiles = support::NamesIn(data / "Registry");

    int endedOld = 0, endedNew = 0;
    bool savedToItsEnd = false;
    for (long step = 1; step < 5000 && !savedToItsEnd; ++step) {
        hostAsNew(p);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::killAtWriteStep(step);
            saveA(p);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        savedToItsEnd = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ASSERT_TRUE(savedToItsEnd || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            << "step " << step;

        platform::resetRegistry(data);
        const auto found = profileA();
        EXPECT_TRUE(found == oldProfile || found == newProfile)
            << "step " << step << ": " << found.size() << " values";
        EXPECT_EQ(support::NamesIn(data / "Registry"), hiveFiles) << "step " << step;
        if (found == newProfile) {
            ++endedNew;
            hostAsOld(p);
            saveA(p);
        } else {
            ++endedOld;
        }
    }
    EXPECT_TRUE(savedToItsEnd);
    EXPECT_GT(endedOld, 0);
    EXPECT_GT(endedNew, 1) << "killed after the save as well as at its end";
    RecordProperty("ended_old", endedOld);
    RecordProperty("ended_new", endedNew);
}

// Deletes the profile A, as the user does.
void deleteA(ProfileSession &p) {
    p.ui()
        .expectForm("frmToolbar")
        .run([&](platform::Form &form) {
            auto &f = dynamic_cast<olvek::frmToolbar &>(form);
            ASSERT_EQ(f.cmb_Profil.Text(), "A");
            p.ui().expectMsgBox(platform::vbYes, "delete?");
            platform::userClick(f, f.btn_delete);
        })
        .click("btn_Cancel");
    p.s->host->addInServices()->click(9);
}

TEST(ProfileDeleteKilled, LeavesTheProfileWholeOrNoneAndNoTemporaryFile) {
    ProfileSession p;
    const fs::path data = p.s->machine.root() / "registry-data";
    fs::create_directories(data);
    if (!support::MakesUnnamedFiles(data))
        GTEST_SKIP() << "the file system makes no unnamed files: a kill may leave a temporary";
    platform::resetRegistry(data);
    writeRegistryText(kProfiles + "A\\Toolbars", "Toolbar1-Name", "Standard"); // to be listed
    hostAsOld(p);
    saveA(p);
    const auto whole = profileA();
    ASSERT_GT(whole.size(), 20u);
    ASSERT_GT(registrySubKeys(kProfiles + "A").size(), 2u) << "keys deleted one by one";
    const auto hiveFiles = support::NamesIn(data / "Registry");

    int endedWhole = 0, endedNone = 0;
    bool deletedToItsEnd = false;
    for (long step = 1; step < 5000 && !deletedToItsEnd; ++step) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::killAtWriteStep(step);
            deleteA(p);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        deletedToItsEnd = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ASSERT_TRUE(deletedToItsEnd || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            << "step " << step;

        platform::resetRegistry(data);
        const auto found = profileA();
        const bool gone = !registryKeyExists(kProfiles + "A");
        EXPECT_TRUE(found == whole || (gone && found.empty()))
            << "step " << step << ": " << found.size() << " of " << whole.size() << " values";
        EXPECT_EQ(support::NamesIn(data / "Registry"), hiveFiles) << "step " << step;
        if (gone) {
            ++endedNone;
            writeRegistryText(kProfiles + "A\\Toolbars", "Toolbar1-Name", "Standard");
            saveA(p);
            ASSERT_EQ(profileA(), whole);
        } else {
            ++endedWhole;
        }
    }
    EXPECT_TRUE(deletedToItsEnd);
    EXPECT_GT(endedWhole, 0);
    EXPECT_GT(endedNone, 1) << "killed after the delete as well as at its end";
    RecordProperty("ended_whole", endedWhole);
    RecordProperty("ended_none", endedNone);
}

} // namespace
