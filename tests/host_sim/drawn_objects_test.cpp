// Drawn points, lines, circles, segments and arcs; the elements, length and points of feature
// chains; point-to-point features and the features that hold a chain; chains made of loose
// pieces; and how all of them load and save.
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include "host_sim/drawn_objects.h"
#include "korven/constants.h"
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/selection.h"
#include "korven/work_planes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace korven;
using hostsim::Xyz;

namespace {

constexpr double kPi = 3.14159265358979;

class DrawnObjects : public ::testing::Test {
protected:
    std::shared_ptr<hostsim::SimDocument> open() {
        host = support::makeHost({.document = built.json()});
        return host->document();
    }
    template <class T> Ref<T> object(int32_t key) { return query<T>(doc->objectByKey(key)); }
    Ref<IPoint> at(double x, double y, double z = 0) { return doc->GetPoint(x, y, z); }

    support::TempMachine machine;
    support::DocumentBuilder built;
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;
};

void expectAt(const Ref<IPoint> &p, double x, double y, double z = 0) {
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->X(), x, 1e-9);
    EXPECT_NEAR(p->Y(), y, 1e-9);
    EXPECT_NEAR(p->Z(), z, 1e-9);
}

// A drawn point is also a geometric point: the curves take it, and setting a coordinate moves it.
TEST_F(DrawnObjects, ADrawnPointIsAGeometricPoint) {
    doc = open();
    auto point = doc->Points()->Add(3, 1, 0);
    auto geo = query<IGeoPoint>(point);
    ASSERT_TRUE(geo);
    auto segment = query<ICurve>(doc->Segments()->Add(at(0, 0), at(10, 0)));
    Ref<IGeoPoint> foot;
    ASSERT_TRUE(segment->ProjectPoint(geo, 1, 2, foot));
    EXPECT_NEAR(foot->X(), 3, 1e-12);
    EXPECT_NEAR(foot->Y(), 0, 1e-12);
    geo->setX(4);
    geo->setZ(-2);
    expectAt(point, 4, 1, -2);
    expectAt(doc->Points()->Item(Variant(1)), 4, 1, -2);
}

TEST_F(DrawnObjects, EachCollectionAddsItsKindAndRemovesByKey) {
    doc = open();
    auto point = doc->Points()->Add(1, 2, 3);
    auto segment = doc->Segments()->Add(at(0, 0), at(3, 4));
    auto arc = doc->Arcs()->Add(at(0, 0), 2, 0, kPi / 2);
    auto circle = doc->Circles()->Add(at(5, 5), 1);
    auto line = doc->Lines()->Add(at(1, 1), 0, 0, 2);

    expectAt(point, 1, 2, 3);
    EXPECT_EQ(segment->Length(), 5);
    EXPECT_EQ(segment->EndX(), 3);
    expectAt(arc->Extremity(krvExtremityEnd), 0, 2);
    EXPECT_EQ(circle->Radius(), 1);
    EXPECT_EQ(line->DirectionZ(), 1); // made unit length
    const std::pair<Ref<IUnknown>, int32_t> kinds[] = {{point, krvGraphicTypePoint},
                                                       {line, krvGraphicTypeLine},
                                                       {circle, krvGraphicTypeCircle},
                                                       {segment, krvGraphicTypeSegment},
                                                       {arc, krvGraphicTypeArc}};
    for (const auto &[made, type] : kinds)
        EXPECT_EQ(query<IGraphicObject>(made)->GraphicObjectType(), type);
    EXPECT_EQ(doc->Arcs()->Count(), 1);
    EXPECT_EQ(doc->Arcs()->Item(1)->Radius(), 2);

    // Remove takes the key of an object of its own kind only.
    const int32_t segmentKey = query<IGraphicObject>(segment)->Key();
    EXPECT_THROW(doc->Arcs()->Remove(segmentKey), HostError);
    doc->Segments()->Remove(segmentKey);
    EXPECT_EQ(doc->Segments()->Count(), 0);
    EXPECT_THROW(doc->Segments()->Remove(segmentKey), HostError);
    EXPECT_THROW(doc->Segments()->Add(at(1, 1), at(1, 1)), HostError);
    EXPECT_THROW(doc->Circles()->Add(at(0, 0), 0), HostError);
    EXPECT_THROW(doc->Lines()->Add(at(0, 0), 0, 0, 0), HostError);
}

// An arc copied from a geometric arc takes that arc's axes component by component, whatever the
// host chose when it made it; the arc turns into their plane and keeps its angles.
TEST_F(DrawnObjects, ArcsTakeTheAxesTheyAreGivenComponentByComponent) {
    doc = open();
    const Xyz u{0.6, 0.8, 0}, v{0, 0, 1}; // a vertical plane
    auto transient = doc->GetArc(at(1, 1), 2, 0, kPi / 2);
    auto drawn = doc->Arcs()->Add(at(1, 1), 2, 0, kPi / 2);
    for (const auto &a : {transient, drawn}) {
        a->setUx(u.x), a->setUy(u.y), a->setUz(u.z);
        a->setVx(v.x), a->setVy(v.y), a->setVz(v.z);
        EXPECT_EQ(a->Ux(), 0.6);
        EXPECT_EQ(a->Uy(), 0.8);
        EXPECT_EQ(a->Vz(), 1);
        EXPECT_NEAR(a->StartAngle(), 0, 1e-12);
        EXPECT_NEAR(a->EndAngle(), kPi / 2, 1e-12);
        expectAt(a->Extremity(krvExtremityStart), 1 + 1.2, 1 + 1.6, 0);
        expectAt(a->Extremity(krvExtremityEnd), 1, 1, 2);
    }
    // The transient arc goes into a chain with its new plane.
    auto chain = doc->FeatureChains()->Add(at(2.2, 2.6));
    chain->Add(transient);
    expectAt(chain->Extremity(krvExtremityEnd), 1, 1, 2);
}

TEST_F(DrawnObjects, ACircleKeepsItsPlaneAndAFullArcReplacesIt) {
    doc = open();
    auto circle = doc->Circles()->Add(at(0, 0), 3);
    circle->setUx(0), circle->setUy(1), circle->setUz(0);
    circle->setVx(-1), circle->setVy(0), circle->setVz(0);
    auto arc = doc->Arcs()->Add(circle->CenterPoint(), circle->Radius(), 0, 8 * std::atan(1.0));
    arc->setUx(circle->Ux()), arc->setUy(circle->Uy()), arc->setUz(circle->Uz());
    arc->setVx(circle->Vx()), arc->setVy(circle->Vy()), arc->setVz(circle->Vz());
    // A full turn drawn as an arc stays an arc, starting on the circle's U axis.
    EXPECT_EQ(query<IGraphicObject>(arc)->GraphicObjectType(), krvGraphicTypeArc);
    expectAt(arc->Extremity(krvExtremityStart), 0, 3);
    expectAt(arc->Extremity(krvExtremityEnd), 0, 3);
    // Its start moves round the circle as a closed arc's does.
    auto geoArc = query<IGeoArc>(arc);
    geoArc->setStartAngle(kPi / 2);
    geoArc->setEndAngle(kPi / 2 + 2 * kPi);
    expectAt(arc->Extremity(krvExtremityStart), -3, 0);
    EXPECT_NEAR(query<ICurve>(arc)->Length(), 6 * kPi, 1e-9);
    doc->Circles()->Remove(query<IGraphicObject>(circle)->Key());
    EXPECT_EQ(doc->Circles()->Count(), 0);
}

TEST_F(DrawnObjects, ADrawnSegmentIsACurveEditedInPlace) {
    const int32_t key = hostsim::addDrawnCurve(built.data, krvGraphicTypeSegment,
                                               hostsim::segment({0, 0, 0}, {10, 0, 0}));
    doc = open();
    auto curve = object<ICurve>(key);
    auto p = createObject<IGeoPoint>(kClassGeoPoint);
    p->setX(4), p->setY(1);
    Ref<IGeoPoint> foot;
    ASSERT_TRUE(curve->ProjectPoint(p, 1, 2, foot));
    EXPECT_EQ(foot->Y(), 0);
    EXPECT_EQ(curve->ParameterAtPoint(p), 4);
    curve->SetExtremityPoint(p, krvCurveExtremityEnd);
    EXPECT_EQ(object<ISegment>(key)->EndX(), 4);
    EXPECT_EQ(object<IGeometry>(key)->GeometryType(), krvGeometryTypeSegment);
    EXPECT_THROW(object<IArc>(key)->Radius(), HostError); // a segment has no radius
}

TEST_F(DrawnObjects, LineTypeWeightAndPropertiesAreKeptWithTheDocument) {
    const int32_t chain = built.rectangle("Contour", 0, 0, 4, 2);
    built.property(chain, "Note", krvPropertyTypeString, "x");
    doc = open();
    auto g = object<IGraphicObject>(chain);
    g->setLineType(2);
    g->setLineWeight(5);
    g->Properties()->Item("Note")->setVisible(false);
    auto point = query<IGraphicObject>(doc->Points()->Add(0, 0, 0));
    auto copied = point->Properties()->AddProperty(g->Properties()->Item("Note"));
    EXPECT_EQ(copied->Value().asText(), "x");
    EXPECT_FALSE(copied->Visible());
    EXPECT_THROW(point->Properties()->AddProperty(g->Properties()->Item("Note")), HostError);

    const auto again = hostsim::documentFromJson(hostsim::documentToJson(doc->data()));
    EXPECT_TRUE(again.warnings.empty());
    const hostsim::GraphicData *c = nullptr;
    for (const auto &o : again.graphics)
        if (o.key == chain)
            c = &o;
    ASSERT_TRUE(c);
    EXPECT_EQ(c->lineType, 2);
    EXPECT_EQ(c->lineWeight, 5);
    EXPECT_FALSE(c->properties.at(0).visible);
}

// --- feature chains

class ChainMembers : public DrawnObjects {
protected:
    // An L of two segments and a quarter arc: (0,0) to (10,0) to (10,5), then round (5,5).
    int32_t chain = built.chain("L", {hostsim::segment({0, 0, 0}, {10, 0, 0}),
                                      hostsim::segment({10, 0, 0}, {10, 5, 0}),
                                      hostsim::arc({5, 5, 0}, {10, 5, 0}, {5, 10, 0})});
    int32_t box = built.rectangle("Box", 0, 0, 2, 2);
    int32_t top = built.data.addWorkPlane("Top");
};

TEST_F(ChainMembers, ItemsAreTheChainsOwnElementsAsDrawnObjects) {
    doc = open();
    auto c = object<IFeatureChain>(chain);
    auto second = c->Item(2);
    auto third = c->Item(3);
    EXPECT_EQ(second->GraphicObjectType(), krvGraphicTypeSegment);
    EXPECT_EQ(third->GraphicObjectType(), krvGraphicTypeArc);
    EXPECT_EQ(query<ISegment>(second)->StartX(), 10);
    EXPECT_EQ(query<IArc>(third)->Radius(), 5);
    expectAt(query<IArc>(third)->Extremity(krvExtremityEnd), 5, 10);
    EXPECT_EQ(query<IGeometry>(third)->GeometryType(), krvGeometryTypeArc);
    EXPECT_THROW(c->Item(4), HostError);

    // Editing the element edits the chain; its geometry is a copy.
    auto p = createObject<IGeoPoint>(kClassGeoPoint);
    p->setX(10), p->setY(3);
    query<ICurve>(second)->SetExtremityPoint(p, krvCurveExtremityEnd);
    EXPECT_EQ(doc->data().findGraphic(chain)->chain[1].end.y, 3);
    auto copy = query<ICurve>(c->ElementGeometry(1));
    p->setX(2), p->setY(0);
    copy->SetExtremityPoint(p, krvCurveExtremityEnd);
    EXPECT_EQ(doc->data().findGraphic(chain)->chain[0].end.x, 10);

    // Another chain takes the element as it stands.
    auto other = doc->FeatureChains()->Add(at(10, 0));
    other->Add(second);
    expectAt(other->Extremity(krvExtremityEnd), 10, 3);
}

// A drawn arc keeps its ends as given, though the end lies off the circle through its start; its
// geometry, as the chain hands it out and as the element itself is, takes the radius at the start
// and puts the end on that circle, on the ray through the drawn end.
TEST_F(DrawnObjects, AnArcsGeometryPutsADrawnEndOffItsCircleOntoIt) {
    const int32_t key = built.chain("Arc", {hostsim::arc({0, 0, 0}, {5, 0, 0}, {0, 5.002, 0}),
                                            hostsim::segment({0, 5.002, 0}, {-3, 5.002, 0})});
    doc = open();
    auto c = object<IFeatureChain>(key);
    expectAt(query<IArc>(c->Item(1))->Extremity(krvExtremityStart), 5, 0);
    expectAt(query<IArc>(c->Item(1))->Extremity(krvExtremityEnd), 0, 5.002);
    for (const auto &geometry : {c->ElementGeometry(1), query<IGeometry>(c->Item(1))}) {
        const auto start = query<ICurve>(geometry)->ExtremityPoint(krvCurveExtremityStart);
        const auto end = query<ICurve>(geometry)->ExtremityPoint(krvCurveExtremityEnd);
        EXPECT_NEAR(start->X(), 5, 1e-12);
        EXPECT_NEAR(start->Y(), 0, 1e-12);
        EXPECT_NEAR(end->X(), 0, 1e-12);
        EXPECT_NEAR(end->Y(), 5, 1e-12);
    }
}

TEST_F(ChainMembers, LengthPointsAndEndsAlongTheChain) {
    doc = open();
    auto c = object<IFeatureChain>(chain);
    const double length = 15 + 2.5 * kPi;
    EXPECT_NEAR(c->Length(), length, 1e-9);
    EXPECT_FALSE(c->IsClosed());
    EXPECT_TRUE(object<IFeatureChain>(box)->IsClosed());
    const struct {
        const char *name;
        double distance;
        double x, y;
    } cases[] = {
        {"start", 0, 0, 0},
        {"inside the first", 4, 4, 0},
        {"on a corner", 10, 10, 0},
        {"on the arc", 15 + 1.25 * kPi, 5 + 5 * std::cos(kPi / 4), 5 + 5 * std::sin(kPi / 4)},
        {"end", length, 5, 10},
        {"before the start", -3, 0, 0},
        {"past the end", length + 7, 5, 10},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        expectAt(c->PointAtDistance(k.distance), k.x, k.y);
    }
    expectAt(c->Extremity(krvExtremityStart), 0, 0);
    expectAt(c->Extremity(krvExtremityEnd), 5, 10);
    EXPECT_THROW(c->Extremity(1), HostError);
}

TEST_F(ChainMembers, PointsAlongTheChainFollowEveryChangeOfIt) {
    doc = open();
    auto c = object<IFeatureChain>(chain);
    expectAt(c->PointAtDistance(14), 10, 4);
    // The middle segment shortened to 3 through its element: 14 lies 1 along the arc.
    auto p = createObject<IGeoPoint>(kClassGeoPoint);
    p->setX(10), p->setY(3);
    query<ICurve>(c->Item(2))->SetExtremityPoint(p, krvCurveExtremityEnd);
    EXPECT_NEAR(c->Length(), 13 + 2.5 * kPi, 1e-9);
    const double x = 5 + 5 * std::cos(0.2), y = 5 + 5 * std::sin(0.2);
    expectAt(c->PointAtDistance(14), x, y);
    // Emptied inside an edit block that is then rolled back.
    doc->BeginTransaction();
    object<IGraphicObject>(chain)->ChainGeometry()->Clear();
    EXPECT_THROW(c->PointAtDistance(14), HostError);
    doc->EndTransaction(false);
    expectAt(c->PointAtDistance(14), x, y);
}

TEST_F(ChainMembers, PlaneChainGeometryAndRemovalByName) {
    doc = open();
    auto c = object<IFeatureChain>(chain);
    c->setWorkPlane(doc->WorkPlanes()->Item("Top"));
    EXPECT_EQ(c->WorkPlane()->Name(), "Top");
    EXPECT_THROW(c->setWorkPlane(nullptr), HostError);

    // The chain geometry of a chain is the chain itself: clearing and refilling it rewrites it.
    auto geometry = object<IGraphicObject>(chain)->ChainGeometry();
    auto boxGeometry = object<IGraphicObject>(box)->ChainGeometry();
    geometry->Clear();
    for (int32_t i = 1; i <= boxGeometry->Count(); ++i)
        geometry->Add(boxGeometry->Item(i));
    EXPECT_EQ(c->Count(), 4);
    EXPECT_TRUE(c->IsClosed());
    // The chain geometry names its feature.
    auto named = query<IChainBase>(geometry);
    ASSERT_TRUE(named);
    named->setName("Renamed");
    EXPECT_EQ(query<IFeature>(c)->Name(), "Renamed");
    EXPECT_EQ(query<IChainBase>(boxGeometry)->Name(), "Box");

    doc->FeatureChains()->Remove("Box");
    EXPECT_EQ(doc->data().findGraphic(box), nullptr);
    EXPECT_THROW(doc->FeatureChains()->Remove("Box"), HostError);
    doc->FeatureChains()->Remove(chain);
    EXPECT_EQ(doc->FeatureChains()->Count(), 0);
}

// A composite curve is one drawn object made of a chain: its ends are the chain's, and it loads
// and saves with the document.
TEST_F(DrawnObjects, ACompositeCurveHasTheEndsOfItsChain) {
    const int32_t key =
        hostsim::addCompositeCurve(built.data, {hostsim::segment({0, 0, 0}, {4, 0, 0}),
                                                hostsim::arc({4, 2, 0}, {4, 0, 0}, {4, 4, 0})});
    doc = open();
    auto curve = object<ICompositeCurve>(key);
    ASSERT_TRUE(curve);
    EXPECT_EQ(object<IGraphicObject>(key)->GraphicObjectType(), krvGraphicTypeCompositeCurve);
    expectAt(curve->Extremity(krvExtremityStart), 0, 0);
    expectAt(curve->Extremity(krvExtremityEnd), 4, 4);
    auto again = support::makeHost({.document = hostsim::documentToJson(doc->data())});
    expectAt(
        query<ICompositeCurve>(again->document()->objectByKey(key))->Extremity(krvExtremityEnd), 4,
        4);
}

// The default layer has no layer object: an object there has Nothing for its layer, and setting
// Nothing brings an object back there.
TEST_F(DrawnObjects, TheDefaultLayerIsNothing) {
    built.data.addLayer("Contours");
    const int32_t key = built.rectangle("Box", 0, 0, 10, 10);
    doc = open();
    auto object = this->object<IGraphicObject>(key);
    EXPECT_EQ(object->Layer(), nullptr);
    object->setLayer(doc->Layers()->Item("Contours"));
    EXPECT_EQ(object->Layer()->Name(), "Contours");
    object->setLayer(nullptr);
    EXPECT_EQ(object->Layer(), nullptr);
    EXPECT_EQ(doc->data().findGraphic(key)->layer, 0);
}

// The document's segments are every drawn segment whatever its layer, shown or hidden, each
// telling its own layer (Nothing on the default one); a feature chain's elements are not among
// them. Tools that carry a picked segment on along its layer rely on both.
TEST_F(DrawnObjects, SegmentsHoldEveryLayersSegmentsEachWithItsLayer) {
    built.data.addLayer("Contours");
    const int32_t stock = built.data.addLayer("Stock");
    built.rectangle("Box", 0, 0, 10, 10);
    doc = open();
    const auto layerOf = [](const Ref<IUnknown> &object) {
        auto layer = query<IGraphicObject>(object)->Layer();
        return layer ? layer->Name() : std::string("(default)");
    };
    auto onDefault = doc->Segments()->Add(at(0, 0), at(5, 0));
    auto onContours = doc->Segments()->Add(at(5, 0), at(5, 5));
    query<IGraphicObject>(onContours)->setLayer(doc->Layers()->Item("Contours"));
    auto onStock = doc->Segments()->Add(at(-2, 0), at(12, 0));
    query<IGraphicObject>(onStock)->setLayer(doc->Layers()->Item("Stock"));
    doc->Layers()->Item("Stock")->setVisible(false);
    ASSERT_NE(stock, 0);

    auto segments = doc->Segments();
    ASSERT_EQ(segments->Count(), 3);
    std::vector<std::string> layers;
    for (int32_t i = 1; i <= segments->Count(); ++i)
        layers.push_back(layerOf(segments->Item(Variant(i))));
    EXPECT_EQ(layers, (std::vector<std::string>{"(default)", "Contours", "Stock"}));
    EXPECT_EQ(layerOf(onDefault), "(default)");
}

TEST_F(DrawnObjects, PointToPointFeaturesHoldTheirPointsInOrder) {
    built.data.addWorkPlane("Top");
    doc = open();
    auto f = doc->PtopFeatures()->Add(at(1, 0));
    f->Add(at(2, 0));
    f->Add(at(3, 0));
    EXPECT_EQ(f->Count(), 3);
    expectAt(f->Item(2), 2, 0);
    f->Reverse();
    expectAt(f->Extremity(krvExtremityStart), 3, 0);
    expectAt(f->Extremity(krvExtremityEnd), 1, 0);
    f->Remove(1);
    expectAt(f->Item(1), 2, 0);
    EXPECT_THROW(f->Remove(3), HostError);
    EXPECT_THROW(f->Item(0), HostError);
    EXPECT_EQ(f->Depth(), 0);
    f->setWorkPlane(doc->WorkPlanes()->Item("Top"));
    EXPECT_EQ(f->WorkPlane()->Name(), "Top");
    query<IFeature>(f)->setName("Drill");
    EXPECT_EQ(doc->PtopFeatures()->Count(), 1);
    EXPECT_EQ(query<IFeature>(doc->PtopFeatures()->Item(1))->Name(), "Drill");
}

// A feature removed by its key (a text for a point-to-point feature, a number for a chain) is
// gone from the document and from the selection sets that held it; a key the document lacks
// raises.
TEST_F(DrawnObjects, FeaturesRemovedByKeyLeaveTheSetsThatHeldThem) {
    const int32_t chain = built.rectangle("Box", 0, 0, 2, 1);
    doc = open();
    auto hole = doc->PtopFeatures()->Add(at(1, 0));
    const int32_t holeKey = query<IGraphicObject>(hole)->Key();
    auto set = doc->SelectionSets()->Add("Temp");
    set->Add(doc->objectByKey(chain));
    set->Add(hole);
    ASSERT_EQ(set->Count(), 2);
    EXPECT_THROW(doc->PtopFeatures()->Remove(Variant(std::to_string(holeKey + 100))), HostError);
    doc->PtopFeatures()->Remove(Variant(std::to_string(holeKey)));
    EXPECT_EQ(doc->PtopFeatures()->Count(), 0);
    EXPECT_EQ(set->Count(), 1);
    doc->FeatureChains()->Remove(Variant(chain));
    EXPECT_EQ(doc->data().findGraphic(chain), nullptr);
    EXPECT_EQ(set->Count(), 0);
}

TEST_F(DrawnObjects, FeaturesOfKinds1001And1002HoldAChainEditedInPlace) {
    const int32_t k1001 = hostsim::addChainFeature(built.data, krvGraphicType1001, "Groove",
                                                   hostsim::polyline({{0, 0, 0}, {5, 0, 0}}));
    const int32_t k1002 = hostsim::addChainFeature(built.data, krvGraphicType1002, "Bore",
                                                   hostsim::polyline({{0, 0, 0}, {0, 5, 0}}));
    doc = open();
    expectAt(object<IFeature1001>(k1001)->Extremity(krvExtremityEnd), 5, 0);
    expectAt(object<IFeature1002>(k1002)->Extremity(krvExtremityEnd), 0, 5);
    auto chain = object<IGraphicObject>(k1001)->ChainGeometry();
    auto utility = createObject<IChainUtility>(kClassChainUtility);
    auto p = createObject<IGeoPoint>(kClassGeoPoint);
    p->setX(2);
    auto part = utility->TrimAtParameter(chain, utility->ParameterAtPoint(chain, p), 2);
    chain->Clear();
    for (int32_t i = 1; i <= part->Count(); ++i)
        chain->Add(part->Item(i));
    expectAt(object<IFeature1001>(k1001)->Extremity(krvExtremityEnd), 2, 0);
    EXPECT_EQ(object<IFeature>(k1002)->Name(), "Bore");
}

// --- chains of loose pieces

class LoosePieces : public DrawnObjects {
protected:
    int32_t piece(hostsim::ChainElement e, int32_t type = krvGraphicTypeSegment) {
        const int32_t key = hostsim::addDrawnCurve(built.data, type, std::move(e));
        pieces.push_back(key);
        return key;
    }
    std::vector<int32_t> pieces;
};

// A square drawn in a shuffled order with two sides the wrong way round, and apart from it an
// open run of a segment and an arc, given end first:
//
//   (0,4)+----+(4,4)        (10,0)+----+(14,0)
//        |    |                           \  arc about (14,4)
//   (0,0)+----+(4,0)                       +(18,4)
TEST_F(LoosePieces, JoinAtCoincidentEndsInAnyOrderAndDirection) {
    built.data.addFeatureChain("Chain1", hostsim::polyline({{50, 0, 0}, {60, 0, 0}}));
    piece(hostsim::arc({14, 4, 0}, {18, 4, 0}, {14, 0, 0}, {0, 0, -1}), krvGraphicTypeArc);
    piece(hostsim::segment({4, 4, 0}, {4, 0, 0})); // reversed
    piece(hostsim::segment({0, 0, 0}, {4, 0, 0}));
    piece(hostsim::segment({0, 4, 0}, {4, 4, 0})); // reversed
    piece(hostsim::segment({10, 0, 0}, {14, 0, 0}));
    piece(hostsim::segment({0, 4, 0}, {0, 0, 0}));
    const int32_t set = built.data.addSelectionSet("Pieces", pieces);
    doc = open();
    auto selection = doc->SelectionSets()->Item("Pieces");
    const auto chains = doc->FeatureRecognition()->CreateFeatureChains(selection);

    ASSERT_EQ(chains.lowerBound, 1);
    ASSERT_EQ(chains.upperBound(), 2);
    auto open = chains.at(1), square = chains.at(2);
    EXPECT_NEAR(open->Length(), 4 + 2 * kPi, 1e-9);
    EXPECT_FALSE(open->IsClosed());
    EXPECT_EQ(square->Count(), 4);
    EXPECT_TRUE(square->IsClosed());
    EXPECT_NEAR(square->Length(), 16, 1e-9);
    // Numbered past the names the document's chains hold already.
    EXPECT_EQ(query<IFeature>(open)->Name(), "Chain2");
    EXPECT_EQ(query<IFeature>(square)->Name(), "Chain3");

    // Deleting the pieces leaves the chains whole.
    selection->DeleteMembers();
    EXPECT_EQ(doc->Segments()->Count(), 0);
    EXPECT_EQ(doc->Arcs()->Count(), 0);
    EXPECT_EQ(selection->Count(), 0);
    EXPECT_NEAR(open->Length(), 4 + 2 * kPi, 1e-9);
    EXPECT_TRUE(square->IsClosed());
    doc->FeatureChains()->Remove("Chain3");
    EXPECT_EQ(doc->FeatureChains()->Count(), 2);
    (void)set;
}

TEST_F(LoosePieces, PiecesThatDoNotMeetMakeChainsOfTheirOwn) {
    piece(hostsim::segment({0, 0, 0}, {1, 0, 0}));
    piece(hostsim::segment({1.001, 0, 0}, {2, 0, 0})); // a gap of a thousandth
    piece(hostsim::circle({5, 5, 0}, 1), krvGraphicTypeCircle);
    built.data.addSelectionSet("Pieces", pieces);
    const int32_t point = hostsim::addDrawnPoint(built.data, {0, 0, 0});
    built.data.findSelectionSet(built.data.selectionSets.back().key)->members.push_back(point);
    doc = open();
    const auto chains =
        doc->FeatureRecognition()->CreateFeatureChains(doc->SelectionSets()->Item("Pieces"));
    ASSERT_EQ(chains.items.size(), 3u); // the point makes none
    EXPECT_TRUE(chains.at(3)->IsClosed());
    const auto none =
        doc->FeatureRecognition()->CreateFeatureChains(doc->SelectionSets()->Add("Empty"));
    EXPECT_EQ(none.upperBound(), 0);
    EXPECT_THROW(doc->FeatureRecognition()->CreateFeatureChains(nullptr), HostError);
}

// --- the document format

TEST_F(DrawnObjects, EveryNewObjectLoadsAndSavesWithTheDocument) {
    hostsim::addDrawnPoint(built.data, {1, 2, 3});
    hostsim::addDrawnLine(built.data, {0, 0, 0}, {0, 3, 0});
    hostsim::addDrawnCurve(built.data, krvGraphicTypeSegment,
                           hostsim::segment({0, 0, 0}, {1, 1, 0}));
    hostsim::addDrawnCurve(built.data, krvGraphicTypeArc,
                           hostsim::arcFromAngles({0, 0, 0}, 2, {0, 1, 0}, {-1, 0, 0}, 0, 1));
    hostsim::addDrawnCurve(built.data, krvGraphicTypeCircle, hostsim::circle({3, 3, 0}, 1));
    hostsim::addPtopFeature(built.data, "Holes", {{1, 1, 0}, {2, 2, 0}});
    hostsim::addChainFeature(built.data, krvGraphicType1002, "Bore",
                             hostsim::polyline({{0, 0, 0}, {0, 5, 0}}));
    const int32_t plane = built.data.addWorkPlane("Hidden");
    built.data.findWorkPlane(plane)->visible = false;
    built.data.findWorkPlane(plane)->planeFlag = false;
    const std::string text = built.json();
    const auto again = hostsim::documentFromJson(text);
    EXPECT_TRUE(again.warnings.empty());
    EXPECT_EQ(hostsim::documentToJson(again), text);
    doc = open();
    EXPECT_EQ(doc->Arcs()->Item(1)->Uy(), 1);
    EXPECT_NEAR(doc->Arcs()->Item(1)->EndAngle(), 1, 1e-12);
    EXPECT_EQ(doc->Lines()->Item(1)->DirectionY(), 1);
    EXPECT_EQ(doc->PtopFeatures()->Item(1)->Count(), 2);
    EXPECT_FALSE(doc->WorkPlanes()->Item("Hidden")->Visible());
    EXPECT_FALSE(doc->WorkPlanes()->Item("Hidden")->PlaneFlag());
}

TEST(DrawnObjectFormat, GeometryThatDoesNotFitItsKindIsRefusedByName) {
    const struct {
        const char *name;
        const char *graphic;
        const char *message;
    } cases[] = {
        {"a segment without its element", R"({"key": 1, "type": 4})", "graphics[0]: a segment"},
        {"an arc given as a line",
         R"({"key": 1, "type": 5, "chain": [{"line": [[0,0,0],[1,0,0]]}]})",
         "graphics[0]: a segment"},
        {"a circle that is open",
         R"({"key": 1, "type": 3, "chain": [{"arc": {"center": [0,0,0], "start": [1,0,0], "end": [0,1,0]}}]})",
         "graphics[0]: a segment"},
        {"a point without its position", R"({"key": 1, "type": 1})", "graphics[0]: a point"},
        {"a line without a direction",
         R"({"key": 1, "type": 2, "points": [[0,0,0]], "direction": [0,0,0]})",
         "graphics[0].direction"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        try {
            hostsim::documentFromJson(std::string(R"({"graphics": [)") + k.graphic + "]}");
            ADD_FAILURE() << "loaded";
        } catch (const HostError &e) {
            EXPECT_NE(e.description().find(k.message), std::string::npos) << e.description();
        }
    }
}

} // namespace
