#pragma once
// One host member failed once at one of its calls, for tests that sweep every call a run makes of
// a member: the cases, and names for them that GoogleTest takes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace support {

struct FailingCall {
    const char *member;
    int skip; // calls let through before the one that fails
};

// Each member failed at each of its first `calls` calls.
inline std::vector<FailingCall>
EveryCallOf(std::initializer_list<std::pair<const char *, int>> members) {
    std::vector<FailingCall> out;
    for (const auto &[member, calls] : members)
        for (int skip = 0; skip < calls; ++skip)
            out.push_back({member, skip});
    return out;
}

// "IMember_Name_3".
inline std::string FailingCallName(const ::testing::TestParamInfo<FailingCall> &info) {
    std::string name = info.param.member;
    for (char &ch : name)
        if (ch == '.')
            ch = '_';
    return name + "_" + std::to_string(info.param.skip);
}

} // namespace support
