// Format detection, capacity, the choice of k and the buffer sizes.
#include <gtest/gtest.h>

#include <string>

#include "containers/carrier/carrierformat.h"
#include "containers/carrier/tests/carriertestkit.h"
#include "testing/tempfolder.h"

using namespace carriertest;

namespace {

TEST(CarrierFormat, DetectsByExtensionAndHeaderBytes)
{
    CTempFolder dir;
    ASSERT_TRUE(dir.Ok());
    std::string wavNoW = MakeWav(16, 4000);
    wavNoW[8] = 'X';
    std::string noB = MakeBmp(24, 4000);
    noB[0] = 'C';
    std::string wav24 = MakeWav(24, 4000);
    const struct {
        const char* name;
        std::string bytes;
        uint32_t format;
    } cases[] = {
        {"a.bmp", MakeBmp(8, 4000), CARRIER_BMP8},
        {"b.bmp", MakeBmp(24, 4000), CARRIER_BMP24},
        {"c.bmp", MakeBmp(16, 4000), CARRIER_BMP16},
        {"d.bmp", MakeBmp(4, 4000), CARRIER_BMPLOW},
        {"e.bmp", MakeBmp(1, 4000), CARRIER_BMPLOW},
        {"f.bmp", MakeBmp(24, 4000, 1, 1), CARRIER_BMPPACKED},
        {"g.bmp", MakeBmp(32, 4000), CARRIER_NONE},
        {"h.bmp", noB, CARRIER_NONE},
        {"UPPER.BMP", MakeBmp(24, 4000), CARRIER_BMP24},
        {"Mixed.Wav", MakeWav(8, 4000), CARRIER_WAV8},
        {"i.wav", MakeWav(16, 4000), CARRIER_WAV16},
        {"j.wav", wavNoW, CARRIER_NONE},            // ends in .wav, byte 8 not 'W'
        {"k.wav", wav24, CARRIER_NONE},             // 24 bits per sample
        {"l.txt", MakeBmp(24, 4000), CARRIER_NONE}, // right bytes, wrong name
        {"m.wav", MakeBmp(24, 4000), CARRIER_NONE}, // a picture named as a sound
        {"n.bmp.wav", MakeWav(8, 4000), CARRIER_WAV8},
        {"noext", MakeWav(8, 4000), CARRIER_NONE},
        {"short.bmp", MakeBmp(24, 4000).substr(0, 99), CARRIER_NONE}, // 100 bytes needed
        {"exact.bmp", MakeBmp(24, 4000).substr(0, 100), CARRIER_BMP24},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name, c.bytes);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(DetectCarrierFormat(path.c_str()), c.format) << c.name;
    }
    EXPECT_EQ(DetectCarrierFormat((dir / "missing.bmp").c_str()), CARRIER_NONE);
    EXPECT_EQ(DetectCarrierFormat(nullptr), CARRIER_NONE);
    EXPECT_EQ(DetectCarrierFormat(""), CARRIER_NONE);
}

// (size - skip) / bytes per hidden byte - 31, and 0 at and below the edges.
TEST(CarrierFormat, CapacityFigures)
{
    CTempFolder dir;
    const struct {
        const char* name;
        std::string bytes;
        uint32_t capacity;
    } cases[] = {
        {"p8.bmp", MakeBmp(8, 1088 + 8000), 8000 / 8 - 31},
        {"p24.bmp", MakeBmp(24, 64 + 8007), 8007 / 8 - 31},
        {"s8.wav", MakeWav(8, 65 + 800), 800 / 8 - 31},
        {"s16.wav", MakeWav(16, 65 + 1600), 1600 / 16 - 31},
        {"p16.bmp", MakeBmp(16, 262208 + 16000), 16000 / 16 - 31}, // a capacity, though no hiding
        {"one.wav", MakeWav(8, 65 + 32 * 8), 1},                    // smallest non-zero
        {"none.wav", MakeWav(8, 65 + 32 * 8 - 1), 0},               // 31 bytes: below 1
        {"one16.wav", MakeWav(16, 65 + 32 * 16), 1},
        {"none16.wav", MakeWav(16, 65 + 32 * 16 - 1), 0},
        {"atskip.bmp", MakeBmp(24, 64), 0},
        {"small8.bmp", MakeBmp(8, 1088), 0},
        {"p16small.bmp", MakeBmp(16, 200000), 0}, // smaller than its skip
        {"low.bmp", MakeBmp(4, 100000), 0},
        {"packed.bmp", MakeBmp(24, 100000, 1, 1), 0},
        {"text.txt", std::string(100000, 'x'), 0},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name, c.bytes);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(CarrierCapacity(path.c_str()), c.capacity) << c.name;
    }
    EXPECT_EQ(CarrierCapacity((dir / "missing.wav").c_str()), 0u);
    EXPECT_EQ(CarrierCapacity(dir.Path().c_str()), 0u);
    // Sizes beyond 32 bits are held at the largest figure.
    EXPECT_EQ(CarrierCapacityOf(CARRIER_BMP24, uint64_t(1) << 36), 0xFFFFFFFFu);
    EXPECT_EQ(CarrierCapacityOf(CARRIER_WAV16, 65 + uint64_t(1000) * 16), 1000u - 31);
}

// Figures worked out from room(k) = k * floor(8C / (2^k - 1)) - 32 lcm(8, k)
// against 8D. For C = 1000, D = 1: room(5) = 5 * 258 - 1280 = 10 > 8, room(6)
// = 6 * 126 - 768 < 8, so k = 5.
TEST(CarrierFormat, ChoiceOfK)
{
    const struct {
        uint32_t capacity, length;
        int k;
    } cases[] = {
        {1000, 1, 5},
        {132, 100, 0}, // room(1) = 8 * 132 - 256 = 800 = 8D: no room
        {133, 100, 1}, // room(1) = 808 > 800; room(2) = 452
        {100, 100, 0},
        {0, 0, 0},
        {32, 0, 0},
        {33, 0, 1},
        {4096, 100, 6},
        {100000, 1000, 9},
        {100000, 10, 12},
        {1000000, 100, 14},
        {2000000, 1, 16},
        {10000, 9000, 1},
        {50000, 10000, 4},
        {0xFFFFFFFFu, 1, 16},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseMatrixK(c.capacity, c.length), c.k) << c.capacity << " / " << c.length;
}

TEST(CarrierFormat, BufferSizeHoldsWholeGroups)
{
    const uint32_t sizes[17] = {0, 32, 32, 96, 32, 160, 96, 224, 32, 288, 160, 352, 96, 416, 224, 480, 64};
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(MatrixBufferSize(k), sizes[k]) << k;
        EXPECT_EQ(MatrixBufferSize(k) * 8 % uint32_t(k), 0u) << k;
    }
    EXPECT_EQ(MatrixBufferSize(0), 0u);
    EXPECT_EQ(MatrixBufferSize(17), 0u);
}

TEST(CarrierFormat, HidingFormats)
{
    for (uint32_t f : {uint32_t(CARRIER_BMP8), uint32_t(CARRIER_BMP24), uint32_t(CARRIER_WAV8), uint32_t(CARRIER_WAV16)})
        EXPECT_EQ(IsHidingCarrierFormat(f), 1) << std::hex << f;
    for (uint32_t f : {uint32_t(CARRIER_BMP16), uint32_t(CARRIER_BMPLOW), uint32_t(CARRIER_BMPPACKED),
                       uint32_t(CARRIER_NONE), 0x20018u})
        EXPECT_EQ(IsHidingCarrierFormat(f), 0) << std::hex << f;
}

} // namespace
