// The carrier file archive: round trips in the four hiding formats for every
// k, what hiding may change in a carrier, the hidden header, the 780 and 781
// boundaries, transfers past the data length, and that a carrier is replaced
// only by a complete copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "containers/carrier/carrierfile.h"
#include "containers/carrier/carrierformat.h"
#include "containers/carrier/matrixembed.h"
#include "containers/carrier/tests/carriertestkit.h"
#include "platform/os.h"

#include "security/cipher/cipherengine.h"
#include "testing/syncrefusal.h"
#include "testing/tempfolder.h"

using namespace carriertest;

namespace {

const std::string kValue = "\x11\x22\x33\x44\x55\x66\x77\x88";
const char kPassword[] = "carrier secret";

CParamList HeaderList(uint32_t length, bool header, const std::string& value = kValue)
{
    CParamList h;
    if (!header)
        h.SetByte(CARRIERHDR_NOHEADER, 1);
    h.SetInt(CARRIERHDR_LENGTH, static_cast<int32_t>(length));
    if (header && !value.empty()) {
        CParamValue v;
        v.SetData(value.data(), static_cast<int>(value.size()));
        h.SetValue(CARRIERHDR_VALUE, v);
    }
    return h;
}

// Hides data in one Write; the open's k into *k. Returns the first code
// that is not 0 (open, write, close).
int Hide(const std::string& path, uint32_t format, const std::string& data, bool header,
         const char* password = kPassword, int* k = nullptr)
{
    CCarrierFile file;
    CParamList h = HeaderList(static_cast<uint32_t>(data.size()), header);
    int rc = file.Open(CParamArchive::modeWrite, path.c_str(), format, password, &h, nullptr);
    if (rc != 0)
        return rc;
    if (k)
        *k = file.GetK();
    if (!data.empty() && (rc = file.Write(data.data(), static_cast<int>(data.size()))) != 0) {
        file.Close();
        return rc;
    }
    return file.Close();
}

// Extracts: with a header the length comes from the carrier, else length.
int Extract(const std::string& path, uint32_t format, bool header, std::string* out, uint32_t length = 0,
            const char* password = kPassword, CParamList* headerOut = nullptr)
{
    CCarrierFile file;
    CParamList h = HeaderList(length, header, "");
    int rc = file.Open(CParamArchive::modeRead, path.c_str(), format, password, &h, nullptr);
    if (headerOut)
        *headerOut = h;
    if (rc != 0)
        return rc;
    out->assign(file.GetDataLength(), '\0');
    if (!out->empty())
        rc = file.Read(&(*out)[0], static_cast<int>(out->size()));
    file.Close();
    return rc;
}

std::vector<uint8_t> BlobOf(const CParamList& list, uint16_t key)
{
    const CParamValue* v = list.FindItem(key);
    if (!v || !v->GetData())
        return {};
    return std::vector<uint8_t>(v->GetData(), v->GetData() + v->GetLength());
}

// The entries of a folder other than "." and "..".
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    OsFind* find = nullptr;
    OsFindData data;
    std::string f = folder;
    if (!f.empty() && f.back() == '/')
        f.pop_back();
    if (OsFindFirst(f.c_str(), &find, &data) != OS_OK)
        return names;
    do {
        if (std::strcmp(data.name, ".") && std::strcmp(data.name, ".."))
            names.push_back(data.name);
    } while (OsFindNext(find, &data) == OS_OK);
    OsFindClose(find);
    return names;
}

// Sample count and data length for which the data are embedded with exactly
// k (the largest such length, so that the last buffer ends near the end of
// the room), from a few carrier sizes.
struct Plan {
    size_t samples;
    uint32_t length;
};

Plan PlanFor(int k, bool header)
{
    const size_t sizes[] = {2048, 8192, 32768, 1 << 17, 1 << 19, 1 << 21, 1 << 22, 16 << 20};
    for (size_t samples : sizes) {
        int64_t capacity = int64_t(samples / 8) - 31 - (header ? 24 : 0);
        if (capacity <= 0 || ChooseMatrixK(uint32_t(capacity), 1) < k)
            continue;
        uint32_t lo = 1, hi = uint32_t(capacity);
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo + 1) / 2;
            if (ChooseMatrixK(uint32_t(capacity), mid) >= k)
                lo = mid;
            else
                hi = mid - 1;
        }
        if (ChooseMatrixK(uint32_t(capacity), lo) == k)
            return {samples, lo};
    }
    return {0, 0};
}

class CarrierFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.Ok()); }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_dir.File(name, bytes);
        EXPECT_FALSE(path.empty());
        return path;
    }
    // The folder holds only these names.
    void ExpectOnly(const std::vector<std::string>& names)
    {
        std::vector<std::string> got = Entries(m_dir.Path());
        std::sort(got.begin(), got.end());
        std::vector<std::string> want = names;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
    CTempFolder m_dir;
};

// Every hiding format and every k: the data come back, the header fields
// too, and only bit 0 of the sample bytes changed, at most one per group.
// Odd k with the hidden header, even k without.
TEST_F(CarrierFileTest, RoundTripsInEveryFormatForEveryK)
{
    for (const FormatCase& f : HidingFormats()) {
        for (int k = 1; k <= 16; ++k) {
            SCOPED_TRACE(std::string(f.name) + " k " + std::to_string(k));
            const bool header = k % 2 == 1;
            const Plan plan = PlanFor(k, header);
            ASSERT_GT(plan.samples, 0u);
            const std::string before = MakeCarrier(f, plan.samples, uint32_t(k));
            const std::string path = Write(f.name, before);
            ASSERT_EQ(DetectCarrierFormat(path.c_str()), f.format);
            const std::string data = Noise(plan.length, uint32_t(100 + k));

            int used = 0;
            ASSERT_EQ(Hide(path, f.format, data, header, kPassword, &used), 0);
            EXPECT_EQ(used, k);
            const std::string after = m_dir.Read(f.name);
            EXPECT_TRUE(OnlySampleBitsChanged(before, after, f.skip, f.stride, header ? 192 : 0, k));
            EXPECT_NE(before, after);

            std::string back;
            CParamList h;
            ASSERT_EQ(Extract(path, f.format, header, &back, plan.length, kPassword, &h), 0);
            EXPECT_TRUE(back == data);
            if (header) {
                EXPECT_EQ(h.GetInt(CARRIERHDR_LENGTH), int32_t(plan.length));
                EXPECT_EQ(BlobOf(h, CARRIERHDR_VALUE), std::vector<uint8_t>(kValue.begin(), kValue.end()));
            }
            ExpectOnly({f.name});
        }
        OsDeleteFile(m_dir.File(f.name, "").c_str());
    }
}

// One byte with a header in a large 24-bit picture: k 16 for the data, and
// beyond the header's 192 one-bit samples at most one change per 65535.
TEST_F(CarrierFileTest, OneByteInALargePictureUsesSixteenBitGroups)
{
    const FormatCase& f = HidingFormats()[1];
    const std::string before = MakeCarrier(f, 9000000); // k 16 needs room(15) > 8: 8.4M samples
    const std::string path = Write("large.bmp", before);
    int k = 0;
    ASSERT_EQ(Hide(path, f.format, "Z", true, kPassword, &k), 0);
    EXPECT_EQ(k, 16);
    const std::string after = m_dir.Read("large.bmp");
    EXPECT_TRUE(OnlySampleBitsChanged(before, after, 64, 1, 192, 16));
    std::string back;
    ASSERT_EQ(Extract(path, f.format, true, &back), 0);
    EXPECT_EQ(back, "Z");
}

// The hidden header as stored: the value, then the length and the check
// constant each as one Blowfish block keyed with the password and the value.
TEST_F(CarrierFileTest, HiddenHeaderLayout)
{
    const FormatCase& f = HidingFormats()[2];
    const std::string path = Write(f.name, MakeCarrier(f, 65536));
    ASSERT_EQ(Hide(path, f.format, "hello carrier", true), 0);

    CMatrixEmbedStream raw;
    ASSERT_EQ(raw.Open(CMatrixEmbedStream::modeExtract, path.c_str(), f.skip, 8), 0);
    uint8_t stored[24];
    ASSERT_EQ(raw.Read(stored, 24), 0);
    raw.Close();

    uint8_t expect[24] = {0};
    std::memcpy(expect, kValue.data(), 8);
    const uint32_t words[2] = {13, CARRIER_CHECK_CONSTANT};
    for (int i = 0; i < 2; ++i) {
        uint8_t* block = expect + 8 + 8 * i;
        for (int b = 0; b < 4; ++b)
            block[b] = uint8_t(words[i] >> (8 * b));
        CipherEngine engine;
        ASSERT_EQ(engine.SetKey(CIPHER_BLOWFISH, kPassword, 0, expect, 8), 0u);
        ASSERT_EQ(engine.Encrypt(block, block, 8), 0u);
    }
    EXPECT_EQ(std::memcmp(stored, expect, 24), 0);
}

// A capacity of exactly the data plus the header passes the capacity test
// but leaves no room for k = 1 (780); one byte less fails the test itself.
// Without a header the same holds at the data length. The carrier stays as
// it was and no copy is left.
TEST_F(CarrierFileTest, TooSmallBoundaries)
{
    const FormatCase& f = HidingFormats()[3];
    const std::string before = MakeCarrier(f, 8 * (200 + 31)); // capacity 200
    const std::string path = Write(f.name, before);
    ASSERT_EQ(CarrierCapacity(path.c_str()), 200u);
    const struct {
        uint32_t length;
        bool header;
        int rc;
    } cases[] = {
        {176, true, CARRIER_TOOSMALL},  // capacity = length + 24: refused by the choice of k
        {177, true, CARRIER_TOOSMALL},  // capacity below the need
        {200, false, CARRIER_TOOSMALL}, // capacity = length
        {201, false, CARRIER_TOOSMALL},
        {140, true, 0},
        {160, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        ASSERT_EQ(m_dir.File(f.name, before), path);
        EXPECT_EQ(Hide(path, f.format, Noise(c.length, 3), c.header), c.rc);
        if (c.rc != 0) {
            EXPECT_TRUE(m_dir.Read(f.name) == before);
        }
        ExpectOnly({f.name});
    }
}

// Extracting: a stored length the carrier cannot hold, a length at the
// capacity, a carrier with nothing hidden and a wrong password all answer
// 781; the 8-byte value is stored in the header list all the same.
TEST_F(CarrierFileTest, NothingHiddenBoundaries)
{
    const FormatCase& f = HidingFormats()[0];
    const std::string carrier = MakeCarrier(f, 8 * (300 + 31)); // capacity 300
    const std::string path = Write(f.name, carrier);
    std::string out;
    CParamList h;

    EXPECT_EQ(Extract(path, f.format, true, &out, 0, kPassword, &h), CARRIER_NOTHINGHIDDEN);
    EXPECT_EQ(BlobOf(h, CARRIERHDR_VALUE).size(), 8u);
    // Without a header k = 1 needs 8D < 8C - 256.
    EXPECT_EQ(Extract(path, f.format, false, &out, 300), CARRIER_NOTHINGHIDDEN);
    EXPECT_EQ(Extract(path, f.format, false, &out, 268), CARRIER_NOTHINGHIDDEN); // room(1) = 2144 = 8D
    EXPECT_EQ(Extract(path, f.format, false, &out, 267), 0);
    EXPECT_EQ(out.size(), 267u);

    ASSERT_EQ(Hide(path, f.format, Noise(100, 9), true), 0);
    EXPECT_EQ(Extract(path, f.format, true, &out, 0, "not the password", &h), CARRIER_NOTHINGHIDDEN);
    EXPECT_EQ(BlobOf(h, CARRIERHDR_VALUE), std::vector<uint8_t>(kValue.begin(), kValue.end()));

    // Headers that decrypt but claim what the carrier cannot hold: the
    // capacity plus one, and the capacity itself (no room for k = 1).
    for (uint32_t claimed : {301u, 300u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(claimed);
        uint8_t head[24] = {0};
        std::memcpy(head, kValue.data(), 8);
        const uint32_t words[2] = {claimed, CARRIER_CHECK_CONSTANT};
        for (int i = 0; i < 2; ++i) {
            uint8_t* block = head + 8 + 8 * i;
            for (int b = 0; b < 4; ++b)
                block[b] = uint8_t(words[i] >> (8 * b));
            ASSERT_EQ(EngineHeaderCipher().RunBlock(true, kPassword, head, block), 0u);
        }
        CMatrixEmbedStream raw;
        ASSERT_EQ(raw.Open(CMatrixEmbedStream::modeHide, path.c_str(), f.skip, 8), 0);
        ASSERT_EQ(raw.Write(head, 24), 0);
        ASSERT_EQ(raw.Close(), 0);
        EXPECT_EQ(Extract(path, f.format, true, &out), CARRIER_NOTHINGHIDDEN);
    }
}

// Reading exactly the data length succeeds, one byte more is 301 and gives
// zeroes, not old bytes; the error then sticks. The same for writing, where
// the carrier is then left as it was.
TEST_F(CarrierFileTest, TransfersPastTheDataLength)
{
    const FormatCase& f = HidingFormats()[1];
    const std::string before = MakeCarrier(f, 65536);
    const std::string path = Write(f.name, before);
    const std::string data = Noise(50, 4);
    ASSERT_EQ(Hide(path, f.format, data, true), 0);

    CCarrierFile file;
    CParamList h = HeaderList(0, true, "");
    ASSERT_EQ(file.Open(CParamArchive::modeRead, path.c_str(), f.format, kPassword, &h, nullptr), 0);
    EXPECT_EQ(file.GetRemaining(), 50);
    char buf[64];
    ASSERT_EQ(file.Read(buf, 20), 0);
    ASSERT_EQ(file.Read(buf + 20, 30), 0);
    EXPECT_EQ(std::string(buf, 50), data);
    EXPECT_EQ(file.GetRemaining(), 0);
    std::memset(buf, 0xAA, sizeof buf);
    EXPECT_EQ(file.Read(buf, 1), CARRIER_PASTEND);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(file.Read(buf, 1), CARRIER_PASTEND);
    EXPECT_EQ(file.Write(buf, 1), PARAMAR_WRONGMODE);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(file.Read(buf, 1), PARAMAR_WRONGMODE); // closed

    const std::string hidden = m_dir.Read(f.name);
    CCarrierFile writer;
    CParamList w = HeaderList(10, true);
    ASSERT_EQ(writer.Open(CParamArchive::modeWrite, path.c_str(), f.format, kPassword, &w, nullptr), 0);
    ASSERT_EQ(writer.Write(data.data(), 10), 0);
    EXPECT_EQ(writer.Write(data.data(), 1), CARRIER_PASTEND);
    EXPECT_EQ(writer.Write(data.data(), 1), CARRIER_PASTEND);
    EXPECT_EQ(writer.Close(), CARRIER_PASTEND);
    EXPECT_TRUE(m_dir.Read(f.name) == hidden);
    ExpectOnly({f.name});
}

// Re-hiding in the same carrier changes at most one sample per group
// against the carrier as it was.
TEST_F(CarrierFileTest, RehidingChangesAtMostOneSamplePerGroup)
{
    for (const FormatCase& f : HidingFormats()) {
        SCOPED_TRACE(f.name);
        const std::string path = Write(f.name, MakeCarrier(f, 1 << 17, 7));
        int k1 = 0, k2 = 0;
        ASSERT_EQ(Hide(path, f.format, Noise(600, 1), false, nullptr, &k1), 0);
        const std::string first = m_dir.Read(f.name);
        ASSERT_EQ(Hide(path, f.format, Noise(600, 2), false, nullptr, &k2), 0);
        ASSERT_EQ(k1, k2);
        ASSERT_GT(k2, 2);
        EXPECT_TRUE(OnlySampleBitsChanged(first, m_dir.Read(f.name), f.skip, f.stride, 0, k2));
        std::string back;
        ASSERT_EQ(Extract(path, f.format, false, &back, 600), 0);
        EXPECT_TRUE(back == Noise(600, 2));
    }
}

// The carrier is replaced only by a complete copy: an incomplete write, a
// failed write, a close that cannot put the copy in place, or an abandoned
// archive all leave the original byte for byte and no copy behind.
TEST_F(CarrierFileTest, OriginalSurvivesEveryIncompleteHide)
{
    const FormatCase& f = HidingFormats()[2];
    const std::string before = MakeCarrier(f, 65536);
    const std::string path = Write(f.name, before);
    const std::string data = Noise(1000, 5);

    {   // fewer bytes than declared
        CCarrierFile file;
        CParamList h = HeaderList(1000, true);
        ASSERT_EQ(file.Open(CParamArchive::modeWrite, path.c_str(), f.format, kPassword, &h, nullptr), 0);
        ASSERT_FALSE(file.GetWorkPath().empty());
        EXPECT_EQ(Entries(m_dir.Path()).size(), 2u); // the carrier and its copy
        ASSERT_EQ(file.Write(data.data(), 999), 0);
        EXPECT_EQ(file.Close(), CARRIER_PASTEND);
    }
    EXPECT_TRUE(m_dir.Read(f.name) == before);
    ExpectOnly({f.name});

    {   // abandoned half way
        CCarrierFile file;
        CParamList h = HeaderList(1000, false);
        ASSERT_EQ(file.Open(CParamArchive::modeWrite, path.c_str(), f.format, nullptr, &h, nullptr), 0);
        ASSERT_EQ(file.Write(data.data(), 500), 0);
    }
    EXPECT_TRUE(m_dir.Read(f.name) == before);
    ExpectOnly({f.name});

    {   // a second open on an open archive closes the first one unfinished
        CCarrierFile file;
        CParamList h = HeaderList(1000, false);
        ASSERT_EQ(file.Open(CParamArchive::modeWrite, path.c_str(), f.format, nullptr, &h, nullptr), 0);
        ASSERT_EQ(file.Write(data.data(), 10), 0);
        CParamList r = HeaderList(10, false);
        ASSERT_EQ(file.Open(CParamArchive::modeRead, path.c_str(), f.format, nullptr, &r, nullptr), 0);
        EXPECT_TRUE(m_dir.Read(f.name) == before);
        EXPECT_EQ(file.GetMode(), CParamArchive::modeRead);
    }
    ExpectOnly({f.name});

    ASSERT_EQ(Hide(path, f.format, data, true), 0);
    EXPECT_FALSE(m_dir.Read(f.name) == before);
    ExpectOnly({f.name});
}

// The system's rename, replaced for one test: the call numbered failAt fails.
#if defined(_WIN32)
#define VX_RENAME_CALL "MoveFileA"
typedef int(__attribute__((stdcall)) * RenameCall)(const char*, const char*);
const int kRenameFailed = 0;
#else
#define VX_RENAME_CALL "rename"
typedef int (*RenameCall)(const char*, const char*);
const int kRenameFailed = -1;
#endif
RenameCall g_realRename = nullptr;
int g_renames = 0;
int g_failAt = 0;
#if defined(_WIN32)
int __attribute__((stdcall)) CountedRename(const char* from, const char* to)
#else
int CountedRename(const char* from, const char* to)
#endif
{
    if (++g_renames == g_failAt)
        return kRenameFailed;
    return g_realRename(from, to);
}

// Putting the copy in place takes two renames (the carrier aside, the copy
// into its name). When either fails, Close answers 1 and the carrier is the
// one it was, under its own name.
TEST_F(CarrierFileTest, FailedReplacementKeepsTheOriginal)
{
    const FormatCase& f = HidingFormats()[0];
    const std::string before = MakeCarrier(f, 65536);
    const std::string path = Write(f.name, before);
    g_realRename = reinterpret_cast<RenameCall>(OsGetSystemCall(VX_RENAME_CALL));
    ASSERT_NE(g_realRename, nullptr);
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        g_renames = 0;
        g_failAt = failAt;
        ASSERT_EQ(OsSetSystemCall(VX_RENAME_CALL, reinterpret_cast<OsSystemCall>(&CountedRename)), OS_OK);
        const int rc = Hide(path, f.format, Noise(100, 6), true);
        OsSetSystemCall(VX_RENAME_CALL, nullptr);
        EXPECT_EQ(rc, CARRIER_IOERROR);
        EXPECT_GE(g_renames, failAt);
        EXPECT_TRUE(m_dir.Read(f.name) == before);
        ExpectOnly({f.name});
    }
    ASSERT_EQ(Hide(path, f.format, Noise(100, 6), true), 0);
    std::string back;
    ASSERT_EQ(Extract(path, f.format, true, &back), 0);
    EXPECT_TRUE(back == Noise(100, 6));
}

// A carrier cut short after hiding, or one of random bytes, gives an error
// code when read, never more bytes than are there.
TEST_F(CarrierFileTest, TruncatedCarrierGivesAnError)
{
    const FormatCase& f = HidingFormats()[3];
    const std::string path = Write(f.name, MakeCarrier(f, 1 << 16));
    const std::string data = Noise(3000, 8);
    ASSERT_EQ(Hide(path, f.format, data, true), 0);
    const std::string hidden = m_dir.Read(f.name);
    // Cut to a capacity of the data plus the header (no room for k = 1), into
    // the header's samples, and below the first 100 bytes.
    for (size_t keep : {size_t(65 + 16 * (3024 + 31)), size_t(65 + 2 * 100), size_t(120), size_t(99)}) {
        SCOPED_TRACE(keep);
        Write(f.name, hidden.substr(0, keep));
        std::string out;
        const int rc = Extract(path, f.format, true, &out);
        EXPECT_TRUE(rc == CARRIER_IOERROR || rc == CARRIER_NOTHINGHIDDEN) << rc;
    }
    // Without a header the caller's length is checked against the capacity.
    Write(f.name, hidden.substr(0, hidden.size() / 4));
    std::string out;
    EXPECT_EQ(Extract(path, f.format, false, &out, 3000), CARRIER_NOTHINGHIDDEN);
}

// Formats, modes and parameters refused at the open, with the carrier left
// as it was.
// The file system's open, as for a file without write access: only reading
// opens are let through (the tests may run with rights that would ignore a
// read-only attribute).
FILE* ReadOnlyOpen(const char* path, const char* mode)
{
    if (std::strchr(mode, '+') || std::strchr(mode, 'w') || std::strchr(mode, 'a')) {
        errno = EACCES;
        return nullptr;
    }
    return std::fopen(path, mode);
}

TEST_F(CarrierFileTest, AReadOnlyCarrierCanBeRead)
{
    // Reading what a carrier hides needs no write access: a carrier saved
    // read-only (a mail attachment, a disc) gives its data back, and hiding
    // in it is refused.
    const FormatCase& f = HidingFormats()[2];
    const std::string path = Write(f.name, MakeCarrier(f, 65536));
    const std::string data = Noise(40, 9);
    ASSERT_EQ(Hide(path, f.format, data, true), 0);
    const std::string hidden = m_dir.Read(f.name);
    ASSERT_EQ(OsSetSystemCall("fopen", reinterpret_cast<OsSystemCall>(&ReadOnlyOpen)), OS_OK);
    CCarrierFile file;
    CParamList h = HeaderList(0, true, "");
    const int rc = file.Open(CParamArchive::modeRead, path.c_str(), f.format, kPassword, &h, nullptr);
    char buf[40] = {0};
    const int read = rc == 0 ? file.Read(buf, 40) : -1;
    file.Close();
    CCarrierFile writer;
    CParamList w = HeaderList(10, true);
    const int hide = writer.Open(CParamArchive::modeWrite, path.c_str(), f.format, kPassword, &w, nullptr);
    writer.Close();
    OsSetSystemCall("fopen", nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(std::string(buf, 40), data);
    EXPECT_EQ(hide, CARRIER_IOERROR);
    EXPECT_TRUE(m_dir.Read(f.name) == hidden);
}

TEST_F(CarrierFileTest, AHideThatCannotReachTheDiskKeepsTheCarrier)
{
    const FormatCase& f = HidingFormats()[0];
    const std::string before = MakeCarrier(f, 65536);
    const std::string path = Write(f.name, before);
    {
        CSyncRefusal refusal;
        ASSERT_TRUE(refusal.Ok());
        EXPECT_NE(Hide(path, f.format, Noise(30, 3), true), 0);
    }
    EXPECT_TRUE(m_dir.Read(f.name) == before);
    ExpectOnly({f.name});
}

TEST_F(CarrierFileTest, RefusedOpens)
{
    const std::string picture16 = Write("p16.bmp", MakeBmp(16, 262208 + 100000));
    ASSERT_GT(CarrierCapacity(picture16.c_str()), 0u);
    const FormatCase& f = HidingFormats()[1];
    const std::string before = MakeCarrier(f, 65536);
    const std::string path = Write(f.name, before);
    CParamList noValue = HeaderList(10, true, "");
    CParamList shortValue = HeaderList(10, true, "1234567");
    CParamList plain = HeaderList(10, false);
    const struct {
        int mode;
        const std::string* path;
        uint32_t format;
        CParamList* header;
        int rc;
    } cases[] = {
        {1, &picture16, CARRIER_BMP16, &plain, CARRIER_NOTSUPPORTED},
        {2, &picture16, CARRIER_BMP16, &plain, CARRIER_NOTSUPPORTED},
        {1, &path, CARRIER_NONE, &plain, CARRIER_NOTSUPPORTED},
        {1, &path, CARRIER_BMPPACKED, &plain, CARRIER_NOTSUPPORTED},
        {3, &path, f.format, &plain, PARAMAR_WRONGMODE},
        {0, &path, f.format, &plain, PARAMAR_WRONGMODE},
        {1, &path, f.format, &noValue, CARRIER_BADPARAM},
        {1, &path, f.format, &shortValue, CARRIER_BADPARAM},
    };
    for (const auto& c : cases) {
        CCarrierFile file;
        EXPECT_EQ(file.Open(c.mode, c.path->c_str(), c.format, kPassword, c.header, nullptr), c.rc);
        EXPECT_EQ(file.GetMode(), 0);
    }
    const std::string missing = m_dir / "missing.bmp";
    CCarrierFile file;
    EXPECT_EQ(file.Open(1, missing.c_str(), f.format, kPassword, &plain, nullptr), CARRIER_TOOSMALL);
    EXPECT_EQ(file.Open(2, missing.c_str(), f.format, kPassword, &plain, nullptr), CARRIER_IOERROR);
    EXPECT_TRUE(m_dir.Read(f.name) == before);
    ExpectOnly({f.name, "p16.bmp"});
}

} // namespace
