#pragma once
// A feature chain as text, so that a test can compare a whole chain with what its sketch shows:
// "(0,0)>(8,0) (8,0)>(9,1)r1" is a segment and an arc of radius 1, each from its start to its end
// (x and y, rounded to 6 significant digits); "none" is no chain.
#include "korven/features.h"
#include "korven/geometry.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace offset_test {

inline std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", std::abs(v) < 5e-7 ? 0.0 : v);
    return text;
}

inline std::string describe(const korven::Ref<korven::IFeatureChain> &chain) {
    if (!chain)
        return "none";
    std::string text;
    for (int32_t i = 1; i <= chain->Count(); ++i) {
        auto element = chain->ElementGeometry(i);
        korven::Ref<korven::IGeoPoint> start, end;
        korven::query<korven::ICurve>(element)->GetExtremityPoints(start, end);
        text += (text.empty() ? "" : " ") + ("(" + num(start->X()) + "," + num(start->Y()) + ")") +
                ">" + ("(" + num(end->X()) + "," + num(end->Y()) + ")");
        if (auto arc = korven::query<korven::IGeoArc>(element))
            text += "r" + num(arc->Radius());
    }
    return text;
}

} // namespace offset_test
