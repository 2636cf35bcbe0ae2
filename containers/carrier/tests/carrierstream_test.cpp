// CCarrierStream against the real CarrierObject, and against the test
// module's recording class to see exactly what it sends and how it takes
// the answers: the key order of the open, the close before a reopen, the
// header list of a refused open, and a read that brings fewer bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/carrierstream.h"
#include "containers/carrier/carrierfile.h"
#include "containers/carrier/tests/carriertestkit.h"
#include "testing/tempfolder.h"
#include "testing/testmodule/testmod.h"
#include "testing/testbytes.h"

using namespace carriertest;

namespace {

const std::string kValue = "ABCDEFGH";

class CarrierStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(m_dir.Ok());
    }
    void TearDown() override { CoUninitialize(); }
    CTempFolder m_dir;
};

TEST_F(CarrierStreamTest, RoundTripThroughTheObject)
{
    CCarrierStream stream;
    ASSERT_EQ(stream.m_client.CreateInProc(), 1) << "is Carrier.dll registered?";
    const FormatCase& f = HidingFormats()[1];
    const std::string path = m_dir.File(f.name, MakeCarrier(f, 1 << 16));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(stream.IsFormatSupported(f.format), 1u);
    EXPECT_EQ(stream.IsFormatSupported(0x10010), 0u);
    EXPECT_EQ(stream.DetectFormat(path.c_str()), f.format);
    EXPECT_EQ(stream.GetCapacity(path.c_str()), uint32_t((1 << 16) / 8 - 31));
    const std::string text = m_dir.File("plain.txt", std::string(300, 't'));
    EXPECT_EQ(stream.DetectFormat(text.c_str()), 0u);

    const std::string data = Noise(2000, 11);
    CParamList header;
    header.SetInt(CARRIERHDR_LENGTH, 2000);
    header.SetValue(CARRIERHDR_VALUE, Blob(kValue));
    ASSERT_EQ(stream.Open(CParamArchive::modeWrite, path.c_str(), f.format, "pw", header, nullptr), 0);
    EXPECT_EQ(stream.GetMode(), 1);
    EXPECT_EQ(header.GetInt(CARRIERHDR_LENGTH), 2000); // back as the object left it
    ASSERT_EQ(stream.Write(data.data(), 1234), 0);
    ASSERT_EQ(stream.Write(data.data() + 1234, 2000 - 1234), 0);
    EXPECT_EQ(stream.Write(data.data(), 1), 301);
    EXPECT_EQ(stream.Close(), 301); // one byte too many: the carrier is not replaced
    ASSERT_EQ(stream.Open(CParamArchive::modeWrite, path.c_str(), f.format, "pw", header, nullptr), 0);
    ASSERT_EQ(stream.Write(data.data(), 2000), 0);
    ASSERT_EQ(stream.Close(), 0);
    EXPECT_EQ(stream.GetMode(), 0);

    CParamList back;
    ASSERT_EQ(stream.Open(CParamArchive::modeRead, path.c_str(), f.format, "pw", back, nullptr), 0);
    EXPECT_EQ(back.GetInt(CARRIERHDR_LENGTH), 2000);
    EXPECT_EQ(BytesOf(back.FindItem(CARRIERHDR_VALUE)), kValue);
    std::string got(2000, '\0');
    ASSERT_EQ(stream.Read(&got[0], 1500), 0);
    ASSERT_EQ(stream.Read(&got[1500], 500), 0);
    EXPECT_TRUE(got == data);
    char one = 'x';
    EXPECT_EQ(stream.Read(&one, 1), 301);
    EXPECT_EQ(one, 0);
    EXPECT_EQ(stream.Close(), 0);
}

// Reopening: the open stream is closed before the new open, so the first,
// incomplete hide leaves its carrier untouched. A refused open (781)
// returns the header list the object gives back, with the 8-byte value.
TEST_F(CarrierStreamTest, ReopenAndRefusedOpen)
{
    CCarrierStream stream;
    ASSERT_EQ(stream.m_client.CreateInProc(), 1);
    const FormatCase& f = HidingFormats()[2];
    const std::string before = MakeCarrier(f, 1 << 15);
    const std::string path = m_dir.File(f.name, before);
    CParamList header;
    header.SetInt(CARRIERHDR_LENGTH, 100);
    header.SetValue(CARRIERHDR_VALUE, Blob(kValue));
    ASSERT_EQ(stream.Open(1, path.c_str(), f.format, "pw", header, nullptr), 0);
    ASSERT_EQ(stream.Write("half", 4), 0);
    CParamList again;
    EXPECT_EQ(stream.Open(2, path.c_str(), f.format, "pw", again, nullptr), 781); // nothing hidden yet
    EXPECT_TRUE(m_dir.Read(f.name) == before);
    EXPECT_EQ(BytesOf(again.FindItem(CARRIERHDR_VALUE)).size(), 8u);
    EXPECT_EQ(stream.m_nError, 781);
    EXPECT_EQ(stream.GetMode(), 0);

    // A bad mode sends nothing and answers 51.
    EXPECT_EQ(stream.Open(3, path.c_str(), f.format, "pw", again, nullptr), 51);
}

// The recording class answers what it is told; it shows what was sent.
class CarrierStreamRecorderTest : public CarrierStreamTest {
protected:
    void SetUp() override
    {
        CarrierStreamTest::SetUp();
        ASSERT_EQ(m_stream.m_client.CreateInProc(), 1) << "is Testmod.dll registered?";
    }
    void Reply(uint32_t code, const CParamList& results)
    {
        CParamList list;
        list.SetInt(RECORDERKEY_REPLYCODE, static_cast<int32_t>(code));
        list.SetValue(RECORDERKEY_REPLYLIST, results);
        m_stream.m_client.Call(RECORDERCMD_SETREPLY, 0, &list);
    }
    // The last command the recorder saw and its list.
    uint32_t Last(CParamList* received)
    {
        CParamList list;
        m_stream.m_client.Call(RECORDERCMD_GETLAST, 0, &list);
        *received = list.GetList(RECORDERKEY_LASTLIST);
        return list.GetDword(RECORDERKEY_LASTCOMMAND);
    }
    CCarrierStream m_stream{CLSID_TestmodRecorderObject, IID_ITestmodRecorderObject};
};

TEST_F(CarrierStreamRecorderTest, OpenSendsItsKeysInOrder)
{
    CParamList stored;
    stored.SetValue(CARRIERHDR_VALUE, Blob(kValue));
    CParamList results;
    results.SetValue(CARRIERKEY_DATA, stored);
    Reply(0, results);

    CParamList header;
    header.SetInt(CARRIERHDR_LENGTH, 42);
    ParamArchiveTarget target = {"C:/base/", nullptr, 0};
    ASSERT_EQ(m_stream.Open(2, "C:/carrier.bmp", 0x10018, "secret", header, &target), 0);
    CParamList sent;
    ASSERT_EQ(Last(&sent), uint32_t(CARRIERCMD_OPEN));
    const struct {
        uint16_t key;
        uint16_t type;
    } order[] = {{100, PARAM_INT}, {101, PARAM_INT}, {200, PARAM_TEXT},
                 {201, PARAM_TEXT}, {300, PARAM_LIST}, {310, PARAM_INT}};
    ASSERT_EQ(sent.GetCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sent.GetAt(i)->GetKey(), order[i].key) << i;
        EXPECT_EQ(sent.GetAt(i)->GetType(), order[i].type) << i;
    }
    EXPECT_EQ(sent.GetInt(CARRIERKEY_MODE), 2);
    EXPECT_EQ(uint32_t(sent.GetInt(CARRIERKEY_FORMAT)), 0x10018u);
    EXPECT_STREQ(sent.GetString(CARRIERKEY_PATH).GetText(), "C:/carrier.bmp");
    EXPECT_STREQ(sent.GetString(CARRIERKEY_PASSWORD).GetText(), "secret");
    EXPECT_EQ(sent.GetList(CARRIERKEY_DATA).GetInt(CARRIERHDR_LENGTH), 42);
    EXPECT_EQ(uint32_t(sent.GetInt(CARRIERKEY_TARGET)),
              uint32_t(reinterpret_cast<uintptr_t>(&target)));
    // The header list is now the one the answer carried.
    EXPECT_EQ(BytesOf(header.FindItem(CARRIERHDR_VALUE)), kValue);
    EXPECT_FALSE(header.HasKey(CARRIERHDR_LENGTH));
    EXPECT_EQ(m_stream.GetMode(), 2);
}

TEST_F(CarrierStreamRecorderTest, ReopenSendsCloseFirst)
{
    Reply(0, CParamList());
    CParamList header;
    ASSERT_EQ(m_stream.Open(1, "C:/a.bmp", 0x10018, "pw", header, nullptr), 0);
    // The base open closes the open stream, then refuses the mode: the
    // close is the last command the object saw.
    EXPECT_EQ(m_stream.Open(7, "C:/a.bmp", 0x10018, "pw", header, nullptr), 51);
    CParamList sent;
    EXPECT_EQ(Last(&sent), uint32_t(CARRIERCMD_CLOSE));
    EXPECT_EQ(sent.GetCount(), 0);
    EXPECT_EQ(m_stream.GetMode(), 0);
}

// A refused open leaves the header list as the answer gives it under key
// 300, empty when there is none; the code is stored as the stream's error.
TEST_F(CarrierStreamRecorderTest, RefusedOpenTakesTheAnswersHeader)
{
    CParamList stored;
    stored.SetValue(CARRIERHDR_VALUE, Blob(kValue));
    CParamList withList;
    withList.SetValue(CARRIERKEY_DATA, stored);
    CParamList header;
    header.SetInt(CARRIERHDR_LENGTH, 5);

    Reply(781, withList);
    EXPECT_EQ(m_stream.Open(2, "C:/a.wav", 0x20010, "pw", header, nullptr), 781);
    EXPECT_EQ(m_stream.m_nError, 781);
    EXPECT_EQ(header.GetCount(), 1);
    EXPECT_EQ(BytesOf(header.FindItem(CARRIERHDR_VALUE)), kValue);

    Reply(310, CParamList());
    header.SetInt(CARRIERHDR_LENGTH, 5);
    EXPECT_EQ(m_stream.Open(2, "C:/a.wav", 0x20010, "pw", header, nullptr), 310);
    EXPECT_EQ(header.GetCount(), 0);
}

// A read whose answer carries fewer bytes than asked copies only those,
// zeroes the rest and answers 301; more bytes than asked are cut to the
// count. The count goes as key 301.
TEST_F(CarrierStreamRecorderTest, ShortReadCopiesOnlyWhatCame)
{
    CParamList results;
    results.SetValue(CARRIERKEY_DATA, Blob("abc"));
    Reply(0, results);
    char buf[10];
    std::memset(buf, 'z', sizeof buf);
    EXPECT_EQ(m_stream.Read(buf, 8), 301);
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_EQ(std::string(buf + 3, 5), std::string(5, '\0'));
    EXPECT_EQ(buf[8], 'z');
    CParamList sent;
    ASSERT_EQ(Last(&sent), uint32_t(CARRIERCMD_READ));
    EXPECT_EQ(sent.GetInt(CARRIERKEY_COUNT), 8);

    // The object's own code comes first.
    Reply(1, results);
    EXPECT_EQ(m_stream.Read(buf, 8), 1);

    results.RemoveAll();
    results.SetValue(CARRIERKEY_DATA, Blob("0123456789"));
    Reply(0, results);
    std::memset(buf, 'z', sizeof buf);
    EXPECT_EQ(m_stream.Read(buf, 4), 0);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(buf[4], 'z');

    // No bytes at all.
    Reply(0, CParamList());
    std::memset(buf, 'z', sizeof buf);
    EXPECT_EQ(m_stream.Read(buf, 2), 301);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 0);
}

// Without a connected client every operation that moves data answers 10
// and leaves the header list as it was; the queries answer 0.
TEST_F(CarrierStreamTest, UnconnectedStream)
{
    CCarrierStream stream;
    CParamList header;
    header.SetInt(CARRIERHDR_LENGTH, 9);
    EXPECT_EQ(stream.Open(1, "C:/a.bmp", 0x10018, "pw", header, nullptr), 10);
    EXPECT_EQ(stream.m_client.LastCallFailed(), 1);
    EXPECT_EQ(stream.GetMode(), 0);
    EXPECT_EQ(header.GetInt(CARRIERHDR_LENGTH), 9);
    char buf[4] = {'q', 'q', 'q', 'q'};
    EXPECT_EQ(stream.Read(buf, 4), 10);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(stream.Write(buf, 4), 10);
    EXPECT_EQ(stream.Close(), 10);
    EXPECT_EQ(stream.IsFormatSupported(0x10018), 0u);
    EXPECT_EQ(stream.DetectFormat("C:/a.bmp"), 0u);
    EXPECT_EQ(stream.GetCapacity("C:/a.bmp"), 0u);
}

} // namespace
