/*
 * Runs the layer organizer dialog: it fills a list box with the active document's layer names,
 * lets the user move or sort every entry after the first, and on Apply makes the document's layers
 * match the list. Apply first notes each layer's objects and visibility under its lower-cased
 * name. It then either renames layers 2 onward in place or removes them and adds them anew in list
 * order, moving the noted objects onto whichever layer now carries their old name. The whole
 * change runs in one transaction that is rolled back on a host error, and the list is refilled
 * afterwards. After every change, updateButtons sets the move buttons from the selection.
 */
#include "geometry_tools/frm_layer_organizer_dialog.h"

#include "geometry_tools/mod_layer_organizer_utilities.h"
#include "korven/application.h"
#include "korven/graphics.h"
#include "platform/clock.h"
#include "platform/collate.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace olvek {

namespace {

constexpr int32_t kCaptionText = 1103;
constexpr int32_t kRenumberText = 1104;
constexpr int32_t kApplyText = 1105;
constexpr int32_t kCasePairText = 1750;
constexpr int32_t kListShortText = 1880;

korven::IDocument &activeDocument() {
    return korven::Obj(korven::Obj(gHostApp).ActiveDocument());
}

// What Apply notes of the layers before it changes them, found by name without regard to case.
struct LayerSnapshot {
    // Index i holds the graphic objects that were on layer i+1 of the collection, kept as
    // references so they can be moved after their layer is renamed or removed.
    std::vector<std::vector<korven::Ref<korven::IGraphicObject>>> objects; // by position
    std::vector<bool> visible;
    // Lower-cased name to 0-based position; emplace keeps only the first of two names equal but
    // for case, which is why Apply refuses such pairs beforehand.
    std::unordered_map<std::string, std::size_t> byName;

    // A name the snapshot lacks raises host error 5 instead of returning, so Apply's catch rolls
    // back everything done so far.
    std::size_t find(const std::string &name) const {
        auto it = byName.find(platform::lowerText(name));
        if (it == byName.end())
            korven::raiseError(5, korven::kRuntimeSource, "No layer \"" + name + "\"");
        return it->second;
    }
};

// The first two names, in the order of a walk over every pair (i before j), that are the same
// without regard to case. That pair starts at the earliest name repeated further on, so one pass
// noting each name's first place finds it.
std::optional<std::pair<std::size_t, std::size_t>>
firstCasePair(const std::vector<std::string> &names) {
    // Marks a name whose first repeat has been weighed, so its third and later copies are skipped.
    constexpr std::size_t kPaired = SIZE_MAX;
    std::unordered_map<std::string, std::size_t> first;
    std::optional<std::pair<std::size_t, std::size_t>> pair;
    for (std::size_t j = 0; j < names.size(); ++j) {
        auto [it, added] = first.try_emplace(platform::upperText(names[j]), j);
        if (added || it->second == kPaired)
            continue;
        // Example: a, B, b, A give (1, 2) at j=2, then (0, 3) at j=3 replaces it because 0 < 1,
        // the pair an i-before-j walk meets first.
        if (!pair || it->second < pair->first)
            pair = std::pair{it->second, j};
        it->second = kPaired;
    }
    return pair;
}

} // namespace

frmLayerOrganizerDialog::frmLayerOrganizerDialog() : Form("frmLayerOrganizerDialog") {
    setCaption("Layer Organizer");
    // The tags hold the text ids that Form_Load uses to replace these English captions.
    setTag("1103");
    move(0, 0, 4455, 4080);
    lstLayers.move(45, 90, 4290, 3375);
    chkRenumber.setCaption("Renumber");
    chkRenumber.setTag("1104");
    chkRenumber.move(90, 3555, 1230, 330);
    cmdUp.move(1395, 3465, 510, 510);
    cmdDown.move(1980, 3465, 510, 510);
    btn_sort.move(2565, 3465, 510, 510);
    cmdApply.setCaption("Apply");
    cmdApply.setTag("1105");
    cmdApply.move(3195, 3510, 1140, 420);

    onLoad = [this] { Form_Load(); };
    lstLayers.onClick = [this] { updateButtons(); };
    cmdUp.onClick = [this] { moveSelected(-1); };
    cmdDown.onClick = [this] { moveSelected(1); };
    btn_sort.onClick = [this] { btn_sort_Click(); };
    cmdApply.onClick = [this] { cmdApply_Click(); };
}

void frmLayerOrganizerDialog::Form_Load() {
    // Each lookup runs under resumeNext, so a failing lookup or an empty text leaves the caption
    // set in the constructor.
    auto caption = [](int32_t id, auto &&set) {
        korven::resumeNext([&] {
            const std::string text = GetText(id);
            if (!text.empty())
                set(text);
        });
    };
    caption(kCaptionText, [this](const std::string &t) { setCaption(t); });
    caption(kRenumberText, [this](const std::string &t) { chkRenumber.setCaption(t); });
    caption(kApplyText, [this](const std::string &t) { cmdApply.setCaption(t); });
    ShowLayerList();
}

void frmLayerOrganizerDialog::ShowLayerList() {
    // A list cut short would have Apply rename or drop the layers it misses.
    try {
        FillLayerList();
    } catch (const korven::HostError &error) {
        cmdApply.setEnabled(false);
        platform::MsgBox(GetText(kListShortText) + "\r\n" + error.description(),
                         platform::vbOKOnly);
    }
}

void frmLayerOrganizerDialog::FillLayerList() {
    lstLayers.Clear();
    auto layers = activeDocument().Layers();
    const int32_t count = korven::Obj(layers).Count();
    for (int32_t p = 1; p <= count; ++p)
        lstLayers.AddItem(korven::Obj(korven::Obj(layers).Item(p)).Name());
    // Selects the first entry, which cannot move, so the move buttons start disabled.
    lstLayers.setListIndex(0);
    // Renumbering only helps when the numbers no longer run 0, 1, 2, ...
    const bool gaps =
        count > 0 && korven::Obj(korven::Obj(layers).Item(count)).Number() != count - 1;
    chkRenumber.setEnabled(gaps);
    chkRenumber.setValue(0);
    updateButtons();
}

void frmLayerOrganizerDialog::updateButtons() {
    const int32_t count = lstLayers.ListCount();
    const int32_t selected = lstLayers.ListIndex();
    // With two items only one entry can move, and entry 0 never moves, so both buttons go off;
    // with nothing selected the buttons keep their state.
    if (count == 2 || selected == 0) {
        cmdUp.setEnabled(false);
        cmdDown.setEnabled(false);
    } else if (selected < 0) {
        return;
    } else if (selected == 1) {
        cmdUp.setEnabled(false);
        cmdDown.setEnabled(true);
    } else if (selected == count - 1) {
        cmdUp.setEnabled(true);
        cmdDown.setEnabled(false);
    } else {
        cmdUp.setEnabled(true);
        cmdDown.setEnabled(true);
    }
}

void frmLayerOrganizerDialog::moveSelected(int32_t by) {
    const int32_t selected = lstLayers.ListIndex();
    const int32_t other = selected + by;
    // The first item is fixed.
    if (selected < 1 || other < 1 || other >= lstLayers.ListCount())
        return;
    // Only the texts of the two entries are exchanged; the selection then follows the moved name.
    const std::string text = lstLayers.List(selected);
    lstLayers.setList(selected, lstLayers.List(other));
    lstLayers.setList(other, text);
    lstLayers.setListIndex(other);
    updateButtons();
}

void frmLayerOrganizerDialog::BubbleSort(std::vector<std::string> &names) {
    // Each name is folded once. Names that all differ have one ascending order, which any sort
    // finds; only names equal but for case are placed by the exchange itself, which then runs on
    // the names' ranks.
    const std::size_t n = names.size();
    std::vector<platform::TextKeyNoCase> keys;
    keys.reserve(n);
    for (const std::string &name : names)
        keys.push_back(platform::textKeyNoCase(name));
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    // Without equal keys the sorted order is the result; an exchange is needed only to place names
    // equal but for case.
    bool ties = false;
    for (std::size_t k = 1; k < n && !ties; ++k)
        ties = keys[order[k - 1]] == keys[order[k]];
    if (ties) {
        // Dense ranks: equal keys share a rank and each higher key adds one, so the exchange
        // compares integers instead of folding names again.
        std::vector<std::size_t> rank(n);
        for (std::size_t k = 1; k < n; ++k)
            rank[order[k]] = rank[order[k - 1]] + (keys[order[k - 1]] < keys[order[k]] ? 1 : 0);
        std::iota(order.begin(), order.end(), std::size_t{0});
        // Example: for b, A, a the ranks are 1, 0, 0; the exchanges give the order 1, 2, 0, that
        // is A, a, b.
        for (std::size_t i = 0; i + 1 < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j)
                if (rank[order[i]] > rank[order[j]])
                    std::swap(order[i], order[j]);
    }
    std::vector<std::string> sorted;
    sorted.reserve(n);
    for (std::size_t k : order)
        sorted.push_back(std::move(names[k]));
    names = std::move(sorted);
}

void frmLayerOrganizerDialog::btn_sort_Click() {
    const int32_t count = lstLayers.ListCount();
    // Fewer than three entries leave at most one movable name; entry 0 is never part of the sort.
    if (count < 3)
        return;
    std::vector<std::string> names;
    for (int32_t i = 1; i < count; ++i)
        names.push_back(lstLayers.List(i));
    BubbleSort(names);
    for (int32_t i = 1; i < count; ++i)
        lstLayers.setList(i, names[static_cast<std::size_t>(i) - 1]);
    updateButtons();
}

void frmLayerOrganizerDialog::cmdApply_Click() {
    korven::IDocument *doc = nullptr;
    bool open = false;
    try {
        doc = &activeDocument();
        // Names that differ only in case would share one snapshot: refuse before changing
        // anything.
        auto layers = doc->Layers();
        const int32_t count = korven::Obj(layers).Count();
        std::vector<std::string> names;
        for (int32_t p = 1; p <= count; ++p)
            names.push_back(korven::Obj(korven::Obj(layers).Item(p)).Name());
        // The check reads the document's layers, not the list, and returns before ShowLayerList,
        // so the list keeps the user's order.
        if (const auto pair = firstCasePair(names)) {
            platform::MsgBox(GetText(kCasePairText) + names[pair->first] + " / " +
                                 names[pair->second],
                             platform::vbOKOnly);
            return;
        }
        // One edit block, so that a failure part-way brings back names, order, visibility and
        // every object's layer.
        doc->BeginTransaction();
        open = true;
        applyOrder(*doc, chkRenumber.Value() != 0);
        doc->EndTransaction(true);
        open = false;
        doc->Refresh();
    } catch (const korven::HostError &error) {
        // Rolls back only once the transaction has begun; a failure while reading the names has
        // nothing to undo.
        if (open)
            RollBackEditBlock(*doc);
        platform::MsgBox(error.description(), platform::vbOKOnly);
    }
    // Refilled after success and failure alike, so the list shows the document as it now stands.
    ShowLayerList();
}

void frmLayerOrganizerDialog::applyOrder(korven::IDocument &doc, bool renumber) {
    auto layers = doc.Layers();
    korven::ILayers &list = korven::Obj(layers);
    const int32_t count = list.Count();
    if (count == 0)
        return;
    LayerSnapshot snap;
    snap.objects.resize(static_cast<std::size_t>(count));
    for (int32_t p = 1; p <= count; ++p) {
        auto held = list.Item(p); // the reference must outlive the uses below
        korven::ILayer &layer = korven::Obj(held);
        snap.byName.emplace(platform::lowerText(layer.Name()), static_cast<std::size_t>(p) - 1);
        snap.visible.push_back(layer.Visible());
    }
    auto objects = doc.GraphicObjects();
    const int32_t objectCount = korven::Obj(objects).Count();
    for (int32_t i = 1; i <= objectCount; ++i) {
        auto object = korven::Obj(objects).Item(i);
        korven::Ref<korven::ILayer> layer;
        // Objects on the default layer have no layer and stay where they are.
        if (GetObjectLayer(object, layer))
            snap.objects[snap.find(korven::Obj(layer).Name())].push_back(object);
    }
    const int32_t items = lstLayers.ListCount();
    if (renumber) {
        auto first = list.Item(1);
        // Removes from the last position down so the positions still to remove stay valid, after
        // moving each layer's objects onto layer 1 so none goes with its layer.
        for (int32_t c = count; c >= 2; --c) {
            MoveObjectsToLayer(snap.objects[static_cast<std::size_t>(c) - 1], first);
            list.Remove(c);
        }
        // Adds layers in list order; each takes the objects and visibility noted under its name,
        // wherever that layer stood before.
        for (int32_t i = 1; i < items; ++i) {
            const std::string name = lstLayers.List(i);
            const std::size_t from = snap.find(name);
            auto made = list.Add(name);
            MoveObjectsToLayer(snap.objects[from], made);
            korven::Obj(made).setVisible(snap.visible[from]);
        }
        return;
    }
    // Every layer from 2 on first gets a name made from its position and the current time, so
    // giving the final names one by one never meets a name another layer still holds, as swapping
    // A and B otherwise would.
    const std::string stamp = platform::nowText();
    for (int32_t p = 2; p <= count; ++p)
        korven::Obj(list.Item(p)).setName("Temporary Layer " + std::to_string(p) + " @ " + stamp);
    for (int32_t p = 2; p <= count; ++p) {
        auto layer = list.Item(p);
        // Position p takes list entry p-1, and the objects noted under that name move here,
        // because renaming alone leaves each object on the layer it was on.
        const std::string name = lstLayers.List(p - 1);
        const std::size_t from = snap.find(name);
        korven::Obj(layer).setName(name);
        MoveObjectsToLayer(snap.objects[from], layer);
        korven::Obj(layer).setVisible(snap.visible[from]);
    }
}

} // namespace olvek
