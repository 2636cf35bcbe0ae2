// Text and number tools: numbers and sizes in both separators, hex forms,
// the _gcvt form of doubles, double-NUL blocks (bounded by their size),
// wrapping and removing, and the extra text-buffer members.
#include "common/texttools.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/langres.h"
#include "platform/text.h"

namespace {

std::string S(const CTextBuf& t) { return t.GetText() ? t.GetText() : "<unassigned>"; }

std::vector<std::string> Texts(const CTextBufArray& a)
{
    std::vector<std::string> out;
    for (int i = 0; i < a.GetCount(); ++i)
        out.push_back(S(*a.ElementAt(i)));
    return out;
}

// Runs a block of code in a module language, restoring English afterwards.
class InLanguage {
public:
    explicit InLanguage(uint16_t index) { SetModuleLanguage(index, 0); }
    ~InLanguage() { SetModuleLanguage(0, 0); }
};

// The raw spare word of a text (its fourth field).
uint32_t SpareOf(const CTextBuf& t)
{
    uint32_t words[4];
    std::memcpy(words, &t, sizeof words);
    return words[3];
}

TEST(TextNumbers, SignedAndUnsigned)
{
    EXPECT_EQ(S(TextFromInt(-2147483647 - 1)), "-2147483648");
    EXPECT_EQ(S(TextFromInt(0)), "0");
    EXPECT_EQ(S(TextFromUInt(4294967295u)), "4294967295");
    EXPECT_EQ(S(TextFromCString(CString("from the class library"))), "from the class library");
    EXPECT_EQ(S(TextFromCString(CString())), "");
}

TEST(TextNumbers, ThousandsByLanguage)
{
    struct Case {
        uint32_t value;
        const char* english;
        const char* other;
    };
    const Case cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1,000", "1.000"},
        {65536, "65,536", "65.536"},
        {999999, "999,999", "999.999"},
        {1000000, "1,000,000", "1.000.000"},
        {4294967295u, "4,294,967,295", "4.294.967.295"},
    };
    EXPECT_EQ(ThousandsSeparator(), ',');
    for (const Case& c : cases)
        EXPECT_EQ(S(FormatThousands(c.value)), c.english) << c.value;
    for (uint16_t language : {1, 2, 3, 4}) {
        InLanguage german(language);
        EXPECT_EQ(ThousandsSeparator(), '.');
        for (const Case& c : cases)
            EXPECT_EQ(S(FormatThousands(c.value)), c.other) << c.value;
    }
}

TEST(TextNumbers, SizesRoundUpPastTheUnit)
{
    struct Case {
        uint32_t count;
        const char* english;
    };
    const Case cases[] = {
        {0, "0 KB"},           {1, "1 KB"},         {1023, "1 KB"},
        {1024, "2 KB"},        {1025, "2 KB"},      {10485760, "10,241 KB"},
        {10485761, "11 MB"},   {11534336, "12 MB"}, {4294967295u, "4,096 MB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(FormatSize(c.count)), c.english) << c.count;
    InLanguage german(1);
    EXPECT_EQ(S(FormatSize(10485760)), "10.241 KB");
}

TEST(TextHex, SeparatorsAndCase)
{
    const uint8_t two[] = {0xAB, 0x0C};
    EXPECT_EQ(S(FormatHex(two, 2, 1, " ")), "AB 0C"); // five characters
    EXPECT_EQ(S(FormatHex(two, 2, 0, "")), "ab0c");
    EXPECT_EQ(S(FormatHex(two, 2, 0, ", ")), "ab, 0c");
    EXPECT_EQ(S(FormatHex(two, 1, 1, nullptr)), "AB");
    EXPECT_EQ(S(HexDump(two, 2, " ", 0)), "AB 0C "); // six characters
    EXPECT_EQ(S(HexDump(two, 2, " ", 1)), "ab 0c ");
    EXPECT_EQ(S(HexDump(two, 2, "", 0)), "AB0C");
    for (int count : {0, -1}) {
        EXPECT_EQ(S(FormatHex(two, count, 1, " ")), "");
        EXPECT_EQ(S(HexDump(two, count, " ", 1)), "");
    }
    EXPECT_EQ(S(FormatHex(nullptr, 2, 1, " ")), "");
    EXPECT_EQ(S(HexDump(nullptr, 2, " ", 1)), "");
}

TEST(TextHex, NumberPadding)
{
    EXPECT_EQ(S(HexNumber(0xBEEF, 8, 0)), "0000BEEF");
    EXPECT_EQ(S(HexNumber(0xBEEF, 8, 1)), "0000beef");
    EXPECT_EQ(S(HexNumber(0xBEEF, 2, 1)), "beef"); // never cut
    EXPECT_EQ(S(HexNumber(0, 0, 0)), "0");
    EXPECT_EQ(S(HexNumber(0xFFFFFFFFu, -3, 0)), "FFFFFFFF");
}

TEST(TextDouble, GcvtForm)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {3.0, "3.0"},
        {-3.0, "-3.0"},
        {0.0, "0.0"},
        {0.5, "0.5"},
        {-2.25, "-2.25"},
        {1234567890.0, "1234567890.0"},
        {1.0 / 3.0, "0.3333333333"},
        {0.0001, "0.0001"},
        {12345678901.0, "1.23456789e+010"},
        {1e20, "1.e+020"},
        {1.5e-7, "1.5e-007"},
        {1e300, "1.e+300"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(DoubleToText(c.value)), c.text) << c.text;
}

TEST(TextBlocks, JoinThenSplit)
{
    CTextBufArray texts;
    texts.Add(CTextBuf("first"));
    texts.Add(CTextBuf(""));
    texts.Add(CTextBuf("third"));
    char* block = JoinMultiString(texts);
    ASSERT_NE(block, nullptr);
    const char expected[] = "first\0\0third\0"; // and the array's terminator
    EXPECT_EQ(std::memcmp(block, expected, sizeof expected), 0);

    // The empty second text closes the list for a reader.
    CTextBufArray out;
    out.Add(CTextBuf("stale"));
    EXPECT_EQ(SplitMultiString(block, static_cast<int>(sizeof expected), out), 1);
    EXPECT_EQ(Texts(out), (std::vector<std::string>{"first"}));
    std::free(block);

    CTextBufArray none;
    block = JoinMultiString(none);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(SplitMultiString(block, 1, out), 0);
    EXPECT_EQ(out.GetCount(), 0);
    std::free(block);
}

TEST(TextBlocks, SplitStaysInsideTheBlock)
{
    CTextBufArray out;
    // NULL: 0, the array untouched.
    out.Add(CTextBuf("kept"));
    EXPECT_EQ(SplitMultiString(nullptr, 10, out), 0);
    EXPECT_EQ(out.GetCount(), 1);

    struct Case {
        const char* name;
        std::vector<char> block;
        std::vector<std::string> texts;
    };
    const std::string longText(600, 'x');
    std::vector<char> longBlock(longText.begin(), longText.end());
    longBlock.push_back(0);
    longBlock.push_back(0);
    const Case cases[] = {
        {"well formed", {'a', 0, 'b', 'c', 0, 0}, {"a", "bc"}},
        {"starts with 0", {0, 'a', 0, 0}, {}},
        {"no closing empty text", {'a', 0, 'b', 0}, {"a", "b"}},
        {"last text unterminated", {'a', 0, 'b', 'c'}, {"a"}},
        {"nothing terminated", {'a', 'b', 'c'}, {}},
        {"size 0", {}, {}},
        {"a text of 600 bytes", longBlock, {longText}},
    };
    for (const Case& c : cases) {
        // The block lives in a heap copy of exactly its size, so a read
        // beyond it is caught by the address sanitizer.
        char* heap = static_cast<char*>(std::malloc(c.block.size() + 1));
        if (!c.block.empty())
            std::memcpy(heap, c.block.data(), c.block.size());
        out.Add(CTextBuf("stale"));
        int n = SplitMultiString(heap, static_cast<int>(c.block.size()), out);
        EXPECT_EQ(n, static_cast<int>(c.texts.size())) << c.name;
        EXPECT_EQ(Texts(out), c.texts) << c.name;
        std::free(heap);
    }
}

TEST(TextLines, Wrap)
{
    const std::string t152(152, 'w');
    CTextBuf wrapped = WrapText(CTextBuf(t152.c_str()), "\r\n", 76);
    const std::string piece(76, 'w');
    EXPECT_EQ(S(wrapped), piece + "\r\n" + piece + "\r\n");
    EXPECT_EQ(S(WrapText(CTextBuf("abcdefg"), "|", 3)), "abc|def|g|");
    EXPECT_EQ(S(WrapText(CTextBuf("ab"), "|", 3)), "ab|");
    EXPECT_EQ(S(WrapText(CTextBuf(""), "|", 3)), "");
    EXPECT_EQ(S(WrapText(CTextBuf(), "|", 3)), "");
    EXPECT_EQ(S(WrapText(CTextBuf("abc"), "|", 0)), "abc|");
}

TEST(TextLines, RemoveAllAndLineBreaks)
{
    EXPECT_EQ(S(RemoveAll(CTextBuf("aaaa"), "aa")), "");
    EXPECT_EQ(S(RemoveAll(CTextBuf("aaa"), "aa")), "a");
    EXPECT_EQ(S(RemoveAll(CTextBuf("xabyabz"), "ab")), "xyz");
    EXPECT_EQ(S(RemoveAll(CTextBuf("abc"), "")), "abc");
    EXPECT_EQ(S(RemoveAll(CTextBuf("abc"), nullptr)), "abc");
    EXPECT_EQ(S(RemoveAll(CTextBuf("abc"), "abcd")), "abc");
    EXPECT_EQ(S(RemoveLineBreaks(CTextBuf("one\r\ntwo\nthree\r"))), "onetwothree");
    EXPECT_EQ(S(RemoveLineBreaks(CTextBuf("\n\r"))), "");
}

TEST(TextBufMembers, FillAndRemoveChar)
{
    CTextBuf t("old");
    t.Fill('*', 4);
    EXPECT_EQ(S(t), "****");
    EXPECT_EQ(t.GetLength(), 4);
    EXPECT_EQ(t.GetCapacity(), 5);
    t.Fill('*', -2);
    EXPECT_EQ(S(t), "");
    EXPECT_EQ(t.GetCapacity(), 1);

    CTextBuf r = CTextBuf("a-b--c-").RemoveChar('-');
    EXPECT_EQ(S(r), "abc");
    EXPECT_EQ(r.GetLength(), 3);
    EXPECT_EQ(r.GetCapacity(), 4);
    EXPECT_EQ(S(CTextBuf("abc").RemoveChar('z')), "abc");
    EXPECT_EQ(S(CTextBuf("---").RemoveChar('-')), "");
}

TEST(TextBufMembers, GetBufferIsAlwaysTerminated)
{
    // Shorter than the text: the buffer ends after the kept characters.
    CTextBuf t("abcdef");
    char* p = t.GetBuffer(3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(t.GetCapacity(), 4);
    EXPECT_EQ(SpareOf(t), 1u);
    EXPECT_EQ(std::memcmp(p, "abc\0", 4), 0);
    EXPECT_EQ(S(t), "abc");
    t.ReleaseBuffer();
    EXPECT_EQ(SpareOf(t), 0u);
    EXPECT_EQ(S(t), "abc");
    EXPECT_EQ(t.GetLength(), 3);

    // Longer: the text, then zeros up to and including byte n.
    CTextBuf u("ab");
    p = u.GetBuffer(8);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "ab\0\0\0\0\0\0\0", 9), 0);
    std::strcpy(p, "written!"); // n characters and the terminator
    u.ReleaseBuffer();
    EXPECT_EQ(S(u), "written!");
    EXPECT_EQ(u.GetLength(), 8);
    EXPECT_EQ(u.GetCapacity(), 9);

    // A caller that fills the whole block leaves no terminator: the text
    // is taken up to the block's end and no further.
    CTextBuf v;
    p = v.GetBuffer(4);
    ASSERT_NE(p, nullptr);
    std::memset(p, 'z', 5);
    v.ReleaseBuffer();
    EXPECT_EQ(S(v), "zzzzz");
    EXPECT_EQ(v.GetLength(), 5);

    // Shortening through the buffer counts the length again.
    CTextBuf w("longer text");
    p = w.GetBuffer(w.GetLength());
    p[4] = 0;
    w.ReleaseBuffer();
    EXPECT_EQ(S(w), "long");
    EXPECT_EQ(w.GetLength(), 4);

    CTextBuf never;
    never.ReleaseBuffer();
    EXPECT_EQ(never.GetText(), nullptr);
}

} // namespace
