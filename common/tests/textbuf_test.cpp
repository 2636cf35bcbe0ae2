// CTextBuf and CTextBufArray: assignment and the unassigned/empty
// distinction, searching and cutting, in-place edits, formatting, and the
// array's growth, editing, merging and sorting.
#include "common/textbuf.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

// The raw 32-bit words of a text object: data, length, capacity, spare.
struct TextWords {
    uint32_t data, length, capacity, spare;
};
TextWords WordsOf(const CTextBuf& t)
{
    TextWords w;
    std::memcpy(&w, &t, sizeof w);
    return w;
}

std::vector<std::string> Texts(const CTextBufArray& a)
{
    std::vector<std::string> out;
    for (int i = 0; i < a.GetCount(); ++i) {
        const char* p = a.ElementAt(i)->GetText();
        out.push_back(p ? p : "<unassigned>");
    }
    return out;
}

// Appends the texts; NULL adds a text never assigned.
void Fill(CTextBufArray& a, const std::vector<const char*>& texts)
{
    for (const char* t : texts)
        a.Add(t ? CTextBuf(t) : CTextBuf());
}

// ---- CTextBuf: layout and assignment ---------------------------------------

TEST(TextBufLayout, FieldsAreDataLengthCapacitySpare)
{
    static_assert(sizeof(TextWords) == 16, "four 32-bit words");
    EXPECT_EQ(sizeof(CTextBuf), 16u);
    CTextBuf t("abc");
    TextWords w = WordsOf(t);
    EXPECT_EQ(w.data, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(t.GetText())));
    EXPECT_EQ(w.length, 3u);
    EXPECT_EQ(w.capacity, 4u);
    EXPECT_EQ(w.spare, 0u);

    CTextBuf never;
    w = WordsOf(never);
    EXPECT_EQ(w.data, 0u);
    EXPECT_EQ(w.length, 0u);
    EXPECT_EQ(w.capacity, 0u);
}

TEST(TextBufAssign, UnassignedDiffersFromEmpty)
{
    CTextBuf never;
    EXPECT_EQ(never.GetText(), nullptr);
    EXPECT_EQ(never.IsEmpty(), 1);

    // NULL counts as "": an assigned empty text has a 1-byte block.
    CTextBuf fromNull(static_cast<const char*>(nullptr));
    ASSERT_NE(fromNull.GetText(), nullptr);
    EXPECT_STREQ(fromNull.GetText(), "");
    EXPECT_EQ(fromNull.GetCapacity(), 1);
    EXPECT_EQ(fromNull.IsEmpty(), 1);

    // Copying keeps the distinction both ways.
    CTextBuf copyNever(never);
    EXPECT_EQ(copyNever.GetText(), nullptr);
    CTextBuf copyEmpty(fromNull);
    ASSERT_NE(copyEmpty.GetText(), nullptr);
    EXPECT_EQ(copyEmpty.GetCapacity(), 1);

    // Assigning an unassigned text frees the target.
    CTextBuf target("xyz");
    target = never;
    EXPECT_EQ(target.GetText(), nullptr);
    EXPECT_EQ(target.GetLength(), 0);
    EXPECT_EQ(target.GetCapacity(), 0);

    // Cutting a text never assigned gives the whole, unassigned, text.
    EXPECT_EQ(never.Mid(0, 1).GetText(), nullptr);
    EXPECT_EQ(never.Left(3).GetText(), nullptr);
    EXPECT_EQ(never.Right(3).GetText(), nullptr);

    target = "again";
    target.Free();
    EXPECT_EQ(target.GetText(), nullptr);
    EXPECT_EQ(target.GetCapacity(), 0);
}

TEST(TextBufAssign, EveryAssignmentTakesAnExactBlock)
{
    struct Case {
        const char* in;
        const char* text;
        int length;
    } cases[] = {
        {nullptr, "", 0},
        {"", "", 0},
        {"a", "a", 1},
        {"hello world", "hello world", 11},
        {"\xE9\xFF", "\xE9\xFF", 2},
    };
    CTextBuf t("a much longer text than any of the cases below");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(t.Assign(c.in), 1);
        ASSERT_NE(t.GetText(), nullptr);
        EXPECT_STREQ(t.GetText(), c.text);
        EXPECT_EQ(t.GetLength(), c.length);
        EXPECT_EQ(t.GetCapacity(), c.length + 1);
    }
}

TEST(TextBufAssign, PointerIntoItsOwnText)
{
    CTextBuf t("hello world");
    t = t.GetText() + 6;
    EXPECT_STREQ(t.GetText(), "world");
    EXPECT_EQ(t.GetLength(), 5);
    EXPECT_EQ(t.GetCapacity(), 6);

    EXPECT_EQ(t.Assign(t.GetText()), 1);
    EXPECT_STREQ(t.GetText(), "world");

    t.Assign(t.GetText() + t.GetLength()); // its own terminating NUL
    ASSERT_NE(t.GetText(), nullptr);
    EXPECT_STREQ(t.GetText(), "");
    EXPECT_EQ(t.GetCapacity(), 1);

    CTextBuf same("self");
    const CTextBuf& alias = same;
    same = alias;
    EXPECT_STREQ(same.GetText(), "self");
}

TEST(TextBufAssign, Alloc)
{
    CTextBuf t("old text");
    EXPECT_EQ(t.Alloc(10), 1);
    ASSERT_NE(t.GetText(), nullptr);
    EXPECT_EQ(t.GetCapacity(), 10);
    EXPECT_EQ(t.GetLength(), 0);
    EXPECT_EQ(t.IsEmpty(), 1);

    for (int n : {0, -1}) {
        SCOPED_TRACE(n);
        CTextBuf u("freed first");
        EXPECT_EQ(u.Alloc(n), 0);
        EXPECT_EQ(u.GetText(), nullptr);
        EXPECT_EQ(u.GetLength(), 0);
        EXPECT_EQ(u.GetCapacity(), 0);
    }
}

// ---- CTextBuf: appending -----------------------------------------------------

TEST(TextBufAppend, NullAndEmptyChangeNothing)
{
    for (const char* add : {static_cast<const char*>(nullptr), ""}) {
        CTextBuf never;
        EXPECT_EQ(never.Append(add), 1);
        EXPECT_EQ(never.GetText(), nullptr); // still unassigned

        CTextBuf t("abc");
        const char* before = t.GetText();
        EXPECT_EQ(t.Append(add), 1);
        EXPECT_EQ(t.GetText(), before); // not even reallocated
        EXPECT_STREQ(t.GetText(), "abc");
        EXPECT_EQ(t.GetCapacity(), 4);
    }
}

TEST(TextBufAppend, JoinsIntoAnExactBlock)
{
    struct Case {
        const char* start; // NULL: never assigned
        const char* add;
        const char* result;
    } cases[] = {
        {nullptr, "xy", "xy"}, {"", "xy", "xy"}, {"ab", "c", "abc"}, {"ab", "cdef", "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        CTextBuf t;
        if (c.start)
            t = c.start;
        EXPECT_EQ(t.Append(c.add), 1);
        EXPECT_STREQ(t.GetText(), c.result);
        EXPECT_EQ(t.GetLength(), static_cast<int>(std::strlen(c.result)));
        EXPECT_EQ(t.GetCapacity(), t.GetLength() + 1);
    }
}

TEST(TextBufAppend, ItsOwnText)
{
    CTextBuf t("abc");
    EXPECT_EQ(t.Append(t.GetText()), 1);
    EXPECT_STREQ(t.GetText(), "abcabc");

    t.Append(t.GetText() + 4);
    EXPECT_STREQ(t.GetText(), "abcabcbc");

    CTextBuf u("xy");
    u += u;
    EXPECT_STREQ(u.GetText(), "xyxy");
    EXPECT_EQ(u.GetCapacity(), 5);

    CTextBuf v("pq");
    CTextBuf joined = v + v;
    EXPECT_STREQ(joined.GetText(), "pqpq");
    EXPECT_STREQ(v.GetText(), "pq");
}

TEST(TextBufAppend, Operators)
{
    CTextBuf t("a");
    t += 'b';
    t += "cd";
    t += CTextBuf("ef");
    t += CTextBuf(); // unassigned: nothing
    EXPECT_STREQ(t.GetText(), "abcdef");

    CTextBuf never;
    never += 'z';
    EXPECT_STREQ(never.GetText(), "z");

    CTextBuf a("left");
    CTextBuf b("right");
    CTextBuf ab = a + b;
    EXPECT_STREQ(ab.GetText(), "leftright");
    EXPECT_STREQ((a + "-x").GetText(), "left-x");
    EXPECT_STREQ((a + static_cast<const char*>(nullptr)).GetText(), "left");
    EXPECT_STREQ(a.GetText(), "left"); // operands untouched
    EXPECT_STREQ(b.GetText(), "right");
}

TEST(TextBufAppend, NumberInUnsignedDecimal)
{
    struct Case {
        uint32_t n;
        const char* text;
    } cases[] = {
        {0u, "n=0"},
        {42u, "n=42"},
        {2147483648u, "n=2147483648"},
        {4294967295u, "n=4294967295"},
    };
    for (const Case& c : cases) {
        CTextBuf r = CTextBuf("n=") + c.n;
        EXPECT_STREQ(r.GetText(), c.text);
        EXPECT_EQ(r.GetCapacity(), r.GetLength() + 1);
    }
    EXPECT_STREQ((CTextBuf() + static_cast<uint32_t>(7)).GetText(), "7");
}

// ---- CTextBuf: comparing and reading ---------------------------------------

TEST(TextBufCompare, IsEqualAndNotEqualAreBytewiseWithNullAsEmpty)
{
    struct Case {
        const char* text; // NULL: never assigned
        const char* other;
        int equal;
    } cases[] = {
        {nullptr, nullptr, 1}, {nullptr, "", 1},     {"", nullptr, 1},   {nullptr, "a", 0},
        {"abc", "abc", 1},     {"abc", "ABC", 0},    {"abc", "ab", 0},   {"ab", "abc", 0},
        {"\xE9", "\xE9", 1},   {"\xE9", "\xC9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "<unassigned>") + " vs " +
                     (c.other ? c.other : "NULL"));
        CTextBuf t;
        if (c.text)
            t = c.text;
        EXPECT_EQ(t.IsEqual(c.other), c.equal);
        EXPECT_EQ(t != c.other, 1 - c.equal);
    }
}

TEST(TextBufCompare, CompareNoCaseFoldsAsciiToLower)
{
    struct Case {
        const char* text; // NULL: never assigned
        const char* other;
        int result;
    } cases[] = {
        {"abc", "ABC", 0},
        {"Hello", "hELLO", 0},
        {"abc", "abd", -1},
        {"ABD", "abc", 1},
        {"a", "ab", -1},
        {"ab", "A", 1},
        {nullptr, nullptr, 0},
        {nullptr, "", 0},
        {"", "a", -1},
        // Folding goes to lower case: '[' (0x5B) sorts before 'a' (0x61),
        // though after 'A' (0x41).
        {"[", "A", -1},
        {"A", "[", 1},
        // Bytes above 0x7F are unsigned and never folded.
        {"\xE9", "z", 1},
        {"\xC9", "\xE9", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "<unassigned>") + " vs " +
                     (c.other ? c.other : "NULL"));
        CTextBuf t;
        if (c.text)
            t = c.text;
        EXPECT_EQ(t.CompareNoCase(c.other), c.result);
        if (c.text) {
            EXPECT_STREQ(t.GetText(), c.text); // compared on copies
        }
    }
}

TEST(TextBufRead, GetAtAndIsEmpty)
{
    CTextBuf t("abc");
    const struct {
        int pos;
        char ch;
    } cases[] = {{-1, 0}, {0, 'a'}, {2, 'c'}, {3, 0}, {100, 0}, {-100000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        EXPECT_EQ(t.GetAt(c.pos), c.ch);
        EXPECT_EQ(t[c.pos], c.ch);
    }
    CTextBuf never;
    EXPECT_EQ(never.GetAt(0), 0);
    EXPECT_EQ(never[0], 0);
    EXPECT_EQ(CTextBuf("x").IsEmpty(), 0);
    EXPECT_EQ(CTextBuf("").IsEmpty(), 1);
}

TEST(TextBufRead, FindFindTextReverseFind)
{
    CTextBuf t("abcabc");
    const struct {
        char ch;
        int start;
        int index;
    } finds[] = {
        {'a', 0, 0}, {'a', 1, 3}, {'c', 5, 5}, {'a', 4, -1}, {'z', 0, -1},
        {'a', -1, -1}, {'a', 6, -1}, {'c', 10, -1}, {'\0', 0, -1},
    };
    for (const auto& c : finds) {
        SCOPED_TRACE(std::string(1, c.ch) + " from " + std::to_string(c.start));
        EXPECT_EQ(t.Find(c.ch, c.start), c.index);
    }
    EXPECT_EQ(CTextBuf("abc").Find('c', 10), -1);
    EXPECT_EQ(CTextBuf().Find('a', 0), -1);

    const struct {
        const char* sub;
        int start;
        int index;
    } texts[] = {
        {"bc", 0, 1}, {"bc", 2, 4}, {"bc", 5, -1}, {"abcabc", 0, 0},
        {"abcabcd", 0, -1}, {"x", 0, -1}, {"cab", 0, 2},
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(std::string(c.sub) + " from " + std::to_string(c.start));
        EXPECT_EQ(t.FindText(c.sub, c.start), c.index);
    }

    EXPECT_EQ(t.ReverseFind('a'), 3);
    EXPECT_EQ(t.ReverseFind('c'), 5);
    EXPECT_EQ(t.ReverseFind('z'), -1);
    EXPECT_EQ(CTextBuf().ReverseFind('a'), -1);
    EXPECT_EQ(CTextBuf("").ReverseFind('a'), -1);
}

// ---- CTextBuf: Mid, Left, Right ---------------------------------------------

struct CutCase {
    const char* name;
    const char* text;
    char op; // 'M', 'L' or 'R'
    int pos;
    int n;
    const char* result;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class TextBufCut : public testing::TestWithParam<CutCase> {};

TEST_P(TextBufCut, Result)
{
    const CutCase& c = GetParam();
    CTextBuf t(c.text);
    CTextBuf r = c.op == 'M' ? t.Mid(c.pos, c.n) : c.op == 'L' ? t.Left(c.n) : t.Right(c.n);
    ASSERT_NE(r.GetText(), nullptr);
    EXPECT_STREQ(r.GetText(), c.result);
    EXPECT_EQ(r.GetLength(), static_cast<int>(std::strlen(c.result)));
    EXPECT_EQ(r.GetCapacity(), r.GetLength() + 1);
    EXPECT_STREQ(t.GetText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TextBufCut,
    testing::Values(
        CutCase{"MidInside", "abcdef", 'M', 2, 3, "cde"},
        CutCase{"MidToTheEnd", "abcdef", 'M', 2, 4, "cdef"},
        CutCase{"MidPastTheEndGivesWholeText", "abcdef", 'M', 2, 10, "abcdef"},
        CutCase{"MidPosAtLengthGivesWholeText", "abcdef", 'M', 6, 0, "abcdef"},
        CutCase{"MidPosBeyondGivesWholeText", "abcdef", 'M', 9, 1, "abcdef"},
        CutCase{"MidNegativePosCountsAsZero", "abcdef", 'M', -3, 2, "ab"},
        CutCase{"MidNothing", "abcdef", 'M', 1, 0, ""},
        CutCase{"LeftSome", "abcdef", 'L', 0, 2, "ab"},
        CutCase{"LeftNegativeIsNothing", "abcdef", 'L', 0, -1, ""},
        CutCase{"LeftZero", "abcdef", 'L', 0, 0, ""},
        CutCase{"LeftAllButOne", "abcdef", 'L', 0, 5, "abcde"},
        CutCase{"LeftLengthGivesWholeText", "abcdef", 'L', 0, 6, "abcdef"},
        CutCase{"LeftBeyondGivesWholeText", "abcdef", 'L', 0, 50, "abcdef"},
        CutCase{"RightSome", "abcdef", 'R', 0, 2, "ef"},
        CutCase{"RightZero", "abcdef", 'R', 0, 0, ""},
        CutCase{"RightAllButOne", "abcdef", 'R', 0, 5, "bcdef"},
        CutCase{"RightBeyondGivesWholeText", "abcdef", 'R', 0, 50, "abcdef"},
        CutCase{"LeftNegativeOfAbc", "abc", 'L', 0, -1, ""},
        CutCase{"LeftBeyondAbc", "abc", 'L', 0, 5, "abc"},
        CutCase{"RightZeroOfAbc", "abc", 'R', 0, 0, ""},
        CutCase{"MidOfEmpty", "", 'M', 0, 0, ""},
        CutCase{"LeftOfEmpty", "", 'L', 0, 1, ""}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// ---- CTextBuf: in-place edits ----------------------------------------------

TEST(TextBufEdit, MakeUpperAndLowerTouchAsciiLettersOnly)
{
    CTextBuf t("Hello, World! \xE9\xC9 az@[`{ 09");
    CTextBuf upper = t.MakeUpper();
    EXPECT_STREQ(t.GetText(), "HELLO, WORLD! \xE9\xC9 AZ@[`{ 09");
    EXPECT_STREQ(upper.GetText(), t.GetText());
    EXPECT_NE(upper.GetText(), t.GetText()); // a copy, not the same block

    CTextBuf lower = t.MakeLower();
    EXPECT_STREQ(t.GetText(), "hello, world! \xE9\xC9 az@[`{ 09");
    EXPECT_STREQ(lower.GetText(), t.GetText());
    lower += "!";
    EXPECT_STREQ(t.GetText(), "hello, world! \xE9\xC9 az@[`{ 09");

    CTextBuf never;
    EXPECT_EQ(never.MakeUpper().GetText(), nullptr);
    EXPECT_EQ(never.GetText(), nullptr);
}

TEST(TextBufEdit, ReplaceCharacter)
{
    CTextBuf path("C:/dir/sub/file.txt");
    CTextBuf r = path.Replace('/', '\\');
    EXPECT_STREQ(path.GetText(), "C:\\dir\\sub\\file.txt");
    EXPECT_STREQ(r.GetText(), "C:\\dir\\sub\\file.txt");
    EXPECT_NE(r.GetText(), path.GetText());

    path.Replace('\\', '\\');
    EXPECT_STREQ(path.GetText(), "C:\\dir\\sub\\file.txt");
    path.Replace('?', '!');
    EXPECT_STREQ(path.GetText(), "C:\\dir\\sub\\file.txt");
}

TEST(TextBufEdit, ReplaceTextContinuesAfterEachReplacement)
{
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    } cases[] = {
        {"aXa", "a", "aa", "aaXaa"},      // never replaces its own output
        {"aabb", "ab", "ba", "abab"},     // nor a match the output creates
        {"aaaaa", "aa", "b", "bba"},      // matches do not overlap
        {"one two one", "one", "1", "1 two 1"},
        {"xyz", "y", "", "xz"},
        {"yyy", "y", "", ""},
        {"abc", "abc", "longer text", "longer text"},
        {"abc", "q", "r", "abc"},
        {"abc", "", "r", "abc"},
        {"abc", "b", "b", "abc"},
        {"ab", "abc", "x", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + ": " + c.from + " -> " + c.to);
        CTextBuf t(c.text);
        CTextBuf r = t.ReplaceText(c.from, c.to);
        ASSERT_NE(t.GetText(), nullptr);
        EXPECT_STREQ(t.GetText(), c.result);
        EXPECT_EQ(t.GetLength(), static_cast<int>(std::strlen(c.result)));
        EXPECT_STREQ(r.GetText(), c.result);
    }

    CTextBuf never;
    never.ReplaceText("a", "b");
    EXPECT_EQ(never.GetText(), nullptr);
}

// ---- CTextBuf: Format and the class library's string -----------------------

TEST(TextBufFormat, PrintfStyle)
{
    CTextBuf t("old");
    t.Format("%d-%s-%05.1f-%c-%lu", -12, "x", 2.5, 'q', 4000000000ul);
    EXPECT_STREQ(t.GetText(), "-12-x-002.5-q-4000000000");
    EXPECT_EQ(t.GetCapacity(), t.GetLength() + 1);

    t.Format("%s", "");
    ASSERT_NE(t.GetText(), nullptr);
    EXPECT_EQ(t.GetLength(), 0);

    // Its own text as an argument.
    t = "abc";
    t.Format("[%s|%s]", t.GetText(), t.GetText() + 1);
    EXPECT_STREQ(t.GetText(), "[abc|bc]");
}

TEST(TextBufFormat, ResultIsCutAt65535Characters)
{
    const struct {
        size_t length;
        int kept;
    } cases[] = {{65534, 65534}, {65535, 65535}, {65536, 65535}, {200000, 65535}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string big(c.length, 'x');
        big[0] = 'A';
        CTextBuf t;
        t.Format("%s", big.c_str());
        ASSERT_NE(t.GetText(), nullptr);
        EXPECT_EQ(t.GetLength(), c.kept);
        EXPECT_EQ(std::strlen(t.GetText()), static_cast<size_t>(c.kept));
        EXPECT_EQ(t.GetAt(0), 'A');
        EXPECT_EQ(t.GetAt(c.kept - 1), 'x');
    }

    // The cut also applies when the long part comes from the format itself.
    std::string fmt(70000, 'y');
    fmt += "%d";
    CTextBuf t;
    t.Format(fmt.c_str(), 5);
    EXPECT_EQ(t.GetLength(), 65535);
}

TEST(TextBufConvert, ToAndFromCString)
{
    CString s("from the class library");
    CTextBuf t(s);
    EXPECT_STREQ(t.GetText(), "from the class library");
    EXPECT_NE(t.GetText(), s.GetString());

    CTextBuf emptyFrom{CString()};
    ASSERT_NE(emptyFrom.GetText(), nullptr); // an empty string is an assigned ""
    EXPECT_EQ(emptyFrom.GetLength(), 0);

    CString back = t;
    EXPECT_STREQ(back.GetString(), "from the class library");
    EXPECT_EQ(back.GetLength(), t.GetLength());

    CString fromNever = CTextBuf();
    EXPECT_STREQ(fromNever.GetString(), "");
}

TEST(TextBufSwap, ExchangesBlocksWithoutCopying)
{
    CTextBuf a("first");
    CTextBuf b;
    const char* block = a.GetText();
    a.Swap(b);
    EXPECT_EQ(a.GetText(), nullptr);
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(b.GetText(), block);
    EXPECT_EQ(b.GetLength(), 5);
    EXPECT_EQ(b.GetCapacity(), 6);
}

// ---- CTextBufArray -----------------------------------------------------------

TEST(TextBufArrayLayout, FieldsAndElementStride)
{
    typedef CItemArray<CTextBuf> Base;
    EXPECT_EQ(sizeof(CTextBufArray), 24u);
    EXPECT_EQ(offsetof(Base, m_pfnCompare), 0u);
    EXPECT_EQ(offsetof(Base, m_pfnSort), 4u);
    EXPECT_EQ(offsetof(Base, m_pItems), 8u);
    EXPECT_EQ(offsetof(Base, m_nCount), 12u);
    EXPECT_EQ(offsetof(Base, m_nCapacity), 16u);
    EXPECT_EQ(offsetof(Base, m_nGrowBy), 20u);

    CTextBufArray a;
    EXPECT_EQ(a.m_pfnCompare, nullptr);
    EXPECT_EQ(a.m_pfnSort, nullptr);
    EXPECT_EQ(a.m_pItems, nullptr);
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.m_nCapacity, 0);
    EXPECT_EQ(a.m_nGrowBy, 0);

    a.Add(CTextBuf("x"));
    a.Add(CTextBuf("y"));
    EXPECT_EQ(reinterpret_cast<const char*>(a.ElementAt(1)) -
                  reinterpret_cast<const char*>(a.ElementAt(0)),
              16);
}

TEST(TextBufArrayGrowth, AutomaticAndFixedSteps)
{
    // One Add at a time from nothing: exact first block, then count / 8
    // clamped to 4 .. 1024.
    CTextBufArray a;
    std::vector<int> caps;
    for (int i = 0; i < 50; ++i) {
        a.Add(CTextBuf("t"));
        if (caps.empty() || caps.back() != a.m_nCapacity)
            caps.push_back(a.m_nCapacity);
    }
    EXPECT_EQ(caps, (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51}));

    struct Case {
        int full;    // SetSize to this exact block first
        int growBy;  // stored grow step
        int request; // then grow to this size
        int capacity;
    } cases[] = {
        {8, 0, 9, 12},         // 8 / 8 = 1, clamped up to 4
        {100, 0, 101, 112},    // 100 / 8 = 12
        {9000, 0, 9001, 10024}, // 1125, clamped down to 1024
        {5, 3, 6, 8},          // fixed step
        {5, 3, 20, 20},        // the request when it is larger
        {100, 0, 150, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.full) + " -> " + std::to_string(c.request));
        CTextBufArray b;
        ASSERT_TRUE(b.SetSize(c.full, c.growBy));
        EXPECT_EQ(b.m_nCapacity, c.full);
        b.ElementAt(c.full - 1)->Assign("last");
        ASSERT_TRUE(b.SetSize(c.request, -1));
        EXPECT_EQ(b.GetCount(), c.request);
        EXPECT_EQ(b.m_nCapacity, c.capacity);
        EXPECT_EQ(b.m_nGrowBy, c.growBy);
        // Old elements moved intact, new ones never assigned.
        EXPECT_STREQ(b.ElementAt(c.full - 1)->GetText(), "last");
        EXPECT_EQ(b.ElementAt(c.request - 1)->GetText(), nullptr);
    }

    // Step 0 brings the automatic rule back; -1 keeps what is stored.
    CTextBufArray c;
    ASSERT_TRUE(c.SetSize(2, 3));
    ASSERT_TRUE(c.SetSize(2, 0));
    ASSERT_TRUE(c.SetSize(3, -1));
    EXPECT_EQ(c.m_nGrowBy, 0);
    EXPECT_EQ(c.m_nCapacity, 6);
}

TEST(TextBufArrayGrowth, ShrinkingKeepsTheBlockAndZeroFreesIt)
{
    CTextBufArray a;
    Fill(a, {"a", "b", "c", "d"});
    int cap = a.m_nCapacity;
    ASSERT_TRUE(a.SetSize(2, -1));
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a.m_nCapacity, cap);
    ASSERT_TRUE(a.SetSize(3, -1)); // regrown in place: a fresh element
    EXPECT_EQ(a.ElementAt(2)->GetText(), nullptr);

    a.RemoveAll();
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.m_nCapacity, 0);
    EXPECT_EQ(a.m_pItems, nullptr);
    EXPECT_EQ(a.Add(CTextBuf("again")), 0);
    EXPECT_EQ(a.m_nCapacity, 1);
}

TEST(TextBufArrayEdit, AddCopiesAndReturnsTheIndex)
{
    CTextBufArray a;
    CTextBuf t("one");
    EXPECT_EQ(a.Add(t), 0);
    t = "changed";
    EXPECT_STREQ(a.ElementAt(0)->GetText(), "one");
    EXPECT_EQ(a.Add(CTextBuf()), 1);
    EXPECT_EQ(a.ElementAt(1)->GetText(), nullptr); // unassigned stays so

    // Adding an own element while the block moves.
    ASSERT_EQ(a.m_nCapacity, 5);
    for (int i = 0; i < 3; ++i)
        a.Add(*a.ElementAt(0));
    EXPECT_EQ(a.Add(*a.ElementAt(0)), 5);
    EXPECT_EQ(a.m_nCapacity, 9);
    EXPECT_STREQ(a.ElementAt(5)->GetText(), "one");

    CTextBuf out("overwritten");
    a.GetAt(0, out);
    EXPECT_STREQ(out.GetText(), "one");
    EXPECT_NE(out.GetText(), a.ElementAt(0)->GetText());
}

TEST(TextBufArrayEdit, SetAtAndSetAtGrow)
{
    CTextBufArray a;
    Fill(a, {"a", "b"});
    a.SetAt(1, CTextBuf("B"));
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"a", "B"}));

    a.SetAtGrow(0, CTextBuf("A")); // inside: no growth
    EXPECT_EQ(a.GetCount(), 2);
    a.SetAtGrow(4, CTextBuf("E"));
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"A", "B", "<unassigned>", "<unassigned>", "E"}));

    a.SetAtGrow(9, *a.ElementAt(0)); // its own element, while the block grows
    ASSERT_EQ(a.GetCount(), 10);
    EXPECT_STREQ(a.ElementAt(9)->GetText(), "A");
    EXPECT_STREQ(a.ElementAt(0)->GetText(), "A");
}

TEST(TextBufArrayEdit, RemoveAtClosesTheGap)
{
    struct Case {
        int index, n;
        std::vector<std::string> left;
    } cases[] = {
        {0, 1, {"b", "c", "d", "e"}}, {1, 2, {"a", "d", "e"}}, {4, 1, {"a", "b", "c", "d"}},
        {0, 5, {}},                   {2, 0, {"a", "b", "c", "d", "e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "+" + std::to_string(c.n));
        CTextBufArray a;
    Fill(a, {"a", "b", "c", "d", "e"});
        a.RemoveAt(c.index, c.n);
        EXPECT_EQ(Texts(a), c.left);
        // The array stays usable: slots after the count take new texts.
        a.Add(CTextBuf("z"));
        EXPECT_EQ(Texts(a).back(), "z");
    }
}

int CompareText(const CTextBuf* a, const CTextBuf* b)
{
    int r = std::strcmp(a->GetText() ? a->GetText() : "", b->GetText() ? b->GetText() : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

TEST(TextBufArrayEdit, CopyIsDeepAndTakesTheFunctions)
{
    CTextBufArray src;
    Fill(src, {"x", "y"});
    src.Add(CTextBuf());
    src.m_pfnCompare = &CompareText;
    src.m_pfnSort = &CItemArray<CTextBuf>::SwapSort;

    CTextBufArray dst;
    Fill(dst, {"1", "2", "3", "4", "5"});
    dst.Copy(src);
    EXPECT_EQ(Texts(dst), (std::vector<std::string>{"x", "y", "<unassigned>"}));
    EXPECT_EQ(dst.m_pfnCompare, &CompareText);
    EXPECT_EQ(dst.m_pfnSort, src.m_pfnSort);
    EXPECT_NE(dst.ElementAt(0)->GetText(), src.ElementAt(0)->GetText());
    src.ElementAt(0)->Assign("changed");
    EXPECT_STREQ(dst.ElementAt(0)->GetText(), "x");

    dst.Copy(dst);
    EXPECT_EQ(Texts(dst), (std::vector<std::string>{"x", "y", "<unassigned>"}));

    CTextBufArray none;
    dst.Copy(none);
    EXPECT_EQ(dst.GetCount(), 0);
    EXPECT_EQ(dst.m_pfnCompare, nullptr);
}

TEST(TextBufArrayEdit, AppendUniqueComparesOnlyTheElementsPresentBefore)
{
    struct Case {
        std::vector<const char*> start, other;
        std::vector<std::string> result;
    } cases[] = {
        {{"b"}, {"a", "b", "a"}, {"b", "a", "a"}},
        {{}, {"a", "a"}, {"a", "a"}},
        {{"a", "b"}, {}, {"a", "b"}},
        {{"a", "B"}, {"A", "b", "a"}, {"a", "B", "A", "b"}}, // bytewise
        {{""}, {nullptr, "x"}, {"", "x"}},     // unassigned counts as ""
        {{nullptr}, {""}, {"<unassigned>"}},
    };
    for (const Case& c : cases) {
        CTextBufArray a;
    Fill(a, c.start);
        CTextBufArray other;
    Fill(other, c.other);
        EXPECT_EQ(a.AppendUnique(other), static_cast<int>(c.start.size()));
        EXPECT_EQ(Texts(a), c.result);
    }

    CTextBufArray self;
    Fill(self, {"p", "q"});
    EXPECT_EQ(self.AppendUnique(self), 2);
    EXPECT_EQ(Texts(self), (std::vector<std::string>{"p", "q"}));
}

int CompareByLengthThenDescending(const CTextBuf* a, const CTextBuf* b)
{
    if (a->GetLength() != b->GetLength())
        return a->GetLength() - b->GetLength();
    return -CompareText(a, b);
}

TEST(TextBufArraySort, WithSuppliedCompareFunction)
{
    const std::vector<std::vector<const char*>> inputs = {
        {},
        {"only"},
        {"b", "a"},
        {"a", "b"},
        {"c", "b", "a"},
        {"d", "a", "c", "b", "a", "d"},
        {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "a", "s", "d", "f",
         "g", "h", "j", "k", "l", "z", "x", "c", "v", "b", "n", "m", "q", "a"},
        {"same", "same", "same"},
    };
    CItemArray<CTextBuf>::SortFn sorters[] = {nullptr, &CItemArray<CTextBuf>::SwapSort};
    for (CItemArray<CTextBuf>::SortFn sorter : sorters) {
        for (const auto& in : inputs) {
            SCOPED_TRACE(std::string(sorter ? "swap" : "copy") + " sort of " +
                         std::to_string(in.size()));
            CTextBufArray a;
    Fill(a, in);
            a.m_pfnCompare = &CompareText;
            a.m_pfnSort = sorter;
            a.Sort();
            std::vector<std::string> expect(in.begin(), in.end());
            std::sort(expect.begin(), expect.end());
            EXPECT_EQ(Texts(a), expect);
            for (int i = 0; i < a.GetCount(); ++i)
                EXPECT_EQ(a.ElementAt(i)->GetCapacity(), a.ElementAt(i)->GetLength() + 1);
        }
    }

    CTextBufArray b;
    Fill(b, {"ccc", "a", "bb", "b", "aaa", "c"});
    b.m_pfnCompare = &CompareByLengthThenDescending;
    b.Sort();
    EXPECT_EQ(Texts(b), (std::vector<std::string>{"c", "b", "a", "bb", "ccc", "aaa"}));
}

TEST(TextBufArraySort, WithoutCompareFunctionNothingMoves)
{
    CTextBufArray a;
    Fill(a, {"c", "a", "b"});
    const char* first = a.ElementAt(0)->GetText();
    a.m_pfnSort = &CItemArray<CTextBuf>::SwapSort;
    a.Sort(); // m_pfnCompare is NULL in a new text array
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(a.ElementAt(0)->GetText(), first);
}

} // namespace
