// Mirroring a selection set about a line, the transient line it is given, arcs added between two
// angles in either order, and the pick that takes a drawn object or an element of a chain.
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"

#include "host_sim/drawn_objects.h"
#include "korven/constants.h"
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/selection.h"
#include "korven/work_planes.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace korven;
using hostsim::Xyz;

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kDeg = kPi / 180;

class Mirror : public ::testing::Test {
protected:
    void SetUp() override {
        // An L of a segment and a quarter arc about (2, 1), as one feature chain.
        chain = built.chain("Contour", {hostsim::segment({0, 0, 0}, {2, 0, 0}),
                                        hostsim::arc({2, 1, 0}, {2, 0, 0}, {3, 1, 0})});
        host = support::makeHost({.document = built.json()});
        doc = host->document();
    }
    Ref<IPoint> at(double x, double y) { return doc->GetPoint(x, y, 0); }
    Ref<ISelectionSet> setOf(const std::vector<Ref<IUnknown>> &members) {
        auto set = doc->SelectionSets()->Add("Set");
        for (const auto &m : members)
            set->Add(m);
        return set;
    }

    support::TempMachine machine;
    support::DocumentBuilder built;
    int32_t chain = 0;
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;
};

void expectAt(const Ref<IGeoPoint> &p, double x, double y) {
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->X(), x, 1e-9);
    EXPECT_NEAR(p->Y(), y, 1e-9);
}

TEST_F(Mirror, ATransientLineIsAnUnboundedAxisThroughItsPoint) {
    auto line = doc->GetLine(at(3, 4), 0, 2, 0);
    EXPECT_EQ(line->X(), 3);
    EXPECT_EQ(line->Y(), 4);
    EXPECT_EQ(line->DirectionY(), 1); // made unit length
    EXPECT_EQ(doc->Lines()->Count(), 0);
    EXPECT_THROW(doc->GetLine(at(3, 4), 0, 0, 0), HostError);
    EXPECT_THROW(doc->GetLine(nullptr, 1, 0, 0), HostError);
}

// Each kind the mirror takes, about the horizontal line y = 5 and the vertical line x = 10.
TEST_F(Mirror, EveryMemberIsMirroredInPlaceWithoutACopy) {
    auto point = doc->Points()->Add(1, 2, 0);
    auto segment = doc->Segments()->Add(at(1, 2), at(4, 3));
    auto arc = doc->Arcs()->Add(at(0, 0), 1, 0, kPi / 2); // (1, 0) to (0, 1)
    auto circle = doc->Circles()->Add(at(1, 1), 2);
    auto set = setOf({point, segment, arc, circle, doc->objectByKey(chain)});
    for (int32_t copies : {-1, 0}) {
        set->Mirror(doc->GetLine(at(0, 5), 1, 0, 0), copies, false);
        set->Mirror(doc->GetLine(at(0, 5), 1, 0, 0), copies, false); // and back again
    }
    set->Mirror(doc->GetLine(at(0, 5), 1, 0, 0), -1, false);
    EXPECT_EQ(doc->GraphicObjects()->Count(), 5); // nothing left behind
    expectAt(query<IGeoPoint>(point), 1, 8);
    EXPECT_EQ(segment->StartY(), 8);
    EXPECT_EQ(segment->EndY(), 7);
    expectAt(circle->CenterPoint(), 1, 9);
    // The arc runs counterclockwise still: from (0, 9) through (0.7, 9.3) to (1, 10).
    expectAt(arc->CenterPoint(), 0, 10);
    EXPECT_NEAR(arc->StartAngle(), 3 * kPi / 2, 1e-9);
    EXPECT_NEAR(arc->EndAngle(), 2 * kPi, 1e-9);
    // The chain keeps the order of its elements: it still starts at (0, 10).
    auto contour = doc->FeatureChains()->Item(Variant(1));
    auto first = query<ICurve>(contour->ElementGeometry(1));
    auto second = query<ICurve>(contour->ElementGeometry(2));
    expectAt(first->ExtremityPoint(1), 0, 10);
    expectAt(first->ExtremityPoint(2), 2, 10);
    expectAt(second->ExtremityPoint(1), 2, 10);
    expectAt(second->ExtremityPoint(2), 3, 9);
    expectAt(query<IGeoArc>(contour->ElementGeometry(2))->CenterPoint(), 2, 9);
    EXPECT_NEAR(second->Length(), kPi / 2, 1e-9);

    set->Mirror(doc->GetLine(at(10, 0), 0, 1, 0), -1, false);
    expectAt(query<IGeoPoint>(point), 19, 8);
    EXPECT_EQ(segment->StartX(), 19);
    expectAt(query<ICurve>(contour->ElementGeometry(1))->ExtremityPoint(1), 20, 10);
}

TEST_F(Mirror, CopiesAboveZeroLeaveTheMembersAndAddMirroredCopies) {
    auto segment = doc->Segments()->Add(at(1, 2), at(4, 3));
    auto set = setOf({segment});
    set->setAddResults(true);
    set->Mirror(doc->Lines()->Add(at(0, 0), 1, 0, 0), 1, false); // a drawn line serves as well
    EXPECT_EQ(segment->StartY(), 2);
    ASSERT_EQ(doc->Segments()->Count(), 2);
    EXPECT_EQ(doc->Segments()->Item(Variant(2))->StartY(), -2);
    EXPECT_EQ(set->Count(), 2);
    EXPECT_THROW(set->Mirror(doc->GetPoint(0, 0, 0), -1, false), HostError); // no line
    EXPECT_THROW(set->Mirror(doc->GetLine(at(0, 0), 0, 0, 1), -1, false), HostError);
}

// IArcs.Add spans the two angles counterclockwise from the smaller to the larger one.
TEST_F(Mirror, ArcsRunFromTheSmallerToTheLargerAngle) {
    struct Case {
        double start, end;  // as given, degrees
        double from, sweep; // as reported, degrees
    } cases[] = {
        {270, 180, 180, 90}, // a quarter, not three
        {-75, -90, 270, 15}, // 15 degrees below the centre
        {0, 90, 0, 90},      // as given
        {0, 360, 0, 360},    // the full circle
        {270, 172, 172, 98},
    };
    for (const Case &c : cases) {
        auto arc = doc->Arcs()->Add(at(0, 0), 1, c.start * kDeg, c.end * kDeg);
        EXPECT_NEAR(arc->StartAngle(), c.from * kDeg, 1e-9) << c.start << " " << c.end;
        EXPECT_NEAR(arc->EndAngle() - arc->StartAngle(), c.sweep * kDeg, 1e-9)
            << c.start << " " << c.end;
    }
}

// A drawn arc lies in the active plane, and the plane read before can be made active again
// (Nothing too): the groove draws its arcs with "XYZ" active and then gives the user's plane back.
TEST_F(Mirror, ArcsLieInTheActivePlaneWhichCanBeSetBack) {
    auto &d = doc->data();
    const int32_t xyz = d.addWorkPlane("XYZ");
    const int32_t yzx = d.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    d.activeWorkPlane = yzx;
    auto user = doc->ActiveWorkPlane();
    ASSERT_TRUE(user);
    auto normalOfNewArc = [&] {
        const int32_t key = query<IGraphicObject>(doc->Arcs()->Add(at(0, 0), 1, 0, kPi))->Key();
        return d.findGraphic(key)->chain.at(0).normal;
    };
    EXPECT_EQ(normalOfNewArc(), (Xyz{1, 0, 0}));
    doc->setActiveWorkPlane(doc->WorkPlanes()->Item(Variant("XYZ")));
    EXPECT_EQ(d.activeWorkPlane, xyz);
    EXPECT_EQ(normalOfNewArc(), (Xyz{0, 0, 1}));
    doc->setActiveWorkPlane(user);
    EXPECT_EQ(d.activeWorkPlane, yzx);
    d.activeWorkPlane = 0;
    EXPECT_FALSE(doc->ActiveWorkPlane());
    EXPECT_EQ(normalOfNewArc(), (Xyz{0, 0, 1}));
    doc->setActiveWorkPlane(user);
    doc->setActiveWorkPlane(nullptr);
    EXPECT_EQ(d.activeWorkPlane, 0);
}

class PickWithPosition : public Mirror {
protected:
    const std::vector<int32_t> filter{1, 4, 5, 3002, 6};
    support::ScriptedUiDriver ui;
};

TEST_F(PickWithPosition, HandsOutTheObjectOrTheChainWithItsElement) {
    const int32_t point = query<IGraphicObject>(doc->Points()->Add(1, 2, 0))->Key();
    ui.expectPick(point);
    ui.expectPickElement(chain, 2);
    ui.expectPick(chain);
    Ref<IUnknown> element = doc->objectByKey(chain);
    auto picked = doc->PickWithPosition("pick", filter, element);
    EXPECT_EQ(query<IGraphicObject>(picked)->Key(), point);
    EXPECT_FALSE(element);

    picked = doc->PickWithPosition("pick", filter, element);
    EXPECT_EQ(query<IGraphicObject>(picked)->Key(), chain);
    ASSERT_TRUE(element);
    EXPECT_EQ(query<IGraphicObject>(element)->GraphicObjectType(), krvGraphicTypeArc);
    expectAt(query<ICurve>(element)->ExtremityPoint(2), 3, 1);

    picked = doc->PickWithPosition("pick", filter, element);
    EXPECT_EQ(query<IGraphicObject>(picked)->Key(), chain);
    EXPECT_FALSE(element);
}

TEST_F(PickWithPosition, FailsOnCancelAndRefusesWhatItCannotHandOut) {
    ui.expectPickCancel();
    Ref<IUnknown> element;
    EXPECT_THROW(doc->PickWithPosition("pick", filter, element), HostError);
    EXPECT_NONFATAL_FAILURE(
        {
            ui.expectPickPoint(1, 2, 0);
            EXPECT_THROW(doc->PickWithPosition("pick", filter, element), HostError);
        },
        "no drawn object");
    EXPECT_NONFATAL_FAILURE(
        {
            ui.expectPickElement(chain, 1);
            EXPECT_THROW(doc->PickWithPosition("pick", {6}, element), HostError);
        },
        "not among");
    EXPECT_NONFATAL_FAILURE(
        {
            ui.expectPickElement(chain, 3);
            EXPECT_THROW(doc->PickWithPosition("pick", filter, element), HostError);
        },
        "has 2 elements");
}

} // namespace
