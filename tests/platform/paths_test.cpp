/*
 * Checks how Windows-style paths map onto host folders below a per-test data folder, and the
 * Windows-1252 conversions used with them. The fixture gives each test a fresh data folder holding
 * drive C with one folder chain and a file whose stored names mix upper and lower case. Lookups
 * that ignore case can then be checked against those spellings. hostPath goes from a Windows path
 * to a host path, while windowsPathOf and exactPath go back to the Windows form or the stored
 * spelling.
 */
#include "platform/codepage.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
protected:
    // Paths are reset first so that a current folder set by an earlier test is gone. The folder
    // name joins the random seed and the test name so tests never share one, and remove_all clears
    // anything a crashed run left. Drive C lives in a folder named "C" below the data folder.
    void SetUp() override {
        platform::resetPaths();
        root_ =
            fs::temp_directory_path() /
            ("olvek_paths_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        platform::setDataFolder(root_);
        fs::create_directories(root_ / "C" / "Korven" / "USER");
        std::ofstream(root_ / "C" / "Korven" / "USER" / "WCS.ini") << "[x]\n";
    }
    // Resetting after the removal keeps later tests from resolving into the deleted folder.
    void TearDown() override {
        fs::remove_all(root_);
        platform::resetPaths();
    }
    fs::path root_;
};

TEST_F(PathsTest, ComponentsResolveWithoutRegardToCase) {
    // Each existing component is matched ignoring case and replaced by its stored spelling.
    auto p = platform::hostPath("c:\\KORVEN\\user\\wcs.INI");
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, root_ / "C" / "Korven" / "USER" / "WCS.ini");
    // A missing tail is kept as written.
    EXPECT_EQ(*platform::hostPath("C:\\korven\\New\\File.txt"),
              root_ / "C" / "Korven" / "New" / "File.txt");
    // A drive without a folder and an empty path do not resolve.
    EXPECT_FALSE(platform::hostPath("Q:\\x"));
    EXPECT_FALSE(platform::hostPath(""));
}

TEST_F(PathsTest, ExactPathGivesStoredSpelling) {
    // Existing components take their stored spelling and a trailing backslash is kept. "missing"
    // does not exist, so it and the name after it keep the case given.
    EXPECT_EQ(platform::exactPath("c:\\korven\\user\\wcs.ini"), "C:\\Korven\\USER\\WCS.ini");
    EXPECT_EQ(platform::exactPath("c:\\korven\\user\\"), "C:\\Korven\\USER\\");
    EXPECT_EQ(platform::exactPath("c:\\korven\\missing\\a.txt"), "C:\\Korven\\missing\\a.txt");
}

TEST_F(PathsTest, RelativePathsUseCurrentFolderAndDotsResolve) {
    platform::setCurrentFolder("C:\\Korven\\USER");
    EXPECT_EQ(*platform::hostPath("wcs.ini"), root_ / "C" / "Korven" / "USER" / "WCS.ini");
    EXPECT_EQ(*platform::hostPath("C:\\Korven\\USER\\..\\USER\\.\\WCS.ini"),
              root_ / "C" / "Korven" / "USER" / "WCS.ini");
    EXPECT_EQ(platform::windowsPathOf(root_ / "C" / "Korven" / "USER" / "WCS.ini"),
              "C:\\Korven\\USER\\WCS.ini");
    // A name that starts with a colon is a name like any other, relative or not.
    platform::setCurrentFolder("C:\\");
    // For "::" and "C:\\::" the name sits directly in drive C; for ":x\\y" the file y is inside a
    // folder ":x", which the expected parent name checks. Turning the result back into a Windows
    // path and resolving it again must give the same host path.
    for (const char *path : {"::", "C:\\::", ":x\\y", "C:\\:x\\y"}) {
        const auto real = platform::hostPath(path);
        ASSERT_TRUE(real) << path;
        EXPECT_EQ(real->parent_path().filename(), std::string(path).ends_with("y") ? ":x" : "C")
            << path;
        EXPECT_EQ(*platform::hostPath(platform::windowsPathOf(*real)), *real) << path;
    }
}

// The accented letters and the euro sign each map to a single byte, and a character outside the
// code page becomes "?". The round trip of the unassigned bytes shows that no byte is lost in
// either direction.
TEST(Codepage, RoundTripsWindows1252AndReplacesTheRest) {
    const std::string text = "Gr\xC3\xB6\xC3\x9F"
                             "e \xE2\x82\xAC \xC3\xA9"; // Größe € é
    std::string ansi = platform::utf8ToAnsi(text);
    EXPECT_EQ(ansi, "Gr\xF6\xDF"
                    "e \x80 \xE9");
    EXPECT_EQ(platform::ansiToUtf8(ansi), text);
    EXPECT_EQ(platform::utf8ToAnsi("\xE4\xB8\xAD"), "?"); // a CJK character
    // The bytes without a character of their own stand for U+0081 ... U+009D, both ways.
    const std::string unassigned = "\x81\x8D\x8F\x90\x9D";
    EXPECT_EQ(platform::ansiToUtf8(unassigned), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
    EXPECT_EQ(platform::utf8ToAnsi(platform::ansiToUtf8(unassigned)), unassigned);
}

} // namespace
