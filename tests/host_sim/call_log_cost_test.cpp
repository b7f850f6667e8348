// The host's call log costs nothing while it is off: a member builds the text of its entry only
// for a recording, so that what the benchmarks count is the add-in's work, not the host's log.
#include "host_sim/geometry_objects.h"
#include "host_sim/host_core.h"
#include "korven/geometry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

} // namespace

// Every allocation of this test program passes here; only those made while counting are counted.
// The whole set is replaced, the nothrow, array and aligned forms too, so that each release
// frees what its allocation gave the same way (the geometry kernel releases with the plain
// operator delete what its operator new(nothrow) gave).
// (GCC takes the free() in a replaced operator delete for a mismatch.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {

void *allocate(std::size_t size, std::size_t alignment = 0) noexcept {
    if (gCounting)
        ++gAllocations;
    if (size == 0)
        size = 1;
    if (alignment == 0)
        return std::malloc(size);
    // aligned_alloc takes whole multiples of the alignment only.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
void *allocateOrThrow(std::size_t size, std::size_t alignment = 0) {
    if (void *p = allocate(size, alignment))
        return p;
    throw std::bad_alloc();
}

} // namespace

void *operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void *operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    return allocate(size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    return allocate(size);
}
void *operator new(std::size_t size, std::align_val_t alignment) {
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void *operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void *operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
    return allocate(size, static_cast<std::size_t>(alignment));
}
void *operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t &) noexcept {
    return allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete[](void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
    std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
    std::free(p);
}
void operator delete(void *p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept {
    std::free(p);
}

namespace {

namespace geo = hostsim::geo;

// Values whose texts are too long for a string to hold without the heap.
constexpr double kLong = 1234567.123456789, kLonger = -7654321.987654321;

TEST(CallLog, AMemberBuildsNoLogTextWhileRecordingIsOff) {
    auto core = std::make_shared<hostsim::HostCore>();
    auto point = std::make_shared<hostsim::SimGeoPoint>(core, hostsim::Xyz{});
    auto curve =
        hostsim::makeCurve(core, geo::Arc{{0, 0, 0}, 2, {1, 0, 0}, {0, 1, 0}, 0, geo::kPi});
    auto arc = korven::query<korven::IGeoArc>(curve);
    ASSERT_TRUE(arc);
    const struct Row {
        const char *entry; // as the log writes it while recording (a real to 15 digits)
        std::function<void()> call;
    } rows[] = {
        {"IGeoPoint.SetXYZ(1234567.12345679, -7654321.98765432, 1234567.12345679)",
         [&] { point->SetXYZ(kLong, kLonger, kLong); }},
        {"IGeoPoint.X = -7654321.98765432", [&] { point->setX(kLonger); }},
        {"IGeoArc.Radius = 1234567.12345679", [&] { arc->setRadius(kLong); }},
        {"IGeoArc.StartAngle = 1234567.12345679", [&] { arc->setStartAngle(kLong); }},
        {"IGeoArc.EndAngle = -7654321.98765432", [&] { arc->setEndAngle(kLonger); }},
    };
    for (const Row &row : rows) {
        core->setRecording(false);
        gAllocations = 0;
        gCounting = true;
        row.call();
        gCounting = false;
        EXPECT_EQ(gAllocations, 0) << row.entry;

        core->setRecording(true);
        core->clearCalls();
        row.call();
        ASSERT_EQ(core->calls().size(), 1u) << row.entry;
        EXPECT_EQ(core->calls().front(), row.entry);
    }
}

} // namespace
