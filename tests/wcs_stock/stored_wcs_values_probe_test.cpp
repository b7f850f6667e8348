// Stored work coordinate settings, as a hand-edited settings file may hold them: each key is read
// by the rule its box keeps, a value no box would take is named by its key and stands at its
// default, and a value taken is the number read, however it was typed.
#include "korven/host_error.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "tests/support/temp_machine.h"
#include "wcs_stock/wcs_shared.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The settings file path the tests write to on the temporary machine; store writes here before
// each read.
const std::string kSettingsFile = "C:\\Olvek Tools\\Olvektools.ini";

// A host with no document or services: only Path and Version answer with values, and everything
// else returns null or does nothing.
class StoredValuesApp : public korven::IApplication {
public:
    std::string Path() override { return "C:\\Korven\\"; }
    int32_t Version() override { return 1620; }
    korven::Ref<korven::IDocument> ActiveDocument() override { return nullptr; }
    korven::Ref<korven::IAddInServices> AddInServices() override { return nullptr; }
    korven::Ref<korven::ICommandBars> CommandBars() override { return nullptr; }
    korven::Ref<korven::IConfiguration> Configuration() override { return nullptr; }
    korven::Ref<korven::IMenus> Menus() override { return nullptr; }
    korven::Ref<korven::IOutputWindow> OutputWindow() override { return nullptr; }
    bool ScreenUpdating() override { return true; }
    void setScreenUpdating(bool) override {}
    void RunCommand(int32_t) override {}
    uint64_t advise(korven::IApplicationEvents *) override { return 1; }
    void unadvise(uint64_t) override {}
};

class StoredWcsValues : public ::testing::Test {
protected:
    void SetUp() override {
        olvek::ResetAllGlobals();
        // Globals are reset before this host is set, so nothing from a previous test is read.
        olvek::gHostApp = std::make_shared<StoredValuesApp>();
    }
    void TearDown() override { olvek::ResetAllGlobals(); }

    void store(const std::string &lines) {
        // Every file holds only the [WCS_SETTINGS] section, followed by the given lines with CRLF
        // endings.
        machine_.write(kSettingsFile, "[WCS_SETTINGS]\r\n" + lines);
        // Releases the loaded settings files, so the next read takes the file just written.
        olvek::ReleaseIniFiles();
    }

    support::TempMachine machine_;
};

enum class Key { Clearance, RotateType, Standard, Additional };

const char *KeyName(Key key) {
    switch (key) {
    case Key::Clearance:
        return "RotaryClearance";
    case Key::RotateType:
        return "RotateType";
    case Key::Standard:
        return "NumberStandard";
    case Key::Additional:
        return "NumberAdditional";
    }
    return "";
}

double ValueOf(const olvek::WcsSettingValues &v, Key key) {
    switch (key) {
    case Key::Clearance:
        return v.clearance;
    case Key::RotateType:
        return v.rotateType;
    case Key::Standard:
        return v.standard;
    case Key::Additional:
        return v.additional;
    }
    // NaN never equals anything, so an unknown key fails the comparison rather than matching.
    return NAN;
}

// The value each key stands at when nothing readable is stored (the clearance's default is the
// caller's; the run passes "401").
double DefaultOf(Key key) {
    switch (key) {
    case Key::Clearance:
        // Equal to the "401" passed to ReadPlainWcsValues below, not a default of the reader
        // itself.
        return 401;
    case Key::RotateType:
        return 1;
    case Key::Standard:
        return 54;
    case Key::Additional:
        return 1;
    }
    return NAN;
}

struct StoredCase {
    Key key;
    std::string text;
    bool told;    // named as unreadable
    double value; // what the key gives (its default where told)
};

// Plain keys: every awkward spelling in every key.
TEST_F(StoredWcsValues, PlainKeysAreReadByTheirBoxesRuleAndTheRefusedAreNamed) {
    // As the cases show: the clearance takes finite numbers of moderate size, accepting spaces, a
    // sign, leading zeros and underflow to 0, and refuses text, overflow, 2000000 and an empty
    // value. The rotate type takes only the whole numbers 0 to 2. The standard number takes whole
    // values in -32768..32767, 55.0 included; 7.6 and 32768 are refused, and an empty value gives
    // 54 without being named.
    const std::vector<StoredCase> cases = {
        {Key::Clearance, " 50 ", false, 50},    {Key::Clearance, "-0", false, 0},
        {Key::Clearance, "+3", false, 3},       {Key::Clearance, "010", false, 10},
        {Key::Clearance, "7.6", false, 7.6},    {Key::Clearance, "1e-400", false, 0},
        {Key::Clearance, "abc", true, 401},     {Key::Clearance, "1e400", true, 401},
        {Key::Clearance, "-1e400", true, 401},  {Key::Clearance, "2000000", true, 401},
        {Key::Clearance, "", true, 401},        {Key::RotateType, "2", false, 2},
        {Key::RotateType, " 0 ", false, 0},     {Key::RotateType, "-0", false, 0},
        {Key::RotateType, "3", true, 1},        {Key::RotateType, "-1", true, 1},
        {Key::RotateType, "1.5", true, 1},      {Key::RotateType, "abc", true, 1},
        {Key::Standard, " 50 ", false, 50},     {Key::Standard, "+3", false, 3},
        {Key::Standard, "010", false, 10},      {Key::Standard, "-0", false, 0},
        {Key::Standard, "55.0", false, 55},     {Key::Standard, "-32768", false, -32768},
        {Key::Standard, "32767", false, 32767}, {Key::Standard, "32768", true, 54},
        {Key::Standard, "7.6", true, 54},       {Key::Standard, "abc", true, 54},
        {Key::Standard, "1e400", true, 54},     {Key::Standard, "", false, 54},
        {Key::Additional, "7.6", true, 1},      {Key::Additional, "abc", true, 1},
        {Key::Additional, "-32769", true, 1},   {Key::Additional, " 2 ", false, 2},
    };
    // Each case writes a file with that single key, so all other keys must stand at their
    // defaults.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(KeyName(c.key)) + "=\"" + c.text + "\"");
        store(std::string(KeyName(c.key)) + "=" + c.text + "\r\n");
        const auto v = olvek::ReadPlainWcsValues("401");
        EXPECT_EQ(ValueOf(v, c.key), c.value);
        // unreadable is searched for the key's name, which must appear exactly when the case says
        // the value is refused.
        EXPECT_EQ(v.unreadable.find(KeyName(c.key)) != std::string::npos, c.told) << v.unreadable;
        // The other keys are untouched by it.
        for (Key other : {Key::Clearance, Key::RotateType, Key::Standard, Key::Additional})
            if (other != c.key) {
                EXPECT_EQ(ValueOf(v, other), DefaultOf(other)) << KeyName(other);
            }
        // No case may leave the clearance infinite or NaN, not even 1e400 or -1e400.
        EXPECT_TRUE(std::isfinite(v.clearance));
        // Reading twice gives the same.
        const auto again = olvek::ReadPlainWcsValues("401");
        EXPECT_EQ(ValueOf(again, c.key), c.value);
        EXPECT_EQ(again.unreadable, v.unreadable);
    }
}

// Several refused keys are all named, each once.
TEST_F(StoredWcsValues, EveryRefusedPlainKeyIsNamed) {
    // All four keys are refused in one file.
    store(
        "RotaryClearance=1e400\r\nRotateType=9\r\nNumberStandard=abc\r\nNumberAdditional=7.6\r\n");
    const auto v = olvek::ReadPlainWcsValues("401");
    for (Key key : {Key::Clearance, Key::RotateType, Key::Standard, Key::Additional}) {
        SCOPED_TRACE(KeyName(key));
        const auto at = v.unreadable.find(KeyName(key));
        ASSERT_NE(at, std::string::npos) << v.unreadable;
        // "NumberStandard" is not a part of another key's name, so each stands once.
        EXPECT_EQ(v.unreadable.find(std::string(KeyName(key)) + "=", at + 1), std::string::npos);
        EXPECT_EQ(ValueOf(v, key), DefaultOf(key));
    }
}

// A machine's own keys: 9999 leaves the plain value, anything else is read by the same rule as the
// plain key and, where refused, named with the machine's prefix.
TEST_F(StoredWcsValues, MachineKeysAreReadByTheSameRule) {
    // rotateTypeSet is the flag ReadMachineWcsValues is expected to report for the case.
    struct MachineCase {
        Key key;
        std::string text;
        bool told;
        double value;
        bool rotateTypeSet;
    };
    // Against the plain values 20, 0, 56 and 2: 9999, with or without spaces, keeps the plain
    // value, and other readable text replaces it. A refused text is named and leaves the plain
    // value, not the key's default.
    const std::vector<MachineCase> cases = {
        {Key::Clearance, "9999", false, 20, false}, {Key::Clearance, " 9999 ", false, 20, false},
        {Key::Clearance, "30", false, 30, false},   {Key::Clearance, " 30 ", false, 30, false},
        {Key::Clearance, "-0", false, 0, false},    {Key::Clearance, "abc", true, 20, false},
        {Key::Clearance, "1e400", true, 20, false}, {Key::RotateType, "9999", false, 0, false},
        {Key::RotateType, "2", false, 2, true},     {Key::RotateType, " 1 ", false, 1, true},
        {Key::RotateType, "5", true, 0, true},      {Key::RotateType, "1.5", true, 0, false},
        {Key::RotateType, "abc", true, 0, false},   {Key::Standard, "9999", false, 56, false},
        {Key::Standard, "57", false, 57, false},    {Key::Standard, "+58", false, 58, false},
        {Key::Standard, "7.6", true, 56, false},    {Key::Standard, "40000", true, 56, false},
        {Key::Standard, "abc", true, 56, false},    {Key::Additional, "9999", false, 2, false},
        {Key::Additional, "3", false, 3, false},    {Key::Additional, "2.5", true, 2, false},
    };
    const std::string plain =
        "RotaryClearance=20\r\nRotateType=0\r\nNumberStandard=56\r\nNumberAdditional=2\r\n";
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("M1_") + KeyName(c.key) + "=\"" + c.text + "\"");
        store(plain + "M1_" + KeyName(c.key) + "=" + c.text + "\r\n");
        const auto base = olvek::ReadPlainWcsValues("401");
        // The plain keys are all readable, so any name in v.unreadable comes from the M1_ key.
        ASSERT_TRUE(base.unreadable.empty()) << base.unreadable;
        bool rotateTypeSet = false;
        // Reads the M1_ keys over the base values; the flag comes back through the third argument.
        const auto v = olvek::ReadMachineWcsValues("M1", base, &rotateTypeSet);
        EXPECT_EQ(ValueOf(v, c.key), c.value);
        EXPECT_EQ(v.unreadable.find(std::string("M1_") + KeyName(c.key)) != std::string::npos,
                  c.told)
            << v.unreadable;
        // For a readable rotate type, the flag is true for "2" and " 1 " and false for 9999, which
        // keeps the plain value.
        if (c.key == Key::RotateType && !c.told) {
            EXPECT_EQ(rotateTypeSet, c.rotateTypeSet);
        }
        // A key other than RotateType never sets the flag.
        if (c.key != Key::RotateType) {
            EXPECT_FALSE(rotateTypeSet);
        }
        // Refused clearance texts such as 1e400 leave it finite here too.
        EXPECT_TRUE(std::isfinite(v.clearance));
    }
}

} // namespace
