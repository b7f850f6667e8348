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

// The host killed while it writes: whatever step the write reached, the file keeps its old
// content. The next run's first write into that folder, of another file, removes what the dead
// one left there; a user's file beside it that is only named like a temporary stays. The next
// write of the file replaces it.
TEST_F(HostWrites, AWriteKilledAtAnyStepLeavesTheOldFileForTheNextRunToReplace) {
    const WriteRow rows[] = {
        {"document", "C:\\Korven\\Parts\\Part1.prj",
         [](HostWrites &t, const std::string &p) { t.host->saveDocument(p); }},
        {"NC file", "C:\\Korven\\NC\\Part1.nc",
         [](HostWrites &t, const std::string &p) { t.runNc(p); }},
        {"picture", "C:\\Korven\\USER\\setup.bmp",
         [](HostWrites &t, const std::string &p) { t.doc->SaveBitmap(p); }},
    };
    // Where the write stops: the file size the killed process may reach (SIGXFSZ beyond it), or
    // none for a process killed after writing all of its temporary file, before the rename.
    const std::optional<rlim_t> cuts[] = {0, 16, std::nullopt};
    for (const auto &r : rows) {
        for (const auto &cut : cuts) {
            const std::string label =
                std::string(r.what) + (cut ? ", cut at " + std::to_string(*cut) : ", not renamed");
            const std::string old = std::string(r.what) + ": the file as it was, long enough\n";
            machine.write(r.path, old);
            const auto real = machine.real(r.path);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const rlimit none{0, 0};
                setrlimit(RLIMIT_CORE, &none);
                if (cut) {
                    const rlimit size{*cut, *cut};
                    setrlimit(RLIMIT_FSIZE, &size);
                    r.write(*this, r.path);
                } else {
                    // All written, as the writer writes and marks it, but not renamed.
                    const std::string pid = std::to_string(getpid());
                    const std::string temporary = real.string() + ".~" + pid + "-0";
                    std::ofstream(temporary) << std::string(200, 'n');
                    setxattr(temporary.c_str(), platform::kWriterAttribute, pid.data(), pid.size(),
                             0);
                }
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            if (cut) {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << label;
            }
            EXPECT_EQ(machine.read(r.path), old) << label;
            EXPECT_EQ(leftovers(real).size(), 1u) << label;

            const auto usersFile = real.parent_path() /
                                   (real.stem().string() + ".~" + std::to_string(child) + "-2.txt");
            std::ofstream(usersFile) << "a user's own";

            platform::resetFiles(); // the host starts again
            const std::string other =
                r.path.substr(0, r.path.rfind('\\') + 1) + "Other" + real.extension().string();
            r.write(*this, other);
            EXPECT_TRUE(leftovers(real).empty()) << label;
            EXPECT_EQ(machine.read(r.path), old) << label;
            r.write(*this, r.path);
            EXPECT_NE(machine.read(r.path), old) << label;
            EXPECT_TRUE(std::filesystem::remove(usersFile)) << label;
        }
    }
}

} // namespace
