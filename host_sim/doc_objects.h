#pragma once
// The objects of a document that the host hands out: drawn objects, properties, layers, work
// planes, groups and selection sets, machine setups, the technology utility. Each finds its
// content through its key when called, so that a rollback or an undo shows at once; a member
// fails once its content is gone or the document is closed.
#include "host_sim/document_data.h"
#include "host_sim/host_core.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/machine_setup.h"
#include "korven/nc_settings.h"
#include "korven/selection.h"
#include "korven/technology.h"
#include "korven/work_planes.h"

#include <functional>
#include <memory>

namespace hostsim {

class SimDocument;

// What every object of a document holds.
class DocumentBound {
public:
    DocumentBound(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document)
        : core_(std::move(core)), document_(std::move(document)) {}

protected:
    // The open document; raises when it is gone or closed.
    SimDocument &doc() const;
    DocumentData &data() const;

    std::shared_ptr<HostCore> core_;
    std::weak_ptr<SimDocument> document_;
};

// The key of a document's drawn object or operation; 0 for anything else.
int32_t keyOfObject(const korven::Ref<korven::IUnknown> &object);

class SimGraphicObject : public korven::IGraphicObject, public DocumentBound {
public:
    SimGraphicObject(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                     int32_t key)
        : DocumentBound(std::move(core), std::move(document)), key_(key) {}

    int32_t Key() override;
    int32_t GraphicObjectType() override;
    int32_t Color() override;
    void setColor(int32_t value) override;
    korven::Ref<korven::ILayer> Layer() override;
    void setLayer(const korven::Ref<korven::ILayer> &layer) override;
    korven::Ref<korven::IProperties> Properties() override;
    korven::Ref<korven::IChainGeometry> ChainGeometry() override;
    // host_sim/stock_document.cpp
    bool Grouped() override;
    void setGrouped(bool value) override;
    // host_sim/drawn_objects.cpp
    int32_t LineType() override;
    void setLineType(int32_t value) override;
    int32_t LineWeight() override;
    void setLineWeight(int32_t value) override;

    int32_t key() const { return key_; }
    GraphicData &graphic() const;

private:
    int32_t key_;
};

class SimFeature : public SimGraphicObject, public korven::IFeature {
public:
    using SimGraphicObject::SimGraphicObject;
    std::string Name() override;
    void setName(const std::string &value) override;
};

class SimSolid : public SimGraphicObject, public korven::ISolid {
public:
    using SimGraphicObject::SimGraphicObject;
    korven::Ref<korven::ISolidBody> Body() override;
};

class SimGraphicObjects : public korven::IGraphicObjects, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::IGraphicObject> Item(int32_t index) override;
    void RemoveById(int32_t id) override;
};

// Where a property list lives: a drawn object's key, a machine setup's kind or an operation's
// key; within that list, parent is the id of the property list (type 30) whose entries are meant,
// 0 for the list itself.
// The setupKind of the document's own part properties.
inline constexpr int32_t kPartPropertiesOwner = 4;

struct PropertyOwner {
    int32_t graphic = 0;
    int32_t setupKind = 0;
    int32_t operation = 0;
    int32_t parent = 0;
};

class SimProperty : public korven::IProperty, public DocumentBound {
public:
    // position: where the property was last seen in its list, a hint that is checked.
    SimProperty(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                PropertyOwner owner, int32_t id, std::size_t position = 0)
        : DocumentBound(std::move(core), std::move(document)), owner_(owner), id_(id),
          position_(position) {}

    std::string Name() override;
    std::string Caption() override;
    int32_t Type() override;
    korven::Variant Value() override;
    void setValue(const korven::Variant &value) override;
    void setCaption(const std::string &value) override;
    bool ReadOnly() override;
    void setReadOnly(bool value) override;
    bool Visible() override;
    void setVisible(bool value) override;
    PropertyData &property() const;

private:
    PropertyOwner owner_;
    int32_t id_;
    mutable std::size_t position_;
};

class SimProperties : public korven::IProperties, public DocumentBound {
public:
    // The object for the property of that id in the owner's list: a property list (type 30)
    // is an IProperties too.
    static korven::Ref<korven::IProperty>
    property(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
             PropertyOwner owner, const std::vector<PropertyData> &list, std::size_t position);

    SimProperties(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                  PropertyOwner owner)
        : DocumentBound(std::move(core), std::move(document)), owner_(owner) {}

    int32_t Count() override;
    korven::Ref<korven::IProperty> Item(const korven::Variant &index) override;
    korven::Ref<korven::IProperty> ItemOrNothing(const korven::Variant &index) override;
    korven::Ref<korven::IProperty> Add(const std::string &name, const std::string &caption,
                                       int32_t type, const korven::Variant &value) override;
    void Remove(const korven::Variant &index) override;
    korven::Ref<korven::IUnknown> Owner() override;
    korven::Ref<korven::IProperty>
    AddProperty(const korven::Ref<korven::IProperty> &property) override;

    // The list; raises when its owner is gone.
    std::vector<PropertyData> &list() const;

    // The first property of that name (with case); nothing when there is none.
    PropertyData *named(const std::string &name) const;

private:
    PropertyNameIndex &names() const;
    std::vector<PropertyData> &ownerList() const;
    std::size_t indexOf(const korven::Variant &index, const char *member) const;
    PropertyOwner owner_;
};

// A property list (type 30): a property whose entries are a property list of their own.
class SimPropertyList : public SimProperty, public korven::IProperties {
public:
    SimPropertyList(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                    PropertyOwner owner, int32_t id, std::size_t position);

    int32_t Count() override { return entries_->Count(); }
    korven::Ref<korven::IProperty> Item(const korven::Variant &index) override {
        return entries_->Item(index);
    }
    korven::Ref<korven::IProperty> Add(const std::string &name, const std::string &caption,
                                       int32_t type, const korven::Variant &value) override {
        return entries_->Add(name, caption, type, value);
    }
    void Remove(const korven::Variant &index) override { entries_->Remove(index); }
    korven::Ref<korven::IUnknown> Owner() override { return entries_->Owner(); }

private:
    std::shared_ptr<SimProperties> entries_;
};

class SimLayer : public korven::ILayer, public DocumentBound {
public:
    SimLayer(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document, int32_t key)
        : DocumentBound(std::move(core), std::move(document)), key_(key) {}
    std::string Name() override;
    void setName(const std::string &value) override;
    int32_t Number() override;

    bool Visible() override;
    void setVisible(bool value) override;
    int32_t key() const { return key_; }

private:
    LayerData &layer() const;
    int32_t key_;
};

class SimLayers : public korven::ILayers, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::ILayer> Item(const korven::Variant &index) override;
    korven::Ref<korven::ILayer> Add(const std::string &name) override;
    void Remove(const korven::Variant &index) override;
};

class SimWorkPlane : public korven::IWorkPlane, public DocumentBound {
public:
    SimWorkPlane(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document, int32_t key)
        : DocumentBound(std::move(core), std::move(document)), key_(key) {}

    std::string Name() override;
    // host_sim/solid_profile.cpp
    void setName(const std::string &value) override;
    double X() override;
    void setX(double value) override;
    double Y() override;
    void setY(double value) override;
    double Z() override;
    void setZ(double value) override;
    double Ux() override;
    void setUx(double value) override;
    double Uy() override;
    void setUy(double value) override;
    double Uz() override;
    void setUz(double value) override;
    double Vx() override;
    void setVx(double value) override;
    double Vy() override;
    void setVy(double value) override;
    double Vz() override;
    void setVz(double value) override;
    double Wx() override;
    void setWx(double value) override;
    double Wy() override;
    void setWy(double value) override;
    double Wz() override;
    void setWz(double value) override;
    void Activate() override;
    bool Visible() override; // host_sim/work_coordinates.cpp

    void setVisible(bool value) override;
    void Rotate(double aboutU, double aboutV, double aboutW) override;
    // host_sim/chain_settings.cpp
    void RotateAboutLine(const korven::Ref<korven::IUnknown> &line, double angle) override;
    bool PlaneFlag() override;
    void setPlaneFlag(bool value) override;
    int32_t key() const { return key_; }

private:
    double get(const char *member, double Xyz::*axis, Xyz WorkPlaneData::*vector);
    void put(const char *member, double Xyz::*axis, Xyz WorkPlaneData::*vector, double value);
    int32_t key_;
};

class SimWorkPlanes : public korven::IWorkPlanes, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::IWorkPlane> Item(const korven::Variant &index) override;
    korven::Ref<korven::IWorkPlane> Add(const std::string &name) override;
};

// The members of a group kept as keys; keys of objects that are gone drop out.
class GroupMembers : public virtual korven::IGroup, public DocumentBound {
public:
    using DocumentBound::DocumentBound;

    uint64_t advise(korven::IGroupEvents *sink) override { return sinks_.advise(sink); }
    void unadvise(uint64_t cookie) override { sinks_.unadvise(cookie); }
    int32_t Count() override;
    korven::Ref<korven::IUnknown> Item(int32_t index) override;
    void Add(const korven::Ref<korven::IUnknown> &object, const korven::Variant &option) override;
    void Remove(int32_t index) override;
    bool Contains(const korven::Ref<korven::IUnknown> &object) override;
    void RemoveAll() override;
    void DeleteMembers() override;

    korven::EventSinks<korven::IGroupEvents> &sinks() { return sinks_; }
    // The live members, pruned of keys whose objects are gone.
    KeyGroup &members() const;

protected:
    virtual KeyGroup &storage() const = 0;
    virtual const char *removeAllName() const { return "IGroup.RemoveAll"; }
    // After the members changed through one of the members above.
    virtual void changed() {}
    // Deletes the member drawn objects from the document and empties the group.
    void deleteMemberObjects();
    // The members as they stand are live: after a change that only added live objects or
    // removed members.
    void keepPruned() const;

    korven::EventSinks<korven::IGroupEvents> sinks_;

private:
    // What the members were last pruned against. Objects only go by leaving their list (its
    // size) and only come with new keys, so while these stand still no member can have gone,
    // and a read need not look at every member again.
    struct PruneMark {
        const void *document = nullptr;
        const int32_t *keys = nullptr;
        std::size_t members = 0, graphics = 0, operations = 0;
        int32_t lastKey = -1;
        friend bool operator==(const PruneMark &, const PruneMark &) = default;
    };
    PruneMark markNow() const;
    mutable PruneMark pruned_;
};

// The document's current group, what the user has selected.
class SimGroup : public GroupMembers {
public:
    using GroupMembers::GroupMembers;

protected:
    KeyGroup &storage() const override;
    void changed() override;
};

class SimSelectionSet : public GroupMembers, public korven::ISelectionSet {
public:
    SimSelectionSet(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                    int32_t key)
        : GroupMembers(std::move(core), std::move(document)), key_(key) {}

    std::string Name() override;
    void SetColor(int32_t color, bool flag) override;
    // host_sim/stock_document.cpp
    bool AddResults() override;
    void setAddResults(bool value) override;
    void Offset(double distance, int32_t side, bool blend, int32_t collision, bool flag) override;
    void Translate(double dx, double dy, double dz, int32_t copies) override;
    void Delete() override;
    // host_sim/mirror.cpp
    void Mirror(const korven::Ref<korven::IUnknown> &line, int32_t copies, bool flag) override;
    // host_sim/selection_transform.cpp
    void Scale(const korven::Ref<korven::IUnknown> &point, double factor, bool flag) override;
    void Rotate(const korven::Ref<korven::IUnknown> &axis, double angle, int16_t copies) override;
    int32_t key() const { return key_; }

protected:
    KeyGroup &storage() const override;
    const char *removeAllName() const override { return "ISelectionSet.RemoveAll"; }

private:
    // Each member as move(graphic, n) leaves it, n counting the copies from 1 (1 without
    // copies); a copy has a key of its own, and its custom properties under new ids when
    // keepProperties, none otherwise. A member move declines is left out. Nothing is stored
    // unless every result is finite (member names the refusal). Moved in place (no copies), a
    // chain the lathe setup's profile stock was taken from takes the stock along, as carry moves
    // one element.
    void moveMembers(int32_t copies, bool keepProperties, const std::string &member,
                     const std::function<bool(GraphicData &, int32_t)> &move,
                     const std::function<ChainElement(ChainElement)> &carry);

    int32_t key_;
    bool addResults_ = false;
};

class SimSelectionSets : public korven::ISelectionSets, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::ISelectionSet> Item(const korven::Variant &index) override;
    korven::Ref<korven::ISelectionSet> Add(const std::string &name) override;
    void Remove(const korven::Variant &index) override;
};

class SimDigitizeInfo : public korven::IDigitizeInfo {};

// Machine setups (by kind, KrvMachineSetupType) and their machine models.
class SimMachineComponent : public korven::IMachineComponent, public DocumentBound {
public:
    SimMachineComponent(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                        int32_t kind, std::size_t index)
        : DocumentBound(std::move(core), std::move(document)), kind_(kind), index_(index) {}
    std::string Name() override;
    void setName(const std::string &value) override; // host_sim/setup_fields.cpp

private:
    int32_t kind_;
    std::size_t index_;
};

class SimMachineComponents : public korven::IMachineComponents, public DocumentBound {
public:
    SimMachineComponents(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                         int32_t kind)
        : DocumentBound(std::move(core), std::move(document)), kind_(kind) {}
    int32_t Count() override;
    korven::Ref<korven::IMachineComponent> Item(int32_t index) override;

private:
    int32_t kind_;
};

class SimMachineAssembly : public korven::IMachineAssembly, public DocumentBound {
public:
    SimMachineAssembly(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                       int32_t kind)
        : DocumentBound(std::move(core), std::move(document)), kind_(kind) {}
    korven::Ref<korven::IMachineComponents> Components() override;
    // host_sim/lathe_stock.cpp
    double Position() override;
    void setPosition(double value) override;

private:
    int32_t kind_;
};

class SimSetupBase : public DocumentBound {
public:
    SimSetupBase(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document, int32_t kind)
        : DocumentBound(std::move(core), std::move(document)), kind_(kind) {}

    // The custom fields of the mill (numbers 1 to 10) and lathe setup (1 to 20);
    // host_sim/setup_fields.cpp.
    double fieldNumber(const char *member, int32_t n);
    void setFieldNumber(const char *member, int32_t n, double value);
    std::string fieldText(const char *member, int32_t n);
    void setFieldText(const char *member, int32_t n, const std::string &value);

protected:
    korven::Ref<korven::IProperties> properties(const char *member);
    korven::Ref<korven::IMachineAssembly> assembly(const char *member);
    // host_sim/nc_settings.cpp
    korven::Ref<korven::INcSettingsList> ncSettings(const char *member);
    // host_sim/nc_code.cpp
    std::string programNameOf(const char *member);
    void putProgramName(const char *member, const std::string &value);
    int32_t kind_;
};

class SimMillSetup : public korven::IMillSetup, public SimSetupBase {
public:
    SimMillSetup(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document)
        : SimSetupBase(std::move(core), std::move(document), 1) {}
    korven::Ref<korven::IProperties> Properties() override;
    korven::Ref<korven::IMachineAssembly> MachineAssembly() override;
    // host_sim/work_coordinates.cpp
    std::string MST10() override;
    double RotaryClearance() override;
    // host_sim/machine_model.cpp
    korven::Ref<korven::IStations> Stations() override;
    korven::Ref<korven::IUnitAssembly> UnitAssembly() override;
    korven::Ref<korven::IMillSetupParts> Parts() override;
    korven::Ref<korven::INcSettingsList> NcSettingsList() override {
        return ncSettings("IMillSetup.NcSettingsList");
    }
    double MSS(int32_t n) override { return fieldNumber("IMillSetup.MSS", n); }
    void setMSS(int32_t n, double value) override { setFieldNumber("IMillSetup.MSS", n, value); }
    std::string MST(int32_t n) override { return fieldText("IMillSetup.MST", n); }
    void setMST(int32_t n, const std::string &value) override {
        setFieldText("IMillSetup.MST", n, value);
    }
    std::string ProgramName() override { return programNameOf("IMillSetup.ProgramName"); }
    void setProgramName(const std::string &value) override {
        putProgramName("IMillSetup.ProgramName", value);
    }
};

class SimLatheSetup : public korven::ILatheSetup, public SimSetupBase {
public:
    SimLatheSetup(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document)
        : SimSetupBase(std::move(core), std::move(document), 2) {}
    korven::Ref<korven::IProperties> Properties() override;
    korven::Ref<korven::IMachineAssembly> MachineAssembly() override;
    // host_sim/work_coordinates.cpp
    std::string MST10() override;
    double RotaryClearance() override;
    korven::Ref<korven::ISpindles> Spindles() override;
    double PartLength() override;
    // host_sim/machine_model.cpp
    std::string MST1() override;
    korven::Ref<korven::ITurrets> Turrets() override;
    int32_t TurretArrangement() override;
    korven::Ref<korven::ILatheSetupParts> Parts() override;
    korven::Ref<korven::INcSettingsList> NcSettingsList() override {
        return ncSettings("ILatheSetup.NcSettingsList");
    }
    double MSS(int32_t n) override { return fieldNumber("ILatheSetup.MSS", n); }
    void setMSS(int32_t n, double value) override { setFieldNumber("ILatheSetup.MSS", n, value); }
    std::string MST(int32_t n) override { return fieldText("ILatheSetup.MST", n); }
    void setMST(int32_t n, const std::string &value) override {
        setFieldText("ILatheSetup.MST", n, value);
    }
    std::string ProgramName() override { return programNameOf("ILatheSetup.ProgramName"); }
    void setProgramName(const std::string &value) override {
        putProgramName("ILatheSetup.ProgramName", value);
    }
    // host_sim/nc_code.cpp
    korven::Ref<korven::IPrograms> Programs() override;
    // host_sim/lathe_stock.cpp
    void setPartLength(double value) override;
    int32_t StockType() override;
    void setStockType(int32_t value) override;
    double StockDiameter() override;
    void setStockDiameter(double value) override;
    double StockInnerDiameter() override;
    void setStockInnerDiameter(double value) override;
    double StockLength() override;
    void setStockLength(double value) override;
    double StockZOffset() override;
    void setStockZOffset(double value) override;
    void setStockProfile(const korven::Ref<korven::IFeatureChain> &value) override;
    std::string MachineName() override;
};

class SimOtherSetup : public korven::IOtherMachineSetup, public SimSetupBase {
public:
    SimOtherSetup(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document)
        : SimSetupBase(std::move(core), std::move(document), 3) {}
    korven::Ref<korven::IProperties> Properties() override;
    korven::Ref<korven::INcSettingsList> NcSettingsList() override {
        return ncSettings("IOtherMachineSetup.NcSettingsList");
    }
};

} // namespace hostsim
