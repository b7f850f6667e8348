#include "shell/print_black_optional.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "korven/selection.h"
#include "shell/globals.h"
#include "shell/public_document.h"

namespace olvek {

using korven::Obj;

bool gPrintBlack = false;
bool gPrintBlackUndoPending = false;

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
    for (int32_t i = 1; i <= count; ++i)
        Obj(set).Add(objects->Item(i), korven::Variant());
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
    doc.Refresh();
}

void PrintBlackBefore() {
    gPrintBlackUndoPending = false;
    if (gPrintBlack)
        PrintBlackRecolour();
}

void PrintBlackAfter() {
    if (!gPrintBlackUndoPending)
        return;
    gPrintBlackUndoPending = false;
    Obj(gHostApp).RunCommand(korven::krvCommandUndo);
    Obj(ActiveDocument()).Refresh();
}

} // namespace olvek
