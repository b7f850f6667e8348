// The `picture` statement: the open document's graphics window written as PNG or SVG.
#include "runner/script.h"
#include "tests/runner/session_testing.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The BmpFile config sets the picture's size, which the transcript reports. The extension chooses
// PNG or SVG, and the upper-case .SVG is written as SVG too.
TEST(PictureStatement, WritesTheWindowOfTheOpenDocument) {
    support::TempMachine machine;
    const auto played = runner_test::playOn(machine, "config BmpFile Width=200 Height=100\n"
                                                     "open bracket.json\n"
                                                     "picture C:\\Korven\\Pictures\\part.png\n"
                                                     "picture C:\\Korven\\Pictures\\part.SVG\n");
    ASSERT_EQ(played.rc, runner::kSessionPassed) << played.transcript;
    EXPECT_NE(played.transcript.find("picture C:\\Korven\\Pictures\\part.png (200 x 100 pixels)"),
              std::string::npos)
        << played.transcript;
    // The transcript does not report the picture itself as a written file.
    EXPECT_EQ(played.transcript.find("file written C:\\Korven\\Pictures"), std::string::npos)
        << "the script's own file is no news";
    const std::string png = machine.read("C:\\Korven\\Pictures\\part.png");
    // A PNG file begins with a byte followed by the letters PNG.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_NE(machine.read("C:\\Korven\\Pictures\\part.SVG").find("<svg"), std::string::npos);
}

// A path with another extension, a missing path and malformed options all fail when the script is
// read.
TEST(PictureStatement, WrongUseFails) {
    EXPECT_THROW(runner::parseScript("picture part.bmp\n"), runner::ScriptError);
    EXPECT_THROW(runner::parseScript("picture\n"), runner::ScriptError);
    // Each option must be rejected. Among the reasons: a missing or non-numeric argument, an
    // option given twice, a window without two finite x,y,z points, a window together with around,
    // and a mark without a finite point or with an empty text.
    for (const char *options : {"around",
                                "around x",
                                "margin 2",
                                "around 3 margin",
                                "around 3 margin -1",
                                "from",
                                "from w",
                                "from x from y",
                                "names names",
                                "around 3 around 4",
                                "highlight",
                                "highlight x",
                                "highlight 3 highlight 4",
                                "toolpaths toolpaths",
                                "window",
                                "window 0,0,0",
                                "window 0,0 1,1,1",
                                "window 0,0,0 1,1,x",
                                "window inf,0,0 1,1,1",
                                "window 0,0,0 nan,1,1",
                                "around 3 window 0,0,0 1,1,1",
                                "window 0,0,0 1,1,1 around 3",
                                "window 0,0,0 1,1,1 window 0,0,0 2,2,2",
                                "mark",
                                "mark 1,2,3",
                                "mark 1,2 text",
                                "mark inf,0,0 text",
                                "mark 1,2,3 \"\""})
        EXPECT_THROW(runner::parseScript(std::string("picture a.png ") + options + "\n"),
                     runner::ScriptError)
            << options;
    EXPECT_NO_THROW(runner::parseScript("picture a.png names from -z around 3 4 margin 0.5\n"));
    EXPECT_NO_THROW(runner::parseScript("picture a.png highlight 3 4 toolpaths around 3\n"));
    // A window with a margin, a view direction and two marks, one of them with the word axis in
    // place of a quoted text, is accepted.
    EXPECT_NO_THROW(runner::parseScript("picture a.png window -20,-40,0 80,70,0 margin 1 from x "
                                        "mark 20,10,0 \"picked point\" mark 0,0,0 axis\n"));
    // These scripts parse but fail while playing, at the line named: no open document, a path on
    // drive D:, and an object the document does not draw.
    struct Case {
        const char *script;
        const char *failure;
    } cases[] = {
        {"picture C:\\Korven\\part.png\n", "FAILED at line 1: no document is open"},
        {"open bracket.json\npicture D:\\part.png\n", "FAILED at line 2: drive D:"},
        {"open bracket.json\npicture C:\\part.png around 999\n",
         "FAILED at line 2: the document has no drawn object 999 to frame"},
        {"open bracket.json\npicture C:\\part.png highlight 999\n",
         "FAILED at line 2: the document has no drawn object 999 to highlight"},
    };
    for (const auto &c : cases) {
        support::TempMachine machine;
        const auto played = runner_test::playOn(machine, c.script);
        EXPECT_EQ(played.rc, runner::kSessionFailed) << c.script;
        EXPECT_NE(played.transcript.find(c.failure), std::string::npos) << played.transcript;
    }
}

} // namespace
