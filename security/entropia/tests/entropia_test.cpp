// The random pool module under Wine: its digests through the cipher
// library's hash object, its seed in the configuration store, and the
// mouse-entropy dialog fed with mouse messages by the dialog driver.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/clients.h"
#include "security/cipher/sha1.h"
#include "security/entropia/entropiaobject.h"
#include "security/entropia/randompool.h"
#include "testing/dialogdriver.h"

namespace {

const char kCaption[] = "Random numbers";

class Entropia : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "entropia test";
        ASSERT_EQ(m_config.Create(&m_block), 1);
        ASSERT_EQ(m_pool.Create(&m_block), 1) << "are Entropia, Cipher and Groundwork registered?";
    }
    void TearDown() override
    {
        m_pool.Release();
        m_config.Release();
        CoUninitialize();
    }
    std::vector<uint8_t> StoredSeed()
    {
        CParamValue v;
        m_config.GetValue("\\Random", "RandomSeed", 0, v);
        if (v.GetType() != PARAM_BLOB)
            return {};
        return std::vector<uint8_t>(v.GetData(), v.GetData() + v.GetLength());
    }
    void StoreSeed(const std::vector<uint8_t>& seed)
    {
        CParamValue v;
        v.SetData(seed.data(), static_cast<int>(seed.size()));
        m_config.SetValue("\\Random", "RandomSeed", 0, v);
    }
    std::vector<uint8_t> Draw(int n)
    {
        CParamValue out;
        EXPECT_EQ(m_pool.GetBytes(out, n), 0u);
        return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
    }

    ClientBlock m_block;
    CVerdanixConfigClient m_config;
    CEntropiaClient m_pool;
};

TEST_F(Entropia, ReseedAndDrawAreExactThroughTheModule)
{
    // With another mode the fresh bytes are zeros: the state is known.
    std::vector<uint8_t> seed(20);
    for (int i = 0; i < 20; ++i)
        seed[i] = static_cast<uint8_t>(7 * i + 1);
    StoreSeed(seed);
    EXPECT_EQ(m_pool.Reseed(2), static_cast<uint32_t>(MODRESULT_NOTSUPPORTED));

    uint8_t joined[40] = {0}, state[20];
    std::memcpy(joined, seed.data(), 20);
    Sha1(joined, 40, state);
    uint8_t in[24] = {0};
    std::memcpy(in, state, 20);
    uint8_t b0[20], b1[20];
    Sha1(in, 24, b0);
    in[20] = 1;
    Sha1(in, 24, b1);
    std::vector<uint8_t> expected(b0, b0 + 20);
    expected.insert(expected.end(), b1, b1 + 5);
    EXPECT_EQ(Draw(25), expected);

    uint8_t withLabel[32], next[20];
    std::memcpy(withLabel, state, 20);
    std::memcpy(withLabel + 20, kPoolWriteBackLabel, 12);
    Sha1(withLabel, 32, next);
    EXPECT_EQ(StoredSeed(), std::vector<uint8_t>(next, next + 20)) << "mode 2 still stores a seed";

    EXPECT_TRUE(Draw(0).empty());
}

TEST_F(Entropia, SystemReseedsDifferEvenInOneSecond)
{
    ASSERT_EQ(m_pool.Reseed(0), 0u);
    const std::vector<uint8_t> first = Draw(20), firstSeed = StoredSeed();
    ASSERT_EQ(m_pool.Reseed(0), 0u);
    EXPECT_NE(Draw(20), first);
    EXPECT_NE(StoredSeed(), firstSeed);
    EXPECT_EQ(firstSeed.size(), 20u);
}

TEST_F(Entropia, ADrawBeforeAnyReseedIsNotZeros)
{
    const std::vector<uint8_t> before = StoredSeed();
    const std::vector<uint8_t> bytes = Draw(40);
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_NE(bytes, std::vector<uint8_t>(40, 0));
    EXPECT_NE(StoredSeed(), before) << "it reseeded first";
}

// Posts mouse moves to the dialog until it closes (at most limit); each
// point's low byte of x XOR y is different from the last one unless
// sameByte is set.
void MoveMouse(HWND dialog, bool sameByte, int limit)
{
    for (int i = 0; i < limit && ::IsWindow(dialog); ++i) {
        const int x = 10 + i;
        const int y = sameByte ? 10 + i : 40;
        ::PostMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        ::Sleep(2);
    }
}

TEST_F(Entropia, MouseDialogClosesItselfAfterOneHundredBytes)
{
    const std::vector<uint8_t> before = StoredSeed();
    CDialogDriver mover(kCaption, [](HWND dialog) { MoveMouse(dialog, false, 400); });
    EXPECT_EQ(m_pool.Reseed(1), 0u);
    EXPECT_TRUE(mover.Wait());
    EXPECT_NE(StoredSeed(), before);
    EXPECT_EQ(Draw(20).size(), 20u);
}

TEST_F(Entropia, UnchangedBytesRecordNothingAndCancelChangesNothing)
{
    const std::vector<uint8_t> before = StoredSeed();
    ::SetCursorPos(0, 0); // the real pointer away from the dialog
    int first = -1, second = -1;
    CDialogDriver user(kCaption, [&](HWND dialog) {
        auto position = [dialog] {
            return static_cast<int>(
                ::SendMessageA(::GetDlgItem(dialog, IDC_ENTROPIA_PROGRESS), PBM_GETPOS, 0, 0));
        };
        MoveMouse(dialog, true, 50); // x XOR y stays 0: at most one new byte
        ::Sleep(100);
        first = position();
        MoveMouse(dialog, true, 100); // the same byte again and again
        ::Sleep(100);
        second = position();
        dialogs::Command(dialog, IDCANCEL);
    });
    EXPECT_EQ(m_pool.Reseed(1), static_cast<uint32_t>(MODRESULT_CANCELLED));
    EXPECT_TRUE(user.Wait());
    EXPECT_GE(first, 1);
    EXPECT_LT(first, 10);
    EXPECT_EQ(second, first) << "moves that keep the byte record nothing";
    EXPECT_EQ(StoredSeed(), before) << "a cancelled dialog leaves the stored seed";
}

} // namespace
