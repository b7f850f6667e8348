#include "turning/frm_part_transfer.h"

#include "korven/application.h"
#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/operations.h"
#include "korven/technology.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <optional>
#include <vector>

namespace olvek {

using korven::Obj;
using korven::Ref;

namespace {

constexpr int32_t kDirectoryErrorText = 971;
constexpr int32_t kProcessNotLoadedText = 1765;
constexpr int32_t kFolderMissingText = 1766;
constexpr int32_t kAllRefusedText = 1767;
constexpr const char *kProcessFolder = "PartTransferPrc";
constexpr int32_t kErrBadFileName = 52;
constexpr int32_t kErrDeviceUnavailable = 68;
// The host's refusal of an argument it cannot use (E_INVALIDARG), as opposed to a call that
// fails.
constexpr int32_t kErrRefusedArgument = -2147024809;

// The listing of the folder as the file system gives it: 52 for a name it rejects, 68 for a
// drive that is not there.
std::vector<platform::DirEntry> listing(const std::string &pattern) {
    auto entries = platform::findFiles(pattern);
    if (!entries)
        korven::raiseError(platform::lastFileError() == platform::FileError::InvalidDrive
                               ? kErrDeviceUnavailable
                               : kErrBadFileName);
    return *entries;
}

// The message of an error the dialog does not expect.
void ShowUnexpectedError(const korven::HostError &e) {
    platform::MsgBox("Error in PartTransfer: " + std::to_string(e.number()) + " " + e.description(),
                     platform::vbOKOnly);
}

bool isProcessFile(const platform::DirEntry &entry) {
    if (entry.attributes &
        (platform::kAttrDirectory | platform::kAttrHidden | platform::kAttrSystem))
        return false;
    // Only the last three characters count: a longer extension the listing matched through a
    // short name is not a process file.
    const std::string &name = entry.name;
    return name.size() >= 3 && platform::upperText(name.substr(name.size() - 3)) == "PRC";
}

} // namespace

std::string PartTransferFolder() {
    return AddBackslash(Obj(Obj(gHostApp).Configuration()).FileDir(korven::krvFileTypeOpPage)) +
           kProcessFolder;
}

frmPartTransfer::frmPartTransfer() : Form("frmPartTransfer") {
    setCaption("PartTransfer");
    setTag("952");
    move(2760, 3750, 4395, 3690);
    Frame1.setCaption("Transfer processes:");
    Frame1.setTag("954");
    Frame1.move(90, 120, 2805, 2805);
    lb_Setup.move(90, 270, 2580, 2400);
    OKButton.setCaption("Ok");
    OKButton.setTag("19");
    OKButton.setDefault(true);
    OKButton.move(2970, 135, 1215, 375);
    CancelButton.setCaption("Cancel");
    CancelButton.setTag("20");
    CancelButton.setCancel(true);
    CancelButton.move(2970, 585, 1215, 375);
    lbl_Path.move(120, 3000, 4155, 555);
    onLoad = [this] { Form_Load(); };
    lb_Setup.onClick = [this] { updateOK(); };
    OKButton.onClick = [this] { OKButton_Click(); };
    CancelButton.onClick = [this] { CancelButton_Click(); };
    onUnload = [this](bool &) { feature_.reset(); };
}

void frmPartTransfer::init(const Ref<korven::IFeatureChain> &feature) {
    feature_ = feature;
}

void frmPartTransfer::Form_Load() {
    TranslateForm(*this);
    DoFill();
}

void frmPartTransfer::updateOK() {
    OKButton.setEnabled(lb_Setup.ListIndex() >= 0);
}

void frmPartTransfer::DoFill() {
    DebugPrint("DoFillPartTransfer ");
    lb_Setup.Clear();
    std::string pattern;
    try {
        const std::string folder = PartTransferFolder() + "\\";
        pattern = folder + "*.prc";
        lbl_Path.setCaption(pattern);
        for (const auto &entry : listing(pattern))
            if (isProcessFile(entry))
                lb_Setup.AddItem(entry.name);
        if (lb_Setup.ListCount() > 0 && lb_Setup.ListIndex() < 0)
            lb_Setup.setListIndex(0);
        // An empty list would not tell a missing folder from one without process files.
        if (lb_Setup.ListCount() == 0 && !FolderExists(folder))
            lbl_Path.setCaption(GetText(kFolderMissingText) + folder);
    } catch (const korven::HostError &e) {
        if (e.number() == kErrBadFileName)
            platform::MsgBox(GetText(kDirectoryErrorText) + pattern, platform::vbOKOnly);
        else
            ShowUnexpectedError(e);
    }
    updateOK();
}

void frmPartTransfer::OKButton_Click() {
    std::string path;
    try {
        path = PartTransferFolder() + "\\" + lb_Setup.List(lb_Setup.ListIndex());
    } catch (const korven::HostError &e) {
        ShowUnexpectedError(e);
        return;
    }
    std::vector<Ref<korven::ITechnology>> technologies;
    korven::resumeNext([&] { Obj(GetTechUtility()).LoadProcess(path, technologies); });
    // Closing as if it had worked would hide that nothing was made.
    if (technologies.empty()) {
        platform::MsgBox(GetText(kProcessNotLoadedText) + path, platform::vbOKOnly);
        return;
    }
    Ref<korven::IOperations> operations;
    try {
        operations = Obj(Obj(gHostApp).ActiveDocument()).Operations();
        Obj(operations);
    } catch (const korven::HostError &e) {
        ShowUnexpectedError(e);
        return;
    }
    // A technology the host refuses as an operation is left out on purpose; any other failure
    // is told once, and the dialog stays open while nothing was added.
    int32_t added = 0;
    std::optional<korven::HostError> failure;
    for (const auto &technology : technologies) {
        try {
            operations->Add(technology, feature_);
            ++added;
        } catch (const korven::HostError &e) {
            if (e.number() != kErrRefusedArgument && !failure)
                failure = e;
        }
    }
    if (failure)
        ShowUnexpectedError(*failure);
    else if (added == 0)
        platform::MsgBox(GetText(kAllRefusedText) + path, platform::vbOKOnly);
    if (added == 0)
        return;
    Hide();
    Unload();
}

void frmPartTransfer::CancelButton_Click() {
    Hide();
    Unload();
}

} // namespace olvek
