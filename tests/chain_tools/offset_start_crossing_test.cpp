// An end corner that would cross what the start corner made is told so, wherever the part lies:
// not as a corner beyond the chosen element, which it is not.
#include "chain_tools/offset_state.h"
#include "host_sim/document_data.h"
#include "tests/chain_tools/offset_wizard_fixture.h"
#include "tests/support/scripted_ui_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace offset_test;
using hostsim::segment;

// Every message box is answered OK and its words kept.
class Listener : public support::ScriptedUiDriver {
public:
    std::vector<std::string> said;
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        said.push_back(request.prompt);
        return platform::vbOK;
    }
};

const char *const kCrossesStart =
    "The corner would cross the corner made at the start. Please make that one again with "
    "\"adjust start\", or choose another element with \"change endelement\".";

std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.12g", v);
    return text;
}

// The part drawn elsewhere in its plane: turned about the origin, moved, or mirrored in the
// y axis (which turns each arc the other way and the offset to the other side).
struct Placement {
    double degrees, dx, dy;
    bool mirror;
    Xyz operator()(Xyz p) const {
        const double t = degrees * std::acos(-1.0) / 180;
        const double x = mirror ? -p.x : p.x;
        return {x * std::cos(t) - p.y * std::sin(t) + dx, x * std::sin(t) + p.y * std::cos(t) + dy,
                p.z};
    }
};

class OffsetStartCrossing : public OffsetWizardFixture {
protected:
    std::shared_ptr<Listener> listener;

    void SetUp() override {
        OffsetWizardFixture::SetUp();
        listener = std::make_shared<Listener>();
        ui = listener;
        platform::setUiDriver(ui);
    }

    // The arc 2 and the segment 3 of the chain offset 1.5 to the right; the start corner a
    // chamfer of 0.2 and 0.5; then the end corner asked, with the end element given (0: the one
    // next to the stretch). The words of the end corner's refusal, or "" where it is built.
    std::string Run(const Placement &at, int32_t endElement, double fillet) {
        TearDown();
        b = support::DocumentBuilder();
        SetUp();
        const Xyz w{0, 0, at.mirror ? -1.0 : 1.0};
        const auto arc = [&](Xyz c, Xyz a, Xyz e) {
            // Clockwise as drawn; the centre moved onto the chord's bisector, as far from both.
            const double mx = (a.x + e.x) / 2, my = (a.y + e.y) / 2;
            const double dx = e.y - a.y, dy = a.x - e.x;
            const double t = ((c.x - mx) * dx + (c.y - my) * dy) / (dx * dx + dy * dy);
            return hostsim::arc(at({mx + dx * t, my + dy * t, 0}), at(a), at(e),
                                {-w.x, -w.y, -w.z});
        };
        const auto seg = [&](Xyz a, Xyz e) { return segment(at(a), at(e)); };
        const int32_t contour =
            b.chain("C", {seg({21.9833, 33.1727, 0}, {23.356, 31.6965, 0}),
                          arc({40.4483, 22.9411, 0}, {23.356, 31.6965, 0}, {34.2146, 41.1055, 0}),
                          seg({34.2146, 41.1055, 0}, {34.3204, 41.1164, 0}),
                          arc({32.9476, 39.0346, 0}, {34.3204, 41.1164, 0}, {33.455, 36.5931, 0}),
                          seg({33.455, 36.5931, 0}, {33.3604, 36.6006, 0}),
                          seg({33.3604, 36.6006, 0}, {33.3461, 36.6018, 0}),
                          seg({33.3461, 36.6018, 0}, {23.2868, 31.4017, 0}),
                          seg({23.2868, 31.4017, 0}, {21.5777, 22.8099, 0}),
                          seg({21.5777, 22.8099, 0}, {30.9557, 21.4946, 0})});
        b.data.findGraphic(contour)->wcs.workPlane = b.data.addWorkPlane("Top");
        open();
        show();
        ui->expectPickElement(contour, 2);
        ui->expectPickElement(contour, 3);
        click(form->btn_Offset);
        click(at.mirror ? form->opt_OffsetLeft : form->opt_OffsetRight);
        set(form->chk_Blend, "0");
        set(form->chk_Collision, "0");
        set(form->txt_Offset, "1.5");
        click(form->btn_DoOffset);
        click(form->btn_Start);
        click(form->opt_ChamDS);
        set(form->txt_Value1S, "0.2");
        set(form->txt_Value2S, "0.5");
        click(form->btn_DoStart);
        EXPECT_TRUE(form->btn_End.Enabled()) << "the start corner was refused";
        click(form->btn_End);
        if (endElement != 0) {
            ui->expectPickElement(
                korven::query<korven::IGraphicObject>(olvek::modOffset.gOffsetAfter)->Key(),
                endElement);
            click(form->btn_ChangeEnd);
        }
        click(form->opt_FilletE);
        set(form->txt_Value1E, Number(fillet));
        listener->said.clear();
        click(form->btn_DoEnd);
        const bool built = form->btn_Finish.Enabled();
        EXPECT_EQ(built, listener->said.empty());
        return listener->said.empty() ? "" : listener->said.back();
    }
};

const Placement kPlacements[] = {
    {0, 0, 0, false}, {37, 1000.25, -250, false}, {0, 0, 0, true}, {-121, -40, 7, true}};

// The start chamfer carries the segment 1 on across the segment 7 of the part after the stretch,
// which passes the stretch's start 0.3 away; the end corner's chosen element, the arc 4 after the
// stretch, is met within its ends. With the short segment 5 picked instead, the corner lies beyond
// its far end and the next one's, both shorter than the distance: they give way to the segment 7,
// whose corner crosses the start corner as well, and is told so alike.
TEST_F(OffsetStartCrossing, AnEndCornerAcrossTheStartCornerIsToldSo) {
    for (const Placement &at : kPlacements) {
        SCOPED_TRACE(testing::Message() << "turned " << at.degrees << " mirrored " << at.mirror);
        for (const double fillet : {0.5, 1.0}) {
            EXPECT_EQ(Run(at, 0, fillet), kCrossesStart);
            EXPECT_EQ(Run(at, 2, fillet), kCrossesStart);
        }
    }
}

} // namespace
