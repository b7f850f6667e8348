// Editing a document's feature chain in place, its machining settings, element properties,
// appending another chain's element, turning a plane about a line and the face service.
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include "host_sim/document.h"
#include "korven/application.h"
#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/selection.h"
#include "korven/solids.h"
#include "korven/work_planes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korven;
using hostsim::Xyz;

namespace {

// Each test fills data first and calls open(), which builds a document from it. After that, the
// helpers below read the document's chains by key.
class ChainSettingsMembers : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    hostsim::DocumentData data;
    Ref<IDocument> doc;

    void open() { doc = host->openDocumentData(data, "C:\\Korven\\Parts\\part.json"); }
    Ref<IFeatureChain> chain(int32_t key) {
        // Chains are looked up by the key's text.
        return doc->FeatureChains()->Item(Variant(std::to_string(key)));
    }
    Ref<IChainGeometry> geometry(int32_t key) {
        return query<IGraphicObject>(chain(key))->ChainGeometry();
    }
    // "(x,y) (x,y) ...": every element's start, then the chain's end.
    std::string points(int32_t key) {
        auto g = geometry(key);
        std::string out;
        // Elements are counted from 1.
        for (int32_t i = 1; i <= g->Count(); ++i) {
            auto p = g->Item(i)->Curve()->ExtremityPoint(1);
            out += "(" + text(p->X()) + "," + text(p->Y()) + ") ";
        }
        auto e = g->ExtremityPoint(2);
        return out + "(" + text(e->X()) + "," + text(e->Y()) + ")";
    }
    static std::string text(double v) {
        char buffer[32];
        // Values within 1e-9 of zero print as 0, so -0 and rounding noise give the same text. %g
        // prints 4 rather than 4.000000.
        std::snprintf(buffer, sizeof buffer, "%g", std::abs(v) < 1e-9 ? 0.0 : v);
        return buffer;
    }
    // The value of element property 44 of element index, or "none".
    std::string code44(int32_t key, int32_t index) {
        auto list = geometry(key)->Item(index)->Properties();
        for (int32_t i = 1; i <= list->Count(); ++i)
            if (list->Item(Variant(i))->Name() == "44")
                return list->Item(Variant(i))->Value().asText();
        return "none";
    }
};

TEST_F(ChainSettingsMembers, BreakAtPointSplitsTheElementUnderThePointOnly) {
    // (0,0) -> (10,0) -> (10,5)
    const int32_t key = data.addFeatureChain(
        "c", {hostsim::segment({0, 0, 0}, {10, 0, 0}), hostsim::segment({10, 0, 0}, {10, 5, 0})});
    open();
    // Only the first element carries property 44, so the checks at the end can tell which pieces
    // came from it.
    geometry(key)->Item(1)->Properties()->AddByCode(44, Variant(7));

    struct Case {
        const char *what;
        double x, y;
        bool fails;
        const char *after;
    };
    const Case cases[] = {
        {"inside the first element", 4, 0, false, "(0,0) (4,0) (10,0) (10,5)"},
        {"at a joint", 10, 0, false, "(0,0) (4,0) (10,0) (10,5)"},
        {"at the chain's end", 10, 5, false, "(0,0) (4,0) (10,0) (10,5)"},
        {"off the chain", 4, 1, true, "(0,0) (4,0) (10,0) (10,5)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto point = doc->GetPoint(c.x, c.y, 0);
        if (c.fails)
            EXPECT_THROW(chain(key)->BreakAtPoint(point), HostError);
        else
            chain(key)->BreakAtPoint(point);
        EXPECT_EQ(points(key), c.after);
    }
    // Both halves keep the element's properties.
    EXPECT_EQ(code44(key, 1), "7");
    EXPECT_EQ(code44(key, 2), "7");
    // The third element is the untouched (10,0)-(10,5) piece.
    EXPECT_EQ(code44(key, 3), "none");
}

TEST_F(ChainSettingsMembers, ReverseTurnsTheChainRoundWithItsProperties) {
    // (0,0) -> (4,0), then the quarter arc about (4,2) up to (6,2).
    const int32_t key = data.addFeatureChain("c", {hostsim::segment({0, 0, 0}, {4, 0, 0}),
                                                   hostsim::arc({4, 2, 0}, {4, 0, 0}, {6, 2, 0})});
    open();
    geometry(key)->Item(1)->Properties()->AddByCode(44, Variant(3));
    const double length = chain(key)->Length();
    chain(key)->Reverse();
    // Reversed, the arc comes first, from (6,2) down to (4,0).
    EXPECT_EQ(points(key), "(6,2) (4,0) (0,0)");
    EXPECT_NEAR(chain(key)->Length(), length, 1e-9);
    EXPECT_EQ(chain(key)->Item(Variant(1))->GraphicObjectType(), krvGraphicTypeArc);
    // The property moves with its element, from first place to second.
    EXPECT_EQ(code44(key, 2), "3");
    EXPECT_EQ(code44(key, 1), "none");
}

TEST_F(ChainSettingsMembers, SettingsStartEmptyAndKeepWhatTheyAreGiven) {
    const int32_t key = data.addFeatureChain("c", {hostsim::segment({0, 0, 0}, {4, 0, 0})});
    open();
    auto c = chain(key);
    EXPECT_EQ(c->NumberSetting(), 0);
    EXPECT_EQ(c->RealSetting(), 0);
    EXPECT_EQ(c->ShortSetting(), 0);
    EXPECT_FALSE(c->ObjectSettingA());
    EXPECT_FALSE(c->ObjectSettingB());
    auto plane = doc->WorkPlanes()->Add("P");
    c->setNumberSetting(12);
    c->setRealSetting(2.5);
    c->setShortSetting(-3);
    c->setObjectSettingA(plane);
    query<IFeature>(c)->setFeatureType(4);
    // Fetched again, so the values are shown to be kept by the document's chain, not only by the
    // handle that set them.
    auto again = chain(key);
    EXPECT_EQ(again->NumberSetting(), 12);
    EXPECT_EQ(again->RealSetting(), 2.5);
    EXPECT_EQ(again->ShortSetting(), -3);
    EXPECT_EQ(again->ObjectSettingA(), plane);
    EXPECT_FALSE(again->ObjectSettingB());
    EXPECT_EQ(query<IFeature>(again)->FeatureType(), 4);
}

TEST_F(ChainSettingsMembers, AddingAnotherChainsElementCopiesItAndLeavesThatChainWhole) {
    const int32_t source = data.addFeatureChain(
        "s", {hostsim::segment({0, 0, 0}, {4, 0, 0}), hostsim::segment({4, 0, 0}, {4, 3, 0})});
    open();
    geometry(source)->Item(2)->Properties()->AddByCode(44, Variant(9));
    auto target = doc->FeatureChains()->Add(doc->GetPoint(4, 0, 0));
    target->Add(chain(source)->Item(Variant(2)));
    const int32_t key = query<IGraphicObject>(target)->Key();
    // The target holds only the copied element, starting at the point it was added at.
    EXPECT_EQ(points(key), "(4,0) (4,3)");
    EXPECT_EQ(code44(key, 1), "9");
    EXPECT_EQ(points(source), "(0,0) (4,0) (4,3)");
    // The copy is the target's own: editing it leaves the source as it was.
    target->Reverse();
    EXPECT_EQ(points(source), "(0,0) (4,0) (4,3)");
}

TEST_F(ChainSettingsMembers, PropertiesAreReplacedByCopiesOfTheListGiven) {
    const int32_t a = data.addFeatureChain("a", {hostsim::segment({0, 0, 0}, {4, 0, 0})});
    const int32_t b = data.addFeatureChain("b", {hostsim::segment({0, 1, 0}, {4, 1, 0})});
    open();
    geometry(a)->Item(1)->Properties()->AddByCode(44, Variant(5));
    geometry(b)->Item(1)->Properties()->AddByCode(44, Variant(6));
    geometry(b)->Item(1)->setProperties(geometry(a)->Item(1)->Properties());
    EXPECT_EQ(code44(b, 1), "5");
    // A copy: a later change of the source's list does not reach the target.
    geometry(a)->Item(1)->Properties()->Remove(Variant("44"));
    EXPECT_EQ(code44(b, 1), "5");
    // A document's property list cannot be given to an element.
    EXPECT_THROW(geometry(b)->Item(1)->setProperties(doc->Properties()), HostError);
}

TEST_F(ChainSettingsMembers, RotateAboutLineTurnsOriginAndAxesByTheRightHandRule) {
    data.addWorkPlane("P", {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    open();
    auto plane = doc->WorkPlanes()->Item(Variant("P"));
    // The origin starts at (0,2,0).
    plane->setY(2);
    struct Case {
        const char *what;
        double degrees;
        Xyz origin, v, w;
    };
    // About the X axis; each row turns the plane further from where the last one left it.
    const Case cases[] = {
        {"a quarter turn", 90, {0, 0, 2}, {0, 0, 1}, {0, -1, 0}},
        {"a further half turn", 180, {0, 0, -2}, {0, 0, -1}, {0, 1, 0}},
        {"a further quarter turn back", -90, {0, -2, 0}, {0, -1, 0}, {0, 0, -1}},
    };
    auto line = doc->GetLine(doc->GetPoint(0, 0, 0), 1, 0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // RotateAboutLine takes radians.
        plane->RotateAboutLine(line, c.degrees * M_PI / 180);
        EXPECT_NEAR(plane->X(), c.origin.x, 1e-12);
        EXPECT_NEAR(plane->Y(), c.origin.y, 1e-12);
        EXPECT_NEAR(plane->Z(), c.origin.z, 1e-12);
        EXPECT_NEAR(plane->Ux(), 1, 1e-12);
        EXPECT_NEAR(plane->Vy(), c.v.y, 1e-12);
        EXPECT_NEAR(plane->Vz(), c.v.z, 1e-12);
        EXPECT_NEAR(plane->Wy(), c.w.y, 1e-12);
        EXPECT_NEAR(plane->Wz(), c.w.z, 1e-12);
    }
    // About a line off the origin, the origin turns about that line.
    plane->RotateAboutLine(doc->GetLine(doc->GetPoint(0, 1, 0), 1, 0, 0), M_PI);
    // The origin (0,-2,0) is 3 below the line at Y = 1; half a turn puts it 3 above, at Y = 4.
    EXPECT_NEAR(plane->Y(), 4, 1e-12);
    // A point is not a line, so it is refused.
    EXPECT_THROW(plane->RotateAboutLine(doc->GetPoint(0, 0, 0), 1), HostError);
}

TEST_F(ChainSettingsMembers, FindFacesFollowsSharedEdgesThroughSurfacesOfTheSameKind) {
    // Both solids number their faces from the one shared lastKey, so the ids run on from the box
    // to the pin.
    int32_t &last = data.lastKey;
    data.addSolid("box", hostsim::makeBox({0, 0, 0}, {10, 10, 10}, last));
    data.addSolid("pin", hostsim::makeCylinder({20, 0, 0}, {0, 0, 1}, 2, 5, last));
    open();
    auto service = doc->FaceService();
    auto facesOf = [&](int32_t solid) {
        return query<ISolid>(doc->Solids()->Item(Variant(solid)))->Body()->Faces();
    };
    // Every face of a box is a plane, and they all meet: each face finds all six, itself first.
    auto box = facesOf(1);
    auto third = box->Item(3);
    // The empty Variant is the second argument in every call here.
    auto found = service->FindFaces(third, Variant());
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(query<ISolidEntity>(found[0])->Id(), 3);
    // A cylinder's end caps are planes that meet only its side: each face finds itself alone.
    auto pin = facesOf(2);
    ASSERT_EQ(pin->Count(), 3);
    for (int32_t i = 1; i <= pin->Count(); ++i)
        EXPECT_EQ(service->FindFaces(pin->Item(i), Variant()).size(), 1u) << "face " << i;
    // A null face is refused.
    EXPECT_THROW(service->FindFaces(nullptr, Variant()), HostError);
}

TEST_F(ChainSettingsMembers, UseDefaultAttributesIsAConfigurationValue) {
    auto configuration = host->Configuration();
    // The value is false until set, and reading the configuration again shows the setting kept.
    EXPECT_FALSE(configuration->UseDefaultAttributes());
    configuration->setUseDefaultAttributes(true);
    EXPECT_TRUE(host->Configuration()->UseDefaultAttributes());
}

} // namespace
