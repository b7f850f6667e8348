// The host's picture settings and the picture of the graphics window that a document saves.
#include "host_sim/addin_services.h"
#include "host_sim/document.h"
#include "host_sim/window_picture.h"
#include "platform/files.h"

namespace hostsim {

namespace {

// The largest width or height in pixels that IConfigBmpFile accepts.
constexpr int32_t kLargestPicture = 10000;

// Reads and writes the core's picture settings. Every object returned by BmpFile shares these
// values, and so does SaveBitmap.
class SimConfigBmpFile : public korven::IConfigBmpFile {
public:
    explicit SimConfigBmpFile(std::shared_ptr<HostCore> core) : core_(std::move(core)) {}
    int32_t Height() override {
        core_->enter("IConfigBmpFile.Height");
        return core_->picture().height;
    }
    void setHeight(int32_t value) override {
        core_->enterPut("IConfigBmpFile.Height", value);
        core_->picture().height = checked(value);
    }
    int32_t Width() override {
        core_->enter("IConfigBmpFile.Width");
        return core_->picture().width;
    }
    void setWidth(int32_t value) override {
        core_->enterPut("IConfigBmpFile.Width", value);
        core_->picture().width = checked(value);
    }

private:
    // Accepts 1 to 10000 inclusive; 0 or 10001 raises an invalid-argument error.
    static int32_t checked(int32_t pixels) {
        if (pixels < 1 || pixels > kLargestPicture)
            raiseHostError(kErrHostInvalidArg, "Picture size out of range");
        return pixels;
    }
    std::shared_ptr<HostCore> core_;
};

class SimConfigCBackground : public korven::IConfigCBackground {
public:
    explicit SimConfigCBackground(std::shared_ptr<HostCore> core) : core_(std::move(core)) {}
    int32_t Color() override {
        core_->enter("IConfigCBackground.Color");
        return core_->picture().color;
    }
    void setColor(int32_t value) override {
        core_->enterPut("IConfigCBackground.Color", value);
        // Only the low 24 bits are kept, so 0x12345678 is stored as 0x345678.
        core_->picture().color = value & 0xFFFFFF;
    }
    bool Gradient() override {
        core_->enter("IConfigCBackground.Gradient");
        return core_->picture().gradient;
    }
    void setGradient(bool value) override {
        core_->enterPut("IConfigCBackground.Gradient", value);
        core_->picture().gradient = value;
    }

private:
    std::shared_ptr<HostCore> core_;
};

} // namespace

// Each call returns a new wrapper over the same core, so changes made through one wrapper are seen
// by all the others.
korven::Ref<korven::IConfigBmpFile> SimConfiguration::BmpFile() {
    core_->enter("IConfiguration.BmpFile");
    return std::make_shared<SimConfigBmpFile>(core_);
}

korven::Ref<korven::IConfigCBackground> SimConfiguration::CBackground() {
    core_->enter("IConfiguration.CBackground");
    return std::make_shared<SimConfigCBackground>(core_);
}

void SimDocument::SaveBitmap(const std::string &path) {
    core_->enter("IDocument.SaveBitmap", Quoted{path});
    checkOpen();
    // The path is resolved by the core. The picture is built from the document's data together
    // with the current size, color and gradient settings.
    const auto real = core_->resolve(path);
    // Through a temporary file: a process killed while it writes leaves the old picture whole.
    if (platform::replaceRealFile(real, bitmapPicture(data(), core_->picture())) !=
        platform::FileError::None)
        raiseHostError(kErrHostFail, "Cannot save the picture " + path);
}

} // namespace hostsim
