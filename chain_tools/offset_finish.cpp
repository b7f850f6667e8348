// The offset step, the finish and the cleanup of the offset tool (declared in offset_area.h).
#include "chain_tools/offset_area.h"
#include "chain_tools/offset_geometry.h"
#include "chain_tools/offset_state.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_error.h"
#include "korven/selection.h"
#include "korven/simulation_parts.h"
#include "platform/com.h"
#include "platform/ui/ui_driver.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <exception>
#include <optional>
#include <string>

namespace olvek {

using korven::Obj;
using korven::query;
using korven::Ref;

namespace {

constexpr const char *kOffsetSetName = "FeatureMain";
constexpr const char *kCopySetName = "CopyFeature";
constexpr int32_t kErrorTitleText = 308;
constexpr int32_t kDistanceTooLargeText = 1720;
constexpr int32_t kLayerStaysText = 1840;
constexpr int32_t kLeftOverText = 1841;
constexpr int32_t kCopyFailedText = 1842;

// How often the cleanup asks the host about an object it could not remove: a host that refuses a
// call may answer it the next time.
constexpr int kReadAttempts = 3;

// Whether a drawn object the host would not remove is still there. An object deleted by hand
// answers no read at all; a host that refuses a read answers it again later.
bool StillThere(const Ref<korven::IGraphicObject> &object) {
    for (int attempt = 0; attempt < kReadAttempts; ++attempt)
        if (korven::valueOr(false, [&] {
                Obj(object).Key();
                return true;
            }))
            return true;
    return false;
}

// Everything an offset step makes and the corner steps build on it; a new offset starts without.
void DeleteOffsetChains() {
    auto &s = modOffset;
    DeleteWorkingChain(s.gOffsetChain);
    DeleteWorkingChain(s.gOffsetResult);
    DeleteWorkingChain(s.gOffsetStartSnapshot);
    DeleteWorkingChain(s.gOffsetBeforeKept);
    DeleteWorkingChain(s.gOffsetAfterKept);
    DeleteMarker(s.gOffsetMarkerIn);
    DeleteMarker(s.gOffsetMarkerOut);
}

// Copies the result made by the host into the visible offset chain and hides the original result.
bool TakeOffsetResult() {
    auto &s = modOffset;
    auto &result = Obj(s.gOffsetResult);
    const int32_t count = result.Count();
    if (count < 1)
        return false;
    for (int32_t i = 1; i <= count; ++i)
        AppendToWorkingChain(s.gOffsetChain, result.Item(korven::Variant(i)));
    HideOriginal(query<korven::IGraphicObject>(s.gOffsetResult), s.gOffsetHideLayer);
    auto chain = query<korven::IGraphicObject>(s.gOffsetChain);
    Obj(chain).setColor(s.gOffsetColorArea);
    chain->setLineType(s.gOffsetLineTypeOffset);
    return true;
}

// The target chain's geometry becomes the kept before-part, the offset chain and the kept
// after-part, in this order.
void JoinInto(const Ref<korven::IFeatureChain> &target) {
    auto &s = modOffset;
    auto geometry = Obj(query<korven::IGraphicObject>(target)).ChainGeometry();
    Obj(geometry).Clear();
    for (const auto &part : {s.gOffsetBeforeKept, s.gOffsetChain, s.gOffsetAfterKept}) {
        if (!part)
            continue;
        auto source = Obj(query<korven::IGraphicObject>(part)).ChainGeometry();
        const int32_t count = Obj(source).Count();
        for (int32_t i = 1; i <= count; ++i)
            geometry->Add(source->Item(i));
    }
}

void FinishIntoCopy(korven::IDocument &document, const std::string &name) {
    auto set = GetOrCreateSelectionSet(kCopySetName);
    // Members left from elsewhere would be copied too and leave no single copy to take.
    Obj(set).RemoveAll();
    try {
        set->Add(modOffset.gOffsetOriginal);
        set->setAddResults(true);
        set->Translate(0, 0, 0, 1);
        document.Update();
        Ref<korven::IFeatureChain> copy;
        if (set->Count() == 2)
            copy = query<korven::IFeatureChain>(set->Item(2));
        if (!copy)
            korven::raiseError(korven::kErrInvalidProcedureCall, korven::kRuntimeSource,
                               GetText(kCopyFailedText));
        // The copy was made of the hidden original: it goes to the original's layer without
        // the original's note, so a later run on it hides it afresh.
        RestoreOriginalLayer(query<korven::IGraphicObject>(copy));
        if (!name.empty())
            Obj(query<korven::IFeature>(copy)).setName(name);
        JoinInto(copy);
    } catch (const korven::HostError &) {
        korven::resumeNext([&] { set->RemoveAll(); });
        throw;
    }
    set->RemoveAll();
}

} // namespace

bool OffsetSelectedArea(double distance, bool leftSide, bool blend, int16_t lookAhead) {
    auto &s = modOffset;
    if (!s.gOffsetArea)
        return false;
    const int32_t side = leftSide ? korven::krvOffsetSideLeft : korven::krvOffsetSideRight;
    const int32_t collision =
        lookAhead != 0 ? korven::krvOffsetCollisionOn : korven::krvOffsetCollisionOff;
    auto &document = Obj(ActiveDocument());
    auto set = GetOrCreateSelectionSet(kOffsetSetName);
    Obj(set).setAddResults(true);
    set->RemoveAll();
    set->Add(s.gOffsetArea);
    // The set is only the host's way to the offset: it is left empty, naming none of the chains
    // the tool deletes later.
    try {
        set->Offset(distance, side, blend, collision, true);
    } catch (const korven::HostError &error) {
        korven::resumeNext([&] { set->RemoveAll(); });
        // The host leaves nothing of the area at this distance on this side: the user's values,
        // said in the wizard's words rather than the host's.
        if (error.number() != platform::E_FAIL)
            throw;
        korven::raiseError(korven::kErrInvalidProcedureCall, korven::kRuntimeSource,
                           GetText(kDistanceTooLargeText));
    }
    Ref<korven::IFeatureChain> made;
    try {
        set->Remove(1);
        // An offset that added nothing leaves no first member to take.
        made = korven::valueOr(Ref<korven::IFeatureChain>(),
                               [&] { return query<korven::IFeatureChain>(set->Item(1)); });
        set->RemoveAll();
    } catch (const korven::HostError &) {
        korven::resumeNext([&] { set->RemoveAll(); });
        if (made)
            korven::resumeNext([&] { DeleteWorkingChain(made); });
        throw;
    }
    DeleteOffsetChains();
    s.gOffsetResult = made;
    bool result = false;
    try {
        if (s.gOffsetResult)
            result = TakeOffsetResult();
        if (!result)
            DeleteWorkingChain(s.gOffsetResult);
    } catch (const korven::HostError &) {
        korven::resumeNext([] { DeleteWorkingChain(modOffset.gOffsetChain); });
        korven::resumeNext([] { DeleteWorkingChain(modOffset.gOffsetResult); });
        throw;
    }
    document.Refresh();
    s.gOffsetStartIndex = 0;
    s.gOffsetEndIndex = 0;
    s.gOffsetDistance = distance;
    s.gOffsetLookAhead = lookAhead != 0;
    return result;
}

void FinishOffset(const std::string &name, bool asCopy) {
    auto &s = modOffset;
    if (!s.gOffsetChain)
        return;
    auto &document = Obj(ActiveDocument());
    if (asCopy) {
        FinishIntoCopy(document, name);
    } else {
        JoinInto(s.gOffsetOriginal);
        if (!name.empty()) {
            auto geometry = Obj(query<korven::IGraphicObject>(s.gOffsetOriginal)).ChainGeometry();
            Obj(query<korven::IChainBase>(geometry)).setName(name);
        }
    }
    CleanupOffset();
}

void CleanupOffset() {
    auto &s = modOffset;
    std::exception_ptr restoreFailure;
    if (s.gOffsetOriginal) {
        try {
            RestoreOriginalLayer(query<korven::IGraphicObject>(s.gOffsetOriginal));
        } catch (const korven::HostError &) {
            restoreFailure = std::current_exception();
        }
        s.gOffsetOriginal = nullptr;
    }
    // A removal that fails does not stop the others, and its reference goes all the same. What
    // stays in the document is told at the end; only an object that no read reaches was deleted
    // by hand while the wizard was open, and is passed over.
    int32_t leftOver = 0;
    std::optional<korven::HostError> firstLeftOver;
    auto deleteObject = [&](auto &object, auto remove) {
        try {
            remove(object);
        } catch (const korven::HostError &error) {
            if (StillThere(query<korven::IGraphicObject>(object)) && leftOver++ == 0)
                firstLeftOver = error;
        }
        object = nullptr;
    };
    auto deleteChain = [&](Ref<korven::IFeatureChain> &chain) {
        deleteObject(chain, DeleteWorkingChain);
    };
    auto deleteMarker = [&](Ref<korven::IGraphicObject> &marker) {
        deleteObject(marker, DeleteMarker);
    };
    deleteChain(s.gOffsetBefore);
    deleteChain(s.gOffsetArea);
    deleteChain(s.gOffsetAfter);
    deleteChain(s.gOffsetBeforeKept);
    deleteChain(s.gOffsetChain);
    deleteChain(s.gOffsetAfterKept);
    deleteMarker(s.gOffsetMarkerIn);
    deleteMarker(s.gOffsetMarkerOut);
    deleteChain(s.gOffsetResult);
    deleteChain(s.gOffsetStartSnapshot);
    // The removal is tried whether the layer is there or not: only one that stays is told.
    std::optional<korven::HostError> layerLeft;
    try {
        Obj(Obj(ActiveDocument()).Layers()).Remove(korven::Variant(s.gOffsetHideLayer));
    } catch (const korven::HostError &error) {
        if (korven::valueOr(true,
                            [&] { return HasActiveDocument() && LayerExists(s.gOffsetHideLayer); }))
            layerLeft = error;
    }
    korven::resumeNext([] { Obj(ActiveDocument()).Refresh(); });
    if (firstLeftOver)
        platform::MsgBox(GetText(kLeftOverText) + std::to_string(leftOver) + "\r\n" +
                             firstLeftOver->description(),
                         platform::vbOKOnly, GetText(kErrorTitleText));
    if (layerLeft) {
        platform::MsgBox(Filled(kLayerStaysText, s.gOffsetHideLayer) + "\r\n" +
                             layerLeft->description(),
                         platform::vbOKOnly, GetText(kErrorTitleText));
    }
    if (restoreFailure)
        std::rethrow_exception(restoreFailure);
}

} // namespace olvek
