/*
 * Implements the document helpers: the trace writer, the host application and its active document,
 * edit blocks, lookup and creation of selection sets, layers and work planes, attribute queries,
 * interface casts and machine-setup checks. Edit blocks are bracketed by BeginTransaction and
 * EndTransaction. InEditBlock opens a block, runs the work, then closes it through EndEditBlock,
 * and each failure path goes through RollBackEditBlock. Most lookups reach the document through
 * ActiveDocument on gHostApp. LayerExists and RemoveAttributeEverywhere go through HostAppGlobal
 * instead, whose cached copy lasts until ResetDocumentHelperGlobals clears it. AttributeNames and
 * AttributeIndex read a property list once, so later questions about names do not walk it again.
 */
#include "shell/public_document.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "korven/output_window.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "shell/attribute_index.h"
#include "shell/feature_name_hi.h"
#include "shell/file_lock.h"
#include "shell/file_merge.h"
#include "shell/globals.h"
#include "shell/print_black_optional.h"
#include "shell/texts.h"

namespace olvek {

using korven::Ref;

bool gDebugMode = false;
Ref<korven::IApplication> gHostAppGlobal;

namespace {

using korven::Obj;

// Raises object-not-set rather than returning an empty reference, so callers use the result
// without checking it.
Ref<korven::IDocument> documentOf(const Ref<korven::IApplication> &app) {
    auto doc = Obj(app).ActiveDocument();
    if (!doc)
        korven::raiseError(korven::kErrObjectNotSet);
    return doc;
}

// The text less its last character (a whole UTF-8 sequence).
std::string withoutLastCharacter(const std::string &text) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx), then drops the lead byte as well: for
    // "ab" followed by the two bytes C3 A9, end stops at 3 and "ab" is returned. An empty text
    // gives the empty text.
    std::size_t end = text.size();
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end > 0 ? end - 1 : 0);
}

// The u, v and w direction vectors written to a newly created work plane, each as x, y, z.
struct PlaneAxes {
    double u[3], v[3], w[3];
};

// Creates a lathe custom technology only to read the caption of the parameter with that number; an
// empty caption, the default of valueOr, takes the fallback instead.
std::string captionPrefix(const char *number, const char *fallback) {
    auto custom =
        korven::createObject<korven::ILatheCustomTechnology>(korven::kClassLatheCustomTechnology);
    auto technology = korven::query<korven::ITechnology>(custom);
    std::string caption = korven::valueOr<std::string>(
        "", [&] { return Obj(Obj(technology).Item(korven::Variant(number))).Caption(); });
    if (caption.empty())
        caption = fallback;
    return withoutLastCharacter(caption);
}

} // namespace

// Returns before touching gHostApp while tracing is off; each text gets CR LF so successive calls
// land on separate lines.
void DebugPrint(const std::string &text) {
    if (!gDebugMode)
        return;
    Obj(Obj(gHostApp).OutputWindow()).AddText(text + "\r\n");
}

// Copies gHostApp only while the cache is empty, so the first application found is kept even if
// gHostApp later changes; raises object-not-set when both are empty.
Ref<korven::IApplication> HostAppGlobal() {
    if (!gHostAppGlobal)
        gHostAppGlobal = gHostApp;
    if (!gHostAppGlobal)
        korven::raiseError(korven::kErrObjectNotSet);
    return gHostAppGlobal;
}

Ref<korven::IDocument> ActiveDocument() {
    return documentOf(gHostApp);
}

bool HasActiveDocument() {
    return Obj(gHostApp).ActiveDocument() != nullptr;
}

// --- edit blocks

bool RollBackEditBlock(korven::IDocument &document) {
    // Two attempts: a first refusal of EndTransaction(false) is retried once. Host errors are
    // swallowed, and any other exception propagates.
    constexpr int kAttempts = 2;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        try {
            document.EndTransaction(false);
            return true;
        } catch (const korven::HostError &) {
        }
    }
    return false;
}

EditBlockEnd EndEditBlock(korven::IDocument &document) {
    try {
        document.EndTransaction(true);
        return EditBlockEnd::Kept;
    } catch (const korven::HostError &error) {
        // The roll-back runs before the message box, so the block is already closed or known to be
        // open when the host's error is shown.
        const bool rolledBack = RollBackEditBlock(document);
        platform::MsgBox(error.description(), platform::vbOKOnly);
        return rolledBack ? EditBlockEnd::RolledBack : EditBlockEnd::LeftOpen;
    }
}

bool KeepEditBlock(korven::IDocument &document) {
    return EndEditBlock(document) == EditBlockEnd::Kept;
}

void SayEditBlockStaysOpen() {
    // Both numbers are text ids looked up through GetText: the title and the message.
    constexpr int32_t kErrorTitleText = 308;
    constexpr int32_t kBlockStaysOpenText = 1843;
    platform::MsgBox(GetText(kBlockStaysOpenText), platform::vbOKOnly, GetText(kErrorTitleText));
}

bool InEditBlock(korven::IDocument &document, const std::function<void()> &work,
                 const std::function<void(const korven::HostError &)> &failed) {
    // Outside the try: if opening raises, no block exists and no roll-back is attempted.
    document.BeginTransaction();
    try {
        work();
    } catch (const korven::HostError &error) {
        const bool rolledBack = RollBackEditBlock(document);
        if (failed)
            failed(error);
        if (!rolledBack)
            SayEditBlockStaysOpen();
        return false;
    } catch (...) {
        // Any other exception still rolls the block back before it is rethrown.
        if (!RollBackEditBlock(document))
            SayEditBlockStaysOpen();
        throw;
    }
    // EndEditBlock has already shown its own error text, so only the still-open case needs the
    // extra message here.
    const EditBlockEnd end = EndEditBlock(document);
    if (end == EditBlockEnd::LeftOpen)
        SayEditBlockStaysOpen();
    return end == EditBlockEnd::Kept;
}

// --- named things

bool SelectionSetExists(const std::string &name) {
    // Host collections run from 1 to Count; names are compared exactly, with case.
    auto sets = ActiveDocument()->SelectionSets();
    const int32_t count = Obj(sets).Count();
    for (int32_t i = 1; i <= count; ++i)
        if (Obj(sets->Item(i)).Name() == name)
            return true;
    return false;
}

Ref<korven::ISelectionSet> GetOrCreateSelectionSet(const std::string &name) {
    auto sets = ActiveDocument()->SelectionSets();
    Ref<korven::ISelectionSet> set;
    // When set is still empty after the lookup by name under resumeNext, a set of that name is
    // added.
    korven::resumeNext([&] { set = Obj(sets).Item(name); });
    if (!set)
        set = Obj(sets).Add(name);
    return set;
}

bool LayerExists(const std::string &name) {
    auto layers = documentOf(HostAppGlobal())->Layers();
    const int32_t count = Obj(layers).Count();
    for (int32_t i = 1; i <= count; ++i)
        if (platform::equalNoCase(Obj(layers->Item(i)).Name(), name))
            return true;
    return false;
}

Ref<korven::ILayer> GetOrCreateLayer(const std::string &name) {
    // LayerExists ignores case, so asking for "PARTS" when "Parts" exists fetches it with Item
    // under the caller's spelling rather than adding a layer.
    const bool exists = LayerExists(name);
    auto layers = ActiveDocument()->Layers();
    return exists ? Obj(layers).Item(name) : Obj(layers).Add(name);
}

Ref<korven::IWorkPlane> GetOrCreateWorkPlane(const std::string &name) {
    auto planes = ActiveDocument()->WorkPlanes();
    Ref<korven::IWorkPlane> plane;
    korven::resumeNext([&] { plane = Obj(planes).Item(name); });
    if (plane)
        return plane;
    plane = Obj(planes).Add(name);
    // Only the exact names "XYZ" and "YZX" get axes; any other new plane keeps whatever axes Add
    // gave it. For YZX, u is (0,1,0), v is (0,0,1) and w is (1,0,0).
    const PlaneAxes *axes = nullptr;
    static const PlaneAxes xyz{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    static const PlaneAxes yzx{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    if (name == "XYZ")
        axes = &xyz;
    else if (name == "YZX")
        axes = &yzx;
    if (axes) {
        auto &p = Obj(plane);
        p.setUx(axes->u[0]);
        p.setUy(axes->u[1]);
        p.setUz(axes->u[2]);
        p.setVx(axes->v[0]);
        p.setVy(axes->v[1]);
        p.setVz(axes->v[2]);
        p.setWx(axes->w[0]);
        p.setWy(axes->w[1]);
        p.setWz(axes->w[2]);
    }
    return plane;
}

bool ActivateWorkPlane(const std::string &name) {
    // Any host error from lookup, creation, activation or redraw becomes false; the plane may
    // already have been created or activated by then.
    try {
        auto plane = GetOrCreateWorkPlane(name);
        if (!plane)
            return false;
        plane->Activate();
        auto doc = ActiveDocument();
        doc->Update();
        doc->Refresh();
        return true;
    } catch (const korven::HostError &) {
        return false;
    }
}

// --- attributes

bool HasAttribute(const Ref<korven::IGraphicObject> &object, const std::string &name) {
    auto list = Obj(object).Properties();
    bool found = false;
    // Walks from Count down to 1 without stopping at a match; empty items are skipped.
    for (int32_t n = Obj(list).Count(); n >= 1; --n) {
        auto property = list->Item(n);
        if (property && property->Name() == name)
            found = true;
    }
    return found;
}

namespace {

// The owner's key is asked for by name at run time: an owner without one fails.
int32_t OwnerKey(korven::IProperties &list) {
    // Raises 438 with the standard message when the list's owner is not a graphic object.
    auto owner = korven::query<korven::IGraphicObject>(list.Owner());
    if (!owner)
        korven::raiseError(438, korven::kRuntimeSource,
                           "Object doesn't support this property or method");
    return owner->Key();
}

void TraceAttributeMatch(int32_t ownerKey, const std::string &name) {
    // The name is written twice, as "name=name", next to the owner key.
    DebugPrint("ISCustomProp " + std::to_string(ownerKey) + "  Name " + name + "=" + name);
}

} // namespace

bool AttributesHaveName(const Ref<korven::IProperties> &list, const std::string &name) {
    bool found = false;
    for (int32_t n = Obj(list).Count(); n >= 1; --n) {
        auto property = list->Item(n);
        if (!property || property->Name() != name)
            continue;
        found = true;
        // OwnerKey runs for each match even while tracing is off, so an owner that is not a
        // graphic object raises on the first match, and a name present twice traces twice.
        TraceAttributeMatch(OwnerKey(*list), name);
    }
    return found;
}

// Counts each name; a host error during the walk is stored with the counts left partial, and has()
// rethrows it on every call.
AttributeNames::AttributeNames(Ref<korven::IProperties> list) : list_(std::move(list)) {
    try {
        for (int32_t n = Obj(list_).Count(); n >= 1; --n)
            if (auto property = list_->Item(n))
                ++counts_[property->Name()];
    } catch (const korven::HostError &e) {
        failed_ = e;
    }
}

bool AttributeNames::has(const std::string &name) {
    if (failed_)
        throw *failed_;
    const auto found = counts_.find(name);
    if (found == counts_.end())
        return false;
    // The owner key is read once, on the first name found, and reused; a missing name returns
    // false without touching the owner. A name counted 3 times writes 3 trace lines, matching
    // AttributesHaveName.
    if (!ownerKey_)
        ownerKey_ = OwnerKey(*list_);
    for (int32_t i = 0; i < found->second; ++i)
        TraceAttributeMatch(*ownerKey_, name);
    return true;
}

// When the walk fails, byName_ stays empty and find asks the host list by name on each call.
AttributeIndex::AttributeIndex(Ref<korven::IProperties> list) : list_(std::move(list)) {
    try {
        std::unordered_map<std::string, Ref<korven::IProperty>> byName;
        // From the last to the first, so that the first of a name is the one kept.
        for (int32_t n = Obj(list_).Count(); n >= 1; --n)
            if (auto property = list_->Item(n))
                byName[property->Name()] = property;
        // Assigned only after the whole walk succeeds, so a partial map is never used.
        byName_ = std::move(byName);
    } catch (const korven::HostError &) {
    }
}

Ref<korven::IProperty> AttributeIndex::find(const std::string &name) {
    Ref<korven::IProperty> property;
    if (!byName_) {
        korven::resumeNext([&] { property = Obj(list_).Item(name); });
        return property;
    }
    const auto found = byName_->find(name);
    return found == byName_->end() ? nullptr : found->second;
}

Ref<korven::IProperty> AttributeIndex::getOrCreate(const std::string &name, int32_t type) {
    auto property = find(name);
    // A property of the wrong type is removed from the host list and from the index, so the Add
    // below replaces it and its old value is lost.
    if (property && property->Type() != type) {
        Obj(list_).Remove(name);
        if (byName_)
            byName_->erase(name);
        property.reset();
    }
    if (!property) {
        // Text properties start as the empty text; every other type starts as a 16-bit zero.
        const korven::Variant initial = type == korven::krvPropertyTypeString
                                            ? korven::Variant(std::string())
                                            : korven::Variant(int16_t{0});
        property = Obj(list_).Add(name, name, type, initial);
        // Keeps the index in step, so a later find on this same AttributeIndex sees the new
        // property.
        if (byName_)
            (*byName_)[name] = property;
    }
    return property;
}

Ref<korven::IProperty> GetOrCreateAttribute(const Ref<korven::IProperties> &list,
                                            const std::string &name, int32_t type) {
    // Builds a one-off index, so each call walks the whole list.
    return AttributeIndex(list).getOrCreate(name, type);
}

Ref<korven::IProperty> GetOrCreateObjectAttribute(const Ref<korven::IGraphicObject> &object,
                                                  const std::string &name, int32_t type) {
    return GetOrCreateAttribute(Obj(object).Properties(), name, type);
}

void RemoveAttributeEverywhere(const std::string &name) {
    auto objects = documentOf(HostAppGlobal())->GraphicObjects();
    const int32_t count = Obj(objects).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto object = objects->Item(i);
        // Each object's removal runs under its own resumeNext, so a failure on one object does not
        // stop the walk.
        korven::resumeNext([&] { Obj(Obj(object).Properties()).Remove(name); });
    }
}

// --- casts and services

bool TryGetNamedObject(const Ref<korven::IUnknown> &object, Ref<korven::IFeature> &feature) {
    // The out reference is overwritten, empty when the cast fails, so callers can test either it
    // or the result.
    feature = korven::query<korven::IFeature>(object);
    return static_cast<bool>(feature);
}

bool TryGetOperation(const Ref<korven::IUnknown> &object, Ref<korven::IOperation> &operation) {
    operation = korven::query<korven::IOperation>(object);
    return static_cast<bool>(operation);
}

bool TryGetOperationFeature(const Ref<korven::IUnknown> &object, Ref<korven::IOperation> &operation,
                            Ref<korven::IFeature> &feature) {
    operation = korven::query<korven::IOperation>(object);
    // feature is cleared first, so a Feature() call that fails under resumeNext leaves it empty
    // rather than holding an earlier value.
    feature.reset();
    if (!operation)
        return false;
    korven::resumeNext([&] { feature = operation->Feature(); });
    return static_cast<bool>(feature);
}

Ref<korven::ITechnologyUtility> GetTechUtility() {
    return ActiveDocument()->TechnologyUtility();
}

// --- machine setup and captions

void GetMachineSetupAttributes(Ref<korven::IProperties> &list) {
    try {
        auto doc = ActiveDocument();
        switch (doc->MachineSetupType()) {
        case korven::krvMachineSetupTypeMill:
            list = Obj(doc->MillMachineSetup()).Properties();
            break;
        case korven::krvMachineSetupTypeLathe:
            list = Obj(doc->LatheMachineSetup()).Properties();
            break;
        case korven::krvMachineSetupTypeOther:
            list = Obj(doc->OtherMachineSetup()).Properties();
            break;
        default:
            break;
        }
    } catch (const korven::HostError &e) {
        platform::MsgBox(e.description(), platform::vbOKOnly);
    }
}

std::string CustomParamCaptionPrefix() {
    // The fallback's second blank survives the last-character cut, giving "empty ".
    return captionPrefix("631", "empty  ");
}

std::string CustomTextParamCaptionPrefix() {
    return captionPrefix("1800", "emptyStr  ");
}

bool IsVendorMachineSetup() {
    Ref<korven::IProperties> list;
    // Read before the setup kind is checked; an unknown kind returns false below after this read.
    GetMachineSetupAttributes(list);
    auto doc = ActiveDocument();
    Ref<korven::IMachineAssembly> assembly;
    switch (doc->MachineSetupType()) {
    case korven::krvMachineSetupTypeMill:
        assembly = Obj(doc->MillMachineSetup()).MachineAssembly();
        break;
    case korven::krvMachineSetupTypeLathe:
        assembly = Obj(doc->LatheMachineSetup()).MachineAssembly();
        break;
    default:
        return false;
    }
    bool vendor = false;
    auto components = Obj(assembly).Components();
    const int32_t count = Obj(components).Count();
    // Stops at the first component whose name contains "MachineCover". The property walk below
    // runs in every case and can only turn vendor on; both matches are case-sensitive.
    for (int32_t i = 1; i <= count && !vendor; ++i)
        vendor = Obj(components->Item(i)).Name().find("MachineCover") != std::string::npos;
    for (int32_t n = Obj(list).Count(); n >= 1; --n)
        if (Obj(list->Item(n)).Name().find("MoriSeikiProperties") != std::string::npos)
            vendor = true;
    return vendor;
}

void ResetDocumentHelperGlobals() {
    gDebugMode = false;
    // Once cleared, the next HostAppGlobal call copies gHostApp afresh.
    gHostAppGlobal.reset();
    ReleaseFeatureNameHighlight();
    ReleaseFileLocks();
    gPrintBlack = false;
    gPrintBlackUndoPending = false;
    gPrintBlackColours.clear();
    gFileMerge = false;
    gFromTemplate = false;
}

} // namespace olvek
