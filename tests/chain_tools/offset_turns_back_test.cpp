// The offset wizard's corner where the chain turns back on itself at a vertex and the offset lies
// inside the hairpin, the elements there no shorter than the distance, so that neither gives way
// as a short one does.
#include "tests/chain_tools/offset_crossings_fixture.h"

#include <cstdint>
#include <vector>

namespace {

using namespace offset_test;
using namespace offset_test::crossings;

using OffsetTurnsBack = OffsetCrossings;

const char *const kTurnsBack = "The corner would bring the contour back round on itself where the "
                               "chain turns back. Please choose \"connect\" or another element.";

// The trim the host offers lies past the vertex on the hairpin's outside: the contour carried on
// beyond the vertex, then coming round on the far side back into the hairpin, a loop. It is
// refused, and the wizard says why. The stretch leaves the vertex (its start corner) or arrives at
// it (its end corner); the names give the two elements at the vertex and the chain's turn there.
TEST_F(OffsetTurnsBack, ATrimComingRoundAHairpinsOutsideIsRefused) {
    struct Hairpin {
        const char *name;
        std::vector<hostsim::ChainElement> chain;
        int32_t stretch; // its one element
        bool right, blend;
        bool endCorner; // else the start corner
    };
    const Hairpin hairpins[] = {
        {"line 5.6 into arc 1.5 (offset), 172 degrees",
         {segment({-8.1488, -4.3301, 0}, {-5.6488, 0, 0}), segment({-5.6488, 0, 0}, {0, 0, 0}),
          Arc({0.5139, -3.6862, 0}, {0, 0, 0}, {-1.4288, -0.5116, 0}, kCcw),
          segment({-1.4288, -0.5116, 0}, {-5.6937, -3.1214, 0})},
         3,
         true,
         true,
         false},
        {"arc 4.4 into arc 2.6 (offset), 159 degrees",
         {segment({-8.7329, -0.4569, 0}, {-4.0954, 1.4121, 0}),
          Arc({0, 6.6447, 0}, {-4.0954, 1.4121, 0}, {0, 0, 0}, kCcw),
          Arc({-1.2397, 3.1969, 0}, {0, 0, 0}, {-2.5355, 0.0223, 0}, kCw),
          segment({-2.5355, 0.0223, 0}, {-7.1647, 1.9119, 0})},
         3,
         true,
         true,
         false},
        {"line 1.4 (offset) into arc 4.0, 174 degrees",
         {segment({-3.8836, -4.3301, 0}, {-1.3836, 0, 0}), segment({-1.3836, 0, 0}, {0, 0, 0}),
          Arc({0.3305, -3.3699, 0}, {0, 0, 0}, {-2.9051, -2.3716, 0}, kCcw),
          segment({-2.9051, -2.3716, 0}, {-4.3792, -7.1494, 0})},
         2,
         true,
         false,
         true},
        {"arc 1.5 (offset) into line 4.1, 175 degrees",
         {segment({-5.2637, 2.9973, 0}, {-1.4626, -0.2511, 0}),
          Arc({0, -4.3852, 0}, {-1.4626, -0.2511, 0}, {0, 0, 0}, kCw),
          segment({0, 0, 0}, {-4.047, 0.3788, 0}),
          segment({-4.047, 0.3788, 0}, {-9.0252, 0.8448, 0})},
         2,
         false,
         false,
         true},
    };
    for (const Hairpin &h : hairpins)
        expectRefused({h.name,
                       h.chain,
                       h.stretch,
                       h.stretch,
                       h.right,
                       "1",
                       h.blend,
                       false,
                       {Kind::Trim},
                       h.endCorner ? Corner{Kind::Trim} : Corner{},
                       kTurnsBack});
}

} // namespace
