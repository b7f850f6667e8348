// The offset wizard's corners tried one step beside the plain cases: the same part mirrored, run
// the other way, turned and moved far away must give the same shape or the same refusal; shallow
// bends, large fillets in acute corners, arcs, a neighbour nearly in line and closed chains are
// judged by what the test measures itself: how far each written point lies from the stretch and
// the neighbour, and that nothing off the chain comes nearer the stretch than the distance. One
// undo after the wizard gives the document back.
#include "chain_tools/frm_offset.h"
#include "chain_tools/offset_corners.h"
#include "host_sim/document_data.h"
#include "host_sim/geometry/curve.h"
#include "tests/chain_tools/chain_run.h"
#include "tests/chain_tools/offset_wizard_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <numbers>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace offset_test {
namespace {

namespace geo = hostsim::geo;
using hostsim::ChainElement;

constexpr double kPi = std::numbers::pi;
double rad(double degrees) {
    return degrees * kPi / 180;
}

// Answers every message box with OK and keeps its text; picks come from the queue as before.
class AnsweringDriver : public support::ScriptedUiDriver {
public:
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        said.push_back(request.prompt);
        return platform::vbOK;
    }
    std::vector<std::string> said;
};

// Mirrored about the x axis first, then turned about the origin and moved.
struct Placement {
    bool mirror = false;
    double turn = 0, dx = 0, dy = 0;

    Xyz to(Xyz p) const {
        if (mirror)
            p.y = -p.y;
        const double c = std::cos(turn), s = std::sin(turn);
        return {c * p.x - s * p.y + dx, s * p.x + c * p.y + dy, p.z};
    }
    Xyz back(Xyz p) const {
        const double c = std::cos(turn), s = std::sin(turn);
        const double x = p.x - dx, y = p.y - dy;
        Xyz q{c * x + s * y, -s * x + c * y, p.z};
        if (mirror)
            q.y = -q.y;
        return q;
    }
};

struct CornerSpec {
    int16_t mode = olvek::eCornerTrim;
    double value1 = 0, value2 = 0;
};

struct Case {
    std::string name;
    std::vector<ChainElement> chain;
    int32_t first = 0, last = 0; // picked elements, from 1
    bool left = true;
    double distance = 1;
    bool lookAhead = false;
    CornerSpec start, end;
    bool closed = false;
    // How far from the stretch and the neighbours a written point may lie, from the corners' own
    // geometry; 0 where the case is judged only by the band and the mirrors.
    double reach = 0;
    // Whether nothing off the chain may come nearer the stretch than the distance (but within it
    // of the stretch's ends); not at an outer corner, where a trim carries the neighbour on
    // across the offset's band.
    bool band = true;
    // The least length of the result that runs at the distance from the stretch, where known.
    double along = 0;
    // A sound corner a machinist draws: it must be written.
    bool sound = false;
    // Where the first written element must end (a trim's point on the neighbour), where known.
    std::optional<Xyz> firstEnd;
};

struct Variant {
    std::string name;
    Placement place;
    bool reversed = false;
};

struct Outcome {
    bool startBuilt = false, endBuilt = false, finished = false;
    // The corner refused, at the case's own start (1) or end (2); none: 0.
    int refusedAt = 0;
    std::vector<std::string> said;
    std::vector<geo::Piece> result; // in the case's own frame, in its own direction
};

ChainElement Placed(const ChainElement &e, const Placement &p) {
    ChainElement out = e;
    out.start = p.to(e.start);
    out.end = p.to(e.end);
    out.center = p.to(e.center);
    if (p.mirror)
        out.normal.z = -out.normal.z;
    return out;
}

ChainElement Reversed(const ChainElement &e) {
    ChainElement out = e;
    std::swap(out.start, out.end);
    if (e.arc)
        out.normal.z = -out.normal.z;
    return out;
}

geo::Point3 P3(Xyz p) {
    return {p.x, p.y, p.z};
}

std::vector<geo::Piece> PiecesOf(const std::vector<ChainElement> &chain) {
    std::vector<geo::Piece> out;
    for (const auto &e : chain) {
        if (!e.arc) {
            out.push_back(geo::Segment{P3(e.start), P3(e.end)});
            continue;
        }
        // The middle of the arc, on its own way round from the start.
        const double a0 = std::atan2(e.start.y - e.center.y, e.start.x - e.center.x);
        double a1 = std::atan2(e.end.y - e.center.y, e.end.x - e.center.x);
        const double r = std::hypot(e.start.x - e.center.x, e.start.y - e.center.y);
        if (e.normal.z > 0) {
            while (a1 <= a0)
                a1 += 2 * kPi;
        } else {
            while (a1 >= a0)
                a1 -= 2 * kPi;
        }
        const double am = (a0 + a1) / 2;
        const auto arc = geo::arcThrough(
            P3(e.start), {e.center.x + r * std::cos(am), e.center.y + r * std::sin(am), 0},
            P3(e.end));
        out.push_back(*arc);
    }
    return out;
}

// Distance from p to a piece: the nearest of its samples, refined about it.
double DistanceTo(const geo::Piece &piece, geo::Point3 p) {
    constexpr int kSamples = 256;
    const auto at = [&](double t) { return geo::distance(geo::pointAt(piece, t), p); };
    int best = 0;
    double least = HUGE_VAL;
    for (int k = 0; k <= kSamples; ++k)
        if (const double d = at(static_cast<double>(k) / kSamples); d < least) {
            least = d;
            best = k;
        }
    double lo = std::max(0, best - 1) / static_cast<double>(kSamples);
    double hi = std::min(kSamples, best + 1) / static_cast<double>(kSamples);
    for (int i = 0; i < 60; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (at(m1) < at(m2))
            hi = m2;
        else
            lo = m1;
    }
    return std::min(least, at((lo + hi) / 2));
}

double DistanceTo(const std::vector<geo::Piece> &pieces, geo::Point3 p) {
    double least = HUGE_VAL;
    for (const auto &c : pieces)
        least = std::min(least, DistanceTo(c, p));
    return least;
}

std::string Number(double v) {
    std::ostringstream s;
    s.precision(12);
    s << v;
    return s.str();
}

class OffsetBesideProbe : public OffsetWizardFixture {
protected:
    std::shared_ptr<AnsweringDriver> answering;

    void fresh() {
        olvek::ResetAllGlobals();
        answering = std::make_shared<AnsweringDriver>();
        ui = answering;
        platform::setUiDriver(ui);
        host = support::makeHost();
        olvek::gHostApp = host;
        olvek::gLanguage = 2;
        olvek::FillTextTable();
        assignDisplayConstants();
        b = support::DocumentBuilder();
    }

    void corner(bool startSide, const CornerSpec &c) {
        auto &f = *form;
        platform::OptionButton &trim = startSide ? f.opt_TrimS : f.opt_TrimE;
        platform::OptionButton &fillet = startSide ? f.opt_FilletS : f.opt_FilletE;
        platform::OptionButton &angle = startSide ? f.opt_ChamAS : f.opt_ChamAE;
        platform::OptionButton &lengths = startSide ? f.opt_ChamDS : f.opt_ChamDE;
        platform::TextBox &v1 = startSide ? f.txt_Value1S : f.txt_Value1E;
        platform::TextBox &v2 = startSide ? f.txt_Value2S : f.txt_Value2E;
        switch (c.mode) {
        case olvek::eCornerFillet:
            click(fillet);
            set(v1, Number(c.value1));
            break;
        case olvek::eCornerChamferAngle:
            click(angle);
            set(v1, Number(c.value1));
            set(v2, Number(c.value2));
            break;
        case olvek::eCornerChamferDistance:
            click(lengths);
            set(v1, Number(c.value1));
            set(v2, Number(c.value2));
            break;
        default:
            click(trim);
        }
        click(startSide ? f.btn_DoStart : f.btn_DoEnd);
    }

public:
    // The whole wizard on the case as the variant places it: offset, both corners, finished
    // into the picked chain itself.
    Outcome play(const Case &c, const Variant &v) {
        fresh();
        std::vector<ChainElement> elements;
        for (const auto &e : c.chain)
            elements.push_back(Placed(e, v.place));
        const auto n = static_cast<int32_t>(elements.size());
        int32_t first = c.first, last = c.last;
        bool left = c.left != v.place.mirror;
        CornerSpec start = c.start, end = c.end;
        if (v.reversed) {
            std::reverse(elements.begin(), elements.end());
            for (auto &e : elements)
                e = Reversed(e);
            first = n + 1 - c.last;
            last = n + 1 - c.first;
            left = !left;
            std::swap(start, end);
        }
        if (c.closed)
            elements.back().end = elements.front().start;
        const int32_t plane = b.data.addWorkPlane("XYZ");
        const int32_t key = b.chain("Contour", elements);
        b.data.graphics.back().wcs.workPlane = plane;
        open();
        Outcome out;
        show();
        ui->expectPickElement(key, first);
        ui->expectPickElement(key, last);
        click(form->btn_Offset);
        set(form->txt_Offset, Number(c.distance));
        click(left ? form->opt_OffsetLeft : form->opt_OffsetRight);
        set(form->chk_Blend, "0");
        set(form->chk_Collision, c.lookAhead ? "1" : "0");
        click(form->btn_DoOffset);
        const bool hasStart = form->btn_Start.Enabled();
        bool ok = true;
        if (hasStart) {
            click(form->btn_Start);
            corner(true, start);
            ok = form->btn_End.Enabled() || form->btn_Finish.Enabled();
            out.startBuilt = ok;
        }
        if (ok && form->btn_End.Enabled()) {
            click(form->btn_End);
            corner(false, end);
            ok = form->btn_Finish.Enabled();
            out.endBuilt = ok;
        }
        if (ok && form->btn_Finish.Enabled()) {
            click(form->btn_Finish);
            click(form->Opt_Original);
            click(form->btn_DoFinish);
            out.finished = true;
        }
        form->Unload();
        out.said = answering->said;
        if (hasStart && !out.startBuilt)
            out.refusedAt = v.reversed ? 2 : 1;
        else if (!out.finished)
            out.refusedAt = v.reversed ? 1 : 2;
        if (out.finished) {
            std::vector<geo::Piece> written = ChainPieces({chain(key)});
            std::vector<geo::Piece> back;
            for (const auto &piece : written) {
                const auto pb = [&](geo::Point3 q) {
                    const Xyz r = v.place.back({q.x, q.y, q.z});
                    return geo::Point3{r.x, r.y, r.z};
                };
                const geo::Point3 a = pb(geo::startPoint(piece)), m = pb(geo::pointAt(piece, 0.5)),
                                  e = pb(geo::endPoint(piece));
                if (std::holds_alternative<geo::Arc>(piece)) {
                    const auto arc =
                        v.reversed ? geo::arcThrough(e, m, a) : geo::arcThrough(a, m, e);
                    back.push_back(*arc);
                } else {
                    back.push_back(v.reversed ? geo::Segment{e, a} : geo::Segment{a, e});
                }
            }
            if (v.reversed)
                std::reverse(back.begin(), back.end());
            out.result = back;
        }
        return out;
    }
};

std::string Describe(const Outcome &o) {
    std::ostringstream s;
    if (o.finished) {
        s << "written " << o.result.size() << " elements";
    } else {
        s << "refused (start " << (o.startBuilt ? "built" : "not built") << ", end "
          << (o.endBuilt ? "built" : "not built") << ")";
    }
    for (const auto &m : o.said)
        s << " \"" << m << "\"";
    return s.str();
}

// A refusal's text with the side it names taken out: the same corner refused at the other end
// names the other side.
std::vector<std::string> Sideless(std::vector<std::string> said) {
    for (auto &m : said)
        for (const char *word : {"before", "after", "start", "end"})
            for (std::size_t at = m.find(word); at != std::string::npos; at = m.find(word, at))
                m.replace(at, std::string(word).size(), "*");
    return said;
}

// Element by element, the same shape within tolerance (in the case's own frame).
bool SameShape(const std::vector<geo::Piece> &a, const std::vector<geo::Piece> &b,
               double tolerance) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].index() != b[i].index())
            return false;
        for (const double t : {0.0, 0.5, 1.0})
            if (geo::distance(geo::pointAt(a[i], t), geo::pointAt(b[i], t)) > tolerance)
                return false;
    }
    return true;
}

// What the judge measures of a written result.
struct Judged {
    double nearest = HUGE_VAL; // of points off the chain, from the stretch
    double farthest = 0;       // of points off the chain, from the stretch and its neighbours
    double along = 0;          // length of the result at the distance from the stretch
};

Judged Judge(const Case &c, const std::vector<geo::Piece> &result) {
    const auto all = PiecesOf(c.chain);
    std::vector<geo::Piece> stretch(all.begin() + (c.first - 1), all.begin() + c.last);
    std::vector<geo::Piece> kept = stretch;
    // The neighbours the corners trim or extend.
    if (c.first > 1)
        kept.push_back(all[static_cast<std::size_t>(c.first - 2)]);
    else if (c.closed)
        kept.push_back(all.back());
    if (c.last < static_cast<int32_t>(all.size()))
        kept.push_back(all[static_cast<std::size_t>(c.last)]);
    else if (c.closed)
        kept.push_back(all.front());
    // Where a neighbour joins the stretch its extension leaves from the stretch's end itself.
    const geo::Point3 ends[] = {geo::startPoint(stretch.front()), geo::endPoint(stretch.back())};
    Judged j;
    constexpr int kSamples = 48;
    constexpr int kAlongSamples = 2000;
    for (const auto &piece : result) {
        for (int k = 0; k <= kSamples; ++k) {
            const geo::Point3 p = geo::pointAt(piece, static_cast<double>(k) / kSamples);
            if (DistanceTo(all, p) <= 1e-6)
                continue;
            if (geo::distance(p, ends[0]) > c.distance && geo::distance(p, ends[1]) > c.distance)
                j.nearest = std::min(j.nearest, DistanceTo(stretch, p));
            j.farthest = std::max(j.farthest, DistanceTo(kept, p));
        }
        if (c.along > 0) {
            int count = 0;
            for (int k = 0; k < kAlongSamples; ++k) {
                const geo::Point3 p = geo::pointAt(piece, (k + 0.5) / kAlongSamples);
                count += std::abs(DistanceTo(stretch, p) - c.distance) < 1e-6;
            }
            j.along += geo::length(piece) * count / kAlongSamples;
        }
    }
    return j;
}

std::vector<Variant> Variants() {
    std::mt19937 random(20261216);
    std::uniform_real_distribution<double> angle(0, 2 * kPi), far(-9000, 9000);
    std::vector<Variant> out{{"as drawn", {}, false},
                             {"mirrored", {true, 0, 0, 0}, false},
                             {"reversed", {}, true},
                             {"mirrored and reversed", {true, 0, 0, 0}, true}};
    for (int i = 0; i < 2; ++i) {
        Placement p{false, angle(random), far(random), far(random)};
        out.push_back({"turned and moved " + std::to_string(i + 1), p, false});
        p.mirror = true;
        out.push_back({"mirrored, reversed, turned and moved " + std::to_string(i + 1), p, true});
    }
    return out;
}

// Plays each case in every variant: the outcome must not depend on how the part lies or which
// way it runs, and what is written must keep the band and lie near the part.
void PlayTable(OffsetBesideProbe &t, const std::vector<Case> &cases,
               std::vector<std::string> &report) {
    const auto variants = Variants();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (std::getenv("PROBE_DUMP")) {
            std::cout << c.name << ": picks " << c.first << ".." << c.last
                      << (c.left ? " left " : " right ") << c.distance
                      << (c.lookAhead ? " look ahead" : "") << ", start " << c.start.mode << " "
                      << c.start.value1 << ", end " << c.end.mode << " " << c.end.value1 << "\n";
            for (const auto &e : c.chain)
                std::cout << "  (" << e.start.x << "," << e.start.y << ") -> (" << e.end.x << ","
                          << e.end.y << ")\n";
        }
        std::optional<Outcome> first;
        for (const Variant &v : variants) {
            SCOPED_TRACE(v.name);
            const Outcome o = t.play(c, v);
            if (!first) {
                first = o;
                std::ostringstream line;
                line << c.name << ": " << Describe(o);
                if (o.finished) {
                    const Judged j = Judge(c, o.result);
                    line << " nearest " << j.nearest << " farthest " << j.farthest;
                    if (c.along > 0)
                        line << " at the distance " << j.along << " of " << c.along;
                    if (c.band) {
                        EXPECT_GE(j.nearest, c.distance - 1e-4)
                            << "a written point comes nearer the stretch than the distance";
                    }
                    if (c.along > 0) {
                        EXPECT_GE(j.along, c.along - 1e-2) << "the offset is not kept";
                    }
                    if (c.firstEnd) {
                        const geo::Point3 e = geo::endPoint(o.result.front());
                        EXPECT_LT(geo::distance(e, P3(*c.firstEnd)), 1e-6)
                            << "the trim ends the neighbour at (" << e.x << "," << e.y << ")";
                    }
                    if (c.reach > 0) {
                        EXPECT_LE(j.farthest, c.reach + 1e-4)
                            << "a written point lies farther from the part than its corner needs";
                    }
                }
                if (std::getenv("PROBE_DUMP"))
                    for (const auto &piece : o.result)
                        std::cout << "    (" << geo::startPoint(piece).x << ","
                                  << geo::startPoint(piece).y << ") -> (" << geo::endPoint(piece).x
                                  << "," << geo::endPoint(piece).y << ")"
                                  << (piece.index() ? " arc" : "") << "\n";
                if (c.sound) {
                    EXPECT_TRUE(o.finished) << "a sound corner is refused: " << Describe(o);
                }
                report.push_back(line.str());
                continue;
            }
            EXPECT_EQ(o.finished, first->finished) << Describe(o) << " / " << Describe(*first);
            // Where both corners are unsound, the one made first says why; made after the other
            // corner, a corner may fail for what that one left of the offset.
            const bool sameOrder =
                o.refusedAt == first->refusedAt && o.startBuilt == first->startBuilt;
            if (sameOrder) {
                EXPECT_EQ(Sideless(o.said), Sideless(first->said));
            }
            if (o.finished && first->finished) {
                EXPECT_TRUE(SameShape(o.result, first->result, 1e-5))
                    << "the written shape differs";
            }
            if (o.finished != first->finished ||
                (sameOrder && Sideless(o.said) != Sideless(first->said)))
                report.push_back("  " + v.name + ": " + Describe(o));
        }
    }
}

std::vector<ChainElement> Polyline(const std::vector<Xyz> &points) {
    return hostsim::polyline(points);
}

TEST_F(OffsetBesideProbe, ShallowBendsKeepTheirCornersWhereverThePartLies) {
    std::vector<Case> cases;
    for (const double theta : {1.0, 3.0, 5.0, 10.0, 12.0, 20.0})
        for (const CornerSpec &spec :
             {CornerSpec{olvek::eCornerTrim, 0, 0}, CornerSpec{olvek::eCornerFillet, 0.5, 0},
              CornerSpec{olvek::eCornerChamferDistance, 0.5, 0.5}})
            for (const bool lookAhead : {false, true}) {
                const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
                Case k;
                std::ostringstream name;
                name << "shallow bend " << theta << " deg, start mode " << spec.mode << " "
                     << spec.value1 << (lookAhead ? ", look ahead" : "");
                k.name = name.str();
                k.chain = Polyline({{-20, 0, 0}, {0, 0, 0}, {20 * c, 20 * s, 0}, {20 * c, -10, 0}});
                k.first = k.last = 2;
                k.lookAhead = lookAhead;
                k.start = spec;
                // The end turns down by 90 + theta on the offset's outer side: the trim's point
                // lies distance / cos(turn / 2) from the vertex.
                k.reach =
                    std::max(k.distance + spec.value1, k.distance / std::cos(rad(90 + theta) / 2));
                cases.push_back(k);
            }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

// The bend of a flat into a slight taper at a small distance and with corner values up to ten
// times the distance: the trim's point lies distance / sin(theta) back along the flat, well
// within it; a fillet's tangent points and a chamfer's ends lie within their value of it.
TEST_F(OffsetBesideProbe, ShallowBendsAtSmallDistancesAndLargeValues) {
    std::vector<Case> cases;
    for (const double distance : {0.1, 1.0})
        for (const double theta : {2.0, 5.0, 10.0, 20.0})
            for (const CornerSpec &spec :
                 {CornerSpec{olvek::eCornerTrim, 0, 0},
                  CornerSpec{olvek::eCornerFillet, 10 * distance, 0},
                  CornerSpec{olvek::eCornerChamferDistance, 5 * distance, 5 * distance},
                  CornerSpec{olvek::eCornerChamferAngle, 5 * distance, theta / 2}}) {
                const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
                const double trimAt = distance / s;
                if (trimAt + spec.value1 > 18)
                    continue; // past the flat's far end: another element is needed
                Case k;
                std::ostringstream name;
                name << "distance " << distance << ", bend " << theta << " deg, start mode "
                     << spec.mode << " " << spec.value1;
                k.name = name.str();
                k.chain = Polyline({{-20, 0, 0}, {0, 0, 0}, {20 * c, 20 * s, 0}, {20 * c, -10, 0}});
                k.first = k.last = 2;
                k.distance = distance;
                k.lookAhead = true;
                k.start = spec;
                k.sound = true;
                if (spec.mode == olvek::eCornerTrim)
                    k.firstEnd = Xyz{-trimAt, 0, 0};
                k.reach =
                    std::max(distance + 2 * spec.value1, distance / std::cos(rad(90 + theta) / 2));
                cases.push_back(k);
            }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

// A chamfer by angle steeper than the bend cannot meet the offset ahead of its start; the
// wizard then trims against a line at that angle from the work plane's axis, drawn from the
// stretch's end, so the result turns with the plane rather than the part.
// Open: the fallback line's angle is the plane's, not the part's.
TEST_F(OffsetBesideProbe, DISABLED_AChamferByAngleSteeperThanTheBendIsTheSameWhereverThePartLies) {
    std::vector<Case> cases;
    for (const double theta : {5.0, 10.0}) {
        const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
        Case k;
        k.name = "bend " + Number(theta) + " deg, chamfer 5 at 45 deg";
        k.chain = Polyline({{-20, 0, 0}, {0, 0, 0}, {20 * c, 20 * s, 0}, {20 * c, -10, 0}});
        k.first = k.last = 2;
        k.lookAhead = true;
        k.start = {olvek::eCornerChamferAngle, 5, 45};
        cases.push_back(k);
    }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

// A short step down between the flat and the taper: the step's own line meets the offset
// beyond its far end, so the flat takes the corner, distance plus the step's drop over
// sin(theta) back from the step.
TEST_F(OffsetBesideProbe, AShortStepBeforeAShallowBendGivesWayToTheFlat) {
    std::vector<Case> cases;
    constexpr double kStep = 0.2;
    for (const double theta : {5.0, 10.0, 20.0})
        for (const CornerSpec &spec :
             {CornerSpec{olvek::eCornerTrim, 0, 0}, CornerSpec{olvek::eCornerFillet, 0.5, 0}})
            for (const bool lookAhead : {false, true}) {
                const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
                Case k;
                std::ostringstream name;
                name << "step then bend " << theta << " deg, start mode " << spec.mode
                     << (lookAhead ? ", look ahead" : "");
                k.name = name.str();
                k.chain = Polyline({{-20, 0, 0},
                                    {0, 0, 0},
                                    {kStep, -kStep, 0},
                                    {kStep + 20 * c, -kStep + 20 * s, 0},
                                    {kStep + 20 * c, -10, 0}});
                k.first = k.last = 3;
                k.lookAhead = lookAhead;
                k.start = spec;
                k.sound = true;
                k.reach = (k.distance + 2 * kStep) / s + spec.value1 + k.distance;
                cases.push_back(k);
            }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

// Near a reversal on the offset's outer side a trim is a spike 1 / sin(alpha) long, a fillet
// stays within the distance of the vertex: whichever is written or refused, it is so wherever the
// part lies and whichever way it runs, and a refusal says why.
TEST_F(OffsetBesideProbe, NearAReversalOnTheOuterSide) {
    std::vector<Case> cases;
    for (const double alpha : {5.0, 10.0, 13.0, 20.0, 40.0})
        for (const CornerSpec &spec :
             {CornerSpec{olvek::eCornerTrim, 0, 0}, CornerSpec{olvek::eCornerFillet, 0.5, 0},
              CornerSpec{olvek::eCornerFillet, 2, 0},
              CornerSpec{olvek::eCornerChamferDistance, 0.5, 0.5}}) {
            const double c = std::cos(rad(alpha)), s = std::sin(rad(alpha));
            Case k;
            std::ostringstream name;
            name << "reversal " << 180 - alpha << " deg, start mode " << spec.mode << " "
                 << spec.value1;
            k.name = name.str();
            k.chain = Polyline({{40 * c, 40 * s, 0}, {0, 0, 0}, {60, 0, 0}, {60, 10, 0}});
            k.first = k.last = 2;
            k.left = false;
            k.lookAhead = true;
            k.start = spec;
            k.band = false;
            cases.push_back(k);
        }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

TEST_F(OffsetBesideProbe, LargeFilletsInAcuteCorners) {
    std::vector<Case> cases;
    for (const double theta : {15.0, 20.0, 30.0, 45.0, 60.0})
        for (const double radius : {4.0, 5.0, 8.0, 10.0}) {
            const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
            Case k;
            std::ostringstream name;
            const double tangent = 1 / s + radius / std::tan(rad(theta) / 2);
            name << "acute " << theta << " deg, fillet " << radius << " (tangent point " << tangent
                 << " along a 40-long neighbour)";
            k.name = name.str();
            k.chain = Polyline({{40 * c, 40 * s, 0}, {0, 0, 0}, {60, 0, 0}, {60, -10, 0}});
            k.first = k.last = 2;
            k.start = {olvek::eCornerFillet, radius, 0};
            k.reach = std::max(k.distance + radius, k.distance / std::cos(rad(45)));
            cases.push_back(k);
        }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

TEST_F(OffsetBesideProbe, NeighbourNearlyInLineWithAShortFloor) {
    std::vector<Case> cases;
    for (const double phi : {0.5, 2.0, 5.0, 10.0, 15.0, 17.0, 18.0, 18.3, 18.5, 19.0, 20.0, 25.0})
        for (const bool lookAhead : {false, true}) {
            Case k;
            std::ostringstream name;
            name << "floor 4 after a neighbour " << phi << " deg below it"
                 << (lookAhead ? ", look ahead" : "");
            k.name = name.str();
            k.chain = Polyline({{-10 * std::cos(rad(phi)), -10 * std::sin(rad(phi)), 0},
                                {0, 0, 0},
                                {4, 0, 0},
                                {4, 10, 0},
                                {14, 10, 0}});
            k.first = 2;
            k.last = 3;
            k.lookAhead = lookAhead;
            // The corner turns the offset's outer side: the trim carries the neighbour on up to
            // the floor's offset, which it cuts 1 / tan(phi) along, and the wall's offset runs
            // from the floor's to the last element's line.
            k.band = false;
            k.along = std::max(0.0, 3 - 1 / std::tan(rad(phi))) + 9;
            k.reach = 1;
            cases.push_back(k);
        }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

// The floor after an arc neighbour that comes up to it nearly in line, bending either way: where
// the corner is written, some of the floor's offset is kept.
TEST_F(OffsetBesideProbe, AnArcNeighbourNearlyInLineWithAShortFloor) {
    std::vector<Case> cases;
    for (const double phi : {2.0, 10.0})
        for (const double radius : {20.0, 100.0})
            for (const bool leftTurning : {false, true}) {
                // Tangent at the origin to (cos phi, sin phi); the centre on its left or right.
                const double nx = -std::sin(rad(phi)), ny = std::cos(rad(phi));
                const double side = leftTurning ? 1 : -1;
                const Xyz centre{side * radius * nx, side * radius * ny, 0};
                const double end = std::atan2(-centre.y, -centre.x);
                const double start = end - side * 10 / radius;
                Case k;
                k.name = "floor after an arc neighbour " + Number(phi) + " deg below, radius " +
                         Number(radius) + (leftTurning ? " turning left" : " turning right");
                k.chain = {hostsim::arc(centre,
                                        {centre.x + radius * std::cos(start),
                                         centre.y + radius * std::sin(start), 0},
                                        {0, 0, 0}, {0, 0, side}),
                           hostsim::segment({0, 0, 0}, {4, 0, 0}),
                           hostsim::segment({4, 0, 0}, {4, 10, 0}),
                           hostsim::segment({4, 10, 0}, {14, 10, 0})};
                k.first = 2;
                k.last = 3;
                k.band = false;
                k.along = 9.05; // the wall's offset and some of the floor's
                cases.push_back(k);
            }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

TEST_F(OffsetBesideProbe, ArcsAsStretchAndNeighbour) {
    std::vector<Case> cases;
    // An arc stretch leaving the neighbour's line at theta, bending back down to (20, 0).
    for (const double theta : {5.0, 10.0, 20.0}) {
        const double r = 10 / std::sin(rad(theta)), cy = -10 / std::tan(rad(theta));
        Case k;
        k.name = "arc stretch leaving at " + Number(theta) + " deg, trim";
        k.chain = {hostsim::segment({-20, 0, 0}, {0, 0, 0}),
                   hostsim::arc({10, cy, 0}, {0, 0, 0}, {20, 0, 0}, {0, 0, -1}),
                   hostsim::segment({20, 0, 0}, {20, -10, 0})};
        (void)r;
        k.first = k.last = 2;
        k.reach = k.distance / std::cos(rad(90 - theta) / 2) + 1e-3;
        cases.push_back(k);
    }
    // An arc neighbour into an acute corner, bowing either way by 2.
    for (const double bow : {-2.0, 2.0})
        for (const double radius : {2.0, 4.0}) {
            const double theta = 30, c = std::cos(rad(theta)), s = std::sin(rad(theta));
            const Xyz a{40 * c, 40 * s, 0};
            // The circle through a and the origin whose middle lies `bow` off their chord.
            const double half = 20, rr = (half * half + bow * bow) / (2 * std::abs(bow));
            const double mx = a.x / 2, my = a.y / 2, nx = -s, ny = c; // left of a -> origin is -n
            const double off = (rr - std::abs(bow)) * (bow > 0 ? -1 : 1);
            const Xyz centre{mx + nx * off, my + ny * off, 0};
            Case k;
            k.name = "arc neighbour bowing " + Number(bow) + " into a 30 deg corner, fillet " +
                     Number(radius);
            // From a to the origin the short way round.
            const double cross =
                (a.x - centre.x) * (0 - centre.y) - (a.y - centre.y) * (0 - centre.x);
            k.chain = {hostsim::arc(centre, a, {0, 0, 0}, {0, 0, cross > 0 ? 1.0 : -1.0}),
                       hostsim::segment({0, 0, 0}, {60, 0, 0}),
                       hostsim::segment({60, 0, 0}, {60, -10, 0})};
            k.first = k.last = 2;
            k.start = {olvek::eCornerFillet, radius, 0};
            k.reach = std::max(k.distance + radius, k.distance / std::cos(rad(45))) + 0.05;
            cases.push_back(k);
        }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

TEST_F(OffsetBesideProbe, ClosedChainsWithAShallowBend) {
    std::vector<Case> cases;
    for (const double theta : {5.0, 10.0, 20.0})
        for (const CornerSpec &spec :
             {CornerSpec{olvek::eCornerTrim, 0, 0}, CornerSpec{olvek::eCornerFillet, 0.5, 0}}) {
            const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
            Case k;
            k.name =
                "closed, bend " + Number(theta) + " deg, start mode " + std::to_string(spec.mode);
            k.chain = Polyline(
                {{-20, 0, 0}, {0, 0, 0}, {20 * c, 20 * s, 0}, {20 * c, -10, 0}, {-20, -10, 0}});
            k.chain.push_back(hostsim::segment({-20, -10, 0}, {-20, 0, 0}));
            k.closed = true;
            k.first = k.last = 2;
            k.start = spec;
            k.reach =
                std::max(k.distance + spec.value1, k.distance / std::cos(rad(90 + theta) / 2));
            cases.push_back(k);
        }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

// Random open chains with random corners: the outcome and the written shape do not depend on
// where the part lies, whether it is mirrored or which way it runs.
TEST_F(OffsetBesideProbe, RandomChainsGiveTheSameCornersWhereverThePartLies) {
    std::mt19937 random(4711);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Case> cases;
    for (int n = 0; n < 40; ++n) {
        const int count = 5 + static_cast<int>(unit(random) * 3);
        std::vector<Xyz> points{{0, 0, 0}};
        double heading = 0;
        for (int i = 1; i < count; ++i) {
            const double turn = (unit(random) < 0.5 ? -1 : 1) * rad(5 + unit(random) * 160);
            heading += i == 1 ? 0 : turn;
            const double length = 2 + unit(random) * 18;
            points.push_back({points.back().x + length * std::cos(heading),
                              points.back().y + length * std::sin(heading), 0});
        }
        Case k;
        k.chain = Polyline(points);
        const int elements = count - 1;
        k.first = 2 + static_cast<int>(unit(random) * (elements - 2));
        k.last = std::min(elements - 1, k.first + static_cast<int>(unit(random) * 2));
        k.left = unit(random) < 0.5;
        k.distance = 0.2 + unit(random) * 2.8;
        k.lookAhead = unit(random) < 0.5;
        const auto corner = [&] {
            const double pick = unit(random);
            const double value = k.distance * (0.2 + unit(random) * 2.8);
            return pick < 0.4   ? CornerSpec{olvek::eCornerTrim, 0, 0}
                   : pick < 0.7 ? CornerSpec{olvek::eCornerFillet, value, 0}
                                : CornerSpec{olvek::eCornerChamferDistance, value, value};
        };
        k.start = corner();
        k.end = corner();
        k.band = false;
        k.name = "random " + std::to_string(n);
        cases.push_back(k);
    }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

// The wizard run to its finish, into a copy or into the picked chain itself, on an open and a
// closed chain and with a fillet or chamfer at a corner: one undo gives the document back as it
// was, the contour on its own layer, and no selection set names what is gone.
TEST_F(OffsetBesideProbe, OneUndoAfterTheWizardGivesTheDocumentBack) {
    struct Run {
        bool copy, closed;
        CornerSpec start;
    };
    for (const Run &r : {Run{true, false, {}}, Run{false, false, {}},
                         Run{true, true, {olvek::eCornerFillet, 0.5, 0}},
                         Run{false, true, {olvek::eCornerChamferDistance, 0.5, 0.5}}}) {
        SCOPED_TRACE(std::string(r.copy ? "copy" : "move") + (r.closed ? ", closed" : ", open"));
        fresh();
        auto elements = Polyline({{-20, 0, 0}, {0, 0, 0}, {19.7, 3.47, 0}, {19.7, -10, 0}});
        if (r.closed) {
            elements.push_back(hostsim::segment({19.7, -10, 0}, {-20, -10, 0}));
            elements.push_back(hostsim::segment({-20, -10, 0}, {-20, 0, 0}));
        }
        const int32_t layer = b.data.addLayer("Contours");
        const int32_t plane = b.data.addWorkPlane("XYZ");
        const int32_t key = b.chain("Contour", elements);
        b.data.graphics.back().wcs.workPlane = plane;
        b.data.graphics.back().layer = layer;
        open();
        const std::string before = hostsim::documentToJson(doc->data());
        const std::size_t steps = doc->undoSteps();
        show();
        ui->expectPickElement(key, 2);
        ui->expectPickElement(key, 2);
        click(form->btn_Offset);
        set(form->txt_Offset, "1");
        click(form->opt_OffsetLeft);
        click(form->btn_DoOffset);
        click(form->btn_Start);
        corner(true, r.start);
        click(form->btn_End);
        corner(false, {});
        ASSERT_TRUE(form->btn_Finish.Enabled()) << ::testing::PrintToString(answering->said);
        click(form->btn_Finish);
        click(r.copy ? form->Opt_Copy : form->Opt_Original);
        click(form->btn_DoFinish);
        form->Unload();
        EXPECT_TRUE(answering->said.empty()) << ::testing::PrintToString(answering->said);
        EXPECT_NE(hostsim::documentToJson(doc->data()), before) << "the wizard changed nothing";
        EXPECT_EQ(doc->undoSteps(), steps + 1) << "the wizard is more than one undo step";
        ASSERT_TRUE(doc->undo());
        // The wizard makes the contour's plane the active one as it opens, as a view of the
        // document, before any edit.
        std::string after = hostsim::documentToJson(doc->data());
        const std::string active = "  \"activeWorkPlane\": " + std::to_string(plane) + ",\n";
        if (const auto at = after.find(active); at != std::string::npos)
            after.erase(at, active.size());
        EXPECT_EQ(after, before);
        EXPECT_EQ(chain(key)->Count(), static_cast<int32_t>(elements.size()));
    }
}

// The wizard closed without its finish, after the area, the offset or a corner: the drawing is
// as it was, and no selection set names what is gone (the empty set the offset step goes through
// may stay), also after an undo of the step it leaves.
TEST_F(OffsetBesideProbe, TheWizardClosedUnfinishedLeavesTheDrawingAsItWas) {
    for (const int steps : {0, 1, 2}) {
        SCOPED_TRACE(std::to_string(steps) + " steps before closing");
        fresh();
        const int32_t plane = b.data.addWorkPlane("XYZ");
        const int32_t key =
            b.chain("Contour", Polyline({{-20, 0, 0}, {0, 0, 0}, {19.7, 3.47, 0}, {19.7, -10, 0}}));
        b.data.graphics.back().wcs.workPlane = plane;
        open();
        const auto drawing = [&] {
            const auto j = hostsim::Json::parse(hostsim::documentToJson(doc->data()));
            std::set<int64_t> keys;
            for (const auto &g : j.value("graphics", hostsim::Json::array()))
                keys.insert(g["key"].get<int64_t>());
            for (const auto &set : j.value("selectionSets", hostsim::Json::array()))
                for (const auto &member : set.value("members", hostsim::Json::array()))
                    EXPECT_TRUE(keys.count(member.get<int64_t>()))
                        << set["name"] << " names " << member;
            return j.value("graphics", hostsim::Json::array()).dump() +
                   j.value("layers", hostsim::Json::array()).dump();
        };
        const std::string before = drawing();
        show();
        ui->expectPickElement(key, 2);
        ui->expectPickElement(key, 2);
        click(form->btn_Offset);
        if (steps > 0) {
            set(form->txt_Offset, "1");
            click(form->btn_DoOffset);
        }
        if (steps > 1) {
            click(form->btn_Start);
            corner(true, {});
        }
        form->Unload();
        EXPECT_EQ(drawing(), before);
        if (doc->undo()) {
            EXPECT_EQ(drawing(), before);
        }
    }
}

// Where a trim beside a neighbour nearly in line is refused for the offset it would lose, connect,
// which the refusal offers, joins the neighbour's end to the offset, and the floor keeps all of
// its offset, at either end of the stretch.
TEST_F(OffsetBesideProbe, ConnectJoinsWhereTheTrimWouldLoseTheOffset) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "at the end" : "at the start");
        fresh();
        auto elements =
            Polyline({{-9.994, -0.349, 0}, {0, 0, 0}, {4, 0, 0}, {4, 10, 0}, {14, 10, 0}});
        int32_t first = 2, last = 3;
        bool left = true;
        if (reversed) {
            std::reverse(elements.begin(), elements.end());
            for (auto &e : elements)
                e = Reversed(e);
            first = 2;
            last = 3;
            left = false;
        }
        const int32_t plane = b.data.addWorkPlane("XYZ");
        const int32_t key = b.chain("Contour", elements);
        b.data.graphics.back().wcs.workPlane = plane;
        open();
        show();
        ui->expectPickElement(key, first);
        ui->expectPickElement(key, last);
        click(form->btn_Offset);
        set(form->txt_Offset, "1");
        click(left ? form->opt_OffsetLeft : form->opt_OffsetRight);
        click(form->btn_DoOffset);
        click(form->btn_Start);
        if (!reversed) {
            corner(true, {});
            ASSERT_EQ(answering->said.size(), 1u);
            click(form->opt_ConnectS);
            click(form->btn_DoStart);
            click(form->btn_End);
            corner(false, {});
        } else {
            corner(true, {});
            click(form->btn_End);
            corner(false, {});
            ASSERT_EQ(answering->said.size(), 1u);
            click(form->opt_ConnectE);
            click(form->btn_DoEnd);
        }
        EXPECT_EQ(answering->said.size(), 1u) << ::testing::PrintToString(answering->said);
        ASSERT_TRUE(form->btn_Finish.Enabled());
        click(form->btn_Finish);
        click(form->Opt_Original);
        click(form->btn_DoFinish);
        form->Unload();
        const auto written = ChainPieces({chain(key)});
        ExpectOneRun(written);
        // In the floor's own frame: the offset of the floor (3 of it) and of the wall (9) at the
        // distance, nothing off the chain nearer than it but about the stretch's ends.
        Case c;
        c.chain = Polyline({{-9.994, -0.349, 0}, {0, 0, 0}, {4, 0, 0}, {4, 10, 0}, {14, 10, 0}});
        c.first = 2;
        c.last = 3;
        c.along = 12;
        std::vector<geo::Piece> own = written;
        if (reversed) {
            std::reverse(own.begin(), own.end());
            for (auto &piece : own)
                piece = geo::Segment{geo::endPoint(piece), geo::startPoint(piece)};
        }
        const Judged j = Judge(c, own);
        EXPECT_GE(j.nearest, 1 - 1e-6);
        EXPECT_GE(j.along, 12 - 1e-2);
        EXPECT_LE(j.farthest, 1 + 1e-6);
    }
}

// What a refusal says names the chosen corner's fault, whichever end it lies at; a chamfer
// refused is not told to try a chamfer.
TEST_F(OffsetBesideProbe, ARefusalSaysWhy) {
    struct Try {
        CornerSpec spec;
        bool lookAhead;
    };
    const std::string lost = "would lose the offset";
    for (const Try &t : {Try{{olvek::eCornerTrim, 0, 0}, false},
                         Try{{olvek::eCornerChamferDistance, 0.5, 0.5}, false},
                         Try{{olvek::eCornerFillet, 0.5, 0}, false}}) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE("mode " + std::to_string(t.spec.mode) +
                         (t.lookAhead ? ", look ahead" : "") + (reversed ? ", reversed" : ""));
            Case c;
            c.chain =
                Polyline({{-9.994, -0.349, 0}, {0, 0, 0}, {4, 0, 0}, {4, 10, 0}, {14, 10, 0}});
            c.first = 2;
            c.last = 3;
            c.lookAhead = t.lookAhead;
            c.start = t.spec;
            const Outcome o = play(c, {"", {}, reversed});
            std::cout << "floor after a neighbour 2 deg below, mode " << t.spec.mode
                      << (t.lookAhead ? ", look ahead" : "") << (reversed ? ", reversed" : "")
                      << ": " << Describe(o) << "\n";
            EXPECT_FALSE(o.finished);
            ASSERT_EQ(o.said.size(), 1u);
            EXPECT_NE(o.said[0].find(lost), std::string::npos) << o.said[0];
            const bool chamfer = t.spec.mode == olvek::eCornerChamferDistance;
            EXPECT_EQ(o.said[0].find("a chamfer") != std::string::npos, !chamfer) << o.said[0];
        }
    }
}

} // namespace
} // namespace offset_test
