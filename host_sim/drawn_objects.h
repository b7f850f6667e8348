#pragma once
// Drawn points, lines, circles, segments and arcs of a document and their collections; the
// elements of a feature chain seen as drawn segments and arcs; point-to-point features, the
// features of kinds 1001 and 1002 that hold a chain, and a document chain's geometry edited in
// place. Each object finds its content through its key when called.
#include "host_sim/doc_objects.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/simulation_parts.h"
#include "host_sim/work_coordinates.h"
#include "korven/drawn_objects.h"
#include "korven/features.h"

#include <functional>
#include <memory>

namespace hostsim {

// A segment or an arc element seen as every curve interface the host gives it: a curve, a
// geometry (GeometryType 4 or 6), a drawn segment or arc, a geometric segment or arc. Members of
// the other kind fail with 438. Reads and edits go to the element where it lives.
class DrawnCurve : public korven::ICurveEx,
                   public korven::IGeometry,
                   public PieceSource,
                   public korven::ISegment,
                   public korven::IGeoSegment,
                   public korven::IArc,
                   public korven::IGeoArc {
public:
    explicit DrawnCurve(std::shared_ptr<HostCore> core) : curveCore_(std::move(core)) {}

    // ICurve
    void GetExtremityPoints(korven::Ref<korven::IGeoPoint> &start,
                            korven::Ref<korven::IGeoPoint> &end) override;
    korven::Ref<korven::IGeoPoint> ExtremityPoint(int32_t which) override;
    void SetExtremityPoint(const korven::Ref<korven::IGeoPoint> &point, int32_t which) override;
    double ParameterAtPoint(const korven::Ref<korven::IGeoPoint> &point) override;
    // Also ISegment.Length.
    double Length() override;
    bool ProjectPoint(const korven::Ref<korven::IGeoPoint> &point, double tolerance1,
                      double tolerance2, korven::Ref<korven::IGeoPoint> &projection) override;
    // IGeometry: a geometric copy.
    int32_t GeometryType() override;
    korven::Ref<korven::IGeometry> Clone() override;
    geo::Piece piece() const override { return hostPiece(curveElement()); }
    // ISegment (Extremity also for IArc)
    korven::Ref<korven::IPoint> Extremity(int32_t which) override;
    double StartX() override;
    double StartY() override;
    double StartZ() override;
    double EndX() override;
    double EndY() override;
    double EndZ() override;
    // IGeoSegment
    korven::Ref<korven::IGeoPoint> StartPoint() override;
    korven::Ref<korven::IGeoPoint> EndPoint() override;
    // IArc and IGeoArc
    korven::Ref<korven::IGeoPoint> CenterPoint() override;
    void setCenterPoint(const korven::Ref<korven::IGeoPoint> &value) override;
    double Radius() override;
    void setRadius(double value) override;
    double Ux() override;
    void setUx(double value) override;
    double Uy() override;
    void setUy(double value) override;
    double Uz() override;
    void setUz(double value) override;
    double Vx() override;
    void setVx(double value) override;
    double Vy() override;
    void setVy(double value) override;
    double Vz() override;
    void setVz(double value) override;
    korven::Ref<korven::IVector> UAxis() override;
    void setUAxis(const korven::Ref<korven::IVector> &value) override;
    korven::Ref<korven::IVector> VAxis() override;
    void setVAxis(const korven::Ref<korven::IVector> &value) override;
    double StartAngle() override;
    void setStartAngle(double value) override;
    double EndAngle() override;
    void setEndAngle(double value) override;

protected:
    // The element; raises when it is gone.
    virtual ChainElement &curveElement() const = 0;

private:
    const ChainElement &segmentElement(const char *member) const;
    ChainElement &arcElement(const char *member) const;
    std::shared_ptr<HostCore> curveCore_;
};

// Makes the arc-editing members of a geometric arc work on an arc element: the edit runs on a
// geometric copy and the element takes its result.
void editArcElement(const std::shared_ptr<HostCore> &core, ChainElement &element,
                    const std::function<void(SimArcCurve &)> &edit);

// A drawn point of the document (type 1); as a geometric point, setting a coordinate moves it.
class SimDrawnPoint : public SimGraphicObject, public korven::IPoint, public korven::IGeoPoint {
public:
    using SimGraphicObject::SimGraphicObject;
    double X() override;
    double Y() override;
    double Z() override;
    void setX(double value) override;
    void setY(double value) override;
    void setZ(double value) override;
    Xyz position() const;

private:
    void put(const char *member, double Xyz::*component, double value);
};

// A drawn line (type 2).
class SimDrawnLine : public SimGraphicObject, public korven::ILine {
public:
    using SimGraphicObject::SimGraphicObject;
    double X() override;
    double Y() override;
    double Z() override;
    double DirectionX() override;
    double DirectionY() override;
    double DirectionZ() override;
};

// A drawn circle (type 3): a full-circle arc element.
class SimDrawnCircle : public SimGraphicObject, public korven::ICircle {
public:
    using SimGraphicObject::SimGraphicObject;
    korven::Ref<korven::IGeoPoint> CenterPoint() override;
    double Radius() override;
    double Ux() override;
    void setUx(double value) override;
    double Uy() override;
    void setUy(double value) override;
    double Uz() override;
    void setUz(double value) override;
    double Vx() override;
    void setVx(double value) override;
    double Vy() override;
    void setVy(double value) override;
    double Vz() override;
    void setVz(double value) override;

private:
    double axis(const char *member, int which, double Xyz::*component);
    void setAxis(const char *member, int which, double Xyz::*component, double value);
};

// A composite curve (type 9): segments and arcs drawn as one object, its chain.
class SimCompositeCurve : public SimGraphicObject, public korven::ICompositeCurve {
public:
    using SimGraphicObject::SimGraphicObject;
    korven::Ref<korven::IPoint> Extremity(int32_t which) override;
};

// A drawn segment or arc (type 4 or 5).
class SimDrawnCurve : public SimGraphicObject, public DrawnCurve {
public:
    SimDrawnCurve(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document, int32_t key)
        : SimGraphicObject(core, std::move(document), key), DrawnCurve(core) {}

protected:
    ChainElement &curveElement() const override;
};

// An element of a document's feature chain as a drawn segment or arc (IFeatureChain.Item). It
// is part of its chain, not an object of the document: its key and id are 0, its colour and
// layer are the chain's (set through the chain), its properties the element properties.
class SimChainElementObject : public SimChainElement,
                              public DrawnCurve,
                              public korven::IGraphicObject {
public:
    SimChainElementObject(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                          int32_t chain, std::size_t index)
        : SimChainElement(core, std::move(document), chain, index), DrawnCurve(core),
          chain_(chain) {}
    int32_t Key() override;
    int32_t GraphicObjectType() override;
    int32_t Color() override;
    void setColor(int32_t value) override;
    korven::Ref<korven::ILayer> Layer() override;
    void setLayer(const korven::Ref<korven::ILayer> &layer) override;
    korven::Ref<korven::IProperties> Properties() override { return SimChainElement::Properties(); }
    korven::Ref<korven::IChainGeometry> ChainGeometry() override;

protected:
    ChainElement &curveElement() const override { return element(); }

private:
    int32_t chain_;
};

// The chain of a feature chain or of a feature of kind 1001 or 1002, read and edited in place;
// its IChainBase.Name is the feature's name.
class SimDocChainGeometry : public korven::IChainGeometry,
                            public korven::IGeometry,
                            public korven::IChainBase,
                            public DocumentBound {
public:
    SimDocChainGeometry(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                        int32_t key)
        : DocumentBound(std::move(core), std::move(document)), key_(key) {}
    int32_t Count() override;
    korven::Ref<korven::IChainSegment> Item(int32_t index) override;
    korven::Ref<korven::IGeoPoint> ExtremityPoint(int32_t which) override;
    void Clear() override;
    void Add(const korven::Ref<korven::IUnknown> &segment) override;
    bool IsClosed() override;
    double Measure1() override;
    double Measure2() override;
    int32_t GeometryType() override;
    korven::Ref<korven::IGeometry> Clone() override;
    std::string Name() override;
    void setName(const std::string &value) override;
    std::vector<ChainElement> &elements() const;

private:
    GraphicData &owner() const;
    int32_t key_;
};

// A point-to-point feature (type 7).
class SimPtopFeatureObject : public SimKindFeature<korven::IPtopFeature> {
public:
    SimPtopFeatureObject(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                         int32_t key)
        : SimKindFeature(std::move(core), std::move(document), key, "IPtopFeature") {}
    int32_t Count() override;
    korven::Ref<korven::IPoint> Item(int32_t index) override;
    void Add(const korven::Ref<korven::IUnknown> &point) override;
    void Remove(int32_t index) override;
    void Reverse() override;
    void setWorkPlane(const korven::Ref<korven::IWorkPlane> &value) override;
    // host_sim/nc_code.cpp
    double Diameter() override;
    double Depth() override;
    korven::Ref<korven::IPoint> Extremity(int32_t which) override;
    // host_sim/lathe_stock.cpp
    void setDepth(double value) override;
    void setDiameter(double value) override;
};

// A feature of kind 1001 or 1002: its chain is IGraphicObject.ChainGeometry.
template <class Kind> class SimChainFeatureObject : public SimKindFeature<Kind> {
public:
    SimChainFeatureObject(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                          int32_t key, std::string interfaceName)
        : SimKindFeature<Kind>(std::move(core), std::move(document), key,
                               std::move(interfaceName)) {}
    korven::Ref<korven::IPoint> Extremity(int32_t which) override;
};

// The drawn objects of one graphic type (1 to 5), counted from 1 in the host's order.
class SimPointList : public korven::IPoints, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::IPoint> Item(const korven::Variant &index) override;
    korven::Ref<korven::IPoint> Add(double x, double y, double z) override;
    void Remove(int32_t key) override;
};

class SimSegmentList : public korven::ISegments, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::ISegment> Item(const korven::Variant &index) override;
    korven::Ref<korven::ISegment> Add(const korven::Ref<korven::IUnknown> &start,
                                      const korven::Ref<korven::IUnknown> &end) override;
    void Remove(int32_t key) override;
};

class SimArcList : public korven::IArcs, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::IArc> Item(const korven::Variant &index) override;
    korven::Ref<korven::IArc> Add(const korven::Ref<korven::IUnknown> &centre, double radius,
                                  double startAngle, double endAngle) override;
    void Remove(int32_t key) override;
};

class SimCircleList : public korven::ICircles, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::ICircle> Item(const korven::Variant &index) override;
    korven::Ref<korven::ICircle> Add(const korven::Ref<korven::IUnknown> &centre,
                                     double radius) override;
    void Remove(int32_t key) override;
};

class SimLineList : public korven::ILines, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::ILine> Item(const korven::Variant &index) override;
    korven::Ref<korven::ILine> Add(const korven::Ref<korven::IUnknown> &point, double dx, double dy,
                                   double dz) override;
    void Remove(int32_t key) override;
};

class SimPtopFeatureList : public korven::IPtopFeatures, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::IPtopFeature> Item(const korven::Variant &index) override;
    korven::Ref<korven::IPtopFeature> Add(const korven::Ref<korven::IUnknown> &firstPoint) override;
    void Remove(const korven::Variant &index) override;
};

// The object of a drawn point, line, circle, segment, arc or composite curve; nothing for another
// type.
korven::Ref<SimGraphicObject> makeDrawnObject(std::shared_ptr<HostCore> core,
                                              std::weak_ptr<SimDocument> document, int32_t key,
                                              int32_t type);
// The feature object of a point-to-point feature or a feature of kind 1001 or 1002; nothing for
// another type.
korven::Ref<SimGraphicObject> makeChainFeatureObject(std::shared_ptr<HostCore> core,
                                                     std::weak_ptr<SimDocument> document,
                                                     int32_t key, int32_t type);

// Builders: each adds a drawn object and returns its key.
int32_t addDrawnPoint(DocumentData &d, Xyz p);
int32_t addDrawnLine(DocumentData &d, Xyz p, Xyz direction);
// A segment (type 4), arc (5) or circle (3) of the element.
int32_t addDrawnCurve(DocumentData &d, int32_t type, ChainElement element);
int32_t addCompositeCurve(DocumentData &d, std::vector<ChainElement> chain);
int32_t addPtopFeature(DocumentData &d, std::string name, std::vector<Xyz> points);
// A feature of kind 1001 or 1002 holding the chain.
int32_t addChainFeature(DocumentData &d, int32_t type, std::string name,
                        std::vector<ChainElement> chain);

} // namespace hostsim
