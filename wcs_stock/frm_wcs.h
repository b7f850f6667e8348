#pragma once
// The work coordinate settings dialog of command 5. For now an empty dialog that only closes:
// its settings, and the run its OK starts, are still to come.
#include "platform/ui/form.h"

namespace olvek {

class frmWCS : public platform::Form {
public:
    frmWCS();

    platform::CommandButton OKButton{*this, "OKButton"};
    platform::CommandButton CancelButton{*this, "CancelButton"};
};

} // namespace olvek
