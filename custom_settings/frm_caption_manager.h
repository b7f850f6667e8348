#pragma once
// The caption manager: imports a caption file (*.kcm) over "USER\CaptionDef.ini" or exports that
// file, then closes. Shown modally by the settings toolbox; its captions are never translated.
#include "platform/ui/form.h"

namespace olvek {

class frmCaptionManager : public platform::Form {
public:
    frmCaptionManager();

    platform::CommandButton btnOpen{*this, "btnOpen"};
    platform::CommandButton CancelButton{*this, "CancelButton"};
    platform::CommonDialog CommonDialog1{*this, "CommonDialog1"};

    void btnOpen_Click();
    void CancelButton_Click();

private:
    // Copies, or tells why not and keeps the dialog open; closes it after a copy.
    void copyAndClose(const std::string &from, const std::string &to);
};

} // namespace olvek
