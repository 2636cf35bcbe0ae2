// Differential tests against independent implementations (host tree only):
// OpenSSL's libcrypto for SHA-1, AES-128-CBC and Blowfish (its legacy
// provider), GMP for the big-number unit and the key agreement. Random keys,
// data and lengths from fixed seeds; CBC streams are cut into several calls
// on our side and run in one call on the reference side.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gmp.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include "security/cipher/aes.h"
#include "security/cipher/bignum.h"
#include "security/cipher/blowfish.h"
#include "security/cipher/cipherengine.h"
#include "security/cipher/dh.h"
#include "security/cipher/sha1.h"
#include "security/cipher/tests/testhex.h"

namespace {

// Each byte takes one draw and keeps its low 8 bits, so an extra call changes all the data drawn
// after it in the same test.
std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t n)
{
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v)
        b = uint8_t(rng());
    return v;
}

// Cut points of [0, length) at multiples of unit: up to five calls.
std::vector<size_t> Cuts(std::mt19937& rng, size_t length, size_t unit)
{
    // Both ends are in the sorted list, so neighbouring entries cover the range without gap or
    // overlap, and equal entries mean an empty call. Length 48, unit 16 and draws of 2, 0, 3 and 2
    // blocks give 0, 0, 32, 32, 48, 48: calls of 0, 32, 0, 16 and 0 bytes.
    std::vector<size_t> cuts = {0};
    const size_t blocks = length / unit;
    for (int i = 0; i < 4; ++i)
        cuts.push_back(blocks ? (rng() % (blocks + 1)) * unit : 0);
    cuts.push_back(length);
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

// ---------------------------------------------------------------------------
// OpenSSL

class OpenSsl : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Blowfish lives in the legacy provider; the default one must stay
        // loaded beside it.
        legacy_ = OSSL_PROVIDER_load(nullptr, "legacy");
        // Once a provider is loaded explicitly, OpenSSL no longer loads the default one by itself,
        // so SHA-1 and AES would not be found without this line.
        default_ = OSSL_PROVIDER_load(nullptr, "default");
    }
    static void TearDownTestSuite()
    {
        if (legacy_)
            OSSL_PROVIDER_unload(legacy_);
        if (default_)
            OSSL_PROVIDER_unload(default_);
    }

    // One call of the reference cipher, without padding.
    static std::vector<uint8_t> Reference(const char* name, const std::vector<uint8_t>& key,
                                          const std::vector<uint8_t>& iv, const std::vector<uint8_t>& in,
                                          bool encrypt)
    {
        // The checks are EXPECT because ASSERT returns without a value and does not compile in a
        // function with a result. For a missing cipher the buffer returned is 64 bytes too long,
        // so the caller's comparison fails as well.
        EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
        EXPECT_NE(cipher, nullptr) << name;
        std::vector<uint8_t> out(in.size() + 64);
        if (!cipher)
            return out;
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0, tail = 0;
        // The cipher is chosen first without a key, so that the key length can be set before the
        // key is read. Blowfish defaults to 16 bytes: with a 5-byte key and no length set, the
        // second init would read past the end of the vector.
        EXPECT_EQ(EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, encrypt ? 1 : 0), 1);
        EXPECT_EQ(EVP_CIPHER_CTX_set_key_length(ctx, int(key.size())), 1);
        EXPECT_EQ(EVP_CipherInit_ex(ctx, nullptr, nullptr, key.data(), iv.empty() ? nullptr : iv.data(),
                                    encrypt ? 1 : 0), 1);
        // Inputs are whole blocks. With padding left on, encryption would append an extra block
        // and decryption would try to strip one that is not there.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EXPECT_EQ(EVP_CipherUpdate(ctx, out.data(), &n, in.data(), int(in.size())), 1);
        EXPECT_EQ(EVP_CipherFinal_ex(ctx, out.data() + n, &tail), 1);
        out.resize(size_t(n + tail));
        EVP_CIPHER_CTX_free(ctx);
        EVP_CIPHER_free(cipher);
        return out;
    }

    static OSSL_PROVIDER* legacy_;
    static OSSL_PROVIDER* default_;
};

OSSL_PROVIDER* OpenSsl::legacy_ = nullptr;
OSSL_PROVIDER* OpenSsl::default_ = nullptr;

std::vector<uint8_t> ReferenceSha1(const void* data, size_t length)
{
    std::vector<uint8_t> digest(20);
    unsigned int n = 0;
    EXPECT_EQ(EVP_Digest(data, length, digest.data(), &n, EVP_sha1(), nullptr), 1);
    return digest;
}

TEST_F(OpenSsl, Sha1RandomMessagesInPieces)
{
    std::mt19937 rng(1001);
    for (int round = 0; round < 300; ++round) {
        // The first 150 rounds use each length from 0 to 149, which takes in the padding corners
        // at 55, 56, 63, 64, 119 and 120 bytes; the others draw lengths up to 19999.
        const size_t length = round < 150 ? size_t(round) : rng() % 20000;
        const std::vector<uint8_t> message = RandomBytes(rng, length);
        Sha1Context sha;
        const std::vector<size_t> cuts = Cuts(rng, length, 1);
        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            sha.Add(message.data() + cuts[i], cuts[i + 1] - cuts[i]);
        sha.Finish();
        ASSERT_EQ(ToHex(sha.Digest(), 20), ToHex(ReferenceSha1(message.data(), length))) << length;
    }
}

TEST_F(OpenSsl, AesCbcRandomStreams)
{
    std::mt19937 rng(2002);
    for (int round = 0; round < 200; ++round) {
        const std::vector<uint8_t> key = RandomBytes(rng, 16);
        const std::vector<uint8_t> iv = RandomBytes(rng, 16);
        const size_t length = 16 * (rng() % 300);
        const std::vector<uint8_t> plain = RandomBytes(rng, length);
        const std::vector<uint8_t> expected = Reference("AES-128-CBC", key, iv, plain, true);

        AesKey enc, dec;
        ASSERT_EQ(AesSetKey(&enc, key.data(), AES_ENCRYPT), 1);
        ASSERT_EQ(AesSetKey(&dec, key.data(), AES_DECRYPT), 1);
        // Each call must leave its last ciphertext block in chain as the IV of the next piece;
        // only then do the pieces join into the reference's single stream. iv stays unchanged for
        // the decryption.
        std::vector<uint8_t> chain = iv, out(length);
        const std::vector<size_t> cuts = Cuts(rng, length, 16);
        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            AesCbcEncrypt(&enc, chain.data(), plain.data() + cuts[i], out.data() + cuts[i], cuts[i + 1] - cuts[i]);
        ASSERT_EQ(ToHex(out), ToHex(expected)) << round;

        // Decrypt in place, cut differently, against the reference.
        ASSERT_EQ(ToHex(Reference("AES-128-CBC", key, iv, expected, false)), ToHex(plain));
        // Input and output are one buffer here, so each ciphertext block has to be kept before its
        // plaintext overwrites it: the next block is still to be XORed with it.
        chain = iv;
        const std::vector<size_t> cuts2 = Cuts(rng, length, 16);
        for (size_t i = 0; i + 1 < cuts2.size(); ++i)
            AesCbcDecrypt(&dec, chain.data(), out.data() + cuts2[i], out.data() + cuts2[i], cuts2[i + 1] - cuts2[i]);
        ASSERT_EQ(out, plain) << round;
    }
}

TEST_F(OpenSsl, BlowfishCbcRandomStreams)
{
    std::mt19937 rng(3003);
    for (int round = 0; round < 200; ++round) {
        const std::vector<uint8_t> key = RandomBytes(rng, 16);
        const std::vector<uint8_t> iv = RandomBytes(rng, 8);
        const size_t length = 8 * (rng() % 500);
        const std::vector<uint8_t> plain = RandomBytes(rng, length);
        const std::vector<uint8_t> expected = Reference("BF-CBC", key, iv, plain, true);

        BlowfishKey schedule;
        BlowfishSetKey(&schedule, key.data(), key.size());
        std::vector<uint8_t> chain = iv, out(length);
        const std::vector<size_t> cuts = Cuts(rng, length, 8);
        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            BlowfishCbcEncrypt(&schedule, chain.data(), plain.data() + cuts[i], out.data() + cuts[i],
                               cuts[i + 1] - cuts[i]);
        ASSERT_EQ(ToHex(out), ToHex(expected)) << round;

        chain = iv;
        const std::vector<size_t> cuts2 = Cuts(rng, length, 8);
        for (size_t i = 0; i + 1 < cuts2.size(); ++i)
            BlowfishCbcDecrypt(&schedule, chain.data(), out.data() + cuts2[i], out.data() + cuts2[i],
                               cuts2[i + 1] - cuts2[i]);
        ASSERT_EQ(out, plain) << round;
    }
}

// Key lengths 1 to 56 through the schedule, in ECB.
TEST_F(OpenSsl, BlowfishKeyLengths)
{
    std::mt19937 rng(4004);
    for (size_t keyLength = 1; keyLength <= 56; ++keyLength) {
        const std::vector<uint8_t> key = RandomBytes(rng, keyLength);
        const std::vector<uint8_t> plain = RandomBytes(rng, 64);
        // ECB keeps the blocks independent, so a mismatch points to the key schedule or the block
        // function and not to chaining.
        const std::vector<uint8_t> expected = Reference("BF-ECB", key, {}, plain, true);
        BlowfishKey schedule;
        BlowfishSetKey(&schedule, key.data(), key.size());
        std::vector<uint8_t> out(64);
        for (size_t at = 0; at < 64; at += 8) {
            // Blowfish takes its halves as big-endian words: bytes 01 02 03 04 give l =
            // 0x01020304, and the loop below writes them back from the top byte down.
            uint32_t l = (uint32_t(plain[at]) << 24) | (uint32_t(plain[at + 1]) << 16) |
                         (uint32_t(plain[at + 2]) << 8) | plain[at + 3];
            uint32_t r = (uint32_t(plain[at + 4]) << 24) | (uint32_t(plain[at + 5]) << 16) |
                         (uint32_t(plain[at + 6]) << 8) | plain[at + 7];
            BlowfishEncryptBlock(&schedule, &l, &r);
            for (int i = 0; i < 4; ++i) {
                out[at + i] = uint8_t(l >> (24 - 8 * i));
                out[at + 4 + i] = uint8_t(r >> (24 - 8 * i));
            }
        }
        ASSERT_EQ(ToHex(out), ToHex(expected)) << keyLength;
    }
}

// The engine from a password: the reference gets SHA-1(password + suffix)
// cut to 16 bytes, from OpenSSL's SHA-1.
TEST_F(OpenSsl, EngineFromRandomPasswords)
{
    std::mt19937 rng(5005);
    for (int round = 0; round < 60; ++round) {
        std::string password;
        const size_t n = rng() % 40;
        // Characters run from 1 to 255, without 0, because the engine gets the password as a C
        // string that ends at the first zero byte, while the reference hashes the full length. An
        // empty password can occur.
        for (size_t i = 0; i < n; ++i)
            password += char(1 + rng() % 255);
        const bool aes = round % 2 == 0;
        const uint8_t algorithm = aes ? CIPHER_AES128 : CIPHER_BLOWFISH;
        const std::string joined = password + (aes ? "_Kvo" : "_Tarnwick");
        std::vector<uint8_t> key = ReferenceSha1(joined.data(), joined.size());
        key.resize(16);
        const size_t block = aes ? 16 : 8;
        const std::vector<uint8_t> iv = RandomBytes(rng, block);
        const std::vector<uint8_t> plain = RandomBytes(rng, block * (rng() % 100));
        const std::vector<uint8_t> expected = Reference(aes ? "AES-128-CBC" : "BF-CBC", key, iv, plain, true);

        CipherEngine engine;
        // The engine takes the IV once here and has to keep the chaining state itself between the
        // Encrypt() calls; the test passes none.
        ASSERT_EQ(engine.SetKey(algorithm, password.c_str(), CIPHER_DIRECTION_ENCRYPT, iv.data(), iv.size()),
                  CIPHER_OK);
        std::vector<uint8_t> out(plain.size());
        const std::vector<size_t> cuts = Cuts(rng, plain.size(), block);
        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            ASSERT_EQ(engine.Encrypt(plain.data() + cuts[i], out.data() + cuts[i], cuts[i + 1] - cuts[i]),
                      CIPHER_OK);
        ASSERT_EQ(ToHex(out), ToHex(expected)) << round;
    }
}

// ---------------------------------------------------------------------------
// GMP

class Mpz {
public:
    Mpz() { mpz_init(z); }
    ~Mpz() { mpz_clear(z); }
    // mpz_t holds a pointer to its limbs; a copied object would share them, and both destructors
    // would clear the same memory.
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    mpz_t z;
};

// A random number of up to maxLimbs 16-bit limbs, the limbs often 0, 1,
// 0x7FFF, 0x8000, 0xFFFE or 0xFFFF (the corners of long division), with a
// random sign when signed_ is set. Written as hex text for both sides.
std::string RandomHex(std::mt19937& rng, uint32_t maxLimbs, bool signed_)
{
    static const uint16_t corners[] = {0, 1, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    const uint32_t limbs = 1 + rng() % maxLimbs;
    std::string text = signed_ && (rng() & 1) ? "-" : "";
    static const char digits[] = "0123456789ABCDEF";
    for (uint32_t i = 0; i < limbs; ++i) {
        // Two limbs in three come from the corner table. Each gives four digits, top nibble first,
        // so the text may carry leading zeros or even be "-0000", which both sides must read as 0.
        const uint16_t v = (rng() % 3) ? corners[rng() % 6] : uint16_t(rng());
        for (int k = 12; k >= 0; k -= 4)
            text += digits[(v >> k) & 15];
    }
    return text;
}

void ExpectSame(BigUnit& unit, const BigNum& ours, const mpz_t reference, const std::string& what)
{
    Mpz back;
    // The comparison is made in GMP on our number's hex text, so it relies on ToText() too. A
    // failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(mpz_set_str(back.z, unit.ToText(ours, 16), 16), 0) << what;
    ASSERT_EQ(mpz_cmp(back.z, reference), 0) << what << ": ours " << unit.ToText(ours, 16);
}

TEST(Gmp, FourOperationsOnRandomNumbers)
{
    std::mt19937 rng(6006);
    BigUnit unit;
    for (int round = 0; round < 3000; ++round) {
        const std::string ha = RandomHex(rng, 40, true);
        const std::string hb = RandomHex(rng, round % 3 ? 20 : 40, true);
        BigNum a, b, r, q;
        unit.FromText(a, ha.c_str(), 16);
        unit.FromText(b, hb.c_str(), 16);
        Mpz ga, gb, gr, gq;
        mpz_set_str(ga.z, ha.c_str(), 16);
        mpz_set_str(gb.z, hb.c_str(), 16);
        const std::string what = ha + " " + hb;

        unit.Add(r, a, b);
        mpz_add(gr.z, ga.z, gb.z);
        ExpectSame(unit, r, gr.z, "add " + what);
        unit.Subtract(r, a, b);
        mpz_sub(gr.z, ga.z, gb.z);
        ExpectSame(unit, r, gr.z, "sub " + what);
        unit.Multiply(r, a, b);
        mpz_mul(gr.z, ga.z, gb.z);
        ExpectSame(unit, r, gr.z, "mul " + what);
        // b can be zero, for instance from the text "0000", and GMP stops the process on a
        // division by zero.
        if (mpz_sgn(gb.z) != 0) {
            unit.Divide(&q, &r, a, b);
            // The quotient is truncated towards zero and the remainder takes the dividend's sign:
            // -7 by 2 gives -3 and -1, where floor division would give -4 and 1.
            mpz_tdiv_qr(gq.z, gr.z, ga.z, gb.z);
            ExpectSame(unit, q, gq.z, "quotient " + what);
            ExpectSame(unit, r, gr.z, "remainder " + what);
        }
        // mpz_cmp promises only the sign of its result, so it is reduced to -1, 0 or 1, the exact
        // values Compare() must return.
        ASSERT_EQ(BigUnit::Compare(a, b), (mpz_cmp(ga.z, gb.z) > 0) - (mpz_cmp(ga.z, gb.z) < 0)) << what;
        ASSERT_EQ(BigUnit::CompareMagnitude(a, b), (mpz_cmpabs(ga.z, gb.z) > 0) - (mpz_cmpabs(ga.z, gb.z) < 0))
            << what;
        ASSERT_EQ(unit.Error(), BIG_OK);
    }
}

TEST(Gmp, TextInEveryRadix)
{
    std::mt19937 rng(7007);
    BigUnit unit;
    for (int round = 0; round < 200; ++round) {
        const std::string hex = RandomHex(rng, 30, true);
        BigNum n;
        unit.FromText(n, hex.c_str(), 16);
        Mpz g;
        mpz_set_str(g.z, hex.c_str(), 16);
        for (int radix = 2; radix <= 36; ++radix) {
            // A negative base gives GMP's capital letters.
            char* expected = mpz_get_str(nullptr, -radix, g.z);
            ASSERT_STREQ(unit.ToText(n, radix), expected) << hex << " radix " << radix;
            BigNum back;
            unit.FromText(back, expected, radix);
            ASSERT_EQ(BigUnit::Compare(back, n), 0) << hex << " radix " << radix;
            void (*release)(void*, size_t);
            // With a null buffer mpz_get_str allocates through GMP's own allocator, so the text
            // goes back through the matching release function, which wants the size of the text
            // with its terminator.
            mp_get_memory_functions(nullptr, nullptr, &release);
            release(expected, std::strlen(expected) + 1);
        }
    }
}

TEST(Gmp, ModularPower)
{
    std::mt19937 rng(8008);
    BigUnit unit;
    for (int round = 0; round < 40; ++round) {
        // Small to 2048-bit moduli, odd and even; bases above the modulus.
        const bool full = round < 3;
        // Outside the full rounds the limb limit is drawn first and the modulus under it, which
        // favours short moduli, while the base may have up to 50 limbs.
        const std::string hm = full ? std::string(kDhPrimeHex) : RandomHex(rng, 1 + rng() % 40, false);
        const std::string hb = RandomHex(rng, full ? 128 : 50, false);
        const std::string he = RandomHex(rng, full ? 128 : 20, false);
        BigNum m, b, e, r;
        unit.FromText(m, hm.c_str(), 16);
        // A zero modulus has no result, and mpz_powm would stop on a division by zero.
        if (BigUnit::IsZero(m))
            continue;
        unit.FromText(b, hb.c_str(), 16);
        unit.FromText(e, he.c_str(), 16);
        unit.ModPower(r, b, e, m, nullptr);
        Mpz gm, gb, ge, gr;
        mpz_set_str(gm.z, hm.c_str(), 16);
        mpz_set_str(gb.z, hb.c_str(), 16);
        mpz_set_str(ge.z, he.c_str(), 16);
        // GMP reduces its result in every case, so exponent 0 with modulus 1 gives 0 there; for a
        // larger modulus both sides give 1.
        mpz_powm(gr.z, gb.z, ge.z, gm.z);
        // The method leaves exponent 0 at 1 without reducing it.
        if (mpz_sgn(ge.z) == 0)
            mpz_set_ui(gr.z, 1);
        ExpectSame(unit, r, gr.z, "powm " + hb + " " + he + " " + hm);
    }
    EXPECT_EQ(unit.Error(), BIG_OK);
}

// Reads / writes the 256-byte layout with GMP's own byte import.
void LayoutToMpz(const uint8_t* value, mpz_t out)
{
    // The layout holds the most significant byte first, but the bits within each byte are
    // mirrored: bit k moves to bit 7 - k, so 0x06 becomes 0x60 and bit 0 of value[0] is the top
    // bit of the number.
    uint8_t bytes[DH_VALUE_SIZE];
    for (uint32_t i = 0; i < DH_VALUE_SIZE; ++i) {
        uint8_t b = value[i], r = 0;
        for (int k = 0; k < 8; ++k)
            r = uint8_t(r | (((b >> k) & 1) << (7 - k)));
        bytes[i] = r;
    }
    mpz_import(out, DH_VALUE_SIZE, 1, 1, 1, 0, bytes);
}

void MpzToLayout(const mpz_t n, uint8_t* value)
{
    uint8_t bytes[DH_VALUE_SIZE] = {};
    size_t count = 0;
    uint8_t exported[DH_VALUE_SIZE] = {};
    // mpz_export writes just the significant bytes, so a shorter number has to be moved to the
    // right end: 255 bytes go to offset 1 and the byte before stays 0. n must fit in DH_VALUE_SIZE
    // bytes; the callers pass values already reduced modulo p.
    mpz_export(exported, &count, 1, 1, 1, 0, n);
    std::memcpy(bytes + DH_VALUE_SIZE - count, exported, count);
    for (uint32_t i = 0; i < DH_VALUE_SIZE; ++i) {
        uint8_t r = 0;
        for (int k = 0; k < 8; ++k)
            r = uint8_t(r | (((bytes[i] >> k) & 1) << (7 - k)));
        value[i] = r;
    }
}

// One side of ours, the other side's public value and the shared value from
// GMP (each full-size power costs seconds under the sanitizers).
TEST(Gmp, KeyAgreementOnRandomSecrets)
{
    std::mt19937 rng(9009);
    Mpz p, g, xa, xb, ya, yb, s;
    mpz_set_str(p.z, kDhPrimeHex, 16);
    mpz_set_ui(g.z, 2);
    const std::vector<uint8_t> a = RandomBytes(rng, DH_VALUE_SIZE), b = RandomBytes(rng, DH_VALUE_SIZE);
    LayoutToMpz(a.data(), xa.z);
    LayoutToMpz(b.data(), xb.z);

    std::vector<uint8_t> publicA(DH_VALUE_SIZE), expectedA(DH_VALUE_SIZE), publicB(DH_VALUE_SIZE);
    ASSERT_EQ(DhGenerate(a.data(), a.size(), publicA.data(), nullptr), DH_OK);
    mpz_powm(ya.z, g.z, xa.z, p.z);
    MpzToLayout(ya.z, expectedA.data());
    EXPECT_EQ(ToHex(publicA), ToHex(expectedA));

    mpz_powm(yb.z, g.z, xb.z, p.z);
    MpzToLayout(yb.z, publicB.data());
    // s is 2^(a*b) mod p, the value both sides must reach. Its text form comes from our
    // DhKeyText(), so the comparison below tests the number and not the text format.
    mpz_powm(s.z, yb.z, xa.z, p.z);
    uint8_t shared[DH_VALUE_SIZE];
    MpzToLayout(s.z, shared);
    char expected[DH_KEYTEXT_LENGTH + 1];
    DhKeyText(shared, expected);

    char textA[DH_KEYTEXT_LENGTH + 1], textB[DH_KEYTEXT_LENGTH + 1];
    ASSERT_EQ(DhAgree(a.data(), a.size(), publicB.data(), publicB.size(), textA, nullptr), DH_OK);
    // The second side works on the public value our own code made, the first on GMP's, and both
    // must lead to the same text.
    ASSERT_EQ(DhAgree(b.data(), b.size(), publicA.data(), publicA.size(), textB, nullptr), DH_OK);
    EXPECT_STREQ(textA, expected);
    EXPECT_STREQ(textB, expected);
}

} // namespace
