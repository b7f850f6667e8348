// What a machine preparation changes of an operation as the simulated host gives it: axis values,
// fixed axes, technology parameters and the operation's own properties, and how they show in
// the NC output and the saved document.
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "korven/constants.h"
#include "korven/graphics.h"
#include "tests/support/host_fixture.h"
#include "tests/support/lathe_machine.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace korven;

namespace {

class OperationAxes : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    std::shared_ptr<hostsim::SimDocument> doc;
    // Key of the operation SetUp adds; fixed() uses it to read the data directly.
    int32_t key = 0;

    void SetUp() override {
        auto d = support::TwoSpindleLathe();
        // Adds an operation of technology type 1 holding one parameter, 793 set to 2, so its
        // technology starts with a count of 1.
        key = d.addOperation("Mill", support::Technology(1, {{793, "", Variant(int32_t{2})}}));
        auto *op = d.findOperation(key);
        // X1 and Q1 are axes the operation moves; Z2 and X2 are fixed, in that order.
        op->wcs.axes = {{"X1", 5}, {"Q1", 0.5}};
        op->fixedAxes = {{"Z2", 10}, {"X2", 3}};
        doc = host->openDocumentData(d, "C:\\Korven\\Parts\\part.json");
    }
    // The added operation is at position 1, as the key check in ARefixedAxisGoesLast confirms.
    Ref<IOperation> op() { return doc->Operations()->Item(Variant(int32_t{1})); }
    // Looks the axis up by name among the operation's moved axes, and gives nullptr when none
    // matches.
    Ref<IMachineAxis> axisOf(const char *name) {
        for (const auto &axis : op()->GetAxes())
            if (axis->Name() == name)
                return axis;
        return nullptr;
    }
    // Reads the stored fixed axes directly, without the interfaces, in stored order.
    std::vector<std::pair<std::string, double>> fixed() {
        return doc->data().findOperation(key)->fixedAxes;
    }
};

TEST_F(OperationAxes, AxisValueIsPutAndReadBack) {
    auto axis = axisOf("Q1");
    op()->setAxisValue(axis, 0);
    EXPECT_EQ(op()->AxisValue(axis), 0);
    EXPECT_EQ(op()->AxisValue(axisOf("X1")), 5);
    auto other = op()->FixedAxis(1); // Z2 is fixed, not an axis the operation moves
    EXPECT_THROW(op()->setAxisValue(other, 1), HostError);
}

TEST_F(OperationAxes, ARefixedAxisGoesLast) {
    EXPECT_EQ(op()->FixedAxisCount(), 2);
    auto z2 = op()->FixedAxis(1);
    EXPECT_EQ(z2->Name(), "Z2");
    // Removing the axis returns the value it was fixed at.
    EXPECT_EQ(op()->RemoveFixedAxis(z2), 10);
    EXPECT_EQ(fixed(), (std::vector<std::pair<std::string, double>>{{"X2", 3}}));
    EXPECT_THROW(op()->RemoveFixedAxis(z2), HostError);
    // Fixing it again appends it behind X2 with the new value 60.
    op()->AddFixedAxis(z2, Variant(int32_t{0}), 60);
    EXPECT_EQ(fixed(), (std::vector<std::pair<std::string, double>>{{"X2", 3}, {"Z2", 60}}));
    // An axis fixed already takes the new value where it is.
    op()->AddFixedAxis(op()->FixedAxis(1), Variant(int32_t{0}), 4);
    EXPECT_EQ(fixed(), (std::vector<std::pair<std::string, double>>{{"X2", 4}, {"Z2", 60}}));
    // Only two axes are fixed, so position 3 is refused.
    EXPECT_THROW(op()->FixedAxis(3), HostError);
    EXPECT_EQ(op()->Key(), key);
}

TEST_F(OperationAxes, ParametersAreAddedPutAndRemoved) {
    auto t = op()->Technology();
    // Parameters are looked up by their text, "4949" here.
    EXPECT_FALSE(t->Exists(Variant("4949")));
    auto added = t->Add(4949, krvTechnologyCodeString, "4949");
    EXPECT_TRUE(t->Exists(Variant("4949")));
    // A new string parameter starts as an empty string.
    EXPECT_EQ(added->Value(), Variant(std::string()));
    EXPECT_EQ(added->Caption(), "4949");
    // A second parameter with the same number is refused.
    EXPECT_THROW(t->Add(4949, krvTechnologyCodeString, "4949"), HostError);
    // A parameter object reads and writes the document's parameter.
    t->Item(Variant("4949"))->setValue(Variant("29"));
    EXPECT_EQ(added->Value(), Variant("29"));
    EXPECT_EQ(doc->data().findOperation(key)->technology.find(4949)->value, Variant("29"));
    // 793 stays first, so the new parameter is item 2.
    EXPECT_EQ(t->Count(), 2);
    EXPECT_EQ(t->Item(Variant(int32_t{2}))->Number(), 4949);
    t->Remove(Variant("4949"));
    EXPECT_FALSE(t->Exists(Variant("4949")));
    // After removal, the parameter object fetched earlier is refused, and so is a second removal.
    EXPECT_THROW(added->Value(), HostError);
    EXPECT_THROW(t->Remove(Variant("4949")), HostError);
    EXPECT_EQ(t->Count(), 1);
}

TEST_F(OperationAxes, PropertiesOfAnOperationAreKeptAndSaved) {
    // The operation's properties are reached through its IGraphicObject side and report the
    // operation as their owner.
    auto properties = query<IGraphicObject>(op())->Properties();
    properties->Add("TypeOfIndex", "TypeOfIndex", krvPropertyTypeString, Variant(""));
    properties->Item(Variant("TypeOfIndex"))->setValue(Variant("0.5"));
    EXPECT_EQ(properties->Count(), 1);
    EXPECT_EQ(query<IOperation>(properties->Owner()), op());
    const std::string text = hostsim::documentToJson(doc->data());
    const hostsim::DocumentData back = hostsim::documentFromJson(text);
    EXPECT_TRUE(back.warnings.empty());
    ASSERT_EQ(back.operations[0].properties.size(), 1u);
    EXPECT_EQ(back.operations[0].properties[0].value, Variant("0.5"));
    // Fixed axes reload in their stored order, Z2 before X2, and a second save gives the same
    // text.
    EXPECT_EQ(back.operations[0].fixedAxes,
              (std::vector<std::pair<std::string, double>>{{"Z2", 10}, {"X2", 3}}));
    EXPECT_EQ(hostsim::documentToJson(back), text);
}

TEST_F(OperationAxes, NcOutputListsParametersAxesAndFixedAxes) {
    auto t = op()->Technology();
    t->Add(4949, krvTechnologyCodeString, "4949")->setValue(Variant("29"));
    op()->setAxisValue(axisOf("Q1"), 0);
    // Runs the host's NC output command, which writes a single file; resolve maps its host path to
    // the real one.
    host->runCommand(krvCommandNcOutput1);
    ASSERT_EQ(host->writtenFiles().size(), 1u);
    std::ifstream file(host->core().resolve(host->writtenFiles()[0]));
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // The output shows the new parameter, the moved axes with their current values (Q1 now 0), and
    // the fixed axes in order.
    for (const char *line : {"(4949 4949 = 29)\n", "(AXIS X1 = 5)\n", "(AXIS Q1 = 0)\n",
                             "(FIXED Z2 = 10)\n", "(FIXED X2 = 3)\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

} // namespace
