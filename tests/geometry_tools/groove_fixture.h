#pragma once
// A connected lathe document with the English texts and a scripted person at the keyboard, for
// the relief groove command and its dialog, and the groove's elements read back from the
// document.
#include "host_sim/doc_geometry.h"
#include "host_sim/document.h"
#include "host_sim/drawn_objects.h"
#include "korven/constants.h"
#include "korven/host_classes.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/texts.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace groovetest {

using hostsim::Xyz;

inline constexpr const char *kIniFile = "C:\\Olvek Tools\\Olvektools.ini";
inline constexpr double kDegree = 3.14159265358979 / 180;

// A drawn segment or arc as the document holds it; an arc runs counterclockwise from a to b.
struct Piece {
    bool arc = false;
    Xyz a, b, centre;
    Xyz normal;
    double radius = 0;
    double sweep = 0; // degrees
};

inline bool near(Xyz p, Xyz q, double tolerance = 1e-6) {
    return std::abs(p.x - q.x) < tolerance && std::abs(p.y - q.y) < tolerance &&
           std::abs(p.z - q.z) < tolerance;
}

inline std::string text(Xyz p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.6f, %.6f)", p.x, p.y);
    return buffer;
}

using Place = std::function<Xyz(Xyz)>;

class GrooveTest : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<support::ScriptedUiDriver> ui = std::make_shared<support::ScriptedUiDriver>();
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;
    support::DocumentBuilder b{korven::krvMachiningModeLathe};

    void SetUp() override {
        olvek::ResetAllGlobals();
        platform::setUiDriver(ui);
        host = support::makeHost();
        olvek::gHostApp = host;
        olvek::gLanguage = 2;
        olvek::FillTextTable();
    }
    void TearDown() override {
        EXPECT_TRUE(ui->allAnswered());
        olvek::ResetAllGlobals();
        platform::setUiDriver(nullptr);
    }
    void open() { doc = host->openDocumentData(b.data, "C:\\Korven\\Parts\\part.json"); }
    // A lathe document with the outline, place applied to its corners, as one feature chain of
    // that name (on that layer when one is named), opened; the chain's key.
    int32_t openOutline(const std::vector<Xyz> &outline, const Place &place,
                        const std::string &name = "Part", const std::string &layer = {}) {
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
        std::vector<Xyz> corners;
        for (Xyz p : outline)
            corners.push_back(place(p));
        const int32_t chain = b.chain(name, hostsim::polygon(corners));
        if (!layer.empty())
            b.data.findGraphic(chain)->layer = b.data.addLayer(layer);
        open();
        return chain;
    }
    void writeIni(const std::string &text) { machine.write(kIniFile, text); }
    // A drawn point; its key.
    int32_t point(double x, double y) { return hostsim::addDrawnPoint(b.data, Xyz{x, y, 0}); }
    int32_t segment(Xyz a, Xyz c) {
        return hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeSegment,
                                      hostsim::segment(a, c));
    }
    korven::Ref<korven::IGeoPoint> geoPoint(double x, double y) {
        auto p = korven::createObject<korven::IGeoPoint>(korven::kClassGeoPoint);
        p->setX(x);
        p->setY(y);
        return p;
    }

    // The drawn segments and arcs of the document, in the order they were made.
    std::vector<Piece> pieces() const {
        std::vector<Piece> found;
        for (const auto &g : doc->data().graphics) {
            if (g.type != korven::krvGraphicTypeSegment && g.type != korven::krvGraphicTypeArc)
                continue;
            const auto &e = g.chain.at(0);
            Piece p{e.arc, e.start, e.end, e.center, e.normal, 0, 0};
            if (e.arc) {
                const auto h = hostsim::hostArcOf(e);
                p.radius = h.radius;
                p.sweep = (h.endAngle - h.startAngle) / kDegree;
            }
            found.push_back(p);
        }
        return found;
    }
    // The feature chains of the document.
    std::vector<const hostsim::GraphicData *> chains() const {
        std::vector<const hostsim::GraphicData *> found;
        for (const auto &g : doc->data().graphics)
            if (g.type == korven::krvGraphicTypeFeatureChain)
                found.push_back(&g);
        return found;
    }
};

// Where a part lies along the axis; the shoulder of one turned end for end faces the other way,
// and the groove lies on the sub-spindle side.
struct Where {
    const char *name;
    Place place;
};
inline const Where kPlaces[] = {
    {"as drawn", [](Xyz p) { return p; }},
    {"moved along the axis",
     [](Xyz p) {
         return Xyz{p.x - 420, p.y};
     }},
    {"turned end for end",
     [](Xyz p) {
         return Xyz{-p.x, p.y};
     }},
    {"below the axis",
     [](Xyz p) {
         return Xyz{p.x, -p.y};
     }},
    {"turned and below",
     [](Xyz p) {
         return Xyz{-p.x + 7, -p.y};
     }},
};

// Whether the pieces hold a segment between the two points (either way round).
inline bool hasSegment(const std::vector<Piece> &pieces, Xyz p, Xyz q) {
    for (const Piece &s : pieces)
        if (!s.arc && ((near(s.a, p) && near(s.b, q)) || (near(s.a, q) && near(s.b, p))))
            return true;
    return false;
}

// Whether the pieces hold an arc about centre with the two ends (either way round) and sweep.
inline bool hasArc(const std::vector<Piece> &pieces, Xyz centre, double radius, Xyz p, Xyz q,
                   double sweep) {
    for (const Piece &a : pieces)
        if (a.arc && near(a.centre, centre) && std::abs(a.radius - radius) < 1e-9 &&
            std::abs(a.sweep - sweep) < 1e-5 &&
            ((near(a.a, p) && near(a.b, q)) || (near(a.a, q) && near(a.b, p))))
            return true;
    return false;
}

// The ends of the pieces that no other piece shares: the two ends of a groove drawn as one path.
inline std::vector<Xyz> FreeEnds(const std::vector<Piece> &pieces) {
    std::vector<Xyz> ends;
    for (const Piece &p : pieces) {
        ends.push_back(p.a);
        ends.push_back(p.b);
    }
    std::vector<Xyz> free;
    for (Xyz e : ends)
        if (std::count_if(ends.begin(), ends.end(), [&](Xyz o) { return near(e, o); }) == 1)
            free.push_back(e);
    return free;
}

} // namespace groovetest
