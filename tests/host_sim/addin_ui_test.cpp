// Command registration, clicks and state queries; menus, toolbars, the output window; the
// event delivery rule; failure injection.
#include "korven/constants.h"
#include "tests/host_sim/recorder.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include "korven/command_bars.h"
#include "korven/configuration.h"
#include "korven/menus.h"
#include "korven/output_window.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace korven;
using hostsim_test::Recorder;

namespace {

// Members are built in declaration order, so the temporary machine exists before the simulated
// host, and the services are taken from that host.
class AddInUi : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    Ref<IAddInServices> services = host->AddInServices();
};

TEST_F(AddInUi, RegisteredCommandsAreClickedWithTheCookie) {
    // AddCommand writes the command id into its last argument; registering user id 5 a second time
    // hands back the id it already has.
    const int32_t cookie = services->Cookie();
    int32_t first = 0, second = 0, again = 0;
    services->AddCommand(cookie, 0, "Zero", first);
    services->AddCommand(cookie, 5, "Five", second);
    services->AddCommand(cookie, 5, "Five again", again);
    EXPECT_NE(first, second);
    EXPECT_EQ(again, second); // the same user id keeps its command id
    int32_t unused = 0;
    // A cookie other than the one the services gave out is refused, so user id 6 never gets
    // registered.
    EXPECT_THROW(services->AddCommand(cookie + 1, 6, "Foreign", unused), HostError);

    Recorder rec;
    EventBinding<IAddInServices, IAddInServicesEvents> binding(&rec);
    binding.bind(services);
    Recorder appRec;
    EventBinding<IApplication, IApplicationEvents> appBinding(&appRec);
    appBinding.bind(host);

    // Each of the four calls below raises one OnCommand: a click by user id, the host running a
    // command id, the add-in's RunCommand, and a click posing as another cookie. The command ids
    // map back to their user ids (second to 5, first to 0).
    host->addInServices()->click(5);
    host->runCommand(second); // the host runs a registered command as a click
    host->RunCommand(first);  // and so does the add-in's own call
    host->addInServices()->clickAs(cookie + 7, 5);
    EXPECT_THROW(host->addInServices()->click(6), HostError); // not registered
    const std::string c = std::to_string(cookie);
    // The events keep call order; the last carries the cookie passed to clickAs, not the services'
    // own.
    EXPECT_EQ(rec.seen,
              (std::vector<std::string>{"OnCommand " + c + " 5", "OnCommand " + c + " 5",
                                        "OnCommand " + c + " 0",
                                        "OnCommand " + std::to_string(cookie + 7) + " 5"}));
    EXPECT_TRUE(appRec.seen.empty()) << "add-in commands raise no command-run events";
}

// Sinks are asked in the order they were bound: the disabler enables only user id 0 and checks
// everything, and the reader records the enabled flag it was handed.
TEST_F(AddInUi, StateQueriesPassEnabledAndCheckedByReference) {
    struct Disabler : IAddInServicesEvents {
        void OnCommandUI(int32_t, int32_t userId, bool &enabled, bool &checked) override {
            enabled = userId == 0;
            checked = true;
        }
    } disabler;
    struct Reader : IAddInServicesEvents {
        bool sawEnabled = true;
        void OnCommandUI(int32_t, int32_t, bool &enabled, bool &) override { sawEnabled = enabled; }
    } reader;
    EventBinding<IAddInServices, IAddInServicesEvents> b1(&disabler), b2(&reader);

    // User id 3 was never registered, yet a state query for it still answers.
    auto state = host->addInServices()->queryState(3);
    EXPECT_TRUE(state.enabled); // nobody bound: the host's answer stands
    EXPECT_FALSE(state.checked);

    // The disabler is bound first, so the reader receives the flags as the disabler left them.
    b1.bind(services);
    b2.bind(services);
    state = host->addInServices()->queryState(3);
    EXPECT_FALSE(state.enabled);
    EXPECT_TRUE(state.checked);
    EXPECT_FALSE(reader.sawEnabled) << "a later sink sees what an earlier one set";
    EXPECT_TRUE(host->addInServices()->queryState(0).enabled);
}

// On its first BeforeQuit the unbinder resets the second sink and binds the late one; the check on
// the late binding keeps it from doing this again on the next quit.
TEST_F(AddInUi, SinkUnboundDuringDeliveryGetsNothingMore) {
    struct Unbinder : IApplicationEvents {
        EventBinding<IApplication, IApplicationEvents> *other = nullptr;
        EventBinding<IApplication, IApplicationEvents> *late = nullptr;
        Ref<IApplication> app;
        void BeforeQuit() override {
            if (*late)
                return;
            other->reset();
            late->bind(app);
        }
    } unbinder;
    Recorder second, late;
    EventBinding<IApplication, IApplicationEvents> b1(&unbinder), b2(&second), b3(&late);
    unbinder.other = &b2;
    unbinder.late = &b3;
    unbinder.app = host;
    b1.bind(host);
    b2.bind(host);

    // The second sink was bound after the unbinder and was reset before its turn came, so it
    // records nothing.
    host->quit();
    EXPECT_TRUE(second.seen.empty());
    EXPECT_TRUE(late.seen.empty()) << "bound during the delivery: only the next events";
    // On this quit the late binding is already in place and receives the event; the second sink
    // stays unbound.
    host->quit();
    EXPECT_EQ(late.seen, (std::vector<std::string>{"BeforeQuit"}));
}

TEST_F(AddInUi, MenusHoldTheHostsMenusAndTakePopups) {
    // Menus and their items are indexed from 1; the seventh top menu starts without the add-in's
    // entry.
    auto menus = host->Menus();
    EXPECT_EQ(menus->Item(1)->Item(1)->Caption(), "New");
    auto addIns = menus->Item(7);
    EXPECT_EQ(addIns->Item("Olvek-Tools"), nullptr);
    // Adding with type 2 makes a popup whose submenu then takes command items of type 1; asking a
    // command item for a submenu throws.
    addIns->Add(2, "Olvek-Tools", 1, 1);
    auto popup = addIns->Item("Olvek-Tools")->SubMenu();
    popup->Add(1, "QZ-AKS", 40006);
    popup->Add(1, "QZ-Maske", 40002);
    EXPECT_EQ(popup->Count(), 2);
    EXPECT_EQ(popup->Item(2)->CommandId(), 40002);
    EXPECT_THROW(popup->Item(1)->SubMenu(), HostError);
    EXPECT_THROW(menus->Item(9), HostError);

    // Items are removed by caption, so the menu is empty again and a second removal of the same
    // caption throws.
    addIns->Remove("Olvek-Tools");
    EXPECT_EQ(addIns->Count(), 0);
    EXPECT_THROW(addIns->Remove("Olvek-Tools"), HostError);
}

TEST_F(AddInUi, ToolbarsAndTheirButtons) {
    auto bars = host->CommandBars();
    EXPECT_EQ(bars->Item("Olvek-Tools"), nullptr);
    // A name is registered only once, and the new bar is the last by index.
    auto bar = bars->Add("Olvek-Tools");
    EXPECT_THROW(bars->Add("Olvek-Tools"), HostError);
    EXPECT_EQ(bars->Item(bars->Count())->Name(), "Olvek-Tools");

    auto asBar = query<IBar>(bar);
    ASSERT_TRUE(asBar);
    // A docked bar reports its frame: one pixel above a row's place, left of a column's.
    struct Case {
        int32_t position, left, top;
    } cases[] = {{0, 11, 20}, {1, 0, 89}, {2, 10, 20}, {3, 11, 20}, {4, 0, 89}};
    for (const auto &c : cases) {
        asBar->setPosition(c.position);
        asBar->Move(11, 20);
        // Positions 1 and 4 are moved a second time, to (0, 90), and report a top of 89; the
        // others stay where the first move put them.
        if (c.position == 1 || c.position == 4)
            asBar->Move(0, 90);
        EXPECT_EQ(asBar->Position(), c.position);
        EXPECT_EQ(asBar->Left(), c.left) << c.position;
        EXPECT_EQ(asBar->Top(), c.top) << c.position;
    }
    // The cases cover positions 0 to 4; 5 is refused.
    EXPECT_THROW(asBar->setPosition(5), HostError);

    bar->AddControl(1, "ConfigToolbar", 40018);
    bar->AddControl(1, "ConfigSettings", 40019);
    EXPECT_EQ(bar->ControlCount(), 2);
    EXPECT_EQ(bar->Control(2)->Caption(), "ConfigSettings");
    EXPECT_EQ(bar->Control(1)->ControlType(), 1);
    // Controls are indexed from 1, so removing the first moves the second to index 1 and leaves
    // index 2 out of range.
    bar->RemoveControl(1);
    EXPECT_EQ(bar->Control(1)->Caption(), "ConfigSettings");
    EXPECT_THROW(bar->Control(2), HostError);

    bars->Remove("Olvek-Tools");
    EXPECT_EQ(bars->Item("Olvek-Tools"), nullptr);
}

TEST_F(AddInUi, ButtonKeepsItsImagesAfterTheFilesAreGone) {
    auto bar = host->CommandBars()->Add("Olvek-Tools");
    auto button = bar->AddControl(1, "QZ-AKS", 40006);
    machine.write("C:\\Korven\\bmpTemp.tmp", "BM large");
    machine.write("C:\\Temp\\~rs1.tmp", "BM small");
    button->SetImages("C:\\Temp\\~rs1.tmp", "C:\\Korven\\bmpTemp.tmp");
    // SetImages takes the files' bytes at the call, so deleting a file afterwards leaves the
    // button's images unchanged.
    std::filesystem::remove(machine.real("C:\\Korven\\bmpTemp.tmp"));
    auto sim = std::dynamic_pointer_cast<hostsim::SimCommandBarControl>(button);
    EXPECT_EQ(std::string(sim->largeImage().begin(), sim->largeImage().end()), "BM large");
    EXPECT_EQ(std::string(sim->smallImage().begin(), sim->smallImage().end()), "BM small");

    // An empty small path fails, yet the large image is taken.
    auto other = std::dynamic_pointer_cast<hostsim::SimCommandBarControl>(
        bar->AddControl(1, "QZ-WorkSheet", 40014));
    machine.write("C:\\Korven\\bmpTemp.tmp", "BM next");
    EXPECT_THROW(other->SetImages("", "C:\\Korven\\bmpTemp.tmp"), HostError);
    EXPECT_TRUE(other->smallImage().empty());
    // "BM next" is seven bytes.
    EXPECT_EQ(other->largeImage().size(), 7u);
    // A file whose content is not a bitmap is refused.
    machine.write("C:\\Korven\\bad.tmp", "not a bitmap");
    EXPECT_THROW(other->SetImages("C:\\Korven\\bad.tmp", "C:\\Korven\\bad.tmp"), HostError);
}

TEST_F(AddInUi, OutputWindowAndConfiguration) {
    auto out = host->OutputWindow();
    // Text is appended as given, with no separator added between calls.
    out->AddText("Initialize Addin\r\n");
    out->AddText("x");
    EXPECT_EQ(host->outputWindow()->text(), "Initialize Addin\r\nx");
    // The output window also answers as a bar, and hiding it through that bar clears the simulated
    // window's visible flag.
    auto bar = query<IBar>(out);
    ASSERT_TRUE(bar);
    bar->setVisible(false);
    EXPECT_FALSE(host->outputWindow()->visible());

    EXPECT_EQ(host->Configuration()->Language(), 3);
    // Changing the simulated host's language changes what Configuration reports.
    host->setLanguage(krvLanguageGerman);
    EXPECT_EQ(host->Configuration()->Language(), krvLanguageGerman);
    EXPECT_EQ(host->Path(), "C:\\Korven\\");
    EXPECT_EQ(host->Version(), 1620);
}

TEST_F(AddInUi, FailOnMakesAMemberFailLikeTheHost) {
    // A skip of 1 lets the first call through. With no count given, a failure lasts until
    // clearFailures; an empty description makes the host's own "Method ... of object ... failed"
    // text.
    host->core().failOn("IAddInServices.AddCommand", hostsim::kErrHostFail, "", 1);
    host->core().failOn("IBar.Position", 91, "Object variable not set");
    int32_t id = 0;
    services->AddCommand(services->Cookie(), 0, "Zero", id); // the first call gets through
    try {
        services->AddCommand(services->Cookie(), 1, "One", id);
        ADD_FAILURE();
    } catch (const HostError &e) {
        EXPECT_EQ(e.number(), hostsim::kErrHostFail);
        EXPECT_EQ(e.source(), "Korven");
        EXPECT_EQ(e.description(), "Method 'AddCommand' of object 'IAddInServices' failed");
    }
    auto bar = query<IBar>(host->CommandBars()->Item(1));
    // A failing property fails both on reading and on setting.
    EXPECT_THROW(bar->Position(), HostError);
    EXPECT_THROW(bar->setPosition(1), HostError); // reading and writing alike
    host->core().clearFailures();
    EXPECT_EQ(bar->Position(), 1);

    // Every call is logged with its arguments, failed ones included.
    const auto &calls = host->core().calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "IAddInServices.AddCommand(1, 1, \"One\")"),
              calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "IBar.Position = 1"), calls.end());

    // A limited failure: the second and third reads fail, the others get through.
    host->core().failOn("IBar.Position", 91, "", 1, 2);
    std::vector<bool> failed;
    for (int i = 0; i < 5; ++i)
        failed.push_back(korven::holdsOnError([&] { return bar->Position() == 0; }));
    EXPECT_EQ(failed, (std::vector<bool>{false, true, true, false, false}));
    // Once its count is used up, the failure is gone and nothing is left failing.
    EXPECT_FALSE(host->core().failing());
}

} // namespace
