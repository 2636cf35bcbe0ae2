// PasswordHelperObject through COM: ratings, policy strengths, generated
// passwords from a policy record passed by address, and the check values of
// a known password (the same values the host tree computes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "security/cipher/passwordhelperobject.h"
#include "security/cipher/passwordmath.h"
#include "security/cipher/tests/moduletest.h"

namespace {

using PasswordHelperTest = CipherModuleTest<CPasswordHelperClient>;

// The policy travels as a bare 32-bit address, so it must stay alive until the call returns, and
// the cast keeps the whole pointer only where pointers have 32 bits.
int32_t AddressOf(const PasswordPolicy& p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(&p)); }

TEST_F(PasswordHelperTest, Rate)
{
    // The call's return value is the rating itself, not an error code. It is the length times log2
    // of the summed sizes of the classes that occur, rounded down: "\xA7" is one of 19 specials,
    // log2 19 = 4.25, so 4.
    const struct {
        const char* text; // NULL: key 100 absent
        uint32_t bits;
    } cases[] = {
        {nullptr, 0}, {"", 0},         {"a", 4},          {"abc", 14},
        {"aA1!", 25}, {"a b", 16},     {"\xA7", 4},       {"\xE4\xA7 ", 12},
    };
    for (const auto& c : cases) {
        CParamList list;
        if (c.text)
            list.SetString(PASSWORDHELPERKEY_TEXT, c.text);
        EXPECT_EQ(m_client.Call(PASSWORDHELPERCMD_RATE, 0, &list), c.bits) << (c.text ? c.text : "(none)");
    }
}

TEST_F(PasswordHelperTest, PolicyStrength)
{
    // The fields are length, lower case, upper case, digits and specials. For digits that is 8 x
    // log2 10 = 26.58, so 26; a zero length or no class at all gives 0.
    const PasswordPolicy digits = {8, 0, 0, 1, 0}, empty = {0, 1, 1, 1, 1}, none = {9, 0, 0, 0, 0};
    const struct {
        const PasswordPolicy* policy; // NULL: key 400 absent
        // Separates a key that is present but holds address 0 from a missing key. Both fall back
        // to the default policy.
        bool zeroAddress;
        uint32_t bits;
    } cases[] = {
        {nullptr, false, 31}, {nullptr, true, 31}, // the default policy {5, 1, 1, 1, 1}
        {&digits, false, 26}, {&empty, false, 0}, {&none, false, 0},
    };
    for (const auto& c : cases) {
        CParamList list;
        if (c.policy)
            list.SetInt(PASSWORDHELPERKEY_POLICY, AddressOf(*c.policy));
        else if (c.zeroAddress)
            list.SetInt(PASSWORDHELPERKEY_POLICY, 0);
        EXPECT_EQ(m_client.Call(PASSWORDHELPERCMD_POLICYSTRENGTH, 0, &list), c.bits);
    }
}

TEST_F(PasswordHelperTest, Generate)
{
    const PasswordPolicy digits = {3, 0, 0, 1, 0}, off = {6, 0, 0, 0, 0}, zero = {0, 1, 1, 1, 1};
    const struct {
        const char* name;
        const PasswordPolicy* policy; // NULL: the default
        // Each byte picks the character at its value modulo the alphabet size. Of "1234567890", 0
        // gives '1', 9 gives '0' and 10 wraps round to '1'. With all 81 characters, 63 and 144
        // both land on the section sign, since 144 - 81 = 63.
        std::vector<uint8_t> random;
        bool randomAbsent;
        uint32_t answer;
        // In the section sign case the literal is split because a, b and c are hex digits and
        // would be read as part of the \xA7 escape.
        const char* text; // NULL: no key 0
    } cases[] = {
        {"digits", &digits, {0, 9, 10}, false, 0, "101"},
        {"default policy, all four classes", nullptr, {0, 26, 52, 62, 80}, false, 0, "aA1!_"},
        {"the section sign", nullptr, {63, 144, 0, 1, 2}, false, 0, "\xA7" "\xA7" "abc"},
        {"all switches off", &off, {}, true, 0, ""},
        {"length 0", &zero, {}, true, 0, ""},
        {"too few bytes", &digits, {1, 2}, false, 30, nullptr},
        {"no bytes", nullptr, {}, true, 30, nullptr},
    };
    for (const auto& c : cases) {
        CParamList list;
        if (c.policy)
            list.SetInt(PASSWORDHELPERKEY_POLICY, AddressOf(*c.policy));
        if (!c.randomAbsent)
            list.SetValue(PASSWORDHELPERKEY_RANDOM, Blob(c.random));
        EXPECT_EQ(m_client.Call(PASSWORDHELPERCMD_GENERATE, 0, &list), c.answer) << c.name;
        const CParamValue* v = list.FindItem(PASSWORDHELPERKEY_RESULT);
        if (!c.text) {
            // A refusal leaves no key 0, whereas an empty password is a success that puts an empty
            // text there.
            EXPECT_EQ(v, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(v, nullptr) << c.name;
        ASSERT_EQ(v->GetType(), PARAM_TEXT) << c.name;
        EXPECT_STREQ(v->GetText(), c.text) << c.name;
    }
}

// The check values of the host tree's tests (Python's hashlib):
// "Secret 42" + "Label" 36870, + "Other" 11004, "Label" alone 13428.
TEST_F(PasswordHelperTest, CheckValues)
{
    EXPECT_EQ(m_client.CheckValue("Secret 42", "Label"), 36870);
    // Asked twice to show that the first call leaves nothing behind that changes the second.
    EXPECT_EQ(m_client.CheckValue("Secret 42", "Label"), 36870);
    EXPECT_EQ(m_client.CheckValue("Secret 42", "Other"), 11004);
    EXPECT_EQ(m_client.CheckValue("Secret 42", ""), 31307);
    CParamList labelOnly;
    labelOnly.SetString(PASSWORDHELPERKEY_LABEL, "Label");
    // A missing password counts as empty, so only the label is hashed.
    EXPECT_EQ(m_client.Call(PASSWORDHELPERCMD_CHECKVALUE, 0, &labelOnly), 13428u);
    CParamList other;
    other.SetString(PASSWORDHELPERKEY_TEXT, "Secret 42");
    EXPECT_EQ(m_client.Call(600, 0, &other), 0u); // a number no command has
}

} // namespace
