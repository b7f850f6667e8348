// The graphics window drawn with Cairo: one drawing routine for every kind of picture, so the
// BMP of the set-up sheet and a picture for a person show the same thing.
#include "host_sim/window_picture.h"

#include "host_sim/doc_geometry.h"
#include "host_sim/document.h"
#include "host_sim/lathe_stock.h"
#include "host_sim/simulation_parts.h"
#include "host_sim/solid_fill.h"
#include "host_sim/solid_model.h"
#include "korven/constants.h"
#include "korven/simulation_parts.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace hostsim {

namespace {

// Window pixels of the graphics window (its client area).
constexpr double kWindowWidth = kGraphicsScreenRect.right - kGraphicsScreenRect.left;
constexpr double kWindowHeight = kGraphicsScreenRect.bottom - kGraphicsScreenRect.top;
// How far a curve drawn as a polyline may leave the true curve, in pixels.
constexpr double kChordPixels = 0.25;
// Share of the picture that a document fitted without a view fills.
constexpr double kFitShare = 0.9;
// Length of the work plane's axes and half the size of a point's cross, in pixels.
constexpr double kAxisShare = 0.125;
constexpr double kMarkPixels = 4;
// Length of the pieces in which a hidden edge is left out where a line in sight covers it.
constexpr double kPiecePixels = 1;

struct Rgb {
    double r, g, b;
};

// A colour of the host: red in the low byte, then green, then blue.
Rgb rgbOf(int32_t color) {
    return {(color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0};
}

// Where the view puts the model: a frame at the window's centre (x to the right, y up, z towards
// the viewer) and the picture's pixels per model unit.
struct ViewMap {
    geo::Frame frame;
    double pixels = 1;
    double width = 0, height = 0;

    // The picture position of a point in the frame's coordinates.
    std::pair<double, double> local(Xyz p) const {
        return {width / 2 + p.x * pixels, height / 2 - p.y * pixels};
    }
    std::pair<double, double> at(Xyz p) const {
        const geo::Point3 q = geo::toFrame(frame, toPoint(p));
        return local({q.x, q.y, q.z});
    }
    // A direction as it shows in the picture, in pixels per model unit of it.
    std::pair<double, double> direction(Xyz v) const {
        const geo::Vec3 q = geo::toFrame(frame, toVec(v));
        return {q.x, -q.y};
    }
};

bool hasView(const DocumentData &d) {
    auto it = d.otherSections.find("view");
    return it != d.otherSections.end() && it->is_object();
}

bool layerVisible(const DocumentData &d, int32_t layer) {
    if (layer == 0)
        return true;
    for (const auto &l : d.layers)
        if (l.key == layer)
            return l.visible;
    return true;
}

// The simulation parts drawn as stock: those of the stock kind while the simulation is on.
std::vector<const SimulationPartData *> shownStock(const DocumentData &d) {
    std::vector<const SimulationPartData *> out;
    if (!d.simulation.enabled)
        return out;
    for (const auto &p : d.simulation.parts)
        if (p.kind == korven::krvSimPartTypeStock)
            out.push_back(&p);
    return out;
}

// The lathe setup's stock (the bar or the profile the part is turned from), drawn as
// the host shows it around the part.
std::vector<ChainElement> shownLatheStock(const DocumentData &d) {
    if (d.machineSetupType != korven::krvMachineSetupTypeLathe)
        return {};
    return latheStockOutline(d);
}

bool drawnType(int32_t type) {
    switch (type) {
    case korven::krvGraphicTypePoint:
    case korven::krvGraphicTypeLine:
    case korven::krvGraphicTypeCircle:
    case korven::krvGraphicTypeSegment:
    case korven::krvGraphicTypeArc:
    case korven::krvGraphicTypeFeatureChain:
    case korven::krvGraphicTypePtopFeature:
    case korven::krvGraphicTypeCompositeCurve:
    case korven::krvGraphicTypeSolid:
        return true;
    default:
        return false;
    }
}

// The circle a point-to-point feature's symbol draws at p: in the feature's plane (about its W),
// in XY for a feature without a plane.
ChainElement holeSymbol(const DocumentData &d, const GraphicData &g, Xyz p) {
    Xyz normal{0, 0, 1};
    if (g.wcs.workPlane != 0)
        for (const auto &plane : d.workPlanes)
            if (plane.key == g.wcs.workPlane)
                normal = plane.w;
    return circle(p, g.diameter / 2, normal);
}

// The extent in the frame's coordinates of what is drawn, or of the objects of those keys.
geo::Box3 documentExtent(const DocumentData &d, const geo::Frame &frame,
                         const std::vector<int32_t> &keys = {}) {
    geo::Box3 box;
    auto add = [&](Xyz p) { box.add(geo::toFrame(frame, toPoint(p))); };
    for (const auto &g : d.graphics) {
        if (!drawnType(g.type) || !layerVisible(d, g.layer))
            continue;
        if (!keys.empty() && std::find(keys.begin(), keys.end(), g.key) == keys.end())
            continue;
        for (const auto &e : g.chain)
            addToBox(box, e, frame);
        if (g.type == korven::krvGraphicTypeSolid) {
            if (auto b = solidBox(g.solid, frame))
                box.add(*b);
            for (const auto &edge : g.solid.edges)
                addToBox(box, edge.curve, frame);
        }
        if (g.type == korven::krvGraphicTypePoint || g.type == korven::krvGraphicTypePtopFeature)
            for (const Xyz &p : g.points) {
                add(p);
                if (g.type == korven::krvGraphicTypePtopFeature && g.diameter > geo::kLengthEps)
                    addToBox(box, holeSymbol(d, g, p), frame);
            }
    }
    if (keys.empty())
        for (const auto &e : shownLatheStock(d))
            addToBox(box, e, frame);
    if (keys.empty())
        for (const SimulationPartData *p : shownStock(d)) {
            const geo::Box3 b = partBox(d, *p);
            if (b.isEmpty())
                continue;
            for (int corner = 0; corner < 8; ++corner)
                add({corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                     corner & 4 ? b.max.z : b.min.z});
        }
    return box;
}

// The frame of a picture seen from the side `from` points to: its z towards the viewer, up the
// world's Z (its Y when looking along Z).
geo::Frame frameFrom(Xyz from) {
    const Xyz z = unit(from);
    const Xyz up = std::abs(z.z) > 0.9 ? Xyz{0, 1, 0} : Xyz{0, 0, 1};
    const Xyz x = unit(cross(up, z));
    return geo::frameFromAxes({}, toVec(x), toVec(cross(z, x)));
}

// The window's own view, or what the picture asks for. A picture for a person that asks for
// nothing shows a document without a stored view fitted; the window itself (what the host saves)
// shows such a document as it reports its view, the top view at scale 1 about the origin.
enum class Framing { Asked, Window };

ViewMap viewMapOf(const DocumentData &d, int32_t width, int32_t height,
                  const PictureView &picture = {}, Framing framing = Framing::Asked) {
    ViewMap m;
    m.width = width;
    m.height = height;
    const bool own =
        framing == Framing::Window || (picture.around.empty() && !picture.window && !picture.from);
    if (hasView(d) || framing == Framing::Window) {
        const ViewData v = viewOf(d);
        m.frame = geo::frameFromAxes(toPoint(v.center), toVec(v.xAxis), toVec(v.yAxis));
        // The view's scale is screen millimetres per model unit; the picture shows what the
        // window shows, fitted to the picture's size.
        const auto &s = platform::screen();
        const double millimetresPerPixel = static_cast<double>(s.widthMillimetres) / s.widthPixels;
        const double unit = d.unit == 70 ? 0.03937 : 1.0; // inch documents
        const double fit = std::min(width / kWindowWidth, height / kWindowHeight);
        m.pixels = fit * v.scale / (millimetresPerPixel * unit);
        if (!(m.pixels > 0) || !std::isfinite(m.pixels))
            m.pixels = 1;
        if (own)
            return m;
    }
    if (picture.from)
        m.frame = frameFrom(*picture.from);
    const geo::Frame axes{{}, m.frame.x, m.frame.y, m.frame.z};
    geo::Box3 box;
    if (picture.window) {
        const auto &[a, b] = *picture.window;
        for (int corner = 0; corner < 8; ++corner)
            box.add(geo::toFrame(axes, toPoint({corner & 1 ? b.x : a.x, corner & 2 ? b.y : a.y,
                                                corner & 4 ? b.z : a.z})));
    } else {
        box = documentExtent(d, axes, picture.around);
    }
    if (box.isEmpty())
        return m;
    const double margin = std::max(picture.margin, 0.0);
    box.min = box.min - geo::Vec3{margin, margin, 0};
    box.max = box.max + geo::Vec3{margin, margin, 0};
    const double cx = (box.min.x + box.max.x) / 2, cy = (box.min.y + box.max.y) / 2;
    m.frame.origin = geo::Point3{} + axes.x * cx + axes.y * cy;
    const double across = box.max.x - box.min.x, up = box.max.y - box.min.y;
    double pixels = 1e300;
    if (across > geo::kLengthEps)
        pixels = std::min(pixels, kFitShare * width / across);
    if (up > geo::kLengthEps)
        pixels = std::min(pixels, kFitShare * height / up);
    m.pixels = pixels < 1e300 ? pixels : 1;
    return m;
}

// The points of an arc or circle close enough to draw it at pixels per model unit.
std::vector<Xyz> arcPoints(const ChainElement &e, double pixels) {
    if (auto ellipse = hostEllipseOf(e)) {
        // Steps fine enough for the longer of the two axes.
        const double rp =
            ellipse->radius * pixels * std::max({length(ellipse->u), length(ellipse->v), 1e-9});
        const double step = rp > kChordPixels ? 2 * std::acos(1 - kChordPixels / rp) : kPi / 2;
        const double sweep = ellipse->endAngle - ellipse->startAngle;
        const int n1 = std::clamp(static_cast<int>(std::ceil(sweep / step)), 2, 1 << 14);
        std::vector<Xyz> out;
        for (int i = 0; i <= n1; ++i)
            out.push_back(ellipsePoint(*ellipse, ellipse->startAngle + sweep * i / n1));
        return out;
    }
    const Xyz a = e.start - e.center;
    const double r = length(a);
    const Xyz n = unit(e.normal);
    if (r < geo::kLengthEps || length(n) == 0)
        return {e.start, e.end};
    const Xyz e1 = a * (1 / r), e2 = cross(n, e1);
    const Xyz b = e.end - e.center;
    double sweep = std::atan2(dot(b, e2), dot(b, e1));
    if (length(e.end - e.start) < geo::kLengthEps)
        sweep = 2 * kPi; // a full circle
    else if (sweep <= 0)
        sweep += 2 * kPi;
    const double rp = r * pixels;
    const double step = rp > kChordPixels ? 2 * std::acos(1 - kChordPixels / rp) : kPi / 2;
    const int n1 = std::clamp(static_cast<int>(std::ceil(sweep / step)), 2, 1 << 14);
    std::vector<Xyz> out;
    out.reserve(static_cast<std::size_t>(n1) + 1);
    for (int i = 0; i <= n1; ++i) {
        const double t = sweep * i / n1;
        out.push_back(e.center + e1 * (r * std::cos(t)) + e2 * (r * std::sin(t)));
    }
    out.back() = e.end;
    return out;
}

using Pixel = std::pair<double, double>;

// The lines in sight of a solid in the picture, to tell whether a point lies under one: a grid
// of cells, each knowing the lines that pass near it, so a question costs the few lines nearby.
class SightIndex {
public:
    // reach: how far from a line's middle a point counts as covered, in pixels.
    explicit SightIndex(double reach) : reach_(reach) {}

    void add(Pixel a, Pixel b) {
        const auto index = static_cast<uint32_t>(lines_.size());
        lines_.emplace_back(a, b);
        // Marks a cell at least every cell's width along the line; a point within reach of the
        // line is then within a cell of a marked one.
        const double length = std::hypot(b.first - a.first, b.second - a.second);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / kCell)));
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            auto &here = cells_[cellOf(a.first + (b.first - a.first) * t,
                                       a.second + (b.second - a.second) * t)];
            if (here.empty() || here.back() != index)
                here.push_back(index);
        }
    }

    bool covers(Pixel p) const {
        const auto [cx, cy] = cellIndex(p.first, p.second);
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dx = -1; dx <= 1; ++dx) {
                auto it = cells_.find(key(cx + dx, cy + dy));
                if (it == cells_.end())
                    continue;
                for (uint32_t i : it->second)
                    if (distance(p, lines_[i].first, lines_[i].second) <= reach_)
                        return true;
            }
        return false;
    }

private:
    static constexpr double kCell = 4; // pixels, more than reach

    static std::pair<int64_t, int64_t> cellIndex(double x, double y) {
        return {static_cast<int64_t>(std::floor(x / kCell)),
                static_cast<int64_t>(std::floor(y / kCell))};
    }
    static int64_t key(int64_t cx, int64_t cy) { return cx * 1000003 + cy; }
    static int64_t cellOf(double x, double y) {
        const auto [cx, cy] = cellIndex(x, y);
        return key(cx, cy);
    }
    static double distance(Pixel p, Pixel a, Pixel b) {
        const double dx = b.first - a.first, dy = b.second - a.second;
        const double l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((p.first - a.first) * dx + (p.second - a.second) * dy) / l2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(p.first - a.first - t * dx, p.second - a.second - t * dy);
    }

    double reach_;
    std::vector<std::pair<Pixel, Pixel>> lines_;
    std::unordered_map<int64_t, std::vector<uint32_t>> cells_;
};

class Painter {
public:
    Painter(cairo_t *cr, ViewMap view, const PictureSettings &settings)
        : cr_(cr), view_(std::move(view)), settings_(settings) {}
    const ViewMap &view() const { return view_; }

    void background() {
        setBackgroundSource();
        cairo_paint(cr_);
    }

    // An object in the background's colour would not show: like a CAD host's screen, the
    // picture draws it in black on a light background, in white on a dark one.
    Rgb shown(int32_t color) const {
        const Rgb c = rgbOf(color), b = rgbOf(settings_.color);
        if (std::max({std::abs(c.r - b.r), std::abs(c.g - b.g), std::abs(c.b - b.b)}) > kNear)
            return c;
        return 0.3 * b.r + 0.59 * b.g + 0.11 * b.b > 0.5 ? Rgb{0, 0, 0} : Rgb{1, 1, 1};
    }

    // Line types: 0 continuous, 1 dashed, 2 dash-dot, 3 dotted, any other dashed.
    void style(int32_t color, int32_t lineType, int32_t weight) {
        const Rgb c = shown(color);
        cairo_set_source_rgb(cr_, c.r, c.g, c.b);
        const double w = std::clamp(weight, 1, 20);
        cairo_set_line_width(cr_, w);
        const double dashed[] = {6 * w, 4 * w};
        const double dashDot[] = {8 * w, 3 * w, 1 * w, 3 * w};
        const double dotted[] = {1 * w, 3 * w};
        switch (lineType) {
        case 0:
            cairo_set_dash(cr_, nullptr, 0, 0);
            break;
        case 2:
            cairo_set_dash(cr_, dashDot, 4, 0);
            break;
        case 3:
            cairo_set_dash(cr_, dotted, 2, 0);
            break;
        default:
            cairo_set_dash(cr_, dashed, 2, 0);
            break;
        }
    }

    void element(const ChainElement &e) {
        if (!e.arc) {
            to(view_.at(e.start));
            line(view_.at(e.end));
            return;
        }
        const auto points = arcPoints(e, view_.pixels);
        to(view_.at(points.front()));
        for (std::size_t i = 1; i < points.size(); ++i)
            line(view_.at(points[i]));
    }

    void cross(Xyz p) {
        const auto [x, y] = view_.at(p);
        cairo_move_to(cr_, x - kMarkPixels, y - kMarkPixels);
        cairo_line_to(cr_, x + kMarkPixels, y + kMarkPixels);
        cairo_move_to(cr_, x - kMarkPixels, y + kMarkPixels);
        cairo_line_to(cr_, x + kMarkPixels, y - kMarkPixels);
        last_.reset();
    }

    // A line without ends, across the whole picture.
    void endless(Xyz p, Xyz direction) {
        const auto [dx, dy] = view_.direction(unit(direction));
        if (std::hypot(dx, dy) < 1e-9) {
            cross(p);
            return;
        }
        const double reach = (view_.width + view_.height) / view_.pixels;
        to(view_.at(p - unit(direction) * reach));
        line(view_.at(p + unit(direction) * reach));
    }

    void polylines(const std::vector<std::vector<Xyz>> &lines) {
        for (const auto &l : lines) {
            if (l.empty())
                continue;
            to(view_.local(l.front()));
            for (std::size_t i = 1; i < l.size(); ++i)
                line(view_.local(l[i]));
        }
    }

    // The faces of a solid that have colours of their own, filled where they are in sight: the
    // solid's triangles from the farthest to the nearest, those of the other faces in the
    // background so that they hide what lies behind them.
    void faceColours(const SolidData &s) {
        auto triangles = colouredFaceTriangles(s, 0.5 / view_.pixels);
        if (triangles.empty())
            return;
        auto depth = [&](const FaceTriangle &t) {
            const Xyz mid = (t.corners[0] + t.corners[1] + t.corners[2]) * (1.0 / 3);
            return geo::toFrame(view_.frame, toPoint(mid)).z;
        };
        std::vector<std::pair<double, std::size_t>> order;
        for (std::size_t i = 0; i < triangles.size(); ++i)
            order.emplace_back(depth(triangles[i]), i);
        std::sort(order.begin(), order.end());
        // Without smoothing, neighbouring triangles of one face leave no seam between them.
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        for (const auto &[z, i] : order) {
            const FaceTriangle &t = triangles[i];
            const auto a = view_.at(t.corners[0]), b = view_.at(t.corners[1]),
                       c = view_.at(t.corners[2]);
            cairo_move_to(cr_, a.first, a.second);
            cairo_line_to(cr_, b.first, b.second);
            cairo_line_to(cr_, c.first, c.second);
            cairo_close_path(cr_);
            if (t.color >= 0) {
                const Rgb rgb = rgbOf(t.color);
                cairo_set_source_rgb(cr_, rgb.r, rgb.g, rgb.b);
            } else {
                setBackgroundSource();
            }
            cairo_fill(cr_);
        }
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
        last_.reset();
    }

    // A name beside the point, in the colour given, moved down past the names already written.
    void label(const std::string &text, Xyz at, int32_t color) {
        cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, kLabelPixels);
        cairo_text_extents_t size;
        cairo_text_extents(cr_, text.c_str(), &size);
        const auto [atX, atY] = view_.at(at);
        // Pinned to the frame's edge, the name would tell of an object that is not there.
        if (atX < 0 || atX > view_.width || atY < 0 || atY > view_.height)
            return;
        double x = atX; // a lambda below takes it, which a structured binding cannot be for clang
        double y = atY;
        const double mark[2] = {x, y};
        x += kMarkPixels;
        y -= kMarkPixels;
        // Kept inside the picture, and clear of the names before it.
        x = std::clamp(x, 2.0, std::max(2.0, view_.width - size.x_advance - 2));
        auto overlaps = [&](double top) {
            return std::any_of(labels_.begin(), labels_.end(), [&](const auto &r) {
                return x < r[0] + r[2] && r[0] < x + size.x_advance && top < r[1] + r[3] &&
                       r[1] < top + kLabelRowPixels;
            });
        };
        double top = std::clamp(y - kLabelPixels, 2.0, view_.height - kLabelPixels - 2);
        for (int tries = 0; tries < 40 && overlaps(top); ++tries)
            top += kLabelRowPixels;
        labels_.push_back({x, top, size.x_advance, kLabelRowPixels});
        const Rgb c = shown(color);
        cairo_set_source_rgb(cr_, c.r, c.g, c.b);
        cairo_set_line_width(cr_, 1);
        cairo_set_dash(cr_, nullptr, 0, 0);
        // A dot on the point named, and a thin line to it from a name that had to move away.
        cairo_arc(cr_, mark[0], mark[1], 2.5, 0, 2 * kPi);
        cairo_fill(cr_);
        if (std::abs(top + kLabelPixels - mark[1]) > 2 * kLabelPixels) {
            cairo_move_to(cr_, mark[0], mark[1]);
            cairo_line_to(cr_, x, top + kLabelPixels / 2);
            cairo_stroke(cr_);
        }
        // Set off from the lines under it by a rim in the background's colour.
        cairo_move_to(cr_, x, top + kLabelPixels - 2);
        cairo_text_path(cr_, text.c_str());
        setBackgroundSource();
        cairo_set_line_width(cr_, 3);
        cairo_stroke_preserve(cr_);
        cairo_set_source_rgb(cr_, c.r, c.g, c.b);
        cairo_fill(cr_);
        last_.reset();
    }

    // An arrow head halfway along a move, pointing the way the tool goes, in the colour of the
    // style set; left out where the move is too short in the picture to carry one.
    void arrowHead(const ChainElement &e) {
        const std::vector<Xyz> points =
            e.arc ? arcPoints(e, view_.pixels) : std::vector<Xyz>{e.start, e.end};
        std::vector<Pixel> line;
        double total = 0;
        for (const Xyz &p : points) {
            line.push_back(view_.at(p));
            if (line.size() > 1)
                total += std::hypot(line.back().first - line[line.size() - 2].first,
                                    line.back().second - line[line.size() - 2].second);
        }
        if (total < 3 * kArrowPixels)
            return;
        double along = total / 2;
        for (std::size_t i = 1; i < line.size(); ++i) {
            const double dx = line[i].first - line[i - 1].first;
            const double dy = line[i].second - line[i - 1].second;
            const double l = std::hypot(dx, dy);
            if (along > l && i + 1 < line.size()) {
                along -= l;
                continue;
            }
            if (l < 1e-9)
                return;
            const double ux = dx / l, uy = dy / l;
            const double tipX = line[i - 1].first + ux * std::min(along, l);
            const double tipY = line[i - 1].second + uy * std::min(along, l);
            const double backX = tipX - ux * kArrowPixels, backY = tipY - uy * kArrowPixels;
            const double half = kArrowPixels * 0.45;
            cairo_new_sub_path(cr_);
            cairo_move_to(cr_, tipX, tipY);
            cairo_line_to(cr_, backX - uy * half, backY + ux * half);
            cairo_line_to(cr_, backX + uy * half, backY - ux * half);
            cairo_close_path(cr_);
            cairo_fill(cr_);
            last_.reset();
            return;
        }
    }

    // A solid's edges in its colour: those in sight in its line weight, those hidden dashed.
    void solid(const SolidData &s, int32_t color, int32_t weight) {
        if (!s.shape) {
            style(color, 0, weight);
            for (const auto &edge : s.edges)
                element(edge.curve);
            stroke();
            return;
        }
        const SolidSight sight = solidSight(s, view_.frame, kChordPixels / view_.pixels);
        // A hidden edge right behind one in sight (a face seen edge on) is left out rather than
        // darkening the line in sight where their soft edges overlap.
        SightIndex inSight(std::clamp(weight, 1, 20) / 2.0 + 1);
        for (const auto &l : sight.visible)
            for (std::size_t i = 1; i < l.size(); ++i)
                inSight.add(view_.local(l[i - 1]), view_.local(l[i]));
        style(color, 1, 1);
        for (const auto &l : sight.hidden)
            for (std::size_t i = 1; i < l.size(); ++i)
                uncovered(view_.local(l[i - 1]), view_.local(l[i]), inSight);
        stroke();
        style(color, 0, weight);
        polylines(sight.visible);
        stroke();
    }

    void axes(const WorkPlaneData &plane) {
        const double size = kAxisShare * std::min(view_.width, view_.height);
        const auto [ox, oy] = view_.at(plane.origin);
        const std::pair<Xyz, int32_t> axes[] = {
            {plane.u, 0x0000FF}, {plane.v, 0x00FF00}, {plane.w, 0xFF0000}};
        for (const auto &[axis, color] : axes) {
            const auto [dx, dy] = view_.direction(unit(axis));
            if (std::hypot(dx, dy) * size < 1)
                continue; // seen end on
            style(color, 0, 2);
            cairo_move_to(cr_, ox, oy);
            cairo_line_to(cr_, ox + dx * size, oy + dy * size);
            stroke();
        }
    }

    void stroke() {
        cairo_stroke(cr_);
        last_.reset();
    }

private:
    static constexpr double kNear = 0.1; // of a colour channel's range
    static constexpr double kLabelPixels = 13;
    // A name's row: its glyphs with their descenders and the rim around them, so that two names
    // one under the other never touch.
    static constexpr double kLabelRowPixels = kLabelPixels + 6;
    static constexpr double kArrowPixels = 12;

    void setBackgroundSource() {
        const Rgb c = rgbOf(settings_.color);
        if (settings_.gradient && view_.height > 1) {
            // From the colour on the top line to black on the bottom one, pixel centre to centre.
            cairo_pattern_t *fade = cairo_pattern_create_linear(0, 0.5, 0, view_.height - 0.5);
            cairo_pattern_add_color_stop_rgb(fade, 0, c.r, c.g, c.b);
            cairo_pattern_add_color_stop_rgb(fade, 1, 0, 0, 0);
            cairo_set_source(cr_, fade);
            cairo_pattern_destroy(fade);
        } else {
            cairo_set_source_rgb(cr_, c.r, c.g, c.b);
        }
    }

    // The pieces of the line from a to b (picture positions) that no line in sight covers.
    void uncovered(Pixel a, Pixel b, const SightIndex &inSight) {
        if (!clipped(a, b))
            return;
        const double length = std::hypot(b.first - a.first, b.second - a.second);
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / kPiecePixels)));
        auto at = [&](double t) {
            return Pixel{a.first + (b.first - a.first) * t, a.second + (b.second - a.second) * t};
        };
        int run = -1; // the first piece of the run not covered
        for (int i = 0; i <= pieces; ++i) {
            const bool covered = i == pieces || inSight.covers(at((i + 0.5) / pieces));
            if (!covered && run < 0)
                run = i;
            if (covered && run >= 0) {
                to(at(static_cast<double>(run) / pieces));
                line(at(static_cast<double>(i) / pieces));
                run = -1;
            }
        }
    }
    // Cuts the line from a to b to the picture (and a margin); false when none of it is there.
    bool clipped(Pixel &a, Pixel &b) const {
        double t0 = 0, t1 = 1;
        const double d[2] = {b.first - a.first, b.second - a.second};
        const double from[2] = {a.first, a.second};
        const double high[2] = {view_.width + 2, view_.height + 2};
        for (int k = 0; k < 2; ++k) {
            for (const double edge : {-2.0, high[k]}) {
                // Inside: from + t d on the picture's side of this edge.
                const double sign = edge < 0 ? 1 : -1;
                const double gap = sign * (from[k] - edge), pace = sign * d[k];
                if (pace == 0) {
                    if (gap < 0)
                        return false;
                    continue;
                }
                const double t = -gap / pace;
                if (pace > 0)
                    t0 = std::max(t0, t);
                else
                    t1 = std::min(t1, t);
            }
        }
        if (t0 > t1)
            return false;
        const Pixel start{a.first + d[0] * t0, a.second + d[1] * t0};
        b = {a.first + d[0] * t1, a.second + d[1] * t1};
        a = start;
        return true;
    }
    // Moves to p unless the path already ends there, so a chain strokes as one line.
    void to(std::pair<double, double> p) {
        if (!last_ || std::hypot(last_->first - p.first, last_->second - p.second) > 1e-6)
            cairo_move_to(cr_, p.first, p.second);
        last_ = p;
    }
    void line(std::pair<double, double> p) {
        cairo_line_to(cr_, p.first, p.second);
        last_ = p;
    }

    cairo_t *cr_;
    ViewMap view_;
    PictureSettings settings_;
    std::optional<std::pair<double, double>> last_;
    std::vector<std::array<double, 4>> labels_; // left, top, width, height
};

SolidData stockShape(const DocumentData &d, const SimulationPartData &p) {
    int32_t keys = 0; // handles of a shape that only is drawn
    switch (p.stockType) {
    case korven::krvSimStockTypeBlock: {
        const Xyz low{std::min(p.point1.x, p.point2.x), std::min(p.point1.y, p.point2.y),
                      std::min(p.point1.z, p.point2.z)};
        const Xyz high{std::max(p.point1.x, p.point2.x), std::max(p.point1.y, p.point2.y),
                       std::max(p.point1.z, p.point2.z)};
        if (high.x - low.x < geo::kLengthEps || high.y - low.y < geo::kLengthEps ||
            high.z - low.z < geo::kLengthEps)
            return {};
        return makeBox(low, high, keys);
    }
    case korven::krvSimStockTypeCylinder: {
        const Xyz axis = p.point2 - p.point1;
        if (length(axis) < geo::kLengthEps || p.radius < geo::kLengthEps)
            return {};
        return makeCylinder(p.point1, axis, p.radius, length(axis), keys);
    }
    case korven::krvSimStockTypeExtrusion: {
        if (p.profile.empty() || p.length + p.bottom < geo::kLengthEps)
            return {};
        std::vector<ChainElement> base = p.profile;
        const Xyz down = p.normal * -p.bottom;
        for (auto &e : base)
            for (Xyz *q : {&e.start, &e.end, &e.center})
                *q = *q + down;
        return makeExtrusion(base, p.normal * (p.length + p.bottom), keys);
    }
    default:
        for (const auto &g : d.graphics)
            if (g.key == p.solid && g.type == korven::krvGraphicTypeSolid)
                return g.solid;
        return {};
    }
}

// The lathe stock dashed, the simulation stock as solids, both in their colours.
void drawStock(Painter &painter, const DocumentData &d) {
    if (const auto outline = shownLatheStock(d); !outline.empty()) {
        painter.style(d.simulation.stockColor, 1, 1);
        for (const auto &e : outline)
            painter.element(e);
        painter.stroke();
    }
    for (const SimulationPartData *p : shownStock(d)) {
        SolidData shape;
        try {
            shape = stockShape(d, *p);
        } catch (const std::exception &) {
            continue; // a part the kernel cannot build is not drawn
        }
        painter.solid(shape, p->color, 1);
    }
}

void drawGraphic(Painter &painter, const DocumentData &d, const GraphicData &g) {
    switch (g.type) {
    case korven::krvGraphicTypeSolid:
        painter.faceColours(g.solid);
        painter.solid(g.solid, g.color, g.lineWeight);
        return;
    case korven::krvGraphicTypePoint:
        painter.style(g.color, 0, g.lineWeight);
        for (const Xyz &p : g.points)
            painter.cross(p);
        break;
    case korven::krvGraphicTypeLine:
        painter.style(g.color, g.lineType, g.lineWeight);
        if (!g.points.empty())
            painter.endless(g.points.front(), g.direction);
        break;
    case korven::krvGraphicTypePtopFeature:
        painter.style(g.color, g.lineType, g.lineWeight);
        for (const Xyz &p : g.points) {
            painter.cross(p);
            if (g.diameter > geo::kLengthEps) {
                painter.stroke();
                painter.element(holeSymbol(d, g, p));
            }
        }
        break;
    default:
        painter.style(g.color, g.lineType, g.lineWeight);
        for (const auto &e : g.chain)
            painter.element(e);
        break;
    }
    painter.stroke();
}

// Where a feature's name goes: the middle of its chain, or its first point.
std::optional<Xyz> namePlace(const GraphicData &g) {
    if (!g.chain.empty()) {
        double total = 0;
        for (const auto &e : g.chain)
            total += geo::length(toPiece(e));
        double along = total / 2;
        for (const auto &e : g.chain) {
            const geo::Piece piece = toPiece(e);
            const double l = geo::length(piece);
            if (along <= l || &e == &g.chain.back())
                return toXyz(geo::pointAt(piece, l > 0 ? std::clamp(along / l, 0.0, 1.0) : 0));
            along -= l;
        }
    }
    if (!g.points.empty())
        return g.points.front();
    return std::nullopt;
}

// Each operation's moves, and dashed the rapid move from where one operation ends to where the
// next one starts, each with an arrow head, so that the operations' order and their way show.
void drawToolpaths(Painter &painter, const DocumentData &d) {
    std::optional<Xyz> last;
    for (const auto &operation : d.operations) {
        for (const auto &t : operation.toolpath) {
            const std::optional<Xyz> at = t.move ? std::optional<Xyz>(t.move->start) : t.point;
            if (!at)
                continue;
            if (last && !t.move && length(*at - *last) > geo::kLengthEps) {
                const ChainElement link = segment(*last, *at);
                painter.style(kToolpathColor, 1, 1);
                painter.element(link);
                painter.stroke();
                painter.arrowHead(link);
            }
            if (t.move) {
                painter.style(kToolpathColor, 0, 2);
                painter.element(*t.move);
                painter.stroke();
                painter.arrowHead(*t.move);
                last = t.move->end;
            } else {
                last = at;
            }
        }
    }
}

bool isFeature(int32_t type) {
    return type == korven::krvGraphicTypeFeatureChain ||
           type == korven::krvGraphicTypePtopFeature || type == korven::krvGraphicType1001 ||
           type == korven::krvGraphicType1002;
}

void draw(cairo_t *cr, const DocumentData &d, const PictureSettings &settings,
          const PictureView &picture, Framing framing = Framing::Asked) {
    Painter painter(cr, viewMapOf(d, settings.width, settings.height, picture, framing), settings);
    painter.background();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    drawStock(painter, d);
    for (const auto &g : d.graphics)
        if (drawnType(g.type) && layerVisible(d, g.layer))
            drawGraphic(painter, d, g);
    if (d.activeWorkPlane)
        for (const auto &plane : d.workPlanes)
            if (plane.key == d.activeWorkPlane && plane.visible)
                painter.axes(plane);
    if (picture.toolpaths)
        drawToolpaths(painter, d);
    for (const auto &g : d.graphics)
        if (std::find(picture.highlight.begin(), picture.highlight.end(), g.key) !=
            picture.highlight.end()) {
            GraphicData picked = g;
            picked.color = kHighlightColor;
            picked.lineType = 0;
            picked.lineWeight = std::max(picked.lineWeight, 3);
            drawGraphic(painter, d, picked);
        }
    if (picture.names)
        for (const auto &g : d.graphics)
            if (isFeature(g.type) && !g.name.empty() && layerVisible(d, g.layer))
                if (auto at = namePlace(g))
                    painter.label(g.name, *at, g.color);
    for (const PictureMark &mark : picture.marks)
        painter.label(mark.text, mark.at, kMarkColor);
}

struct SurfaceDone {
    void operator()(cairo_surface_t *s) const { cairo_surface_destroy(s); }
};
struct ContextDone {
    void operator()(cairo_t *c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDone>;
using Context = std::unique_ptr<cairo_t, ContextDone>;

Surface drawnImage(const DocumentData &d, const PictureSettings &settings,
                   const PictureView &picture = {}, Framing framing = Framing::Asked) {
    Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, settings.width, settings.height));
    if (settings.width < 1 || settings.height < 1 ||
        cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS)
        raiseHostError(kErrHostFail, "Cannot draw a picture of " + std::to_string(settings.width) +
                                         " by " + std::to_string(settings.height) + " pixels");
    Context cr(cairo_create(image.get()));
    draw(cr.get(), d, settings, picture, framing);
    cairo_surface_flush(image.get());
    return image;
}

void putLittleEndian(std::string &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

std::string bitmapPicture(const DocumentData &d, const PictureSettings &settings) {
    const Surface image = drawnImage(d, settings, {}, Framing::Window);
    const auto width = static_cast<uint32_t>(settings.width);
    const auto height = static_cast<uint32_t>(settings.height);
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * height;
    std::string out;
    out.reserve(54 + imageBytes);
    out += "BM";
    putLittleEndian(out, 54 + imageBytes, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 54, 4);
    putLittleEndian(out, 40, 4);
    putLittleEndian(out, width, 4);
    putLittleEndian(out, height, 4); // rows from the bottom up
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 24, 2);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, imageBytes, 4);
    putLittleEndian(out, 2835, 4); // 72 dpi
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 0, 4);
    const unsigned char *pixels = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    std::string line(rowBytes, '\0');
    for (uint32_t row = height; row-- > 0;) {
        const auto *from = reinterpret_cast<const uint32_t *>(pixels + row * stride);
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = from[x]; // 0x00RRGGBB
            line[3 * x] = static_cast<char>(p & 0xFF);
            line[3 * x + 1] = static_cast<char>((p >> 8) & 0xFF);
            line[3 * x + 2] = static_cast<char>((p >> 16) & 0xFF);
        }
        out += line;
    }
    return out;
}

bool writePicture(const DocumentData &d, const PictureSettings &settings, PictureFormat format,
                  const std::filesystem::path &file, const PictureView &view) {
    if (format == PictureFormat::Png) {
        const Surface image = drawnImage(d, settings, view);
        return cairo_surface_write_to_png(image.get(), file.c_str()) == CAIRO_STATUS_SUCCESS;
    }
    Surface svg(cairo_svg_surface_create(file.c_str(), settings.width, settings.height));
    cairo_svg_surface_set_document_unit(svg.get(), CAIRO_SVG_UNIT_PX);
    {
        Context cr(cairo_create(svg.get()));
        draw(cr.get(), d, settings, view);
    }
    cairo_surface_finish(svg.get());
    return cairo_surface_status(svg.get()) == CAIRO_STATUS_SUCCESS;
}

} // namespace hostsim
