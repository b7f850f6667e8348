// A transient segment between two equal points: the host hands it out with length 0 (a corner
// construction's piece of no size becomes one), and a feature chain refuses it.
#include "host_sim/application.h"
#include "korven/constants.h"
#include "korven/features.h"
#include "korven/host_error.h"
#include "korven/simulation_parts.h"

#include <gtest/gtest.h>

namespace {

TEST(TransientSegment, OfNoLengthIsHandedOutButNotChained) {
    hostsim::DocumentData d;
    d.addFeatureChain("Chain", {hostsim::segment({0, 0, 0}, {5, 0, 0})});
    auto host = hostsim::SimApplication::create();
    auto doc = host->openDocumentData(d, "C:\\Korven\\Parts\\segment.json");
    auto none = doc->GetSegment(doc->GetPoint(5, 0, 0), doc->GetPoint(5, 0, 0));
    EXPECT_EQ(none->Length(), 0);
    EXPECT_EQ(none->Extremity(korven::krvExtremityEnd)->X(), 5);
    auto chain = doc->FeatureChains()->Item(korven::Variant(1));
    EXPECT_THROW(chain->Add(none), korven::HostError);
    EXPECT_EQ(chain->Count(), 1);
    // A short one still goes in.
    chain->Add(doc->GetSegment(doc->GetPoint(5, 0, 0), doc->GetPoint(5.00001, 0, 0)));
    EXPECT_EQ(chain->Count(), 2);
}

} // namespace
