// The automatic work coordinate run before simulation and before NC output, as the connected
// add-in's event routing starts it, for each value of "WCAutoRun".
#include "host_sim/work_coordinates.h"
#include "platform/ui/user_actions.h"
#include "shell/frm_tools.h"
#include "shell/palette_toolbox.h"
#include "shell/registry_setting.h"
#include "tests/shell/addin_session.h"
#include "tests/support/scripted_ui_driver.h"

namespace platform {
// The settings toolbox stays loaded (hidden) after a disconnection; dropping the loaded forms
// before the process ends keeps them from outliving the window table.
void resetLoadedForms();
} // namespace platform

namespace {

struct AutoRunCase {
    const char *setting; // "" for no value
    int32_t machineType;
    bool beforeSimulation;
    bool beforeNcOutput;
};

class WcsAutoRunTest : public ::testing::TestWithParam<AutoRunCase> {};

// A document with one chain on plane "Top" and no work coordinate system yet.
hostsim::DocumentData PartWithOneChain(int32_t machineType) {
    hostsim::DocumentData d;
    d.machineType = machineType;
    d.activeWorkPlane = d.addWorkPlane("XYZ");
    const int32_t top = d.addWorkPlane("Top", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 20});
    const int32_t chain = hostsim::addFeature(d, 6, "Pocket", top);
    hostsim::TechnologyData t;
    t.type = 1;
    d.addOperation("Pocket op", t, chain);
    return d;
}

TEST_P(WcsAutoRunTest, RunsBeforeTheCommandsTheSettingNames) {
    const AutoRunCase &c = GetParam();
    for (const int32_t command : {3711, 3320, 3808}) {
        SCOPED_TRACE(command);
        shelltest::AddinSession session;
        support::ScriptedUiDriver ui;
        session.connect();
        if (*c.setting)
            olvek::SaveRegSetting("WCAutoRun", c.setting);
        auto doc = session.host->openDocumentData(PartWithOneChain(c.machineType),
                                                  "C:\\Korven\\Parts\\part.json");

        session.host->runCommand(command);

        const bool expected = command == 3711 ? c.beforeSimulation : c.beforeNcOutput;
        EXPECT_EQ(doc->data().workCoordinates.size(), expected ? 1u : 0u);
        if (expected) {
            EXPECT_EQ(doc->data().workCoordinates[0].name, "Top");
        }
        for (const auto &error : session.host->core().errors())
            ADD_FAILURE() << error.message();
        session.disconnect();
        platform::resetLoadedForms();
    }
}

// On a fresh machine the settings toolbox shows "Before Posting" although nothing is stored:
// leaving it as shown puts that mode in force, so NC output gets its work coordinate systems.
TEST(WcsAutoRunFromTheToolbox, TheModeTheToolboxShowsIsTheModeInForce) {
    shelltest::AddinSession session;
    support::ScriptedUiDriver ui;
    session.connect();
    session.host->addInServices()->click(18);
    ASSERT_TRUE(olvek::gFrmTools);
    ASSERT_EQ(olvek::gFrmTools->Autorun.Text(), "Before Posting");
    ASSERT_TRUE(platform::userCloseBox(*olvek::gFrmTools).ok());
    auto doc = session.host->openDocumentData(PartWithOneChain(2), "C:\\Korven\\Parts\\part.json");

    session.host->runCommand(3320);

    ASSERT_EQ(doc->data().workCoordinates.size(), 1u);
    EXPECT_EQ(doc->data().workCoordinates[0].name, "Top");
    for (const auto &error : session.host->core().errors())
        ADD_FAILURE() << error.message();
    session.disconnect();
    platform::resetLoadedForms();
}

// A value stored by hand that is no whole index: the runs act on the mode the toolbox shows
// (the list's index, or none shown), before either command.
TEST(WcsAutoRunFromTheToolbox, AHandStoredValueRunsAsTheToolboxShowsIt) {
    const char *const stored[] = {"2.5", "1.5", "0.5", "3.4", "2.6 runs", "-0.4", "3.5", "1e9"};
    for (const char *value : stored) {
        for (const int32_t command : {3711, 3320}) {
            SCOPED_TRACE(std::string(value) + " command " + std::to_string(command));
            shelltest::AddinSession session;
            support::ScriptedUiDriver ui;
            session.connect();
            olvek::SaveRegSetting("WCAutoRun", value);
            session.host->addInServices()->click(18);
            ASSERT_TRUE(olvek::gFrmTools);
            const int32_t shown = olvek::gFrmTools->Autorun.ListIndex();
            const bool wanted =
                command == 3711 ? shown == 2 || shown == 3 : shown == 1 || shown == 3;
            auto doc =
                session.host->openDocumentData(PartWithOneChain(2), "C:\\Korven\\Parts\\part.json");

            session.host->runCommand(command);

            EXPECT_EQ(doc->data().workCoordinates.size(), wanted ? 1u : 0u) << "shown " << shown;
            for (const auto &error : session.host->core().errors())
                ADD_FAILURE() << error.message();
            session.disconnect();
            platform::resetLoadedForms();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, WcsAutoRunTest,
    ::testing::Values(AutoRunCase{"", 2, false, false}, AutoRunCase{"0", 2, false, false},
                      AutoRunCase{"1", 2, false, true}, AutoRunCase{"2", 2, true, false},
                      AutoRunCase{"3", 2, true, true}, AutoRunCase{"3", 1, false, false},
                      AutoRunCase{"3", 3, false, false}));

} // namespace
