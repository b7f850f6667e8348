#pragma once
// Post-processor custom settings: what the shell starts and holds of this subsystem.
// Its dialogs frm_CustMachineSetup, frm_EMSSettings and frmCaptionManager are closed by the
// disconnection when they are loaded.
#include "custom_settings/cls_custom_setting.h"
#include "custom_settings/cls_custom_setting_op.h"
#include "custom_settings/cls_language.h"
#include "custom_settings/keyed_collection.h"
#include "korven/operations.h"
#include "platform/ui/form.h"

#include <memory>
#include <string>

namespace olvek {

// -- The definitions that the active post processor declares --

using CustomSettingCollection = KeyedCollection<std::shared_ptr<clsCustomSetting>>;
using LanguageCollection = KeyedCollection<std::shared_ptr<clsLanguage>>;
using OpListCollection = KeyedCollection<std::string>;
using OpSetCollection = KeyedCollection<std::shared_ptr<clsCustomSettingOp>>;

// Settings by key (MSS3, MST2_1, FT4, CL4450); texts ("L" and the number) and post information
// ("P" and the number); groups ("G" and the number); operation lists by upper-cased name; the
// per-operation definitions in file order. Callers replace all five before a load
// (NewCustomSettingCollections); nothing may count on them surviving a load by another caller.
extern std::shared_ptr<CustomSettingCollection> gCustomSettings;
extern std::shared_ptr<LanguageCollection> gCustomLanguages;
extern std::shared_ptr<LanguageCollection> gCustomGroups;
extern std::shared_ptr<OpListCollection> gOpLists;
extern std::shared_ptr<OpSetCollection> gOpSets;

// Replaces the five collections with new empty ones.
void NewCustomSettingCollections();

// Fills the collections from the definitions for the active document: its post (a source post
// compiled first), else the post's INI file in USER\, else USER\CaptionDefExt.ini. postName
// receives the post-file name when the post exists, else an empty text. True when a file gave
// usable definitions. A file that cannot be read raises file not found, naming its path.
bool LoadCustomSettingDefinitions(std::string &postName);
// Hands every block of one file to ParseDefinitionBlock; True when the collections now hold
// usable definitions.
bool ScanDefinitionFile(const std::string &path);
// Dispatches one block by its key; True when the block is accepted, which steers the scanner.
bool ParseDefinitionBlock(std::string &block);
// Compiles a source post into the host's data folder; the path to scan (the source itself when
// compiling fails, after text 1550).
std::string CompilePostFile(const std::string &postName, const std::string &hostFolder,
                            const std::string &postFolder);

// Command 27: the custom machine-setup dialog, modal.
void ShowCustMachineSetup();

// The caption object of the open document; it hooks the document's technology events itself
// while it lives.
class clsCustomTechCaptionsPP {
public:
    clsCustomTechCaptionsPP();
    ~clsCustomTechCaptionsPP();
    clsCustomTechCaptionsPP(const clsCustomTechCaptionsPP &) = delete;
    clsCustomTechCaptionsPP &operator=(const clsCustomTechCaptionsPP &) = delete;

    // Before NC output: adds the post's missing per-operation custom parameters.
    void AddNotExistingCL();
};

// Around one operation's NC output.
void AddCustomClParams(const korven::Ref<korven::IOperation> &operation);
void RemoveCustomClParams(const korven::Ref<korven::IOperation> &operation);

// The caption manager dialog (import and export of "USER\CaptionDef.ini"), shown modally by the
// settings toolbox. Not built yet: showing it only notes that it was reached, and it closes.
class frmCaptionManager : public platform::Form {
public:
    frmCaptionManager();
};

void ResetCustomSettingsGlobals();

} // namespace olvek
