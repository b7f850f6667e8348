#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::FileError;

namespace {

std::vector<std::string> names(const std::vector<platform::DirEntry> &entries) {
    std::vector<std::string> out;
    for (auto &e : entries)
        out.push_back(e.name);
    return out;
}

class FilesTest : public ::testing::Test {
protected:
    support::TempMachine machine_;
};

// C:\Data holds Part1.KRV, part2.krv, notes.txt, README and the folder Sub.
class FilesListingTest : public FilesTest {
protected:
    void SetUp() override {
        for (auto name : {"Part1.KRV", "part2.krv", "notes.txt", "README"})
            machine_.write(std::string("C:\\Data\\") + name, "x");
        fs::create_directories(machine_.real("C:\\Data") / "Sub");
    }
};

TEST_F(FilesListingTest, WildcardsMatchWithoutRegardToCase) {
    struct Case {
        const char *pattern;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"C:\\Data\\*.krv", {"Part1.KRV", "part2.krv"}},
        {"c:\\DATA\\PART?.KRV", {"Part1.KRV", "part2.krv"}},
        {"C:\\Data\\*.*", {"notes.txt", "Part1.KRV", "part2.krv", "README", "Sub"}},
        {"C:\\Data\\", {"notes.txt", "Part1.KRV", "part2.krv", "README", "Sub"}},
        {"C:\\Data\\readme.*", {"README"}},     // "x.*" also finds "x"
        {"C:\\Data\\NOTES.TXT", {"notes.txt"}}, // stored spelling comes back
        {"C:\\Data\\part?.krv?", {}},           // ? needs a character
        {"C:\\Data\\*1*", {"Part1.KRV"}},
        {"C:\\Missing\\*.txt", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        auto entries = platform::findFiles(c.pattern);
        ASSERT_TRUE(entries);
        EXPECT_EQ(names(*entries), c.expected);
    }
}

TEST_F(FilesListingTest, RejectedPathsSayWhy) {
    struct Case {
        const char *pattern;
        FileError error;
    };
    const std::vector<Case> cases = {
        {"Q:\\Data\\*.txt", FileError::InvalidDrive},
        {"C:\\Da*a\\notes.txt", FileError::InvalidName}, // wildcard outside the last component
        {"C:\\Data\\a|b", FileError::InvalidName},
        {"", FileError::InvalidName},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_FALSE(platform::findFiles(c.pattern));
        EXPECT_EQ(platform::lastFileError(), c.error);
    }
}

TEST_F(FilesListingTest, ListingReportsStoredAttributes) {
    ASSERT_TRUE(platform::setFileAttributes("C:\\Data\\notes.txt",
                                            platform::kAttrHidden | platform::kAttrReadOnly));
    ASSERT_TRUE(platform::setFileAttributes("C:\\Data\\README", 0));
    auto entries = platform::findFiles("C:\\Data\\*");
    ASSERT_TRUE(entries);
    std::vector<uint32_t> attributes;
    for (auto &e : *entries)
        attributes.push_back(e.attributes);
    EXPECT_EQ(attributes, (std::vector<uint32_t>{
                              platform::kAttrHidden | platform::kAttrReadOnly, // notes.txt
                              platform::kAttrArchive,                          // Part1.KRV
                              platform::kAttrArchive,                          // part2.krv
                              platform::kAttrNormal,                           // README
                              platform::kAttrDirectory,                        // Sub
                          }));
}

TEST_F(FilesTest, ReadOnlyFileRefusesChangesUntilCleared) {
    machine_.write("C:\\Data\\ro.txt", "keep");
    ASSERT_TRUE(platform::setFileAttributes("c:\\data\\RO.TXT", platform::kAttrReadOnly));
    EXPECT_EQ(platform::fileAttributes("C:\\Data\\ro.txt"), platform::kAttrReadOnly);

    EXPECT_FALSE(platform::writeTextFile("C:\\Data\\ro.txt", "new"));
    EXPECT_EQ(platform::lastFileError(), FileError::AccessDenied);
    EXPECT_FALSE(platform::appendTextFile("C:\\Data\\ro.txt", "more"));
    EXPECT_FALSE(platform::deleteFile("C:\\Data\\ro.txt"));
    machine_.write("C:\\Data\\other.txt", "other");
    EXPECT_FALSE(platform::copyFile("C:\\Data\\other.txt", "C:\\Data\\ro.txt"));
    EXPECT_EQ(platform::readTextFile("C:\\Data\\ro.txt"), "keep");

    // The flag travels with a rename and a copy.
    ASSERT_TRUE(platform::renameFile("C:\\Data\\ro.txt", "C:\\Data\\moved.txt"));
    ASSERT_TRUE(platform::copyFile("C:\\Data\\moved.txt", "C:\\Data\\copy.txt"));
    EXPECT_EQ(platform::fileAttributes("C:\\Data\\copy.txt"), platform::kAttrReadOnly);
    EXPECT_FALSE(platform::deleteFile("C:\\Data\\moved.txt"));

    ASSERT_TRUE(platform::setFileAttributes("C:\\Data\\moved.txt", platform::kAttrArchive));
    EXPECT_TRUE(platform::deleteFile("C:\\Data\\moved.txt"));
    EXPECT_FALSE(platform::fileExists("C:\\Data\\moved.txt"));
}

TEST_F(FilesTest, AttributesAreForgottenByAFreshMachine) {
    machine_.write("C:\\a.txt", "x");
    ASSERT_TRUE(platform::setFileAttributes("C:\\a.txt", platform::kAttrHidden));
    support::TempMachine fresh;
    fresh.write("C:\\a.txt", "x");
    EXPECT_EQ(platform::fileAttributes("C:\\a.txt"), platform::kAttrArchive);
    EXPECT_FALSE(platform::fileAttributes("C:\\missing.txt"));
    EXPECT_EQ(platform::lastFileError(), FileError::FileNotFound);
}

TEST_F(FilesTest, TextIsWindows1252OnDiskAndBytesStayAsTheyAre) {
    ASSERT_TRUE(platform::writeTextFile("C:\\t.txt", "Gr\xC3\xB6\xC3\x9F"
                                                     "e\r\n"));
    EXPECT_EQ(machine_.read("C:\\t.txt"), "Gr\xF6\xDF"
                                          "e\r\n");
    ASSERT_TRUE(platform::appendTextFile("C:\\T.TXT", "\xE2\x82\xAC"));
    EXPECT_EQ(platform::readTextFile("C:\\t.txt"), "Gr\xC3\xB6\xC3\x9F"
                                                   "e\r\n\xE2\x82\xAC");
    const std::string bytes("\x00\xFF\x80", 3);
    ASSERT_TRUE(platform::writeBinaryFile("C:\\b.bin", bytes));
    ASSERT_TRUE(platform::appendBinaryFile("C:\\b.bin", bytes));
    EXPECT_EQ(platform::readBinaryFile("C:\\b.bin"), bytes + bytes);
}

TEST_F(FilesTest, FailuresAreReportedWindowsStyle) {
    machine_.write("C:\\a.txt", "a");
    machine_.write("C:\\b.txt", "b");
    struct Case {
        const char *name;
        std::function<bool()> call;
        FileError error;
    };
    using namespace platform;
    const std::vector<Case> cases = {
        {"read missing", [] { return readTextFile("C:\\none.txt").has_value(); },
         FileError::FileNotFound},
        {"read in missing folder", [] { return readTextFile("C:\\No\\a.txt").has_value(); },
         FileError::PathNotFound},
        {"write in missing folder", [] { return writeTextFile("C:\\No\\a.txt", "x"); },
         FileError::PathNotFound},
        {"write on unmapped drive", [] { return writeTextFile("Q:\\a.txt", "x"); },
         FileError::InvalidDrive},
        {"write with wildcard", [] { return writeTextFile("C:\\a*.txt", "x"); },
         FileError::InvalidName},
        {"write onto folder", [] { return writeTextFile("C:\\Olvek Tools", "x"); },
         FileError::AccessDenied},
        {"delete folder", [] { return deleteFile("C:\\Olvek Tools"); }, FileError::AccessDenied},
        {"copy onto existing", [] { return copyFile("C:\\a.txt", "C:\\b.txt", true); },
         FileError::FileExists},
        {"rename onto existing", [] { return renameFile("C:\\a.txt", "C:\\B.TXT"); },
         FileError::AlreadyExists},
        {"folder without parent", [] { return createFolder("C:\\x\\y"); }, FileError::PathNotFound},
        {"existing folder", [] { return createFolder("C:\\olvek tools"); },
         FileError::AlreadyExists},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(lastFileError(), c.error);
    }
    EXPECT_EQ(machine_.read("C:\\a.txt"), "a");
    EXPECT_EQ(machine_.read("C:\\b.txt"), "b");
}

TEST_F(FilesTest, FoldersAndRenames) {
    EXPECT_TRUE(platform::createFolder("C:\\x\\y\\z", true));
    EXPECT_EQ(platform::fileAttributes("C:\\X\\Y\\Z"), platform::kAttrDirectory);
    EXPECT_TRUE(platform::createFolder("C:\\x\\w"));
    // A rename that only changes the spelling keeps the file.
    machine_.write("C:\\x\\case.txt", "c");
    ASSERT_TRUE(platform::renameFile("C:\\x\\case.txt", "C:\\x\\CASE.txt"));
    auto entries = platform::findFiles("C:\\x\\case.*");
    ASSERT_TRUE(entries);
    EXPECT_EQ(names(*entries), std::vector<std::string>{"CASE.txt"});
    // A folder moves with the attributes of what it holds.
    ASSERT_TRUE(platform::setFileAttributes("C:\\x\\CASE.txt", platform::kAttrHidden));
    ASSERT_TRUE(platform::renameFile("C:\\x", "C:\\moved"));
    EXPECT_EQ(platform::fileAttributes("C:\\moved\\case.txt"), platform::kAttrHidden);
    EXPECT_EQ(platform::readTextFile("C:\\moved\\case.txt"), "c");
}

TEST_F(FilesTest, LockHoldsAgainstEveryOtherOpenerUntilReleased) {
    machine_.write("C:\\Data\\locked.txt", "held");
    machine_.write("C:\\Data\\other.txt", "other");
    platform::LockHandle lock = platform::lockFile("C:\\Data\\locked.txt");
    ASSERT_NE(lock, 0u);

    using namespace platform;
    const std::vector<std::pair<const char *, std::function<bool()>>> refused = {
        {"second lock, other spelling", [] { return lockFile("c:\\DATA\\Locked.TXT") != 0; }},
        {"read", [] { return readTextFile("C:\\Data\\locked.txt").has_value(); }},
        {"write", [] { return writeTextFile("C:\\Data\\locked.txt", "x"); }},
        {"append", [] { return appendBinaryFile("C:\\Data\\locked.txt", "x"); }},
        {"delete", [] { return deleteFile("C:\\Data\\locked.txt"); }},
        {"copy from", [] { return copyFile("C:\\Data\\locked.txt", "C:\\Data\\copy.txt"); }},
        {"copy onto", [] { return copyFile("C:\\Data\\other.txt", "C:\\Data\\locked.txt"); }},
        {"rename", [] { return renameFile("C:\\Data\\locked.txt", "C:\\Data\\r.txt"); }},
        {"rename its folder", [] { return renameFile("C:\\Data", "C:\\Data2"); }},
    };
    for (const auto &[name, call] : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(call());
        EXPECT_EQ(lastFileError(), FileError::SharingViolation);
    }
    EXPECT_EQ(machine_.read("C:\\Data\\locked.txt"), "held");

    // The holder gets through with its handle.
    EXPECT_TRUE(platform::appendTextFile("C:\\Data\\locked.txt", "!", lock));
    EXPECT_EQ(platform::readTextFile("C:\\Data\\locked.txt", lock), "held!");

    EXPECT_TRUE(platform::unlockFile(lock));
    EXPECT_FALSE(platform::unlockFile(lock));
    EXPECT_EQ(platform::readTextFile("C:\\Data\\locked.txt"), "held!");
    platform::LockHandle second = platform::lockFile("C:\\Data\\LOCKED.txt");
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, lock);
}

TEST_F(FilesTest, LockNeedsAnExistingFile) {
    EXPECT_EQ(platform::lockFile("C:\\Data\\none.txt"), 0u);
    EXPECT_EQ(platform::lastFileError(), FileError::PathNotFound);
    EXPECT_EQ(platform::lockFile("C:\\Olvek Tools"), 0u);
    EXPECT_EQ(platform::lastFileError(), FileError::AccessDenied);
}

TEST_F(FilesTest, TempNamesAreUniqueAndCreatedInTheTempFolder) {
    EXPECT_EQ(platform::windowsFolder(), "C:\\Windows\\");
    EXPECT_EQ(platform::tempFolder(), "C:\\Windows\\Temp\\");
    EXPECT_TRUE(fs::is_directory(machine_.real("C:\\Windows\\Temp")));

    EXPECT_EQ(platform::tempFileName("~rsx"), "C:\\Windows\\Temp\\~rs1.TMP");
    machine_.write("C:\\Windows\\Temp\\~rs3.TMP", "taken");
    EXPECT_EQ(platform::tempFileName("~rs"), "C:\\Windows\\Temp\\~rs2.TMP");
    EXPECT_EQ(platform::tempFileName("~rs"), "C:\\Windows\\Temp\\~rs4.TMP");
    EXPECT_EQ(machine_.read("C:\\Windows\\Temp\\~rs4.TMP"), "");
    EXPECT_EQ(machine_.read("C:\\Windows\\Temp\\~rs3.TMP"), "taken");

    platform::setTempFolder("C:\\Tmp");
    EXPECT_EQ(platform::tempFileName("ab"), "C:\\Tmp\\ab5.TMP");
    EXPECT_TRUE(platform::fileExists("C:\\Tmp\\ab5.TMP"));
    // An explicit folder must exist.
    EXPECT_FALSE(platform::tempFileName("ab", "C:\\Nowhere\\"));
    EXPECT_EQ(platform::lastFileError(), FileError::PathNotFound);
}

} // namespace

namespace {

// A full disk in the middle of a write: the old file stays whole, the call fails as Windows
// reports it, and no half-written file is left beside it.
TEST_F(FilesTest, AWriteThatRunsOutOfSpaceLeavesTheOldFileWhole) {
    const std::string path = "C:\\Data\\Settings.ini";
    const std::string old = "[Main]\r\nName=Alpha\r\nSize=12\r\n";
    struct Case {
        const char *name;
        std::function<bool()> write;
    } cases[] = {
        {"text", [&] { return platform::writeTextFile(path, std::string(200, 'x')); }},
        {"bytes", [&] { return platform::writeBinaryFile(path, std::string(200, 'y')); }},
        {"copy", [&] { return platform::copyFile("C:\\Source\\Settings.ini", path); }},
    };
    machine_.write("C:\\Source\\Settings.ini", std::string(200, 'z'));
    for (const auto &c : cases) {
        machine_.write(path, old);
        platform::setFreeSpace(10);
        EXPECT_FALSE(c.write()) << c.name;
        EXPECT_EQ(platform::lastFileError(), FileError::DiskFull) << c.name;
        EXPECT_EQ(machine_.read(path), old) << c.name;
        platform::setFreeSpace(std::nullopt);
        auto listing = platform::findFiles("C:\\Data\\*");
        ASSERT_TRUE(listing);
        EXPECT_EQ(names(*listing), std::vector<std::string>{"Settings.ini"}) << c.name;
    }
    // With room again the same write goes through.
    EXPECT_TRUE(platform::writeTextFile(path, "new"));
    EXPECT_EQ(machine_.read(path), "new");
}

// What writers that died before their rename left in a folder, of any file, is removed by the
// run's first write into that folder; a writer that still runs keeps its own. No other file of
// the folder goes: not a user's file that only looks like a temporary.
TEST_F(FilesTest, TheFirstWriteIntoAFolderRemovesOnlyWhatDeadWritersLeftThere) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    const fs::path folder = machine_.real("C:\\Korven\\NC");
    fs::create_directories(folder);
    const std::string dead = std::to_string(child);
    const std::string deadOfPlate = "Plate.nc.~" + dead + "-0",
                      deadOfRough = "Rough-1.nc.~" + dead + "-3",
                      running = "Plate.nc.~" + std::to_string(getppid()) + "-0";
    const std::vector<std::string> usersFiles = {"Plate.~4000000-2.txt",
                                                 "Plate.~" + dead + "-2.txt",
                                                 "Plate.nc.~" + dead + "-0.bak",
                                                 "Plate.nc.~" + dead,
                                                 "Plate.nc.~-1",
                                                 "notes.~txt"};
    for (const auto &name : usersFiles)
        std::ofstream(folder / name) << "a user's own";
    for (const auto &name : {deadOfPlate, deadOfRough, running})
        std::ofstream(folder / name) << "half";
    // A dead writer's folder goes with what it holds.
    fs::create_directories(folder / ("Plate.nc.~" + dead + "-1") / "inside");

    auto listing = [&] {
        std::vector<std::string> found;
        for (const auto &entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    auto plus = [](std::vector<std::string> names, std::vector<std::string> more) {
        names.insert(names.end(), more.begin(), more.end());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Another file than those the dead writers wrote.
    ASSERT_TRUE(platform::writeTextFile("C:\\Korven\\NC\\Other.nc", "G0"));
    EXPECT_EQ(listing(), plus(usersFiles, {"Other.nc", running}));
    ASSERT_TRUE(platform::writeTextFile("C:\\Korven\\NC\\Plate.nc", "G1"));
    EXPECT_EQ(listing(), plus(usersFiles, {"Other.nc", running, "Plate.nc"}));
}

} // namespace
