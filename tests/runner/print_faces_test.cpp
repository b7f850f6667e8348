// `print faces` names each face of a solid as a session writes it (SOLID/FACE), and a face the
// solid has not fails `group` and `answer pick` with the faces it has.
#include "runner/script.h"
#include "tests/runner/session_testing.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// A plate 100 x 60 x 20 (key 4) with a through hole of radius 5 at (30, 30), its fourth face red;
// keys 1 to 3 are drawn points before it.
const char *kPlate = R"({"machineType": 2, "graphics": [
  {"key": 1, "type": 1, "points": [[0, 0, 0]]},
  {"key": 2, "type": 1, "points": [[1, 0, 0]]},
  {"key": 3, "type": 1, "points": [[2, 0, 0]]},
  {"key": 4, "type": 10, "name": "Plate", "solid": {"cut": [
    {"box": {"min": [0, 0, 0], "max": [100, 60, 20]}},
    {"cylinder": {"base": [30, 30, -1], "radius": 5, "height": 22}}],
    "faceColors": [{"face": 4, "color": 255}]}}]})";

// Writes kPlate into plate.json at the temporary machine's root and returns that path, so a script
// can `open` it by name. The stream is a temporary that is destroyed at the end of its statement,
// which flushes and closes the file before any session reads it.
std::string writeDocument(const support::TempMachine &machine) {
    const auto path = machine.root() / "plate.json";
    std::ofstream(path) << kPlate;
    return path.string();
}

TEST(PrintFaces, ListsEachFaceByTheNameASessionGivesIt) {
    // The parser alone refuses `print faces` with two solid keys, so the statement takes at most
    // one key and no machine is needed for this check.
    EXPECT_THROW(runner::parseScript("print faces 4 5\n"), runner::ScriptError);
    support::TempMachine machine;
    const std::string doc = writeDocument(machine);
    const auto played = runner_test::playOn(machine, "open " + doc + "\nprint faces 4\n");
    ASSERT_EQ(played.rc, runner::kSessionPassed) << played.transcript;
    // Seven faces: the box's six sides and the hole's wall. The cylinder spans z -1 to 21, beyond
    // the plate's 0 to 20, so the cut leaves no end caps. The wall is therefore clipped to the
    // plate's thickness: radius 5 gives 10 x 10, by a height of 20.
    EXPECT_NE(played.transcript.find("faces of solid 4 \"Plate\" (7)"), std::string::npos)
        << played.transcript;
    // Six sides and the hole's wall, each once, with what tells them apart.
    const std::vector<std::string> expected = {
        "plane  normal (0, 0, 1), centre (50, 30, 20), size 100 x 60 x 0",
        "plane  normal (0, 0, -1), centre (50, 30, 0), size 100 x 60 x 0",
        "plane  normal (1, 0, 0), centre (100, 30, 10), size 0 x 60 x 20",
        "plane  normal (-1, 0, 0), centre (0, 30, 10), size 0 x 60 x 20",
        "plane  normal (0, 1, 0), centre (50, 60, 10), size 100 x 0 x 20",
        "plane  normal (0, -1, 0), centre (50, 0, 10), size 100 x 0 x 20",
        "cylinder  axis (0, 0, 1) through (30, 30, -1), radius 5, centre (30, 30, 10), "
        "size 10 x 10 x 20"};
    // Each text is searched anywhere in the transcript, so only the presence of each face is
    // checked, not the order in which they are listed.
    for (const auto &text : expected)
        EXPECT_NE(played.transcript.find(text), std::string::npos) << text << "\n"
                                                                   << played.transcript;
    // The faceColors entry gives one face the colour 255. The check only needs some face line to
    // show it as 255,0,0; it does not tie that colour to a particular face.
    EXPECT_NE(played.transcript.find(", colour 255,0,0"), std::string::npos) << played.transcript;
    // Every name printed is one that group takes.
    std::string names;
    // The two spaces on each side of SOLID/FACE pick out the name column of a face line, and the
    // group captures the name itself.
    const std::regex name("  (4/[0-9]+)  ");
    for (auto it = std::sregex_iterator(played.transcript.begin(), played.transcript.end(), name);
         it != std::sregex_iterator(); ++it)
        names += " " + (*it)[1].str();
    // All printed names go into one `group` statement, so a single name the session would not take
    // fails the whole replay.
    const auto grouped = runner_test::playOn(machine, "open " + doc + "\ngroup" + names + "\n");
    EXPECT_EQ(grouped.rc, runner::kSessionPassed) << names << "\n" << grouped.transcript;
}

TEST(PrintFaces, AFaceTheSolidHasNotFailsWithTheFacesItHas) {
    support::TempMachine machine;
    const std::string doc = writeDocument(machine);
    const auto listed = runner_test::playOn(machine, "open " + doc + "\nprint faces\n");
    // Only the face number after "4/" is captured, so the handles can be used to work out the
    // neighbouring numbers below.
    const std::regex face("  4/([0-9]+)  ");
    std::vector<int> handles;
    for (auto it = std::sregex_iterator(listed.transcript.begin(), listed.transcript.end(), face);
         it != std::sregex_iterator(); ++it)
        handles.push_back(std::stoi((*it)[1].str()));
    // The range is built from the first and last listed handle, in the form the failure message
    // uses when it lists the solid's faces.
    ASSERT_EQ(handles.size(), 7u) << listed.transcript;
    const std::string range =
        std::to_string(handles.front()) + "-" + std::to_string(handles.back());
    // name labels the case through SCOPED_TRACE, script follows a fresh `open` of the document,
    // and failure is a piece of text the transcript must contain.
    struct Case {
        const char *name;
        std::string script;
        std::string failure;
    } cases[] = {
        {"group, a handle past the faces", "group 4/999\n",
         "the solid 4 has no face 999 (its faces: " + range},
        {"group, an edge's handle", "group 4/" + std::to_string(handles.front() - 1) + "\n",
         "the solid 4 has no face " + std::to_string(handles.front() - 1)},
        {"group, a point for the solid", "group 2/" + std::to_string(handles.front()) + "\n",
         "object 2 is no solid (the solids: 4 \"Plate\")"},
        {"pick", "connect\ngroup 1\nanswer pick 4/10\ncommand 26\n",
         "the pick refuses 4/10: the solid 4 has no face 10 (its faces: " + range},
        {"print faces of no solid", "print faces 9\n",
         "there is no solid 9 (the solids: 4 \"Plate\")"},
    };
    // Each case replays from a fresh `open` of the same document on the same machine, so an
    // earlier case's failure does not carry over.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto played = runner_test::playOn(machine, "open " + doc + "\n" + c.script);
        // A face the solid lacks must both end the session as failed and say why; either check
        // alone could pass on an unrelated failure.
        EXPECT_EQ(played.rc, runner::kSessionFailed) << played.transcript;
        EXPECT_NE(played.transcript.find(c.failure), std::string::npos) << played.transcript;
    }
}

} // namespace
