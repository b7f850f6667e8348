// Re-linking of bar-feed entries in the synchronisation lists, and the lookups it uses.
#include "tests/machine_sim/machine_sim_fixture.h"

#include "machine_sim/utilities_sync.h"

using namespace machinesimtest;
using hostsim::SyncEntryData;
using hostsim::SyncListData;

namespace {

TechParameter Numbered(int32_t number, Variant value) {
    return {number, "", std::move(value)};
}

// Builds a type 1 technology whose only parameter is 793, holding the spindle; the channel key
// test shows arrangement 0 reads its channel from 793.
hostsim::TechnologyData Turning(int32_t spindle) {
    return support::Technology(1, {Numbered(793, Variant(spindle))});
}

// An empty Variant leaves its parameter out entirely, so "WithoutBarFeedType" tests a missing
// parameter, not one set to zero; the BarFeedType parameter is looked up by name and has number 0.
hostsim::TechnologyData BarFeed(int32_t type, Variant barFeedType, Variant spindle) {
    std::vector<TechParameter> p;
    if (!barFeedType.isEmpty())
        p.push_back({0, "BarFeedType", barFeedType});
    if (!spindle.isEmpty())
        p.push_back(Numbered(793, spindle));
    return support::Technology(type, p);
}

// Operations: 1 "Turn 1" (spindle 1), 2 "Turn 2" (spindle 2), 3 "Bar feed" (spindle 1); the
// test adds its lists, naming operations by position.
struct Lists {
    // (kind, operation position or 0, number) per entry, per list.
    std::vector<std::vector<std::array<int32_t, 3>>> lists;
};

// One relink scenario: arrangement goes into the lathe's turretArrangement, before is loaded into
// the document, and after is the full expected state of every list.
struct RelinkCase {
    const char *name;
    int32_t arrangement;
    hostsim::TechnologyData barFeed;
    Lists before;
    Lists after;
};

class Relink : public MachineSimFixture, public ::testing::WithParamInterface<RelinkCase> {};

// From the cases: a kind 1 entry naming the bar-feed operation becomes a kind 2 entry naming the
// operation before it on the same channel. Its number is one above the highest kind 2 number
// already on that operation, or 0 if there is none. Arrangement 0 puts the bar feed (spindle 1)
// with Turn 1; arrangement 2 puts everything on channel 0, so Turn 2 is the previous operation.
TEST_P(Relink, BarFeedEntriesWaitForThePreviousOperationOfTheirChannel) {
    const RelinkCase &c = GetParam();
    auto d = support::TwoSpindleLathe();
    d.machineModel.lathe.turretArrangement = c.arrangement;
    d.addOperation("Turn 1", Turning(1));
    d.addOperation("Turn 2", Turning(2));
    d.addOperation("Bar feed", c.barFeed);
    // Positions are 1-based in addOperation order, and position 0 stands for an entry that names
    // no operation, stored as key 0.
    auto key = [&](int32_t position) {
        return position ? d.operations[static_cast<std::size_t>(position - 1)].key : 0;
    };
    for (const auto &list : c.before.lists) {
        SyncListData l;
        for (const auto &e : list)
            l.entries.push_back({e[0], key(e[1]), 0, e[2], ""});
        d.syncLists.push_back(l);
    }
    // The lists must be complete before open, because the host is built from d at that point.
    open(d);
    olvek::ResyncBarFeedOperations();
    // The relink changes entries in place: it never adds or drops a list, so the list counts must
    // match exactly.
    ASSERT_EQ(data().syncLists.size(), c.after.lists.size());
    for (std::size_t i = 0; i < c.after.lists.size(); ++i) {
        const auto &got = data().syncLists[i].entries;
        ASSERT_EQ(got.size(), c.after.lists[i].size()) << "list " << i;
        for (std::size_t j = 0; j < got.size(); ++j) {
            const auto &want = c.after.lists[i][j];
            EXPECT_EQ(got[j].kind, want[0]) << "list " << i << " entry " << j;
            // Expected positions go through the same key() mapping, so an expected 0 means the
            // entry still names no operation.
            EXPECT_EQ(got[j].operation, key(want[1])) << "list " << i << " entry " << j;
            EXPECT_EQ(got[j].number, want[2]) << "list " << i << " entry " << j;
        }
    }
    // Every case, including those where nothing is relinked, must finish without the host
    // recording an error.
    EXPECT_TRUE(host->core().errors().empty());
}

// Technology type 154, BarFeedType 1 and spindle 1 is the only combination these cases relink.
// Spindle 2, BarFeedType 2, technology type 1 or a missing BarFeedType each leave the entry as it
// was.
const auto kBarFeed = BarFeed(154, Variant(int32_t{1}), Variant(int32_t{1}));

INSTANTIATE_TEST_SUITE_P(
    Cases, Relink,
    ::testing::Values(
        // Turn 1 already waits with numbers 0, 1 and 4: the re-linked entry gets 5.
        RelinkCase{"AboveTheHighestNumber",
                   0,
                   kBarFeed,
                   {{{{2, 1, 0}, {2, 1, 1}, {2, 1, 4}, {1, 3, 9}}}},
                   {{{{2, 1, 0}, {2, 1, 1}, {2, 1, 4}, {2, 1, 5}}}}},
        RelinkCase{"FirstOfItsKind", 0, kBarFeed, {{{{1, 3, 9}}}}, {{{{2, 1, 0}}}}},
        // Other kinds of the bar-feed operation, and other operations, stay.
        RelinkCase{"OtherKindsStay",
                   0,
                   kBarFeed,
                   {{{{3, 3, 2}, {1, 2, 3}, {1, 3, 7}, {0, 0, 0}}}},
                   {{{{3, 3, 2}, {1, 2, 3}, {2, 1, 0}, {0, 0, 0}}}}},
        // The first list is written back before the second is searched.
        RelinkCase{
            "TwoLists", 0, kBarFeed, {{{{1, 3, 0}}, {{1, 3, 0}}}}, {{{{2, 1, 0}}, {{2, 1, 1}}}}},
        // Two in one list: the second sees the first's new number.
        RelinkCase{
            "TwoInOneList", 0, kBarFeed, {{{{1, 3, 0}, {1, 3, 0}}}}, {{{{2, 1, 0}, {2, 1, 1}}}}},
        // Arrangement 2 has no channel key: every operation is on channel 0.
        RelinkCase{"Arrangement2", 2, kBarFeed, {{{{1, 3, 0}}}}, {{{{2, 2, 0}}}}},
        RelinkCase{"Spindle2IsNoBarFeed",
                   0,
                   BarFeed(154, Variant(int32_t{1}), Variant(int32_t{2})),
                   {{{{1, 3, 0}}}},
                   {{{{1, 3, 0}}}}},
        RelinkCase{"OtherBarFeedType",
                   0,
                   BarFeed(154, Variant(int32_t{2}), Variant(int32_t{1})),
                   {{{{1, 3, 0}}}},
                   {{{{1, 3, 0}}}}},
        RelinkCase{"NotPartHandling",
                   0,
                   BarFeed(1, Variant(int32_t{1}), Variant(int32_t{1})),
                   {{{{1, 3, 0}}}},
                   {{{{1, 3, 0}}}}},
        RelinkCase{"WithoutBarFeedType",
                   0,
                   BarFeed(154, Variant(), Variant(int32_t{1})),
                   {{{{1, 3, 0}}}},
                   {{{{1, 3, 0}}}}}),
    [](const auto &p) { return std::string(p.param.name); });

// "Bar feed 1" has no earlier operation on its channel, so its entry keeps kind 1 and number 4.
// "Bar feed 2" is relinked to "Turn" as kind 2 with number 0, because Turn has no kind 2 entries.
// The relink is expected not to throw even though the first bar feed has nothing to link to.
TEST_F(MachineSimFixture, FirstOperationOfItsChannelKeepsItsEntryAndTheRestGoesOn) {
    auto d = support::TwoSpindleLathe();
    d.addOperation("Bar feed 1", BarFeed(154, Variant(int32_t{1}), Variant(int32_t{1})));
    d.addOperation("Turn", Turning(1));
    d.addOperation("Bar feed 2", BarFeed(154, Variant(int32_t{1}), Variant(int32_t{1})));
    const int32_t first = d.operations[0].key, turn = d.operations[1].key,
                  second = d.operations[2].key;
    d.syncLists.push_back({{{1, first, 0, 4, "a"}, {1, second, 0, 0, "b"}}});
    open(d);
    EXPECT_NO_THROW(olvek::ResyncBarFeedOperations());
    const auto &e = data().syncLists[0].entries;
    EXPECT_EQ(e[0].kind, 1);
    EXPECT_EQ(e[0].operation, first);
    EXPECT_EQ(e[0].number, 4);
    EXPECT_EQ(e[1].kind, 2);
    EXPECT_EQ(e[1].operation, turn);
    // Only kind and operation are rewritten; the entry's text "b" is carried over unchanged.
    EXPECT_EQ(e[1].text, "b");
    // The search backwards for a previous operation must stop before asking the host collection
    // for an item at index 0.
    EXPECT_EQ(count("IOperations.Item(0)"), 0);
}

// Arrangement 1 takes the channel from parameter 792, which neither operation has, so reading the
// channel key fails. The HostError reaches the caller, and the entry, still kind 1 with number 3,
// is left in place.
TEST_F(MachineSimFixture, AMissingChannelParameterEndsTheRelinkWithTheListKept) {
    auto d = support::TwoSpindleLathe();
    d.machineModel.lathe.turretArrangement = 1; // the turret number, which no operation has
    d.addOperation("Turn", Turning(1));
    d.addOperation("Bar feed", BarFeed(154, Variant(int32_t{1}), Variant(int32_t{1})));
    d.syncLists.push_back({{{1, d.operations[1].key, 0, 3, ""}}});
    open(d);
    EXPECT_THROW(olvek::ResyncBarFeedOperations(), korven::HostError);
    EXPECT_EQ(data().syncLists[0].entries[0].kind, 1);
    EXPECT_EQ(data().syncLists[0].entries[0].number, 3);
}

// Without any bar-feed operation the sync lists are not even fetched. With one, they are fetched
// once, and an empty collection means no list's Entries is ever read.
TEST_F(MachineSimFixture, ListsAreTouchedOnlyForBarFeedOperations) {
    auto d = support::TwoSpindleLathe();
    d.addOperation("Turn", Turning(1));
    d.syncLists.push_back({{{1, d.operations[0].key, 0, 0, ""}}});
    open(d);
    olvek::ResyncBarFeedOperations();
    EXPECT_EQ(count("IDocument.SyncLists"), 0);
    // A bar-feed operation and no lists: nothing to read or write.
    auto noLists = support::TwoSpindleLathe();
    noLists.addOperation("Bar feed", BarFeed(154, Variant(int32_t{1}), Variant(int32_t{1})));
    open(noLists);
    // Calls made while opening are cleared so that the counts below cover only the relink.
    host->core().clearCalls();
    olvek::ResyncBarFeedOperations();
    EXPECT_EQ(count("IDocument.SyncLists"), 1);
    EXPECT_EQ(count("ISyncList.Entries"), 0);
}

TEST_F(MachineSimFixture, ChannelKeyByTurretArrangementRoundedHalfToEven) {
    struct Case {
        int32_t arrangement;
        double value793, value792, value797;
        int32_t key;
    };
    const Case cases[] = {
        {0, 2.5, 7, 9, 2}, {0, 3.5, 7, 9, 4}, {1, 1, 6.5, 9, 6},
        {3, 1, 7, 8.5, 8}, {2, 1, 7, 9, 0},   {4, 1, 7, 9, 0},
    };
    for (const Case &c : cases) {
        auto d = support::TwoSpindleLathe();
        d.machineModel.lathe.turretArrangement = c.arrangement;
        d.addOperation("Op", support::Technology(1, {Numbered(793, Variant(c.value793)),
                                                     Numbered(792, Variant(c.value792)),
                                                     Numbered(797, Variant(c.value797))}));
        open(d);
        EXPECT_EQ(olvek::GetChannelKey(operation(1)->Technology()), c.key)
            << "arrangement " << c.arrangement;
    }
}

// Equality depends on the kind. Kinds 8 and 9 compare only the third field, so different or null
// operations still match. Kind 7 compares operation and number; kind 2 compares the operation and
// ignores the number, and two null operations are unequal. Entries of different kinds never match.
TEST_F(MachineSimFixture, SyncEntriesEqualByKind) {
    auto d = support::TwoSpindleLathe();
    d.addOperation("A", Turning(1));
    d.addOperation("B", Turning(1));
    open(d);
    // a2 is fetched by a separate call for the same operation, so the equal cases show the
    // operation is compared by identity in the document, not by handle.
    auto a = operation(1), b = operation(2), a2 = operation(1);
    using korven::SyncEntry;
    struct Case {
        const char *name;
        SyncEntry x, y;
        bool equal;
    };
    const Case cases[] = {
        {"Kind8ByValue", {8, a, 3, 0, ""}, {8, b, 3, 1, ""}, true},
        {"Kind9OtherValue", {9, a, 3, 0, ""}, {9, a, 4, 0, ""}, false},
        {"Kind8WithoutOperations", {8, nullptr, 5, 0, ""}, {8, nullptr, 5, 0, ""}, true},
        {"Kind7OtherNumber", {7, a, 0, 1, ""}, {7, a2, 0, 2, ""}, false},
        {"Kind7SameNumber", {7, a, 0, 2, ""}, {7, a2, 0, 2, ""}, true},
        {"Kind2AnyNumber", {2, a, 0, 1, ""}, {2, a2, 0, 9, ""}, true},
        {"Kind2OtherOperation", {2, a, 0, 1, ""}, {2, b, 0, 1, ""}, false},
        {"Kind2Nothing", {2, nullptr, 0, 0, ""}, {2, nullptr, 0, 0, ""}, false},
        {"OtherKinds", {2, a, 0, 0, ""}, {3, a, 0, 0, ""}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(olvek::SyncEntriesEqual(c.x, c.y), c.equal) << c.name;
}

// Kind 2 matches are collected across every list: the 3 in the first list and the 1 and 6 in the
// second give lowest 1 and highest 6. The kind 7 entry numbered 5 is skipped because its kind
// differs.
TEST_F(MachineSimFixture, MatchingEntriesGiveTheirLowestAndHighestNumber) {
    auto d = support::TwoSpindleLathe();
    d.addOperation("A", Turning(1));
    const int32_t a = d.operations[0].key;
    d.syncLists.push_back({{{2, a, 0, 3, ""}, {7, a, 0, 5, ""}}});
    d.syncLists.push_back({{{2, a, 0, 1, ""}, {2, a, 0, 6, ""}}});
    open(d);
    // The -1 starting values show whether a call wrote the outputs at all.
    int32_t lowest = -1, highest = -1;
    EXPECT_TRUE(olvek::FindMatchingSyncEntries({2, operation(1), 0, 0, ""}, lowest, highest));
    EXPECT_EQ(lowest, 1);
    EXPECT_EQ(highest, 6);
    // Kind 7 only answers whether one exists; the numbers stay.
    lowest = highest = -1;
    EXPECT_TRUE(olvek::FindMatchingSyncEntries({7, operation(1), 0, 5, ""}, lowest, highest));
    EXPECT_FALSE(olvek::FindMatchingSyncEntries({7, operation(1), 0, 4, ""}, lowest, highest));
    EXPECT_EQ(lowest, -1);
    // With no matching kind 9 entry the call returns false and leaves highest untouched.
    EXPECT_FALSE(olvek::FindMatchingSyncEntries({9, nullptr, 1, 0, ""}, lowest, highest));
    EXPECT_EQ(highest, -1);
}

} // namespace
