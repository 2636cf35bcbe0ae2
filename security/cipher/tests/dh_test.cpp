// Key agreement: the bit layout of the 256-byte values, known answers
// computed independently, the key text, the refused inputs and the
// progress notifications.
#include "security/cipher/dh.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/progress.h"
#include "security/cipher/bignum.h"
#include "security/cipher/tests/dhvectors.h"
#include "security/cipher/tests/testhex.h"

namespace {

const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

// A secret whose number is small: value x in the layout.
std::vector<uint8_t> SmallSecret(uint32_t x)
{
    BigUnit unit;
    BigNum n;
    unit.SetInt(n, int32_t(x));
    std::vector<uint8_t> value(DH_VALUE_SIZE);
    EXPECT_TRUE(DhNumberToValue(unit, n, value.data()));
    return value;
}

// p + delta in the layout.
std::vector<uint8_t> NearPrime(int32_t delta)
{
    BigUnit unit;
    BigNum p, d, r;
    unit.FromText(p, kDhPrimeHex, 16);
    unit.SetInt(d, delta);
    unit.Add(r, p, d);
    std::vector<uint8_t> value(DH_VALUE_SIZE);
    EXPECT_TRUE(DhNumberToValue(unit, r, value.data()));
    return value;
}

// Byte 0 bit 0 holds the number's top bit, byte 255 bit 7 its lowest.
TEST(Dh, BitLayout)
{
    BigUnit unit;
    BigNum n;
    std::vector<uint8_t> value(DH_VALUE_SIZE, 0);
    value[255] = 0x80;
    DhValueToNumber(unit, n, value.data());
    EXPECT_STREQ(unit.ToText(n, 10), "1");
    value[255] = 0x01;
    value[0] = 0x01;
    DhValueToNumber(unit, n, value.data());
    // Digit 0 is 2^2047, digit 2040 is 2^7.
    EXPECT_STREQ(unit.ToText(n, 16), ("8" + std::string(508, '0') + "080").c_str());
    EXPECT_EQ(unit.Error(), BIG_OK);

    // Round trip, and a number too long for the layout.
    std::vector<uint8_t> back(DH_VALUE_SIZE);
    ASSERT_TRUE(DhNumberToValue(unit, n, back.data()));
    EXPECT_EQ(back, value);
    BigNum tooLong;
    unit.FromText(tooLong, ("1" + std::string(512, '0')).c_str(), 16);
    std::vector<uint8_t> untouched(DH_VALUE_SIZE, 0x5A);
    EXPECT_FALSE(DhNumberToValue(unit, tooLong, untouched.data()));
    EXPECT_EQ(untouched, std::vector<uint8_t>(DH_VALUE_SIZE, 0x5A));
}

// Secret 0 gives the public value 1, secret 1 the generator 2.
TEST(Dh, SmallSecrets)
{
    std::vector<uint8_t> out(DH_VALUE_SIZE, 0x77);
    const std::vector<uint8_t> zero(DH_VALUE_SIZE, 0);
    ASSERT_EQ(DhGenerate(zero.data(), zero.size(), out.data(), nullptr), DH_OK);
    std::vector<uint8_t> expected(DH_VALUE_SIZE, 0);
    expected[255] = 0x80;
    EXPECT_EQ(out, expected);

    std::vector<uint8_t> one(DH_VALUE_SIZE, 0);
    one[255] = 0x80;
    ASSERT_EQ(DhGenerate(one.data(), one.size(), out.data(), nullptr), DH_OK);
    expected[255] = 0x40;
    EXPECT_EQ(out, expected);
}

// The known answers of dhvectors.h.
TEST(Dh, KnownAgreement)
{
    const std::vector<uint8_t> a = DhTestSecret(37, 11), b = DhTestSecret(101, 7);
    std::vector<uint8_t> publicA(DH_VALUE_SIZE);
    ASSERT_EQ(DhGenerate(a.data(), a.size(), publicA.data(), nullptr), DH_OK);
    EXPECT_EQ(ToHex(publicA), kPublicA);

    const std::vector<uint8_t> publicB = FromHex(kPublicB);
    char textA[DH_KEYTEXT_LENGTH + 1], textB[DH_KEYTEXT_LENGTH + 1];
    ASSERT_EQ(DhAgree(a.data(), a.size(), publicB.data(), publicB.size(), textA, nullptr), DH_OK);
    ASSERT_EQ(DhAgree(b.data(), b.size(), publicA.data(), publicA.size(), textB, nullptr), DH_OK);
    EXPECT_STREQ(textA, kAgreedText);
    EXPECT_STREQ(textB, kAgreedText);
}

// Only the first 256 bytes of longer inputs count.
TEST(Dh, LongerInputsReadTheirFirst256Bytes)
{
    std::vector<uint8_t> secret = SmallSecret(12345);
    std::vector<uint8_t> first(DH_VALUE_SIZE), second(DH_VALUE_SIZE);
    ASSERT_EQ(DhGenerate(secret.data(), secret.size(), first.data(), nullptr), DH_OK);
    secret.resize(300, 0xFF);
    ASSERT_EQ(DhGenerate(secret.data(), secret.size(), second.data(), nullptr), DH_OK);
    EXPECT_EQ(first, second);

    std::vector<uint8_t> peer = NearPrime(-5);
    char text1[DH_KEYTEXT_LENGTH + 1], text2[DH_KEYTEXT_LENGTH + 1];
    ASSERT_EQ(DhAgree(secret.data(), DH_VALUE_SIZE, peer.data(), peer.size(), text1, nullptr), DH_OK);
    peer.resize(257, 0xFF);
    ASSERT_EQ(DhAgree(secret.data(), secret.size(), peer.data(), peer.size(), text2, nullptr), DH_OK);
    EXPECT_STREQ(text1, text2);
}

TEST(Dh, KeyText)
{
    std::vector<uint8_t> shared(DH_VALUE_SIZE, 0);
    const uint8_t firsts[DH_KEYTEXT_LENGTH] = {0, 25, 26, 51, 52, 60, 61, 62, 255, 124,
                                               123, 200, 1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(shared.data(), firsts, sizeof firsts);
    shared[20] = 0xFF; // beyond the text: no part of it
    char text[DH_KEYTEXT_LENGTH + 1];
    std::memset(text, 'X', sizeof text);
    DhKeyText(shared.data(), text);
    EXPECT_STREQ(text, "azAZ190aha0obcdefghi");

    for (int seed = 0; seed < 256; seed += 17) {
        for (uint32_t i = 0; i < DH_VALUE_SIZE; ++i)
            shared[i] = uint8_t(seed + i * 7);
        DhKeyText(shared.data(), text);
        ASSERT_EQ(std::strlen(text), DH_KEYTEXT_LENGTH);
        for (int i = 0; i < int(DH_KEYTEXT_LENGTH); ++i)
            EXPECT_NE(std::strchr(kAlphabet, text[i]), nullptr) << text;
    }
}

// A value shorter than 256 bytes is refused with 30 before anything is
// read past its end; so is a peer value outside 2 .. p-2.
TEST(Dh, RefusedInputs)
{
    const std::vector<uint8_t> secret = SmallSecret(5);
    std::vector<uint8_t> out(DH_VALUE_SIZE, 0x33);
    // Exactly as long as given: an over-read would show under the sanitizers.
    const std::vector<uint8_t> shortSecret(secret.begin(), secret.begin() + 255);
    EXPECT_EQ(DhGenerate(shortSecret.data(), shortSecret.size(), out.data(), nullptr), DH_BADINPUT);
    EXPECT_EQ(DhGenerate(nullptr, 256, out.data(), nullptr), DH_BADINPUT);
    EXPECT_EQ(out, std::vector<uint8_t>(DH_VALUE_SIZE, 0x33));

    char text[DH_KEYTEXT_LENGTH + 1] = "unchanged";
    const std::vector<uint8_t> good = NearPrime(-2);
    EXPECT_EQ(DhAgree(shortSecret.data(), shortSecret.size(), good.data(), good.size(), text, nullptr),
              DH_BADINPUT);
    const std::vector<uint8_t> shortPeer(good.begin(), good.begin() + 100);
    EXPECT_EQ(DhAgree(secret.data(), secret.size(), shortPeer.data(), shortPeer.size(), text, nullptr),
              DH_BADINPUT);
    EXPECT_EQ(DhAgree(secret.data(), secret.size(), nullptr, 256, text, nullptr), DH_BADINPUT);

    const std::vector<std::vector<uint8_t>> refused = {
        SmallSecret(0), SmallSecret(1), NearPrime(-1), NearPrime(0), NearPrime(1),
        std::vector<uint8_t>(DH_VALUE_SIZE, 0xFF),
    };
    for (const std::vector<uint8_t>& peer : refused)
        EXPECT_EQ(DhAgree(secret.data(), secret.size(), peer.data(), peer.size(), text, nullptr), DH_BADINPUT)
            << ToHex(peer).substr(0, 16) << ".." << ToHex(peer).substr(496);
    EXPECT_STREQ(text, "unchanged");

    // The ends of the range are accepted. With peer 2 the shared value is
    // the own public value.
    ASSERT_EQ(DhAgree(secret.data(), secret.size(), good.data(), good.size(), text, nullptr), DH_OK);
    ASSERT_EQ(DhGenerate(secret.data(), secret.size(), out.data(), nullptr), DH_OK);
    const std::vector<uint8_t> two = SmallSecret(2);
    ASSERT_EQ(DhAgree(secret.data(), secret.size(), two.data(), two.size(), text, nullptr), DH_OK);
    char fromPublic[DH_KEYTEXT_LENGTH + 1];
    DhKeyText(out.data(), fromPublic);
    EXPECT_STREQ(text, fromPublic);
}

struct Recorder {
    std::vector<uint32_t> codes;
    static uint32_t Sink(uint32_t code, uint32_t value, uint32_t user, uint32_t)
    {
        Recorder* self = reinterpret_cast<Recorder*>(uintptr_t(user));
        self->codes.push_back(code * 1000 + value);
        return 40; // "stop": never consulted
    }
};

// x = 5 (two set bits): the outer range, the step, the power's own range
// with a position per multiplication, then the ends.
TEST(Dh, ProgressNotifications)
{
    const std::vector<uint8_t> secret = SmallSecret(5);
    const std::vector<uint32_t> expected = {
        PROGRESS_START * 1000 + 100, PROGRESS_BEGINSTEP * 1000 + 100, PROGRESS_START * 1000 + 100,
        PROGRESS_SETPOS * 1000,      PROGRESS_SETPOS * 1000,          PROGRESS_CLOSE * 1000,
        PROGRESS_ENDSTEP * 1000,     PROGRESS_CLOSE * 1000,
    };
    Recorder generate;
    ProgressSink sink = {&Recorder::Sink, 0, uint32_t(uintptr_t(&generate)), 0};
    std::vector<uint8_t> out(DH_VALUE_SIZE);
    ASSERT_EQ(DhGenerate(secret.data(), secret.size(), out.data(), &sink), DH_OK);
    EXPECT_EQ(generate.codes, expected);
    // 2^5 = 32.
    EXPECT_EQ(out, SmallSecret(32));

    Recorder agree;
    sink.dwUser = uint32_t(uintptr_t(&agree));
    const std::vector<uint8_t> peer = SmallSecret(3);
    char text[DH_KEYTEXT_LENGTH + 1];
    ASSERT_EQ(DhAgree(secret.data(), secret.size(), peer.data(), peer.size(), text, &sink), DH_OK);
    EXPECT_EQ(agree.codes, expected);

    // A refused input sends nothing.
    Recorder refused;
    sink.dwUser = uint32_t(uintptr_t(&refused));
    const std::vector<uint8_t> one = SmallSecret(1);
    EXPECT_EQ(DhAgree(secret.data(), secret.size(), one.data(), one.size(), text, &sink), DH_BADINPUT);
    EXPECT_TRUE(refused.codes.empty());
}

} // namespace
