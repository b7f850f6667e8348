#pragma once
// Points, vectors, frames, feature-chain geometry, the chain utility and solids.
#include "korven/host_error.h"
#include "korven/ref.h"

#include <cstdint>

namespace korven {

class IPoint;
class IProperties;

class IGeoPoint : public virtual IUnknown {
public:
    static constexpr const char *IID = "{BBA20975-4FA7-42D1-B062-2277A9910B66}";

    virtual double X() = 0;
    virtual void setX(double value) = 0;
    virtual double Y() = 0;
    virtual void setY(double value) = 0;
    virtual double Z() = 0;
    virtual void setZ(double value) = 0;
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
};

// An arc or a full circle (a curve that is one also has this interface). It runs
// counterclockwise about Normal from its start to its end; a full circle starts and ends at
// the same point.
class IArc : public virtual IUnknown {
public:
    static constexpr const char *IID = "{DA611C72-D3C6-4A2B-B16A-80562EEFF042}";

    virtual Ref<IPoint> CenterPoint() = 0;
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
    // A transient point at its start (krvExtremityStart 0) or end (krvExtremityEnd 2); only the
    // arcs a document hands out (IDocument.GetArc) have it.
    virtual Ref<IPoint> Extremity(int32_t /*which*/) { raiseError(438); }
};

class IChainSegment : public virtual IUnknown {
public:
    static constexpr const char *IID = "{99A07547-FA34-419C-8599-7BB723674939}";

    virtual Ref<ICurve> Curve() = 0;
    // The element properties; only the elements of a feature chain have them.
    virtual Ref<IProperties> Properties() { raiseError(438); }
};

// The geometry of a feature chain: its segments and arcs in order, counted from 1.
class IChainGeometry : public virtual IUnknown {
public:
    static constexpr const char *IID = "{8574B468-E01E-488A-9283-60871F26A0BD}";

    virtual int32_t Count() = 0;
    virtual Ref<IChainSegment> Item(int32_t index) = 0;
    // A new point at the chain's start (krvCurveExtremityStart 1) or end (krvCurveExtremityEnd 2).
    virtual Ref<IGeoPoint> ExtremityPoint(int32_t which) = 0;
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
};

class ISolidBody : public virtual IUnknown {
public:
    static constexpr const char *IID = "{AEA1485F-91C0-4597-A9A1-F6CB5946A469}";

    // The smallest box, with edges along the frame's axes, around the body, in the frame's
    // coordinates. Writes into the points given; a null point is replaced by a new one.
    virtual void GetBoundingBox(const Ref<ICoordinateFrame> &frame, Ref<IGeoPoint> &minimum,
                                Ref<IGeoPoint> &maximum) = 0;
};

class ISolid : public virtual IUnknown {
public:
    static constexpr const char *IID = "{106E9EC4-1CC2-48AC-887F-4A4033005496}";

    virtual Ref<ISolidBody> Body() = 0;
};

} // namespace korven
