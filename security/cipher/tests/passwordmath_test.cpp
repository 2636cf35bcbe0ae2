// Password arithmetic: strength ratings, policy strengths, generated
// passwords and check values.
#include "security/cipher/passwordmath.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(PasswordMath, RateCountsTheClassesThatOccur)
{
    const struct {
        const char* text;
        uint32_t bits;
    } cases[] = {
        {"", 0},
        {"a", 4},           // log2 26 = 4.70
        {"abc", 14},        // 3 x 4.70 = 14.10
        {"aA1!", 25},       // 4 x log2 81 = 25.36
        {"Ab", 11},         // 2 x log2 52 = 11.40
        {"a1", 10},         // 2 x log2 36 = 10.34
        {"a b", 16},        // a blank is a special: 3 x log2 45 = 16.48
        {"\xE4\xA7 ", 12},  // umlaut, section sign and blank: 3 x log2 19 = 12.74
        {"0123456789", 33}, // 10 x log2 10 = 33.22
    };
    for (const auto& c : cases)
        EXPECT_EQ(RatePassword(c.text), c.bits) << c.text;
    EXPECT_EQ(RatePassword(nullptr), 0u);
}

TEST(PasswordMath, RatingWipesTheWorkingCopy)
{
    std::string text = "Secret 42";
    std::vector<uint8_t> work(text.begin(), text.end());
    // All four classes occur: 9 x log2 81 = 57.06.
    EXPECT_EQ(RateAndWipe(work.data(), work.size()), 57u);
    EXPECT_EQ(work, std::vector<uint8_t>(text.size(), 0));
}

TEST(PasswordMath, PolicyStrength)
{
    const struct {
        PasswordPolicy policy;
        uint32_t bits;
    } cases[] = {
        {kDefaultPasswordPolicy, 31}, // 5 x log2 81 = 31.70
        {{8, 0, 0, 1, 0}, 26},        // 8 x log2 10 = 26.58
        {{0, 1, 1, 1, 1}, 0},
        {{10, 0, 0, 0, 0}, 0},
        {{100, 1, 1, 1, 1}, 633},     // 100 x log2 81 = 633.99
        {{12, 7, 0, 0, 3}, 65},       // any non-zero switch: 12 x log2 45 = 65.90
    };
    for (const auto& c : cases)
        EXPECT_EQ(PolicyStrength(c.policy), c.bits) << c.policy.length;
    EXPECT_EQ(kDefaultPasswordPolicy.length, 5u);
}

// A strength that does not fit 32 bits is the largest value, not a wrapped one.
TEST(PasswordMath, HugeLengthsSaturate)
{
    EXPECT_EQ(PasswordStrengthBits(0xFFFFFFFFull, 81), 0xFFFFFFFFu);
    EXPECT_EQ(PasswordStrengthBits(1000000000ull, 81), 0xFFFFFFFFu);
    EXPECT_EQ(PasswordStrengthBits(600000000ull, 81), 3803910001u); // 600e6 x 6.3398500028...
    EXPECT_EQ(PasswordStrengthBits(5, 0), 0u);
}

TEST(PasswordMath, Alphabets)
{
    char alphabet[PASSWORD_ALPHABET_MAX];
    const PasswordPolicy all = {1, 1, 1, 1, 1};
    ASSERT_EQ(PolicyAlphabet(all, alphabet), 81u);
    EXPECT_EQ(std::string(alphabet, 81),
              "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890"
              "!\xA7$%&/()=?+-.;<>*#_");
    EXPECT_EQ(uint8_t(alphabet[63]), 0xA7);
    const PasswordPolicy digitsAndSpecials = {1, 0, 0, 1, 1};
    ASSERT_EQ(PolicyAlphabet(digitsAndSpecials, alphabet), 29u);
    EXPECT_EQ(std::string(alphabet, 29), "1234567890!\xA7$%&/()=?+-.;<>*#_");
}

TEST(PasswordMath, Generate)
{
    const struct {
        PasswordPolicy policy;
        std::vector<uint8_t> random;
        const char* expected;
    } cases[] = {
        {{3, 0, 0, 1, 0}, {0, 9, 10}, "101"},
        // lower and specials: 45 characters; 255 mod 45 = 30, the fifth special.
        {{6, 1, 0, 0, 1}, {0, 25, 26, 44, 45, 255}, "az!_a&"},
        {{2, 0, 1, 0, 0}, {25, 26, 99}, "ZA"}, // extra bytes are not used
        {{0, 1, 1, 1, 1}, {}, ""},
        {{7, 0, 0, 0, 0}, {}, ""},            // no class: empty, whatever the bytes
    };
    for (const auto& c : cases) {
        ASSERT_EQ(PolicyPasswordLength(c.policy), std::strlen(c.expected));
        std::vector<char> out(std::strlen(c.expected) + 1, 'X');
        EXPECT_EQ(GeneratePassword(c.policy, c.random.data(), c.random.size(), out.data()), PASSWORD_OK);
        EXPECT_STREQ(out.data(), c.expected);
    }
}

// Fewer random bytes than characters: refused before anything is read (the
// sanitizers would see a read past the vector).
TEST(PasswordMath, GenerateRefusesTooFewBytes)
{
    const PasswordPolicy policy = {8, 1, 1, 1, 1};
    const std::vector<uint8_t> random(7, 3);
    char out[10] = "unchanged";
    EXPECT_EQ(GeneratePassword(policy, random.data(), random.size(), out), PASSWORD_TOOFEWBYTES);
    EXPECT_EQ(GeneratePassword(policy, nullptr, 0, out), PASSWORD_TOOFEWBYTES);
    EXPECT_STREQ(out, "unchanged");
    EXPECT_EQ(PASSWORD_TOOFEWBYTES, 30u);
}

// Expected values from an independent SHA-1:
//   python3 -c "import hashlib; d = hashlib.sha1(b'Secret 42Label').digest(); print(d[0] + 256 * d[1])"
// and likewise for b'Secret 42', b'Label' and b'Secret 42Other'.
TEST(PasswordMath, CheckValues)
{
    EXPECT_EQ(PasswordCheckValue("Secret 42", "Label"), 36870);
    EXPECT_EQ(PasswordCheckValue("Secret 42", "Other"), 11004);
    EXPECT_EQ(PasswordCheckValue("Secret 42", ""), 31307);
    EXPECT_EQ(PasswordCheckValue("Secret 42", nullptr), 31307);
    EXPECT_EQ(PasswordCheckValue(nullptr, "Label"), 13428);
    EXPECT_EQ(PasswordCheckValue("", "Label"), 13428);
}

} // namespace
