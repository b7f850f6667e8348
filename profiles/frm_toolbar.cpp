/*
 * Runs the profile manager dialog, which saves, loads and deletes named profiles in the registry.
 * Each profile holds the dock position and coordinates of the host's visible toolbars and, when
 * the configuration box is ticked, the configuration as well. Button handlers other than close run
 * through Guarded, which shows a host error in a message box. Saving turns the visible toolbars
 * into 1-based rows, sorts them and writes them as numbered text values under the profile's
 * Toolbars key. Loading hides every toolbar, then reads the rows back in number order until a name
 * is missing, showing and placing each toolbar it names.
 */
#include "profiles/frm_toolbar.h"

#include "korven/application.h"
#include "korven/command_bars.h"
#include "platform/codepage.h"
#include "platform/number_format.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "profiles/config_store.h"
#include "profiles/frm_toolbar_name.h"
#include "profiles/profile_transaction.h"
#include "shell/globals.h"
#include "shell/registry.h"
#include "shell/texts.h"
#include "shell/version.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_set>

namespace olvek {

namespace {

using korven::Obj;
using korven::Ref;

// Numbers of texts that GetText looks up; messages are built by joining them around a profile or
// toolbar name.
constexpr int32_t kProfileText = 403;
constexpr int32_t kDeleteQuestionText = 404;
constexpr int32_t kProfilesText = 405;
constexpr int32_t kProductKeyText = 406;
constexpr int32_t kOverwriteQuestionText = 407;
constexpr int32_t kToolbarText = 408;
constexpr int32_t kMissingToolbarText = 409;
constexpr int32_t kNameWithBackslashText = 1740;
constexpr int32_t kNameTooLongText = 1742;
constexpr int32_t kNotDeletedText = 1746;
// The longest name of a registry key, in characters.
constexpr std::size_t kLongestKeyName = 255;

std::string ProfilesKey() {
    // The key whose subkeys are the profiles; each profile is a subkey named after it. Callers add
    // the trailing backslash or the Toolbars part themselves.
    return GetText(kProductKeyText) + GetText(kProfilesText) + "\\";
}

std::string ProfileKey(const std::string &profileName) {
    return ProfilesKey() + profileName;
}

std::string ShownToolbar(const std::string &name) {
    return "Toolbars\\" + name;
}

std::size_t CharacterCount(const std::string &text) {
    // Counts code points, not bytes, stepping by the length nextCodePoint reports, so the limit on
    // key names is checked in characters.
    std::size_t count = 0;
    uint32_t cp = 0;
    for (std::size_t at = 0; at < text.size(); ++count)
        at += platform::nextCodePoint(text, at, cp);
    return count;
}

std::string EntryName(int32_t i, const char *ending) {
    // For example, EntryName(3, "-top") gives "Toolbar3-top". Saving and loading both build value
    // names this way, so the two must stay in step.
    return "Toolbar" + std::to_string(i) + ending;
}

// A stored coordinate or position: the number the text begins with, rounded half to even; 0 when
// there is none or it does not fit 32 bits.
int32_t StoredNumber(const std::string &text) {
    // Half to even: "2.5" becomes 2 and "3.5" becomes 4. The negated range test also sends a NaN
    // to 0, since every comparison with NaN is false.
    const double value = platform::roundHalfEven(platform::parseFixedReal(text), 0);
    if (!(value >= std::numeric_limits<int32_t>::min() &&
          value <= std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(value);
}

cRegistry LayoutRegistry(const std::string &profileName) {
    // Shared by saving and loading, so both address the same key and keep the values as plain
    // REG_SZ text.
    cRegistry registry;
    registry.setPlainText(true);
    registry.setClassKey(ProfileRoot());
    registry.setSectionKey(ProfileKey(profileName) + "\\Toolbars\\");
    registry.setValueType(static_cast<int32_t>(platform::REG_SZ));
    return registry;
}

std::string ReadText(cRegistry &registry, const std::string &valueName) {
    registry.setValueKey(valueName);
    // An empty Variant is the default, so a value that is not there gives that default's text.
    // LoadLayout ends its reading at an empty name.
    registry.setDefault(korven::Variant());
    return registry.Value().asText();
}

void WriteText(cRegistry &registry, const std::string &valueName, const std::string &text) {
    registry.setValueKey(valueName);
    WriteProfileValue(registry, text);
}

Ref<korven::IBar> BarOf(const Ref<korven::ICommandBar> &bar) {
    // The IBar side of a command bar holds its visibility, dock position and coordinates.
    Ref<korven::IBar> asBar = korven::query<korven::IBar>(bar);
    Obj(asBar);
    return asBar;
}

// Sets a coordinate only when the host has another value.
void Place(korven::IBar &bar, int32_t (korven::IBar::*get)(), void (korven::IBar::*set)(int32_t),
           int32_t saved) {
    if ((bar.*get)() != saved)
        (bar.*set)(saved);
}

} // namespace

// The captions are the untranslated ones; Form_Load runs TranslateForm over the form. Every button
// except close goes through Guarded, so a host error in a handler shows as a message box.
frmToolbar::frmToolbar() : Form("frmToolbar") {
    setCaption("Profile manager");
    setTag("453");
    move(0, 0, 4050, 3060);
    btn_Load.setCaption("load profile");
    btn_Load.setTag("454");
    btn_Load.move(180, 180, 1545, 380);
    btn_Save.setCaption("save profile");
    btn_Save.setTag("455");
    btn_Save.move(180, 720, 1545, 380);
    btn_delete.setCaption("delete profile");
    btn_delete.setTag("456");
    btn_delete.move(180, 1305, 1545, 380);
    btn_New.setCaption("new profile...");
    btn_New.setTag("457");
    btn_New.move(180, 1845, 1545, 380);
    btn_Cancel.setCaption("close");
    btn_Cancel.setTag("18");
    btn_Cancel.move(180, 2430, 1545, 380);
    Frame1.setCaption("Help");
    Frame1.setTag("16");
    Frame1.move(1935, 135, 1995, 2850);
    Label1.setCaption("Profile manager");
    Label1.setTag("460");
    Label1.move(135, 270, 1680, 240);
    lblVersion.move(135, 585, 1680, 240);
    chk_Config.setCaption("+ configuration");
    chk_Config.setTag("461");
    chk_Config.move(180, 945, 1680, 285);
    Label3.setCaption("Load and save position of toolbars ");
    Label3.setTag("462");
    Label3.move(180, 1305, 1545, 600);
    Label4.setCaption("Profile:");
    Label4.setTag("463");
    Label4.move(180, 2025, 1050, 240);
    cmb_Profil.setStyle(platform::ComboBox::vbComboDropdownList);
    cmb_Profil.move(180, 2295, 1635, 315);
    onLoad = [this] { Form_Load(); };
    btn_Load.onClick = [this] { Guarded(&frmToolbar::btn_Load_Click); };
    btn_Save.onClick = [this] { Guarded(&frmToolbar::btn_Save_Click); };
    btn_New.onClick = [this] { Guarded(&frmToolbar::btn_New_Click); };
    btn_delete.onClick = [this] { Guarded(&frmToolbar::btn_delete_Click); };
    btn_Cancel.onClick = [this] { btn_Cancel_Click(); };
}

// --- the dialog

void frmToolbar::Form_Load() {
    // Each step runs under its own resumeNext, so translating, filling the list and setting the
    // version caption do not depend on one another.
    korven::resumeNext([&] { TranslateForm(*this); });
    korven::resumeNext([&] { RefreshProfileList(); });
    korven::resumeNext([&] { lblVersion.setCaption(VersionCaption()); });
}

// Rebuilds the list from the subkeys of the profiles key. When the list is left empty, whether
// because no profile exists or because enumeration failed, load, save and delete are disabled. New
// stays enabled.
void frmToolbar::RefreshProfileList() {
    std::vector<std::string> names;
    int32_t count = 0;
    korven::resumeNext([&] { cmb_Profil.Clear(); });
    korven::resumeNext([&] {
        cRegistry registry;
        registry.setClassKey(platform::HKEY_CURRENT_USER);
        registry.setSectionKey(ProfilesKey());
        registry.EnumerateSections(names, count);
    });
    for (const std::string &name : names)
        korven::resumeNext([&] { cmb_Profil.AddItem(name); });
    const bool any = cmb_Profil.ListCount() > 0;
    if (any)
        korven::resumeNext([&] { cmb_Profil.setListIndex(0); });
    btn_Load.setEnabled(any);
    btn_Save.setEnabled(any);
    btn_delete.setEnabled(any);
}

// Only HostError is caught here; any other exception leaves the handler.
void frmToolbar::Guarded(void (frmToolbar::*work)()) {
    try {
        (this->*work)();
    } catch (const korven::HostError &e) {
        platform::MsgBox(e.description(), platform::vbOKOnly);
    }
}

void frmToolbar::btn_Load_Click() {
    // The list is a dropdown list, so the text is a listed profile or empty when nothing is
    // selected.
    const std::string name = cmb_Profil.Text();
    if (name.empty())
        return;
    std::vector<std::string> hidden;
    // The layout is loaded first. Its list of toolbars that could not be placed is handed to
    // LoadConfiguration, or shown at once with an empty second list.
    LoadLayout(name, hidden);
    if (chk_Config.Value() == 1)
        LoadConfiguration(name, hidden);
    else
        ShowNotLoaded(hidden, {});
}

void frmToolbar::btn_Save_Click() {
    const std::string name = cmb_Profil.Text();
    if (name.empty())
        return;
    if (platform::MsgBox(GetText(kProfileText) + name + GetText(kOverwriteQuestionText),
                         platform::vbYesNo) != platform::vbYes)
        return;
    SaveProfile(name);
}

void frmToolbar::btn_New_Click() {
    // An already loaded prompt is reused. The shared pointer keeps the form alive through the
    // modal Show and the read of its name afterwards.
    auto *prompt = dynamic_cast<frmToolbarName *>(platform::findLoadedForm("frmToolbarName"));
    std::shared_ptr<platform::Form> hold;
    if (prompt) {
        hold = prompt->keepAlive();
    } else {
        auto made = platform::makeForm<frmToolbarName>();
        hold = made;
        prompt = made.get();
    }
    // Modal: control comes back only when the prompt closes, and an empty name then ends the
    // handler.
    prompt->Show(platform::vbModal);
    // Blanks around a name would make a key that looks like another, or one of blanks alone that
    // the list shows as nothing.
    const std::string name = platform::trimmed(prompt->ProfileName(), platform::kWhiteSpace);
    if (name.empty())
        return;
    // A backslash would make nested keys: a profile that never was, whose load hides everything.
    if (name.find('\\') != std::string::npos) {
        platform::MsgBox(GetText(kNameWithBackslashText), platform::vbOKOnly);
        return;
    }
    // The registry refuses a longer name.
    if (CharacterCount(name) > kLongestKeyName) {
        platform::MsgBox(GetText(kNameTooLongText), platform::vbOKOnly);
        return;
    }
    std::vector<std::string> existing;
    int32_t count = 0;
    cRegistry registry;
    registry.setClassKey(platform::HKEY_CURRENT_USER);
    registry.setSectionKey(ProfilesKey());
    registry.EnumerateSections(existing, count);
    // Registry key names ignore case, so "Work" and "work" are the same profile. A match counts as
    // an overwrite and needs the user's yes.
    for (const std::string &other : existing)
        if (platform::equalNoCase(other, name)) {
            if (platform::MsgBox(GetText(kProfileText) + name + GetText(kOverwriteQuestionText),
                                 platform::vbYesNo) != platform::vbYes)
                return;
            break;
        }
    // The list is refreshed after saving, so a new profile shows up and the buttons become
    // enabled.
    SaveProfile(name);
    RefreshProfileList();
}

void frmToolbar::btn_delete_Click() {
    const std::string name = cmb_Profil.Text();
    if (name.empty())
        return;
    if (platform::MsgBox(GetText(kProfileText) + name + GetText(kDeleteQuestionText),
                         platform::vbYesNo) != platform::vbYes)
        return;
    {
        // One change of the registry: the profile goes whole or stays whole, also when the
        // process dies part-way or a key below it refuses to go.
        ProfileTransaction transaction;
        cRegistry registry;
        registry.setClassKey(ProfileRoot());
        registry.setSectionKey(ProfileKey(name) + "\\");
        // The trailing backslash makes the section key the profile itself. The commit below
        // happens only when the key is then found gone.
        registry.DeleteKey();
        // A hive that cannot take the change keeps the profile listed: told below.
        if (!registry.KeyExists())
            korven::resumeNext([&] { transaction.commit(); });
    }
    // Whatever the registry did, the list is rebuilt from it, and the exact name is looked for to
    // tell the user.
    RefreshProfileList();
    // The registry reports no refusal: a profile still listed was not deleted.
    for (int32_t i = 0; i < cmb_Profil.ListCount(); ++i)
        if (cmb_Profil.List(i) == name) {
            platform::MsgBox(GetText(kNotDeletedText) + name, platform::vbOKOnly);
            break;
        }
}

void frmToolbar::btn_Cancel_Click() {
    // The form is hidden before it is unloaded.
    Hide();
    Unload();
}

void frmToolbar::SaveProfile(const std::string &profileName) {
    std::vector<std::string> unsaved;
    {
        // Layout and configuration are saved as one change. If either raises, commit is skipped
        // and the error reaches Guarded, so the list of unsaved values is not shown.
        ProfileTransaction transaction;
        SaveLayout(profileName, unsaved);
        if (chk_Config.Value() == 1)
            SaveConfiguration(profileName, unsaved);
        transaction.commit();
    }
    ShowNamedValues(kValuesNotSavedText, unsaved);
}

// --- the layout

void frmToolbar::Save_Profil(const std::string &profileName) {
    // Saves only the layout, in no transaction of its own.
    std::vector<std::string> unsaved;
    SaveLayout(profileName, unsaved);
    ShowNamedValues(kValuesNotSavedText, unsaved);
}

void frmToolbar::SaveLayout(const std::string &profileName, std::vector<std::string> &unsaved) {
    // Rows start at 1 to match the numbered value names; row 0 stays unused. Only visible bars are
    // kept. Hidden ones are neither saved nor reported.
    Ref<korven::ICommandBars> bars = Obj(gHostApp).CommandBars();
    const int32_t count = Obj(bars).Count();
    std::vector<ToolbarLayoutEntry> entries(static_cast<std::size_t>(count) + 1);
    int32_t n = 0;
    for (int32_t i = 1; i <= count; ++i) {
        Ref<korven::ICommandBar> bar = Obj(bars).Item(i);
        Ref<korven::IBar> asBar = BarOf(bar);
        if (!asBar->Visible())
            continue;
        std::string name = Obj(bar).Name();
        if (!KeptByRegistry(name)) {
            // A toolbar the registry cannot keep is reported by its shown path, "Toolbars\"
            // followed by its name, among the values not saved.
            unsaved.push_back(ShownToolbar(name));
            continue;
        }
        ++n;
        ToolbarLayoutEntry &row = entries[static_cast<std::size_t>(n)];
        row.Name = std::move(name);
        // Stored as decimal text, the form that ToolbarEntryOutOfOrder compares and StoredNumber
        // reads back.
        row.Position = std::to_string(asBar->Position());
        row.Top = std::to_string(asBar->Top());
        row.Left = std::to_string(asBar->Left());
    }
    SortToolbarEntries(entries, 1, n);

    cRegistry profile;
    profile.setClassKey(ProfileRoot());
    profile.setSectionKey(ProfileKey(profileName));
    // The old key goes first, so rows numbered past n from an earlier, larger save cannot be read
    // back by LoadLayout.
    profile.DeleteKey();
    // The profile stays listed even without a visible toolbar.
    if (n == 0 && !profile.CreateKey())
        korven::raiseError(kErrRegistry, "cRegistry",
                           "Failed to create the profile key " + ProfileKey(profileName));

    cRegistry layout = LayoutRegistry(profileName);
    for (int32_t i = 1; i <= n; ++i) {
        const ToolbarLayoutEntry &row = entries[static_cast<std::size_t>(i)];
        // Four text values per row, numbered 1 to n without gaps, because loading stops at the
        // first missing name.
        WriteText(layout, EntryName(i, "-Name"), row.Name);
        WriteText(layout, EntryName(i, "-Position"), row.Position);
        WriteText(layout, EntryName(i, "-top"), row.Top);
        WriteText(layout, EntryName(i, "-left"), row.Left);
    }
}

void frmToolbar::SortToolbarEntries(std::vector<ToolbarLayoutEntry> &entries, int32_t first,
                                    int32_t last) {
    // Sorts rows first through last in place; a range of one row or none is left as it is.
    if (last <= first)
        return;
    // The rows' order as a neighbour-swap sort leaves it: stable, a row passing another only when
    // the two are out of order. The decimal texts of a save make that test a strict weak order, so
    // a stable sort finds the same order in n log n tests.
    const auto count = static_cast<std::size_t>(last - first + 1);
    std::vector<int32_t> order(count);
    std::iota(order.begin(), order.end(), first);
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return ToolbarEntryOutOfOrder(entries, b, a); });
    // Rows exchanged into place: row order[k] goes to first + k, from wherever earlier exchanges
    // have put it.
    std::vector<int32_t> rowAt(count), placeOf(count); // by place / by row, counted from first
    std::iota(rowAt.begin(), rowAt.end(), 0);
    std::iota(placeOf.begin(), placeOf.end(), 0);
    // Example with order 3,1,2 over rows 1 to 3: k=0 swaps places 1 and 3, k=1 swaps places 2 and
    // 3, and k=2 finds row 2 already at place 3. That gives at most count-1 swaps.
    for (std::size_t k = 0; k < count; ++k) {
        const int32_t row = order[k] - first;
        const int32_t from = placeOf[static_cast<std::size_t>(row)];
        if (from == static_cast<int32_t>(k))
            continue;
        SwapToolbarEntries(entries, first + static_cast<int32_t>(k), first + from);
        const int32_t displaced = rowAt[k];
        rowAt[static_cast<std::size_t>(from)] = displaced;
        placeOf[static_cast<std::size_t>(displaced)] = from;
        rowAt[k] = row;
        placeOf[static_cast<std::size_t>(row)] = static_cast<int32_t>(k);
    }
}

void frmToolbar::SwapToolbarEntries(std::vector<ToolbarLayoutEntry> &entries, int32_t i,
                                    int32_t j) {
    std::swap(entries[static_cast<std::size_t>(i)], entries[static_cast<std::size_t>(j)]);
}

bool frmToolbar::ToolbarEntryOutOfOrder(const std::vector<ToolbarLayoutEntry> &entries, int32_t i,
                                        int32_t j) {
    // True when row i must come after row j. Position texts are compared first, so every dock "1"
    // row comes before every "4" row.
    const ToolbarLayoutEntry &a = entries[static_cast<std::size_t>(i)];
    const ToolbarLayoutEntry &b = entries[static_cast<std::size_t>(j)];
    if (a.Position != b.Position)
        return a.Position > b.Position;
    auto number = [](const std::string &text) { return platform::parseFixedReal(text); };
    // Both positions are equal here, so the case is chosen by their shared number. Under case 2,
    // tops "120" and "90" compare as text, and the "120" row comes first.
    switch (static_cast<int32_t>(number(a.Position))) {
    case 1: // top descending, then left ascending, as text
        return a.Top != b.Top ? a.Top < b.Top : a.Left > b.Left;
    case 2: // left, then top, ascending as text
        return a.Left != b.Left ? a.Left > b.Left : a.Top > b.Top;
    case 3: // left, then top, ascending as numbers
        return a.Left != b.Left ? number(a.Left) > number(b.Left) : number(a.Top) > number(b.Top);
    case 4: // top, then left, ascending as numbers
        return a.Top != b.Top ? number(a.Top) > number(b.Top) : number(a.Left) > number(b.Left);
    default:
        // Any other position, 0 included, leaves the two rows in their saved order.
        return false;
    }
}

void frmToolbar::Load_Profil(const std::string &profileName) {
    // Loads only the layout and reports the toolbars it had to hide, with an empty second list.
    std::vector<std::string> hidden;
    LoadLayout(profileName, hidden);
    ShowNotLoaded(hidden, {});
}

void frmToolbar::LoadLayout(const std::string &profileName, std::vector<std::string> &hidden) {
    Ref<korven::ICommandBars> bars = Obj(gHostApp).CommandBars();
    const int32_t count = Obj(bars).Count();
    // The host's names, read once: comparing each entry with every toolbar would grow with the
    // square of the toolbars.
    std::unordered_set<std::string> names;
    // Every toolbar is hidden first, so each one the profile does not name stays hidden
    // afterwards.
    for (int32_t i = 1; i <= count; ++i) {
        Ref<korven::ICommandBar> bar = Obj(bars).Item(i);
        BarOf(bar)->setVisible(false);
        names.insert(Obj(bar).Name());
    }

    cRegistry layout = LayoutRegistry(profileName);
    for (int32_t i = 1;; ++i) {
        // Reads rows from 1 upward and stops at the first missing or empty name.
        const std::string name = ReadText(layout, EntryName(i, "-Name"));
        if (name.empty())
            break;
        // An unreadable number becomes 0. A position of 0 leaves the dock as it is and places
        // nothing.
        const int32_t position = StoredNumber(ReadText(layout, EntryName(i, "-Position")));
        const int32_t top = StoredNumber(ReadText(layout, EntryName(i, "-top")));
        const int32_t left = StoredNumber(ReadText(layout, EntryName(i, "-left")));
        // Names are matched exactly against the host's. A toolbar the host lacks is reported at
        // once in a message box and not added to the hidden list.
        if (!names.count(name)) {
            platform::MsgBox(GetText(kToolbarText) + name + GetText(kMissingToolbarText),
                             platform::vbOKOnly);
            continue;
        }
        Ref<korven::IBar> bar;
        try {
            bar = BarOf(Obj(bars).Item(korven::Variant(name)));
            bar->setVisible(true);
            bar->Prepare(1, 1);
            // The dock is set before the coordinates, which are then set in an order chosen by the
            // position: left first for 1 and 4, top first for 2 and 3.
            if (position != 0)
                bar->setPosition(position);
            if (position == 1 || position == 4) {
                Place(*bar, &korven::IBar::Left, &korven::IBar::setLeft, left);
                Place(*bar, &korven::IBar::Top, &korven::IBar::setTop, top);
            } else if (position == 2 || position == 3) {
                Place(*bar, &korven::IBar::Top, &korven::IBar::setTop, top);
                Place(*bar, &korven::IBar::Left, &korven::IBar::setLeft, left);
            }
            bar->setVisible(true);
        } catch (const korven::HostError &) {
            // Not placed as saved (a dock position this host refuses): hidden, like a toolbar
            // the profile does not name.
            if (bar)
                korven::resumeNext([&] { bar->setVisible(false); });
            // Reported by its shown path, like the unsaved toolbars of a save.
            hidden.push_back(ShownToolbar(name));
        }
    }
}

} // namespace olvek
