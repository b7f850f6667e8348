#pragma once
// Points, vectors, frames, feature-chain geometry, the chain utility and solids.
#include "korven/host_error.h"
#include "korven/ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korven {

class IPoint;
class IProperties;
class ISolidFaces;

// IGeometry.GeometryType codes.
enum KrvGeometryType : int32_t {
    krvGeometryTypePoint = 1,
    krvGeometryTypeLine = 3,
    krvGeometryTypeSegment = 4,
    krvGeometryTypeCircle = 5,
    krvGeometryTypeArc = 6,
    krvGeometryTypeSpline = 7,
    krvGeometryTypeChain = 9,
    krvGeometryTypeEllipse = 10,
    krvGeometryTypeEllipticArc = 11,
};

// What every geometric element (a point, a segment, an arc, a chain geometry) has.
class IGeometry : public virtual IUnknown {
public:
    static constexpr const char *IID = "{F92F1A0A-9708-44FA-A894-61343586145A}";

    // A KrvGeometryType code.
    virtual int32_t GeometryType() = 0;
    // An independent copy.
    virtual Ref<IGeometry> Clone() = 0;
};

class IGeoPoint : public virtual IUnknown {
public:
    static constexpr const char *IID = "{BBA20975-4FA7-42D1-B062-2277A9910B66}";

    virtual double X() = 0;
    virtual void setX(double value) = 0;
    virtual double Y() = 0;
    virtual void setY(double value) = 0;
    virtual double Z() = 0;
    virtual void setZ(double value) = 0;

    virtual void SetXYZ(double /*x*/, double /*y*/, double /*z*/) { raiseError(438); }
    // The points lie within the host's joining tolerance (1e-6) of each other.
    virtual bool IsCoincident(const Ref<IGeoPoint> & /*other*/) { raiseError(438); }
};

class IVector : public virtual IUnknown {
public:
    static constexpr const char *IID = "{2C4812E1-B1F7-4647-BD08-C157540A4941}";

    virtual double X() = 0;
    virtual void setX(double value) = 0;
    virtual double Y() = 0;
    virtual void setY(double value) = 0;
    virtual double Z() = 0;
    virtual void setZ(double value) = 0;

    virtual void SetXYZ(double /*x*/, double /*y*/, double /*z*/) { raiseError(438); }
    // Same or opposite direction: the angle between them is at most tolerance (radians).
    virtual bool IsParallel(const Ref<IVector> & /*other*/, double /*tolerance*/) {
        raiseError(438);
    }
    // Turns the vector round.
    virtual void Reverse() { raiseError(438); }
    // The components agree within the host's length tolerance (1e-9).
    virtual bool IsEqual(const Ref<IVector> & /*other*/) { raiseError(438); }
    // Makes the vector unit length; fails for the zero vector.
    virtual void Normalize() { raiseError(438); }
};

// A coordinate frame. Its axes and origin are the frame's own objects: setting their components
// changes the frame.
class ICoordinateFrame : public virtual IUnknown {
public:
    static constexpr const char *IID = "{B24DFCED-15D8-4038-A84F-F4A673DEA2AD}";

    virtual Ref<IVector> XAxis() = 0;
    virtual Ref<IVector> YAxis() = 0;
    virtual Ref<IVector> ZAxis() = 0;
    virtual Ref<IGeoPoint> Origin() = 0;
};

// A segment or an arc of a chain.
class ICurve : public virtual IUnknown {
public:
    static constexpr const char *IID = "{A456D7B3-3EED-45CD-A202-36371B7C8400}";

    // New point objects at the curve's start and end, in its direction.
    virtual void GetExtremityPoints(Ref<IGeoPoint> &start, Ref<IGeoPoint> &end) = 0;

    // A new point at the start (krvCurveExtremityStart 1), the end (2) or the middle of the
    // length (3); fails on another code.
    virtual Ref<IGeoPoint> ExtremityPoint(int32_t /*which*/) { raiseError(438); }
    // Moves the start (1) or the end (2) along the curve's carrier (its line or circle) to the
    // foot of point: the curve is cut back or extended. A foot on an arc cuts it there, along
    // the arc however far round; a foot off it extends the end the short way round. Fails on
    // another code and when the curve would have no length; then nothing changes.
    virtual void SetExtremityPoint(const Ref<IGeoPoint> & /*point*/, int32_t /*which*/) {
        raiseError(438);
    }
    // The length along the curve from its start to the foot of point on it.
    virtual double ParameterAtPoint(const Ref<IGeoPoint> & /*point*/) { raiseError(438); }
    // A new point at this length along the curve from its start (beyond the ends, on the
    // curve's line or circle).
    virtual Ref<IGeoPoint> PointAtParameter(double /*parameter*/) { raiseError(438); }
    virtual double Length() { raiseError(438); }
    // Sets projection to a new point: the curve's point nearest to point, where a foot up to
    // tolerance1 beyond an end counts as that end. True when that point lies within tolerance2
    // of point; otherwise False and projection is left as it was.
    virtual bool ProjectPoint(const Ref<IGeoPoint> & /*point*/, double /*tolerance1*/,
                              double /*tolerance2*/, Ref<IGeoPoint> & /*projection*/) {
        raiseError(438);
    }
};

// The curve interface of the curves of some chains; the same curve as its ICurve.
class ICurveEx : public virtual ICurve {
public:
    // The host publishes no identifier for this interface.
    static constexpr const char *IID = "";
};

// A geometric segment (GeometryType 4).
class IGeoSegment : public virtual IUnknown {
public:
    static constexpr const char *IID = "{119EE105-7FC0-45A7-A82A-39A69E56934A}";

    // New points; changing them does not change the segment.
    virtual Ref<IGeoPoint> StartPoint() = 0;
    virtual Ref<IGeoPoint> EndPoint() = 0;
};

// A geometric arc (GeometryType 6): counterclockwise about U x V from StartAngle to EndAngle
// (radians from the U axis towards V), the point at angle a being CenterPoint + Radius (U cos a
// + V sin a). Setting an angle keeps the other end where it is on the circle: the end angle is
// then the start angle plus the counterclockwise sweep between them, in (0, 2 pi] (equal
// angles, modulo a turn, make a full circle).
class IGeoArc : public virtual IUnknown {
public:
    static constexpr const char *IID = "{E09EAED6-9E88-4977-AFB2-D8E97CC5D2C2}";

    virtual Ref<IGeoPoint> CenterPoint() = 0;
    virtual void setCenterPoint(const Ref<IGeoPoint> &value) = 0;
    virtual double Radius() = 0;
    virtual void setRadius(double value) = 0;
    // Unit axes; a new V is made orthogonal to U.
    virtual Ref<IVector> UAxis() = 0;
    virtual void setUAxis(const Ref<IVector> &value) = 0;
    virtual Ref<IVector> VAxis() = 0;
    virtual void setVAxis(const Ref<IVector> &value) = 0;
    virtual double StartAngle() = 0;
    virtual void setStartAngle(double value) = 0;
    virtual double EndAngle() = 0;
    virtual void setEndAngle(double value) = 0;
};

// An arc or a full circle (a curve that is one also has this interface). It runs
// counterclockwise about Normal from its start to its end; a full circle starts and ends at
// the same point.
class IArc : public virtual IUnknown {
public:
    static constexpr const char *IID = "{DA611C72-D3C6-4A2B-B16A-80562EEFF042}";

    virtual Ref<IGeoPoint> CenterPoint() = 0;
    virtual double Radius() = 0;
    // The arc's plane: unit axes U and V; a point at angle t is centre + r (U cos t + V sin t),
    // and the arc runs from StartAngle to EndAngle counterclockwise about U x V (radians).
    virtual double Ux() = 0;
    virtual double Uy() = 0;
    virtual double Uz() = 0;
    virtual double Vx() = 0;
    virtual double Vy() = 0;
    virtual double Vz() = 0;
    virtual double StartAngle() = 0;
    virtual double EndAngle() = 0;
    // A transient point at its start (krvExtremityStart 0) or end (krvExtremityEnd 2): of the
    // arcs a document hands out (IDocument.GetArc), drawn arcs and arcs of chains.
    virtual Ref<IPoint> Extremity(int32_t /*which*/) { raiseError(438); }

    // Editing the arcs of a document and the arcs it hands out. Setting an axis component keeps
    // the centre, the radius and the angles and turns the arc into the plane of the axes as they
    // then stand (U made unit length, V made orthogonal to it); the components read back as
    // they were set. Setting an angle keeps the other end where it is, as on IGeoArc.
    virtual void setCenterPoint(const Ref<IGeoPoint> & /*value*/) { raiseError(438); }
    virtual void setUx(double /*value*/) { raiseError(438); }
    virtual void setUy(double /*value*/) { raiseError(438); }
    virtual void setUz(double /*value*/) { raiseError(438); }
    virtual void setVx(double /*value*/) { raiseError(438); }
    virtual void setVy(double /*value*/) { raiseError(438); }
    virtual void setVz(double /*value*/) { raiseError(438); }
    virtual void setStartAngle(double /*value*/) { raiseError(438); }
    virtual void setEndAngle(double /*value*/) { raiseError(438); }
};

class IChainSegment : public virtual IUnknown {
public:
    static constexpr const char *IID = "{99A07547-FA34-419C-8599-7BB723674939}";

    virtual Ref<ICurve> Curve() = 0;
    // Replaces the segment's curve in its chain as it is given, joined to its neighbours or not
    // (only the segments of a chain that belongs to no document).
    virtual void setCurve(const Ref<ICurve> & /*value*/) { raiseError(438); }
    // A new segment with the same curve that belongs to no chain.
    virtual Ref<IChainSegment> Copy() { raiseError(438); }
    // The element properties; only the elements of a feature chain have them.
    virtual Ref<IProperties> Properties() { raiseError(438); }
    // Replaces the element's properties by copies of those of the list given (the properties of
    // an element of this host's chains).
    virtual void setProperties(const Ref<IProperties> & /*value*/) { raiseError(438); }
};

// The geometry of a feature chain: its segments and arcs in order, counted from 1.
class IChainGeometry : public virtual IUnknown {
public:
    static constexpr const char *IID = "{8574B468-E01E-488A-9283-60871F26A0BD}";

    virtual int32_t Count() = 0;
    virtual Ref<IChainSegment> Item(int32_t index) = 0;
    // A new point at the chain's start (krvCurveExtremityStart 1) or end (krvCurveExtremityEnd 2).
    virtual Ref<IGeoPoint> ExtremityPoint(int32_t which) = 0;

    // Editing: Clear empties the chain; Add appends a segment of a chain (IChainSegment) or a
    // curve, which must start where the chain ends (within the host's joining tolerance).
    virtual void Clear() { raiseError(438); }
    virtual void Add(const Ref<IUnknown> & /*segment*/) { raiseError(438); }
    // Puts a segment or curve before the segment at index (Count + 1 appends), as it is given:
    // the chain may stay open at the joints until their curves are set (only chains that belong
    // to no document).
    virtual void Insert(int32_t /*index*/, const Ref<IUnknown> & /*segment*/) { raiseError(438); }
    // The chain is continuous and ends where it starts (within 1e-6).
    virtual bool IsClosed() { raiseError(438); }
    // The sides of the chain's bounding rectangle in its plane: along U, along V.
    virtual double Measure1() { raiseError(438); }
    virtual double Measure2() { raiseError(438); }
};

// The name of the feature a chain geometry belongs to, and copies of the chain.
class IChainBase : public virtual IUnknown {
public:
    static constexpr const char *IID = "{D33E6505-ABC0-4CFF-8D74-7DE3E8464D03}";

    virtual std::string Name() = 0;
    virtual void setName(const std::string &value) = 0;
    // A copy of the chain (an IChainGeometry) that belongs to no document. The same member as
    // IGeometry.Clone on the chains that have both.
    virtual Ref<IGeometry> Clone() { raiseError(438); }
};

// An unbounded straight line (GeometryType 3), a creatable class (kClassGeoLine): through
// Point along Direction. A new line runs through the origin along X.
class IGeoLine : public virtual IUnknown {
public:
    static constexpr const char *IID = "{9CB71633-584C-4694-9006-6A928F4D7DAF}";

    // New objects; changing them does not change the line.
    virtual Ref<IGeoPoint> Point() = 0;
    virtual void setPoint(const Ref<IGeoPoint> &value) = 0;
    virtual Ref<IVector> Direction() = 0;
    // Fails for the zero vector.
    virtual void setDirection(const Ref<IVector> &value) = 0;
};

// The host's chain utility, a creatable class (kClassChainUtility).
class IChainUtility : public virtual IUnknown {
public:
    static constexpr const char *IID = "{C6F6055B-2403-4206-88C5-79ED2F586E0F}";

    // A new chain at distance to the side (a KrvOffsetSide code) of chain, within the chain's
    // plane (the XY plane for a chain along one line). Segments move sideways, arcs keep their
    // centres; corners that turn towards the offset side are trimmed. At corners that open up,
    // option1 1 puts an arc around the corner, any other value extends the neighbours until
    // they meet. option2 is the host's own and not used here. Fails when the side is unknown or
    // nothing is left of the chain.
    virtual Ref<IChainGeometry> Offset(const Ref<IChainGeometry> &chain, double distance,
                                       int32_t side, int32_t option1, int32_t option2) = 0;

    // A new closed chain that starts and ends at the chain's point nearest to point: the segment
    // there is split unless the point is one of its ends. Fails when the chain is not closed.
    virtual Ref<IChainGeometry> SetStartPoint(const Ref<IChainGeometry> & /*chain*/,
                                              const Ref<IGeoPoint> & /*point*/) {
        raiseError(438);
    }
    // The length along the chain from its start to the foot of point on its nearest segment.
    virtual double ParameterAtPoint(const Ref<IChainGeometry> & /*chain*/,
                                    const Ref<IGeoPoint> & /*point*/) {
        raiseError(438);
    }
    // A new chain: with end code 2 the part from the start up to the parameter, with 1 the part
    // from the parameter to the end. Fails on another code and when that part has no length.
    virtual Ref<IChainGeometry> TrimAtParameter(const Ref<IChainGeometry> & /*chain*/,
                                                double /*parameter*/, int32_t /*end*/) {
        raiseError(438);
    }
    // The turn of a closed chain seen from the side its plane's normal points to (+Z for a
    // chain in the XY plane): a KrvChainDirection code. Fails for an open chain or one that
    // encloses no area.
    virtual int32_t Direction(const Ref<IChainGeometry> & /*chain*/) { raiseError(438); }
    // A new chain of the same segments travelled the other way; the chain given is unchanged.
    virtual Ref<IChainGeometry> Reverse(const Ref<IChainGeometry> & /*chain*/) { raiseError(438); }
};

// The chain utility's members with the host's extra argument, which must be -1 (any other
// value fails). The chain utility object has this interface too.
class IChainUtilityEx : public virtual IUnknown {
public:
    // The host publishes no identifier for this interface.
    static constexpr const char *IID = "";

    virtual Ref<IChainGeometry> SetStartPoint(const Ref<IChainGeometry> &chain,
                                              const Ref<IGeoPoint> &point, int32_t extra) = 0;
    virtual double ParameterAtPoint(const Ref<IChainGeometry> &chain, const Ref<IGeoPoint> &point,
                                    int32_t extra) = 0;
    virtual Ref<IChainGeometry> TrimAtParameter(const Ref<IChainGeometry> &chain, double parameter,
                                                int32_t end, int32_t extra) = 0;
};

// The host's geometry utility, a creatable class (kClassGeometryUtility). Elements are
// segments and arcs given as IGeometry (geometric curves or drawn elements of a chain), each
// corner element with a point on it that says which part of it to keep.
//
// The corner calls bring F and S to meet where their carriers (lines, circles) cross; of two
// crossings the one on both elements, else the one that extends them least (a crossing before
// F's start or after S's end comes last), and between equally good ones the one nearest to F's
// end and S's start: F runs from its end on its point's side to the corner, S from the corner
// to its end on its point's side (a point at F's start and at S's end keeps each from its far
// end, wherever the corner lies along it). Each returns exactly three new
// geometries: [0] F cut back or extended, [1] S likewise, [2] the piece between them (for a
// trim a segment of no length at the corner); a piece the corner used up is a segment of no
// length. A corner that cannot be made fails with E_FAIL and returns nothing.
class IGeometryUtility : public virtual IUnknown {
public:
    static constexpr const char *IID = "{74E05F3D-2279-4FA0-BB75-9FA7EB686F1D}";

    // Every point where the two curves meet, touching included, from index 0.
    virtual std::vector<Ref<IGeoPoint>> Intersect(const Ref<IGeometry> &first,
                                                  const Ref<IGeometry> &second) = 0;
    // A round of the radius tangent to both; radius 0 is the trim.
    virtual std::vector<Ref<IGeometry>>
    Fillet(const Ref<IGeometry> &first, const Ref<IGeoPoint> &pointOnFirst,
           const Ref<IGeometry> &second, const Ref<IGeoPoint> &pointOnSecond, double radius) = 0;
    // A straight cut from the point distance back along F from the corner, at angle degrees
    // from F's direction turning towards S, to where it first meets S.
    virtual std::vector<Ref<IGeometry>> ChamferAngle(const Ref<IGeometry> &first,
                                                     const Ref<IGeoPoint> &pointOnFirst,
                                                     double distance, double angle,
                                                     const Ref<IGeometry> &second,
                                                     const Ref<IGeoPoint> &pointOnSecond) = 0;
    // A straight cut from distance1 along F to distance2 along S, both from the corner.
    virtual std::vector<Ref<IGeometry>>
    ChamferDistances(const Ref<IGeometry> &first, const Ref<IGeoPoint> &pointOnFirst,
                     double distance1, const Ref<IGeometry> &second,
                     const Ref<IGeoPoint> &pointOnSecond, double distance2) = 0;
    // A new segment of the length from start, at angle radians from the active work plane's U
    // axis towards its V axis (the world's X and Y when no plane is active). reference is the
    // host's own argument (a geometry); fails when the length is not positive.
    virtual Ref<IGeometry> LineAtAngle(const Ref<IGeometry> &reference, double angle, double length,
                                       const Ref<IGeoPoint> &start) = 0;
    // The part of the curve's line or circle between the feet of the two limits (points) that
    // holds the foot of point, in the curve's direction. limitPoint1 and limitPoint2 say which
    // crossing of a limit is meant; a point limit has one. Fails when the limits meet, when
    // point lies on neither part (on a limit, or beyond them on a line) or a limit is no point.
    virtual Ref<ICurve> TrimCurve(const Ref<ICurve> & /*curve*/, const Ref<IGeoPoint> & /*point*/,
                                  const Ref<IGeometry> & /*limit1*/,
                                  const Ref<IGeoPoint> & /*limitPoint1*/,
                                  const Ref<IGeometry> & /*limit2*/,
                                  const Ref<IGeoPoint> & /*limitPoint2*/) {
        raiseError(438);
    }
    // The angle that turns the first vector onto the second, in (-pi, pi]: positive when the
    // turn is counter-clockwise about +Z (the Z part of first x second), pi for opposite
    // vectors. Fails for a zero vector.
    virtual double AngleBetween(const Ref<IVector> & /*first*/, const Ref<IVector> & /*second*/) {
        raiseError(438);
    }
};

class ISolidBody : public virtual IUnknown {
public:
    static constexpr const char *IID = "{AEA1485F-91C0-4597-A9A1-F6CB5946A469}";

    // The smallest box, with edges along the frame's axes, around the body, in the frame's
    // coordinates. Writes into the points given; a null point is replaced by a new one.
    virtual void GetBoundingBox(const Ref<ICoordinateFrame> &frame, Ref<IGeoPoint> &minimum,
                                Ref<IGeoPoint> &maximum) = 0;
    // The solid's faces in its order (korven/solids.h); only a drawn solid's body has them.
    virtual Ref<ISolidFaces> Faces() { raiseError(438); }
};

class ISolid : public virtual IUnknown {
public:
    static constexpr const char *IID = "{106E9EC4-1CC2-48AC-887F-4A4033005496}";

    virtual Ref<ISolidBody> Body() = 0;
};

} // namespace korven
