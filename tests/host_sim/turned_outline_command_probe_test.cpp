// Command 19 on a solid part the kernel reads inside out, or with some faces turned against the
// others: the same features and stock as the part itself.
// Before the kernel's headers, whose Handle macro would take ISolidEntity.Handle.
#include "host_sim/solid_shape.h"

#include "tests/turning/whole_run_fixture.h"

#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class TurnedOutlineCommand : public turntest::WholeRunTest {
protected:
    std::vector<std::string> runOn(int32_t key) {
        auto person = answerAnything();
        ui->expectPick(key);
        olvek::TurningFeatureCommand();
        return person->shown;
    }
    // The solid's shape given anew as the kernel may read it.
    void reshape(int32_t key, const TopoDS_Shape &shape) {
        for (auto &g : doc->data().graphics)
            if (g.key == key)
                g.solid.shape = hostsim::measuredShape(shape);
    }
    // What the run made: the feature chains by name and corners, the centre holes, the stock.
    std::string made() {
        std::string out;
        char text[64];
        for (const auto &g : doc->data().graphics) {
            if (g.type != korven::krvGraphicTypeFeatureChain)
                continue;
            out += g.name + ":";
            for (const auto &e : g.chain) {
                std::snprintf(text, sizeof text, " (%.6f %.6f %.6f)", e.start.x, e.start.y,
                              e.start.z);
                out += text;
            }
            out += "\n";
        }
        const auto &stock = doc->data().latheSetup.stock;
        std::snprintf(text, sizeof text, "stock %d %.6f %.6f %.6f", stock.type, stock.diameter,
                      stock.innerDiameter, stock.length);
        out += text;
        out += " holes " + std::to_string(host->ActiveDocument()->PtopFeatures()->Count());
        return out;
    }
};

TopoDS_Shape someFacesReversed(const TopoDS_Shape &shape, int which) {
    BRep_Builder b;
    TopoDS_Shell shell;
    b.MakeShell(shell);
    int n = 0;
    for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next(), ++n)
        b.Add(shell, n == which ? x.Current().Reversed() : x.Current());
    TopoDS_Solid out;
    b.MakeSolid(out);
    b.Add(out, shell);
    return out;
}

TEST_F(TurnedOutlineCommand, InsideOutPartIsThePart) {
    const int32_t plain = openLathe(turntest::Part::Solid, 0);
    const auto shownPlain = runOn(plain);
    const std::string expected = made();
    for (const auto &m : shownPlain)
        EXPECT_EQ(m.find("failed"), std::string::npos) << m;
    TearDown();
    SetUp();
    const int32_t key = openLathe(turntest::Part::Solid, 0);
    reshape(key, doc->data().findGraphic(key)->solid.shape->shape.Reversed());
    const auto shown = runOn(key);
    for (const auto &m : shown)
        EXPECT_EQ(m.find("failed"), std::string::npos) << m;
    EXPECT_EQ(made(), expected);
}

TEST_F(TurnedOutlineCommand, FacesTurnedAgainstTheOthersStillBoundThePart) {
    const int32_t plain = openLathe(turntest::Part::Solid, 0);
    runOn(plain);
    const std::string expected = made();
    TearDown();
    // A cylinder has three faces: its side and its two ends.
    for (int face = 0; face < 3; ++face) {
        SCOPED_TRACE(face);
        SetUp();
        const int32_t key = openLathe(turntest::Part::Solid, 0);
        reshape(key, someFacesReversed(doc->data().findGraphic(key)->solid.shape->shape, face));
        const auto shown = runOn(key);
        for (const auto &m : shown)
            EXPECT_EQ(m.find("failed"), std::string::npos) << m;
        EXPECT_EQ(made(), expected);
        TearDown();
    }
    SetUp();
}

} // namespace
