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
    static constexpr const char *IID = "{1C9D0F54-8E7B-4D3A-A062-4F3B0C9E8D13}";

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
};

// The custom property list of a drawn object or a machine setup, counted from 1.
class IProperties : public virtual IUnknown {
public:
    static constexpr const char *IID = "{2D0E1A65-9F8C-4E4B-B173-5A4C1D0F9E14}";

    virtual int32_t Count() = 0;
    // By name (compared with case) or by position from 1; fails when there is none.
    virtual Ref<IProperty> Item(const Variant &index) = 0;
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
};

class IGraphicObject : public virtual IUnknown {
public:
    static constexpr const char *IID = "{3E1F2B76-0A9D-4F5C-8284-6B5D2E1A0F15}";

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
};

class IGraphicObjects : public virtual IUnknown {
public:
    static constexpr const char *IID = "{4F2A3C87-1B0E-4A6D-9395-7C6E3F2B1A16}";

    virtual int32_t Count() = 0;
    virtual Ref<IGraphicObject> Item(int32_t index) = 0;
    // Deletes the drawn object with that IGraphicObject.Id; fails when there is none.
    virtual void RemoveById(int32_t /*id*/) { raiseError(438); }
};

// A machining feature (a feature chain, a point-to-point feature, ...).
class IFeature : public virtual IUnknown {
public:
    static constexpr const char *IID = "{5A3B4D98-2C1F-4B7E-A4A6-8D7F4A3C2B17}";

    virtual std::string Name() = 0;
    virtual void setName(const std::string &value) = 0;
    // The kind within the feature's kind (a KrvFeatureSetType code for a feature set). A feature
    // without one fails with 438 (no such member).
    virtual int32_t FeatureType() { raiseError(438); }
};

class ILayer : public virtual IUnknown {
public:
    static constexpr const char *IID = "{6B4C5EA9-3D2A-4C8F-B5B7-9E8A5B4D3C18}";

    virtual std::string Name() = 0;
    // A hidden layer keeps its objects but does not show them.
    virtual bool Visible() { raiseError(438); }
    virtual void setVisible(bool /*value*/) { raiseError(438); }
};

// Layer names are unique without regard to case, and found so.
class ILayers : public virtual IUnknown {
public:
    static constexpr const char *IID = "{7C5D6FBA-4E3B-4D9A-86C8-AF9B6C5E4D19}";

    virtual int32_t Count() = 0;
    // By name or by position from 1.
    virtual Ref<ILayer> Item(const Variant &index) = 0;
    virtual Ref<ILayer> Add(const std::string &name) = 0;
    // By name or by position; the layer's objects move to the default layer. Fails when there
    // is none.
    virtual void Remove(const Variant & /*index*/) { raiseError(438); }
};

} // namespace korven
