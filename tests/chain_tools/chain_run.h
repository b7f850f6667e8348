#pragma once
// Chains read back as the kernel's pieces, and the check that they make one run: each element
// starts where the one before it ends, none turns back on the one before it and no two cross.
#include "host_sim/geometry/curve.h"
#include "host_sim/geometry/intersect.h"
#include "korven/features.h"
#include "korven/geometry.h"
#include "tests/chain_tools/offset_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace offset_test {

// The arc from a through m to e. The kernel takes three points of a short arc, whose middle lies
// within its tolerance of the chord, for a line: such an arc's circle is their circumcircle still.
inline std::optional<hostsim::geo::Arc> ArcThrough(hostsim::geo::Point3 a, hostsim::geo::Point3 m,
                                                   hostsim::geo::Point3 e) {
    namespace geo = hostsim::geo;
    if (auto arc = geo::arcThrough(a, m, e))
        return arc;
    const geo::Vec3 ae = e - a, am = m - a, n = geo::cross(am, ae);
    const double n2 = geo::lengthSquared(n);
    if (n2 == 0)
        return std::nullopt;
    const geo::Point3 centre = a + (geo::cross(n, am) * geo::lengthSquared(ae) +
                                    geo::cross(ae, n) * geo::lengthSquared(am)) /
                                       (2.0 * n2);
    return geo::arcFromCentre(centre, a, e, n / std::sqrt(n2));
}

// The elements of the chains as the kernel's pieces, in the order given.
inline std::vector<hostsim::geo::Piece>
ChainPieces(const std::vector<Ref<korven::IFeatureChain>> &chains) {
    namespace geo = hostsim::geo;
    std::vector<geo::Piece> out;
    for (const auto &c : chains) {
        for (int32_t i = 1; c && i <= c->Count(); ++i) {
            auto curve = korven::query<korven::ICurve>(c->ElementGeometry(i));
            const auto at = [&](int32_t which) {
                const Xyz p = xyz(curve->ExtremityPoint(which));
                return geo::Point3{p.x, p.y, p.z};
            };
            const geo::Point3 a = at(korven::krvCurveExtremityStart);
            const geo::Point3 e = at(korven::krvCurveExtremityEnd);
            if (korven::query<korven::IGeoArc>(c->ElementGeometry(i))) {
                const auto arc = ArcThrough(a, at(korven::krvCurveExtremityMiddle), e);
                EXPECT_TRUE(arc);
                if (arc)
                    out.push_back(*arc);
            } else {
                out.push_back(geo::Segment{a, e});
            }
        }
    }
    return out;
}

// Joined end to start, never turning back, and no two elements meeting but neighbours at their
// joint (a closed run's last and first element too).
inline void ExpectOneRun(const std::vector<hostsim::geo::Piece> &run, bool closed = false) {
    namespace geo = hostsim::geo;
    const std::size_t n = run.size();
    for (std::size_t k = 1; k < n + (closed ? 1 : 0); ++k) {
        const auto &before = run[k - 1], &after = run[k % n];
        EXPECT_LT(geo::distance(geo::endPoint(before), geo::startPoint(after)), 1e-6)
            << "joined at " << k;
        EXPECT_GT(geo::dot(geo::endTangent(before), geo::startTangent(after)), -0.999)
            << "turns back at " << k;
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (const auto &x : geo::intersect(run[i], run[j])) {
                const bool joint =
                    (j == i + 1 && geo::distance(x.point, geo::endPoint(run[i])) < 1e-6) ||
                    (closed && i == 0 && j == n - 1 &&
                     geo::distance(x.point, geo::startPoint(run[0])) < 1e-6);
                EXPECT_TRUE(joint) << "elements " << i + 1 << " and " << j + 1 << " cross at ("
                                   << x.point.x << "," << x.point.y << ")";
            }
}

} // namespace offset_test
