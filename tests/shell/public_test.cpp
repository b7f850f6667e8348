/*
 * Checks the shell's shared helpers: visible-file and folder tests on a temporary machine, path
 * and list splitting, decimal parsing under the user's number format, min, max and tolerance
 * comparisons, angle conversion, rounding, and a key test on collections. Most tests are tables of
 * cases run in a loop, with SCOPED_TRACE or the case name marking the failing row. errorOf turns a
 * raised HostError into its number so expected failures compare as plain numbers. Fixtures that
 * own a TempMachine give each test its own drives, file attributes and number format.
 */
#include "shell/public.h"

#include "korven/host_error.h"
#include "korven/ref.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace fs = std::filesystem;
using namespace olvek;

namespace {

// Returns the number of the HostError the call raises, or 0 when it returns normally; any other
// exception passes through to the test.
int32_t errorOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const korven::HostError &e) {
        return e.number();
    }
    return 0;
}

// -- files --

// C:\Windows\ holds win.ini and the empty folder System; C:\Data\ holds a read-only, an archived,
// a hidden and a system file.
class PublicFilesTest : public ::testing::Test {
protected:
    // part.krv gets no attribute call, so it is the one visible match for *.krv, and win.ini is
    // the one visible entry in C:\Windows\.
    void SetUp() override {
        machine_.write("C:\\Windows\\win.ini", "[x]");
        fs::create_directories(machine_.real("C:\\Windows") / "System");
        for (auto name : {"ro.txt", "part.krv", "h.sys", "s.sys"})
            machine_.write(std::string("C:\\Data\\") + name, "x");
        platform::setFileAttributes("C:\\Data\\ro.txt", platform::kAttrReadOnly);
        platform::setFileAttributes("C:\\Data\\h.sys", platform::kAttrHidden);
        platform::setFileAttributes("C:\\Data\\s.sys", platform::kAttrSystem);
    }
    support::TempMachine machine_;
};

// Only a visible file counts: folders, hidden files and system files do not. Names match without
// regard to case, and a wildcard pattern is true when any visible file matches it.
TEST_F(PublicFilesTest, FileExistsCountsOnlyVisibleFiles) {
    struct Case {
        const char *path;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"", false},
        {"C:\\Windows\\win.ini", true},
        {"c:\\WINDOWS\\WIN.INI", true},
        {"C:\\Windows\\System", false}, // a folder
        {"C:\\Data\\ro.txt", true},     // read-only counts
        {"C:\\Data\\*.krv", true},
        {"C:\\Data\\*.sys", false}, // only hidden and system files match
        {"C:\\Data\\h.sys", false},
        {"C:\\Data\\missing.txt", false},
        {"C:\\Missing\\x.txt", false},
        {"C:\\Windows\\", true}, // lists the folder's contents
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileExists(c.path), c.expected);
    }
}

// A folder is found only when its trailing backslash is given. Without one, or when the name is a
// file, the result is false, while an empty folder still counts.
TEST_F(PublicFilesTest, FolderExistsNeedsTheTrailingBackslash) {
    struct Case {
        const char *path;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"C:\\Windows", false},
        {"C:\\Windows\\", true},
        {"c:\\windows\\SYSTEM\\", true}, // empty, but a folder
        {"C:\\Missing\\", false},
        {"C:\\Windows\\win.ini\\", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderExists(c.path), c.expected);
    }
}

// A drive root counts as an existing folder only once it holds a visible entry. The empty root and
// a root holding only a hidden file are both false; a subfolder makes it true.
TEST_F(PublicFilesTest, EmptyDriveRootDoesNotExistUntilItHoldsSomethingVisible) {
    fs::create_directories(machine_.root() / "D");
    platform::mapDrive('D', machine_.root() / "D");
    EXPECT_FALSE(FolderExists("D:\\"));
    machine_.write("D:\\hidden.txt", "x");
    platform::setFileAttributes("D:\\hidden.txt", platform::kAttrHidden);
    EXPECT_FALSE(FolderExists("D:\\"));
    fs::create_directories(machine_.root() / "D" / "Sub");
    EXPECT_TRUE(FolderExists("D:\\"));
}

// These paths raise instead of returning false: an unmapped drive gives 68, and a wildcard in a
// folder name or a forbidden character gives 52.
TEST_F(PublicFilesTest, RejectedPathsRaiseTheFileSystemError) {
    struct Case {
        const char *name;
        std::function<void()> call;
        int32_t error;
    };
    const std::vector<Case> cases = {
        {"file on unmapped drive", [] { FileExists("Q:\\x.txt"); }, 68},
        {"folder on unmapped drive", [] { FolderExists("Q:\\"); }, 68},
        {"wildcard in a folder name", [] { FileExists("C:\\Da*a\\x.txt"); }, 52},
        {"forbidden character", [] { FolderExists("C:\\a<b\\"); }, 52},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(c.call), c.error);
    }
}

// -- text --

TEST(PublicText, PathPieces) {
    // AddBackslash appends one unless the text already ends with it, so empty text becomes a lone
    // backslash. FileNameOfPath keeps what follows the last backslash. StripExtension cuts at the
    // last point anywhere in the path, folder names included, so ".ini" becomes empty.
    struct Case {
        std::string input, addBackslash, fileName, stripped;
    };
    const std::vector<Case> cases = {
        {"C:\\tmp", "C:\\tmp\\", "tmp", "C:\\tmp"},
        {"C:\\tmp\\", "C:\\tmp\\", "", "C:\\tmp\\"},
        {"", "\\", "", ""},
        {"C:\\dir\\file.txt", "C:\\dir\\file.txt\\", "file.txt", "C:\\dir\\file"},
        {"file.txt", "file.txt\\", "file.txt", "file"},
        {"part.old.krv", "part.old.krv\\", "part.old.krv", "part.old"},
        {".ini", ".ini\\", ".ini", ""},
        {"C:\\a.b\\file", "C:\\a.b\\file\\", "file", "C:\\a"}, // the folder's point counts
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(AddBackslash(c.input), c.addBackslash);
        EXPECT_EQ(FileNameOfPath(c.input), c.fileName);
        EXPECT_EQ(StripExtension(c.input), c.stripped);
    }
}

// Each call returns the trimmed field before the first separator and leaves the untrimmed rest in
// text. So "a , b,c" gives "a" with " b,c" left, then "b" with "c", and the last call empties
// text, which ends the loop.
TEST(PublicText, SplitFirstLoopsOverAList) {
    std::string text = "a , b,c";
    std::vector<std::pair<std::string, std::string>> steps;
    while (!text.empty()) {
        std::string field = SplitFirst(text, ",");
        steps.emplace_back(field, text);
    }
    EXPECT_EQ(steps, (std::vector<std::pair<std::string, std::string>>{
                         {"a", " b,c"}, {"b", "c"}, {"c", ""}}));
}

TEST(PublicText, SplitFirstEdges) {
    struct Case {
        const char *name, *text, *separator, *field, *rest;
    };
    // Without the separator, the whole text comes back untrimmed and text is emptied. An empty
    // separator returns nothing and leaves text unchanged, so a loop like the one above would
    // never end on it.
    const std::vector<Case> cases = {
        {"no separator: untrimmed", " x ", ",", " x ", ""},
        {"empty separator", "a,b", "", "", "a,b"},
        {"empty text", "", ",", "", ""},
        {"longer separator", " ab :: cd", "::", "ab", " cd"},
        {"case-sensitive", "aXbxc", "x", "aXb", "c"},
        {"separator first", "|rest", "|", "", "rest"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        EXPECT_EQ(SplitFirst(text, c.separator), c.field);
        EXPECT_EQ(text, c.rest);
    }
}

TEST(PublicText, CommaToDotChangesOnlyCommas) {
    EXPECT_EQ(CommaToDot("1,5;2,75 x,"), "1.5;2.75 x.");
}

class PublicParseTest : public ::testing::Test {
protected:
    support::TempMachine machine_;
};

// With only one kind of separator in the text, a comma or a point is read as the decimal point;
// with both, the user's decimal and thousands settings decide. Reading stops at the first
// character that cannot continue the number, and text with no leading number gives 0.
TEST_F(PublicParseTest, ParseDecimalTakesACommaOrAPoint) {
    struct Case {
        const char *decimal, *thousands, *text;
        double expected;
    };
    const std::vector<Case> cases = {
        {".", ",", "12,5", 12.5},
        {".", ",", "12.5", 12.5},
        {".", ",", "", 0},
        {".", ",", "12,5mm", 12.5},
        {".", ",", "abc", 0},
        {".", ",", "1,234.5", 1234.5}, // both: the user's format
        {",", ".", "1.234,5", 1234.5},
        {",", ".", "12.5", 12.5}, // one kind only: read with a point whatever the format
        {",", ".", "12,5", 12.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.decimal) + " [" + c.text + "]");
        platform::setNumberFormat(c.decimal, c.thousands);
        EXPECT_EQ(ParseDecimal(c.text), c.expected);
    }
}

// Any result that is not finite, infinities and NaN included, raises the overflow error rather
// than being returned.
TEST_F(PublicParseTest, ParseDecimalOverflowsOnANumberThatIsNotFinite) {
    for (const char *text : {"1e400", "-1e400", "1,5e400", "nan", "inf"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorOf([&] { ParseDecimal(text); }), korven::kErrOverflow);
    }
}

// Both separators in the order the current format does not expect raise a type mismatch. The first
// call fails under the machine's starting format just as the reverse order fails once comma is
// made the decimal.
TEST_F(PublicParseTest, ParseDecimalWithBothSeparatorsCanFail) {
    EXPECT_EQ(errorOf([] { ParseDecimal("1.234,5"); }), korven::kErrTypeMismatch);
    platform::setNumberFormat(",", ".");
    EXPECT_EQ(errorOf([] { ParseDecimal("1,234.5"); }), korven::kErrTypeMismatch);
}

// -- numbers and angles --

TEST(PublicNumbers, MinAndMaxTies) {
    EXPECT_EQ(MinLong(3, 3), 3);
    EXPECT_EQ(MaxLong(-7, -7), -7);
    EXPECT_EQ(MinLong(-2, 5), -2);
    EXPECT_EQ(MaxLong(-2, 5), 5);
    EXPECT_EQ(MinDouble(1, 2), 1);
    EXPECT_EQ(MaxDouble(1, 2), 2);
    // On a tie both return b: visible with the two zeros.
    EXPECT_FALSE(std::signbit(MinDouble(-0.0, 0.0)));
    EXPECT_TRUE(std::signbit(MinDouble(0.0, -0.0)));
    EXPECT_FALSE(std::signbit(MaxDouble(-0.0, 0.0)));
    EXPECT_TRUE(std::signbit(MaxDouble(0.0, -0.0)));
}

// NearlyEqual holds when the difference is strictly below 1e-5, and NearlyEqualStrict when it is
// strictly below 1e-12. So 0 against 0.00001, and 0 against 1e-12 for the strict form, fall just
// outside. A difference that overflows, such as 1e308 - (-1e308), raises instead of comparing.
TEST(PublicNumbers, NearlyEqualIsStrictlyBelowTheTolerance) {
    struct Case {
        double a, b;
        bool nearly, strict;
    };
    const std::vector<Case> cases = {
        {1, 1.00001, false, false},   {1, 1.000009, true, false}, {0, 0.00001, false, false},
        {0, -0.0000099, true, false}, {0, 1e-12, true, false},    {0, 9.9e-13, true, true},
        {5, 5, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        EXPECT_EQ(NearlyEqual(c.a, c.b), c.nearly);
        EXPECT_EQ(NearlyEqualStrict(c.a, c.b), c.strict);
    }
    EXPECT_EQ(errorOf([] { NearlyEqual(1e308, -1e308); }), korven::kErrOverflow);
}

// DegToRad uses pi as 3.14159265358979, which is more than 1e-15 away from M_PI, and DegToRadRef
// gives the same result. DegToRad(1e308) is expected to overflow, which follows when the product
// with pi is formed before the division by 180.
TEST(PublicNumbers, AnglesUseTheFifteenDecimalPi) {
    EXPECT_DOUBLE_EQ(DegToRad(180), 3.14159265358979);
    EXPECT_GT(std::fabs(DegToRad(180) - M_PI), 1e-15);
    EXPECT_EQ(DegToRadRef(33.3), DegToRad(33.3));
    EXPECT_DOUBLE_EQ(RadToDeg(3.14159265358979), 180);
    EXPECT_DOUBLE_EQ(RadToDeg(DegToRad(-45)), -45);
    EXPECT_EQ(errorOf([] { DegToRad(1e308); }), korven::kErrOverflow);
}

// AngleOf agrees with atan2 to within 1e-14 but keeps the result in [-pi, pi). The negative x axis
// gives -pi for both signs of zero y, where atan2(+0, -1) would give +pi. The origin raises
// overflow.
TEST(PublicNumbers, AngleOfByOctants) {
    struct Case {
        const char *name;
        double y, x, expected;
    };
    // Octant results only need to agree closely with the exact angle; the axes are exact.
    const std::vector<Case> cases = {
        {"+x axis", 0, 1, 0},
        {"+y axis", 1, 0, kHalfPi},
        {"-y axis", -1, 0, -kHalfPi},
        {"-x axis gives -pi", 0, -1, -kPi},
        {"-x axis, negative zero", -0.0, -1, -kPi},
        {"first diagonal", 1, 1, kPi / 4},
        {"steep first quadrant", 2, 1, std::atan2(2, 1)},
        {"second quadrant", 1, -1, 3 * kPi / 4},
        {"flat second quadrant", 1, -3, std::atan2(1, -3)},
        {"third quadrant", -1, -1, -3 * kPi / 4},
        {"steep third quadrant", -3, -1, std::atan2(-3, -1)},
        {"fourth quadrant", -1, 1, -kPi / 4},
        {"steep fourth quadrant", -3, 1, std::atan2(-3, 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        double angle = AngleOf(c.y, c.x);
        EXPECT_NEAR(angle, c.expected, 1e-14);
        EXPECT_GE(angle, -kPi);
        EXPECT_LT(angle, kPi);
    }
    // The axis results must equal the constants exactly, not just within the tolerance.
    EXPECT_EQ(AngleOf(0, -1), -kPi);
    EXPECT_EQ(AngleOf(1, 0), kHalfPi);
    EXPECT_EQ(errorOf([] { AngleOf(0, 0); }), korven::kErrOverflow);
}

// RoundText3 rounds its argument in place to three decimals, half to even, and returns it as text
// with the user's decimal separator. For example, 0.0625 becomes 0.062, and -0.0005 becomes 0,
// printed without a sign. Round4 rounds to four decimals the same way and only returns the number.
TEST_F(PublicParseTest, RoundingHalfToEven) {
    struct Case {
        double value;
        double rounded;
        const char *text;
    };
    const std::vector<Case> cases = {
        {0.0625, 0.062, "0.062"},    {1.23449, 1.234, "1.234"}, {2, 2, "2"},
        {12.3456, 12.346, "12.346"}, {-0.0005, 0, "0"},         {0.0635, 0.064, "0.064"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        double value = c.value;
        EXPECT_EQ(RoundText3(value), c.text);
        EXPECT_EQ(value, c.rounded);
    }
    platform::setNumberFormat(",", ".");
    double value = 12.3456;
    EXPECT_EQ(RoundText3(value), "12,346");

    EXPECT_EQ(Round4(0.03125), 0.0312);
    EXPECT_EQ(Round4(0.03135), 0.0314);
    EXPECT_EQ(Round4(1.00005), 1.0);
    EXPECT_EQ(Round4(-2.71828), -2.7183);
}

// -- collections --

// A keyed collection of the add-in's own kind: Item raises for an unknown key.
class KeyedItems {
public:
    void add(const std::string &key, int value) { items_[key] = value; }
    // An unknown key raises invalid-procedure-call, the failure CollectionHasKey has to turn into
    // false.
    int Item(const std::string &key) const {
        auto it = items_.find(key);
        if (it == items_.end())
            korven::raiseError(korven::kErrInvalidProcedureCall);
        return it->second;
    }

private:
    std::map<std::string, int> items_;
};

// One that fails the standard way.
struct MapItems {
    // Item here fails through std::map::at, which throws std::out_of_range rather than a
    // HostError.
    std::map<int, double> items{{1, 0.5}};
    double Item(int index) const { return items.at(index); }
};

// CollectionHasKey is true only when Item returns for the key. It takes the collection itself or a
// shared_ptr, a null pointer gives false, and keys compare as the collection compares them, so
// "wcs1" misses "WCS1".
TEST(PublicCollections, CollectionHasKeyByItem) {
    KeyedItems keyed;
    keyed.add("WCS1", 1);
    EXPECT_TRUE(CollectionHasKey(keyed, std::string("WCS1")));
    EXPECT_FALSE(CollectionHasKey(keyed, std::string("wcs1")));

    auto shared = std::make_shared<KeyedItems>(keyed);
    EXPECT_TRUE(CollectionHasKey(shared, std::string("WCS1")));
    EXPECT_FALSE(CollectionHasKey(shared, std::string("WCS2")));
    std::shared_ptr<KeyedItems> none;
    EXPECT_FALSE(CollectionHasKey(none, std::string("WCS1")));

    MapItems map;
    EXPECT_TRUE(CollectionHasKey(map, 1));
    EXPECT_FALSE(CollectionHasKey(map, 2));
}

} // namespace
