// The host's picture settings and the picture a document saves of its graphics window.
#include "korven/configuration.h"
#include "korven/document.h"
#include "korven/host_error.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// This folder exists only because SetUp writes keep.txt into it. The Missing folder used in
// RefusedSizesAndFolders is never made, so saving there throws.
constexpr const char *kPicture = "C:\\Korven\\NC\\view.bmp";

class Picture : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost({.document = "{}"});

    void SetUp() override { machine.write("C:\\Korven\\NC\\keep.txt", ""); }
    // Each call fetches a fresh settings object, which is how the test checks that settings
    // outlive the object that set them.
    korven::Ref<korven::IConfigBmpFile> size() { return host->Configuration()->BmpFile(); }
    korven::Ref<korven::IConfigCBackground> background() {
        return host->Configuration()->CBackground();
    }
    // A pixel of the saved picture as red + 256 green + 65536 blue; row 0 is the top line.
    static int32_t pixel(const std::string &bmp, int32_t x, int32_t row) {
        // Reads a little-endian 32-bit value. The top byte is widened to unsigned before shifting,
        // so it never shifts into the sign bit.
        auto le = [&](std::size_t at) {
            return static_cast<int32_t>(
                static_cast<uint8_t>(bmp[at]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
                static_cast<uint8_t>(bmp[at + 2]) << 16 |
                static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 3])) << 24);
        };
        // The header holds the width at byte 18, the height at 22 and the pixel data offset at 10.
        // Rows are stored bottom-up, so row 0 is the last stored row.
        const int32_t width = le(18), height = le(22);
        // Each row is padded to a multiple of 4 bytes: 30 pixels take 90 bytes, rounded up to 92.
        const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
        const std::size_t at = static_cast<std::size_t>(le(10)) +
                               static_cast<std::size_t>(height - 1 - row) * rowBytes +
                               static_cast<std::size_t>(x) * 3;
        // Stored bytes run blue, green, red, and are reassembled here in reverse order.
        return static_cast<uint8_t>(bmp[at + 2]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
               static_cast<uint8_t>(bmp[at]) << 16;
    }
};

TEST_F(Picture, SettingsLastAndShapeTheSavedPicture) {
    // The defaults are 640 by 480 with the gradient on.
    EXPECT_EQ(size()->Height(), 480);
    EXPECT_EQ(size()->Width(), 640);
    EXPECT_TRUE(background()->Gradient());
    size()->setHeight(20);
    size()->setWidth(30);
    background()->setColor(0x0000FF); // red
    background()->setGradient(false);
    EXPECT_EQ(size()->Height(), 20) << "a new settings object shows the same settings";
    EXPECT_EQ(background()->Color(), 0x0000FF);

    host->ActiveDocument()->SaveBitmap(kPicture);
    const std::string bmp = machine.read(kPicture);
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(pixel(bmp, 0, 0), 0x0000FF);
    EXPECT_EQ(pixel(bmp, 29, 19), 0x0000FF);
    EXPECT_EQ(bmp.size(), 54u + 20u * 92u) << "rows of 30 pixels padded to 92 bytes";

    // With the gradient the colour fades to black at the bottom.
    background()->setColor(16777215);
    background()->setGradient(true);
    host->ActiveDocument()->SaveBitmap(kPicture);
    const std::string faded = machine.read(kPicture);
    EXPECT_EQ(pixel(faded, 5, 0), 16777215);
    EXPECT_EQ(pixel(faded, 5, 19), 0);
}

TEST_F(Picture, RefusedSizesAndFolders) {
    // Height 0 and width 10001 are refused and leave the size as it was.
    EXPECT_THROW(size()->setHeight(0), korven::HostError);
    EXPECT_THROW(size()->setWidth(10001), korven::HostError);
    EXPECT_EQ(size()->Height(), 480);
    EXPECT_THROW(host->ActiveDocument()->SaveBitmap("C:\\Korven\\Missing\\view.bmp"),
                 korven::HostError);
    // failOn makes the named host call fail, so even a valid path throws.
    host->core().failOn("IDocument.SaveBitmap");
    EXPECT_THROW(host->ActiveDocument()->SaveBitmap(kPicture), korven::HostError);
}

} // namespace
