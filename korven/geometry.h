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
    static constexpr const char *IID = "{5B3B1D4E-7C61-4C1A-9E0A-2F1E6C4D8B01}";

    virtual double X() = 0;
    virtual void setX(double value) = 0;
    virtual double Y() = 0;
    virtual void setY(double value) = 0;
    virtual double Z() = 0;
    virtual void setZ(double value) = 0;
};

class IVector : public virtual IUnknown {
public:
    static constexpr const char *IID = "{0C2D5A77-93B4-4E8F-A1D6-5E7B2C9F3A02}";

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
    static constexpr const char *IID = "{8E1F4C23-6A5D-4B97-B0C2-3D8A7E6F1B03}";

    virtual Ref<IVector> XAxis() = 0;
    virtual Ref<IVector> YAxis() = 0;
    virtual Ref<IVector> ZAxis() = 0;
    virtual Ref<IGeoPoint> Origin() = 0;
};

// A segment or an arc of a chain.
class ICurve : public virtual IUnknown {
public:
    static constexpr const char *IID = "{D47A9E15-2B3C-4F60-8D1E-9C5B4A3F2E04}";

    // New point objects at the curve's start and end, in its direction.
    virtual void GetExtremityPoints(Ref<IGeoPoint> &start, Ref<IGeoPoint> &end) = 0;
};

// An arc or a full circle (a curve that is one also has this interface). It runs
// counterclockwise about Normal from its start to its end; a full circle starts and ends at
// the same point.
class IArc : public virtual IUnknown {
public:
    static constexpr const char *IID = "{6F2B8C41-1D7E-4A35-9B60-E4C3A2D1F705}";

    virtual Ref<IGeoPoint> Center() = 0;
    virtual double Radius() = 0;
    // The unit normal of the arc's plane.
    virtual Ref<IVector> Normal() = 0;
    // Radians, in (0, 2 pi]; 2 pi for a full circle.
    virtual double SweepAngle() = 0;
    // A transient point at its start (krvExtremityStart 0) or end (krvExtremityEnd 2); only the
    // arcs a document hands out (IDocument.GetArc) have it.
    virtual Ref<IPoint> Extremity(int32_t /*which*/) { raiseError(438); }
};

class IChainSegment : public virtual IUnknown {
public:
    static constexpr const char *IID = "{A93C7E52-4F18-4D2B-86A0-7B1E5D4C3F06}";

    virtual Ref<ICurve> Curve() = 0;
    // The element properties; only the elements of a feature chain have them.
    virtual Ref<IProperties> Properties() { raiseError(438); }
};

// The geometry of a feature chain: its segments and arcs in order, counted from 1.
class IChainGeometry : public virtual IUnknown {
public:
    static constexpr const char *IID = "{2E8D6B93-5C4A-4F71-B3E9-1A0D7C6B5E07}";

    virtual int32_t Count() = 0;
    virtual Ref<IChainSegment> Item(int32_t index) = 0;
    // A new point at the chain's start (krvCurveExtremityStart 1) or end (krvCurveExtremityEnd 2).
    virtual Ref<IGeoPoint> ExtremityPoint(int32_t which) = 0;
};

// The host's chain utility, a creatable class (kClassChainUtility).
class IChainUtility : public virtual IUnknown {
public:
    static constexpr const char *IID = "{C51E0A84-9D3F-4B26-A7C8-6F2E1B0D9A08}";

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
    static constexpr const char *IID = "{3A7F9D26-0E5B-4C84-92D1-8B6C5A4E3F09}";

    virtual Ref<ISolidBody> Body() = 0;
};

} // namespace korven
