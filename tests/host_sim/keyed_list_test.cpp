// The list that holds a document's operations: its order changes by moves, and a key must find
// its own record through every move, removal, copy and swap.
#include "host_sim/keyed_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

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

hostsim::KeyedList<Record> abcde() {
    hostsim::KeyedList<Record> list;
    for (int32_t k = 1; k <= 5; ++k)
        list.push_back({k, std::string(1, static_cast<char>('A' + k - 1))});
    return list;
}

void expectEveryKeyOnItsRecord(hostsim::KeyedList<Record> &list) {
    for (Record &r : list)
        EXPECT_EQ(list.find(r.key), &r) << r.name;
}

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
        EXPECT_EQ(list.position(list.find(3)), order(list).find('C')) << c.name;
    }
}

TEST(KeyedList, RemovalsCopiesAndSwapsKeepTheKeysTrue) {
    auto list = abcde();
    list.move(4, 0); // EABCD
    list.erase(list.begin() + 1);
    list.pop_back();
    EXPECT_EQ(order(list), "EBC");
    EXPECT_EQ(list.find(1), nullptr);
    EXPECT_EQ(list.find(4), nullptr);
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

TEST(KeyedList, ARepeatedKeyFindsTheFirstOfItsRecordsInOrder) {
    hostsim::KeyedList<Record> list;
    list.push_back({1, "A"});
    list.push_back({2, "B"});
    list.push_back({1, "C"});
    EXPECT_EQ(list.find(1)->name, "A");
    list.move(2, 0);
    EXPECT_EQ(list.find(1)->name, "C");
    list.erase(list.begin());
    EXPECT_EQ(list.find(1)->name, "A");
    list.erase(list.begin());
    EXPECT_EQ(list.find(1), nullptr);
    EXPECT_EQ(list.find(2)->name, "B");
}

} // namespace
