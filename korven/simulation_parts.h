#pragma once
// The simulation's parts (stock, target, fixtures), the points, segments and arcs a document
// hands out for building chains, solids, profile recognition and the display settings.
#include "korven/drawn_objects.h"
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korven {

class IFeatureChain;
class IGraphicObject;
class IPtopFeature;
class ISelectionSet;
class ISolid;
class ISpindle;
class IWorkPlane;

// ISimulationSolid.StockType codes: how a part was made.
enum KrvSimStockType : int32_t {
    krvSimStockTypeSolid = 1,     // from a drawn solid (ISimulation.AddSolid)
    krvSimStockTypeExtrusion = 2, // an extruded chain (ISimulation.AddExtrudedSolid)
    krvSimStockTypeCylinder = 3,
    krvSimStockTypeBlock = 4, // a box between two corners (ISimulation.AddBlockSolid)
};

// The collision option of ISelectionSet.Offset.
enum KrvOffsetCollision : int32_t {
    krvOffsetCollisionOn = 1,
    krvOffsetCollisionOff = 2,
};

// Element properties of chain elements, set by code (IProperties.AddByCode).
enum KrvSegmentProperty : int32_t {
    krvSegmentProperty44 = 44,
};

// A point of the document, in world coordinates. Points handed out by IDocument.GetPoint are
// transient: they are not drawn objects of the document.
class IPoint : public virtual IUnknown {
public:
    static constexpr const char *IID = "{F325553B-9037-4C99-B736-964A31DEA03A}";

    virtual double X() = 0;
    virtual double Y() = 0;
    virtual double Z() = 0;
};

// A transient straight segment (IDocument.GetSegment).
class ISegment : public virtual IUnknown {
public:
    static constexpr const char *IID = "{F4C12C01-CCE2-408C-9B22-74A15219E02B}";

    // krvExtremityStart 0 or krvExtremityEnd 2.
    virtual Ref<IPoint> Extremity(int32_t which) = 0;
    // Its end points and its length.
    virtual double StartX() { raiseError(438); }
    virtual double StartY() { raiseError(438); }
    virtual double StartZ() { raiseError(438); }
    virtual double EndX() { raiseError(438); }
    virtual double EndY() { raiseError(438); }
    virtual double EndZ() { raiseError(438); }
    virtual double Length() { raiseError(438); }
};

// A part of the simulation. The measures a part's shape does not have read 0: a block has
// Length, Width and Height (along X, Y, Z, signed: Point2 minus Point1, so they run from Point1)
// and Point1/Point2 at the corners it was made from;
// a cylinder has Radius, Height (the axis length) and Point1/Point2 at the ends of its axis; an
// extrusion has Height (its whole extent along the extrusion) and Point1/Point2 at the lower and
// upper corner of its box; a part made from a solid has Point1/Point2 at the corners of the
// solid's box.
class ISimulationSolid : public virtual IUnknown {
public:
    static constexpr const char *IID = "{A9B73C12-5A6D-4144-854F-5359E7BDB8C2}";

    virtual std::string Name() = 0;
    virtual void setName(const std::string &value) = 0;
    // A KrvSimPartType code.
    virtual int32_t SolidType() = 0;
    // A KrvSimStockType code.
    virtual int32_t StockType() = 0;
    virtual double Length() = 0;
    virtual double Width() = 0;
    virtual double Height() = 0;
    virtual double Radius() = 0;
    virtual Ref<IPoint> Point1() = 0;
    virtual Ref<IPoint> Point2() = 0;
    // The part a target or fixture refers to; nothing when none.
    virtual Ref<ISimulationSolid> LinkedSolid() = 0;
    virtual void setLinkedSolid(const Ref<ISimulationSolid> &value) = 0;
    virtual int32_t Color() = 0;
    virtual void setColor(int32_t value) = 0;
    virtual int32_t DisplayMode() = 0;
    virtual void setDisplayMode(int32_t value) = 0;
    virtual bool Transparent() = 0;
    virtual void setTransparent(bool value) = 0;
    virtual double Tolerance() = 0;
    virtual void setTolerance(double value) = 0;

    // How a part was made (host_sim/simulation_parts.cpp). The further size of a cylinder (0
    // for a solid one); the two ends of an extrusion along its direction (-bottom and length;
    // both 0 for other parts); the axis of a revolved part (nothing for other parts); the STL
    // file a part was read from (empty for other parts).
    virtual double InnerSize() { raiseError(438); }
    virtual double ExtrusionStart() { raiseError(438); }
    virtual double ExtrusionEnd() { raiseError(438); }
    virtual Ref<ISegment> RevolutionAxis() { raiseError(438); }
    virtual std::string StlFileName() { raiseError(438); }
    // The drawn chain or solid the part was made from (an IGraphicObject); nothing for a part
    // made from neither. Fails, naming the part, when that object is no longer in the document.
    virtual Ref<IGraphicObject> SourceObject() { raiseError(438); }
    // The distance and side (a KrvOffsetSide code) by which the source chain of an extruded part
    // was offset.
    virtual double Offset() { raiseError(438); }
    virtual int32_t OffsetSide() { raiseError(438); }
    // The spindle that holds the part.
    virtual void setSpindle(const Ref<ISpindle> & /*value*/) { raiseError(438); }
};

// The solids of a document, counted from 1 in the host's order; each is an ISolid and an
// IGraphicObject.
class ISolids : public virtual IUnknown {
public:
    static constexpr const char *IID = "{9A7729E4-49FC-48DD-92AD-D5008B925976}";

    virtual int32_t Count() = 0;
    // By position from 1 (a number) or by IGraphicObject.Key (a text: the key in decimal).
    virtual Ref<ISolid> Item(const Variant &index) = 0;
};

class IFeatureRecognition : public virtual IUnknown {
public:
    static constexpr const char *IID = "{0F8C53C2-371D-44A6-8B4F-F5632D9CC574}";

    // The outlines of the solids of selection seen along the plane's normal, as new feature
    // chains lying in the plane (at its origin's level), from index 0. option is the host's own.
    virtual std::vector<Ref<IFeatureChain>> CreateProfileChains(const Ref<ISelectionSet> &selection,
                                                                const Ref<IWorkPlane> &plane,
                                                                int32_t option) = 0;
    // New feature chains of the segments, arcs and circles of selection, joined where their end
    // points coincide (within 1e-6), whatever their order and direction; from index 1. Each
    // chain is a copy: deleting the pieces afterwards leaves it whole.
    virtual HostArray<Ref<IFeatureChain>>
    CreateFeatureChains(const Ref<ISelectionSet> & /*selection*/) {
        raiseError(438);
    }
    // New features of drawn or transient points, segments, arcs and circles (elements, from
    // index 0): elements that meet end to end (within 1e-6) become one feature chain, whatever
    // their order and direction; a lone circle a closed one. Points and other objects are
    // passed over. features: the chains made, from index 0; empty when none.
    virtual void CreateFeaturesFromElements(std::vector<Ref<IUnknown>> & /*elements*/,
                                            std::vector<Ref<IGraphicObject>> & /*features*/) {
        raiseError(438);
    }
    // One new point-to-point feature per cylindrical hole among the faces (or faces of the
    // loops) given, at the centre of the hole's entry, with its diameter and depth; each on the
    // first of planes whose W axis lies along the hole's axis (none when no plane does).
    // features: from index 0; empty when no hole was found.
    virtual void CreatePtopFeatures(std::vector<Ref<IUnknown>> & /*facesOrLoops*/,
                                    std::vector<Ref<IWorkPlane>> & /*planes*/,
                                    std::vector<Ref<IPtopFeature>> & /*features*/) {
        raiseError(438);
    }
    // The turning profile of each solid of selection, as a new open feature chain on plane:
    // the outline of the solid's section by the half plane through the plane's U axis on the
    // side of its V axis, without the pieces on that axis and on the face at the largest U,
    // running from that face to the far end; from index 0. kind, side, option, tolerance1,
    // tolerance2 and factor are the host's own (3, 1, 1, 0.01, 0.01, 1.0).
    virtual std::vector<Ref<IGraphicObject>>
    CreateSolidProfile(const Ref<ISelectionSet> & /*selection*/, const Ref<IWorkPlane> & /*plane*/,
                       int32_t /*kind*/, int32_t /*side*/, int32_t /*option*/,
                       double /*tolerance1*/, double /*tolerance2*/, double /*factor*/) {
        raiseError(438);
    }
    // The cylindrical holes of the solids of selection as new point-to-point features, as
    // CreatePtopFeatures makes them from all their faces; planes may hold empty entries.
    virtual std::vector<Ref<IGraphicObject>>
    RecognizeHoles(const Ref<ISelectionSet> & /*selection*/,
                   std::vector<Ref<IWorkPlane>> & /*planes*/) {
        raiseError(438);
    }
};

class IDisplaySettings : public virtual IUnknown {
public:
    static constexpr const char *IID = "{F6727A9A-296E-4F61-9ADA-928895E126F4}";

    // The chord tolerance of the graphics.
    virtual double DisplayTolerance() = 0;
    virtual void setDisplayTolerance(double value) = 0;
};

} // namespace korven
