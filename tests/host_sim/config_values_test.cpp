// The simulated host's configuration: settings objects sharing their values, the annotation font
// by dispatch id, the file locations, failures on demand; and the toolbars' placing members.
#include "host_sim/application.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

namespace {

using korven::Variant;

// Members are initialised in order: the temporary machine exists before makeHost runs, and config
// is taken from that host.
struct ConfigHost {
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    korven::Ref<korven::IConfiguration> config = host->Configuration();
};

TEST(SimConfiguration, SettingsObjectsShareTheirValuesAndStartAtTheirDefaults) {
    ConfigHost h;
    EXPECT_EQ(h.config->CArcs()->LineWeight(), 1);
    EXPECT_DOUBLE_EQ(h.config->ApproximationTolerance(), 0.001);
    EXPECT_EQ(h.config->ConfigurationDimension()->Prefix(), "");
    // Values set through one settings object are read back through objects fetched afresh,
    // including through a new Configuration() from the host, so they share the host's stored
    // values.
    h.config->CArcs()->setColor(255);
    h.config->ConfigurationDimension()->setPrefix("D");
    h.config->setEnableGridMode(true);
    EXPECT_EQ(h.config->CArcs()->Color(), 255);
    EXPECT_EQ(h.host->Configuration()->ConfigurationDimension()->Prefix(), "D");
    EXPECT_TRUE(h.config->EnableGridMode());
    h.config->CFeatureChains()->setLineType(2);
    EXPECT_EQ(h.config->CFeatureChains()->LineType(), 2);
}

TEST(SimConfiguration, MembersAndGettersFailOnDemand) {
    ConfigHost h;
    auto arcs = h.config->CArcs();
    // A failOn key naming an interface member makes both its getter and its setter throw; other
    // members of the same object, such as LineType, keep working.
    h.host->core().failOn("IConfigCArcs.Color", hostsim::kErrHostFail, "no colour");
    EXPECT_THROW(arcs->Color(), korven::HostError);
    EXPECT_THROW(arcs->setColor(1), korven::HostError);
    EXPECT_EQ(arcs->LineType(), 0);
    // The key alone, without error number or text, is enough to make the call fail.
    h.host->core().failOn("IConfiguration.UGFile");
    EXPECT_THROW(h.config->UGFile(), korven::HostError);
    // A failure set on a property also covers its setter.
    h.host->core().failOn("IConfiguration.RefreshRate");
    EXPECT_THROW(h.config->setRefreshRate(5), korven::HostError);
}

TEST(SimConfiguration, TheAnnotationFontGoesByDispatchId) {
    ConfigHost h;
    // Font properties are read and written by dispatch id; ids 0, 2, 3 and 7 are used here and id
    // 1 is refused.
    auto font = h.config->CAnnotation()->Font();
    EXPECT_EQ(font->GetProperty(0).cstr(), "Arial");
    EXPECT_EQ(font->GetProperty(7).clng(), 400);
    font->PutProperty(2, Variant(12.345678));
    // The value for id 2 is kept rounded to four decimals: 12.345678 reads back as 12.3457, also
    // through a font fetched afresh.
    EXPECT_DOUBLE_EQ(h.config->CAnnotation()->Font()->GetProperty(2).cdbl(), 12.3457);
    font->PutProperty(3, Variant(true));
    EXPECT_TRUE(font->GetProperty(3).cbool());
    // A refused value leaves the old one in place: 70000 is rejected and 400 stays.
    EXPECT_THROW(font->PutProperty(7, Variant(70000.0)), korven::HostError);
    EXPECT_EQ(font->GetProperty(7).clng(), 400);
    EXPECT_THROW(font->PutProperty(2, Variant(0.0)), korven::HostError);
    EXPECT_THROW(font->GetProperty(1), korven::HostError);
}

TEST(SimConfiguration, FileLocationsOfEveryKindCanBeReadAndSet) {
    ConfigHost h;
    // Default paths for six kinds. An empty path can be set, a path set through the interface
    // shows in the host's own configuration(), and kinds 13 and -1 are refused.
    const std::pair<int32_t, const char *> defaults[] = {
        {0, "C:\\Korven\\Parts\\"},    {2, "C:\\Korven\\NC\\"},        {4, "C:\\Korven\\Post\\"},
        {9, "C:\\Korven\\NCEdit.exe"}, {11, "C:\\Korven\\Macros.vba"}, {12, "C:\\Korven\\USER\\"}};
    for (const auto &[kind, path] : defaults)
        EXPECT_EQ(h.config->FileDir(kind), path) << kind;
    h.config->setFileDir(9, "");
    h.config->setFileDir(2, "C:\\Out\\");
    EXPECT_EQ(h.config->FileDir(9), "");
    EXPECT_EQ(h.host->configuration()->fileDir(2), "C:\\Out\\");
    EXPECT_THROW(h.config->FileDir(13), korven::HostError);
    EXPECT_THROW(h.config->setFileDir(-1, "x"), korven::HostError);
}

TEST(SimConfiguration, PictureSizeRefusesWhatCannotBeDrawn) {
    ConfigHost h;
    // Height 0 is refused both through the picture settings object and when written as text
    // straight into the host configuration; 300 is accepted and read back.
    EXPECT_THROW(h.config->BmpFile()->setHeight(0), korven::HostError);
    EXPECT_THROW(h.host->configuration()->putValueText("BmpFile", "Height", "0"),
                 korven::HostError);
    h.host->configuration()->putValueText("BmpFile", "Height", "300");
    EXPECT_EQ(h.config->BmpFile()->Height(), 300);
}

TEST(SimCommandBars, LeftAndTopPlaceTheBarExactlyAndPrepareChangesNothing) {
    ConfigHost h;
    auto bar = korven::query<korven::IBar>(h.host->CommandBars()->Item(Variant("Geometry")));
    // Left and Top keep exactly what was set, even a Top of 40000, and Prepare(1, 1) changes
    // neither them nor Position; Position 5 is refused.
    bar->setPosition(1);
    bar->setLeft(120);
    bar->setTop(40000);
    bar->Prepare(1, 1);
    EXPECT_EQ(bar->Left(), 120);
    EXPECT_EQ(bar->Top(), 40000);
    EXPECT_EQ(bar->Position(), 1);
    EXPECT_THROW(bar->setPosition(5), korven::HostError);
}

} // namespace
