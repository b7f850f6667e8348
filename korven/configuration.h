#pragma once
// The host's configuration (IApplication.Configuration).
#include "korven/config_members.h"
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>

namespace korven {

// How one kind of object is drawn.
class IDisplayStyle : public virtual IUnknown {
public:
    static constexpr const char *IID = "{281FA689-2FFB-4CAB-BF44-B90C512B025B}";

    virtual int32_t Color() = 0;
    virtual void setColor(int32_t value) = 0;
    virtual int32_t LineType() { raiseError(438); }
    virtual void setLineType(int32_t /*value*/) { raiseError(438); }
    virtual int32_t LineWeight() { raiseError(438); }
    virtual void setLineWeight(int32_t /*value*/) { raiseError(438); }
};

// The types in which the configuration's members pass their values.
#define KRV_CONFIG_TYPE_Long int32_t
#define KRV_CONFIG_TYPE_Double double
#define KRV_CONFIG_TYPE_Boolean bool
#define KRV_CONFIG_TYPE_String std::string
#define KRV_CONFIG_PARAM_Long int32_t
#define KRV_CONFIG_PARAM_Double double
#define KRV_CONFIG_PARAM_Boolean bool
#define KRV_CONFIG_PARAM_String const std::string &

// An OLE standard font reached through its dispatch interface: properties by dispatch id (Name 0,
// Size 2, Bold 3, Italic 4, Underline 5, Strikethrough 6, Weight 7, Charset 8).
class IFontDisp : public virtual IUnknown {
public:
    static constexpr const char *IID = "{BEF6E003-A874-101A-8BBA-00AA00300CAB}";

    virtual Variant GetProperty(int32_t dispId) = 0;
    virtual void PutProperty(int32_t dispId, const Variant &value) = 0;
};

#define KRV_CONFIG_DECLARE_MEMBER(Kind, Name, Default)                                             \
    virtual KRV_CONFIG_TYPE_##Kind Name() = 0;                                                     \
    virtual void set##Name(KRV_CONFIG_PARAM_##Kind value) = 0;
#define KRV_CONFIG_EXTRA_None
#define KRV_CONFIG_EXTRA_Font virtual Ref<IFontDisp> Font() = 0;
#define KRV_CONFIG_DECLARE_OBJECT(Interface, Getter, Iid, Extra, Sim)                              \
    class Interface : public virtual IUnknown {                                                    \
    public:                                                                                        \
        static constexpr const char *IID = Iid;                                                    \
        KRV_CONFIG_MEMBERS_##Interface(KRV_CONFIG_DECLARE_MEMBER) KRV_CONFIG_EXTRA_##Extra         \
    };
KRV_CONFIG_OBJECTS(KRV_CONFIG_DECLARE_OBJECT)
#undef KRV_CONFIG_DECLARE_OBJECT
#undef KRV_CONFIG_DECLARE_MEMBER

// IConfiguration's own members: a host without them raises 438 (no such member).
#define KRV_CONFIG_DECLARE_ROOT_MEMBER(Kind, Name, Default)                                        \
    virtual KRV_CONFIG_TYPE_##Kind Name() {                                                        \
        raiseError(438);                                                                           \
    }                                                                                              \
    virtual void set##Name(KRV_CONFIG_PARAM_##Kind /*value*/) {                                    \
        raiseError(438);                                                                           \
    }
#define KRV_CONFIG_DECLARE_GETTER(Interface, Getter, Iid, Extra, Sim)                              \
    virtual Ref<Interface> Getter() {                                                              \
        raiseError(438);                                                                           \
    }

class IConfiguration : public virtual IUnknown {
public:
    static constexpr const char *IID = "{51E3AF7E-C263-4C68-8934-C002281B1013}";

    // The user-interface language, a KrvLanguage code (any code but 1, 2 and 4 means English).
    virtual int32_t Language() = 0;
    virtual void setLanguage(int32_t value) = 0;
    // How feature chains are drawn.
    virtual Ref<IDisplayStyle> CFeatureChains() { raiseError(438); }
    // The host's folder for a kind of file (a KrvFileType code), ending in a backslash; for the
    // kinds 9 (the NC code editor) and 11 (the host's macro project) the path of a file.
    virtual std::string FileDir(int32_t /*fileType*/) { raiseError(438); }
    virtual void setFileDir(int32_t /*fileType*/, const std::string & /*value*/) {
        raiseError(438);
    }
    // ApproximationTolerance among them: the tolerance within which the host takes two directions
    // or points as the same.
    KRV_CONFIG_MEMBERS_IConfiguration(KRV_CONFIG_DECLARE_ROOT_MEMBER)
        KRV_CONFIG_OBJECTS(KRV_CONFIG_DECLARE_GETTER)
};

} // namespace korven
