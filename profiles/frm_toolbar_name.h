#pragma once
// The prompt for the name of a new profile. OK and Cancel only hide it, so it keeps the typed text
// for its next showing; its close box unloads it and the text goes.
#include "platform/ui/form.h"

#include <string>

namespace olvek {

class frmToolbarName : public platform::Form {
public:
    frmToolbarName();

    platform::Label Label1{*this, "Label1"};
    platform::TextBox txt_Name{*this, "txt_Name"};
    platform::CommandButton btn_Ok{*this, "btn_Ok"};
    platform::CommandButton btn_Cancel{*this, "btn_Cancel"};

    // The typed name after OK, empty after Cancel or the close box.
    const std::string &ProfileName() const { return profileName_; }

private:
    void Form_Load();
    void btn_Ok_Click();
    void btn_Cancel_Click();

    std::string profileName_;
};

} // namespace olvek
