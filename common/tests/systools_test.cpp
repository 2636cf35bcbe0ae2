// Tests of the portable system tools: the version code, the version tests,
// the tone divisor and the argument handed to Explorer.
#include "common/systools.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Str(const CTextBuf& t)
{
    return t.GetText() ? t.GetText() : "";
}

} // namespace

TEST(SysVersion, DecodeTable)
{
    struct Case {
        uint32_t platform, major, minor, code;
    } cases[] = {
        {OSPLATFORM_9X, 4, 0, 0x10000},   // 95
        {OSPLATFORM_9X, 4, 10, 0x10008},  // 98
        {OSPLATFORM_9X, 4, 11, 0x10014},  // above 10: Me
        {OSPLATFORM_9X, 4, 90, 0x10014},  // Me
        {OSPLATFORM_9X, 4, 1, 0},
        {OSPLATFORM_9X, 4, 4, 0},
        {OSPLATFORM_9X, 4, 9, 0},
        {OSPLATFORM_NT, 3, 51, 0x20003},
        {OSPLATFORM_NT, 4, 0, 0x20004},
        {OSPLATFORM_NT, 5, 0, 0x20009},   // 2000
        {OSPLATFORM_NT, 5, 1, 0x20009},   // XP
        {OSPLATFORM_NT, 5, 2, 0x20009},   // Server 2003
        {OSPLATFORM_NT, 6, 1, 0x20000},
        {OSPLATFORM_NT, 10, 0, 0x20000},
        {OSPLATFORM_NT, 0, 0, 0x20000},
        {OSPLATFORM_WIN32S, 3, 10, 0},
        {3, 5, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeOsVersion(c.platform, c.major, c.minor), c.code)
            << c.platform << " " << c.major << "." << c.minor;
}

TEST(SysVersion, Nt5AndOldWindows)
{
    struct Case {
        uint32_t code;
        int nt5, old;
    } cases[] = {
        {0x10000, 0, 1}, {0x10008, 0, 0}, {0x10014, 0, 0}, {0x20003, 0, 1}, {0x20004, 0, 1},
        {0x20009, 1, 0}, {0x20000, 0, 1}, {0, 0, 1},       {0x20005, 0, 1}, {0x30009, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNt5(c.code), c.nt5) << std::hex << c.code;
        EXPECT_EQ(IsOldWindows(c.code), c.old) << std::hex << c.code;
    }
    // A 9x system with minor version 4 is unknown, and so old.
    EXPECT_EQ(IsOldWindows(DecodeOsVersion(OSPLATFORM_9X, 4, 4)), 1);
}

TEST(SysVersion, ToneDivisor)
{
    struct Case {
        uint32_t frequency, divisor;
    } cases[] = {
        {1000, 1193},     // 1193180 / 1000, integer division
        {440, 2711},
        {37, 32248},
        {19, 62798},      // the lowest tone the 16-bit counter holds
        {18, 0},          // 66287 would be cut to 16 bits
        {1, 0},
        {0, 0},           // no division by zero
        {596590, 2},
        {596591, 0},      // divisor 1 is no square wave
        {1193180, 0},
        {0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetToneDivisor(c.frequency), c.divisor) << c.frequency;
}

TEST(SysVersion, ExplorerArgumentIsOneQuotedPath)
{
    struct Case {
        const char* folder;
        const char* argument;
    } cases[] = {
        {"C:/Program Files/", "\"C:\\Program Files\""},
        {"C:/a b", "\"C:\\a b\""},
        {"C:\\dir\\", "\"C:\\dir\""},
        {"C:/x,/e,C:/", "\"C:\\x,\\e,C:\""},
        {"//server/share/", "\"\\\\server\\share\""},
        {"C:/", "C:\\"},
        {"d:\\", "d:\\"},
        {"C:/a\" /select,C:/", ""},   // no folder name holds a quote
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(MakeExplorerArgument(c.folder)), c.argument) << c.folder;
    EXPECT_EQ(Str(MakeExplorerArgument(nullptr)), "");
}
