// The files and folders of the simulated host on the stand-in machine: the folders an installed
// host has, and writes that leave the old file whole when they fail.
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "korven/nc_settings.h"
#include "platform/files.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using korven::Variant;

TEST(HostFolders, AFreshMachineHasTheFoldersOfAnInstalledHost) {
    support::TempMachine machine;
    machine.write("C:\\Korven\\NC\\kept.nc", "kept");
    hostsim::installHostFolders("C:\\Korven");
    for (const char *folder : {"NC", "Post", "Parts", "CLFile", "USER", "Templates"})
        EXPECT_TRUE(
            std::filesystem::is_directory(machine.real("C:\\Korven\\" + std::string(folder))))
            << folder;
    EXPECT_EQ(machine.read("C:\\Korven\\NC\\kept.nc"), "kept");
}

class HostWrites : public ::testing::Test {
public:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    std::shared_ptr<hostsim::SimDocument> doc;

    void SetUp() override {
        doc = host->openDocumentText(support::millDocument({"Face", "Drill"}),
                                     "C:\\Korven\\Parts\\Part1.prj");
        machine.write("C:\\Korven\\Post\\mill.pst", "post");
    }
    void TearDown() override { platform::setFreeSpace(std::nullopt); }
    void runNc(const std::string &target) {
        auto nc = doc->NCCode();
        nc->SelectAllOperations();
        nc->Run("C:\\Korven\\Post\\mill.pst", target);
    }
};

// One kind of file the host writes, and how a test has it written.
struct WriteRow {
    const char *what;
    std::string path;
    std::function<void(HostWrites &, const std::string &)> write;
};

// A disk that fills during a write leaves the file that was there whole and no half-written
// file beside it; with room again the same write replaces it.
TEST_F(HostWrites, AWriteThatFailsLeavesTheOldFileWhole) {
    const WriteRow rows[] = {
        {"document", "C:\\Korven\\Parts\\Part1.prj",
         [](HostWrites &t, const std::string &p) { t.host->saveDocument(p); }},
        {"NC file", "C:\\Korven\\NC\\Part1.nc",
         [](HostWrites &t, const std::string &p) { t.runNc(p); }},
        {"set-up data", "C:\\Korven\\CLFile\\setup.csv",
         [](HostWrites &t, const std::string &p) { t.runNc(p); }},
    };
    for (const auto &r : rows) {
        const std::string old = std::string(r.what) + ": the file as it was, long enough\n";
        machine.write(r.path, old);
        platform::setFreeSpace(8);
        EXPECT_THROW(r.write(*this, r.path), korven::HostError) << r.what;
        platform::setFreeSpace(std::nullopt);
        EXPECT_EQ(machine.read(r.path), old) << r.what;
        const auto folder = machine.real(r.path).parent_path();
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  1)
            << r.what << ": only the old file is there";
        r.write(*this, r.path);
        EXPECT_NE(machine.read(r.path), old) << r.what;
    }
    // The saved document loads again.
    EXPECT_NO_THROW(host->openDocument("C:\\Korven\\Parts\\Part1.prj"));
}

// The temporary files beside path.
std::vector<std::string> leftovers(const std::filesystem::path &real) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(real.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(real.filename().string() + ".~"))
            names.push_back(name);
    }
    return names;
}

// The host killed while it writes, where the file system stops it (a file size limit) or right
// after each step by which the write changes the disk: the file keeps its old content or takes
// the new one whole, and what the dead writer left beside it carries its mark. The next run's
// first write into that folder, of another file, removes that; a user's file beside it that is
// only named like a temporary stays. The next write of the file replaces it.
TEST_F(HostWrites, AWriteKilledAtAnyStepLeavesTheOldFileForTheNextRunToReplace) {
    const WriteRow rows[] = {
        {"document", "C:\\Korven\\Parts\\Part1.prj",
         [](HostWrites &t, const std::string &p) { t.host->saveDocument(p); }},
        {"NC file", "C:\\Korven\\NC\\Part1.nc",
         [](HostWrites &t, const std::string &p) { t.runNc(p); }},
        {"picture", "C:\\Korven\\USER\\setup.bmp",
         [](HostWrites &t, const std::string &p) { t.doc->SaveBitmap(p); }},
    };
    if (setxattr(machine.root().c_str(), platform::kWriterAttribute, "1", 1, 0) != 0)
        GTEST_SKIP() << "the file system keeps no extended attributes";
    removexattr(machine.root().c_str(), platform::kWriterAttribute);
    if (!support::MakesUnnamedFiles(machine.root()))
        GTEST_SKIP() << "the file system makes no unnamed files: a kill may leave a temporary";
    // The file sizes the killed process may reach (SIGXFSZ beyond them).
    const rlim_t cuts[] = {0, 16};
    for (const auto &r : rows) {
        const std::string old = std::string(r.what) + ": the file as it was, long enough\n";
        const auto real = machine.real(r.path);
        r.write(*this, r.path);
        const std::string fresh = machine.read(r.path);
        ASSERT_NE(fresh, old) << r.what;
        bool ranToItsEnd = false, sawLeftover = false;
        for (std::size_t instant = 0; !ranToItsEnd && instant < 200; ++instant) {
            const bool cut = instant < std::size(cuts);
            const long step = static_cast<long>(instant - std::size(cuts)) + 1;
            const std::string label =
                std::string(r.what) + (cut ? ", cut at " + std::to_string(cuts[instant])
                                           : ", killed at step " + std::to_string(step));
            machine.write(r.path, old);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const rlimit none{0, 0};
                setrlimit(RLIMIT_CORE, &none);
                if (cut) {
                    const rlimit size{cuts[instant], cuts[instant]};
                    setrlimit(RLIMIT_FSIZE, &size);
                } else {
                    platform::killAtWriteStep(step);
                }
                r.write(*this, r.path);
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            ranToItsEnd = !cut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            const int killedBy = cut ? SIGXFSZ : SIGKILL;
            ASSERT_TRUE(ranToItsEnd || (WIFSIGNALED(status) && WTERMSIG(status) == killedBy))
                << label;
            const std::string found = machine.read(r.path);
            EXPECT_TRUE(found == old || found == fresh) << label;
            const auto left = leftovers(real);
            EXPECT_LE(left.size(), 1u) << label;
            sawLeftover = sawLeftover || !left.empty();
            for (const auto &name : left) {
                char mark[16];
                const ssize_t length = getxattr((real.parent_path() / name).c_str(),
                                                platform::kWriterAttribute, mark, sizeof mark);
                EXPECT_EQ(std::string(mark, length > 0 ? static_cast<std::size_t>(length) : 0),
                          std::to_string(child))
                    << label;
            }

            const auto usersFile = real.parent_path() /
                                   (real.stem().string() + ".~" + std::to_string(child) + "-2.txt");
            std::ofstream(usersFile) << "a user's own";

            platform::resetFiles(); // the host starts again
            const std::string other =
                r.path.substr(0, r.path.rfind('\\') + 1) + "Other" + real.extension().string();
            r.write(*this, other);
            EXPECT_TRUE(leftovers(real).empty()) << label;
            EXPECT_EQ(machine.read(r.path), found) << label;
            machine.write(r.path, old);
            r.write(*this, r.path);
            EXPECT_EQ(machine.read(r.path), fresh) << label;
            EXPECT_TRUE(std::filesystem::remove(usersFile)) << label;
        }
        EXPECT_TRUE(ranToItsEnd) << r.what;
        EXPECT_TRUE(sawLeftover) << r.what << ": killed once its temporary bears a name";
    }
}

} // namespace
