// A profile save that the process does not live through: whenever it dies, the registry it
// leaves holds the old profile or the new one, whole, and no temporary file stays behind once
// the registry is opened again.
#include "profiles/frm_toolbar.h"

#include "platform/ui/user_actions.h"
#include "tests/profiles/profile_fixture.h"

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

std::set<std::string> filesIn(const fs::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(ProfileSaveKilled, LeavesTheOldOrTheNewProfileWholeAndNoTemporaryFile) {
    ProfileSession p;
    const fs::path data = p.s->machine.root() / "registry-data";
    fs::create_directories(data);
    platform::resetRegistry(data);
    writeRegistryText(kProfiles + "A\\Toolbars", "Toolbar1-Name", "Standard"); // to be listed
    hostAsNew(p);
    saveA(p);
    const auto newProfile = profileA();
    hostAsOld(p);
    saveA(p);
    const auto oldProfile = profileA();
    ASSERT_NE(oldProfile, newProfile);
    const auto hiveFiles = filesIn(data / "Registry");

    int endedOld = 0, endedNew = 0;
    for (int run = 0; run < 30; ++run) {
        hostAsNew(p);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            const char go = 1;
            if (write(ready[1], &go, 1) != 1)
                _exit(2);
            saveA(p);
            _exit(0);
        }
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        // Moments spread over the save, from its first write to well past its last.
        usleep(static_cast<useconds_t>(run * run * 40));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        platform::resetRegistry(data);
        const auto found = profileA();
        EXPECT_TRUE(found == oldProfile || found == newProfile)
            << "run " << run << ": " << found.size() << " values";
        EXPECT_EQ(filesIn(data / "Registry"), hiveFiles) << "run " << run;
        if (found == newProfile) {
            ++endedNew;
            hostAsOld(p);
            saveA(p);
        } else {
            ++endedOld;
        }
    }
    RecordProperty("ended_old", endedOld);
    RecordProperty("ended_new", endedNew);
}

} // namespace
