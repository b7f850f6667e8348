#pragma once
// The offset wizard played one step beside the plain cases: the same part mirrored, run the
// other way, turned and moved far away, and a judge that measures each written point against
// the stretch and its neighbours.
#include "chain_tools/frm_offset.h"
#include "chain_tools/offset_corners.h"
#include "chain_tools/offset_state.h"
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
#include <sstream>
#include <string>
#include <vector>

namespace offset_test::beside_probe {

namespace geo = hostsim::geo;
using hostsim::ChainElement;

inline constexpr double kPi = std::numbers::pi;
inline double rad(double degrees) {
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
    bool lookAhead = false, blend = false;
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
    // The element of the part after the stretch, counted from the stretch, that the end corner
    // is made with, picked with "change endelement"; 0: the one next to the stretch.
    int32_t endElement = 0;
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

inline ChainElement Placed(const ChainElement &e, const Placement &p) {
    ChainElement out = e;
    out.start = p.to(e.start);
    out.end = p.to(e.end);
    out.center = p.to(e.center);
    if (p.mirror)
        out.normal.z = -out.normal.z;
    return out;
}

inline ChainElement Reversed(const ChainElement &e) {
    ChainElement out = e;
    std::swap(out.start, out.end);
    if (e.arc)
        out.normal.z = -out.normal.z;
    return out;
}

inline geo::Point3 P3(Xyz p) {
    return {p.x, p.y, p.z};
}

inline std::vector<geo::Piece> PiecesOf(const std::vector<ChainElement> &chain) {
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

// Distance from p to a piece: to a segment's nearest point, to an arc's circle where p lies within
// its sweep, else to the nearer end.
inline double DistanceTo(const geo::Piece &piece, geo::Point3 p) {
    if (const auto *s = std::get_if<geo::Segment>(&piece)) {
        const double dx = s->end.x - s->start.x, dy = s->end.y - s->start.y,
                     dz = s->end.z - s->start.z;
        const double ll = dx * dx + dy * dy + dz * dz;
        double t =
            ll > 0
                ? ((p.x - s->start.x) * dx + (p.y - s->start.y) * dy + (p.z - s->start.z) * dz) / ll
                : 0;
        t = std::clamp(t, 0.0, 1.0);
        return geo::distance(p, {s->start.x + t * dx, s->start.y + t * dy, s->start.z + t * dz});
    }
    const auto &a = std::get<geo::Arc>(piece);
    const double qx = p.x - a.centre.x, qy = p.y - a.centre.y, qz = p.z - a.centre.z;
    const double x = qx * a.u.x + qy * a.u.y + qz * a.u.z, y = qx * a.v.x + qy * a.v.y + qz * a.v.z;
    double least = std::min(geo::distance(p, geo::pointAt(piece, 0)),
                            geo::distance(p, geo::pointAt(piece, 1)));
    if (x != 0 || y != 0) {
        double angle = std::atan2(y, x);
        while (angle < a.startAngle)
            angle += 2 * kPi;
        while (angle >= a.startAngle + 2 * kPi)
            angle -= 2 * kPi;
        if (angle <= a.endAngle) {
            const double c = std::cos(angle), sn = std::sin(angle);
            least = std::min(least,
                             geo::distance(p, {a.centre.x + a.radius * (a.u.x * c + a.v.x * sn),
                                               a.centre.y + a.radius * (a.u.y * c + a.v.y * sn),
                                               a.centre.z + a.radius * (a.u.z * c + a.v.z * sn)}));
        }
    }
    return least;
}

inline double DistanceTo(const std::vector<geo::Piece> &pieces, geo::Point3 p) {
    double least = HUGE_VAL;
    for (const auto &c : pieces)
        least = std::min(least, DistanceTo(c, p));
    return least;
}

// Largest distance of a sample of either result from the other.
inline double Apart(const std::vector<geo::Piece> &a, const std::vector<geo::Piece> &b) {
    double most = 0;
    for (const auto *from : {&a, &b}) {
        const auto &to = from == &a ? b : a;
        for (const auto &piece : *from)
            for (int k = 0; k <= 64; ++k)
                most = std::max(most, DistanceTo(to, geo::pointAt(piece, k / 64.0)));
    }
    return most;
}

inline std::string Number(double v) {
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
        set(form->chk_Blend, c.blend ? "1" : "0");
        set(form->chk_Collision, c.lookAhead ? "1" : "0");
        click(form->btn_DoOffset);
        const bool hasStart = form->btn_Start.Enabled();
        // The end element picked anew; run the other way, the same element before the stretch.
        const auto pickEnd = [&](bool startSide) {
            if (c.endElement == 0 || startSide != v.reversed)
                return;
            const auto &part =
                startSide ? olvek::modOffset.gOffsetBefore : olvek::modOffset.gOffsetAfter;
            const int32_t index =
                startSide ? korven::Obj(part).Count() + 1 - c.endElement : c.endElement;
            ui->expectPickElement(korven::query<korven::IGraphicObject>(part)->Key(), index);
            click(startSide ? form->btn_ChangeStart : form->btn_ChangeEnd);
        };
        bool ok = true;
        if (hasStart) {
            click(form->btn_Start);
            pickEnd(true);
            corner(true, start);
            ok = form->btn_End.Enabled() || form->btn_Finish.Enabled();
            out.startBuilt = ok;
        }
        if (ok && form->btn_End.Enabled()) {
            click(form->btn_End);
            pickEnd(false);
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
                    const auto arc = v.reversed ? ArcThrough(e, m, a) : ArcThrough(a, m, e);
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

inline std::string Describe(const Outcome &o) {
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
inline std::vector<std::string> Sideless(std::vector<std::string> said) {
    for (auto &m : said)
        for (const char *word : {"in front of", "before", "after", "start", "end"})
            for (std::size_t at = m.find(word); at != std::string::npos; at = m.find(word, at))
                m.replace(at, std::string(word).size(), "*");
    return said;
}

// Element by element, the same shape within tolerance (in the case's own frame).
inline bool SameShape(const std::vector<geo::Piece> &a, const std::vector<geo::Piece> &b,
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

inline Judged Judge(const Case &c, const std::vector<geo::Piece> &result) {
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

inline std::vector<Variant> Variants() {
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
inline void PlayTable(OffsetBesideProbe &t, const std::vector<Case> &cases,
                      std::vector<std::string> &report,
                      const std::vector<Variant> &variants = Variants()) {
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

// PlayTable with what it reports printed.
inline void PlayTablePrinted(OffsetBesideProbe &t, const std::vector<Case> &cases) {
    std::vector<std::string> report;
    PlayTable(t, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

inline ChainElement Line(Xyz a, Xyz b) {
    return hostsim::segment(a, b);
}

// An arc about `centre` from angle a0 (radians) through the sweep, counter-clockwise where
// positive.
inline ChainElement ArcOf(Xyz centre, double r, double a0, double sweep) {
    return hostsim::arc(
        centre, {centre.x + r * std::cos(a0), centre.y + r * std::sin(a0), 0},
        {centre.x + r * std::cos(a0 + sweep), centre.y + r * std::sin(a0 + sweep), 0},
        {0, 0, sweep > 0 ? 1.0 : -1.0});
}

inline std::vector<ChainElement> Polyline(const std::vector<Xyz> &points) {
    return hostsim::polyline(points);
}

inline double Cross(Xyz o, Xyz a, Xyz b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

inline bool SegmentsCross(Xyz a, Xyz b, Xyz c, Xyz d) {
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    constexpr double kClear = 1e-9;
    return ((d1 > kClear && d2 < -kClear) || (d1 < -kClear && d2 > kClear)) &&
           ((d3 > kClear && d4 < -kClear) || (d3 < -kClear && d4 > kClear));
}

inline std::vector<Xyz> Samples(const geo::Piece &piece) {
    constexpr int kSteps = 32;
    std::vector<Xyz> out;
    for (int k = 0; k <= kSteps; ++k) {
        const geo::Point3 p = geo::pointAt(piece, static_cast<double>(k) / kSteps);
        out.push_back({p.x, p.y, 0});
    }
    return out;
}

// Pieces not next to each other that cross: a loop in the contour.
inline bool Loops(const std::vector<geo::Piece> &result, bool closed) {
    const std::size_t n = result.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j) {
            if (closed && i == 0 && j == n - 1)
                continue;
            const auto a = Samples(result[i]), b = Samples(result[j]);
            for (std::size_t s = 0; s + 1 < a.size(); ++s)
                for (std::size_t t = 0; t + 1 < b.size(); ++t)
                    if (SegmentsCross(a[s], a[s + 1], b[t], b[t + 1]))
                        return true;
        }
    return false;
}

} // namespace offset_test::beside_probe
