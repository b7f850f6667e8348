#pragma once
// Connect: the add-in object that the host creates through the module's class factory and
// connects.
#include "shell/host/extensibility.h"

#include <atomic>
#include <cstdint>

namespace olvek {

class Connect : public virtual korven::IDTExtensibility2 {
public:
    Connect();
    ~Connect() override;
    Connect(const Connect &) = delete;
    Connect &operator=(const Connect &) = delete;

    void OnConnection(const korven::Ref<korven::IUnknown> &application,
                      korven::ext_ConnectMode connectMode,
                      const korven::Ref<korven::IUnknown> &addInInstance,
                      std::vector<korven::Variant> &custom) override;
    void OnDisconnection(korven::ext_DisconnectMode removeMode,
                         std::vector<korven::Variant> &custom) override;
    void OnAddInsUpdate(std::vector<korven::Variant> &custom) override;
    void OnStartupComplete(std::vector<korven::Variant> &custom) override;
    void OnBeginShutdown(std::vector<korven::Variant> &custom) override;

    // Connect objects alive in this module: while any lives, the module must stay loaded.
    static int32_t LiveObjects() { return live_.load(); }

private:
    static inline std::atomic<int32_t> live_{0};
};

} // namespace olvek
