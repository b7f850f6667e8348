/*
 * Turns the words after a picture file name into a PictureView and writes the picture of the open
 * document's window. pictureOptions reads the words from left to right. Most options may appear
 * once, "around" and "window" exclude each other, "margin" must follow one of them, and only
 * "mark" repeats. playPicture checks that every framed or highlighted key exists before it creates
 * any folder, picks SVG or PNG by the name's extension and returns failures as text.
 */
#include "runner/picture_statement.h"

#include "host_sim/document.h"
#include "host_sim/window_picture.h"
#include "korven/host_error.h"
#include "runner/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace runner {

namespace {

std::string extensionOf(const std::string &name) {
    // The extension runs from the last dot and keeps the dot, lowercased: "Plan.PNG" gives ".png",
    // and a name without a dot gives an empty text.
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string e = name.substr(dot);
    for (char &c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

} // namespace

hostsim::PictureView pictureOptions(const std::vector<std::string> &words) {
    hostsim::PictureView view;
    auto bad = [] { throw std::invalid_argument(std::string("usage: ") + kPictureUsage); };
    auto whole = [&](const std::string &w, int32_t &value) {
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        // Only a positive int32 with nothing after it counts, so "0", "-2" and "3x" end a key
        // list.
        return ec == std::errc() && end == w.data() + w.size() && value > 0;
    };
    auto place = [&](const std::string &w) {
        const auto c = parsePlace(w);
        // A coordinate triple is rejected when it does not parse or holds infinity or NaN.
        if (!c || !std::all_of(c->begin(), c->end(), [](double v) { return std::isfinite(v); }))
            bad();
        return hostsim::Xyz{(*c)[0], (*c)[1], (*c)[2]};
    };
    bool around = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string &w = words[i];
        int32_t key = 0;
        if (w == "around" && !around && !view.window) {
            around = true;
            // Keys are taken while the next word is a positive number; the first word that is not
            // one is read as the next option, so "around 3 5 margin 2" frames 3 and 5 with margin
            // 2.
            while (i + 1 < words.size() && whole(words[i + 1], key)) {
                view.around.push_back(key);
                ++i;
            }
            if (view.around.empty())
                bad();
        } else if (w == "margin" && (around || view.window) && i + 1 < words.size()) {
            const std::string &m = words[++i];
            auto [end, ec] = std::from_chars(m.data(), m.data() + m.size(), view.margin);
            // The whole word must parse as a number; the negated comparison also rejects NaN.
            if (ec != std::errc() || end != m.data() + m.size() || !(view.margin >= 0))
                bad();
        } else if (w == "from" && !view.from && i + 1 < words.size()) {
            static const std::pair<const char *, hostsim::Xyz> sides[] = {
                {"x", {1, 0, 0}},   {"-x", {-1, 0, 0}}, {"y", {0, 1, 0}},
                {"-y", {0, -1, 0}}, {"z", {0, 0, 1}},   {"-z", {0, 0, -1}}};
            const std::string &side = words[++i];
            // Any side outside the six leaves from unset, which fails the usage check.
            for (const auto &[name, direction] : sides)
                if (side == name)
                    view.from = direction;
            if (!view.from)
                bad();
        } else if (w == "names" && !view.names) {
            view.names = true;
        } else if (w == "highlight" && view.highlight.empty()) {
            while (i + 1 < words.size() && whole(words[i + 1], key)) {
                view.highlight.push_back(key);
                ++i;
            }
            if (view.highlight.empty())
                bad();
        } else if (w == "toolpaths" && !view.toolpaths) {
            view.toolpaths = true;
        } else if (w == "window" && !view.window && !around && i + 2 < words.size()) {
            const auto a = place(words[i + 1]), b = place(words[i + 2]);
            view.window = {a, b};
            i += 2;
        } else if (w == "mark" && i + 2 < words.size() && !words[i + 2].empty()) {
            view.marks.push_back({place(words[i + 1]), words[i + 2]});
            i += 2;
        } else {
            bad();
        }
    }
    return view;
}

bool isPictureName(const std::string &name) {
    const std::string e = extensionOf(name);
    return e == ".png" || e == ".svg";
}

std::string playPicture(hostsim::SimApplication &host, const std::string &name,
                        const std::filesystem::path &file, const hostsim::PictureView &view,
                        const std::function<void(const std::string &)> &line) {
    auto doc = host.document();
    if (!doc)
        return "no document is open";
    for (int32_t key : view.around)
        if (!doc->data().findGraphic(key))
            return "the document has no drawn object " + std::to_string(key) + " to frame";
    for (int32_t key : view.highlight)
        if (!doc->data().findGraphic(key))
            return "the document has no drawn object " + std::to_string(key) + " to highlight";
    std::error_code ec;
    // A failure to create the folder is ignored here; writePicture then fails and the statement
    // reports that it cannot write the picture.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    const hostsim::PictureSettings &settings = host.core().picture();
    const auto format =
        extensionOf(name) == ".svg" ? hostsim::PictureFormat::Svg : hostsim::PictureFormat::Png;
    try {
        // A HostError raised while drawing becomes the statement's problem text.
        if (!hostsim::writePicture(doc->data(), settings, format, file, view))
            return "cannot write the picture " + name;
    } catch (const korven::HostError &e) {
        return e.what();
    }
    // The size reported is the host's picture settings, not anything measured from the file.
    line("picture " + name + " (" + std::to_string(settings.width) + " x " +
         std::to_string(settings.height) + " pixels)");
    return {};
}

} // namespace runner
