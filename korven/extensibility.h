#pragma once
// What the host sees of an add-in module: the class factory it gets from the module's exports and
// the connection interface that every add-in object implements.
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korven {

// COM result codes travel as plain 32-bit numbers (S_OK 0, failures negative).
using HResult = int32_t;

// How the host came to connect the add-in.
enum ext_ConnectMode : int32_t {
    ext_cm_AfterStartup = 0,
    ext_cm_Startup = 1,
    ext_cm_External = 2,
    ext_cm_CommandLine = 3,
};

// Why the host disconnects it.
enum ext_DisconnectMode : int32_t {
    ext_dm_HostShutdown = 0,
    ext_dm_UserClosed = 1,
};

class IDTExtensibility2 : public virtual IUnknown {
public:
    static constexpr const char *IID = "{B65AD801-ABAF-11D0-BB8B-00A0C90F2744}";

    virtual void OnConnection(const Ref<IUnknown> &application, ext_ConnectMode connectMode,
                              const Ref<IUnknown> &addInInstance, std::vector<Variant> &custom) = 0;
    virtual void OnDisconnection(ext_DisconnectMode removeMode, std::vector<Variant> &custom) = 0;
    virtual void OnAddInsUpdate(std::vector<Variant> &custom) = 0;
    virtual void OnStartupComplete(std::vector<Variant> &custom) = 0;
    virtual void OnBeginShutdown(std::vector<Variant> &custom) = 0;
};

class IClassFactory : public virtual IUnknown {
public:
    static constexpr const char *IID = "{00000001-0000-0000-C000-000000000046}";

    // Creates an object of the factory's class and hands it out as the interface iid (an
    // interface's IID text). outer must be null: no class here can be aggregated.
    virtual HResult CreateInstance(const Ref<IUnknown> &outer, const std::string &iid,
                                   Ref<IUnknown> &object) = 0;
    // Keeps the module loaded while the host holds a lock, without any object alive.
    virtual HResult LockServer(bool lock) = 0;
};

} // namespace korven
