#include "wcs_stock/frm_wcs.h"

namespace olvek {

frmWCS::frmWCS() : Form("frmWCS") {
    setCaption("WCS");
    OKButton.setCaption("Ok");
    OKButton.setDefault(true);
    CancelButton.setCaption("Cancel");
    CancelButton.setCancel(true);
    OKButton.onClick = [this] { Unload(); };
    CancelButton.onClick = [this] { Unload(); };
}

} // namespace olvek
