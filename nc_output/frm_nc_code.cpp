/*
 * Writes the active document's NC code with the first entry of its NC settings list, either as one
 * file, as one file per operation, or as one file per run of consecutive operations that share a
 * tool; the dialog's choices are kept in ini section "NCCode". OKButton_Click calls Output, which
 * checks the post file, the output folder and the operation count, prepares the document, runs one
 * DoPostby method and then undoes the preparation. The DoPostby methods mark each file's
 * operations with the host's Grouped flag; WriteGroupFile names the file and Post_NCAdd collects
 * the flagged operations, clears their flags and runs the post processor. The Grouped flags are
 * therefore the state shared between them, and they must be empty when each file begins. counter_
 * numbers the files within one click.
 */
#include "nc_output/frm_nc_code.h"

#include "korven/application.h"
#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "korven/machine_setup.h"
#include "korven/technology.h"
#include "nc_output/nc_output.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/public_forms.h"
#include "shell/texts.h"

#include <optional>
#include <vector>

namespace olvek {

using korven::Ref;
using korven::Variant;

namespace {

// Suffixes -1 to -65000 are tried before GetUniqueFileName gives up with an empty name.
constexpr int32_t kUniqueNameTries = 65000;
// Post_NCAdd waits this long after every run, whether it was written or failed.
constexpr int64_t kWaitAfterRunMs = 1000;
constexpr int32_t kNoOperationsText = 1820;
// "No NC file for %1: \"%2\" cannot be used as a file name"
constexpr int32_t kNoFileNameText = 1892;
constexpr int32_t kNoFreeFileNameText = 1893; // "No free NC file name: %1"
// "%1 could not be written: %2. The NC output stops here."
constexpr int32_t kNcFileNotWrittenText = 1916;
// "%1 was not written: the host could not choose its operations: %2"
constexpr int32_t kNcFileSkippedText = 1922;

// Operations expose their Grouped flag and their key only through this view.
Ref<korven::IGraphicObject> AsObject(const Ref<korven::IOperation> &operation) {
    return korven::query<korven::IGraphicObject>(operation);
}

// Each call asks the host again and returns the operations in document order.
std::vector<Ref<korven::IOperation>> Operations() {
    auto operations = Obj(ActiveDocument()).Operations();
    return korven::items<korven::IOperation>(Obj(operations));
}

// The user's earlier grouping goes: the output chooses by the group.
void EmptyGroup() {
    for (const auto &operation : Operations())
        if (Obj(AsObject(operation)).Grouped())
            AsObject(operation)->setGrouped(false);
}

bool AnyGrouped() {
    for (const auto &operation : Operations())
        if (Obj(AsObject(operation)).Grouped())
            return true;
    return false;
}

// The operations of the current group, each in quotes.
std::string GroupedNames() {
    // Example: with "A" and "B" grouped, the result is "A", "B", each in quotes and separated by a
    // comma.
    std::string names;
    for (const auto &operation : Operations())
        if (Obj(AsObject(operation)).Grouped())
            names += (names.empty() ? "\"" : ", \"") + operation->Name() + "\"";
    return names;
}

// Windows opens a device for these names, whatever follows their first dot.
bool IsDeviceName(const std::string &body) {
    // Example: "com3.nc" gives "COM3" and is a device, and "NUL .txt" loses its trailing blank and
    // is one too. "COM0" and "COM10" are not. A body without a dot is taken whole.
    std::string name = platform::upperText(body.substr(0, body.find('.')));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL")
        return true;
    return name.size() == 4 && (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0) &&
           name[3] >= '1' && name[3] <= '9';
}

std::string PostFolder() {
    return Obj(Obj(gHostApp).Configuration()).FileDir(korven::krvFileTypePostProcessor);
}

} // namespace

frmNcCode::frmNcCode() : Form("frmNcCode") {
    setCaption("NC Code Mold");
    setTag("1220");
    move(0, 0, 4935, 3480);
    Frame1.setTag("0");
    Frame1.move(120, 120, 2175, 1695);
    OptTool.setCaption("per Tool");
    OptTool.setTag("1221");
    OptOp.setCaption("per Operation");
    OptOp.setTag("1222");
    OptNormal.setCaption("Normal");
    OptNormal.setTag("1223");
    OptNormal.setValue(true);
    Frame2.setTag("0");
    Frame2.move(2400, 120, 2415, 1695);
    CheckUseName.setCaption("use NC Name (filename/customsetting)");
    CheckUseName.setTag("1224");
    opt_Number.setCaption("use numbers");
    opt_Number.setTag("1225");
    opt_Name.setCaption("use tool/operation name");
    opt_Name.setTag("1226");
    OKButton.setCaption("Ok");
    OKButton.setTag("19");
    OKButton.setDefault(true);
    OKButton.move(1200, 2520, 1200, 375);
    CancelButton.setCaption("Cancel");
    CancelButton.setTag("20");
    CancelButton.setCancel(true);
    CancelButton.move(2520, 2520, 1200, 375);
    // Form_Load runs when ShowNcCodeDialog calls Load.
    onLoad = [this] { Form_Load(); };
    OKButton.onClick = [this] { OKButton_Click(); };
    CancelButton.onClick = [this] { CancelButton_Click(); };
}

void frmNcCode::Form_Load() {
    gIniFile->setSectionName("NCCode");
    OptNormal.setValue(true);
    // Type 1 is per tool, 2 is per operation and 3 is normal; any other stored value leaves
    // Normal, which was set just before.
    const int16_t type = gIniFile->GetInt("Type", 3);
    if (type == 1)
        OptTool.setValue(true);
    if (type == 2)
        OptOp.setValue(true);
    // Any stored value other than 1 leaves the box unchecked.
    CheckUseName.setValue(static_cast<int16_t>(gIniFile->GetInt("UseName", 1) == 1 ? 1 : 0));
    if (gIniFile->GetInt("OnlyNumber", 0) == 1)
        opt_Number.setValue(true);
    else
        opt_Name.setValue(true);
    TranslateForm(*this);
    CenterForm(*this);
}

void frmNcCode::OKButton_Click() {
    const bool usename = CheckUseName.Value() == 1;
    const bool onlyNumber = opt_Number.Value();
    // This is the same numbering as the stored Type; when neither Normal nor per Operation is
    // chosen, mode 1 (per tool) follows.
    const int16_t mode = OptNormal.Value() ? 3 : OptOp.Value() ? 2 : 1;
    // Reset so that numbered file names start at 0 on every click.
    counter_ = 0;
    // A host error on the way is shown; the choices are kept and the dialog closes all the same,
    // so that the next command 24 finds none left open.
    try {
        Output(usename, onlyNumber, mode);
    } catch (const korven::HostError &e) {
        platform::MsgBox(e.description(), platform::vbOKOnly);
    }
    // The section is chosen again so that the values land in NCCode whatever section was selected
    // during Output.
    gIniFile->setSectionName("NCCode");
    gIniFile->PutInt("Type", mode);
    gIniFile->PutInt("UseName", usename ? 1 : 0);
    gIniFile->PutInt("OnlyNumber", onlyNumber ? 1 : 0);
    Hide();
    Unload();
}

void frmNcCode::Output(bool usename, bool onlyNumber, int16_t mode) {
    auto doc = ActiveDocument();
    const int32_t machineType = Obj(doc).MachineType();
    Ref<korven::INcSettingsList> list;
    // For a machine type that is neither mill nor lathe, message 1204 is shown and list stays
    // null, so the function returns below.
    if (machineType == korven::krvMachiningModeMill)
        list = Obj(doc->MillMachineSetup()).NcSettingsList();
    else if (machineType == korven::krvMachiningModeLathe)
        list = Obj(doc->LatheMachineSetup()).NcSettingsList();
    else
        platform::MsgBox(GetText(1204));
    if (!list)
        return;
    if (Obj(list).Count() < 1) {
        platform::MsgBox(GetText(1203));
        return;
    }
    // Only the first settings entry is used; items count from 1.
    const Ref<korven::INcSettings> entry = list->Item(1);
    const auto posts = Obj(entry).PostFiles();
    // An empty post file list gives an empty name, which the next check rejects.
    const std::string post = posts.empty() ? std::string() : posts.front();
    if (post.empty() || !FileExists(AddBackslash(PostFolder()) + post)) {
        platform::MsgBox(GetText(1205) + " : " + post);
        return;
    }
    // Placeholders are expanded before the existence check, so that the folder tested is the one
    // written to.
    const std::string folder = ExpandNCDir(entry->OutputDirectory());
    if (!FolderExists(folder)) {
        platform::MsgBox(GetText(1206) + " : " + folder);
        return;
    }
    // Said rather than writing nothing in silence; the settings' own messages come first.
    if (Obj(doc->Operations()).Count() < 1) {
        platform::MsgBox(GetText(kNoOperationsText), platform::vbOKOnly);
        return;
    }
    // When preparation fails, nothing is written and nothing needs undoing.
    if (!PrepareNcOutput())
        return;
    // The document is put back whatever happens to the files.
    korven::EveryStep steps;
    steps.run([&] {
        if (mode == 1)
            DoPostbyTool(usename, onlyNumber, entry);
        else if (mode == 2)
            DoPostbyOperation(usename, onlyNumber, entry);
        else
            DoPostbyNormal(usename, entry);
    });
    steps.run([] { UndoNcOutputPreparation(); });
    // EveryStep has run both steps even if the first one threw; the first host error goes on to
    // OKButton_Click, which shows it.
    steps.rethrowFirst();
}

void frmNcCode::CancelButton_Click() {
    Hide();
    Unload();
}

std::string frmNcCode::Prefix(bool usename, const Ref<korven::INcSettings> &NCOut) {
    // Cleaned like every other part of a name, so that it cannot lead out of the output folder.
    return usename ? checkSyntaxOfName(ExpandNCName(Obj(NCOut).FileName())) : std::string();
}

std::string frmNcCode::Body(const std::string &prefix, bool bOnlyNumber, const std::string &name) {
    // Example: with prefix "part_" and only numbers chosen, the first file is "part_0" and
    // counter_ becomes 1. A name of blanks only is numbered in the same way; the counter grows
    // only in this branch.
    const std::string cleaned = checkSyntaxOfName(name);
    // Without a name, or with blanks only, the file would be named by its extension alone.
    if (bOnlyNumber || platform::trimmed(cleaned).empty())
        return prefix + std::to_string(counter_++);
    return prefix + cleaned;
}

bool frmNcCode::WriteGroupFile(const std::string &body, const Ref<korven::INcSettings> &NCOut) {
    const std::string folder = ExpandNCDir(Obj(NCOut).OutputDirectory());
    // A stored extension of "nc" becomes ".nc".
    const std::string extension = "." + NCOut->FileExtension();
    std::string path;
    // Device names never reach GetUniqueFileName; a host error while probing for a free name also
    // makes the body unusable.
    bool usable = !IsDeviceName(body);
    if (usable) {
        try {
            path = GetUniqueFileName(folder, body, extension);
        } catch (const korven::HostError &) {
            usable = false;
        }
    }
    // Only this file is lost: its operations leave the group, and the next file follows.
    if (!usable) {
        platform::MsgBox(Filled(kNoFileNameText, GroupedNames(), body + extension),
                         platform::vbOKOnly);
        EmptyGroup();
        return true;
    }
    // An empty path means that the plain name and all 65000 suffixed names already exist.
    if (path.empty()) {
        platform::MsgBox(Filled(kNoFreeFileNameText, folder + body));
        EmptyGroup();
        return true;
    }
    // The post name is copied into a local because Post_NCAdd rewrites its argument into a full
    // path.
    const auto posts = NCOut->PostFiles();
    std::string post = posts.empty() ? std::string() : posts.front();
    // Returns false only when the post processor run failed; every other outcome lets the caller
    // go on.
    return Post_NCAdd(post, path);
}

void frmNcCode::DoPostbyTool(bool usename, bool bOnlyNumber,
                             const Ref<korven::INcSettings> &NCOut) {
    // Example: tools T1, T1, T2 group the first two operations; at the third, a file named after
    // T1 takes them (and clears their flags), then T2 is remembered and the third operation starts
    // the next group, which is written after the loop.
    EmptyGroup();
    const std::string prefix = Prefix(usename, NCOut);
    std::string remembered;
    for (const auto &operation : Operations()) {
        // Skipped operations neither join a group nor change the remembered tool.
        if (!HasOrdinaryFeature(operation) || Obj(operation).Suppressed())
            continue;
        auto technology = operation->Technology();
        // An operation without a tool parameter joins the current group without changing the
        // remembered tool.
        if (Obj(technology).Exists(Variant(static_cast<int16_t>(korven::krvTechParamToolId)))) {
            const std::string tool = Obj(technology->Item(Variant("ToolID"))).Value().asText();
            if (remembered.empty())
                remembered = tool;
            // A failed run ends the whole output before the current operation is grouped.
            if (tool != remembered && !WriteGroupFile(Body(prefix, bOnlyNumber, remembered), NCOut))
                return;
            remembered = tool;
        }
        Obj(AsObject(operation)).setGrouped(true);
    }
    // Writes the group left after the last tool change; when every operation was skipped, there is
    // no file.
    if (AnyGrouped())
        WriteGroupFile(Body(prefix, bOnlyNumber, remembered), NCOut);
}

void frmNcCode::DoPostbyOperation(bool usename, bool bOnlyNumber,
                                  const Ref<korven::INcSettings> &NCOut) {
    EmptyGroup();
    const std::string prefix = Prefix(usename, NCOut);
    for (const auto &operation : Operations()) {
        // The body is built for every operation, so in number mode a suppressed operation still
        // uses up a number.
        const std::string body = Body(prefix, bOnlyNumber, Obj(operation).Name());
        if (!operation->Suppressed())
            Obj(AsObject(operation)).setGrouped(true);
        // A suppressed operation leaves nothing grouped, so Post_NCAdd writes no file for it and
        // returns true.
        if (!WriteGroupFile(body, NCOut))
            return;
    }
}

void frmNcCode::DoPostbyNormal(bool usename, const Ref<korven::INcSettings> &NCOut) {
    // A suppressed operation the user had grouped must not slip into the output.
    EmptyGroup();
    for (const auto &operation : Operations())
        if (!Obj(operation).Suppressed())
            Obj(AsObject(operation)).setGrouped(true);
    // Body is not used here, so counter_ does not change; with usename the file is named by the
    // expanded prefix alone, for example "part_".
    const std::string body =
        usename ? checkSyntaxOfName(ExpandNCName(Obj(NCOut).FileName())) : "Normal";
    WriteGroupFile(body, NCOut);
}

void ShowNcCodeDialog() {
    if (!HasActiveDocument())
        return;
    // The dialog is shown modally, and only when a document is active.
    auto form = platform::makeForm<frmNcCode>();
    form->Load();
    form->Show(platform::vbModal);
}

bool Post_NCAdd(std::string &postfile, const std::string &ncfile) {
    // The caller's string is changed in place into the full path under the post processor folder.
    postfile = AddBackslash(PostFolder()) + postfile;
    // Slot 0 holds an empty Variant, so fewer than two elements means no operation was grouped.
    std::vector<Variant> chosen{Variant()};
    auto reason = [](const korven::HostError &e) {
        return e.description() + " (" + std::to_string(e.number()) + ")";
    };
    // An operation the host cannot tell grouped or not would be missing from the file, or come
    // again in the next one: the file is skipped and said once, the rest still leave the group.
    std::optional<korven::HostError> unsure;
    // The loop goes on after an error, so every readable grouped operation still loses its flag;
    // only the first error is kept for the message.
    for (const auto &operation : Operations()) {
        try {
            auto object = AsObject(operation);
            if (Obj(object).Grouped()) {
                chosen.emplace_back(operation);
                object->setGrouped(false);
            }
        } catch (const korven::HostError &e) {
            if (!unsure)
                unsure = e;
        }
    }
    if (unsure) {
        platform::MsgBox(Filled(kNcFileSkippedText, ncfile, reason(*unsure)), platform::vbOKOnly);
        return true;
    }
    // When nothing is grouped, no file is written, and that counts as success.
    if (chosen.size() < 2)
        return true;
    auto code = Obj(ActiveDocument()).NCCode();
    try {
        Obj(code).SelectOperations(chosen);
    } catch (const korven::HostError &e) {
        // Without the chosen operations the host would write something else into this file.
        platform::MsgBox(Filled(kNcFileSkippedText, ncfile, reason(e)), platform::vbOKOnly);
        return true;
    }
    bool written = true;
    try {
        code->Run(postfile, ncfile, Variant(int32_t{0}));
    } catch (const korven::HostError &e) {
        platform::MsgBox(Filled(kNcFileNotWrittenText, ncfile, reason(e)), platform::vbOKOnly);
        written = false;
    }
    // The wait happens after success and after failure alike.
    platform::sleepMs(kWaitAfterRunMs);
    return written;
}

// Example: if folder, "part_0" and ".nc" name an existing file, "part_0-1.nc" is tried next, and
// so on up to "-65000"; when all of them exist, an empty string is returned.
std::string GetUniqueFileName(const std::string &Dirname, const std::string &copyname,
                              const std::string &extname) {
    const std::string first = Dirname + copyname + extname;
    if (!FileExists(first))
        return first;
    for (int32_t k = 1; k <= kUniqueNameTries; ++k) {
        const std::string candidate = Dirname + copyname + "-" + std::to_string(k) + extname;
        if (!FileExists(candidate))
            return candidate;
    }
    return {};
}

std::string ExpandNCDir(const std::string &Dirname) {
    // A placeholder anywhere in the text replaces the whole text, and the NC code directory is
    // tested first.
    if (Dirname.find("<NCCodeDirectory>") != std::string::npos)
        return AddBackslash(Obj(Obj(gHostApp).Configuration()).FileDir(korven::krvFileTypeNCcode));
    if (Dirname.find("<DocumentDirectory>") != std::string::npos) {
        auto doc = ActiveDocument();
        const std::string full = Obj(doc).FullName();
        const std::size_t name = doc->Name().size();
        // Example: a full name "D:\w\a.doc" with name "a.doc" gives "D:\w\", keeping its trailing
        // backslash; a name longer than the full name gives an empty folder.
        return full.substr(0, full.size() >= name ? full.size() - name : 0);
    }
    return AddBackslash(Dirname);
}

std::string ExpandNCName(const std::string &Ncname) {
    // Example: "a.b.doc" gives "a.b_", another placeholder gives "_", and a plain "x" gives "x_".
    if (Ncname.find("<DocumentName>") != std::string::npos) {
        const std::string name = Obj(ActiveDocument()).Name();
        // The extension goes with its dot, whatever its length; a name without one stays whole.
        const std::size_t dot = name.find_last_of('.');
        return (dot == std::string::npos ? name : name.substr(0, dot)) + "_";
    }
    if (Ncname.find('<') != std::string::npos)
        return "_";
    return Ncname + "_";
}

std::string checkSyntaxOfName(const std::string &fname) {
    // Example: "a/b:c" becomes "a_b_c"; control characters are replaced too, while dots and blanks
    // are kept.
    std::string result = fname;
    for (char &c : result)
        if (c == '\\' || c == '?' || c == '/' || c == ':' || c == '*' || c == '>' || c == '<' ||
            c == '|' || c == '"' || static_cast<unsigned char>(c) < 32)
            c = '_';
    return result;
}

} // namespace olvek
