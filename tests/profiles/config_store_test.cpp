// The configuration values of a profile: where they lie in the registry, their texts, the order
// of loading, the round trip of all of them and the check of the file locations.
#include "profiles/config_store.h"

#include "korven/constants.h"
#include "platform/number_format.h"
#include "tests/profiles/profile_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace profiletest;

namespace {

// True when the key holds a value of exactly this name, whatever its text; a value saved with an
// empty text still counts as present, because registryText then holds "" rather than nothing.
bool hasValue(const std::string &path, const std::string &name) {
    return registryText(path, name).has_value();
}

// Saves profile "A" from the default host and checks the stored layout: exact value names with
// their trailing blanks, the names that must not appear, and the total count of values.
TEST(ConfigStoreLayout, NamesStandByteExactBelowTheProfileKey) {
    ProfileSession p;
    olvek::SaveConfiguration("A");
    // The trailing backslash lets an empty key in the tables below stand for the profile key
    // itself, since a + "" is the profile key.
    const std::string a = kProfiles + "A\\";
    // (key below the profile, value name): names keep their trailing blanks.
    const std::pair<const char *, const char *> present[] = {
        {"", "ApproximationMaxRadius"},
        {"", "ApproximationMaxRadiusDefined "},
        {"", "ApproximationTolerance  "},
        {"", "GapTolerance"},
        {"", "StockTransparency "},
        {"BmpFile", "Height"},
        {"CArcs", "Color"},
        {"CAnnotation\\Font", "Bold"},
        {"CAnnotation\\Font", "Name"},
        {"CAnnotation", "RotationAngle"},
        {"ConfigurationLeader ", "ArrowHeight "},
        {"ConfigurationHoleRecognition", "ConnectAllHoles  "},
        {"ConfigurationDraftConicIsoConic ", "LineWeight"},
        {"CPoints", "LineWeight"},
        {"CatiaFile", "SingleFaceSolidLoadedAsSurface "},
        {"ProEFile", "SingleFaceSolidLoadedAsSurface   "},
        {"DxfDwgFile", "FileUnit  "},
        {"STLFile", "FileUnit   "},
        {"STLFile", "GapTolerance   "},
        {"IgesFile", "ImportLabel"},
        {"FileDir", "krvFileTypeKorvenDrawings"},
        {"FileDir", "krvFileTypeUserDatabase"},
    };
    // The failure message quotes the name so that a lost or extra trailing blank shows.
    for (const auto &[key, name] : present)
        EXPECT_TRUE(hasValue(a + key, name)) << key << " / '" << name << "'";
    // Mostly the trimmed twins of names that are stored only with blanks: "ApproximationTolerance"
    // exists only with two blanks, and the STLFile "GapTolerance" only with three. "Language" is
    // never saved at all.
    const std::pair<const char *, const char *> absent[] = {{"", "ApproximationTolerance"},
                                                            {"CPoints", "LineType"},
                                                            {"DxfDwgFile", "ImportLabel"},
                                                            {"STLFile", "GapTolerance"},
                                                            {"", "Language"}};
    for (const auto &[key, name] : absent)
        EXPECT_FALSE(hasValue(a + key, name)) << key << " / '" << name << "'";
    // Group keys can carry blanks too: only "ConfigurationLeader " with its blank may exist, while
    // the dimension group is stored without one.
    EXPECT_FALSE(registryKeyExists(a + "ConfigurationLeader"));
    EXPECT_FALSE(registryKeyExists(a + "ConfigurationDimension "));

    // 285 values in 54 group keys and the profile key; kind 5 is no location of a profile.
    std::size_t count = registryValues(a).size();
    // The count starts with the profile key's own values and then adds the values of each group
    // key below it.
    std::set<std::string> keys;
    // Only the direct children are listed, so the font key below the annotation group is not among
    // them and is added on its own after the loop.
    for (const std::string &key : registrySubKeys(a)) {
        keys.insert(key);
        count += registryValues(a + key).size();
    }
    count += registryValues(a + "CAnnotation\\Font").size();
    // The same 285 that allValues must collect in the round trip, so every value the host offers
    // is stored exactly once.
    EXPECT_EQ(count, 285u);
    EXPECT_EQ(keys.size(), 52u); // the font's key lies in "CAnnotation"
    // The file locations form one group with twelve values, one per location the save stores.
    EXPECT_EQ(registryValues(a + "FileDir").size(), 12u);
    // Colours are numbers on the host but are still stored as plain text, like every other value
    // in this group.
    for (const auto &v : registryValues(a + "CArcs"))
        EXPECT_EQ(v.type, platform::REG_SZ);
}

// With the Italian language the profiles go under an Italian key, and the default profile key
// stays untouched.
TEST(ConfigStoreLayout, ItalianProfilesLieBelowTheirOwnKey) {
    ProfileSession p(/*Italian*/ 2);
    olvek::SaveConfiguration("A");
    EXPECT_TRUE(
        hasValue("Software\\Olvek-Tools-KORVEN\\Configurazioni\\A\\", "ApproximationMaxRadius"));
    EXPECT_FALSE(registryKeyExists(kProfiles + "A"));
}

// The simulated host records each property access as a text. at() gives the index of the first
// matching call, or calls.size() when there is none.
TEST(ConfigStoreLayout, SavesInTheTableOrderWithTheAnnotationHeldForItsFont) {
    ProfileSession p;
    olvek::SaveConfiguration("A");
    const auto &calls = p.calls();
    auto at = [&](const std::string &call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    // The annotation object is fetched once and reused, so its font is read through that same
    // object.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "IConfiguration.CAnnotation"), 1);
    // The font is read before the annotation's other properties, such as its height spacing.
    EXPECT_LT(at("IConfigCAnnotation.Font"), at("IConfigCAnnotation.HeightSpacing"));
    EXPECT_LT(at("IConfiguration.BoldPrinterOutput"), at("IConfiguration.CAnnotation"));
    EXPECT_LT(at("IConfiguration.ConfigurationXYZAxis"), at("IConfiguration.EnableGridMode"));
    // The locations come last, after the last file group in the table.
    EXPECT_LT(at("IConfiguration.UGFile"), at("IConfiguration.FileDir(0)"));
    // Location 5 is never asked for: at() returns the end index, which equals calls.size().
    EXPECT_EQ(at("IConfiguration.FileDir(5)"), static_cast<long>(calls.size()));
}

// One conversion case. For font kinds, dispId picks the property, and that choice sets the text
// format; size (2) is rounded to four decimals.
struct TextCase {
    olvek::ConfigKind kind;
    int32_t dispId;
    korven::Variant value;
    const char *text;
};

// Booleans become the words True and False. Strings are kept byte for byte, including leading and
// trailing blanks and percent signs.
TEST(ConfigStoreTexts, EachKindIsWrittenAsItsText) {
    const TextCase cases[] = {
        {olvek::ConfigKind::Double, 0, 0.5, "0.5"},
        {olvek::ConfigKind::Long, 0, int32_t{-42}, "-42"},
        {olvek::ConfigKind::Boolean, 0, true, "True"},
        {olvek::ConfigKind::Boolean, 0, false, "False"},
        {olvek::ConfigKind::String, 0, std::string("  a%b%c "), "  a%b%c "},
        {olvek::ConfigKind::FontFlag, 3, true, "True"},
        {olvek::ConfigKind::FontNumber, 2, 10.123456, "10.1235"}, // Size: four decimals
        {olvek::ConfigKind::FontNumber, 7, int16_t{700}, "700"},
        {olvek::ConfigKind::FontName, 0, std::string("Arial"), "Arial"},
    };
    // Each case runs under the default number format.
    for (const TextCase &c : cases)
        EXPECT_EQ(olvek::ConfigValueText(c.kind, c.dispId, c.value), c.text) << c.text;
    // The text follows the current decimal separator both ways. The format must be reset
    // afterwards, or later tests would run with a comma.
    platform::setNumberFormat(",", ".");
    EXPECT_EQ(olvek::ConfigValueText(olvek::ConfigKind::Double, 0, 0.5), "0,5");
    EXPECT_EQ(olvek::ConfigTextValue(olvek::ConfigKind::Double, "0,5").cdbl(), 0.5);
    platform::resetNumberFormat();
}

// Reading a stored text converts it to its kind and throws a HostError when it cannot.
TEST(ConfigStoreTexts, StoredTextsReadBackAsTheirKind) {
    using olvek::ConfigKind;
    // A Long text with a fraction rounds half to even: 2.5 gives 2, 3.5 gives 4, and -2.5 gives
    // -2.
    EXPECT_EQ(olvek::ConfigTextValue(ConfigKind::Long, "2.5").clng(), 2);
    EXPECT_EQ(olvek::ConfigTextValue(ConfigKind::Long, "3.5").clng(), 4);
    EXPECT_EQ(olvek::ConfigTextValue(ConfigKind::Long, "-2.5").clng(), -2);
    // A Boolean accepts the words as well as numbers, and any nonzero number is true, so "2" reads
    // as true.
    const std::pair<const char *, bool> booleans[] = {
        {"True", true}, {"False", false}, {"-1", true}, {"0", false}, {"2", true}};
    for (const auto &[text, value] : booleans)
        EXPECT_EQ(olvek::ConfigTextValue(ConfigKind::Boolean, text).cbool(), value) << text;
    EXPECT_EQ(olvek::ConfigTextValue(ConfigKind::FontNumber, "12.5").cdbl(), 12.5);
    // "1e12" is a number but lies outside the 32-bit Long range, so it is unreadable as a Long.
    // "yes" is not accepted as a Boolean.
    const std::pair<ConfigKind, const char *> unreadable[] = {{ConfigKind::Double, "abc"},
                                                              {ConfigKind::Long, "1e12"},
                                                              {ConfigKind::Boolean, "yes"},
                                                              {ConfigKind::FontFlag, "x"}};
    for (const auto &[kind, text] : unreadable)
        EXPECT_THROW(olvek::ConfigTextValue(kind, text), korven::HostError) << text;
}

// The number format in force when a text was written, and the one in force when it is read back.
struct SeparatorCase {
    const char *writerDecimal, *writerThousands;
    const char *readerDecimal, *readerThousands;
};

// Each number must come back exactly, whichever of the two formats wrote it.
TEST(ConfigStoreTexts, NumbersReadBackWhicheverSeparatorWroteThem) {
    const SeparatorCase locales[] = {
        {".", ",", ",", "."}, // saved with a point, loaded where the comma is the separator
        {",", ".", ".", ","}, // and the other way round
        {",", ".", ",", "."}, // the same locale both times
        {".", "'", ",", " "},
    };
    // The list covers exponents, a value above a thousand, a negative fraction and a whole number.
    const double numbers[] = {0.01, 1234.5, -0.5, 1e-05, 123456789.125, 2.5e+20, 7};
    for (const SeparatorCase &c : locales) {
        for (double number : numbers) {
            // The text is produced under the writer's format, then the format is switched to the
            // reader's before parsing.
            platform::setNumberFormat(c.writerDecimal, c.writerThousands);
            const std::string text =
                olvek::ConfigValueText(olvek::ConfigKind::Double, 0, korven::Variant(number));
            platform::setNumberFormat(c.readerDecimal, c.readerThousands);
            EXPECT_EQ(olvek::ConfigTextValue(olvek::ConfigKind::Double, text).cdbl(), number)
                << text << " written with " << c.writerDecimal << " read with " << c.readerDecimal;
        }
        // Font sizes go through the same conversion: 10.5 survives the switch of format.
        platform::setNumberFormat(c.writerDecimal, c.writerThousands);
        const std::string size =
            olvek::ConfigValueText(olvek::ConfigKind::FontNumber, 2, korven::Variant(10.5));
        platform::setNumberFormat(c.readerDecimal, c.readerThousands);
        EXPECT_EQ(olvek::ConfigTextValue(olvek::ConfigKind::FontNumber, size).cdbl(), 10.5);
        // "2.5" or "2,5", built with the writer's separator, reads as the Long 2 under either
        // reader, because 2.5 rounds half to even.
        EXPECT_EQ(olvek::ConfigTextValue(olvek::ConfigKind::Long,
                                         "2" + std::string(c.writerDecimal) + "5")
                      .clng(),
                  2);
    }
    // Texts that are not a writer's plain number still follow the reader's format.
    platform::setNumberFormat(",", ".");
    // With a comma as decimal and a point as thousands separator, "1.234,5" is 1234.5.
    EXPECT_EQ(olvek::ConfigTextValue(olvek::ConfigKind::Double, "1.234,5").cdbl(), 1234.5);
    // A Long also accepts the "&H" hexadecimal prefix: "&H10" is 16.
    EXPECT_EQ(olvek::ConfigTextValue(olvek::ConfigKind::Long, "&H10").clng(), 16);
    // Two decimal separators, or an exponent marker without digits, make a Double text unreadable.
    EXPECT_THROW(olvek::ConfigTextValue(olvek::ConfigKind::Double, "1,2,3"), korven::HostError);
    EXPECT_THROW(olvek::ConfigTextValue(olvek::ConfigKind::Double, "1,5E"), korven::HostError);
    platform::resetNumberFormat();
}

// The host values are set as texts with a point. They are saved, overwritten with 3, and loaded
// while the comma is the separator.
TEST(ConfigStoreRoundTrip, AProfileSavedUnderAPointLoadsUnderAComma) {
    ProfileSession p;
    p.config().putValueText("Configuration", "GridDx", "0.01");
    p.config().putValueText("Configuration", "GapTolerance", "1234.5");
    olvek::SaveConfiguration("A");
    // The stored text keeps the point it was written with.
    EXPECT_EQ(registryText(kProfiles + "A", "GridDx"), "0.01");
    p.config().putValueText("Configuration", "GridDx", "3");
    p.config().putValueText("Configuration", "GapTolerance", "3");
    platform::setNumberFormat(",", ".");
    olvek::LoadConfiguration("A");
    platform::resetNumberFormat();
    EXPECT_EQ(p.config().valueText("Configuration", "GridDx"), "0.01");
    EXPECT_EQ(p.config().valueText("Configuration", "GapTolerance"), "1234.5");
    // The default locations exist, so the load shows no message at all.
    EXPECT_TRUE(p.ui().messageBoxes().empty());
}

// Every value the host can be asked for, changed to a value of its own that is not its default.
void changeEveryValue(hostsim::SimConfiguration &config, int salt) {
    // i numbers the slots from 1, so each slot gets a value of its own. Salts 1 and 2 give two
    // different sets, so values seen after a load can only match if the load restored them.
    int i = 0;
    for (const hostsim::ConfigSlot &slot : hostsim::configSlots()) {
        ++i;
        // Every slot must already hold a value; the optional is dereferenced without a check.
        const std::string current = *config.valueText(slot.group, slot.name);
        std::string next;
        // The locations get folders that do not exist, so every later load reports them.
        if (slot.group == "FileDir")
            next = "C:\\Korven\\Loc" + std::to_string(salt) + "_" + slot.name + "\\";
        else if (slot.group == "Font" && slot.name == "Name")
            next = salt == 1 ? "Courier" : "Times";
        else if (slot.group == "Font" && (slot.name == "Weight" || slot.name == "Charset"))
            next = std::to_string(100 * salt + i % 50);
        else if (current == "True" || current == "False")
            next = ((i + salt) % 2) ? "True" : "False";
        else if (double number = 0; korven::parseNumber(current, number))
            next = std::to_string(i % 90 + salt * 100) + (salt == 1 ? ".25" : "");
        else
            next = "text " + std::to_string(salt) + " of " + slot.name;
        config.putValueText(slot.group, slot.name, next);
    }
}

std::map<std::string, std::string> allValues(hostsim::SimConfiguration &config) {
    // Keys are "group.name". Location 5 is left out because the save never asks for it, so it
    // cannot round-trip.
    std::map<std::string, std::string> values;
    for (const hostsim::ConfigSlot &slot : hostsim::configSlots())
        if (!(slot.group == "FileDir" && slot.name == "5"))
            values[slot.group + "." + slot.name] = *config.valueText(slot.group, slot.name);
    return values;
}

TEST(ConfigStoreRoundTrip, EveryValueSurvivesASaveAChangeAndALoad) {
    ProfileSession p;
    changeEveryValue(p.config(), 1);
    // Longs were given a quarter: the host keeps whole numbers, reals keep it.
    const auto saved = allValues(p.config());
    // The count of host values must equal the count of registry values checked in the layout test.
    ASSERT_EQ(saved.size(), 285u);
    olvek::SaveConfiguration("P");
    // The salt-2 values overwrite every slot, so only the load can bring the salt-1 values back.
    changeEveryValue(p.config(), 2);
    // The saved locations do not exist: twelve reports and the hint.
    for (int n = 0; n < 13; ++n)
        p.ui().expectMsgBox(platform::vbOK);
    olvek::LoadConfiguration("P");
    auto loaded = allValues(p.config());
    // operator[] inserts an empty text for a missing name, so a value the load dropped shows up as
    // a mismatch here.
    for (const auto &[name, value] : saved)
        EXPECT_EQ(loaded[name], value) << name;
}

// A text the user emptied is saved empty and loaded empty, whatever the host holds by then; only a
// value the profile lacks keeps the host's setting.
TEST(ConfigStoreLoad, EmptiedTextsLoadEmptyAndMissingValuesKeepTheHostsSettings) {
    ProfileSession p;
    // group and name address the host slot, key and valueName the registry value, and later is
    // what the host holds just before the load.
    struct Emptied {
        const char *group, *name, *key, *valueName, *later;
    } const emptied[] = {
        {"AcisFile", "LabelName", "AcisFile", "LabelName ", "Plain"},
        {"ConfigurationDimension", "Prefix", "ConfigurationDimension", "Prefix", "D"},
        {"FileDir", "2", "FileDir", "krvFileTypeNCcode", "C:\\Korven\\NC\\"},
        {"FileDir", "9", "FileDir", "krvFileTypeNCEditor", "C:\\Korven\\Editor.exe"},
    };
    // Two of these are locations, the NC code folder and the NC editor.
    for (const auto &e : emptied)
        p.config().putValueText(e.group, e.name, "");
    // A control value that is not emptied: it is saved as 255, changed to 65280, and must come
    // back as 255.
    p.config().putValueText("CArcs", "Color", "255");
    olvek::SaveConfiguration("A");
    for (const auto &e : emptied) {
        // The value is written with an empty text, not deleted, so the load finds it and restores
        // the empty text.
        EXPECT_EQ(registryText(kProfiles + "A\\" + e.key, e.valueName), "") << e.name;
        p.config().putValueText(e.group, e.name, e.later);
    }
    p.config().putValueText("CArcs", "Color", "65280");
    // The emptied folder and editor are missing again, each named by its label alone.
    p.ui().expectMsgBox(platform::vbOK, "NC Code Files");
    p.ui().expectMsgBox(platform::vbOK, "NC Code Editor");
    p.ui().expectMsgBox(platform::vbOK, "Please check");
    olvek::LoadConfiguration("A");
    for (const auto &e : emptied)
        EXPECT_EQ(p.config().valueText(e.group, e.name), "") << e.name;
    EXPECT_EQ(p.config().valueText("CArcs", "Color"), "255");
    const auto &boxes = p.ui().messageBoxes();
    // Only the two empty locations are reported, then the hint; the other locations exist.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].prompt, "Location does not exist: NC Code Files");
    EXPECT_EQ(boxes[1].prompt, "Location does not exist: NC Code Editor");

    // A profile without configuration sets every value to what the host has.
    const auto before = allValues(p.config());
    p.ui().expectMsgBox(platform::vbOK, "NC Code Files");
    p.ui().expectMsgBox(platform::vbOK, "NC Code Editor");
    p.ui().expectMsgBox(platform::vbOK, "Please check");
    // The location check still runs, so the same two empty locations and the hint appear again.
    olvek::LoadConfiguration("nothing saved");
    EXPECT_EQ(allValues(p.config()), before);
}

// Loading must set highlight mode, then fast rotation, then grid mode, then the gap tolerance.
TEST(ConfigStoreLoad, GridModeIsSetAfterTheFastRotation) {
    ProfileSession p;
    olvek::SaveConfiguration("A");
    // Clearing the recorded calls leaves only the calls made by the load.
    p.s->host->core().clearCalls();
    olvek::LoadConfiguration("A");
    const auto &calls = p.calls();
    auto at = [&](const std::string &prefix) {
        // rfind(prefix, 0) == 0 is a prefix test, so only the setters, which carry " = ", are
        // found.
        return std::find_if(calls.begin(), calls.end(),
                            [&](const std::string &c) { return c.rfind(prefix, 0) == 0; }) -
               calls.begin();
    };
    EXPECT_LT(at("IConfiguration.FastRotate = "), at("IConfiguration.EnableGridMode = "));
    EXPECT_LT(at("IConfiguration.EnableGridMode = "), at("IConfiguration.GapTolerance = "));
    EXPECT_LT(at("IConfiguration.EnableHilightMode = "), at("IConfiguration.FastRotate = "));
}

TEST(ConfigStoreLoad, ValuesThatCannotBeSetAreSkippedAndNamedOnceAfterTheCheck) {
    ProfileSession p;
    olvek::SaveConfiguration("A");
    const std::string a = kProfiles + "A\\";
    // "red" cannot be read as a colour, so that value is skipped.
    writeRegistryText(a + "CArcs", "Color", "red");
    writeRegistryText(a + "BmpFile", "Height", "0"); // the host refuses an empty picture
    // A valid value after the skipped ones: the load goes on past a failure.
    writeRegistryText(a + "CArcs", "LineWeight", "7");
    // The host values differ from the profile values, so keeping them shows that nothing was set
    // for the skipped entries.
    p.config().putValueText("BmpFile", "Height", "300");
    p.config().putValueText("CArcs", "Color", "12");
    p.ui().expectMsgBox(platform::vbOK, "not loaded");
    olvek::LoadConfiguration("A");
    // The locations exist, so the list of skipped values is the only box.
    ASSERT_EQ(p.ui().messageBoxes().size(), 1u);
    // The list names each value as key\name, in the order the load met them.
    EXPECT_EQ(p.ui().messageBoxes()[0].prompt,
              "These values of the profile were not loaded; the settings stay as they "
              "were:\nBmpFile\\Height\nCArcs\\Color");
    EXPECT_EQ(p.config().valueText("BmpFile", "Height"), "300");
    EXPECT_EQ(p.config().valueText("CArcs", "Color"), "12");
    EXPECT_EQ(p.config().valueText("CArcs", "LineWeight"), "7"); // the load went on
}

// Texts with characters outside what the registry stores are left out of the save; all other
// values are still written, and one box names the ones left out.
TEST(ConfigStoreSave, TextsTheRegistryWouldChangeAreNotSavedAndNamed) {
    ProfileSession p;
    // Location 0 is stored under the name krvFileTypeKorvenDrawings, which is how the box names
    // it.
    p.config().putValueText("FileDir", "0",
                            "C:\\Korven\\\xC5\x81\xC3\xB3"
                            "d\xC5\xBA\\");                                         // Łódź
    p.config().putValueText("AcisFile", "LabelName", "\xCE\xA9-Label");             // Ω
    p.config().putValueText("StepFile", "LabelName", "M\xC3\xBCller \xE2\x82\xAC"); // Müller €
    p.ui().expectMsgBox(platform::vbOK, "were not saved");
    olvek::SaveConfiguration("A");
    ASSERT_EQ(p.ui().messageBoxes().size(), 1u);
    EXPECT_EQ(p.ui().messageBoxes()[0].prompt,
              "These values hold characters that the registry cannot store and were not "
              "saved:\nAcisFile\\LabelName\nFileDir\\krvFileTypeKorvenDrawings");
    EXPECT_FALSE(hasValue(kProfiles + "A\\FileDir", "krvFileTypeKorvenDrawings"));
    // Another location in the same group is still saved.
    EXPECT_TRUE(hasValue(kProfiles + "A\\FileDir", "krvFileTypeMachineSetup"));
    // What Windows-1252 holds is kept exactly.
    p.config().putValueText("StepFile", "LabelName", "x");
    p.config().putValueText("AcisFile", "LabelName", "kept");
    // Location 0 is missing from the profile, so the host keeps its unsaved path, which does not
    // exist. That gives one report and the hint.
    for (int n = 0; n < 2; ++n) // the location does not exist
        p.ui().expectMsgBox(platform::vbOK);
    // The AcisFile label is not in the profile either, so the host keeps "kept".
    olvek::LoadConfiguration("A");
    EXPECT_EQ(p.config().valueText("StepFile", "LabelName"), "M\xC3\xBCller \xE2\x82\xAC");
    EXPECT_EQ(p.config().valueText("AcisFile", "LabelName"), "kept");
}

TEST(ConfigStoreSave, AFailedWriteNamesTheValueBeingWritten) {
    ProfileSession p;
    olvek::cRegistry registry;
    // This write succeeds, before the failure is armed.
    olvek::WriteConfigValue(registry, "Configurations\\A\\", "First", "one");
    // From here on, the next value write fails.
    platform::failValueWriteAfter(0);
    try {
        olvek::WriteConfigValue(registry, "Configurations\\A\\", "Second", "two");
        // Reached only when the write does not throw.
        ADD_FAILURE() << "the write went through";
    } catch (const korven::HostError &e) {
        // The message names the root, the full section below the profiles key, the value name and
        // the text being written.
        EXPECT_EQ(e.description(), "Failed to set registry value Key: '-2147483647',Section: '" +
                                       kProfiles + "A\\',Key: 'Second' to value: 'two'");
    }
}

TEST(ConfigStoreLoad, LocationsKeepTheirVariables) {
    ProfileSession p;
    // A path with an environment variable in it.
    p.config().putValueText("FileDir", "7", "%TOOLS%\\Lib\\");
    olvek::SaveConfiguration("A");
    const auto values = registryValues(kProfiles + "A\\FileDir");
    // Every location is stored as plain text, so the variable is not expanded when it is saved.
    for (const auto &v : values)
        EXPECT_EQ(v.type, platform::REG_SZ) << v.name;
    // An earlier save may have stored it for expansion: it is read as it stands.
    writeRegistryText(kProfiles + "A\\FileDir", "krvFileTypeToolLibrary", "%TOOLS%\\Lib\\",
                      platform::REG_EXPAND_SZ);
    // The host is changed so that the load has something to restore.
    p.config().putValueText("FileDir", "7", "C:\\Korven\\Tools\\");
    // The folder with its variable does not exist as written, so it is reported along with the
    // hint.
    p.ui().expectMsgBox(platform::vbOK, "Tool Library");
    p.ui().expectMsgBox(platform::vbOK, "Please check");
    olvek::LoadConfiguration("A");
    // The value is restored with its variable as it stands, not expanded.
    EXPECT_EQ(p.config().valueText("FileDir", "7"), "%TOOLS%\\Lib\\");
}

TEST(CheckFileLocations, ReportsEachMissingLocationThenTheHintOnce) {
    ProfileSession p;
    // With the host's default locations everything exists: the check returns true and shows
    // nothing.
    EXPECT_TRUE(olvek::CheckFileLocations());
    EXPECT_TRUE(p.ui().messageBoxes().empty());

    // A path without a trailing backslash; the report adds one.
    p.config().putValueText("FileDir", "1", "C:\\Korven\\NoMachines");
    p.config().putValueText("FileDir", "8", "C:\\Korven\\NoPages\\");
    // An empty location is reported by its label alone, with no path.
    p.config().putValueText("FileDir", "9", "");
    p.ui().expectMsgBox(platform::vbOK);
    p.ui().expectMsgBox(platform::vbOK);
    p.ui().expectMsgBox(platform::vbOK);
    p.ui().expectMsgBox(platform::vbOK);
    EXPECT_FALSE(olvek::CheckFileLocations());
    const auto &boxes = p.ui().messageBoxes();
    // One report for each missing location, in location order, then the hint once.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].prompt,
              "Location does not exist: Machine Setup Files: C:\\Korven\\NoMachines\\");
    EXPECT_EQ(boxes[1].prompt, "Location does not exist: Tool Page Files: C:\\Korven\\NoPages\\");
    EXPECT_EQ(boxes[2].prompt, "Location does not exist: NC Code Editor");
    EXPECT_EQ(boxes[3].prompt, "Please check Tools/Options/File Locations");
    // Each box has the product title and only an OK button.
    for (const auto &box : boxes) {
        EXPECT_EQ(box.title, "Olvek-Tools");
        EXPECT_EQ(box.buttons, platform::vbOKOnly);
    }
}

// A location the host will not give is named as not read, and the other locations are still
// checked.
TEST(CheckFileLocations, ALocationThatCannotBeReadIsNamedAndTheRestChecked) {
    ProfileSession p;
    // Location 8 is reported as missing before the list of unread locations and the hint.
    p.config().putValueText("FileDir", "8", "C:\\Korven\\NoPages\\");
    // The third location asked for, the NC code's, cannot be read.
    p.s->host->core().failOn("IConfiguration.FileDir", hostsim::kErrHostFail, "", 2, 1);
    p.ui().expectMsgBox(platform::vbOK, "Tool Page Files");
    p.ui().expectMsgBox(platform::vbOK, "These file locations could not be read and were not "
                                        "checked:\nFileDir\\krvFileTypeNCcode");
    p.ui().expectMsgBox(platform::vbOK, "Please check Tools/Options/File Locations");
    EXPECT_FALSE(olvek::CheckFileLocations());
    // The missing report comes first, then the list of unread locations, then the hint. The check
    // returns false.
    EXPECT_EQ(p.ui().messageBoxes().size(), 3u);
}

// Locations that cannot be read during the check after a load do not lose the values the load
// skipped: they are still named.
TEST(ConfigStoreLoad, ALocationCheckThatCannotReadStillNamesTheSkippedValues) {
    ProfileSession p;
    olvek::SaveConfiguration("A");
    writeRegistryText(kProfiles + "A\\CArcs", "Color", "red");
    // Without counts, every location read fails.
    p.s->host->core().failOn("IConfiguration.FileDir");
    // The list of unread locations and the hint come first, and the list of skipped values from
    // the load comes last.
    p.ui().expectMsgBox(platform::vbOK, "could not be read");
    p.ui().expectMsgBox(platform::vbOK, "Please check");
    p.ui().expectMsgBox(platform::vbOK, "not loaded");
    olvek::LoadConfiguration("A");
    const auto &boxes = p.ui().messageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    // The skipped colour is still named in the last box.
    EXPECT_NE(boxes[2].prompt.find("\nCArcs\\Color"), std::string::npos) << boxes[2].prompt;
}

// A label that ends in its own separator is not given a second one.
TEST(CheckFileLocations, AGermanLabelKeepsItsOwnSeparator) {
    // The path still gets its trailing backslash; only the separator after the label is not added
    // twice.
    ProfileSession p(korven::krvLanguageGerman);
    p.config().putValueText("FileDir", "1", "C:\\Korven\\NoMachines");
    p.ui().expectMsgBox(platform::vbOK);
    p.ui().expectMsgBox(platform::vbOK);
    EXPECT_FALSE(olvek::CheckFileLocations());
    const auto &boxes = p.ui().messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].prompt,
              "Pfad f\xC3\xBCr Maschineneinstellungen existiert nicht: C:\\Korven\\NoMachines\\");
}

TEST(CheckFileLocations, ANameTheFileSystemRejectsIsNotFoundAndTheCheckGoesOn) {
    // Each name is one the file system rejects, so it counts as not existing and does not stop the
    // check.
    const char *rejected[] = {"C:\\Korven\\a*b\\", "C:\\Korven\\what?\\", "C:\\Korven\\<in>\\",
                              "C:\\Korven\\\xFF\\"};
    for (const char *location : rejected) {
        // A fresh session for each name, so the boxes of one run do not mix with the next.
        ProfileSession p;
        olvek::SaveConfiguration("A");
        writeRegistryText(kProfiles + "A\\CArcs", "Color", "red");
        // Not in the profile: the load keeps the host's locations.
        platform::HKEY dirs = 0;
        platform::RegOpenKeyExA(platform::HKEY_CURRENT_USER, kProfiles + "A\\FileDir", 0,
                                platform::KEY_ALL_ACCESS, &dirs);
        platform::RegDeleteValueA(dirs, "krvFileTypeKorvenDrawings");
        platform::RegDeleteValueA(dirs, "krvFileTypeUserDatabase");
        platform::RegCloseKey(dirs);
        p.config().putValueText("FileDir", "0", location);
        // Location 12 comes after location 0, so its report shows that the check went on after the
        // rejected name.
        p.config().putValueText("FileDir", "12", "C:\\Korven\\NoDatabase");
        for (int n = 0; n < 4; ++n)
            p.ui().expectMsgBox(platform::vbOK);
        olvek::LoadConfiguration("A");
        const auto &boxes = p.ui().messageBoxes();
        // The boxes come in this order: location 0, location 12, the hint, and the list of skipped
        // values.
        ASSERT_EQ(boxes.size(), 4u) << location;
        EXPECT_EQ(boxes[0].prompt,
                  std::string("Location does not exist: KORVEN Files: ") + location);
        EXPECT_NE(boxes[1].prompt.find("NoDatabase"), std::string::npos);
        EXPECT_EQ(boxes[2].prompt, "Please check Tools/Options/File Locations");
        EXPECT_NE(boxes[3].prompt.find("\nCArcs\\Color"), std::string::npos);
    }
}

// Values are written as they are read, in table order. A failing getter throws out of the save,
// and the writes made before it stay.
TEST(ConfigStoreSave, AFailingGetterEndsTheSaveWithItsError) {
    ProfileSession p;
    p.s->host->core().failOn("IConfigCArcs.LineType", hostsim::kErrHostFail, "no line type");
    EXPECT_THROW(olvek::SaveConfiguration("A"), korven::HostError);
    // The colour comes before the failing line type, so it was written; the line weight comes
    // after it and was not.
    EXPECT_TRUE(registryText(kProfiles + "A\\CArcs", "Color").has_value());
    EXPECT_FALSE(registryText(kProfiles + "A\\CArcs", "LineWeight").has_value());
}

} // namespace
