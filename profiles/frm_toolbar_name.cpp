/*
 * Builds the name prompt's controls and wires its events: OK keeps the typed name and hides the
 * form, Cancel clears the name and hides it, and unloading clears both the kept name and the text
 * box.
 */
#include "profiles/frm_toolbar_name.h"

#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "shell/texts.h"

namespace olvek {

namespace {

constexpr int32_t kBlankNameText = 1799;

} // namespace

frmToolbarName::frmToolbarName() : Form("frmToolbarName") {
    setCaption("New profile");
    setTag("450");
    move(0, 0, 3315, 1290);
    Label1.setCaption("Name:");
    Label1.setTag("369");
    Label1.move(120, 240, 675, 255);
    txt_Name.move(900, 180, 2055, 315);
    btn_Ok.setCaption("Save");
    btn_Ok.setTag("17");
    btn_Ok.move(300, 840, 1095, 315);
    btn_Cancel.setCaption("Cancel");
    btn_Cancel.setTag("20");
    btn_Cancel.setDefault(true);
    btn_Cancel.move(1860, 840, 1095, 315);
    onLoad = [this] { Form_Load(); };
    // Unloading clears the kept name as well as the text, so a prompt loaded again starts blank
    // and ProfileName reads empty.
    onUnload = [this](bool &) {
        profileName_.clear();
        txt_Name.setText("");
    };
    btn_Ok.onClick = [this] { btn_Ok_Click(); };
    btn_Cancel.onClick = [this] { btn_Cancel_Click(); };
}

void frmToolbarName::Form_Load() {
    TranslateForm(*this);
}

void frmToolbarName::btn_Ok_Click() {
    // A name of blanks alone names no profile: the prompt stays for another, or for Cancel.
    if (platform::trimmed(txt_Name.Text(), platform::kWhiteSpace).empty()) {
        platform::MsgBox(GetText(kBlankNameText), platform::vbOKOnly);
        return;
    }
    // Only the emptiness test trims; the name is kept exactly as typed, with any leading or
    // trailing blanks.
    profileName_ = txt_Name.Text();
    Hide();
}

void frmToolbarName::btn_Cancel_Click() {
    // The name is cleared here, while the typed text stays in the box for the next showing.
    profileName_.clear();
    Hide();
}

} // namespace olvek
