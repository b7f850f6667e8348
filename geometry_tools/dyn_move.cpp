// The dynamic move, scale and rotate commands: they prepare the selection and the start points,
// open the edit block and leave the rest to the timers of frmDynMove; a click in the graphics
// ends the transformation.
#include "geometry_tools/frm_dyn_move.h"
#include "geometry_tools/geometry_tools.h"
#include "korven/application.h"
#include "korven/constants.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "korven/operations.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public_document.h"
#include "shell/texts.h"

namespace olvek {

using korven::Obj;
using korven::Ref;

int32_t gDynMoveState = 0;

namespace {

constexpr const char *kMoveSet = "QZDynamicMove";
constexpr int32_t kSelectGeometryFirstText = 207;
constexpr int32_t kNotWhereClickedText = 1870;

// Puts the feature of every selected operation into the current group, unless it is there
// already, so that the feature moves with its operation.
void SelectFeaturesOfOperations(korven::IDocument &doc) {
    auto operations = doc.Operations();
    const int32_t count = Obj(operations).Count();
    // Once the first feature has been read, the rest of the loop goes on past every error.
    bool ignoring = false;
    auto step = [&](auto &&statement) {
        if (ignoring)
            korven::resumeNext(statement);
        else
            statement();
    };
    for (int32_t i = 1; i <= count; ++i) {
        Ref<korven::IOperation> op;
        Ref<korven::IGraphicObject> opObject;
        bool grouped = false;
        step([&] {
            op = Obj(operations).Item(korven::Variant(i));
            opObject = korven::query<korven::IGraphicObject>(op);
            grouped = Obj(opObject).Grouped();
        });
        if (!grouped)
            continue;
        Ref<korven::IGraphicObject> feature;
        int32_t key = 0;
        try {
            feature = korven::query<korven::IGraphicObject>(Obj(op).Feature());
            key = Obj(feature).Key();
        } catch (const korven::HostError &) {
            continue;
        }
        ignoring = true;
        bool selected = false;
        korven::resumeNext([&] {
            auto group = doc.Group();
            const int32_t members = Obj(group).Count();
            const int32_t type = Obj(feature).GraphicObjectType();
            for (int32_t m = 1; m <= members && !selected; ++m)
                korven::resumeNext([&] {
                    auto member = korven::query<korven::IGraphicObject>(Obj(group).Item(m));
                    selected = Obj(member).Key() == key && Obj(member).GraphicObjectType() == type;
                });
        });
        if (selected)
            continue;
        korven::resumeNext([&] { Obj(opObject).setGrouped(false); });
        // Still in the group after that: take it out by its position.
        korven::resumeNext([&] {
            auto group = doc.Group();
            for (int32_t m = Obj(group).Count(); m >= 1; --m) {
                auto member = korven::query<korven::IGraphicObject>(Obj(group).Item(m));
                if (member && member->Key() == Obj(opObject).Key())
                    Obj(group).Remove(m);
            }
        });
        korven::resumeNext([&] { Obj(doc.Group()).Add(feature); });
        korven::resumeNext([&] { Obj(doc.Group()).Add(op); });
    }
}

void DynamicStart(int16_t dyntype, int32_t firstPrompt, int32_t secondPrompt) {
    // A start from the palette while a transformation runs would open a second edit block.
    if (gDynMoveState != 0)
        return;
    auto doc = Obj(gHostApp).ActiveDocument();
    // Without a document (a start from the palette) there is no selection either.
    if (!doc || Obj(Obj(doc).Group()).Count() < 1) {
        platform::MsgBox(GetText(kSelectGeometryFirstText), platform::vbOKOnly);
        return;
    }
    Obj(doc).BeginTransaction();
    auto form = DynMoveForm();
    try {
        form->Load();
        gDynMoveState = 1;
        Ref<korven::ISelectionSet> set;
        if (SelectionSetExists(kMoveSet)) {
            set = Obj(Obj(doc).SelectionSets()).Item(korven::Variant(kMoveSet));
            Obj(set).RemoveAll();
        } else {
            set = Obj(Obj(doc).SelectionSets()).Add(kMoveSet);
        }
        SelectFeaturesOfOperations(Obj(doc));
        Obj(doc).Refresh();
        auto group = Obj(doc).Group();
        const int32_t count = Obj(group).Count();
        for (int32_t i = 1; i <= count; ++i)
            Obj(set).Add(Obj(group).Item(i));
        form->ss = set;
        form->Dyntype = dyntype;
        const std::vector<int32_t> points{korven::krvGraphicTypePoint};
        Ref<korven::IUnknown> first;
        Obj(doc).Pick(GetText(firstPrompt), points, first);
        if (secondPrompt != 0) {
            Ref<korven::IUnknown> second;
            Obj(doc).Pick(GetText(secondPrompt), points, second);
            form->pscale = korven::query<korven::IPoint>(second);
        }
        auto start = korven::query<korven::IPoint>(first);
        form->XStart = Obj(start).X();
        form->YStart = Obj(start).Y();
        form->ZStart = Obj(start).Z();
        form->StartMove();
        gDynMoveState = 2;
    } catch (const korven::HostError &) {
        gDynMoveState = 0;
        form->Unload();
        RollBackEditBlock(Obj(doc));
    }
}

} // namespace

void DynamicMove() {
    DynamicStart(1, 206, 0);
}

void DynamicScale() {
    DynamicStart(2, 208, 209);
}

void DynamicRotate() {
    DynamicStart(3, 208, 206);
}

namespace {

// Stops every timer and unloads the window; the document the transformation runs in, whose
// edit block is still open.
Ref<korven::IDocument> StopTransformation() {
    gDynMoveState = 0;
    auto form = DynMoveForm();
    Ref<korven::IDocument> doc = form->RunningIn();
    form->Endmove();
    form->Timer3.setEnabled(false);
    form->Unload();
    return doc;
}

} // namespace

void EndDynamicMove() {
    if (gDynMoveState == 0 || gDynMoveState == 1)
        return;
    // The click keeps the selection where the user saw it go: a step the host refused is made up
    // now, or the whole transformation is taken back and said.
    if (!DynMoveForm()->CatchUp()) {
        CancelDynamicMove();
        platform::MsgBox(GetText(kNotWhereClickedText), platform::vbOKOnly);
        return;
    }
    Ref<korven::IDocument> doc = StopTransformation();
    // The block is closed in the document it was opened in, whatever is active now; one that
    // cannot be kept is rolled back rather than left open for every later change.
    try {
        // A window that does not know its document leaves the active one.
        if (!doc)
            doc = Obj(gHostApp).ActiveDocument();
        Obj(doc).EndTransaction(true);
    } catch (const korven::HostError &) {
        RollBackEditBlock(Obj(doc));
        throw;
    }
}

void CancelDynamicMove() {
    if (gDynMoveState != 2)
        return;
    // Its document may be closing or gone: roll the block back while it is there.
    Ref<korven::IDocument> doc = StopTransformation();
    if (doc)
        RollBackEditBlock(*doc);
}

} // namespace olvek
