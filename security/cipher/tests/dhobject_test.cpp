// DHObject through COM: the byte layout of the public value, the known
// agreement of the core's tests, an agreement between two objects, the
// progress reports, the refused inputs, and the time one key agreement
// takes in this build (printed, not judged).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "security/cipher/bignum.h"
#include "security/cipher/dhobject.h"
#include "security/cipher/tests/dhvectors.h"
#include "security/cipher/tests/moduletest.h"
#include "security/cipher/tests/testhex.h"

namespace {

using DHObjectTest = CipherModuleTest<CDHClient>;

const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

// A number in the layout.
std::vector<uint8_t> Layout(int32_t small, bool nearPrime = false)
{
    BigUnit unit;
    BigNum n, p, r;
    unit.SetInt(n, small);
    if (nearPrime) {
        unit.FromText(p, kDhPrimeHex, 16);
        unit.Add(r, p, n);
    } else {
        unit.Copy(r, n);
    }
    std::vector<uint8_t> value(DH_VALUE_SIZE);
    EXPECT_TRUE(DhNumberToValue(unit, r, value.data()));
    return value;
}

class DH : public DHObjectTest {
protected:
    // GENERATE: the answer; *out the public value ("none" when missing).
    uint32_t Generate(const CParamValue& secret, std::vector<uint8_t>* out, ProgressRecorder* progress = nullptr)
    {
        CParamList list;
        list.SetValue(DHKEY_SECRET, secret);
        if (progress)
            list.SetInt(DHKEY_PROGRESS, progress->Address());
        const uint32_t rc = m_client.Call(DHCMD_GENERATE, 0, &list);
        const CParamValue* v = list.FindItem(DHKEY_PUBLIC);
        *out = v && v->GetType() == PARAM_BLOB ? BytesOf(v) : std::vector<uint8_t>();
        EXPECT_EQ(list.GetCount(), rc == 0 ? 1 : 0);
        return rc;
    }
    uint32_t Agree(const CParamValue& secret, const CParamValue& peer, std::string* text,
                   ProgressRecorder* progress = nullptr)
    {
        CParamList list;
        list.SetValue(DHKEY_SECRET, secret);
        list.SetValue(DHKEY_PUBLIC, peer);
        if (progress)
            list.SetInt(DHKEY_PROGRESS, progress->Address());
        const uint32_t rc = m_client.Call(DHCMD_AGREE, 0, &list);
        const CParamValue* v = list.FindItem(DHKEY_KEYTEXT);
        *text = v && v->GetText() ? v->GetText() : "none";
        EXPECT_EQ(list.GetCount(), rc == 0 ? 1 : 0);
        return rc;
    }
};

// Secret 0 gives the public value 1 (byte 255 = 0x80), secret 1 the
// generator 2 (byte 255 = 0x40).
TEST_F(DH, ByteLayout)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> expected(DH_VALUE_SIZE, 0);
    ASSERT_EQ(Generate(Blob(std::vector<uint8_t>(DH_VALUE_SIZE, 0)), &out), 0u);
    expected[255] = 0x80;
    EXPECT_EQ(out, expected);

    std::vector<uint8_t> one(DH_VALUE_SIZE, 0);
    one[255] = 0x80;
    ASSERT_EQ(Generate(Blob(one), &out), 0u);
    expected[255] = 0x40;
    EXPECT_EQ(out, expected);

    // Secret 9 (binary 1001: byte 255 = 0x90) gives 512 = 2^9: digit 2038,
    // bit 6 of byte 254.
    std::vector<uint8_t> nine(DH_VALUE_SIZE, 0);
    nine[255] = 0x90;
    ASSERT_EQ(Generate(Blob(nine), &out), 0u);
    expected[255] = 0;
    expected[254] = 0x40;
    EXPECT_EQ(out, expected);
}

TEST_F(DH, KnownAgreement)
{
    std::vector<uint8_t> publicA;
    ASSERT_EQ(Generate(Blob(DhTestSecret(37, 11)), &publicA), 0u);
    EXPECT_EQ(ToHex(publicA), kPublicA);
    std::string text;
    ASSERT_EQ(Agree(Blob(DhTestSecret(37, 11)), Blob(FromHex(kPublicB)), &text), 0u);
    EXPECT_EQ(text, kAgreedText);
}

// Two objects, each with its own secret, exchange public values and reach
// the same key text.
TEST_F(DH, AgreementBetweenTwoObjects)
{
    CDHClient other;
    ASSERT_EQ(other.Create(&m_block), 1);
    const std::vector<uint8_t> mine = DhTestSecret(73, 201), theirs = DhTestSecret(151, 19);

    std::vector<uint8_t> myPublic;
    ASSERT_EQ(Generate(Blob(mine), &myPublic), 0u);
    CParamList list;
    list.SetValue(DHKEY_SECRET, Blob(theirs));
    ASSERT_EQ(other.Call(DHCMD_GENERATE, 0, &list), 0u);
    const std::vector<uint8_t> theirPublic = BytesOf(list.FindItem(DHKEY_PUBLIC));
    ASSERT_EQ(theirPublic.size(), DH_VALUE_SIZE);
    EXPECT_NE(theirPublic, myPublic);

    std::string myText;
    ASSERT_EQ(Agree(Blob(mine), Blob(theirPublic), &myText), 0u);
    CParamList agree;
    agree.SetValue(DHKEY_SECRET, Blob(theirs));
    agree.SetValue(DHKEY_PUBLIC, Blob(myPublic));
    ASSERT_EQ(other.Call(DHCMD_AGREE, 0, &agree), 0u);
    ASSERT_NE(agree.FindItem(DHKEY_KEYTEXT), nullptr);
    const std::string theirText = agree.FindItem(DHKEY_KEYTEXT)->GetText();

    EXPECT_EQ(myText, theirText);
    ASSERT_EQ(myText.size(), DH_KEYTEXT_LENGTH);
    EXPECT_EQ(myText.find_first_not_of(kAlphabet), std::string::npos) << myText;
    other.Release();
}

// x = 5: the outer range, the step, the power's own range with one
// position per multiplication, then the ends; a sink answering 40 stops
// nothing.
TEST_F(DH, ProgressReports)
{
    const std::vector<uint32_t> expected = {
        Report(PROGRESS_START, 100), Report(PROGRESS_BEGINSTEP, 100), Report(PROGRESS_START, 100),
        Report(PROGRESS_SETPOS, 0),  Report(PROGRESS_SETPOS, 0),      Report(PROGRESS_CLOSE, 0),
        Report(PROGRESS_ENDSTEP, 0), Report(PROGRESS_CLOSE, 0),
    };
    ProgressRecorder generate;
    std::vector<uint8_t> out;
    ASSERT_EQ(Generate(Blob(Layout(5)), &out, &generate), 0u);
    EXPECT_EQ(generate.codes, expected);
    EXPECT_EQ(out, Layout(32));

    ProgressRecorder agree;
    std::string text;
    ASSERT_EQ(Agree(Blob(Layout(5)), Blob(Layout(3)), &text, &agree), 0u);
    EXPECT_EQ(agree.codes, expected);
    // 3^5 = 243 is the shared value.
    char fromShared[DH_KEYTEXT_LENGTH + 1];
    DhKeyText(Layout(243).data(), fromShared);
    EXPECT_EQ(text, fromShared);
}

// Inputs shorter than 256 bytes (or missing, or no blob) and peer values
// outside 2 .. p-2 answer 30, with no result and no progress report.
TEST_F(DH, RefusedInputs)
{
    const CParamValue secret = Blob(Layout(12345));
    CParamValue text;
    text.SetString(std::string(300, 'x').c_str());
    const CParamValue shortValue = Blob(std::vector<uint8_t>(255, 1));
    const CParamValue missing;

    const struct {
        const char* name;
        const CParamValue* secret;
        const CParamValue* peer; // NULL: a GENERATE case
    } cases[] = {
        {"generate, 255 bytes", &shortValue, nullptr},
        {"generate, missing", &missing, nullptr},
        {"generate, text", &text, nullptr},
        {"agree, short secret", &shortValue, &secret},
        {"agree, short peer", &secret, &shortValue},
        {"agree, peer missing", &secret, &missing},
        {"agree, peer as text", &secret, &text},
    };
    for (const auto& c : cases) {
        ProgressRecorder progress;
        if (!c.peer) {
            std::vector<uint8_t> out;
            EXPECT_EQ(Generate(*c.secret, &out, &progress), 30u) << c.name;
            EXPECT_TRUE(out.empty()) << c.name;
        } else {
            std::string t;
            EXPECT_EQ(Agree(*c.secret, *c.peer, &t, &progress), 30u) << c.name;
            EXPECT_EQ(t, "none") << c.name;
        }
        EXPECT_TRUE(progress.codes.empty()) << c.name;
    }

    const std::vector<std::vector<uint8_t>> refusedPeers = {
        Layout(0), Layout(1), Layout(-1, true), Layout(0, true), Layout(1, true),
        std::vector<uint8_t>(DH_VALUE_SIZE, 0xFF),
    };
    for (const auto& peer : refusedPeers) {
        ProgressRecorder progress;
        std::string t;
        EXPECT_EQ(Agree(secret, Blob(peer), &t, &progress), 30u) << ToHex(peer).substr(496);
        EXPECT_TRUE(progress.codes.empty());
    }
    // The ends of the range are good peers.
    std::string t;
    EXPECT_EQ(Agree(secret, Blob(Layout(2)), &t), 0u);
    EXPECT_EQ(Agree(secret, Blob(Layout(-2, true)), &t), 0u);

    // Longer values: only their first 256 bytes count.
    std::vector<uint8_t> longSecret = DhTestSecret(37, 11);
    longSecret.resize(400, 0xEE);
    std::vector<uint8_t> out;
    ASSERT_EQ(Generate(Blob(longSecret), &out), 0u);
    EXPECT_EQ(ToHex(out), kPublicA);
}

// The time of one key agreement, secret and peer of full length, in this
// build (reported, not judged).
TEST_F(DH, TimeOfOneAgreement)
{
    const CParamValue secret = Blob(DhTestSecret(37, 11));
    const CParamValue peer = Blob(FromHex(kPublicB));
    using Clock = std::chrono::steady_clock;

    const Clock::time_point t0 = Clock::now();
    std::vector<uint8_t> out;
    ASSERT_EQ(Generate(secret, &out), 0u);
    const Clock::time_point t1 = Clock::now();
    std::string text;
    ASSERT_EQ(Agree(secret, peer, &text), 0u);
    const Clock::time_point t2 = Clock::now();
    EXPECT_EQ(text, kAgreedText);

    const double generateMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const double agreeMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
    std::printf("[ TIMING   ] DHCMD_GENERATE %.1f ms, DHCMD_AGREE %.1f ms (2048-bit exponent)\n",
                generateMs, agreeMs);
    RecordProperty("generate_ms", static_cast<int>(generateMs));
    RecordProperty("agree_ms", static_cast<int>(agreeMs));
}

} // namespace
