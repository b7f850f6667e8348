#pragma once
// The offset fixture with the wizard open: its form, and a person's clicks and entries on it.
#include "chain_tools/chain_tools.h"
#include "chain_tools/frm_offset.h"
#include "platform/ui/user_actions.h"
#include "tests/chain_tools/offset_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace offset_test {

class OffsetWizardFixture : public OffsetFixture {
protected:
    olvek::frmOffset *form = nullptr;

    // Runs the command, which opens the wizard.
    void show() {
        olvek::ShowOffsetTool();
        form = olvek::LoadedOffsetForm();
        ASSERT_NE(form, nullptr);
    }
    // A click on, or a value typed into, a control of the wizard, which must take it.
    void click(platform::Control &control) {
        const auto outcome = platform::userClick(*form, control);
        ASSERT_TRUE(outcome.ok()) << control.Name() << ": " << platform::describe(outcome);
    }
    void set(platform::Control &control, const std::string &value) {
        const auto outcome = platform::userSetValue(*form, control, value);
        ASSERT_TRUE(outcome.ok()) << control.Name() << ": " << platform::describe(outcome);
    }
};

} // namespace offset_test
