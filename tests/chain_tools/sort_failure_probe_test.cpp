// Sorting grouped operations: a host call that fails on the way takes every move back, leaving
// the list as it was and no undo step; the sort says nothing then.
#include "chain_tools/sort_op.h"
#include "korven/toolpath.h"
#include "tests/geometry_tools/geometry_tool_fixture.h"

#include <string>
#include <vector>

namespace {

class SortFailureProbe : public geotest::GeometryToolTest {
protected:
    std::vector<int32_t> ops;
    void build() {
        ops.clear();
        // Drawn from right to left, so that sorting by X from small to big moves them all.
        for (int i = 0; i < 3; ++i) {
            const double x = 100 - 40.0 * i;
            const int32_t feature = b.rectangle("R" + std::to_string(i), x, 0, x + 20, 20);
            const int32_t op = b.operation("Op" + std::to_string(i), feature);
            hostsim::ToolpathData start;
            start.kind = korven::krvToolpathRecordStartPoint;
            start.point = hostsim::Xyz{x, 0, 0};
            b.data.findOperation(op)->toolpath.push_back(start);
            ops.push_back(op);
        }
        open();
        doc->select(ops);
    }
    std::vector<int32_t> order() {
        std::vector<int32_t> keys;
        for (const auto &o : doc->data().operations)
            keys.push_back(o.key);
        return keys;
    }
};

TEST_F(SortFailureProbe, SortsWhenTheHostAgrees) {
    build();
    olvek::clsSortParam p;
    p.SortType = 2;
    p.Xwise = true;
    p.SmallToBig = true;
    olvek::SortOperations(p);
    EXPECT_EQ(order(), (std::vector<int32_t>{ops[2], ops[1], ops[0]}));
    EXPECT_EQ(doc->undoSteps(), 1u);
}

TEST_F(SortFailureProbe, AFailingCallLeavesTheOrder) {
    struct Case {
        const char *member;
        int skip;
    };
    const Case cases[] = {{"IOperations.Move", 0},
                          {"IOperations.Move", 1},
                          {"ISortUtility.SortByCoordinate", 0},
                          {"IOperation.ToolpathRecords", 3}};
    for (const auto &c : cases) {
        ui = std::make_shared<support::ScriptedUiDriver>();
        SetUp();
        SCOPED_TRACE(std::string(c.member) + " after " + std::to_string(c.skip));
        build();
        const auto before = order();
        host->core().failOn(c.member, hostsim::kErrHostFail, "refused", c.skip, 1);
        olvek::clsSortParam p;
        p.SortType = 2;
        p.Xwise = true;
        p.SmallToBig = true;
        olvek::SortOperations(p);
        host->core().clearFailures();
        EXPECT_EQ(order(), before);
        EXPECT_EQ(doc->undoSteps(), 0u);
        EXPECT_TRUE(ui->messageBoxes().empty());
        TearDown();
    }
}

} // namespace
