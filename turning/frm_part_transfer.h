#pragma once
// The part-transfer dialog: lists the process files of the operation pages' folder
// "PartTransferPrc" and makes one operation on the chosen feature of each technology the chosen
// file holds.
#include "korven/features.h"
#include "platform/ui/form.h"

#include <string>

namespace olvek {

class frmPartTransfer : public platform::Form {
public:
    frmPartTransfer();

    // The feature chain the operations are made on, kept until the dialog unloads.
    void init(const korven::Ref<korven::IFeatureChain> &feature);
    // Lists the process files; OK is enabled while one of them is selected. A listing that fails
    // shows a message and leaves the list as far as it came.
    void DoFill();

    platform::Frame Frame1{*this, "Frame1"};
    platform::ListBox lb_Setup{Frame1, "lb_Setup"};
    platform::CommandButton OKButton{*this, "OKButton"};
    platform::CommandButton CancelButton{*this, "CancelButton"};
    platform::Label lbl_Path{*this, "lbl_Path"};

private:
    void Form_Load();
    void OKButton_Click();
    void CancelButton_Click();
    void updateOK();

    korven::Ref<korven::IFeatureChain> feature_;
};

// The folder of the process files, ending in a backslash (read from the host each time).
std::string PartTransferFolder();

} // namespace olvek
