// The preparation of the whole document before NC output, the program name and the questions
// the post values ask of an operation and of the document.
#include "nc_output/mod_postsettings.h"
#include "custom_settings/custom_settings.h"
#include "korven/application.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/machine_setup.h"
#include "korven/operations.h"
#include "nc_output/nc_output.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "shell/connect.h"
#include "shell/globals.h"
#include "shell/public_document.h"
#include "shell/registry_setting.h"
#include "wcs_stock/wcs_stock.h"

namespace olvek {

using korven::Ref;

// These three modes share the mill machine setup, as ReadBlockFormMarkers and
// SetProgramNameFromDocument show.
bool IsMillingMode(int32_t machineType) {
    return machineType == korven::krvMachiningModeMill ||
           machineType == korven::krvMachiningMode3 || machineType == korven::krvMachiningMode20;
}

BlockFormMarkers ReadBlockFormMarkers() {
    auto doc = ActiveDocument();
    const int32_t machineType = Obj(doc).MachineType();
    BlockFormMarkers m;
    // For any other mode both texts stay empty, so no block-form marker is selected.
    if (machineType == korven::krvMachiningModeLathe) {
        auto setup = doc->LatheMachineSetup();
        m.mst10 = Obj(setup).MST(10);
        m.mst9 = setup->MST(9);
    } else if (IsMillingMode(machineType)) {
        auto setup = doc->MillMachineSetup();
        m.mst10 = Obj(setup).MST(10);
        m.mst9 = setup->MST(9);
    }
    return m;
}

namespace {

// A marker selects when MST9 starts with it or MST10 contains it anywhere. For example, MST9
// "B=2;X" selects 2 and MST10 "A B=1" selects 1, so one document can select both modes.
bool Selects(const BlockFormMarkers &m, const std::string &marker) {
    return m.mst9.rfind(marker, 0) == 0 || m.mst10.find(marker) != std::string::npos;
}

// The definitions are reloaded for the marker's stock settings; the values the user stored in
// the machine setup are read back before the store, so that only the stock values change.
void ReloadDefinitions() {
    if (gTechCaptionsPP)
        gTechCaptionsPP->AddNotExistingCL();
}

} // namespace

// Runs before NC output for every operation of the document. Both block-form modes can run in one
// call, 1 before 2, followed by the program name, each operation's post values, and then the
// automatic work coordinates.
void DoPostOut_CommandRun(int16_t skipAutoWcs) {
    DebugPrint("DoPostOut_CommandRun " + platform::timeOfDayText());
    const BlockFormMarkers markers = ReadBlockFormMarkers();
    if (Selects(markers, "B=1")) {
        ReloadDefinitions();
        // Mode 1 writes the stock box into the machine setup before the settings are fetched from
        // the machine.
        WriteStockToPostSettings(1);
        GetCustomSettingsFromMachine();
        SetCustomSettingsToMachine();
    }
    if (Selects(markers, "B=2")) {
        ReloadDefinitions();
        // Mode 2 fetches first and writes its box into the custom settings afterwards, so the
        // fetch does not replace that box before the set.
        GetCustomSettingsFromMachine();
        WriteStockToPostSettings(2);
        SetCustomSettingsToMachine();
    }
    if (gMSProgname)
        SetProgramNameFromDocument();
    if (gMSPostCode) {
        auto operations = ActiveDocument()->Operations();
        for (const auto &operation : korven::items<korven::IOperation>(Obj(operations))) {
            WriteGeneralPostValues(operation);
            WriteFeaturePostValues(operation);
            WritePocketRadius(operation);
        }
    }
    const auto autoRun = GetWCAutoRunMode(kWCAutoRunRunDefault);
    // Work coordinates are made only for run modes 1 and 3, when skipAutoWcs is 0, and only in the
    // plain mill mode, not modes 3 or 20. A failed creation throws, so the END line is never
    // printed.
    if ((autoRun == 1 || autoRun == 3) && skipAutoWcs == 0 &&
        Obj(ActiveDocument()).MachineType() == korven::krvMachiningModeMill &&
        !CreateWorkCoordinates())
        throw AutoWcsRunFailed{};
    DebugPrint("DoPostOut_CommandRun END " + platform::timeOfDayText());
}

void SetProgramNameFromDocument() {
    auto doc = ActiveDocument();
    std::string name = Obj(doc).Name();
    // Only the last dot counts: "part.v1.prt" gives "part.v1". A name without a dot is kept whole.
    const auto dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    const int32_t machineType = doc->MachineType();
    if (machineType == korven::krvMachiningModeLathe) {
        auto setup = doc->LatheMachineSetup();
        auto programs = Obj(setup).Programs();
        const int32_t count = Obj(programs).Count();
        // The lathe's programs are numbered from 1 and each one receives the same name.
        for (int32_t i = 1; i <= count; ++i)
            Obj(programs->Item(korven::Variant(i))).setName(name);
        setup->setProgramName(name);
    } else if (IsMillingMode(machineType)) {
        Obj(doc->MillMachineSetup()).setProgramName(name);
    }
}

// Returns false only for a feature set of type 9. No feature, or a graphic type other than feature
// set, counts as ordinary.
bool HasOrdinaryFeature(const Ref<korven::IOperation> &operation) {
    auto feature = Obj(operation).Feature();
    if (!feature)
        return true;
    if (Obj(korven::query<korven::IGraphicObject>(feature)).GraphicObjectType() !=
        korven::krvGraphicTypeFeatureSet)
        return true;
    return Obj(feature).FeatureType() != korven::krvFeatureSetType9;
}

bool GetChainMeasures(const Ref<korven::IOperation> &operation, double &measure2,
                      double &measure1) {
    // Both measures are zeroed first, so every false return leaves them at 0.
    measure2 = 0;
    measure1 = 0;
    try {
        auto feature = Obj(operation).Feature();
        if (!feature || Obj(korven::query<korven::IGraphicObject>(feature)).GraphicObjectType() !=
                            korven::krvGraphicTypeFeatureChain)
            return false;
        auto chain = korven::query<korven::IFeatureChain>(feature);
        measure1 = Obj(chain).Measure1();
        measure2 = chain->Measure2();
        return true;
    } catch (const korven::HostError &) {
        return false;
    }
}

namespace {

// The first count characters (not bytes) of a text.
std::string FirstCharacters(const std::string &text, std::size_t count) {
    // The loop advances by code points, so a multi-byte character is never cut. A text shorter
    // than count is returned whole.
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) {
        uint32_t cp = 0;
        at += platform::nextCodePoint(text, at, cp);
    }
    return text.substr(0, at);
}

std::string PropertyText(const Ref<korven::IProperties> &properties, const std::string &name) {
    std::string text;
    korven::resumeNext([&] {
        // Most documents lack some of the names: a missing one reads as an empty text.
        if (Ref<korven::IProperty> property = Obj(properties).ItemOrNothing(korven::Variant(name)))
            text = Obj(property).Value().asText();
    });
    return text;
}

} // namespace

std::string GetPartProperty(const std::string &name) {
    Ref<korven::IProperties> properties;
    // If the properties cannot be read, every name returns empty.
    korven::resumeNext([&] { properties = Obj(ActiveDocument()).Properties(); });
    if (!properties)
        return {};
    // The standard is read for every name because the two material names depend on it: a standard
    // of "None" empties both. Any name not listed returns empty.
    const std::string standard = PropertyText(properties, "TLQ_StandardName");
    if (name == "TLQ_StandardName")
        return standard;
    if (name == "TLQ_PartMaterialClassName" || name == "TLQ_PartMaterialConditionName")
        return standard == "None" ? std::string() : PropertyText(properties, name);
    if (name == "TLQ_PartName")
        return PropertyText(properties, name);
    return {};
}

std::string GetSummaryText(const std::string &name) {
    std::string text;
    // Errors are ignored, so an unreadable summary or an unknown field name leaves the text empty.
    korven::resumeNext([&] {
        auto summary = Obj(ActiveDocument()).SummaryInfo();
        if (name == "Author")
            text = Obj(summary).Author();
        else if (name == "Company")
            text = Obj(summary).Company();
        else if (name == "Title")
            text = Obj(summary).Title();
        else if (name == "Notes")
            text = FirstCharacters(Obj(summary).Notes(), 100);
    });
    return text;
}

} // namespace olvek
