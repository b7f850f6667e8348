#pragma once
// Post-processor custom settings: what the shell starts and holds of this subsystem.
// Its dialogs frm_CustMachineSetup, frm_EMSSettings and frmCaptionManager are closed by the
// disconnection when they are loaded.
#include "custom_settings/cls_custom_setting.h"
#include "custom_settings/cls_custom_setting_op.h"
#include "custom_settings/cls_language.h"
#include "custom_settings/frm_caption_manager.h"
#include "custom_settings/keyed_collection.h"
#include "korven/events.h"
#include "korven/graphics.h"
#include "korven/operations.h"
#include "korven/technology.h"
#include "platform/ui/form.h"

#include <memory>
#include <string>
#include <vector>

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
// receives the post-file name when the post exists, else an empty text; missingPost, when given,
// the path of a post the NC settings name that does not exist. True when a file gave usable
// definitions. A file that cannot be read raises file not found, naming its path.
bool LoadCustomSettingDefinitions(std::string &postName, std::string *missingPost = nullptr);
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

// -- The values in the machine setup --

// The name of a custom property that carries a CL setting is this prefix and the setting's key.
inline constexpr const char *kCustomSettingPropertyPrefix = "AdditionalCustomSetting_";

// Store the collection into the active machine setup and load it back: properties, then the
// custom numbers (MSS) and texts (MST). Keys the collection lacks are skipped; a failing host
// call ends the operation and passes on.
void SetCustomSettingsToMachine();
void GetCustomSettingsFromMachine();
// The machine text of a custom text made of its part settings (name "MST3": parts "MST3_1",
// "MST3_2" ...), and the other way round.
std::string JoinCustomTextParts(const std::string &name);
void SplitCustomTextParts(const std::string &name, const std::string &text);
// Replace the list's custom-setting properties by the collection's CL settings (a stored one
// whose key the collection lacks, never loaded into it, stays); read them back (creating
// settings for keys the collection lacks; with onlyKeys, only the settings of those keys).
// Without a list nothing happens. A value that cannot be stored refuses the whole store with a
// message.
void SetCustomSettingsToProperties(const korven::Ref<korven::IProperties> &list);
void GetCustomSettingsFromProperties(const korven::Ref<korven::IProperties> &list,
                                     const std::vector<std::string> &onlyKeys = {});
void SetCustomSettingValue(const std::string &key, bool isText, const std::string &text);

// -- Around the NC output --

// The stored CL settings become technology parameters of the operation just before its output
// and go again just after it, together with the post values 4412, 4413 and 4910; a parameter
// the operation had before under such a number is put back.
void AddCustomClParams(const korven::Ref<korven::IOperation> &operation);
void RemoveCustomClParams(const korven::Ref<korven::IOperation> &operation);
// Back to the host's custom captions, without the added parameters and the stored properties;
// full also removes every post property and parameter 4001 to 4999, clears the custom fields and
// the machine model's "MachineCover" mark.
void ResetCustomSettings(bool full);
// The technology types whose per-operation definitions also go by their parameter 211, and the
// custom operations with 40 numeric and 10 text custom parameters.
bool IsSubtypeTechnology(int32_t type);
bool IsCustomOpTechnology(int32_t type);

// The caption object of the open document: captions, hides and adds the post's custom
// parameters on the host's technology pages while it lives, and before NC output adds the
// missing ones to every operation.
class clsCustomTechCaptionsPP : private korven::ITechnologyUtilityEvents,
                                private korven::ITechnologyEvents {
public:
    clsCustomTechCaptionsPP();
    ~clsCustomTechCaptionsPP() override;
    clsCustomTechCaptionsPP(const clsCustomTechCaptionsPP &) = delete;
    clsCustomTechCaptionsPP &operator=(const clsCustomTechCaptionsPP &) = delete;

    // Shows, hides and captions the parameters startparam + 1 to startparam + number.
    void SetCustomCaption(const korven::Ref<korven::ITechnology> &Tech, int16_t number,
                          int16_t startparam, eTypOfOpSet Entry, const std::string &Default);
    // Captions the technology being edited completely.
    void DoCaption();
    // The host's standard captions, with the definitions' caption overrides.
    void SetStandardCaptions(const korven::Ref<korven::ITechnology> &Tech);
    // Before NC output: reloads the definitions and adds the missing per-operation custom
    // parameters to every operation.
    void AddNotExistingCL();
    // Adds or re-adds the per-operation custom parameters of one technology.
    void SetAddClCodes(const korven::Ref<korven::ITechnology> &Tech);
    // The per-operation definition for the technology, kind and number: the operation's subtype
    // key first, then its type, then "TOOL" or "ALL". False (and clsCusOp empty) when none.
    bool getClass(const korven::Ref<korven::ITechnology> &Tech, eTypOfOpSet custype,
                  int16_t CustNum, std::shared_ptr<clsCustomSettingOp> &clsCusOp);

private:
    void OnEdit(const korven::Ref<korven::ITechnology> &technology) override;
    void OnShutdown() override;
    void OnModify(int32_t number) override;
    std::vector<std::string> operationKeys(korven::ITechnology &Tech);

    korven::EventBinding<korven::ITechnologyUtility, korven::ITechnologyUtilityEvents> TechUtil{
        this};
    korven::EventBinding<korven::ITechnology, korven::ITechnologyEvents> TechObj{this};
    std::string CustomCaptionPrefix;
    std::string CustomStrCaptionPrefix;
    bool vendorSetup_ = false; // the document's machine setup, as the last page opened found it
};

void ResetCustomSettingsGlobals();
void ResetCustomOutputGlobals();

} // namespace olvek
