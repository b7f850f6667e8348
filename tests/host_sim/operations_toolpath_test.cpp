// Operations as the sort and plunge-milling tools meet them: their toolpath records read from the
// document, their moves in the operation list, their place in the current group, and the host's
// busy state.
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include "korven/application.h"
#include "korven/constants.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/selection.h"
#include "korven/toolpath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace korven;
using hostsim::Xyz;

namespace {

// One operation's toolpath: start point, a line, a quarter arc counterclockwise, the end point,
// and a record of a kind that carries nothing.
//
//           (16,7) end
//            /
//   (1,2)---(11,2)   centre (11,7)
const char *kToolpathDocument = R"({
  "operations": [
    {"key": 1, "name": "Drill"},
    {"key": 2, "name": "Contour", "toolpath": [
      {"kind": 902, "point": [1, 2, 3]},
      {"kind": 10, "line": [[1, 2, 3], [11, 2, 3]]},
      {"kind": 12, "arc": {"center": [11, 7, 3], "start": [11, 2, 3], "end": [16, 7, 3]}},
      {"kind": 903, "point": [16, 7, 3]},
      {"kind": 4711}
    ]}
  ]
})";

class OperationsHost : public ::testing::Test {
protected:
    support::TempMachine machine;
    // Built with the toolpath document, so Contour at position 2 has five records and Drill at
    // position 1 has none.
    std::shared_ptr<hostsim::SimApplication> host =
        support::makeHost({.document = kToolpathDocument});
    // Initialised from host, which is declared above it and so is constructed first.
    std::shared_ptr<hostsim::SimDocument> doc = host->document();

    // Turns a point into an Xyz so all three coordinates compare in one check.
    static Xyz at(const Ref<IGeoPoint> &p) { return {p->X(), p->Y(), p->Z()}; }
};

TEST_F(OperationsHost, ToolpathRecordsComeFromTheDocumentInOrderWithTheirGeometry) {
    auto records = doc->Operations()->Item(2)->ToolpathRecords();
    ASSERT_EQ(records->Count(), 5);
    ToolpathRecord r;
    // Item fills r in place; records count from 1.
    records->Item(1, r);
    EXPECT_EQ(r.Kind, krvToolpathRecordStartPoint);
    auto start = query<IGeoPoint>(r.Geometry);
    ASSERT_TRUE(start);
    EXPECT_TRUE((at(start) == Xyz{1, 2, 3}));

    records->Item(2, r);
    EXPECT_EQ(r.Kind, krvToolpathRecordLine1);
    auto line = query<IGeoSegment>(r.Geometry);
    ASSERT_TRUE(line);
    EXPECT_TRUE((at(line->StartPoint()) == Xyz{1, 2, 3}));
    EXPECT_TRUE((at(line->EndPoint()) == Xyz{11, 2, 3}));

    records->Item(3, r);
    EXPECT_EQ(r.Kind, krvToolpathRecordArc1);
    auto arc = query<IGeoArc>(r.Geometry);
    ASSERT_TRUE(arc);
    EXPECT_TRUE((at(arc->CenterPoint()) == Xyz{11, 7, 3}));
    // Radius 5 is the distance from the centre (11,7) to the start (11,2).
    EXPECT_DOUBLE_EQ(arc->Radius(), 5);
    // A quarter turn from straight below the centre, counterclockwise.
    EXPECT_NEAR(arc->EndAngle() - arc->StartAngle(), std::acos(-1.0) / 2, 1e-12);
    // The z part of U cross V is 1, so V is U turned a quarter counterclockwise.
    EXPECT_NEAR(arc->UAxis()->X() * arc->VAxis()->Y() - arc->UAxis()->Y() * arc->VAxis()->X(), 1,
                1e-12);

    records->Item(4, r);
    EXPECT_EQ(r.Kind, krvToolpathRecordEndPoint);
    EXPECT_TRUE((at(query<IGeoPoint>(r.Geometry)) == Xyz{16, 7, 3}));
    records->Item(5, r);
    // The unknown kind 4711 is kept as read, with no geometry.
    EXPECT_EQ(r.Kind, 4711);
    EXPECT_FALSE(r.Geometry);

    // Positions 0 and 6 lie outside the five records.
    EXPECT_THROW(records->Item(0, r), HostError);
    EXPECT_THROW(records->Item(6, r), HostError);
    // An operation without a computed toolpath has no records.
    EXPECT_EQ(doc->Operations()->Item(1)->ToolpathRecords()->Count(), 0);
}

TEST_F(OperationsHost, ToolpathsSaveAsTheyWereRead) {
    const std::string saved = hostsim::documentToJson(doc->data());
    // Saving what was read back gives the same text, so the record without geometry survives.
    EXPECT_EQ(hostsim::documentToJson(hostsim::documentFromJson(saved)), saved);
    EXPECT_NE(saved.find("\"kind\": 4711"), std::string::npos);
    EXPECT_TRUE(doc->data().warnings.empty());
}

TEST_F(OperationsHost, AToolpathRecordWithoutTheGeometryOfItsKindRefusesTheDocument) {
    // Each case holds one faulty toolpath and a piece of the expected error text.
    struct Case {
        const char *name;
        const char *toolpath;
        const char *message;
    } cases[] = {
        {"line without a line", R"([{"kind": 10, "point": [0, 0]}])", "needs a line"},
        {"arc given as a line", R"([{"kind": 13, "line": [[0, 0], [1, 0]]}])", "needs an arc"},
        {"start point without a point", R"([{"kind": 902}])", "needs a point"},
        {"kind not a number", R"([{"kind": "902", "point": [0, 0]}])", "kind is not a whole"},
        {"unknown key", R"([{"kind": 902, "point": [0, 0], "feed": 3}])", "unknown key \"feed\""},
        {"not a list", R"({"kind": 902})", "is not a list"},
    };
    for (const auto &c : cases) {
        // Splices the toolpath into an operation named A; the error must also name
        // operations[0].toolpath.
        const std::string text =
            std::string(R"({"operations": [{"name": "A", "toolpath": )") + c.toolpath + "}]}";
        try {
            hostsim::documentFromJson(text);
            ADD_FAILURE() << c.name << ": read";
        } catch (const HostError &e) {
            EXPECT_NE(e.description().find(c.message), std::string::npos)
                << c.name << ": " << e.description();
            EXPECT_NE(e.description().find("operations[0].toolpath"), std::string::npos)
                << c.name << ": " << e.description();
        }
    }
}

class OperationOrder : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host =
        support::makeHost({.document = support::millDocument({"A", "B", "C", "D", "E"})});
    std::shared_ptr<hostsim::SimDocument> doc = host->document();
    // Declared after doc, from which it is built.
    Ref<IOperations> ops = doc->Operations();

    // Concatenates the names by position, for example "ABCDE" before any move.
    std::string order() {
        std::string names;
        for (int32_t i = 1; i <= ops->Count(); ++i)
            names += ops->Item(i)->Name();
        return names;
    }
    // Gives the 1-based position of the name, or 0 if no operation has it.
    int32_t positionOf(const std::string &name) {
        for (int32_t i = 1; i <= ops->Count(); ++i)
            if (ops->Item(i)->Name() == name)
                return i;
        return 0;
    }
    // Moves one named operation with option 0.
    void move(const std::string &name, int32_t position) {
        std::vector<Ref<IOperation>> list{ops->Item(positionOf(name))};
        ops->Move(list, position, 0);
    }
};

TEST_F(OperationOrder, MovePutsTheOperationDirectlyBehindThePosition) {
    // Positions count the list as it stands before the move: C to 4 lands behind D, the fourth,
    // giving ABDCE; position 0 puts the operation first.
    struct Case {
        const char *name;
        const char *moved;
        int32_t position;
        const char *order;
    } cases[] = {
        {"forwards", "D", 1, "ADBCE"},
        {"backwards, behind the last", "B", 5, "ACDEB"},
        {"position 0: first", "E", 0, "EABCD"},
        {"behind its neighbour before it: stays", "C", 2, "ABCDE"},
        {"behind itself: stays", "C", 3, "ABCDE"},
        {"behind the one after it", "C", 4, "ABDCE"},
    };
    for (const auto &c : cases) {
        // Each case runs in an edit block so that the rollback restores the list for the next
        // case.
        doc->BeginTransaction();
        move(c.moved, c.position);
        EXPECT_EQ(order(), c.order) << c.name;
        doc->EndTransaction(false); // rolled back: the list as it was
        EXPECT_EQ(order(), "ABCDE") << c.name;
    }
}

TEST_F(OperationOrder, MovesBehindTheFirstOfASortedListMakeOneBlockInItsPlace) {
    // What the sort tool does with the sorted order D, B, E: from the last record down, each
    // operation goes behind D's position, looked up afresh.
    for (const char *name : {"E", "B"})
        move(name, positionOf("D"));
    // E already stands behind D, so the first move leaves ABCDE; B then goes behind D at position
    // 4, giving ACDBE.
    EXPECT_EQ(order(), "ACDBE");
}

TEST_F(OperationOrder, AMoveItCannotMakeFailsAndChangesNothing) {
    // An operation from a separate host's document, for the foreign case.
    auto other = support::makeHost({.document = support::millDocument({"X"})})->document();
    struct Case {
        const char *name;
        std::vector<Ref<IOperation>> list;
        // Each case breaks one condition: the list size, a null entry, the owner, the range 0 to
        // 5, or the option.
        int32_t position, option;
    } cases[] = {
        {"two operations", {ops->Item(1), ops->Item(2)}, 3, 0},
        {"none", {}, 3, 0},
        {"nothing in the list", {nullptr}, 3, 0},
        {"another document's operation", {other->Operations()->Item(1)}, 3, 0},
        {"position past the end", {ops->Item(1)}, 6, 0},
        {"negative position", {ops->Item(1)}, -1, 0},
        {"option 1", {ops->Item(1)}, 3, 1},
    };
    for (auto &c : cases) {
        EXPECT_THROW(ops->Move(c.list, c.position, c.option), HostError) << c.name;
        // A refused Move leaves the order untouched; no transaction is needed to restore it.
        EXPECT_EQ(order(), "ABCDE") << c.name;
    }
}

TEST_F(OperationOrder, AnOperationJoinsAndLeavesTheCurrentGroup) {
    auto b = query<IGraphicObject>(ops->Item(2));
    ASSERT_TRUE(b);
    // An operation is a graphic object of the operation type.
    EXPECT_EQ(b->GraphicObjectType(), krvGraphicTypeOperation);
    EXPECT_FALSE(b->Grouped());
    b->setGrouped(true);
    EXPECT_TRUE(b->Grouped());
    // Grouping adds the operation to the document's group, where it is found by key.
    ASSERT_EQ(doc->Group()->Count(), 1);
    EXPECT_EQ(query<IGraphicObject>(doc->Group()->Item(1))->Key(), b->Key());
    b->setGrouped(false);
    EXPECT_EQ(doc->Group()->Count(), 0);
}

TEST_F(OperationOrder, TheBusyStateIsOffUntilSetAndLogged) {
    // Busy starts false; busy() also reports the state the setter put.
    EXPECT_FALSE(host->Busy());
    host->setBusy(true);
    EXPECT_TRUE(host->busy());
    host->setBusy(false);
    EXPECT_FALSE(host->Busy());
    const auto &calls = host->core().calls();
    // The setter is logged as an assignment with True.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "IApplication.Busy = True"), calls.end());
}

} // namespace
