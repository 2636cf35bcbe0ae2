// The extra members of parameter values and lists: inserting, file values,
// appending bytes, and values as text (including values read back from the
// binary form, whose stored lengths must not lead the hex form astray).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/paramfile.h"
#include "common/paramvalue.h"
#include "testing/memparamarchive.h"

namespace {

std::string S(const CTextBuf& t) { return t.GetText() ? t.GetText() : "<unassigned>"; }

// Keys of a list, in order.
std::vector<int> Keys(const CParamList& list)
{
    std::vector<int> keys;
    for (int i = 0; i < list.GetCount(); ++i)
        keys.push_back(list.GetAt(i)->GetKey());
    return keys;
}

CParamList TwoTexts()
{
    CParamList list;
    list.SetString(1, "one");
    list.SetString(2, "two");
    return list;
}

// A value written into the binary form and read back.
void RoundTrip(CParamValue& v, CParamValue& out)
{
    CMemParamArchive w;
    w.OpenWrite();
    ASSERT_EQ(v.Serialize(w), 0);
    CMemParamArchive r;
    r.OpenRead(w.Bytes());
    ASSERT_EQ(out.Serialize(r), 0);
}

TEST(ParamListInsert, AtTheFrontMovesEverythingUp)
{
    CParamList list = TwoTexts();
    CParamValue v;
    v.SetInt(7);
    v.SetKey(9);
    EXPECT_EQ(list.InsertAt(0, v), 0);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Keys(list), (std::vector<int>{9, 1, 2}));
    EXPECT_EQ(list.GetAt(0)->GetIntValue(), 7);
    EXPECT_STREQ(list.GetAt(1)->GetText(), "one");
    EXPECT_STREQ(list.GetAt(2)->GetText(), "two");
}

TEST(ParamListInsert, InTheMiddleAndAtTheEnd)
{
    CParamList list = TwoTexts();
    CParamValue v;
    v.SetString("mid");
    EXPECT_EQ(list.InsertAt(1, v), 1);
    EXPECT_EQ(list.InsertAt(3, v), 3); // at the count: appended
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_STREQ(list.GetAt(0)->GetText(), "one");
    EXPECT_STREQ(list.GetAt(1)->GetText(), "mid");
    EXPECT_STREQ(list.GetAt(2)->GetText(), "two");
    EXPECT_STREQ(list.GetAt(3)->GetText(), "mid");
    EXPECT_NE(list.GetAt(1)->GetText(), list.GetAt(3)->GetText()); // copies
}

TEST(ParamListInsert, BeyondTheCountFillsWithEmptyItems)
{
    CParamList list = TwoTexts();
    CParamValue v;
    v.SetDword(0xFFFFFFFFu);
    v.SetKey(5);
    EXPECT_EQ(list.InsertAt(5, v), 5);
    ASSERT_EQ(list.GetCount(), 6);
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(list.GetAt(i)->GetType(), PARAM_EMPTY) << i;
        EXPECT_EQ(list.GetAt(i)->GetKey(), 0) << i;
    }
    EXPECT_EQ(list.GetAt(5)->GetType(), PARAM_DWORD);
    EXPECT_EQ(list.GetAt(5)->GetKey(), 5);
    EXPECT_EQ(list.InsertAt(-1, v), -1);
    EXPECT_EQ(list.GetCount(), 6);
}

TEST(ParamListInsert, OwnItemAndGrowthRule)
{
    // A full list of 8: inserting grows the block by 4 (count / 8 clamped
    // to 4 .. 1024), and an item of the list itself may be inserted.
    CParamList list;
    ASSERT_TRUE(list.GetArray()->SetSize(8, -1)); // a first block is exact
    for (int i = 0; i < 8; ++i) {
        list.GetAt(i)->SetString(std::to_string(i).c_str());
        list.GetAt(i)->SetKey(static_cast<uint16_t>(i + 1));
    }
    ASSERT_EQ(list.GetArray()->m_nCapacity, 8);
    EXPECT_EQ(list.InsertAt(2, *list.GetAt(7)), 2);
    EXPECT_EQ(list.GetArray()->m_nCapacity, 12);
    EXPECT_EQ(Keys(list), (std::vector<int>{1, 2, 8, 3, 4, 5, 6, 7, 8}));
    EXPECT_STREQ(list.GetAt(2)->GetText(), "7");
    EXPECT_STREQ(list.GetAt(8)->GetText(), "7");
}

TEST(ParamListInsert, WorksOnBorrowedItems)
{
    CParamList lender = TwoTexts();
    {
        CParamList borrower;
        borrower.BorrowItems(lender);
        CParamValue v;
        v.SetByte(3);
        borrower.InsertAt(0, v);
    }
    ASSERT_EQ(lender.GetCount(), 3);
    EXPECT_EQ(lender.GetAt(0)->GetByteValue(), 3);
}

TEST(ParamFileValues, AddFileAndSetFileCopyEntryAndBase)
{
    CParamFile entry;
    entry.Set("sub/", "a.txt", PARAMFILE_ISFILE);
    entry.SetInt(999, 5); // any further item travels too

    CParamList list = TwoTexts();
    EXPECT_EQ(list.AddFile(entry), 2);
    const CParamValue* item = list.GetAt(2);
    EXPECT_EQ(item->GetType(), PARAM_FILE);
    EXPECT_EQ(item->GetKey(), 0);
    const CParamFile* f = item->GetFile();
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f, &entry);
    EXPECT_EQ(S(f->GetString(PARAMFILE_NAME)), "a.txt");
    EXPECT_EQ(S(f->GetString(PARAMFILE_FOLDER)), "sub/");
    EXPECT_EQ(f->GetInt(999), 5);

    CParamValue v;
    v.SetString("replaced");
    v.SetFile(*f);
    ASSERT_EQ(v.GetType(), PARAM_FILE);
    EXPECT_EQ(S(v.GetFile()->GetFullPath()), "sub/a.txt");
    // The value's own entry as the source.
    v.SetFile(*v.GetFile());
    ASSERT_EQ(v.GetType(), PARAM_FILE);
    EXPECT_EQ(S(v.GetFile()->GetString(PARAMFILE_NAME)), "a.txt");
}

TEST(ParamValueAppend, BlobsGrowOtherValuesBecomeBlobs)
{
    CParamValue v;
    v.SetDword(12345);
    v.AppendData("abc", 3);
    EXPECT_EQ(v.GetType(), PARAM_BLOB);
    ASSERT_EQ(v.GetLength(), 3u);
    EXPECT_EQ(std::memcmp(v.GetData(), "abc", 3), 0);

    v.AppendData("de", 2);
    ASSERT_EQ(v.GetLength(), 5u);
    EXPECT_EQ(std::memcmp(v.GetData(), "abcde", 5), 0);

    v.AppendData(nullptr, 4);
    v.AppendData("x", 0);
    v.AppendData("x", -1);
    EXPECT_EQ(v.GetLength(), 5u);

    // Its own bytes appended to itself.
    v.AppendData(v.GetData(), 5);
    ASSERT_EQ(v.GetLength(), 10u);
    EXPECT_EQ(std::memcmp(v.GetData(), "abcdeabcde", 10), 0);

    CParamValue text;
    text.SetString("gone");
    text.AppendData("\x01\x02", 2);
    EXPECT_EQ(text.GetType(), PARAM_BLOB);
    EXPECT_EQ(text.GetLength(), 2u);

    CParamValue empty;
    empty.AppendData("q", 1);
    EXPECT_EQ(empty.GetType(), PARAM_BLOB);
    EXPECT_EQ(empty.GetLength(), 1u);
}

TEST(ParamValueText, ByType)
{
    CParamValue v;
    EXPECT_EQ(S(v.ToText(0)), "");
    v.SetByte(255);
    EXPECT_EQ(S(v.ToText(0)), "255");
    v.SetShort(65535);
    EXPECT_EQ(S(v.ToText(0)), "65535");
    v.SetDword(0xFFFFFFFFu);
    EXPECT_EQ(S(v.ToText(0)), "-1");
    v.SetInt(-1);
    EXPECT_EQ(S(v.ToText(0)), "4294967295");
    v.SetDouble(3.0);
    EXPECT_EQ(S(v.ToText(0)), "3.0");
    v.SetString("a text");
    EXPECT_EQ(S(v.ToText(0)), "a text");
    v.SetString(nullptr);
    EXPECT_EQ(S(v.ToText(0)), "");
    v.SetData("ab", 2);
    EXPECT_EQ(S(v.ToText(0)), "ab");
    EXPECT_EQ(S(v.ToText(2)), "ab"); // any mode but 1
    v.SetData("ab\0cd", 5);
    EXPECT_EQ(S(v.ToText(0)), "ab");
    v.SetData(nullptr, 0);
    EXPECT_EQ(S(v.ToText(0)), "");

    CParamList list = TwoTexts();
    EXPECT_EQ(S(list.ToText(0)), "");
    CParamValue file;
    file.SetType(PARAM_FILE);
    EXPECT_EQ(S(file.ToText(0)), "");
}

TEST(ParamValueText, HexOfBytes)
{
    CParamValue v;
    v.SetData("ab", 2);
    EXPECT_EQ(S(v.ToText(1)), "61 62 ");
    const uint8_t high[] = {0xFE, 0x0A};
    v.SetData(high, 2);
    EXPECT_EQ(S(v.ToText(1)), "FE 0A ");
    // Numbers carry no payload bytes.
    v.SetDword(0xFFFFFFFFu);
    EXPECT_EQ(S(v.ToText(1)), "");
}

TEST(ParamValueText, HexOfValuesReadBack)
{
    // A text read back has its stored length strlen + 1.
    CParamValue text, textBack;
    text.SetString("ab");
    EXPECT_EQ(S(text.ToText(1)), ""); // set in memory: length 0
    RoundTrip(text, textBack);
    EXPECT_EQ(textBack.GetLength(), 3u);
    EXPECT_EQ(S(textBack.ToText(1)), "61 62 00 ");

    // A list read back keeps its stored length, but its payload is an item
    // array, not bytes: nothing is dumped (the address sanitizer would catch
    // a read of the stored length's bytes from the 24-byte array object).
    CParamList list;
    for (int i = 0; i < 20; ++i)
        list.SetString(static_cast<uint16_t>(i), "some text to make the record long", 0);
    CParamList listBack;
    RoundTrip(list, listBack);
    ASSERT_GT(listBack.GetLength(), 24u);
    EXPECT_EQ(S(listBack.ToText(1)), "");
}

} // namespace
