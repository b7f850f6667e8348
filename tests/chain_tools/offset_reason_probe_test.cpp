// What the offset wizard says when it refuses a corner, driven through its own buttons: the same
// words and the same outcome wherever the part lies, mirrored, and at either end; the reason of
// the try just made, never one left over from an earlier try or an earlier run of the wizard; the
// drawing as the corner step opened it; and where it says why, what it suggests does make the
// corner.
#include "chain_tools/frm_offset.h"
#include "chain_tools/offset_state.h"
#include "host_sim/document_data.h"
#include "tests/chain_tools/chain_twins.h"
#include "tests/chain_tools/offset_wizard_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace offset_test {
namespace {

using hostsim::ChainElement;

constexpr double kPi = std::numbers::pi;

struct P {
    double x, y;
};

std::vector<ChainElement> Placed(const std::vector<ChainElement> &c, const Place &place) {
    std::vector<ChainElement> out;
    for (const auto &e : c)
        out.push_back(place(e));
    return out;
}

// A point along an element, t from 0 to 1.
P PointOn(const ChainElement &e, double t) {
    if (!e.arc)
        return {e.start.x + t * (e.end.x - e.start.x), e.start.y + t * (e.end.y - e.start.y)};
    const double a0 = std::atan2(e.start.y - e.center.y, e.start.x - e.center.x);
    const double a1 = std::atan2(e.end.y - e.center.y, e.end.x - e.center.x);
    double sweep = e.normal.z > 0 ? a1 - a0 : a0 - a1;
    while (sweep <= 0)
        sweep += 2 * kPi;
    const double r = std::hypot(e.start.x - e.center.x, e.start.y - e.center.y);
    const double a = a0 + t * (e.normal.z > 0 ? sweep : -sweep);
    return {e.center.x + r * std::cos(a), e.center.y + r * std::sin(a)};
}

// A chain walked like a turtle: lines and arcs, kinked at random between them; none where two
// elements that do not join come nearer than `apart`.
std::vector<ChainElement> RandomChain(std::mt19937 &random, int count, double apart) {
    std::uniform_real_distribution<double> unit(0, 1);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::vector<ChainElement> c;
        P at{0, 0};
        double heading = 0;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                heading += (unit(random) < 0.5 ? -1 : 1) * (10 + 150 * unit(random)) * kPi / 180;
            if (unit(random) < 0.6) {
                const double l = 3 + 15 * unit(random);
                const P to{at.x + l * std::cos(heading), at.y + l * std::sin(heading)};
                c.push_back(hostsim::segment({at.x, at.y, 0}, {to.x, to.y, 0}));
                at = to;
            } else {
                const double r = 3 + 25 * unit(random);
                const double sweep =
                    (unit(random) < 0.5 ? -1 : 1) * std::min(2.0, (4 + 12 * unit(random)) / r);
                const double side = sweep > 0 ? 1 : -1;
                const P centre{at.x - side * r * std::sin(heading),
                               at.y + side * r * std::cos(heading)};
                const double a0 = std::atan2(at.y - centre.y, at.x - centre.x);
                const P to{centre.x + r * std::cos(a0 + sweep),
                           centre.y + r * std::sin(a0 + sweep)};
                c.push_back(hostsim::arc({centre.x, centre.y, 0}, {at.x, at.y, 0}, {to.x, to.y, 0},
                                         {0, 0, side}));
                at = to;
                heading += sweep;
            }
        }
        bool ok = true;
        for (std::size_t i = 0; ok && i < c.size(); ++i)
            for (std::size_t j = i + 2; ok && j < c.size(); ++j)
                for (int a = 0; ok && a <= 40; ++a)
                    for (int b2 = 0; ok && b2 <= 40; ++b2) {
                        const P p = PointOn(c[i], a / 40.0), q = PointOn(c[j], b2 / 40.0);
                        ok = std::hypot(p.x - q.x, p.y - q.y) > apart;
                    }
        if (ok)
            return c;
    }
    return {};
}

// A closed chain round the origin: every corner seen from it, so that no two edges cross.
std::vector<ChainElement> RandomStar(std::mt19937 &random, int count) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> angles;
    for (int i = 0; i < count; ++i)
        angles.push_back(2 * kPi * (i + 0.15 + 0.7 * unit(random)) / count);
    std::vector<Xyz> corners;
    for (double a : angles) {
        const double r = 6 + 14 * unit(random);
        corners.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    return hostsim::polygon(corners);
}

// A person who answers every message box with OK and keeps its words.
class ListeningDriver : public support::ScriptedUiDriver {
public:
    std::vector<std::string> said;
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        said.push_back(request.prompt);
        return platform::vbOK;
    }
};

// What a refusal says, by its words.
enum class Said { Nothing, TooFar, OffsetLost, OffsetLostNoChamfer, CannotBeMade, Other };

Said SaidOf(const std::string &s) {
    if (s.empty())
        return Said::Nothing;
    if (s.find("too far from the part") != std::string::npos)
        return Said::TooFar;
    if (s.find("lose the offset") != std::string::npos)
        return s.find("a chamfer") != std::string::npos ? Said::OffsetLost
                                                        : Said::OffsetLostNoChamfer;
    if (s.find("cannot be made with these elements and values") != std::string::npos)
        return Said::CannotBeMade;
    return Said::Other;
}

std::string Name(Said s) {
    switch (s) {
    case Said::Nothing:
        return "built";
    case Said::TooFar:
        return "too far";
    case Said::OffsetLost:
        return "offset lost";
    case Said::OffsetLostNoChamfer:
        return "offset lost (no chamfer)";
    case Said::CannotBeMade:
        return "cannot be made";
    case Said::Other:
        return "other";
    }
    return "?";
}

// A corner as the user sets it in a panel.
enum class Kind { Trim, Connect, Fillet, ChamferAngle, ChamferDistance };
struct Corner {
    Kind kind = Kind::Trim;
    double v1 = 0, v2 = 0;
    int element = 0; // where not 0, this element of the part beside is picked first
};

std::string Describe(const Corner &c) {
    static const char *names[] = {"trim", "connect", "fillet", "chamfer angle", "chamfer distance"};
    char text[120];
    std::snprintf(text, sizeof text, "%s %g %g element %d", names[static_cast<int>(c.kind)], c.v1,
                  c.v2, c.element);
    return text;
}

// The drawing, keys set aside: each drawn object by its kind, name, colour, layer, line and
// elements; `shown`, only those on a visible layer (the wizard keeps a hidden snapshot of the
// last start corner it built until the next one or its cleanup).
std::vector<std::string> Drawing(const hostsim::DocumentData &data, bool shown = false) {
    std::vector<std::string> out;
    for (const auto &g : data.graphics) {
        if (shown && std::any_of(data.layers.begin(), data.layers.end(), [&](const auto &layer) {
                return layer.key == g.layer && !layer.visible;
            }))
            continue;
        std::string s = std::to_string(g.type) + " " + g.name + " c" + std::to_string(g.color) +
                        " l" + std::to_string(g.layer) + " t" + std::to_string(g.lineType) + " w" +
                        std::to_string(g.lineWeight);
        char buffer[200];
        for (const auto &e : g.chain) {
            std::snprintf(buffer, sizeof buffer, " [%d %.9f %.9f %.9f %.9f %.9f %.9f %g]", e.arc,
                          e.start.x, e.start.y, e.end.x, e.end.y, e.center.x, e.center.y,
                          e.normal.z);
            s += buffer;
        }
        for (const auto &p : g.points) {
            std::snprintf(buffer, sizeof buffer, " (%.9f %.9f)", p.x, p.y);
            s += buffer;
        }
        out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct Outcome {
    Said said = Said::Nothing;
    std::string words;
    bool built = false;
    // A refusal left the drawing as the corner step opened it.
    bool unchanged = true;
};

// The offset the wizard is asked for.
struct Wizard {
    std::vector<ChainElement> chain;
    int first = 0, last = 0;
    double d = 1;
    bool left = true, lookAhead = false, blend = false;
};

// The corner of the spike's chain, its stretch the spike (elements 3 and 4), offset 2 to the
// right, as drawn and its twins; without Look Ahead, and with it tried in every mode.
struct SpikeTwin {
    const char *name;
    std::vector<ChainElement> chain;
    int first, last;
    bool left, start;
};

const struct {
    Corner c;
    Said said;
} kSpikeTable[] = {{{Kind::Trim}, Said::OffsetLost},
                   {{Kind::Fillet, 0.3}, Said::OffsetLost},
                   {{Kind::Fillet, 1}, Said::OffsetLost},
                   {{Kind::ChamferDistance, 0.3, 0.3}, Said::OffsetLostNoChamfer},
                   {{Kind::ChamferDistance, 1, 1}, Said::OffsetLostNoChamfer},
                   {{Kind::Fillet, 3}, Said::Nothing},
                   {{Kind::Connect}, Said::Nothing}};

class OffsetReasonProbe : public OffsetWizardFixture {
protected:
    std::shared_ptr<ListeningDriver> listener;
    int32_t key = 0;
    std::vector<std::string> original, opened;

    void SetUp() override {
        OffsetWizardFixture::SetUp();
        listener = std::make_shared<ListeningDriver>();
        ui = listener;
        platform::setUiDriver(ui);
        ui->setKeyDown(kShift, false);
        ui->setKeyDown(kCtrl, false);
    }

    // A fresh host with a document that holds the chain alone.
    void openChain(const std::vector<ChainElement> &chain) {
        TearDown();
        SetUp();
        const int32_t plane = b.data.addWorkPlane("XYZ");
        key = b.chain("C", chain);
        b.data.findGraphic(key)->wcs.workPlane = plane;
        open();
        original = Drawing(doc->data());
    }

    // Opens the wizard, picks the stretch and offsets it; false where the offset is refused.
    bool offset(const Wizard &w) {
        show();
        if (!form)
            return false;
        ui->expectPickElement(key, w.first);
        ui->expectPickElement(key, w.last);
        click(form->btn_Offset);
        char text[64];
        std::snprintf(text, sizeof text, "%.6g", w.d);
        set(form->txt_Offset, text);
        click(w.left ? form->opt_OffsetLeft : form->opt_OffsetRight);
        set(form->chk_Blend, w.blend ? "1" : "0");
        set(form->chk_Collision, w.lookAhead ? "1" : "0");
        listener->said.clear();
        click(form->btn_DoOffset);
        return listener->said.empty();
    }

    // Opens the corner step of that end.
    void openCorner(bool start) {
        click(start ? form->btn_Start : form->btn_End);
        opened = Drawing(doc->data(), true);
    }

    void choose(bool start, const Corner &c) {
        auto &f = *form;
        platform::OptionButton *options[] = {
            start ? &f.opt_TrimS : &f.opt_TrimE, start ? &f.opt_ConnectS : &f.opt_ConnectE,
            start ? &f.opt_FilletS : &f.opt_FilletE, start ? &f.opt_ChamAS : &f.opt_ChamAE,
            start ? &f.opt_ChamDS : &f.opt_ChamDE};
        click(*options[static_cast<int>(c.kind)]);
        char text[64];
        if (c.kind == Kind::Fillet || c.kind == Kind::ChamferAngle ||
            c.kind == Kind::ChamferDistance) {
            std::snprintf(text, sizeof text, "%.6g", c.v1);
            set(start ? f.txt_Value1S : f.txt_Value1E, text);
        }
        if (c.kind == Kind::ChamferAngle || c.kind == Kind::ChamferDistance) {
            std::snprintf(text, sizeof text, "%.6g", c.v2);
            set(start ? f.txt_Value2S : f.txt_Value2E, text);
        }
    }

    // One try at the open corner step: what it is told, whether it was built, and, refused,
    // whether the drawing stands as the step opened it.
    Outcome attempt(bool start, const Corner &c) {
        if (c.element != 0) {
            const auto &part =
                start ? olvek::modOffset.gOffsetBefore : olvek::modOffset.gOffsetAfter;
            ui->expectPickElement(korven::query<korven::IGraphicObject>(part)->Key(), c.element);
            click(start ? form->btn_ChangeStart : form->btn_ChangeEnd);
            opened = Drawing(doc->data(), true);
        }
        listener->said.clear();
        choose(start, c);
        click(start ? form->btn_DoStart : form->btn_DoEnd);
        Outcome o;
        EXPECT_LE(listener->said.size(), 1u);
        if (!listener->said.empty())
            o.words = listener->said.back();
        o.said = SaidOf(o.words);
        o.built = start ? form->btn_End.Enabled() || form->btn_Finish.Enabled()
                        : form->btn_Finish.Enabled();
        EXPECT_EQ(o.built, o.said == Said::Nothing) << Describe(c) << ": " << o.words;
        if (!o.built)
            o.unchanged = Drawing(doc->data(), true) == opened;
        return o;
    }

    // Closes the wizard with its close box; where no corner was written the user's drawing is
    // back as it was.
    void closeWizard(bool written) {
        listener->said.clear();
        const auto closing = platform::userCloseBox(*form);
        EXPECT_TRUE(closing.ok()) << platform::describe(closing);
        EXPECT_TRUE(listener->said.empty());
        if (!written) {
            EXPECT_EQ(Drawing(doc->data()), original) << "the wizard left the drawing changed";
        }
    }

    // The corner at one end of a fresh document's offset, the start corner first made as
    // `startCorner` for the end corner; the wizard then closed. None where the offset or the
    // start corner is refused.
    std::optional<Outcome> corner(const Wizard &w, bool start, const Corner &c,
                                  const Corner &startCorner = {}) {
        openChain(w.chain);
        std::optional<Outcome> out;
        if (offset(w)) {
            bool ready = true;
            if (!start && form->btn_Start.Enabled()) {
                openCorner(true);
                ready = attempt(true, startCorner).built;
            }
            if (ready) {
                EXPECT_TRUE((start ? form->btn_Start : form->btn_End).Enabled());
                openCorner(start);
                out = attempt(start, c);
            }
        }
        closeWizard(false);
        return out;
    }
    // The spike's corner on a twin: with Look Ahead each mode as kSpikeTable says, each refusal
    // leaving the drawing as the step opened it; without Look Ahead the trim written.
    void expectSpikeTable(const SpikeTwin &t) {
        SCOPED_TRACE(t.name);
        const double d = 2;
        for (const auto &row : kSpikeTable) {
            const auto with = corner({t.chain, t.first, t.last, d, t.left, true}, t.start, row.c);
            ASSERT_TRUE(with);
            EXPECT_EQ(Name(with->said), Name(row.said)) << Describe(row.c) << ": " << with->words;
            EXPECT_TRUE(with->unchanged) << Describe(row.c);
        }
        const auto without = corner({t.chain, t.first, t.last, d, t.left, false}, t.start, {});
        ASSERT_TRUE(without);
        EXPECT_TRUE(without->built) << without->words;
    }
};

// The near reversal: the neighbour (-20,0)->(0,0), the stretch turning back by `turn` degrees
// from it, then up; the stretch is element 2.
std::vector<ChainElement> Reversal(double turn) {
    const double t = (180 - turn) * kPi / 180;
    const P end{-20 * std::cos(t), 20 * std::sin(t)};
    return {hostsim::segment({-20, 0, 0}, {0, 0, 0}),
            hostsim::segment({0, 0, 0}, {end.x, end.y, 0}),
            hostsim::segment({end.x, end.y, 0}, {end.x, end.y + 10, 0})};
}

// A chain whose stretch ends in a narrow spike: its first element's offset is consumed inside
// the spike, so that with Look Ahead the host's offset is the last element's alone, and the
// arc before it can only be carried onto that offset past the spike's foot.
std::vector<ChainElement> Spike() {
    return {hostsim::segment({0, 0, 0}, {6.5322, 0, 0}),
            hostsim::arc({17.7578, 18.6922, 0}, {6.5322, 0, 0}, {20.9333, -2.8793, 0}),
            hostsim::segment({20.9333, -2.8793, 0}, {22.8737, 1.8853, 0}),
            hostsim::segment({22.8737, 1.8853, 0}, {22.9784, -11.4121, 0})};
}

// Random open chains of lines and arcs, the stretch running to the chain's end: the corner at
// its start, with the corner at the end of the same chain run backwards, mirrored, and turned and
// moved far off, are built alike or told alike; every refusal leaves the drawing as the step
// opened it, and closing the wizard gives the user's drawing back. Closed chains too, started at
// another corner. (A chamfer by angle falls back on a line at an angle of the plane, so it is left
// out.)
TEST_F(OffsetReasonProbe, ToldAlikeWhereverThePartLiesAndAtEitherEnd) {
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> unit(0, 1);
    const Kind kinds[] = {Kind::Trim, Kind::Fillet, Kind::ChamferDistance};
    int refused = 0, reasons = 0;
    for (int n = 0; n < 400; ++n) {
        const bool closed = n % 4 == 3;
        const int before = 1 + int(unit(random) * 2), stretch = 1 + int(unit(random) * 2);
        const auto base = closed ? RandomStar(random, 5 + int(unit(random) * 4))
                                 : RandomChain(random, before + stretch, 1.5);
        ASSERT_FALSE(base.empty());
        const int count = int(base.size());
        Wizard w{base, closed ? 1 + before : before + 1, closed ? before + stretch : count,
                 std::array{0.3, 1.0, 2.0}[int(unit(random) * 3)]};
        w.left = unit(random) < 0.5;
        w.lookAhead = unit(random) < 0.5;
        w.blend = unit(random) < 0.3;
        Corner c{kinds[int(unit(random) * 3)], 0.2 + 5 * unit(random), 0.2 + 5 * unit(random)};
        const bool start = !closed || unit(random) < 0.5;
        const Place turned{unit(random) * 2 * kPi, 2000 * unit(random) - 1000,
                           2000 * unit(random) - 1000, false};
        const Place mirrored{unit(random) * 2 * kPi, 100 * unit(random), -50, true};
        SCOPED_TRACE(testing::Message()
                     << "case " << n << (closed ? " closed" : " open") << ", " << Describe(c)
                     << ", d " << w.d << " left " << w.left << " look ahead " << w.lookAhead
                     << " blend " << w.blend << (start ? ", start" : ", end"));
        const auto o = corner(w, start, c);
        if (!o)
            continue;
        EXPECT_TRUE(o->unchanged) << o->words;
        refused += !o->built;
        reasons += o->said == Said::TooFar || o->said == Said::OffsetLost ||
                   o->said == Said::OffsetLostNoChamfer;
        struct Twin {
            const char *name;
            Wizard w;
            bool start;
            Corner c;
        };
        std::vector<Twin> twins;
        Wizard t = w;
        t.chain = Placed(base, turned);
        twins.push_back({"turned and moved", t, start, c});
        t.chain = Placed(base, mirrored);
        t.left = !w.left;
        twins.push_back({"mirrored", t, start, c});
        if (closed) {
            // Started at another corner: the picks move back along the chain.
            const int shift = 1 + int(unit(random) * (w.first - 1));
            t = w;
            t.chain.clear();
            for (int i = 0; i < count; ++i)
                t.chain.push_back(base[(i + shift) % count]);
            t.first -= shift;
            t.last -= shift;
            if (t.first >= 1)
                twins.push_back({"started elsewhere", t, start, c});
        } else {
            // Run backwards the stretch comes first and the corner is the end corner; the chamfer's
            // first distance lies on the element before the corner, now the stretch's.
            Corner backwards = c;
            if (c.kind == Kind::ChamferDistance)
                std::swap(backwards.v1, backwards.v2);
            t = w;
            t.chain = Reversed(base);
            t.first = 1;
            t.last = stretch;
            t.left = !w.left;
            twins.push_back({"backwards", t, false, backwards});
            t.chain = Reversed(Placed(base, mirrored));
            t.left = w.left;
            twins.push_back({"backwards mirrored", t, false, backwards});
        }
        for (const Twin &twin : twins) {
            const auto r = corner(twin.w, twin.start, twin.c);
            ASSERT_TRUE(r) << twin.name << ": the offset or the start corner refused";
            EXPECT_EQ(Name(r->said), Name(o->said)) << twin.name << ": " << r->words;
            EXPECT_TRUE(r->unchanged) << twin.name;
        }
    }
    // The table reaches refusals, and refusals that say why.
    EXPECT_GT(refused, 20);
    EXPECT_GE(reasons, 3);
}

// Every try is told its own reason: a refusal for a crossing after one that said why says no
// more than that it cannot be made, and a built corner says nothing, at the start and the end
// corner, without and with Look Ahead; so is the first try of the next run of the wizard on the
// same document after a run that ended on a reason. Each refusal leaves the drawing as the step
// opened it, and closing the wizard gives the user's drawing back.
TEST_F(OffsetReasonProbe, EachTryIsToldItsOwnReasonInThisRunAndTheNext) {
    // At a turn back by 176 degrees, offset into the narrow side: a chamfer of 3 cuts the
    // stretch's offset away, a fillet of 3 finds no room, the trim is sound.
    const Corner chamfer{Kind::ChamferDistance, 3, 3}, fillet{Kind::Fillet, 3}, trim{Kind::Trim};
    for (bool backwards : {false, true})
        for (bool lookAhead : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "backwards " << backwards << " look ahead " << lookAhead);
            Wizard w{backwards ? Reversed(Reversal(176)) : Reversal(176),
                     2,
                     2,
                     1,
                     !backwards,
                     lookAhead};
            const bool start = !backwards;
            openChain(w.chain);
            ASSERT_TRUE(offset(w));
            if (!start) {
                openCorner(true);
                ASSERT_TRUE(attempt(true, trim).built);
            }
            openCorner(start);
            const struct {
                Corner c;
                Said said;
            } tries[] = {{chamfer, Said::OffsetLostNoChamfer},
                         {fillet, Said::CannotBeMade},
                         {trim, Said::Nothing},
                         {chamfer, Said::OffsetLostNoChamfer},
                         {fillet, Said::CannotBeMade},
                         {fillet, Said::CannotBeMade},
                         {trim, Said::Nothing}};
            for (const auto &t : tries) {
                const Outcome o = attempt(start, t.c);
                EXPECT_EQ(Name(o.said), Name(t.said)) << Describe(t.c) << ": " << o.words;
                EXPECT_TRUE(o.unchanged) << Describe(t.c);
            }
            if (start) {
                // The other corner after this one's refusals and build.
                openCorner(false);
                const Outcome o = attempt(false, fillet);
                EXPECT_EQ(Name(o.said), Name(Said::CannotBeMade)) << o.words;
                EXPECT_TRUE(o.unchanged);
            }
            closeWizard(false);
            // The next run on the same document: one that ends on a reason, then one whose first
            // try is refused for a crossing.
            for (const auto &[c, said] : {std::pair{chamfer, Said::OffsetLostNoChamfer},
                                          std::pair{fillet, Said::CannotBeMade}}) {
                ASSERT_TRUE(offset(w));
                if (!start) {
                    openCorner(true);
                    ASSERT_TRUE(attempt(true, trim).built);
                }
                openCorner(start);
                const Outcome o = attempt(start, c);
                EXPECT_EQ(Name(o.said), Name(said)) << Describe(c) << ": " << o.words;
                EXPECT_TRUE(o.unchanged);
                closeWizard(false);
            }
        }
}

// With Look Ahead, a corner refused only for coming nearer the stretch than the distance says
// the offset would be lost, in every mode, mirrored, turned and moved; and what it suggests,
// connect, makes the corner. It is true: the trim carries the arc onto the offset of the spike's
// far side where that passes the spike's foot within a few hundredths, the distance being 2.
// Without Look Ahead that corner is written.
TEST_F(OffsetReasonProbe, LookAheadSaysTheOffsetIsLostWhereTheCornerComesNearerTheStretch) {
    const double d = 2;
    const auto base = Spike();
    {
        // Where the trim would carry the arc onto the far side's offset, and how near that lies
        // to the stretch's first element.
        const ChainElement &arc = base[1], &near = base[2], &far = base[3];
        const P u{far.end.x - far.start.x, far.end.y - far.start.y};
        const double l = std::hypot(u.x, u.y);
        const P n{u.y / l, -u.x / l}; // to the right of the far side
        const P a{far.start.x + d * n.x, far.start.y + d * n.y};
        const double r = std::hypot(arc.start.x - arc.center.x, arc.start.y - arc.center.y);
        const P w{a.x - arc.center.x, a.y - arc.center.y};
        const double bq = (w.x * u.x + w.y * u.y) / l, cq = w.x * w.x + w.y * w.y - r * r;
        ASSERT_GT(bq * bq - cq, 0);
        // The crossing nearest the spike's foot.
        double best = 1e300;
        for (double sign : {-1.0, 1.0}) {
            const double t = -bq + sign * std::sqrt(bq * bq - cq);
            const P x{a.x + t * u.x / l, a.y + t * u.y / l};
            best = std::min(best, std::hypot(x.x - near.start.x, x.y - near.start.y));
        }
        EXPECT_LT(best, 0.1 * d);
    }
    const Place turned{2.2, -750, 310, false}, mirrored{-0.7, 40, 1e3, true};
    const SpikeTwin twins[] = {{"as drawn", base, 3, 4, false, true},
                               {"turned and moved", Placed(base, turned), 3, 4, false, true},
                               {"mirrored", Placed(base, mirrored), 3, 4, true, true}};
    for (const SpikeTwin &t : twins)
        expectSpikeTable(t);
    // The chamfer by angle too, as drawn (where the host cannot make it, its line lies at an angle
    // of the plane).
    const Corner angle{Kind::ChamferAngle, 0.3, 45};
    const auto with = corner({base, 3, 4, d, false, true}, true, angle);
    ASSERT_TRUE(with);
    EXPECT_EQ(Name(with->said), Name(Said::OffsetLostNoChamfer)) << with->words;
    EXPECT_TRUE(with->unchanged);
    const auto without = corner({base, 3, 4, d, false, false}, true, angle);
    ASSERT_TRUE(without);
    EXPECT_TRUE(without->built) << without->words;
}

// The same corner run backwards, as the end corner, is made or refused as the start corner is.
// The arc, now after the stretch, runs away from the corner to its far end, and its drawn ends lie
// a few hundred-thousandths off one circle: the trim that keeps that far end is the arc's own, not
// a corner beyond it to be made with the line past it.
TEST_F(OffsetReasonProbe, SpikeCornerAtTheEndIsToldAsAtTheStart) {
    const Place mirrored{-0.7, 40, 1e3, true};
    const SpikeTwin twins[] = {
        {"backwards", Reversed(Spike()), 1, 2, true, false},
        {"backwards mirrored", Reversed(Placed(Spike(), mirrored)), 1, 2, false, false}};
    for (const SpikeTwin &t : twins)
        expectSpikeTable(t);
}

// Where a refusal says why, one of the things it suggests makes the corner:
// - at a turn back by 170 degrees offset on the outside, the trim and a chamfer of 0.5 are
//   refused as too far, while a chamfer of 3 and a fillet of 0.5 are written;
// - a chamfer of 0.754 by 2.118 in an inside corner of 47 degrees, refused for losing the offset
//   of the short stretch, where connect crosses the contour and the element left does not make
//   it either, while chamfers of 0.3 and of 1 and the trim are written.
TEST_F(OffsetReasonProbe, WhatARefusalSuggestsMakesTheCorner) {
    struct Row {
        std::vector<ChainElement> chain;
        int first, last;
        double d;
        bool left;
        Corner c;
        Said said;
    };
    const std::vector<Row> rows{
        {Reversal(170), 2, 2, 1, false, {Kind::ChamferDistance, 0.5, 0.5}, Said::TooFar},
        {Reversal(170), 2, 2, 1, false, {Kind::ChamferAngle, 0.5, 45}, Said::TooFar},
        {{hostsim::segment({0, 0, 0}, {17.5662, 0, 0}),
          hostsim::segment({17.5662, 0, 0}, {20.7402, -16.4602, 0}),
          hostsim::segment({20.7402, -16.4602, 0}, {23.4701, -12.6697, 0})},
         3,
         3,
         2,
         true,
         {Kind::ChamferDistance, 0.754155, 2.11763},
         Said::OffsetLostNoChamfer}};
    for (const Row &row : rows)
        for (bool lookAhead : {false, true}) {
            const Wizard w{row.chain, row.first, row.last, row.d, row.left, lookAhead};
            SCOPED_TRACE(testing::Message() << Describe(row.c) << " look ahead " << lookAhead);
            const auto o = corner(w, true, row.c);
            ASSERT_TRUE(o);
            ASSERT_EQ(Name(o->said), Name(row.said)) << o->words;
            std::vector<Corner> suggested{{Kind::Connect}};
            if (o->words.find("another value") != std::string::npos)
                for (double share : {0.1, 0.25, 0.5, 2.0, 4.0, 6.0})
                    suggested.push_back(
                        {row.c.kind, row.c.v1 * share,
                         row.c.kind == Kind::ChamferAngle ? row.c.v2 : row.c.v2 * share});
            if (o->said == Said::OffsetLost)
                for (double v : {0.1, 0.5, 1.0})
                    suggested.push_back({Kind::ChamferDistance, v * row.d, v * row.d});
            for (int element = 1; element < row.first - 1; ++element) {
                Corner other = row.c;
                other.element = element;
                suggested.push_back(other);
            }
            bool made = false;
            for (const Corner &c : suggested) {
                const auto r = corner(w, true, c);
                made = made || (r && r->built);
            }
            EXPECT_TRUE(made) << "nothing the message suggests makes the corner: " << o->words;
        }
}

// Three lines: the neighbour ends where the stretch, its last element, starts, and the trim of the
// neighbour with the stretch's offset lies within the neighbour; yet the corner asked for is
// refused (it would lose the offset of the short stretch) and the neighbour gives way to the line
// before it, which cannot take the corner either. The message says why the chosen corner was
// refused, not that it lies beyond the chosen element; so does the same corner at the end, run
// backwards, mirrored, turned and moved.
TEST_F(OffsetReasonProbe, CornerWithinTheChosenElementIsNotToldAsBeyondIt) {
    struct Row {
        std::vector<P> points;
        double d;
        bool left;
        Corner c;
    };
    const Row rows[] = {
        {{{0, 0}, {3.2476, 0}, {-1.7528, 7.1312}, {-5.6628, 3.9501}},
         0.3,
         true,
         {Kind::Fillet, 4.02454}},
        {{{0, 0}, {12.636, 0}, {7.8131, 12.0356}, {5.7562, 9.7056}},
         0.3,
         true,
         {Kind::ChamferDistance, 2.71473, 2.77359}},
        {{{0, 0}, {5.9668, 0}, {-4.3118, -7.1918}, {-7.9525, -3.5524}},
         1,
         false,
         {Kind::Fillet, 5.159}},
    };
    for (const Row &row : rows)
        for (const Place &place : {Place{}, Place{1.3, -200, 45, false}, Place{-2.1, 7, 7, true}})
            for (bool backwards : {false, true})
                for (bool lookAhead : {false, true}) {
                    std::vector<Xyz> points;
                    for (const P &p : row.points)
                        points.push_back(place(p));
                    const std::vector<ChainElement> chain = hostsim::polyline(points);
                    // The trim of the neighbour (the second line) with the offset of the third,
                    // as a share of the neighbour from its start.
                    const P pa{points[1].x, points[1].y}, pb{points[2].x, points[2].y},
                        pc{points[3].x, points[3].y};
                    const bool left = row.left != place.mirror;
                    const double l = std::hypot(pc.x - pb.x, pc.y - pb.y);
                    const P n{(left ? 1 : -1) * -(pc.y - pb.y) / l,
                              (left ? 1 : -1) * (pc.x - pb.x) / l};
                    // (pa + t (pb - pa) - pb) . n = d
                    const double t = 1 + row.d / ((pb.x - pa.x) * n.x + (pb.y - pa.y) * n.y);
                    SCOPED_TRACE(testing::Message()
                                 << Describe(row.c) << " placed " << place.angle << " mirror "
                                 << place.mirror << " backwards " << backwards << " look ahead "
                                 << lookAhead << ", trim at " << t << " of the neighbour");
                    ASSERT_GT(t, 0.05);
                    ASSERT_LT(t, 1);
                    Corner asked = row.c;
                    if (backwards && asked.kind == Kind::ChamferDistance)
                        std::swap(asked.v1, asked.v2);
                    const auto o =
                        corner({backwards ? Reversed(chain) : chain, backwards ? 1 : 3,
                                backwards ? 1 : 3, row.d, backwards ? !left : left, lookAhead},
                               !backwards, asked);
                    ASSERT_TRUE(o);
                    EXPECT_FALSE(o->built);
                    EXPECT_EQ(o->words.find("beyond the far end of the chosen element"),
                              std::string::npos)
                        << o->words;
                    EXPECT_TRUE(o->said == Said::TooFar || o->said == Said::OffsetLost ||
                                o->said == Said::OffsetLostNoChamfer)
                        << o->words;
                    EXPECT_TRUE(o->unchanged);
                }
}

} // namespace
} // namespace offset_test
