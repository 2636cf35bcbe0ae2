// The binary form of parameter values: golden bytes, round trips, the
// archive's own rules, and readers fed damaged or hostile bytes.
#include "common/paramarchive.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/paramfile.h"
#include "common/paramvalue.h"
#include "platform/archive.h"
#include "testing/memparamarchive.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Write(CParamValue& v, int* rc = nullptr)
{
    CMemParamArchive ar;
    ar.OpenWrite();
    int r = v.Serialize(ar);
    if (rc)
        *rc = r;
    return ar.Bytes();
}

int Read(const Bytes& bytes, CParamValue& out, bool knownSize = true, size_t* consumed = nullptr)
{
    CMemParamArchive ar(knownSize);
    ar.OpenRead(bytes);
    int rc = out.Serialize(ar);
    if (consumed)
        *consumed = ar.Position();
    return rc;
}

void PutU16(Bytes& b, uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); }
void PutU32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
Bytes Record(uint16_t type, uint16_t key, uint32_t length, const Bytes& payload = {})
{
    Bytes b;
    PutU16(b, type);
    PutU16(b, key);
    PutU32(b, length);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

uint32_t U32At(const Bytes& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(ParamBinaryForm, GoldenBytes)
{
    CParamValue five;
    five.SetInt(5);
    five.SetKey(1);
    EXPECT_EQ(Write(five), (Bytes{0x28, 0, 1, 0, 4, 0, 0, 0, 5, 0, 0, 0}));

    CParamValue abc;
    abc.SetString("abc");
    EXPECT_EQ(Write(abc), (Bytes{0x6E, 0, 0, 0, 4, 0, 0, 0, 3, 'a', 'b', 'c'}));

    CParamList empty;
    EXPECT_EQ(Write(empty), (Bytes{2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));

    CParamValue long255;
    long255.SetString(std::string(255, 'x').c_str());
    Bytes b = Write(long255);
    ASSERT_EQ(b.size(), 8u + 5 + 255);
    EXPECT_EQ(Bytes(b.begin() + 8, b.begin() + 13), (Bytes{0xFF, 0xFF, 0, 0, 0}));
    EXPECT_EQ(U32At(b, 4), 260u);
}

TEST(ParamBinaryForm, TextLengthPrefixSwitchesAt255)
{
    for (size_t n : {0u, 1u, 254u, 255u, 256u, 70000u}) {
        CParamValue v;
        v.SetString(std::string(n, 'q').c_str());
        Bytes b = Write(v);
        size_t prefix = n < 255 ? 1 : 5;
        EXPECT_EQ(b.size(), 8 + prefix + n) << n;
        EXPECT_EQ(U32At(b, 4), prefix + n) << n;
        CParamValue back;
        ASSERT_EQ(Read(b, back), 0) << n;
        EXPECT_EQ(std::string(back.GetText()), std::string(n, 'q'));
        EXPECT_EQ(back.GetLength(), n + 1) << "a text read back has length strlen + 1";
    }
}

TEST(ParamBinaryForm, EveryTypeRoundTrips)
{
    int anchor = 0;
    CParamList list;
    list.SetByte(1, 0xAB);
    CParamValue s;
    s.SetShort(0xBEEF);
    list.SetValue(2, s);
    list.SetInt(3, -7);
    list.SetDword(4, 0xFFFFFFFEu);
    CParamValue d;
    d.SetDouble(-1234.5e-7);
    list.SetValue(5, d);
    list.SetString(6, "text");
    CParamValue blob;
    blob.SetData("\x01\x02\x03", 3);
    list.SetValue(7, blob);
    CParamValue odd; // an unlisted code is a blob
    odd.SetType(3);
    odd.SetData("zz", 2);
    list.SetValue(8, odd);
    CParamValue ptr; // a borrowed pointer is never written
    ptr.SetType(PARAM_POINTER);
    list.SetValue(9, ptr);
    list.SetValue(10, CParamValue());
    CParamList inner;
    inner.SetString(1, "deep");
    list.SetValue(11, inner);
    (void)anchor;

    Bytes bytes = Write(list);
    CParamList back;
    size_t used = 0;
    ASSERT_EQ(Read(bytes, back, true, &used), 0);
    EXPECT_EQ(used, bytes.size());
    ASSERT_EQ(back.GetCount(), list.GetCount());
    EXPECT_EQ(back.GetByte(1), 0xAB);
    EXPECT_EQ(back.GetShort(2), 0xBEEF);
    EXPECT_EQ(back.GetInt(3), -7);
    EXPECT_EQ(back.GetDword(4), 0xFFFFFFFEu);
    EXPECT_EQ(back.FindItem(5)->GetDoubleValue(), -1234.5e-7);
    EXPECT_TRUE(back.GetString(6).IsEqual("text"));
    EXPECT_EQ(back.FindItem(6)->GetLength(), 5u);
    EXPECT_EQ(back.FindItem(7)->GetLength(), 3u);
    EXPECT_EQ(0, std::memcmp(back.FindItem(7)->GetData(), "\x01\x02\x03", 3));
    EXPECT_EQ(back.FindItem(8)->GetType(), PARAM_BLOB);
    EXPECT_EQ(0, std::memcmp(back.FindItem(8)->GetData(), "zz", 2));
    EXPECT_EQ(back.FindItem(9)->GetType(), PARAM_POINTER);
    EXPECT_EQ(back.FindItem(9)->GetPointer(), nullptr);
    EXPECT_EQ(back.FindItem(9)->GetLength(), 0u);
    EXPECT_EQ(back.FindItem(10)->GetType(), PARAM_EMPTY);
    EXPECT_TRUE(back.GetList(11).GetString(1).IsEqual("deep"));
    // Writing what was read gives the same bytes again.
    EXPECT_EQ(Write(back), bytes);
}

TEST(ParamBinaryForm, NestedListLengthsCountTheBytesThatFollow)
{
    CParamList a, b, c;
    c.SetString(7, "innermost");
    c.SetInt(8, 8);
    b.SetValue(5, c);
    b.SetByte(6, 1);
    a.SetValue(3, b);
    a.SetString(4, "outer");
    Bytes bytes = Write(a);
    EXPECT_EQ(U32At(bytes, 4), bytes.size() - 8);
    // The first item of a is b: its record starts after a's header and count.
    const size_t bAt = 12;
    EXPECT_EQ(U32At(bytes, bAt), 2u + (3u << 16)); // type 2, key 3
    const uint32_t bLen = U32At(bytes, bAt + 4);
    const size_t cAt = bAt + 12;
    EXPECT_EQ(U32At(bytes, cAt + 4), Write(c).size() - 8);
    EXPECT_EQ(bLen, Write(b).size() - 8);
    CParamList back;
    ASSERT_EQ(Read(bytes, back), 0);
    EXPECT_EQ(back.Compare(a), 0);
    EXPECT_TRUE(back.GetList(3).GetList(5).GetString(7).IsEqual("innermost"));
}

TEST(ParamBinaryForm, FixedTypesIgnoreTheStoredLength)
{
    // A type-40 record that claims 8 bytes still reads 4; the next 4 bytes
    // are left for the next record.
    Bytes b = Record(PARAM_INT, 9, 8, {1, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE});
    CParamValue v;
    size_t used = 0;
    ASSERT_EQ(Read(b, v, true, &used), 0);
    EXPECT_EQ(v.GetType(), PARAM_INT);
    EXPECT_EQ(v.GetKey(), 9);
    EXPECT_EQ(v.GetIntValue(), 1);
    EXPECT_EQ(used, 12u);
}

TEST(ParamBinaryForm, ThroughTheClassLibraryArchive)
{
    CParamList list;
    list.SetString(1, "through CArchive");
    list.SetInt(2, 42);
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        list.Serialize(out);
    }
    EXPECT_EQ(file.GetLength(), static_cast<int64_t>(Write(list).size()));
    file.Seek(0, CFile::begin);
    CArchive in(&file, CArchive::load);
    CParamList back;
    back.Serialize(in);
    EXPECT_EQ(back.GetInt(2), 42);
    EXPECT_TRUE(back.GetString(1).IsEqual("through CArchive"));
}

// ---- the archive's own rules ----------------------------------------------

TEST(ParamArchive, OpenModesAndDirection)
{
    CParamArchive ar;
    EXPECT_EQ(ar.Open(3, nullptr), PARAMAR_WRONGMODE);
    EXPECT_EQ(ar.GetMode(), 0);
    char c = 0;
    EXPECT_EQ(ar.Transfer(&c, 1), PARAMAR_NOSTREAM);

    EXPECT_EQ(ar.Open(CParamArchive::modeRead, nullptr), 0);
    EXPECT_EQ(ar.m_nError, 0) << "Open clears an earlier error";
    EXPECT_EQ(ar.Write(&c, 1), PARAMAR_WRONGMODE);
    EXPECT_EQ(ar.m_nError, PARAMAR_WRONGMODE);
    EXPECT_EQ(ar.Count(1), PARAMAR_WRONGMODE);

    ParamArchiveTarget target = {"base/", nullptr, PARAMAR_PASS_MEASURE};
    EXPECT_EQ(ar.Open(CParamArchive::modeWrite, &target), 0);
    EXPECT_EQ(ar.GetTargetKind(), PARAMAR_PASS_MEASURE);
    EXPECT_EQ(ar.Write(nullptr, 1), PARAMAR_BADARG);
    EXPECT_EQ(ar.Write(&c, 0), PARAMAR_BADARG);
    EXPECT_EQ(ar.m_nError, 0) << "bad arguments are not stored";
    EXPECT_EQ(ar.Write(&c, 1), 0);
    EXPECT_EQ(ar.Count(10), 0);
    EXPECT_EQ(ar.m_nByteCount, 11u) << "the base archive only counts";
    EXPECT_EQ(ar.Read(&c, 1), PARAMAR_WRONGMODE);
    EXPECT_EQ(ar.Write(&c, 1), PARAMAR_BADARG) << "after an error nothing moves";
    EXPECT_EQ(ar.m_nByteCount, 11u);
}

TEST(ParamArchive, WriteOnAReadingArchiveFailsTheValue)
{
    CMemParamArchive ar;
    ar.OpenRead(Record(PARAM_INT, 1, 4, {1, 0, 0, 0}));
    CParamValue v;
    v.SetInt(3);
    EXPECT_EQ(ar.WriteU32(1), PARAMAR_WRONGMODE);
    EXPECT_EQ(v.Serialize(ar), PARAMAR_WRONGMODE) << "the first error sticks";
}

TEST(ParamMfcArchive, OpenChecks)
{
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    CParamMfcArchive ar;
    EXPECT_EQ(ar.Open(0, &storing), PARAMAR_OPENFAILED);
    EXPECT_EQ(ar.Open(CParamArchive::modeWrite, nullptr), PARAMAR_BADARG);
    EXPECT_EQ(ar.Open(CParamArchive::modeRead, &storing), PARAMAR_BADARG);
    EXPECT_EQ(ar.GetMode(), 0);
    EXPECT_EQ(ar.Open(CParamArchive::modeWrite, &storing), 0);
    EXPECT_EQ(ar.m_pTarget, nullptr);
    EXPECT_EQ(ar.WriteU32(7), 0);
    ar.Reset();
    EXPECT_EQ(ar.m_pArchive, nullptr);
    EXPECT_EQ(file.GetLength(), 4);
}

TEST(ParamMfcArchive, ShortReadIsAnErrorWithTheTailZeroed)
{
    uint8_t data[2] = {0x34, 0x12};
    CMemFile file(data, sizeof data);
    CArchive in(&file, CArchive::load);
    CParamMfcArchive ar;
    ASSERT_EQ(ar.Open(CParamArchive::modeRead, &in), 0);
    uint32_t v = 0xFFFFFFFF;
    EXPECT_EQ(ar.ReadU32(v), PARAMAR_SHORTREAD);
    EXPECT_EQ(v, 0x1234u);
    EXPECT_EQ(ar.ReadU8(*reinterpret_cast<uint8_t*>(&v)), PARAMAR_SHORTREAD);
}

// ---- damaged and hostile input ---------------------------------------------

// Every cut of a valid stream fails with an error; none reads as success.
TEST(ParamReader, EveryTruncationIsAnError)
{
    CParamList list;
    list.SetString(1, std::string(300, 't').c_str());
    list.SetInt(2, 2);
    CParamList inner;
    CParamValue blob;
    blob.SetData("0123456789", 10);
    inner.SetValue(1, blob);
    CParamValue d;
    d.SetDouble(2.5);
    inner.SetValue(2, d);
    list.SetValue(3, inner);
    const Bytes full = Write(list);
    for (bool known : {true, false}) {
        for (size_t cut = 0; cut < full.size(); ++cut) {
            CParamList back;
            int rc = Read(Bytes(full.begin(), full.begin() + cut), back, known);
            EXPECT_TRUE(rc == PARAMAR_SHORTREAD || rc == PARAMAR_MALFORMED)
                << "cut at " << cut << " gave " << rc;
        }
    }
}

struct HostileCase {
    const char* what;
    Bytes bytes;
    int expected;
};

TEST(ParamReader, HostileLengthsAndCountsAreRefused)
{
    Bytes deepOk, tooDeep;
    for (int i = 0; i < 64; ++i)
        deepOk.insert(deepOk.end(), {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    deepOk.insert(deepOk.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    tooDeep = deepOk;
    tooDeep.insert(tooDeep.begin(), {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    const HostileCase cases[] = {
        {"list count beyond the stream", Record(PARAM_LIST, 0, 4, {0xFF, 0xFF, 0xFF, 0x0F}),
         PARAMAR_MALFORMED},
        {"huge list count", Record(PARAM_LIST, 0, 4, {0xFF, 0xFF, 0xFF, 0xFF}), PARAMAR_MALFORMED},
        {"blob longer than the stream", Record(PARAM_BLOB, 0, 0x7FFFFFF0, {1, 2, 3}),
         PARAMAR_MALFORMED},
        {"blob length 4 GiB - 1", Record(77, 0, 0xFFFFFFFF, {1}), PARAMAR_MALFORMED},
        {"text length that wraps", Record(PARAM_TEXT, 0, 9, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         PARAMAR_MALFORMED},
        {"text longer than the stream", Record(PARAM_TEXT, 0, 9, {0xFF, 0, 0, 0, 1, 'a'}),
         PARAMAR_MALFORMED},
        {"lists nested 65 deep", tooDeep, PARAMAR_MALFORMED},
        {"lists nested 64 deep", deepOk, 0},
        {"header cut short", {0x28, 0, 1}, PARAMAR_SHORTREAD},
        {"file entry without a base folder", Record(PARAM_FILE, 0, 12, {2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}),
         PARAMAR_NOBASE},
    };
    for (const HostileCase& c : cases) {
        CParamValue v;
        EXPECT_EQ(Read(c.bytes, v), c.expected) << c.what;
        if (c.expected == PARAMAR_MALFORMED || c.expected == PARAMAR_SHORTREAD) {
            CParamValue w; // the same without a known stream size
            int rc = Read(c.bytes, w, false);
            EXPECT_TRUE(rc == PARAMAR_MALFORMED || rc == PARAMAR_SHORTREAD) << c.what << ": " << rc;
        }
    }
}

TEST(ParamReader, LargeValuesReadWithoutAKnownSize)
{
    // The reader grows its block with the bytes that arrive.
    std::string big(3u << 20, 'b');
    big[12345] = 'X';
    CParamList list;
    CParamValue blob;
    blob.SetData(big.data(), static_cast<int>(big.size()));
    list.SetValue(1, blob);
    for (int i = 0; i < 3000; ++i)
        list.SetInt(static_cast<uint16_t>(100 + i), i, 0);
    CParamList back;
    ASSERT_EQ(Read(Write(list), back, false), 0);
    ASSERT_EQ(back.GetCount(), 3001);
    ASSERT_EQ(back.FindItem(1)->GetLength(), big.size());
    EXPECT_EQ(0, std::memcmp(back.FindItem(1)->GetData(), big.data(), big.size()));
    EXPECT_EQ(back.GetInt(3099), 2999);
}

TEST(ParamReader, ReadingIntoABorrowingListLeavesTheLenderAlone)
{
    CParamList lender;
    lender.SetString(1, "keep me");
    CParamList borrower;
    borrower.BorrowItems(lender);
    CParamList src;
    src.SetInt(5, 5);
    ASSERT_EQ(Read(Write(src), borrower), 0);
    EXPECT_FALSE(borrower.IsBorrowing());
    EXPECT_EQ(borrower.GetInt(5), 5);
    EXPECT_TRUE(lender.GetString(1).IsEqual("keep me"));
    EXPECT_EQ(lender.GetCount(), 1);
}

} // namespace
