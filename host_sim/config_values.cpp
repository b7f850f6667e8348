// The simulated host's configuration values, its settings objects and the annotation font.
#include "host_sim/config_values.h"

#include "host_sim/addin_services.h"
#include "korven/constants.h"
#include "platform/number_format.h"

#include <cmath>
#include <functional>

namespace hostsim {

namespace {

// The font's dispatch ids.
enum FontDispId : int32_t {
    // These ids are used by GetProperty, PutProperty and the Font slots below; id 1 has no
    // property.
    kFontName = 0,
    kFontSize = 2,
    kFontBold = 3,
    kFontItalic = 4,
    kFontUnderline = 5,
    kFontStrikethrough = 6,
    kFontWeight = 7,
    kFontCharset = 8
};

// A view over the annotation font held in ConfigValues that stores nothing itself, so every
// SimFontDisp made over the same values reads and writes the same font.
class SimFontDisp final : public korven::IFontDisp {
public:
    SimFontDisp(std::shared_ptr<HostCore> core, std::shared_ptr<ConfigValues> values)
        : core_(std::move(core)), values_(std::move(values)) {}

    korven::Variant GetProperty(int32_t dispId) override {
        core_->enter("IFontDisp.GetProperty", dispId);
        const FontValues &f = values_->font;
        // Each known id returns its field as a Variant; any other id, such as 1, is refused.
        switch (dispId) {
        case kFontName:
            return f.name;
        case kFontSize:
            return f.size;
        case kFontBold:
            return f.bold;
        case kFontItalic:
            return f.italic;
        case kFontUnderline:
            return f.underline;
        case kFontStrikethrough:
            return f.strikethrough;
        case kFontWeight:
            return f.weight;
        case kFontCharset:
            return f.charset;
        default:
            raiseHostError(kErrHostInvalidArg, "No font property " + std::to_string(dispId));
        }
    }
    void PutProperty(int32_t dispId, const korven::Variant &value) override {
        core_->enter("IFontDisp.PutProperty", dispId, value);
        FontValues &f = values_->font;
        // Converted before anything changes, so a refused value leaves the font as it was.
        switch (dispId) {
        case kFontName:
            f.name = value.cstr();
            break;
        case kFontSize: {
            // Rounded half-even to four decimals before the check, so a size of 0.00004 rounds to
            // 0 and is refused.
            const double size = platform::roundHalfEven(value.cdbl(), 4);
            if (size <= 0)
                raiseHostError(kErrHostInvalidArg, "Font size out of range");
            f.size = size;
            break;
        }
        case kFontBold:
            f.bold = value.cbool();
            break;
        case kFontItalic:
            f.italic = value.cbool();
            break;
        case kFontUnderline:
            f.underline = value.cbool();
            break;
        case kFontStrikethrough:
            f.strikethrough = value.cbool();
            break;
        case kFontWeight:
            // Weight and charset are converted with cint, with no range check.
            f.weight = value.cint();
            break;
        case kFontCharset:
            f.charset = value.cint();
            break;
        default:
            raiseHostError(kErrHostInvalidArg, "No font property " + std::to_string(dispId));
        }
    }

private:
    std::shared_ptr<HostCore> core_;
    std::shared_ptr<ConfigValues> values_;
};

// Expands one config member into a logged getter and setter on a generated settings class; each
// setter builds its log name once, on its first call, and keeps it in a function-local static.
#define HOSTSIM_OBJECT_MEMBER(Kind, Name, Default)                                                 \
    KRV_CONFIG_TYPE_##Kind Name() override {                                                       \
        core_->enterOf(kName, #Name);                                                              \
        return values().Name;                                                                      \
    }                                                                                              \
    void set##Name(KRV_CONFIG_PARAM_##Kind value) override {                                       \
        static const std::string member = std::string(kName) + "." #Name;                          \
        core_->enterPut(member, value);                                                            \
        values().Name = value;                                                                     \
    }
#define HOSTSIM_OBJECT_EXTRA_None
// Each call returns a new font view over the shared values, so font changes persist after the view
// is dropped.
#define HOSTSIM_OBJECT_EXTRA_Font                                                                  \
    korven::Ref<korven::IFontDisp> Font() override {                                               \
        core_->enterOf(kName, "Font");                                                             \
        return std::make_shared<SimFontDisp>(core_, values_);                                      \
    }
// Config objects tagged Own get no generated class from this expansion.
#define HOSTSIM_OBJECT_Own(Interface, Getter, Extra)
// Generates one settings class for each config object tagged Values; its members read and write
// the struct of the same name inside the shared ConfigValues.
#define HOSTSIM_OBJECT_Values(Interface, Getter, Extra)                                            \
    class Sim##Interface final : public korven::Interface {                                        \
    public:                                                                                        \
        static constexpr const char *kName = #Interface;                                           \
        Sim##Interface(std::shared_ptr<HostCore> core, std::shared_ptr<ConfigValues> values)       \
            : core_(std::move(core)), values_(std::move(values)) {}                                \
        KRV_CONFIG_MEMBERS_##Interface(HOSTSIM_OBJECT_MEMBER) HOSTSIM_OBJECT_EXTRA_##Extra         \
                                                                                                   \
            private : ConfigValues::Interface##Values &values() {                                  \
            return values_->Interface;                                                             \
        }                                                                                          \
        std::shared_ptr<HostCore> core_;                                                           \
        std::shared_ptr<ConfigValues> values_;                                                     \
    };
#define HOSTSIM_OBJECT(Interface, Getter, Iid, Extra, Sim)                                         \
    HOSTSIM_OBJECT_##Sim(Interface, Getter, Extra)
// Runs the generator over every config object listed by KRV_CONFIG_OBJECTS.
KRV_CONFIG_OBJECTS(HOSTSIM_OBJECT)
#undef HOSTSIM_OBJECT

} // namespace

// For objects tagged Own, this expansion generates no getter.
#define HOSTSIM_GETTER_Own(Interface, Getter)
// Each getter builds a new settings object over the same core and values, so separate calls see
// and change the same settings.
#define HOSTSIM_GETTER_Values(Interface, Getter)                                                   \
    korven::Ref<korven::Interface> SimConfiguration::Getter() {                                    \
        core_->enter("IConfiguration." #Getter);                                                   \
        return std::make_shared<Sim##Interface>(core_, values_);                                   \
    }
#define HOSTSIM_GETTER(Interface, Getter, Iid, Extra, Sim) HOSTSIM_GETTER_##Sim(Interface, Getter)
KRV_CONFIG_OBJECTS(HOSTSIM_GETTER)
#undef HOSTSIM_GETTER

#define HOSTSIM_ROOT_MEMBER(Kind, Name, Default)                                                   \
    KRV_CONFIG_TYPE_##Kind SimConfiguration::Name() {                                              \
        core_->enter("IConfiguration." #Name);                                                     \
        return values_->IConfiguration.Name;                                                       \
    }                                                                                              \
    void SimConfiguration::set##Name(KRV_CONFIG_PARAM_##Kind value) {                              \
        core_->enterPut("IConfiguration." #Name, value);                                           \
        values_->IConfiguration.Name = value;                                                      \
    }
KRV_CONFIG_MEMBERS_IConfiguration(HOSTSIM_ROOT_MEMBER)
#undef HOSTSIM_ROOT_MEMBER

    std::string SimConfiguration::FileDir(int32_t fileType) {
    // Logs the read, then hands off to fileDir, which does the lookup without logging.
    core_->enter("IConfiguration.FileDir", fileType);
    return fileDir(fileType);
}

void SimConfiguration::setFileDir(int32_t fileType, const std::string &value) {
    core_->enter("IConfiguration.FileDir", fileType, value);
    // Only types from krvFileTypeKorvenDrawings to krvFileTypeUserDatabase can be set; the stored
    // folder then overrides the default for that type.
    if (fileType < korven::krvFileTypeKorvenDrawings || fileType > korven::krvFileTypeUserDatabase)
        raiseHostError(kErrHostInvalidArg, "No file type " + std::to_string(fileType));
    values_->fileDirs[fileType] = value;
}

std::string SimConfiguration::fileDir(int32_t fileType) const {
    // A folder set through setFileDir wins; otherwise the fileDirs_ callback, when present,
    // supplies a default, and if neither gives a folder the read raises.
    if (auto it = values_->fileDirs.find(fileType); it != values_->fileDirs.end())
        return it->second;
    std::optional<std::string> folder = fileDirs_ ? fileDirs_(fileType) : std::nullopt;
    if (!folder)
        raiseHostError(kErrHostInvalidArg, "No folder for file type " + std::to_string(fileType));
    return *folder;
}

std::optional<std::string> defaultFileDir(const std::string &hostPath, int32_t fileType) {
    // Below the host's data folder; 5 is the fixture folder, which nothing saves.
    static const char *const kPlaces[] = {"Parts\\",     "Machines\\", "NC\\",        "OpPages\\",
                                          "Post\\",      "Fixtures\\", "Templates\\", "Tools\\",
                                          "ToolPages\\", "NCEdit.exe", "DNC\\",       "Macros.vba",
                                          "USER\\"};
    // There are thirteen places, for types 0 to 12; any other type has no default.
    if (fileType < 0 || fileType > 12)
        return std::nullopt;
    return hostPath + kPlaces[fileType];
}

// --- access by group and name

namespace {

using Getter = std::function<korven::Variant(SimConfiguration &)>;
using Setter = std::function<void(SimConfiguration &, const korven::Variant &)>;

// One entry in the table that lets values be read and written by group and name, each through the
// same logged interface members an add-in would call.
struct Slot {
    ConfigSlot slot;
    Getter get;
    Setter set;
};

// These converters are named after the config kinds so that the slot macros can paste to##Kind,
// turning a Long member into a call to toLong.
int32_t toLong(const korven::Variant &v) {
    return v.clng();
}
double toDouble(const korven::Variant &v) {
    return v.cdbl();
}
bool toBoolean(const korven::Variant &v) {
    return v.cbool();
}
std::string toString(const korven::Variant &v) {
    return v.cstr();
}

// Root members are placed in the group Configuration.
#define HOSTSIM_SLOT_ROOT(Kind, Name, Default)                                                     \
    slots.push_back(                                                                               \
        {{"Configuration", #Name},                                                                 \
         [](SimConfiguration &c) { return korven::Variant(c.Name()); },                            \
         [](SimConfiguration &c, const korven::Variant &v) { c.set##Name(to##Kind(v)); }});
// Each access asks the configuration for a new settings object through get, then calls the member
// on it; the group is the getter's name.
#define HOSTSIM_SLOT_MEMBER(Kind, Name, Default)                                                   \
    slots.push_back({{group, #Name},                                                               \
                     [get](SimConfiguration &c) { return korven::Variant(get(c)->Name()); },       \
                     [get](SimConfiguration &c, const korven::Variant &v) {                        \
                         get(c)->set##Name(to##Kind(v));                                           \
                     }});
// The braces give each object its own group and get, so the repeated declarations do not clash.
#define HOSTSIM_SLOT_OBJECT(Interface, Getter, Iid, Extra, Sim)                                    \
    {                                                                                              \
        const char *group = #Getter;                                                               \
        auto get = [](SimConfiguration &c) { return c.Getter(); };                                 \
        KRV_CONFIG_MEMBERS_##Interface(HOSTSIM_SLOT_MEMBER)                                        \
    }

const std::vector<Slot> &allSlots() {
    // Built once, on first use, in this order: root values, each settings object's members, the
    // chain style, the font, then the file folders.
    static const std::vector<Slot> all = [] {
        std::vector<Slot> slots;
        KRV_CONFIG_MEMBERS_IConfiguration(HOSTSIM_SLOT_ROOT);
        KRV_CONFIG_OBJECTS(HOSTSIM_SLOT_OBJECT);
        // The chain style's three values are added by hand; each lambda picks the member by
        // comparing the name it captured.
        for (const char *name : {"Color", "LineType", "LineWeight"}) {
            const std::string member = name;
            slots.push_back({{"CFeatureChains", member},
                             [member](SimConfiguration &c) -> korven::Variant {
                                 auto style = c.CFeatureChains();
                                 return member == "Color"      ? style->Color()
                                        : member == "LineType" ? style->LineType()
                                                               : style->LineWeight();
                             },
                             [member](SimConfiguration &c, const korven::Variant &v) {
                                 auto style = c.CFeatureChains();
                                 if (member == "Color")
                                     style->setColor(v.clng());
                                 else if (member == "LineType")
                                     style->setLineType(v.clng());
                                 else
                                     style->setLineWeight(v.clng());
                             }});
        }
        // The eight font properties go through the CAnnotation font view, keyed by the dispatch
        // ids above.
        const std::pair<const char *, int32_t> font[] = {
            {"Name", kFontName},           {"Size", kFontSize},
            {"Bold", kFontBold},           {"Italic", kFontItalic},
            {"Underline", kFontUnderline}, {"Strikethrough", kFontStrikethrough},
            {"Weight", kFontWeight},       {"Charset", kFontCharset}};
        for (const auto &entry : font) {
            const int32_t id = entry.second;
            slots.push_back(
                {{"Font", entry.first},
                 [id](SimConfiguration &c) { return c.CAnnotation()->Font()->GetProperty(id); },
                 [id](SimConfiguration &c, const korven::Variant &v) {
                     c.CAnnotation()->Font()->PutProperty(id, v);
                 }});
        }
        // One slot for each file type from 0 to 12; reading a type that has neither a set folder
        // nor a default raises.
        for (int32_t kind = 0; kind <= 12; ++kind)
            slots.push_back(
                {{"FileDir", std::to_string(kind)},
                 [kind](SimConfiguration &c) { return korven::Variant(c.FileDir(kind)); },
                 [kind](SimConfiguration &c, const korven::Variant &v) {
                     c.setFileDir(kind, v.cstr());
                 }});
        return slots;
    }();
    return all;
}

#undef HOSTSIM_SLOT_OBJECT
#undef HOSTSIM_SLOT_MEMBER
#undef HOSTSIM_SLOT_ROOT

const Slot *findSlot(const std::string &group, const std::string &name) {
    // Searches the table in order and returns the first match.
    for (const Slot &s : allSlots())
        if (s.slot.group == group && s.slot.name == name)
            return &s;
    return nullptr;
}

// Booleans show as True or False and doubles with a decimal point, which is the form putValueText
// accepts back.
std::string shown(const korven::Variant &v) {
    switch (v.type()) {
    case korven::Variant::Type::Boolean:
        return v.cbool() ? "True" : "False";
    case korven::Variant::Type::Double:
        return platform::realToPointText(v.cdbl());
    default:
        return v.cstr();
    }
}

// Runs f as the runner's or a test's own look at the host: not logged.
template <class F> auto quietly(HostCore &core, F &&f) {
    // restore's destructor puts the old recording state back even when f throws, so an error
    // inside a quiet call does not leave logging off.
    const bool was = core.recording();
    core.setRecording(false);
    struct Restore {
        HostCore &core;
        bool was;
        ~Restore() { core.setRecording(was); }
    } restore{core, was};
    return f();
}

} // namespace

std::vector<ConfigSlot> configSlots() {
    // Only the keys are copied, in the same order as allSlots.
    std::vector<ConfigSlot> result;
    for (const Slot &s : allSlots())
        result.push_back(s.slot);
    return result;
}

std::optional<std::string> SimConfiguration::valueText(const std::string &group,
                                                       const std::string &name) {
    const Slot *slot = findSlot(group, name);
    // An unknown group and name give no value, but errors from the getter itself, such as a file
    // type with no folder, still propagate.
    if (!slot)
        return std::nullopt;
    return quietly(*core_, [&] { return shown(slot->get(*this)); });
}

void SimConfiguration::putValueText(const std::string &group, const std::string &name,
                                    const std::string &text) {
    // Unlike valueText, this raises for an unknown group and name.
    const Slot *slot = findSlot(group, name);
    if (!slot)
        raiseHostError(kErrHostInvalidArg, "No configuration value " + group + " " + name);
    quietly(*core_, [&] {
        // Numbers are given with a point, as in the host's own files.
        const korven::Variant current = slot->get(*this);
        korven::Variant value(text);
        // Example: for a Boolean slot, True becomes true, while 1 goes through the number branch
        // and reaches the setter as 1.0.
        if (current.type() == korven::Variant::Type::Boolean && (text == "True" || text == "False"))
            value = text == "True";
        else if (current.type() == korven::Variant::Type::Boolean ||
                 current.type() == korven::Variant::Type::Double ||
                 current.type() == korven::Variant::Type::Long ||
                 current.type() == korven::Variant::Type::Integer) {
            double number = 0;
            if (!korven::parseNumber(text, number))
                raiseHostError(kErrHostInvalidArg, "Not a number: " + text);
            value = number;
        }
        // Strings and other kinds receive the text unchanged; the setter runs inside quietly, so
        // this write is not logged either.
        slot->set(*this, value);
    });
}

} // namespace hostsim
