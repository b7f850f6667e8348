#pragma once
// The simulation's parts, the transient points, segments and arcs a document hands out, feature
// chains that are built element by element, solids as a collection, and the display settings.
#include "host_sim/doc_geometry.h"
#include "host_sim/doc_objects.h"
#include "host_sim/document_data.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/work_coordinates.h"
#include "korven/configuration.h"
#include "korven/features.h"
#include "korven/simulation_parts.h"

#include <memory>
#include <optional>

namespace hostsim {

inline constexpr double kPi = 3.14159265358979323846;

// A transient point of the document, in world coordinates.
class SimPoint : public korven::IPoint {
public:
    SimPoint(std::shared_ptr<HostCore> core, Xyz p) : core_(std::move(core)), p_(p) {}
    double X() override;
    double Y() override;
    double Z() override;
    Xyz value() const { return p_; }

private:
    std::shared_ptr<HostCore> core_;
    Xyz p_;
};

// A transient segment or arc, ready to be added to a feature chain; also a geometric element
// (segment 4, arc 6) that the geometry utility takes.
class SimTransientElement : public korven::ISegment, public SimArc, public korven::IGeometry {
public:
    SimTransientElement(std::shared_ptr<HostCore> core, ChainElement element)
        : SimArc(core, std::move(element)), core_(std::move(core)) {}
    korven::Ref<korven::IPoint> Extremity(int32_t which) override;
    // host_sim/chain_settings.cpp
    int32_t GeometryType() override;
    korven::Ref<korven::IGeometry> Clone() override;
    // host_sim/drawn_objects.cpp
    double StartX() override;
    double StartY() override;
    double StartZ() override;
    double EndX() override;
    double EndY() override;
    double EndZ() override;
    double Length() override;
    const ChainElement &element() const { return arcElement(); }

private:
    std::shared_ptr<HostCore> core_;
};

// The position of a point object of this host (IPoint or IGeoPoint); nothing for another.
std::optional<Xyz> positionOf(const korven::Ref<korven::IUnknown> &object);

class SimSimulationSolid : public korven::ISimulationSolid, public DocumentBound {
public:
    SimSimulationSolid(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                       int32_t key)
        : DocumentBound(std::move(core), std::move(document)), key_(key) {}

    std::string Name() override;
    void setName(const std::string &value) override;
    int32_t SolidType() override;
    int32_t StockType() override;
    double Length() override;
    double Width() override;
    double Height() override;
    double Radius() override;
    korven::Ref<korven::IPoint> Point1() override;
    korven::Ref<korven::IPoint> Point2() override;
    korven::Ref<korven::ISimulationSolid> LinkedSolid() override;
    void setLinkedSolid(const korven::Ref<korven::ISimulationSolid> &value) override;
    int32_t Color() override;
    void setColor(int32_t value) override;
    int32_t DisplayMode() override;
    void setDisplayMode(int32_t value) override;
    bool Transparent() override;
    void setTransparent(bool value) override;
    double Tolerance() override;
    void setTolerance(double value) override;
    double InnerSize() override;
    double ExtrusionStart() override;
    double ExtrusionEnd() override;
    korven::Ref<korven::ISegment> RevolutionAxis() override;
    std::string StlFileName() override;
    korven::Ref<korven::IGraphicObject> SourceObject() override;
    double Offset() override;
    int32_t OffsetSide() override;
    // host_sim/lathe_stock.cpp
    void setSpindle(const korven::Ref<korven::ISpindle> &value) override;

    int32_t key() const { return key_; }
    // The part; raises when it was removed.
    SimulationPartData &part() const;

private:
    int32_t key_;
};

class SimSolids : public korven::ISolids, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::ISolid> Item(const korven::Variant &index) override;
};

class SimDisplaySettings : public korven::IDisplaySettings, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    double DisplayTolerance() override;
    void setDisplayTolerance(double value) override;
};

class SimDisplayStyle : public korven::IDisplayStyle {
public:
    SimDisplayStyle(std::shared_ptr<HostCore> core, std::string name, int32_t color)
        : core_(std::move(core)), name_(std::move(name)), color_(color) {}
    int32_t Color() override;
    void setColor(int32_t value) override;
    int32_t LineType() override;
    void setLineType(int32_t value) override;
    int32_t LineWeight() override;
    void setLineWeight(int32_t value) override;

private:
    std::shared_ptr<HostCore> core_;
    std::string name_;
    int32_t color_;
    int32_t lineType_ = 0;
    int32_t lineWeight_ = 1;
};

// A feature chain that is built and measured element by element; it is its own chain geometry.
class SimFeatureChainObject : public SimKindFeature<korven::IFeatureChain>,
                              public korven::IChainGeometry {
public:
    SimFeatureChainObject(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                          int32_t key)
        : SimKindFeature(std::move(core), std::move(document), key, "IFeatureChain") {}

    void Add(const korven::Ref<korven::IUnknown> &element) override;
    // Both the chain's and the chain geometry's count: its segments and arcs.
    int32_t Count() override;
    void Remove(const korven::Variant &index) override;
    double Depth() override;
    void setDepth(double value) override;
    double Area() override;
    double Measure1() override;
    double Measure2() override;
    // host_sim/nc_code.cpp
    double Radius() override;
    // IChainGeometry, live on the document's chain.
    korven::Ref<korven::IChainSegment> Item(int32_t index) override;
    korven::Ref<korven::IGeoPoint> ExtremityPoint(int32_t which) override;
    // host_sim/drawn_objects.cpp
    korven::Ref<korven::IGraphicObject> Item(const korven::Variant &index) override;
    korven::Ref<korven::IGeometry> ElementGeometry(int32_t index) override;
    bool IsClosed() override;
    void setWorkPlane(const korven::Ref<korven::IWorkPlane> &value) override;
    double Length() override;
    korven::Ref<korven::IPoint> PointAtDistance(double distance) override;
    korven::Ref<korven::IPoint> Extremity(int32_t which) override;
    void Clear() override;
    // host_sim/chain_settings.cpp
    void BreakAtPoint(const korven::Ref<korven::IUnknown> &point) override;
    void Reverse() override;
    int32_t NumberSetting() override;
    void setNumberSetting(int32_t value) override;
    double RealSetting() override;
    void setRealSetting(double value) override;
    int16_t ShortSetting() override;
    void setShortSetting(int16_t value) override;
    korven::Ref<korven::IUnknown> ObjectSettingA() override;
    void setObjectSettingA(const korven::Ref<korven::IUnknown> &value) override;
    korven::Ref<korven::IUnknown> ObjectSettingB() override;
    void setObjectSettingB(const korven::Ref<korven::IUnknown> &value) override;
    void setFeatureType(int32_t value) override;

private:
    // The frame of the chain's work plane (the world's when it has none).
    geo::Frame planeFrame();

    // The chain with the length before each of its pieces, kept while no call may have changed
    // a chain and the elements stand where they stood: points along a chain are asked one after
    // another, and measuring from the start each time would grow with the square of the chain.
    struct Measured {
        std::uint64_t chainChanges = 0;
        const void *elements = nullptr;
        std::size_t count = 0;
        ChainElement first, last;
        geo::Chain chain;
        std::vector<double> starts; // before each piece, then the whole length
    };
    const Measured &measured();
    std::optional<Measured> measured_;
};

// A segment or arc of a document's feature chain, with its element properties.
class SimChainElement : public korven::IChainSegment, public DocumentBound {
public:
    SimChainElement(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                    int32_t chain, std::size_t index)
        : DocumentBound(std::move(core), std::move(document)), chain_(chain), index_(index) {}
    korven::Ref<korven::ICurve> Curve() override;
    korven::Ref<korven::IChainSegment> Copy() override;
    korven::Ref<korven::IProperties> Properties() override;
    // host_sim/chain_settings.cpp
    void setProperties(const korven::Ref<korven::IProperties> &value) override;
    ChainElement &element() const;

private:
    int32_t chain_;
    std::size_t index_;
};

// The element properties of one chain element: set by code; a property's name is its code.
class SimElementProperties : public korven::IProperties {
public:
    SimElementProperties(std::shared_ptr<HostCore> core, korven::Ref<SimChainElement> element)
        : core_(std::move(core)), element_(std::move(element)) {}
    int32_t Count() override;
    korven::Ref<korven::IProperty> Item(const korven::Variant &index) override;
    korven::Ref<korven::IProperty> Add(const std::string &name, const std::string &caption,
                                       int32_t type, const korven::Variant &value) override;
    void Remove(const korven::Variant &index) override;
    korven::Ref<korven::IUnknown> Owner() override;
    korven::Ref<korven::IProperty> AddByCode(int32_t code, const korven::Variant &value) override;
    const SimChainElement &element() const { return *element_; }

private:
    std::shared_ptr<HostCore> core_;
    korven::Ref<SimChainElement> element_;
};

class SimFeatureChainList : public korven::IFeatureChains, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::IFeatureChain> Item(const korven::Variant &index) override;
    korven::Ref<korven::IFeatureChain>
    Add(const korven::Ref<korven::IUnknown> &startPoint) override;
    void Remove(const korven::Variant &keyOrName) override;
};

// The objects of the document's feature chains and their collection.
korven::Ref<SimGraphicObject> makeFeatureChainObject(std::shared_ptr<HostCore> core,
                                                     std::weak_ptr<SimDocument> document,
                                                     int32_t key);
korven::Ref<korven::IFeatureChains> makeFeatureChainList(std::shared_ptr<HostCore> core,
                                                         std::weak_ptr<SimDocument> document);

// Builders of simulation parts for tests and documents; each returns the part's key.
int32_t addBlockPart(DocumentData &d, std::string name, int32_t kind, Xyz corner1, Xyz corner2);
int32_t addCylinderPart(DocumentData &d, std::string name, int32_t kind, Xyz end1, Xyz end2,
                        double radius);
// source: the key of the drawn chain the profile was taken from (0: none).
int32_t addExtrudedPart(DocumentData &d, std::string name, int32_t kind,
                        std::vector<ChainElement> profile, double length, double bottom,
                        int32_t source = 0);
int32_t addSolidPart(DocumentData &d, std::string name, int32_t kind, int32_t solid,
                     int32_t linked = 0);

// The box of a part in world coordinates.
geo::Box3 partBox(const DocumentData &d, const SimulationPartData &part);

// The simulation section of the document format, and back.
Json simulationToJson(const DocumentData &d);
void simulationFromJson(const Json &j, DocumentData &d);

} // namespace hostsim
