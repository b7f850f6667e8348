/*
 * Turns the solids of a DocumentData into text for a session. printFaces writes a header for each
 * solid and one line per face through the given callback, and faceProblem checks a SOLID/FACE
 * pair, returning an explanation when it names no face. Each face line joins the handle, the
 * surface kind, the plane normal or the axis, the centre and size of the box around the face's
 * edges when that box is not empty, and the colour. Both functions count as solids only graphics
 * of the solid type that have at least one face, so a solid without faces is reported as missing.
 */
#include "runner/face_list.h"

#include "host_sim/doc_geometry.h"
#include "korven/constants.h"

#include <cmath>
#include <cstdio>

namespace runner {

namespace {

// A length or coordinate to a thousandth, without trailing zeros.
std::string num(double value) {
    // Values within half a thousandth of zero become exactly 0, so -0.0002 prints as "0" rather
    // than "-0".
    if (std::abs(value) < 5e-4)
        value = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string s = text;
    // Trailing zeros are cut, then a bare point: "12.500" becomes "12.5", and "3.000" becomes "3."
    // and then "3".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s;
}

std::string point(hostsim::Xyz p) {
    return "(" + num(p.x) + ", " + num(p.y) + ", " + num(p.z) + ")";
}

// Components print from the lowest byte up, so 0x123456 becomes "86,52,18".
std::string rgb(int32_t color) {
    return std::to_string(color & 0xFF) + "," + std::to_string((color >> 8) & 0xFF) + "," +
           std::to_string((color >> 16) & 0xFF);
}

// The box around the face's edges.
hostsim::geo::Box3 faceBox(const hostsim::SolidData &s, const hostsim::BrepFace &f) {
    hostsim::geo::Box3 box;
    for (const auto &loop : f.loops)
        for (int32_t handle : loop) {
            // Edge handles that the solid cannot resolve are skipped, so they add nothing to the
            // box.
            const hostsim::BrepEdge *e = s.edge(handle);
            if (!e)
                continue;
            // Lines, circles and arcs go through addToBox in the identity frame; any other kind
            // adds its two end points, then the poles of its whole curve.
            if (e->kind == "line" || e->kind == "circle" || e->kind == "arc") {
                hostsim::addToBox(box, e->curve, hostsim::geo::Frame{});
                continue;
            }
            box.add(hostsim::toPoint(e->curve.start));
            box.add(hostsim::toPoint(e->curve.end));
            if (!e->whole)
                continue;
            const hostsim::EdgeCurve &c = *e->whole;
            for (const auto &pole : c.poles)
                box.add(hostsim::toPoint(pole));
            // A whole curve without poles is sampled as an ellipse at 65 parameters from first to
            // last, both ends included; for 0 to pi the step is pi/64.
            if (c.poles.empty())
                for (int n = 0; n <= 64; ++n) {
                    const double t = c.first + (c.last - c.first) * n / 64;
                    box.add(hostsim::toPoint(c.center + c.u * (c.major * std::cos(t)) +
                                             c.v * (c.minor * std::sin(t))));
                }
        }
    return box;
}

std::string faceLine(const hostsim::GraphicData &solid, const hostsim::BrepFace &f) {
    std::string line =
        std::to_string(solid.key) + "/" + std::to_string(f.handle) + "  " + f.surface + "  ";
    // Only a plane prints a normal; any other surface prints that normal as an axis, with the
    // origin and the radius.
    if (f.surface == "plane")
        line += "normal " + point(f.normal);
    else
        line +=
            "axis " + point(f.normal) + " through " + point(f.origin) + ", radius " + num(f.radius);
    const hostsim::geo::Box3 box = faceBox(solid.solid, f);
    // The box stays empty when no edge added a point, and the line then has no centre or size.
    if (!box.isEmpty()) {
        const hostsim::Xyz lo = hostsim::toXyz(box.min), hi = hostsim::toXyz(box.max);
        line += ", centre " + point((lo + hi) * 0.5) + ", size " + num(hi.x - lo.x) + " x " +
                num(hi.y - lo.y) + " x " + num(hi.z - lo.z);
    }
    // A negative colour means the face takes the solid's colour.
    line += f.color >= 0 ? ", colour " + rgb(f.color) : ", the solid's colour";
    return line;
}

bool isSolid(const hostsim::GraphicData &g) {
    return g.type == korven::krvGraphicTypeSolid && !g.solid.faces.empty();
}

std::string solidsText(const hostsim::DocumentData &d) {
    std::string text;
    for (const auto &g : d.graphics)
        if (isSolid(g))
            text += (text.empty() ? "" : ", ") + std::to_string(g.key) + " \"" + g.name + "\"";
    return text.empty() ? "the document has no solid" : "the solids: " + text;
}

// The face handles of the solid, runs of consecutive ones as FIRST-LAST.
std::string handlesText(const hostsim::SolidData &s) {
    std::string text;
    // Runs follow the stored order of the faces: handles 1, 2, 3, 7, 9, 10 give "1-3, 7, 9-10",
    // and handles that are out of order are never merged.
    for (std::size_t i = 0; i < s.faces.size();) {
        std::size_t j = i;
        while (j + 1 < s.faces.size() && s.faces[j + 1].handle == s.faces[j].handle + 1)
            ++j;
        text += (text.empty() ? "" : ", ") + std::to_string(s.faces[i].handle);
        if (j > i)
            text += "-" + std::to_string(s.faces[j].handle);
        i = j + 1;
    }
    return text;
}

} // namespace

std::string printFaces(const hostsim::DocumentData &d, const std::string &solid,
                       const std::function<void(const std::string &)> &out) {
    const hostsim::GraphicData *only = nullptr;
    if (!solid.empty()) {
        // The text is compared with the key's decimal form, so "07" does not match key 7. The loop
        // does not stop, so the last matching solid wins.
        for (const auto &g : d.graphics)
            if (isSolid(g) && std::to_string(g.key) == solid)
                only = &g;
        // A missing solid returns the problem together with the list of solids, and nothing is
        // printed.
        if (!only)
            return "there is no solid " + solid + " (" + solidsText(d) + ")";
    }
    bool any = false;
    for (const auto &g : d.graphics) {
        if (!isSolid(g) || (only && &g != only))
            continue;
        any = true;
        out("faces of solid " + std::to_string(g.key) + " \"" + g.name + "\" (" +
            std::to_string(g.solid.faces.size()) + ")");
        for (const auto &f : g.solid.faces)
            out("  " + faceLine(g, f));
    }
    // With no solid argument and no solids, this is printed rather than returned, so the result is
    // still empty.
    if (!any)
        out("the document has no solid");
    return {};
}

std::string faceProblem(const hostsim::DocumentData &d, int32_t solid, int32_t face) {
    // The first graphic with the key decides: if it is not a solid, that is the answer, even when
    // a later graphic has the same key.
    for (const auto &g : d.graphics) {
        if (g.key != solid)
            continue;
        if (!isSolid(g))
            return "object " + std::to_string(solid) + " is no solid (" + solidsText(d) + ")";
        for (const auto &f : g.solid.faces)
            if (f.handle == face)
                return {};
        return "the solid " + std::to_string(solid) + " has no face " + std::to_string(face) +
               " (its faces: " + handlesText(g.solid) + "; print faces " + std::to_string(solid) +
               " lists them)";
    }
    return "there is no solid " + std::to_string(solid) + " (" + solidsText(d) + ")";
}

} // namespace runner
