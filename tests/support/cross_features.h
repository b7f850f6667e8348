#pragma once
// Turned parts about the X axis, the features a mill cuts across them (holes, keyways, flats),
// each at any angle about the axis, and bars of polygonal section, as solids of the document
// format.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace support {

// A shaft from X -80 to 0: diameter 40, stepped to 30 over its right 20.
inline const char *const kCrossShaft = R"({"revolution": {"profile": [
    {"line": [[-80, 0], [0, 0]]}, {"line": [[0, 0], [0, 15]]}, {"line": [[0, 15], [-20, 15]]},
    {"line": [[-20, 15], [-20, 20]]}, {"line": [[-20, 20], [-80, 20]]},
    {"line": [[-80, 20], [-80, 0]]}], "origin": [0, 0, 0], "axis": [1, 0, 0]}})";
// A tube from X -80 to 0: diameter 40 bored to 20.
inline const char *const kCrossTube = R"({"revolution": {"profile": [
    {"line": [[-80, 10], [-80, 20]]}, {"line": [[-80, 20], [0, 20]]},
    {"line": [[0, 20], [0, 10]]}, {"line": [[0, 10], [-80, 10]]}],
    "origin": [0, 0, 0], "axis": [1, 0, 0]}})";

enum class CrossKind { HoleThrough, BlindHole, Keyway, Flat, SlantedHole };

inline const char *crossKindName(CrossKind kind) {
    switch (kind) {
    case CrossKind::HoleThrough:
        return "a hole through";
    case CrossKind::BlindHole:
        return "a blind hole";
    case CrossKind::Keyway:
        return "a keyway";
    case CrossKind::Flat:
        return "a flat";
    case CrossKind::SlantedHole:
        return "a slanted hole";
    }
    return "";
}

namespace detail {

inline std::string num(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", std::abs(v) < 1e-15 ? 0.0 : v);
    return text;
}

struct P3 {
    double x, y, z;
};

inline std::string point(P3 p) {
    return "[" + num(p.x) + ", " + num(p.y) + ", " + num(p.z) + "]";
}

// A prism along X from x0 to x1 over the rectangle from radius r0 to r1 along the direction
// at angle (degrees from +Y towards +Z) and half width w across it.
inline std::string prism(double angle, double x0, double x1, double r0, double r1, double w) {
    const double a = angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
    auto at = [&](double r, double across) {
        return P3{x0, r * c - across * s, r * s + across * c};
    };
    const P3 corners[] = {at(r0, -w), at(r1, -w), at(r1, w), at(r0, w)};
    std::string profile;
    for (int i = 0; i < 4; ++i)
        profile += std::string(i ? ", " : "") + "{\"line\": [" + point(corners[i]) + ", " +
                   point(corners[(i + 1) % 4]) + "]}";
    return R"({"extrusion": {"profile": [)" + profile + R"(], "direction": [)" + num(x1 - x0) +
           ", 0, 0]}}";
}

inline std::string cylinder(P3 base, P3 axis, double radius, double height) {
    return R"({"cylinder": {"base": )" + point(base) + R"(, "axis": )" + point(axis) +
           R"(, "radius": )" + num(radius) + R"(, "height": )" + num(height) + "}}";
}

} // namespace detail

// The feature around X at, cut on the side at angle (degrees from +Y towards +Z) of a part of
// radius 20 whose bore, if any, has radius 10: a hole of diameter 6 through, one 10 deep, a
// keyway 6 wide and 3 deep and 20 long, a flat 3 deep and 40 long, and a hole of diameter 6
// through the axis at 60 degrees to it.
inline std::string crossFeature(CrossKind kind, double angle, double at) {
    using detail::P3;
    const double a = angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
    switch (kind) {
    case CrossKind::HoleThrough:
        return detail::cylinder({at, -30 * c, -30 * s}, {0, c, s}, 3, 60);
    case CrossKind::BlindHole:
        return detail::cylinder({at, 10 * c, 10 * s}, {0, c, s}, 3, 20);
    case CrossKind::Keyway:
        return detail::prism(angle, at - 10, at + 10, 17, 25, 3);
    case CrossKind::Flat:
        return detail::prism(angle, at - 20, at + 20, 17, 30, 30);
    case CrossKind::SlantedHole: {
        const P3 d{0.5, 0.8660254037844387 * c, 0.8660254037844387 * s};
        return detail::cylinder({at - 40 * d.x, -40 * d.y, -40 * d.z}, d, 3, 80);
    }
    }
    return {};
}

// A bar along X from x0 to x1 whose section is the regular polygon of sides corners at radius
// about (y, z), its first corner at angle degrees from +Y towards +Z.
inline std::string polygonBar(int sides, double radius, double angle, double y, double z, double x0,
                              double x1) {
    auto at = [&](int k) {
        const double a = (angle + 360.0 * k / sides) * M_PI / 180;
        return detail::point({x0, y + radius * std::cos(a), z + radius * std::sin(a)});
    };
    std::string profile;
    for (int k = 0; k < sides; ++k)
        profile += std::string(k ? ", " : "") + R"({"line": [)" + at(k) + ", " + at(k + 1) + "]}";
    return R"({"extrusion": {"profile": [)" + profile + R"(], "direction": [)" +
           detail::num(x1 - x0) + ", 0, 0]}}";
}

// The part with each of the solids cut away.
inline std::string cutAway(const std::string &part, const std::vector<std::string> &cuts) {
    std::string out = part;
    for (const auto &cut : cuts)
        out = R"({"cut": [)" + out + ", " + cut + "]}";
    return out;
}

} // namespace support
