// Custom-setting values between the collection and the machine setup: custom numbers and texts,
// and the custom properties of the CL settings.
#include "tests/custom_settings/definitions_fixture.h"

#include "korven/host_error.h"
#include "platform/number_format.h"

namespace cstest {
namespace {

using olvek::gCustomSettings;

// Fixture for moving custom settings between the collection and the machine setup; the base SetUp
// runs first, and texts 5 to 9 and group 1 are then added for every test.
class SetupStore : public DefinitionsTest {
protected:
    void SetUp() override {
        DefinitionsTest::SetUp();
        texts({5, 6, 7, 8, 9});
        groups({1});
    }
    // Opens an empty document with that setup kind and machining mode.
    void setup(int32_t kind, int32_t mode = 2) {
        // The builder takes the machining mode, and machineSetupType picks the setup kind before
        // the document opens: 1 is the mill setup, 2 the lathe setup and 3 the other setup, as the
        // tests below read them.
        support::DocumentBuilder b(mode);
        b.data.machineSetupType = kind;
        openDocument(b);
    }
    hostsim::DocumentData &data() { return host->document()->data(); }
    // Item's result is dereferenced unchecked, so the key must be defined, or loaded from the
    // machine, before any helper that takes it is used.
    olvek::clsCustomSetting &item(const std::string &key) { return *gCustomSettings->Item(key); }
    void set(const std::string &key, const std::string &value) { item(key).setCSValue(value); }
    std::string value(const std::string &key) { return item(key).CSValue(); }
    // Scans the properties of that setup kind by name and returns the first match, or nullptr;
    // callers assert on it or dereference it directly.
    const hostsim::PropertyData *property(int32_t kind, const std::string &name) {
        for (const auto &p : data().machineSetup(kind)->properties)
            if (p.name == name)
                return &p;
        return nullptr;
    }
};

// A real MSSn goes to mss[n-1]. Overwriting each value with "5" before the load shows which ones
// come back from the setup fields.
TEST_F(SetupStore, NumbersRoundTripThroughTheMillAndLatheFields) {
    for (const char *key : {"MSS1", "MSS2", "MSS3", "MSS11"})
        ASSERT_TRUE(define(std::string(key) + "|R|R|1|5|0"));
    setup(1);
    set("MSS1", "12");
    set("MSS2", "-2.25");
    set("MSS3", "1.234567890123456789");
    set("MSS11", "99");
    olvek::SetCustomSettingsToMachine();
    const auto &mill = data().millSetup.mss;
    EXPECT_EQ(mill[0], 12);
    EXPECT_EQ(mill[1], -2.25);
    EXPECT_EQ(mill[10], 0) << "a mill setup has no number 11";
    for (const char *key : {"MSS1", "MSS2", "MSS3", "MSS11"})
        set(key, "5");
    olvek::GetCustomSettingsFromMachine();
    EXPECT_EQ(value("MSS1"), "12");
    EXPECT_EQ(value("MSS2"), "-2.25");
    // 1.234567890123456789 cut to 15 significant digits rounds its last kept digit up, giving
    // 1.23456789012346.
    EXPECT_EQ(value("MSS3"), "1.23456789012346") << "15 significant digits";
    // The mill setup has no field 11, so the load leaves the "5" that was just set.
    EXPECT_EQ(value("MSS11"), "5");

    // A lathe setup has 20 numbers; it is stored also in a document milled by its mode.
    setup(2, 2);
    set("MSS11", "7.5");
    olvek::SetCustomSettingsToMachine();
    EXPECT_EQ(data().latheSetup.mss[10], 7.5);
    set("MSS11", "0");
    olvek::GetCustomSettingsFromMachine();
    EXPECT_EQ(value("MSS11"), "7.5");
}

// MST3_1 to MST3_3 are the parts of text 3 and MST3 is its whole key. MST2 has parts 1 and 3 but
// no part 2, so it shows where joining stops.
TEST_F(SetupStore, TextPartsJoinAndSplit) {
    ASSERT_TRUE(define("MST3_1|T|S|1|5|"));
    ASSERT_TRUE(define("MST3_2|T|S|1|5|"));
    ASSERT_TRUE(define("MST3_3|T|S|1|5|"));
    ASSERT_TRUE(define("MST3|T|S|1|5|"));
    ASSERT_TRUE(define("MST2_1|LNV|S|1|5|1|6,7|54,55"));
    ASSERT_TRUE(define("MST2_3|LNV|S|1|5|1|8,9|8,9"));
    ASSERT_TRUE(define("MST4|T|S|1|5|"));
    setup(1);
    set("MST3_1", "ABC");
    set("MST3_2", "0");
    set("MST3_3", "DEF");
    set("MST3", "ignored");
    set("MST2_1", "55");
    set("MST2_3", "8");
    set("MST4", "  Plain text ");
    olvek::SetCustomSettingsToMachine();
    // Each joined part gets a leading space, and a part of "0" is left out: "ABC", "0" and "DEF"
    // give " ABC DEF". The "ignored" value of MST3 is not written, because the text is built from
    // its parts.
    EXPECT_EQ(data().millSetup.mst[2], " ABC DEF");
    EXPECT_EQ(data().millSetup.mst[1], " 55") << "part 3 without part 2 is not joined";
    // A text without parts is stored with its spaces trimmed.
    EXPECT_EQ(data().millSetup.mst[3], "Plain text");

    // The word before the first space is not given to part 1, to match the leading space the store
    // writes: "x 54 9" gives MST2_1 "54".
    data().millSetup.mst[1] = "x 54 9";
    data().millSetup.mst[3] = "Other";
    olvek::GetCustomSettingsFromMachine();
    EXPECT_EQ(value("MST2_1"), "54");
    EXPECT_EQ(value("MST2_3"), "8") << "only parts up to the first missing one are given the text";
    // MST3 keeps its own value because text 3 is read into its parts.
    EXPECT_EQ(value("MST3"), "ignored");
    EXPECT_EQ(value("MST4"), "Other");

    // With every part "0" nothing is joined, and the field is the empty string, not a lone space.
    for (const char *key : {"MST3_1", "MST3_2", "MST3_3"})
        set(key, "0");
    olvek::SetCustomSettingsToMachine();
    EXPECT_EQ(data().millSetup.mst[2], "");
}

TEST_F(SetupStore, PropertiesByClTypeAndBack) {
    ASSERT_TRUE(define("CL4450|I|I|1|5|0"));
    ASSERT_TRUE(define("CL4451|I|I|1|5|0"));
    ASSERT_TRUE(define("CL4452|R|R|1|5|0"));
    ASSERT_TRUE(define("CL4453|T|S|1|5|"));
    ASSERT_TRUE(define("CL4454|I|O|1|5|0"));
    ASSERT_TRUE(define("CL4455|I|O|1|5|0"));
    setup(3);
    // "Machine" is a property that is not a setting and must survive. The "Old..." property must
    // be gone after the store.
    data().addProperty(data().otherSetup.properties, "Machine", 8, korven::Variant("keep"));
    data().addProperty(data().otherSetup.properties, "OldAdditionalCustomSetting_CL9", 8,
                       korven::Variant("gone"));
    olvek::GetCustomSettingsFromMachine();
    set("CL4450", "2.5");
    set("CL4451", "3.5");
    set("CL4452", "12,5");
    set("CL4453", "  text ");
    set("CL4454", "0.5");
    set("CL4455", "0.6");
    olvek::SetCustomSettingsToMachine();
    struct Row {
        const char *key;
        int32_t type;
        korven::Variant value;
    };
    // Property types are 3 for whole numbers, 5 for reals, 8 for texts and 11 for on/off. 2.5 and
    // 3.5 round half to even, giving 2 and 4. "12,5" takes the comma as a decimal point. 0.5 is
    // off and 0.6 is on.
    const Row rows[] = {
        {"CL4450", 3, korven::Variant(int32_t{2})}, // halves to even
        {"CL4451", 3, korven::Variant(int32_t{4})}, {"CL4452", 5, korven::Variant(12.5)},
        {"CL4453", 8, korven::Variant("text")},     {"CL4454", 11, korven::Variant(false)},
        {"CL4455", 11, korven::Variant(true)},
    };
    for (const auto &r : rows) {
        const auto *p = property(3, std::string("AdditionalCustomSetting_") + r.key);
        ASSERT_TRUE(p) << r.key;
        EXPECT_EQ(p->type, r.type) << r.key;
        EXPECT_EQ(p->caption, p->name);
        EXPECT_EQ(p->value.type(), r.value.type()) << r.key;
        EXPECT_EQ(p->value, r.value) << r.key;
    }
    EXPECT_TRUE(property(3, "Machine"));
    EXPECT_FALSE(property(3, "OldAdditionalCustomSetting_CL9"));
    // Seven properties remain: "Machine" and the six settings.
    EXPECT_EQ(data().otherSetup.properties.size(), 7u);

    // An OnOff setting comes back as 1 and stays on through the next store.
    for (const char *key : {"CL4450", "CL4452", "CL4453", "CL4455"})
        set(key, "0");
    olvek::GetCustomSettingsFromMachine();
    // Each value is loaded from its property, so the "0" set before the load is replaced. The
    // texts come back trimmed and the reals in the shortest form.
    EXPECT_EQ(value("CL4450"), "2");
    EXPECT_EQ(value("CL4452"), "12.5");
    EXPECT_EQ(value("CL4453"), "text");
    EXPECT_EQ(value("CL4455"), "1");
    olvek::SetCustomSettingsToMachine();
    EXPECT_EQ(property(3, "AdditionalCustomSetting_CL4455")->value, korven::Variant(true));
}

// Properties whose keys the collection does not define are turned into settings by the load. A
// whole-number property becomes CLType 2 and a text property CLType 3.
TEST_F(SetupStore, PropertiesOfUnknownKeysBecomeSettings) {
    setup(1);
    data().addProperty(data().millSetup.properties, "AdditionalCustomSetting_CL4460", 3,
                       korven::Variant(int32_t{7}));
    data().addProperty(data().millSetup.properties, "AdditionalCustomSetting_CL4461", 8,
                       korven::Variant("abc"));
    olvek::GetCustomSettingsFromMachine();
    EXPECT_EQ(item("CL4460").CLType(), 2);
    EXPECT_EQ(value("CL4460"), "7");
    EXPECT_EQ(item("CL4461").CLType(), 3);
    EXPECT_EQ(value("CL4461"), "abc");
    olvek::SetCustomSettingsToMachine();
    // After that round trip the whole-number 7 is stored as a real (type 5, value 7.0).
    EXPECT_EQ(property(1, "AdditionalCustomSetting_CL4460")->type, 5);
    EXPECT_EQ(property(1, "AdditionalCustomSetting_CL4460")->value, korven::Variant(7.0));
}

// A stored setting the collection never loaded (its load failed, or there was none) is not the
// store's to remove; one it loaded is replaced.
TEST_F(SetupStore, AStoreKeepsStoredSettingsItNeverLoaded) {
    // Only CL4450 is defined, and nothing is loaded before the store. The CL4451 and CL4905
    // properties must stay untouched, while CL4450's property is replaced with 2.0.
    ASSERT_TRUE(define("CL4450|R|R|1|5|0"));
    setup(1);
    auto &list = data().millSetup.properties;
    data().addProperty(list, "AdditionalCustomSetting_CL4451", 3, korven::Variant(int32_t{3}));
    data().addProperty(list, "AdditionalCustomSetting_CL4450", 5, korven::Variant(1.0));
    data().addProperty(list, "AdditionalCustomSetting_CL4905", 8, korven::Variant("Fanuc"));
    set("CL4450", "2");
    olvek::SetCustomSettingsToMachine();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(property(1, "AdditionalCustomSetting_CL4451")->value, korven::Variant(int32_t{3}));
    EXPECT_EQ(property(1, "AdditionalCustomSetting_CL4450")->value, korven::Variant(2.0));
    EXPECT_EQ(property(1, "AdditionalCustomSetting_CL4905")->value, korven::Variant("Fanuc"));
}

// A whole number beyond a Long, or a real number no real can hold, is refused by its setting;
// nothing of the store is written.
TEST_F(SetupStore, AValueOutOfRangeRefusesTheStoreAndKeepsEveryProperty) {
    struct Case {
        const char *key, *value;
    };
    // A 401-digit whole number, well past the largest double.
    const std::string digits = "9" + std::string(400, '0');
    // 3000000000 is above the largest int32 (2147483647). 1e400 is outside the double range in
    // both signs. nan and inf are refused as well.
    const Case cases[] = {{"CL4450", "3000000000"},   {"CL4452", "1e400"}, {"CL4452", "-1e400"},
                          {"CL4452", digits.c_str()}, {"CL4452", "nan"},   {"CL4452", "inf"},
                          {"MSS1", digits.c_str()},   {"MSS1", "-1e400"}};
    ASSERT_TRUE(define("CL4450|I|I|1|5|0"));
    ASSERT_TRUE(define("CL4451|I|O|1|5|0"));
    ASSERT_TRUE(define("CL4452|R|R|1|5|0"));
    ASSERT_TRUE(define("MSS1|R|R|1|5|0"));
    setup(1);
    data().addProperty(data().millSetup.properties, "AdditionalCustomSetting_CL4450", 3,
                       korven::Variant(int32_t{1}));
    // Every other setting holds a valid "1", so only the case under test can refuse the store.
    for (const char *key : {"CL4450", "CL4451", "CL4452", "MSS1"})
        set(key, "1");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::string(c.value).substr(0, 12));
        set(c.key, c.value);
        const double before = data().millSetup.mss[0];
        // The store must show exactly this message and return without throwing.
        showing({"Setting: " + std::string(c.key) + " - value out of range"},
                [] { olvek::SetCustomSettingsToMachine(); });
        if (std::string(c.key) == "MSS1") {
            EXPECT_EQ(data().millSetup.mss[0], before);
        } else {
            // The list still has its one property with its old value, so none of the other defined
            // settings was added either.
            ASSERT_EQ(data().millSetup.properties.size(), 1u);
            EXPECT_EQ(data().millSetup.properties[0].value, korven::Variant(int32_t{1}));
        }
        set(c.key, "1");
    }
}

TEST_F(SetupStore, FailuresAndMissingListsReachTheCaller) {
    ASSERT_TRUE(define("MSS1|R|R|1|5|0"));
    ASSERT_TRUE(define("CL4450|R|R|1|5|0"));
    setup(1);
    set("MSS1", "4");
    // Without a property list the fields are still stored, after the list's own message.
    host->core().failOn("IMillSetup.Properties", hostsim::kErrHostFail, "no list");
    // A failing property list only shows its message: the fields are still written and no property
    // is added.
    showing({"no list"}, [] { olvek::SetCustomSettingsToMachine(); });
    EXPECT_EQ(data().millSetup.mss[0], 4);
    EXPECT_TRUE(data().millSetup.properties.empty());
    host->core().clearFailures();
    // Without more arguments the MSS1 field call fails, and its HostError reaches the caller.
    host->core().failOn("IMillSetup.MSS1");
    set("MSS1", "5");
    EXPECT_THROW(olvek::SetCustomSettingsToMachine(), korven::HostError);
    // The properties are written before the fields, so the setting's property is already there
    // when the field fails.
    EXPECT_TRUE(property(1, "AdditionalCustomSetting_CL4450")) << "written before the failure";
}

// A store that fails on the way leaves the stored settings as they were: none the user did not
// touch is lost, and none of the new values is half-written.
TEST_F(SetupStore, AFailedStoreLeavesTheOldSettings) {
    ASSERT_TRUE(define("CL4450|R|R|1|5|0"));
    ASSERT_TRUE(define("CL4451|R|R|1|5|0"));
    ASSERT_TRUE(define("CL4452|R|R|1|5|0"));
    ASSERT_TRUE(define("CL4453|I|O|1|5|0"));
    using Stored = std::vector<std::pair<std::string, korven::Variant>>;
    // Snapshots the names and values of the mill properties in their order.
    const auto stored = [&] {
        Stored out;
        for (const auto &p : data().millSetup.properties)
            out.emplace_back(p.name, p.value);
        return out;
    };
    // Each pass reopens the document with the same four properties and makes a different property
    // call fail.
    for (const char *failing : {"IProperties.Add", "IProperty.Value", "IProperties.Remove"}) {
        SCOPED_TRACE(failing);
        setup(1);
        auto &list = data().millSetup.properties;
        data().addProperty(list, "AdditionalCustomSetting_CL4450", 5, korven::Variant(1.0));
        data().addProperty(list, "Machine", 8, korven::Variant("keep"));
        data().addProperty(list, "AdditionalCustomSetting_CL4451", 5, korven::Variant(2.0));
        data().addProperty(list, "AdditionalCustomSetting_CL4453", 5, korven::Variant(7.0));
        const Stored before = stored();
        set("CL4450", "1");
        set("CL4451", "3");
        set("CL4452", "4");
        set("CL4453", "1");
        host->core().failOn(failing);
        EXPECT_THROW(olvek::SetCustomSettingsToMachine(), korven::HostError);
        host->core().clearFailures();
        // A failing Add or Value leaves the list exactly as it was.
        if (std::string(failing) != "IProperties.Remove") {
            EXPECT_EQ(stored(), before);
            continue;
        }
        // Everything new is in before anything old goes: only what had to go may be left.
        ASSERT_TRUE(property(1, "AdditionalCustomSetting_CL4450"));
        // A failing Remove comes after every new value is written: CL4451 already holds 3.0 and
        // CL4452 has been added.
        EXPECT_EQ(property(1, "AdditionalCustomSetting_CL4451")->value, korven::Variant(3.0));
        EXPECT_EQ(property(1, "AdditionalCustomSetting_CL4452")->value, korven::Variant(4.0));
    }
    // Without failures the list is replaced, settings kept in their places.
    olvek::SetCustomSettingsToMachine();
    // CL4453 is an on/off setting, so its real 7.0 property is replaced by true. Set to "1",
    // CL4450 keeps 1.0. This store runs on the document left by the last pass.
    EXPECT_EQ(stored(), (Stored{{"AdditionalCustomSetting_CL4450", korven::Variant(1.0)},
                                {"Machine", korven::Variant("keep")},
                                {"AdditionalCustomSetting_CL4451", korven::Variant(3.0)},
                                {"AdditionalCustomSetting_CL4452", korven::Variant(4.0)},
                                {"AdditionalCustomSetting_CL4453", korven::Variant(true)}}));
}

} // namespace
} // namespace cstest
