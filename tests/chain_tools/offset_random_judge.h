#pragma once
// What the offset wizard writes into the picked chain, judged with the geometry of the random
// table alone:
// - every element starts where the one before it ends (and a closed chain closes);
// - no two elements meet but neighbours at their joint: no crossing, no element running back
//   over another, no end lying on another element;
// - nothing passes through the stretch that the offset replaced, but at its ends, where the rest
//   of the chain joins it, and where an element of the input met it already (the offset
//   crossing it);
// - with Look Ahead on, the offset stretch's elements, where a corner extends them beyond what
//   the host's offset gave, stay at least the distance from the original stretch, less the
//   length of a run of stretch elements the host's offset left without one (`Slack`). The
//   picked chain's own elements beside the stretch may come nearer: they meet the stretch, and
//   a trim extends them through their near end to the corner;
// - what a corner adds (what lies on no element of the chain or of the host's offset) lies no
//   farther from the part the result keeps than the corner's own geometry needs: its trim point,
//   distance / sin(phi) along the neighbour where the two elements it joins cross at phi, and
//   its own shape beyond (a fillet's tangent points, a chamfer's ends: `OwnReach`);
// - every point of the host's offset the result leaves out is consumed by a corner: cut off by
//   the neighbour's line or circle, or under the corner's own shape; and the neighbour carried
//   on never runs nearer than the distance beside a stretch element whose offset the corner
//   dropped whole (away from the joint, which the contour passes itself);
// - no element is extended by more than the chain is across; and with Look Ahead the extension
//   of the chain's own element beside the stretch, once it has left the stretch, never comes
//   back nearer than the distance, but where it passes the stretch's end vertex on its side.
// A meeting that lies on two elements the corners had as input (two elements of the offset that
// cross with Look Ahead off, or the offset crossing a part of the chain beside the stretch) is
// no work of the corners: it is counted, not failed. Nor is a run whose chamfer by angle the host
// could not make: the wizard then trims against a line at that angle from the neighbour, drawn
// from the neighbour's end, which may cross anything.
#include "tests/chain_tools/offset_random_table.h"

#include <string>
#include <vector>

namespace offset_random {

// How much nearer than the distance the contour may pass each element of the stretch. Nothing,
// where the host's offset has an element of its own along it: that keeps the distance, and so
// does its extension along its line or circle. Where the host left an element without one (a
// short element, or an arc rounder than the distance, its offset consumed by its neighbours'),
// a contour that keeps the distance from the elements on either side passes it no nearer than
// the distance less the length of that run of elements: each of its points lies within that
// length of an end it shares with an element that has its offset.
std::vector<double> Slack(const std::vector<El> &stretch, const std::vector<El> &offset,
                          double distance);

struct Judged {
    std::vector<std::string> faults;
    int inputMeetings = 0; // meetings that lay on two elements the corners had as input
};

// The chain written by the wizard, judged against what went in: the picked chain's elements
// beside the stretch (`beside`), the host's offset of the stretch (`offset`), the stretch
// itself and the distance the offset keeps from it everywhere (0: none, for with Look Ahead off
// the host keeps the offset's loops, which come nearer).
Judged Judge(const std::vector<El> &written, bool closed, const std::vector<El> &beside,
             const std::vector<El> &offset, const std::vector<El> &stretch,
             const std::vector<double> &slack, double distance);

// The reach and the consumption of what the corners wrote, judged against the chain and the
// host's offset of its stretch by the corners' own geometry:
// - what a corner added (what lies on no element of the chain or of the host's offset) lies no
//   farther from the part the result keeps (the stretch and the chain's elements of which it
//   keeps some) than its trim point does where the two elements it joins meet at their angle
//   phi, distance / sin(phi) along the neighbour from where that crosses the stretch's line,
//   and its own shape beyond (`OwnReach`);
// - every point of the host's offset the result leaves out is consumed by a corner: it lies
//   beyond the line or circle of the neighbour that corner carries on, on the other side of it
//   from the offset the result keeps there (cut off by the trim), or within the corner's own
//   reach of its trim point (under a fillet or a chamfer). A neighbour nearly in line with the
//   offset that runs on to a later offset element leaves the skipped offset on its kept side;
// - no element is extended by more than the chain is across;
// - with Look Ahead, an extension of the chain's own element beside the stretch, which leaves
//   the stretch at its joint, never comes back nearer the stretch than the distance allows
//   (`Slack`) once it has left it further.
// A chamfer by angle made against a line at that angle (`fallback`) has no neighbour to judge
// the corner by: only the extensions are judged.
std::vector<std::string> JudgeReach(const std::vector<El> &written, const Trial &run,
                                    const std::vector<El> &beside, const std::vector<El> &offset,
                                    const std::vector<El> &stretch,
                                    const std::vector<double> &slack,
                                    const std::vector<El> &afterStart, bool fallback);

} // namespace offset_random
