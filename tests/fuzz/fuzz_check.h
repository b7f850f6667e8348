#pragma once
// What the harnesses share: a failed property aborts with its message, so that libFuzzer keeps
// the input and a replay fails the test; a harness's input is split into fields.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace fuzz {

inline std::string text(const uint8_t *data, std::size_t size) {
    return std::string(reinterpret_cast<const char *>(data), size);
}

// The input cut at each NUL byte into at least n fields (missing ones are empty).
inline std::vector<std::string> fields(const std::string &input, std::size_t n) {
    std::vector<std::string> out(1);
    for (char c : input) {
        if (c == '\0')
            out.emplace_back();
        else
            out.back() += c;
    }
    if (out.size() < n)
        out.resize(n);
    return out;
}

} // namespace fuzz
