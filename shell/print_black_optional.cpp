#include "shell/print_black_optional.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "korven/selection.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public_document.h"
#include "shell/texts.h"

namespace olvek {

using korven::Obj;

bool gPrintBlack = false;
bool gPrintBlackUndoPending = false;
std::vector<std::pair<korven::Ref<korven::IGraphicObject>, std::optional<int32_t>>>
    gPrintBlackColours;

namespace {

constexpr int32_t kLeftBlackText = 1881;

} // namespace

korven::Ref<korven::ISelectionSet> GetPrintBlackSet() {
    auto sets = Obj(ActiveDocument()).SelectionSets();
    korven::Ref<korven::ISelectionSet> set;
    korven::resumeNext([&] { set = Obj(sets).Item("PrintBlackTemp"); });
    if (!set)
        set = Obj(sets).Add("PrintBlackTemp");
    Obj(set).RemoveAll();
    return set;
}

void PrintBlackRecolour() {
    auto set = GetPrintBlackSet();
    const korven::Ref<korven::IDocument> docRef = ActiveDocument();
    korven::IDocument &doc = Obj(docRef);
    auto objects = doc.GraphicObjects();
    const int32_t count = Obj(objects).Count();
    std::vector<std::pair<korven::Ref<korven::IGraphicObject>, std::optional<int32_t>>> colours;
    for (int32_t i = 1; i <= count; ++i) {
        auto object = objects->Item(i);
        Obj(set).Add(object, korven::Variant());
        // An object whose colour cannot be read is only missed if the undo is refused too; it is
        // noted all the same, so that the user hears of it then.
        std::optional<int32_t> colour;
        korven::resumeNext([&] { colour = Obj(object).Color(); });
        colours.emplace_back(object, colour);
    }
    doc.BeginTransaction();
    try {
        Obj(set).SetColor(0, false);
        doc.EndTransaction(true);
    } catch (const korven::HostError &) {
        // The block must not stay open around the user's next edits.
        RollBackEditBlock(doc);
        throw;
    }
    // Only an edit block that was kept is a step the undo after printing may take back.
    gPrintBlackUndoPending = true;
    gPrintBlackColours = std::move(colours);
    doc.Refresh();
}

void PrintBlackBefore() {
    gPrintBlackUndoPending = false;
    gPrintBlackColours.clear();
    if (gPrintBlack)
        PrintBlackRecolour();
}

void PrintBlackAfter() {
    if (!gPrintBlackUndoPending)
        return;
    gPrintBlackUndoPending = false;
    const auto colours = std::move(gPrintBlackColours);
    gPrintBlackColours.clear();
    try {
        Obj(gHostApp).RunCommand(korven::krvCommandUndo);
    } catch (const korven::HostError &error) {
        // The recolouring stays in the undo history, so what cannot be put back here the user's
        // Undo still restores.
        bool restored = true;
        for (const auto &noted : colours)
            if (!noted.second || !korven::valueOr(false, [&] {
                    Obj(noted.first).setColor(*noted.second);
                    return true;
                }))
                restored = false;
        if (!restored)
            platform::MsgBox(GetText(kLeftBlackText) + "\r\n" + error.description(),
                             platform::vbOKOnly);
    }
    Obj(ActiveDocument()).Refresh();
}

} // namespace olvek
