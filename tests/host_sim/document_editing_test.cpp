// Removing layers, selection sets and drawn objects, hiding layers and planes, turning planes,
// and the creatable vector's comparisons.
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include "korven/constants.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/selection.h"
#include "korven/work_planes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korven;

namespace {

// The builder's keys are taken in declaration order before built.json() serialises them, so the
// host's document already holds both rectangles, the layer, the set holding chain and the plane.
class DocumentEditing : public ::testing::Test {
protected:
    support::TempMachine machine;
    support::DocumentBuilder built;
    int32_t chain = built.rectangle("Contour", 0, 0, 10, 5);
    int32_t other = built.rectangle("Other", 0, 0, 2, 2);
    int32_t hidden = built.data.addLayer("Hidden");
    int32_t set = built.data.addSelectionSet("Keep", {chain});
    int32_t plane = built.data.addWorkPlane("Top");
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost({.document = built.json()});
    std::shared_ptr<hostsim::SimDocument> doc = host->document();
};

TEST_F(DocumentEditing, RemovingALayerMovesItsObjectsToTheDefaultLayer) {
    auto layers = doc->Layers();
    // Layer names are looked up without regard to case: "hidden" finds "Hidden".
    query<IGraphicObject>(doc->objectByKey(chain))->setLayer(layers->Item("hidden"));
    layers->Item("Hidden")->setVisible(false);
    EXPECT_FALSE(layers->Item("Hidden")->Visible());
    // A hidden layer is saved and read back hidden.
    const auto again = hostsim::documentFromJson(hostsim::documentToJson(doc->data()));
    ASSERT_EQ(again.layers.size(), 1u);
    EXPECT_FALSE(again.layers[0].visible);

    // Removal also ignores case; objects on the removed layer go back to layer 0, and a second
    // removal throws.
    layers->Remove("HIDDEN");
    EXPECT_EQ(layers->Count(), 0);
    EXPECT_EQ(doc->data().findGraphic(chain)->layer, 0);
    EXPECT_THROW(layers->Remove("Hidden"), HostError);
}

TEST_F(DocumentEditing, RemovesSetsAndObjectsThatExistAndFailsOtherwise) {
    auto sets = doc->SelectionSets();
    sets->Remove("Keep");
    EXPECT_EQ(sets->Count(), 0);
    EXPECT_NE(doc->data().findGraphic(chain), nullptr); // the members stay
    EXPECT_THROW(sets->Remove("Keep"), HostError);

    auto objects = doc->GraphicObjects();
    const int32_t before = objects->Count();
    // RemoveById takes the object's Id(); the removed object is gone from the document data and a
    // second removal throws.
    objects->RemoveById(query<IGraphicObject>(doc->objectByKey(other))->Id());
    EXPECT_EQ(objects->Count(), before - 1);
    EXPECT_EQ(doc->data().findGraphic(other), nullptr);
    EXPECT_THROW(objects->RemoveById(other), HostError);
}

TEST_F(DocumentEditing, APlaneTurnsAboutItsOwnAxes) {
    auto top = doc->WorkPlanes()->Item("Top");
    // Turning π about its own U keeps U at (1,0,0) and flips V and W, so Vy and Wz become -1.
    top->Rotate(3.14159265358979, 0, 0);
    EXPECT_NEAR(top->Ux(), 1, 1e-12);
    EXPECT_NEAR(top->Vy(), -1, 1e-12);
    EXPECT_NEAR(top->Wz(), -1, 1e-12);
    // A quarter about U then a quarter about the V it has then.
    auto side = doc->WorkPlanes()->Add("Side");
    // Trace: π/2 about U sends V to +Z; π/2 about that new V then sends U from +X to +Y, so Uy =
    // 1.
    side->Rotate(3.14159265358979 / 2, 3.14159265358979 / 2, 0);
    EXPECT_NEAR(side->Uy(), 1, 1e-12);
    top->setVisible(false);
    EXPECT_FALSE(top->Visible());
}

// IsParallel ignores direction and length, so (0,0,1) and (0,0,-2) qualify; its tolerance is an
// angle, so a 0.01 radian tilt fails at 0.005 and passes at 0.02. IsEqual accepts a difference of
// 1e-10 but not 1e-6, and a zero vector makes IsParallel throw.
TEST(HostVector, ComparesWithinItsTolerances) {
    support::TempMachine machine;
    auto host = support::makeHost();
    auto v = createObject<IVector>(kClassVector);
    auto w = createObject<IVector>(kClassVector);
    v->SetXYZ(0, 0, 1);
    w->SetXYZ(0, 0, -2);
    EXPECT_TRUE(v->IsParallel(w, 1e-9));
    w->SetXYZ(std::sin(0.01), 0, std::cos(0.01)); // 0.01 radians off
    EXPECT_FALSE(v->IsParallel(w, 0.005));
    EXPECT_TRUE(v->IsParallel(w, 0.02));
    w->SetXYZ(0, 0, 1 + 1e-10);
    EXPECT_TRUE(v->IsEqual(w));
    w->SetXYZ(0, 0, 1 + 1e-6);
    EXPECT_FALSE(v->IsEqual(w));
    v->Reverse();
    EXPECT_EQ(v->Z(), -1);
    w->SetXYZ(0, 0, 0);
    EXPECT_THROW(v->IsParallel(w, 1), HostError);
}

} // namespace
