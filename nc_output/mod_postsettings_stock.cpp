// The stock box of the simulation for post processors that write a block form.
#include "custom_settings/custom_settings.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/geometry.h"
#include "korven/machine_setup.h"
#include "korven/simulation.h"
#include "nc_output/nc_output.h"
#include "platform/number_format.h"
#include "shell/globals.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/public_measure.h"

#include <array>
#include <functional>
#include <optional>

namespace olvek {

using korven::Ref;

namespace {

// Minimum X, Y, Z, then maximum X, Y, Z.
using StockBox = std::array<double, 6>;

const char *const kClBoxKeys[6] = {"CL4444", "CL4445", "CL4446", "CL4447", "CL4448", "CL4449"};
const char *const kMssBoxKeys[6] = {"MSS1", "MSS2", "MSS3", "MSS4", "MSS5", "MSS6"};

bool ServesStock(int32_t machineType) {
    return machineType == korven::krvMachiningModeLathe ||
           machineType == korven::krvMachiningModeMill ||
           machineType == korven::krvMachiningMode3 || machineType == korven::krvMachiningMode20;
}

std::array<double, 3> Coordinates(const Ref<korven::IPoint> &p) {
    return {Obj(p).X(), p->Y(), p->Z()};
}

std::array<double, 3> Coordinates(const Ref<korven::IGeoPoint> &p) {
    return {Obj(p).X(), p->Y(), p->Z()};
}

// The shape as the stock's measures tell it; a measure that cannot be read counts as missing.
std::string StockShape(korven::ISimulationSolid &stock) {
    const double length = korven::valueOr(0.0, [&] { return stock.Length(); });
    const double radius = korven::valueOr(0.0, [&] { return stock.Radius(); });
    const double extrusionStart = korven::valueOr(0.0, [&] { return stock.ExtrusionStart(); });
    const double extrusionEnd = korven::valueOr(0.0, [&] { return stock.ExtrusionEnd(); });
    Ref<korven::ISegment> axis;
    korven::resumeNext([&] { axis = stock.RevolutionAxis(); });
    std::string stl;
    korven::resumeNext([&] { stl = stock.StlFileName(); });

    std::string shape;
    if (length != 0)
        shape = "Block";
    if (radius != 0)
        shape = "Cylinder";
    if (extrusionStart != extrusionEnd)
        shape = "Extrusion";
    if (axis)
        shape = "Revolution";
    if (!stl.empty())
        shape = "STL Model";
    if (shape.empty())
        shape = "Solid";
    return shape;
}

// The block from its first corner along its three sizes, which may run towards smaller values.
StockBox BlockBox(korven::ISimulationSolid &stock) {
    const auto corner = Coordinates(stock.Point1());
    const double size[3] = {stock.Length(), stock.Width(), stock.Height()};
    StockBox box{};
    for (std::size_t c = 0; c < 3; ++c) {
        box[c] = MinDouble(corner[c], corner[c] + size[c]);
        box[c + 3] = MaxDouble(corner[c], corner[c] + size[c]);
    }
    return box;
}

StockBox CornerBox(const Ref<korven::IGeoPoint> &minimum, const Ref<korven::IGeoPoint> &maximum) {
    const auto low = Coordinates(minimum), high = Coordinates(maximum);
    return {low[0], low[1], low[2], high[0], high[1], high[2]};
}

// The source's key as the collections find it again.
korven::Variant SourceKey(const Ref<korven::IGraphicObject> &source) {
    return korven::Variant(std::to_string(Obj(source).Key()));
}

StockBox ChainExtents(const Ref<korven::IGraphicObject> &chain, double offset, int32_t side) {
    Ref<korven::IGeoPoint> minimum, maximum;
    GetChainExtents(chain, minimum, maximum, offset, side);
    return CornerBox(minimum, maximum);
}

// The box of an extruded stock: its source chain, offset as the stock's was, swept along the
// extrusion. A flat chain alone would give the stock no height. The host's own box of the stock
// is the drawn chain swept from ExtrusionStart to ExtrusionEnd along the chain's normal; how far
// it reaches beyond the drawn chain's box is how far the sweep reaches beyond any chain in that
// plane, the offset one too.
StockBox ExtrusionBox(korven::ISimulationSolid &stock) {
    auto doc = ActiveDocument();
    auto chain = korven::query<korven::IGraphicObject>(
        Obj(doc->FeatureChains()).Item(SourceKey(stock.SourceObject())));
    const double offset = stock.Offset();
    const int32_t side = stock.OffsetSide();
    const StockBox drawn = ChainExtents(chain, 0, side);
    const StockBox offsetChain = offset > 0 ? ChainExtents(chain, offset, side) : drawn;
    const auto low = Coordinates(stock.Point1()), high = Coordinates(stock.Point2());
    const StockBox swept{low[0], low[1], low[2], high[0], high[1], high[2]};
    StockBox box{};
    for (std::size_t i = 0; i < 6; ++i)
        box[i] = offsetChain[i] + (swept[i] - drawn[i]);
    return box;
}

// The box of the solid a stock was made from, in the frame of the plane "XYZ"; nothing when the
// source is not a solid.
std::optional<StockBox> SolidBox(korven::ISimulationSolid &stock) {
    auto source = stock.SourceObject();
    const korven::Variant key = SourceKey(source);
    if (source->GraphicObjectType() != korven::krvGraphicTypeSolid)
        return std::nullopt;
    auto solid = Obj(ActiveDocument()->Solids()).Item(key);
    Ref<korven::IGeoPoint> minimum, maximum;
    GetSolidExtents(solid, minimum, maximum);
    return CornerBox(minimum, maximum);
}

// The box between the axis ends, widened by the radius across the axis. Each range is widened
// once, however many axis directions ask for it.
StockBox CylinderBox(korven::ISimulationSolid &stock) {
    const auto p1 = Coordinates(stock.Point1()), p2 = Coordinates(stock.Point2());
    const double r = stock.Radius();
    StockBox box{};
    for (std::size_t c = 0; c < 3; ++c) {
        box[c] = MinDouble(p1[c], p2[c]);
        box[c + 3] = MaxDouble(p1[c], p2[c]);
    }
    bool widen[3] = {false, false, false};
    for (std::size_t c = 0; c < 3; ++c)
        if (p1[c] != p2[c])
            for (std::size_t other = 0; other < 3; ++other)
                if (other != c)
                    widen[other] = true;
    for (std::size_t c = 0; c < 3; ++c)
        if (widen[c]) {
            box[c] -= r;
            box[c + 3] += r;
        }
    return box;
}

// The steps that measure one stock, in the order the writer runs them; each hands its box on
// as soon as it has it, so what was written stays when a later step fails.
enum class Step { Block, Chain, Solid, CylinderBox };

void MeasureStock(korven::ISimulationSolid &stock, const std::string &shape,
                  std::initializer_list<Step> order,
                  const std::function<void(const StockBox &)> &write) {
    const int32_t stockType = stock.StockType();
    for (Step step : order) {
        switch (step) {
        case Step::Block:
            if (shape == "Block")
                write(BlockBox(stock));
            break;
        case Step::Chain:
            if (stockType == korven::krvSimStockTypeExtrusion)
                write(ExtrusionBox(stock));
            break;
        case Step::Solid:
            if (stockType == korven::krvSimStockTypeSolid)
                if (auto box = SolidBox(stock))
                    write(*box);
            break;
        case Step::CylinderBox:
            if (shape == "Cylinder")
                write(CylinderBox(stock));
            break;
        }
    }
}

// A custom setting of the collection, when it holds the key; numbers go with a point whatever
// the user's separator, so that a text setting holds what the post processor reads.
bool HasSetting(const std::string &key) {
    return CollectionHasKey(gCustomSettings, key);
}

void PutSetting(const std::string &key, const std::function<double()> &value) {
    if (HasSetting(key))
        gCustomSettings->Item(key)->setCSValue(platform::realToPointText(Round4(value())));
}

void PutSettingText(const std::string &key, const std::string &text) {
    if (HasSetting(key))
        gCustomSettings->Item(key)->setCSValue(text);
}

// The axis letter, start and end of a cylinder: the last coordinate in which its two ends differ.
void WriteCylinderValues(korven::ISimulationSolid &stock) {
    const auto p1 = Coordinates(stock.Point1()), p2 = Coordinates(stock.Point2());
    std::string letter;
    double start = 0, end = 0;
    const char *const letters[3] = {"X", "Y", "Z"};
    for (std::size_t c = 0; c < 3; ++c)
        if (p1[c] != p2[c]) {
            letter = letters[c];
            start = MinDouble(p1[c], p2[c]);
            end = MaxDouble(p1[c], p2[c]);
        }
    PutSettingText("CL4997", letter);
    PutSetting("CL4498", [&] { return stock.Radius(); });
    PutSetting("CL4497", [&] { return end - start; });
    PutSetting("CL4496", [&] { return start; });
    PutSetting("CL4495", [&] { return stock.InnerSize(); });
}

// Modes 2 and 3: the box into the settings of keys, then the cylinder's own values.
void WriteStockToSettings(const Ref<korven::ISimulationSolid> &stock,
                          const char *const (&keys)[6]) {
    if (!ServesStock(Obj(ActiveDocument()).MachineType()))
        return;
    const std::string shape = StockShape(Obj(stock));
    MeasureStock(*stock, shape, {Step::Block, Step::Chain, Step::Solid, Step::CylinderBox},
                 [&](const StockBox &box) {
                     for (std::size_t i = 0; i < 6; ++i)
                         PutSetting(keys[i], [&] { return box[i]; });
                 });
    if (shape == "Cylinder")
        WriteCylinderValues(*stock);
}

} // namespace

void WriteStockToMachineSetup(const Ref<korven::ISimulationSolid> &stock) {
    auto doc = ActiveDocument();
    const int32_t machineType = Obj(doc).MachineType();
    if (machineType == korven::krvMachiningModeLathe) {
        // The lathe setup offers the same custom numbers, but the block form is a milling matter.
        (void)doc->LatheMachineSetup();
        return;
    }
    if (!ServesStock(machineType))
        return;
    auto setup = doc->MillMachineSetup();
    const std::string shape = StockShape(Obj(stock));
    MeasureStock(*stock, shape, {Step::Chain, Step::Solid, Step::CylinderBox, Step::Block},
                 [&](const StockBox &box) {
                     for (int32_t i = 0; i < 6; ++i)
                         Obj(setup).setMSS(i + 1, Round4(box[static_cast<std::size_t>(i)]));
                 });
}

void WriteStockToClSettings(const Ref<korven::ISimulationSolid> &stock) {
    WriteStockToSettings(stock, kClBoxKeys);
}

void WriteStockToMssSettings(const Ref<korven::ISimulationSolid> &stock) {
    WriteStockToSettings(stock, kMssBoxKeys);
}

void WriteStockToPostSettings(int16_t mode) {
    if (!ServesStock(Obj(ActiveDocument()).MachineType()))
        return;
    auto simulation = ActiveDocument()->Simulation();
    const int32_t count = Obj(simulation).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto solid = simulation->Item(korven::Variant(i));
        if (Obj(solid).SolidType() != korven::krvSimPartTypeStock)
            continue;
        switch (mode) {
        case 1:
            WriteStockToMachineSetup(solid);
            break;
        case 2:
            WriteStockToClSettings(solid);
            break;
        case 3:
            WriteStockToMssSettings(solid);
            break;
        default:
            break;
        }
    }
}

} // namespace olvek
