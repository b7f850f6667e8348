#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::FileError;

namespace {

// Keeps the names in the order findFiles returned them, so the comparisons below also check the
// listing order.
std::vector<std::string> names(const std::vector<platform::DirEntry> &entries) {
    std::vector<std::string> out;
    for (auto &e : entries)
        out.push_back(e.name);
    return out;
}

// Each test owns one TempMachine, and the mapped disk the platform calls see lasts as long as it
// does.
class FilesTest : public ::testing::Test {
protected:
    support::TempMachine machine_;
};

// C:\Data holds Part1.KRV, part2.krv, notes.txt, README and the folder Sub.
class FilesListingTest : public FilesTest {
protected:
    // Every file gets the content "x", while Sub below stays an empty folder.
    void SetUp() override {
        for (auto name : {"Part1.KRV", "part2.krv", "notes.txt", "README"})
            machine_.write(std::string("C:\\Data\\") + name, "x");
        // Sub is made on the real disk through machine_.real, not through the platform layer, and
        // still shows up in listings.
        fs::create_directories(machine_.real("C:\\Data") / "Sub");
    }
};

TEST_F(FilesListingTest, WildcardsMatchWithoutRegardToCase) {
    struct Case {
        const char *pattern;
        std::vector<std::string> expected;
    };
    // The expected names are ordered without regard to case (notes, Part1, part2, README, Sub), so
    // the listing sorts that way. A folder with a trailing backslash lists like *.*, and a missing
    // folder yields a successful empty list, not an error.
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
        // The result is empty only for a rejected pattern, as the next test shows; a pattern that
        // matches nothing still succeeds.
        ASSERT_TRUE(entries);
        EXPECT_EQ(names(*entries), c.expected);
    }
}

TEST_F(FilesListingTest, RejectedPathsSayWhy) {
    struct Case {
        const char *pattern;
        FileError error;
    };
    // An unmapped drive letter and a malformed name get different codes, and the empty pattern
    // counts as a bad name rather than a missing path.
    const std::vector<Case> cases = {
        {"Q:\\Data\\*.txt", FileError::InvalidDrive},
        {"C:\\Da*a\\notes.txt", FileError::InvalidName}, // wildcard outside the last component
        {"C:\\Data\\a|b", FileError::InvalidName},
        {"", FileError::InvalidName},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_FALSE(platform::findFiles(c.pattern));
        // The reason is read right after the failing call, since each later call may replace it.
        EXPECT_EQ(platform::lastFileError(), c.error);
    }
}

TEST_F(FilesListingTest, ListingReportsStoredAttributes) {
    ASSERT_TRUE(platform::setFileAttributes("C:\\Data\\notes.txt",
                                            platform::kAttrHidden | platform::kAttrReadOnly));
    // Clearing every flag does not read back as zero: README is then reported as kAttrNormal.
    // Files written through the machine report kAttrArchive, and Sub reports kAttrDirectory alone.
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
    // The path is spelled in another case than when it was written, and the flag still lands on
    // the same file.
    ASSERT_TRUE(platform::setFileAttributes("c:\\data\\RO.TXT", platform::kAttrReadOnly));
    EXPECT_EQ(platform::fileAttributes("C:\\Data\\ro.txt"), platform::kAttrReadOnly);

    // While kAttrReadOnly is set, writing, appending, deleting and copying onto the file all fail,
    // and the content stays "keep".
    EXPECT_FALSE(platform::writeTextFile("C:\\Data\\ro.txt", "new"));
    EXPECT_EQ(platform::lastFileError(), FileError::AccessDenied);
    EXPECT_FALSE(platform::appendTextFile("C:\\Data\\ro.txt", "more"));
    EXPECT_FALSE(platform::deleteFile("C:\\Data\\ro.txt"));
    machine_.write("C:\\Data\\other.txt", "other");
    EXPECT_FALSE(platform::copyFile("C:\\Data\\other.txt", "C:\\Data\\ro.txt"));
    EXPECT_EQ(platform::readTextFile("C:\\Data\\ro.txt"), "keep");

    // The flag travels with a rename and a copy.
    ASSERT_TRUE(platform::renameFile("C:\\Data\\ro.txt", "C:\\Data\\moved.txt"));
    // copyFile carries the read-only flag to the new file, and renameFile keeps it, so the moved
    // file still refuses deletion.
    ASSERT_TRUE(platform::copyFile("C:\\Data\\moved.txt", "C:\\Data\\copy.txt"));
    EXPECT_EQ(platform::fileAttributes("C:\\Data\\copy.txt"), platform::kAttrReadOnly);
    EXPECT_FALSE(platform::deleteFile("C:\\Data\\moved.txt"));

    // Setting kAttrArchive alone replaces the whole set and so clears the read-only flag, after
    // which deletion succeeds.
    ASSERT_TRUE(platform::setFileAttributes("C:\\Data\\moved.txt", platform::kAttrArchive));
    EXPECT_TRUE(platform::deleteFile("C:\\Data\\moved.txt"));
    EXPECT_FALSE(platform::fileExists("C:\\Data\\moved.txt"));
}

TEST_F(FilesTest, AttributesAreForgottenByAFreshMachine) {
    machine_.write("C:\\a.txt", "x");
    ASSERT_TRUE(platform::setFileAttributes("C:\\a.txt", platform::kAttrHidden));
    // A second TempMachine is built while machine_ still exists. The expectation requires that the
    // hidden flag set earlier no longer shows, and that the rewritten file reports the default
    // kAttrArchive.
    support::TempMachine fresh;
    fresh.write("C:\\a.txt", "x");
    EXPECT_EQ(platform::fileAttributes("C:\\a.txt"), platform::kAttrArchive);
    // A missing file gives a false result with FileNotFound.
    EXPECT_FALSE(platform::fileAttributes("C:\\missing.txt"));
    EXPECT_EQ(platform::lastFileError(), FileError::FileNotFound);
}

TEST_F(FilesTest, TextIsWindows1252OnDiskAndBytesStayAsTheyAre) {
    // writeTextFile takes UTF-8. The two two-byte sequences are stored as one byte each, as the
    // test name puts it in Windows-1252, and \r\n is kept as given.
    ASSERT_TRUE(platform::writeTextFile("C:\\t.txt", "Gr\xC3\xB6\xC3\x9F"
                                                     "e\r\n"));
    EXPECT_EQ(machine_.read("C:\\t.txt"), "Gr\xF6\xDF"
                                          "e\r\n");
    // This appends under another spelling of the same name. readTextFile converts back, so the
    // three-byte sequence survives the round trip.
    ASSERT_TRUE(platform::appendTextFile("C:\\T.TXT", "\xE2\x82\xAC"));
    EXPECT_EQ(platform::readTextFile("C:\\t.txt"), "Gr\xC3\xB6\xC3\x9F"
                                                   "e\r\n\xE2\x82\xAC");
    // The binary calls convert nothing: a zero byte and high bytes come back as written, and the
    // append doubles the content.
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
    // Whether the file or its folder is missing decides between FileNotFound and PathNotFound.
    // C:\Olvek Tools is expected to be an existing folder, so writing or deleting it as a file is
    // AccessDenied. copyFile with true as its third argument reports FileExists for an existing
    // target, while renameFile onto an existing name, here differing only in case, reports
    // AlreadyExists.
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
    // None of the failing calls may have touched the two files.
    EXPECT_EQ(machine_.read("C:\\a.txt"), "a");
    EXPECT_EQ(machine_.read("C:\\b.txt"), "b");
}

TEST_F(FilesTest, FoldersAndRenames) {
    // The true argument also makes the missing parents x and y, and the capitalised lookup finds
    // the new folder.
    EXPECT_TRUE(platform::createFolder("C:\\x\\y\\z", true));
    EXPECT_EQ(platform::fileAttributes("C:\\X\\Y\\Z"), platform::kAttrDirectory);
    // Without that argument one new level under an existing folder is still allowed.
    EXPECT_TRUE(platform::createFolder("C:\\x\\w"));
    // A rename that only changes the spelling keeps the file.
    machine_.write("C:\\x\\case.txt", "c");
    // A rename to the same name in another case is not treated as onto-existing, and the listing
    // then shows the new stored spelling.
    ASSERT_TRUE(platform::renameFile("C:\\x\\case.txt", "C:\\x\\CASE.txt"));
    auto entries = platform::findFiles("C:\\x\\case.*");
    ASSERT_TRUE(entries);
    EXPECT_EQ(names(*entries), std::vector<std::string>{"CASE.txt"});
    // A folder moves with the attributes of what it holds.
    ASSERT_TRUE(platform::setFileAttributes("C:\\x\\CASE.txt", platform::kAttrHidden));
    // Renaming the folder carries the attributes stored for the files inside it, and case.txt
    // still finds CASE.txt.
    ASSERT_TRUE(platform::renameFile("C:\\x", "C:\\moved"));
    EXPECT_EQ(platform::fileAttributes("C:\\moved\\case.txt"), platform::kAttrHidden);
    EXPECT_EQ(platform::readTextFile("C:\\moved\\case.txt"), "c");
}

TEST_F(FilesTest, LockHoldsAgainstEveryOtherOpenerUntilReleased) {
    machine_.write("C:\\Data\\locked.txt", "held");
    machine_.write("C:\\Data\\other.txt", "other");
    // A handle of 0 means the lock failed; any other value identifies this lock.
    platform::LockHandle lock = platform::lockFile("C:\\Data\\locked.txt");
    ASSERT_NE(lock, 0u);

    using namespace platform;
    // Every caller without the handle is refused with SharingViolation, even a plain read, a lock
    // under another spelling or a rename of the containing folder.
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

    // A handle unlocks once and the second unlock fails. Afterwards plain reads work again, and a
    // new lock gets a handle different from the released one.
    EXPECT_TRUE(platform::unlockFile(lock));
    EXPECT_FALSE(platform::unlockFile(lock));
    EXPECT_EQ(platform::readTextFile("C:\\Data\\locked.txt"), "held!");
    platform::LockHandle second = platform::lockFile("C:\\Data\\LOCKED.txt");
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, lock);
}

TEST_F(FilesTest, LockNeedsAnExistingFile) {
    // For a missing file lockFile reports PathNotFound, not the FileNotFound a read gives, and for
    // a folder it reports AccessDenied.
    EXPECT_EQ(platform::lockFile("C:\\Data\\none.txt"), 0u);
    EXPECT_EQ(platform::lastFileError(), FileError::PathNotFound);
    EXPECT_EQ(platform::lockFile("C:\\Olvek Tools"), 0u);
    EXPECT_EQ(platform::lastFileError(), FileError::AccessDenied);
}

TEST_F(FilesTest, TempNamesAreUniqueAndCreatedInTheTempFolder) {
    EXPECT_EQ(platform::windowsFolder(), "C:\\Windows\\");
    EXPECT_EQ(platform::tempFolder(), "C:\\Windows\\Temp\\");
    EXPECT_TRUE(fs::is_directory(machine_.real("C:\\Windows\\Temp")));

    // Only the first three characters of the prefix are used ("~rsx" gives "~rs"), followed by a
    // counter and .TMP. The first call yields 1.
    EXPECT_EQ(platform::tempFileName("~rsx"), "C:\\Windows\\Temp\\~rs1.TMP");
    // With ~rs3 taken, the counter goes 2 and then skips 3 to give 4. The name returned is also
    // created, as an empty file, and the planted file keeps its content.
    machine_.write("C:\\Windows\\Temp\\~rs3.TMP", "taken");
    EXPECT_EQ(platform::tempFileName("~rs"), "C:\\Windows\\Temp\\~rs2.TMP");
    EXPECT_EQ(platform::tempFileName("~rs"), "C:\\Windows\\Temp\\~rs4.TMP");
    EXPECT_EQ(machine_.read("C:\\Windows\\Temp\\~rs4.TMP"), "");
    EXPECT_EQ(machine_.read("C:\\Windows\\Temp\\~rs3.TMP"), "taken");

    // The counter is shared across prefixes and folders, so after 4 the next name is ab5 in the
    // new folder. A folder given without a trailing backslash gets one in the result.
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
    // The copy's source is written before the limit is set, so only the copy itself runs short.
    machine_.write("C:\\Source\\Settings.ini", std::string(200, 'z'));
    for (const auto &c : cases) {
        // Each case starts from the same old content.
        machine_.write(path, old);
        // Ten bytes of free space is less than each 200-byte write needs.
        // setFreeSpace(std::nullopt) lifts the limit again before the listing.
        platform::setFreeSpace(10);
        EXPECT_FALSE(c.write()) << c.name;
        EXPECT_EQ(platform::lastFileError(), FileError::DiskFull) << c.name;
        EXPECT_EQ(machine_.read(path), old) << c.name;
        platform::setFreeSpace(std::nullopt);
        // C:\Data must hold only Settings.ini, so the failed write left no temporary file behind.
        auto listing = platform::findFiles("C:\\Data\\*");
        ASSERT_TRUE(listing);
        EXPECT_EQ(names(*listing), std::vector<std::string>{"Settings.ini"}) << c.name;
    }
    // With room again the same write goes through.
    EXPECT_TRUE(platform::writeTextFile(path, "new"));
    EXPECT_EQ(machine_.read(path), "new");
}

// A process of this test's own making: one that ended, or one that runs (optionally as another
// user) until the test ends.
class Process {
public:
    // ended() gives the number of a child that has already exited and been reaped; running() gives
    // one that waits until the destructor kills it.
    static Process ended() { return Process(false, false); }
    static Process running(bool asAnotherUser) { return Process(true, asAnotherUser); }
    // Only a running child is killed and reaped here, since an ended one was reaped in the
    // constructor.
    ~Process() {
        if (alive_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Copying is deleted, so one child is killed and reaped by exactly one owner.
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;
    std::string number() const { return std::to_string(pid_); }

private:
    // The pipe makes the parent wait until the child has got past the optional setuid. The child
    // writes one byte, and the parent's read blocks until it arrives.
    Process(bool alive, bool asAnotherUser) : alive_(alive) {
        int ready[2];
        if (pipe(ready) != 0)
            std::abort();
        pid_ = fork();
        if (pid_ == 0) {
            // Switching user is tried only when the effective uid is 0; otherwise the child runs
            // as the test's own user.
            if (asAnotherUser && geteuid() == 0 && setuid(kNobody) != 0)
                _exit(1);
            // An ended child exits right after signalling, and a running one sleeps in pause until
            // it is killed.
            if (write(ready[1], "", 1) != 1 || !alive)
                _exit(0);
            for (;;)
                pause();
        }
        // The byte's value is ignored, because only its arrival matters.
        char byte;
        (void)!read(ready[0], &byte, 1);
        close(ready[0]);
        close(ready[1]);
        // Reaping the ended child here means its process is gone before number() is used.
        if (!alive)
            waitpid(pid_, nullptr, 0);
    }
    pid_t pid_ = -1;
    bool alive_;

public:
    // The uid the child switches to in running(true), and the owner given by chown below to
    // another user's cases.
    static constexpr uid_t kNobody = 65534;
};

// Stores the process number as the value of kWriterAttribute, without a terminating zero. The
// result is false when the file system refuses the attribute.
bool markAsWriters(const fs::path &path, const std::string &pid) {
    return setxattr(path.c_str(), platform::kWriterAttribute, pid.data(), pid.size(), 0) == 0;
}

// A folder the add-in writes into holds what its writers left and what only looks like it. The
// run's first write removes what a writer of this user made, marked as its own and left when it
// died; a user's file or folder of the same form stays with all it holds, and so does what a
// writer that still runs, or another user's, is writing.
TEST_F(FilesTest, TheFirstWriteIntoAFolderRemovesOnlyWhatDeadWritersMadeAndLeftThere) {
    // All three processes exist until the test ends. dead has exited, live runs as this user, and
    // otherUsers runs as kNobody when the test is root.
    const Process dead = Process::ended(), live = Process::running(false),
                  otherUsers = Process::running(true);
    const std::string d = dead.number(), me = std::to_string(getpid());
    const fs::path folder = machine_.real("C:\\Korven\\NC");
    fs::create_directories(folder);
    // Marking the folder itself checks that extended attributes work. The mark is then removed, so
    // the folder starts unmarked.
    if (!markAsWriters(folder, d))
        GTEST_SKIP() << "the file system keeps no extended attributes";
    removexattr(folder.c_str(), platform::kWriterAttribute);
    enum Kind { File, Folder, EmptyFolder };
    struct Case {
        std::string name;
        Kind kind;
        std::string mark; // the writer's number its mark holds; empty: not marked
        bool anotherUsers;
        bool goes;
    };
    // By these expectations, a thing goes when its name ends in ".~<pid>-<n>", with pid and n free
    // of leading zeros and n at most 99. It must also carry a mark equal to that pid, belong to
    // this user, and have a pid that either has ended or is this process's own. An unmarked empty
    // folder of that form ending in ".new" also goes. An extra suffix, a leading zero, a missing
    // or different mark, a running writer, or another owner keeps it.
    const std::vector<Case> cases = {
        // what writers of this add-in made and left when they died
        {"Plate.nc.~" + d + "-0", File, d, false, true},
        {"Rough-1.nc.~" + d + "-99", File, d, false, true},
        {"OlvekTemp.~" + d + "-0", Folder, d, false, true},
        {"OlvekTemp.~" + d + "-3.new", EmptyFolder, "", false, true}, // still being made
        {"Plate.nc.~" + me + "-7", File, me, false, true}, // this run writes nothing meanwhile
        // a user's, of the same form
        {"Archive.~2019-3", Folder, "", false, false},
        {"Backup.~2024-06", Folder, "", false, false},
        {"Plate.~" + d + "-4", File, "", false, false},
        {"Plate.~000" + d + "-4", File, "", false, false},
        {"OlvekTemp.~" + d + "-1", Folder, "", false, false},
        {"OlvekTemp.~" + d + "-4.new", Folder, "", false, false},
        {"OlvekTemp.~" + d + "-5.new", Folder, d, false, false},
        {"Plate.nc.~" + d + "-0.new", File, "", false, false},
        {"Plate.nc.~" + d + "-1.new", File, d, false, false},
        {"OlvekTemp.~0" + d + "-6.new", EmptyFolder, "", false, false},
        // marked, but not as the writer names it
        {"Plate.~0" + d + "-4", File, "0" + d, false, false},
        {"Plate.nc.~" + d + "-05", File, d, false, false},
        {"Plate.nc.~" + d + "-100", File, d, false, false},
        {"Plate.nc.~" + d + "-0.bak", File, d, false, false},
        {"Plate.nc.~" + d, File, d, false, false},
        {"Plate.nc.~-1", File, d, false, false},
        {"notes.~txt", File, d, false, false},
        // marked by another number than the name's
        {"Plate.nc.~" + d + "-3", File, live.number(), false, false},
        // writers that still run, this user's and another's
        {"Plate.nc.~" + live.number() + "-1", File, live.number(), false, false},
        {"Plate.nc.~" + otherUsers.number() + "-2", File, otherUsers.number(), false, false},
        {"Setup.~" + otherUsers.number() + "-0", Folder, otherUsers.number(), false, false},
        {"Setup.~" + live.number() + "-1.new", EmptyFolder, "", false, false},
        // another user's, whose writer died
        {"Plate.nc.~" + d + "-4", File, d, true, false},
        {"OlvekTemp.~" + d + "-2", Folder, d, true, false},
        {"OlvekTemp.~" + d + "-7.new", EmptyFolder, "", true, false},
    };
    for (const auto &c : cases) {
        const fs::path path = folder / c.name;
        // Folders that are not empty hold old.nc, so a folder that stays can be checked to still
        // hold it.
        if (c.kind == EmptyFolder) {
            fs::create_directories(path);
        } else if (c.kind == Folder) {
            fs::create_directories(path);
            std::ofstream(path / "old.nc") << "G0 X1";
        } else {
            std::ofstream(path) << "a user's own";
        }
        if (!c.mark.empty()) {
            ASSERT_TRUE(markAsWriters(path, c.mark)) << c.name;
        }
        // Only root can chown to kNobody. Otherwise these cases are made as this user, and their
        // checks are skipped below.
        if (c.anotherUsers && geteuid() == 0) {
            ASSERT_EQ(chown(path.c_str(), Process::kNobody, Process::kNobody), 0) << c.name;
        }
    }
    // This first write into the folder starts the cleanup, and the file it writes must itself
    // stay.
    ASSERT_TRUE(platform::writeTextFile("C:\\Korven\\NC\\Other.nc", "G0"));
    for (const auto &c : cases) {
        if (c.anotherUsers && geteuid() != 0)
            continue; // only the superuser can plant another user's file
        SCOPED_TRACE(c.name);
        // The thing must be gone exactly when goes is true.
        EXPECT_EQ(!fs::exists(folder / c.name), c.goes);
        if (!c.goes && c.kind == Folder) {
            EXPECT_TRUE(fs::exists(folder / c.name / "old.nc"));
        }
    }
    EXPECT_TRUE(fs::exists(folder / "Other.nc"));
}

// The writer's own folder, made by a process that was then killed, is known for its own by the
// next run, which removes it with what it holds.
TEST_F(FilesTest, AKilledRunsOwnFolderIsRemovedByTheNextRun) {
    // The temp folder ends in a backslash, so names are appended to it directly.
    const std::string temp = platform::tempFolder();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which skips atexit handlers and static destructors, so its
    // own folder stays behind as if it had been killed.
    if (child == 0) {
        const auto own = platform::createOwnFolder(temp, "OlvekTemp");
        _exit(own && platform::writeTextFile(*own + "~rs1.TMP", "icon") ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The folder left is named after the child's process number with the suffix -0.
    const fs::path left = machine_.real(temp + "OlvekTemp.~" + std::to_string(child) + "-0");
    ASSERT_TRUE(fs::exists(left / "~rs1.TMP"));
    // Without the mark the folder cannot be recognised as a dead writer's, so the test is skipped.
    if (getxattr(left.c_str(), platform::kWriterAttribute, nullptr, 0) < 0)
        GTEST_SKIP() << "the file system keeps no extended attributes";
    // The parent's own call acts as the next run: it removes the child's folder with its file and
    // makes a new one of its own.
    const auto mine = platform::createOwnFolder(temp, "OlvekTemp");
    ASSERT_TRUE(mine);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(machine_.real(*mine)));
}

} // namespace

namespace {

// The writer's mark a file or folder carries; empty when it carries none.
std::string writersMark(const fs::path &path) {
    // getxattr returns -1 when the mark is missing or longer than 32 bytes, and either case yields
    // an empty string here.
    char mark[32];
    const ssize_t length = getxattr(path.c_str(), platform::kWriterAttribute, mark, sizeof mark);
    return length > 0 ? std::string(mark, static_cast<std::size_t>(length)) : std::string();
}

// A writer killed right after each step by which it changes the disk, one step after another
// until it runs to its end: the file it writes holds its old content or the new one, whole;
// whatever else the killed writer left carries its mark or is an empty folder, and the next
// run's first write into the folder removes it. Where the file system makes no unnamed files,
// the one instant between naming a temporary and marking it leaves that temporary, empty.
TEST_F(FilesTest, AWriterKilledAtAnyStepLeavesTheOldOrTheNewFileAndOnlyWhatTheNextRunRemoves) {
    const fs::path folder = machine_.real("C:\\Data");
    fs::create_directories(folder);
    // Same check for extended attributes as above; the folder is left unmarked.
    if (!markAsWriters(folder, "1"))
        GTEST_SKIP() << "the file system keeps no extended attributes";
    removexattr(folder.c_str(), platform::kWriterAttribute);
    const std::string old = "[Main]\r\nName=Alpha\r\n", fresh = "[Main]\r\nName=Beta\r\nSize=3\r\n";
    machine_.write("C:\\Source\\Settings.ini", fresh);
    struct Row {
        const char *what;
        const char *path; // the file written; none for a writer that makes one of its own
        bool existed;     // the file is there with the old content before the write
        std::function<bool()> write;
        std::string fresh; // what the file holds once written
    };
    // A settings key changes only Name in the old content, so its fresh value is the old text with
    // Beta and no Size line.
    const Row rows[] = {
        {"a file replaced", "C:\\Data\\Settings.ini", true,
         [&] { return platform::writeTextFile("C:\\Data\\Settings.ini", fresh); }, fresh},
        {"a settings key written", "C:\\Data\\Settings.ini", true,
         [&] {
             return platform::writePrivateProfileString("Main", "Name", "Beta",
                                                        "C:\\Data\\Settings.ini");
         },
         "[Main]\r\nName=Beta\r\n"},
        {"a file made", "C:\\Data\\New.ini", false,
         [&] { return platform::writeBinaryFile("C:\\Data\\New.ini", fresh); }, fresh},
        {"a file copied over", "C:\\Data\\Settings.ini", true,
         [&] { return platform::copyFile("C:\\Source\\Settings.ini", "C:\\Data\\Settings.ini"); },
         fresh},
        {"an own folder with a file", nullptr, false,
         [&] {
             const auto own = platform::createOwnFolder("C:\\Data", "OlvekTemp");
             return own && platform::writeTextFile(*own + "~rs1.TMP", fresh);
         },
         fresh},
    };
    // unnamed is true only when unnamed temporaries were asked for and the folder's file system
    // supports them. Only then must no unmarked empty leftover ever appear.
    const bool unnamedMade = support::MakesUnnamedFiles(folder);
    for (const bool asked : {true, false}) {
        const bool unnamed = asked && unnamedMade;
        for (const auto &r : rows) {
            const std::string what =
                std::string(r.what) + (asked ? "" : ", temporaries named before marked");
            bool sawOld = false, sawNew = false, ranToItsEnd = false;
            int kills = 0, leftUnmarked = 0;
            // Each step forks a writer that killAtWriteStep stops after that many disk changes.
            // Steps grow until a run exits normally, bounded at 199 steps.
            for (long step = 1; step < 200 && !ranToItsEnd; ++step) {
                const std::string label = what + ", killed at step " + std::to_string(step);
                // The old content is restored before each step, since the previous step may have
                // completed the write.
                if (r.path && r.existed)
                    machine_.write(r.path, old);
                // Names present before the write are never treated as leftovers.
                const std::set<std::string> before = support::NamesIn(folder);
                const pid_t child = fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    // The child sets both switches itself, so the parent's own state stays
                    // unchanged.
                    platform::setUnnamedTemporaries(asked);
                    platform::killAtWriteStep(step);
                    _exit(r.write() ? 0 : 1);
                }
                int status = 0;
                waitpid(child, &status, 0);
                // A normal exit counts only with code 0. Any other end must be SIGKILL, so a
                // failed write or another signal fails the assertion.
                ranToItsEnd = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                kills += ranToItsEnd ? 0 : 1;
                ASSERT_TRUE(ranToItsEnd || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
                    << label;
                const fs::path real = r.path ? machine_.real(r.path) : fs::path();
                // "(none)" stands for a missing file, so a row that makes a new file compares its
                // before-state against "(none)".
                const std::string found =
                    r.path && fs::exists(real) ? machine_.read(r.path) : "(none)";
                const std::string was = r.existed ? old : "(none)";
                if (r.path) {
                    // The file must hold exactly the old or the fresh content, never a mix or a
                    // part.
                    EXPECT_TRUE(found == was || found == r.fresh) << label << ": " << found;
                    sawOld = sawOld || found == was;
                    sawNew = sawNew || found == r.fresh;
                }
                // stays holds the names expected after the next run: what was there before,
                // Other.ini, and the written file once it has its new content.
                std::set<std::string> stays = before; // after the next run
                stays.insert("Other.ini");
                if (found == r.fresh)
                    stays.insert(real.filename().string());
                for (const auto &name : support::NamesIn(folder)) {
                    const fs::path left = folder / name;
                    // Known names and the target file are skipped here. Empty folders are skipped
                    // too, but they are not in stays, so the next run must remove them.
                    if (before.count(name) || left == real ||
                        (fs::is_directory(left) && fs::is_empty(left)))
                        continue;
                    // An unmarked empty regular file is allowed only when temporaries are named
                    // before they are marked. It is counted and expected to survive the next run.
                    if (!unnamed && writersMark(left).empty() && fs::is_regular_file(left) &&
                        fs::is_empty(left)) {
                        ++leftUnmarked;
                        stays.insert(name);
                        continue;
                    }
                    // Every other new thing must carry the killed child's number as its mark.
                    EXPECT_EQ(writersMark(left), std::to_string(child)) << label << ": " << name;
                }

                // resetFiles followed by a first write into the folder acts as a new run, which
                // must leave exactly the names in stays.
                platform::resetFiles(); // the next run
                ASSERT_TRUE(platform::writeTextFile("C:\\Data\\Other.ini", "next")) << label;
                EXPECT_EQ(support::NamesIn(folder), stays) << label;
                // Names added during this step are removed, so the next step starts from the same
                // folder.
                for (const auto &name : stays)
                    if (!before.count(name))
                        fs::remove(folder / name);
            }
            EXPECT_TRUE(ranToItsEnd) << what;
            EXPECT_GE(kills, 3) << what << ": made, marked and put in place";
            // Killing before and after the change shows both contents. The unmarked count that
            // follows is exactly one for rows writing a named file while temporaries are named
            // before they are marked, since a single step falls between naming and marking.
            if (r.path) {
                EXPECT_TRUE(sawOld && sawNew) << what << ": killed before and after the change";
            }
            // A writer's own folder is marked before anything is written into it.
            EXPECT_EQ(leftUnmarked, unnamed || !r.path ? 0 : 1) << what;
        }
    }
}

} // namespace
