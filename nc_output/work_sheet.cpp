// The set-up sheet (command 13): a picture and the set-up post's data of the chosen operations
// next to the group folder's spreadsheet template, whose automatic macros then build the sheet.
#include "korven/configuration.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "korven/nc_settings.h"
#include "korven/operations.h"
#include "nc_output/frm_work_sheet.h"
#include "nc_output/nc_output.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/spreadsheet.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/registry.h"
#include "shell/texts.h"

#include <optional>

namespace olvek {

namespace {

constexpr const char *kHostKey = "SOFTWARE\\Halvren\\KORVEN";
constexpr const char *kGroupsFolder = "CLFile\\";
constexpr const char *kTemplate = "SetUpTemplate.xls";
constexpr const char *kData = "setup.csv";
constexpr const char *kPicture = "setup.bmp";
constexpr const char *kAscPost = "setup.asc";
constexpr const char *kPstPost = "setup.pst";
constexpr int32_t kPathNotFoundText = 1452;
constexpr int32_t kTemplateNotFoundText = 1453;
constexpr int32_t kPostNotFoundText = 1454;
constexpr int32_t kNoOperationsText = 1820;
// "There is no group folder in %1: ..."
constexpr int32_t kNoGroupFolderText = 1921;
// "The set-up post wrote no %1 in %2: the set-up sheet was not opened."
constexpr int32_t kNoDataText = 1895;
// "The spreadsheet program could not be started: ... The picture and the data are in %1."
constexpr int32_t kNoSpreadsheetText = 1896;
// "%1 could not be opened in the spreadsheet program: the set-up sheet was not built."
constexpr int32_t kTemplateNotOpenedText = 1897;
constexpr int32_t kPicturePixels = 500;
constexpr int32_t kWhite = 16777215;

// The steps after the checks go on whatever fails; the number of the last failure is kept, as
// the trace reports it, until a step clears it.
class LastError {
public:
    template <class F> void run(F &&step) {
        try {
            step();
        } catch (const korven::HostError &e) {
            number_ = e.number();
        } catch (const platform::AutomationError &e) {
            number_ = e.number();
        }
    }
    int32_t number() const { return number_; }
    void clear() { number_ = 0; }

private:
    int32_t number_ = 0;
};

std::string HostInstallFolder() {
    cRegistry reg;
    reg.setClassKey(static_cast<int32_t>(platform::HKEY_LOCAL_MACHINE));
    reg.setSectionKey(kHostKey);
    reg.setValueKey("CurrentPath");
    reg.setValueType(static_cast<int32_t>(platform::REG_SZ));
    return reg.Value().asText();
}

void showText(int32_t id) {
    platform::MsgBox(GetText(id), platform::vbOKOnly);
}

// Whether a workbook's file lies directly in folder (which ends in a backslash).
bool liesIn(const std::string &fullName, const std::string &folder) {
    const auto slash = fullName.find_last_of('\\');
    return slash != std::string::npos &&
           platform::equalNoCase(fullName.substr(0, slash + 1), folder);
}

platform::SpreadsheetApplication &
reached(const std::shared_ptr<platform::SpreadsheetApplication> &excel) {
    if (!excel)
        throw platform::AutomationError(korven::kErrObjectNotSet, "Object variable not set");
    return *excel;
}

// A workbook of that name from the set-up folder; none when no such workbook is open or the one
// open comes from elsewhere, which belongs to the user and stays as it is.
std::shared_ptr<platform::SpreadsheetWorkbook>
OwnWorkbook(LastError &err, const std::shared_ptr<platform::SpreadsheetApplication> &excel,
            const std::string &name, const std::string &folder) {
    std::shared_ptr<platform::SpreadsheetWorkbook> book;
    err.run([&] { book = reached(excel).Workbooks()->Item(name); });
    if (!book) {
        err.clear();
        return nullptr;
    }
    bool own = false;
    err.run([&] { own = liesIn(book->FullName(), folder); });
    return own ? book : nullptr;
}

// The picture of the graphics window, 500 pixels square on plain white; the host's settings
// are put back afterwards, each only when it could be read.
void SavePicture(LastError &err, korven::IDocument &document, const std::string &path) {
    korven::Ref<korven::IConfigBmpFile> size;
    korven::Ref<korven::IConfigCBackground> background;
    err.run([&] { size = Obj(Obj(gHostApp).Configuration()).BmpFile(); });
    err.run([&] { background = Obj(Obj(gHostApp).Configuration()).CBackground(); });
    std::optional<int32_t> height, width, color;
    std::optional<bool> gradient;
    err.run([&] { height = Obj(size).Height(); });
    err.run([&] { width = Obj(size).Width(); });
    err.run([&] { Obj(size).setHeight(kPicturePixels); });
    err.run([&] { Obj(size).setWidth(kPicturePixels); });
    err.run([&] { color = Obj(background).Color(); });
    err.run([&] { gradient = Obj(background).Gradient(); });
    err.run([&] { Obj(background).setColor(kWhite); });
    err.run([&] { Obj(background).setGradient(false); });
    err.run([&] { document.SaveBitmap(path); });
    if (color)
        err.run([&] { Obj(background).setColor(*color); });
    if (gradient)
        err.run([&] { Obj(background).setGradient(*gradient); });
    if (height)
        err.run([&] { Obj(size).setHeight(*height); });
    if (width)
        err.run([&] { Obj(size).setWidth(*width); });
}

// Has the host's NC output write the chosen operations (all of them when none is chosen) through
// the set-up post into the data file; the group stays as it is. Whether the post wrote the file
// is its answer: the data of an earlier sheet stays until the new data takes its place.
bool RunSetupPost(LastError &err, korven::IDocument &document,
                  const std::vector<korven::Ref<korven::IOperation>> &chosen,
                  const std::string &folder, const std::string &post) {
    korven::Ref<korven::INCCode> code;
    bool selected = false;
    err.run([&] { code = document.NCCode(); });
    if (chosen.empty()) {
        err.run([&] {
            Obj(code).SelectAllOperations();
            selected = true;
        });
    } else {
        std::vector<korven::Variant> selection(1); // element 0 stays empty
        for (const auto &operation : chosen)
            selection.emplace_back(operation);
        err.run([&] {
            Obj(code).SelectOperations(selection);
            selected = true;
        });
    }
    DebugPrint("DoWorkSheet kill");
    // Without the selection the post would write other operations.
    if (!selected)
        return false;
    DebugPrint("DoWorkSheet execute");
    bool written = false;
    err.run([&] {
        Obj(code).Run(folder + post, folder + kData);
        written = true;
    });
    return written;
}

} // namespace

void DoWorkSheet() {
    DebugPrint("DoWorkSheet ");
    // Without the host's install folder there are no groups to offer.
    const std::string installFolder = HostInstallFolder();
    if (installFolder.empty()) {
        showText(kPathNotFoundText);
        return;
    }
    std::string base = AddBackslash(installFolder) + kGroupsFolder;

    DebugPrint("DoWorkSheet Load");
    auto dialog = platform::makeForm<frmWorkSheet>();
    dialog->Load();
    DebugPrint("DoWorkSheet fill");
    dialog->DoFill(base);
    // An empty list could only be left: say what the set-up sheet needs instead.
    if (dialog->lb_Setup.ListCount() == 0) {
        dialog->Unload();
        platform::MsgBox(Filled(kNoGroupFolderText, base), platform::vbOKOnly);
        return;
    }
    dialog->Show(platform::vbModal);
    const std::string setup = dialog->setup;
    DebugPrint("DoWorkSheet name:" + setup);
    dialog->Unload();
    dialog.reset();
    if (setup.empty())
        return;

    const std::string folder = AddBackslash(AddBackslash(base) + setup);
    DebugPrint("DoWorkSheet check");
    auto document = ActiveDocument();
    if (Obj(Obj(document).Operations()).Count() <= 0) {
        showText(kNoOperationsText);
        return;
    }
    if (!FolderExists(folder)) {
        showText(kPathNotFoundText);
        return;
    }
    if (!FileExists(folder + kTemplate)) {
        // The user sees where the template was looked for.
        platform::MsgBox(GetText(kTemplateNotFoundText) + "\n" + folder + kTemplate,
                         platform::vbOKOnly);
        return;
    }
    std::string post;
    if (FileExists(folder + kPstPost))
        post = kPstPost;
    if (FileExists(folder + kAscPost))
        post = kAscPost;
    if (post.empty()) {
        // The user sees where the posts were looked for.
        platform::MsgBox(GetText(kPostNotFoundText) + "\n" + folder + kAscPost + "\n" + folder +
                             kPstPost,
                         platform::vbOKOnly);
        return;
    }

    DebugPrint("DoWorkSheet excel");
    LastError err;
    std::shared_ptr<platform::SpreadsheetApplication> excel;
    err.run([&] { excel = platform::attachSpreadsheet(); });
    if (!excel) {
        err.clear();
        err.run([&] { excel = platform::createSpreadsheet(); });
    }
    DebugPrint("DoWorkSheet excel app:" + std::to_string(err.number()));
    if (auto book = OwnWorkbook(err, excel, kData, folder))
        err.run([&] { book->Close(false); });
    DebugPrint("DoWorkSheet excel item:" + std::to_string(err.number()));
    if (auto book = OwnWorkbook(err, excel, kTemplate, folder))
        err.run([&] { book->Close(false); });
    DebugPrint("DoWorkSheet excel name:" + std::to_string(err.number()) + kTemplate);
    err.run([&] { reached(excel).setVisible(true); });

    DebugPrint("DoWorkSheet bmp");
    SavePicture(err, *document, folder + kPicture);

    DebugPrint("DoWorkSheet ops");
    std::vector<korven::Ref<korven::IOperation>> chosen;
    int32_t count = 0;
    auto operations = Obj(document).Operations();
    err.run([&] { count = operations->Count(); });
    for (int32_t i = 1; i <= count; ++i)
        err.run([&] {
            auto operation = operations->Item(korven::Variant(i));
            if (Obj(korven::query<korven::IGraphicObject>(operation)).Grouped())
                chosen.push_back(operation);
        });
    DebugPrint("DoWorkSheet ops:" + std::to_string(chosen.size()));
    DebugPrint("DoWorkSheet nc add");
    const bool written = RunSetupPost(err, *document, chosen, folder, post);

    DebugPrint("DoWorkSheet file");
    std::string problem;
    if (!written || !FileExists(folder + kData)) {
        problem = Filled(kNoDataText, kData, folder);
    } else {
        // The macros belong to this folder's template: found open, or opened now.
        std::shared_ptr<platform::SpreadsheetWorkbook> book;
        if (excel) {
            book = OwnWorkbook(err, excel, kTemplate, folder);
            if (!book)
                err.run([&] { book = excel->Workbooks()->Open(folder + kTemplate, false); });
        }
        DebugPrint("DoWorkSheet macro");
        if (book)
            err.run([&] { book->RunAutoMacros(platform::kAutoOpenMacros); });
        if (!excel)
            problem = Filled(kNoSpreadsheetText, folder);
        else if (!book)
            problem = Filled(kTemplateNotOpenedText, folder + kTemplate);
    }
    if (!problem.empty())
        platform::MsgBox(problem, platform::vbOKOnly);
    DebugPrint("DoWorkSheet end");
}

} // namespace olvek
