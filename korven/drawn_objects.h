#pragma once
// Drawn points, lines, circles, segments and arcs as objects of a document, the document's
// collections of them, the features that hold a chain (kinds 1001 and 1002) and the arrays the
// host hands out with a lower bound of its own.
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <vector>

namespace korven {

class IArc;
class IGeoPoint;
class IPoint;
class ISegment;
class IWorkCoordinate;
class IWorkPlane;

// An array as the host returns it: the elements and the index of the first one.
template <class T> struct HostArray {
    int32_t lowerBound = 0;
    std::vector<T> items;

    // lowerBound - 1 for an empty array, as the language's UBound gives.
    int32_t upperBound() const { return lowerBound + static_cast<int32_t>(items.size()) - 1; }
    // The element at index (from lowerBound); raises 9 (subscript out of range) otherwise.
    const T &at(int32_t index) const {
        if (index < lowerBound || index > upperBound())
            raiseError(kErrSubscriptOutOfRange);
        return items[static_cast<std::size_t>(index - lowerBound)];
    }
};

// An infinite straight line through a point, along a direction.
class ILine : public virtual IUnknown {
public:
    static constexpr const char *IID = "{369F511A-A1E4-4260-8B87-6554279D3C09}";

    virtual double X() = 0;
    virtual double Y() = 0;
    virtual double Z() = 0;
    // The unit direction.
    virtual double DirectionX() = 0;
    virtual double DirectionY() = 0;
    virtual double DirectionZ() = 0;
};

// A full circle in the plane of its axes U and V: the point at angle t is
// CenterPoint + Radius (U cos t + V sin t). Setting an axis component keeps the centre and the
// radius and turns the circle into the plane of the axes as they then stand (U made unit
// length, V made orthogonal to it); the components read back as they were set.
class ICircle : public virtual IUnknown {
public:
    static constexpr const char *IID = "{28BCFD7E-13E9-466D-9A76-AC4355DFE335}";

    virtual Ref<IGeoPoint> CenterPoint() = 0;
    virtual double Radius() = 0;
    virtual double Ux() = 0;
    virtual void setUx(double value) = 0;
    virtual double Uy() = 0;
    virtual void setUy(double value) = 0;
    virtual double Uz() = 0;
    virtual void setUz(double value) = 0;
    virtual double Vx() = 0;
    virtual void setVx(double value) = 0;
    virtual double Vy() = 0;
    virtual void setVy(double value) = 0;
    virtual double Vz() = 0;
    virtual void setVz(double value) = 0;
};

// The document's drawn objects of one kind, in the host's order, counted from 1. Each new object
// lies on the document's default layer; Remove takes the object's IGraphicObject.Key and fails
// when no object of the kind has it.
class IPoints : public virtual IUnknown {
public:
    static constexpr const char *IID = "{6B5C1181-00AF-4815-A6CE-16F6BC1B87D9}";

    virtual int32_t Count() = 0;
    virtual Ref<IPoint> Item(const Variant &index) = 0;
    virtual Ref<IPoint> Add(double x, double y, double z) = 0;
    virtual void Remove(int32_t key) = 0;
};

class ISegments : public virtual IUnknown {
public:
    static constexpr const char *IID = "{2769CD06-6B14-4D43-853A-E765CA403C54}";

    virtual int32_t Count() = 0;
    virtual Ref<ISegment> Item(const Variant &index) = 0;
    // From start to end (points of this host); fails when they coincide.
    virtual Ref<ISegment> Add(const Ref<IUnknown> &start, const Ref<IUnknown> &end) = 0;
    virtual void Remove(int32_t key) = 0;
};

class IArcs : public virtual IUnknown {
public:
    static constexpr const char *IID = "{6621B3B9-40CA-4267-AD9B-589C9C002088}";

    virtual int32_t Count() = 0;
    virtual Ref<IArc> Item(const Variant &index) = 0;
    // About centre (a point of this host) in the active work plane, counterclockwise about its
    // normal from the smaller to the larger of the two angles (radians from its U axis), so
    // (3/2 pi, pi) is the quarter from pi to 3/2 pi; a sweep of 2 pi is a full circle. Fails
    // when the radius is not above 0.
    virtual Ref<IArc> Add(const Ref<IUnknown> &centre, double radius, double startAngle,
                          double endAngle) = 0;
    virtual void Remove(int32_t key) = 0;
};

class ICircles : public virtual IUnknown {
public:
    static constexpr const char *IID = "{49F12FE2-532A-4EEA-8636-2D3650CE602A}";

    virtual int32_t Count() = 0;
    virtual Ref<ICircle> Item(const Variant &index) = 0;
    // About centre in the active work plane (its U and V axes); fails when the radius is not
    // above 0.
    virtual Ref<ICircle> Add(const Ref<IUnknown> &centre, double radius) = 0;
    virtual void Remove(int32_t key) = 0;
};

class ILines : public virtual IUnknown {
public:
    static constexpr const char *IID = "{6CCC56DE-B23A-4C95-8AA6-7394A07542E8}";

    virtual int32_t Count() = 0;
    virtual Ref<ILine> Item(const Variant &index) = 0;
    // Through point along (dx, dy, dz); fails on the zero direction.
    virtual Ref<ILine> Add(const Ref<IUnknown> &point, double dx, double dy, double dz) = 0;
    virtual void Remove(int32_t key) = 0;
};

// A curve drawn as one object out of several segments and arcs (type 9).
class ICompositeCurve : public virtual IUnknown {
public:
    // The host publishes no identifier for this interface.
    static constexpr const char *IID = "";

    // A transient point at its start (krvExtremityStart 0) or end (krvExtremityEnd 2).
    virtual Ref<IPoint> Extremity(int32_t which) = 0;
};

// The two kinds of feature that hold a chain (IGraphicObject.ChainGeometry, changed in place).
class IFeature1001 : public virtual IUnknown {
public:
    // The host publishes no identifier for this interface.
    static constexpr const char *IID = "";

    virtual Ref<IWorkPlane> WorkPlane() = 0;
    virtual Ref<IWorkCoordinate> WorkCoordinate() = 0;
    virtual void setWorkCoordinate(const Ref<IWorkCoordinate> &value) = 0;
    // A transient point at the chain's start (krvExtremityStart 0) or end (krvExtremityEnd 2).
    virtual Ref<IPoint> Extremity(int32_t which) = 0;
};

class IFeature1002 : public virtual IUnknown {
public:
    // The host publishes no identifier for this interface.
    static constexpr const char *IID = "";

    virtual Ref<IWorkPlane> WorkPlane() = 0;
    virtual Ref<IWorkCoordinate> WorkCoordinate() = 0;
    virtual void setWorkCoordinate(const Ref<IWorkCoordinate> &value) = 0;
    virtual Ref<IPoint> Extremity(int32_t which) = 0;
};

} // namespace korven
