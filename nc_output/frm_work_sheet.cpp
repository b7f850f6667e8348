/*
 * Lists the visible sub-folders of a folder and keeps the chosen one's name in setup. DoFill
 * rebuilds the list and enables OK only when it holds an entry. OK copies the selected entry, and
 * Cancel and the close box clear setup. OK and Cancel only hide the form, so setup can still be
 * read after the dialog closes.
 */
#include "nc_output/frm_work_sheet.h"

#include "platform/files.h"
#include "shell/texts.h"

namespace olvek {

frmWorkSheet::frmWorkSheet() : Form("frmWorkSheet") {
    setCaption("Setup Sheet");
    setTag("1451");
    move(0, 0, 3720, 3690);
    Frame1.setCaption("Select Group");
    Frame1.setTag("1455");
    Frame1.move(120, 120, 3375, 2535);
    lb_Setup.move(120, 240, 3135, 2175);
    OKButton.setCaption("Ok");
    OKButton.setTag("19");
    OKButton.setDefault(true);
    OKButton.move(120, 2820, 1215, 375);
    CancelButton.setCaption("Cancel");
    CancelButton.setTag("20");
    CancelButton.setCancel(true);
    CancelButton.move(2280, 2820, 1215, 375);
    onLoad = [this] { Form_Load(); };
    OKButton.onClick = [this] { OKButton_Click(); };
    CancelButton.onClick = [this] { CancelButton_Click(); };
    // The close box counts as Cancel.
    onQueryUnload = [this](bool &, int16_t mode) {
        // Only the close box clears the choice here; an unload started from code keeps what OK
        // stored.
        if (mode == platform::vbFormControlMenu)
            setup.clear();
    };
}

void frmWorkSheet::Form_Load() {
    TranslateForm(*this);
}

void frmWorkSheet::DoFill(std::string &path) {
    lb_Setup.Clear();
    const auto entries = platform::findFiles(path);
    if (entries) {
        for (const auto &entry : *entries) {
            if (entry.attributes & (platform::kAttrHidden | platform::kAttrSystem))
                continue;
            // Skipping the self and parent entries leaves only real sub-folders in the list.
            if (entry.name == "." || entry.name == "..")
                continue;
            // An entry whose attributes cannot be read from the full path is left out.
            const auto attributes = platform::fileAttributes(path + entry.name);
            if (attributes && (*attributes & platform::kAttrDirectory))
                lb_Setup.AddItem(entry.name);
        }
    }
    // Selecting the first entry when none is selected gives OK a valid index to read.
    if (lb_Setup.ListCount() > 0 && lb_Setup.ListIndex() < 0)
        lb_Setup.setListIndex(0);
    // With no entries OK stays disabled, so OKButton_Click never reads from an empty list.
    OKButton.setEnabled(lb_Setup.ListCount() > 0);
}

void frmWorkSheet::OKButton_Click() {
    setup = lb_Setup.List(lb_Setup.ListIndex());
    Hide();
}

void frmWorkSheet::CancelButton_Click() {
    setup.clear();
    Hide();
}

} // namespace olvek
