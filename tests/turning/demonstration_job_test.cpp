// The demonstration job on the synthetic part of examples/demonstration_part.json: a shaft
// turned about X from -100 to 0 with a slanted flat at the front, a slanted notch in the shaft,
// a shoulder at X -5 and a small hole in the front face.
#include "tests/turning/demonstration_fixture.h"

#include "host_sim/document_data.h"
#include "korven/machine_setup.h"
#include "korven/selection.h"
#include "korven/solids.h"
#include "korven/work_planes.h"
#include "turning/mod_lumora.h"
#include "turning/turning.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace korven;
using namespace olvek;

namespace {

using demotest::DemonstrationJob;

TEST_F(DemonstrationJob, TheTriggerWordIsFoundInAnyCaseAnywhere) {
    struct Case {
        const char *text;
        bool trigger;
    };
    const Case cases[] = {
        {"Lumora", true}, {"Zelle lumora 2", true}, {"LUMORA", true},      {"XlumoraX", true},
        {"", false},      {"Lumor a", false},       {"Drehzelle 2", false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsDemonstrationSetup(c.text), c.trigger) << c.text;
}

TEST_F(DemonstrationJob, BuildsTheRoughingChainsFromTheProfileCuts) {
    openPart();
    RunDemonstrationJob();
    // The profile ends at X -100, so the second cut lies at -78; the first at -56. The flat and
    // the notch run through the part along Z, so at +Z the head and the shaft are whole: turning
    // sees neither.
    EXPECT_EQ(
        pointsOf(query<IGraphicObject>(chainNamed("01 A.D. Duales Schruppen"))->ChainGeometry()),
        "(0,15) (-5,15) (-5,10) (-56,10)");
    // The middle run is the one element between the cuts, taken the way the rule for a first
    // index not below the last gives it.
    EXPECT_EQ(
        pointsOf(query<IGraphicObject>(chainNamed("11 A.D. Mitte Schruppen"))->ChainGeometry()),
        "(-78,10) (-56,10)");
    EXPECT_EQ(
        pointsOf(query<IGraphicObject>(chainNamed("12 A.D. Hinten Schruppen"))->ChainGeometry()),
        "(-78,10) (-97,10) (-100,8) (-100,0)");
    EXPECT_EQ(pointsOf(query<IGraphicObject>(chainNamed("00 Plandrehen"))->ChainGeometry()),
              "(0,15) (0,0)");
    EXPECT_EQ(pointsOf(query<IGraphicObject>(chainNamed("Profil"))->ChainGeometry()),
              "(-100,0) (0,0)");
    auto second = gDemoSecondCut;
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->Extremity(krvExtremityStart)->X(), -78, 1e-9);
    EXPECT_EQ(chainNamed("04 Begrenzungs-Feature C90")->WorkPlane()->Name(), "XYZ");
    EXPECT_EQ(chainNamed("05 Begrenzungs-Feature C270")->WorkPlane()->Name(), "C270");
    EXPECT_EQ(chainNamed("06 Begrenzungs-Feature C180")->WorkPlane()->Name(), "C180");
    EXPECT_EQ(
        pointsOf(query<IGraphicObject>(chainNamed("04 Begrenzungs-Feature C90"))->ChainGeometry()),
        "(-50,-25) (-50,25) (0,25) (0,-25) (-50,-25)");
}

TEST_F(DemonstrationJob, MakesTheFreeformFeaturesOnTheirPlanes) {
    openPart();
    RunDemonstrationJob();
    for (const char *name :
         {"13 Schaft", "09 Innen", "10 Vorne", "07 Schruppen C90", "08 Schruppen C270"})
        ASSERT_TRUE(freeformNamed(name)) << name;
    EXPECT_EQ(planeOf(freeformNamed("13 Schaft")), "XYZ");
    EXPECT_EQ(planeOf(freeformNamed("07 Schruppen C90")), "XYZ");
    EXPECT_EQ(planeOf(freeformNamed("08 Schruppen C270")), "C270");
    // The slanted notch and its wall, then the solid.
    EXPECT_EQ(freeformNamed("09 Innen")->Count(), 3);
    // The shaft's long cylinder, then the solid.
    EXPECT_EQ(freeformNamed("13 Schaft")->Count(), 2);
    auto c270 = doc->WorkPlanes()->Item(Variant("C270"));
    EXPECT_NEAR(c270->Vy(), -1, 1e-9);
    auto c180 = doc->WorkPlanes()->Item(Variant("C180"));
    EXPECT_NEAR(c180->Vz(), 1, 1e-9);
}

TEST_F(DemonstrationJob, APartWithoutSlantedFacesStillGetsEveryFeatureOnXYZ) {
    // The same shaft without the flats and the hole: no face for the slope plane or for the
    // inner faces. The job must not hand the host an empty plane or list.
    b.data = hostsim::documentFromJson(R"({"machineType": 1, "unit": 71,
        "workPlanes": [{"key": 1, "name": "XYZ", "origin": [0, 0, 0], "u": [1, 0, 0],
                        "v": [0, 1, 0], "w": [0, 0, 1]}],
        "activeWorkPlane": 1,
        "graphics": [{"key": 3, "type": 10, "name": "Nail", "solid": {"revolution": {
            "profile": [{"line": [[-100, 0, 0], [-100, 8, 0]]}, {"line": [[-100, 8, 0], [-97, 10, 0]]},
                        {"line": [[-97, 10, 0], [-5, 10, 0]]}, {"line": [[-5, 10, 0], [-5, 15, 0]]},
                        {"line": [[-5, 15, 0], [0, 15, 0]]}, {"line": [[0, 15, 0], [0, 0, 0]]},
                        {"line": [[0, 0, 0], [-100, 0, 0]]}],
            "origin": [0, 0, 0], "axis": [1, 0, 0]}}}]})");
    open();
    RunDemonstrationJob();
    EXPECT_FALSE(chainNamed("02 Begrenzungs-Feature C0"));
    ASSERT_TRUE(freeformNamed("09 Innen"));
    EXPECT_EQ(planeOf(freeformNamed("09 Innen")), "XYZ");
    EXPECT_EQ(planeOf(freeformNamed("10 Vorne")), "XYZ");
    EXPECT_EQ(freeformNamed("09 Innen")->Count(), 1);
    EXPECT_EQ(doc->ActiveWorkPlane()->Name(), "XYZ");
    EXPECT_TRUE(chainNamed("Profil"));
}

TEST_F(DemonstrationJob, CommandNineteenRunsTheJobOnlyForTheTriggerWord) {
    // The part's setup names the machine in lower case between other words: no pick is asked,
    // the job's features are there.
    openPart();
    TurningFeatureCommand();
    EXPECT_TRUE(chainNamed("Profil"));
    // Without the word the recognition runs and asks for the part (cancelled here).
    SetUp();
    openPart();
    doc->LatheMachineSetup()->setMST(1, "Drehzelle 2");
    ui->expectPickCancel();
    TurningFeatureCommand();
    EXPECT_FALSE(chainNamed("Profil"));
    EXPECT_FALSE(freeformNamed("13 Schaft"));
}

TEST_F(DemonstrationJob, WithoutASolidOnlyTheMessageShows) {
    open();
    ui->expectMsgBox(platform::vbOK, "Bitte H\xC3\xBC"
                                     "ftnagel laden");
    RunDemonstrationJob();
    EXPECT_EQ(featureChainCount(), 0);
}

} // namespace
