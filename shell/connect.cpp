#include "shell/connect.h"

namespace olvek {

Connect::Connect() {
    ++live_;
}

Connect::~Connect() {
    --live_;
}

void Connect::OnConnection(const korven::Ref<korven::IUnknown> &application,
                           korven::ext_ConnectMode connectMode,
                           const korven::Ref<korven::IUnknown> &addInInstance,
                           std::vector<korven::Variant> &custom) {
    (void)application, (void)connectMode, (void)addInInstance, (void)custom;
}

void Connect::OnDisconnection(korven::ext_DisconnectMode removeMode,
                              std::vector<korven::Variant> &custom) {
    (void)removeMode, (void)custom;
}

void Connect::OnAddInsUpdate(std::vector<korven::Variant> &custom) {
    (void)custom;
}

void Connect::OnStartupComplete(std::vector<korven::Variant> &custom) {
    (void)custom;
}

void Connect::OnBeginShutdown(std::vector<korven::Variant> &custom) {
    (void)custom;
}

} // namespace olvek
