// Post values whose source the host cannot read: the post relies on each value it is given, so a
// value read wrong must not reach the operation in silence, nor an earlier output's value stay.
#include "tests/nc_output/nc_fixture.h"

#include "korven/host_error.h"

namespace {

using namespace nctest;

constexpr double kRadius = 6;  // the pocket's corner radius, as the chain gives it
constexpr double kMeasure = 7; // the operation's measure
constexpr double kStale = 99;  // what an earlier output left in every parameter

class PostValueReads : public NcFixture {
protected:
    int32_t op = 0;
    void build() {
        const int32_t chain = d.addFeatureChain(
            "Pocket",
            hostsim::polyline({{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}, {0, 0, 0}}));
        d.findGraphic(chain)->radius = kRadius;
        hostsim::TechnologyData t;
        t.type = 275; // a milled pocket with a corner radius
        for (int32_t number : {221, 4434, 4435})
            t.parameters.emplace_back(number, std::to_string(number), korven::Variant(kStale));
        op = d.addOperation("Pocket", t, chain);
        d.findOperation(op)->measure = kMeasure;
        open();
    }
    std::optional<double> parameter(int32_t number) {
        if (const auto *o = data().findOperation(op))
            if (const auto *p = o->technology.find(number))
                return p->value.asDouble();
        return std::nullopt;
    }
};

struct Read {
    const char *member;
    int32_t number;
    double expected;
};

TEST_F(PostValueReads, AValueThatCannotBeReadStopsTheOutputOrIsRight) {
    const Read reads[] = {
        {"", 221, kRadius},
        {"", 4434, kRadius},
        {"", 4435, kMeasure},
        {"IFeatureChain.Radius", 221, kRadius},
    };
    for (const auto &r : reads) {
        SCOPED_TRACE(std::string(r.member) + " for " + std::to_string(r.number));
        build();
        olvek::gMSPostCode = true;
        if (*r.member)
            host->core().failOn(r.member, hostsim::kErrHostFail, "refused");
        bool stopped = false;
        try {
            olvek::DoPostOut_CommandRun2(doc->operation(op));
        } catch (const korven::HostError &) {
            stopped = true;
        }
        host->core().clearFailures();
        if (!stopped) {
            const auto value = parameter(r.number);
            ASSERT_TRUE(value);
            EXPECT_DOUBLE_EQ(*value, r.expected)
                << "the post is given a value that is not the part's";
        }
    }
}

// Still open: a feature's size or the operation's measure that cannot be read leaves what an
// earlier output put into the parameter, without a word.
TEST_F(PostValueReads, DISABLED_AnUnreadSizeOrMeasureLeavesNoEarlierValue) {
    const Read reads[] = {
        {"IFeatureChain.Radius", 4434, kRadius},
        {"IOperation.Measure", 4435, kMeasure},
    };
    for (const auto &r : reads) {
        SCOPED_TRACE(std::string(r.member) + " for " + std::to_string(r.number));
        build();
        olvek::gMSPostCode = true;
        host->core().failOn(r.member, hostsim::kErrHostFail, "refused");
        bool stopped = false;
        try {
            olvek::DoPostOut_CommandRun2(doc->operation(op));
        } catch (const korven::HostError &) {
            stopped = true;
        }
        host->core().clearFailures();
        if (!stopped) {
            EXPECT_EQ(parameter(r.number), std::optional<double>(r.expected));
        }
    }
}

} // namespace
