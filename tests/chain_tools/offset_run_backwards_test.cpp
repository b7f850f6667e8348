// A closed part offset through the wizard, corners at both ends, and the same part drawn the other
// way round with the picks and the side turned with it: both write the same contour, wherever the
// corner's values mean the same cut from either of its elements.
#include "chain_tools/frm_offset.h"
#include "tests/chain_tools/offset_fixture.h"
#include "tests/chain_tools/offset_keyboard_person.h"
#include "tests/chain_tools/offset_random_table.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace offset_test;
using namespace offset_random;

// The part run the other way: the elements in reverse order, each reversed; the picks, the
// corners' ends and the side go with it.
Trial Backwards(Trial run) {
    const int n = static_cast<int>(run.chain.size());
    std::vector<El> chain;
    for (auto it = run.chain.rbegin(); it != run.chain.rend(); ++it) {
        El e = *it;
        std::swap(e.a, e.b);
        if (e.arc) {
            e.a0 += e.sw;
            e.sw = -e.sw;
        }
        chain.push_back(e);
    }
    const int first = n + 1 - run.last, last = n + 1 - run.first;
    run.chain = chain;
    run.first = first;
    run.last = last;
    run.left = !run.left;
    std::swap(run.start, run.end);
    return run;
}

// An arc from a to b turning by `sweep` (radians, counter-clockwise above nought).
El ArcFrom(V a, V b, double sweep) {
    const V chord = b - a;
    const double r = Len(chord) / (2 * std::sin(std::abs(sweep) / 2));
    const double h = r * std::cos(sweep / 2) * (sweep > 0 ? 1 : -1) / Len(chord);
    const V c = a + chord * 0.5 + V{-chord.y, chord.x} * h;
    return Arc(c, r, std::atan2(a.y - c.y, a.x - c.x), sweep);
}

// Whether two closed contours are the same elements, each run either way, in any order.
bool SameContour(const std::vector<El> &a, const std::vector<El> &b) {
    if (a.size() != b.size())
        return false;
    constexpr double kSame = 1e-6;
    std::vector<bool> used(b.size());
    for (const El &e : a) {
        bool found = false;
        for (std::size_t k = 0; k < b.size() && !found; ++k) {
            const El &o = b[k];
            if (used[k] || o.arc != e.arc)
                continue;
            const bool along = Len(o.a - e.a) <= kSame && Len(o.b - e.b) <= kSame;
            const bool against = Len(o.a - e.b) <= kSame && Len(o.b - e.a) <= kSame;
            const bool middle = Len(o.at(0.5) - e.at(0.5)) <= kSame;
            found = (along || against) && middle;
            used[k] = found;
        }
        if (!found)
            return false;
    }
    return true;
}

class OffsetRunBackwards : public KeyboardWizard {
protected:
    // The contour the run writes into the part; none where a step refuses, `said` telling why.
    std::optional<std::vector<El>> Written(const Trial &run, std::string &said) {
        const int32_t contour = drawChain(run);
        person->messages.clear();
        olvek::ShowOffsetTool();
        olvek::frmOffset *form = olvek::LoadedOffsetForm();
        if (!form) {
            said = "the wizard did not open";
            return std::nullopt;
        }
        auto &f = *form;
        std::optional<std::vector<El>> written;
        [&] {
            offsetArea(f, contour, run);
            ASSERT_TRUE(f.btn_Start.Enabled()) << ::testing::PrintToString(person->messages);
            click(f, f.btn_Start);
            choose(f, true, run.start);
            click(f, f.btn_DoStart);
            if (!f.btn_End.Enabled())
                return;
            click(f, f.btn_End);
            choose(f, false, run.end);
            click(f, f.btn_DoEnd);
            if (!f.btn_Finish.Enabled())
                return;
            click(f, f.btn_Finish);
            f.Opt_Original.setValue(true);
            click(f, f.btn_DoFinish);
            written = FromHost(chain(contour));
        }();
        for (const std::string &message : person->messages)
            said += message + "; ";
        return written;
    }
};

// Closed parts of lines and an arc, offset inside and out, every kind of corner at both ends. A
// chamfer by angle the host makes is measured from the element before the corner, the neighbour at
// the start and the offset element at the end, so where the corner is square it is the same cut
// from either; against its line (a distance no element holds) it is measured from the neighbour
// both ways round. Trims, fillets and chamfers of equal distances are alike from either element.
TEST_F(OffsetRunBackwards, WritesTheSameContour) {
    const V p[] = {{0, 0}, {20, 0}, {26, 9}, {18, 20}, {4, 17}, {-3, 8}};
    std::vector<El> slanted;
    for (int i = 0; i < 6; ++i)
        slanted.push_back(i == 2 ? ArcFrom(p[2], p[3], 0.6) : Segment(p[i], p[(i + 1) % 6]));
    const std::vector<El> square = {Segment({0, 0}, {20, 0}),        Segment({20, 0}, {20, 5}),
                                    ArcFrom({20, 5}, {20, 11}, 1.2), Segment({20, 11}, {20, 14}),
                                    Segment({20, 14}, {0, 14}),      Segment({0, 14}, {0, 0})};
    struct Case {
        const std::vector<El> *chain;
        int first, last;
        bool left;
        double distance;
        Corner corner;
    };
    const Case cases[] = {
        {&square, 2, 4, true, 1, {Kind::ChamferAngle, 0.5, 45}},
        {&square, 2, 4, false, 1, {Kind::ChamferAngle, 0.5, 45}},
        {&square, 2, 4, true, 1.5, {Kind::ChamferAngle, 0.8, 45}},
        {&slanted, 2, 3, false, 1, {Kind::ChamferAngle, 50, 60}},
        {&slanted, 2, 3, true, 1, {Kind::ChamferAngle, 50, 80}},
        {&slanted, 2, 3, false, 1, {Kind::ChamferAngle, 50, 45}},
        {&slanted, 4, 5, false, 0.6, {Kind::ChamferAngle, 50, 30}},
        {&slanted, 2, 3, true, 1, {Kind::Trim}},
        {&slanted, 2, 3, false, 1, {Kind::Trim}},
        {&slanted, 2, 3, true, 1, {Kind::Fillet, 0.5}},
        {&slanted, 4, 5, false, 0.6, {Kind::Fillet, 0.8}},
        {&slanted, 2, 3, true, 1, {Kind::ChamferDistance, 0.5, 0.5}},
        {&slanted, 1, 2, true, 0.6, {Kind::ChamferDistance, 0.8, 0.8}},
    };
    for (const Case &c : cases) {
        Trial run;
        run.chain = *c.chain;
        run.closed = true;
        run.first = c.first;
        run.last = c.last;
        run.left = c.left;
        run.distance = c.distance;
        run.start = run.end = c.corner;
        const std::string what = run.describe();
        std::string saidAhead, saidBack;
        const auto ahead = Written(run, saidAhead);
        const auto back = Written(Backwards(run), saidBack);
        ASSERT_TRUE(ahead) << what << ": " << saidAhead;
        ASSERT_TRUE(back) << what << ", backwards: " << saidBack;
        EXPECT_TRUE(SameContour(*ahead, *back))
            << what << "\n  as drawn:  " << Text(*ahead) << "\n  backwards: " << Text(*back);
    }
}

} // namespace
