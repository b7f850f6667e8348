#pragma once
// The group dialog of the set-up sheet: lists the group folders below a folder and gives the
// chosen one's name in setup (empty for Cancel and for the close box).
#include "platform/ui/form.h"

#include <string>

namespace olvek {

class frmWorkSheet : public platform::Form {
public:
    frmWorkSheet();

    platform::Frame Frame1{*this, "Frame1"};
    platform::ListBox lb_Setup{Frame1, "lb_Setup"};
    platform::CommandButton OKButton{*this, "OKButton"};
    platform::CommandButton CancelButton{*this, "CancelButton"};

    // The chosen group's folder name, read after the dialog closed.
    std::string setup;

    // Lists the sub-folders of path (ending in a backslash) that are neither hidden nor system.
    void DoFill(std::string &path);

private:
    void Form_Load();
    void OKButton_Click();
    void CancelButton_Click();
};

} // namespace olvek
