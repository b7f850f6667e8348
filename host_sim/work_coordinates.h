#pragma once
// Work coordinate systems, machining features with their planes and systems, operation
// technologies, machine axes and spindles of the simulated host.
#include "host_sim/doc_objects.h"
#include "host_sim/technology.h"
#include "korven/constants.h"
#include "korven/features.h"
#include "korven/solids.h"
#include "korven/technology.h"
#include "korven/work_coordinates.h"

#include <string>

namespace hostsim {

// Names of work coordinate systems are cut to this many characters by the host.
inline constexpr std::size_t kWcsNameLength = 31;

WorkCoordinateData *findWorkCoordinate(DocumentData &d, int32_t key);
korven::WcsFrame planeFrame(const WorkPlaneData &plane);
// The key of a work coordinate system of this host; 0 for nothing; raises for a foreign object.
int32_t workCoordinateKey(const korven::Ref<korven::IWorkCoordinate> &wcs);

class SimWorkCoordinate : public korven::IWorkCoordinate, public DocumentBound {
public:
    SimWorkCoordinate(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                      int32_t key)
        : DocumentBound(std::move(core), std::move(document)), key_(key) {}

    std::string Name() override;
    void setName(const std::string &value) override;
    int32_t StandardNumber() override;
    void setStandardNumber(int32_t value) override;
    int32_t AdditionalNumber() override;
    void setAdditionalNumber(int32_t value) override;
    double RotaryClearance() override;
    void setRotaryClearance(double value) override;
    int32_t RotateType() override;
    void setRotateType(int32_t value) override;
    double ShiftX() override;
    void setShiftX(double value) override;
    double ShiftY() override;
    void setShiftY(double value) override;
    double ShiftZ() override;
    void setShiftZ(double value) override;
    double AuxiliaryValue() override;
    void setAuxiliaryValue(double value) override;
    korven::WcsFrame Matrix() override;
    void setMatrix(const korven::WcsFrame &value) override;
    korven::WcsFrame Placement() override;

    int32_t key() const { return key_; }

private:
    WorkCoordinateData &wcs() const;
    int32_t key_;
};

// Add takes the name asked for unless it is empty or taken ("WCS" and the first free number
// then), and cuts it to kWcsNameLength characters.
class SimWorkCoordinates : public korven::IWorkCoordinates, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::IWorkCoordinate> Item(const korven::Variant &index) override;
    korven::Ref<korven::IWorkCoordinate> Add(const std::string &name) override;
};

// A feature with its plane, its system and its type; the interface of its kind comes from Kind.
class SimPlacedFeature : public SimFeature {
public:
    SimPlacedFeature(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                     int32_t key, std::string interfaceName)
        : SimFeature(std::move(core), std::move(document), key),
          interface_(std::move(interfaceName)) {}

    int32_t FeatureType() override;

protected:
    korven::Ref<korven::IWorkPlane> plane();
    korven::Ref<korven::IWorkCoordinate> system();
    void putSystem(const korven::Ref<korven::IWorkCoordinate> &value);
    std::string interface_;
};

template <class Kind> class SimKindFeature : public SimPlacedFeature, public Kind {
public:
    using SimPlacedFeature::SimPlacedFeature;
    korven::Ref<korven::IWorkPlane> WorkPlane() override { return plane(); }
    korven::Ref<korven::IWorkCoordinate> WorkCoordinate() override { return system(); }
    void setWorkCoordinate(const korven::Ref<korven::IWorkCoordinate> &value) override {
        putSystem(value);
    }
};

class SimFeatureSet : public SimKindFeature<korven::IFeatureSet> {
public:
    SimFeatureSet(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document, int32_t key)
        : SimKindFeature(std::move(core), std::move(document), key, "IFeatureSet") {}
    int32_t Count() override;
    korven::Ref<korven::IUnknown> Item(const korven::Variant &index) override;
};

// A freeform feature: faces and solids with their roles (host_sim/solid_features.cpp).
class SimFreeformFeatureObject : public SimKindFeature<korven::IFreeformFeature> {
public:
    SimFreeformFeatureObject(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                             int32_t key)
        : SimKindFeature(std::move(core), std::move(document), key, "IFreeformFeature") {}
    int32_t Count() override;
    korven::Ref<korven::IFreeformFeatureItem> Item(int32_t index) override;
    void AddFace(const korven::Ref<korven::IUnknown> &faceOrSolid, int32_t role) override;
    // host_sim/chain_settings.cpp
    void setWorkPlane(const korven::Ref<korven::IWorkPlane> &value) override;
};

class SimFreeformFeatureItem : public korven::IFreeformFeatureItem, public DocumentBound {
public:
    SimFreeformFeatureItem(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                           GraphicData::FreeformItem item)
        : DocumentBound(std::move(core), std::move(document)), item_(item) {}
    int32_t Role() override;
    korven::Ref<korven::ISolidFace> Face() override;

private:
    GraphicData::FreeformItem item_;
};

// The feature object of a drawn object of a feature type (chain, point-to-point, set, freeform).
korven::Ref<SimGraphicObject> makeFeatureObject(std::shared_ptr<HostCore> core,
                                                std::weak_ptr<SimDocument> document, int32_t key,
                                                int32_t type);

// The document's features of one graphic type, in the host's order.
template <class Collection, class Element>
class SimFeatureList : public Collection, public DocumentBound {
public:
    SimFeatureList(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                   int32_t type, std::string name)
        : DocumentBound(std::move(core), std::move(document)), type_(type), name_(std::move(name)) {
    }
    int32_t Count() override;
    korven::Ref<Element> Item(const korven::Variant &index) override;

private:
    int32_t type_;
    std::string name_;
};

class SimFreeformFeatureList
    : public SimFeatureList<korven::IFreeformFeatures, korven::IFreeformFeature> {
public:
    SimFreeformFeatureList(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document)
        : SimFeatureList(std::move(core), std::move(document),
                         korven::krvGraphicTypeFreeformFeature, "IFreeformFeatures") {}
    // host_sim/solid_features.cpp
    korven::Ref<korven::IFreeformFeature> Add() override;
};

// An operation's technology, read through the operation's key; the technology of a custom
// operation (types 316 and 283) gives its free text.
class SimOperationTechnology : public SimTechnologyBase,
                               public korven::ILatheCustomTechnology,
                               public korven::ICustomTechnology,
                               public DocumentBound {
public:
    SimOperationTechnology(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                           int32_t operation)
        : SimTechnologyBase(core), DocumentBound(std::move(core), std::move(document)),
          operation_(operation) {}
    int32_t TechnologyType() override;
    int32_t OperationType() override;
    TechnologyData &technology() const override;
    korven::EventSinks<korven::ITechnologyEvents> &modifySinks() override;
    // Fails with 438 for any other technology type.
    std::string Text() override;

private:
    int32_t operation_;
};

class SimMachineAxis : public korven::IMachineAxis {
public:
    SimMachineAxis(std::shared_ptr<HostCore> core, std::string name)
        : core_(std::move(core)), name_(std::move(name)) {}
    std::string Name() override;

private:
    std::shared_ptr<HostCore> core_;
    std::string name_;
};

class SimSpindle : public korven::ISpindle, public DocumentBound {
public:
    SimSpindle(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
               std::size_t index)
        : DocumentBound(std::move(core), std::move(document)), index_(index) {}
    int16_t Orientation() override;
    // host_sim/nc_code.cpp
    double Angle() override;
    // host_sim/machine_model.cpp
    std::string Name() override;
    int32_t SpindleType() override;
    korven::Ref<korven::ITurret> Carrier() override;
    double Position() override;
    korven::Ref<korven::ISpindleAssembly> Assembly() override;
    korven::Ref<korven::IStation> Station() override;
    std::string RotaryAxisName() override;
    // host_sim/lathe_stock.cpp
    void setPosition(double value) override;
    korven::Ref<korven::IFeatureChain> StockProfile() override;

    std::size_t index() const { return index_; }

private:
    std::size_t index_;
};

class SimSpindles : public korven::ISpindles, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::ISpindle> Item(const korven::Variant &index) override;
};

// Builders. A system made on a plane lies on it (its matrix is the plane's frame).
int32_t addWorkCoordinate(DocumentData &d, std::string name, int32_t plane, int32_t rotateType = 1,
                          int32_t standardNumber = 54, int32_t additionalNumber = 0);
// A feature of a KrvGraphicType (chain, point-to-point, set, freeform) on a plane (0: none).
int32_t addFeature(DocumentData &d, int32_t type, std::string name, int32_t plane,
                   int32_t workCoordinate = 0, int32_t featureType = 0,
                   std::vector<int32_t> members = {});

// The document's sections of work coordinates in JSON: read after the rest of the document
// (matching operations, drawn objects, planes and setups by their position), written into it.
void workCoordinatesFromJson(const Json &j, DocumentData &d);
void workCoordinatesToJson(const DocumentData &d, Json &j);

} // namespace hostsim
