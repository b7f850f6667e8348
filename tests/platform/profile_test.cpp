/*
 * Checks the INI profile functions against the behaviour of their Windows counterparts, on files
 * inside a TempMachine. Each test starts from kFixture written to kIni. read wraps
 * getPrivateProfileString, so tests compare the whole buffer, terminating NUL included, and the
 * returned count, which excludes it. Reads match section and key names ignoring case and take only
 * the first of repeated names. Writes rewrite the file with CRLF line ends, Windows-1252 on disk
 * and UTF-8 in memory, and leave it as it was when they fail. The free-space limit set through
 * setFreeSpace is shared state, and a test must lift it again.
 */
#include "platform/files.h"
#include "platform/profile.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

using platform::ProfileArg;
using namespace std::string_literals;

namespace {

// A one-character string holding NUL; the literal "\0" would give an empty std::string.
const std::string kNul(1, '\0');
// A Windows path, resolved through the machine's drive folders.
const std::string kIni = "C:\\Data\\Test.ini";

// Comments, an entry before any section, blanks, quotes, a repeated key and a repeated section.
const std::string kFixture = "; leading comment\n"
                             "orphan=before any section\n"
                             "[Main]\n"
                             "  Name =  Alpha  \n"
                             "Quoted=\"  spaced  \"\n"
                             "Single='x'\n"
                             "Mixed=\"x'\n"
                             "Lone=\"\n"
                             "Empty=\n"
                             ";Hidden=1\n"
                             "dup=first\n"
                             "DUP=second\n"
                             "NoEquals\n"
                             "\n"
                             "[ Other ]\n"
                             "Key=other\n"
                             "[main]\n"
                             "Late=never read\n";

class ProfileTest : public ::testing::Test {
protected:
    // The file is rewritten before each test, so a test that writes leaves nothing behind for the
    // next.
    void SetUp() override { machine_.write(kIni, kFixture); }

    // Passes the buffer by reference and returns it whole, so the terminating NUL and any NULs
    // between listed names stay in the result. size defaults to 255 characters.
    std::string read(const ProfileArg &section, const ProfileArg &key, const ProfileArg &def,
                     uint32_t size = 255, uint32_t *count = nullptr) {
        std::string buffer;
        uint32_t n = platform::getPrivateProfileString(section, key, def, buffer, size, kIni);
        if (count)
            *count = n;
        return buffer;
    }

    support::TempMachine machine_;
};

// "Empty" gives "" rather than the default, and the first "dup" wins over "DUP". The second
// "[main]" is never searched, so "Late" gives the default. A missing key's default loses its
// trailing blanks but keeps the leading one: " def  " gives " def". The count must equal the
// expected length, for example 5 for "Alpha".
TEST_F(ProfileTest, ReadsValuesLikeWindows) {
    struct Case {
        const char *name;
        ProfileArg section, key, def;
        std::string expected; // without the terminating NUL
    } cases[] = {
        {"names without regard to case, value trimmed", "MAIN", "name", "d", "Alpha"},
        {"quotes removed, blanks inside kept", "Main", "Quoted", "d", "  spaced  "},
        {"single quotes removed", "Main", "Single", "d", "x"},
        {"unequal quotes kept", "Main", "Mixed", "d", "\"x'"},
        {"a lone quote kept", "Main", "Lone", "d", "\""},
        {"empty value beats the default", "Main", "Empty", "d", ""},
        {"first of a repeated key", "Main", "Dup", "d", "first"},
        {"only the first of a repeated section", "Main", "Late", "d", "d"},
        {"section name trimmed", "other", "key", "d", "other"},
        {"comment is no entry", "Main", ";Hidden", "d", "d"},
        {"line without '=' is no entry", "Main", "NoEquals", "d", "d"},
        {"entry before any section is unreachable", "", "orphan", "d", "d"},
        {"missing key: default without trailing blanks", "Main", "Nope", " def  ", " def"},
        {"missing section", "Nope", "Name", "d", "d"},
        {"absent default is empty", "Main", "Nope", std::nullopt, ""},
    };
    for (const auto &c : cases) {
        uint32_t n = 0;
        EXPECT_EQ(read(c.section, c.key, c.def, 255, &n), c.expected + kNul) << c.name;
        EXPECT_EQ(n, c.expected.size()) << c.name;
    }
}

TEST_F(ProfileTest, ListsSectionsKeysAndSectionLines) {
    uint32_t n = 0;
    // A null section lists section names, each ended by NUL, plus one more NUL.
    // "Main\0Other\0main\0" is 16 characters, which is the count. Both repeated sections appear,
    // and "[ Other ]" appears trimmed.
    EXPECT_EQ(read(std::nullopt, "ignored", "d", 255, &n), "Main\0Other\0main\0\0"s);
    EXPECT_EQ(n, 16u);
    // A null key lists the section's keys: again both "dup" and "DUP", without the comment and the
    // line lacking '='.
    EXPECT_EQ(read("MAIN", std::nullopt, "d", 255, &n),
              "Name\0Quoted\0Single\0Mixed\0Lone\0Empty\0dup\0DUP\0\0"s);
    // An unknown section gives an empty list: a single NUL and a count of 0.
    EXPECT_EQ(read("Nope", std::nullopt, "d", 255, &n), kNul);
    EXPECT_EQ(n, 0u);

    std::string buffer;
    // A section read returns its lines as stored but trimmed around '=', each ended by NUL, plus a
    // final NUL. "Key=other" is 9 characters, so the count is 10. Quotes stay, a line without '='
    // is kept, and comments are left out.
    n = platform::getPrivateProfileSection("other", buffer, 4096, kIni);
    EXPECT_EQ(buffer, "Key=other\0\0"s);
    EXPECT_EQ(n, 10u);
    n = platform::getPrivateProfileSection("Main", buffer, 4096, kIni);
    EXPECT_EQ(buffer.substr(0, 30), "Name=Alpha\0Quoted=\"  spaced  \"\0"s.substr(0, 30));
    EXPECT_NE(buffer.find("NoEquals\0\0"s), std::string::npos);
    EXPECT_EQ(buffer.find("Hidden"), std::string::npos);
}

TEST_F(ProfileTest, CutsTextsThatDoNotFitTheBuffer) {
    machine_.write(kIni, "[S]\r\nLong=" + std::string(300, 'a') + "\r\n[T]\r\n[U]\r\n");
    uint32_t n = 0;
    // With size 255, a 300-character value is cut to 254 so the NUL fits.
    EXPECT_EQ(read("S", "Long", "d", 255, &n), std::string(254, 'a') + kNul);
    EXPECT_EQ(n, 254u);
    // The default is cut the same way: size 4 leaves "abc" and a count of 3.
    EXPECT_EQ(read("S", "Missing", "abcdef", 4, &n), "abc" + kNul);
    EXPECT_EQ(n, 3u);
    // A list that does not fit is cut and ended by two NULs.
    EXPECT_EQ(read(std::nullopt, std::nullopt, std::nullopt, 5, &n), "S\0T\0\0"s);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(read(std::nullopt, std::nullopt, std::nullopt, 4, &n), "S\0\0\0"s);
    EXPECT_EQ(n, 2u);
    std::string buffer;
    EXPECT_EQ(platform::getPrivateProfileSection("S", buffer, 8, kIni), 6u);
    EXPECT_EQ(buffer, "Long=a\0\0"s);
}

// Numbers are read from the leading digits of the trimmed value, with an optional sign. " +7 " is
// 7, "12abc" is 12, "abc" is 0, and "0x1F" is 0. An empty value gives the default like a missing
// key, unlike a string read. 70000 is kept whole, while 4294967296 comes back as 0. A missing file
// also gives the default.
TEST_F(ProfileTest, ReadsNumbersLikeWindows) {
    machine_.write(kIni, "[N]\nA=12\nB=-5\nC= +7 \nD=12abc\nE=abc\nF=\nG=70000\nH=4294967296\n"
                         "I=0x1F\n");
    struct Case {
        const char *key;
        int32_t expected;
    } cases[] = {{"A", 12}, {"B", -5},    {"C", 7}, {"D", 12}, {"E", 0},
                 {"F", 99}, {"G", 70000}, {"H", 0}, {"I", 0},  {"Missing", 99}};
    for (const auto &c : cases)
        EXPECT_EQ(platform::getPrivateProfileInt("n", c.key, 99, kIni), c.expected) << c.key;
    EXPECT_EQ(platform::getPrivateProfileInt("N", "A", 99, "C:\\Data\\None.ini"), 99);
}

// "a" finds "[A]", and "X" replaces "x=1" in place, keeping the stored spelling "x". The new "z"
// goes after the section's last entry, before its comment and blank line. The unknown section "C"
// is appended at the end. A null value deletes that key, and deleting a key that does not exist
// still succeeds. Every line of the rewritten file, untouched ones included, ends with CRLF.
TEST_F(ProfileTest, WritesChangeOnlyTheirLinesAndUseCrLf) {
    machine_.write(kIni, "; settings\n[A]\nx=1\n; trailing note\n\n[B]\ny=2\n");
    EXPECT_TRUE(platform::writePrivateProfileString("a", "X", "10", kIni));
    EXPECT_TRUE(platform::writePrivateProfileString("A", "z", "3", kIni));
    EXPECT_TRUE(platform::writePrivateProfileString("C", "k", "v", kIni));
    EXPECT_TRUE(platform::writePrivateProfileString("b", "Y", std::nullopt, kIni));
    EXPECT_TRUE(platform::writePrivateProfileString("A", "gone", std::nullopt, kIni));
    EXPECT_EQ(machine_.read(kIni), "; settings\r\n[A]\r\nx=10\r\nz=3\r\n; trailing note\r\n\r\n"
                                   "[B]\r\n[C]\r\nk=v\r\n");
    // No key removes the section with its lines.
    EXPECT_TRUE(platform::writePrivateProfileString("b", std::nullopt, "ignored", kIni));
    // Removing a section that does not exist still reports success.
    EXPECT_TRUE(platform::writePrivateProfileString("Missing", std::nullopt, std::nullopt, kIni));
    EXPECT_EQ(machine_.read(kIni),
              "; settings\r\n[A]\r\nx=10\r\nz=3\r\n; trailing note\r\n\r\n[C]\r\nk=v\r\n");
    // A flush writes nothing and, as on Windows, reports false; no section is no write at all.
    EXPECT_FALSE(
        platform::writePrivateProfileString(std::nullopt, std::nullopt, std::nullopt, kIni));
    EXPECT_FALSE(platform::writePrivateProfileString(std::nullopt, "k", "v", kIni));
    // Neither refused call changed the file.
    EXPECT_EQ(machine_.read(kIni),
              "; settings\r\n[A]\r\nx=10\r\nz=3\r\n; trailing note\r\n\r\n[C]\r\nk=v\r\n");
}

TEST_F(ProfileTest, WriteCreatesFileButNotFolder) {
    const std::string fresh = "C:\\Data\\Fresh.ini";
    // A missing file is created, but a missing folder is not, and both write calls below fail
    // without creating it.
    EXPECT_TRUE(platform::writePrivateProfileString("S", "k", "v", fresh));
    EXPECT_EQ(machine_.read(fresh), "[S]\r\nk=v\r\n");

    const std::string inMissingFolder = "C:\\NoSuchFolder\\New.ini";
    EXPECT_FALSE(platform::writePrivateProfileString("S", "k", "v", inMissingFolder));
    EXPECT_FALSE(platform::writePrivateProfileSection("S", "k=v\0"s, inMissingFolder));
    EXPECT_FALSE(std::filesystem::exists(machine_.real("C:\\NoSuchFolder")));

    // A read-only file is left alone.
    ASSERT_TRUE(platform::setFileAttributes(fresh, platform::kAttrReadOnly));
    EXPECT_FALSE(platform::writePrivateProfileString("S", "k", "changed", fresh));
    EXPECT_EQ(machine_.read(fresh), "[S]\r\nk=v\r\n");
}

// A section write replaces every line of the section, comment included, with the given
// NUL-separated entries written as they are, so "q = 2" keeps its blanks. The blank line before
// "[B]" survives.
TEST_F(ProfileTest, SectionWriteReplacesEveryLineOfTheSection) {
    machine_.write(kIni, "[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    EXPECT_TRUE(platform::writePrivateProfileSection("a", "p=1\0q = 2\0\0"s, kIni));
    EXPECT_EQ(machine_.read(kIni), "[A]\r\np=1\r\nq = 2\r\n\r\n[B]\r\nz=3\r\n");
    // An empty list empties the section but keeps its header.
    EXPECT_TRUE(platform::writePrivateProfileSection("B", "\0"s, kIni));
    EXPECT_EQ(machine_.read(kIni), "[A]\r\np=1\r\nq = 2\r\n\r\n[B]\r\n");
    // Writing to "New" twice, first empty and then with an entry, leaves a single header.
    EXPECT_TRUE(platform::writePrivateProfileSection("New", "", kIni));
    EXPECT_TRUE(platform::writePrivateProfileSection("New", "n=1\0\0"s, kIni));
    EXPECT_EQ(machine_.read(kIni), "[A]\r\np=1\r\nq = 2\r\n\r\n[B]\r\n[New]\r\nn=1\r\n");
}

// Names are matched ignoring case across accented capitals: "DONNÉES" finds the section written as
// "Données", and "GRÖßE" finds the key "Größe".
TEST_F(ProfileTest, Windows1252OnDiskUtf8Inside) {
    // "Größe" and "Données" with accented capitals matched without regard to case.
    EXPECT_TRUE(platform::writePrivateProfileString("Donn\xC3\xA9"
                                                    "es",
                                                    "Gr\xC3\xB6\xC3\x9F"
                                                    "e",
                                                    "\xE2\x82\xAC 5", kIni + "2"));
    EXPECT_EQ(machine_.read(kIni + "2"), "[Donn\xE9"
                                         "es]\r\nGr\xF6\xDF"
                                         "e=\x80 5\r\n");
    std::string buffer;
    uint32_t n = platform::getPrivateProfileString("DONN\xC3\x89"
                                                   "ES",
                                                   "GR\xC3\x96\xC3\x9F"
                                                   "E",
                                                   "d", buffer, 255, kIni + "2");
    EXPECT_EQ(n, 3u); // characters, not bytes
    EXPECT_EQ(buffer, "\xE2\x82\xAC 5" + kNul);
}

TEST_F(ProfileTest, WinIniLivesInTheWindowsFolder) {
    // The plain profile calls use win.ini in the Windows folder of drive C.
    EXPECT_TRUE(platform::writeProfileString("Desktop", "Wallpaper", "none"));
    EXPECT_EQ(machine_.read("C:\\Windows\\win.ini"), "[Desktop]\r\nWallpaper=none\r\n");
    std::string buffer;
    EXPECT_EQ(platform::getProfileString("desktop", "wallpaper", "d", buffer, 255), 4u);
    EXPECT_EQ(buffer, "none" + kNul);
    EXPECT_TRUE(platform::writeProfileSection("Desktop", "Tile=1\0\0"s));
    EXPECT_EQ(platform::getProfileInt("Desktop", "Tile", 0), 1);
    // The section write replaced "Wallpaper=none" with "Tile=1", so the section is "Tile=1" plus
    // NUL, a count of 7.
    EXPECT_EQ(platform::getProfileSection("Desktop", buffer, 100), 7u);
    // A file name without a folder is found there too.
    EXPECT_EQ(platform::getPrivateProfileInt("Desktop", "Tile", 0, "WIN.INI"), 1);
}

} // namespace

namespace {

// With the free space set to 20, both writes fail, the first reporting DiskFull, and the file
// stays byte for byte unchanged. Once the limit is lifted with nullopt, the old value reads back.
TEST_F(ProfileTest, AWriteOnAFullDiskFailsAndKeepsTheFile) {
    const std::string before = machine_.read(kIni);
    platform::setFreeSpace(20);
    EXPECT_FALSE(platform::writePrivateProfileString("Main", "Name", "Beta", kIni));
    EXPECT_EQ(platform::lastFileError(), platform::FileError::DiskFull);
    EXPECT_FALSE(platform::writePrivateProfileSection("Other", "Key=x\0\0"s, kIni));
    EXPECT_EQ(machine_.read(kIni), before);
    platform::setFreeSpace(std::nullopt);
    EXPECT_EQ(read("Main", "Name", "d"), "Alpha" + kNul);
}

// The five bytes Windows-1252 leaves unassigned come back as they were when a value is read and
// written back.
TEST_F(ProfileTest, EveryByteSurvivesAReadAndAWriteBack) {
    // When read into UTF-8, each of these bytes becomes a two-byte control character. Written back
    // under a new key, each becomes its original single byte again, so "w" holds the same bytes as
    // "v".
    const std::string odd = "\x81\x8D\x8F\x90\x9D";
    machine_.write(kIni, "[A]\r\nv=a" + odd + "z\r\n");
    std::string value = read("A", "v", "");
    value.pop_back(); // the terminating NUL
    EXPECT_EQ(value, "a\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9Dz");
    EXPECT_TRUE(platform::writePrivateProfileString("A", "w", value, kIni));
    EXPECT_EQ(machine_.read(kIni), "[A]\r\nv=a" + odd + "z\r\nw=a" + odd + "z\r\n");
}

} // namespace
