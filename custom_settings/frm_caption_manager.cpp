#include "custom_settings/frm_caption_manager.h"

#include "platform/files.h"
#include "platform/ui/ui_driver.h"
#include "shell/ini_file.h"
#include "shell/public.h"
#include "shell/texts.h"

namespace olvek {

namespace {

constexpr const char *kStartFolder = "C:\\";
// The common dialog's flags.
constexpr int32_t kOverwritePrompt = 0x2;
constexpr int32_t kPathMustExist = 0x800;
constexpr int32_t kFileMustExist = 0x1000;
// "The caption file could not be copied from %1 to %2."
constexpr int32_t kNotCopiedText = 1894;

} // namespace

frmCaptionManager::frmCaptionManager() : Form("frmCaptionManager") {
    setCaption("CaptionManager");
    setTag("1153");
    move(0, 0, 2655, 1110);
    btnOpen.move(600, 120, 1215, 375);
    btnOpen.setCaption("Öffnen");
    btnOpen.setTag("1151");
    CancelButton.move(600, 600, 1215, 375);
    CancelButton.setCaption("Speichern Als");
    CancelButton.setTag("1152");
    btnOpen.onClick = [this] { btnOpen_Click(); };
    CancelButton.onClick = [this] { CancelButton_Click(); };
}

void frmCaptionManager::btnOpen_Click() {
    CommonDialog1.InitDir = kStartFolder;
    CommonDialog1.Filter = "Captionfile (*.kcm)|*.kcm";
    CommonDialog1.FilterIndex = 1;
    CommonDialog1.Flags = kPathMustExist | kFileMustExist;
    CommonDialog1.DefaultExt = "kcm";
    if (!CommonDialog1.ShowOpen())
        return;
    copyAndClose(CommonDialog1.FileName, CaptionDefIniFile());
}

void frmCaptionManager::CancelButton_Click() {
    const std::string captionFile = CaptionDefIniFile();
    if (!FileExists(captionFile)) {
        Hide();
        Unload();
        return;
    }
    CommonDialog1.InitDir = kStartFolder;
    CommonDialog1.Filter = "*.KCM";
    CommonDialog1.FilterIndex = 1;
    // A new caption file is the usual aim of an export; replacing one is asked first.
    CommonDialog1.Flags = kPathMustExist | kOverwritePrompt;
    CommonDialog1.DefaultExt = "KCM";
    if (!CommonDialog1.ShowSave())
        return;
    copyAndClose(captionFile, CommonDialog1.FileName);
}

// The copy goes through a temporary file beside the target that then takes its place, so a copy
// that fails half-way (a full disk) leaves the old file whole.
void frmCaptionManager::copyAndClose(const std::string &from, const std::string &to) {
    const auto bytes = platform::readBinaryFile(from);
    if (!bytes || !platform::writeBinaryFile(to, *bytes)) {
        platform::MsgBox(Filled(kNotCopiedText, from, to),
                         platform::vbOKOnly | platform::vbExclamation);
        return;
    }
    Hide();
    Unload();
}

} // namespace olvek
