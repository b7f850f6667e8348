// The graphics window as a picture: the part's pixels where the window's view puts them, the
// background elsewhere, and the same drawing in the BMP of the set-up sheet and in a PNG.
#include "host_sim/doc_geometry.h"
#include "host_sim/document.h"
#include "host_sim/window_picture.h"
#include "korven/constants.h"
#include "korven/simulation_parts.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>

namespace {

using hostsim::Xyz;

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRed = 0x0000FF; // the host's colours: red in the low byte
// A picture of the window's own size shows what the window shows, pixel for pixel.
constexpr int32_t kWindowWidth =
    hostsim::kGraphicsScreenRect.right - hostsim::kGraphicsScreenRect.left;
constexpr int32_t kWindowHeight =
    hostsim::kGraphicsScreenRect.bottom - hostsim::kGraphicsScreenRect.top;

// A picture's pixels as the host's colours (red + 256 green + 65536 blue), row 0 at the top.
struct Pixels {
    int32_t width = 0, height = 0;
    std::vector<int32_t> colors;

    int32_t at(int32_t x, int32_t y) const {
        return colors[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    static Pixels ofBitmap(const std::string &bmp) {
        auto le = [&](std::size_t at) {
            return static_cast<int32_t>(
                static_cast<uint32_t>(static_cast<uint8_t>(bmp[at])) |
                static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 1])) << 8 |
                static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 2])) << 16 |
                static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 3])) << 24);
        };
        Pixels p;
        p.width = le(18);
        p.height = le(22);
        const std::size_t rowBytes = (static_cast<std::size_t>(p.width) * 3 + 3) & ~std::size_t{3};
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x) {
                const std::size_t at = static_cast<std::size_t>(le(10)) +
                                       static_cast<std::size_t>(p.height - 1 - y) * rowBytes +
                                       static_cast<std::size_t>(x) * 3;
                p.colors.push_back(static_cast<uint8_t>(bmp[at + 2]) |
                                   static_cast<uint8_t>(bmp[at + 1]) << 8 |
                                   static_cast<uint8_t>(bmp[at]) << 16);
            }
        return p;
    }
    static Pixels ofPng(const std::string &file) {
        cairo_surface_t *s = cairo_image_surface_create_from_png(file.c_str());
        Pixels p;
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            p.width = cairo_image_surface_get_width(s);
            p.height = cairo_image_surface_get_height(s);
            const unsigned char *data = cairo_image_surface_get_data(s);
            const int stride = cairo_image_surface_get_stride(s);
            for (int32_t y = 0; y < p.height; ++y)
                for (int32_t x = 0; x < p.width; ++x) {
                    const uint32_t v = reinterpret_cast<const uint32_t *>(data + y * stride)[x];
                    p.colors.push_back(static_cast<int32_t>(((v >> 16) & 0xFF) | (v & 0xFF00) |
                                                            ((v & 0xFF) << 16)));
                }
        }
        cairo_surface_destroy(s);
        return p;
    }
};

hostsim::PictureSettings plain(int32_t width, int32_t height, int32_t color = kWhite) {
    return {.height = height, .width = width, .color = color, .gradient = false};
}

Pixels picture(const hostsim::DocumentData &d, const hostsim::PictureSettings &s) {
    return Pixels::ofBitmap(hostsim::bitmapPicture(d, s));
}

// The picture of the document as the runner asks for it: framed, from a side, with names.
Pixels framed(const hostsim::DocumentData &d, const hostsim::PictureSettings &s,
              const hostsim::PictureView &view) {
    support::TempMachine machine;
    const auto file = machine.root() / "framed.png";
    EXPECT_TRUE(hostsim::writePicture(d, s, hostsim::PictureFormat::Png, file, view));
    return Pixels::ofPng(file.string());
}

// The window's view: its centre, scale (screen millimetres per model unit) and axes.
void setView(hostsim::DocumentData &d, Xyz center, double scale, Xyz xAxis = {1, 0, 0},
             Xyz yAxis = {0, 1, 0}, Xyz zAxis = {0, 0, 1}) {
    auto triple = [](Xyz p) { return hostsim::Json::array({p.x, p.y, p.z}); };
    d.otherSections["view"] = {{"scale", scale},
                               {"center", triple(center)},
                               {"xAxis", triple(xAxis)},
                               {"yAxis", triple(yAxis)},
                               {"zAxis", triple(zAxis)}};
}

// Model units per window pixel, as the window itself maps a screen position to the model.
double unitsPerWindowPixel(const hostsim::DocumentData &d) {
    const platform::Rect r = hostsim::kGraphicsScreenRect;
    const platform::Point mid{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const auto a = hostsim::modelPointAt(d, mid);
    const auto b = hostsim::modelPointAt(d, {mid.x + 100, mid.y});
    return hostsim::length(*b - *a) / 100;
}

int32_t addDrawn(hostsim::DocumentData &d, int32_t type, std::vector<hostsim::ChainElement> chain,
                 int32_t color = 0, int32_t weight = 1) {
    const int32_t key = d.addGraphic(type);
    auto &g = d.graphics.back();
    g.chain = std::move(chain);
    g.color = color;
    g.lineWeight = weight;
    return key;
}

// The drawn pixels (not the background colour) within the square of half size reach about x, y.
int drawnNear(const Pixels &p, int32_t background, double x, double y, int reach = 1) {
    int n = 0;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int px = static_cast<int>(std::floor(x)) + dx;
            const int py = static_cast<int>(std::floor(y)) + dy;
            if (px >= 0 && py >= 0 && px < p.width && py < p.height && p.at(px, py) != background)
                ++n;
        }
    return n;
}

TEST(WindowPicture, EmptyDocumentIsTheBackgroundAlone) {
    const hostsim::DocumentData empty;
    const Pixels flat = picture(empty, plain(31, 17, 0x336699));
    ASSERT_EQ(flat.colors.size(), 31u * 17u);
    for (int32_t c : flat.colors)
        ASSERT_EQ(c, 0x336699);

    // The gradient fades each line alike, from the colour at the top to black at the bottom.
    hostsim::PictureSettings fading = plain(31, 17, kWhite);
    fading.gradient = true;
    const Pixels faded = picture(empty, fading);
    for (int32_t y = 0; y < faded.height; ++y)
        for (int32_t x = 0; x < faded.width; ++x)
            ASSERT_EQ(faded.at(x, y), faded.at(0, y)) << x << "," << y;
    EXPECT_EQ(faded.at(0, 0), kWhite);
    EXPECT_EQ(faded.at(0, 16), 0);
    EXPECT_LT(faded.at(0, 9) & 0xFF, faded.at(0, 8) & 0xFF);
}

TEST(WindowPicture, SegmentFromCornerToCornerCrossesTheCentre) {
    // A picture that asks for no framing shows a document without a view fitted, seen from the
    // top; the window's view puts its centre at the picture's centre whatever its orientation.
    struct Case {
        const char *name;
        bool view;
        Xyz xAxis, yAxis, zAxis;
    };
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {"fitted from the top", false, {}, {}, {}},
        {"top view", true, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"turned 45 degrees", true, {s, s, 0}, {-s, s, 0}, {0, 0, 1}},
        {"from the front", true, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    };
    for (const Case &c : cases) {
        hostsim::DocumentData d;
        addDrawn(d, korven::krvGraphicTypeSegment, {hostsim::segment({0, 0, 0}, {80, 60, 40})});
        if (c.view)
            setView(d, {40, 30, 20}, 1, c.xAxis, c.yAxis, c.zAxis);
        const Pixels p = c.view ? picture(d, plain(200, 100)) : framed(d, plain(200, 100), {});
        EXPECT_GT(drawnNear(p, kWhite, 100, 50), 0) << c.name;
        // Away from the segment's line the picture shows the background.
        EXPECT_EQ(drawnNear(p, kWhite, 100, 10, 3), 0) << c.name;
        EXPECT_EQ(drawnNear(p, kWhite, 100, 90, 3), 0) << c.name;
    }

    // Fitted, the segment's ends lie near the picture's corners (its extent fills the picture).
    hostsim::DocumentData d;
    addDrawn(d, korven::krvGraphicTypeSegment, {hostsim::segment({0, 0, 0}, {200, 100, 0})});
    const Pixels p = framed(d, plain(200, 100), {});
    EXPECT_GT(drawnNear(p, kWhite, 15, 90, 4), 0) << "the start, low on the left";
    EXPECT_GT(drawnNear(p, kWhite, 185, 10, 4), 0) << "the end, high on the right";
    EXPECT_EQ(drawnNear(p, kWhite, 15, 10, 4), 0);
}

TEST(WindowPicture, CirclePixelsLieAtItsRadius) {
    hostsim::DocumentData d;
    addDrawn(d, korven::krvGraphicTypeCircle, {hostsim::circle({10, -5, 0}, 12)}, kRed, 3);
    setView(d, {10, -5, 0}, 4);
    const int32_t width = kWindowWidth, height = kWindowHeight;
    const Pixels p = picture(d, plain(width, height));
    const double radius = 12 / unitsPerWindowPixel(d);
    ASSERT_GT(radius, 20);
    int drawn = 0;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) {
            if (p.at(x, y) == kWhite)
                continue;
            ++drawn;
            const double off = std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0);
            ASSERT_NEAR(off, radius, 2.5) << x << "," << y;
        }
    EXPECT_GT(drawn, 5 * radius) << "the whole way round";
    for (int i = 0; i < 8; ++i) {
        const double a = i * 3.14159265358979 / 4;
        EXPECT_GT(drawnNear(p, kWhite, width / 2.0 + radius * std::cos(a),
                            height / 2.0 - radius * std::sin(a)),
                  0)
            << "at " << i * 45 << " degrees";
    }
    // In its own colour where the line (3 pixels wide) covers a pixel.
    EXPECT_EQ(p.at(width / 2 + static_cast<int>(std::floor(radius)), height / 2), kRed);

    // Twice the view's scale, twice the radius.
    setView(d, {10, -5, 0}, 8);
    const Pixels bigger = picture(d, plain(width, height));
    EXPECT_GT(drawnNear(bigger, kWhite, width / 2.0 + 2 * radius, height / 2.0), 0);
    EXPECT_EQ(drawnNear(bigger, kWhite, width / 2.0 + radius, height / 2.0, 3), 0);
}

// A circle whose V axis was set shorter than U is drawn as the ellipse the axes describe: ink at
// the ends of both axes, none where the circle of the major radius would cross the minor axis.
TEST(WindowPicture, ACircleWithShortenedVIsDrawnAsItsEllipse) {
    hostsim::DocumentData d;
    hostsim::ChainElement e = hostsim::circle({0, 0, 0}, 12);
    e.axisU = Xyz{1, 0, 0};
    e.axisV = Xyz{0, 0.5, 0};
    addDrawn(d, korven::krvGraphicTypeCircle, {e}, kRed, 3);
    setView(d, {0, 0, 0}, 4);
    const Pixels p = picture(d, plain(kWindowWidth, kWindowHeight));
    const double major = 12 / unitsPerWindowPixel(d);
    const double x0 = kWindowWidth / 2.0, y0 = kWindowHeight / 2.0;
    EXPECT_GT(drawnNear(p, kWhite, x0 + major, y0), 0);
    EXPECT_GT(drawnNear(p, kWhite, x0 - major, y0), 0);
    EXPECT_GT(drawnNear(p, kWhite, x0, y0 - major / 2), 0);
    EXPECT_GT(drawnNear(p, kWhite, x0, y0 + major / 2), 0);
    EXPECT_EQ(drawnNear(p, kWhite, x0, y0 - major, 3), 0);
    EXPECT_EQ(drawnNear(p, kWhite, x0, y0 + major, 3), 0);
}

TEST(WindowPicture, EachKindOfDrawnObjectShowsWhereItLies) {
    // Model points (z 0, top view about the origin) where each object leaves pixels, and where
    // it leaves none.
    struct Case {
        const char *name;
        std::function<void(hostsim::DocumentData &)> add;
        std::vector<Xyz> drawn, empty;
    };
    const Case cases[] = {
        {"point: a small cross on it",
         [](hostsim::DocumentData &d) {
             d.addGraphic(korven::krvGraphicTypePoint);
             d.graphics.back().points = {{20, 10, 0}};
         },
         {{20, 10, 0}},
         {{25, 10, 0}, {0, 0, 0}}},
        {"line: across the whole picture",
         [](hostsim::DocumentData &d) {
             d.addGraphic(korven::krvGraphicTypeLine);
             d.graphics.back().points = {{0, 5, 0}};
             d.graphics.back().direction = {1, 0, 0};
         },
         {{-165, 5, 0}, {165, 5, 0}}, // the window is some 338 wide
         {{0, 15, 0}}},
        {"arc: counterclockwise from start to end only",
         [](hostsim::DocumentData &d) {
             addDrawn(d, korven::krvGraphicTypeArc,
                      {hostsim::arc({0, 0, 0}, {20, 0, 0}, {-20, 0, 0})});
         },
         {{0, 20, 0}, {14.1421, 14.1421, 0}},
         {{0, -20, 0}}},
        {"arc about a normal down: the other way round",
         [](hostsim::DocumentData &d) {
             addDrawn(d, korven::krvGraphicTypeArc,
                      {hostsim::arc({0, 0, 0}, {20, 0, 0}, {-20, 0, 0}, {0, 0, -1})});
         },
         {{0, -20, 0}},
         {{0, 20, 0}}},
        {"composite curve: its elements",
         [](hostsim::DocumentData &d) {
             addDrawn(d, korven::krvGraphicTypeCompositeCurve,
                      hostsim::polyline({{-30, -10, 0}, {30, -10, 0}, {30, 10, 0}}));
         },
         {{0, -10, 0}, {30, 0, 0}},
         {{0, 10, 0}, {-30, 0, 0}}},
        {"point-to-point feature: a cross and a circle of its diameter at each point",
         [](hostsim::DocumentData &d) {
             d.addGraphic(korven::krvGraphicTypePtopFeature);
             d.graphics.back().points = {{-20, 0, 0}, {20, 0, 0}};
             d.graphics.back().diameter = 10;
         },
         {{-20, 0, 0}, {20, 0, 0}, {-15, 0, 0}, {20, 5, 0}},
         {{0, 0, 0}, {20, 8, 0}}},
        {"a side hole: its circle stands in its plane, seen from above a line across it",
         [](hostsim::DocumentData &d) {
             const int32_t side = d.addWorkPlane("Side", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
             d.addGraphic(korven::krvGraphicTypePtopFeature);
             d.graphics.back().points = {{20, 0, 0}};
             d.graphics.back().diameter = 10;
             d.graphics.back().wcs.workPlane = side;
         },
         {{20, 5, 0}, {20, -5, 0}},
         {{15, 0, 0}, {25, 0, 0}, {23.5355, 3.5355, 0}}},
    };
    for (const Case &c : cases) {
        hostsim::DocumentData d;
        c.add(d);
        d.graphics.back().color = 0;
        setView(d, {0, 0, 0}, 1);
        const Pixels p = picture(d, plain(kWindowWidth, kWindowHeight));
        const double unit = 1 / unitsPerWindowPixel(d);
        auto x = [&](Xyz q) { return kWindowWidth / 2.0 + q.x * unit; };
        auto y = [&](Xyz q) { return kWindowHeight / 2.0 - q.y * unit; };
        for (const Xyz &q : c.drawn)
            EXPECT_GT(drawnNear(p, kWhite, x(q), y(q)), 0) << c.name << " at " << q.x << "," << q.y;
        for (const Xyz &q : c.empty)
            EXPECT_EQ(drawnNear(p, kWhite, x(q), y(q), 2), 0)
                << c.name << " at " << q.x << "," << q.y;
    }
}

TEST(WindowPicture, WhatIsDrawnAndWhatIsLeftOut) {
    hostsim::DocumentData d;
    const int32_t hidden = d.addLayer("Hidden");
    addDrawn(d, korven::krvGraphicTypeSegment, {hostsim::segment({-50, 0, 0}, {50, 0, 0})});
    addDrawn(d, korven::krvGraphicTypeSegment, {hostsim::segment({0, -50, 0}, {0, 50, 0})});
    d.graphics.back().layer = hidden;
    d.findLayer(hidden)->visible = false;
    // A feature chain, dashed: some pixels along it stay background.
    d.addFeatureChain("Dashed", {hostsim::segment({-50, 30, 0}, {50, 30, 0})});
    d.graphics.back().color = 0;
    d.graphics.back().lineType = 1;
    setView(d, {0, 0, 0}, 1);
    const int32_t width = kWindowWidth, height = kWindowHeight;
    const Pixels p = picture(d, plain(width, height));
    const double unit = 1 / unitsPerWindowPixel(d);
    const double cx = width / 2.0, cy = height / 2.0;
    EXPECT_GT(drawnNear(p, kWhite, cx + 25 * unit, cy), 0) << "the visible segment";
    EXPECT_EQ(drawnNear(p, kWhite, cx, cy + 25 * unit, 2), 0) << "the segment on a hidden layer";
    int on = 0, off = 0;
    for (int x = static_cast<int>(cx - 40 * unit); x < cx + 40 * unit; ++x)
        (drawnNear(p, kWhite, x, cy - 30 * unit, 0) ? on : off)++;
    EXPECT_GT(on, 0) << "the dashed chain";
    EXPECT_GT(off, 5) << "its gaps";
}

TEST(WindowPicture, SolidEdgesInSightAreWholeAndHiddenOnesDashed) {
    // A box seen from the top, turned a little about x so that the bottom's back edge shows
    // below the top's back edge, behind the box's back face.
    hostsim::DocumentData d;
    d.addSolid("Box", hostsim::makeBox({0, 0, 0}, {40, 20, 10}, d.lastKey));
    d.graphics.back().color = 0;
    const double a = 0.3; // radians about x
    const Xyz yAxis{0, std::cos(a), std::sin(a)}, zAxis{0, -std::sin(a), std::cos(a)};
    setView(d, {20, 10, 5}, 1, {1, 0, 0}, yAxis, zAxis);
    const int32_t width = kWindowWidth, height = kWindowHeight;
    const Pixels p = picture(d, plain(width, height));
    const double unit = 1 / unitsPerWindowPixel(d);
    auto at = [&](Xyz q) {
        const Xyz v = q - Xyz{20, 10, 5};
        return std::pair{width / 2.0 + v.x * unit, height / 2.0 - hostsim::dot(v, yAxis) * unit};
    };
    auto coverage = [&](Xyz from, Xyz to) {
        int on = 0, all = 0;
        for (int i = 2; i <= 98; ++i) {
            const auto [x, y] = at(hostsim::operator+(from, (to - from) * (i / 100.0)));
            on += drawnNear(p, kWhite, x, y, 0) ? 1 : 0;
            ++all;
        }
        return static_cast<double>(on) / all;
    };
    EXPECT_GT(coverage({0, 0, 10}, {40, 0, 10}), 0.95) << "the top's front edge";
    EXPECT_GT(coverage({0, 20, 10}, {40, 20, 10}), 0.95) << "the top's back edge";
    EXPECT_GT(coverage({0, 0, 0}, {40, 0, 0}), 0.95) << "the bottom's front edge";
    const double back = coverage({0, 20, 0}, {40, 20, 0});
    EXPECT_GT(back, 0.2) << "the bottom's back edge is drawn";
    EXPECT_LT(back, 0.9) << "dashed";

    // Straight from the top the sides stand edge on: the outline is whole and even, without
    // the bottom's hidden edges showing through it.
    setView(d, {20, 10, 5}, 1);
    const Pixels top = picture(d, plain(width, height));
    const double y = height / 2.0 - 10 * unit;
    const int32_t first = top.at(static_cast<int>(width / 2.0 - 15 * unit), static_cast<int>(y));
    EXPECT_NE(first, kWhite);
    for (int x = static_cast<int>(width / 2.0 - 15 * unit); x < width / 2.0 + 15 * unit; ++x)
        ASSERT_EQ(top.at(x, static_cast<int>(y)), first) << "along the back edge at " << x;
}

TEST(WindowPicture, StockAndTheActivePlaneAxes) {
    hostsim::DocumentData d;
    hostsim::SimulationPartData stock;
    stock.key = d.newKey();
    stock.kind = korven::krvSimPartTypeStock;
    stock.stockType = korven::krvSimStockTypeBlock;
    stock.point1 = {-30, -20, 0};
    stock.point2 = {30, 20, 10};
    stock.color = kRed;
    d.simulation.parts.push_back(stock);
    d.activeWorkPlane = d.addWorkPlane("Top");
    setView(d, {0, 0, 0}, 1);
    const int32_t width = kWindowWidth, height = kWindowHeight;
    const Pixels p = picture(d, plain(width, height));
    const double unit = 1 / unitsPerWindowPixel(d);
    const double cx = width / 2.0, cy = height / 2.0;
    EXPECT_EQ(p.at(static_cast<int>(cx - 30 * unit), static_cast<int>(cy)) & 0xFF, 0xFF)
        << "the stock's edge in its colour";
    EXPECT_GT(drawnNear(p, kWhite, cx + 30 * unit, cy + 10 * unit), 0);
    EXPECT_EQ(drawnNear(p, kWhite, cx + 15 * unit, cy + 10 * unit, 2), 0) << "inside the stock";
    EXPECT_GT(drawnNear(p, kWhite, cx + 10, cy), 0) << "the plane's U axis from its origin";
    EXPECT_GT(drawnNear(p, kWhite, cx, cy - 10), 0) << "its V axis";
    EXPECT_EQ(drawnNear(p, kWhite, cx - 10, cy + 10, 2), 0);

    d.simulation.enabled = false;
    d.activeWorkPlane = 0;
    for (int32_t c : picture(d, plain(width, height)).colors)
        ASSERT_EQ(c, kWhite)
            << "no stock while the simulation is off, no plane when none is active";
}

// The columns and rows that hold drawn pixels: left, right, top, bottom.
std::array<int32_t, 4> inkedBox(const Pixels &p, int32_t background) {
    std::array<int32_t, 4> box{p.width, -1, p.height, -1};
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            if (p.at(x, y) != background)
                box = {std::min(box[0], x), std::max(box[1], x), std::min(box[2], y),
                       std::max(box[3], y)};
    return box;
}

// A groove-sized segment on a long contour fills the picture framed around it, the margin
// left on each side; seen from +x, a segment along z stands upright.
TEST(WindowPicture, APictureFramesTheObjectsAskedForFromTheSideAskedFor) {
    hostsim::DocumentData d;
    addDrawn(d, korven::krvGraphicTypeSegment, {hostsim::segment({0, 0, 0}, {150, 0, 0})});
    const int32_t small =
        addDrawn(d, korven::krvGraphicTypeSegment, {hostsim::segment({70, 0, 0}, {72.5, 0.3, 0})});
    const int32_t width = 400, height = 300;
    const Pixels whole = framed(d, plain(width, height), {});
    hostsim::PictureView aroundSmall;
    aroundSmall.around = {small};
    aroundSmall.margin = 0.5;
    const Pixels close = framed(d, plain(width, height), aroundSmall);
    // 2.5 + 2 x 0.5 mm across nine tenths of 400 pixels, the small segment's middle in the
    // picture's: its ends 1.25 mm left and right of it, 0.15 mm down and up.
    const double pixels = 0.9 * width / 3.5;
    const double ends[2][2] = {{width / 2.0 - 1.25 * pixels, height / 2.0 + 0.15 * pixels},
                               {width / 2.0 + 1.25 * pixels, height / 2.0 - 0.15 * pixels}};
    for (const auto &end : ends) {
        EXPECT_GT(drawnNear(close, kWhite, end[0], end[1], 2), 0) << end[0] << "," << end[1];
        EXPECT_EQ(drawnNear(whole, kWhite, end[0], end[1], 2), 0) << "a speck unframed";
    }
    const auto inWhole = inkedBox(whole, kWhite);
    EXPECT_NEAR(inWhole[1] - inWhole[0], 0.9 * width, 2) << "unframed, the whole contour";

    hostsim::PictureView fromX;
    fromX.from = Xyz{1, 0, 0};
    hostsim::DocumentData upright;
    addDrawn(upright, korven::krvGraphicTypeSegment, {hostsim::segment({0, 0, 0}, {0, 0, 40})});
    addDrawn(upright, korven::krvGraphicTypeSegment, {hostsim::segment({0, 0, 0}, {0, 10, 0})});
    const auto side = inkedBox(framed(upright, plain(width, height), fromX), kWhite);
    EXPECT_NEAR(side[3] - side[2], 0.9 * height, 2) << "z runs up the picture";
    EXPECT_NEAR(side[1] - side[0], 0.9 * height / 4, 2) << "y across, a quarter of z";
}

// A segment in the background's colour shows in black on white, in white on black; another
// colour stays as it is.
TEST(WindowPicture, AnObjectInTheBackgroundsColourIsDrawnInAContrastingOne) {
    struct Case {
        int32_t background, object, shown;
    } cases[] = {
        {kWhite, kWhite, 0x000000},
        {kWhite, 0xF8F8F8, 0x000000},
        {0x000000, 0x000000, kWhite},
        {kWhite, kRed, kRed},
    };
    for (const Case &c : cases) {
        hostsim::DocumentData d;
        addDrawn(d, korven::krvGraphicTypeSegment, {hostsim::segment({0, 0, 0}, {10, 0, 0})},
                 c.object, 3);
        const Pixels p = picture(d, plain(200, 100, c.background));
        EXPECT_EQ(p.at(100, 50), c.shown) << std::hex << c.background << " " << c.object;
    }
}

// Each feature's name is written beside it when asked for, and only then.
TEST(WindowPicture, FeaturesNamesAreWrittenBesideThem) {
    hostsim::DocumentData d;
    const int32_t key = addDrawn(d, korven::krvGraphicTypeFeatureChain,
                                 {hostsim::segment({0, 0, 0}, {100, 0, 0})}, kRed);
    d.findGraphic(key)->name = "210 - OD - Right - Main";
    addDrawn(d, korven::krvGraphicTypeSegment, {hostsim::segment({0, 50, 0}, {100, 50, 0})});
    const Pixels plainPicture = framed(d, plain(400, 300), {});
    hostsim::PictureView withNames;
    withNames.names = true;
    const Pixels named = framed(d, plain(400, 300), withNames);
    // Just above the chain's middle, which lies at (200, 240): 100 x 50 mm fitted at 3.6 pixels
    // a millimetre.
    auto textPixels = [](const Pixels &p) {
        int n = 0;
        for (int32_t y = 215; y < 236; ++y)
            for (int32_t x = 200; x < 380; ++x)
                n += (p.at(x, y) & 0xFF) > 150 && ((p.at(x, y) >> 8) & 0xFF) < 100;
        return n;
    };
    EXPECT_EQ(inkedBox(plainPicture, kWhite)[3], 240) << "the chain's row";
    EXPECT_EQ(textPixels(plainPicture), 0);
    EXPECT_GT(textPixels(named), 50);
}

// A feature outside the picture's frame gets no name: pinned to the frame's edge it would tell
// of an object that is not there. Inside the frame it keeps its name.
TEST(WindowPicture, ANameIsLeftOutWhereItsFeatureIsOutsideThePicture) {
    struct Case {
        const char *where;
        Xyz offset; // of the named feature from the framed segment
        bool named;
    } cases[] = {
        {"right", {300, 0, 0}, false}, {"left", {-300, 0, 0}, false},
        {"above", {0, 200, 0}, false}, {"below", {0, -200, 0}, false},
        {"inside", {0, 20, 0}, true},
    };
    for (const Case &c : cases) {
        hostsim::DocumentData d;
        const int32_t framedKey =
            addDrawn(d, korven::krvGraphicTypeSegment, {hostsim::segment({0, 0, 0}, {100, 0, 0})});
        const int32_t key = addDrawn(d, korven::krvGraphicTypeFeatureChain,
                                     {hostsim::segment(c.offset, c.offset + Xyz{100, 0, 0})}, kRed);
        d.findGraphic(key)->name = "Far away";
        hostsim::PictureView view;
        view.around = {framedKey};
        view.margin = 30;
        view.names = true;
        const Pixels p = framed(d, plain(400, 300), view);
        int red = 0;
        for (int32_t c2 : p.colors)
            red += (c2 & 0xFF) > 150 && ((c2 >> 8) & 0xFF) < 100 && ((c2 >> 16) & 0xFF) < 100;
        EXPECT_EQ(red > 0, c.named) << c.where << ": " << red << " red pixels";
    }
}

// Each move of a toolpath carries an arrow head halfway along it, pointing the way the tool
// goes: its barbs trail behind the middle, and nothing stands beside the line ahead of it.
TEST(WindowPicture, AToolpathsArrowHeadPointsTheWayTheToolGoes) {
    for (bool rightwards : {true, false}) {
        hostsim::DocumentData d;
        // Frames 100 x 40 mm at 3.6 pixels a millimetre, centred on (200, 150).
        addDrawn(d, korven::krvGraphicTypeSegment, {hostsim::segment({0, 0, 0}, {100, 40, 0})});
        const int32_t key = d.addOperation("Contour");
        const Xyz from{rightwards ? 0.0 : 100.0, 0, 0}, to{rightwards ? 100.0 : 0.0, 0, 0};
        d.findOperation(key)->toolpath = {{1, hostsim::segment(from, to), std::nullopt}};
        hostsim::PictureView view;
        view.toolpaths = true;
        const Pixels p = framed(d, plain(400, 300), view);
        // The move on row 222, its middle at column 200.
        const double row = 150 + 20 * 0.9 * 400 / 100;
        auto besideTheLine = [&](double x) {
            int n = 0;
            for (int dx = -2; dx <= 2; ++dx)
                for (double dy : {-3.5, 3.5}) {
                    const int32_t c =
                        p.at(static_cast<int32_t>(x) + dx, static_cast<int32_t>(row + dy));
                    n += ((c >> 16) & 0xFF) - (c & 0xFF) > 50;
                }
            return n;
        };
        const double behind = rightwards ? 200 - 8 : 200 + 8;
        const double ahead = rightwards ? 200 + 8 : 200 - 8;
        EXPECT_GT(besideTheLine(behind), 0) << rightwards;
        EXPECT_EQ(besideTheLine(ahead), 0) << rightwards;
    }
}

// A chain that lies on another object's lines shows when highlighted, drawn over them in the
// highlight colour; the toolpaths show the operations' order, one operation's end linked to the
// next one's start and none back to the first.
TEST(WindowPicture, AHighlightShowsAChainOnOtherLinesAndToolpathsTheOperationsOrder) {
    hostsim::DocumentData d;
    addDrawn(d, korven::krvGraphicTypeSegment, {hostsim::segment({0, 0, 0}, {100, 0, 0})});
    const int32_t chain =
        addDrawn(d, korven::krvGraphicTypeFeatureChain, {hostsim::segment({0, 0, 0}, {100, 0, 0})});
    addDrawn(d, korven::krvGraphicTypeSegment, {hostsim::segment({100, 60, 0}, {100.1, 60, 0})});
    for (Xyz start : {Xyz{0, 30, 0}, Xyz{100, 30, 0}, Xyz{50, 60, 0}}) {
        const int32_t key = d.addOperation("Spot");
        d.findOperation(key)->toolpath = {{902, std::nullopt, start},
                                          {903, std::nullopt, start + Xyz{0, 0, 5}}};
    }
    // 100.1 x 60 mm at 0.9 x 400 / 100.1 pixels a millimetre, centred on (200, 150).
    const double mm = 0.9 * 400 / 100.1;
    auto at = [&](double x, double y) {
        return std::pair{200 + (x - 50.05) * mm, 150 - (y - 30) * mm};
    };
    auto inked = [](const Pixels &p, std::pair<double, double> xy, auto colour) {
        int n = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const int32_t c =
                    p.at(static_cast<int32_t>(xy.first) + dx, static_cast<int32_t>(xy.second) + dy);
                n += colour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            }
        return n;
    };
    auto magenta = [](int r, int g, int b) { return r > 150 && b > 150 && g < 100; };
    auto blue = [](int r, int g, int b) { return b - r > 50 && b > g; };

    const Pixels plainPicture = framed(d, plain(400, 300), {});
    hostsim::PictureView shown;
    shown.highlight = {chain};
    shown.toolpaths = true;
    const Pixels marked = framed(d, plain(400, 300), shown);
    EXPECT_EQ(inked(plainPicture, at(50, 0), magenta), 0);
    EXPECT_GT(inked(marked, at(50, 0), magenta), 0) << "the chain over the segment";
    for (auto xy : {at(50, 30), at(75, 45)}) {
        EXPECT_EQ(inked(plainPicture, xy, blue), 0);
        EXPECT_GT(inked(marked, xy, blue), 0) << "from one operation to the next";
    }
    EXPECT_EQ(inked(marked, at(25, 45), blue), 0) << "the last one links back to none";
}

// A face with a colour of its own is filled in it where it is in sight: the top of a block seen
// from above, not its bottom, which the block hides.
TEST(WindowPicture, AFaceShowsItsOwnColourWhereItIsInSight) {
    support::DocumentBuilder builder;
    builder.box("Block", {0, 0, 0}, {60, 30, 10});
    setView(builder.data, {30, 15, 0}, 3);
    auto host = support::makeHost({.document = builder.json()});
    hostsim::DocumentData &d = host->document()->data();
    auto &faces = d.graphics.back().solid.faces;
    auto faceAlong = [&](double nz) -> hostsim::BrepFace & {
        for (auto &f : faces)
            if (f.surface == "plane" && std::abs(f.normal.z - nz) < 1e-9)
                return f;
        ADD_FAILURE() << "no face";
        return faces.front();
    };
    const Pixels before = picture(d, plain(300, 200));
    EXPECT_EQ(before.at(150, 100), kWhite);
    faceAlong(-1).color = 0x00FF00;
    EXPECT_EQ(picture(d, plain(300, 200)).at(150, 100), kWhite) << "the bottom is hidden";
    faceAlong(1).color = kRed;
    const Pixels after = picture(d, plain(300, 200));
    EXPECT_EQ(after.at(150, 100), kRed) << "the top is in sight";
    EXPECT_EQ(after.at(150, 5), kWhite) << "outside the block";
}

// The saved picture is the window as it shows the document: the model place under a pixel of the
// window (as the cursor finds it) lies under the same place of the picture, the window shrunk to
// the picture's size about its centre, with or without a view stored in the document. What lies
// drawn outside the window, a construction chain far away, changes nothing of it.
TEST(WindowPicture, TheSavedBitmapIsTheWindowAsItShowsTheDocument) {
    support::TempMachine machine;
    machine.write("C:\\Korven\\NC\\keep.txt", "");
    const platform::Rect r = hostsim::kGraphicsScreenRect;
    const platform::Point mid{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    struct Case {
        const char *name;
        bool view;
    } cases[] = {{"no view stored", false}, {"zoomed in elsewhere", true}};
    for (const Case &c : cases)
        for (const bool farChain : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (farChain ? ", a chain far away" : ""));
            support::DocumentBuilder builder;
            if (c.view)
                setView(builder.data, {40, -25, 0}, 2.5);
            // A cross under each of these window pixels (offsets from the window's centre).
            const std::pair<int, int> offsets[] = {{0, 0}, {300, -200}, {-400, 150}};
            for (const auto &[dx, dy] : offsets) {
                const auto at = hostsim::modelPointAt(builder.data, {mid.x + dx, mid.y + dy});
                ASSERT_TRUE(at);
                const int32_t key = builder.data.addGraphic(korven::krvGraphicTypePoint);
                builder.data.findGraphic(key)->points = {*at};
            }
            if (farChain)
                builder.chain(
                    "Construction",
                    hostsim::polygon({{9000, 9000, 0}, {9500, 9000, 0}, {9500, 9300, 0}}));
            auto host = support::makeHost({.document = builder.json()});
            auto window = host->ActiveDocument()->Windows()->ActiveWindow();
            EXPECT_DOUBLE_EQ(window->ViewScale(), c.view ? 2.5 : 1);
            host->Configuration()->BmpFile()->setWidth(500);
            host->Configuration()->BmpFile()->setHeight(500);
            host->Configuration()->CBackground()->setColor(kWhite);
            host->Configuration()->CBackground()->setGradient(false);
            host->ActiveDocument()->SaveBitmap("C:\\Korven\\NC\\window.bmp");
            const Pixels p = Pixels::ofBitmap(machine.read("C:\\Korven\\NC\\window.bmp"));
            const double fit = std::min(500.0 / kWindowWidth, 500.0 / kWindowHeight);
            for (const auto &[dx, dy] : offsets)
                EXPECT_GT(drawnNear(p, kWhite, 250 + dx * fit, 250 + dy * fit, 2), 2)
                    << "the cross under window pixel " << dx << "," << dy;
            EXPECT_EQ(drawnNear(p, kWhite, 250 + 150 * fit, 250 + 150 * fit, 6), 0)
                << "nothing else";
        }
}

TEST(WindowPicture, TheSavedBitmapAndThePngShowTheSameDrawing) {
    support::TempMachine machine;
    machine.write("C:\\Korven\\NC\\keep.txt", "");
    support::DocumentBuilder builder;
    builder.box("Block", {0, 0, -10}, {60, 30, 0});
    builder.chain("Contour", hostsim::polygon({{0, 0, 0}, {60, 0, 0}, {60, 30, 0}}));
    builder.data.graphics.back().color = kRed;
    builder.data.graphics.back().lineWeight = 3;
    addDrawn(builder.data, korven::krvGraphicTypeArc,
             {hostsim::arc({30, 15, 0}, {40, 15, 0}, {20, 15, 0})});
    setView(builder.data, {30, 15, 0}, 3);
    auto host = support::makeHost({.document = builder.json()});
    host->Configuration()->BmpFile()->setWidth(160);
    host->Configuration()->BmpFile()->setHeight(90);
    host->ActiveDocument()->SaveBitmap("C:\\Korven\\NC\\part.bmp");
    const Pixels bmp = Pixels::ofBitmap(machine.read("C:\\Korven\\NC\\part.bmp"));

    const auto png = machine.root() / "part.png";
    ASSERT_TRUE(hostsim::writePicture(host->document()->data(), host->core().picture(),
                                      hostsim::PictureFormat::Png, png));
    const Pixels fromPng = Pixels::ofPng(png.string());
    ASSERT_EQ(fromPng.width, 160);
    ASSERT_EQ(fromPng.height, 90);
    EXPECT_EQ(bmp.colors, fromPng.colors);
    int red = 0;
    for (int32_t c : bmp.colors)
        red += c == kRed ? 1 : 0;
    EXPECT_GT(red, 60) << "the contour shows";

    const auto svg = machine.root() / "part.svg";
    ASSERT_TRUE(hostsim::writePicture(host->document()->data(), host->core().picture(),
                                      hostsim::PictureFormat::Svg, svg));
    std::ifstream in(svg);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("width=\"160"), std::string::npos);
    EXPECT_EQ(text.find("<image"), std::string::npos) << "lines, not pixels";
}

} // namespace

namespace {

// The rows that hold pixels of this colour family: red (low byte high, the others low) or blue.
std::vector<int32_t> rowsOf(const Pixels &p, bool red) {
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) {
            const int32_t c = p.at(x, y);
            const int32_t r = c & 0xFF, b = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF;
            if (g < 100 && (red ? r > 150 && b < 100 : b > 150 && r < 100)) {
                rows.push_back(y);
                break;
            }
        }
    return rows;
}

} // namespace

// Two features whose names fall one just under the other (the boundaries of a turned part at
// C90 and C270): the second name moves down clear of the first, its capitals never touching
// the first's descenders.
TEST(WindowPicture, NamesOneUnderTheOtherStayApart) {
    for (double apart : {4.0, 4.2, 4.45, 4.7}) { // mm at 3.6 pixels a millimetre
        hostsim::DocumentData d;
        const int32_t upper = addDrawn(d, korven::krvGraphicTypeFeatureChain,
                                       {hostsim::segment({0, 50, 0}, {100, 50, 0})}, kRed);
        const int32_t lower =
            addDrawn(d, korven::krvGraphicTypeFeatureChain,
                     {hostsim::segment({0, 50 - apart, 0}, {100, 50 - apart, 0})}, 0xFF0000);
        d.findGraphic(upper)->name = "04 Begrenzungs-Feature Cgjpqy";
        d.findGraphic(lower)->name = "05 Begrenzungs-Feature Cgjpqy";
        hostsim::PictureView view;
        view.window = std::pair{Xyz{0, 0, 0}, Xyz{100, 75, 0}};
        view.names = true;
        // The chains are rows of their own; the rest of each colour is its name.
        const Pixels p = framed(d, plain(400, 300), view);
        std::vector<int32_t> red = rowsOf(p, true), blue = rowsOf(p, false);
        const int32_t redChain = static_cast<int32_t>(std::lround(150 - 50 * 3.6));
        std::erase_if(red, [&](int32_t y) { return std::abs(y - redChain) <= 1; });
        const int32_t blueChain = static_cast<int32_t>(std::lround(150 - (50 - apart) * 3.6));
        std::erase_if(blue, [&](int32_t y) { return std::abs(y - blueChain) <= 1; });
        ASSERT_FALSE(red.empty());
        ASSERT_FALSE(blue.empty());
        EXPECT_LT(red.back() + 1, blue.front())
            << apart << " mm: the upper name's rows end at " << red.back()
            << ", the lower's start at " << blue.front();
    }
}

// A window fits the same box whatever the document holds, so that a picture before a change
// and one after it share one scale; a mark names a place in the mark colour.
TEST(WindowPicture, AWindowKeepsOneScaleAndAMarkNamesAPlace) {
    hostsim::DocumentData before, after;
    for (auto *d : {&before, &after})
        addDrawn(*d, korven::krvGraphicTypeSegment, {hostsim::segment({0, 0, 0}, {10, 0, 0})});
    // After the change a long segment lies far off; unframed it would shrink the picture.
    addDrawn(after, korven::krvGraphicTypeSegment, {hostsim::segment({0, 60, 0}, {80, 60, 0})});
    hostsim::PictureView view;
    view.window = std::pair{Xyz{-20, -40, 0}, Xyz{80, 70, 0}};
    view.marks = {{{10, 0, 0}, "picked point"}};
    const Pixels a = framed(before, plain(400, 300), view);
    const Pixels b = framed(after, plain(400, 300), view);
    // 110 mm up at nine tenths of 300 pixels: 2.4545 pixels a millimetre, the box's centre (30,
    // 15) in the picture's middle, so the short segment runs from x 126.4 to 150.9 at y 186.8.
    const double pixels = 0.9 * 300 / 110;
    for (const Pixels *p : {&a, &b}) {
        EXPECT_GT(drawnNear(*p, kWhite, 200 - 30 * pixels, 150 + 15 * pixels, 1), 0);
        EXPECT_GT(drawnNear(*p, kWhite, 200 - 20 * pixels, 150 + 15 * pixels, 1), 0);
        int marked = 0;
        for (int32_t c : p->colors) {
            const int32_t r = c & 0xFF, g = (c >> 8) & 0xFF, bl = (c >> 16) & 0xFF;
            marked += r > 200 && g > 60 && g < 180 && bl < 80; // orange
        }
        EXPECT_GT(marked, 20) << "the mark's dot and name in the mark colour";
    }
}

// A lathe document shows its setup's stock around the part, dashed in the stock colour: the bar
// from its face at the offset back by its length; a milling document's setup has none to show.
TEST(WindowPicture, ALatheDocumentShowsTheBarItsPartIsTurnedFrom) {
    hostsim::DocumentData d;
    d.machineSetupType = korven::krvMachineSetupTypeLathe;
    d.simulation.stockColor = kRed;
    d.latheSetup.wcs.spindles = {korven::krvSpindleOrientation0};
    auto &stock = d.latheSetup.stock;
    stock.diameter = 40;
    stock.length = 120;
    stock.zOffset = 2;
    addDrawn(d, korven::krvGraphicTypeSegment, {hostsim::segment({-100, 15, 0}, {0, 15, 0})});
    hostsim::PictureView view;
    view.window = std::pair{Xyz{-140, -30, 0}, Xyz{20, 30, 0}};
    const double pixels = 0.9 * 400 / 160;
    auto red = [&](const Pixels &p, double x, double y) {
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -8; dx <= 8; ++dx) {
                const int32_t c = p.at(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
                const int32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
                n += r - g > 60 && r - b > 60; // red, or its edge blended with the white
            }
        return n;
    };
    auto at = [&](double mx, double my) {
        return std::pair{200 + (mx + 60) * pixels, 150 - my * pixels};
    };
    const Pixels lathe = framed(d, plain(400, 300), view);
    for (auto [mx, my] : {std::pair{-50.0, 20.0}, {2.0, 10.0}, {-118.0, 10.0}}) {
        const auto [x, y] = at(mx, my);
        EXPECT_GT(red(lathe, x, y), 0) << "the bar's edge at " << mx << ", " << my;
    }
    d.machineSetupType = korven::krvMachineSetupTypeMill;
    const Pixels mill = framed(d, plain(400, 300), view);
    const auto [x, y] = at(-50, 20);
    EXPECT_EQ(red(mill, x, y), 0);
}
