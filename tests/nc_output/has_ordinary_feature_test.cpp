// Which operations the post values, the per-tool output and the machine simulation leave out.
#include "host_sim/work_coordinates.h"
#include "korven/constants.h"
#include "nc_output/nc_output.h"
#include "shell/globals.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

namespace {

using korven::Variant;

class HasOrdinaryFeatureTest : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    std::shared_ptr<hostsim::SimDocument> doc;

    // One operation per kind of feature, in this order.
    void SetUp() override {
        support::DocumentBuilder b;
        b.operation("no feature");
        b.operation("chain", b.rectangle("R", 0, 0, 10, 10));
        b.operation("set of kind 9",
                    hostsim::addFeature(b.data, korven::krvGraphicTypeFeatureSet, "S9", 0, 0, 9));
        b.operation("set of kind 2",
                    hostsim::addFeature(b.data, korven::krvGraphicTypeFeatureSet, "S2", 0, 0, 2));
        b.operation("point to point of kind 9",
                    hostsim::addFeature(b.data, korven::krvGraphicTypePtopFeature, "P", 0, 0, 9));
        doc = host->openDocumentData(b.data, "C:\\Korven\\Parts\\part.json");
    }
    korven::Ref<korven::IOperation> operation(int32_t position) {
        return doc->Operations()->Item(Variant(position));
    }
};

TEST_F(HasOrdinaryFeatureTest, OnlyAFeatureSetOfKindNineIsLeftOut) {
    const struct {
        int32_t position;
        bool ordinary;
    } cases[] = {{1, true}, {2, true}, {3, false}, {4, true}, {5, true}};
    for (const auto &c : cases)
        EXPECT_EQ(olvek::HasOrdinaryFeature(operation(c.position)), c.ordinary) << c.position;
}

// A read that fails is no answer: the caller hears of it, rather than taking the feature for one
// of kind 9 and leaving its operation unprepared. A read that is not needed does not count.
TEST_F(HasOrdinaryFeatureTest, AFailedReadIsAnErrorNotAKind) {
    const struct {
        const char *failing;
        int32_t position;
        bool raises;
    } cases[] = {
        {"IOperation.Feature", 1, true},
        {"IOperation.Feature", 2, true},
        {"IGraphicObject.GraphicObjectType", 2, true},
        {"IGraphicObject.GraphicObjectType", 3, true},
        {"IFeature.FeatureType", 4, true},
        {"IFeature.FeatureType", 5, false}, // not a set: the kind is never asked
    };
    for (const auto &c : cases) {
        host->core().failOn(c.failing, hostsim::kErrHostFail, "unreadable");
        if (c.raises)
            EXPECT_THROW(olvek::HasOrdinaryFeature(operation(c.position)), korven::HostError)
                << c.failing << " " << c.position;
        else
            EXPECT_TRUE(olvek::HasOrdinaryFeature(operation(c.position))) << c.failing;
        host->core().clearFailures();
    }
}

} // namespace
