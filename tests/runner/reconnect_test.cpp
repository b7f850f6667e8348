// Connecting and disconnecting again and again, as a user who switches the add-in off and on.
#include "tests/runner/session_testing.h"

#include <gtest/gtest.h>

namespace {

using runner_test::playOn;

// Each disconnection must let the module go, whatever the user had open: a form left loaded
// would keep it in memory, and each connection would add one more.
TEST(Reconnection, TheModuleUnloadsAfterEveryDisconnection) {
    support::TempMachine machine;
    const auto [rc, t] = playOn(machine, "connect\n"
                                         "disconnect\n"
                                         "connect\n"
                                         "new\n"
                                         "command 17\n"
                                         "command 18\n"
                                         "disconnect\n"
                                         "connect\n"
                                         "disconnect\n");
    EXPECT_EQ(rc, runner::kSessionPassed) << t;
    int unloaded = 0;
    for (std::size_t at = 0;
         (at = t.find("disconnected; module unloaded", at)) != std::string::npos; ++at)
        ++unloaded;
    EXPECT_EQ(unloaded, 3) << t;
    EXPECT_EQ(t.find("forms still loaded"), std::string::npos) << t;
}

// The user leaves the palette and the toolbox open and switches the add-in off: what was changed
// in them is written by the disconnection, so the next connection starts with it.
TEST(Reconnection, ChangesInFormsLeftOpenAreKept) {
    support::TempMachine machine;
    const auto [rc, t] = playOn(machine, "language en\n"
                                         "connect\n"
                                         "new\n"
                                         "command 17\n"
                                         "form frmIcon click CheckIcon(5)\n"
                                         "command 18\n"
                                         "form frmTools click CheckMoveP0\n"
                                         "disconnect\n"
                                         "connect\n"
                                         "new\n"
                                         "print toolbar\n"
                                         "command 18\n"
                                         "command 17\n"
                                         "disconnect\n");
    ASSERT_EQ(rc, runner::kSessionPassed) << t;
    const auto second = t.find("] connect", t.find("] disconnect"));
    ASSERT_NE(second, std::string::npos) << t;
    EXPECT_NE(t.find("\"QZ-AKS\" -> user id 5", second), std::string::npos) << t;
    EXPECT_NE(t.find("CheckMoveP0 CheckBox [x]", second), std::string::npos) << t;
    EXPECT_NE(t.find("CheckIcon(5) CheckBox [x]", second), std::string::npos) << t;
}

// Switched off while the selection follows the cursor: the move is taken back, its window goes
// and the module with it.
TEST(Reconnection, AMoveRunningAtTheDisconnectionIsTakenBack) {
    support::TempMachine machine;
    const auto played = playOn(machine, "language en\n"
                                        "connect\n"
                                        "open dyn_move.json\n"
                                        "group 10 11 12\n"
                                        "print document graphics\n"
                                        "answer pick 20,10,0\n"
                                        "cursor 960,540\n"
                                        "command 7\n"
                                        "cursor 1060,490\n"
                                        "wait 400\n"
                                        "disconnect\n"
                                        "print document graphics\n");
    const int rc = played.rc;
    const std::string &t = played.transcript;
    ASSERT_EQ(rc, runner::kSessionPassed) << t;
    EXPECT_NE(t.find("[10] wait 400\n  document: 3 drawn objects changed"), std::string::npos) << t;
    EXPECT_NE(t.find("disconnected; module unloaded"), std::string::npos) << t;
    // The printed graphics below the statement's own line.
    auto graphics = [&](const std::string &from, const std::string &to) {
        const auto a = t.find('\n', t.find(from)), b = t.find(to, a);
        return a == std::string::npos || b == std::string::npos ? std::string("(missing)")
                                                                : t.substr(a, b - a);
    };
    EXPECT_EQ(graphics("[5] print", "[6]"), graphics("[12] print", "end of session"));
}

} // namespace
