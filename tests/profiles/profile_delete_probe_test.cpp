// Deleting a profile beside the plain case: a name typed in another case, a profile with keys
// below it, the last profile, a delete then a save of the same name, and a delete killed after
// each step by which it writes the hive.
#include "platform/files.h"
#include "profiles/frm_toolbar.h"
#include "tests/profiles/profile_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace profiletest;
namespace fs = std::filesystem;

// A profile with values in its own key and in two levels of keys below it.
void writeProfile(const std::string &name) {
    writeRegistryText(kProfiles + name, "Info", "made by hand");
    for (int k = 1; k <= 3; ++k) {
        writeRegistryText(kProfiles + name + "\\Toolbars", "Bar" + std::to_string(k),
                          "Bar " + std::to_string(k) + "|1|0|0|" + std::to_string(k * 10));
        writeRegistryText(kProfiles + name + "\\Config\\Group" + std::to_string(k), "Value",
                          std::to_string(k * 7));
    }
}

// Every value of the profile's tree, keyed by path, for comparing a profile with itself.
std::vector<std::string> profileTree(const std::string &name) {
    std::vector<std::string> out;
    std::vector<std::string> pending{kProfiles + name};
    while (!pending.empty()) {
        const std::string path = pending.back();
        pending.pop_back();
        out.push_back("[" + path + "]");
        for (const auto &v : registryValues(path))
            out.push_back(v.name + "=" + v.text);
        for (const auto &sub : registrySubKeys(path))
            pending.push_back(path + "\\" + sub);
    }
    return out;
}

// Runs the dialog: the name typed into the list box, Delete, answered yes, then Cancel.
void deleteThroughDialog(ProfileSession &session, const std::string &typed, bool told = false) {
    session.ui()
        .expectForm("frmToolbar")
        .set("cmb_Profil", typed)
        .click("btn_delete")
        .click("btn_Cancel");
    session.ui().expectMsgBox(platform::vbYes);
    if (told)
        session.ui().expectMsgBox(platform::vbOK, "could not be deleted: " + typed);
    platform::makeForm<olvek::frmToolbar>()->Show(platform::vbModal);
}

std::size_t messagesContaining(ProfileSession &session, const std::string &text) {
    std::size_t n = 0;
    for (const auto &m : session.ui().messageBoxes())
        n += m.prompt.find(text) != std::string::npos ? 1 : 0;
    return n;
}

struct DeleteCase {
    const char *label;
    const char *stored;
    const char *typed;
    bool refused; // a key below the profile refuses to go
};

// The profile goes whole, or stays whole and the user is told; the other profile stays as it was.
TEST(ProfileDeleteBeside, GoesWholeOrStaysWholeAndTold) {
    const DeleteCase cases[] = {
        {"same spelling", "Alpha", "Alpha", false},
        {"in small letters", "alpha", "alpha", false},
        {"refused, same spelling", "Alpha", "Alpha", true},
        {"refused, in small letters", "alpha", "alpha", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ProfileSession session;
        writeProfile(c.stored);
        writeProfile("Beta");
        const auto alpha = profileTree(c.stored);
        const auto beta = profileTree("Beta");
        if (c.refused) {
            ASSERT_TRUE(platform::setKeyReadOnly(platform::HKEY_CURRENT_USER,
                                                 kProfiles + c.stored + "\\Config\\Group2", true));
        }
        deleteThroughDialog(session, c.typed, c.refused);
        EXPECT_EQ(profileTree("Beta"), beta);
        if (c.refused) {
            EXPECT_EQ(profileTree(c.stored), alpha);
            EXPECT_EQ(messagesContaining(session, c.typed), 2u)
                << "asked, then told that the profile stays";
        } else {
            EXPECT_FALSE(registryKeyExists(kProfiles + c.stored));
            EXPECT_EQ(session.ui().messageBoxes().size(), 1u);
        }
    }
}

// The last profile goes, leaving an empty list and no word beyond the question; a profile saved
// again under its name afterwards is the new one alone.
TEST(ProfileDeleteBeside, TheLastProfileGoesAndItsNameCanBeSavedAgain) {
    ProfileSession session;
    writeProfile("Only");
    deleteThroughDialog(session, "Only");
    EXPECT_FALSE(registryKeyExists(kProfiles + "Only"));
    EXPECT_TRUE(registrySubKeys(kProfiles).empty());
    EXPECT_EQ(session.ui().messageBoxes().size(), 1u);

    platform::makeForm<olvek::frmToolbar>()->Save_Profil("Only");
    EXPECT_TRUE(registryKeyExists(kProfiles + "Only"));
    EXPECT_FALSE(registryKeyExists(kProfiles + "Only\\Config"))
        << "nothing of the deleted profile comes back";
    EXPECT_EQ(registryValues(kProfiles + "Only").size(), 0u);
}

// A delete killed after each step by which it writes the hive's file: the next run finds the
// profile whole or gone, and the other profile whole.
TEST(ProfileDeleteBeside, KilledAtEachWriteStepLeavesTheProfileWholeOrGone) {
    char pattern[] = "/tmp/profile-kill-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    int kills = 0;
    bool ranToItsEnd = false;
    for (long step = 1; !ranToItsEnd && step < 200; ++step) {
        SCOPED_TRACE("killed after step " + std::to_string(step));
        fs::remove_all(folder / "Registry");
        std::vector<std::string> alpha, beta;
        {
            ProfileSession session;
            platform::resetRegistry(folder);
            writeProfile("Alpha");
            writeProfile("Beta");
            alpha = profileTree("Alpha");
            beta = profileTree("Beta");
            std::fflush(nullptr);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                platform::killAtWriteStep(step);
                deleteThroughDialog(session, "Alpha");
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            ranToItsEnd = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            ASSERT_TRUE(ranToItsEnd || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL));
            kills += ranToItsEnd ? 0 : 1;
        }
        platform::resetRegistry(folder);
        EXPECT_EQ(profileTree("Beta"), beta);
        if (registryKeyExists(kProfiles + "Alpha")) {
            EXPECT_EQ(profileTree("Alpha"), alpha);
        }
        if (ranToItsEnd) {
            EXPECT_FALSE(registryKeyExists(kProfiles + "Alpha"));
        }
        platform::resetRegistry({});
    }
    EXPECT_TRUE(ranToItsEnd);
    EXPECT_GT(kills, 0);
    fs::remove_all(folder);
}

} // namespace
