#pragma once
// The person at the keyboard of a wizard run: picks from a queue, every message answered with OK
// and kept; any other dialog is not expected. And the offset wizard driven by its buttons as that
// person would.
#include "chain_tools/frm_offset.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/user_actions.h"
#include "tests/chain_tools/offset_fixture.h"
#include "tests/chain_tools/offset_random_table.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace offset_test {

class KeyboardPerson : public platform::UiDriver {
public:
    std::deque<platform::PickAnswer> picks;
    std::vector<std::string> messages;

    void showModal(platform::Form &) override { throw std::logic_error("no form expected"); }
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        messages.push_back(request.prompt);
        return platform::vbOK;
    }
    std::optional<std::string> fileDialog(const platform::FileDialogRequest &) override {
        throw std::logic_error("no file dialog expected");
    }
    std::optional<uint32_t> colorDialog(const platform::ColorDialogRequest &) override {
        throw std::logic_error("no colour dialog expected");
    }
    std::optional<platform::PickAnswer> pickObject(const platform::PickRequest &) override {
        throw std::logic_error("no object pick expected");
    }
    std::optional<platform::PickAnswer> pickElement(const platform::PickRequest &) override {
        if (picks.empty())
            return std::nullopt;
        auto answer = picks.front();
        picks.pop_front();
        return answer;
    }
};

class KeyboardWizard : public OffsetFixture {
protected:
    std::shared_ptr<KeyboardPerson> person = std::make_shared<KeyboardPerson>();

    void SetUp() override {
        OffsetFixture::SetUp();
        support::HostSetup setup;
        host = support::makeHost(setup);
        olvek::gHostApp = host;
        platform::setUiDriver(person);
    }

    void click(olvek::frmOffset &form, platform::Control &control) {
        const auto outcome = platform::userClick(form, control);
        ASSERT_TRUE(outcome.ok()) << control.Name() << ": " << platform::describe(outcome);
    }

    // The run's chain drawn in the top plane of a new document, opened; its key.
    int32_t drawChain(const offset_random::Trial &run) {
        b = support::DocumentBuilder();
        std::vector<hostsim::ChainElement> elements;
        for (const offset_random::El &e : run.chain)
            elements.push_back(offset_random::ToHost(e));
        const int32_t contour = b.chain("Contour", elements);
        b.data.findGraphic(contour)->wcs.workPlane = b.data.addWorkPlane("Top");
        open();
        return contour;
    }

    // The run's area picked and offset to its side by its distance, with its tool blend and Look
    // Ahead.
    void offsetArea(olvek::frmOffset &f, int32_t contour, const offset_random::Trial &run) {
        person->picks = {{contour, run.first}, {contour, run.last}};
        click(f, f.btn_Offset);
        (run.left ? f.opt_OffsetLeft : f.opt_OffsetRight).setValue(true);
        f.txt_Offset.setText(offset_random::num(run.distance));
        f.chk_Blend.setValue(static_cast<int16_t>(run.blend));
        f.chk_Collision.setValue(static_cast<int16_t>(run.lookAhead));
        click(f, f.btn_DoOffset);
    }

    // The corner of a side and its values, set in the wizard's boxes.
    static void choose(olvek::frmOffset &form, bool startSide, const offset_random::Corner &c) {
        auto &trim = startSide ? form.opt_TrimS : form.opt_TrimE;
        auto &fillet = startSide ? form.opt_FilletS : form.opt_FilletE;
        auto &angle = startSide ? form.opt_ChamAS : form.opt_ChamAE;
        auto &distances = startSide ? form.opt_ChamDS : form.opt_ChamDE;
        platform::OptionButton *option[] = {&trim, &fillet, &angle, &distances};
        option[static_cast<int>(c.kind)]->setValue(true);
        (startSide ? form.txt_Value1S : form.txt_Value1E).setText(offset_random::num(c.value1));
        (startSide ? form.txt_Value2S : form.txt_Value2E).setText(offset_random::num(c.value2));
    }
};

} // namespace offset_test
