#pragma once
// The custom machine-setup dialog on a document whose post declares the given blocks: opened by
// its command entry, filled and closed by the scripted user.
#include "custom_settings/frm_cust_machine_setup.h"
#include "tests/custom_settings/definitions_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace cstest {

class SetupDialogTest : public DefinitionsTest {
protected:
    // A post "Demo.pst" holding the blocks, on a document of that machining mode whose setup of
    // that kind names it (no blocks: no post at all).
    void post(const Texts &blocks, int32_t mode = 2, int32_t setupKind = 1) {
        support::DocumentBuilder b(mode);
        b.data.machineSetupType = setupKind;
        if (!blocks.empty()) {
            std::string text = "; post\r\n";
            for (const auto &block : blocks)
                text += "++" + block + "++\r\n";
            machine.write("C:\\Korven\\Post\\Demo.pst", text);
            if (auto *setup = b.data.machineSetup(setupKind))
                setup->ncSettings = {{{"Demo.pst"}, true, "", "", ""}};
        }
        builder(b);
        openDocument(b);
    }
    // Anything further the test puts into the document before it opens.
    std::function<void(support::DocumentBuilder &)> builder = [](support::DocumentBuilder &) {};

    // The next showing of the dialog: look runs while it is open; then it is closed with button
    // (empty: the close box).
    support::ScriptedUiDriver::FormAnswer &
    dialog(std::function<void(olvek::frm_CustMachineSetup &)> look) {
        return ui.expectForm("frm_CustMachineSetup").run([look](platform::Form &f) {
            look(dynamic_cast<olvek::frm_CustMachineSetup &>(f));
        });
    }

    // The visible rows: "caption: text" for a text box, "caption: [entry]" for a list (an
    // empty entry when none is selected), the caption alone for a fixed text.
    static Texts page(olvek::frm_CustMachineSetup &d) {
        Texts rows;
        for (int16_t i = 1; i <= olvek::kSettingRows; ++i) {
            if (!d.CuSetName(i).Visible())
                continue;
            std::string row = d.CuSetName(i).Caption();
            if (d.CuSet_txt(i).Visible())
                row += ": " + d.CuSet_txt(i).Text();
            else if (d.cmb_CSet(i).Visible())
                row += ": [" + d.cmb_CSet(i).Text() + "]";
            rows.push_back(row);
        }
        return rows;
    }
    static std::string value(const std::string &key) {
        return olvek::gCustomSettings->Item(key)->CSValue();
    }
};

} // namespace cstest
