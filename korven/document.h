#pragma once
// An open host document and its events.
#include "korven/events.h"
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/simulation_parts.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korven {

class IGraphicObjects;
class IGroup;
class ILatheSetup;
class ILayers;
class IMillSetup;
class INCCode;
class IOperations;
class IProperties;
class ISummaryInfo;
class IOtherMachineSetup;
class ISelectionSets;
class ISimulation;
class ITechnologyUtility;
class IWorkPlanes;
class IWorkPlane;
class IWorkCoordinates;
class IFeatureSets;
class IFeatureChains;
class IPtopFeatures;
class IFreeformFeatures;
class IArc;
class IArcs;
class ICircle;
class ICircles;
class IModelFeatures;
class IFaceService;
class ILine;
class ILines;
class IPoints;
class ISegments;
class ISyncLists;
class ITools;
class IGeoPoint;
class ICoordinateFrame;

// A graphics window of a document and the document's windows.
class IWindow : public virtual IUnknown {
public:
    static constexpr const char *IID = "{5EA6E570-9CA8-4FA9-8ABE-EE03CBF6F1D8}";
    // The window's handle, to give it the keyboard focus.
    virtual int32_t hWnd() = 0;
    // The view: screen millimetres per model unit, the model point at the window's centre, and
    // the view's axes (x to the right, y up, z towards the viewer) in model coordinates.
    virtual double ViewScale() { raiseError(438); }
    virtual Ref<IGeoPoint> ViewCenter() { raiseError(438); }
    virtual Ref<ICoordinateFrame> ViewOrientation() { raiseError(438); }
};

class IWindows : public virtual IUnknown {
public:
    static constexpr const char *IID = "{0426E912-B61D-42BF-AA6D-A4344CEFFECE}";
    // Nothing when the document shows no window.
    virtual Ref<IWindow> ActiveWindow() = 0;
};

class IDocumentEvents {
public:
    virtual ~IDocumentEvents() = default;
    virtual void AfterDocumentPrint() {}
    virtual void AfterDocumentSave() {}
    virtual void BeforeDocumentClose() {}
    virtual void BeforeDocumentPrint() {}
    virtual void BeforeDocumentSave() {}
    virtual void OnDocumentMerge(const std::string &fileName) { (void)fileName; }
    // A left click in the graphics, at the point clicked.
    virtual void OnLeftMouseClick(double x, double y, double z) { (void)x, (void)y, (void)z; }
};

// The document's summary texts.
class ISummaryInfo : public virtual IUnknown {
public:
    static constexpr const char *IID = "{0B5D6A1E-7C4E-4E55-9F0A-3D1E2C4B5A61}";

    virtual std::string Author() = 0;
    virtual std::string Company() = 0;
    virtual std::string Title() = 0;
    virtual std::string Notes() = 0;
};

class IDocument : public virtual IEventSource<IDocumentEvents> {
public:
    static constexpr const char *IID = "{E8F73F35-CA98-41CE-8EE7-570E9365EBF8}";

    virtual Ref<IOperations> Operations() = 0;
    virtual Ref<ISimulation> Simulation() = 0;
    // The machining mode, a KrvMachiningMode code.
    virtual int32_t MachineType() = 0;
    // The document's unit, a KrvUnit code.
    virtual int32_t Unit() { raiseError(438); }
    // The document's file; empty for a document that was never saved. Setting it renames the
    // document without writing anything.
    virtual std::string FullName() = 0;
    virtual void setFullName(const std::string &value) = 0;
    // Redraws the graphics.
    virtual void Refresh(const Variant &argument1 = {}, const Variant &argument2 = {}) = 0;
    // Brings the document's derived state (active plane, graphics) up to date.
    virtual void Update() = 0;
    // Merges the content of a file into the document, as the user's merge does (with its event).
    // mode is the host's own option.
    virtual void MergeFile(const std::string &path, int16_t mode) = 0;

    // Every drawn object, in the host's order.
    virtual Ref<IGraphicObjects> GraphicObjects() = 0;
    // The current group: what the user has selected.
    virtual Ref<IGroup> Group() = 0;
    // The user picks a drawn object or an operation of one of the KrvGraphicType codes of
    // filter (with krvGraphicTypePoint in it, a place in space as well); picked is nothing when
    // the user cancels (host_sim/picks.cpp).
    virtual void Pick(const std::string & /*prompt*/, const std::vector<int32_t> & /*filter*/,
                      Ref<IUnknown> & /*picked*/) {
        raiseError(438);
    }
    // The user picks one element of a feature of one of the types of filter: picked is the
    // feature and index the element's position in it, from 1; picked is nothing and index 0
    // when the user cancels.
    virtual void PickElement(const std::string & /*prompt*/, int32_t & /*index*/,
                             const std::vector<int32_t> & /*filter*/, Ref<IUnknown> & /*picked*/) {
        raiseError(438);
    }
    // The user picks a drawn object of one of the types of filter, or, with
    // krvGraphicTypeChainElement in it, one element of a feature chain: then the chain comes back
    // and element is the picked element as a drawn object; otherwise element is nothing. Fails
    // when the user cancels (host_sim/picks.cpp).
    virtual Ref<IUnknown> PickWithPosition(const std::string & /*prompt*/,
                                           const std::vector<int32_t> & /*filter*/,
                                           Ref<IUnknown> & /*element*/) {
        raiseError(438);
    }
    virtual Ref<ISelectionSets> SelectionSets() = 0;
    virtual Ref<ILayers> Layers() = 0;
    virtual Ref<IWorkPlanes> WorkPlanes() = 0;
    virtual Ref<ITechnologyUtility> TechnologyUtility() = 0;
    // A KrvMachineSetupType code; the setup of each kind is there whatever the active kind.
    virtual int32_t MachineSetupType() = 0;
    virtual Ref<IMillSetup> MillMachineSetup() = 0;
    virtual Ref<ILatheSetup> LatheMachineSetup() = 0;
    virtual Ref<IOtherMachineSetup> OtherMachineSetup() = 0;
    // Work coordinates and features (implemented in host_sim/work_coordinates.cpp).
    virtual Ref<IWorkCoordinates> WorkCoordinates() = 0;
    virtual Ref<IFeatureSets> FeatureSets() = 0;
    virtual Ref<IFeatureChains> FeatureChains() = 0;
    virtual Ref<IPtopFeatures> PtopFeatures() = 0;
    virtual Ref<IFreeformFeatures> FreeformFeatures() = 0;
    // Nothing when no plane is active.
    virtual Ref<IWorkPlane> ActiveWorkPlane() = 0;
    virtual void setActiveWorkPlane(const Ref<IWorkPlane> &value) = 0;
    // An edit block. EndTransaction(False) rolls the document back to its state at the matching
    // BeginTransaction; blocks nest, and an outermost block closed with True is one undo step.
    virtual void BeginTransaction() = 0;
    virtual void EndTransaction(bool keepChanges) = 0;

    // Solids, transient geometry, profile recognition, display settings and the origin
    // (host_sim/stock_document.cpp).
    virtual Ref<ISolids> Solids() { raiseError(438); }
    // A transient point at document coordinates (x, y, z), whatever work plane is active.
    virtual Ref<IPoint> GetPoint(double /*x*/, double /*y*/, double /*z*/) { raiseError(438); }
    virtual Ref<ISegment> GetSegment(const Ref<IPoint> & /*start*/, const Ref<IPoint> & /*end*/) {
        raiseError(438);
    }
    // A transient arc about centre in the active work plane, counterclockwise about its normal
    // from startAngle to endAngle (radians from its U axis); a sweep of 2 pi is a full circle.
    virtual Ref<IArc> GetArc(const Ref<IPoint> & /*centre*/, double /*radius*/,
                             double /*startAngle*/, double /*endAngle*/) {
        raiseError(438);
    }
    // A transient unbounded line through point along (dx, dy, dz), usable as an axis (a mirror
    // line); fails on the zero direction (host_sim/mirror.cpp).
    virtual Ref<ILine> GetLine(const Ref<IUnknown> & /*point*/, double /*dx*/, double /*dy*/,
                               double /*dz*/) {
        raiseError(438);
    }
    virtual Ref<IFeatureRecognition> FeatureRecognition() { raiseError(438); }
    // A transient full circle about centre in the active work plane (its U and V axes).
    virtual Ref<ICircle> GetCircle(const Ref<IPoint> & /*centre*/, double /*radius*/) {
        raiseError(438);
    }
    // The top level of the feature tree of the CAD model the solids came with (korven/solids.h);
    // an empty list when there is none.
    virtual Ref<IModelFeatures> ModelFeatures() { raiseError(438); }
    // The document's face service (host_sim/chain_settings.cpp).
    virtual Ref<IFaceService> FaceService() { raiseError(438); }
    virtual Ref<IDisplaySettings> DisplaySettings() { raiseError(438); }
    // Makes point the origin: every position of the document (drawn objects, solids, simulation
    // parts, the origins of the work planes other than the world planes "XYZ" and "YZX", and of
    // the work coordinate systems) moves by minus point.
    virtual void SetOrigin(const Ref<IPoint> & /*point*/) { raiseError(438); }
    // The document's graphics windows (host_sim/document_windows.cpp).
    virtual Ref<IWindows> Windows() { raiseError(438); }
    // Writes a picture of the graphics window to path as a BMP file, in the size and on the
    // background of the configuration (IConfiguration.BmpFile, CBackground).
    virtual void SaveBitmap(const std::string & /*path*/) { raiseError(438); }
    // The operation synchronisation lists and the tools (host_sim/machine_model.cpp).
    virtual Ref<ISyncLists> SyncLists() { raiseError(438); }
    virtual Ref<ITools> Tools() { raiseError(438); }
    // The drawn points, segments, arcs, circles and lines (host_sim/drawn_objects.cpp).
    virtual Ref<IPoints> Points() { raiseError(438); }
    virtual Ref<ISegments> Segments() { raiseError(438); }
    virtual Ref<IArcs> Arcs() { raiseError(438); }
    virtual Ref<ICircles> Circles() { raiseError(438); }
    virtual Ref<ILines> Lines() { raiseError(438); }

    // What NC output prepares (host_sim/nc_code.cpp): the document's file name without folder,
    // its custom part properties (by name), its summary, and its NC code output.
    virtual std::string Name() { raiseError(438); }
    virtual Ref<IProperties> Properties() { raiseError(438); }
    virtual Ref<ISummaryInfo> SummaryInfo() { raiseError(438); }
    virtual Ref<INCCode> NCCode() { raiseError(438); }
};

} // namespace korven
