// The Blockform button of the custom machine-setup dialog on an extruded stock: the box it shows
// spans the extrusion, not only the flat chain it was made from.
#include "tests/custom_settings/setup_dialog_fixture.h"

#include "host_sim/simulation_parts.h"

namespace cstest {
namespace {

class BlockformOfAnExtrusion : public SetupDialogTest {};

TEST_F(BlockformOfAnExtrusion, ShowsTheStocksHeight) {
    builder = [](support::DocumentBuilder &b) {
        // The outline at Z 5, extruded 10 up and 2 down: Z from 3 to 15.
        const int32_t chain = b.rectangle("Outline", 0, 0, 40, 30, 5);
        hostsim::addExtrudedPart(b.data, "Stock", 1, b.data.findGraphic(chain)->chain, 10, 2,
                                 chain);
    };
    post({"Lang1|Main", "Lang14|X", "Lang15|Y", "Lang16|Z", "Group1|0|Main", "CL4444|R|R|1|14|0",
          "CL4445|R|R|1|15|0", "CL4446|R|R|1|16|0", "CL4447|R|R|1|14|0", "CL4448|R|R|1|15|0",
          "CL4449|R|R|1|16|0", "PostVersion1|BLOCKC"});
    dialog([](olvek::frm_CustMachineSetup &) {})
        .click("btn_Blockform")
        .run([&](platform::Form &f) {
            EXPECT_EQ(page(dynamic_cast<olvek::frm_CustMachineSetup &>(f)),
                      (Texts{"X: 0", "Y: 0", "Z: 3", "X: 40", "Y: 30", "Z: 15"}));
        })
        .click("btn_cancel");
    olvek::ShowCustMachineSetup();
    EXPECT_TRUE(ui.allAnswered());
}

} // namespace
} // namespace cstest
