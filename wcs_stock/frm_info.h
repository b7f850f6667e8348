#pragma once
// The report window of the work coordinate run: the report in a scrolling text box and an OK
// button that closes it.
#include "platform/ui/form.h"

namespace olvek {

class frmInfo : public platform::Form {
public:
    frmInfo();

    platform::TextBox txt_info{*this, "txt_info"};
    platform::CommandButton OKButton{*this, "OKButton"};

private:
    void Form_Load();
    void OKButton_Click();
};

} // namespace olvek
