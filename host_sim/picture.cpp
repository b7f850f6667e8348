// The host's picture settings and the picture of the graphics window that a document saves.
#include "host_sim/addin_services.h"
#include "host_sim/document.h"

#include <fstream>

namespace hostsim {

namespace {

constexpr int32_t kLargestPicture = 10000;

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

void putLittleEndian(std::string &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 24-bit BMP filled with the background: the colour alone, or with a gradient fading from the
// colour at the top to black at the bottom.
std::string backgroundPicture(const PictureSettings &p) {
    const uint32_t rowBytes = (static_cast<uint32_t>(p.width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(p.height);
    std::string out;
    out.reserve(54 + imageBytes);
    out += "BM";
    putLittleEndian(out, 54 + imageBytes, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 54, 4);
    putLittleEndian(out, 40, 4);
    putLittleEndian(out, static_cast<uint32_t>(p.width), 4);
    putLittleEndian(out, static_cast<uint32_t>(p.height), 4); // rows from the bottom up
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 24, 2);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, imageBytes, 4);
    putLittleEndian(out, 2835, 4); // 72 dpi
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 0, 4);
    const int red = p.color & 0xFF, green = (p.color >> 8) & 0xFF, blue = (p.color >> 16) & 0xFF;
    for (int32_t row = 0; row < p.height; ++row) {
        // row 0 is the bottom line
        const int share = p.gradient ? 255 * row / (p.height > 1 ? p.height - 1 : 1) : 255;
        std::string line;
        for (int32_t x = 0; x < p.width; ++x) {
            line += static_cast<char>(blue * share / 255);
            line += static_cast<char>(green * share / 255);
            line += static_cast<char>(red * share / 255);
        }
        line.resize(rowBytes, '\0');
        out += line;
    }
    return out;
}

} // namespace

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
    const auto real = core_->resolve(path);
    std::ofstream out(real, std::ios::binary | std::ios::trunc);
    out << backgroundPicture(core_->picture());
    out.close();
    if (!out)
        raiseHostError(kErrHostFail, "Cannot save the picture " + path);
}

} // namespace hostsim
