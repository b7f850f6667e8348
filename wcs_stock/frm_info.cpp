#include "wcs_stock/frm_info.h"

#include "shell/texts.h"

namespace olvek {

frmInfo::frmInfo() : Form("frmInfo") {
    setCaption("Info");
    setTag("105");
    move(0, 0, 9000, 6000);
    // The text fills the window above the button, which sits centred below it.
    txt_info.setMultiLine(true);
    txt_info.setLocked(true);
    txt_info.setScrollBars(3); // both: a long report can be read to its end
    txt_info.move(120, 120, 8640, 4800);
    OKButton.setCaption("Ok");
    OKButton.setTag("19");
    OKButton.setDefault(true);
    OKButton.move(3780, 5040, 1200, 375);
    onLoad = [this] { Form_Load(); };
    OKButton.onClick = [this] { OKButton_Click(); };
}

void frmInfo::Form_Load() {
    TranslateForm(*this);
}

void frmInfo::OKButton_Click() {
    Hide();
    Unload();
}

} // namespace olvek
