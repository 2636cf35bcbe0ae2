// CParamValue and CParamList in memory: layout, copying every type, the
// compare order, keyed access, editing, sorting, growth and borrowed items.
#include "common/paramvalue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/paramfile.h"
#include "common/textbuf.h"

namespace {

// Builds values the public setters never make: an unlisted code that still
// has its bytes, a pointer value, a text that carries a stored length.
struct RawValue : CParamValue {
    // SetType would drop the payload, while this writes the code alone and leaves bytes and length
    // in place. So a case sets its data first and forces the code afterwards.
    void ForceType(uint16_t t) { m_wType = t; }
    void ForceLength(uint32_t n) { m_dwLength = n; }
    void SetPointer(void* p, uint32_t n)
    {
        // SetType comes first because it resets both payload and length; the other way round the
        // pointer would be lost. The memory stays the caller's, and n is merely recorded as the
        // length.
        SetType(PARAM_POINTER);
        m_value.p = p;
        m_dwLength = n;
    }
};

// The base folder of a file entry, which only reading from an archive sets.
struct FileBase : CParamFile {
    // A derived class may form a pointer to an inherited protected member when it names it through
    // itself. The result has the type "member of CParamFile", so SetBase can apply it to any file
    // entry, not just to a FileBase.
    static CTextBuf CParamFile::*Member() { return &FileBase::m_strBase; }
};
void SetBase(CParamFile& f, const char* base) { f.*FileBase::Member() = base; }

uint64_t Bits(double d)
{
    // Comparing bit patterns is stricter than ==: it tells 0.0 from -0.0 and shows a change in the
    // last bit. The copy through memcpy avoids reading a double through a pointer of another type.
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

template <class T>
T FieldAt(const CParamValue& v, size_t offset)
{
    // This reads the raw bytes of the object, past the getters. T has to be a plain type, and
    // offset plus its size must stay within the 24 bytes of the value.
    T out;
    std::memcpy(&out, reinterpret_cast<const unsigned char*>(&v) + offset, sizeof out);
    return out;
}

void AddItem(CParamValue& list, uint16_t key, int32_t n)
{
    // The value must already be of type list, or GetArray returns null. The item goes through the
    // array because a RawValue has none of the keyed setters of CParamList. The final 0 asks for
    // appending.
    CParamValue v;
    v.SetInt(n);
    v.SetKey(key);
    list.GetArray()->Add(v, 0);
}

void AddText(CParamValue& list, uint16_t key, const char* text)
{
    CParamValue v;
    v.SetString(text);
    v.SetKey(key);
    list.GetArray()->Add(v, 0);
}

// Items get keys 1, 2, 3 ...
void FillInts(CParamList& list, const std::vector<int>& values)
{
    // The key is the input index plus one, and the sort tests use that to find where an item came
    // from. The final 0 appends without replacing. Keys have 16 bits, so inputs must stay below
    // 65536 items.
    for (size_t i = 0; i < values.size(); ++i)
        list.SetInt(static_cast<uint16_t>(i + 1), values[i], 0);
}

std::vector<int> IntsOf(const CParamList& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetAt(i)->GetIntValue());
    return out;
}

std::vector<int> KeysOf(const CParamList& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetAt(i)->GetKey());
    return out;
}

// ---- Layout ------------------------------------------------------------------

TEST(ParamValueLayout, FieldsAtTheirOffsets)
{
    // The fields checked below add up to this size: a two-byte type at 4, a two-byte key at 6, a
    // four-byte length at 8 and an eight-byte payload at 16, ending at 24. The alignment of 8
    // keeps a double in the payload aligned.
    EXPECT_EQ(sizeof(CParamValue), 24u);
    EXPECT_EQ(alignof(CParamValue), 8u);
    EXPECT_EQ(sizeof(CParamValueArray), 24u);

    CParamValue v;
    v.SetDword(0x11223344u);
    v.SetKey(0x5566);
    EXPECT_EQ(FieldAt<uint16_t>(v, 4), PARAM_DWORD);
    EXPECT_EQ(FieldAt<uint16_t>(v, 6), 0x5566);
    EXPECT_EQ(FieldAt<uint32_t>(v, 8), 0u);
    EXPECT_EQ(FieldAt<uint32_t>(v, 16), 0x11223344u);

    CParamValue blob;
    blob.SetData("abc", 3);
    EXPECT_EQ(FieldAt<uint32_t>(blob, 8), 3u);
    // The cast cuts the address down to 32 bits, so the comparison covers the four bytes at offset
    // 16 and not a whole pointer where pointers are wider.
    EXPECT_EQ(FieldAt<uint32_t>(blob, 16),
              static_cast<uint32_t>(reinterpret_cast<uintptr_t>(blob.GetData())));

    CParamValue d;
    d.SetDouble(-2.5);
    EXPECT_EQ(FieldAt<uint64_t>(d, 16), Bits(-2.5));

    // Items lie by value in one block, 24 bytes apart, 8-byte aligned.
    CParamList list;
    FillInts(list, {1, 2, 3});
    // Two steps of 24 bytes make the 48 expected here; any padding between items would show as a
    // larger distance.
    EXPECT_EQ(reinterpret_cast<const char*>(list.GetAt(2)) -
                  reinterpret_cast<const char*>(list.GetAt(0)),
              48);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list.GetAt(1)) % 8, 0u);
    EXPECT_EQ(list.GetAt(0), list.GetArray()->m_pItems);
}

// ---- One value: types, setters, freeing ---------------------------------------

TEST(ParamValue, SetTypeGivesAnEmptyPayloadOfTheType)
{
    CParamValue fresh;
    EXPECT_EQ(fresh.GetType(), PARAM_EMPTY);
    EXPECT_EQ(fresh.GetKey(), 0);
    EXPECT_EQ(fresh.GetLength(), 0u);

    // The codes 3 and 0xFFFF are not among the named types. SetType takes them all the same and
    // must leave an empty payload behind, as for the others.
    const uint16_t types[] = {PARAM_EMPTY, PARAM_BLOB,   PARAM_LIST,    PARAM_BYTE,
                              PARAM_SHORT, PARAM_INT,    PARAM_DWORD,   PARAM_DOUBLE,
                              PARAM_POINTER, PARAM_TEXT, PARAM_FILE,    3, 0xFFFF};
    for (uint16_t t : types) {
        SCOPED_TRACE(t);
        CParamValue v;
        v.SetData("previous payload", 16); // freed by the re-typing
        v.SetType(t);
        EXPECT_EQ(v.GetType(), t);
        EXPECT_EQ(v.GetLength(), 0u);
        EXPECT_EQ(v.GetData(), nullptr);
        EXPECT_EQ(v.GetPointer(), nullptr);
        // Each of these getters answers for its own type and returns null for the rest, so a
        // caller can use the null as a type test. A text gives a non-null pointer even though no
        // text has been set yet.
        EXPECT_EQ(v.GetText() != nullptr, t == PARAM_TEXT);
        EXPECT_EQ(v.GetFile() != nullptr, t == PARAM_FILE);
        CParamValueArray* a = v.GetArray();
        ASSERT_EQ(a != nullptr, t == PARAM_LIST);
        if (a) {
            // A new list has its array at once, with the default compare and sort functions
            // installed. A step of 0 selects the automatic growth that the growth test below works
            // out.
            EXPECT_EQ(a->GetCount(), 0);
            EXPECT_EQ(a->m_pfnCompare, &CompareParamValues);
            EXPECT_NE(a->m_pfnSort, nullptr);
            EXPECT_EQ(a->m_nGrowBy, 0);
        }
        if (t == PARAM_FILE) {
            EXPECT_EQ(v.GetFile()->GetCount(), 0);
        }
    }
}

TEST(ParamValue, SetDataAndAllocData)
{
    // Length is what the value must report: a count of 0 or below, or a null source, gives a blob
    // with length 0 and no block.
    const struct {
        const char* src;
        int n;
        uint32_t length;
    } data[] = {{"abc", 3, 3}, {"abc", 2, 2}, {"abc", 0, 0}, {"abc", -1, 0}, {nullptr, 3, 0}};
    for (const auto& c : data) {
        SCOPED_TRACE(c.n);
        // After SetData this is an object of the list class whose type code says blob. The class
        // does not fix the type, so code holding a list by reference must check the type before
        // relying on the array.
        CParamList v; // a list payload to free first
        FillInts(v, {1});
        v.SetData(c.src, c.n);
        EXPECT_EQ(v.GetType(), PARAM_BLOB);
        EXPECT_EQ(v.GetLength(), c.length);
        if (c.length) {
            ASSERT_NE(v.GetData(), nullptr);
            // The bytes match but the addresses differ, which shows that the value took a copy and
            // does not depend on the caller's buffer.
            EXPECT_NE(static_cast<const void*>(v.GetData()), static_cast<const void*>(c.src));
            EXPECT_EQ(0, std::memcmp(v.GetData(), c.src, c.length));
        } else {
            EXPECT_EQ(v.GetData(), nullptr);
        }
    }

    const struct {
        int n;
        uint32_t length;
    } alloc[] = {{16, 16}, {1, 1}, {0, 0}, {-5, 0}};
    for (const auto& c : alloc) {
        SCOPED_TRACE(c.n);
        CParamValue v;
        v.SetString("freed first");
        v.AllocData(c.n);
        EXPECT_EQ(v.GetType(), PARAM_BLOB);
        EXPECT_EQ(v.GetLength(), c.length);
        EXPECT_EQ(v.GetData() != nullptr, c.length != 0);
        // The new block comes zero-filled, so a caller may fill part of it and read the rest as 0.
        for (uint32_t i = 0; i < c.length; ++i)
            EXPECT_EQ(v.GetData()[i], 0) << i;
    }
}

TEST(ParamValue, SetStringCopiesAndNullLeavesATextWithoutText)
{
    char text[] = "original";
    CParamValue v;
    v.SetString(text);
    // Changing the buffer after the call proves the copy: had the value kept the pointer, it would
    // now read "Xriginal".
    text[0] = 'X';
    EXPECT_EQ(v.GetType(), PARAM_TEXT);
    EXPECT_STREQ(v.GetText(), "original");
    EXPECT_EQ(v.GetLength(), 0u);

    v.SetString(nullptr);
    EXPECT_EQ(v.GetType(), PARAM_TEXT);
    ASSERT_NE(v.GetText(), nullptr);
    EXPECT_STREQ(v.GetText(), "");
    // The "" seen above is therefore supplied by GetText itself. Code that looks at the raw
    // payload has to expect null for such a text.
    EXPECT_EQ(FieldAt<uint32_t>(v, 16), 0u); // no block behind it
}

TEST(ParamValue, SettersTakeTheValuesOwnPayload)
{
    CParamValue v;
    v.SetString("own text");
    // Skipping the four characters "own " leaves "text", which lies inside the block about to be
    // replaced. The setter has to copy the new text before it frees the old block, or it would
    // read freed memory.
    v.SetString(v.GetText() + 4); // a part of the text being replaced
    EXPECT_STREQ(v.GetText(), "text");
    v.SetData("0123456789", 10);
    // The same overlap for bytes: starting at index 2, five bytes of "0123456789" are "23456". The
    // length is also taken from the argument, not from the old blob.
    v.SetData(v.GetData() + 2, 5);
    ASSERT_EQ(v.GetLength(), 5u);
    EXPECT_EQ(0, std::memcmp(v.GetData(), "23456", 5));
}

using Builder = void (*)(RawValue&);

// Static memory for the pointer cases. It was not allocated on the heap, so any attempt by a value
// to free it would be an error that shows.
int g_anchor[4];

// The table feeds the copy, self-copy and free tests. ExpectCopyOf has the contents of the list
// and file cases written into it, such as "inner", 22 and the full path, so those have to change
// together. Every builder expects a new value.
const struct TypeCase {
    const char* name;
    Builder build;
} kEveryType[] = {
    {"empty", [](RawValue& v) { v.Init(); }},
    {"blob", [](RawValue& v) { v.SetData("\x00\xFF\x10", 3); }},
    {"blobWithoutBytes", [](RawValue& v) { v.SetData(nullptr, 0); }},
    {"list",
     [](RawValue& v) {
         v.SetType(PARAM_LIST);
         AddText(v, 1, "inner");
         AddItem(v, 2, 22);
     }},
    {"byte", [](RawValue& v) { v.SetByte(0xAB); }},
    {"short", [](RawValue& v) { v.SetShort(0xBEEF); }},
    {"int", [](RawValue& v) { v.SetInt(-7); }},
    {"dword", [](RawValue& v) { v.SetDword(0xFFFFFFFEu); }},
    {"double", [](RawValue& v) { v.SetDouble(-1234.5e-7); }},
    {"pointer", [](RawValue& v) { v.SetPointer(g_anchor, sizeof g_anchor); }},
    {"text",
     [](RawValue& v) {
         // The length is forced after SetString, which sets it to 0. Four characters plus the NUL
         // give 5, and a copy must still come out with length 0.
         v.SetString("text");
         v.ForceLength(5); // as read back from the binary form
     }},
    {"textWithoutText", [](RawValue& v) { v.SetString(nullptr); }},
    {"file",
     [](RawValue& v) {
         v.SetType(PARAM_FILE);
         // Folder and name join the base set below, so the full path is "C:\base\dir\name.txt".
         // The kind says folder, which lets the copy check notice if the kind were reset.
         v.GetFile()->Set("dir\\", "name.txt", PARAMFILE_ISFOLDER);
         SetBase(*v.GetFile(), "C:\\base\\");
     }},
    {"unlisted3",
     [](RawValue& v) {
         // The two bytes stay in the value behind the code 3. A copy of it becomes a real blob of
         // length 2, while the source keeps its code.
         v.SetData("zz", 2);
         v.ForceType(3);
     }},
    {"unlistedFFFF",
     [](RawValue& v) {
         v.SetData("\x01\x02\x03\x04", 4);
         v.ForceType(0xFFFF);
     }},
};

// What a copy of src must look like.
void ExpectCopyOf(const CParamValue& copy, const CParamValue& src)
{
    // The key belongs to what is copied, so the target's former key is lost. SetValue of a list
    // differs here: it stores the copy under the key it is given.
    EXPECT_EQ(copy.GetKey(), src.GetKey());
    switch (src.GetType()) {
    case PARAM_LIST: {
        EXPECT_EQ(copy.GetType(), PARAM_LIST);
        EXPECT_EQ(copy.GetLength(), 0u);
        const CParamValueArray* a = copy.GetArray();
        const CParamValueArray* b = src.GetArray();
        // The asserts guard the dereferences that follow. A failing one leaves this function
        // alone, so the loop of the calling test goes on with its next case.
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a, b);
        ASSERT_EQ(a->GetCount(), b->GetCount());
        EXPECT_STREQ(a->ElementAt(0)->GetText(), "inner");
        // Different addresses for equal texts show that the items were copied too, not just the
        // array that holds them.
        EXPECT_NE(a->ElementAt(0)->GetText(), b->ElementAt(0)->GetText());
        EXPECT_EQ(a->ElementAt(1)->GetIntValue(), 22);
        EXPECT_EQ(a->ElementAt(1)->GetKey(), 2);
        break;
    }
    case PARAM_POINTER:
        EXPECT_EQ(copy.GetType(), PARAM_POINTER);
        EXPECT_EQ(copy.GetPointer(), src.GetPointer()); // shallow
        EXPECT_EQ(copy.GetLength(), src.GetLength());
        break;
    case PARAM_TEXT:
        EXPECT_EQ(copy.GetType(), PARAM_TEXT);
        EXPECT_EQ(copy.GetLength(), 0u); // whatever src's stored length
        EXPECT_STREQ(copy.GetText(), src.GetText());
        // Two texts without a block may both return the same "" pointer, so separate addresses are
        // asked for just when there is text to own.
        if (*src.GetText()) {
            EXPECT_NE(copy.GetText(), src.GetText());
        }
        break;
    case PARAM_FILE: {
        EXPECT_EQ(copy.GetType(), PARAM_FILE);
        const CParamFile* f = copy.GetFile();
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f, src.GetFile());
        EXPECT_STREQ(f->GetFullPath().GetText(), "C:\\base\\dir\\name.txt");
        EXPECT_STREQ(f->GetBase().GetText(), "C:\\base\\");
        EXPECT_EQ(f->GetKind(), PARAMFILE_ISFOLDER);
        break;
    }
    case PARAM_EMPTY:
    case PARAM_BYTE:
    case PARAM_SHORT:
    case PARAM_INT:
    case PARAM_DWORD:
    case PARAM_DOUBLE:
        EXPECT_EQ(copy.GetType(), src.GetType());
        EXPECT_EQ(copy.GetLength(), 0u);
        // All eight payload bytes are compared, not just those the type uses. For the byte 0xAB
        // the other seven must agree as well, so a copy may not leave old target bytes beside a
        // small number.
        EXPECT_EQ(FieldAt<uint64_t>(copy, 16), FieldAt<uint64_t>(src, 16));
        break;
    default: // blob and every unlisted code: a type-1 copy of the bytes
        EXPECT_EQ(copy.GetType(), PARAM_BLOB);
        EXPECT_EQ(copy.GetLength(), src.GetLength());
        if (src.GetLength()) {
            ASSERT_NE(copy.GetData(), nullptr);
            EXPECT_NE(copy.GetData(), src.GetData());
            EXPECT_EQ(0, std::memcmp(copy.GetData(), src.GetData(), src.GetLength()));
        } else {
            EXPECT_EQ(copy.GetData(), nullptr);
        }
        break;
    }
}

TEST(ParamValueCopy, EveryTypeOverEveryKindOfTarget)
{
    // The target's old payload must go whatever it was, a list included
    // (copying over a list takes a different path).
    const Builder targets[] = {
        [](RawValue&) {},
        [](RawValue& t) { t.SetString("old text"); },
        [](RawValue& t) {
            t.SetType(PARAM_LIST);
            AddText(t, 9, "old item");
        },
        [](RawValue& t) { t.SetType(PARAM_FILE); },
    };
    // Fifteen sources over four targets give 60 combinations. In each, the source is copied in
    // three ways: by Copy onto a used value, by assignment to a new one and by the copy
    // constructor, and the three must agree.
    for (const TypeCase& c : kEveryType) {
        for (size_t ti = 0; ti < sizeof targets / sizeof targets[0]; ++ti) {
            SCOPED_TRACE(std::string(c.name) + " over target " + std::to_string(ti));
            RawValue src;
            c.build(src);
            src.SetKey(321);
            uint16_t srcType = src.GetType();

            RawValue target;
            targets[ti](target);
            // The target gets a key other than the source's 321, so the key check in ExpectCopyOf
            // fails if Copy leaves the old one.
            target.SetKey(5);
            target.Copy(src);
            ExpectCopyOf(target, src);

            CParamValue assigned;
            assigned = src;
            ExpectCopyOf(assigned, src);

            CParamValue constructed(src);
            ExpectCopyOf(constructed, src);

            EXPECT_EQ(src.GetType(), srcType); // the source is left alone
        }
    }
}

TEST(ParamValueCopy, IntoItselfChangesNothing)
{
    for (const TypeCase& c : kEveryType) {
        SCOPED_TRACE(c.name);
        RawValue v;
        c.build(v);
        v.SetKey(44);
        // The expected value comes from a second run of the builder, because v itself might be
        // damaged by the copy. A self-copy must also skip the usual changes: the code 3 stays 3
        // instead of becoming a blob, and the text keeps its forced length of 5.
        RawValue expect;
        c.build(expect);
        expect.SetKey(44);
        v.Copy(v);
        EXPECT_EQ(v.GetType(), expect.GetType());
        EXPECT_EQ(v.GetKey(), 44);
        EXPECT_EQ(v.GetLength(), expect.GetLength());
        // Two file values compare as 0 whatever they hold, so for them this check would say
        // nothing.
        if (v.GetType() != PARAM_FILE) {
            EXPECT_EQ(CompareParamValues(&v, &expect), 0);
        }
    }
}

TEST(ParamValue, FreeDataLeavesAnEmptyValueAndNeverFreesCallerMemory)
{
    for (const TypeCase& c : kEveryType) {
        SCOPED_TRACE(c.name);
        RawValue v;
        c.build(v);
        v.FreeData(); // the pointer case would trip the sanitizer if freed
        EXPECT_EQ(v.GetType(), PARAM_EMPTY);
        EXPECT_EQ(v.GetLength(), 0u);
        // The whole payload has to be zero, not just the type reset. A stale address left here
        // could be freed a second time when the value is used again or destroyed.
        EXPECT_EQ(FieldAt<uint64_t>(v, 16), 0u);

        RawValue w;
        c.build(w);
        w.Init();
        EXPECT_EQ(w.GetType(), PARAM_EMPTY);
        EXPECT_EQ(FieldAt<uint64_t>(w, 16), 0u);
    }
}

TEST(ParamValue, SwapExchangesEveryFieldWithoutCopying)
{
    RawValue a;
    a.SetPointer(g_anchor, 16);
    a.SetKey(1);
    CParamValue b;
    b.SetString("text");
    b.SetKey(2);
    // The address is kept to show that Swap hands the block over: an equal text at another address
    // would mean a copy was made.
    const char* block = b.GetText();

    a.Swap(b);
    EXPECT_EQ(a.GetType(), PARAM_TEXT);
    EXPECT_EQ(a.GetKey(), 2);
    EXPECT_EQ(a.GetText(), block); // the same block moved over
    EXPECT_EQ(a.GetLength(), 0u);
    EXPECT_EQ(b.GetType(), PARAM_POINTER);
    EXPECT_EQ(b.GetKey(), 1);
    EXPECT_EQ(b.GetPointer(), static_cast<void*>(g_anchor));
    // The length travels with the payload: the 16 recorded for the pointer moves to b, and a gets
    // the 0 of the text.
    EXPECT_EQ(b.GetLength(), 16u);

    CParamValue d;
    d.SetDouble(6.02214076e23);
    CParamValue e;
    // Swapping with an empty value moves the content out and leaves d empty. The bit comparison
    // below makes sure that all eight bytes of the double travelled.
    d.Swap(e);
    EXPECT_EQ(d.GetType(), PARAM_EMPTY);
    EXPECT_EQ(e.GetType(), PARAM_DOUBLE);
    EXPECT_EQ(Bits(e.GetDoubleValue()), Bits(6.02214076e23));
}

// ---- CompareParamValues ----------------------------------------------------------

int g_other[1];

// The result is the exact return value, not just its sign. Differences of types, blob lengths,
// bytes and shorts come back as numbers, while ints, dwords, doubles and texts give -1, 0 or 1.
struct CompareCase {
    const char* name;
    Builder a;
    Builder b;
    int result;
};

void List3(RawValue& v)
{
    // Three items against the two of List2 give -1 and not a difference of counts. The direction
    // is the reverse of that for blobs, where the shorter one comes first.
    v.SetType(PARAM_LIST);
    AddItem(v, 1, 1);
    AddItem(v, 2, 1);
    AddItem(v, 3, 1);
}
void List2(RawValue& v)
{
    v.SetType(PARAM_LIST);
    AddItem(v, 1, 9);
    AddItem(v, 2, 9);
}

// Subtraction works for bytes and shorts, as 65535 - 0 still fits an int. For ints it would not:
// the largest minus the smallest is 4294967295, so the extreme case must give plain 1. A dword is
// read as signed first, which puts 0x80000000 before 1.
const CompareCase kCompareCases[] = {
    // Different types order by type code: the difference of the codes.
    {"intBeforeDword", [](RawValue& v) { v.SetInt(5); }, [](RawValue& v) { v.SetDword(5); }, -1},
    {"textAfterList", [](RawValue& v) { v.SetString("a"); }, [](RawValue& v) { v.SetType(2); },
     108},
    {"byteBeforeShort", [](RawValue& v) { v.SetByte(200); }, [](RawValue& v) { v.SetShort(1); },
     -10},
    {"fileAfterEmpty", [](RawValue& v) { v.SetType(PARAM_FILE); }, [](RawValue& v) { v.Init(); },
     3100},
    {"empty", [](RawValue& v) { v.Init(); }, [](RawValue& v) { v.Init(); }, 0},
    // Blobs: length first, then unsigned bytes.
    {"blobShorter", [](RawValue& v) { v.SetData("ab", 2); },
     [](RawValue& v) { v.SetData("abcde", 5); }, -3},
    {"blobLonger", [](RawValue& v) { v.SetData("abcde", 5); },
     [](RawValue& v) { v.SetData("zz", 2); }, 3},
    {"blobUnsignedBytes", [](RawValue& v) { v.SetData("\x80", 1); },
     [](RawValue& v) { v.SetData("\x7F", 1); }, 1},
    {"blobLastByte", [](RawValue& v) { v.SetData("\x01\x02", 2); },
     [](RawValue& v) { v.SetData("\x01\x03", 2); }, -1},
    {"blobEqual", [](RawValue& v) { v.SetData("same", 4); },
     [](RawValue& v) { v.SetData("same", 4); }, 0},
    {"blobsWithoutBytes", [](RawValue& v) { v.SetData(nullptr, 0); },
     [](RawValue& v) { v.AllocData(0); }, 0},
    // Lists: more items first; then the first differing item decides.
    {"listWithMoreItemsFirst", &List3, &List2, -1},
    {"listWithFewerItemsLast", &List2, &List3, 1},
    {"listFirstDifferingItem",
     [](RawValue& v) {
         // The first pair, 1 against 2, already gives -1. The second pair, 9 against 0, points the
         // other way and must not be reached.
         v.SetType(PARAM_LIST);
         AddItem(v, 1, 1);
         AddItem(v, 2, 9);
     },
     [](RawValue& v) {
         v.SetType(PARAM_LIST);
         AddItem(v, 1, 2);
         AddItem(v, 2, 0);
     },
     -1},
    {"listSecondItemDecides",
     [](RawValue& v) {
         // The first pair is equal, so the compare moves on to the texts, and "b" against "a"
         // gives 1.
         v.SetType(PARAM_LIST);
         AddItem(v, 1, 1);
         AddText(v, 2, "b");
     },
     [](RawValue& v) {
         v.SetType(PARAM_LIST);
         AddItem(v, 1, 1);
         AddText(v, 2, "a");
     },
     1},
    {"listItemTypesDecide",
     [](RawValue& v) {
         // The result of the item compare is passed on unchanged: an int has code 40 and a text
         // code 110, so the lists compare as -70.
         v.SetType(PARAM_LIST);
         AddItem(v, 1, 1);
     },
     [](RawValue& v) {
         v.SetType(PARAM_LIST);
         AddText(v, 1, "1");
     },
     -70},
    {"listsEqual", &List2, &List2, 0},
    {"listsEmpty", [](RawValue& v) { v.SetType(2); }, [](RawValue& v) { v.SetType(2); }, 0},
    // Numbers.
    {"byteDifference", [](RawValue& v) { v.SetByte(200); }, [](RawValue& v) { v.SetByte(100); },
     100},
    {"byteUnsigned", [](RawValue& v) { v.SetByte(0); }, [](RawValue& v) { v.SetByte(255); }, -255},
    {"shortUnsigned", [](RawValue& v) { v.SetShort(0xFFFF); },
     [](RawValue& v) { v.SetShort(0); }, 65535},
    {"intSigned", [](RawValue& v) { v.SetInt(-1); }, [](RawValue& v) { v.SetInt(1); }, -1},
    {"intExtremes", [](RawValue& v) { v.SetInt(std::numeric_limits<int32_t>::max()); },
     [](RawValue& v) { v.SetInt(std::numeric_limits<int32_t>::min()); }, 1},
    {"intEqual", [](RawValue& v) { v.SetInt(77); }, [](RawValue& v) { v.SetInt(77); }, 0},
    {"dwordComparesSigned", [](RawValue& v) { v.SetDword(0x80000000u); },
     [](RawValue& v) { v.SetDword(1); }, -1},
    {"dwordAllOnesIsMinusOne", [](RawValue& v) { v.SetDword(0xFFFFFFFFu); },
     [](RawValue& v) { v.SetDword(0); }, -1},
    {"doubleNegative", [](RawValue& v) { v.SetDouble(-0.5); },
     [](RawValue& v) { v.SetDouble(0.25); }, -1},
    {"doubleHuge", [](RawValue& v) { v.SetDouble(1e300); },
     [](RawValue& v) { v.SetDouble(-1e300); }, 1},
    {"doubleTinyDifference", [](RawValue& v) { v.SetDouble(1.0 + 1e-15); },
     [](RawValue& v) { v.SetDouble(1.0); }, 1},
    {"doubleSignedZeros", [](RawValue& v) { v.SetDouble(0.0); },
     [](RawValue& v) { v.SetDouble(-0.0); }, 0},
    // Pointers: equal or not, never ordered.
    {"pointerSame", [](RawValue& v) { v.SetPointer(g_anchor, 1); },
     [](RawValue& v) { v.SetPointer(g_anchor, 2); }, 0},
    {"pointerDifferent", [](RawValue& v) { v.SetPointer(g_anchor, 0); },
     [](RawValue& v) { v.SetPointer(g_other, 0); }, 1},
    {"pointerDifferentReversed", [](RawValue& v) { v.SetPointer(g_other, 0); },
     [](RawValue& v) { v.SetPointer(g_anchor, 0); }, 1},
    // Texts: unsigned bytes up to the NUL.
    {"textLess", [](RawValue& v) { v.SetString("abc"); }, [](RawValue& v) { v.SetString("abd"); },
     -1},
    {"textPrefix", [](RawValue& v) { v.SetString("ab"); }, [](RawValue& v) { v.SetString("abc"); },
     -1},
    {"textUnsigned", [](RawValue& v) { v.SetString("\xE9"); },
     [](RawValue& v) { v.SetString("z"); }, 1},
    {"textCaseMatters", [](RawValue& v) { v.SetString("a"); },
     [](RawValue& v) { v.SetString("B"); }, 1},
    {"textEmptyAndWithoutText", [](RawValue& v) { v.SetString(""); },
     [](RawValue& v) { v.SetString(nullptr); }, 0},
    {"textStoredLengthIgnored",
     [](RawValue& v) {
         // A length of 5 stands against one of 0. If lengths counted as they do for blobs, a text
         // read back would differ from the same text set in memory.
         v.SetString("same");
         v.ForceLength(5);
     },
     [](RawValue& v) { v.SetString("same"); }, 0},
    // File entries are never ordered.
    {"filesDiffering",
     [](RawValue& v) {
         // Folder, name and kind all differ, yet the result is 0. Equal by this compare therefore
         // does not mean equal content, so it cannot be used to detect a changed file entry.
         v.SetType(PARAM_FILE);
         v.GetFile()->Set("a\\", "x", PARAMFILE_ISFILE);
     },
     [](RawValue& v) {
         v.SetType(PARAM_FILE);
         v.GetFile()->Set("b\\", "y", PARAMFILE_ISFOLDER);
     },
     0},
};

// The test library finds this function by the type of its argument, so it must stay in the
// namespace of CompareCase. Failure messages then show the name of the case instead of its raw
// bytes.
void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

class ParamCompare : public testing::TestWithParam<CompareCase> {};

TEST_P(ParamCompare, Result)
{
    const CompareCase& c = GetParam();
    RawValue a, b;
    c.a(a);
    c.b(b);
    a.SetKey(1); // keys take no part
    b.SetKey(2);
    EXPECT_EQ(CompareParamValues(&a, &b), c.result);
    // The member must agree with the free function, as the list tests below go through the member.
    EXPECT_EQ(a.Compare(b), c.result);
}

// The case name becomes part of the test name, so it has to be unique in the table and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ByType, ParamCompare, testing::ValuesIn(kCompareCases),
    [](const testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

TEST(ParamCompareRules, UnlistedCodesCompareEqual)
{
    // Only the codes the compare order names have an order of their own;
    // any other code compares equal, whatever its bytes.
    RawValue a, b;
    // The first round has different lengths and different bytes, the second equal lengths. Both
    // give 0, so neither part is looked at.
    a.SetData("aaaa", 4);
    a.ForceType(3);
    b.SetData("zz", 2);
    b.ForceType(3);
    EXPECT_EQ(CompareParamValues(&a, &b), 0);
    b.SetData("zzzz", 4);
    // SetData has turned b into a blob again, so the code must be forced once more. Without this
    // line the types would differ and the test would check something else.
    b.ForceType(3);
    EXPECT_EQ(CompareParamValues(&a, &b), 0);
}

// A result of 7 can come from no default compare of the items used below, so seeing it proves that
// this function was called.
int Always7(const CParamValue*, const CParamValue*) { return 7; }

TEST(ParamCompareRules, ListItemsUseTheFirstListsCompareFunction)
{
    CParamList a, b;
    FillInts(a, {1, 2});
    FillInts(b, {1, 2});
    EXPECT_EQ(a.Compare(b), 0);
    // The counts are equal, so the first pair of items goes to the function, and its 7 is returned
    // as the result of the whole lists. The function belongs to the left list, so swapping the
    // sides can change the answer.
    a.GetArray()->m_pfnCompare = &Always7;
    EXPECT_EQ(a.Compare(b), 7);
    EXPECT_EQ(b.Compare(a), 0); // b's own function still says equal
    a.GetArray()->m_pfnCompare = nullptr; // no function: the default order
    // This replaces the second item of b by 3. The first pair is equal, and 2 against 3 gives -1.
    b.SetInt(2, 3);
    EXPECT_EQ(a.Compare(b), -1);
}

// ---- CParamList: keyed access --------------------------------------------------

TEST(ParamList, NewListAndAdd)
{
    CParamList list;
    EXPECT_EQ(list.GetType(), PARAM_LIST);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.IsBorrowing());
    ASSERT_NE(list.GetArray(), nullptr);
    EXPECT_EQ(list.GetArray()->m_pfnCompare, &CompareParamValues);

    // Add keeps the value's own key, and never checks for repeats.
    CParamValue v;
    v.SetString("one");
    v.SetKey(7);
    EXPECT_EQ(list.Add(v), 0);
    EXPECT_EQ(list.Add(v), 1);
    // Changing v after the two calls leaves both items at "one", so the list holds copies of its
    // own.
    v.SetString("changed");
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(KeysOf(list), (std::vector<int>{7, 7}));
    EXPECT_STREQ(list.GetAt(0)->GetText(), "one");
    EXPECT_NE(list.GetAt(0)->GetText(), list.GetAt(1)->GetText());

    CParamValue out;
    // The int is there to be replaced: GetValueAt must drop what the target held and bring the
    // item's type, key and text along.
    out.SetInt(3);
    list.GetValueAt(out, 1);
    EXPECT_EQ(out.GetType(), PARAM_TEXT);
    EXPECT_EQ(out.GetKey(), 7);
    EXPECT_STREQ(out.GetText(), "one");
}

TEST(ParamList, SetValueReplacesOrAppends)
{
    CParamValue first, second;
    first.SetString("first");
    second.SetInt(2);
    // The value's own key 99 plays no part in SetValue: the item is stored under the 5 that is
    // passed, and the caller's value is left as it was.
    second.SetKey(99);

    CParamList replaced;
    EXPECT_EQ(replaced.SetValue(5, first, 1), 0);
    EXPECT_EQ(replaced.SetValue(5, second, 1), 0);
    ASSERT_EQ(replaced.GetCount(), 1);
    EXPECT_EQ(replaced.GetAt(0)->GetType(), PARAM_INT);
    EXPECT_EQ(replaced.GetAt(0)->GetKey(), 5);
    EXPECT_EQ(replaced.GetInt(5), 2);
    EXPECT_EQ(second.GetKey(), 99); // the caller's value keeps its key

    CParamList appended;
    // With 0 as the last argument nothing is searched for, so the same key can stand in the list
    // twice. Lookup then returns the earlier item.
    EXPECT_EQ(appended.SetValue(5, first, 0), 0);
    EXPECT_EQ(appended.SetValue(5, second, 0), 1);
    EXPECT_EQ(KeysOf(appended), (std::vector<int>{5, 5}));
    CParamValue out;
    appended.Lookup(out, 5);
    EXPECT_STREQ(out.GetText(), "first");

    // Replacing hits the first of repeated keys only.
    appended.SetString(5, "new");
    EXPECT_STREQ(appended.GetAt(0)->GetText(), "new");
    EXPECT_EQ(appended.GetAt(1)->GetType(), PARAM_INT);

    // The typed setters build their value and do the same.
    CParamList typed;
    // Each setter returns the index it used. The byte lands at 0 and the dword at 1, then the int
    // replaces the byte at 0, and the last call appends at 2.
    EXPECT_EQ(typed.SetByte(1, 0x12), 0);
    EXPECT_EQ(typed.SetDword(2, 0xFFFFFFFFu), 1);
    EXPECT_EQ(typed.SetInt(1, -3), 0); // replaces the byte
    EXPECT_EQ(typed.SetInt(1, -4, 0), 2);
    EXPECT_EQ(typed.GetAt(0)->GetType(), PARAM_INT);
    EXPECT_EQ(IntsOf(typed), (std::vector<int>{-3, -1, -4}));
}

TEST(ParamList, LookupHasKeyFindItem)
{
    CParamList list;
    // Key 0 is an ordinary key, although new values carry it as well. A missing key is shown by a
    // null from FindItem, not by a key of 0.
    list.SetString(0, "key zero");
    list.SetInt(299, 1);
    list.SetInt(12, 12);

    CParamValue out;
    out.SetString("old payload");
    list.Lookup(out, 12);
    EXPECT_EQ(out.GetType(), PARAM_INT);
    EXPECT_EQ(out.GetIntValue(), 12);
    EXPECT_EQ(out.GetKey(), 12);

    CParamList outList; // a list payload is dropped for a missing key
    FillInts(outList, {1, 2});
    // After a failed lookup the target is an empty value with the key that was asked for. Here
    // that takes the list type away from a CParamList, so its array is null until it is made a
    // list again.
    list.Lookup(outList, 300);
    EXPECT_EQ(outList.GetType(), PARAM_EMPTY);
    EXPECT_EQ(outList.GetKey(), 300);
    EXPECT_EQ(outList.GetArray(), nullptr);

    EXPECT_EQ(list.HasKey(0), 1);
    EXPECT_EQ(list.HasKey(12), 1);
    EXPECT_EQ(list.HasKey(300), 0);
    EXPECT_EQ(list.FindItem(0), list.GetAt(0));
    // FindItem gives the address of the item in the list, not a copy. It must not be kept across
    // an append, since a growing list can move its items to a new block.
    EXPECT_EQ(list.FindItem(12), list.GetAt(2));
    EXPECT_EQ(list.FindItem(300), nullptr);

    CParamList empty;
    EXPECT_EQ(empty.FindItem(0), nullptr);
    EXPECT_EQ(empty.HasKey(0), 0);
}

TEST(ParamList, TypedGettersReturnTheDefaultForAnyOtherType)
{
    CParamList list;
    list.SetByte(1, 0xAB);
    CParamValue s;
    s.SetShort(0xBEEF);
    list.SetValue(2, s);
    list.SetInt(3, -7);
    list.SetDword(4, 0xFFFFFFFEu);
    list.SetString(5, "txt");
    CParamValue d;
    d.SetDouble(1.5);
    list.SetValue(6, d);
    CParamValue blob;
    blob.SetData("\x01", 1);
    list.SetValue(7, blob);
    list.SetByte(8, 1, 0); // repeated key: the first item decides
    // Key 8 now has a byte first and an int behind it. GetInt stops at the byte and returns the
    // default 99; it does not look on for an item of the right type.
    list.SetInt(8, 5, 0);

    enum Getter { Byte, Short, Int, Dword };
    const struct {
        Getter getter;
        uint16_t key;
        int64_t result;
    } cases[] = {
        {Byte, 1, 0xAB},       {Byte, 2, 99},    {Byte, 3, 99},    {Byte, 300, 99},
        {Short, 2, 0xBEEF},    {Short, 1, 99},   {Short, 3, 99},
        {Int, 3, -7},          {Int, 4, 99},     {Int, 6, 99},     {Int, 7, 99},
        {Int, 8, 99},          {Int, 300, 99},
        {Dword, 4, 0xFFFFFFFE}, {Dword, 3, 99},  {Dword, 5, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.getter) + " of key " + std::to_string(c.key));
        // The 64-bit variable holds both -7 and 0xFFFFFFFE exactly, so signed and unsigned getters
        // can share one expected column.
        int64_t got = 0;
        switch (c.getter) {
        case Byte: got = list.GetByte(c.key, 99); break;
        case Short: got = list.GetShort(c.key, 99); break;
        case Int: got = list.GetInt(c.key, 99); break;
        case Dword: got = list.GetDword(c.key, 99); break;
        }
        EXPECT_EQ(got, c.result);
    }
    EXPECT_EQ(list.GetInt(4, 7), 7);              // a type-41 item is no int
    EXPECT_EQ(list.GetDword(4, 7), 0xFFFFFFFEu);  // but a dword
    EXPECT_EQ(list.GetByte(300), 0);              // the defaults' defaults
    EXPECT_EQ(list.GetDword(300), 0u);
}

TEST(ParamList, GetStringAndGetList)
{
    CParamList list;
    list.SetString(1, "txt");
    list.SetInt(2, 5);
    list.SetString(3, nullptr);
    CParamList inner;
    inner.SetString(1, "deep");
    list.SetValue(4, inner);

    EXPECT_STREQ(list.GetString(1).GetText(), "txt");
    EXPECT_STREQ(list.GetString(2, CTextBuf("def")).GetText(), "def");
    EXPECT_STREQ(list.GetString(300, CTextBuf("def")).GetText(), "def");
    CTextBuf missing = list.GetString(300);
    ASSERT_NE(missing.GetText(), nullptr); // the default default is an assigned ""
    EXPECT_EQ(missing.GetLength(), 0);
    // The item exists and is a text, so the default "def" is not used, even though the text was
    // set from null.
    CTextBuf without = list.GetString(3, CTextBuf("def"));
    ASSERT_NE(without.GetText(), nullptr); // a text without text is ""
    EXPECT_STREQ(without.GetText(), "");

    // GetList returns a list of its own. Changing it has no effect on the stored one, so an edit
    // has to be written back with SetValue or made through the item's array.
    CParamList got = list.GetList(4);
    EXPECT_STREQ(got.GetString(1).GetText(), "deep");
    EXPECT_NE(got.GetArray(), list.GetAt(3)->GetArray());
    got.SetString(1, "changed");
    EXPECT_STREQ(list.GetList(4).GetString(1).GetText(), "deep");

    // Key 2 holds an int and key 300 is missing. Both give an empty list and no error, so a caller
    // who must tell them apart has to use FindItem.
    for (uint16_t key : {uint16_t(2), uint16_t(300)}) {
        CParamList none = list.GetList(key);
        EXPECT_EQ(none.GetType(), PARAM_LIST);
        EXPECT_EQ(none.GetCount(), 0);
    }

    // A list built from a value that is no list is an empty list.
    CParamValue notList;
    notList.SetInt(1);
    // The int is dropped, not wrapped: the new list does not contain it as an item.
    CParamList fromInt(notList);
    EXPECT_EQ(fromInt.GetType(), PARAM_LIST);
    EXPECT_EQ(fromInt.GetCount(), 0);
}

// ---- CParamList: editing ---------------------------------------------------

TEST(ParamList, RemoveAtMovesTheFollowingItemsDown)
{
    struct Case {
        int index, n;
        std::vector<int> keys;
    } cases[] = {
        {0, 1, {2, 3, 4, 5}}, {1, 2, {1, 4, 5}}, {4, 1, {1, 2, 3, 4}},
        {0, 5, {}},           {3, 0, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "+" + std::to_string(c.n));
        CParamList list;
        // The letter encodes the key, so key 1 gets ten times 'b' and key 2 ten times 'c'. A text
        // that ends up beside a wrong key after the move is noticed by the loop below.
        for (uint16_t k = 1; k <= 5; ++k)
            list.SetString(k, std::string(10, static_cast<char>('a' + k)).c_str());
        list.RemoveAt(c.index, c.n);
        EXPECT_EQ(KeysOf(list), c.keys);
        for (int i = 0; i < list.GetCount(); ++i) // moved texts intact
            EXPECT_EQ(list.GetAt(i)->GetText()[0], 'a' + list.GetAt(i)->GetKey());
        // Adding after the removal checks that count and slots are still in step, also when all
        // five items are gone.
        list.SetString(9, "after");
        EXPECT_STREQ(list.GetString(9).GetText(), "after");
    }
}

TEST(ParamList, DestroyKeepsTheArrayObject)
{
    CParamList list;
    FillInts(list, {1, 2, 3});
    // This function serves as a mark: if Destroy put a new array in place, the default compare
    // would be back.
    list.GetArray()->m_pfnCompare = &Always7;
    CParamValueArray* array = list.GetArray();
    list.Destroy();
    EXPECT_EQ(list.GetArray(), array);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(array->m_nCapacity, 0);
    EXPECT_EQ(array->m_pItems, nullptr);
    EXPECT_EQ(array->m_pfnCompare, &Always7);
    EXPECT_EQ(list.SetInt(4, 4), 0);
    // The block was given up, so the next item starts with an exact block of one again, as in a
    // new list.
    EXPECT_EQ(array->m_nCapacity, 1);

    // RemoveAll and Init, by contrast, start a new array.
    list.RemoveAll();
    ASSERT_NE(list.GetArray(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetArray()->m_pfnCompare, &CompareParamValues);
    list.SetInt(1, 1);
    // Calling through the base type checks that the list's version runs. The version of a plain
    // value would leave an empty value without an array.
    CParamValue& asValue = list;
    asValue.Init(); // the list's own Init: still a list
    EXPECT_EQ(list.GetType(), PARAM_LIST);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(ParamListGrowth, AutomaticAndFixedSteps)
{
    CParamList list;
    std::vector<int> caps;
    for (int i = 0; i < 50; ++i) {
        list.SetInt(1, i, 0);
        // Only changes are recorded, so 50 appends give 13 capacities. The step is count / 8 but
        // at least 4: at 37 items it is still 4 and leads to 41, there 41 / 8 = 5 leads to 46, and
        // the next step of 5 leads to 51.
        if (caps.empty() || caps.back() != list.GetArray()->m_nCapacity)
            caps.push_back(list.GetArray()->m_nCapacity);
    }
    EXPECT_EQ(caps, (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51}));

    // A step of 0 means automatic: 100 / 8 = 12 gives 112, and 9000 / 8 = 1125 is cut to 1024,
    // giving 10024. Any other step is added as it stands, so 5 with step 3 becomes 8 and 2000 with
    // step 10 becomes 2010.
    struct Case {
        int full, growBy, capacity;
    } cases[] = {
        {8, 0, 12}, {100, 0, 112}, {9000, 0, 10024}, {5, 3, 8}, {5, 1, 6}, {2000, 10, 2010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        CParamList l;
        CParamValueArray* a = l.GetArray();
        // The first block has exactly the size asked for, so the list is full and the next append
        // is forced to grow it.
        ASSERT_TRUE(a->SetSize(c.full, c.growBy));
        EXPECT_EQ(a->m_nCapacity, c.full);
        // A text in the last old slot shows that the items at the very end of the block are
        // carried over as well when it grows.
        a->ElementAt(c.full - 1)->SetString("last");
        EXPECT_EQ(l.SetString(7, "appended", 0), c.full);
        EXPECT_EQ(a->m_nCapacity, c.capacity);
        EXPECT_EQ(l.GetCount(), c.full + 1);
        EXPECT_STREQ(l.GetAt(c.full - 1)->GetText(), "last"); // moved intact
        EXPECT_EQ(l.GetAt(0)->GetType(), PARAM_EMPTY);        // new items are empty
    }
}

// ---- CParamList: sorting ---------------------------------------------------

std::vector<int> Shuffled(int n)
{
    std::vector<int> v;
    // The fixed start value gives the same numbers on each run, so a failure can be repeated.
    // Unsigned arithmetic wraps without undefined behaviour.
    uint32_t x = 12345;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // The shift drops the lowest bits, which repeat in short cycles in this kind of generator.
        // The results lie between -500 and 499, so larger inputs hold both signs and many equal
        // values.
        v.push_back(static_cast<int>((x >> 8) % 1000) - 500);
    }
    return v;
}

TEST(ParamListSort, QuicksortOrdersInts)
{
    // The short inputs cover the edges of a partition: none, one, two, sorted, reversed and all
    // equal. The long ones make the sort go deeper.
    const std::vector<std::vector<int>> inputs = {
        {}, {4}, {2, 1}, {1, 2}, {3, 2, 1}, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1},
        {7, 7, 7, 7}, {3, -1, 3, -1, 0}, Shuffled(100), Shuffled(1000),
    };
    // A null sort function still sorts, by another routine that the trace calls "copy". A null
    // compare function is different: then the order is left alone.
    CParamValueArray::SortFn sorters[] = {&CItemArray<CParamValue>::SwapSort, nullptr};
    for (CParamValueArray::SortFn sorter : sorters) {
        for (const auto& in : inputs) {
            SCOPED_TRACE(std::string(sorter ? "swap" : "copy") + " sort of " +
                         std::to_string(in.size()));
            CParamList list;
            FillInts(list, in);
            list.GetArray()->m_pfnSort = sorter;
            list.Sort();
            std::vector<int> expect = in;
            // The keys take no part in the order, and equal ints look alike, so the plain sorted
            // numbers are a complete expectation for the values.
            std::sort(expect.begin(), expect.end());
            EXPECT_EQ(IntsOf(list), expect);
            // Each item kept its own key: the pairs moved together.
            for (int i = 0; i < list.GetCount(); ++i)
                EXPECT_EQ(in[list.GetAt(i)->GetKey() - 1], list.GetAt(i)->GetIntValue());
        }
    }
}

TEST(ParamListSort, DoublesAndTextsStayIntact)
{
    // The numbers are chosen for trouble: very large and very small ones, a smallest normal value,
    // and 0.1 + 0.2, whose last bits are easily lost. A compare that cut doubles to ints would mix
    // up several of them.
    const double doubles[] = {3.25, -1e-300, 1e300, -0.5, 6.02214076e23, 0.1, -7.0,
                              2.2250738585072014e-308, 0.1 + 0.2, -1e300};
    CParamList list;
    for (size_t i = 0; i < sizeof doubles / sizeof doubles[0]; ++i) {
        CParamValue d;
        d.SetDouble(doubles[i]);
        list.SetValue(static_cast<uint16_t>(i), d);
    }
    list.Sort();
    ASSERT_EQ(list.GetCount(), 10);
    for (int i = 0; i < list.GetCount(); ++i) {
        const CParamValue* item = list.GetAt(i);
        EXPECT_EQ(item->GetType(), PARAM_DOUBLE);
        // The key is the index in the source table, so each double is checked against its origin
        // bit by bit. A sort that moved just half of a payload would be caught here.
        EXPECT_EQ(Bits(item->GetDoubleValue()), Bits(doubles[item->GetKey()])) << i;
        if (i) {
            EXPECT_LE(list.GetAt(i - 1)->GetDoubleValue(), item->GetDoubleValue());
        }
    }

    CParamList texts;
    // The escape \xE9 ends at the following t because t is no hex digit; a letter from a to f
    // there would be taken into the escape.
    const char* words[] = {"pear", "Apple", "fig", "\xE9t\xE9", "apple", "", "fig2"};
    for (uint16_t i = 0; i < 7; ++i)
        texts.SetString(i, words[i]);
    texts.Sort();
    std::vector<std::string> got;
    for (int i = 0; i < texts.GetCount(); ++i) {
        got.push_back(texts.GetAt(i)->GetText());
        EXPECT_STREQ(texts.GetAt(i)->GetText(), words[texts.GetAt(i)->GetKey()]);
    }
    // The order is by byte value: 'A' is 0x41 and comes before 'a' at 0x61, "fig" ends before
    // "fig2" does, and 0xE9 counts as unsigned and so comes last.
    EXPECT_EQ(got, (std::vector<std::string>{"", "Apple", "apple", "fig", "fig2", "pear",
                                             "\xE9t\xE9"}));
}

TEST(ParamListSort, MixedTypesAndNestedLists)
{
    CParamList list;
    // The items are added against the wanted order, with keys counting up while the expected
    // result counts down from 6. A sort that did nothing would fail.
    list.SetString(1, "z");
    list.SetInt(2, 1);
    list.SetByte(3, 9);
    CParamList two, three;
    FillInts(two, {1, 2});
    FillInts(three, {1, 2, 3});
    list.SetValue(4, two);
    list.SetValue(5, three);
    list.SetValue(6, CParamValue());
    list.Sort();
    // By type code; of two lists the longer first.
    EXPECT_EQ(KeysOf(list), (std::vector<int>{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(list.GetAt(1)->GetArray()->GetCount(), 3);
}

int Descending(const CParamValue* a, const CParamValue* b) { return -CompareParamValues(a, b); }

TEST(ParamListSort, TheArraysCompareFunctionDecides)
{
    CParamList list;
    FillInts(list, {2, 9, 4, 1});
    // The function lives in the array, so it applies to whoever sorts that array. It has to be set
    // before Sort and affects nothing until then.
    list.GetArray()->m_pfnCompare = &Descending;
    list.Sort();
    EXPECT_EQ(IntsOf(list), (std::vector<int>{9, 4, 2, 1}));

    CParamList none;
    FillInts(none, {2, 9, 4, 1});
    none.GetArray()->m_pfnCompare = nullptr;
    none.Sort();
    EXPECT_EQ(IntsOf(none), (std::vector<int>{2, 9, 4, 1}));

    // A copy takes over the functions, so it sorts the same way.
    CParamList copy(list);
    EXPECT_EQ(copy.GetArray()->m_pfnCompare, &Descending);
    // The assignment is tested apart from the copy constructor. Both must carry the function over,
    // the null included, or the copy would start to sort where its source does not.
    CParamList copyNone;
    copyNone = none;
    EXPECT_EQ(copyNone.GetArray()->m_pfnCompare, nullptr);
    copyNone.Sort();
    EXPECT_EQ(IntsOf(copyNone), (std::vector<int>{2, 9, 4, 1}));
}

// ---- Deep copies of lists ----------------------------------------------------

TEST(ParamListCopy, NestedListsAreCopiedDeeply)
{
    CParamList outer;
    outer.SetString(1, "top");
    CParamList inner;
    inner.SetString(1, "deep");
    CParamList innermost;
    // The 42 lies three lists deep, so a copy that duplicates just the first or second level would
    // still share it.
    innermost.SetInt(1, 42);
    inner.SetValue(2, innermost);
    outer.SetValue(2, inner);

    CParamList copy(outer);
    EXPECT_EQ(copy.Compare(outer), 0);
    const CParamValue* a = copy.FindItem(2);
    const CParamValue* b = outer.FindItem(2);
    ASSERT_NE(a->GetArray(), b->GetArray());
    ASSERT_NE(a->GetArray()->ElementAt(1)->GetArray(), b->GetArray()->ElementAt(1)->GetArray());

    // A change at the bottom of the copy leaves the original alone.
    a->GetArray()->ElementAt(1)->GetArray()->ElementAt(0)->SetInt(43);
    EXPECT_EQ(outer.GetList(2).GetList(2).GetInt(1), 42);
    EXPECT_NE(copy.Compare(outer), 0);

    // Assigning over a list with items of its own replaces them.
    CParamList target;
    // The target has more items than the source, so leftovers from the old content would show in
    // the count.
    FillInts(target, {1, 2, 3, 4});
    target = outer;
    EXPECT_EQ(target.Compare(outer), 0);
    EXPECT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.GetLength(), 0u);
}

TEST(ParamListCopy, FromItselfAndFromItsOwnItems)
{
    CParamList list;
    CParamList inner;
    inner.SetString(5, "five");
    inner.SetInt(6, 6);
    list.SetValue(1, inner);
    list.SetString(2, "two");

    // Assigning through a reference avoids the warning compilers can give for a plain
    // self-assignment. A version that freed its items before copying would end up empty here.
    const CParamList& alias = list;
    list = alias;
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_STREQ(list.GetList(1).GetString(5).GetText(), "five");

    // Replacing an item by a copy of its own child.
    CParamList work(list);
    // The source is a text inside the very item being replaced. It has to be copied before the old
    // item is freed. The result takes the key 1 that was passed, not the 5 of the child.
    work.SetValue(1, *work.GetAt(0)->GetArray()->ElementAt(0));
    EXPECT_EQ(work.GetAt(0)->GetType(), PARAM_TEXT);
    EXPECT_EQ(work.GetAt(0)->GetKey(), 1);
    EXPECT_STREQ(work.GetString(1).GetText(), "five");

    // Replacing an item by itself.
    CParamList same(list);
    // The 1 asks for replacing by the value's own key. Source and destination are then the same
    // item, so the count must stay at 2.
    same.GetArray()->Add(*same.GetAt(1), 1);
    EXPECT_STREQ(same.GetString(2).GetText(), "two");
    same.SetValue(2, *same.GetAt(1));
    EXPECT_EQ(same.GetCount(), 2);
    EXPECT_STREQ(same.GetString(2).GetText(), "two");

    // Appending an own item while the block moves.
    CParamList grow;
    grow.SetValue(1, inner);
    // Capacity 1 means the block is full, so the next Add has to move it while the argument still
    // refers to an item in the old block. Reading the argument after freeing that block would be
    // an error.
    ASSERT_EQ(grow.GetArray()->m_nCapacity, 1);
    EXPECT_EQ(grow.Add(*grow.GetAt(0)), 1);
    EXPECT_EQ(grow.SetValue(3, *grow.GetAt(1), 0), 2);
    EXPECT_EQ(grow.GetList(3).GetInt(6), 6);
    EXPECT_EQ(grow.GetAt(1)->Compare(*grow.GetAt(0)), 0);

    // Setting a text from the list's own item.
    grow.SetString(9, "nine");
    // The text pointer belongs to the item that SetString replaces, so it is valid only until the
    // old text is freed.
    grow.SetString(9, grow.FindItem(9)->GetText());
    EXPECT_STREQ(grow.GetString(9).GetText(), "nine");

    // A whole list assigned from one of its items.
    list = *list.GetAt(0);
    EXPECT_EQ(list.GetType(), PARAM_LIST);
    EXPECT_EQ(KeysOf(list), (std::vector<int>{5, 6}));
    EXPECT_STREQ(list.GetString(5).GetText(), "five");
}

// ---- Borrowed items ----------------------------------------------------------

void FillLender(CParamList& lender)
{
    // The helper below checks exactly these three items, so both must be changed together. The
    // nested list makes sure that damage below the top level is seen too.
    lender.SetString(1, "one");
    lender.SetInt(2, 2);
    CParamList inner;
    inner.SetString(1, "deep");
    lender.SetValue(3, inner);
}

void ExpectLenderIntact(CParamList& lender, CParamValueArray* array)
{
    // Meant for the end of a test, after the borrowers are gone. It adds an item itself, so a
    // second call on the same lender would fail at the count of 3.
    EXPECT_FALSE(lender.IsBorrowing());
    EXPECT_EQ(lender.GetArray(), array);
    ASSERT_EQ(lender.GetCount(), 3);
    EXPECT_STREQ(lender.GetString(1).GetText(), "one");
    EXPECT_EQ(lender.GetInt(2), 2);
    EXPECT_STREQ(lender.GetList(3).GetString(1).GetText(), "deep");
    // Still usable: it grows, sorts and frees its own array later.
    lender.SetString(4, "added later");
    // Sorting moves the items within the array, so it would touch memory already freed if a
    // borrower had released the block.
    lender.Sort();
    EXPECT_EQ(lender.GetCount(), 4);
}

TEST(ParamListBorrow, BothListsSeeTheSameItems)
{
    CParamList lender;
    FillLender(lender);
    CParamValueArray* array = lender.GetArray();
    {
        CParamList borrower;
        FillInts(borrower, {7, 8}); // its own items go
        borrower.BorrowItems(lender);
        EXPECT_TRUE(borrower.IsBorrowing());
        EXPECT_EQ(borrower.GetType(), PARAM_LIST);
        EXPECT_EQ(borrower.GetArray(), array);
        EXPECT_EQ(borrower.GetCount(), 3);

        // The change is made on one side and read on the other, in both directions. These two
        // items sit at index 3 and 4, and RemoveAt(3, 2) takes them away again, which leaves the
        // lender's original three.
        borrower.SetInt(10, 10);
        EXPECT_EQ(lender.GetInt(10), 10);
        lender.SetString(11, "seen");
        EXPECT_STREQ(borrower.GetString(11).GetText(), "seen");
        borrower.RemoveAt(3, 2);
        EXPECT_EQ(lender.GetCount(), 3);

        // Borrowing again, or from itself, changes nothing.
        borrower.BorrowItems(lender);
        borrower.BorrowItems(borrower);
        EXPECT_EQ(borrower.GetArray(), array);
        EXPECT_TRUE(borrower.IsBorrowing());

        // A borrower of the borrower shares the lender's array too.
        CParamList second;
        // The second borrower ends up with the array of the real owner, so it does not depend on
        // the first borrower staying in place.
        second.BorrowItems(borrower);
        EXPECT_EQ(second.GetArray(), array);

        // A copy of a borrower owns its items.
        CParamList copy(borrower);
        EXPECT_FALSE(copy.IsBorrowing());
        EXPECT_NE(copy.GetArray(), array);
        EXPECT_EQ(copy.Compare(lender), 0);
    } // the borrowers go first
    ExpectLenderIntact(lender, array);
}

TEST(ParamListBorrow, ReleasingTheBorrowNeverFreesTheLendersArray)
{
    // other: a second list with one item; lender: the list being borrowed.
    using Release = void (*)(CParamList& borrower, CParamList& other, CParamList& lender);
    // Each entry is one way to end or keep a borrow. The count is checked just for results that
    // are lists, so it has no effect for the entries that leave an int or a text.
    const struct {
        const char* name;
        Release release;
        bool stillBorrowing;
        int count; // the borrower's count afterwards, when it is a list
    } cases[] = {
        {"assignList", [](CParamList& b, CParamList& o, CParamList&) { b = o; }, false, 1},
        {"assignFromLender", [](CParamList& b, CParamList&, CParamList& l) { b = l; }, false, 3},
        {"assignItself",
         [](CParamList& b, CParamList&, CParamList&) {
             // Assigning a borrower to itself is no release: it must go on sharing the array, with
             // all three items visible.
             const CParamList& alias = b;
             b = alias;
         },
         true, 3},
        {"assignValue",
         [](CParamList& b, CParamList&, CParamList&) {
             CParamValue v;
             v.SetInt(5);
             b.AssignFrom(v);
         },
         false, 0},
        {"copyThroughValue",
         [](CParamList& b, CParamList& o, CParamList&) { static_cast<CParamValue&>(b).Copy(o); },
         false, 1},
        {"assignThroughValue",
         [](CParamList& b, CParamList& o, CParamList&) { static_cast<CParamValue&>(b) = o; },
         false, 1},
        {"init", [](CParamList& b, CParamList&, CParamList&) { b.Init(); }, false, 0},
        {"initThroughValue",
         [](CParamList& b, CParamList&, CParamList&) { static_cast<CParamValue&>(b).Init(); },
         false, 0},
        {"removeAll", [](CParamList& b, CParamList&, CParamList&) { b.RemoveAll(); }, false, 0},
        {"retypeToList", [](CParamList& b, CParamList&, CParamList&) { b.SetType(PARAM_LIST); },
         false, 0},
        {"retypeToInt",
         [](CParamList& b, CParamList&, CParamList&) {
             static_cast<CParamValue&>(b).SetType(PARAM_INT);
         },
         false, 0},
        {"setString",
         [](CParamList& b, CParamList&, CParamList&) {
             static_cast<CParamValue&>(b).SetString("x");
         },
         false, 0},
        {"lookupInto", [](CParamList& b, CParamList& o, CParamList&) { o.Lookup(b, 1); }, false, 0},
        {"borrowAnother", [](CParamList& b, CParamList& o, CParamList&) { b.BorrowItems(o); },
         true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CParamList lender;
        FillLender(lender);
        CParamValueArray* array = lender.GetArray();
        {
            CParamList other;
            other.SetString(1, "other");
            CParamList borrower;
            borrower.BorrowItems(lender);
            // The release runs while the lender is still alive and its array address is known, so
            // the checks below can tell a shared array from a copied one.
            c.release(borrower, other, lender);
            EXPECT_EQ(borrower.IsBorrowing(), c.stillBorrowing);
            if (borrower.GetType() == PARAM_LIST) {
                EXPECT_EQ(borrower.GetCount(), c.count);
            }
            // Three items alone prove nothing, as a copy of the lender has three as well. Still
            // borrowing is not enough either, since the last case borrows from other with one
            // item. Both together mean the lender's array.
            EXPECT_EQ(borrower.GetArray() == array, c.stillBorrowing && c.count == 3);
            // The borrower is a list of its own again and can be used.
            borrower.Init();
            // Init has ended any borrow that was left, so this item must land in an array of the
            // borrower's own. Finding key 50 in the lender would mean the two were still joined.
            borrower.SetInt(50, 50);
            EXPECT_FALSE(lender.HasKey(50));
        }
        // By now the borrower and other have been destroyed, so this also checks that their
        // destructors left the lender's array alone.
        ExpectLenderIntact(lender, array);
    }
}

} // namespace
