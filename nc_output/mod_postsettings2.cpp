// The preparation of the first operation written after the connection, and the post values of
// one operation: numbered custom technology parameters that the post processor reads.
#include "korven/application.h"
#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/machine_setup.h"
#include "korven/technology.h"
#include "korven/work_coordinates.h"
#include "nc_output/mod_postsettings.h"
#include "nc_output/nc_output.h"
#include "platform/clock.h"
#include "shell/globals.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "shell/version.h"

#include <optional>

namespace olvek {

using korven::Ref;
using korven::Variant;

namespace {

constexpr int32_t kTechTypeMillPocketRadius = 275;
constexpr int32_t kPocketRadiusParameter = 221;

constexpr int32_t kPostValueNotPutText = 1930;

// Creates the parameter when the technology lacks the number, then sets the value on the
// parameter of that number (unless value is empty: created only). Its caption may be the post's
// or in the host's language, so the caption given is only for a parameter created here. The post
// relies on every value it is given: one that cannot be put in place raises, naming the
// parameter, so that no NC code is written without it.
void PutPostValue(const Ref<korven::ITechnology> &technology, int32_t number, int32_t type,
                  const std::string &caption, const std::optional<Variant> &value) {
    try {
        if (!Obj(technology).Exists(Variant(static_cast<int16_t>(number))))
            technology->Add(number, type, caption);
        if (value)
            Obj(technology->Item(Variant(std::to_string(number)))).setValue(*value);
    } catch (const korven::HostError &e) {
        korven::raiseError(e.number(), e.source(),
                           Filled(kPostValueNotPutText, std::to_string(number), e.description()));
    }
}

void PutPostValue(const Ref<korven::ITechnology> &technology, int32_t number, int32_t type,
                  const std::optional<Variant> &value) {
    PutPostValue(technology, number, type, std::to_string(number), value);
}

// The source of post value number, read. A value that cannot be read is not left to an earlier
// output's value nor put as 0 or empty: it raises, naming the parameter, as one that cannot be put.
template <class Read> auto ReadPostValue(int32_t number, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const korven::HostError &e) {
        korven::raiseError(e.number(), e.source(),
                           Filled(kPostValueNotPutText, std::to_string(number), e.description()));
    }
}

int32_t MachineType() {
    return Obj(ActiveDocument()).MachineType();
}

} // namespace

void DoPostOut_CommandRun2(const Ref<korven::IOperation> &operation) {
    DebugPrint("DoPostOut_CommandRun2 " + platform::timeOfDayText());
    const BlockFormMarkers markers = ReadBlockFormMarkers();
    if (markers.mst10.find("B=1") != std::string::npos)
        WriteStockToPostSettings(1);
    if (markers.mst10.find("B=2") != std::string::npos)
        WriteStockToPostSettings(2);
    if (markers.mst9.rfind("B=1", 0) == 0)
        WriteStockToPostSettings(1);
    if (gMSProgname)
        SetProgramNameFromDocument();
    if (gMSPostCode) {
        WriteGeneralPostValues(operation);
        WriteFeaturePostValues(operation);
        WritePocketRadius(operation);
    }
    DebugPrint("DoPostOut_CommandRun2 END " + platform::timeOfDayText());
}

void WriteGeneralPostValues(const Ref<korven::IOperation> &operation) {
    auto technology = Obj(operation).Technology();
    if (!HasOrdinaryFeature(operation))
        return;
    constexpr int32_t real = korven::krvTechnologyCodeReal;
    constexpr int32_t text = korven::krvTechnologyCodeString;
    PutPostValue(technology, 4412, real,
                 ReadPostValue(4412, [] { return Variant(Obj(gHostApp).ApplicationMode()); }));
    PutPostValue(technology, 4413, real, Variant(4.0));
    // One reading, so that the six parts belong to one moment.
    const platform::DateTime now = platform::now();
    const int parts[6] = {now.year, now.month, now.day, now.hour, now.minute, now.second};
    for (int32_t i = 0; i < 6; ++i)
        PutPostValue(technology, 4420 + i, real, Variant(static_cast<int16_t>(parts[i])));
    PutPostValue(technology, 4436, korven::krvTechnologyCodeInteger, ReadPostValue(4436, [] {
                     return Variant(Obj(Obj(gHostApp).Configuration()).Language());
                 }));
    const char *properties[4] = {"TLQ_PartName", "TLQ_StandardName", "TLQ_PartMaterialClassName",
                                 "TLQ_PartMaterialConditionName"};
    for (int32_t i = 0; i < 4; ++i)
        PutPostValue(technology, 4902 + i, text, Variant(GetPartProperty(properties[i])));
    const char *fields[4] = {"Author", "Company", "Title", "Notes"};
    for (int32_t i = 0; i < 4; ++i)
        PutPostValue(technology, 4906 + i, text, Variant(GetSummaryText(fields[i])));
    PutPostValue(technology, 4910, text, Variant(VersionText()));

    if (MachineType() != korven::krvMachiningModeLathe)
        return;
    // Spindles that cannot be counted may have angles the post relies on.
    Ref<korven::ISpindles> spindles;
    const int32_t count = ReadPostValue(4437, [&] {
        spindles = Obj(ActiveDocument()->LatheMachineSetup()).Spindles();
        return Obj(spindles).Count();
    });
    for (int32_t i = 1; i <= 2 && i <= count; ++i)
        PutPostValue(technology, 4436 + i, real, ReadPostValue(4436 + i, [&] {
                         return Variant(RadToDeg(Obj(spindles->Item(Variant(i))).Angle()));
                     }));
}

void WritePocketRadius(const Ref<korven::IOperation> &operation) {
    if (!IsMillingMode(MachineType()))
        return;
    auto technology = Obj(operation).Technology();
    // A technology whose type cannot be read may be a pocket's, whose radius is then due.
    const bool pocket = ReadPostValue(kPocketRadiusParameter, [&] {
        return Obj(technology).TechnologyType() == kTechTypeMillPocketRadius;
    });
    if (!pocket || !HasOrdinaryFeature(operation))
        return;
    // A radius that cannot be read is not a radius of 0: the post would cut a sharp corner.
    const double radius = ReadPostValue(kPocketRadiusParameter, [&] {
        // Without a feature the radius stays 0.
        if (auto feature = Obj(operation).Feature()) {
            const int32_t type =
                Obj(korven::query<korven::IGraphicObject>(feature)).GraphicObjectType();
            if (type == korven::krvGraphicTypeFeatureChain)
                return Obj(korven::query<korven::IFeatureChain>(feature)).Radius();
            if (type == korven::krvGraphicTypePtopFeature)
                return Obj(korven::query<korven::IPtopFeature>(feature)).Diameter() / 2;
        }
        return 0.0;
    });
    PutPostValue(technology, kPocketRadiusParameter, korven::krvTechnologyCodeReal, "Pocket Radius",
                 Variant(radius));
}

void WriteFeaturePostValues(const Ref<korven::IOperation> &operation) {
    auto technology = Obj(operation).Technology();
    Ref<korven::IFeature> feature;
    // A feature whose name cannot be read is not one without a name: its values are due.
    const std::string name = ReadPostValue(4901, [&] {
        feature = Obj(operation).Feature();
        // Without a feature the name stays empty: no need to raise and catch "object not set".
        return feature ? Obj(feature).Name() : std::string();
    });
    if (name.empty() || !HasOrdinaryFeature(operation))
        return;
    constexpr int32_t real = korven::krvTechnologyCodeReal;
    auto object = korven::query<korven::IGraphicObject>(feature);
    const std::string key = ReadPostValue(4430, [&] { return std::to_string(Obj(object).Key()); });
    PutPostValue(technology, 4901, korven::krvTechnologyCodeString, Variant(name));
    PutPostValue(technology, 4430, real, Variant(key));
    const int32_t type = ReadPostValue(4431, [&] { return Obj(object).GraphicObjectType(); });
    PutPostValue(technology, 4431, real,
                 Variant(static_cast<int16_t>(type == korven::krvGraphicTypePtopFeature ? 1 : 2)));
    std::optional<Variant> size;
    if (type == korven::krvGraphicTypePtopFeature)
        size = ReadPostValue(4434, [&] {
            return Variant(Obj(korven::query<korven::IPtopFeature>(feature)).Diameter());
        });
    else if (type == korven::krvGraphicTypeFeatureChain)
        size = ReadPostValue(4434, [&] {
            return Variant(Obj(korven::query<korven::IFeatureChain>(feature)).Radius());
        });
    PutPostValue(technology, 4434, real, size);
    // A chain's measures, read here rather than through GetChainMeasures, whose "none" would
    // also stand for measures that could not be read.
    if (type == korven::krvGraphicTypeFeatureChain) {
        const auto chain = korven::query<korven::IFeatureChain>(feature);
        const double measure1 = ReadPostValue(4432, [&] { return Obj(chain).Measure1(); });
        const double measure2 = ReadPostValue(4433, [&] { return Obj(chain).Measure2(); });
        PutPostValue(technology, 4432, real, Variant(measure1));
        PutPostValue(technology, 4433, real, Variant(measure2));
    }
    PutPostValue(technology, 4435, real,
                 ReadPostValue(4435, [&] { return Variant(Obj(operation).Measure()); }));
    std::string operationName;
    korven::resumeNext([&] { operationName = operation->Name(); });
    DebugPrint("Name=" + operationName + " S= " + name + " Key= " + key);
}

} // namespace olvek
