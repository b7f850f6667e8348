// Geometry the host cannot write down is never made: a coordinate, radius, angle or shift that is
// not finite, or a move that carries geometry beyond the range of reals, is refused by the member
// that was asked, and the document stays as it was and saves to a file that loads again.
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include "host_sim/document_data.h"
#include "host_sim/drawn_objects.h"
#include "korven/constants.h"
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "korven/selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

using namespace korven;
using hostsim::Xyz;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();

// Public: the table's calls reach the document through the fixture.
class FiniteGeometry : public ::testing::Test {
public:
    void SetUp() override {
        farPoint = hostsim::addDrawnPoint(built.data, Xyz{kMax, 0, 0});
        segment = hostsim::addDrawnCurve(built.data, krvGraphicTypeSegment,
                                         hostsim::segment(Xyz{0, 0, 0}, Xyz{10, 5, 0}));
        host = support::makeHost({.document = built.json()});
        doc = host->document();
    }
    Ref<IPoint> at(double x, double y) { return doc->GetPoint(x, y, 0); }
    Ref<IGeoPoint> loose(double x, double y) {
        auto p = createObject<IGeoPoint>(kClassGeoPoint);
        p->setX(x);
        p->setY(y);
        return p;
    }
    // A selection set holding the drawn object of that key.
    Ref<ISelectionSet> setOf(int32_t key) {
        auto set = doc->SelectionSets()->Add("Moved");
        set->Add(doc->objectByKey(key), Variant());
        return set;
    }

    support::TempMachine machine;
    support::DocumentBuilder built;
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;
    int32_t farPoint = 0, segment = 0;
};

TEST_F(FiniteGeometry, ANumberOutOfRangeIsRefusedByTheMemberThatWasAsked) {
    struct Case {
        const char *member;
        std::function<void(FiniteGeometry &, double)> call;
    };
    const Case cases[] = {
        {"IDocument.GetPoint", [](FiniteGeometry &t, double v) { t.doc->GetPoint(1, v, 0); }},
        {"IPoints.Add", [](FiniteGeometry &t, double v) { t.doc->Points()->Add(v, 0, 0); }},
        {"ISegments.Add",
         [](FiniteGeometry &t, double v) { t.doc->Segments()->Add(t.at(0, 0), t.loose(40, v)); }},
        {"IArcs.Add", [](FiniteGeometry &t, double v) { t.doc->Arcs()->Add(t.at(0, 0), 1, 0, v); }},
        {"ICircles.Add",
         [](FiniteGeometry &t, double v) { t.doc->Circles()->Add(t.loose(v, 0), 2); }},
        {"ILines.Add",
         [](FiniteGeometry &t, double v) { t.doc->Lines()->Add(t.at(0, 0), 1, v, 0); }},
        {"IDocument.GetLine",
         [](FiniteGeometry &t, double v) { t.doc->GetLine(t.loose(0, v), 1, 0, 0); }},
        {"IFeatureChains.Add",
         [](FiniteGeometry &t, double v) { t.doc->FeatureChains()->Add(t.loose(v, 3)); }},
        {"IGeoPoint.Y",
         [](FiniteGeometry &t, double v) {
             query<IGeoPoint>(t.doc->objectByKey(t.farPoint))->setY(v);
         }},
        {"ISelectionSet.Translate",
         [](FiniteGeometry &t, double v) { t.setOf(t.segment)->Translate(0, v, 0, 0); }},
        {"ISelectionSet.Translate",
         [](FiniteGeometry &t, double v) { t.setOf(t.segment)->Translate(v, 0, 0, 2); }},
        // The point at the largest real, carried twice as far again.
        {"ISelectionSet.Translate",
         [](FiniteGeometry &t, double) { t.setOf(t.farPoint)->Translate(kMax, 0, 0, 0); }},
        {"ISelectionSet.Mirror",
         [](FiniteGeometry &t, double) {
             t.setOf(t.farPoint)->Mirror(t.doc->GetLine(t.at(-kMax / 2, 0), 0, 1, 0), -1, false);
         }},
        {"ISelectionSet.Scale",
         [](FiniteGeometry &t, double) { t.setOf(t.farPoint)->Scale(t.at(0, 0), 4, false); }},
        {"ISelectionSet.Rotate",
         [](FiniteGeometry &t, double) {
             t.setOf(t.farPoint)->Rotate(t.at(-kMax, 0), 3.14159265358979, 1);
         }},
    };
    for (double value : {kInf, -kInf, kNaN}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.member) + " with " + std::to_string(value));
            const auto before = doc->data().graphics;
            try {
                c.call(*this, value);
                ADD_FAILURE() << "taken";
            } catch (const HostError &e) {
                EXPECT_EQ(e.description().rfind(c.member, 0), 0u) << e.description();
            }
            EXPECT_TRUE(doc->data().graphics == before);
            resumeNext([&] { doc->SelectionSets()->Remove(Variant("Moved")); });
        }
    }
    // Nothing of it reached the document: what is saved loads again.
    const std::string saved = hostsim::documentToJson(doc->data());
    EXPECT_EQ(hostsim::documentToJson(hostsim::documentFromJson(saved, "")), saved);
}

} // namespace
