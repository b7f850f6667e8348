#pragma once
// Drawn objects, their custom properties, features and layers.
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>

namespace korven {

class IChainGeometry;
class ILayer;

class IProperty : public virtual IUnknown {
public:
    static constexpr const char *IID = "{B46CEFD5-5BEA-4BCC-81C9-C29838CFC0E7}";

    virtual std::string Name() = 0;
    virtual std::string Caption() = 0;
    // A KrvPropertyType code.
    virtual int32_t Type() = 0;
    virtual Variant Value() = 0;
    virtual void setValue(const Variant &value) = 0;
    // The caption shown for the property, and whether the user may edit its value (code still
    // may). A host that lacks them fails with 438.
    virtual void setCaption(const std::string & /*value*/) { raiseError(438); }
    virtual bool ReadOnly() { raiseError(438); }
    virtual void setReadOnly(bool /*value*/) { raiseError(438); }
    // Whether the host's property page shows it.
    virtual bool Visible() { raiseError(438); }
    virtual void setVisible(bool /*value*/) { raiseError(438); }
};

// The custom property list of a drawn object or a machine setup, counted from 1.
class IProperties : public virtual IUnknown {
public:
    static constexpr const char *IID = "{5FD4857E-C900-4C7A-9228-E13EBD7B7578}";

    virtual int32_t Count() = 0;
    // By name (compared with case) or by position from 1; fails when there is none.
    virtual Ref<IProperty> Item(const Variant &index) = 0;
    // The same call for a caller that ignores its failure: nothing where Item fails. A host that
    // can tell the failure without raising it spares the caller an exception's unwinding.
    virtual Ref<IProperty> ItemOrNothing(const Variant &index) {
        try {
            return Item(index);
        } catch (const HostError &) {
            return nullptr;
        }
    }
    // Fails when the name is taken.
    virtual Ref<IProperty> Add(const std::string &name, const std::string &caption, int32_t type,
                               const Variant &value) = 0;
    // By name or by position; fails when there is none.
    virtual void Remove(const Variant &index) = 0;
    // The object the list belongs to.
    virtual Ref<IUnknown> Owner() = 0;
    // Sets the host's own property of that code (an element property of a chain element),
    // adding it when missing; only element property lists have it.
    virtual Ref<IProperty> AddByCode(int32_t /*code*/, const Variant & /*value*/) {
        raiseError(438);
    }
    // A copy of a property of any list (name, caption, type, value, read-only and visible
    // flags); fails when the name is taken.
    virtual Ref<IProperty> AddProperty(const Ref<IProperty> & /*property*/) { raiseError(438); }
};

class IGraphicObject : public virtual IUnknown {
public:
    static constexpr const char *IID = "{AB4D5FF3-17FB-4AE6-9BBB-D2FE25A02693}";

    // Unique in the document.
    virtual int32_t Key() = 0;
    // A KrvGraphicType code.
    virtual int32_t GraphicObjectType() = 0;
    virtual int32_t Color() = 0;
    virtual void setColor(int32_t value) = 0;
    virtual Ref<ILayer> Layer() = 0;
    virtual void setLayer(const Ref<ILayer> &layer) = 0;
    virtual Ref<IProperties> Properties() = 0;
    // Objects without a chain fail with 438 (no such member).
    virtual Ref<IChainGeometry> ChainGeometry() = 0;
    // The object's persistent id; this host uses its key.
    virtual int32_t Id() { return Key(); }
    // Whether the object is in the document's current group; setting it selects or deselects
    // it (host_sim/stock_document.cpp).
    virtual bool Grouped() { raiseError(438); }
    virtual void setGrouped(bool /*value*/) { raiseError(438); }
    // How it is drawn: the host's line type code (0 solid) and line weight.
    virtual int32_t LineType() { raiseError(438); }
    virtual void setLineType(int32_t /*value*/) { raiseError(438); }
    virtual int32_t LineWeight() { raiseError(438); }
    virtual void setLineWeight(int32_t /*value*/) { raiseError(438); }
};

class IGraphicObjects : public virtual IUnknown {
public:
    // The host publishes no identifier for this interface.
    static constexpr const char *IID = "";

    virtual int32_t Count() = 0;
    virtual Ref<IGraphicObject> Item(int32_t index) = 0;
    // Deletes the drawn object with that IGraphicObject.Id; fails when there is none.
    virtual void RemoveById(int32_t /*id*/) { raiseError(438); }
};

// A machining feature (a feature chain, a point-to-point feature, ...).
class IFeature : public virtual IUnknown {
public:
    static constexpr const char *IID = "{DB1BB12A-BBE5-46E7-9E4A-08C44954940D}";

    virtual std::string Name() = 0;
    virtual void setName(const std::string &value) = 0;
    // The kind within the feature's kind (a KrvFeatureSetType code for a feature set). A feature
    // without one fails with 438 (no such member).
    virtual int32_t FeatureType() { raiseError(438); }
    // Only feature chains take another.
    virtual void setFeatureType(int32_t /*value*/) { raiseError(438); }
};

class ILayer : public virtual IUnknown {
public:
    static constexpr const char *IID = "{65845457-7C7C-4D09-AF0E-B3F58E144A6F}";

    virtual std::string Name() = 0;
    // Fails for an empty name or one that another layer has (without regard to case); the
    // layer's objects stay on it.
    virtual void setName(const std::string & /*value*/) { raiseError(438); }
    // The host's number of the layer: the first layer's is 0, a new layer gets the highest
    // number in use plus 1.
    virtual int32_t Number() { raiseError(438); }
    // A hidden layer keeps its objects but does not show them.
    virtual bool Visible() { raiseError(438); }
    virtual void setVisible(bool /*value*/) { raiseError(438); }
};

// Layer names are unique without regard to case, and found so.
class ILayers : public virtual IUnknown {
public:
    static constexpr const char *IID = "{5B3577CA-AB75-40AF-8FF1-9E0C9982EAEF}";

    virtual int32_t Count() = 0;
    // By name or by position from 1.
    virtual Ref<ILayer> Item(const Variant &index) = 0;
    virtual Ref<ILayer> Add(const std::string &name) = 0;
    // By name or by position; the layer's objects move to the default layer. Fails when there
    // is none.
    virtual void Remove(const Variant & /*index*/) { raiseError(438); }
};

} // namespace korven
