// The work coordinate run with one host call failing at a time, over every member a run calls on
// a document with each kind of feature, a feature set, a system to reuse and a report to show:
// a failure the run cannot pass over takes the whole run back and tells the user what failed;
// one it passes over on a guess that changes the outcome is told as well.
#include "wcs_fixture.h"

#include "host_sim/document_data.h"
#include "platform/ui/user_actions.h"

#include <map>
#include <set>

namespace wcstest {
namespace {

constexpr const char *kFailure = "refused by the host";

// Answers every message box with OK and closes the report window as its OK button does; keeps
// what the user was shown. The run asks nothing else.
class WatchingUser : public platform::UnattendedUiDriver {
public:
    std::vector<std::string> messages;
    int reports = 0;

    void showModal(platform::Form &form) override {
        ++reports;
        if (auto *ok = form.findControl("OKButton"))
            platform::userClick(form, *ok);
        if (form.Visible())
            form.Hide();
    }
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        messages.push_back(request.prompt);
        return platform::vbOK;
    }
    bool told(const std::string &fragment) const {
        for (const auto &m : messages)
            if (m.find(fragment) != std::string::npos)
                return true;
        return false;
    }
};

// The settings a run is probed under: the machine's values and the plane names, or the earlier
// systems' values and the rotation names; a lathe document with its own primary orientation.
struct RunSetup {
    const char *name;
    int32_t machineType;
    std::vector<std::pair<const char *, const char *>> settings;
};

class WcsRunFailures : public WcsFixture {
protected:
    std::shared_ptr<WatchingUser> user = std::make_shared<WatchingUser>();

    void build(const RunSetup &setup) {
        const double s = 0.707106781186548;
        DocBuilder b(setup.machineType);
        b.d.millSetup.wcs.rotaryClearance = 25;
        b.d.latheSetup.wcs.rotaryClearance = 25;
        const int32_t top = b.top();
        const int32_t front = b.front();
        const int32_t tilted = b.plane("Tilted", {1, 0, 0}, {0, s, s}, {0, -s, s}, {0, 0, 30});
        const int32_t g54 = b.wcs("G54", top);
        const int32_t pocket = b.op("Pocket", b.feature(kChain, "Pocket", top, g54));
        b.operation(pocket).wcs.rotaryAxes = {"C", "B"};
        b.op("Holes", b.feature(kPtop, "Holes", front));
        const int32_t slot = b.feature(kChain, "Slot", front);
        b.op("Slots", b.feature(kSet, "Slots", front, 0, 0, {slot}));
        b.op("Blade", b.feature(kFreeform, "Blade", tilted), 290, 1900);
        const int32_t text = b.op("Engrave", b.feature(kChain, "Text", tilted), 705);
        b.operation(text).wcs.axes = {{"X", 0}, {"B", 45}};
        // Tilted about the second rotary axis: no rotary face, so each takes part on a lathe too.
        for (auto &op : b.d.operations)
            op.wcs.rotaryAngle2 = 0.5;
        if (setup.machineType == 1) {
            b.op("Turning", b.feature(kChain, "Contour", b.xyz), 242);
            b.op("Face", b.feature(kChain, "Face", front));
        }
        open(b);
        for (const auto &[key, value] : setup.settings)
            setting(key, value);
        platform::setUiDriver(user);
        user->messages.clear();
        user->reports = 0;
    }
    std::string document() { return hostsim::documentToJson(data()); }
    void probe(const RunSetup &setup);
};

// "IDocument.Refresh(...)" and "IWorkCoordinate.Name = ..." are both members of their own name.
std::string MemberOf(const std::string &call) {
    const auto end = call.find_first_of("( ");
    return call.substr(0, end);
}

TEST_F(WcsRunFailures, EachFailureIsPassedOverOrTakesTheRunBackAndIsTold) {
    const RunSetup setups[] = {
        {"milling, machine values", 2, {}},
        {"milling, earlier values and rotation names",
         2,
         {{"WCS_Mode", "2"}, {"UseNameofPlane", "2"}}},
        {"lathe, rotary faces left alone", 1, {{"IgnoreRotaryFace", "1"}}},
    };
    for (const RunSetup &setup : setups) {
        SCOPED_TRACE(setup.name);
        probe(setup);
    }
}

void WcsRunFailures::probe(const RunSetup &setup) {
    // The clean run, and how often it calls each member.
    build(setup);
    const std::string before = document();
    host->core().setRecording(true);
    host->core().clearCalls();
    olvek::CreateWorkCoordinates();
    host->core().setRecording(false);
    ASSERT_NE(document(), before);
    const std::string cleanResult = document();
    const std::string cleanReport = olvek::gWcsReport;
    ASSERT_TRUE(user->messages.empty()) << user->messages.front();
    ASSERT_EQ(user->reports, 1);
    std::map<std::string, int> calls;
    for (const auto &call : host->core().calls())
        if (!call.starts_with("event "))
            ++calls[MemberOf(call)];

    for (const auto &[member, count] : calls) {
        for (int skip : std::set<int>{0, count - 1}) {
            SCOPED_TRACE(member + " failing after " + std::to_string(skip) + " of " +
                         std::to_string(count));
            build(setup);
            host->core().failOn(member, hostsim::kErrHostFail, kFailure, skip, 1);
            bool reachedCaller = false;
            try {
                olvek::CreateWorkCoordinates();
            } catch (const korven::HostError &e) {
                reachedCaller = true;
                EXPECT_NE(e.description().find(kFailure), std::string::npos) << e.description();
            }
            host->core().clearFailures();
            EXPECT_EQ(doc->openTransactions(), 0);
            const bool unchanged = document() == before;
            std::string shown;
            for (const auto &m : user->messages)
                shown += "[" + m + "] ";
            if (reachedCaller) {
                EXPECT_TRUE(unchanged) << "a run that fails to its caller changed the document";
                continue;
            }
            // A run kept is one undo step; what it passed over on a guess is told, in a message
            // or in the report, when it changed the outcome.
            if (doc->undoSteps() == 1u) {
                if (document() != cleanResult) {
                    EXPECT_TRUE(!user->messages.empty() || olvek::gWcsReport != cleanReport)
                        << "a guess changed the outcome without a word";
                }
                continue;
            }
            // One taken back is none.
            EXPECT_EQ(doc->undoSteps(), 0u);
            EXPECT_TRUE(unchanged) << "taken back only in part";
            // The host's reason, or the run's own word for what it could not read.
            EXPECT_TRUE(user->told(kFailure) || user->told(olvek::GetText(175)) ||
                        user->told("could not be read") ||
                        user->told("could not be made active again"))
                << "taken back without a word: " << shown;
        }
    }
}

// The first operation's feature cannot be read: the pass leaves it out, and the report names it
// with the host's reason.
TEST_F(WcsRunFailures, AnOperationLeftOutOnAGuessIsNamedInTheReport) {
    build({"milling", 2, {}});
    const hostsim::OperationData first = data().operations.front();
    host->core().failOn("IOperation.Feature", hostsim::kErrHostFail, "busy", 0, 1);
    olvek::CreateWorkCoordinates();
    host->core().clearFailures();
    EXPECT_TRUE(user->messages.empty());
    EXPECT_EQ(user->reports, 1);
    EXPECT_TRUE(olvek::gWcsReport.starts_with(
        "Please check the work coordinate system of this operation (the host failed: busy): " +
        first.name + " (" + std::to_string(first.key) + ")\r\n"))
        << olvek::gWcsReport;
    EXPECT_EQ(wcsOfFeature(first.feature), "G54") << "the operation left out kept its system";
    EXPECT_EQ(doc->undoSteps(), 1u);
}

} // namespace
} // namespace wcstest
