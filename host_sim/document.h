#pragma once
// A document of the simulated host: its content, edit blocks with rollback, the undo stack,
// and the operations and simulation objects that raise their events.
#include "host_sim/doc_objects.h"
#include "host_sim/document_data.h"
#include "host_sim/host_core.h"
#include "host_sim/technology.h"
#include "korven/document.h"
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/operations.h"
#include "korven/simulation.h"
#include "korven/toolpath.h"
#include "korven/work_coordinates.h"
#include "platform/ui/windows.h"

#include <array>
#include <map>
#include <memory>
#include <optional>

namespace hostsim {

class SimDocument;
class SimMachineModel;

// An operation seen through its key: it reads the document's current content, so that a
// rollback or an undo shows at once, and fails once the operation is gone.
class SimOperation : public korven::IOperation, public korven::IGraphicObject {
public:
    SimOperation(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document, int32_t key)
        : core_(std::move(core)), document_(std::move(document)), key_(key) {}

    std::string Name() override;
    korven::Ref<korven::IFeature> Feature() override;
    bool RebuildFlag() override;
    void setRebuildFlag(bool value) override;
    bool Rebuild() override;
    void setRebuild(bool value) override;
    void Mark() override;
    // Work coordinates (host_sim/work_coordinates.cpp).
    korven::Ref<korven::ITechnology> Technology() override;
    korven::Ref<korven::IWorkCoordinate> WorkCoordinate() override;
    void setWorkCoordinate(const korven::Ref<korven::IWorkCoordinate> &value) override;
    bool Suppressed() override;
    std::vector<korven::Ref<korven::IMachineAxis>> GetAxes() override;
    double AxisValue(const korven::Ref<korven::IMachineAxis> &axis) override;
    void GetRotaryAxes(korven::Ref<korven::IMachineAxis> &first,
                       korven::Ref<korven::IMachineAxis> &second) override;
    double RotaryAngle1() override;
    double RotaryAngle2() override;
    // Its toolpath's records (host_sim/toolpath.cpp).
    korven::Ref<korven::IToolpathRecords> ToolpathRecords() override;
    // host_sim/nc_code.cpp
    double Measure() override;
    // host_sim/operation_axes.cpp
    void setAxisValue(const korven::Ref<korven::IMachineAxis> &axis, double value) override;
    int32_t FixedAxisCount() override;
    korven::Ref<korven::IMachineAxis> FixedAxis(int32_t index) override;
    double RemoveFixedAxis(const korven::Ref<korven::IMachineAxis> &axis) override;
    void AddFixedAxis(const korven::Ref<korven::IMachineAxis> &axis, const korven::Variant &mode,
                      double value) override;
    // An operation is a drawn object of type krvGraphicTypeOperation with properties, without
    // colour, layer or chain (those fail with 438).
    int32_t Key() override;
    int32_t GraphicObjectType() override;
    int32_t Color() override;
    void setColor(int32_t value) override;
    korven::Ref<korven::ILayer> Layer() override;
    void setLayer(const korven::Ref<korven::ILayer> &layer) override;
    korven::Ref<korven::IProperties> Properties() override;
    korven::Ref<korven::IChainGeometry> ChainGeometry() override;
    // In the current group, as the user selects operations in the host's list
    // (host_sim/operation_order.cpp).
    bool Grouped() override;
    void setGrouped(bool value) override;

    int32_t key() const { return key_; }
    // The operation's content; raises when it no longer exists.
    OperationData &data();

private:
    std::shared_ptr<HostCore> core_;
    std::weak_ptr<SimDocument> document_;
    int32_t key_;
};

class SimOperations : public korven::IOperations {
public:
    SimOperations(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document)
        : core_(std::move(core)), document_(std::move(document)) {}

    uint64_t advise(korven::IOperationsEvents *sink) override { return sinks_.advise(sink); }
    void unadvise(uint64_t cookie) override { sinks_.unadvise(cookie); }
    int32_t Count() override;
    korven::Ref<korven::IOperation> Item(const korven::Variant &index) override;
    // host_sim/operation_order.cpp
    void Move(std::vector<korven::Ref<korven::IOperation>> &list, int32_t position,
              int32_t option) override;
    // host_sim/process_files.cpp
    korven::Ref<korven::IOperation> Add(const korven::Ref<korven::ITechnology> &technology,
                                        const korven::Ref<korven::IUnknown> &feature,
                                        const korven::Variant &option) override;

    korven::EventSinks<korven::IOperationsEvents> &sinks() { return sinks_; }

private:
    std::shared_ptr<HostCore> core_;
    std::weak_ptr<SimDocument> document_;
    korven::EventSinks<korven::IOperationsEvents> sinks_;
};

class SimSimulation : public korven::ISimulation {
public:
    explicit SimSimulation(std::shared_ptr<HostCore> core) : core_(std::move(core)) {}
    SimSimulation(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document)
        : core_(std::move(core)), document_(std::move(document)) {}

    uint64_t advise(korven::ISimulationEvents *sink) override { return sinks_.advise(sink); }
    void unadvise(uint64_t cookie) override { sinks_.unadvise(cookie); }

    // The parts (host_sim/simulation_parts.cpp).
    int32_t Count() override;
    korven::Ref<korven::ISimulationSolid> Item(const korven::Variant &index) override;
    korven::Ref<korven::ISimulationSolid> AddBlockSolid(const std::string &name, int32_t kind,
                                                        const korven::Ref<korven::IPoint> &point1,
                                                        const korven::Ref<korven::IPoint> &point2,
                                                        const korven::Variant &option) override;
    korven::Ref<korven::ISimulationSolid>
    AddExtrudedSolid(const std::string &name, int32_t kind,
                     const korven::Ref<korven::IFeatureChain> &chain, double length, double bottom,
                     const korven::Variant &option) override;
    korven::Ref<korven::ISimulationSolid>
    AddSolid(const std::string &name, int32_t kind, const korven::Ref<korven::ISolid> &solid,
             const korven::Ref<korven::ISimulationSolid> &linked) override;
    void Remove(const korven::Variant &index) override;
    int32_t SolidColor() override;
    void setSolidColor(int32_t value) override;
    int32_t StockColor() override;
    void setStockColor(int32_t value) override;
    int32_t TargetColor() override;
    void setTargetColor(int32_t value) override;
    int32_t DisplayMode() override;
    void setDisplayMode(int32_t value) override;
    // The run and the machine model (host_sim/machine_model.cpp).
    void Stop() override;
    bool MachineOff() override;
    korven::Ref<korven::IMachineSimulation> MachineSimulation() override;
    // host_sim/lathe_stock.cpp
    bool Enabled() override;
    void setEnabled(bool value) override;

    // Plays the whole simulation: OnBegin, AfterBegin, OnPlay, then for each operation
    // OnSimulateOperation, OnSimulateTool when the operation's tool differs from the last one,
    // OnOperationStart, the operation's moves of the machine model (unless the machine is off)
    // and OnOperationEnd; then OnComplete and OnEnd. A stop asked for during the run ends it
    // after the event being delivered: OnStop and OnEnd follow, nothing else.
    void run(const std::vector<korven::Ref<korven::IOperation>> &operations);
    // Asks a running simulation to stop after the event under way.
    void requestStop() { stopRequested_ = true; }
    bool running() const { return running_; }

    korven::EventSinks<korven::ISimulationEvents> &sinks() { return sinks_; }

private:
    SimulationData &parts() const;

    std::shared_ptr<HostCore> core_;
    std::weak_ptr<SimDocument> document_;
    korven::EventSinks<korven::ISimulationEvents> sinks_;
    std::shared_ptr<SimMachineModel> machine_;
    bool running_ = false;
    bool stopRequested_ = false;
};

// Where the graphics window's client area lies on the machine's screen (pixels).
inline constexpr platform::Rect kGraphicsScreenRect{320, 140, 1600, 940};

// The graphics window as a window of the screen; it takes the keyboard focus.
class GraphicsWindow : public platform::Window {
public:
    GraphicsWindow();
    platform::Rect clientRect() const override;
    platform::Rect screenRect() const override;

protected:
    bool onSetFocus() override { return true; }
};

// The view of the graphics window: screen millimetres per model unit, the model point at the
// window's centre and the view's axes (x to the right, y up, z towards the viewer).
struct ViewData {
    double scale = 1;
    Xyz center;
    Xyz xAxis{1, 0, 0}, yAxis{0, 1, 0}, zAxis{0, 0, 1};
};
// The document's view: its "view" section (scale, center, xAxis, yAxis, zAxis), missing values
// the top view at scale 1 about the origin.
ViewData viewOf(const DocumentData &d);
// The model point under a screen position in the graphics window (depth 0 in the view); none
// outside the window or for a view of scale 0.
std::optional<Xyz> modelPointAt(const DocumentData &d, platform::Point screen);

class SimDocument : public korven::IDocument, public std::enable_shared_from_this<SimDocument> {
public:
    static std::shared_ptr<SimDocument> create(std::shared_ptr<HostCore> core, DocumentData data,
                                               std::string fullName);

    // IDocument
    uint64_t advise(korven::IDocumentEvents *sink) override { return sinks_.advise(sink); }
    void unadvise(uint64_t cookie) override { sinks_.unadvise(cookie); }
    korven::Ref<korven::IOperations> Operations() override;
    korven::Ref<korven::ISimulation> Simulation() override;
    int32_t MachineType() override;
    int32_t Unit() override;
    std::string FullName() override;
    void setFullName(const std::string &value) override;
    void Refresh(const korven::Variant &argument1, const korven::Variant &argument2) override;
    void Update() override;
    void MergeFile(const std::string &path, int16_t mode) override;
    void BeginTransaction() override;
    void EndTransaction(bool keepChanges) override;
    korven::Ref<korven::IGraphicObjects> GraphicObjects() override;
    korven::Ref<korven::IGroup> Group() override;
    // Picks, asked of the core's picker (host_sim/picks.cpp).
    void Pick(const std::string &prompt, const std::vector<int32_t> &filter,
              korven::Ref<korven::IUnknown> &picked) override;
    void PickElement(const std::string &prompt, int32_t &index, const std::vector<int32_t> &filter,
                     korven::Ref<korven::IUnknown> &picked) override;
    korven::Ref<korven::IUnknown> PickWithPosition(const std::string &prompt,
                                                   const std::vector<int32_t> &filter,
                                                   korven::Ref<korven::IUnknown> &element) override;
    korven::Ref<korven::ISelectionSets> SelectionSets() override;
    korven::Ref<korven::ILayers> Layers() override;
    korven::Ref<korven::IWorkPlanes> WorkPlanes() override;
    korven::Ref<korven::ITechnologyUtility> TechnologyUtility() override;
    // The host's side of the technology pages (host_sim/technology.cpp).
    SimTechnologyUtility &technologyUtility() { return *techUtility_; }
    int32_t MachineSetupType() override;
    korven::Ref<korven::IMillSetup> MillMachineSetup() override;
    korven::Ref<korven::ILatheSetup> LatheMachineSetup() override;
    korven::Ref<korven::IOtherMachineSetup> OtherMachineSetup() override;
    // Work coordinates and features (host_sim/work_coordinates.cpp).
    korven::Ref<korven::IWorkCoordinates> WorkCoordinates() override;
    korven::Ref<korven::IFeatureSets> FeatureSets() override;
    korven::Ref<korven::IFeatureChains> FeatureChains() override;
    korven::Ref<korven::IPtopFeatures> PtopFeatures() override;
    korven::Ref<korven::IFreeformFeatures> FreeformFeatures() override;
    korven::Ref<korven::IWorkPlane> ActiveWorkPlane() override;
    void setActiveWorkPlane(const korven::Ref<korven::IWorkPlane> &value) override;
    // Solids, transient geometry, recognition, display, origin (host_sim/stock_document.cpp).
    korven::Ref<korven::ISolids> Solids() override;
    korven::Ref<korven::IPoint> GetPoint(double x, double y, double z) override;
    korven::Ref<korven::ISegment> GetSegment(const korven::Ref<korven::IPoint> &start,
                                             const korven::Ref<korven::IPoint> &end) override;
    korven::Ref<korven::IArc> GetArc(const korven::Ref<korven::IPoint> &centre, double radius,
                                     double startAngle, double endAngle) override;
    // host_sim/mirror.cpp
    korven::Ref<korven::ILine> GetLine(const korven::Ref<korven::IUnknown> &point, double dx,
                                       double dy, double dz) override;
    korven::Ref<korven::IFeatureRecognition> FeatureRecognition() override;
    // host_sim/solid_features.cpp
    korven::Ref<korven::ICircle> GetCircle(const korven::Ref<korven::IPoint> &centre,
                                           double radius) override;
    // host_sim/model_features.cpp
    korven::Ref<korven::IModelFeatures> ModelFeatures() override;
    // host_sim/chain_settings.cpp
    korven::Ref<korven::IFaceService> FaceService() override;
    korven::Ref<korven::IDisplaySettings> DisplaySettings() override;
    void SetOrigin(const korven::Ref<korven::IPoint> &point) override;
    // The document's one graphics window (host_sim/document_windows.cpp).
    korven::Ref<korven::IWindows> Windows() override;
    // host_sim/picture.cpp
    void SaveBitmap(const std::string &path) override;
    // Synchronisation lists and tools (host_sim/machine_model.cpp).
    korven::Ref<korven::ISyncLists> SyncLists() override;
    korven::Ref<korven::ITools> Tools() override;
    // Drawn points, segments, arcs, circles and lines (host_sim/drawn_objects.cpp).
    korven::Ref<korven::IPoints> Points() override;
    korven::Ref<korven::ISegments> Segments() override;
    korven::Ref<korven::IArcs> Arcs() override;
    korven::Ref<korven::ICircles> Circles() override;
    korven::Ref<korven::ILines> Lines() override;
    // What NC output prepares and the NC code output (host_sim/nc_code.cpp).
    std::string Name() override;
    korven::Ref<korven::IProperties> Properties() override;
    korven::Ref<korven::ISummaryInfo> SummaryInfo() override;
    korven::Ref<korven::INCCode> NCCode() override;
    // The graphics window's handle: a window of the screen while the document is open, made on
    // first use; 0 once it is closed.
    int32_t windowHandle();

    // The host's side.
    DocumentData &data() { return data_; }
    // What a simulation run shows, hides, shifts, moves and places: each run works on its own
    // copy of the document's machine model, taken when it begins and kept after it until the
    // next begins, so a run never changes what is saved. Before any run, the document's own.
    MachineRunState machineState();
    void beginMachineRun();
    const std::string &fullName() const { return fullName_; }
    void rename(std::string name) { fullName_ = std::move(name); }
    int refreshCount() const { return refreshCount_; }
    int updateCount() const { return updateCount_; }
    // The user selects objects (keys of drawn objects or operations): those not selected yet
    // join the current group, then OnAdd (with them) and OnChanged are raised. Nothing is raised
    // when all were selected already.
    void select(const std::vector<int32_t> &keys);
    // The user deselects objects; OnChanged is raised when any left the group.
    void deselect(const std::vector<int32_t> &keys);
    void clearSelection();
    // The keys of the current group (kept apart from the content: a selection is not saved).
    KeyGroup &selection() { return selection_; }
    // Merges a document file (JSON) into this one: its drawn objects, operations, layers and
    // work planes come in under new keys, layers and planes whose names are taken are not
    // added. Raises OnDocumentMerge. A file that cannot be read raises and changes nothing.
    void merge(const std::string &path);
    int openTransactions() const { return static_cast<int>(open_.size()); }
    std::size_t undoSteps() const { return undo_.size(); }
    // Takes back the last kept edit block; false when there is nothing to undo.
    bool undo();
    // A closed document keeps its objects, but its members fail and it raises no more events.
    void markClosed();
    bool closed() const { return closed_; }

    // The same object for the same operation (drawn object, layer, ...) every time.
    korven::Ref<SimOperation> operation(int32_t key);
    korven::Ref<SimGraphicObject> graphic(int32_t key);
    korven::Ref<SimLayer> layer(int32_t key);
    korven::Ref<SimWorkPlane> workPlane(int32_t key);
    korven::Ref<SimSelectionSet> selectionSet(int32_t key);
    // The drawn object or operation of the key; nothing when there is none.
    korven::Ref<korven::IUnknown> objectByKey(int32_t key);
    std::shared_ptr<SimGroup> group() { return group_; }
    std::vector<korven::Ref<korven::IOperation>> operationList();
    std::shared_ptr<SimOperations> operations() { return operations_; }
    std::shared_ptr<SimSimulation> simulation() { return simulation_; }
    korven::EventSinks<korven::IDocumentEvents> &sinks() { return sinks_; }
    HostCore &core() { return *core_; }

    // Raises unless the document is open; every member calls it.
    void checkOpen() const;

    // The look-up by name of one property list, known by its owner (a drawn object's key, a
    // setup's kind, an operation's key) and the id of the list property holding it (0 for none).
    PropertyNameIndex &propertyNames(const std::array<int32_t, 4> &list) {
        return propertyNames_[list];
    }

private:
    SimDocument(std::shared_ptr<HostCore> core, DocumentData data, std::string fullName)
        : core_(std::move(core)), data_(std::move(data)), fullName_(std::move(fullName)) {}

    std::shared_ptr<HostCore> core_;
    DocumentData data_;
    std::optional<MachineRunData> machineRun_;
    std::string fullName_;
    std::vector<DocumentData> open_; // the state at each open BeginTransaction
    std::vector<DocumentData> undo_; // the state before each kept outermost block
    std::map<int32_t, std::weak_ptr<SimOperation>> handles_;
    std::map<int32_t, std::weak_ptr<SimGraphicObject>> graphicHandles_;
    std::map<int32_t, std::weak_ptr<SimLayer>> layerHandles_;
    std::map<int32_t, std::weak_ptr<SimWorkPlane>> planeHandles_;
    std::map<int32_t, std::weak_ptr<SimSelectionSet>> setHandles_;
    KeyGroup selection_;
    std::shared_ptr<SimGroup> group_;
    std::shared_ptr<SimMillSetup> millSetup_;
    std::shared_ptr<SimLatheSetup> latheSetup_;
    std::shared_ptr<SimOtherSetup> otherSetup_;
    std::shared_ptr<SimTechnologyUtility> techUtility_;
    int updateCount_ = 0;
    std::shared_ptr<SimOperations> operations_;
    std::shared_ptr<SimSimulation> simulation_;
    korven::Ref<korven::INCCode> ncCode_; // its chosen operations last while the document is open
    korven::EventSinks<korven::IDocumentEvents> sinks_;
    int refreshCount_ = 0;
    bool closed_ = false;
    std::unique_ptr<GraphicsWindow> window_;
    std::map<std::array<int32_t, 4>, PropertyNameIndex> propertyNames_;
};

} // namespace hostsim
