// The files and folders of the simulated host on the stand-in machine: the folders an installed
// host has, and writes that leave the old file whole when they fail.
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "korven/nc_settings.h"
#include "platform/files.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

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

// A disk that fills during a write leaves the file that was there whole and no half-written
// file beside it; with room again the same write replaces it.
TEST_F(HostWrites, AWriteThatFailsLeavesTheOldFileWhole) {
    struct Row {
        const char *what;
        std::string path;
        std::function<void(HostWrites &, const std::string &)> write;
    };
    const Row rows[] = {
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

} // namespace
