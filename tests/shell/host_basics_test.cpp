/*
 * Pins down the host basics the add-in relies on: how Variant converts, fails and compares, how
 * raised run-time errors carry their number, description and source, and how event sinks are
 * called. Events, Source and Recorder form a minimal event interface. Source forwards advise and
 * unadvise to its EventSinks list. Recorder logs its id, bumps the by-reference argument and can
 * run a callback in the middle of a delivery, so the last tests can change bindings while an event
 * is being raised.
 */
#include "korven/events.h"
#include "korven/host_error.h"
#include "korven/variant.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace korven;

namespace {

// An empty Variant reads as empty text and True as "True". 0.1 + 0.2 prints as "0.3", so text
// conversion does not show the binary rounding error.
TEST(Variant, ConvertsLikeTheLanguage) {
    EXPECT_EQ(Variant().cstr(), "");
    EXPECT_EQ(Variant(true).cstr(), "True");
    EXPECT_EQ(Variant(2.5).cstr(), "2.5");
    EXPECT_EQ(Variant(0.1 + 0.2).cstr(), "0.3");
    // A large double switches to exponent form.
    EXPECT_EQ(Variant(1e20).cstr(), "1E+20");
    // cdbl ignores the blanks around " 12.5 ", and clng reads the "&H" prefix as hex, so "&HFF"
    // gives 255.
    EXPECT_EQ(Variant(" 12.5 ").cdbl(), 12.5);
    EXPECT_EQ(Variant("&HFF").clng(), 255);
    EXPECT_EQ(Variant(2.5).clng(), 2); // half to even
    EXPECT_EQ(Variant(3.5).clng(), 4);
    // True converts to -1 as an integer, not 1.
    EXPECT_EQ(Variant(true).clng(), -1);
}

// The strict c* conversions raise a HostError instead of returning a value. Non-numeric text gives
// type mismatch, and so does the empty string. 40000 is outside what cint accepts and gives
// overflow.
TEST(Variant, FailuresRaiseTheRuntimeErrors) {
    struct Case {
        Variant value;
        int32_t error;
    } cases[] = {{Variant("abc"), kErrTypeMismatch},
                 {Variant(""), kErrTypeMismatch},
                 {Variant(40000.0), kErrOverflow}};
    for (auto &c : cases) {
        try {
            (void)c.value.cint();
            // Reaching this line means cint returned normally, so the value's text is logged to
            // name the failing case.
            ADD_FAILURE() << c.value.asText();
        } catch (const HostError &e) {
            EXPECT_EQ(e.number(), c.error);
        }
    }
    // The lenient reading gives 0 or empty instead.
    EXPECT_EQ(Variant("abc").asDouble(), 0);
    // A byte-array value has no text reading, and asText gives "" for it rather than raising.
    EXPECT_EQ(Variant(Variant::Bytes{1}).asText(), "");
}

// Equality is loose. Empty equals both "" and 0, numbers of different widths compare by value, and
// numeric text equals its number. Non-numeric "a" is not taken as 0 here, unlike the lenient
// asDouble.
TEST(Variant, LooseEquality) {
    EXPECT_TRUE(Variant() == Variant(""));
    EXPECT_TRUE(Variant() == Variant(int32_t{0}));
    EXPECT_TRUE(Variant(int16_t{3}) == Variant(3.0));
    EXPECT_TRUE(Variant("3") == Variant(int32_t{3}));
    EXPECT_FALSE(Variant("a") == Variant(int32_t{0}));
}

// resumeNext runs a callable and swallows any raised error, so the code after it still runs.
// holdsOnError returns true when the callable raises, and otherwise returns the callable's own
// result.
TEST(ErrorModes, ResumeNextSkipsAndHoldsOnErrorCountsAsTrue) {
    int ran = 0;
    resumeNext([&] { raiseError(kErrFileNotFound); });
    resumeNext([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(holdsOnError([]() -> bool { raiseError(5); }));
    EXPECT_FALSE(holdsOnError([] { return false; }));
    try {
        raiseError(kErrFileNotFound);
    } catch (const HostError &e) {
        // Raising by number alone fills in the run-time's description and sets the source to
        // kRuntimeSource.
        EXPECT_EQ(e.description(), "File not found");
        EXPECT_EQ(e.source(), kRuntimeSource);
    }
}

// The run-time's own descriptions of the file errors the add-in raises by number.
TEST(ErrorModes, FileErrorsRaisedByNumberCarryTheirDescriptions) {
    const std::pair<int32_t, const char *> rows[] = {
        {52, "Bad file name or number"}, {53, "File not found"},
        {57, "Device I/O error"},        {61, "Disk full"},
        {68, "Device unavailable"},      {70, "Permission denied"},
        {71, "Disk not ready"},          {75, "Path/File access error"},
        {76, "Path not found"},
    };
    // Each raise must throw, and ADD_FAILURE marks a number that returned normally. The number is
    // streamed with the description check so that a failing row names itself.
    for (const auto &[number, description] : rows) {
        try {
            raiseError(number);
            ADD_FAILURE() << number;
        } catch (const HostError &e) {
            EXPECT_EQ(e.number(), number);
            EXPECT_EQ(e.description(), description) << number;
        }
    }
}

struct Events {
    virtual ~Events() = default;
    // The default does nothing, so a sink overrides only the events it needs.
    virtual void Fired(int &arg) { (void)arg; }
};

struct Source : IEventSource<Events> {
    // The uint64_t that advise returns is the cookie that unadvise later takes back.
    uint64_t advise(Events *s) override { return sinks.advise(s); }
    void unadvise(uint64_t c) override { sinks.unadvise(c); }
    EventSinks<Events> sinks;
};

// Each test sets log and id before binding. All recorders share one log, so its order shows the
// delivery order.
struct Recorder : Events {
    std::vector<int> *log;
    int id;
    std::function<void()> onFire;
    void Fired(int &arg) override {
        log->push_back(id);
        // arg is taken by reference, so the raiser sees every sink's increment.
        arg += 1;
        if (onFire)
            onFire();
    }
};

// During the first raise, a's callback unbinds b and binds c. b was bound when the raise began but
// is still skipped. c, bound mid-raise, is not called until the next raise. So the log holds only
// 1 and arg ends at 1, and the second raise then calls a and c in binding order.
TEST(Events, DeliveryFollowsBindingOrderAndChangesDuringDelivery) {
    auto src = std::make_shared<Source>();
    std::vector<int> log;
    Recorder a, b, c;
    a.log = b.log = c.log = &log;
    a.id = 1;
    b.id = 2;
    c.id = 3;
    // Each binding holds its sink. bind attaches it to a source, and reset detaches it.
    EventBinding<Source, Events> ba(&a), bb(&b), bc(&c);
    ba.bind(src);
    bb.bind(src);
    // a unbinds b and binds c during the first delivery.
    a.onFire = [&] {
        bb.reset();
        bc.bind(src);
    };
    int arg = 0;
    src->sinks.raise([&](Events &s) { s.Fired(arg); });
    EXPECT_EQ(log, (std::vector<int>{1}));
    EXPECT_EQ(arg, 1); // by-reference argument seen by the raiser
    a.onFire = nullptr;
    log.clear();
    src->sinks.raise([&](Events &s) { s.Fired(arg); });
    EXPECT_EQ(log, (std::vector<int>{1, 3}));
}

// bind on an attached binding first leaves the old source. Destroying the binding at the end of
// the scope also unadvises, so the source's count returns to 0.
TEST(Events, ReleasingTheBindingUnbinds) {
    auto src = std::make_shared<Source>();
    Recorder r;
    std::vector<int> log;
    r.log = &log;
    r.id = 7;
    {
        EventBinding<Source, Events> binding(&r);
        binding.bind(src);
        EXPECT_EQ(src->sinks.count(), 1u);
        auto other = std::make_shared<Source>();
        binding.bind(other); // rebinding leaves the first source
        EXPECT_EQ(src->sinks.count(), 0u);
        EXPECT_EQ(other->sinks.count(), 1u);
        binding.bind(src);
    }
    EXPECT_EQ(src->sinks.count(), 0u);
}

} // namespace
