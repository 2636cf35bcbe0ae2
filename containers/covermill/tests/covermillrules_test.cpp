// The rules of the carrier maker, the recorder and the scanner that need no
// window.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "containers/covermill/covermillrules.h"

namespace {

// Drive types by letter for the drive tests: C and E fixed, A removable,
// D CD-ROM, F remote, G unknown (0), H no root (1), R RAM disk.
uint32_t FakeDriveType(const char* root)
{
    static const std::map<char, uint32_t> types = {{'A', 2}, {'C', 3}, {'D', 5}, {'E', 3},
                                                   {'F', 4}, {'G', 0}, {'H', 1}, {'R', 6}};
    EXPECT_EQ(std::strlen(root), 3u) << root;
    EXPECT_STREQ(root + 1, ":/") << "asked with the root's slash";
    auto it = types.find(root[0]);
    return it == types.end() ? 1 : it->second;
}

TEST(CarrierSearch, FilterTakesUsableFilesOfTheKindThatAreLargeEnough)
{
    struct Case {
        uint32_t format;
        int usable;
        uint32_t capacity, minimum, filter;
        int listed;
    } cases[] = {
        {0x10018, 1, 10, 0, CARRIERKIND_ANY, 1},          // no minimum: any size
        {0x20010, 1, 0, 0, CARRIERKIND_ANY, 1},
        {0x10018, 1, 99, 100, CARRIERKIND_ANY, 0},        // too small
        {0x10018, 1, 100, 100, CARRIERKIND_ANY, 1},       // exactly enough
        {0x20008, 1, 0xFFFFFFFFu, 0x80000000u, CARRIERKIND_ANY, 1}, // unsigned
        {0x10008, 1, 0x7FFFFFFFu, 0x80000000u, CARRIERKIND_ANY, 0},
        {0x20010, 1, 5000, 10, CARRIERKIND_PICTURES, 0},  // a sound among pictures
        {0x10008, 1, 5000, 10, CARRIERKIND_PICTURES, 1},
        {0x10018, 1, 5000, 10, CARRIERKIND_SOUNDS, 0},
        {0x20008, 1, 5000, 10, CARRIERKIND_SOUNDS, 1},
        {0x10010, 0, 5000, 0, CARRIERKIND_ANY, 0},        // 16-bit BMP: not usable
        {0, 0, 0, 0, CARRIERKIND_ANY, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.format << " min " << c.minimum << " filter " << c.filter);
        EXPECT_EQ(SearchAccepts(c.format, c.usable, c.capacity, c.minimum, c.filter), c.listed);
    }
    EXPECT_EQ(KindFilterOfEntry(0), CARRIERKIND_ANY);
    EXPECT_EQ(KindFilterOfEntry(1), CARRIERKIND_PICTURES);
    EXPECT_EQ(KindFilterOfEntry(2), CARRIERKIND_SOUNDS);
    EXPECT_EQ(KindFilterOfEntry(-1), CARRIERKIND_ANY);
    EXPECT_EQ(KindTextOf(0x10018), KINDTEXT_PICTURE);
    EXPECT_EQ(KindTextOf(0x20008), KINDTEXT_SOUND);
    EXPECT_EQ(KindTextOf(0x30008), KINDTEXT_OTHER);
}

TEST(CarrierSearch, DriveBoxListsEveryDiskKindAndAllDisksWalksFixedRootsWithTheirSlash)
{
    EXPECT_EQ(ListedDrives(&FakeDriveType), (std::vector<std::string>{"A:", "C:", "D:", "E:", "F:", "R:"}));
    EXPECT_EQ(SearchRoots(true, "All local disks", &FakeDriveType), (std::vector<std::string>{"C:/", "E:/"}));
    // One chosen drive is searched alone, removable or not, from its root.
    EXPECT_EQ(SearchRoots(false, "A:", &FakeDriveType), (std::vector<std::string>{"A:/"}));
    EXPECT_EQ(SearchRoots(false, "D:", &FakeDriveType), (std::vector<std::string>{"D:/"}));
}

TEST(SoundRecorderRules, FormatsAndTheLengthARecordingMustReach)
{
    const RecordFormat* f = RecordFormats();
    EXPECT_STREQ(f[RECORD_FORMAT_DEFAULT].text, "44.1 kHz, stereo, 16 bit");
    uint32_t flags = 0;
    for (int i = 0; i < RECORD_FORMAT_COUNT; ++i) {
        EXPECT_EQ(flags & f[i].flag, 0u) << "one flag per format";
        flags |= f[i].flag;
        EXPECT_EQ(RecordFormatOfFlag(f[i].flag), &f[i]);
    }
    EXPECT_EQ(flags, 0xFFFu);
    EXPECT_EQ(RecordFormatOfFlag(0x1000), nullptr);
    EXPECT_EQ(BlockAlignOf(f[11]), 4u);
    EXPECT_EQ(BytesPerSecondOf(f[11]), 176400u);
    EXPECT_EQ(BytesPerSecondOf(f[0]), 11025u);

    // Capacity 0: one second of sound.
    EXPECT_EQ(RequiredRecordLength(16, 0, 176400), 176400u);
    // 16-bit samples need twice the 8-bit length for the same capacity.
    EXPECT_EQ(RequiredRecordLength(8, 1000, 0), 8000u);
    EXPECT_EQ(RequiredRecordLength(16, 1000, 0), 16000u);
    EXPECT_EQ(RequiredRecordLength(16, 1000, 44100), 60100u);
    // Beyond what the progress bar counts.
    EXPECT_EQ(RequiredRecordLength(16, 0xFFFFFFFFu, 176400), 0x7FFFFFFFu);
}

TEST(SoundRecorderRules, TimeDisplay)
{
    EXPECT_EQ(ElapsedText(0), "00:00");
    EXPECT_EQ(ElapsedText(9), "00:09");
    EXPECT_EQ(ElapsedText(65), "01:05");
    EXPECT_EQ(ElapsedText(600), "10:00");
    EXPECT_EQ(ElapsedText(6000), "100:00");
}

TEST(PictureScannerRules, FileHeaderOfTheSavedPicture)
{
    struct Case {
        DibInfo info;
        uint32_t colours, sizeImage, offBits, fileSize;
    } cases[] = {
        // 24 bits: no palette, bits at 54; rows padded to 4 bytes (3 x 3 = 9 -> 12).
        {{3, 2, 24, 0, 0, 0}, 0, 24, 54, 78},
        // 8 bits without a colour count: 256 entries, bits at 1078.
        {{5, 4, 8, 0, 0, 0}, 256, 32, 1078, 1110},
        // A colour count given is used; 1 bit per pixel, 33 pixels -> 8 bytes a row.
        {{33, 1, 1, 0, 0, 2}, 2, 8, 62, 70},
        // Top-down pictures have as many rows.
        {{3, -2, 24, 0, 0, 0}, 0, 24, 54, 78},
        // Compressed: the header's own size.
        {{100, 100, 8, 1, 777, 16}, 16, 777, 118, 895},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.info.width << "x" << c.info.height << "x" << c.info.bitCount);
        const BmpLayout l = LayoutBmp(c.info);
        EXPECT_EQ(l.ok, 1);
        EXPECT_EQ(l.colours, c.colours);
        EXPECT_EQ(l.sizeImage, c.sizeImage);
        EXPECT_EQ(l.offBits, c.offBits);
        EXPECT_EQ(l.fileSize, c.fileSize);
    }
    EXPECT_EQ(LayoutBmp({0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0, 0}).ok, 0) << "larger than a file can say";

    uint8_t header[14];
    WriteBmpFileHeader(LayoutBmp({5, 4, 8, 0, 0, 0}), header);
    const uint8_t expected[14] = {'B', 'M', 0x56, 0x04, 0, 0, 0, 0, 0, 0, 0x36, 0x04, 0, 0};
    EXPECT_EQ(std::memcmp(header, expected, 14), 0);
}

TEST(PictureScannerRules, ConditionTexts)
{
    EXPECT_STREQ(TwainConditionText(4), "DS is connected to max possible apps");
    EXPECT_STREQ(TwainConditionText(1), "Failure due to unknown causes");
    EXPECT_STREQ(TwainConditionText(15), "Capability has dependancy on other capability");
    EXPECT_STREQ(TwainConditionText(7), "");
    EXPECT_STREQ(TwainConditionText(0), "");
    EXPECT_STREQ(TwainConditionText(16), "");
}

} // namespace
