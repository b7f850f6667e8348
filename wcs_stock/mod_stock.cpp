#include "wcs_stock/mod_stock.h"

#include "korven/application.h"
#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/work_planes.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "wcs_stock/stock_shared.h"

#include <cmath>
#include <optional>

namespace olvek {

using korven::Ref;

namespace {

const std::string kFeatureSuffix = "_Feature";
constexpr int32_t kNoStockYetText = 1917;
constexpr int32_t kStockChainNotMadeText = 1931;
constexpr int32_t kNoStockTopText = 1923;

// Depth, colour and name, then the element marks and a redraw.
void FinishStockChain(const Ref<korven::IFeatureChain> &chain, double depth,
                      const std::string &name) {
    chain->setDepth(depth);
    const int32_t color = Obj(Obj(Obj(gHostApp).Configuration()).CFeatureChains()).Color();
    Obj(korven::query<korven::IGraphicObject>(chain)).setColor(color);
    Obj(korven::query<korven::IFeature>(chain)).setName(name);
    MarkStockChainElements(chain);
}

// The stock's chain, emptied and restarted at start when the block part made one already.
void StartChain(const Ref<korven::IDocument> &doc, Ref<korven::IFeatureChain> &chain,
                const Ref<korven::IUnknown> &start) {
    if (!chain) {
        chain = Obj(doc->FeatureChains()).Add(start);
        return;
    }
    const int32_t n = chain->Count();
    for (int32_t k = 0; k < n; ++k)
        chain->Remove();
    chain->Add(start);
}

// Runs build with the document's "XYZ" plane active (made when missing), so that an outline
// drawn at world coordinates gets the world plane and its depth runs along world Z; the user's
// plane is active again on every exit.
template <class F> void InWorldPlane(const Ref<korven::IDocument> &doc, F &&build) {
    auto previous = doc->ActiveWorkPlane();
    auto plane = GetOrCreateWorkPlane("XYZ");
    if (plane)
        doc->setActiveWorkPlane(plane);
    try {
        build();
    } catch (const korven::HostError &) {
        korven::resumeNext([&] { doc->setActiveWorkPlane(previous); });
        throw;
    }
    doc->setActiveWorkPlane(previous);
}

void BlockChain(const Ref<korven::IDocument> &doc, korven::ISimulationSolid &stock, double length,
                Ref<korven::IFeatureChain> &chain) {
    const double height = stock.Height();
    auto p1 = stock.Point1();
    const double width = stock.Width();
    const std::string name = stock.Name() + kFeatureSuffix;
    InWorldPlane(doc, [&] {
        auto base = height > 0 ? doc->GetPoint(Obj(p1).X(), p1->Y(), p1->Z() + height)
                               : doc->GetPoint(Obj(p1).X(), p1->Y(), p1->Z());
        const double x = Obj(base).X(), y = base->Y(), z = base->Z();
        auto s1 = doc->GetSegment(base, doc->GetPoint(x, y + width, z));
        auto s2 = doc->GetSegment(doc->GetPoint(x, y + width, z),
                                  doc->GetPoint(x + length, y + width, z));
        auto s3 = doc->GetSegment(doc->GetPoint(x + length, y + width, z),
                                  doc->GetPoint(x + length, y, z));
        auto s4 = doc->GetSegment(doc->GetPoint(x + length, y, z), base);
        RemoveFeatureChainsNamed(doc, name);
        StartChain(doc, chain, base);
        for (const auto &s : {s1, s2, s3, s4})
            chain->Add(s);
        FinishStockChain(chain, height, name);
    });
    doc->Refresh();
}

void CylinderChain(const Ref<korven::IDocument> &doc, korven::ISimulationSolid &stock,
                   double radius, Ref<korven::IFeatureChain> &chain) {
    auto p1 = stock.Point1();
    auto p2 = stock.Point2();
    const double z1 = Obj(p1).Z(), z2 = Obj(p2).Z();
    if (NearlyEqual(z1, z2))
        return;
    auto top = z1 > z2 ? p1 : p2;
    auto centre = doc->GetPoint(top->X(), top->Y(), top->Z());
    InWorldPlane(doc, [&] {
        auto arc = doc->GetArc(centre, radius, 0, 2 * kPi);
        const std::string name = stock.Name() + kFeatureSuffix;
        RemoveFeatureChainsNamed(doc, name);
        StartChain(doc, chain, Obj(arc).Extremity(korven::krvExtremityStart));
        chain->Add(arc);
        FinishStockChain(chain, std::abs(z1 - z2), name);
    });
    doc->Refresh();
}

} // namespace

void CreateStockFeatures() {
    if (!HasActiveDocument())
        return;
    auto doc = ActiveDocument();
    auto simulation = Obj(doc).Simulation();
    const int32_t count = Obj(simulation).Count();
    // The chains of all stocks in one edit block: one undo takes the command back, and a host
    // failure part-way takes back every chain made or replaced, rather than leaving a stock
    // without its chain in silence.
    bool measured = false, drawn = false;
    bool opened = false;
    try {
        for (int32_t i = 1; i <= count; ++i) {
            // Until a stock is met the caller hears of a failure; from then on the user does.
            Ref<korven::ISimulationSolid> stock = simulation->Item(i);
            if (Obj(stock).SolidType() != korven::krvSimPartTypeStock)
                continue;
            measured = true;
            if (!opened) {
                doc->BeginTransaction();
                opened = true;
            }
            // A stock has a length or a radius, not both: the other may be refused. Only a stock
            // left with neither because a read failed is a failure.
            std::optional<korven::HostError> unread;
            const auto size = [&](double (korven::ISimulationSolid::*member)()) {
                try {
                    return ((*stock).*member)();
                } catch (const korven::HostError &e) {
                    if (!unread)
                        unread = e;
                    return 0.0;
                }
            };
            const double length = size(&korven::ISimulationSolid::Length);
            const double radius = size(&korven::ISimulationSolid::Radius);
            if (length == 0 && radius == 0 && unread)
                throw *unread;
            Ref<korven::IFeatureChain> chain;
            if (length != 0)
                BlockChain(doc, *stock, length, chain);
            if (radius != 0)
                CylinderChain(doc, *stock, radius, chain);
            drawn = drawn || chain;
        }
    } catch (const korven::HostError &e) {
        if (!measured)
            throw;
        if (opened)
            RollBackEditBlock(*doc);
        platform::MsgBox(Filled(kStockChainNotMadeText, e.description()), platform::vbOKOnly);
        return;
    }
    // A run that drew nothing changed nothing: its block is dropped, so that undo does not
    // spend a step on it.
    if (opened && !drawn && !RollBackEditBlock(*doc)) {
        SayEditBlockStaysOpen();
        return;
    }
    if (opened && drawn && !KeepEditBlock(*doc))
        return;
    // Nothing to draw on: said rather than ending without a trace.
    if (!measured)
        platform::MsgBox(GetText(kNoStockYetText), platform::vbOKOnly);
    else if (!drawn)
        platform::MsgBox(GetText(kNoStockTopText), platform::vbOKOnly);
}

void MarkStockChainElements(const Ref<korven::IFeatureChain> &chain) {
    Ref<korven::IChainGeometry> geometry;
    geometry = korven::query<korven::IChainGeometry>(chain);
    if (!geometry)
        return;
    int32_t count = 0;
    korven::resumeNext([&] { count = geometry->Count(); });
    for (int32_t k = 1; k <= count; ++k)
        korven::resumeNext([&] {
            Obj(Obj(geometry->Item(k)).Properties())
                .AddByCode(korven::krvSegmentProperty44, korven::Variant(true));
        });
}

} // namespace olvek
