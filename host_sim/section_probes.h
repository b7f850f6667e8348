#pragma once
// Whether points lie in or on the planar faces of a section through a turning axis.

// Before the kernel's headers, whose Handle macro would take ISolidEntity.Handle.
#include "host_sim/solid_shape.h"

#include <TopTools_ListOfShape.hxx>
#include <gp_Pnt.hxx>
#include <vector>

namespace hostsim::turning {

// For each probe, whether it lies in or on one of the faces; none does when a face is not planar.
std::vector<bool> held(const TopTools_ListOfShape &faces, const std::vector<gp_Pnt> &probes);

// True when every probe lies in or on one of the faces.
bool holdsAll(const TopTools_ListOfShape &faces, const std::vector<gp_Pnt> &probes);

} // namespace hostsim::turning
