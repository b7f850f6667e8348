// The NC file's operations chosen by the group: a host that cannot say which operations are
// grouped, or cannot take one out of the group, is told once for the file, by its name and the
// host's reason, and the file is not written with operations missing.
#include "nc_output/frm_nc_code.h"
#include "tests/nc_output/nc_fixture.h"

namespace {

class NcChooseFailureProbe : public nctest::NcFixture {};

TEST_F(NcChooseFailureProbe, FailingGroupReadIsToldOnceByFileAndReason) {
    struct Case {
        const char *member;
        int skip;
    };
    // The first operation's read, its leaving the group (the same member), the second's read.
    const Case cases[] = {{"IGraphicObject.Grouped", 0},
                          {"IGraphicObject.Grouped", 1},
                          {"IGraphicObject.Grouped", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.member) + " after " + std::to_string(c.skip));
        ui = std::make_shared<support::ScriptedUiDriver>();
        d = nctest::DocumentData();
        d.machineType = korven::krvMachiningModeMill;
        d.machineSetupType = 1;
        SetUp();
        const int32_t a = d.addOperation("Face", {}, 0);
        const int32_t b = d.addOperation("Pocket", {}, 0);
        const int32_t e = d.addOperation("Drill", {}, 0);
        open();
        doc->select({a, b, e});
        host->core().failOn(c.member, 76, "Path not found", c.skip, 1);
        ui->expectMsgBox(1, "plate_1.nc");
        std::string post = "post.pst";
        olvek::Post_NCAdd(post, "C:\\Korven\\NC\\plate_1.nc");
        host->core().clearFailures();
        EXPECT_EQ(ui->messageBoxes().size(), 1u);
        for (const auto &m : ui->messageBoxes())
            EXPECT_NE(m.prompt.find("Path not found"), std::string::npos) << m.prompt;
        // Nothing was written with an operation missing from it.
        EXPECT_EQ(count("INCCode.Run"), 0);
        EXPECT_TRUE(ui->allAnswered());
        TearDown();
    }
}

} // namespace
