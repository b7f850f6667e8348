#pragma once
// Kernel steps that measuring a solid and tracing its turning silhouette share: frames, unions
// of faces in a plane, their outlines as chains, and the kernel's box.
#include "host_sim/doc_geometry.h"
#include "host_sim/solid_model.h"

#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>

#include <optional>
#include <vector>

namespace hostsim::tracing {

gp_Ax3 axesOf(const geo::Frame &f);
// The union of the faces, which lie in one plane, merged where they meet; edges within fuzzy of
// each other are one. All faces go into one general fuse, so the union does not depend on their
// order, and each is turned to face along normal first: faces facing apart are not merged.
TopoDS_Shape unionOf(const TopTools_ListOfShape &faces, const gp_Dir &normal, double fuzzy = 0);
// Turns the closed chain to start at its corner of smallest x, then smallest y, in the frame,
// so that the same solid always gives the same chain.
void startAtLowestCorner(std::vector<ChainElement> &chain, const geo::Frame &frame);
// The outer wires of the faces as chains, largest area first, each clockwise about normal.
std::vector<std::vector<ChainElement>> outerChains(const TopoDS_Shape &faces,
                                                   const geo::Frame &frame, bool toWorld);
// The kernel's box around the shape in the frame: the smallest when optimal, otherwise one that
// may be larger (by tolerances, or a curve's control points) and is far cheaper to find.
std::optional<geo::Box3> kernelBox(const TopoDS_Shape &shape, const geo::Frame &frame,
                                   bool optimal);

// Whether every corner of the chains, in the frame, lies within the box (in the frame) turned
// about the frame's x axis, widened by kOutlineTolerance, within which every outline traced of a
// solid lies on it: such an outline lies within the solid's bound.
bool withinTurnedBox(const std::vector<std::vector<ChainElement>> &chains, const geo::Frame &frame,
                     const geo::Box3 &box);
// Whether the faces of each shell of the shape all face the same way, all out of its material or
// all into it; a shell with some faces turned against the others bounds no material the kernel
// can tell.
bool facesAgree(const TopoDS_Shape &shape);
// The shape with the faces of each shell that turn against the others turned to agree with them;
// none when a shell cannot be made to agree (its faces do not close up along their edges).
std::optional<TopoDS_Shape> facesMadeToAgree(const TopoDS_Shape &shape);
// The shape with each of its solids that is inside out (faces all facing into the material, as
// an exchange file may give a part, which the kernel reads as all space but the part) turned
// right side out; none when none is. Its faces and edges stay the same, in the same order. The
// kernel's test classifies a point against every face, so it is asked for only when a result
// shows the need.
std::optional<TopoDS_Shape> rightSideOut(const TopoDS_Shape &shape);

} // namespace hostsim::tracing
