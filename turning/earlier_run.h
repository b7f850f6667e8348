#pragma once
// What earlier runs of the turning recognition left for the profile of this run: its features,
// the centre hole of the profile's bore, and the copies of a solid's profile and of a forging's
// outline that it makes again. They are told by the names and properties the recognition gives
// them and by lying on the profile as it is now, so that a run on the same profile replaces them
// rather than adding a second set, and leaves the features of other profiles and the user's
// own (renamed, given other properties, drawn elsewhere) alone.
#include "korven/document.h"
#include "korven/features.h"
#include "korven/geometry.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace olvek {

class EarlierRun {
public:
    // Taken before the run adds anything to the document.
    explicit EarlierRun(korven::IDocument &document);

    // What the run knows once it has made its own objects.
    struct ThisRun {
        korven::Ref<korven::IChainGeometry> profile;
        // The chain the profile is read from: the picked one is never replaced.
        int32_t profileKey = 0;
        // The profile was made from a solid by this run.
        bool profileMade = false;
        double dmin = 0, zmin = 0, zmax = 0;
        // The run turns the document round afterwards (a reversed spindle), as every run on
        // that spindle did: an earlier feature's name no longer tells which side of a face its
        // part lies on.
        bool turnsRound = false;
    };
    // What stays of an earlier run's look, for the user: what an operation machines; what lies
    // on another part's outline as well and was not made again by this run (a face two parts
    // share, which that part's run may have made); what lies on no part's outline any more,
    // which cannot be told from the user's own (a profile edited since its run, or a feature
    // moved off it); and, for a profile made from a solid, the copies of its profile that
    // earlier runs made where it lies but that differ from it (the solid edited since), with
    // what lies on them alone, where no other solid lies.
    struct Kept {
        // Its name, and where it lies for when the name alone does not tell it apart: read from
        // the chain or the centre hole only then, once the run has turned the parts round and
        // moved the origin, so that it is told where the user finds it, and so that a hole whose
        // plane is lost (a document read from a file without it) is in the way of no run that
        // does not need to tell it.
        struct Entry {
            std::string name;
            std::string place;
            korven::Ref<korven::IPtopFeature> hole = nullptr;
            korven::Ref<korven::IChainGeometry> chain = nullptr;
        };
        std::vector<Entry> machined;
        std::vector<Entry> shared;
        std::vector<Entry> stranded;
        std::vector<Entry> copies;
        // A message for each list that names anything.
        void Tell() const;
    };
    // Removes what an earlier run made for the profile, except what it keeps.
    Kept Replace(korven::IDocument &document, const ThisRun &run) const;

    // Turns the centre holes runs made round with their parts, as a reversed spindle's mirror
    // turns every chain and solid: a hole is no chain, so the mirror alone would leave it
    // behind. An earlier run's hole goes onto a plane facing the other way along the axis, so
    // that it is still drilled into its part (one whose plane is lost goes without); this run's
    // onto a plane facing -X, when the one of its spindle's name faces another way. Raises, with
    // the hole and the plane named, when the document has no such plane.
    void TurnCentreHolesRound(korven::IDocument &document) const;
    // This run's centre hole, at its part's right end as drawn, onto a plane facing +X: for a
    // run that does not turn its part round (its spindle's plane by name may face any way). A
    // hole whose plane faces away from the part as drawn already stays on it. Raises, with the
    // hole and the plane named, when the document has no such plane.
    void LeaveCentreHoleUnturned(korven::IDocument &document) const;

private:
    std::set<int32_t> chains_;
    std::set<int32_t> holes_;
};

// The plane for a centre hole at X x of that diameter, drilled from a plane facing the way given
// along the axis (+1: +X): the one of that name when it faces so, otherwise any that does,
// otherwise the named one, whose way the run settles once it knows whether it turns its part
// round. Raises, with the hole and the plane named, when there is none.
korven::Ref<korven::IWorkPlane> CentreHolePlane(korven::IDocument &document, std::string_view name,
                                                double way, double x, double diameter);

} // namespace olvek
