#pragma once
// The demonstration job's part and what its tests read back: features by name, the faces a
// freeform feature holds, every name the job left in the document.
#include "tests/turning/turning_test_fixture.h"

#include "host_sim/document_data.h"
#include "korven/host_classes.h"
#include "korven/selection.h"
#include "korven/solids.h"
#include "korven/work_planes.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace demotest {

// The synthetic part of examples/demonstration_part.json, and variants of it: a shaft turned
// about X from -100 to 0 (radius 8 at the back, 10 along the shaft, 15 at the head from the
// shoulder on), a flat x + y = 12 across the head's front, a slanted notch in the shaft from
// x -50 to -40, and a hole of diameter 2.5 into the front face at z 8.
struct PartShape {
    bool flat = true;
    bool notch = true;
    double shoulder = -5;
    // A pocket in the head, closed all round, whose slanted side x + y = 8 runs from x -4 to
    // -1, with a wall at x -1, a top at y 12 and sides at z -2 and 2.
    bool pocket = false;
    bool secondSolid = false; // a drilled block after the part
};

inline std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

inline std::string demonstrationPart(const PartShape &p) {
    auto line = [](double x0, double y0, double x1, double y1) {
        return R"({"line": [[)" + number(x0) + ", " + number(y0) + ", 0], [" + number(x1) + ", " +
               number(y1) + ", 0]]}";
    };
    std::string cut = R"([{"revolution": {"profile": [)" + line(-100, 0, -100, 8) + ", " +
                      line(-100, 8, -97, 10) + ", " + line(-97, 10, p.shoulder, 10) + ", " +
                      line(p.shoulder, 10, p.shoulder, 15) + ", " + line(p.shoulder, 15, 0, 15) +
                      ", " + line(0, 15, 0, 0) + ", " + line(0, 0, -100, 0) +
                      R"(], "origin": [0, 0, 0], "axis": [1, 0, 0]}})";
    if (p.flat)
        cut += R"(, {"extrusion": {"profile": [{"line": [[-4, 16, -20], [1, 16, -20]]},
            {"line": [[1, 16, -20], [1, 11, -20]]}, {"line": [[1, 11, -20], [-4, 16, -20]]}],
            "direction": [0, 0, 40]}})";
    if (p.notch)
        cut += R"(, {"extrusion": {"profile": [{"line": [[-50, 11, -20], [-40, 11, -20]]},
            {"line": [[-40, 11, -20], [-50, 6, -20]]}, {"line": [[-50, 6, -20], [-50, 11, -20]]}],
            "direction": [0, 0, 40]}})";
    if (p.pocket)
        cut += R"(, {"extrusion": {"profile": [{"line": [[-1, 9, -2], [-1, 12, -2]]},
            {"line": [[-1, 12, -2], [-4, 12, -2]]}, {"line": [[-4, 12, -2], [-1, 9, -2]]}],
            "direction": [0, 0, 4]}})";
    cut += R"(, {"cylinder": {"base": [1, 0, 8], "axis": [-1, 0, 0], "radius": 1.25,
        "height": 1.5}}])";
    const std::string solid = R"({"cut": )" + cut + "}";
    std::string graphics = R"([{"key": 3, "type": 10, "name": "Nail", "solid": )" + solid + "}";
    if (p.secondSolid)
        graphics += R"(, {"key": 4, "type": 10, "name": "Block", "solid": {"cut": [
            {"box": {"min": [200, -20, -20], "max": [240, 20, 20]}},
            {"cylinder": {"base": [241, 0, 0], "axis": [-1, 0, 0], "radius": 3,
                          "height": 10}}]}})";
    graphics += "]";
    return R"({"machineType": 1, "unit": 71,
        "workPlanes": [{"key": 1, "name": "XYZ", "origin": [0, 0, 0], "u": [1, 0, 0],
                        "v": [0, 1, 0], "w": [0, 0, 1]},
                       {"key": 2, "name": "YZX", "origin": [0, 0, 0], "u": [0, 1, 0],
                        "v": [0, 0, 1], "w": [1, 0, 0]}],
        "activeWorkPlane": 1, "graphics": )" +
           graphics + R"(, "machineModel": {"lathe": {"mst1": "Sonderaufbau lumora Zelle 2"}}})";
}

class DemonstrationJob : public turntest::TurningTest {
protected:
    void openPart() {
        std::ifstream in(std::string(OLVEK_EXAMPLES_DIR) + "/demonstration_part.json");
        std::stringstream text;
        text << in.rdbuf();
        b.data = hostsim::documentFromJson(text.str());
        open();
    }
    void openPart(const PartShape &shape) {
        b.data = hostsim::documentFromJson(demonstrationPart(shape));
        open();
    }
    korven::Ref<korven::IFeatureChain> chainNamed(const std::string &name) {
        auto chains = doc->FeatureChains();
        for (int32_t i = 1; i <= chains->Count(); ++i) {
            auto c = chains->Item(korven::Variant(i));
            if (korven::query<korven::IFeature>(c)->Name() == name)
                return c;
        }
        return nullptr;
    }
    korven::Ref<korven::IFreeformFeature> freeformNamed(const std::string &name) {
        auto features = doc->FreeformFeatures();
        for (int32_t i = 1; i <= features->Count(); ++i) {
            auto f = features->Item(korven::Variant(i));
            if (korven::query<korven::IFeature>(f)->Name() == name)
                return f;
        }
        return nullptr;
    }
    std::string planeOf(const korven::Ref<korven::IFreeformFeature> &f) {
        return f->WorkPlane()->Name();
    }
    // A face as "plane -50..-40": its kind of surface and its extent along X.
    static std::string faceLabel(const korven::Ref<korven::ISolidFace> &face) {
        auto frame = korven::createObject<korven::ICoordinateFrame>(korven::kClassCoordinateFrame);
        korven::Ref<korven::IGeoPoint> lo, hi;
        face->GetBoundingBox(frame, lo, hi);
        const int32_t kind = face->Surface()->SurfaceType();
        const char *kinds[] = {"other", "plane", "cylinder", "cone", "sphere", "torus"};
        return std::string(kind >= 0 && kind <= 5 ? kinds[kind] : "?") + " " +
               TurningTest::number(lo->X()) + ".." + TurningTest::number(hi->X());
    }
    // The feature's faces (each must have role 1) as labels, in the order held, and its solids
    // as "role name".
    struct Items {
        std::vector<std::string> faces, solids;
    };
    Items itemsOf(const std::string &feature) {
        Items out;
        auto f = freeformNamed(feature);
        if (!f)
            return out;
        for (int32_t i = 1; i <= f->Count(); ++i) {
            auto item = f->Item(i);
            if (auto face = item->Face()) {
                EXPECT_EQ(item->Role(), 1) << feature;
                out.faces.push_back(faceLabel(face));
            } else {
                const int32_t key = korven::query<korven::IGraphicObject>(f)->Key();
                const auto &held = doc->data().findGraphic(key)->freeformItems;
                const auto *solid =
                    doc->data().findGraphic(held[static_cast<std::size_t>(i - 1)].item);
                out.solids.push_back(std::to_string(item->Role()) + " " +
                                     (solid ? solid->name : "?"));
            }
        }
        return out;
    }
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    // How many features of each name the document holds: chains, freeform and point-to-point.
    std::map<std::string, int> featureNames() {
        std::map<std::string, int> out;
        for (const auto &g : doc->data().graphics)
            if (g.type == korven::krvGraphicTypeFeatureChain ||
                g.type == korven::krvGraphicTypeFreeformFeature ||
                g.type == korven::krvGraphicTypePtopFeature)
                ++out[g.name];
        return out;
    }
    std::vector<std::string> planeNames() {
        std::vector<std::string> out;
        for (const auto &p : doc->data().workPlanes)
            out.push_back(p.name);
        return out;
    }
};

} // namespace demotest
