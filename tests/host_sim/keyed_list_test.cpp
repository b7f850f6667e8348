// The list that holds a document's operations: its order changes by moves, and a key must find
// its own record through every move, removal, copy and swap.
#include "host_sim/keyed_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each record pairs a key with a one-letter name, so a list's order reads as a string and any
// record out of place shows in it.
struct Record {
    int32_t key = 0;
    std::string name;
};

std::string order(const hostsim::KeyedList<Record> &list) {
    std::string names;
    for (const Record &r : list)
        names += r.name;
    return names;
}

// Keys 1 to 5 carry the names A to E, so key 3 is always the record named C.
hostsim::KeyedList<Record> abcde() {
    hostsim::KeyedList<Record> list;
    for (int32_t k = 1; k <= 5; ++k)
        list.push_back({k, std::string(1, static_cast<char>('A' + k - 1))});
    return list;
}

// find must return the address of the very record in the list, not an equal copy. This holds only
// while keys are unique, since a repeated key finds its first record.
void expectEveryKeyOnItsRecord(hostsim::KeyedList<Record> &list) {
    for (Record &r : list)
        EXPECT_EQ(list.find(r.key), &r) << r.name;
}

// Each move takes the record out of place `from` and reinserts it at place `to`. For example,
// move(1, 4) on ABCDE lifts B to leave ACDE, then puts B at place 4 to give ACDEB.
TEST(KeyedList, MovesPutARecordInFrontOfTheOneAtTheNewPlace) {
    const struct {
        const char *name;
        std::size_t from, to;
        const char *order;
    } cases[] = {
        {"forwards to the front", 3, 0, "DABCE"},
        {"backwards to the end", 1, 4, "ACDEB"},
        {"one place on", 2, 3, "ABDCE"},
        {"where it is", 2, 2, "ABCDE"},
    };
    for (const auto &c : cases) {
        auto list = abcde();
        list.move(c.from, c.to);
        EXPECT_EQ(order(list), c.order) << c.name;
        expectEveryKeyOnItsRecord(list);
        // The position of key 3 must follow C to its new place, so a stale index fails here.
        EXPECT_EQ(list.position(list.find(3)), order(list).find('C')) << c.name;
    }
}

TEST(KeyedList, RemovalsCopiesAndSwapsKeepTheKeysTrue) {
    auto list = abcde();
    // Moving E to the front leaves A at place 1. The erase then drops A and pop_back drops D,
    // leaving EBC.
    list.move(4, 0); // EABCD
    list.erase(list.begin() + 1);
    list.pop_back();
    EXPECT_EQ(order(list), "EBC");
    EXPECT_EQ(list.find(1), nullptr);
    EXPECT_EQ(list.find(4), nullptr);
    // erase_if returns how many records it removed, here the one named B.
    EXPECT_EQ(erase_if(list, [](const Record &r) { return r.name == "B"; }), 1u);
    EXPECT_EQ(list.find(2), nullptr);
    expectEveryKeyOnItsRecord(list);

    // A copy holds records of its own.
    auto copy = list;
    copy.find(3)->name = "c";
    EXPECT_EQ(order(list), "EC");
    EXPECT_EQ(order(copy), "Ec");
    expectEveryKeyOnItsRecord(copy);

    // Records swapped in place: the look-up follows the keys, not the places.
    std::swap(list[0], list[1]);
    EXPECT_EQ(order(list), "CE");
    expectEveryKeyOnItsRecord(list);
    list.clear();
    EXPECT_EQ(list.find(5), nullptr);
}

// Duplicate keys are allowed, and find returns the earliest record holding that key in the current
// order.
TEST(KeyedList, ARepeatedKeyFindsTheFirstOfItsRecordsInOrder) {
    hostsim::KeyedList<Record> list;
    list.push_back({1, "A"});
    list.push_back({2, "B"});
    list.push_back({1, "C"});
    EXPECT_EQ(list.find(1)->name, "A");
    // Moving C, at place 2, to the front gives CAB, so key 1 now finds C.
    list.move(2, 0);
    EXPECT_EQ(list.find(1)->name, "C");
    list.erase(list.begin());
    EXPECT_EQ(list.find(1)->name, "A");
    list.erase(list.begin());
    EXPECT_EQ(list.find(1), nullptr);
    EXPECT_EQ(list.find(2)->name, "B");
}

// Long runs of moves, with places read between them as the host's Move does, reads of every place,
// walks, removals, insertions and copies, checked step by step against a plain vector of keys.
TEST(KeyedList, KeepsTheOrderOfAPlainVectorThroughManyMoves) {
    // The fixed seed makes every run replay the same 4000 steps.
    std::mt19937 random(20261214);
    hostsim::KeyedList<Record> list;
    std::vector<int32_t> model;
    int32_t nextKey = 1;
    for (; nextKey <= 300; ++nextKey) {
        list.push_back({nextKey, std::to_string(nextKey)});
        model.push_back(nextKey);
    }
    // pick(n) draws from 0 to n - 1, so it needs n of at least 1. The refill below keeps the list
    // from ever being empty.
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    auto expectSameOrder = [&](int step) {
        ASSERT_EQ(list.size(), model.size()) << step;
        std::vector<int32_t> walked;
        for (const Record &r : list)
            walked.push_back(r.key);
        ASSERT_EQ(walked, model) << step;
    };
    for (int step = 0; step < 4000; ++step) {
        const std::size_t n = model.size();
        // Of the 20 draws, cases 0 to 3 each take one. The other 16 go to the key-driven move in
        // the default case.
        switch (pick(20)) {
        case 0: { // every place read in turn after a move, then walked
            const std::size_t from = pick(n), to = pick(n);
            list.move(from, to);
            const int32_t key = model[from];
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(from));
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), key);
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(list[i].key, model[i]) << step << " at " << i;
            expectSameOrder(step);
            break;
        }
        case 1: {
            // Drawing from n + 1 places lets an insertion land after the last record.
            const auto at = pick(n + 1);
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), {nextKey, "new"});
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), nextKey++);
            break;
        }
        case 2: {
            const auto at = pick(n);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        }
        case 3: {
            // The copy is moved back into the list, so its keys must point at records it holds
            // itself.
            auto copy = list;
            list = std::move(copy);
            break;
        }
        default: { // a move as the host makes it: the key behind the new place, then the move
            const int32_t key = model[pick(n)];
            const std::size_t to = pick(n);
            // The position found through the key must match the index of the key in the model's
            // plain linear search.
            const std::size_t from = list.position(list.find(key));
            ASSERT_EQ(from, static_cast<std::size_t>(std::find(model.begin(), model.end(), key) -
                                                     model.begin()));
            list.move(from, to);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(from));
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), key);
            const std::size_t probe = pick(n);
            ASSERT_EQ(list[probe].key, model[probe]) << step;
            ASSERT_EQ(list.at(probe).key, model[probe]) << step;
            ASSERT_EQ(list.back().key, model.back()) << step;
        }
        }
        if (list.empty()) {
            list.push_back({nextKey, "refill"});
            model.push_back(nextKey++);
        }
    }
    expectSameOrder(-1);
    expectEveryKeyOnItsRecord(list);
    // position of a null pointer gives size(), the same value as a key that find did not find.
    EXPECT_EQ(list.position(nullptr), list.size());
    EXPECT_THROW(list.at(list.size()), std::out_of_range);
}

} // namespace
