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

    // The feature machined: a chain, holes, or a chain on a lathe with a spindle at 0.5 rad.
    enum Kind { Chain, Holes, Turned };
    static constexpr int32_t kNumbers[] = {4412, 4430, 4431, 4432, 4433,
                                           4434, 4435, 4436, 4437, 4901};

    void build(Kind kind) {
        d = DocumentData{};
        d.machineType =
            kind == Turned ? korven::krvMachiningModeLathe : korven::krvMachiningModeMill;
        d.machineSetupType = 1;
        if (kind == Turned) {
            d.latheSetup.wcs.spindles = {0};
            d.latheSetup.spindleAngles = {0.5};
        }
        int32_t feature = 0;
        if (kind == Holes) {
            feature = hostsim::addFeature(d, korven::krvGraphicTypePtopFeature, "Holes", 0, 0, 0);
            d.findGraphic(feature)->diameter = 8;
        } else {
            feature = d.addFeatureChain(
                "Slot",
                hostsim::polyline({{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}, {0, 0, 0}}));
            d.findGraphic(feature)->radius = kRadius;
        }
        hostsim::TechnologyData t;
        t.type = 1; // no pocket: the pocket radius's own read must not stop the output for it
        for (int32_t number : kNumbers)
            t.parameters.emplace_back(number, std::to_string(number), korven::Variant(kStale));
        op = d.addOperation("Op", t, feature);
        d.findOperation(op)->measure = kMeasure;
        open();
        olvek::gMSPostCode = true;
    }
    // The operation's parameter as text; nothing when it has none.
    std::optional<std::string> text(int32_t number) {
        if (const auto *o = data().findOperation(op))
            if (const auto *p = o->technology.find(number))
                return p->value.asText();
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

// Every source of a post value that the host cannot read, one at a time: the operation either
// gets the value the same part gives when nothing fails, or the output stops with a message that
// names the parameter; what an earlier output put there never stands for the part's value.
TEST_F(PostValueReads, AnUnreadSizeOrMeasureLeavesNoEarlierValue) {
    struct Unread {
        const char *member;
        Kind kind;
        int32_t number;
        int skip = 0; // calls let through before the one that fails
    };
    const Unread reads[] = {
        {"IFeatureChain.Radius", Chain, 4434},
        {"IPtopFeature.Diameter", Holes, 4434},
        {"IOperation.Measure", Chain, 4435},
        {"IFeatureChain.Measure1", Chain, 4432},
        {"IFeatureChain.Measure2", Chain, 4433},
        {"IGraphicObject.Key", Chain, 4430},
        // The two looks of HasOrdinaryFeature go first: the writer's own look at the kind fails.
        {"IGraphicObject.GraphicObjectType", Holes, 4431, 2},
        {"IFeature.Name", Chain, 4901},
        {"IApplication.ApplicationMode", Chain, 4412},
        {"IConfiguration.Language", Chain, 4436},
        {"ISpindles.Count", Turned, 4437},
        {"ISpindle.Angle", Turned, 4437},
    };
    for (const auto &r : reads) {
        SCOPED_TRACE(std::string(r.member) + " for " + std::to_string(r.number));
        // What the part gives when nothing fails.
        build(r.kind);
        olvek::DoPostOut_CommandRun2(doc->operation(op));
        const auto right = text(r.number);
        ASSERT_TRUE(right);
        ASSERT_NE(*right, korven::Variant(kStale).asText());

        build(r.kind);
        host->core().setRecording(true);
        host->core().failOn(r.member, hostsim::kErrHostFail, "refused", r.skip, 1);
        std::optional<std::string> told;
        try {
            olvek::DoPostOut_CommandRun2(doc->operation(op));
        } catch (const korven::HostError &e) {
            told = e.description();
        }
        host->core().clearFailures();
        ASSERT_GT(count(r.member), r.skip) << "the member is not read";
        if (told) {
            EXPECT_NE(told->find(std::to_string(r.number)), std::string::npos) << *told;
            EXPECT_NE(told->find("refused"), std::string::npos) << *told;
        } else {
            EXPECT_EQ(text(r.number), right) << "the post is given a value not the part's";
        }
    }
}

} // namespace
