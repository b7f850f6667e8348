#pragma once
// What the runner's tests share: a script played on a machine with the built module, and the
// person at the keyboard on their own.
#include "runner/script.h"
#include "runner/session.h"
#include "runner/session_ui_driver.h"
#include "runner/transcript.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace runner_test {

struct Played {
    int rc;
    std::string transcript;
};

// Plays the script on the machine; documents named in it come from examples/. prepare runs on
// the session before the first statement.
inline Played playOn(const support::TempMachine &machine, const std::string &script,
                     const std::function<void(runner::Session &)> &prepare = {}) {
    runner::SessionOptions o;
    o.dataFolder = machine.root();
    o.scriptFolder = OLVEK_EXAMPLES;
    o.modulePath = OLVEK_BUILT_MODULE;
    std::ostringstream out;
    int rc = 0;
    {
        runner::Session session(o, out);
        if (prepare)
            prepare(session);
        rc = session.play(runner::parseScript(script));
    }
    return {rc, out.str()};
}

// The session's driver alone, answering from `answer` statements, on a fresh machine; the
// statement being played is line 7.
class PersonTest : public ::testing::Test {
protected:
    PersonTest()
        : transcript_(out_), driver_(std::make_shared<runner::SessionUiDriver>(transcript_)) {
        platform::setUiDriver(driver_);
        driver_->setCurrentLine(7);
    }
    ~PersonTest() override { platform::setUiDriver(nullptr); }

    void answer(const std::string &script) {
        for (auto &s : runner::parseScript(script))
            driver_->queue(s);
    }
    // A fresh driver in place of the old one, for the next case of a table.
    void freshDriver() {
        out_.str("");
        driver_ = std::make_shared<runner::SessionUiDriver>(transcript_);
        platform::setUiDriver(driver_);
        driver_->setCurrentLine(7);
    }

    support::TempMachine machine_;
    std::ostringstream out_;
    runner::Transcript transcript_;
    std::shared_ptr<runner::SessionUiDriver> driver_;
};

} // namespace runner_test
