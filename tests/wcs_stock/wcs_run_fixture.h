#pragma once
// The work coordinate run's fixture: it answers the report window the run shows at its end.
#include "wcs_fixture.h"

#include "platform/ui/controls.h"

#include <memory>
#include <string>

namespace wcstest {

inline constexpr double kHalfPi = 3.14159265358979 / 2;

class WcsRunTest : public WcsFixture {
protected:
    // Expects the report window and returns what it showed.
    std::shared_ptr<std::string> expectReport() {
        auto text = std::make_shared<std::string>();
        ui->expectForm("frmInfo")
            .run([text](platform::Form &f) {
                EXPECT_EQ(f.Caption(), "Info");
                auto *box = static_cast<platform::TextBox *>(f.findControl("txt_info"));
                *text = box->Text();
                // A long report scrolls both ways.
                EXPECT_TRUE(box->MultiLine());
                EXPECT_EQ(box->ScrollBars(), 3);
            })
            .click("OKButton");
        return text;
    }
};

} // namespace wcstest
