// Memory wiping, the byte array it works on, and the system names by
// version code.
#include "common/memtools.h"

#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/osname.h"
#include "common/systools.h"
#include "platform/bytearray.h"

namespace {

TEST(WipeMemory, ClearsExactlyTheBuffer)
{
    uint8_t block[64];
    std::memset(block, 0xA5, sizeof block);
    // Guards of 8 bytes on both sides stay as they are.
    EXPECT_EQ(WipeMemory(block + 8, 48), 0);
    for (int i = 0; i < 64; ++i) {
        const uint8_t expected = (i >= 8 && i < 56) ? 0x00 : 0xA5;
        EXPECT_EQ(block[i], expected) << i;
    }
    EXPECT_EQ(WipeMemory(nullptr, 16), 0);
    EXPECT_EQ(WipeMemory(block, 0), 0);
    EXPECT_EQ(block[0], 0xA5);
}

TEST(WipeByteArray, EveryElementEndsZero)
{
    CByteArray a;
    ASSERT_EQ(a.SetSize(5), 1);
    for (int i = 0; i < 5; ++i)
        a.SetAt(i, static_cast<uint8_t>(0x10 + i));
    WipeByteArray(a);
    EXPECT_EQ(a.GetSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.GetAt(i), 0) << i;

    CByteArray empty;
    WipeByteArray(empty);
    EXPECT_EQ(empty.GetSize(), 0);
}

TEST(ByteArray, GuardedElementsAndResizing)
{
    CByteArray a;
    EXPECT_EQ(a.GetSize(), 0);
    a.SetAt(0, 1); // no element yet: nothing happens
    EXPECT_EQ(a.GetAt(0), 0);
    ASSERT_EQ(a.SetSize(3), 1);
    a.SetAt(0, 7);
    a.SetAt(2, 9);
    a.SetAt(3, 1);  // one past the end
    a.SetAt(-1, 1); // before the start
    EXPECT_EQ(a.GetAt(0), 7);
    EXPECT_EQ(a.GetAt(1), 0);
    EXPECT_EQ(a.GetAt(2), 9);
    EXPECT_EQ(a.GetAt(3), 0);
    EXPECT_EQ(a.GetAt(-1), 0);
    ASSERT_EQ(a.SetSize(5), 1); // kept bytes stay, new ones are 0
    EXPECT_EQ(a.GetAt(2), 9);
    EXPECT_EQ(a.GetAt(4), 0);
    ASSERT_EQ(a.SetSize(1), 1);
    EXPECT_EQ(a.GetAt(0), 7);
    EXPECT_EQ(a.GetAt(2), 0);
    ASSERT_EQ(a.SetSize(-4), 1);
    EXPECT_EQ(a.GetSize(), 0);
}

TEST(OsName, ByVersionCode)
{
    struct Case {
        uint32_t code;
        const char* name;
    };
    const Case cases[] = {
        {OSVERSION_WIN95, "Windows 95"},
        {OSVERSION_WIN98, "Windows 98"},
        {OSVERSION_WINME, "Windows Me"},
        {OSVERSION_NT3, "Windows NT 3"},
        {OSVERSION_NT4, "Windows NT 4"},
        {OSVERSION_NT5, "Windows 2000"},
        {OSVERSION_NTOTHER, "Unknown Windows"}, // an NT version without a name
        {OSVERSION_UNKNOWN, "Unknown Windows"},
        {0x10004, "Unknown Windows"},
        {0x30000, "Unknown Windows"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(OsNameFromCode(c.code).GetText(), c.name) << std::hex << c.code;
}

} // namespace
