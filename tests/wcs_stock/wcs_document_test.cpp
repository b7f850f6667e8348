// The work coordinate content of documents: loaded from JSON, saved back unchanged, and the
// host's members that read it.
#include "wcs_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace wcstest {
namespace {

const std::filesystem::path kExamples = std::filesystem::path(OLVEK_EXAMPLES_DIR);

// Binary mode keeps line endings byte for byte, which the exact round-trip comparison needs. A
// file that does not open gives an empty string, not an error.
std::string readFile(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The field checks show the parser reached nested values (mill setup, operation technology, rotary
// axes, set members). The last check needs documentToJson to reproduce the file's exact text, so
// any change in the writer's field order, spacing or defaults fails it.
TEST(WcsDocument, TheExampleLoadsAndSavesBackUnchanged) {
    const std::string text = readFile(kExamples / "wcs_milling.json");
    const hostsim::DocumentData d = hostsim::documentFromJson(text);
    EXPECT_EQ(d.workCoordinates.size(), 3u);
    EXPECT_EQ(d.millSetup.wcs.mst10, "DMU50");
    EXPECT_EQ(d.operations[3].technology.operationType, 1900);
    EXPECT_EQ(d.operations[6].wcs.rotaryAxes, (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(d.graphics[4].wcs.members, (std::vector<int32_t>{14, 13}));
    EXPECT_EQ(hostsim::documentToJson(d), text);
}

TEST(WcsDocument, ReferencesByNameAndBadValuesAreReported) {
    const hostsim::DocumentData d = hostsim::documentFromJson(R"({
        "workPlanes": [{"key": 1, "name": "Top", "visible": false}],
        "graphics": [{"key": 2, "type": 6, "name": "C", "workPlane": "Top", "workCoordinate": "W"}],
        "workCoordinates": [{"key": 2, "name": "W", "shift": [1, 2, 3]}],
        "operations": [{"key": 5, "name": "Op", "workCoordinate": "W", "rotaryAxes": ["C"],
                        "rotaryAngles": [90]}],
        "machineSetup": {"lathe": {"spindles": [0, 2], "partLength": 80}}})");
    ASSERT_EQ(d.workCoordinates.size(), 1u);
    // Key 2 was the chain's: the system gets a new one and the references follow its name.
    EXPECT_NE(d.workCoordinates[0].key, 2);
    // Both references were written as the name "W", so they resolve to the key the system ends up
    // with, not to key 2.
    EXPECT_EQ(d.graphics[0].wcs.workCoordinate, d.workCoordinates[0].key);
    EXPECT_EQ(d.operations[0].wcs.workCoordinate, d.workCoordinates[0].key);
    EXPECT_EQ(d.graphics[0].wcs.workPlane, 1);
    EXPECT_FALSE(d.workPlanes[0].visible);
    // The JSON angle is in degrees and is held in radians: 90 becomes pi/2, about 1.5707963267949.
    EXPECT_NEAR(d.operations[0].wcs.rotaryAngle1, 1.5707963267949, 1e-12);
    EXPECT_EQ(d.latheSetup.wcs.spindles, (std::vector<int16_t>{0, 2}));

    // Each text must throw HostError: a two-value origin, a reference to a system or plane that is
    // not there, three rotary axes, or a set that contains itself.
    for (const char *bad : {
             R"({"workCoordinates": [{"name": "W", "origin": [1, 2]}]})",
             R"({"operations": [{"name": "Op", "workCoordinate": "Missing"}]})",
             R"({"graphics": [{"type": 6, "workPlane": "Nowhere"}]})",
             R"({"operations": [{"name": "Op", "rotaryAxes": ["A", "B", "C"]}]})",
             // Feature sets that hold themselves, directly and through another set.
             R"({"graphics": [{"key": 1, "type": 11, "members": [1]}]})",
             R"({"graphics": [{"key": 1, "type": 11, "members": [2]},
                              {"key": 2, "type": 11, "members": [3, 1]},
                              {"key": 3, "type": 6}]})",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(hostsim::documentFromJson(bad), korven::HostError);
    }
}

class WcsHostTest : public WcsFixture {};

// Add takes its frame from the active plane, not from the name it is given, and the host names new
// systems WCS1, WCS2 in turn. With the builder's "Front" there are three systems, so index 4
// throws.
TEST_F(WcsHostTest, NewSystemsComeFromTheActivePlaneWithTheHostsNaming) {
    DocBuilder b;
    const int32_t front = b.front();
    b.wcs("Front", front);
    open(b);
    auto list = doc->WorkCoordinates();
    auto plane = doc->WorkPlanes()->Item(korven::Variant("Front"));
    plane->Activate();
    auto taken = list->Add("Front");
    EXPECT_EQ(taken->Name(), "WCS1");
    EXPECT_EQ(taken->Matrix(), hostsim::planeFrame(*data().findWorkPlane(front)));
    EXPECT_EQ(list->Add("")->Name(), "WCS2");
    taken->setShiftX(5);
    EXPECT_EQ(taken->Placement().originX, 5);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Item(korven::Variant("WCS2"))->Name(), "WCS2");
    EXPECT_THROW(list->Item(4), korven::HostError);

    // Key 0 means no plane is active: ActiveWorkPlane returns null and Add has no frame to start
    // from, so it throws.
    data().activeWorkPlane = 0;
    EXPECT_EQ(doc->ActiveWorkPlane(), nullptr);
    EXPECT_THROW(list->Add("X"), korven::HostError);
}

} // namespace
} // namespace wcstest
