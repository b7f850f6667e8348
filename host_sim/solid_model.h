#pragma once
// Solids on the geometry kernel: read from and written to the document format, moved, measured.
// The kernel's own types stay inside host_sim/solid_*.cpp (host_sim/solid_shape.h).
#include "host_sim/document_data.h"
#include "host_sim/geometry/curve.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hostsim {

// A "solid" of the document format: a primitive ("box", "cylinder", "cone", "extrusion",
// "revolution"), a boolean ("cut", "fuse", "common") of solids, a STEP file ("step", a file
// name in folder) or its boundary ("faces" and "edges"), optionally moved ("move") and with
// face colours ("faceColors"). The shape is built once here; faces and edges get new handles
// from lastKey in the kernel's order, so the same description gives the same handles. Raises
// "Invalid document: WHERE ..." naming the solid and the reason when it cannot be built.
SolidData solidFromJson(const Json &j, const std::string &where, int32_t &lastKey,
                        const std::string &folder);
// The description as it was read (with the current face colours), or the boundary.
Json solidToJson(const SolidData &s);
// The STEP files that the solids of a document name, as written.
std::vector<std::string> stepFilesOf(const Json &document);

// Moves the solid; its faces and edges keep their handles.
void moveSolid(SolidData &s, Xyz by);
// Reflects the solid in the plane through origin with that normal, keeping the handles. A solid
// written as its faces and edges cannot be reflected (the host's error).
void mirrorSolid(SolidData &s, Xyz origin, Xyz normal);

// A turn about an axis and a scaling about a point: p -> factor * R (p - fixed) + fixed + shift,
// R a rotation. The transforms that ISelectionSet.Scale and Rotate apply.
struct Similarity {
    double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double factor = 1;
    Xyz fixed, shift;

    // The turn by angle (radians, right-handed) about the axis through point along direction.
    static Similarity rotation(Xyz point, Xyz direction, double angle);
    static Similarity scaling(Xyz point, double factor);
    Xyz point(Xyz p) const;
    // A direction or an offset: factor * R v.
    Xyz vector(Xyz v) const;
    // A direction that keeps its sense under a point reflection (an arc's normal): R v.
    Xyz turned(Xyz v) const;
};
// Turns and scales the solid; its faces and edges keep their handles.
void transformSolid(SolidData &s, const Similarity &t);

// The smallest box, with edges along the frame's axes, around the solid, in the frame's
// coordinates; none for a solid without a shape.
std::optional<geo::Box3> solidBox(const SolidData &s, const geo::Frame &frame);
std::optional<geo::Box3> solidBox(const std::shared_ptr<const SolidShape> &shape,
                                  const geo::Frame &frame);

// The outer outlines of the solid's projection along the frame's z axis, lying in the frame's
// xy plane (z = 0 in the frame): one closed chain per separate piece of the projection,
// largest area first, each clockwise seen from the tip of z (material on its right). Holes of
// the projection do not show. Curves other than lines and circles become segments within
// kOutlineTolerance.
std::vector<std::vector<ChainElement>> solidOutline(const SolidData &s, const geo::Frame &frame);
inline constexpr double kOutlineTolerance = 1e-3;

// The section of the solid by the half plane through the axis (origin, axis) on the side of
// side (a direction across the axis), as closed chains in that plane, largest area first. For
// a solid of revolution about that axis it is the profile a turning tool works on. A solid inside
// out (its faces all facing into its material) gives the section of the part it bounds.
std::vector<std::vector<ChainElement>> halfSection(const SolidData &s, Xyz origin, Xyz axis,
                                                   Xyz side);

// What turning sees of the solid about the axis (origin, axis): its silhouette, at each
// position along the axis the radii where material lies at some angle about it, laid into the
// half plane on the side of side, as closed chains there, one per separate piece (two bodies
// apart along the axis give two), largest area first, each starting at its corner of smallest
// x, then smallest y, in the plane, coordinates on a grid of 1e-9. Holes of the silhouette are
// filled (no turning tool reaches them), and so is a bay around the axis at an end face that
// no turned face bounds (a cross hole cutting into the end face). Over the stretches along the
// axis that faces not the same at every angle reach, the union of the solid's sections by full
// planes through the axis: first those in the gaps that the rims of its cross features on the
// turned faces leave over a whole stretch, then those through its edges along the axis and the
// feet of its plane faces along it (up to 24 together; a hexagon or square bar shows its full
// radius, a bar beside the axis its nearest), then six 30 degrees apart, a stretch's sections
// ending once the union holds its cross features' edges carried about the axis (points along
// them); where points are still outside, a plane clear of the rims from there to an end of the
// stretch. Elsewhere, and over a stretch that a full plane through the axis crosses clear of its
// cross features' edges and whose probes the result holds, the half section of the solid without
// its cross features. So wherever some angle passes beside the cross features the outline is
// where the turned faces reach, however the part is turned about the axis; a solid is in pieces
// only where no angle does. The union does not depend on the order of the sections, nor on which
// side of the axis a cross feature lies; corners within 1e-7 of a turned face lie on it, and
// lines that run on within 1e-7 are one. Any other face that is not turned shows only where
// those planes cut it.
// onAxis: the material surrounds the axis (the angles about it that the solid's edges take leave
// no gap of a half turn or more), and a face turned about the axis (a cylinder, cone, sphere,
// torus or surface of revolution about it, within 1e-4) shows in the silhouette, or three edges
// along the axis at different angles show at one distance from it (a bar centred on the axis).
// A direction is along the axis within 1e-6 radians. A solid inside out (its faces all facing
// into its material), or with only some so, shows the part it bounds. Nothing when the kernel
// fails, and nothing rather than an outline past the solid's bound.
struct TurningSilhouette {
    bool onAxis = false;
    std::vector<std::vector<ChainElement>> chains;
};
TurningSilhouette turningSilhouette(const SolidData &s, Xyz origin, Xyz axis, Xyz side);
// For tests: from now on a kernel step of the silhouette fails whenever fails says so for its
// name ("half section", "stretches cut out", "section across the axis", "union of the sections",
// "union above the axis", "outline"), and is done with nothing in it whenever fails says so for
// its name followed by ", giving nothing", as the kernel may on any shape; an empty function lets
// every step run. Either way the silhouette is the one traced without the failure, or nothing.
void failKernelSteps(std::function<bool(const std::string &step)> fails);

// The outer loop of a planar face (index in s.faces) as a closed chain in world coordinates,
// counterclockwise seen from the side its outward normal points to, and the frame of the face:
// z the outward normal, x the world's X axis laid into the face (its Y axis when X stands upright
// on it), the origin the chain's start, which is its corner of smallest x, then smallest y, in
// that frame. Curves other than lines and circles become segments within kOutlineTolerance.
// None for a face that is not a plane or that the kernel cannot read.
struct FaceBoundary {
    geo::Frame frame;
    std::vector<ChainElement> chain;
};
std::optional<FaceBoundary> planarFaceBoundary(const SolidData &s, std::size_t face);

// Writes the solid's shape as a STEP file; false when there is no shape or the kernel fails.
bool writeStep(const SolidData &s, const std::string &path);

// The solid's edges and silhouettes as seen along the frame's z axis from its tip, in the
// frame's xy coordinates, as polylines within tolerance: those in sight and those that faces
// hide. A solid without a shape gives nothing.
struct SolidSight {
    std::vector<std::vector<Xyz>> visible, hidden;
};
SolidSight solidSight(const SolidData &s, const geo::Frame &frame, double tolerance);

} // namespace hostsim
