#pragma once
// Module Public: the trace, and the helpers that find, create and inspect things in the active
// document. Measures are in public_measure.h.
#include "korven/application.h"
#include "korven/graphics.h"
#include "korven/machine_setup.h"
#include "korven/operations.h"
#include "korven/selection.h"
#include "korven/technology.h"
#include "korven/work_planes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace olvek {

// The trace switch ([Parameter] DebugMode) and the trace line writer: while the switch is on,
// each text goes to the host's output window as one line.
extern bool gDebugMode;
void DebugPrint(const std::string &text);

// The same host application as gHostApp, reached by the helpers that walk the whole document.
// HostAppGlobal takes it from gHostApp on first use and keeps it.
extern korven::Ref<korven::IApplication> gHostAppGlobal;
korven::Ref<korven::IApplication> HostAppGlobal();

// The active document of gHostApp; raises 91 when there is none.
korven::Ref<korven::IDocument> ActiveDocument();
// Whether gHostApp has an active document; a host that cannot tell raises. The entry routines
// of the tools return quietly without one, as the host disables its menu entries then.
bool HasActiveDocument();

// -- edit blocks --

// Closes the document's open edit block, taking its changes back; a refusal is tried once more
// (a block left open would take in every later change), errors ignored; false when it stays open.
bool RollBackEditBlock(korven::IDocument &document);
// How a closing edit block ended: its changes kept, taken back, or still open when the host
// refused its roll-back as well.
enum class EditBlockEnd { Kept, RolledBack, LeftOpen };
// Closes the document's open edit block, keeping its changes. A block the host refuses to keep is
// rolled back rather than left open for every later change, and the refusal is shown.
EditBlockEnd EndEditBlock(korven::IDocument &document);
// EndEditBlock, true when the changes were kept.
bool KeepEditBlock(korven::IDocument &document);
// Says that an edit block could not be closed and stays open in the document.
void SayEditBlockStaysOpen();
// Runs work inside one edit block of the document, closed by EndEditBlock when work ends
// normally. When work fails the block is rolled back, then failed (when given) tells a host
// error; any other exception goes on to the caller. A block that stays open is said. True when
// work's changes were kept.
bool InEditBlock(korven::IDocument &document, const std::function<void()> &work,
                 const std::function<void(const korven::HostError &)> &failed = {});

// -- named things of the document --

// Compared with case.
bool SelectionSetExists(const std::string &name);
// An existing set is returned as it is (not emptied).
korven::Ref<korven::ISelectionSet> GetOrCreateSelectionSet(const std::string &name);
// Compared without regard to case.
bool LayerExists(const std::string &name);
korven::Ref<korven::ILayer> GetOrCreateLayer(const std::string &name);
// A plane created under the name "XYZ" or "YZX" gets the axes of that name; an existing plane
// is returned unchanged.
korven::Ref<korven::IWorkPlane> GetOrCreateWorkPlane(const std::string &name);
// Activates the plane (created when missing) and redraws; False when anything failed.
bool ActivateWorkPlane(const std::string &name);

// -- attributes (custom properties of drawn objects) --

bool HasAttribute(const korven::Ref<korven::IGraphicObject> &object, const std::string &name);
// Traces each match.
bool AttributesHaveName(const korven::Ref<korven::IProperties> &list, const std::string &name);
// The names of a property list, read in one walk, for a caller that asks about many names:
// has() answers and traces as AttributesHaveName does, without walking the list again. When the
// walk failed, has() raises that failure.
class AttributeNames {
public:
    explicit AttributeNames(korven::Ref<korven::IProperties> list);
    bool has(const std::string &name);

private:
    korven::Ref<korven::IProperties> list_;
    std::unordered_map<std::string, int32_t> counts_;
    std::optional<korven::HostError> failed_;
    std::optional<int32_t> ownerKey_;
};
// The attribute of that name and type; one of another type is removed (its value is lost) and
// made anew with the empty text (type 8) or 0.
korven::Ref<korven::IProperty>
GetOrCreateObjectAttribute(const korven::Ref<korven::IGraphicObject> &object,
                           const std::string &name, int32_t type);
korven::Ref<korven::IProperty> GetOrCreateAttribute(const korven::Ref<korven::IProperties> &list,
                                                    const std::string &name, int32_t type);
// Removes the attribute from every drawn object that has it.
void RemoveAttributeEverywhere(const std::string &name);

// -- casts and document services --

bool TryGetNamedObject(const korven::Ref<korven::IUnknown> &object,
                       korven::Ref<korven::IFeature> &feature);
bool TryGetOperation(const korven::Ref<korven::IUnknown> &object,
                     korven::Ref<korven::IOperation> &operation);
// True for an operation that has a feature; operation is set for every operation.
bool TryGetOperationFeature(const korven::Ref<korven::IUnknown> &object,
                            korven::Ref<korven::IOperation> &operation,
                            korven::Ref<korven::IFeature> &feature);
korven::Ref<korven::ITechnologyUtility> GetTechUtility();

// -- machine setup and captions --

// The custom-property list of the active machine setup. On a failure it shows the error's
// description in a message box and leaves list as it was; so does a setup kind it does not know,
// without a message.
void GetMachineSetupAttributes(korven::Ref<korven::IProperties> &list);
// The host's caption of the custom parameter 631 (1800 for the text one) less its last
// character: the prefix every custom parameter's caption starts with. "empty " ("emptyStr ")
// when the host gives none.
std::string CustomParamCaptionPrefix();
std::string CustomTextParamCaptionPrefix();
// True when the document runs on a machine builder's own setup: a machine model component
// named with "MachineCover" or a setup property named with "MoriSeikiProperties" (mill and
// lathe setups only).
bool IsVendorMachineSetup();

// Clears the trace switch, gHostAppGlobal and the globals of the document options (file lock,
// black printing, merge naming, feature naming), releasing a held lock and a running watcher.
void ResetDocumentHelperGlobals();

} // namespace olvek
