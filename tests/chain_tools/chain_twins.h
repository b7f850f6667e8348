#pragma once
// A rigid placement of the plane, and a chain run the other way: the same elements in the reverse
// order, each from its end to its start (an arc about the other normal), so that a corner at one
// end of a stretch becomes the corner at its other end.
#include "host_sim/document_data.h"

#include <cmath>
#include <vector>

namespace offset_test {

// Mirrored (y to -y) first, then turned by angle about the origin, then moved. A point is
// anything with x and y.
struct Place {
    double angle = 0, dx = 0, dy = 0;
    bool mirror = false;
    template <class Point> hostsim::Xyz operator()(const Point &p) const {
        const double y = mirror ? -p.y : p.y;
        const double c = std::cos(angle), s = std::sin(angle);
        return {c * p.x - s * y + dx, s * p.x + c * y + dy, 0};
    }
    hostsim::ChainElement operator()(const hostsim::ChainElement &e) const {
        return e.arc ? hostsim::arc((*this)(e.center), (*this)(e.start), (*this)(e.end),
                                    {0, 0, mirror ? -e.normal.z : e.normal.z})
                     : hostsim::segment((*this)(e.start), (*this)(e.end));
    }
};

inline std::vector<hostsim::ChainElement>
Reversed(const std::vector<hostsim::ChainElement> &chain) {
    std::vector<hostsim::ChainElement> r;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        r.push_back(it->arc ? hostsim::arc(it->center, it->end, it->start, {0, 0, -it->normal.z})
                            : hostsim::segment(it->end, it->start));
    return r;
}

} // namespace offset_test
