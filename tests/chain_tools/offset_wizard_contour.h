#pragma once
// The offset wizard open on a contour of segments and an arc, and the steps a person takes in it:
//
//                    (8,17)
//              .-------------.          the arc about (15,10), radius 5, over the top
//  (10,10) (  )              ( ) (20,10)
//           |                 |
//  (-10,0)--(0,0)--(10,0)   (20,0)--(30,0)--(40,0)
//
// Elements 1 and 2 run along y = 0 to (10,0), 3 up to (10,10), 4 is the arc to (20,10), 5 down to
// (20,0), 6 and 7 on along y = 0. The area 3 .. 5 offset by 2 to the left lies outside: up
// x = 8, over the arc of radius 7, down x = 22; so it meets the neighbours at (8,0) and (22,0).
#include "chain_tools/chain_tools.h"
#include "chain_tools/frm_offset.h"
#include "host_sim/document_data.h"
#include "platform/ui/user_actions.h"
#include "tests/chain_tools/offset_wizard_fixture.h"

#include <algorithm>
#include <string>
#include <utility>

namespace offset_test {

class OffsetWizard : public OffsetWizardFixture {
protected:
    int32_t contour = 0;

    void SetUp() override {
        OffsetWizardFixture::SetUp();
        const hostsim::Xyz down{0, 0, -1};
        contour = b.chain("Contour", {hostsim::segment({-10, 0, 0}, {0, 0, 0}),
                                      hostsim::segment({0, 0, 0}, {10, 0, 0}),
                                      hostsim::segment({10, 0, 0}, {10, 10, 0}),
                                      hostsim::arc({15, 10, 0}, {10, 10, 0}, {20, 10, 0}, down),
                                      hostsim::segment({20, 10, 0}, {20, 0, 0}),
                                      hostsim::segment({20, 0, 0}, {30, 0, 0}),
                                      hostsim::segment({30, 0, 0}, {40, 0, 0})});
        // On a plane of its own: the wizard makes the world plane "XYZ" itself.
        b.data.findGraphic(contour)->wcs.workPlane = b.data.addWorkPlane("Top");
    }
    // A fresh host with the contour, for the next row of a table.
    void startAgain() {
        TearDown();
        b = support::DocumentBuilder();
        SetUp();
    }
    // startAgain, with the document saved to a file and the wizard open on it.
    void startSaved() {
        startAgain();
        open();
        host->saveDocument("C:\\Korven\\Parts\\part.json");
        show();
    }
    // The area step with the picks of the first and last element of the contour.
    void pickArea(int32_t first, int32_t last) {
        ui->expectPickElement(contour, first);
        ui->expectPickElement(contour, last);
        click(form->btn_Offset);
    }
    void offsetBy(const std::string &distance) {
        set(form->txt_Offset, distance);
        click(form->btn_DoOffset);
    }
    // Opens a corner step, chooses the option and executes it.
    void corner(platform::CommandButton &step, platform::OptionButton &option,
                platform::CommandButton &execute) {
        click(step);
        click(option);
        click(execute);
    }
    // Area 3 .. 5 offset by 2 with trimmed corners at both ends: ready to finish.
    void trimmedCorners() {
        pickArea(3, 5);
        offsetBy("2");
        corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
        corner(form->btn_End, form->opt_TrimE, form->btn_DoEnd);
    }
    int32_t count(const std::string &call) const {
        const auto &calls = host->core().calls();
        return static_cast<int32_t>(std::count(calls.begin(), calls.end(), call));
    }
    bool layerExists(const std::string &name) const {
        auto layers = doc->Layers();
        for (int32_t i = 1; i <= layers->Count(); ++i)
            if (layers->Item(korven::Variant(i))->Name() == name)
                return true;
        return false;
    }
    // The steps that are open, as "Offset Start End Finish".
    std::string enabledSteps() const {
        std::string text = "Offset";
        if (form->btn_Start.Enabled())
            text += " Start";
        if (form->btn_End.Enabled())
            text += " End";
        if (form->btn_Finish.Enabled())
            text += " Finish";
        return text;
    }
    std::string visiblePanel() const {
        std::string text;
        const std::pair<const platform::Frame *, const char *> panels[] = {
            {&form->Frame1, "offset"},
            {&form->Frame2, "start"},
            {&form->Frame3, "end"},
            {&form->Frame4, "finish"},
            {&form->Frame5, "help"}};
        for (const auto &[frame, name] : panels)
            if (frame->Visible())
                text += (text.empty() ? "" : " ") + std::string(name);
        return text;
    }
};

} // namespace offset_test
