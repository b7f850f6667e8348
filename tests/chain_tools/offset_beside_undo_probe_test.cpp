// One undo after the offset wizard gives the document back, and the wizard closed unfinished
// leaves the drawing as it was.
#include "host_sim/document_data.h"
#include "tests/chain_tools/offset_beside_probe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace offset_test {
namespace {

using namespace beside_probe;

// The wizard run to its finish, into a copy or into the picked chain itself, on an open and a
// closed chain and with a fillet or chamfer at a corner: one undo gives the document back as it
// was, the contour on its own layer, and no selection set names what is gone.
TEST_F(OffsetBesideProbe, OneUndoAfterTheWizardGivesTheDocumentBack) {
    struct Run {
        bool copy, closed;
        CornerSpec start;
    };
    for (const Run &r : {Run{true, false, {}}, Run{false, false, {}},
                         Run{true, true, {olvek::eCornerFillet, 0.5, 0}},
                         Run{false, true, {olvek::eCornerChamferDistance, 0.5, 0.5}}}) {
        SCOPED_TRACE(std::string(r.copy ? "copy" : "move") + (r.closed ? ", closed" : ", open"));
        fresh();
        auto elements = Polyline({{-20, 0, 0}, {0, 0, 0}, {19.7, 3.47, 0}, {19.7, -10, 0}});
        if (r.closed) {
            elements.push_back(hostsim::segment({19.7, -10, 0}, {-20, -10, 0}));
            elements.push_back(hostsim::segment({-20, -10, 0}, {-20, 0, 0}));
        }
        const int32_t layer = b.data.addLayer("Contours");
        const int32_t plane = b.data.addWorkPlane("XYZ");
        const int32_t key = b.chain("Contour", elements);
        b.data.graphics.back().wcs.workPlane = plane;
        b.data.graphics.back().layer = layer;
        open();
        const std::string before = hostsim::documentToJson(doc->data());
        const std::size_t steps = doc->undoSteps();
        show();
        ui->expectPickElement(key, 2);
        ui->expectPickElement(key, 2);
        click(form->btn_Offset);
        set(form->txt_Offset, "1");
        click(form->opt_OffsetLeft);
        click(form->btn_DoOffset);
        click(form->btn_Start);
        corner(true, r.start);
        click(form->btn_End);
        corner(false, {});
        ASSERT_TRUE(form->btn_Finish.Enabled()) << ::testing::PrintToString(answering->said);
        click(form->btn_Finish);
        click(r.copy ? form->Opt_Copy : form->Opt_Original);
        click(form->btn_DoFinish);
        form->Unload();
        EXPECT_TRUE(answering->said.empty()) << ::testing::PrintToString(answering->said);
        EXPECT_NE(hostsim::documentToJson(doc->data()), before) << "the wizard changed nothing";
        EXPECT_EQ(doc->undoSteps(), steps + 1) << "the wizard is more than one undo step";
        ASSERT_TRUE(doc->undo());
        // The wizard makes the contour's plane the active one as it opens, as a view of the
        // document, before any edit.
        std::string after = hostsim::documentToJson(doc->data());
        const std::string active = "  \"activeWorkPlane\": " + std::to_string(plane) + ",\n";
        if (const auto at = after.find(active); at != std::string::npos)
            after.erase(at, active.size());
        EXPECT_EQ(after, before);
        EXPECT_EQ(chain(key)->Count(), static_cast<int32_t>(elements.size()));
    }
}

// The wizard closed without its finish, after the area, the offset or a corner: the drawing is
// as it was, and no selection set names what is gone (the empty set the offset step goes through
// may stay), also after an undo of the step it leaves.
TEST_F(OffsetBesideProbe, TheWizardClosedUnfinishedLeavesTheDrawingAsItWas) {
    for (const int steps : {0, 1, 2}) {
        SCOPED_TRACE(std::to_string(steps) + " steps before closing");
        fresh();
        const int32_t plane = b.data.addWorkPlane("XYZ");
        const int32_t key =
            b.chain("Contour", Polyline({{-20, 0, 0}, {0, 0, 0}, {19.7, 3.47, 0}, {19.7, -10, 0}}));
        b.data.graphics.back().wcs.workPlane = plane;
        open();
        const auto drawing = [&] {
            const auto j = hostsim::Json::parse(hostsim::documentToJson(doc->data()));
            std::set<int64_t> keys;
            for (const auto &g : j.value("graphics", hostsim::Json::array()))
                keys.insert(g["key"].get<int64_t>());
            for (const auto &set : j.value("selectionSets", hostsim::Json::array()))
                for (const auto &member : set.value("members", hostsim::Json::array()))
                    EXPECT_TRUE(keys.count(member.get<int64_t>()))
                        << set["name"] << " names " << member;
            return j.value("graphics", hostsim::Json::array()).dump() +
                   j.value("layers", hostsim::Json::array()).dump();
        };
        const std::string before = drawing();
        show();
        ui->expectPickElement(key, 2);
        ui->expectPickElement(key, 2);
        click(form->btn_Offset);
        if (steps > 0) {
            set(form->txt_Offset, "1");
            click(form->btn_DoOffset);
        }
        if (steps > 1) {
            click(form->btn_Start);
            corner(true, {});
        }
        form->Unload();
        EXPECT_EQ(drawing(), before);
        if (doc->undo()) {
            EXPECT_EQ(drawing(), before);
        }
    }
}

} // namespace
} // namespace offset_test
