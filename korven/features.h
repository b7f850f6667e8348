#pragma once
// The four kinds of machining features and the document's collections of them. Each feature
// object is also an IGraphicObject and an IFeature.
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>

namespace korven {

class IGeometry;
class IGraphicObject;
class IFreeformFeatureItem;
class IPoint;
class IWorkPlane;
class IWorkCoordinate;

// IFeature.FeatureType codes of feature sets.
enum KrvFeatureSetType : int32_t {
    krvFeatureSetType0 = 0,
    krvFeatureSetType2 = 2,
    krvFeatureSetType9 = 9,
};

// What the four kinds share: the plane the feature was drawn on and the work coordinate system
// its NC output uses. A feature that has no plane (or no system) gives Nothing, so that a caller
// can tell it from a read that fails, which raises. A feature whose system is dictated by the
// feature set it heads keeps it when it is given another.
class IFeatureChain : public virtual IUnknown {
public:
    static constexpr const char *IID = "{5ABE8E93-8A1E-443E-8824-3CFDC9D60325}";

    virtual Ref<IWorkPlane> WorkPlane() = 0;
    virtual Ref<IWorkCoordinate> WorkCoordinate() = 0;
    virtual void setWorkCoordinate(const Ref<IWorkCoordinate> &value) = 0;

    // Building a chain (host_sim/stock_document.cpp). Add takes a point (the start point of a
    // chain without elements), a segment or an arc, and appends a copy of it: one that ends where
    // the chain ends is turned round; one with neither end where the chain ends fails. An element
    // of another chain is copied with its element properties; that chain stays whole.
    virtual void Add(const Ref<IUnknown> & /*element*/) { raiseError(438); }
    // The number of segments and arcs.
    virtual int32_t Count() { raiseError(438); }
    // Removes the element at index from 1; with the index missing the last one, and the start
    // point of a chain without elements.
    virtual void Remove(const Variant & /*index*/ = {}) { raiseError(438); }
    virtual double Depth() { raiseError(438); }
    virtual void setDepth(double /*value*/) { raiseError(438); }
    // The area enclosed by a closed chain, 0 for an open one.
    virtual double Area() { raiseError(438); }
    // The sides of the chain's bounding rectangle in its work plane: along U, along V.
    virtual double Measure1() { raiseError(438); }
    virtual double Measure2() { raiseError(438); }
    // The radius the feature is machined with, as the user gave it (0 when none).
    virtual double Radius() { raiseError(438); }

    // The element at index from 1 as a drawn segment or arc (an IGraphicObject of type 4 or 5,
    // an ISegment or IArc, an IGeometry) that reads and edits the chain's element in place.
    virtual Ref<IGraphicObject> Item(const Variant & /*index*/) { raiseError(438); }
    // A new geometric segment or arc (IGeometry) equal to the element at index from 1.
    virtual Ref<IGeometry> ElementGeometry(int32_t /*index*/) { raiseError(438); }
    // The chain is continuous and ends where it starts (within 1e-6).
    virtual bool IsClosed() { raiseError(438); }
    // Gives the chain another plane of this document; its geometry stays where it is.
    virtual void setWorkPlane(const Ref<IWorkPlane> & /*value*/) { raiseError(438); }
    // The length along the elements.
    virtual double Length() { raiseError(438); }
    // A transient point at that length along the chain from its start, clamped to the chain.
    virtual Ref<IPoint> PointAtDistance(double /*distance*/) { raiseError(438); }
    // A transient point at the start (krvExtremityStart 0) or the end (krvExtremityEnd 2); a
    // chain without elements has its start point for both.
    virtual Ref<IPoint> Extremity(int32_t /*which*/) { raiseError(438); }

    // Splits the first element that passes within 1e-6 of the point (a point of this host) into
    // two there; a point at an element's end leaves the chain as it is. Fails when the point
    // lies on no element (host_sim/chain_settings.cpp).
    virtual void BreakAtPoint(const Ref<IUnknown> & /*point*/) { raiseError(438); }
    // Turns the chain round in place: the last element comes first, each one travelled the
    // other way, with its element properties.
    virtual void Reverse() { raiseError(438); }
    // Machining settings the host keeps with a chain and the add-in only copies; a new chain
    // has 0 and nothing. They are not saved with the document.
    virtual int32_t NumberSetting() { raiseError(438); }
    virtual void setNumberSetting(int32_t /*value*/) { raiseError(438); }
    virtual double RealSetting() { raiseError(438); }
    virtual void setRealSetting(double /*value*/) { raiseError(438); }
    virtual int16_t ShortSetting() { raiseError(438); }
    virtual void setShortSetting(int16_t /*value*/) { raiseError(438); }
    virtual Ref<IUnknown> ObjectSettingA() { raiseError(438); }
    virtual void setObjectSettingA(const Ref<IUnknown> & /*value*/) { raiseError(438); }
    virtual Ref<IUnknown> ObjectSettingB() { raiseError(438); }
    virtual void setObjectSettingB(const Ref<IUnknown> & /*value*/) { raiseError(438); }
};

// Points to drill, in order, counted from 1.
class IPtopFeature : public virtual IUnknown {
public:
    static constexpr const char *IID = "{00BC6023-A668-4D77-8E3C-B23A878DCF80}";

    virtual Ref<IWorkPlane> WorkPlane() = 0;
    virtual Ref<IWorkCoordinate> WorkCoordinate() = 0;
    virtual void setWorkCoordinate(const Ref<IWorkCoordinate> &value) = 0;

    virtual int32_t Count() { raiseError(438); }
    // A transient point at the position of point index.
    virtual Ref<IPoint> Item(int32_t /*index*/) { raiseError(438); }
    // Appends a point (of this host).
    virtual void Add(const Ref<IUnknown> & /*point*/) { raiseError(438); }
    // Removes point index; fails when there is none.
    virtual void Remove(int32_t /*index*/) { raiseError(438); }
    // Reverses the order of the points.
    virtual void Reverse() { raiseError(438); }
    virtual void setWorkPlane(const Ref<IWorkPlane> & /*value*/) { raiseError(438); }
    virtual double Depth() { raiseError(438); }
    // The diameter of the holes, as the user gave it (0 when none).
    virtual double Diameter() { raiseError(438); }
    // A transient point at the first (krvExtremityStart 0) or last (krvExtremityEnd 2) point.
    virtual Ref<IPoint> Extremity(int32_t /*which*/) { raiseError(438); }
    virtual void setDepth(double /*value*/) { raiseError(438); }
    virtual void setDiameter(double /*value*/) { raiseError(438); }
};

class IFreeformFeature : public virtual IUnknown {
public:
    static constexpr const char *IID = "{588C8065-2906-4FD1-876C-68CC9519F088}";

    virtual Ref<IWorkPlane> WorkPlane() = 0;
    virtual Ref<IWorkCoordinate> WorkCoordinate() = 0;
    virtual void setWorkCoordinate(const Ref<IWorkCoordinate> &value) = 0;

    // Its items (korven/solids.h), counted from 1 in the order they were added.
    virtual int32_t Count() { raiseError(438); }
    virtual Ref<IFreeformFeatureItem> Item(int32_t /*index*/) { raiseError(438); }
    // Appends a face (ISolidFace) or a whole solid (ISolid) of this document with the role.
    virtual void AddFace(const Ref<IUnknown> & /*faceOrSolid*/, int32_t /*role*/) {
        raiseError(438);
    }
    // Gives the feature another plane of this document (host_sim/chain_settings.cpp).
    virtual void setWorkPlane(const Ref<IWorkPlane> & /*value*/) { raiseError(438); }
};

// A feature made of other features (chains, point-to-point features, sets), counted from 1.
class IFeatureSet : public virtual IUnknown {
public:
    static constexpr const char *IID = "{7973FBC5-0796-4F77-BE66-2419F0EFA988}";

    virtual Ref<IWorkPlane> WorkPlane() = 0;
    virtual Ref<IWorkCoordinate> WorkCoordinate() = 0;
    virtual void setWorkCoordinate(const Ref<IWorkCoordinate> &value) = 0;
    virtual int32_t Count() = 0;
    // A member as its drawn object (an IGraphicObject and IFeature).
    virtual Ref<IUnknown> Item(const Variant &index) = 0;
};

// The document's features of one kind, in the host's order, counted from 1.
class IFeatureChains : public virtual IUnknown {
public:
    static constexpr const char *IID = "{209B922B-0EB1-4E1F-9A38-F4272B49E752}";

    virtual int32_t Count() = 0;
    // By position from 1 (a number) or by IGraphicObject.Key (a text: the key in decimal).
    virtual Ref<IFeatureChain> Item(const Variant &index) = 0;
    // A new chain without elements starting at the point, in the active work plane.
    virtual Ref<IFeatureChain> Add(const Ref<IUnknown> & /*startPoint*/) { raiseError(438); }
    // By key (a number) or by name (a text, the first chain of that name, with case).
    virtual void Remove(const Variant & /*keyOrName*/) { raiseError(438); }
};

class IPtopFeatures : public virtual IUnknown {
public:
    static constexpr const char *IID = "{CCEB832D-886E-4C24-BB98-6392326A6A92}";

    virtual int32_t Count() = 0;
    virtual Ref<IPtopFeature> Item(const Variant &index) = 0;
    // A new feature in the active work plane holding the one point (of this host).
    virtual Ref<IPtopFeature> Add(const Ref<IUnknown> & /*firstPoint*/) { raiseError(438); }
    // Deletes the feature of that key (a text) or position (a number) from the document; fails
    // when there is none.
    virtual void Remove(const Variant & /*index*/) { raiseError(438); }
};

class IFeatureSets : public virtual IUnknown {
public:
    // The host publishes no identifier for this interface.
    static constexpr const char *IID = "";

    virtual int32_t Count() = 0;
    virtual Ref<IFeatureSet> Item(const Variant &index) = 0;
};

class IFreeformFeatures : public virtual IUnknown {
public:
    static constexpr const char *IID = "{9A26FB2A-3332-457E-BE60-6F7E4CC3965A}";

    virtual int32_t Count() = 0;
    virtual Ref<IFreeformFeature> Item(const Variant &index) = 0;
    // A new freeform feature without items in the active work plane.
    virtual Ref<IFreeformFeature> Add() { raiseError(438); }
};

} // namespace korven
