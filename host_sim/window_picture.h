#pragma once
// The graphics window as a picture: the visible drawn objects in their colours, line types and
// weights, the solids' edges (those that faces hide dashed), the simulation stock and the active
// work plane's axes, on the background of the host's picture settings. One drawing serves
// IDocument.SaveBitmap (BMP) and the runner's pictures (PNG, SVG).
#include "host_sim/document_data.h"
#include "host_sim/host_core.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hostsim {

// The window as it shows the document, in the view IWindow reports (the top view at scale 1 about
// the origin for a document that stored none), whatever else lies drawn outside it: a 24-bit BMP
// file's bytes (rows from the bottom up, each padded to 4 bytes).
std::string bitmapPicture(const DocumentData &d, const PictureSettings &settings);

enum class PictureFormat { Png, Svg };

// What a picture shows instead of the window's view (asked for nothing, the window's view, or a
// document without one seen from the top and fitted): the objects of these keys (all drawn ones
// when none) fitted into it with margin model units on each side, seen from the side `from`
// points to (the window's direction when unset); each named feature's name beside it; the
// objects of the `highlight` keys drawn over everything in the highlight colour, as the host
// shows what is picked; and the operations' toolpaths in their order, the rapid moves from one
// operation to the next dashed. A `window` (two opposite corners of a box in model units) is
// fitted instead of objects, so that pictures taken before and after a change share one scale;
// each mark names a place in the mark colour, as a person points at what a step picked.
struct PictureMark {
    Xyz at;
    std::string text;
};
struct PictureView {
    std::vector<int32_t> around;
    std::optional<std::pair<Xyz, Xyz>> window;
    double margin = 0;
    std::optional<Xyz> from;
    bool names = false;
    std::vector<int32_t> highlight;
    bool toolpaths = false;
    std::vector<PictureMark> marks;
};
inline constexpr int32_t kHighlightColor = 0xFF00FF; // magenta
inline constexpr int32_t kToolpathColor = 0xC06000;  // blue
inline constexpr int32_t kMarkColor = 0x0070E0;      // orange
// Writes the picture; false when the file cannot be written.
bool writePicture(const DocumentData &d, const PictureSettings &settings, PictureFormat format,
                  const std::filesystem::path &file, const PictureView &view = {});

} // namespace hostsim
