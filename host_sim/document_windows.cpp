// The graphics window of a document: the add-in only reads its handle to give it the focus.
#include "host_sim/document.h"

#include <atomic>

namespace hostsim {

namespace {

// Host windows live in a range of their own, far above the handles of the add-in's windows.
constexpr int32_t kFirstHostWindow = 0x40000000;
std::atomic<int32_t> gLastHostWindow{kFirstHostWindow};

class SimWindow : public korven::IWindow {
public:
    SimWindow(std::shared_ptr<HostCore> core, int32_t handle)
        : core_(std::move(core)), handle_(handle) {}
    int32_t hWnd() override {
        core_->enter("IWindow.hWnd");
        return handle_;
    }

private:
    std::shared_ptr<HostCore> core_;
    int32_t handle_;
};

class SimWindows : public korven::IWindows {
public:
    SimWindows(std::shared_ptr<HostCore> core, std::shared_ptr<SimDocument> document)
        : core_(std::move(core)), document_(std::move(document)) {}
    korven::Ref<korven::IWindow> ActiveWindow() override {
        core_->enter("IWindows.ActiveWindow");
        document_->checkOpen();
        return std::make_shared<SimWindow>(core_, document_->windowHandle());
    }

private:
    std::shared_ptr<HostCore> core_;
    std::shared_ptr<SimDocument> document_;
};

} // namespace

korven::Ref<korven::IWindows> SimDocument::Windows() {
    core_->enter("IDocument.Windows");
    checkOpen();
    return std::make_shared<SimWindows>(core_, shared_from_this());
}

int32_t SimDocument::windowHandle() {
    if (windowHandle_ == 0)
        windowHandle_ = gLastHostWindow += 4;
    return windowHandle_;
}

} // namespace hostsim
