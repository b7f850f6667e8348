// The offset wizard's corners on a generated table of chains: a fixed seed gives open and closed
// chains of segments and arcs, a third of their elements short, offset to either side by several
// distances, with tool blend and Look Ahead on and off, and joined back at both ends by a trim, a
// fillet or a chamfer. Each run goes through the wizard's own buttons, and what it writes into
// the picked chain is judged with geometry of the table's own (offset_random_judge.h).
// Besides, each run is played again with the part turned by 37 degrees: it must write as many
// elements, or be refused, as drawn; and every run is played again
// with the part moved far from the origin: it must come to the same and write the same elements,
// moved. Those properties use none of the numbers below.
// The judgement uses no number of the wizard's: only the table's own (the sharpest turn its
// chains make), and kOn, kJoint and kSamples, which say how finely it measures. Six seeds, each
// kRuns runs; half the corner values are the distance times up to 10, and a third of an open
// chain's turns shallow bends or acute corners.
// The test prints how many runs wrote a result, how many a corner refused, and how many of those
// refusals had a trim there to make: the two corner elements crossing each other; and for each
// way of making a corner (the chosen pair, the other crossing, an element giving way), how many
// corners it wrote and how many refusals had it there to take.
#include "tests/chain_tools/offset_random_judge.h"

#include "chain_tools/frm_offset.h"
#include "chain_tools/offset_state.h"
#include "host_sim/document_data.h"
#include "host_sim/window_picture.h"
#include "platform/ui/user_actions.h"
#include "tests/chain_tools/chain_text.h"
#include "tests/chain_tools/offset_fixture.h"
#include "tests/chain_tools/offset_keyboard_person.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>

namespace {

using namespace offset_test;
using namespace offset_random;
using korven::query;
using olvek::modOffset;

// Runs of each seed of the table.
constexpr int kRuns = 200;

// ---- the person at the keyboard: picks from a queue, every message answered with OK

using Person = KeyboardPerson;

// What became of the runs.
struct Tally {
    int runs = 0, written = 0, nothingOffset = 0, refused = 0;
    int avoidable = 0, avoidableTrims = 0; // the two elements cross
    int reachable = 0, reachableTrims = 0; // the offset element, extended, meets the neighbour
    int beyond = 0;     // neither of those, but the element beyond the neighbour crosses it
    int apart = 0;      // the two never meet, but the element beyond reaches the offset element
    int hostMember = 0; // refusals whose message names a member of the host
    int inputMeetings = 0;
    int fallbacks = 0, faultyFallbacks = 0; // runs with a chamfer by angle made as a trim
    std::map<std::string, int> reasons;
    // Corners written by each way of making them, and refused corners where that way was there
    // to take.
    std::map<std::string, int> madeBy, refusedWhere;
    std::map<std::string, int> faultKinds; // written results by the first property they fail
};

// The ways a corner is made, as what it wrote shows: with the chosen neighbour and the offset
// element, at the crossing of their lines or circles nearer the joint or at the other one; or one
// of them, or both, gave way to the element beyond.
constexpr const char *kChosenPair = "the chosen pair";
constexpr const char *kOtherCrossing = "the other crossing";
constexpr const char *kNeighbourGaveWay = "the neighbour gave way";
constexpr const char *kOffsetGaveWay = "the offset element gave way";
constexpr const char *kBothGaveWay = "both gave way";
constexpr const char *kNeverMeet = "the chosen pair never meets";

const char *RuleOf(const El &neighbour, const El &own, V joint, const std::vector<El> &written) {
    const bool neighbourKept = LengthOn(neighbour, written) > kOn;
    const bool ownKept = LengthOn(own, written) > kOn;
    if (!neighbourKept || !ownKept)
        return !neighbourKept && !ownKept ? kBothGaveWay
               : neighbourKept            ? kOffsetGaveWay
                                          : kNeighbourGaveWay;
    const auto crossings = CarrierMeetings(neighbour, own);
    if (crossings.size() < 2)
        return kChosenPair;
    const auto away = [&](V x) {
        double nearest = 1e300;
        for (const El &w : written)
            nearest = std::min(nearest, w.distance(x));
        return nearest;
    };
    const bool first = away(crossings[0]) <= away(crossings[1]);
    const V taken = crossings[first ? 0 : 1], left = crossings[first ? 1 : 0];
    return Len(taken - joint) > Len(left - joint) ? kOtherCrossing : kChosenPair;
}

std::string KindOf(const std::string &fault) {
    for (const auto &[words, kind] :
         {std::pair{" beyond the chain", "extent"}, std::pair{"keeps ", "share kept"},
          std::pair{"is extended by", "extension"}, std::pair{"comes back within", "clearance"},
          std::pair{"comes within", "clearance"}, std::pair{"given up", "given up"},
          std::pair{"runs along", "clearance"}})
        if (fault.find(words) != std::string::npos)
            return kind;
    return "contour";
}

class OffsetCornersAtRandom : public KeyboardWizard {
protected:
    // A refused corner: what it said, and whether a trim of its two elements was there to make:
    // their lines or circles meet on both of them, or on the neighbour where the offset element
    // reaches it from its near end (extended there, not beyond its far end).
    void refusal(Tally &tally, const Corner &c, bool startSide, const El &f, const El &s,
                 const std::optional<El> &beyond, const std::optional<El> &next) {
        ++tally.refused;
        const std::string said =
            person->messages.empty() ? "(nothing said)" : person->messages.back();
        const std::size_t second = said.find('\n');
        const std::string member =
            second == std::string::npos ? "" : said.substr(second + 1, said.find(':') - second);
        ++tally.reasons[(c.kind == Kind::Trim ? "trim: " : "other: ") +
                        said.substr(0, std::min(said.find('\r'), std::size_t{60})) +
                        (member.empty() ? "" : " / " + member)];
        tally.hostMember += !member.empty() && member[0] == 'I';
        const El &neighbour = startSide ? f : s;
        const El &stretch = startSide ? s : f;
        bool onBoth = false, onNeighbour = false;
        for (const V x : CarrierMeetings(f, s)) {
            if (neighbour.distance(x) > kJoint)
                continue;
            onBoth = onBoth || stretch.distance(x) <= kJoint;
            const V d = stretch.b - stretch.a;
            const double t = Dot(x - stretch.a, d) / Dot(d, d);
            onNeighbour = onNeighbour || stretch.arc || (startSide ? t <= 1 : t >= 0);
        }
        // The element beyond the neighbour crosses the offset element.
        bool beyondMeets = false;
        for (const V x : beyond ? CarrierMeetings(*beyond, stretch) : std::vector<V>())
            beyondMeets =
                beyondMeets || (beyond->distance(x) <= kJoint && stretch.distance(x) <= kJoint);
        tally.beyond += !onNeighbour && beyondMeets;
        // The two never meet, but the element beyond the neighbour reaches the offset element's
        // line or circle.
        bool beyondReaches = false;
        for (const V x : beyond ? CarrierMeetings(*beyond, stretch) : std::vector<V>())
            beyondReaches = beyondReaches || beyond->distance(x) <= kJoint;
        tally.apart += CarrierMeetings(f, s).empty() && beyondReaches;
        ++tally.refusedWhere[CarrierMeetings(f, s).empty() ? kNeverMeet : kChosenPair];
        if (CarrierMeetings(f, s).size() == 2)
            ++tally.refusedWhere[kOtherCrossing];
        if (beyondReaches)
            ++tally.refusedWhere[kNeighbourGaveWay];
        if (next) {
            bool nextMeets = false;
            for (const V x : CarrierMeetings(neighbour, *next))
                nextMeets = nextMeets || neighbour.distance(x) <= kJoint;
            if (nextMeets)
                ++tally.refusedWhere[kOffsetGaveWay];
        }
        tally.avoidable += onBoth;
        tally.avoidableTrims += onBoth && c.kind == Kind::Trim;
        tally.reachable += onNeighbour;
        tally.reachableTrims += onNeighbour && c.kind == Kind::Trim;
    }

    // A corner a side made, counted by the way what it wrote shows.
    static void made(Tally &tally, std::string &rules, const char *side, const El &neighbour,
                     const El &own, V joint,
                     const std::vector<korven::Ref<korven::IFeatureChain>> &chains) {
        std::vector<El> written;
        for (const auto &c : chains)
            for (const El &e : FromHost(c))
                written.push_back(e);
        const char *rule = RuleOf(neighbour, own, joint, written);
        ++tally.madeBy[rule];
        rules += std::string(" ") + side + " by " + rule;
    }

public:
    // What the last refusal said, shortened.
    std::string said() const {
        const std::string text =
            person->messages.empty() ? "(nothing said)" : person->messages.back();
        return text.substr(0, std::min(text.find('.'), std::size_t{60}));
    }

    // One run through the wizard; the faults of what it wrote. `outcome` says in a line what
    // became of it, `pictured` what there is to draw: the chain, the host's offset, and what was
    // written, which `writtenOut` takes too.
    std::vector<std::string> drive(const Trial &run, Tally &tally, std::string &outcome,
                                   std::string &pictured, std::vector<El> *writtenOut = nullptr) {
        outcome = "nothing offset";
        const int32_t contour = drawChain(run);
        host->core().clearCalls();
        person->messages.clear();
        olvek::ShowOffsetTool();
        olvek::frmOffset *form = olvek::LoadedOffsetForm();
        if (!form)
            return {"the wizard did not open"};
        std::vector<std::string> faults;
        [&] {
            auto &f = *form;
            offsetArea(f, contour, run);
            if (!f.btn_Start.Enabled() && !f.btn_End.Enabled() && !f.btn_Finish.Enabled()) {
                ++tally.nothingOffset;
                return;
            }
            const std::vector<El> offset = FromHost(modOffset.gOffsetResult);
            std::vector<El> afterStart; // the working chain as the start corner left it
            std::string rules;
            if (f.btn_Start.Enabled()) {
                click(f, f.btn_Start);
                const El before =
                    FromHost(modOffset.gOffsetBefore->ElementGeometry(modOffset.gOffsetStartIndex));
                choose(f, true, run.start);
                click(f, f.btn_DoStart);
                if (!f.btn_End.Enabled() && !f.btn_Finish.Enabled()) {
                    const int32_t index = modOffset.gOffsetStartIndex;
                    refusal(tally, run.start, true, before, offset.front(),
                            index > 1 ? std::optional(FromHost(
                                            modOffset.gOffsetBefore->ElementGeometry(index - 1)))
                                      : std::nullopt,
                            offset.size() > 1 ? std::optional(offset[1]) : std::nullopt);
                    outcome = "start refused: " + said();
                    return;
                }
                made(tally, rules, "start", before, offset.front(), before.b,
                     {modOffset.gOffsetBeforeKept, modOffset.gOffsetChain});
                afterStart = FromHost(modOffset.gOffsetChain);
            }
            if (f.btn_End.Enabled()) {
                click(f, f.btn_End);
                const std::vector<El> stretch = FromHost(modOffset.gOffsetChain);
                const El after = FromHost(modOffset.gOffsetAfter->ElementGeometry(1));
                choose(f, false, run.end);
                click(f, f.btn_DoEnd);
                if (!f.btn_Finish.Enabled()) {
                    refusal(
                        tally, run.end, false, stretch.back(), after,
                        modOffset.gOffsetAfter->Count() > 1
                            ? std::optional(FromHost(modOffset.gOffsetAfter->ElementGeometry(2)))
                            : std::nullopt,
                        stretch.size() > 1 ? std::optional(stretch[stretch.size() - 2])
                                           : std::nullopt);
                    outcome = "end refused: " + said();
                    return;
                }
                made(tally, rules, "end", after, stretch.back(), after.a,
                     {modOffset.gOffsetChain, modOffset.gOffsetAfterKept});
            }
            click(f, f.btn_Finish);
            f.Opt_Original.setValue(true);
            click(f, f.btn_DoFinish);
            ++tally.written;
            // The stretch in its own order, from its first element to its last.
            std::vector<El> beside, stretch;
            const auto area = run.area();
            for (const std::size_t i : area)
                stretch.push_back(run.chain[i]);
            for (std::size_t i = 0; i < run.chain.size(); ++i)
                if (std::find(area.begin(), area.end(), i) == area.end())
                    beside.push_back(run.chain[i]);
            const std::vector<El> written = FromHost(chain(contour));
            if (writtenOut)
                *writtenOut = written;
            const std::vector<double> slack = Slack(stretch, offset, run.distance);
            const Judged judged = Judge(written, run.closed, beside, offset, stretch, slack,
                                        run.lookAhead ? run.distance : 0);
            tally.inputMeetings += judged.inputMeetings;
            faults = judged.faults;
            const auto &calls = host->core().calls();
            const bool fallback =
                std::any_of(calls.begin(), calls.end(), [](const std::string &call) {
                    return call.find("IGeometryUtility.LineAtAngle") != std::string::npos;
                });
            for (const auto &fault :
                 JudgeReach(written, run, beside, offset, stretch, slack, afterStart, fallback))
                faults.push_back(fault);
            if (!faults.empty())
                ++tally.faultKinds[KindOf(faults.front())];
            outcome =
                (faults.empty() ? "written" : "written, faulty: " + faults.front()) + ";" + rules;
            pictured = "  chain: " + Text(run.chain) + "\n  stretch: " + Text(stretch) +
                       "\n  offset: " + Text(offset) + "\n  written: " + Text(written) + "\n";
            if (fallback) {
                // The chamfer by angle the host could not make became a trim against a line at
                // that angle from the neighbour: judged like any other.
                ++tally.fallbacks;
                tally.faultyFallbacks += !faults.empty();
            }
            if (!faults.empty())
                faults.push_back("written: " + Text(written));
        }();
        if (auto *open = olvek::LoadedOffsetForm())
            (void)platform::userCloseBox(*open);
        return faults;
    }
};

// What a run came to, to compare where the part lies: written (sound or faulty), nothing offset,
// or a corner refused with what it said.
std::string Verdict(const std::string &outcome) {
    const std::string head = outcome.substr(0, outcome.find(';'));
    return head.find("refused") != std::string::npos ? head : head.substr(0, head.find(':'));
}

// The run played again moved by `by` came to the same and wrote the same elements, moved.
bool SameMoved(const std::string &outcome, const std::vector<El> &written,
               const std::string &movedOutcome, const std::vector<El> &movedWritten, V by) {
    if (Verdict(outcome) != Verdict(movedOutcome) || written.size() != movedWritten.size())
        return false;
    for (std::size_t k = 0; k < written.size(); ++k) {
        const El &w = written[k], &m = movedWritten[k];
        if (w.arc != m.arc || Len(m.a - by - w.a) > kJoint || Len(m.b - by - w.b) > kJoint)
            return false;
    }
    return true;
}

// What became of the runs, to be quoted.
void Report(const Tally &tally, int faulty) {
    std::printf(
        "Offset corners at random: %d runs\n"
        "  %d wrote a result (%d faulty in all); %d more had a chamfer by angle made "
        "against a line at that angle (%d of those faulty, counted with the others)\n"
        "  %d offsets left nothing\n"
        "  %d refused by a corner: %d avoidable, the two elements crossing (%d of them "
        "trims); %d with the offset element reaching the neighbour from its near end (%d "
        "trims); %d more where the element beyond the neighbour crosses the offset element; %d "
        "where the two never meet but the element beyond reaches the offset element; %d saying a "
        "member of the host\n"
        "  %d meetings lay on two elements the corners had as input\n",
        tally.runs, tally.written - tally.fallbacks, faulty, tally.fallbacks, tally.faultyFallbacks,
        tally.nothingOffset, tally.refused, tally.avoidable, tally.avoidableTrims, tally.reachable,
        tally.reachableTrims, tally.beyond, tally.apart, tally.hostMember, tally.inputMeetings);
    for (const auto &[reason, count] : tally.reasons)
        std::printf("  refused %d times: %s\n", count, reason.c_str());
    for (const char *rule : {kChosenPair, kOtherCrossing, kNeighbourGaveWay, kOffsetGaveWay,
                             kBothGaveWay, kNeverMeet}) {
        const auto count = [rule](const std::map<std::string, int> &counts) {
            const auto found = counts.find(rule);
            return found == counts.end() ? 0 : found->second;
        };
        std::printf("  %s: %d corners written, %d refused where it was there to take\n", rule,
                    count(tally.madeBy), count(tally.refusedWhere));
    }
    for (const auto &[kind, count] : tally.faultKinds)
        std::printf("  %d written results fail first by %s\n", count, kind.c_str());
}

// The table runs kRuns runs from its own seed. OFFSET_RANDOM_SEED and OFFSET_RANDOM_RUNS play
// others, and OFFSET_RANDOM_LOG names a file that takes a line per run (and what to draw of each
// written result), to compare one commit's runs with another's.
TEST_F(OffsetCornersAtRandom, WriteJoinedContoursThatNeverCrossThemselves) {
    const auto setting = [](const char *name, uint64_t otherwise) {
        const char *value = std::getenv(name);
        return value ? std::strtoull(value, nullptr, 10) : otherwise;
    };
    const char *logName = std::getenv("OFFSET_RANDOM_LOG");
    // OFFSET_RANDOM_PICTURES names a folder that takes a picture of what each run of
    // OFFSET_RANDOM_PICTURE_RUNS (" SEED:RUN SEED:RUN ") left in the document.
    const char *pictures = std::getenv("OFFSET_RANDOM_PICTURES");
    const char *pictureRuns = pictures ? std::getenv("OFFSET_RANDOM_PICTURE_RUNS") : nullptr;
    if (!pictureRuns)
        pictures = nullptr;
    std::FILE *log = logName ? std::fopen(logName, "w") : nullptr;
    Tally tally;
    int faulty = 0;
    std::vector<uint64_t> seeds{20261215, 99, 4242, 2027, 7, 31337};
    if (std::getenv("OFFSET_RANDOM_SEED"))
        seeds = {setting("OFFSET_RANDOM_SEED", 0)};
    const int runs = static_cast<int>(setting("OFFSET_RANDOM_RUNS", kRuns));
    int moved = 0;   // runs whose outcome changed where the part is turned
    int shifted = 0; // and where it is moved
    for (const uint64_t seed : seeds) {
        Numbers numbers(seed);
        for (int i = 0; i < runs; ++i) {
            const Trial run = RandomTrial(numbers);
            SCOPED_TRACE("seed " + std::to_string(seed));
            ++tally.runs;
            std::string outcome, pictured;
            std::vector<El> written;
            const auto faults = drive(run, tally, outcome, pictured, &written);
            if (pictures &&
                std::strstr(pictureRuns,
                            (" " + std::to_string(seed) + ":" + std::to_string(i) + " ").c_str())) {
                // What the run left in the document: the result written, or the contour as it was.
                hostsim::PictureSettings white{600, 800, 0xFFFFFF, false};
                (void)hostsim::writePicture(doc->data(), white, hostsim::PictureFormat::Png,
                                            std::string(pictures) + "/" + std::to_string(seed) +
                                                "-" + std::to_string(i) + ".png");
            }
            {
                // What a run writes, or whether it refuses, depends on the part alone, not on how
                // it is turned.
                Tally elsewhere;
                std::string movedOutcome, movedPictured;
                (void)drive(Placed(run, 37, {0, 0}), elsewhere, movedOutcome, movedPictured);
                const auto kind = [](const std::string &text) {
                    return text.substr(0, text.find_first_of(":;"));
                };
                // The elements written: each starts "L(" or "A(".
                const auto count = [](const std::string &text) {
                    std::size_t n = 0;
                    for (auto at = text.find("written: "); at != std::string::npos;
                         at = text.find('(', at + 1))
                        n += at > 0 && (text[at - 1] == 'L' || text[at - 1] == 'A');
                    return n;
                };
                if (kind(outcome) != kind(movedOutcome) ||
                    count(pictured) != count(movedPictured)) {
                    ++moved;
                    ADD_FAILURE() << "run " << i << " turned: " << movedOutcome
                                  << ", where as drawn: " << outcome << "\n  " << run.describe();
                }
            }
            {
                // Nor on where it lies: moved far from the origin, where its coordinates carry a
                // rounding error twenty times larger, it writes the same elements, moved (a chamfer
                // by angle too).
                const V by{1000.25, -250};
                Tally elsewhere;
                std::string movedOutcome, movedPictured;
                std::vector<El> movedWritten;
                (void)drive(Placed(run, 0, by), elsewhere, movedOutcome, movedPictured,
                            &movedWritten);
                if (!SameMoved(outcome, written, movedOutcome, movedWritten, by)) {
                    ++shifted;
                    ADD_FAILURE() << "run " << i << " moved: " << movedOutcome
                                  << ", where as drawn: " << outcome << "\n  " << run.describe();
                }
            }
            if (log)
                std::fprintf(log, "seed %llu run %d: %s\n  %s\n%s",
                             static_cast<unsigned long long>(seed), i, outcome.c_str(),
                             run.describe().c_str(), pictured.c_str());
            if (HasFatalFailure())
                break;
            if (faults.empty())
                continue;
            ++faulty;
            std::string text = "run " + std::to_string(i) + ": " + run.describe();
            for (const auto &f : faults)
                text += "\n  " + f;
            ADD_FAILURE() << text;
        }
    }
    if (log)
        std::fclose(log);
    Report(tally, faulty);
    std::printf("  %d runs came out otherwise turned, %d otherwise moved\n", moved, shifted);
    // A refused corner says what the user can change.
    EXPECT_EQ(tally.hostMember, 0);
}

// Runs of other seeds that once came out otherwise where the part was moved (nearly parallel
// lines, crossings as good as each other): played as drawn and moved, they come to the same.
TEST_F(OffsetCornersAtRandom, ComeToTheSameWhereverThePartLies) {
    struct Case {
        uint64_t seed;
        int run;
        V by;
    };
    const Case cases[] = {{99, 351, {100.25, -25}},        {99, 351, {1000.25, -250}},
                          {99, 84, {1000.25, -250}},       {4242, 49, {1000.25, -250}},
                          {2027, 148, {1000.25, -250}},    {99, 545, {1000.25, -250}},
                          {2027, 335, {12345.67, -9876.5}}};
    for (const Case &c : cases) {
        Numbers numbers(c.seed);
        Trial run;
        for (int i = 0; i <= c.run; ++i)
            run = RandomTrial(numbers, false);
        Tally tally;
        std::string outcome, pictured, movedOutcome, movedPictured;
        std::vector<El> written, movedWritten;
        (void)drive(run, tally, outcome, pictured, &written);
        (void)drive(Placed(run, 0, c.by), tally, movedOutcome, movedPictured, &movedWritten);
        EXPECT_TRUE(SameMoved(outcome, written, movedOutcome, movedWritten, c.by))
            << "seed " << c.seed << " run " << c.run << " moved by " << Text(c.by) << ": "
            << movedOutcome << ", where as drawn: " << outcome << "\n  " << run.describe();
    }
}

// The run'th trial of a seed's table, and where each pinned run is played: as drawn, turned and
// moved far from the origin.
Trial TrialOf(uint64_t seed, int index) {
    Numbers numbers(seed);
    Trial run;
    for (int i = 0; i <= index; ++i)
        run = RandomTrial(numbers);
    return run;
}

std::vector<std::pair<std::string, Trial>> Placements(const Trial &run) {
    return {{"as drawn", run},
            {"turned", Placed(run, 37, {0, 0})},
            {"moved", Placed(run, 0, {1000.25, -250})}};
}

// Runs whose corners are sound, written whole: a closed wedge whose part in front of a one-element
// stretch crosses that element's offset only beyond where the end corner cuts it; a chamfer by
// angle from a segment onto a round of radius 0.7, which it meets 0.4 from the trim, the round
// turning the chamfer's far end away by a third of a radian; trims whose offset runs on along the
// round beside a tiny offset element, within 0.0001 and 0.0004 of all of it.
TEST_F(OffsetCornersAtRandom, SoundCornersOfEarlierRunsAreWritten) {
    const std::pair<uint64_t, int> runs[] = {{99, 624}, {2027, 301}, {4242, 993}, {31337, 568}};
    for (const auto &[seed, index] : runs)
        for (const auto &[where, run] : Placements(TrialOf(seed, index))) {
            Tally tally;
            std::string outcome, pictured;
            const auto faults = drive(run, tally, outcome, pictured);
            EXPECT_EQ(outcome.rfind("written", 0), 0u)
                << "seed " << seed << " run " << index << " " << where << ": " << outcome << "\n  "
                << run.describe();
            EXPECT_TRUE(faults.empty()) << "seed " << seed << " run " << index << " " << where;
        }
}

// Refused runs, with what the refusal says: a chosen arc lying wholly inside the offset's circle,
// whose neighbour, carried on to the circle, would cross the stretch's first element; the circle's
// other meeting with that neighbour's line lies far off, but that is no corner the user asked for.
TEST_F(OffsetCornersAtRandom, RefusalsOfEarlierRunsSayWhatIsTrue) {
    struct Case {
        uint64_t seed;
        int run;
        const char *said;
    };
    const Case cases[] = {
        {7, 767, "start refused: The corner cannot be made with these elements and values"}};
    for (const Case &c : cases)
        for (const auto &[where, run] : Placements(TrialOf(c.seed, c.run))) {
            Tally tally;
            std::string outcome, pictured;
            (void)drive(run, tally, outcome, pictured);
            EXPECT_EQ(outcome, c.said) << "seed " << c.seed << " run " << c.run << " " << where
                                       << "\n  " << run.describe();
        }
}

// Runs whose stretch ends the chain, so that no end corner comes: the offset the start corner
// keeps runs on to the chain's end, and the part kept in front may not cross any of it.
TEST_F(OffsetCornersAtRandom, AStretchEndingTheChainLeavesNoCrossingBehindTheStartCorner) {
    const std::pair<uint64_t, int> runs[] = {{7, 425}, {20261215, 231}};
    for (const auto &[seed, index] : runs)
        for (const auto &[where, run] : Placements(TrialOf(seed, index))) {
            Tally tally;
            std::string outcome, pictured;
            for (const auto &f : drive(run, tally, outcome, pictured))
                ADD_FAILURE() << "seed " << seed << " run " << index << " " << where << ": " << f
                              << "\n  " << outcome;
        }
}

} // namespace
