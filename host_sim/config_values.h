#pragma once
// The values of the simulated host's configuration: IConfiguration's own and those of the settings
// objects it hands out, kept as typed values with the defaults of korven/config_members.h, the
// annotation font and the file locations. The settings objects are views on one ConfigValues, so
// a value set through one object is what the next object of the same getter reads.
#include "korven/configuration.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hostsim {

#define HOSTSIM_CONFIG_FIELD(Kind, Name, Default) KRV_CONFIG_TYPE_##Kind Name = Default;
#define HOSTSIM_CONFIG_VALUES_Values(Interface)                                                    \
    struct Interface##Values {                                                                     \
        KRV_CONFIG_MEMBERS_##Interface(HOSTSIM_CONFIG_FIELD)                                       \
    } Interface;
#define HOSTSIM_CONFIG_VALUES_Own(Interface)
#define HOSTSIM_CONFIG_OBJECT_FIELDS(Interface, Getter, Iid, Extra, Sim)                           \
    HOSTSIM_CONFIG_VALUES_##Sim(Interface)

// The annotation font (an OLE standard font).
struct FontValues {
    std::string name = "Arial";
    double size = 10.0; // a fixed-point number with four decimals
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int16_t weight = 400;
    int16_t charset = 0;
};

struct ConfigValues {
    struct IConfigurationValues {
        KRV_CONFIG_MEMBERS_IConfiguration(HOSTSIM_CONFIG_FIELD)
    } IConfiguration;
    KRV_CONFIG_OBJECTS(HOSTSIM_CONFIG_OBJECT_FIELDS)
    FontValues font;
    // File locations set through IConfiguration.FileDir; the others come from the host's folders.
    std::map<int32_t, std::string> fileDirs;
};

#undef HOSTSIM_CONFIG_OBJECT_FIELDS
#undef HOSTSIM_CONFIG_VALUES_Own
#undef HOSTSIM_CONFIG_VALUES_Values
#undef HOSTSIM_CONFIG_FIELD

// Declarations that SimConfiguration takes into its class: IConfiguration's own values, the
// getters of the settings objects, FileDir's setter.
#define HOSTSIM_CONFIG_DECLARE_ROOT(Kind, Name, Default)                                           \
    KRV_CONFIG_TYPE_##Kind Name() override;                                                        \
    void set##Name(KRV_CONFIG_PARAM_##Kind value) override;
#define HOSTSIM_CONFIG_DECLARE_GETTER(Interface, Getter, Iid, Extra, Sim)                          \
    korven::Ref<korven::Interface> Getter() override;
#define HOSTSIM_CONFIGURATION_MEMBERS                                                              \
    KRV_CONFIG_MEMBERS_IConfiguration(HOSTSIM_CONFIG_DECLARE_ROOT)                                 \
        KRV_CONFIG_OBJECTS(HOSTSIM_CONFIG_DECLARE_GETTER)

// One value of the configuration addressed by group and name, for the runner and the tests: the
// group is the getter of its settings object ("CArcs"), "Configuration" for IConfiguration's own
// values, "Font" for the annotation font and "FileDir" for the file locations (named by kind).
struct ConfigSlot {
    std::string group;
    std::string name;
};
// Every value in the order of the member list; the file locations 0 to 12.
std::vector<ConfigSlot> configSlots();

} // namespace hostsim
