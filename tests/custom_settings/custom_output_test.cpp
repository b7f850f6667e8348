// The stored custom settings as technology parameters while each operation is output, and the
// reset of the custom settings.
#include "custom_settings/custom_settings.h"
#include "host_sim/technology.h"
#include "shell/connect.h"
#include "tests/fuzz/fuzz_person.h"
#include "tests/shell/addin_session.h"
#include "tests/support/scripted_ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace cstest {
namespace {

using hostsim::TechParameter;

TechParameter parameter(int32_t number, const std::string &caption, korven::Variant value,
                        int32_t type, bool hidden = false) {
    TechParameter p(number, "", std::move(value));
    p.caption = caption;
    p.type = type;
    p.hidden = hidden;
    return p;
}

// Number, type, caption, value and hidden flag of each parameter, to show a difference.
std::string Parameters(const hostsim::TechnologyData &technology) {
    std::string text;
    for (const auto &p : technology.parameters)
        text += std::to_string(p.number) + "/" + std::to_string(p.type) + "/" + p.caption + "/" +
                p.value.asText() + (p.hidden ? "/hidden" : "") + " ";
    return text;
}

class CustomOutput : public ::testing::Test {
protected:
    std::unique_ptr<shelltest::AddinSession> session;
    hostsim::DocumentData d;

    CustomOutput() {
        d.machineType = 2;
        d.machineSetupType = 1;
    }
    void property(const std::string &key, int32_t type, korven::Variant value) {
        d.addProperty(d.millSetup.properties, "AdditionalCustomSetting_" + key, type,
                      std::move(value));
    }
    void open() {
        support::HostSetup setup;
        setup.document = hostsim::documentToJson(d);
        session = std::make_unique<shelltest::AddinSession>(setup);
        session->connect();
    }
    hostsim::DocumentData &data() { return session->host->document()->data(); }
    const TechParameter *find(int operation, int32_t number) {
        return data().operations[static_cast<std::size_t>(operation)].technology.find(number);
    }
    std::string ncFile(int n) {
        return session->machine.read("C:\\Korven\\NC\\part_" + std::to_string(n) + ".nc");
    }
};

TEST_F(CustomOutput, StoredSettingsArePresentDuringOutputAndGoneAfter) {
    property("CL4450", 5, korven::Variant(1.5));
    property("CL4451", 3, korven::Variant(int32_t{2}));
    property("CL4452", 11, korven::Variant(true));
    property("CL4905", 3, korven::Variant(int32_t{7}));
    property("CL4453", 8, korven::Variant("abc"));
    // The user's own parameter 4451, of another type, and post values of an earlier output.
    d.addOperation("Face", {0,
                            0,
                            {parameter(4451, "Mine", korven::Variant(3.25), 2, true),
                             parameter(4412, "Post", korven::Variant("x"), 3),
                             parameter(4910, "Version", korven::Variant("1"), 3)},
                            ""});
    d.addOperation("Drill");
    open();
    session->host->runCommand(3320);
    EXPECT_TRUE(session->host->core().errors().empty());
    const std::string first = ncFile(1);
    for (const char *line : {"(4450 AdditionalCustomSetting_CL4450 = 1.5)",
                             "(4451 AdditionalCustomSetting_CL4451 = 2)",
                             "(4452 AdditionalCustomSetting_CL4452 = True)",
                             "(4905 AdditionalCustomSetting_CL4905 = 7)",
                             "(4453 AdditionalCustomSetting_CL4453 = abc)"})
        EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
    EXPECT_NE(ncFile(2).find("(4450 AdditionalCustomSetting_CL4450 = 1.5)"), std::string::npos);

    for (int32_t number : {4450, 4452, 4905, 4453, 4412, 4910})
        EXPECT_FALSE(find(0, number)) << number;
    const TechParameter *mine = find(0, 4451);
    ASSERT_TRUE(mine) << "the user's own parameter is put back";
    EXPECT_EQ(mine->type, 2);
    EXPECT_EQ(mine->caption, "Mine");
    EXPECT_EQ(mine->value, korven::Variant(3.25));
    EXPECT_TRUE(mine->hidden);
    EXPECT_TRUE(data().operations[1].technology.parameters.empty());
}

TEST_F(CustomOutput, ParameterTypeFollowsThePropertyAndTheCode) {
    property("CL4450", 5, korven::Variant(2.0));
    property("CL4906", 11, korven::Variant(false));
    d.addOperation("Face", {0, 0, {parameter(4450, "Int", korven::Variant(int32_t{9}), 1)}, ""});
    open();
    auto op = session->host->document()->Operations()->Item(korven::Variant(1));
    olvek::AddCustomClParams(op);
    EXPECT_EQ(find(0, 4450)->type, 2) << "re-added as a real";
    EXPECT_EQ(find(0, 4450)->caption, "AdditionalCustomSetting_CL4450");
    EXPECT_EQ(find(0, 4450)->value, korven::Variant(2.0));
    EXPECT_EQ(find(0, 4906)->type, 3) << "codes from 4900 are texts";
    olvek::RemoveCustomClParams(op);
    EXPECT_EQ(find(0, 4450)->type, 1);
    EXPECT_EQ(find(0, 4450)->value, korven::Variant(int32_t{9}));
    EXPECT_FALSE(find(0, 4906));
}

// Without a list nothing is added; the post values still go after the output.
TEST_F(CustomOutput, WithoutAPropertyListOnlyThePostValuesGo) {
    property("CL4450", 5, korven::Variant(2.0));
    d.addOperation("Face", {0, 0, {parameter(4412, "Post", korven::Variant("x"), 3)}, ""});
    open();
    support::ScriptedUiDriver ui;
    // Said once, before the output; afterwards the list has no say in what goes.
    ui.expectMsgBox(platform::vbOK, "no list");
    session->host->core().failOn("IMillSetup.Properties", hostsim::kErrHostFail, "no list");
    auto op = session->host->document()->Operations()->Item(korven::Variant(1));
    olvek::AddCustomClParams(op);
    olvek::RemoveCustomClParams(op);
    EXPECT_FALSE(find(0, 4450));
    EXPECT_FALSE(find(0, 4412));
}

// Whatever fails after the output, the operation gets its own parameter back and the output's
// parameters go.
TEST_F(CustomOutput, TheOperationsOwnParameterComesBackWhateverFails) {
    property("CL4450", 5, korven::Variant(1.5));
    property("CL4451", 5, korven::Variant(0.5));
    d.addOperation("Face", {0,
                            0,
                            {parameter(4451, "Finish allowance", korven::Variant(0.2), 2),
                             parameter(4413, "Post", korven::Variant("x"), 3)},
                            ""});
    open();
    support::ScriptedUiDriver ui;
    const struct {
        const char *failing;
        int skip;
        const char *message; // shown by the list's own error handling
    } cases[] = {
        {"IMillSetup.Properties", 0, nullptr}, // the list is not read after the output
        {"IProperty.Name", 0, nullptr},
        {"ITechnology.Remove", 1, nullptr}, // the first removal passes, the rest fail
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing);
        auto op = session->host->document()->Operations()->Item(korven::Variant(1));
        olvek::AddCustomClParams(op);
        ASSERT_EQ(find(0, 4451)->value, korven::Variant(0.5));
        if (c.message)
            ui.expectMsgBox(platform::vbOK, c.message);
        session->host->core().failOn(c.failing, hostsim::kErrHostFail, c.message ? c.message : "",
                                     c.skip);
        try {
            olvek::RemoveCustomClParams(op);
        } catch (const korven::HostError &) {
        }
        session->host->core().clearFailures();
        EXPECT_FALSE(find(0, 4450));
        const TechParameter *own = find(0, 4451);
        ASSERT_TRUE(own);
        EXPECT_EQ(own->value, korven::Variant(0.2));
        EXPECT_EQ(own->caption, "Finish allowance");
        EXPECT_TRUE(ui.allAnswered());
    }
}

// What only the output gave goes after it even where the host refuses its removal once: the
// stored setting's parameter and the post values that live for the output alone.
TEST_F(CustomOutput, ARemovalRefusedOnceIsTriedAgain) {
    property("CL4450", 5, korven::Variant(2.5));
    property("CL4451", 5, korven::Variant(0.5));
    d.addOperation("Contour", {0,
                               0,
                               {parameter(4451, "Finish allowance", korven::Variant(0.2), 2),
                                parameter(4412, "Post", korven::Variant("x"), 3),
                                parameter(4910, "Version", korven::Variant("1"), 3)},
                               ""});
    // The removals after the output: 4450 the output gave, then the post values 4412 and 4910.
    for (int skip = 0; skip < 3; ++skip) {
        SCOPED_TRACE(skip);
        open();
        auto op = session->host->document()->Operations()->Item(korven::Variant(1));
        olvek::AddCustomClParams(op);
        session->host->core().failOn("ITechnology.Remove", hostsim::kErrHostFail, "refused", skip,
                                     1);
        EXPECT_NO_THROW(olvek::RemoveCustomClParams(op));
        session->host->core().clearFailures();
        EXPECT_EQ(Parameters(data().operations[0].technology), "4451/2/Finish allowance/0.2 ");
    }
}

// Each host call of an NC output made to fail once, in turn: the operations are as before, their
// own parameters kept and nothing of the output's left. Only where the clean-up after an
// operation's output is itself refused can a difference stay, and then the host hears of it.
TEST_F(CustomOutput, AFailingCallDuringTheOutputLeavesTheOperationsAsBefore) {
    property("CL4450", 5, korven::Variant(2.5));
    property("CL4451", 3, korven::Variant(int32_t{3}));
    property("CL4905", 8, korven::Variant("Fanuc"));
    d.addOperation("Contour", {173,
                               0,
                               {parameter(211, "Variant", korven::Variant(int32_t{2}), 1),
                                parameter(631, "CL1", korven::Variant(0.0), 2),
                                parameter(4451, "Finish allowance", korven::Variant(0.2), 2)},
                               ""});
    d.addOperation("Drill", {1, 0, {parameter(631, "CL1", korven::Variant(0.0), 2)}, ""});
    const auto before = d.operations;
    open();
    session->host->core().setRecording(true);
    session->host->core().clearCalls();
    session->host->runCommand(3320);
    ASSERT_TRUE(session->host->core().errors().empty());
    // Each call by its member ("ITechnology.Add(...)", "ITechnologyParameter.Value = 2.5"), and
    // whether the clean-up after an operation's output made it.
    const std::string cleanUp = "IOperationsEvents.AfterClfileOutput";
    struct Call {
        std::string member;
        bool inCleanUp;
    };
    std::vector<Call> calls;
    bool inCleanUp = false;
    for (const auto &call : session->host->core().calls()) {
        if (call.rfind("event ", 0) == 0)
            inCleanUp = call.rfind("event " + cleanUp, 0) == 0;
        else
            calls.push_back(
                {call.substr(0, std::min(call.find('('), call.find(" = "))), inCleanUp});
    }
    ASSERT_GT(calls.size(), 20u);
    for (std::size_t k = 0; k < calls.size(); ++k) {
        const std::string &member = calls[k].member;
        SCOPED_TRACE(std::to_string(k) + " " + member);
        const int skip = static_cast<int>(
            std::count_if(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(k),
                          [&](const Call &c) { return c.member == member; }));
        open();
        session->host->core().failOn(member, hostsim::kErrHostFail, "refused", skip, 1);
        session->host->runCommand(3320);
        session->host->core().clearFailures();
        const auto &after = data().operations;
        ASSERT_EQ(after.size(), before.size());
        bool same = true;
        std::string difference;
        for (std::size_t i = 0; i < before.size(); ++i)
            if (!(after[i].technology == before[i].technology)) {
                same = false;
                difference += Parameters(before[i].technology) + "\n" +
                              Parameters(after[i].technology) + "\n";
            }
        const auto &errors = session->host->core().errors();
        const bool told = std::any_of(errors.begin(), errors.end(),
                                      [&](const auto &e) { return e.where == cleanUp; });
        EXPECT_TRUE(same || (calls[k].inCleanUp && told)) << difference;
    }
}

// Two stored settings with one code: the second meets the parameter the output gave for the
// first, which is not the operation's and goes after the output.
TEST_F(CustomOutput, TwoStoredSettingsWithOneCodeLeaveNothingBehind) {
    property("CL4450", 5, korven::Variant(1.5));
    property("XCL4450", 3, korven::Variant(int32_t{2}));
    property("CL4451", 5, korven::Variant(0.5));
    property("ZCL4451", 5, korven::Variant(0.7));
    d.addOperation("Face",
                   {0, 0, {parameter(4451, "Finish allowance", korven::Variant(0.2), 2)}, ""});
    open();
    session->host->runCommand(3320);
    EXPECT_TRUE(session->host->core().errors().empty());
    const std::string nc = ncFile(1);
    EXPECT_NE(nc.find("(4450 AdditionalCustomSetting_XCL4450 = 2)"), std::string::npos) << nc;
    EXPECT_NE(nc.find("= 0.7)"), std::string::npos) << "the later setting is written\n" << nc;
    EXPECT_FALSE(find(0, 4450));
    const TechParameter *own = find(0, 4451);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->value, korven::Variant(0.2));
    EXPECT_EQ(own->caption, "Finish allowance");
}

// After the output the operation's own parameters come back whichever call of the put-back is
// refused once: the own parameter of another type (4450, which the output replaced) and the one
// of the same type (4451, which the output only gave its value). What the output gave alone
// goes, or the refusal is reported.
class PutBack : public CustomOutput {
protected:
    PutBack() {
        property("CL4450", 5, korven::Variant(2.5));
        property("CL4451", 5, korven::Variant(0.5));
        property("CL4905", 8, korven::Variant("Fanuc"));
        d.addOperation("Contour", {0,
                                   0,
                                   {parameter(4450, "Mine", korven::Variant(int32_t{9}), 1, true),
                                    parameter(4451, "Finish allowance", korven::Variant(0.2), 2)},
                                   ""});
    }
    // A fresh document whose operation the output has just written; the host hands the same
    // operation to the clean-up.
    korven::Ref<korven::IOperation> written() {
        open();
        auto op = session->host->document()->Operations()->Item(korven::Variant(1));
        olvek::AddCustomClParams(op);
        return op;
    }
    // The operation's parameters by number and the stored settings, as text.
    std::string state() {
        hostsim::TechnologyData byNumber = data().operations[0].technology;
        std::sort(
            byNumber.parameters.begin(), byNumber.parameters.end(),
            [](const TechParameter &a, const TechParameter &b) { return a.number < b.number; });
        return Parameters(byNumber) + "| " + storedSettings();
    }
    std::string storedSettings() {
        std::string text;
        for (const auto &p : data().millSetup.properties)
            text += p.name + "=" + p.value.asText() + " ";
        return text;
    }
    // The members the put-back calls, each with the number of its calls before.
    std::vector<std::pair<std::string, int>> putBackCalls() {
        auto op = written();
        auto &core = session->host->core();
        core.setRecording(true);
        core.clearCalls();
        olvek::RemoveCustomClParams(op);
        core.setRecording(false);
        std::vector<std::pair<std::string, int>> calls;
        std::map<std::string, int> seen;
        for (const auto &call : core.calls()) {
            const std::string member = call.substr(0, std::min(call.find('('), call.find(" = ")));
            calls.emplace_back(member, seen[member]++);
        }
        return calls;
    }
};

TEST_F(PutBack, EachCallRefusedOnceLeavesTheOwnValues) {
    open();
    const std::string before = state();
    const auto calls = putBackCalls();
    ASSERT_GT(calls.size(), 10u);
    for (const auto &[member, skip] : calls) {
        SCOPED_TRACE(member + " #" + std::to_string(skip));
        auto op = written();
        session->host->core().failOn(member, hostsim::kErrHostFail, "refused", skip, 1);
        bool reported = false;
        try {
            olvek::RemoveCustomClParams(op);
        } catch (const korven::HostError &) {
            reported = true;
        }
        session->host->core().clearFailures();
        const TechParameter *mine = find(0, 4450);
        const TechParameter *allowance = find(0, 4451);
        ASSERT_TRUE(mine && allowance) << state();
        EXPECT_EQ(Parameters({0, 0, {*mine, *allowance}, ""}),
                  "4450/1/Mine/9/hidden 4451/2/Finish allowance/0.2 ");
        EXPECT_EQ(storedSettings(), before.substr(before.find("| ") + 2));
        EXPECT_TRUE(state() == before || reported) << state();
    }
}

// A put-back the host keeps refusing is reported; the operation's number then holds its own
// value or nothing, never the output's.
TEST_F(PutBack, ARefusalThatLastsIsReportedAndLeavesNoOutputValue) {
    struct Case {
        const char *member;
        const char *mine;      // what 4450 holds afterwards ("" for nothing)
        const char *allowance; // what 4451 holds afterwards
    };
    const Case cases[] = {
        {"ITechnology.Exists", "", ""},
        {"ITechnology.Item", "", ""},
        {"ITechnologyParameter.ParameterType", "", ""},
        {"ITechnology.Add", "", "0.2"},
        {"ITechnologyParameter.Value", "", ""},
        {"ITechnologyParameter.Hidden", "9", "0.2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        auto op = written();
        session->host->core().failOn(c.member, hostsim::kErrHostFail, "refused");
        EXPECT_THROW(olvek::RemoveCustomClParams(op), korven::HostError);
        session->host->core().clearFailures();
        const auto value = [&](int32_t number) {
            const TechParameter *p = find(0, number);
            return p ? p->value.asText() : std::string();
        };
        EXPECT_EQ(value(4450), c.mine);
        EXPECT_EQ(value(4451), c.allowance);
        EXPECT_FALSE(find(0, 4905));
    }
}

// Before NC output the post's per-operation parameters are added or captioned anew. Whichever
// host call of that step for the operation's own parameter is refused once, the parameter
// stays: one of the definition's type as it was, one of another type either retyped with its
// value or as it was, and then the error shown names it.
TEST_F(CustomOutput, EachCallRefusedOnceKeepsTheOperationsOwnPostParameter) {
    struct Own {
        const char *label;
        TechParameter parameter;
    };
    const Own owns[] = {
        {"of the definition's type", parameter(4460, "Spindle warm-up", korven::Variant(true), 4)},
        {"of another type", parameter(4460, "Warm-up", korven::Variant(int32_t{1}), 1)},
    };
    const std::string retyped =
        Parameters({0, 0, {parameter(4460, "Spindle warm-up", korven::Variant(true), 4)}, ""});
    struct Messages : fuzz::ClosingPerson {
        std::vector<std::string> shown;
        int32_t messageBox(const platform::MessageBoxRequest &request) override {
            shown.push_back(request.prompt);
            return platform::vbOK;
        }
    };
    const auto own4460 = [&] {
        const TechParameter *p = find(0, 4460);
        return p ? Parameters({0, 0, {*p}, ""}) : std::string("lost");
    };
    for (const Own &own : owns) {
        SCOPED_TRACE(own.label);
        d = {};
        d.machineType = 2;
        d.machineSetupType = 1;
        d.millSetup.ncSettings = {{{"Olvek.pst"}, true, "", "", ""}};
        property("CL4450", 5, korven::Variant(2.5));
        d.addOperation("Contour",
                       {173,
                        0,
                        {parameter(211, "Variant", korven::Variant(int32_t{2}), 1), own.parameter},
                        ""});
        // NC output of a fresh document, the K-th call of a member refused once.
        const auto run = [&](const std::string &member, int skip) {
            open();
            session->machine.write("C:\\Korven\\Post\\Olvek.pst",
                                   "++Lang43|Spindle warm-up++\r\n"
                                   "++OPSET|AddCust4460|ALL|43|O|1++\r\n");
            auto user = std::make_shared<Messages>();
            platform::setUiDriver(user);
            auto &core = session->host->core();
            core.setRecording(member.empty());
            core.clearCalls();
            if (!member.empty())
                core.failOn(member, hostsim::kErrHostFail, "refused", skip, 1);
            session->host->runCommand(3320);
            core.clearFailures();
            platform::setUiDriver(nullptr);
            return user->shown;
        };
        run("", 0);
        EXPECT_EQ(own4460(), retyped);
        // The calls of the step for code 4460, from the look for its definition to the look for
        // the next code's, each with the number of calls of its member before it and whether
        // the own parameter was removed before it.
        struct Call {
            std::string text, member;
            int skip;
            bool afterRemoval;
        };
        std::vector<Call> calls;
        std::map<std::string, int> seen;
        bool removed = false;
        for (const auto &call : session->host->core().calls()) {
            if (call.starts_with("event "))
                continue;
            const std::string member = call.substr(0, std::min(call.find('('), call.find(" = ")));
            calls.push_back({call, member, seen[member]++, removed});
            removed = removed || call == "ITechnology.Remove(4460)";
        }
        const auto exists = std::find_if(calls.begin(), calls.end(), [](const Call &c) {
            return c.text == "ITechnology.Exists(4460)";
        });
        ASSERT_NE(exists, calls.end());
        const auto lookUp = [](const Call &c) { return c.text == "ITechnology.TechnologyType"; };
        const auto from = std::find_if(std::make_reverse_iterator(exists), calls.rend(), lookUp);
        ASSERT_NE(from, calls.rend());
        const auto to = std::find_if(exists, calls.end(), lookUp);
        ASSERT_GT(to - from.base(), 10);
        for (auto c = from.base() - 1; c != to; ++c) {
            SCOPED_TRACE(c->member + " #" + std::to_string(c->skip));
            const auto shown = run(c->member, c->skip);
            const std::string now = own4460();
            if (now == retyped)
                continue;
            EXPECT_EQ(now, Parameters({0, 0, {own.parameter}, ""}));
            if (c->afterRemoval) {
                EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string &m) {
                    return m.find("4460") != std::string::npos &&
                           m.find("Warm-up") != std::string::npos;
                })) << "the error names the parameter it put back";
            }
        }
    }
}

TEST_F(CustomOutput, PlainAndFullReset) {
    property("CL4450", 5, korven::Variant(2.0));
    d.addProperty(d.millSetup.properties, "Post", 8, korven::Variant("kept by a plain reset"));
    d.millSetup.components = {"Base", "MachineCover_Left", "MachineCover_Right"};
    d.millSetup.mss[0] = 5;
    d.millSetup.mst[0] = "text";
    auto custom = hostsim::standardTechnology(283);
    for (int32_t n : {4001, 4443, 4444, 4498, 4499, 4949, 4950, 4997, 4998, 4999})
        custom.parameters.push_back(parameter(n, "P", korven::Variant(1.0), 2));
    for (auto &p : custom.parameters)
        if (p.number == 633 || p.number == 1805) {
            p.hidden = true;
            p.caption = "Depth";
        }
    d.addOperation("Custom", custom);
    d.addOperation("Face", hostsim::standardTechnology(1));
    d.machineModel.tools.push_back({"T1", 1, 0, hostsim::standardTechnology(1001)});
    d.machineModel.tools[0].technology.parameters[2].caption = "Tool length";
    open();
    olvek::ResetCustomSettings(false);
    auto numbers = [&](int op) {
        std::vector<int32_t> result;
        for (const auto &p : data().operations[static_cast<std::size_t>(op)].technology.parameters)
            if (p.number > 4000)
                result.push_back(p.number);
        return result;
    };
    EXPECT_EQ(numbers(0), (std::vector<int32_t>{4001, 4443, 4499, 4949, 4998, 4999}));
    EXPECT_FALSE(find(0, 633)->hidden);
    EXPECT_EQ(find(0, 633)->shownCaption(), "CL3");
    EXPECT_EQ(find(0, 1805)->shownCaption(), "CLText6");
    EXPECT_EQ(data().machineModel.tools[0].technology.find(1753)->shownCaption(), "CL3");
    ASSERT_EQ(data().millSetup.properties.size(), 1u);
    EXPECT_EQ(data().millSetup.mss[0], 5);
    EXPECT_EQ(data().millSetup.components[1], "MachineCover_Left");

    olvek::ResetCustomSettings(true);
    EXPECT_TRUE(numbers(0).empty());
    EXPECT_TRUE(data().millSetup.properties.empty());
    EXPECT_EQ(data().millSetup.mss[0], 0);
    EXPECT_EQ(data().millSetup.mst[0], "");
    EXPECT_EQ(data().millSetup.components,
              (std::vector<std::string>{"Base", "Machine", "MachineCover_Right"}));
}

TEST_F(CustomOutput, FullResetOnALatheClearsTwentyNumbersAndOnOtherSetupsNoFields) {
    d.machineSetupType = 2;
    d.latheSetup.mss[19] = 3;
    d.latheSetup.mst[4] = "x";
    d.otherSetup.components = {"MachineCover"};
    open();
    olvek::ResetCustomSettings(true);
    EXPECT_EQ(data().latheSetup.mss[19], 0);
    EXPECT_EQ(data().latheSetup.mst[4], "");
    data().machineSetupType = 3;
    data().millSetup.mss[0] = 1;
    olvek::ResetCustomSettings(true);
    EXPECT_EQ(data().millSetup.mss[0], 1);
    EXPECT_EQ(data().otherSetup.components[0], "MachineCover");
}

TEST(TechnologySets, SubtypeAndCustomOperationTypes) {
    for (int32_t t : {173, 18, 152, 317, 310})
        EXPECT_TRUE(olvek::IsSubtypeTechnology(t)) << t;
    for (int32_t t : {0, 17, 174, 283, 316})
        EXPECT_FALSE(olvek::IsSubtypeTechnology(t)) << t;
    EXPECT_TRUE(olvek::IsCustomOpTechnology(283));
    EXPECT_TRUE(olvek::IsCustomOpTechnology(316));
    EXPECT_FALSE(olvek::IsCustomOpTechnology(173));
}

} // namespace
} // namespace cstest
