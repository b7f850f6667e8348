// The layer organizer: its buttons, the sort, and Apply in both modes with objects and
// visibility following the names, what it refuses and what a failure part-way leaves.
#include "geometry_tools/frm_layer_organizer_dialog.h"
#include "geometry_tools/geometry_tools.h"
#include "platform/collate.h"
#include "platform/text.h"
#include "tests/geometry_tools/geometry_tool_fixture.h"

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>

namespace {

using geotest::GeometryToolTest;
using olvek::frmLayerOrganizerDialog;

// One layer for layerDocument: its name, how many point objects sit on it, whether it is visible,
// and an optional number; with no number the layer's entry gets no "number" key at all.
struct LayerSpec {
    // The defaults let a braced name stand alone, so {"Zero"} is a visible, empty, unnumbered
    // layer; the constructor is not explicit, which lets push_back({"L" + ...}) build one.
    LayerSpec(std::string n, int o = 0, bool v = true, std::optional<int> num = {})
        : name(std::move(n)), objects(o), visible(v), number(num) {}
    std::string name;
    int objects;
    bool visible;
    std::optional<int> number;
};

// Layers with that many points each, numbered from key 100, and one point on the default layer.
std::string layerDocument(const std::vector<LayerSpec> &layers) {
    std::string json = R"({"machineType": 2, "layers": [)";
    // Layer keys count from 1 in list order, well below the graphic keys 99 and 100 upward, so a
    // layer key never equals an object key.
    int key = 1;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const auto &l = layers[i];
        // The comma goes only before the second and later entries; e.g. {"A", 2, false, 1} listed
        // second becomes {"key": 2, "name": "A", "visible": false, "number": 1}, and a visible
        // layer writes no "visible" key.
        json += (i ? ", " : "") + std::string(R"({"key": )") + std::to_string(key++) +
                R"(, "name": ")" + l.name + "\"" + (l.visible ? "" : R"(, "visible": false)") +
                (l.number ? R"(, "number": )" + std::to_string(*l.number) : "") + "}";
    }
    // Point 99 carries no "layer" key; the rename test checks that it is still on layer 0 after
    // Apply.
    json += R"(], "graphics": [{"key": 99, "type": 1, "points": [[0, 0, 0]]})";
    // Objects are keyed from 100 on, in the order of the specs, each point at an x equal to its
    // key: {"Zero", 1}, {"A", 2} puts 100 on Zero and 101 and 102 on A.
    int object = 100;
    for (const auto &l : layers)
        for (int n = 0; n < l.objects; ++n, ++object)
            json += R"(, {"key": )" + std::to_string(object) + R"(, "type": 1, "layer": ")" +
                    l.name + R"(", "points": [[)" + std::to_string(object) + ", 0, 0]]}";
    // Closes the graphics array and the document object opened above.
    return json + "]}";
}

// Reads the document back after the dialog has run, in the document's own layer order, so results
// can be compared with the list the dialog showed.
class LayerOrganizer : public GeometryToolTest {
protected:
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto &l : doc->data().layers)
            out.push_back(l.name);
        return out;
    }
    std::vector<int> numbers() const {
        std::vector<int> out;
        for (const auto &l : doc->data().layers)
            out.push_back(l.number);
        return out;
    }
    // Answers for the first layer with that name; a name no layer has fails the test and answers
    // false.
    bool visible(const std::string &name) const {
        for (const auto &l : doc->data().layers)
            if (l.name == name)
                return l.visible;
        ADD_FAILURE() << name;
        return false;
    }
    // A layer number of 0 yields an empty set, so objects with layer 0, such as point 99, are
    // never counted for any name.
    std::set<int> objectsOn(const std::string &name) const {
        std::set<int> out;
        const int32_t layer = doc->data().layerNamed(name);
        for (const auto &g : doc->data().graphics)
            if (layer != 0 && g.layer == layer)
                out.insert(g.key);
        return out;
    }
    // The rows of lstLayers as the dialog shows them, top to bottom; the reference cast throws
    // std::bad_cast if the form is not the layer organizer.
    static std::vector<std::string> items(platform::Form &f) {
        auto &d = dynamic_cast<frmLayerOrganizerDialog &>(f);
        std::vector<std::string> out;
        for (int32_t i = 0; i < d.lstLayers.ListCount(); ++i)
            out.push_back(d.lstLayers.List(i));
        return out;
    }
    static frmLayerOrganizerDialog &dialog(platform::Form &f) {
        return dynamic_cast<frmLayerOrganizerDialog &>(f);
    }
};

// The first layer can neither move nor be displaced, so L1 cannot go up and L0 neither way, and
// the last row cannot go down; with one or two layers both buttons stay off.
TEST_F(LayerOrganizer, UpAndDownFollowTheSelectionAndTheFirstLayerStays) {
    struct Case {
        int layers;
        const char *select;
        bool up, down;
    };
    const Case cases[] = {{4, "L0", false, false}, {4, "L1", false, true},
                          {4, "L2", true, true},   {4, "L3", true, false},
                          {2, "L1", false, false}, {1, "L0", false, false}};
    // Each case opens a fresh document, so no state carries from one case into the next.
    for (const auto &c : cases) {
        std::vector<LayerSpec> layers;
        for (int i = 0; i < c.layers; ++i)
            layers.push_back({"L" + std::to_string(i)});
        openJson(layerDocument(layers));
        bool up = true, down = true;
        ui->expectForm("frmLayerOrganizerDialog")
            .set("lstLayers", c.select)
            .run([&](platform::Form &f) {
                up = dialog(f).cmdUp.Enabled();
                down = dialog(f).cmdDown.Enabled();
            })
            .closeBox();
        olvek::ShowLayerOrganizer();
        EXPECT_EQ(up, c.up) << c.layers << " layers, " << c.select;
        EXPECT_EQ(down, c.down) << c.layers << " layers, " << c.select;
    }
}

// Moving gamma up swaps it with Alpha, the selection follows to row 2, and sorting reorders
// everything but Zero without regard to case.
TEST_F(LayerOrganizer, MovingAndSortingChangeOnlyTheItemsAfterTheFirst) {
    openJson(layerDocument({{"Zero"}, {"beta"}, {"Alpha"}, {"gamma"}}));
    std::vector<std::string> moved, sorted;
    int32_t selected = -1;
    ui->expectForm("frmLayerOrganizerDialog")
        .set("lstLayers", "gamma")
        .click("cmdUp")
        .run([&](platform::Form &f) {
            moved = items(f);
            selected = dialog(f).lstLayers.ListIndex();
        })
        .click("btn_sort")
        .run([&](platform::Form &f) { sorted = items(f); })
        .closeBox();
    olvek::ShowLayerOrganizer();
    EXPECT_EQ(moved, (std::vector<std::string>{"Zero", "beta", "gamma", "Alpha"}));
    // ListIndex counts from 0, so 2 is the third row, where gamma now stands.
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(sorted, (std::vector<std::string>{"Zero", "Alpha", "beta", "gamma"}));
    // Nothing reaches the document before Apply.
    EXPECT_EQ(names(), (std::vector<std::string>{"Zero", "beta", "Alpha", "gamma"}));
}

// BubbleSort sorts in place; "b", "B", "a" comes out "a", "B", "b", because b and B compare equal
// and stay put while a is exchanged into the first place. "Layer 10" precedes "Layer 2" since
// digits compare as characters, not as numbers.
TEST(LayerSort, AscendingWithoutRegardToCaseInTheUsersLocale) {
    using V = std::vector<std::string>;
    const std::pair<V, V> cases[] = {
        {{"beta", "Alpha", "gamma"}, {"Alpha", "beta", "gamma"}},
        // Names equal but for case are not exchanged with each other.
        {{"b", "B", "a"}, {"a", "B", "b"}},
        // An accented letter sorts with its letter.
        {{"f", "Éclat", "ecran", "d"}, {"d", "Éclat", "ecran", "f"}},
        {{"Layer 10", "Layer 2", "layer 1"}, {"layer 1", "Layer 10", "Layer 2"}},
        {{}, {}}};
    // Structured binding by value copies each const pair, so BubbleSort works on a copy of the
    // input.
    for (auto [input, want] : cases) {
        frmLayerOrganizerDialog::BubbleSort(input);
        EXPECT_EQ(input, want);
    }
}

// Any list, names equal but for case and accented ones among them, comes out in the order of
// the exchange sort itself: for each place, each later name that compares lower is exchanged
// into it.
TEST(LayerSort, TheOrderOfTheExchangeSortWhateverTheNames) {
    // Names equal but for case, accented forms, and multi-letter names mixed in case, so that ties
    // come up often.
    const std::vector<std::string> pool{"a",  "A",  "b",  "B",  "é", "É", "e",
                                        "ab", "Ab", "aB", "AB", "ä", "Ä", "Layer 1"};
    // Reference order: for each place i, any later name comparing greater than zero is swapped in,
    // so ties never move; the result is not a stable sort.
    auto exchange = [](std::vector<std::string> v) {
        for (std::size_t i = 0; i + 1 < v.size(); ++i)
            for (std::size_t j = i + 1; j < v.size(); ++j)
                if (platform::compareTextNoCase(v[i], v[j]) > 0)
                    std::swap(v[i], v[j]);
        return v;
    };
    // A fixed seed makes every run draw the same 500 lists; lengths are random() % 16, so 0 to 15
    // names, the empty list included.
    std::mt19937 random(56);
    for (int trial = 0; trial < 500; ++trial) {
        std::vector<std::string> names(random() % 16);
        for (auto &n : names)
            n = pool[random() % pool.size()];
        const std::vector<std::string> want = exchange(names);
        frmLayerOrganizerDialog::BubbleSort(names);
        EXPECT_EQ(names, want) << "trial " << trial;
    }
}

// Apply without renumbering keeps every layer object in its place and changes only names, so
// objects and hidden state are moved to whichever layer now carries their old name.
TEST_F(LayerOrganizer, ApplyRenamesInPlaceAndObjectsAndVisibilityFollowTheNames) {
    openJson(layerDocument({{"Zero", 1}, {"A", 2, false}, {"B", 1}, {"C", 0}}));
    // A copy taken before the dialog runs, for comparing keys place by place afterwards.
    const auto keysBefore = doc->data().layers;
    const auto onA = objectsOn("A"), onB = objectsOn("B"), onZero = objectsOn("Zero");
    std::vector<std::string> refilled;
    ui->expectForm("frmLayerOrganizerDialog")
        .set("lstLayers", "A")
        .click("cmdDown")
        .click("cmdApply")
        .run([&](platform::Form &f) { refilled = items(f); })
        .closeBox();
    olvek::ShowLayerOrganizer();
    EXPECT_EQ(names(), (std::vector<std::string>{"Zero", "B", "A", "C"}));
    EXPECT_EQ(refilled, names());
    // The same layer objects, under new names.
    for (std::size_t i = 0; i < keysBefore.size(); ++i)
        EXPECT_EQ(doc->data().layers[i].key, keysBefore[i].key);
    EXPECT_EQ(objectsOn("A"), onA);
    EXPECT_EQ(objectsOn("B"), onB);
    EXPECT_EQ(objectsOn("Zero"), onZero);
    EXPECT_FALSE(visible("A"));
    EXPECT_TRUE(visible("B"));
    // Point 99 was written with no layer and Apply leaves it on 0.
    EXPECT_EQ(doc->data().findGraphic(99)->layer, 0);
    // All the renames and moves of one Apply form a single undo step.
    EXPECT_EQ(doc->undoSteps(), 1u);
}

// Numbers 0, 1, 5 have a gap, so renumbering is offered; after Apply the layers are numbered 0, 1,
// 2 in list order and, with no gap left, the box is off and unticked.
TEST_F(LayerOrganizer, RenumberMakesTheLayersAnewInListOrder) {
    openJson(layerDocument({{"Zero", 1, true, 0}, {"A", 2, false, 1}, {"B", 1, true, 5}}));
    const auto onA = objectsOn("A"), onB = objectsOn("B"), onZero = objectsOn("Zero");
    bool enabledBefore = false, enabledAfter = true;
    // Each flag starts opposite to its expected value, so a run that never happens fails the test.
    int16_t tickAfter = 1;
    ui->expectForm("frmLayerOrganizerDialog")
        .run([&](platform::Form &f) { enabledBefore = dialog(f).chkRenumber.Enabled(); })
        .set("lstLayers", "B")
        .click("cmdUp")
        .set("chkRenumber", "1")
        .click("cmdApply")
        .run([&](platform::Form &f) {
            enabledAfter = dialog(f).chkRenumber.Enabled();
            tickAfter = dialog(f).chkRenumber.Value();
        })
        .closeBox();
    olvek::ShowLayerOrganizer();
    EXPECT_TRUE(enabledBefore);
    EXPECT_EQ(names(), (std::vector<std::string>{"Zero", "B", "A"}));
    EXPECT_EQ(numbers(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(objectsOn("A"), onA);
    EXPECT_EQ(objectsOn("B"), onB);
    EXPECT_EQ(objectsOn("Zero"), onZero);
    EXPECT_FALSE(visible("A"));
    EXPECT_FALSE(enabledAfter);
    EXPECT_EQ(tickAfter, 0);
}

// Numbers 0–3 in a row give no gap; 0, 1, 3 do; a single unnumbered layer offers nothing.
TEST_F(LayerOrganizer, RenumberIsOfferedOnlyWhenTheNumbersHaveAGap) {
    struct Case {
        std::vector<LayerSpec> layers;
        bool enabled;
    };
    const Case cases[] = {
        {{{"Zero", 0, true, 0}, {"A", 0, true, 1}, {"B", 0, true, 2}, {"C", 0, true, 3}}, false},
        {{{"Zero", 0, true, 0}, {"A", 0, true, 1}, {"B", 0, true, 3}}, true},
        {{{"Zero"}}, false}};
    for (const auto &c : cases) {
        openJson(layerDocument(c.layers));
        // Starts opposite to the expected value so a skipped run cannot pass.
        bool enabled = !c.enabled;
        ui->expectForm("frmLayerOrganizerDialog")
            .run([&](platform::Form &f) { enabled = dialog(f).chkRenumber.Enabled(); })
            .closeBox();
        olvek::ShowLayerOrganizer();
        EXPECT_EQ(enabled, c.enabled) << c.layers.size() << " layers";
    }
}

// With one layer, sort and Apply leave the saved document identical and set no layer name; with
// two, renumbering makes the second layer anew with a new key and number 1 in place of 4, carrying
// its objects and hidden state.
TEST_F(LayerOrganizer, OneLayerChangesNothingAndTwoLayersRenumberTheSecond) {
    openJson(layerDocument({{"Only", 2}}));
    const std::string before = hostsim::documentToJson(doc->data());
    ui->expectForm("frmLayerOrganizerDialog").click("btn_sort").click("cmdApply").closeBox();
    olvek::ShowLayerOrganizer();
    EXPECT_EQ(hostsim::documentToJson(doc->data()), before);
    EXPECT_EQ(countCalls("ILayer.Name = "), 0);

    openJson(layerDocument({{"Zero", 1, true, 0}, {"Second", 2, false, 4}}));
    const auto onSecond = objectsOn("Second");
    const int32_t oldKey = doc->data().layers[1].key;
    std::vector<std::string> afterSort;
    ui->expectForm("frmLayerOrganizerDialog")
        .click("btn_sort")
        .run([&](platform::Form &f) { afterSort = items(f); })
        .set("chkRenumber", "1")
        .click("cmdApply")
        .closeBox();
    olvek::ShowLayerOrganizer();
    EXPECT_EQ(afterSort, (std::vector<std::string>{"Zero", "Second"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"Zero", "Second"}));
    EXPECT_NE(doc->data().layers[1].key, oldKey);
    EXPECT_EQ(numbers(), (std::vector<int>{0, 1}));
    EXPECT_EQ(objectsOn("Second"), onSecond);
    EXPECT_FALSE(visible("Second"));
}

// Alpha and ALPHA clash without regard to case, so Apply is refused in both modes, each time with
// a message; the document is unchanged and no edit block was ever begun.
TEST_F(LayerOrganizer, NamesThatDifferOnlyInCaseAreRefusedAndNothingChanges) {
    openJson(layerDocument({{"Zero", 1}, {"Alpha", 1}, {"ALPHA", 1, false}, {"Beta", 1, true, 9}}));
    const std::string before = hostsim::documentToJson(doc->data());
    ui->expectForm("frmLayerOrganizerDialog")
        .click("cmdApply")
        .set("chkRenumber", "1")
        .click("cmdApply")
        .closeBox();
    ui->expectMsgBox(platform::vbOK, "Layer names differ only in case: Alpha / ALPHA");
    ui->expectMsgBox(platform::vbOK, "Alpha / ALPHA");
    olvek::ShowLayerOrganizer();
    EXPECT_EQ(hostsim::documentToJson(doc->data()), before);
    EXPECT_EQ(countCalls("IDocument.BeginTransaction"), 0);
}

// Of several such pairs the one named is the first a walk over every pair meets: the earliest
// name that has a partner further on, with its nearest partner.
TEST_F(LayerOrganizer, OfSeveralPairsThatDifferOnlyInCaseTheFirstIsNamed) {
    struct Case {
        std::vector<LayerSpec> layers;
        const char *named;
    };
    const Case cases[] = {
        {{{"Zero"}, {"A"}, {"B"}, {"b"}, {"a"}}, "A / a"}, // not the first repeat met, "B / b"
        {{{"Zero"}, {"B"}, {"A"}, {"b"}, {"a"}}, "B / b"},
        {{{"Zero"}, {"X"}, {"Y"}, {"x"}, {"X"}}, "X / x"},   // a third of the kind changes nothing
        {{{"zero"}, {"A"}, {"ZERO"}, {"a"}}, "zero / ZERO"}, // the first layer takes part
        {{{"Zero"}, {"Été"}, {"ÉTÉ"}}, "Été / ÉTÉ"},         // accents of the code page fold
    };
    for (const auto &c : cases) {
        openJson(layerDocument(c.layers));
        const std::string before = hostsim::documentToJson(doc->data());
        ui->expectForm("frmLayerOrganizerDialog").click("cmdApply").closeBox();
        ui->expectMsgBox(platform::vbOK, c.named);
        olvek::ShowLayerOrganizer();
        EXPECT_EQ(hostsim::documentToJson(doc->data()), before) << c.named;
    }
}

// Each case makes one host member fail part-way through Apply; the document must come back
// unchanged, with the list refilled in its old order and no undo step.
TEST_F(LayerOrganizer, AFailurePartWayBringsEverythingBackInEitherMode) {
    struct Case {
        bool renumber;
        const char *member;
        int skip;
    };
    const Case cases[] = {
        // Without renumbering: the second layer is renamed to its target, the third fails.
        {false, "ILayer.Visible", 4 + 1},
        // With it: every layer but the first is gone, the second one to be made fails.
        {true, "ILayers.Add", 1},
        // An object that cannot be moved.
        {true, "IGraphicObject.Layer", 9 + 2}};
    for (const auto &c : cases) {
        openJson(
            layerDocument({{"Zero", 1, true, 0}, {"A", 2, false, 1}, {"B", 3, true, 7}, {"C", 2}}));
        const std::string before = hostsim::documentToJson(doc->data());
        std::vector<std::string> refilled;
        host->core().failOn(c.member, 5, "the host says no", c.skip);
        ui->expectForm("frmLayerOrganizerDialog")
            .set("lstLayers", "A")
            .click("cmdDown")
            .set("chkRenumber", c.renumber ? "1" : "0")
            .click("cmdApply")
            .run([&](platform::Form &f) {
                // Failures are lifted once Apply has returned, so the list is read and the test
                // ends on a working host.
                host->core().clearFailures();
                refilled = items(f);
            })
            .closeBox();
        ui->expectMsgBox(platform::vbOK, "the host says no");
        olvek::ShowLayerOrganizer();
        EXPECT_EQ(hostsim::documentToJson(doc->data()), before) << c.member;
        EXPECT_EQ(refilled, (std::vector<std::string>{"Zero", "A", "B", "C"})) << c.member;
        EXPECT_EQ(doc->undoSteps(), 0u) << c.member;
    }
}

// The host refuses to open Apply's edit block, or to close it (the keep, and then also the first
// roll-back): no block stays open, the document is as before, the refusal is shown, and a later
// Apply is one step of the undo list.
TEST_F(LayerOrganizer, AnEditBlockTheHostRefusesIsNotLeftOpen) {
    const std::string json =
        layerDocument({{"Zero", 1, true, 0}, {"A", 2, false, 1}, {"B", 3, true, 7}, {"C", 2}});
    // Each row names a host member of the edit block and how many times it refuses; every row is
    // run in both modes.
    const auto &rows = geotest::kRefusedBlockCalls;
    for (const auto &[member, times] : rows)
        for (const bool renumber : {false, true}) {
            const std::string name = std::string(member) + " x" + std::to_string(times) +
                                     (renumber ? " renumbering" : "");
            openJson(json);
            const std::string before = hostsim::documentToJson(doc->data());
            host->core().failOn(member, 5, "the host says no", 0, times);
            ui->expectForm("frmLayerOrganizerDialog")
                .set("lstLayers", "A")
                .click("cmdDown")
                .set("chkRenumber", renumber ? "1" : "0")
                .click("cmdApply")
                .run([&](platform::Form &) {
                    // Checked just after the refused Apply, while the dialog is still open: no
                    // block left open and nothing changed.
                    EXPECT_EQ(doc->openTransactions(), 0) << name;
                    EXPECT_EQ(hostsim::documentToJson(doc->data()), before) << name;
                })
                .set("lstLayers", "A")
                .click("cmdDown")
                .click("cmdApply")
                .closeBox();
            ui->expectMsgBox(platform::vbOK, "the host says no");
            olvek::ShowLayerOrganizer();
            EXPECT_EQ(doc->openTransactions(), 0) << name;
            EXPECT_EQ(doc->undoSteps(), 1u) << name;
            EXPECT_EQ(names(), (std::vector<std::string>{"Zero", "B", "A", "C"})) << name;
        }
}

// A layer that cannot be read when the dialog opens: the list stays as far as it got, the user
// is told in the user's language, and Apply, which would make the document follow a list cut
// short, is off.
TEST_F(LayerOrganizer, AListThatCannotBeReadWholeIsToldAndCannotBeApplied) {
    // Most cases keep the default language and expect the default message; the last sets another
    // language value and expects that language's text.
    const struct {
        const char *member;
        int skip;
        std::vector<std::string> listed;
        int16_t language = 2;
        const char *told = "could not all be read";
    } cases[] = {
        {"ILayers.Count", 0, {}},
        {"ILayers.Item", 0, {}},
        {"ILayer.Name", 2, {"Zero", "A"}},
        {"ILayer.Number", 0, {"Zero", "A", "B"}},
        {"ILayer.Name", 1, {"Zero"}, 4, "Non è stato possibile leggere tutti i layer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        olvek::gLanguage = c.language;
        openJson(layerDocument({{"Zero", 1, true, 0}, {"A", 2, false, 1}, {"B", 3}}));
        const std::string before = hostsim::documentToJson(doc->data());
        // The member fails once, after skip calls to it have gone through; e.g. skip 2 on
        // ILayer.Name lists Zero and A, the two names read before the failure.
        host->core().failOn(c.member, 5, "the host says no", c.skip, 1);
        std::vector<std::string> listed;
        bool applies = true;
        // The message is expected before the form because the layers are read while the dialog
        // opens.
        ui->expectMsgBox(platform::vbOK, c.told);
        ui->expectForm("frmLayerOrganizerDialog")
            .run([&](platform::Form &f) {
                listed = items(f);
                applies = dialog(f).cmdApply.Enabled();
            })
            .closeBox();
        olvek::ShowLayerOrganizer();
        EXPECT_EQ(listed, c.listed);
        EXPECT_FALSE(applies);
        EXPECT_EQ(hostsim::documentToJson(doc->data()), before);
    }
}

// Each host call of Apply made to fail in turn, in both modes. Up to the closing of the edit
// block the document comes back exactly as it was, the error is shown and the list refilled;
// after it the document stays as the successful Apply left it.
TEST_F(LayerOrganizer, EveryHostCallOfApplyThatFailsLeavesTheDocumentAsBeforeOrAsApplied) {
    const std::string json =
        layerDocument({{"Zero", 1, true, 0}, {"A", 2, false, 1}, {"B", 3, true, 7}, {"C", 2}});
    const std::vector<std::string> listed{"Zero", "A", "B", "C"};
    // Strips the arguments or the assigned value: "ILayer.Name = B" becomes "ILayer.Name"; with
    // neither present both finds give npos and the whole text is kept.
    auto member = [](const std::string &call) {
        return call.substr(0, std::min(call.find('('), call.find(" = ")));
    };
    for (const bool renumber : {false, true}) {
        // The successful Apply, and the host calls it makes in order.
        openJson(json);
        const std::string before = hostsim::documentToJson(doc->data());
        std::vector<std::string> calls;
        ui->expectForm("frmLayerOrganizerDialog")
            .set("lstLayers", "A")
            .click("cmdDown")
            .set("chkRenumber", renumber ? "1" : "0")
            .run([&](platform::Form &) { host->core().clearCalls(); })
            .click("cmdApply")
            .run([&](platform::Form &) { calls = host->core().calls(); })
            .closeBox();
        olvek::ShowLayerOrganizer();
        const std::string applied = hostsim::documentToJson(doc->data());
        // Apply must change the document, otherwise "as before" and "as applied" could not be told
        // apart.
        ASSERT_NE(applied, before);
        // Entries starting with "event " are dropped, so only member calls are replayed as
        // failures.
        std::erase_if(calls, [](const std::string &c) { return c.rfind("event ", 0) == 0; });
        // Index of the first call to that member, or calls.size() when there is none.
        auto position = [&](const std::string &wanted) {
            const auto it = std::find_if(calls.begin(), calls.end(),
                                         [&](const auto &c) { return member(c) == wanted; });
            return static_cast<std::size_t>(it - calls.begin());
        };
        // Up to the closing of the edit block Apply comes back; up to Refresh it shows the error.
        const std::size_t endAt = position("IDocument.EndTransaction");
        const std::size_t refreshAt = position("IDocument.Refresh");
        // Both asserts also prove that EndTransaction and Refresh were called at all.
        ASSERT_LT(endAt, refreshAt);
        ASSERT_LT(refreshAt, calls.size());
        // Members the refilling of the list asks: failing still, they leave it short, and say so.
        std::set<std::string> refilling;
        for (std::size_t i = refreshAt + 1; i < calls.size(); ++i)
            refilling.insert(member(calls[i]));

        std::map<std::string, int> seen;
        for (std::size_t at = 0; at < calls.size(); ++at) {
            const std::string failing = member(calls[at]);
            // skip counts the earlier calls to the same member, so the call at this place is the
            // one that fails; e.g. the third ILayer.Name call gets skip 2.
            const int skip = seen[failing]++;
            const std::string which = std::string(renumber ? "renumbering, " : "renaming, ") +
                                      "call " + std::to_string(at + 1) + ": " + calls[at];
            openJson(json);
            std::vector<std::string> refilled;
            ui->expectForm("frmLayerOrganizerDialog")
                .set("lstLayers", "A")
                .click("cmdDown")
                .set("chkRenumber", renumber ? "1" : "0")
                .run([&](platform::Form &) {
                    // Armed only after the moves and the tick, so reading the layers as the dialog
                    // opens is not affected.
                    host->core().failOn(failing, 5, "the host says no", skip);
                })
                .click("cmdApply")
                .run([&](platform::Form &f) {
                    host->core().clearFailures();
                    refilled = items(f);
                })
                .closeBox();
            // Failures up to and including Refresh are shown as the host's error.
            if (at <= refreshAt)
                ui->expectMsgBox(platform::vbOK, "the host says no");
            // A member the refill also uses fails there too, leaving the list short and telling
            // the user so.
            if (refilling.count(failing))
                ui->expectMsgBox(platform::vbOK, "could not all be read");
            olvek::ShowLayerOrganizer();
            const std::string now = hostsim::documentToJson(doc->data());
            // Before EndTransaction the edit is rolled back; from there on the successful Apply
            // stands.
            if (at < endAt) {
                EXPECT_EQ(now, before) << which;
                EXPECT_EQ(doc->undoSteps(), 0u) << which;
                EXPECT_EQ(doc->openTransactions(), 0) << which;
                // The refill is compared only when it was not itself cut short.
                if (!refilling.count(failing)) {
                    EXPECT_EQ(refilled, listed) << which;
                }
            } else {
                EXPECT_EQ(now, applied) << which;
            }
        }
    }
}

} // namespace
