// The demonstration job's face tests on variants of its part: which faces each freeform feature
// gets, whether the slanted flat makes the boundary "02" and the plane "Schräge", a second solid,
// a second run, and host calls that fail on the way.
#include "tests/turning/demonstration_fixture.h"

#include "korven/constants.h"
#include "korven/host_error.h"
#include "turning/mod_lumora.h"
#include "turning/turning.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korven;
using namespace olvek;

namespace {

using demotest::DemonstrationJob;
using demotest::PartShape;
using Labels = std::vector<std::string>;

const char *kSlope = "Schr\xC3\xA4ge";

// Which faces meet the tests, by the job's bounds on the part's box (X from -100 to 0): A, a
// slanted plane reaching past x -1, gives "02" and its plane; B, a slanted plane ending before x
// -1, gives the inner faces (it and the planes beside it); C, a plane across X whose near end lies
// strictly between x -10 and -1, gives the front faces kept out of "10 Vorne"; a shaft face is a
// curved face starting between half the part's length and 2 short of its back.
struct FaceCase {
    const char *name;
    PartShape shape;
    bool slopeFound; // "02 Begrenzungs-Feature C0" and the plane "Schräge" are made
    Labels shaft;    // "13 Schaft"
    Labels inner;    // "09 Innen", the face of test B first
    Labels front;    // "10 Vorne"
};

const FaceCase kFaceCases[] = {
    {"the whole part",
     {},
     true,
     {"cylinder -97..-5"},
     {"plane -50..-42", "plane -50..-50"},
     {"cylinder -0.5..0", "cylinder -5..0", "plane -0.5..-0.5", "plane -3..0", "plane 0..0"}},
    // No face for test A: the slope plane falls back to XYZ.
    {"without the flat",
     {.flat = false},
     false,
     {"cylinder -97..-5"},
     {"plane -50..-42", "plane -50..-50"},
     {"cylinder -0.5..0", "cylinder -5..0", "plane -0.5..-0.5", "plane 0..0"}},
    // No face for test B: "09 Innen" holds the solid alone.
    {"without the notch",
     {.notch = false},
     true,
     {"cylinder -97..-5"},
     {},
     {"cylinder -0.5..0", "cylinder -5..0", "plane -0.5..-0.5", "plane -3..0", "plane 0..0"}},
    // The shoulder's near end on test C's bound -10 fails it: no front faces are kept out.
    {"the shoulder at -10",
     {.shoulder = -10},
     true,
     {"cylinder -97..-10"},
     {"plane -50..-42", "plane -50..-50"},
     {"cylinder -0.5..0", "cylinder -10..0", "plane -0.5..-0.5", "plane -10..-10", "plane -3..0",
      "plane 0..0"}},
    // The pocket's slanted side ends at x -1, on the bound of A and of B, and meets neither;
    // its wall at x -1 is on C's bound. All its sides stay for "10 Vorne".
    {"a slanted pocket ending at -1",
     {.flat = false, .pocket = true},
     false,
     {"cylinder -97..-5"},
     {"plane -50..-42", "plane -50..-50"},
     {"cylinder -0.5..0", "cylinder -5..0", "plane -0.5..-0.5", "plane -1..-1", "plane -4..-1",
      "plane -4..-1", "plane -4..-1", "plane -4..-1", "plane 0..0"}},
};

class DemonstrationFaces : public DemonstrationJob,
                           public ::testing::WithParamInterface<FaceCase> {};

TEST_P(DemonstrationFaces, EachTestsBoundsDecideTheFeaturesFaces) {
    const FaceCase &c = GetParam();
    SCOPED_TRACE(c.name);
    openPart(c.shape);
    RunDemonstrationJob();

    const auto planes = planeNames();
    const bool slopePlane = std::count(planes.begin(), planes.end(), kSlope) == 1;
    EXPECT_EQ(slopePlane, c.slopeFound);
    auto boundary = chainNamed("02 Begrenzungs-Feature C0");
    EXPECT_EQ(boundary != nullptr, c.slopeFound);
    if (boundary) {
        // The flat's outline, closed, on its plane: every point on x + y = 12.
        EXPECT_EQ(boundary->WorkPlane()->Name(), kSlope);
        EXPECT_TRUE(boundary->IsClosed());
        auto geometry = query<IGraphicObject>(boundary)->ChainGeometry();
        for (int32_t i = 1; i <= geometry->Count(); ++i) {
            auto p = geometry->Item(i)->Curve()->ExtremityPoint(1);
            EXPECT_NEAR(p->X() + p->Y(), 12, 1e-9) << "element " << i;
        }
        auto plane = boundary->WorkPlane();
        EXPECT_NEAR(plane->Wx(), std::sqrt(0.5), 1e-9);
        EXPECT_NEAR(plane->Wy(), std::sqrt(0.5), 1e-9);
    }
    const std::string slope = c.slopeFound ? kSlope : "XYZ";

    const auto shaft = itemsOf("13 Schaft");
    EXPECT_EQ(sorted(shaft.faces), c.shaft);
    EXPECT_EQ(shaft.solids, Labels{"2 Nail"});
    EXPECT_EQ(planeOf(freeformNamed("13 Schaft")), "XYZ");

    const auto inner = itemsOf("09 Innen");
    EXPECT_EQ(inner.faces, c.inner);
    EXPECT_EQ(inner.solids, Labels{"2 Nail"});
    EXPECT_EQ(planeOf(freeformNamed("09 Innen")), slope);

    const auto front = itemsOf("10 Vorne");
    EXPECT_EQ(sorted(front.faces), c.front);
    EXPECT_EQ(front.solids, Labels{"2 Nail"});
    EXPECT_EQ(planeOf(freeformNamed("10 Vorne")), slope);

    for (const char *rough : {"07 Schruppen C90", "08 Schruppen C270"}) {
        const auto items = itemsOf(rough);
        EXPECT_TRUE(items.faces.empty()) << rough;
        EXPECT_EQ(items.solids, Labels{"1 Nail"}) << rough;
    }
    EXPECT_EQ(doc->ActiveWorkPlane()->Name(), "XYZ");
}

INSTANTIATE_TEST_SUITE_P(Parts, DemonstrationFaces, ::testing::ValuesIn(kFaceCases));

// Every name the job gives, once per run.
const char *kFeatureNames[] = {"00 Plandrehen",
                               "01 A.D. Duales Schruppen",
                               "02 Begrenzungs-Feature C0",
                               "03 D2.5 Bohrung + Fase 30\xC2\xB0",
                               "04 Begrenzungs-Feature C90",
                               "05 Begrenzungs-Feature C270",
                               "06 Begrenzungs-Feature C180",
                               "07 Schruppen C90",
                               "08 Schruppen C270",
                               "09 Innen",
                               "10 Vorne",
                               "11 A.D. Mitte Schruppen",
                               "12 A.D. Hinten Schruppen",
                               "13 Schaft",
                               "Profil"};

TEST_F(DemonstrationJob, ASecondRunMakesEveryFeatureAgainOnThePlanesOfTheFirst) {
    openPart();
    RunDemonstrationJob();
    const auto planes = planeNames();
    const auto shaftFaces = itemsOf("13 Schaft").faces;
    RunDemonstrationJob();

    const auto names = featureNames();
    for (const char *name : kFeatureNames)
        EXPECT_EQ(names.count(name) ? names.at(name) : 0, 2) << name;
    // Nothing else: the recognised profiles were both removed.
    EXPECT_EQ(names.size(), std::size(kFeatureNames));
    // The planes are found again by name, and the flat's chain lies on the plane of the first
    // run, so no plane is added.
    EXPECT_EQ(planeNames(), planes);
    EXPECT_EQ(Labels({"XYZ", "YZX", "C270", "C180", kSlope}), planes);
    auto c270 = doc->WorkPlanes()->Item(Variant("C270"));
    EXPECT_NEAR(c270->Vy(), -1, 1e-9);
    auto c180 = doc->WorkPlanes()->Item(Variant("C180"));
    EXPECT_NEAR(c180->Vz(), 1, 1e-9);
    // The sets are emptied and filled again, not added to.
    auto sets = doc->SelectionSets();
    EXPECT_EQ(sets->Count(), 3);
    EXPECT_EQ(sets->Item(Variant("ssSchaft"))->Count(), static_cast<int32_t>(shaftFaces.size()));
    EXPECT_EQ(sets->Item(Variant("Test"))->Count(), 1);
    EXPECT_EQ(sets->Item(Variant("ssTemp"))->Count(), 1);
}

TEST_F(DemonstrationJob, OfTwoSolidsOnlyTheFirstIsWorkedOn) {
    openPart(PartShape{.secondSolid = true});
    RunDemonstrationJob();
    auto test = doc->SelectionSets()->Item(Variant("Test"));
    ASSERT_EQ(test->Count(), 1);
    EXPECT_EQ(query<IGraphicObject>(test->Item(1))->Key(), 3);
    for (const char *feature :
         {"13 Schaft", "09 Innen", "10 Vorne", "07 Schruppen C90", "08 Schruppen C270"}) {
        const auto items = itemsOf(feature);
        ASSERT_EQ(items.solids.size(), 1u) << feature;
        EXPECT_EQ(items.solids[0].substr(2), "Nail") << feature;
    }
    // The block lies from x 200 on; none of its faces is taken.
    for (const auto &face : itemsOf("10 Vorne").faces)
        EXPECT_EQ(face.find(" 2"), std::string::npos) << face;
    // Only the part's hole is recognised: the block's would be the last one.
    const auto names = featureNames();
    EXPECT_EQ(names.at("03 D2.5 Bohrung + Fase 30\xC2\xB0"), 1);
    int holes = 0;
    for (const auto &g : doc->data().graphics)
        if (g.type == krvGraphicTypePtopFeature) {
            ++holes;
            EXPECT_NEAR(g.diameter, 2.5, 1e-9);
        }
    EXPECT_EQ(holes, 1);
    // The box of the first solid places the boundaries: radius 15 above and below the axis.
    auto c90 = query<IGraphicObject>(chainNamed("04 Begrenzungs-Feature C90"))->ChainGeometry();
    EXPECT_NEAR(c90->Item(1)->Curve()->ExtremityPoint(1)->Z(), 15, 1e-6);
}

// A host call that fails ends the job with its error, keeping what was made; one inside the
// making of a roughing chain loses that chain only.
struct FailureCase {
    const char *failing;
    bool raises;
    std::vector<const char *> made, missing;
};

const FailureCase kFailures[] = {
    {"IFeatureRecognition.CreateFeatureChains",
     true,
     {"04 Begrenzungs-Feature C90", "05 Begrenzungs-Feature C270", "06 Begrenzungs-Feature C180"},
     {"02 Begrenzungs-Feature C0", "13 Schaft", "09 Innen"}},
    {"IFaceService.FindFaces",
     true,
     {"04 Begrenzungs-Feature C90", "06 Begrenzungs-Feature C180"},
     {"13 Schaft", "09 Innen", "10 Vorne"}},
    {"IFeatureRecognition.CreateSolidProfile",
     true,
     {"02 Begrenzungs-Feature C0", "13 Schaft", "09 Innen", "10 Vorne", "08 Schruppen C270"},
     {"00 Plandrehen", "01 A.D. Duales Schruppen", "Profil", "03 D2.5 Bohrung + Fase 30\xC2\xB0"}},
    {"IFeatureRecognition.RecognizeHoles",
     true,
     {"00 Plandrehen", "11 A.D. Mitte Schruppen", "12 A.D. Hinten Schruppen", "Profil"},
     {"03 D2.5 Bohrung + Fase 30\xC2\xB0"}},
    // Only the middle run is turned round (its first index is not below its last).
    {"IFeatureChain.Reverse",
     false,
     {"00 Plandrehen", "01 A.D. Duales Schruppen", "12 A.D. Hinten Schruppen", "Profil",
      "03 D2.5 Bohrung + Fase 30\xC2\xB0"},
     {"11 A.D. Mitte Schruppen"}},
};

TEST_F(DemonstrationJob, AFailingHostCallEndsTheJobOrLosesOneChain) {
    for (const FailureCase &c : kFailures) {
        SCOPED_TRACE(c.failing);
        SetUp();
        openPart();
        host->core().failOn(c.failing);
        if (c.raises)
            EXPECT_THROW(RunDemonstrationJob(), HostError);
        else
            EXPECT_NO_THROW(RunDemonstrationJob());
        host->core().clearFailures();
        const auto names = featureNames();
        for (const char *name : c.made)
            EXPECT_EQ(names.count(name), 1u) << name;
        for (const char *name : c.missing)
            EXPECT_EQ(names.count(name), 0u) << name;
        // No half-built or unnamed chain is left behind: every feature has one of the job's
        // names, and the recognised profile is gone once the cuts were made.
        for (const auto &entry : names) {
            const std::string &name = entry.first;
            EXPECT_TRUE(std::find_if(std::begin(kFeatureNames), std::end(kFeatureNames),
                                     [&](const char *n) { return name == n; }) !=
                        std::end(kFeatureNames))
                << name;
        }
    }
}

// The setup's custom text cannot be read: the error goes back to the command handler, and
// neither the job nor the recognition (which would ask for a pick) runs.
TEST_F(DemonstrationJob, AnUnreadableSetupTextEndsCommandNineteenWithItsError) {
    openPart();
    host->core().failOn("ILatheSetup.MST1");
    EXPECT_THROW(TurningFeatureCommand(), HostError);
    host->core().clearFailures();
    EXPECT_TRUE(featureNames().empty());
}

} // namespace
