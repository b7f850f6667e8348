// Command 21: the feature for the part transfer, and its dialog.
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/selection.h"
#include "platform/ui/form.h"
#include "shell/globals.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "turning/frm_part_transfer.h"
#include "turning/turning.h"

namespace olvek {

using korven::Obj;
using korven::Ref;

namespace {

constexpr int32_t kPickFeatureText = 970;

// The one selected feature chain, else the one the user picks; nothing when the pick is
// cancelled.
Ref<korven::IFeatureChain> ChosenFeature(korven::IDocument &doc) {
    auto group = doc.Group();
    if (Obj(group).Count() == 1) {
        auto member = group->Item(static_cast<int16_t>(1));
        if (Obj(korven::query<korven::IGraphicObject>(member)).GraphicObjectType() ==
            korven::krvGraphicTypeFeatureChain)
            return korven::query<korven::IFeatureChain>(member);
    }
    Ref<korven::IUnknown> picked;
    doc.Pick(GetText(kPickFeatureText), {korven::krvGraphicTypeFeatureChain}, picked);
    return korven::query<korven::IFeatureChain>(picked);
}

} // namespace

void DoPartTransfer() {
    DebugPrint("DoPartTransfer ");
    std::shared_ptr<frmPartTransfer> form;
    // Any failure ends the command without a word; a dialog it opened does not stay loaded.
    try {
        const auto doc = Obj(gHostApp).ActiveDocument();
        auto feature = ChosenFeature(Obj(doc));
        if (!feature)
            return;
        form = platform::makeForm<frmPartTransfer>();
        form->Load();
        form->init(feature);
        form->Show(platform::vbModal);
        form->Unload();
    } catch (const korven::HostError &) {
        if (form)
            korven::resumeNext([&] { form->Unload(); });
    }
}

} // namespace olvek
