#pragma once
// A connected host with a lathe document built in the test, and what the tests read back from
// the turning features: names, corner points, the "CAD Feature" properties.
#include "tests/chain_tools/chain_tool_fixture.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/graphics.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace turntest {

// A feature chain as the tests compare it: its name and the points it runs through.
struct Feature {
    std::string name;
    std::string points;
    friend bool operator==(const Feature &, const Feature &) = default;
};

inline std::ostream &operator<<(std::ostream &out, const Feature &f) {
    return out << f.name << ": " << f.points;
}

// The points a feature runs through, read back from its text.
struct Corner {
    double x, y;
};
inline std::vector<Corner> cornersOf(const Feature &f) {
    std::vector<Corner> out;
    double x = 0, y = 0;
    for (const char *at = f.points.c_str(); std::sscanf(at, " (%lf,%lf)", &x, &y) == 2;
         at = std::strchr(at, ')') + 1)
        out.push_back({x, y});
    return out;
}

class TurningTest : public chaintest::ChainToolTest {
protected:
    void SetUp() override {
        ChainToolTest::SetUp();
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
    }

    korven::Ref<korven::IFeatureChain> chainOf(int32_t key) {
        return host->ActiveDocument()->FeatureChains()->Item(korven::Variant(std::to_string(key)));
    }
    korven::Ref<korven::IChainGeometry> geometryOf(int32_t key) {
        return korven::query<korven::IGraphicObject>(chainOf(key))->ChainGeometry();
    }

    static std::string number(double v) {
        if (std::abs(v) < 5e-10)
            v = 0;
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
    // "(x,y) (x,y) ...": the start of every segment and the end of the last.
    static std::string pointsOf(const korven::Ref<korven::IChainGeometry> &chain) {
        std::string out;
        const int32_t n = chain->Count();
        for (int32_t i = 1; i <= n; ++i) {
            auto start = chain->Item(i)->Curve()->ExtremityPoint(1);
            out += "(" + number(start->X()) + "," + number(start->Y()) + ") ";
        }
        if (n > 0) {
            auto end = chain->ExtremityPoint(2);
            out += "(" + number(end->X()) + "," + number(end->Y()) + ")";
        }
        return out;
    }
    // The features of a part from X left to 0 as a reversed main spindle leaves them: mirrored
    // after the recognition and put back at X left to 0 by the origin at the new right end, each
    // point x goes to left - x.
    static std::vector<Feature> mirroredPart(const std::vector<Feature> &features,
                                             double left = -100) {
        std::vector<Feature> out;
        for (const auto &f : features) {
            std::string points;
            for (const Corner &c : cornersOf(f))
                points +=
                    (points.empty() ? "(" : " (") + number(left - c.x) + "," + number(c.y) + ")";
            out.push_back({f.name, points});
        }
        return out;
    }
    // The document's feature chains after the first `skip`, in the order they were made.
    std::vector<Feature> featuresAfter(int32_t skip) {
        std::vector<Feature> out;
        auto chains = host->ActiveDocument()->FeatureChains();
        for (int32_t i = skip + 1; i <= chains->Count(); ++i) {
            auto chain = chains->Item(korven::Variant(i));
            out.push_back(
                {korven::query<korven::IFeature>(chain)->Name(),
                 pointsOf(korven::query<korven::IGraphicObject>(chain)->ChainGeometry())});
        }
        return out;
    }
    int32_t featureChainCount() { return host->ActiveDocument()->FeatureChains()->Count(); }
    // "Type of Work|Side|Description" of the chain's "CAD Feature" set.
    std::string cadFeature(int32_t position) {
        auto chain = host->ActiveDocument()->FeatureChains()->Item(korven::Variant(position));
        auto set = korven::query<korven::IProperties>(
            korven::query<korven::IGraphicObject>(chain)->Properties()->Item(
                korven::Variant("CAD Feature")));
        if (!set)
            return "no set";
        std::string out;
        for (const char *name : {"Type of Work", "Side", "Description"})
            out += (out.empty() ? "" : "|") + set->Item(korven::Variant(name))->Value().asText();
        return out;
    }
};

} // namespace turntest
