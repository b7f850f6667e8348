#include "runner/picture_statement.h"

#include "host_sim/document.h"
#include "host_sim/window_picture.h"
#include "korven/host_error.h"

#include <cctype>

namespace runner {

namespace {

std::string extensionOf(const std::string &name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string e = name.substr(dot);
    for (char &c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

} // namespace

bool isPictureName(const std::string &name) {
    const std::string e = extensionOf(name);
    return e == ".png" || e == ".svg";
}

std::string playPicture(hostsim::SimApplication &host, const std::string &name,
                        const std::filesystem::path &file,
                        const std::function<void(const std::string &)> &line) {
    auto doc = host.document();
    if (!doc)
        return "no document is open";
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    const hostsim::PictureSettings &settings = host.core().picture();
    const auto format =
        extensionOf(name) == ".svg" ? hostsim::PictureFormat::Svg : hostsim::PictureFormat::Png;
    try {
        if (!hostsim::writePicture(doc->data(), settings, format, file))
            return "cannot write the picture " + name;
    } catch (const korven::HostError &e) {
        return e.what();
    }
    line("picture " + name + " (" + std::to_string(settings.width) + " x " +
         std::to_string(settings.height) + " pixels)");
    return {};
}

} // namespace runner
