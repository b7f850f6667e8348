#pragma once
// The host's geometry objects, which hold values and belong to no document: points, vectors,
// coordinate frames, chain geometry with its segments and curves, the chain utility, solid
// bodies, and the technology of the custom lathe operation.
#include "host_sim/doc_geometry.h"
#include "host_sim/document_data.h"
#include "host_sim/host_core.h"
#include "host_sim/technology.h"
#include "korven/geometry.h"
#include "korven/technology.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace hostsim {

class SimDocument;

class SimGeoPoint : public korven::IGeoPoint, public korven::IGeometry {
public:
    SimGeoPoint(std::shared_ptr<HostCore> core, Xyz p) : core_(std::move(core)), p_(p) {}
    double X() override;
    void setX(double value) override;
    double Y() override;
    void setY(double value) override;
    double Z() override;
    void setZ(double value) override;
    int32_t GeometryType() override;
    korven::Ref<korven::IGeometry> Clone() override;
    void SetXYZ(double x, double y, double z) override;
    bool IsCoincident(const korven::Ref<korven::IGeoPoint> &other) override;
    Xyz value() const { return p_; }
    void set(Xyz p) { p_ = p; }

private:
    std::shared_ptr<HostCore> core_;
    Xyz p_;
};

class SimVector : public korven::IVector {
public:
    SimVector(std::shared_ptr<HostCore> core, Xyz v) : core_(std::move(core)), v_(v) {}
    double X() override;
    void setX(double value) override;
    double Y() override;
    void setY(double value) override;
    double Z() override;
    void setZ(double value) override;

    void SetXYZ(double x, double y, double z) override;
    bool IsParallel(const korven::Ref<korven::IVector> &other, double tolerance) override;
    void Reverse() override;
    bool IsEqual(const korven::Ref<korven::IVector> &other) override;
    void Normalize() override;
    Xyz value() const { return v_; }

private:
    std::shared_ptr<HostCore> core_;
    Xyz v_;
};

class SimCoordinateFrame : public korven::ICoordinateFrame {
public:
    explicit SimCoordinateFrame(std::shared_ptr<HostCore> core);
    SimCoordinateFrame(std::shared_ptr<HostCore> core, Xyz x, Xyz y, Xyz z, Xyz origin);
    korven::Ref<korven::IVector> XAxis() override;
    korven::Ref<korven::IVector> YAxis() override;
    korven::Ref<korven::IVector> ZAxis() override;
    korven::Ref<korven::IGeoPoint> Origin() override;
    // The frame with its axes made unit length (the host measures in an orthonormal frame);
    // raises when an axis is the zero vector.
    geo::Frame frame() const;

private:
    std::shared_ptr<HostCore> core_;
    std::shared_ptr<SimVector> x_, y_, z_;
    std::shared_ptr<SimGeoPoint> origin_;
};

// A host object that is a segment or an arc of the kernel: the geometric curves and the drawn
// elements of chains. The geometry utility takes any of them.
class PieceSource {
public:
    virtual ~PieceSource() = default;
    virtual geo::Piece piece() const = 0;
};

// The piece of a geometry the host made; raises E_INVALIDARG naming the member when it is none.
geo::Piece pieceOf(const korven::Ref<korven::IUnknown> &geometry, const std::string &member);
// The position of a point the host made; raises E_INVALIDARG naming the member when it is none.
Xyz pointOf(const korven::Ref<korven::IUnknown> &point, const std::string &member);

// A geometric segment or arc (host_sim/curves.cpp): a copy, changing it changes nothing else.
class SimCurve : public korven::ICurveEx, public korven::IGeometry, public PieceSource {
public:
    SimCurve(std::shared_ptr<HostCore> core, const ChainElement &element);
    SimCurve(std::shared_ptr<HostCore> core, geo::Piece piece)
        : core_(std::move(core)), piece_(std::move(piece)) {}
    void GetExtremityPoints(korven::Ref<korven::IGeoPoint> &start,
                            korven::Ref<korven::IGeoPoint> &end) override;
    korven::Ref<korven::IGeoPoint> ExtremityPoint(int32_t which) override;
    void SetExtremityPoint(const korven::Ref<korven::IGeoPoint> &point, int32_t which) override;
    double ParameterAtPoint(const korven::Ref<korven::IGeoPoint> &point) override;
    korven::Ref<korven::IGeoPoint> PointAtParameter(double parameter) override;
    double Length() override;
    bool ProjectPoint(const korven::Ref<korven::IGeoPoint> &point, double tolerance1,
                      double tolerance2, korven::Ref<korven::IGeoPoint> &projection) override;
    int32_t GeometryType() override;
    korven::Ref<korven::IGeometry> Clone() override;
    geo::Piece piece() const override { return piece_; }

protected:
    std::shared_ptr<HostCore> core_;
    geo::Piece piece_;
};

// The IArc members of an element: centre, radius, plane axes and angles as the host gives them.
// An element that is a segment fails each with 438.
class SimArc : public korven::IArc {
public:
    SimArc(std::shared_ptr<HostCore> core, ChainElement element)
        : arcCore_(std::move(core)), arcElement_(std::move(element)) {}
    korven::Ref<korven::IGeoPoint> CenterPoint() override;
    double Radius() override;
    double Ux() override;
    double Uy() override;
    double Uz() override;
    double Vx() override;
    double Vy() override;
    double Vz() override;
    double StartAngle() override;
    double EndAngle() override;
    // The arcs a document hands out are edited in place (host_sim/drawn_objects.cpp).
    void setCenterPoint(const korven::Ref<korven::IGeoPoint> &value) override;
    void setUx(double value) override;
    void setUy(double value) override;
    void setUz(double value) override;
    void setVx(double value) override;
    void setVy(double value) override;
    void setVz(double value) override;
    void setStartAngle(double value) override;
    void setEndAngle(double value) override;

protected:
    const ChainElement &arcElement() const { return arcElement_; }

private:
    HostArc arc(const char *member) const;
    void setAxis(const char *member, int axis, double Xyz::*component, double value);
    std::shared_ptr<HostCore> arcCore_;
    ChainElement arcElement_;
};

class SimSegmentCurve : public SimCurve, public korven::IGeoSegment {
public:
    using SimCurve::SimCurve;
    korven::Ref<korven::IGeoPoint> StartPoint() override;
    korven::Ref<korven::IGeoPoint> EndPoint() override;
};

// A chain's arc as a curve: read as an IArc when measured, as an IGeoArc when edited.
class SimArcCurve : public SimCurve, public korven::IArc, public korven::IGeoArc {
public:
    using SimCurve::SimCurve;
    korven::Ref<korven::IGeoPoint> CenterPoint() override;
    double Radius() override;
    double Ux() override;
    double Uy() override;
    double Uz() override;
    double Vx() override;
    double Vy() override;
    double Vz() override;
    double StartAngle() override;
    double EndAngle() override;
    // IGeoArc
    void setCenterPoint(const korven::Ref<korven::IGeoPoint> &value) override;
    void setRadius(double value) override;
    korven::Ref<korven::IVector> UAxis() override;
    void setUAxis(const korven::Ref<korven::IVector> &value) override;
    korven::Ref<korven::IVector> VAxis() override;
    void setVAxis(const korven::Ref<korven::IVector> &value) override;
    void setStartAngle(double value) override;
    void setEndAngle(double value) override;

private:
    geo::Arc &arc() { return std::get<geo::Arc>(piece_); }
};

// The geometric curve of a piece: a SimSegmentCurve or a SimArcCurve.
korven::Ref<SimCurve> makeCurve(const std::shared_ptr<HostCore> &core, const geo::Piece &piece);

// A segment of a chain that belongs to no document, or one of no chain (a copy). It holds the
// chain's own element, so that setting its curve edits the chain.
class SimChainSegment : public korven::IChainSegment {
public:
    SimChainSegment(std::shared_ptr<HostCore> core, ChainElement element)
        : core_(std::move(core)), element_(std::make_shared<ChainElement>(std::move(element))) {}
    SimChainSegment(std::shared_ptr<HostCore> core, std::shared_ptr<ChainElement> element)
        : core_(std::move(core)), element_(std::move(element)) {}
    korven::Ref<korven::ICurve> Curve() override;
    void setCurve(const korven::Ref<korven::ICurve> &value) override;
    korven::Ref<korven::IChainSegment> Copy() override;
    const ChainElement &element() const { return *element_; }

private:
    std::shared_ptr<HostCore> core_;
    std::shared_ptr<ChainElement> element_;
};

// The element of a chain segment, a curve or a transient segment or arc of this host; nothing
// for another object (host_sim/chain_utilities.cpp).
std::optional<ChainElement> chainElementOf(const korven::Ref<korven::IUnknown> &object);
// The elements of a chain geometry of this host (one the utilities made, or a document chain's);
// raises E_INVALIDARG naming the member for another object.
std::vector<ChainElement> chainElementsOf(const korven::Ref<korven::IChainGeometry> &chain,
                                          const std::string &member);
// Appends element to chain for IChainGeometry.Add: it must start where the chain ends
// (kJoinEps); one given the other way round is turned.
void appendElement(std::vector<ChainElement> &chain, ChainElement element,
                   const std::string &member);
// IChainGeometry.ExtremityPoint of the elements: a new point at the start
// (krvCurveExtremityStart 1) or the end (2); raises on an empty chain and on another code.
korven::Ref<korven::IGeoPoint> chainExtremityPoint(const std::shared_ptr<HostCore> &core,
                                                   const std::vector<ChainElement> &elements,
                                                   int32_t which);
// The sides of the box of the elements in the frame: along its x, along its y.
std::pair<double, double> measures(const std::vector<ChainElement> &elements,
                                   const geo::Frame &frame);

// A chain geometry that belongs to no document (made by the chain utility or as a copy). Its
// segments (Item) stay tied to their elements while the chain holds them.
class SimChainGeometry : public korven::IChainGeometry,
                         public korven::IGeometry,
                         public korven::IChainBase {
public:
    SimChainGeometry(std::shared_ptr<HostCore> core, const std::vector<ChainElement> &elements);
    int32_t Count() override;
    korven::Ref<korven::IChainSegment> Item(int32_t index) override;
    korven::Ref<korven::IGeoPoint> ExtremityPoint(int32_t which) override;
    void Clear() override;
    void Add(const korven::Ref<korven::IUnknown> &segment) override;
    void Insert(int32_t index, const korven::Ref<korven::IUnknown> &segment) override;
    bool IsClosed() override;
    double Measure1() override;
    double Measure2() override;
    int32_t GeometryType() override;
    korven::Ref<korven::IGeometry> Clone() override;
    std::string Name() override;
    void setName(const std::string &value) override;
    std::vector<ChainElement> elements() const;

private:
    std::shared_ptr<HostCore> core_;
    std::vector<std::shared_ptr<ChainElement>> elements_;
    std::string name_;
};

// A geometric unbounded line (host_sim/chain_utilities.cpp).
class SimGeoLine : public korven::IGeoLine, public korven::IGeometry {
public:
    explicit SimGeoLine(std::shared_ptr<HostCore> core) : core_(std::move(core)) {}
    korven::Ref<korven::IGeoPoint> Point() override;
    void setPoint(const korven::Ref<korven::IGeoPoint> &value) override;
    korven::Ref<korven::IVector> Direction() override;
    void setDirection(const korven::Ref<korven::IVector> &value) override;
    int32_t GeometryType() override;
    korven::Ref<korven::IGeometry> Clone() override;
    Xyz point() const { return point_; }
    Xyz direction() const { return direction_; }

private:
    std::shared_ptr<HostCore> core_;
    Xyz point_{};
    Xyz direction_{1, 0, 0};
};

class SimChainUtility : public korven::IChainUtility, public korven::IChainUtilityEx {
public:
    explicit SimChainUtility(std::shared_ptr<HostCore> core) : core_(std::move(core)) {}
    korven::Ref<korven::IChainGeometry> Offset(const korven::Ref<korven::IChainGeometry> &chain,
                                               double distance, int32_t side, int32_t option1,
                                               int32_t option2) override;
    // host_sim/chain_utilities.cpp
    korven::Ref<korven::IChainGeometry>
    SetStartPoint(const korven::Ref<korven::IChainGeometry> &chain,
                  const korven::Ref<korven::IGeoPoint> &point) override;
    double ParameterAtPoint(const korven::Ref<korven::IChainGeometry> &chain,
                            const korven::Ref<korven::IGeoPoint> &point) override;
    korven::Ref<korven::IChainGeometry>
    TrimAtParameter(const korven::Ref<korven::IChainGeometry> &chain, double parameter,
                    int32_t end) override;
    korven::Ref<korven::IChainGeometry>
    SetStartPoint(const korven::Ref<korven::IChainGeometry> &chain,
                  const korven::Ref<korven::IGeoPoint> &point, int32_t extra) override;
    double ParameterAtPoint(const korven::Ref<korven::IChainGeometry> &chain,
                            const korven::Ref<korven::IGeoPoint> &point, int32_t extra) override;
    korven::Ref<korven::IChainGeometry>
    TrimAtParameter(const korven::Ref<korven::IChainGeometry> &chain, double parameter, int32_t end,
                    int32_t extra) override;
    int32_t Direction(const korven::Ref<korven::IChainGeometry> &chain) override;
    korven::Ref<korven::IChainGeometry>
    Reverse(const korven::Ref<korven::IChainGeometry> &chain) override;

private:
    std::shared_ptr<HostCore> core_;
};

// The geometry utility (host_sim/chain_utilities.cpp). activePlane gives the frame of the
// active document's active work plane (the world's when there is none).
class SimGeometryUtility : public korven::IGeometryUtility {
public:
    SimGeometryUtility(std::shared_ptr<HostCore> core, std::function<geo::Frame()> activePlane)
        : core_(std::move(core)), activePlane_(std::move(activePlane)) {}
    std::vector<korven::Ref<korven::IGeoPoint>>
    Intersect(const korven::Ref<korven::IGeometry> &first,
              const korven::Ref<korven::IGeometry> &second) override;
    std::vector<korven::Ref<korven::IGeometry>>
    Fillet(const korven::Ref<korven::IGeometry> &first,
           const korven::Ref<korven::IGeoPoint> &pointOnFirst,
           const korven::Ref<korven::IGeometry> &second,
           const korven::Ref<korven::IGeoPoint> &pointOnSecond, double radius) override;
    std::vector<korven::Ref<korven::IGeometry>>
    ChamferAngle(const korven::Ref<korven::IGeometry> &first,
                 const korven::Ref<korven::IGeoPoint> &pointOnFirst, double distance, double angle,
                 const korven::Ref<korven::IGeometry> &second,
                 const korven::Ref<korven::IGeoPoint> &pointOnSecond) override;
    std::vector<korven::Ref<korven::IGeometry>>
    ChamferDistances(const korven::Ref<korven::IGeometry> &first,
                     const korven::Ref<korven::IGeoPoint> &pointOnFirst, double distance1,
                     const korven::Ref<korven::IGeometry> &second,
                     const korven::Ref<korven::IGeoPoint> &pointOnSecond,
                     double distance2) override;
    korven::Ref<korven::IGeometry>
    LineAtAngle(const korven::Ref<korven::IGeometry> &reference, double angle, double length,
                const korven::Ref<korven::IGeoPoint> &start) override;
    korven::Ref<korven::ICurve>
    TrimCurve(const korven::Ref<korven::ICurve> &curve, const korven::Ref<korven::IGeoPoint> &point,
              const korven::Ref<korven::IGeometry> &limit1,
              const korven::Ref<korven::IGeoPoint> &limitPoint1,
              const korven::Ref<korven::IGeometry> &limit2,
              const korven::Ref<korven::IGeoPoint> &limitPoint2) override;
    double AngleBetween(const korven::Ref<korven::IVector> &first,
                        const korven::Ref<korven::IVector> &second) override;

private:
    std::shared_ptr<HostCore> core_;
    std::function<geo::Frame()> activePlane_;
};

// Registers the geometry utility; activePlane as for SimGeometryUtility.
void registerGeometryUtility(const std::shared_ptr<HostCore> &core,
                             std::function<geo::Frame()> activePlane);

// The body of a solid as it stood when the body was asked for (the kernel's shape, which no
// edit changes in place).
class SimSolidBody : public korven::ISolidBody {
public:
    SimSolidBody(std::shared_ptr<HostCore> core, const SolidData &solid)
        : core_(std::move(core)), shape_(solid.shape) {}
    // The body of a drawn solid of document, which has its faces.
    SimSolidBody(std::shared_ptr<HostCore> core, const SolidData &solid,
                 std::weak_ptr<SimDocument> document);
    void GetBoundingBox(const korven::Ref<korven::ICoordinateFrame> &frame,
                        korven::Ref<korven::IGeoPoint> &minimum,
                        korven::Ref<korven::IGeoPoint> &maximum) override;
    // host_sim/solid_faces.cpp
    korven::Ref<korven::ISolidFaces> Faces() override;

private:
    std::shared_ptr<HostCore> core_;
    std::shared_ptr<const SolidShape> shape_;
    std::weak_ptr<SimDocument> document_;
    std::vector<int32_t> faces_;
};

// Writes the corners of box into the points given (a null point is replaced by a new one), as
// the bounding boxes of bodies and faces do.
void writeBox(const std::shared_ptr<HostCore> &core, const geo::Box3 &box,
              korven::Ref<korven::IGeoPoint> &minimum, korven::Ref<korven::IGeoPoint> &maximum);

// A technology that belongs to no operation (a new one of a creatable class).
class SimTechnology : public SimTechnologyBase, public korven::ILatheCustomTechnology {
public:
    SimTechnology(std::shared_ptr<HostCore> core, TechnologyData data)
        : SimTechnologyBase(std::move(core)), data_(std::move(data)) {}
    int32_t TechnologyType() override;
    TechnologyData &technology() const override { return data_; }
    korven::EventSinks<korven::ITechnologyEvents> &modifySinks() override { return sinks_; }

private:
    mutable TechnologyData data_;
    korven::EventSinks<korven::ITechnologyEvents> sinks_;
};

// The parameters of a new custom lathe technology; the captions of the custom parameters
// 631 (numeric) and 1800 (text) are "CL1" and "CLText1" unless a test changes them (an empty
// caption leaves the parameter without one).
TechnologyData latheCustomTechnology(const std::string &caption631 = "CL1",
                                     const std::string &caption1800 = "CLText1");

// Registers the host's creatable classes; each new object logs "new CLASS" and can be made to
// fail with failOn("new CLASS").
void registerHostClasses(const std::shared_ptr<HostCore> &core,
                         std::function<TechnologyData()> latheCustom);

} // namespace hostsim
