// Connecting and disconnecting again and again, as a user who switches the add-in off and on.
#include "runner/script.h"
#include "runner/session.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Each disconnection must let the module go, whatever the user had open: a form left loaded
// would keep it in memory, and each connection would add one more.
TEST(Reconnection, TheModuleUnloadsAfterEveryDisconnection) {
    support::TempMachine machine;
    runner::SessionOptions options;
    options.dataFolder = machine.root();
    options.scriptFolder = OLVEK_EXAMPLES;
    options.modulePath = OLVEK_BUILT_MODULE;
    std::ostringstream out;
    runner::Session session(options, out);
    const int rc = session.play(runner::parseScript("connect\n"
                                                    "disconnect\n"
                                                    "connect\n"
                                                    "new\n"
                                                    "command 17\n"
                                                    "command 18\n"
                                                    "disconnect\n"
                                                    "connect\n"
                                                    "disconnect\n"));
    const std::string t = out.str();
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
    runner::SessionOptions options;
    options.dataFolder = machine.root();
    options.scriptFolder = OLVEK_EXAMPLES;
    options.modulePath = OLVEK_BUILT_MODULE;
    std::ostringstream out;
    runner::Session session(options, out);
    const int rc = session.play(runner::parseScript("language en\n"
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
                                                    "disconnect\n"));
    const std::string t = out.str();
    ASSERT_EQ(rc, runner::kSessionPassed) << t;
    const auto second = t.find("] connect", t.find("] disconnect"));
    ASSERT_NE(second, std::string::npos) << t;
    EXPECT_NE(t.find("\"QZ-AKS\" -> user id 5", second), std::string::npos) << t;
    EXPECT_NE(t.find("CheckMoveP0 CheckBox [x]", second), std::string::npos) << t;
    EXPECT_NE(t.find("CheckIcon(5) CheckBox [x]", second), std::string::npos) << t;
}

} // namespace
