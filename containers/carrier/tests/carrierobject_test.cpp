// CarrierObject through COM: created by its CLSID through its client, every
// command, the hidden header made through CipherObject (the same bytes as
// the cipher engine), and the carrier left alone by every hide that does not
// complete.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/carrierstream.h"
#include "common/clients.h"
#include "common/modulebase.h"
#include "containers/carrier/carrierfile.h"
#include "containers/carrier/carrierformat.h"
#include "containers/carrier/matrixembed.h"
#include "containers/carrier/tests/carriertestkit.h"
#include "security/cipher/cipherengine.h"
#include "testing/tempfolder.h"
#include "testing/testbytes.h"

using namespace carriertest;

namespace {

const std::string kValue = "\x01\x23\x45\x67\x89\xAB\xCD\xEF";

class CarrierObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(m_dir.Ok());
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "carrier test";
        ASSERT_EQ(m_client.Create(&m_block), 1) << "is Carrier.dll registered?";
    }
    void TearDown() override
    {
        m_client.Release();
        CoUninitialize();
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_dir.File(name, bytes);
        EXPECT_FALSE(path.empty());
        return path;
    }

    uint32_t Call(uint32_t command, CParamList& list, uint32_t dwParam = 0)
    {
        const uint32_t rc = m_client.Call(command, dwParam, &list);
        EXPECT_FALSE(m_client.LastCallFailed()) << command;
        return rc;
    }

    uint32_t HideAll(const std::string& path, uint32_t count, const std::string& data)
    {
        CParamList list;
        list.SetString(CARRIERKEY_PATH, path.c_str());
        list.SetInt(CARRIERKEY_COUNT, static_cast<int32_t>(count));
        list.SetValue(CARRIERKEY_DATA, Blob(data));
        list.SetInt(CARRIERKEY_TARGET, 0);
        return Call(CARRIERCMD_HIDEALL, list);
    }

    // The result list of the command into *out.
    uint32_t ExtractAll(const std::string& path, uint32_t count, CParamList* out)
    {
        out->RemoveAll();
        out->SetString(CARRIERKEY_PATH, path.c_str());
        out->SetInt(CARRIERKEY_COUNT, static_cast<int32_t>(count));
        out->SetInt(CARRIERKEY_TARGET, 0);
        return Call(CARRIERCMD_EXTRACTALL, *out);
    }

    uint32_t Open(int mode, const std::string& path, uint32_t format, const char* password,
                  const CParamList& header, CParamList* results = nullptr)
    {
        CParamList list;
        list.SetInt(CARRIERKEY_MODE, mode);
        list.SetInt(CARRIERKEY_FORMAT, static_cast<int32_t>(format));
        list.SetString(CARRIERKEY_PATH, path.c_str());
        list.SetString(CARRIERKEY_PASSWORD, password);
        list.SetValue(CARRIERKEY_DATA, header);
        list.SetInt(CARRIERKEY_TARGET, 0);
        const uint32_t rc = Call(CARRIERCMD_OPEN, list);
        if (results)
            *results = list;
        return rc;
    }

    uint32_t WriteBytes(const std::string& data)
    {
        CParamList list;
        list.SetValue(CARRIERKEY_DATA, Blob(data));
        return Call(CARRIERCMD_WRITE, list);
    }

    uint32_t ReadBytes(uint32_t count, std::string* out)
    {
        CParamList list;
        list.SetInt(CARRIERKEY_COUNT, static_cast<int32_t>(count));
        const uint32_t rc = Call(CARRIERCMD_READ, list);
        *out = BytesOf(list.FindItem(CARRIERKEY_DATA));
        return rc;
    }

    uint32_t Simple(uint32_t command)
    {
        CParamList list;
        return Call(command, list);
    }

    CTempFolder m_dir;
    ClientBlock m_block;
    CCarrierClient m_client;
};

CParamList HeaderList(uint32_t length, bool header)
{
    CParamList h;
    if (!header)
        h.SetByte(CARRIERHDR_NOHEADER, 1);
    h.SetInt(CARRIERHDR_LENGTH, static_cast<int32_t>(length));
    if (header)
        h.SetValue(CARRIERHDR_VALUE, Blob(kValue));
    return h;
}

TEST_F(CarrierObjectTest, FormatQueries)
{
    const struct {
        uint32_t format;
        uint32_t supported;
    } formats[] = {{0x10008, 1}, {0x10018, 1}, {0x20008, 1}, {0x20010, 1}, {0x10010, 0},
                   {0x10002, 0}, {0x10032, 0}, {0, 0},       {0x20018, 0}};
    for (const auto& f : formats) {
        CParamList list;
        EXPECT_EQ(Call(CARRIERCMD_ISFORMATSUPPORTED, list, f.format), f.supported) << std::hex << f.format;
    }

    // A 16-bit picture: no hiding, but a capacity.
    const std::string p16 = Write("p16.bmp", MakeBmp(16, 262208 + 16000));
    const std::string s16 = Write("s16.wav", MakeWav(16, 65 + 1600));
    const std::string text = Write("notes.txt", std::string(500, 'x'));
    const struct {
        const std::string* path;
        uint32_t format;
        uint32_t capacity;
    } files[] = {{&p16, 0x10010, 16000 / 16 - 31}, {&s16, 0x20010, 1600 / 16 - 31}, {&text, 0, 0}};
    for (const auto& f : files) {
        CParamList list;
        list.SetString(CARRIERKEY_PATH, f.path->c_str());
        EXPECT_EQ(Call(CARRIERCMD_DETECTFORMAT, list), f.format) << *f.path;
        list.RemoveAll();
        list.SetString(CARRIERKEY_PATH, f.path->c_str());
        EXPECT_EQ(Call(CARRIERCMD_GETCAPACITY, list), f.capacity) << *f.path;
    }
    CParamList missing;
    missing.SetString(CARRIERKEY_PATH, (m_dir / "missing.wav").c_str());
    EXPECT_EQ(Call(CARRIERCMD_DETECTFORMAT, missing), 0u);
    EXPECT_EQ(Simple(CARRIERCMD_GETCAPACITY), 0u); // no path at all
    EXPECT_EQ(Simple(999), 0u);
}

// Hide-all then extract-all with the same count gives the bytes back; with
// another count the choice of k differs and other bytes come.
TEST_F(CarrierObjectTest, HideAllAndExtractAll)
{
    const FormatCase& f = HidingFormats()[1];
    const std::string before = MakeCarrier(f, 1 << 15);
    const std::string path = Write(f.name, before);
    const std::string data = Noise(100, 1);
    ASSERT_EQ(HideAll(path, 100, data + "extra bytes beyond the count"), 0u);
    const std::string after = m_dir.Read(f.name);
    const int k = ChooseMatrixK(CarrierCapacity(path.c_str()), 100);
    EXPECT_TRUE(OnlySampleBitsChanged(before, after, f.skip, f.stride, 0, k));

    CParamList out;
    ASSERT_EQ(ExtractAll(path, 100, &out), 0u);
    EXPECT_TRUE(BytesOf(out.FindItem(CARRIERKEY_DATA)) == data);

    const uint32_t other = 600;
    ASSERT_NE(ChooseMatrixK(CarrierCapacity(path.c_str()), other), k);
    ASSERT_EQ(ExtractAll(path, other, &out), 0u);
    const std::string got = BytesOf(out.FindItem(CARRIERKEY_DATA));
    EXPECT_EQ(got.size(), other);
    EXPECT_NE(got.substr(0, 100), data);

    // Too few data bytes: 30; too small a carrier: 780; nothing written.
    EXPECT_EQ(HideAll(path, 101, data), uint32_t(MODRESULT_BADPARAM));
    EXPECT_EQ(HideAll(path, 5000, Noise(5000, 2)), uint32_t(CARRIER_TOOSMALL));
    EXPECT_TRUE(m_dir.Read(f.name) == after);
    // Beyond the room for extracting: 781 and no bytes.
    EXPECT_EQ(ExtractAll(path, 5000, &out), uint32_t(CARRIER_NOTHINGHIDDEN));
    EXPECT_FALSE(out.HasKey(CARRIERKEY_DATA));
    // A file that is no carrier.
    const std::string text = Write("notes.txt", std::string(5000, 'x'));
    EXPECT_EQ(HideAll(text, 1, "x"), uint32_t(CARRIER_NOTSUPPORTED));
    EXPECT_EQ(ExtractAll(text, 1, &out), uint32_t(CARRIER_NOTSUPPORTED));
}

// The stream commands in every format: open with a header and a password,
// write in pieces, close; open for extracting, the header list comes back,
// read in pieces, one byte more is 301; the modes on the way.
TEST_F(CarrierObjectTest, StreamCommandsRoundTrip)
{
    for (const FormatCase& f : HidingFormats()) {
        SCOPED_TRACE(f.name);
        const std::string before = MakeCarrier(f, 1 << 16, 3);
        const std::string path = Write(f.name, before);
        const std::string data = Noise(1500, 4);

        EXPECT_EQ(Simple(CARRIERCMD_GETMODE), 0u);
        ASSERT_EQ(Open(1, path, f.format, "pass word", HeaderList(1500, true)), 0u);
        EXPECT_EQ(Simple(CARRIERCMD_GETMODE), 1u);
        ASSERT_EQ(WriteBytes(data.substr(0, 1000)), 0u);
        ASSERT_EQ(WriteBytes(data.substr(1000)), 0u);
        EXPECT_TRUE(m_dir.Read(f.name) == before); // nothing changes before the close
        ASSERT_EQ(Simple(CARRIERCMD_CLOSE), 0u);
        EXPECT_EQ(Simple(CARRIERCMD_GETMODE), 0u);
        const std::string after = m_dir.Read(f.name);
        const int k = ChooseMatrixK(CarrierCapacity(path.c_str()) - 24, 1500);
        EXPECT_TRUE(OnlySampleBitsChanged(before, after, f.skip, f.stride, 192, k));

        CParamList results;
        CParamList empty;
        ASSERT_EQ(Open(2, path, f.format, "pass word", empty, &results), 0u);
        EXPECT_EQ(Simple(CARRIERCMD_GETMODE), 2u);
        const CParamList header = results.GetList(CARRIERKEY_DATA);
        EXPECT_EQ(header.GetInt(CARRIERHDR_LENGTH), 1500);
        EXPECT_EQ(BytesOf(header.FindItem(CARRIERHDR_VALUE)), kValue);
        std::string a, b, c;
        ASSERT_EQ(ReadBytes(700, &a), 0u);
        ASSERT_EQ(ReadBytes(800, &b), 0u);
        EXPECT_TRUE(a + b == data);
        EXPECT_EQ(ReadBytes(1, &c), uint32_t(CARRIER_PASTEND));
        EXPECT_EQ(ReadBytes(1, &c), uint32_t(CARRIER_PASTEND));
        EXPECT_EQ(Simple(CARRIERCMD_CLOSE), 0u);
        EXPECT_EQ(Simple(CARRIERCMD_GETMODE), 0u);
    }
}

// Wrong password: 781, and the header list still carries the 8-byte value.
TEST_F(CarrierObjectTest, WrongPasswordKeepsTheValue)
{
    const FormatCase& f = HidingFormats()[3];
    const std::string path = Write(f.name, MakeCarrier(f, 1 << 15));
    ASSERT_EQ(Open(1, path, f.format, "right", HeaderList(10, true)), 0u);
    ASSERT_EQ(WriteBytes("0123456789"), 0u);
    ASSERT_EQ(Simple(CARRIERCMD_CLOSE), 0u);

    CParamList results;
    CParamList empty;
    EXPECT_EQ(Open(2, path, f.format, "wrong", empty, &results), uint32_t(CARRIER_NOTHINGHIDDEN));
    EXPECT_EQ(BytesOf(results.GetList(CARRIERKEY_DATA).FindItem(CARRIERHDR_VALUE)), kValue);
    EXPECT_EQ(Simple(CARRIERCMD_GETMODE), 0u);
}

// Reading or writing with no open stream, and in the other mode, fails with
// the archive's code for the wrong mode; a refused format leaves an open
// stream open; an open on an open stream closes the first one, which was
// incomplete, so its carrier stays as it was.
TEST_F(CarrierObjectTest, StreamStates)
{
    std::string out;
    EXPECT_EQ(ReadBytes(4, &out), uint32_t(PARAMAR_WRONGMODE));
    EXPECT_EQ(WriteBytes("abcd"), uint32_t(PARAMAR_WRONGMODE));
    EXPECT_EQ(Simple(CARRIERCMD_CLOSE), 0u);

    const FormatCase& f = HidingFormats()[0];
    const std::string before = MakeCarrier(f, 1 << 15);
    const std::string path = Write(f.name, before);
    const std::string other = Write("other.wav", MakeCarrier(HidingFormats()[2], 1 << 15));
    ASSERT_EQ(Open(1, path, f.format, nullptr, HeaderList(100, false)), 0u);
    ASSERT_EQ(WriteBytes(Noise(50, 5)), 0u);
    EXPECT_EQ(ReadBytes(4, &out), uint32_t(PARAMAR_WRONGMODE));
    // The error sticks: the next write fails too, and the close keeps the
    // carrier as it was.
    EXPECT_EQ(WriteBytes(Noise(50, 5)), uint32_t(PARAMAR_WRONGMODE));
    EXPECT_EQ(Simple(CARRIERCMD_GETMODE), 1u);
    EXPECT_EQ(Simple(CARRIERCMD_CLOSE), uint32_t(PARAMAR_WRONGMODE));
    EXPECT_TRUE(m_dir.Read(f.name) == before);

    ASSERT_EQ(Open(1, path, f.format, nullptr, HeaderList(100, false)), 0u);
    ASSERT_EQ(WriteBytes(Noise(50, 5)), 0u);
    EXPECT_EQ(Open(1, other, 0x10010, nullptr, HeaderList(10, false)), uint32_t(CARRIER_NOTSUPPORTED));
    EXPECT_EQ(Simple(CARRIERCMD_GETMODE), 1u);
    ASSERT_EQ(Open(2, other, HidingFormats()[2].format, nullptr, HeaderList(10, false)), 0u);
    EXPECT_EQ(Simple(CARRIERCMD_GETMODE), 2u);
    EXPECT_TRUE(m_dir.Read(f.name) == before);
    EXPECT_EQ(Simple(CARRIERCMD_CLOSE), 0u);

    // A write past the declared length: 301, and the close reports it.
    ASSERT_EQ(Open(1, path, f.format, nullptr, HeaderList(10, false)), 0u);
    EXPECT_EQ(WriteBytes(Noise(11, 6)), uint32_t(CARRIER_PASTEND));
    EXPECT_EQ(Simple(CARRIERCMD_CLOSE), uint32_t(CARRIER_PASTEND));
    EXPECT_TRUE(m_dir.Read(f.name) == before);
}

// The header the object makes through CipherObject is the header the engine
// makes: the portable carrier file reads it, and its blocks are the
// engine's Blowfish blocks.
TEST_F(CarrierObjectTest, HeaderBytesMatchTheEngine)
{
    const FormatCase& f = HidingFormats()[2];
    const std::string path = Write(f.name, MakeCarrier(f, 1 << 15));
    ASSERT_EQ(Open(1, path, f.format, "shared secret", HeaderList(7, true)), 0u);
    ASSERT_EQ(WriteBytes("payload"), 0u);
    ASSERT_EQ(Simple(CARRIERCMD_CLOSE), 0u);

    CMatrixEmbedStream raw;
    ASSERT_EQ(raw.Open(CMatrixEmbedStream::modeExtract, path.c_str(), f.skip, 8), 0);
    uint8_t stored[24];
    ASSERT_EQ(raw.Read(stored, 24), 0);
    raw.Close();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stored), 8), kValue);
    const uint32_t words[2] = {7, CARRIER_CHECK_CONSTANT};
    for (int i = 0; i < 2; ++i) {
        uint8_t block[8] = {0};
        for (int b = 0; b < 4; ++b)
            block[b] = uint8_t(words[i] >> (8 * b));
        CipherEngine engine;
        ASSERT_EQ(engine.SetKey(CIPHER_BLOWFISH, "shared secret", 0, stored, 8), 0u);
        ASSERT_EQ(engine.Encrypt(block, block, 8), 0u);
        EXPECT_EQ(std::memcmp(block, stored + 8 + 8 * i, 8), 0) << i;
    }

    CCarrierFile file; // the engine's cipher
    CParamList h;
    ASSERT_EQ(file.Open(2, path.c_str(), f.format, "shared secret", &h, nullptr), 0);
    char buf[7];
    ASSERT_EQ(file.Read(buf, 7), 0);
    EXPECT_EQ(std::string(buf, 7), "payload");
}

// A 780 found when the data and header exactly fill the capacity: the
// carrier is untouched, no copy is left beside it.
TEST_F(CarrierObjectTest, TooSmallLeavesTheCarrier)
{
    const FormatCase& f = HidingFormats()[3];
    const std::string before = MakeCarrier(f, 8 * (100 + 31));
    const std::string path = Write(f.name, before);
    ASSERT_EQ(CarrierCapacity(path.c_str()), 100u);
    EXPECT_EQ(Open(1, path, f.format, "pw", HeaderList(76, true)), uint32_t(CARRIER_TOOSMALL));
    EXPECT_EQ(Simple(CARRIERCMD_GETMODE), 0u);
    EXPECT_TRUE(m_dir.Read(f.name) == before);
    std::vector<std::string> names;
    CParamList none;
    int count = 0;
    WalkFolder(CTextBuf(m_dir.Path().c_str()), CTextBuf(""),
               [](const char*, const char*, const char*, int, int, int userData) {
                   ++*reinterpret_cast<int*>(userData);
                   return 0;
               },
               0, static_cast<int>(reinterpret_cast<uintptr_t>(&count)), WALK_SPECIALFOLDERS);
    EXPECT_EQ(count, 1);
}

} // namespace
