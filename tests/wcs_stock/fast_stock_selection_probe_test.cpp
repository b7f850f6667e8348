// The fast stock dialog after another command left its own result selected: the one solid of
// the document is taken; with two or more the user is asked to choose.
#include "host_sim/document.h"
#include "korven/constants.h"
#include "platform/ui/form.h"
#include "tests/geometry_tools/geometry_tool_fixture.h"
#include "wcs_stock/wcs_stock.h"

#include <string>

namespace {

class FastStockSelectionProbe : public geotest::GeometryToolTest {};

TEST_F(FastStockSelectionProbe, AFeatureLeftSelectedDoesNotHideTheOneSolid) {
    struct Case {
        int solids;
        bool featureSelected;
        bool dialog;
    };
    const Case cases[] = {{1, true, true}, {1, false, true}, {2, true, false}, {2, false, false}};
    for (const auto &c : cases) {
        ui = std::make_shared<support::ScriptedUiDriver>();
        SetUp();
        SCOPED_TRACE(std::to_string(c.solids) + " solids, feature selected " +
                     std::to_string(c.featureSelected));
        const int32_t feature = b.rectangle("Plunge", 0, 0, 10, 10);
        for (int i = 0; i < c.solids; ++i)
            b.box("Part" + std::to_string(i), {200.0 * i, 0, 0}, {200.0 * i + 100, 50, 20});
        open();
        if (c.featureSelected)
            doc->select({feature});
        if (c.dialog)
            ui->expectForm("frm_WCSSet")
                .run([](platform::Form &f) {
                    // The box of the one solid is shown: 100 long.
                    EXPECT_DOUBLE_EQ(
                        std::stod(
                            dynamic_cast<platform::TextBox &>(*f.findControl("txt_XBox")).Text()),
                        100);
                })
                .click("btn_cancel");
        else
            ui->expectMsgBox(1, "Please select solid(s) first.");
        olvek::ShowFastStockDialog();
        EXPECT_TRUE(ui->allAnswered());
        TearDown();
    }
}

} // namespace
