#pragma once
// The topology of solids (faces, loops, edges and their surfaces and curves), the geometric
// circles, ellipses and free-form curves of edges, the items of freeform features and the CAD
// model's feature tree.
#include "korven/geometry.h"
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korven {

// ISurface.SurfaceType codes; the host documents the plane's, the others are its own.
enum KrvSurfaceType : int32_t {
    krvSurfaceTypeOther = 0,
    krvSurfaceTypePlane = 1,
    krvSurfaceTypeCylinder = 2,
    krvSurfaceTypeCone = 3,
    krvSurfaceTypeSphere = 4,
    krvSurfaceTypeTorus = 5,
};

// What faces and edges share. Handle is unique in the document; Id is a face's position in
// its solid, counted from 1 (an edge's likewise among the solid's edges).
class ISolidEntity : public virtual IUnknown {
public:
    static constexpr const char *IID = "{12CF5FB0-4D49-4220-BB50-5FCBDD2A3B5D}";

    virtual int32_t Handle() = 0;
    virtual int32_t Id() = 0;
    // The colour in the Windows layout (red in the low byte); a face without its own colour
    // has the solid's. Faces keep the colour they are given; edges fail to take one.
    virtual int32_t Color() = 0;
    virtual void setColor(int32_t value) = 0;
};

class ISurface : public virtual IUnknown {
public:
    static constexpr const char *IID = "{EA64E064-3BF0-4FA4-9C3F-876791C4ACC4}";

    // A KrvSurfaceType code.
    virtual int32_t SurfaceType() = 0;
    // The unit normal pointing out of the material at the surface parameters (u, v), which are
    // the kernel's: for a plane lengths along its own axes, for a cylinder the angle about its
    // axis and the length along it.
    virtual Ref<IVector> Normal(double u, double v) = 0;
};

// An edge of a solid: its curve as a geometric element (a segment, an arc or IGeoCircle for a
// full circle, IGeoEllipse, IGeoEllipticArc, IGeoSpline).
class ISolidEdge : public virtual IUnknown {
public:
    static constexpr const char *IID = "{5197ED5E-68A1-4BDD-B360-8A844A00A521}";

    virtual Ref<IGeometry> Geometry() = 0;
};

// The edges of one loop in the order they run, counted from 1.
class ISolidLoopEdges : public virtual IUnknown {
public:
    static constexpr const char *IID = "{7EDA62D6-645C-49FC-9F18-24FB4D215033}";

    virtual int32_t Count() = 0;
    virtual Ref<ISolidEdge> Item(int32_t index) = 0;
};

class ISolidLoop : public virtual IUnknown {
public:
    static constexpr const char *IID = "{9D8FF5EA-569F-4F2A-A765-59DB178552DA}";

    virtual Ref<ISolidLoopEdges> Edges() = 0;
};

// The loops of a face, the outer loop first, counted from 1.
class ISolidLoops : public virtual IUnknown {
public:
    static constexpr const char *IID = "{E154DC6E-A964-48C9-A088-77F203BA7907}";

    virtual int32_t Count() = 0;
    virtual Ref<ISolidLoop> Item(int32_t index) = 0;
};

// A face of a solid; it is an ISolidEntity too.
class ISolidFace : public virtual IUnknown {
public:
    static constexpr const char *IID = "{9537958B-F752-4733-865D-34238F9F01C9}";

    virtual Ref<ISolidLoops> Loops() = 0;
    virtual Ref<ISurface> Surface() = 0;
    // The smallest box, with edges along the frame's axes, around the face, in the frame's
    // coordinates; as ISolidBody.GetBoundingBox.
    virtual void GetBoundingBox(const Ref<ICoordinateFrame> &frame, Ref<IGeoPoint> &minimum,
                                Ref<IGeoPoint> &maximum) = 0;
};

// Faces counted from 1: a body's in the solid's order, a model feature's in the feature's.
class ISolidFaces : public virtual IUnknown {
public:
    static constexpr const char *IID = "{3AC6BDF8-5E44-4A62-B9FD-B14ABBFA527C}";

    virtual int32_t Count() = 0;
    virtual Ref<ISolidFace> Item(int32_t index) = 0;
};

// A full circle (GeometryType 5): the point at angle t is CenterPoint + Radius (U cos t +
// V sin t), U and V unit and orthogonal.
class IGeoCircle : public virtual IUnknown {
public:
    static constexpr const char *IID = "{A0DBA7ED-5222-41FA-8385-80398EF4B48A}";

    virtual Ref<IGeoPoint> CenterPoint() = 0;
    virtual double Radius() = 0;
    virtual Ref<IVector> UAxis() = 0;
    virtual Ref<IVector> VAxis() = 0;
};

// A full ellipse (GeometryType 10): the point at angle t is CenterPoint + MajorRadius U cos t
// + MinorRadius V sin t, U (along the major axis) and V unit and orthogonal.
class IGeoEllipse : public virtual IUnknown {
public:
    static constexpr const char *IID = "{C3F064A6-3721-47A2-9135-10EF9A4B51ED}";

    virtual Ref<IGeoPoint> CenterPoint() = 0;
    virtual double MajorRadius() = 0;
    virtual double MinorRadius() = 0;
    virtual Ref<IVector> UAxis() = 0;
    virtual Ref<IVector> VAxis() = 0;
};

// A part of an ellipse (GeometryType 11) from StartAngle to EndAngle (radians, counterclockwise
// about U x V, EndAngle above StartAngle).
class IGeoEllipticArc : public virtual IUnknown {
public:
    static constexpr const char *IID = "{217E6DE0-CB55-49BE-84B5-58A25D25324E}";

    virtual Ref<IGeoPoint> CenterPoint() = 0;
    virtual double MajorRadius() = 0;
    virtual double MinorRadius() = 0;
    virtual Ref<IVector> UAxis() = 0;
    virtual Ref<IVector> VAxis() = 0;
    virtual double StartAngle() = 0;
    virtual double EndAngle() = 0;
};

// A free-form curve (GeometryType 7).
class IGeoSpline : public virtual IUnknown {
public:
    static constexpr const char *IID = "{7564EA49-DEE8-4B50-99A1-0DF6F0C3768F}";

    // Pieces (segments and arcs, each an IGeometry) that follow the curve from its start to
    // its end, no point of the curve further than tolerance from them. flag and option are
    // the host's own (True and 0). Fails when the tolerance is not above 0.
    virtual void Approximate(bool flag, double tolerance, int32_t option,
                             std::vector<Ref<IGeometry>> &pieces) = 0;
};

// A face (or a solid) of a freeform feature with its role (1: a face to machine).
class IFreeformFeatureItem : public virtual IUnknown {
public:
    static constexpr const char *IID = "{98173523-A8D6-4F15-BD95-F99CA3FB0182}";

    virtual int32_t Role() = 0;
    // Nothing when the item holds a whole solid.
    virtual Ref<ISolidFace> Face() = 0;
};

// The document's service for finding faces of its solids.
class IFaceService : public virtual IUnknown {
public:
    static constexpr const char *IID = "{528811E0-B964-435A-B2F7-F88FE4A18D92}";
    // The face and every face of its solid reached from it across shared edges through faces
    // whose surface is of the same kind (ISurface.SurfaceType) as its own: the face first, then
    // the others in the solid's order. options is the host's own (an empty Variant). Fails for
    // a face that is not in the document.
    virtual std::vector<Ref<ISolidFace>> FindFaces(const Ref<ISolidFace> & /*face*/,
                                                   const Variant & /*options*/) {
        raiseError(438);
    }
};

class IModelFeatures;

// A feature of the CAD model that the document's solid was brought in with.
class IModelFeature : public virtual IUnknown {
public:
    static constexpr const char *IID = "{6916EFFF-5343-4BC1-8E9D-A738C3B91361}";

    // The CAD system's type name ("CT_SimpleHole", "SW_FtrFolder", ...).
    virtual std::string TypeName() = 0;
    virtual std::string Name() = 0;
    // The name the CAD system shows for it.
    virtual std::string DisplayName() = 0;
    // The features inside a folder, group or pattern (an empty list for others).
    virtual Ref<IModelFeatures> SubFeatures() = 0;
    // True for a feature that repeats other features.
    virtual bool IsPattern() = 0;
    // The faces of the document's solid that the feature made.
    virtual Ref<ISolidFaces> Faces() = 0;
};

// A list of model features, counted from 1: a level of the tree, or a search's result.
class IModelFeatures : public virtual IUnknown {
public:
    static constexpr const char *IID = "{0120E475-1C1D-4EB9-B2DB-6155D977BA54}";

    virtual int32_t Count() = 0;
    virtual Ref<IModelFeature> Item(int32_t index) = 0;
    // Every feature of this list and the levels below it that made one of the faces, in the
    // tree's order.
    virtual Ref<IModelFeatures> FeaturesOfFaces(std::vector<Ref<ISolidFace>> &faces) = 0;
    // Ties a search's result to the tree that Evaluate works in.
    virtual void AttachTree(const Ref<IModelFeatures> &tree) = 0;
    // Adds, after the features of the list, the features that its patterns repeat (each once).
    // Fails when no tree is attached.
    virtual void Evaluate() = 0;
};

} // namespace korven
